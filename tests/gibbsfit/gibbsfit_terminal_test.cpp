// GIBBSFIT in a real terminal (tmux, 80 × 25): the circular example typed key
// by key shows on the screen the last 25 rows of its pipe transcript, ends
// with exit code 0 after one key and leaves the terminal settings as they were.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/terminal_session.hpp"
#include "support/transcript_files.hpp"

namespace {

TEST(GibbsfitTerminal, CircularExampleShowsTheTranscriptAndRestoresTheTerminal) {
    const std::string golden = std::string(GOLDEN_DIR) + "/circular";
    const std::vector<std::string> answers = orb::testing::linesOfFile(golden + ".in");
    const std::vector<std::string> transcript = orb::testing::linesOfFile(golden + ".out");
    ASSERT_GE(answers.size(), 10u);
    ASSERT_FALSE(transcript.empty());

    orb::testing::TerminalSession session(GIBBSFIT_PATH);
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitForScreenText("Mu= "));
    // Mu and the nine components; the golden's last line is the key for the end.
    for (std::size_t i = 0; i < 10; ++i) {
        session.type(answers[i]);
        session.pressEnter();
    }
    ASSERT_TRUE(session.waitForScreenText("APPUYER SUR UNE TOUCHE POUR TERMINER"));
    EXPECT_EQ(session.screen(), orb::testing::screenLeftByTranscript(transcript, 25));
    EXPECT_TRUE(session.programRunning()) << "the program must wait for the key";

    session.type("q");
    EXPECT_EQ(session.waitForExit(), 0);
    EXPECT_TRUE(session.terminalRestored());
}

}  // namespace
