// The Windows installer under wine, as a user and a script go through it: a
// silent install, the programs found by their bare names in a new cmd, the
// quiet uninstall run from a batch file whose next lines look at what is
// left (nothing: no file, no Start menu entry, no uninstall entry, the
// user's Path exactly as it was, type included); a second install, silent
// and interactive, into the folder of the first; an uninstall refused while
// a program runs; the Start menu's and the window's ways to the readme; the
// examples' batch file writing nowhere in the install folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/transcript_files.hpp"
#include "virtual_display.hpp"
#include "wine_session.hpp"

namespace {

namespace fs = std::filesystem;
using orb::testing::PipedRun;
using orb::testing::StartedProgram;
using orb::testing::VirtualDisplay;
using orb::testing::WineSession;

const std::string prefix = WINE_PREFIX_DIR "/installer";
const std::string setup = WINDOWS_BUILD_DIR "/elemvec-gibbsfit-" ORB_VERSION "-windows-x64-setup.exe";
const std::string uninstallKeys = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const std::string uninstallKey = uninstallKeys + "\\elemvec-gibbsfit";
const std::string environmentKey = "HKCU\\Environment";
const std::vector<std::string> programs = {"ELEMVEC", "GIBBSFIT", "VECELEM"};
const std::string product = "ELEMVEC, GIBBSFIT et VECELEM";
const std::string probe = WINDOWS_BUILD_DIR "/tests/wine/probe/wine_probe.exe";

VirtualDisplay* display = nullptr;
WineSession* session = nullptr;

PipedRun wine(const std::vector<std::string>& arguments) {
    return orb::testing::runPiped(WINE_PROGRAM, arguments, "", 60000);
}

class InstallerEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        display = new VirtualDisplay;  // for the interactive install and the readme's window
        ASSERT_TRUE(display->ready()) << "Xvfb or openbox did not start";
        session = new WineSession(prefix);
        ASSERT_TRUE(session->ready()) << "wine did not start";
        // Text files open with Notepad, as on every Windows (a new wine
        // prefix has the command but not the extension's class).
        ASSERT_EQ(wine({"reg", "add", "HKCR\\.txt", "/ve", "/d", "txtfile", "/f"}).exitCode, 0);
    }
    void TearDown() override {
        delete session;
        session = nullptr;
        delete display;
        display = nullptr;
    }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new InstallerEnvironment);

