// One fingerprint per standard function: a hash of its results over a fixed
// list of arguments (every exponent, both signs, the neighbourhoods of the
// multiples of π/2, the programs' usual range), the same list on every
// platform. The Linux tests, the Windows build under wine and the
// WebAssembly build under Node.js each compute them and compare them with
// the same expected text, so a function that gave other bits anywhere would
// show.
#pragma once

#include <string>

namespace orb::testing {

// "sin <16 hex digits>\ncos ...\natan ...\n"
std::string functionFingerprints();

}  // namespace orb::testing
