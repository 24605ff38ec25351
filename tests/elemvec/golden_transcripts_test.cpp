// ELEMVEC run through pipes against stored transcripts: for each <case>.in in
// the golden directory, the program's stdout must equal <case>.out byte for
// byte, and its stderr must match <case>.err, where "%04X:%04X" stands for the
// place of the failing call (it differs between builds). The exit code is
// the error code of that message, or 0 when <case>.err is empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path goldenDirectory = GOLDEN_DIR;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whether the actual stderr is the expected one, where "%04X:%04X" in the
// expected text stands for any two groups of four upper-case hexadecimal digits.
bool matchesErrorText(const std::string& actual, const std::string& expected) {
    static const std::string place = "%04X:%04X";
    auto isHexDigit = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
    std::size_t at = 0;
    for (std::size_t i = 0; i < expected.size();) {
        if (expected.compare(i, place.size(), place) == 0) {
            if (actual.size() < at + 9) return false;
            for (std::size_t k = 0; k < 9; ++k)
                if (k == 4 ? actual[at + k] != ':' : !isHexDigit(actual[at + k])) return false;
            at += 9;
            i += place.size();
        } else {
            if (at >= actual.size() || actual[at] != expected[i]) return false;
            ++at;
            ++i;
        }
    }
    return at == actual.size();
}

int expectedExitCode(const std::string& expectedErr) {
    static const std::string lead = "Runtime error ";
    return expectedErr.compare(0, lead.size(), lead) == 0 ? std::stoi(expectedErr.substr(lead.size())) : 0;
}

std::vector<std::string> caseNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(goldenDirectory))
        if (entry.path().extension() == ".in") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class GoldenTranscript : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenTranscript, MatchesStoredRun) {
    const fs::path base = goldenDirectory / GetParam();
    const std::string expectedOut = readFile(base.string() + ".out");
    const std::string expectedErr = readFile(base.string() + ".err");
    const orb::testing::PipedRun run = orb::testing::runPiped(ELEMVEC_PATH, {}, readFile(base.string() + ".in"));
    EXPECT_EQ(run.out, expectedOut);
    EXPECT_TRUE(matchesErrorText(run.err, expectedErr)) << "stderr: " << run.err;
    EXPECT_EQ(run.exitCode, std::optional<int>(expectedExitCode(expectedErr)));
}

INSTANTIATE_TEST_SUITE_P(Elemvec, GoldenTranscript, ::testing::ValuesIn(caseNames()),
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
    const std::string perigee = reportOf(readFile(goldenDirectory / "eccentric_perigee.out"));
    ASSERT_FALSE(perigee.empty());
    for (const char* name : {"choice_zero", "choice_four", "choice_minus_one"}) {
        const std::string transcript = readFile(goldenDirectory / (std::string(name) + ".out"));
        EXPECT_EQ(reportOf(transcript), perigee) << name;
        for (const char* prompt : {"fi= ", "fi = ", "Temps de vol"})
            EXPECT_EQ(transcript.find(prompt), std::string::npos) << name << " shows a position prompt";
    }
}

}  // namespace
