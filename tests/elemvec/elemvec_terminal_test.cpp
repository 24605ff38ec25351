// ELEMVEC in a real terminal (tmux, 80 × 25): a full run typed key by key
// shows the last 25 rows of its pipe transcript, waits for a first key after
// the notice and a second after the report, exits 0 after the second and
// leaves the terminal settings as they were.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/terminal_session.hpp"
#include "support/transcript_files.hpp"

namespace {

// The screen once it shows `expected`, or the last one seen after the time
// limit: a repaint may be caught half-way.
std::string screenOnceEqual(orb::testing::TerminalSession& session, const std::string& expected) {
    std::string screen;
    for (int attempt = 0; attempt < 100; ++attempt) {
        screen = session.screen();
        if (screen == expected) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return screen;
}

TEST(ElemvecTerminal, FullRunNeedsTwoKeysAndRestoresTheTerminal) {
    const std::string golden = std::string(GOLDEN_DIR) + "/inclined_time";
    const std::vector<std::string> answers = orb::testing::linesOfFile(golden + ".in");
    std::vector<std::string> transcript = orb::testing::linesOfFile(golden + ".out");
    ASSERT_EQ(answers.size(), 7u);
    ASSERT_FALSE(transcript.empty());
    // After the closing line the cursor waits at the start of an empty last row.
    transcript.emplace_back();

    orb::testing::TerminalSession session(ELEMVEC_PATH);
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitForScreenText("a= "));
    for (const std::string& answer : answers) {
        session.type(answer);
        session.pressEnter();
    }
    ASSERT_TRUE(session.waitForScreenText("appuyez une touche pour continuer"));
    // Still there a moment later: it waits for the first key.
    EXPECT_FALSE(session.waitForExit(300).has_value());
    EXPECT_TRUE(session.programRunning());
    EXPECT_EQ(session.screen().find("VOICI LES RESULTATS"), std::string::npos);

    session.type("x");
    ASSERT_TRUE(session.waitForScreenText("POUR FERMER LA FENETRE FRAPPER UNE TOUCHE QUELCONQUE"));
    const std::string expectedScreen = orb::testing::screenLeftByTranscript(transcript, 25);
    EXPECT_EQ(screenOnceEqual(session, expectedScreen), expectedScreen);
    EXPECT_EQ(session.cursor(), std::make_pair(25, 1));
    EXPECT_FALSE(session.waitForExit(300).has_value()) << "the program must wait for the second key";
    EXPECT_TRUE(session.programRunning());

    session.type("y");
    EXPECT_EQ(session.waitForExit(), 0);
    EXPECT_TRUE(session.terminalRestored());
    // The last screen stays readable after the end.
    EXPECT_NE(session.screen().find("POUR FERMER LA FENETRE"), std::string::npos);
}

}  // namespace
