#include "vec3.hpp"

namespace orb {

void crossProduct(Vec3 a, Vec3 b, Vec3& out) {
    out.component(1) = a.component(2) * b.component(3) - a.component(3) * b.component(2);
    out.component(2) = a.component(3) * b.component(1) - a.component(1) * b.component(3);
    out.component(3) = a.component(1) * b.component(2) - a.component(2) * b.component(1);
}

void scaleVector(Real k, Vec3 v, Vec3& out) {
    for (int j = 1; j <= 3; ++j) out.component(j) = k * v.component(j);
}

void addVectors(Vec3 a, Vec3 b, Vec3& out) {
    for (int j = 1; j <= 3; ++j) out.component(j) = a.component(j) + b.component(j);
}

Real vectorNorm(Vec3 v) {
    Real sum;
    for (int j = 1; j <= 3; ++j) sum = v.component(j) * v.component(j) + sum;
    return sqrt(sum);
}

}  // namespace orb
