// Prints the function fingerprints of this build, for the platforms whose
// tests run it from outside (Windows under wine, WebAssembly under Node.js).
#include <cstdio>

#include "function_fingerprint.hpp"

int main() {
    std::fputs(orb::testing::functionFingerprints().c_str(), stdout);
    return 0;
}
