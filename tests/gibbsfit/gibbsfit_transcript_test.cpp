// GIBBSFIT run through pipes: each golden case feeds a file of typed answers
// to the program and compares the transcript on standard output with the
// stored one, byte for byte, then the exit code and standard error. The place
// numbers in a run-time error message change from build to build, so that
// line is matched by a pattern.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/child_process.hpp"

namespace {

// "Runtime error <code> at XXXX:XXXX.\n" with upper-case hexadecimal digits.
bool isRunTimeErrorLine(const std::string& text, int code) {
    const std::string head = "Runtime error " + std::to_string(code) + " at ";
    const std::string place = "XXXX:XXXX.\n";
    if (text.size() != head.size() + place.size() || text.compare(0, head.size(), head) != 0) return false;
    for (std::size_t i = 0; i < place.size(); ++i) {
        const char c = text[head.size() + i];
        const bool hexDigit = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
        if (place[i] == 'X' ? !hexDigit : c != place[i]) return false;
    }
    return true;
}

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

struct GoldenCase {
    const char* name;  // golden/<name>.in is typed, golden/<name>.out is the transcript
    int exitCode;      // 0, or the run-time error code that ends the run
};

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

class GibbsfitTranscript : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GibbsfitTranscript, MatchesGolden) {
    const GoldenCase& c = GetParam();
    const std::string base = std::string(GOLDEN_DIR) + "/" + c.name;
    const std::string expected = readFile(base + ".out");
    ASSERT_FALSE(expected.empty()) << "no golden transcript " << base << ".out";

    const orb::testing::PipedRun run = orb::testing::runPiped(GIBBSFIT_PATH, {}, readFile(base + ".in"));

    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.exitCode, c.exitCode) << "killed by signal " << run.signal << " or by the time limit";
    if (c.exitCode == 0) {
        EXPECT_EQ(run.err, "");
    } else {
        EXPECT_TRUE(isRunTimeErrorLine(run.err, c.exitCode)) << "standard error: " << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Golden, GibbsfitTranscript,
    ::testing::Values(GoldenCase{"circular", 0},                 // the unit circle, Mu = 1
                      GoldenCase{"low_earth_orbit", 0},          // blank lines and trailing text in the answers
                      GoldenCase{"zero_mu", 0},                  // a full report with V1 = 0
                      GoldenCase{"equal_positions", 200},        // D zero: stops after the N block
                      GoldenCase{"first_position_at_origin", 200},  // N zero: stops after the S block
                      GoldenCase{"negative_mu", 207},            // root of a negative: stops after the S block
                      GoldenCase{"invalid_mu", 106},             // stops as soon as the Mu line is entered
                      GoldenCase{"invalid_component", 106}),     // stops as soon as that component's line is entered
    [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

}  // namespace
