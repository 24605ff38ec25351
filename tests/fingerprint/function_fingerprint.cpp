/*
 * Hashes the results of sin, cos and atan over one fixed list of arguments and writes a line of
 * text for each function. Sequence supplies reproducible bits, fingerprintArguments turns them
 * into Reals, and fingerprintOf folds the results into a 64-bit hash. The hash depends on order,
 * so adding, dropping or moving an argument, or drawing one more number, changes the expected
 * text.
 */
#include "function_fingerprint.hpp"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "real.hpp"

namespace orb::testing {
namespace {

// SplitMix64: a generator fixed by its own definition, the same everywhere
// (the standard library's distributions are not).
class Sequence {
public:
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

private:
    // The fixed start makes each new Sequence repeat the same numbers.
    std::uint64_t state_ = 0x5EED'F1A6'2026'0001ull;
};

std::vector<Real> fingerprintArguments() {
    Sequence random;
    std::vector<Real> arguments;
    const std::uint64_t fractionMask = (std::uint64_t{1} << Real::fractionBits) - 1;
    for (unsigned field = 1; field <= unsigned(Real::maxExponentField); ++field)
        for (int i = 0; i < 1024; ++i) {
            // One draw serves twice: bit 63 is the sign and the lowest bits are the fraction.
            const std::uint64_t bits = random.next();
            arguments.push_back(Real::fromFields((bits >> 63) != 0, field, bits & fractionMask));
        }
    for (std::int64_t k = 1; k < 20'000; ++k) {
        const Real x = realFromInteger(k) * constants::halfPi;
        // Adding the all-ones value wraps around to subtracting 1, so the steps give x, the Real
        // after it and the one before it.
        for (std::uint64_t step : {std::uint64_t{0}, std::uint64_t{1}, ~std::uint64_t{0}})
            arguments.push_back(Real::fromBits(x.bits() + step));
    }
    // The programs' angles: 0 to 2π and a little beyond, either sign, at every bit.
    for (int i = 0; i < 200'000; ++i) {
        // bits % 11 is 0 to 10, so the exponents run from −8 to 2 and the magnitudes from 2^−8 to
        // just below 8, which takes in 2π ≈ 6.28.
        const std::uint64_t bits = random.next();
        arguments.push_back(Real::fromFields((bits >> 63) != 0, unsigned(Real::exponentBias - 8 + int(bits % 11)),
                                             (bits >> 8) & fractionMask));
    }
    return arguments;
}

// FNV-1a over the six bytes of each result.
std::uint64_t fingerprintOf(Real (*function)(Real) noexcept, const std::vector<Real>& arguments) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (Real a : arguments) {
        const std::uint64_t bits = function(a).bits();
        // Shifting takes the lowest byte first whatever the byte order of the machine.
        for (int byte = 0; byte < 6; ++byte) {
            hash ^= (bits >> (8 * byte)) & 0xFF;
            hash *= 0x100000001B3ull;
        }
    }
    return hash;
}

}  // namespace

std::string functionFingerprints() {
    const std::vector<Real> arguments = fingerprintArguments();
    struct Named {
        const char* name;
        Real (*function)(Real) noexcept;
    };
    std::string text;
    for (const Named& f : {Named{"sin", orb::sin}, Named{"cos", orb::cos}, Named{"atan", orb::atan}}) {
        char line[64];
        std::snprintf(line, sizeof line, "%s %016llx\n", f.name,
                      static_cast<unsigned long long>(fingerprintOf(f.function, arguments)));
        text += line;
    }
    return text;
}

}  // namespace orb::testing
