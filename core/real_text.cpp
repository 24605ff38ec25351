#include "real_text.hpp"

namespace orb {
std::optional<Real> readRealWord(std::string_view) { return std::nullopt; }
std::optional<std::int16_t> readIntegerWord(std::string_view) { return std::nullopt; }
std::string realText(Real, int) { return {}; }
}  // namespace orb
