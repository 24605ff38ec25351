// The three programs chained as a user chains them, through pipes: GIBBSFIT's
// example gives V1 at the first position; VECELEM turns that position and V1
// into elements; ELEMVEC, given those elements with each of its three ways of
// placing the position, prints the same position and velocity again, within
// 2e-8 of their lengths. Every number passes as the text one program prints
// and the next one reads.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/child_process.hpp"

namespace {

using orb::testing::runPiped;

// The 17-character number printed after a label, as text without its blanks.
std::string numberAfter(const std::string& transcript, const std::string& label, std::size_t skip = 0) {
    const auto at = transcript.find(label);
    if (at == std::string::npos) return "";
    const std::string field = transcript.substr(at + label.size() + skip, 17);
    return field.substr(field.find_first_not_of(' '));
}

// The three fields of ELEMVEC's vector line under a title.
std::array<std::string, 3> vectorLineAfter(const std::string& transcript, const std::string& title) {
    const auto line = transcript.find('\n', transcript.find(title)) + 1;
    std::array<std::string, 3> fields;
    for (std::size_t k = 0; k < 3; ++k) {
        const std::string field = transcript.substr(line + 4 + 17 * k, 17);
        fields[k] = field.substr(field.find_first_not_of(' '));
    }
    return fields;
}

std::string lines(const std::vector<std::string>& answers) {
    std::string text;
    for (const std::string& answer : answers) text += answer + "\n";
    return text;
}

long double number(const std::string& text) { return std::strtold(text.c_str(), nullptr); }

TEST(ProgramChain, GibbsfitThenVecelemThenElemvecGiveBackThePositionAndVelocity) {
    // GIBBSFIT's example of a low Earth orbit.
    const std::string gibbsAnswers =
        "398600.64\n-5762.06\n2526.439\n2470.705\n-5761.365\n-2096.965\n3328.925\n-2562.401\n-6568.98\n2527.238\n";
    const orb::testing::PipedRun gibbs = runPiped(GIBBSFIT_PATH, {}, gibbsAnswers);
    ASSERT_EQ(gibbs.exitCode, 0) << gibbs.err;
    const std::array<std::string, 3> position{"-5762.06", "2526.439", "2470.705"};
    const std::array<std::string, 3> velocity{numberAfter(gibbs.out, "V1[1]= "), numberAfter(gibbs.out, "V1[2]= "),
                                              numberAfter(gibbs.out, "V1[3]= ")};

    const orb::testing::PipedRun vecelem = runPiped(
        VECELEM_PATH, {},
        lines({"398600.64", position[0], position[1], position[2], velocity[0], velocity[1], velocity[2]}));
    ASSERT_EQ(vecelem.exitCode, 0) << vecelem.err;
    const auto element = [&](const char* label) { return numberAfter(vecelem.out, label); };
    const std::vector<std::string> elements{element("Demi grand-axe a en km= "), element("Excentricite e= "),
                                            element("Inclinaison i en degres= "),
                                            element("Argument nodal du perigee w en degres= "),
                                            element("Longitude vernale des noeuds W en degres= ")};
    const std::array<std::pair<const char*, std::string>, 3> choices{{
        {"1", element("Anomalie excentrique en degres= ")},
        {"2", element("Anomalie vraie en degres= ")},
        {"3", element("Temps depuis le perigee en jours= ")},
    }};

    long double positionLength = 0, velocityLength = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        positionLength += number(position[k]) * number(position[k]);
        velocityLength += number(velocity[k]) * number(velocity[k]);
    }
    positionLength = std::sqrt(positionLength);
    velocityLength = std::sqrt(velocityLength);

    for (const auto& [choice, value] : choices) {
        SCOPED_TRACE(std::string("choice ") + choice);
        std::vector<std::string> answers = elements;
        answers.push_back(choice);
        answers.push_back(value);
        answers.push_back("x");  // the key after the notice
        const orb::testing::PipedRun elemvec = runPiped(ELEMVEC_PATH, {}, lines(answers));
        ASSERT_EQ(elemvec.exitCode, 0) << elemvec.err;
        const auto r = vectorLineAfter(elemvec.out, "Rayon vecteur de la position r en km");
        const auto V = vectorLineAfter(elemvec.out, "Vecteur vitesse de la position V en km/s");
        long double positionError = 0, velocityError = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            positionError += std::pow(number(r[k]) - number(position[k]), 2);
            velocityError += std::pow(number(V[k]) - number(velocity[k]), 2);
        }
        EXPECT_LT(std::sqrt(positionError), 2e-8L * positionLength) << elemvec.out;
        EXPECT_LT(std::sqrt(velocityError), 2e-8L * velocityLength) << elemvec.out;
    }
}

}  // namespace
