// VECELEM: asks for a gravitational parameter and the state vectors r and V
// of a body, then prints the angular momentum H, the eccentricity vector E and
// the orbital elements, in the units and conventions that ELEMVEC reads, so
// that they can be typed into it. H and E are printed as soon as they exist:
// a failure in a later stage leaves them on the screen. The blanks at both
// ends of every text are part of the layout.
#include "state_dialogue.hpp"

#include <string_view>

#include "console/console.hpp"
#include "dialogue_lines.hpp"
#include "elements_from_state.hpp"

namespace {

using namespace orb;
using namespace orb::vecelem;

// The answer follows the "=" of each prompt.
constexpr VectorTexts positionQuestions{"      Donnez les 3 composantes du rayon vecteur r en km",
                                        {"     r[1]=", "     r[2]=", "     r[3]="}};
constexpr VectorTexts velocityQuestions{"      Donnez les 3 composantes du vecteur vitesse V en km/s",
                                        {"     V[1]=", "     V[2]=", "     V[3]="}};

constexpr VectorTexts blockH{"     Vecteur moment cinetique H", {"      H[1]= ", "      H[2]= ", "      H[3]= "}};
constexpr VectorTexts blockE{"     Vecteur excentricite E", {"      E[1]= ", "      E[2]= ", "      E[3]= "}};

constexpr std::string_view muHeading = "     Donnez la constante de gravitation Mu de l'astre, en km3s-2 ";
constexpr std::string_view muPrompt = "      Mu= ";

constexpr std::string_view parameterLabel = "      Parametre p en km= ";
constexpr std::string_view eccentricityLabel = "      Excentricite e= ";
constexpr std::string_view inclinationLabel = "      Inclinaison i en degres= ";
constexpr std::string_view nodeLongitudeLabel = "      Longitude vernale des noeuds W en degres= ";
constexpr std::string_view argumentOfPerigeeLabel = "      Argument nodal du perigee w en degres= ";
constexpr std::string_view trueAnomalyLabel = "      Anomalie vraie en degres= ";
constexpr std::string_view semiMajorAxisLabel = "      Demi grand-axe a en km= ";
constexpr std::string_view eccentricAnomalyLabel = "      Anomalie excentrique en degres= ";
constexpr std::string_view meanAnomalyLabel = "      Anomalie moyenne en degres= ";
constexpr std::string_view timeSincePerigeeLabel = "      Temps depuis le perigee en jours= ";
constexpr std::string_view periodLabel = "      Periode en jours= ";
// An open orbit's note, in two rows: one would not fit the screen's width.
constexpr std::string_view openOrbitLine = "      Orbite ouverte (e >= 1) :";
constexpr std::string_view openOrbitMissingLine = "      ni demi grand-axe, ni anomalie excentrique, ni periode";

constexpr std::string_view nextProgramLine =
    "     Pour calculer les vecteurs position-vitesse, utilisez ---> ELEMVEC.exe";
constexpr std::string_view keyPrompt = "                     APPUYER SUR UNE TOUCHE POUR TERMINER";

// The lines the screen layout is built on, in characters.
static_assert(muHeading.size() == 65);
static_assert(nodeLongitudeLabel.size() == 48);
static_assert(openOrbitMissingLine.size() == 60);
static_assert(nextProgramLine.size() == 75);

// The one record of the run: every value lives here from the first answer to the end.
ElementsState state;

}  // namespace

namespace orb::vecelem {

// An answer that is not a number ends the run as soon as its line is entered.
void readStateVectors(Vec3& r, Vec3& V) {
    readVector(positionQuestions, r);
    readVector(velocityQuestions, V);
}

void run() {
    writeLine(muHeading);
    writeText(muPrompt);
    state.Mu = readRealLine();
    readStateVectors(state.r, state.V);

    computeScales(state);  // a zero or negative Mu, or r at the origin, stops here
    computeMomentum(state);
    writeVectorBlock(blockH, state.H);
    computeOrbitPlane(state);  // a zero H stops here
    computeEccentricityVector(state);
    writeVectorBlock(blockE, state.E);

    computeShapeAndOrientation(state);
    writeLabelledReal(parameterLabel, state.p);
    writeLabelledReal(eccentricityLabel, state.e);
    writeLabelledReal(inclinationLabel, state.inclination);
    writeLabelledReal(nodeLongitudeLabel, state.nodeLongitude);
    writeLabelledReal(argumentOfPerigeeLabel, state.argumentOfPerigee);
    writeLabelledReal(trueAnomalyLabel, state.trueAnomaly);
    if (isEllipse(state)) {
        computeTimeOnOrbit(state);
        writeLabelledReal(semiMajorAxisLabel, state.semiMajorAxis);
        writeLabelledReal(eccentricAnomalyLabel, state.eccentricAnomaly);
        writeLabelledReal(meanAnomalyLabel, state.meanAnomaly);
        writeLabelledReal(timeSincePerigeeLabel, state.timeSincePerigee);
        writeLabelledReal(periodLabel, state.period);
    } else {
        writeLine(openOrbitLine);
        writeLine(openOrbitMissingLine);
    }

    newLine();
    writeLine(nextProgramLine);
    newLine();
    writeText(keyPrompt);
    readKey();  // any key ends the run
    closeConsole();
}

}  // namespace orb::vecelem
