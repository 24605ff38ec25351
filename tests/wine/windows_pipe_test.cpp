// The Windows programs in pipe mode under wine: every golden transcript of
// every program, through the window program (NAME.exe) and its console twin
// (NAME.com), must give the same bytes on standard output as on Linux, the
// same line on standard error (the place numbers of a run-time error differ
// between builds) and the same exit code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fingerprint/expected_fingerprints.hpp"
#include "support/transcript_files.hpp"
#include "wine_session.hpp"

namespace {

namespace fs = std::filesystem;
using orb::testing::contentsOfFile;
using orb::testing::exitCodeOfErrorText;
using orb::testing::goldenCaseNames;
using orb::testing::matchesErrorText;
using orb::testing::PipedRun;
using orb::testing::WineSession;

WineSession* session = nullptr;

class WineEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ::unsetenv("DISPLAY");  // no window opens in pipe mode
        session = new WineSession(WINE_PREFIX_DIR "/pipe");
        ASSERT_TRUE(session->ready()) << "wine did not start";
    }
    void TearDown() override {
        delete session;
        session = nullptr;
    }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new WineEnvironment);


std::string errorLineOf(int exitCode) {
    return exitCode == 0 ? "" : "Runtime error " + std::to_string(exitCode) + " at %04X:%04X.\n";
}

struct GoldenCase {
    std::string program;  // the executable, a path under the Windows build
    std::string base;     // golden/<case> without extension
    int exitCode = 0;
    std::string expectedErr;
};

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.program << " " << c.base; }

// ELEMVEC's cases carry their standard error in <case>.err; GIBBSFIT's exit
// codes are these (its Linux test holds the same table).
const std::map<std::string, int> gibbsfitExitCodes = {
    {"circular", 0},           {"low_earth_orbit", 0},          {"zero_mu", 0},   {"equal_positions", 200},
    {"first_position_at_origin", 200}, {"negative_mu", 207}, {"invalid_mu", 106}, {"invalid_component", 106},
};

std::vector<GoldenCase> goldenCases() {
    std::vector<GoldenCase> cases;
    for (const char* suffix : {".exe", ".com"}) {
        for (const std::string& name : goldenCaseNames(ELEMVEC_GOLDEN_DIR)) {
            GoldenCase c{std::string(WINDOWS_BUILD_DIR "/elemvec/ELEMVEC") + suffix,
                         std::string(ELEMVEC_GOLDEN_DIR "/") + name, 0, ""};
            c.expectedErr = contentsOfFile(c.base + ".err");
            c.exitCode = exitCodeOfErrorText(c.expectedErr);
            cases.push_back(c);
        }
        for (const std::string& name : goldenCaseNames(GIBBSFIT_GOLDEN_DIR)) {
            const auto code = gibbsfitExitCodes.find(name);
            const int exitCode = code == gibbsfitExitCodes.end() ? -1 : code->second;  // -1: add it to the table
            cases.push_back({std::string(WINDOWS_BUILD_DIR "/gibbsfit/GIBBSFIT") + suffix,
                             std::string(GIBBSFIT_GOLDEN_DIR "/") + name, exitCode, errorLineOf(exitCode)});
        }
        // VECELEM's cases carry their standard error in <case>.err, as ELEMVEC's do.
        for (const std::string& name : goldenCaseNames(VECELEM_GOLDEN_DIR)) {
            const std::string base = std::string(VECELEM_GOLDEN_DIR "/") + name;
            const std::string expectedErr = contentsOfFile(base + ".err");
            cases.push_back({std::string(WINDOWS_BUILD_DIR "/vecelem/VECELEM") + suffix, base,
                             exitCodeOfErrorText(expectedErr), expectedErr});
        }
    }
    return cases;
}