bool eventually(const std::function<bool()>& check, int timeoutMs = 30000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (check()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

struct RegistryValue {
    std::string type;  // REG_SZ, REG_EXPAND_SZ, ...
    std::string data;
    bool operator==(const RegistryValue&) const = default;
};

void PrintTo(const RegistryValue& value, std::ostream* out) { *out << value.type << " \"" << value.data << "\""; }

// A registry value as `reg query` prints it: "    <name>    <type>    <data>".
std::optional<RegistryValue> registryValue(const std::string& key, const std::string& name) {
    const PipedRun run = wine({"reg", "query", key, "/v", name});
    if (run.exitCode != 0) return std::nullopt;
    const std::string lead = "    " + name + "    ";
    const std::size_t line = run.out.find(lead);
    if (line == std::string::npos) return std::nullopt;
    const std::size_t typeStart = line + lead.size();
    const std::size_t end = run.out.find_first_of("\r\n", typeStart);
    const std::string rest = run.out.substr(typeStart, end - typeStart);
    const std::size_t gap = rest.find("    ");
    if (gap == std::string::npos) return RegistryValue{rest, ""};
    return RegistryValue{rest.substr(0, gap), rest.substr(gap + 4)};
}

std::optional<std::string> registryString(const std::string& key, const std::string& name) {
    const std::optional<RegistryValue> value = registryValue(key, name);
    if (!value) return std::nullopt;
    return value->data;
}

void setUserPath(const std::optional<RegistryValue>& path) {
    if (path) {
        const PipedRun run =
            wine({"reg", "add", environmentKey, "/v", "Path", "/t", path->type, "/d", path->data, "/f"});
        ASSERT_EQ(run.exitCode, 0);
        ASSERT_EQ(registryValue(environmentKey, "Path"), path);
    } else if (registryValue(environmentKey, "Path")) {
        ASSERT_EQ(wine({"reg", "delete", environmentKey, "/v", "Path", "/f"}).exitCode, 0);
    }
}

// The names of the uninstall entries of this product (there must be one).
std::vector<std::string> uninstallEntries() {
    const PipedRun run = wine({"reg", "query", uninstallKeys});
    std::vector<std::string> found;
    std::size_t start = 0;
    while (start < run.out.size()) {
        const std::size_t end = run.out.find_first_of("\r\n", start);
        const std::string line = run.out.substr(start, end - start);
        if (line.find("elemvec") != std::string::npos) found.push_back(line.substr(line.rfind('\\') + 1));
        start = end == std::string::npos ? run.out.size() : end + 1;
    }
    return found;
}

std::string windowsVariable(const std::string& name) {
    std::string value = wine({"cmd", "/c", "echo %" + name + "%"}).out;
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
    return value;
}

// C:\... inside the suite's prefix.
fs::path unixPathOf(const std::string& windowsPath) {
    std::string rest = windowsPath.substr(3);
    for (char& c : rest)
        if (c == '\\') c = '/';
    return fs::path(prefix) / "drive_c" / rest;
}

std::string upperCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The installer's default folder, as the installing user's Windows names it.
std::string defaultFolder() { return windowsVariable("LOCALAPPDATA") + "\\Programs\\elemvec-gibbsfit"; }

// A batch file of these lines (CR LF), run by cmd as a script would be.
PipedRun runBatch(const std::vector<std::string>& lines) {
    const fs::path file = fs::path(prefix).parent_path() / "installer-script.cmd";
    {
        std::ofstream out(file, std::ios::binary);
        out << "@echo off\r\n";
        for (const std::string& line : lines) out << line << "\r\n";
    }
    return orb::testing::runPiped(WINE_PROGRAM, {"cmd", "/c", orb::testing::windowsPathOf(file.string())}, "", 90000);
}

// The registered quiet uninstall, read and run by a script as the Windows
// guide shows it, then what the script's next lines see.
std::string quietUninstallAsAScript() {
    const std::optional<std::string> location = registryString(uninstallKey, "InstallLocation");
    if (!location) return "no uninstall entry";
    return runBatch({"for /f \"tokens=2,*\" %%a in ('reg query \"" + uninstallKey +
                         "\" /v QuietUninstallString') do %%b",
                     "echo code %ERRORLEVEL%",
                     "if exist \"" + *location + "\" (echo folder left) else (echo folder gone)",
                     "reg query \"" + uninstallKey + "\" >nul 2>&1",
                     "if errorlevel 1 (echo entry gone) else (echo entry left)"})
        .out;
}

const std::string nothingLeft = "code 0\r\nfolder gone\r\nentry gone\r\n";

std::vector<std::string> filesUnder(const fs::path& folder) {
    std::vector<std::string> files;
    if (!fs::exists(folder)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), folder).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

fs::path startMenuFolder() {
    return unixPathOf(windowsVariable("APPDATA")) / "Microsoft/Windows/Start Menu/Programs" / product;
}

fs::path logFile() { return unixPathOf(windowsVariable("TEMP")) / "elemvec-gibbsfit-installation.log"; }

// The log is UTF-16 with a mark, as Notepad reads it; its ASCII letters
// here, enough to find a line.
std::string asciiOfLog() {
    const std::string bytes = orb::testing::contentsOfFile(logFile().string());
    std::string text;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        if (bytes[i + 1] == 0) text += bytes[i];
    return text;
}

void expectInstalledIn(const fs::path& folder) {
    for (const std::string& program : programs) {
        EXPECT_TRUE(fs::exists(folder / (program + ".exe"))) << program;
        EXPECT_TRUE(fs::exists(folder / (program + ".com"))) << program;
        EXPECT_TRUE(fs::exists(folder / "exemples" / (program + ".txt"))) << program;
        EXPECT_TRUE(fs::exists(folder / "manuel" / (program + ".txt"))) << program;
    }
    EXPECT_TRUE(fs::exists(folder / "LISEZMOI.txt"));
    EXPECT_TRUE(fs::exists(folder / "LICENSE.txt"));
    EXPECT_TRUE(fs::exists(folder / "Desinstaller.exe"));
}

// The user's Path before the install, what the install makes of it, and its
// exit code. In the texts, {folder} stands for the install folder.
struct PathCase {
    const char* name;
    std::optional<RegistryValue> before;
    std::optional<RegistryValue> installed;
    int exitCode = 0;
};

class WindowsInstallerPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(WindowsInstallerPath, InstallsAndUninstallsLeavingThePathAsItWas) {
    ASSERT_TRUE(fs::exists(setup)) << setup << ": run cmake --workflow --preset windows first";
    const std::string folderName = defaultFolder();
    const auto withFolder = [&](std::optional<RegistryValue> value) {
        if (value) {
            value->data = replaced(value->data, "{folder}", folderName);
            value->data = replaced(value->data, "{FOLDER}", upperCase(folderName));
        }
        return value;
    };
    const PathCase& c = GetParam();
    const std::optional<RegistryValue> before = withFolder(c.before);
    setUserPath(before);
    fs::remove(logFile());

    EXPECT_EQ(wine({setup, "/S"}).exitCode, c.exitCode);
    const std::optional<std::string> location = registryString(uninstallKey, "InstallLocation");
    ASSERT_EQ(location, folderName) << "no uninstall entry, or another folder";
    const fs::path folder = unixPathOf(*location);
    expectInstalledIn(folder);
    EXPECT_EQ(registryString(uninstallKey, "DisplayName"), product + " " ORB_VERSION);
    EXPECT_EQ(registryString(uninstallKey, "Publisher"), "Les auteurs d'" + product);
    EXPECT_EQ(uninstallEntries(), std::vector<std::string>{"elemvec-gibbsfit"});

    // A Start menu entry per window program, the readme and the manuals.
    for (const std::string& program : programs)
        EXPECT_TRUE(fs::exists(startMenuFolder() / (program + ".lnk"))) << program;
    EXPECT_TRUE(fs::exists(startMenuFolder() / "Lisez-moi.lnk"));
    EXPECT_TRUE(fs::exists(startMenuFolder() / "Manuels.lnk"));

    const std::optional<RegistryValue> installed = withFolder(c.installed);
    EXPECT_EQ(registryValue(environmentKey, "Path"), installed);
    if (c.exitCode != 0) {
        EXPECT_NE(asciiOfLog().find("Le dossier " + folderName), std::string::npos) << asciiOfLog();
    } else {
        // A new cmd, started elsewhere, finds ELEMVEC.com on the Path.
        const std::string golden = ELEMVEC_GOLDEN_DIR "/inclined_time";
        const PipedRun run = orb::testing::runPiped(
            "/bin/sh",
            {"-c", "cd / && exec \"$0\" cmd /c \"ELEMVEC < $1\"", WINE_PROGRAM,
             orb::testing::windowsPathOf(golden + ".in")},
            "", 30000);
        EXPECT_EQ(run.out, orb::testing::contentsOfFile(golden + ".out"));
        EXPECT_EQ(run.exitCode, 0) << run.err;
    }

    EXPECT_EQ(quietUninstallAsAScript(), nothingLeft);
    EXPECT_FALSE(fs::exists(folder)) << folder;
    EXPECT_FALSE(fs::exists(startMenuFolder()));
    EXPECT_EQ(registryValue(environmentKey, "Path"), before);
}

RegistryValue sz(const std::string& data) { return {"REG_SZ", data}; }
RegistryValue expandSz(const std::string& data) { return {"REG_EXPAND_SZ", data}; }

// NSIS strings hold 1024 characters: a longer Path cannot be changed safely.
const std::string longPath = [] {
    std::string path;
    while (path.size() < 1100) path += "C:\\outils\\de\\calcul;";
    return path;
}();

INSTANTIATE_TEST_SUITE_P(
    UserPaths, WindowsInstallerPath,
    ::testing::Values(
        PathCase{"NoPathBefore", std::nullopt, expandSz("{folder}")},
        PathCase{"AnEmptyPathStaysAndStaysEmpty", expandSz(""), expandSz("{folder}")},
        PathCase{"AUsersPathOfTypeSzKeepsItsType", sz("C:\\outils;%USERPROFILE%\\bin"),
                 sz("C:\\outils;%USERPROFILE%\\bin;{folder}")},
        PathCase{"APathEndingInASeparator", expandSz("C:\\outils;"), expandSz("C:\\outils;{folder};")},
        PathCase{"TheFolderAlreadyThereInOtherCaseIsKept", expandSz("C:\\outils;{FOLDER}"),
                 expandSz("C:\\outils;{FOLDER}")},
        PathCase{"TheFolderAlreadyThereAsAVariableIsKept",
                 expandSz("%LOCALAPPDATA%\\Programs\\elemvec-gibbsfit\\;C:\\outils"),
                 expandSz("%LOCALAPPDATA%\\Programs\\elemvec-gibbsfit\\;C:\\outils")},
        // Windows does not expand a REG_SZ Path: there the variable names no folder.
        PathCase{"AVariableInAPathOfTypeSzIsNotTheFolder", sz("%LOCALAPPDATA%\\Programs\\elemvec-gibbsfit"),
                 sz("%LOCALAPPDATA%\\Programs\\elemvec-gibbsfit;{folder}")},
        PathCase{"APathTooLongIsLeftAsItIsAndSaysSo", expandSz(longPath), expandSz(longPath), 3}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

// An install into a folder of the user's choice, then again silently and
// interactively without naming it: the same folder each time, one uninstall
// entry, one Path entry, and one uninstall that takes it all.
TEST(WindowsInstaller, ASecondInstallGoesWhereTheFirstIs) {
    setUserPath(expandSz("C:\\outils"));
    const std::string chosen = "C:\\Orbites";
    const std::string expectedPath = "C:\\outils;" + chosen;
    ASSERT_EQ(wine({setup, "/S", "/D=" + chosen}).exitCode, 0);
    EXPECT_EQ(registryString(uninstallKey, "InstallLocation"), chosen);
    expectInstalledIn(unixPathOf(chosen));

    ASSERT_EQ(wine({setup, "/S"}).exitCode, 0);
    EXPECT_EQ(registryString(uninstallKey, "InstallLocation"), chosen);
    EXPECT_FALSE(fs::exists(unixPathOf(defaultFolder())));
    EXPECT_EQ(registryValue(environmentKey, "Path"), expandSz(expectedPath));
    EXPECT_EQ(uninstallEntries(), std::vector<std::string>{"elemvec-gibbsfit"});

    // Interactively: the licence, the folder (proposed: the first one), the
    // finish page, whose Close opens the readme (checked) and not ELEMVEC.
    // The size is written last, once the files are in place.
    ASSERT_EQ(wine({"reg", "delete", uninstallKey, "/v", "EstimatedSize", "/f"}).exitCode, 0);
    StartedProgram installer(setup);
    const std::optional<unsigned long> window =
        display->waitForWindowTitled("Installation d'" + product + " " ORB_VERSION, 30000);
    ASSERT_TRUE(window.has_value()) << "no installer window";
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    display->screenshot(*window, SCREENSHOT_DIR "/installer_licence.png", true);
    // Enter is J'accepte, then Installer; a key that comes before its page
    // is ready is pressed again.
    bool folderPageTaken = false;
    const bool installed = eventually(
        [&] {
            if (registryString(uninstallKey, "EstimatedSize")) return true;
            if (display->focus(*window)) display->key("Return");
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            if (!folderPageTaken)
                folderPageTaken = display->screenshot(*window, SCREENSHOT_DIR "/installer_folder.png", true);
            return false;
        },
        60000);
    ASSERT_TRUE(installed) << "the interactive install did not end";
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    display->screenshot(*window, SCREENSHOT_DIR "/installer_finish.png", true);
    // Fermer, as often as it takes.
    std::optional<int> exitCode;
    eventually([&] {
        if (display->focus(*window)) display->key("Return");
        exitCode = installer.waitForExit(2000);
        return exitCode.has_value();
    });
    EXPECT_EQ(exitCode, 0);
    const std::optional<unsigned long> readme = display->waitForWindowTitled("LISEZMOI");
    EXPECT_TRUE(readme.has_value()) << "the finish page opened no readme";
    if (readme) display->requestClose(*readme);

    EXPECT_EQ(registryString(uninstallKey, "InstallLocation"), chosen);
    EXPECT_FALSE(fs::exists(unixPathOf(defaultFolder())));
    EXPECT_EQ(registryValue(environmentKey, "Path"), expandSz(expectedPath));
    EXPECT_EQ(uninstallEntries(), std::vector<std::string>{"elemvec-gibbsfit"});

    EXPECT_EQ(quietUninstallAsAScript(), nothingLeft);
    EXPECT_FALSE(fs::exists(unixPathOf(chosen)));
    EXPECT_EQ(registryValue(environmentKey, "Path"), expandSz("C:\\outils"));
}

// Installed elsewhere on purpose, the first copy goes: no copy is left
// without its uninstaller.
TEST(WindowsInstaller, AnInstallIntoAnotherFolderUninstallsTheFirstCopy) {
    setUserPath(expandSz("C:\\outils"));
    ASSERT_EQ(wine({setup, "/S", "/D=C:\\Orbites"}).exitCode, 0);
    ASSERT_EQ(wine({setup, "/S", "/D=C:\\Calculs"}).exitCode, 0);
    EXPECT_FALSE(fs::exists(unixPathOf("C:\\Orbites")));
    EXPECT_EQ(registryString(uninstallKey, "InstallLocation"), "C:\\Calculs");
    EXPECT_EQ(registryValue(environmentKey, "Path"), expandSz("C:\\outils;C:\\Calculs"));
    EXPECT_EQ(quietUninstallAsAScript(), nothingLeft);
    EXPECT_EQ(registryValue(environmentKey, "Path"), expandSz("C:\\outils"));
}

// A folder's name may hold what cmd treats specially, here "!" around a
// variable's name: the quiet uninstall, a cmd line, still takes it all and
// ends with 0.
TEST(WindowsInstaller, TheQuietUninstallTakesAFolderWithAnExclamationMark) {
    const std::string chosen = "C:\\Orbites!path!";
    ASSERT_EQ(wine({setup, "/S", "/D=" + chosen}).exitCode, 0);
    expectInstalledIn(unixPathOf(chosen));
    EXPECT_EQ(quietUninstallAsAScript(), nothingLeft);
    EXPECT_FALSE(fs::exists(unixPathOf(chosen)));
}

// While ELEMVEC's window is open the uninstall (and an install over it)
// stops with code 2 and changes nothing; its system menu's Aide opens the installed readme. Once the
// window is closed, the uninstall goes through.
TEST(WindowsInstaller, UninstallWhileAProgramRunsChangesNothing) {
    setUserPath(expandSz("C:\\outils"));
    fs::remove(logFile());
    ASSERT_EQ(wine({setup, "/S"}).exitCode, 0);
    const std::string folderName = defaultFolder();
    const fs::path folder = unixPathOf(folderName);
    const std::vector<std::string> files = filesUnder(folder);

    StartedProgram elemvec((folder / "ELEMVEC.exe").string());
    const std::optional<unsigned long> window = display->waitForWindow(folderName + "\\ELEMVEC.exe");
    ASSERT_TRUE(window.has_value()) << "no ELEMVEC window";

    EXPECT_EQ(quietUninstallAsAScript(), "code 2\r\nfolder left\r\nentry left\r\n");
    EXPECT_EQ(filesUnder(folder), files);
    EXPECT_TRUE(fs::exists(startMenuFolder() / "ELEMVEC.lnk"));
    EXPECT_EQ(registryValue(environmentKey, "Path"), expandSz("C:\\outils;" + folderName));
    EXPECT_NE(asciiOfLog().find("ELEMVEC est en cours d"), std::string::npos) << asciiOfLog();
    // A silent install over it stops the same way, before any file.
    EXPECT_EQ(wine({setup, "/S"}).exitCode, 2);
    EXPECT_EQ(filesUnder(folder), files);

    ASSERT_EQ(session->output(probe, {"menu-help"}), std::optional<std::string>(""));
    const std::optional<unsigned long> readme = display->waitForWindowTitled("LISEZMOI");
    EXPECT_TRUE(readme.has_value()) << "Aide opened no readme";
    if (readme) display->requestClose(*readme);

    display->requestClose(*window);
    EXPECT_EQ(elemvec.waitForExit(), 255);
    EXPECT_EQ(quietUninstallAsAScript(), nothingLeft);
}

// Interactively, the uninstaller started as Settings > Apps starts it names
// the running program in French and offers to try again (the buttons are
// wine's, in its own language); Cancel stops it with code 2 and nothing
// removed.
TEST(WindowsInstaller, TheInteractiveUninstallNamesTheRunningProgram) {
    ASSERT_EQ(wine({setup, "/S"}).exitCode, 0);
    const std::string folderName = defaultFolder();
    const fs::path folder = unixPathOf(folderName);
    const std::vector<std::string> files = filesUnder(folder);
    StartedProgram elemvec((folder / "ELEMVEC.exe").string());
    const std::optional<unsigned long> window = display->waitForWindow(folderName + "\\ELEMVEC.exe");
    ASSERT_TRUE(window.has_value()) << "no ELEMVEC window";

    std::string script;
    std::thread uninstall([&] {
        script = runBatch({"for /f \"tokens=2,*\" %%a in ('reg query \"" + uninstallKey +
                               "\" /v UninstallString') do %%b",
                           "echo code %ERRORLEVEL%"})
                     .out;
    });
    std::string box;
    const bool shown = eventually([&] {
        box = session->output(probe, {"message-box"}).value_or("");
        return !box.empty();
    });
    EXPECT_TRUE(shown) << "no message";
    EXPECT_NE(box.find("text: ELEMVEC est en cours d'ex\u00E9cution depuis " + folderName), std::string::npos)
        << box;
    const std::size_t titleEnd = box.find('\n');
    const std::optional<unsigned long> boxWindow = display->waitForWindow(box.substr(7, titleEnd - 7));
    if (boxWindow && display->focus(*boxWindow)) display->key("Escape");
    uninstall.join();
    EXPECT_EQ(script, "code 2\r\n");
    EXPECT_EQ(filesUnder(folder), files);
    EXPECT_TRUE(registryString(uninstallKey, "InstallLocation").has_value());

    display->requestClose(*window);
    EXPECT_EQ(elemvec.waitForExit(), 255);
    EXPECT_EQ(quietUninstallAsAScript(), nothingLeft);
}

// The setup program's own version information, in French.
TEST(WindowsInstaller, ItsVersionInformationIsFrench) {
    const std::string out =
        session->output(probe, {"resources", orb::testing::windowsPathOf(setup)}).value_or("(none)");
    EXPECT_NE(out.find("FileDescription: Installation d'" + product + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("CompanyName: Les auteurs d'" + product + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("LegalCopyright: \u00A9 2026 Les auteurs d'" + product + ", licence MIT\n"), std::string::npos)
        << out;
}

// The Start menu's Lisez-moi opens the readme; the examples, given a folder,
// write their transcripts there and nothing into the install folder.
TEST(WindowsInstaller, TheStartMenuReadmeAndTheExamplesOutsideTheInstallFolder) {
    ASSERT_EQ(wine({setup, "/S"}).exitCode, 0);
    const fs::path folder = unixPathOf(defaultFolder());
    const std::vector<std::string> files = filesUnder(folder);

    // As Explorer opens it; Notepad stays, so the start holds no pipe of ours.
    EXPECT_EQ(orb::testing::runCommand({"sh", "-c", "exec \"$0\" start /unix \"$1\" </dev/null >/dev/null 2>&1",
                                        WINE_PROGRAM, (startMenuFolder() / "Lisez-moi.lnk").string()}),
              0);
    const std::optional<unsigned long> readme = display->waitForWindowTitled("LISEZMOI");
    EXPECT_TRUE(readme.has_value()) << "the Start menu's Lisez-moi opened nothing";
    if (readme) display->requestClose(*readme);

    const fs::path results = fs::path(prefix).parent_path() / "installer-examples";
    fs::remove_all(results);
    const PipedRun run = wine({"cmd", "/c", defaultFolder() + "\\exemples\\exemples.cmd",
                               orb::testing::windowsPathOf(results.string())});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const std::string& program : programs) {
        EXPECT_NE(run.out.find(program + " : code de sortie 0,"), std::string::npos) << run.out;
        EXPECT_TRUE(fs::exists(results / (program + "-resultats.txt"))) << program;
    }
    EXPECT_EQ(orb::testing::contentsOfFile((results / "ELEMVEC-resultats.txt").string()),
              orb::testing::contentsOfFile(ELEMVEC_GOLDEN_DIR "/inclined_time.out"));
    EXPECT_EQ(filesUnder(folder), files);

    EXPECT_EQ(quietUninstallAsAScript(), nothingLeft);
}

}  // namespace
