// The Windows installer under wine, the whole cycle a user goes through:
// a silent install, the programs found by their bare names in a new cmd, the
// silent uninstall through the command registered for Settings > Apps, and
// nothing left afterwards: no file, no Start menu entry, no uninstall entry,
// and the user's PATH exactly as it was before.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/transcript_files.hpp"
#include "wine_session.hpp"

namespace {

namespace fs = std::filesystem;
using orb::testing::PipedRun;
using orb::testing::WineSession;

const std::string prefix = WINE_PREFIX_DIR "/installer";
const std::string setup = WINDOWS_BUILD_DIR "/elemvec-gibbsfit-" ORB_VERSION "-windows-x64-setup.exe";
const std::string uninstallKey = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\elemvec-gibbsfit";
const std::string environmentKey = "HKCU\\Environment";
const std::vector<std::string> programs = {"ELEMVEC", "GIBBSFIT", "VECELEM"};

WineSession* session = nullptr;

class InstallerEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ::unsetenv("DISPLAY");  // a silent install shows nothing
        session = new WineSession(prefix);
        ASSERT_TRUE(session->ready()) << "wine did not start";
    }
    void TearDown() override {
        delete session;
        session = nullptr;
    }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new InstallerEnvironment);

PipedRun wine(const std::vector<std::string>& arguments) {
    return orb::testing::runPiped(WINE_PROGRAM, arguments, "", 60000);
}

// A registry value as `reg query` prints it: "    <name>    <type>    <value>".
std::optional<std::string> registryValue(const std::string& key, const std::string& name) {
    const PipedRun run = wine({"reg", "query", key, "/v", name});
    if (run.exitCode != 0) return std::nullopt;
    const std::string lead = "    " + name + "    REG_";
    const std::size_t line = run.out.find(lead);
    if (line == std::string::npos) return std::nullopt;
    const std::size_t value = run.out.find("    ", line + lead.size());
    const std::size_t end = run.out.find_first_of("\r\n", value);
    return run.out.substr(value + 4, end - value - 4);
}

bool keyExists(const std::string& key) { return wine({"reg", "query", key}).exitCode == 0; }

void setUserPath(const std::optional<std::string>& path) {
    if (path) {
        const PipedRun run = wine({"reg", "add", environmentKey, "/v", "Path", "/t", "REG_EXPAND_SZ", "/d", *path, "/f"});
        ASSERT_EQ(run.exitCode, 0);
    } else if (registryValue(environmentKey, "Path")) {
        ASSERT_EQ(wine({"reg", "delete", environmentKey, "/v", "Path", "/f"}).exitCode, 0);
    }
}

// C:\users\... inside the suite's prefix.
fs::path unixPathOf(const std::string& windowsPath) {
    std::string rest = windowsPath.substr(3);
    for (char& c : rest)
        if (c == '\\') c = '/';
    return fs::path(prefix) / "drive_c" / rest;
}

bool eventually(const std::function<bool()>& check, int timeoutMs = 30000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (check()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// The registered command line: the quoted program, then its arguments.
std::vector<std::string> commandLineOf(const std::string& command) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < command.size()) {
        while (i < command.size() && command[i] == ' ') ++i;
        if (i == command.size()) break;
        std::size_t end;
        if (command[i] == '"') {
            end = command.find('"', i + 1);
            words.push_back(command.substr(i + 1, end - i - 1));
            i = end == std::string::npos ? command.size() : end + 1;
        } else {
            end = command.find(' ', i);
            words.push_back(command.substr(i, end - i));
            i = end == std::string::npos ? command.size() : end;
        }
    }
    return words;
}

struct PathCase {
    const char* name;
    std::optional<std::string> before;  // the user's Path before the install, if any
    bool changed;                       // whether the install may add its folder to it
};

class WindowsInstaller : public ::testing::TestWithParam<PathCase> {};

