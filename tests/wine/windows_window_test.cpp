// The Windows programs as window programs under wine, in a virtual X display,
// driven as a user drives them: started like a double click, typed to through
// the keyboard or pasted to, read through "Copier l'écran" (Ctrl+Insert) and
// the clipboard, scrolled, closed with the close box. A probe in the same wine
// session reads what a screenshot cannot give exactly (the message box and
// its place, the scroll bars, the view and the caret).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/transcript_files.hpp"
#include "virtual_display.hpp"
#include "wine_session.hpp"

namespace {

using orb::testing::StartedProgram;
using orb::testing::VirtualDisplay;
using orb::testing::WineSession;
using orb::testing::windowsPathOf;

const std::string elemvec = WINDOWS_BUILD_DIR "/elemvec/ELEMVEC.exe";
const std::string gibbsfit = WINDOWS_BUILD_DIR "/gibbsfit/GIBBSFIT.exe";
const std::string probe = WINDOWS_BUILD_DIR "/tests/wine/probe/wine_probe.exe";

VirtualDisplay* display = nullptr;
WineSession* session = nullptr;

class WindowEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        display = new VirtualDisplay;  // before wine: it reads the key map once
        ASSERT_TRUE(display->ready()) << "Xvfb or openbox did not start";
        session = new WineSession(WINE_PREFIX_DIR "/window");
        ASSERT_TRUE(session->ready()) << "wine did not start";
    }
    void TearDown() override {
        delete session;
        delete display;
    }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new WindowEnvironment);

// Polls until check() holds or the time is up; true when it held.
bool eventually(const std::function<bool()>& check, int timeoutMs = 15000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (check()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::string probeOutput(const std::string& command) { return session->output(probe, {command}).value_or(""); }

// A program's window, opened as from Explorer and given the keyboard.
class ProgramWindow {
public:
    explicit ProgramWindow(const std::string& path) : program_(path), title_(windowsPathOf(path)) {
        // Type only once wine itself has our window in front, or keys go
        // nowhere. The console twin's console may show for a moment under the
        // same title before it goes: the window must be of the console's class.
        const std::string front = "OrbConsoleWindow " + title_ + "\n";
        const bool found = eventually([&] {
            window_ = display->waitForWindow(title_, 1000);
            return window_ && display->focus(*window_) &&
                   eventually([&] { return probeOutput("foreground") == front; }, 2000);
        });
        if (!found) problem_ = "no window of ours in front: " + probeOutput("foreground");
    }

    // The close box, once more if wine dropped the first request (it may, right
    // after a title change); the exit code.
    std::optional<int> closeAndWaitForExit() {
        display->requestClose(*window_);
        if (const std::optional<int> code = program_.waitForExit(3000)) return code;
        display->requestClose(*window_);
        return program_.waitForExit();
    }

    // Empty when the window is there and has the keyboard.
    const std::string& problem() const { return problem_; }
    unsigned long window() const { return *window_; }
    const std::string& title() const { return title_; }
    StartedProgram& program() { return program_; }

    void answer(const std::string& line) const {
        display->type(line);
        display->key("Return");
    }

    // The screen as "Copier l'écran" puts it on the clipboard, once it
    // satisfies `done` (the last one read when it never does).
    std::string screenOnce(const std::function<bool(const std::string&)>& done) const {
        std::string screen;
        eventually([&] {
            display->key("ctrl+Insert");
            screen = display->clipboardText().value_or("");
            return done(screen);
        });
        return screen;
    }
    std::string screenShowing(const std::string& text) const {
        return screenOnce([&](const std::string& s) { return s.find(text) != std::string::npos; });
    }

private:
    StartedProgram program_;
    std::string title_;
    std::optional<unsigned long> window_;
    std::string problem_;
};

// The screen a golden transcript leaves, as X pastes the clipboard: 25 rows,
// trailing blanks cut, one line feed between rows.
std::string goldenScreen(const std::string& base, const std::string& between) {
    std::vector<std::string> transcript = orb::testing::linesOfFile(base + ".out");
    transcript.emplace_back();  // the cursor waits on an empty last row
    const std::string rows = orb::testing::screenLeftByTranscript(transcript, 25);
    std::string screen;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] != '\n') {
            screen += rows[i];
        } else if (i + 1 < rows.size()) {
            screen += between;
        }
    }
    return screen;
}

