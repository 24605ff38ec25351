// ELEMVEC run through pipes against stored transcripts: for each <case>.in in
// the golden directory, the program's stdout must equal <case>.out byte for
// byte, and its stderr must match <case>.err, where "%04X:%04X" stands for the
// place of the failing call (it differs between builds). The exit code is
// the error code of that message, or 0 when <case>.err is empty.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.hpp"
#include "support/transcript_files.hpp"

namespace {

namespace fs = std::filesystem;
using orb::testing::contentsOfFile;
using orb::testing::exitCodeOfErrorText;
using orb::testing::goldenCaseNames;
using orb::testing::matchesErrorText;

const fs::path goldenDirectory = GOLDEN_DIR;

class GoldenTranscript : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenTranscript, MatchesStoredRun) {
    const fs::path base = goldenDirectory / GetParam();
    const std::string expectedOut = contentsOfFile(base.string() + ".out");
    const std::string expectedErr = contentsOfFile(base.string() + ".err");
    const orb::testing::PipedRun run = orb::testing::runPiped(ELEMVEC_PATH, {}, contentsOfFile(base.string() + ".in"));
    EXPECT_EQ(run.out, expectedOut);
    EXPECT_TRUE(matchesErrorText(run.err, expectedErr)) << "stderr: " << run.err;
    EXPECT_EQ(run.exitCode, std::optional<int>(exitCodeOfErrorText(expectedErr)));
}

INSTANTIATE_TEST_SUITE_P(Elemvec, GoldenTranscript, ::testing::ValuesIn(goldenCaseNames(GOLDEN_DIR)),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The report part of a transcript: everything after the results title.
std::string reportOf(const std::string& transcript) {
    const std::string title = "VOICI LES RESULTATS";
    const auto at = transcript.find(title);
    return at == std::string::npos ? std::string() : transcript.substr(at);
}

// A choice other than 1, 2 or 3 asks nothing and reports the perigee: the
// same report as choice 1 with an eccentric anomaly of 0.
TEST(GoldenTranscriptConsistency, OtherChoicesReportThePerigee) {
    const std::string perigee = reportOf(contentsOfFile(goldenDirectory / "eccentric_perigee.out"));
    ASSERT_FALSE(perigee.empty());
    for (const char* name : {"choice_zero", "choice_four", "choice_minus_one"}) {
        const std::string transcript = contentsOfFile(goldenDirectory / (std::string(name) + ".out"));
        EXPECT_EQ(reportOf(transcript), perigee) << name;
        for (const char* prompt : {"fi= ", "fi = ", "Temps de vol"})
            EXPECT_EQ(transcript.find(prompt), std::string::npos) << name << " shows a position prompt";
    }
}

}  // namespace
