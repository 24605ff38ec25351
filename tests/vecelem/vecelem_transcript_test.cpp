// VECELEM run through pipes against stored transcripts: for each <case>.in in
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

class VecelemTranscript : public ::testing::TestWithParam<std::string> {};

TEST_P(VecelemTranscript, MatchesStoredRun) {
    const fs::path base = goldenDirectory / GetParam();
    const std::string expectedOut = contentsOfFile(base.string() + ".out");
    const std::string expectedErr = contentsOfFile(base.string() + ".err");
    ASSERT_FALSE(expectedOut.empty()) << "no golden transcript " << base << ".out";
    const orb::testing::PipedRun run = orb::testing::runPiped(VECELEM_PATH, {}, contentsOfFile(base.string() + ".in"));
    EXPECT_EQ(run.out, expectedOut);
    EXPECT_TRUE(matchesErrorText(run.err, expectedErr)) << "stderr: " << run.err;
    EXPECT_EQ(run.exitCode, std::optional<int>(exitCodeOfErrorText(expectedErr)));
}

INSTANTIATE_TEST_SUITE_P(Golden, VecelemTranscript, ::testing::ValuesIn(goldenCaseNames(GOLDEN_DIR)),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// Where each failing case stops: the blocks printed before the stop stay,
// nothing after it is written.
TEST(VecelemTranscriptStops, EachFailureLeavesTheBlocksBeforeIt) {
    const struct {
        const char* name;
        bool showsH;
    } cases[] = {
        {"zero_mu", false},           {"negative_mu", false},  {"position_at_origin", false},
        {"velocity_along_position", true}, {"zero_velocity", true}, {"invalid_mu", false},
        {"invalid_component", false},
    };
    for (const auto& c : cases) {
        const std::string transcript = contentsOfFile((goldenDirectory / (std::string(c.name) + ".out")).string());
        ASSERT_FALSE(transcript.empty()) << c.name;
        EXPECT_EQ(transcript.find("Vecteur moment cinetique H") != std::string::npos, c.showsH) << c.name;
        for (const char* later : {"Vecteur excentricite E", "Parametre p", "APPUYER"})
            EXPECT_EQ(transcript.find(later), std::string::npos) << c.name << " shows " << later;
    }
}

}  // namespace
