// The Windows programs in pipe mode under wine: every golden transcript of
// every program, through the window program (NAME.exe) and its console twin
// (NAME.com), must give the same bytes on standard output as on Linux, the
// same line on standard error (the place numbers of a run-time error differ
// between builds) and the same exit code.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/transcript_files.hpp"
#include "wine_session.hpp"

namespace {

namespace fs = std::filesystem;
using orb::testing::contentsOfFile;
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

std::vector<std::string> caseNames(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        if (entry.path().extension() == ".in") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// ELEMVEC's cases carry their standard error in <case>.err; GIBBSFIT's exit
// codes are these (its Linux test holds the same table).
const std::map<std::string, int> gibbsfitExitCodes = {
    {"circular", 0},           {"low_earth_orbit", 0},          {"zero_mu", 0},   {"equal_positions", 200},
    {"first_position_at_origin", 200}, {"negative_mu", 207}, {"invalid_mu", 106}, {"invalid_component", 106},
};

std::vector<GoldenCase> goldenCases() {
    std::vector<GoldenCase> cases;
    for (const char* suffix : {".exe", ".com"}) {
        for (const std::string& name : caseNames(ELEMVEC_GOLDEN_DIR)) {
            GoldenCase c{std::string(WINDOWS_BUILD_DIR "/elemvec/ELEMVEC") + suffix,
                         std::string(ELEMVEC_GOLDEN_DIR "/") + name, 0, ""};
            c.expectedErr = contentsOfFile(c.base + ".err");
            const std::string lead = "Runtime error ";
            c.exitCode = c.expectedErr.compare(0, lead.size(), lead) == 0 ? std::stoi(c.expectedErr.substr(lead.size()))
                                                                         : 0;
            cases.push_back(c);
        }
        for (const std::string& name : caseNames(GIBBSFIT_GOLDEN_DIR)) {
            const auto code = gibbsfitExitCodes.find(name);
            const int exitCode = code == gibbsfitExitCodes.end() ? -1 : code->second;  // -1: add it to the table
            cases.push_back({std::string(WINDOWS_BUILD_DIR "/gibbsfit/GIBBSFIT") + suffix,
                             std::string(GIBBSFIT_GOLDEN_DIR "/") + name, exitCode, errorLineOf(exitCode)});
        }
        // VECELEM's cases carry their standard error in <case>.err, as ELEMVEC's do.
        for (const std::string& name : caseNames(VECELEM_GOLDEN_DIR)) {
            const std::string base = std::string(VECELEM_GOLDEN_DIR "/") + name;
            const std::string expectedErr = contentsOfFile(base + ".err");
            const std::string lead = "Runtime error ";
            const int exitCode =
                expectedErr.compare(0, lead.size(), lead) == 0 ? std::stoi(expectedErr.substr(lead.size())) : 0;
            cases.push_back({std::string(WINDOWS_BUILD_DIR "/vecelem/VECELEM") + suffix, base, exitCode, expectedErr});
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

// Input from a file (ELEMVEC.com < answers.txt) rather than a pipe.
TEST(WindowsPipe, InputFromAFile) {
    const PipedRun run = orb::testing::runPiped(
        "/bin/sh", {"-c", "exec " WINE_PROGRAM " \"$0\" < \"$1\"", elemvecCom, goldenBase + ".in"}, "", 20000);
    EXPECT_EQ(run.out, contentsOfFile(goldenBase + ".out"));
    EXPECT_EQ(run.exitCode, 0);
}

// Input that ends before the dialogue does: the end of input ends the run.
TEST(WindowsPipe, InputEndingEarlyEndsTheRunWith255) {
    const PipedRun run = session->runPiped(elemvecCom, "7000\n");
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_EQ(run.err, "end of input\n");
    EXPECT_NE(run.out.find("Excentricite e = \n"), std::string::npos) << run.out;
}

}  // namespace