TEST(WindowsWindow, ACompleteRunShowsTheGoldenScreen) {
    const std::string golden = ELEMVEC_GOLDEN_DIR "/inclined_time";
    ProgramWindow run(elemvec);
    ASSERT_EQ(run.problem(), "");
    EXPECT_EQ(display->titleOf(run.window()), run.title());  // the executable's full path
    run.screenShowing("KM >>>>>   a=");
    for (const std::string& answer : orb::testing::linesOfFile(golden + ".in")) run.answer(answer);
    run.screenShowing("appuyez une touche pour continuer");
    display->screenshot(run.window(), SCREENSHOT_DIR "/elemvec_window.png", true);  // the Windows guide's picture
    EXPECT_FALSE(run.program().waitForExit(300).has_value()) << "it must wait for a key";

    display->type("x");
    const std::string expected = goldenScreen(golden, "\n");
    EXPECT_EQ(run.screenOnce([&](const std::string& s) { return s == expected; }), expected);
    // Exactly as the clipboard holds it: CR LF between rows.
    EXPECT_EQ(probeOutput("clipboard"), goldenScreen(golden, "\r\n"));

    display->type("y");
    EXPECT_EQ(run.program().waitForExit(), 0);
    EXPECT_TRUE(display->waitUntilGone(run.window()));
}

// Paste: the clipboard's text typed as keys, through each way a user pastes.
class WindowsPaste : public ::testing::TestWithParam<const char*> {};

TEST_P(WindowsPaste, AWholeAnswersBlockEndsInTheResults) {
    const std::string golden = ELEMVEC_GOLDEN_DIR "/inclined_time";
    ProgramWindow run(elemvec);
    ASSERT_EQ(run.problem(), "");
    run.screenShowing("KM >>>>>   a=");
    display->setClipboardText(orb::testing::contentsOfFile(golden + ".in"));
    const std::string way = GetParam();
    if (way == "menu") {
        ASSERT_EQ(session->output(probe, {"menu-paste"}), std::optional<std::string>(""));
    } else if (way == "right-click") {
        ASSERT_TRUE(display->rightClick(run.window()));
    } else {
        display->key(way);
    }
    run.screenShowing("appuyez une touche pour continuer");
    display->type("x");
    const std::string expected = goldenScreen(golden, "\n");
    EXPECT_EQ(run.screenOnce([&](const std::string& s) { return s == expected; }), expected);
    display->type("y");
    EXPECT_EQ(run.program().waitForExit(), 0);
}

const char* const pasteNames[] = {"CtrlV", "ShiftInsert", "SystemMenu", "RightClick"};
INSTANTIATE_TEST_SUITE_P(Ways, WindowsPaste, ::testing::Values("ctrl+v", "shift+Insert", "menu", "right-click"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(pasteNames[info.index]);
                         });

class WindowsBreak : public ::testing::TestWithParam<const char*> {};

TEST_P(WindowsBreak, TurnsTheWindowInactiveUntilItIsClosed) {
    ProgramWindow run(gibbsfit);
    ASSERT_EQ(run.problem(), "");
    run.screenShowing("Mu");
    display->type("3986");
    const std::string typed = run.screenShowing("3986");
    display->key(GetParam());

    const std::optional<unsigned long> inactive = display->waitForWindow("(Inactive " + run.title() + ")");
    ASSERT_TRUE(inactive.has_value()) << "title: " << display->titleOf(run.window());
    EXPECT_FALSE(run.program().waitForExit(500).has_value()) << "it must stay until it is closed";
    // Still showing the screen, and still copying it: from the system menu...
    display->setClipboardText("cleared");
    ASSERT_EQ(session->output(probe, {"menu-copy"}), std::optional<std::string>(""));
    EXPECT_TRUE(eventually([&] { return display->clipboardText() == typed; })) << display->clipboardText().value_or("");
    // ...and with Ctrl+Insert.
    display->setClipboardText("cleared");
    EXPECT_EQ(run.screenOnce([&](const std::string& s) { return s == typed; }), typed);

    EXPECT_EQ(run.closeAndWaitForExit(), 255);
    EXPECT_TRUE(display->waitUntilGone(run.window()));
}

