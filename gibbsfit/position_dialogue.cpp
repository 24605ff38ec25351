// GIBBSFIT: asks for a gravitational parameter and three positions of one body,
// then prints Gibbs' vectors D, N and S, the velocity V1 at the first position,
// the orbit's parameter and its eccentricity, each block right after the stage
// that computes it, so a failure in a later stage leaves the earlier blocks on
// the screen. The blanks at both ends of every text are part of the layout.
#include "position_dialogue.hpp"

#include <array>
#include <string_view>

#include "console/console.hpp"
#include "dialogue_lines.hpp"
#include "gibbs.hpp"

namespace {

using namespace orb;
using namespace orb::gibbsfit;

// Components 1, 2, 3 of each position; the answer follows the "=".
constexpr std::array<VectorTexts, 3> positionQuestions{{
    {"      Donnez les 3 composantes du vecteur 1 en km", {"     x1[1]=", "     x1[2]=", "     x1[3]="}},
    {"      Donnez les 3 composantes du vecteur 2 en km", {"     x2[1]=", "     x2[2]=", "     x2[3]="}},
    {"      Donnez les 3 composantes du vecteur 3 en km", {"     x3[1]=", "     x3[2]=", "     x3[3]="}},
}};

constexpr VectorTexts blockD{"     Vecteur D", {"      D[1]= ", "      D[2]= ", "      D[3]= "}};
constexpr VectorTexts blockN{"     Vecteur N", {"      N[1]= ", "      N[2]= ", "      N[3]= "}};
constexpr VectorTexts blockS{"     Vecteur S", {"      S[1]= ", "      S[2]= ", "      S[3]= "}};
constexpr VectorTexts blockV1{"     Vecteur V1", {"      V1[1]= ", "      V1[2]= ", "      V1[3]= "}};

constexpr std::string_view muHeading = "     Donnez la constante de gravitation Mu de l'astre, en km3s-2 ";
constexpr std::string_view muPrompt = "      Mu= ";
constexpr std::string_view parameterLabel = "      Parametre p= ";
constexpr std::string_view eccentricityLabel = "      Excentricite= ";
constexpr std::string_view nextProgramLine = "     Pour calculer les parametres orbitaux, utilisez ---> VECELEM.exe";
constexpr std::string_view keyPrompt = "                     APPUYER SUR UNE TOUCHE POUR TERMINER";

// The one record of the run: every value lives here from the first answer to the end.
GibbsState state;

}  // namespace

namespace orb::gibbsfit {

// Each answer goes straight into its component; an answer that is not a number
// ends the run as soon as its line is entered.
void readPositions(Vec3& x1, Vec3& x2, Vec3& x3) {
    readVector(positionQuestions[0], x1);
    readVector(positionQuestions[1], x2);
    readVector(positionQuestions[2], x3);
}

void run() {
    writeLine(muHeading);
    writeText(muPrompt);
    state.Mu = readRealLine();
    readPositions(state.x1, state.x2, state.x3);

    computeD(state);
    writeVectorBlock(blockD, state.D);
    computeN(state);
    writeVectorBlock(blockN, state.N);
    computeParameterAndS(state);  // p is shown only after V1
    writeVectorBlock(blockS, state.S);
    computeVelocity(state);
    writeVectorBlock(blockV1, state.V1);
    writeLabelledReal(parameterLabel, state.p);
    computeEccentricity(state);
    writeLabelledReal(eccentricityLabel, state.e);

    newLine();
    writeLine(nextProgramLine);
    newLine();
    writeText(keyPrompt);
    readKey();  // any key ends the run
    closeConsole();
}

}  // namespace orb::gibbsfit
