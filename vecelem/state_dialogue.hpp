// The whole run of VECELEM: the questions, the vector blocks of H and E, the
// elements, the closing lines and the key, ended by closeConsole or the
// run-time error stop. The executable's main calls it; the web page calls it
// as one of its programs.
#pragma once

#include "vec3.hpp"

namespace orb::vecelem {

// The three components of r, then of V, each stored as it is read.
void readStateVectors(Vec3& r, Vec3& V);

[[noreturn]] void run();

}  // namespace orb::vecelem