INSTANTIATE_TEST_SUITE_P(Keys, WindowsBreak, ::testing::Values("ctrl+c", "ctrl+Break"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.index == 0 ? "CtrlC" : "CtrlBreak");
                         });

// The console twin opened by a double click: its console goes, its window
// shows, and closing it during a read ends the run with 255.
TEST(WindowsWindow, ClosingTheWindowDuringAReadEndsWith255) {
    ProgramWindow run(WINDOWS_BUILD_DIR "/elemvec/ELEMVEC.com");
    ASSERT_EQ(run.problem(), "");
    run.screenShowing("KM >>>>>   a=");
    EXPECT_EQ(run.closeAndWaitForExit(), 255);
    EXPECT_TRUE(display->waitUntilGone(run.window()));
}

TEST(WindowsWindow, ARunTimeErrorShowsASystemModalStopBoxThenEndsWithItsCode) {
    ProgramWindow run(elemvec);
    ASSERT_EQ(run.problem(), "");
    run.screenShowing("KM >>>>>   a=");
    run.answer("\xC3\xA9");  // é: not a number

    std::string box;
    ASSERT_TRUE(eventually([&] {
        box = probeOutput("message-box");
        return !box.empty();
    })) << "no message box";
    // "Runtime error 106 at XXXX:XXXX." with the place in hexadecimal.
    const std::string head = "title: Error\ntext: Runtime error 106 at ";
    ASSERT_EQ(box.compare(0, head.size(), head), 0) << box;
    const std::string place = box.substr(head.size(), 10);
    EXPECT_EQ(place.size(), 10u);
    for (std::size_t i = 0; i < place.size(); ++i) {
        const char c = place[i];
        if (i == 4) {
            EXPECT_EQ(c, ':') << box;
        } else if (i == 9) {
            EXPECT_EQ(c, '.') << box;
        } else {
            EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << box;
        }
    }
    EXPECT_EQ(box.substr(head.size() + 10), "\nbuttons: OK\ntopmost: yes\nicon: yes\nowner: OrbConsoleWindow\n");
    // Centred over the window, not over the monitor.
    int boxRect[4] = {}, windowRect[4] = {};
    const std::string placement = probeOutput("box-placement");
    ASSERT_EQ(std::sscanf(placement.c_str(), "box: %d %d %d %d\nwindow: %d %d %d %d", &boxRect[0], &boxRect[1],
                          &boxRect[2], &boxRect[3], &windowRect[0], &windowRect[1], &windowRect[2], &windowRect[3]),
              8)
        << placement;
    EXPECT_LE(std::abs((boxRect[0] + boxRect[2]) - (windowRect[0] + windowRect[2])), 2) << placement;
    EXPECT_LE(std::abs((boxRect[1] + boxRect[3]) - (windowRect[1] + windowRect[3])), 2) << placement;

    // Behind the box the window stays as it was, not inactive, with é echoed.
    // The box's owner takes no keys while it waits: its system menu copies.
    EXPECT_EQ(display->titleOf(run.window()), run.title());
    display->setClipboardText("cleared");
    ASSERT_EQ(session->output(probe, {"menu-copy"}), std::optional<std::string>(""));
    EXPECT_TRUE(eventually([&] {
        return display->clipboardText().value_or("").find("a= \xC3\xA9\n") != std::string::npos;
    })) << display->clipboardText().value_or("");
    EXPECT_FALSE(run.program().waitForExit(300).has_value()) << "it must wait for OK";

    const std::optional<unsigned long> boxWindow = display->waitForWindow("Error");
    ASSERT_TRUE(boxWindow.has_value());
    ASSERT_TRUE(display->focus(*boxWindow));
    display->key("Return");
    EXPECT_EQ(run.program().waitForExit(), 106);
    EXPECT_TRUE(display->waitUntilGone(run.window()));
}

