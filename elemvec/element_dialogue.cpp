// ELEMVEC: asks for the classical elements of a geocentric orbit and a position
// on it, then prints the perifocal basis P, Q, W and the state vectors r, V.
// One straight pass; every word goes through the console.
#include "element_dialogue.hpp"

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "console/console.hpp"
#include "dialogue_lines.hpp"
#include "geocentric_mu.hpp"
#include "position_on_orbit.hpp"
#include "real.hpp"
#include "state_vectors.hpp"
#include "tiny_components.hpp"
#include "vec3.hpp"

namespace orb::elemvec {
namespace {

// The texts are Windows-1252: "\xE9" is é. A string break follows each "\xE9"
// so that the next letter is not read as a hexadecimal digit of the escape.
constexpr std::string_view bannerText = "   Mouvement GEOCENTRIQUE avec Mut=39.860064 e4 km3/s-2";
constexpr std::string_view askElementsText = "   Donnez les parametres orbitaux, attention aux les unites";
constexpr std::string_view semiMajorAxisPrompt = "   Demi grand-axe en KM >>>>>   a= ";
constexpr std::string_view eccentricityPrompt = "   Excentricite e = ";
constexpr std::string_view inclinationPrompt = "   Inclinaison orbitale en degres i = ";
constexpr std::string_view argumentOfPerigeePrompt = "   Argument nodal du perihelie en degres w = ";
constexpr std::string_view nodeLongitudePrompt = "   Longitude vernale des noeuds en degres W = ";
constexpr std::string_view choicesText = "    Vous avez 3 choix possibles de donn\xE9" "es 1 2 ou 3, :";
constexpr std::string_view choiceOneText =
    "            Anomalie excentrique en degr\xE9" "s de la position, tapez   1";
constexpr std::string_view choiceTwoText = "            Anomalie vraie  en degr\xE9" "s de la position, tapez   2";
constexpr std::string_view choiceThreeText =
    "            Temps depuis le p\xE9" "rig\xE9" "e en jours d\xE9" "cimaux, de la position, tapez   3";
constexpr std::string_view choicePrompt = "     Donnez votre choix = ";
constexpr std::string_view eccentricAnomalyPrompt = "   Anomalie excentrique de la position en degres fi= ";
constexpr std::string_view trueAnomalyPrompt = "   Anomalie vraie de la position en degres fi = ";
constexpr std::string_view timeSincePerigeePrompt =
    "   Temps de vol, en jours d\xE9" "cimaux, depuis le p\xE9" "rig\xE9" "e = ";
constexpr std::string_view perigeeTimeNotice = "      NB:Le temps de 1er Passage au perigee est pris nul";
constexpr std::string_view firstKeyText = "    Notez vos donnees, puis appuyez une touche pour continuer";
constexpr std::string_view resultsText = "                 VOICI LES RESULTATS";
constexpr std::string_view perifocalBanner = "    *****    VOICI LES VECTEURS DU REPERE PERIFOCAL    ******";
constexpr std::string_view focalTitle = "    Vecteur focal P";
constexpr std::string_view orthofocalTitle = "   Vecteur orthofocal Q";
constexpr std::string_view normalTitle = "   Vecteur normal au plan orbital";
constexpr std::string_view stateBanner = "    *****    VOICI LES VECTEURS POSITION-VITESSE      *******";
constexpr std::string_view positionTitle = "    Rayon vecteur de la position r en km";
constexpr std::string_view velocityTitle = "    Vecteur vitesse de la position V en km/s";
constexpr std::string_view closingText = "         POUR FERMER LA FENETRE FRAPPER UNE TOUCHE QUELCONQUE";

// The lengths the screen layout is built on, in characters (é is one byte).
static_assert(bannerText.size() == 55);
static_assert(askElementsText.size() == 59);
static_assert(semiMajorAxisPrompt.size() == 35);
static_assert(eccentricityPrompt.size() == 20);
static_assert(inclinationPrompt.size() == 38);
static_assert(argumentOfPerigeePrompt.size() == 45);
static_assert(nodeLongitudePrompt.size() == 46);
static_assert(choicesText.size() == 54);
static_assert(choiceOneText.size() == 68);
static_assert(choiceTwoText.size() == 63);
static_assert(choiceThreeText.size() == 80);  // a full row: the wrap and the line end leave an empty row
static_assert(choicePrompt.size() == 26);
static_assert(eccentricAnomalyPrompt.size() == 53);
static_assert(trueAnomalyPrompt.size() == 48);
static_assert(timeSincePerigeePrompt.size() == 56);
static_assert(perigeeTimeNotice.size() == 56);
static_assert(firstKeyText.size() == 61);
static_assert(resultsText.size() == 36);
static_assert(perifocalBanner.size() == 61);
static_assert(focalTitle.size() == 19);
static_assert(orthofocalTitle.size() == 23);
static_assert(normalTitle.size() == 33);
static_assert(stateBanner.size() == 61);
static_assert(positionTitle.size() == 40);
static_assert(velocityTitle.size() == 44);
static_assert(closingText.size() == 61);

enum PositionChoice : std::int16_t { byEccentricAnomaly = 1, byTrueAnomaly = 2, byTimeSincePerigee = 3 };

Real askReal(std::string_view prompt) {
    writeText(prompt);
    return readRealLine();
}

Real askAngleInRadians(std::string_view prompt) { return degreesToRadians(askReal(prompt)); }

// Four blanks and three fields of 17 characters: 55 characters.
void writeVectorLine(const Vec3& v) {
    writeText("    ");
    for (int k = 1; k <= 3; ++k) writeReal(v.component(k), resultWidth);
    newLine();
}

// The eccentric anomaly in degrees of the position the user chooses to give;
// any choice but 1, 2 or 3 asks nothing and means the perigee.
Real askEccentricAnomalyDegrees(const OrbitalElements& elements) {
    switch (readIntegerLine()) {
        case byEccentricAnomaly: return askReal(eccentricAnomalyPrompt);
        case byTrueAnomaly: return eccentricAnomalyFromTrueAnomaly(elements.eccentricity, askReal(trueAnomalyPrompt));
        case byTimeSincePerigee:
            return eccentricAnomalyFromTime(elements.semiMajorAxis, elements.eccentricity,
                                            askReal(timeSincePerigeePrompt), geocentricMu);
        default: return Real{};
    }
}

}  // namespace

void run() {
    OrbitalElements elements;
    Vec3 P, Q, W, r, V;

    writeLine(bannerText);
    newLine();
    writeLine(askElementsText);
    newLine();
    elements.semiMajorAxis = askReal(semiMajorAxisPrompt);
    newLine();
    elements.eccentricity = askReal(eccentricityPrompt);
    newLine();
    elements.inclination = askAngleInRadians(inclinationPrompt);
    newLine();
    elements.argumentOfPerigee = askAngleInRadians(argumentOfPerigeePrompt);
    newLine();
    elements.nodeLongitude = askAngleInRadians(nodeLongitudePrompt);
    newLine();
    newLine();

    writeLine(choicesText);
    writeLine(choiceOneText);
    writeLine(choiceTwoText);
    writeLine(choiceThreeText);
    writeText(choicePrompt);
    elements.eccentricAnomaly = degreesToRadians(askEccentricAnomalyDegrees(elements));
    elements.perigeeTime = Real{};
    newLine();
    writeLine(perigeeTimeNotice);
    newLine();
    newLine();
    writeLine(firstKeyText);
    readKey();
    writeLine(resultsText);
    for (int row = 0; row < 4; ++row) newLine();

    stateVectorsFromElements(geocentricMu, elements, P, Q, W, r, V);
    for (Vec3* result : {&P, &Q, &W, &r, &V}) clearTinyComponents(*result);

    writeLine(perifocalBanner);
    newLine();
    writeLine(focalTitle);
    writeVectorLine(P);
    newLine();
    writeLine(orthofocalTitle);
    writeVectorLine(Q);
    newLine();
    writeLine(normalTitle);
    writeVectorLine(W);
    newLine();
    writeLine(stateBanner);
    newLine();
    writeLine(positionTitle);
    writeVectorLine(r);
    newLine();
    newLine();
    writeLine(velocityTitle);
    writeVectorLine(V);
    newLine();
    newLine();
    writeLine(closingText);
    readKey();
    closeConsole();
}

}  // namespace orb::elemvec
