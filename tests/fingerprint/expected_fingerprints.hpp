// The fingerprints every platform's sin, cos and atan must give
// (function_fingerprint.hpp).
#pragma once

namespace orb::testing {

inline constexpr const char* expectedFunctionFingerprints = "sin 16bd1a496f4e807b\ncos cb400b983b92b044\natan 2f69c604339408d5\n";

}  // namespace orb::testing