// The system menu's "Aide" with no readme beside the program (its build
// folder): a box owned by the window says where the readme is, and the run
// goes on once it is closed. (Installed, it opens the readme: the installer's
// tests.)
TEST(WindowsWindow, AideWithoutTheReadmeSaysWhereItIs) {
    ProgramWindow run(elemvec);
    ASSERT_EQ(run.problem(), "");
    run.screenShowing("KM >>>>>   a=");
    ASSERT_EQ(session->output(probe, {"menu-help"}), std::optional<std::string>(""));
    std::string box;
    ASSERT_TRUE(eventually([&] {
        box = probeOutput("message-box");
        return !box.empty();
    })) << "no message box";
    EXPECT_EQ(box.rfind("title: Aide\ntext: Le fichier LISEZMOI.txt", 0), 0u) << box;
    EXPECT_NE(box.find("Lisez-moi"), std::string::npos) << box;
    EXPECT_NE(box.find("buttons: OK\n"), std::string::npos) << box;
    EXPECT_NE(box.find("owner: OrbConsoleWindow\n"), std::string::npos) << box;

    const std::optional<unsigned long> boxWindow = display->waitForWindow("Aide");
    ASSERT_TRUE(boxWindow.has_value());
    ASSERT_TRUE(display->focus(*boxWindow));
    display->key("Return");
    ASSERT_TRUE(display->waitUntilGone(*boxWindow));
    ASSERT_TRUE(display->focus(run.window()));
    run.answer("7000");
    run.screenShowing("Excentricite e = ");
    EXPECT_EQ(run.closeAndWaitForExit(), 255);
}

TEST(WindowsWindow, ScrollBarsOnlyWhileTheWindowShowsLessThanTheScreen) {
    ProgramWindow run(gibbsfit);
    ASSERT_EQ(run.problem(), "");
    run.screenShowing("Mu");
    EXPECT_EQ(probeOutput("scroll"), "across: hidden\ndown: hidden\n");

    ASSERT_TRUE(display->resize(run.window(), 300, 200));
    const std::string bothBars = "across: shown\ndown: shown\n";
    EXPECT_TRUE(eventually([&] { return probeOutput("scroll") == bothBars; })) << probeOutput("scroll");
    // The wheel moves the view down, and back up to where it was. The strip
    // compared is the top of the view, the margin and the screen's title
    // row, away from the blinking caret on the "Mu=" row.
    const std::string top = SCREENSHOT_DIR "/scroll_top.png";
    const std::string now = SCREENSHOT_DIR "/scroll_now.png";
    const auto firstRow = [&](const std::string& path) {
        return display->screenshotOfTop(run.window(), 250, 22, path);
    };
    ASSERT_TRUE(firstRow(top));
    ASSERT_TRUE(display->wheelDown(run.window()));
    EXPECT_TRUE(eventually([&] { return firstRow(now) && !orb::testing::sameImage(top, now); }));
    for (int notch = 0; notch < 5; ++notch) display->wheelUp(run.window());
    EXPECT_TRUE(eventually([&] { return firstRow(now) && orb::testing::sameImage(top, now); }));

    ASSERT_TRUE(display->resize(run.window(), 1200, 900));
    EXPECT_TRUE(eventually([] { return probeOutput("scroll") == "across: hidden\ndown: hidden\n"; }))
        << probeOutput("scroll");
    // Larger than the screen needs: the rest is the background, up to the
    // far corner, as the margin is.
    const std::string large = SCREENSHOT_DIR "/large_window.png";
    EXPECT_TRUE(eventually([&] {
        return display->screenshot(run.window(), large) && orb::testing::pixelColour(large, 1195, 895) != "" &&
               orb::testing::pixelColour(large, 1195, 895) == orb::testing::pixelColour(large, 1, 1);
    }));
    EXPECT_NE(orb::testing::pixelColour(large, 1, 1), "000000");

    // Maximised: a window manager makes it as large as the monitor, all of it
    // painted (Windows itself stops at the size the whole screen needs).
    ASSERT_EQ(session->output(probe, {"maximise"}), std::optional<std::string>(""));
    const std::string maximised = SCREENSHOT_DIR "/maximised_window.png";
    EXPECT_TRUE(eventually([&] {
        return display->screenshot(run.window(), maximised) && orb::testing::pixelColour(maximised, 1270, 990) != "" &&
               orb::testing::pixelColour(maximised, 1270, 990) == orb::testing::pixelColour(maximised, 1, 1);
    })) << orb::testing::pixelColour(maximised, 1270, 990);
    EXPECT_EQ(run.closeAndWaitForExit(), 255);
}