class WindowsGoldenTranscript : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(WindowsGoldenTranscript, SameBytesAndExitCodeAsOnLinux) {
    const GoldenCase& c = GetParam();
    ASSERT_GE(c.exitCode, 0) << "no exit code known for " << c.base;
    const PipedRun run = session->runPiped(c.program, contentsOfFile(c.base + ".in"));
    EXPECT_EQ(run.out, contentsOfFile(c.base + ".out"));
    EXPECT_TRUE(matchesErrorText(run.err, c.expectedErr)) << "standard error: " << run.err;
    EXPECT_EQ(run.exitCode, c.exitCode);
}

INSTANTIATE_TEST_SUITE_P(Golden, WindowsGoldenTranscript, ::testing::ValuesIn(goldenCases()),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                             const std::string program = fs::path(info.param.program).filename().string();
                             std::string name = program + "_" + fs::path(info.param.base).filename().string();
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

const std::string elemvecCom = WINDOWS_BUILD_DIR "/elemvec/ELEMVEC.com";
const std::string goldenBase = ELEMVEC_GOLDEN_DIR "/inclined_time";

// A script written on Windows ends its lines with CR LF: the same run.
TEST(WindowsPipe, CrLfLineEndsGiveTheSameTranscript) {
    std::string input;
    for (const char c : contentsOfFile(goldenBase + ".in")) {
        if (c == '\n') input += '\r';
        input += c;
    }
    const PipedRun run = session->runPiped(elemvecCom, input);
    EXPECT_EQ(run.out, contentsOfFile(goldenBase + ".out"));
    EXPECT_EQ(run.exitCode, 0);
}

// Answers files as Notepad and PowerShell write them: a byte-order mark,
// then UTF-8 or UTF-16 LE, with CR LF line ends.
TEST(WindowsPipe, AnswersFilesWithAByteOrderMarkGiveTheSameTranscript) {
    std::string crLf;
    for (const char c : contentsOfFile(goldenBase + ".in")) {
        if (c == '\n') crLf += '\r';
        crLf += c;
    }
    std::string utf16 = "\xFF\xFE";
    for (const char c : crLf) {
        utf16 += c;
        utf16 += '\0';
    }
    for (const std::string& input : {"\xEF\xBB\xBF" + crLf, utf16}) {
        const PipedRun run = session->runPiped(elemvecCom, input);
        EXPECT_EQ(run.out, contentsOfFile(goldenBase + ".out"));
        EXPECT_EQ(run.exitCode, 0);
    }
}

// Input from a file (ELEMVEC.com < answers.txt) rather than a pipe.
TEST(WindowsPipe, InputFromAFile) {
    const PipedRun run = orb::testing::runPiped(
        "/bin/sh", {"-c", "exec " WINE_PROGRAM " \"$0\" < \"$1\"", elemvecCom, goldenBase + ".in"}, "", 20000);
    EXPECT_EQ(run.out, contentsOfFile(goldenBase + ".out"));
    EXPECT_EQ(run.exitCode, 0);
}

// What Explorer shows of each executable (Properties, Details, and the
// icon), read back from the built files by the probe as Windows reads them.
TEST(WindowsResources, EveryExecutableCarriesTheIconAndItsFrenchVersionInformation) {
    const std::string probe = WINDOWS_BUILD_DIR "/tests/wine/probe/wine_probe.exe";
    for (const char* program : {"ELEMVEC", "GIBBSFIT", "VECELEM"}) {
        for (const char* suffix : {".exe", ".com"}) {
            const std::string name = std::string(program) + suffix;
            std::string folder = program;
            for (char& c : folder) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const std::string file = orb::testing::windowsPathOf(WINDOWS_BUILD_DIR "/" + folder + "/" + name);
            const std::optional<std::string> out = session->output(probe, {"resources", file});
            ASSERT_TRUE(out.has_value()) << name;
            std::map<std::string, std::string> fields;
            std::size_t start = 0;
            while (start < out->size()) {
                const std::size_t end = out->find('\n', start);
                const std::string line = out->substr(start, end - start);
                const std::size_t colon = line.find(": ");
                if (colon != std::string::npos) fields[line.substr(0, colon)] = line.substr(colon + 2);
                start = end == std::string::npos ? out->size() : end + 1;
            }
            EXPECT_EQ(fields["icon"], "16 32 48 256") << name;
            EXPECT_EQ(fields["FileVersion"], ORB_VERSION) << name;
            EXPECT_EQ(fields["ProductVersion"], ORB_VERSION) << name;
            EXPECT_EQ(fields["OriginalFilename"], name);
            EXPECT_NE(fields["ProductName"].find(program), std::string::npos) << *out;
            EXPECT_EQ(fields["FileDescription"].rfind(std::string(program) + " : ", 0), 0u) << *out;
            EXPECT_EQ(fields["CompanyName"], "Les auteurs d'ELEMVEC, GIBBSFIT et VECELEM") << *out;
            EXPECT_NE(fields["LegalCopyright"].find("Les auteurs d'ELEMVEC, GIBBSFIT et VECELEM, licence MIT"),
                      std::string::npos)
                << *out;
        }
    }
}

// The zip as a Windows user unpacks it: exactly the programs, the French
// readme, the licence, the examples and the manual pages; the texts as
// Notepad wants them; the examples' batch file giving the golden transcripts.
TEST(WindowsZip, HoldsWhatAWindowsUserNeedsAndItsExamplesRun) {
    struct Example {
        std::string program;
        std::string golden;  // the transcript of its answers file
    };
    const std::vector<Example> examples = {
        {"ELEMVEC", ELEMVEC_GOLDEN_DIR "/inclined_time.out"},
        {"GIBBSFIT", GIBBSFIT_GOLDEN_DIR "/circular.out"},
        {"VECELEM", VECELEM_GOLDEN_DIR "/gibbsfit_example.out"},
    };
    const fs::path unpacked = fs::path(SCREENSHOT_DIR) / "unpacked-zip";
    fs::remove_all(unpacked);
    fs::create_directories(unpacked);
    const std::string zip = WINDOWS_BUILD_DIR "/elemvec-gibbsfit-" ORB_VERSION "-windows-x64.zip";
    ASSERT_EQ(orb::testing::runCommand({"unzip", "-q", zip, "-d", unpacked.string()}), 0) << zip;
    const fs::path top = unpacked / ("elemvec-gibbsfit-" ORB_VERSION "-windows-x64");

    std::vector<std::string> expected = {"LICENSE.txt", "LISEZMOI.txt", "exemples/exemples.cmd"};
    for (const Example& e : examples) {
        for (const std::string& file : {e.program + ".exe", e.program + ".com", "exemples/" + e.program + ".txt",
                                        "manuel/" + e.program + ".txt", "manuel/en/" + e.program + ".txt"})
            expected.push_back(file);
    }
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(top))
        if (entry.is_regular_file()) found.push_back(fs::relative(entry.path(), top).generic_string());
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);

    const std::string byteOrderMark = "\xEF\xBB\xBF";
    for (const std::string& file : found) {
        if (fs::path(file).extension() == ".exe" || fs::path(file).extension() == ".com") continue;
        const std::string text = contentsOfFile((top / file).string());
        ASSERT_FALSE(text.empty()) << file;
        for (std::size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1))
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << file << ": a line end without CR at byte " << i;
        // Answers and batch files are bytes for a program; the rest is read.
        const bool read = file.rfind("exemples/", 0) != 0;
        EXPECT_EQ(text.compare(0, 3, byteOrderMark) == 0, read) << file;
    }
    EXPECT_NE(contentsOfFile((top / "LISEZMOI.txt").string()).find("Codes de sortie"), std::string::npos);

    // Its results go to the folder it is given, nothing into the programs'.
    const fs::path results = unpacked / "resultats";
    const PipedRun run = orb::testing::runPiped(
        "/bin/sh", {"-c", "cd \"$1\" && exec \"$0\" cmd /c exemples.cmd \"$2\"", WINE_PROGRAM,
                    (top / "exemples").string(), orb::testing::windowsPathOf(results.string())},
        "", 60000);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const Example& e : examples) {
        EXPECT_NE(run.out.find(e.program + " : code de sortie 0,"), std::string::npos) << run.out;
        EXPECT_EQ(contentsOfFile((results / (e.program + "-resultats.txt")).string()), contentsOfFile(e.golden))
            << e.program;
    }
    std::vector<std::string> after;
    for (const auto& entry : fs::recursive_directory_iterator(top))
        if (entry.is_regular_file()) after.push_back(fs::relative(entry.path(), top).generic_string());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, expected);
}

