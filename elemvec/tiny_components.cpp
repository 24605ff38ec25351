#include "tiny_components.hpp"

namespace orb::elemvec {

void clearTinyComponents(Vec3& v) {
    for (int k = 1; k <= 3; ++k)
        if (abs(v.component(k)) < tinyComponentLimit) v.component(k) = Real{};
}

}  // namespace orb::elemvec
