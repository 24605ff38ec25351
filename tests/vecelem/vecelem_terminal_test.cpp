// VECELEM in a real terminal (tmux, 80 × 25): the example that continues a
// GIBBSFIT run, typed key by key, shows on the screen the last 25 rows of its
// pipe transcript, ends with exit code 0 after one key and leaves the terminal
// settings as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/terminal_session.hpp"
#include "support/transcript_files.hpp"

namespace {

TEST(VecelemTerminal, GibbsfitExampleShowsTheTranscriptAndRestoresTheTerminal) {
    const std::string golden = std::string(GOLDEN_DIR) + "/gibbsfit_example";
    const std::vector<std::string> answers = orb::testing::linesOfFile(golden + ".in");
    const std::vector<std::string> transcript = orb::testing::linesOfFile(golden + ".out");
    ASSERT_GE(answers.size(), 7u);
    ASSERT_FALSE(transcript.empty());

    orb::testing::TerminalSession session(VECELEM_PATH);
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitForScreenText("Mu= "));
    // Mu and the six components; the golden's last line is the key for the end.
    for (std::size_t i = 0; i < 7; ++i) {
        session.type(answers[i]);
        session.pressEnter();
    }
    ASSERT_TRUE(session.waitForScreenText("APPUYER SUR UNE TOUCHE POUR TERMINER"));
    EXPECT_EQ(session.screen(), orb::testing::screenLeftByTranscript(transcript, 25));
    EXPECT_TRUE(session.programRunning()) << "the program must wait for the key";

    session.type("q");
    EXPECT_EQ(session.waitForExit(), 0);
    EXPECT_TRUE(session.terminalRestored());
    EXPECT_NE(session.screen().find("utilisez ---> ELEMVEC.exe"), std::string::npos) << "the last screen stays";
}

}  // namespace