// The zip's manuals and readme are written for Windows: no signal, no Debian
// path, no shell of Linux, and every script example by the console twin.
TEST(WindowsZip, ManualsAreWrittenForWindows) {
    const fs::path unpacked = fs::path(SCREENSHOT_DIR) / "unpacked-zip";
    const fs::path top = unpacked / ("elemvec-gibbsfit-" ORB_VERSION "-windows-x64");
    if (!fs::exists(top)) {
        const std::string zip = WINDOWS_BUILD_DIR "/elemvec-gibbsfit-" ORB_VERSION "-windows-x64.zip";
        ASSERT_EQ(orb::testing::runCommand({"unzip", "-q", zip, "-d", unpacked.string()}), 0) << zip;
    }
    int texts = 0;
    for (const auto& entry : fs::recursive_directory_iterator(top)) {
        const std::string name = fs::relative(entry.path(), top).generic_string();
        if (name != "LISEZMOI.txt" && name.rfind("manuel/", 0) != 0) continue;
        if (!entry.is_regular_file()) continue;
        const std::string text = contentsOfFile(entry.path().string());
        for (const char* linuxOnly : {"SIGTERM", "SIGHUP", "/usr/share", "printf", ".exe <", ".exe.<"})
            EXPECT_EQ(text.find(linuxOnly), std::string::npos) << name << " holds " << linuxOnly;
        ++texts;
    }
    EXPECT_EQ(texts, 7) << "LISEZMOI and six manuals, unpacked by the zip test";
    EXPECT_NE(contentsOfFile((top / "manuel" / "ELEMVEC.txt").string()).find("type reponses.txt | ELEMVEC"),
              std::string::npos);

    // LISEZMOI's first cmd line, as a user types it in the unpacked folder.
    const std::string lisezmoiLine = "type exemples\\ELEMVEC.txt | ELEMVEC";
    ASSERT_NE(contentsOfFile((top / "LISEZMOI.txt").string()).find(lisezmoiLine), std::string::npos);
    const PipedRun run = orb::testing::runPiped(
        "/bin/sh", {"-c", "cd \"$1\" && exec \"$0\" cmd /c \"$2\"", WINE_PROGRAM, top.string(), lisezmoiLine}, "",
        60000);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, contentsOfFile(ELEMVEC_GOLDEN_DIR "/inclined_time.out"));
}

// Input that ends before the dialogue does: the end of input ends the run.
TEST(WindowsPipe, InputEndingEarlyEndsTheRunWith255) {
    const PipedRun run = session->runPiped(elemvecCom, "7000\n");
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_EQ(run.err, "end of input\n");
    EXPECT_NE(run.out.find("Excentricite e = \n"), std::string::npos) << run.out;
}

// sin, cos and atan give the same bits as on Linux: their fingerprints over
// the same arguments (the console's text mode writes each line end as CR LF).
TEST(WindowsFunctions, SameFingerprintsAsOnLinux) {
    std::string printed = session->output(WINDOWS_BUILD_DIR "/tests/fingerprint/print_function_fingerprints.exe", {})
                              .value_or("(no output)");
    printed.erase(std::remove(printed.begin(), printed.end(), '\r'), printed.end());
    EXPECT_EQ(printed, orb::testing::expectedFunctionFingerprints);
}

}  // namespace