// Where the probe sees the caret, in client pixels, and the client's size.
struct View {
    int width = 0, height = 0;
    bool caretShown = false;
    int caret[4] = {};
    bool caretInView() const {
        return caretShown && caret[0] >= 0 && caret[1] >= 0 && caret[2] <= width && caret[3] <= height;
    }
    int caretTop() const { return caret[1]; }
};

View currentView() {
    View view;
    const std::string text = probeOutput("view");
    const std::size_t client = text.find("client: ");
    if (client != std::string::npos) std::sscanf(text.c_str() + client, "client: %d %d", &view.width, &view.height);
    const std::size_t caret = text.find("caret: ");
    view.caretShown = caret != std::string::npos &&
                      std::sscanf(text.c_str() + caret, "caret: %d %d %d %d", &view.caret[0], &view.caret[1],
                                  &view.caret[2], &view.caret[3]) == 4;
    return view;
}

// The caret's place in the view tells how far the view is scrolled (the
// probe cannot read another process's scroll bars under wine): the higher it
// shows, the further down the view.
TEST(WindowsWindow, TheViewFollowsTheCaretUnlessScrolledAwayAndScrollsWithTheKeys) {
    ProgramWindow run(elemvec);
    ASSERT_EQ(run.problem(), "");
    run.screenShowing("KM >>>>>   a=");
    ASSERT_TRUE(display->resize(run.window(), 400, 200));
    ASSERT_TRUE(eventually([] { return probeOutput("scroll") == "across: shown\ndown: shown\n"; }));
    for (const char* answer : {"7078", "0.0012", "98.2", "90", "300"}) run.answer(answer);
    run.screenShowing("Donnez votre choix =");
    // The prompt is on row 21, far below a 200 px view: the view went down.
    EXPECT_TRUE(eventually([] { return currentView().caretInView(); })) << probeOutput("view");

    // Scrolled away by the user, the view stays where it was put...
    const auto caretTopAfter = [](const char* key, const std::function<bool(int)>& expected) {
        display->key(key);
        int top = 0;
        EXPECT_TRUE(eventually([&] {
            top = currentView().caretTop();
            return expected(top);
        })) << key << ": " << probeOutput("view");
        return top;
    };
    const int atTop = caretTopAfter("ctrl+Home", [](int top) { return top > currentView().height; });
    const int pageDown = caretTopAfter("Next", [&](int top) { return top < atTop; });
    const int atBottom = caretTopAfter("ctrl+End", [&](int top) { return top < pageDown; });
    caretTopAfter("Prior", [&](int top) { return top > atBottom; });  // PageUp
    caretTopAfter("ctrl+Home", [&](int top) { return top == atTop; });
    EXPECT_FALSE(currentView().caretInView());

    // ...until the next key, whose echo brings the caret back into view. The
    // keys that scroll typed nothing.
    display->type("3");
    EXPECT_TRUE(eventually([] { return currentView().caretInView(); })) << probeOutput("view");
    display->key("Return");
    EXPECT_NE(run.screenShowing("choix = 3\n").find("choix = 3\n"), std::string::npos);
    EXPECT_EQ(run.closeAndWaitForExit(), 255);
}

// The dark app theme (Settings > Personalisation > Colours): a dark screen.
TEST(WindowsWindow, TheDarkAppThemeGivesADarkScreen) {
    const std::string key = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
    ASSERT_TRUE(session->output("reg", {"add", key, "/v", "AppsUseLightTheme", "/t", "REG_DWORD", "/d", "0", "/f"}));
    ProgramWindow run(gibbsfit);
    ASSERT_EQ(run.problem(), "");
    run.screenShowing("Mu");
    const std::string shot = SCREENSHOT_DIR "/dark_window.png";
    EXPECT_TRUE(eventually([&] {
        return display->screenshot(run.window(), shot) && orb::testing::pixelColour(shot, 1, 1) == "0C0C0C";
    })) << orb::testing::pixelColour(shot, 1, 1);
    EXPECT_EQ(run.closeAndWaitForExit(), 255);
    session->output("reg", {"delete", key, "/v", "AppsUseLightTheme", "/f"});
}

}  // namespace