TEST_P(WindowsInstaller, InstallsRunsByItsBareNameAndUninstallsLeavingNothing) {
    ASSERT_TRUE(fs::exists(setup)) << setup << ": run cmake --workflow --preset windows first";
    const PathCase& c = GetParam();
    setUserPath(c.before);

    ASSERT_EQ(wine({setup, "/S"}).exitCode, 0);
    const std::optional<std::string> location = registryValue(uninstallKey, "InstallLocation");
    ASSERT_TRUE(location.has_value()) << "no uninstall entry";
    const fs::path folder = unixPathOf(*location);
    for (const std::string& program : programs) {
        EXPECT_TRUE(fs::exists(folder / (program + ".exe"))) << program;
        EXPECT_TRUE(fs::exists(folder / (program + ".com"))) << program;
        EXPECT_TRUE(fs::exists(folder / "exemples" / (program + ".txt"))) << program;
        EXPECT_TRUE(fs::exists(folder / "manuel" / (program + ".txt"))) << program;
    }
    EXPECT_TRUE(fs::exists(folder / "LISEZMOI.txt"));
    EXPECT_TRUE(fs::exists(folder / "LICENSE.txt"));
    EXPECT_TRUE(registryValue(uninstallKey, "DisplayName").has_value());

    // One Start menu entry per window program, in a folder of their own.
    const fs::path user = unixPathOf(location->substr(0, location->find("\\AppData\\")));
    const fs::path startMenu = user / "AppData/Roaming/Microsoft/Windows/Start Menu/Programs";
    fs::path entries;
    for (const auto& entry : fs::recursive_directory_iterator(startMenu))
        if (entry.path().filename() == programs.front() + ".lnk") entries = entry.path().parent_path();
    ASSERT_FALSE(entries.empty()) << "no Start menu entry";
    for (const std::string& program : programs) EXPECT_TRUE(fs::exists(entries / (program + ".lnk"))) << program;

    std::optional<std::string> expectedPath = c.before;
    if (c.changed) {
        if (!c.before || c.before->empty()) {
            expectedPath = *location;
        } else {
            // A Path ending in a separator keeps ending in one.
            expectedPath = c.before->back() == ';' ? *c.before + *location + ";" : *c.before + ";" + *location;
        }
    }
    EXPECT_EQ(registryValue(environmentKey, "Path"), expectedPath);

    if (c.changed) {
        // A new cmd, started elsewhere, finds ELEMVEC.com on the PATH.
        const std::string golden = ELEMVEC_GOLDEN_DIR "/inclined_time";
        const PipedRun run = orb::testing::runPiped(
            "/bin/sh",
            {"-c", "cd / && exec \"$0\" cmd /c \"ELEMVEC < $1\"", WINE_PROGRAM,
             orb::testing::windowsPathOf(golden + ".in")},
            "", 30000);
        EXPECT_EQ(run.out, orb::testing::contentsOfFile(golden + ".out"));
        EXPECT_EQ(run.exitCode, 0) << run.err;
    }

    // The silent uninstall, as a script or Settings > Apps runs it. The
    // uninstaller goes on from a copy of itself and returns at once.
    const std::optional<std::string> quiet = registryValue(uninstallKey, "QuietUninstallString");
    ASSERT_TRUE(quiet.has_value());
    std::vector<std::string> command = commandLineOf(*quiet);
    ASSERT_EQ(command.size(), 2u) << *quiet;
    EXPECT_EQ(command[1], "/S");
    EXPECT_EQ(wine(command).exitCode, 0);
    EXPECT_TRUE(eventually([&] { return !fs::exists(folder); })) << "left: " << folder;
    EXPECT_TRUE(eventually([&] { return !keyExists(uninstallKey); }));
    EXPECT_FALSE(fs::exists(entries)) << entries;
    EXPECT_EQ(registryValue(environmentKey, "Path"), c.before);
}

// NSIS strings hold 1024 characters: a longer Path cannot be changed safely.
const std::string longPath = [] {
    std::string path;
    while (path.size() < 1100) path += "C:\\outils\\de\\calcul;";
    return path;
}();

INSTANTIATE_TEST_SUITE_P(
    UserPaths, WindowsInstaller,
    ::testing::Values(PathCase{"NoPathBefore", std::nullopt, true},
                      PathCase{"APathOfTheUsers", "C:\\outils;%USERPROFILE%\\bin", true},
                      PathCase{"APathEndingInASeparator", "C:\\outils;", true},
                      PathCase{"APathTooLongIsLeftAsItIs", longPath, false}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

}  // namespace
