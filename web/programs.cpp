// The programs of the page's module, one entry each. The page calls one of
// them in a fresh module instance to start a run; the run ends inside, by
// closeConsole, a break or the run-time error stop, and the page is told.
#include "element_dialogue.hpp"
#include "position_dialogue.hpp"
#include "state_dialogue.hpp"

extern "C" {

void runElemvec() { orb::elemvec::run(); }
void runGibbsfit() { orb::gibbsfit::run(); }
void runVecelem() { orb::vecelem::run(); }
}
