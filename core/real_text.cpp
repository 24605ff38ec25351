#include "real_text.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace orb {
namespace {

// ---------------------------------------------------------------------------
// Powers of ten, held as two Reals so that scaling by one can be rounded once.
//
// 10^k = (high + low) · 2^binaryExponent, with high the 40-bit value nearest to
// 10^k / 2^binaryExponent in [1, 2) and low the Real nearest to what high
// leaves over (zero up to 10^17, where high is exact). high · 2^binaryExponent
// is the Real nearest to 10^k wherever that is in range; the table goes beyond
// the Real range (10^-74 .. 10^39) because the normalised form needs no range.
// The entries were worked out with exact rational arithmetic; the tests read
// words at every power of the table and compare the values with MPFR.
struct DecimalPowerEntry {
    int binaryExponent;
    std::uint64_t highFraction;  // the fraction bits of high, whose exponent is 0
    std::uint64_t lowBits;       // low as the bit pattern of a Real
};

constexpr int lowestDecimalPower = -74;
constexpr int highestDecimalPower = 39;

constexpr DecimalPowerEntry decimalPowerTable[] = {
    {-246, 0x10BD77F348ull, 0x2BEEE6E6C71Cull},  // 10^-74
    {-243, 0x34ECD5F01Aull, 0x2C1550503C71ull},  // 10^-73
    {-240, 0x62280B6C21ull, 0xAB8AB73768E5ull},  // 10^-72
    {-236, 0x0D59072395ull, 0xAC6B594150C7ull},  // 10^-71
    {-233, 0x30AF48EC7Aull, 0xAC262F91A4F9ull},  // 10^-70
    {-230, 0x5CDB1B2798ull, 0x2B411227C722ull},  // 10^-69
    {-226, 0x0A08F0F8BFull, 0x2AF156B1B8EAull},  // 10^-68
    {-223, 0x2C8B2D36EFull, 0xABB494E87637ull},  // 10^-67
    {-220, 0x57ADF884ABull, 0xAC70DD1149E2ull},  // 10^-66
    {-216, 0x06CCBB52EBull, 0xAC568A2ACE2Dull},  // 10^-65
    {-213, 0x287FEA27A5ull, 0x2BE7A694FC8Eull},  // 10^-64
    {-210, 0x529FE4B18Full, 0xAC6F37E2E227ull},  // 10^-63
    {-206, 0x03A3EEEEF9ull, 0x2B29F448CA9Eull},  // 10^-62
    {-203, 0x248CEAAAB7ull, 0x2C351C56BF52ull},  // 10^-61
    {-200, 0x4DB0255565ull, 0x2BC4C6D8DE4Cull},  // 10^-60
    {-196, 0x008E17555Full, 0x2BFAFC478AEFull},  // 10^-59
    {-193, 0x20B19D2AB7ull, 0x2AE6ED65B6ADull},  // 10^-58
    {-190, 0x48DE047565ull, 0xABB7D5D036EAull},  // 10^-57
    {-187, 0x7B158592BEull, 0x2A51A5DDDADCull},  // 10^-56
    {-183, 0x1CED737BB7ull, 0xABEF9F0AAAE7ull},  // 10^-55
    {-180, 0x4428D05AA4ull, 0x2C6A3C995530ull},  // 10^-54
    {-177, 0x753304714Eull, 0xAC5B34405584ull},  // 10^-53
    {-173, 0x193FE2C6D0ull, 0x2C76FF57CA8Dull},  // 10^-52
    {-170, 0x3F8FDB7885ull, 0xAC4B40D242CFull},  // 10^-51
    {-167, 0x6F73D256A6ull, 0xABFC220DA706ull},  // 10^-50
    {-163, 0x15A8637628ull, 0xAC4ECAA44432ull},  // 10^-49
    {-160, 0x3B127C53B1ull, 0x2C7D82B2AAC2ull},  // 10^-48
    {-157, 0x69D71B689Eull, 0xAB863941551Cull},  // 10^-47
    {-153, 0x1226712163ull, 0xAC29F1E46A99ull},  // 10^-46
    {-150, 0x36B00D69BBull, 0x2C2B91A27AC1ull},  // 10^-45
    {-147, 0x645C10C42Aull, 0x2BACEC1632E2ull},  // 10^-44
    {-143, 0x0EB98A7A9Aull, 0x2C3609C6EFE7ull},  // 10^-43
    {-140, 0x3267ED1941ull, 0xAAE39E3AA0FCull},  // 10^-42
    {-137, 0x5F01E85F91ull, 0x2BB8DE8DADB1ull},  // 10^-41
    {-133, 0x0B61313BBBull, 0xAC063A73B9B9ull},  // 10^-40
    {-130, 0x2E397D8AA9ull, 0x2C5836EF57D9ull},  // 10^-39
    {-127, 0x59C7DCED54ull, 0xABE376A9A461ull},  // 10^-38
    {-123, 0x081CEA1454ull, 0x2C38EAEAFCA2ull},  // 10^-37
    {-120, 0x2A24249969ull, 0x2C6725A5BBCAull},  // 10^-36
    {-117, 0x54AD2DBFC4ull, 0xABBE21E1AA87ull},  // 10^-35
    {-113, 0x04EC3C97DAull, 0x2C4495697AB6ull},  // 10^-34
    {-110, 0x26274BBDD1ull, 0xAA2453C269CAull},  // 10^-33
    {-107, 0x4FB11EAD45ull, 0x2BE652E99F78ull},  // 10^-32
    {-103, 0x01CEB32C4Bull, 0x2C07F9E901D6ull},  // 10^-31
    {-100, 0x22425FF75Eull, 0x2B27E18D092Cull},  // 10^-30
    {-97, 0x4AD2F7F536ull, 0xAC4B8983ED22ull},  // 10^-29
    {-94, 0x7D87B5F283ull, 0x28CA0D8BCA9Dull},  // 10^-28
    {-90, 0x1E74D1B792ull, 0xAB7C0DBC450Bull},  // 10^-27
    {-87, 0x4612062576ull, 0x2C313BB52A6Dull},  // 10^-26
    {-84, 0x779687AED4ull, 0xAB09D5762BE1ull},  // 10^-25
    {-80, 0x1ABE14CD44ull, 0x2C6A76A58925ull},  // 10^-24
    {-77, 0x416D9A0096ull, 0xAC5AEBB11492ull},  // 10^-23
    {-74, 0x71C90080BBull, 0xAA8D34EACDB4ull},  // 10^-22
    {-70, 0x171DA05075ull, 0xAB961044B024ull},  // 10^-21
    {-67, 0x3CE5086492ull, 0x2B08D75447A6ull},  // 10^-20
    {-64, 0x6C1E4A7DB7ull, 0xAC553CB5A99Cull},  // 10^-19
    {-60, 0x1392EE8E92ull, 0x2B6AE839D7FAull},  // 10^-18
    {-57, 0x3877AA3237ull, 0xAC36976DEC82ull},  // 10^-17
    {-54, 0x669594BEC4ull, 0x2C1BC2B6985Dull},  // 10^-16
    {-50, 0x101D7CF73Bull, 0xAC1EA64DE0C6ull},  // 10^-15
    {-47, 0x3424DC3509ull, 0x2C39B01EA709ull},  // 10^-14
    {-44, 0x612E13424Cull, 0xAC17E3D9AF35ull},  // 10^-13
    {-40, 0x0CBCCC096Full, 0x2C211197F27Full},  // 10^-12
    {-37, 0x2FEBFF0BCBull, 0x2B92ABFBDE3Eull},  // 10^-11
    {-34, 0x5BE6FECEBEull, 0xAB11520A5466ull},  // 10^-10
    {-30, 0x09705F4137ull, 0xAC16B4D19D30ull},  // 10^-9
    {-27, 0x2BCC771184ull, 0x2C439DF9FB84ull},  // 10^-8
    {-24, 0x56BF94D5E5ull, 0x2C7485787A65ull},  // 10^-7
    {-20, 0x0637BD05AFull, 0x2C58D36B4C7Full},  // 10^-6
    {-17, 0x27C5AC471Bull, 0x2C0F08461F9Full},  // 10^-5
    {-14, 0x51B71758E2ull, 0x2B4B295E9E1Bull},  // 10^-4
    {-10, 0x03126E978Dull, 0x2C1FBE76C8B4ull},  // 10^-3
    {-7, 0x23D70A3D71ull, 0xAC3851EB851Full},  // 10^-2
    {-4, 0x4CCCCCCCCDull, 0xABCCCCCCCCCDull},  // 10^-1
    {0, 0x0000000000ull, 0x000000000000ull},  // 10^0
    {3, 0x2000000000ull, 0x000000000000ull},  // 10^1
    {6, 0x4800000000ull, 0x000000000000ull},  // 10^2
    {9, 0x7A00000000ull, 0x000000000000ull},  // 10^3
    {13, 0x1C40000000ull, 0x000000000000ull},  // 10^4
    {16, 0x4350000000ull, 0x000000000000ull},  // 10^5
    {19, 0x7424000000ull, 0x000000000000ull},  // 10^6
    {23, 0x1896800000ull, 0x000000000000ull},  // 10^7
    {26, 0x3EBC200000ull, 0x000000000000ull},  // 10^8
    {29, 0x6E6B280000ull, 0x000000000000ull},  // 10^9
    {33, 0x1502F90000ull, 0x000000000000ull},  // 10^10
    {36, 0x3A43B74000ull, 0x000000000000ull},  // 10^11
    {39, 0x68D4A51000ull, 0x000000000000ull},  // 10^12
    {43, 0x1184E72A00ull, 0x000000000000ull},  // 10^13
    {46, 0x35E620F480ull, 0x000000000000ull},  // 10^14
    {49, 0x635FA931A0ull, 0x000000000000ull},  // 10^15
    {53, 0x0E1BC9BF04ull, 0x000000000000ull},  // 10^16
    {56, 0x31A2BC2EC5ull, 0x000000000000ull},  // 10^17
    {59, 0x5E0B6B3A76ull, 0x2C0000000000ull},  // 10^18
    {63, 0x0AC723048Aull, 0xAB4000000000ull},  // 10^19
    {66, 0x2D78EBC5ACull, 0x2C4400000000ull},  // 10^20
    {69, 0x58D726B717ull, 0x2C7500000000ull},  // 10^21
    {73, 0x078678326Full, 0xAC26E0000000ull},  // 10^22
    {76, 0x2968163F0Aull, 0x2C2F68000000ull},  // 10^23
    {79, 0x53C21BCECDull, 0xAB12F8000000ull},  // 10^24
    {83, 0x0459516140ull, 0x2B2425000000ull},  // 10^25
    {86, 0x256FA5B990ull, 0x2B4D2E400000ull},  // 10^26
    {89, 0x4ECB8F27F4ull, 0x2B803CE80000ull},  // 10^27
    {93, 0x013F3978F9ull, 0xAC57ECF78000ull},  // 10^28
    {96, 0x218F07D737ull, 0xAC0DE8356000ull},  // 10^29
    {99, 0x49F2C9CD04ull, 0x2C4E9DBD4800ull},  // 10^30
    {102, 0x7C6F7C4046ull, 0xAC7DBAD36600ull},  // 10^31
    {106, 0x1DC5ADA82Bull, 0x2C616B3BE040ull},  // 10^32
    {109, 0x4537191236ull, 0x2C19C60AD850ull},  // 10^33
    {112, 0x7684DF56C4ull, 0xAB7F21C9C670ull},  // 10^34
    {116, 0x1A130B963Aull, 0x2C5822B878FFull},  // 10^35
    {119, 0x4097CE7BC9ull, 0x2A62B66973E2ull},  // 10^36
    {122, 0x70BDC21ABBull, 0x2C11B6403D0Eull},  // 10^37
    {126, 0x16769950B5ull, 0x2AD88F413144ull},  // 10^38
    {129, 0x3C143FA4E2ull, 0x2C21D6622FB3ull},  // 10^39
};
static_assert(std::size(decimalPowerTable) == highestDecimalPower - lowestDecimalPower + 1);

struct DecimalPower {
    Real high;  // in [1, 2)
    Real low;
    int binaryExponent;
};

constexpr unsigned unitExponentField = Real::exponentBias;  // the field of the values in [1, 2)

DecimalPower decimalPower(int k) {
    const DecimalPowerEntry& entry = decimalPowerTable[k - lowestDecimalPower];
    return {Real::fromFields(false, unitExponentField, entry.highFraction), Real::fromBits(entry.lowBits),
            entry.binaryExponent};
}

// |x| = unit · 2^exponent with unit in [1, 2), x nonzero: exact.
struct Normalized {
    Real unit;
    int exponent;
};

Normalized normalize(Real x) {
    return {Real::fromFields(false, unitExponentField, x.fraction()), int(x.exponentField()) - Real::exponentBias};
}

// x · 2^k, rounded and range-checked like any product: exact unless the result
// leaves the Real range, where it is zero below and an overflow above. Large
// k go in steps, each power of two being a Real.
RealResult scaleByPowerOfTwo(Real x, int k) {
    constexpr int largestStep = Real::maxExponentField - Real::exponentBias;  // 2^126
    constexpr int smallestStep = 1 - Real::exponentBias;                      // 2^-128
    RealResult result{x};
    while (k != 0 && !result.value.isZero() && result.fault == RealFault::none) {
        const int step = std::clamp(k, smallestStep, largestStep);
        result = checkedMultiply(result.value, Real::fromFields(false, unsigned(step + Real::exponentBias), 0));
        k -= step;
    }
    return result;
}

// The top 20 of the 40 significand bits, so that the product of two halves is
// exact in a Real.
Real upperHalf(Real x) {
    constexpr std::uint64_t lowerHalfMask = (std::uint64_t{1} << (Real::significandBits / 2)) - 1;
    return Real::fromFields(x.isNegative(), x.exponentField(), x.fraction() & ~lowerHalfMask);
}

// a · b = high + low exactly (Dekker's product), for a and b in [1, 2), where
// nothing can leave the Real range.
struct TwoTerms {
    Real high;
    Real low;
};

TwoTerms exactProduct(Real a, Real b) {
    const Real high = a * b;
    const Real aUpper = upperHalf(a);
    const Real aLower = a - aUpper;
    const Real bUpper = upperHalf(b);
    const Real bLower = b - bUpper;
    const Real low = (((aUpper * bUpper - high) + aUpper * bLower) + aLower * bUpper) + aLower * bLower;
    return {high, low};
}

// m · 10^k for an integer m = high + low > 0 (high a Real, low what rounding
// left over from it) and k in the table's range.
//
// The power is applied as its two terms: the product of the high parts is
// carried as two exact terms, the other products add their share as one
// correction, and the sum is rounded once. So the result is the Real nearest
// to m · 10^k unless that lies within about 2^-78 of its size from a halfway
// point between two Reals. Working on values normalised to [1, 2) keeps every
// step away from the range ends; the power of two applied last does the range
// check.
RealResult scaleByDecimalPower(TwoTerms m, int k) {
    const Normalized n = normalize(m.high);
    const Real lowUnit = scaleByPowerOfTwo(m.low, -n.exponent).value;
    const DecimalPower power = decimalPower(k);
    const TwoTerms product = exactProduct(n.unit, power.high);
    const Real correction = product.low + (lowUnit * power.high + n.unit * power.low);
    return scaleByPowerOfTwo(product.high + correction, n.exponent + power.binaryExponent);
}

// The integer of all the digits of a word, accumulated as m = m · 10 + d in
// Real arithmetic: beyond 2^40 a step rounds, and beyond the largest Real the
// word is not a number. What each rounding loses is exact in a Real (the
// error of a sum by the Fast2Sum steps, 10 · m being 8 · m + 2 · m), and
// their running total goes along as the low term, so that the scaling can
// start from the integer written rather than from its rounded form.
std::optional<TwoTerms> accumulateDigits(std::string_view integerDigits, std::string_view fractionDigits) {
    static constexpr std::array<Real, 10> digitValues = {
        realFromInteger(0), realFromInteger(1), realFromInteger(2), realFromInteger(3), realFromInteger(4),
        realFromInteger(5), realFromInteger(6), realFromInteger(7), realFromInteger(8), realFromInteger(9)};
    constexpr Real two = realFromInteger(2);
    constexpr Real eight = realFromInteger(8);
    constexpr Real ten = realFromInteger(10);
    // Below 2^36, 10 · m + 9 stays below 2^40: the step is exact.
    constexpr Real exactStepLimit = realFromInteger(std::int64_t{1} << 36);
    Real m;
    Real lost;
    for (const std::string_view part : {integerDigits, fractionDigits}) {
        for (const char c : part) {
            const Real digit = digitValues[std::size_t(c - '0')];
            const RealResult shifted = checkedMultiply(m, ten);
            if (shifted.fault != RealFault::none) return std::nullopt;
            const RealResult added = checkedAdd(shifted.value, digit);
            if (added.fault != RealFault::none) return std::nullopt;
            if (m < exactStepLimit) {
                m = added.value;
                continue;
            }
            // shifted = 8m + 2m rounded, with |8m| >= |2m|; added = shifted + digit
            // rounded, with shifted >= 10 > digit unless shifted is zero.
            const Real shiftLoss = two * m - (shifted.value - eight * m);
            const Real addLoss = shifted.value.isZero() ? Real{} : digit - (added.value - shifted.value);
            lost = lost * ten + (shiftLoss + addLoss);
            m = added.value;
        }
    }
    return TwoTerms{m, lost};
}

// ---------------------------------------------------------------------------
// Reading words.

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The integer syntax: optional sign, then decimal digits or "$" and hexadecimal
// digits, nothing after. The 32-bit two's-complement value; decimal magnitudes
// above 2^31 - 1 and hexadecimal values beyond 32 bits are not numbers.
std::optional<std::int32_t> parseInteger(std::string_view text) {
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    const bool hexadecimal = at < text.size() && text[at] == '$';
    if (hexadecimal) ++at;
    if (at == text.size()) return std::nullopt;  // no digit

    constexpr std::uint64_t decimalLimit = std::numeric_limits<std::int32_t>::max();
    constexpr std::uint64_t hexadecimalLimit = std::numeric_limits<std::uint32_t>::max();
    std::uint64_t magnitude = 0;
    for (; at < text.size(); ++at) {
        const int digit = hexadecimal ? hexDigitValue(text[at]) : (isDecimalDigit(text[at]) ? text[at] - '0' : -1);
        if (digit < 0) return std::nullopt;
        magnitude = magnitude * (hexadecimal ? 16 : 10) + std::uint64_t(digit);
        if (magnitude > (hexadecimal ? hexadecimalLimit : decimalLimit)) return std::nullopt;
    }
    // Two's complement in 32 bits: $FFFFFFFF is -1, and -$FFFFFFFF is 1.
    std::uint32_t bits = std::uint32_t(magnitude);
    if (negative) bits = 0u - bits;
    return std::int32_t(bits);
}

constexpr int exponentLimit = 63;
constexpr int lowestScale = -74;  // the range of exponent less digits after the point
constexpr int highestScale = 38;

}  // namespace

std::optional<Real> readRealWord(std::string_view word) {
    word = word.substr(0, realWordLimit);
    std::size_t at = 0;
    bool negative = false;
    if (at < word.size() && (word[at] == '+' || word[at] == '-')) negative = word[at++] == '-';

    const std::size_t integerDigitsStart = at;
    while (at < word.size() && isDecimalDigit(word[at])) ++at;
    const std::string_view integerDigits = word.substr(integerDigitsStart, at - integerDigitsStart);

    std::string_view fractionDigits;
    if (at < word.size() && word[at] == '.') {
        const std::size_t start = ++at;
        while (at < word.size() && isDecimalDigit(word[at])) ++at;
        fractionDigits = word.substr(start, at - start);
    } else if (integerDigits.empty()) {
        return std::nullopt;  // neither a digit nor a point
    }

    int exponent = 0;
    if (at < word.size() && (word[at] == 'E' || word[at] == 'e')) {
        const std::optional<std::int32_t> value = parseInteger(word.substr(at + 1));
        if (!value || *value < -exponentLimit || *value > exponentLimit) return std::nullopt;
        exponent = *value;
    } else if (at != word.size()) {
        return std::nullopt;
    }

    const int scale = exponent - int(fractionDigits.size());
    if (scale < lowestScale || scale > highestScale) return std::nullopt;

    const std::optional<TwoTerms> digits = accumulateDigits(integerDigits, fractionDigits);
    if (!digits) return std::nullopt;
    if (digits->high.isZero()) return Real{};

    const RealResult value = scaleByDecimalPower(*digits, scale);
    if (value.fault != RealFault::none) return std::nullopt;
    return negative ? -value.value : value.value;
}

std::optional<std::int16_t> readIntegerWord(std::string_view word) {
    const std::optional<std::int32_t> value = parseInteger(word.substr(0, integerWordLimit));
    if (!value) return std::nullopt;
    // The low 16 bits, as a signed 16-bit integer: 65537 is 1.
    return std::int16_t(std::uint16_t(std::uint32_t(*value)));
}

// ---------------------------------------------------------------------------
// Writing.

namespace {

constexpr int cutDigits = 12;

constexpr std::uint64_t powerOfTen(int k) {
    std::uint64_t result = 1;
    while (k-- > 0) result *= 10;
    return result;
}

// |x| scaled by 10^-exponent, in Real arithmetic: divided by the Real nearest
// to 10^exponent when exponent >= 0, multiplied by the Real nearest to
// 10^-exponent otherwise. Both are one rounded operation on the normalised
// values, the power of two applied exactly after it, which also reaches 10^39,
// beyond the Real range, for the smallest values.
Real scaledByDecimalExponent(Real magnitude, int exponent) {
    const Normalized n = normalize(magnitude);
    const DecimalPower power = decimalPower(exponent >= 0 ? exponent : -exponent);
    if (exponent >= 0) return scaleByPowerOfTwo(n.unit / power.high, n.exponent - power.binaryExponent).value;
    return scaleByPowerOfTwo(n.unit * power.high, n.exponent + power.binaryExponent).value;
}

struct DecimalDigits {
    std::uint64_t digits;  // cutDigits digits, the first one nonzero unless x is zero
    int exponent;
};

// The twelve decimal digits of |x| taken by cutting, from |x| scaled into [1, 10).
DecimalDigits cutDecimalDigits(Real x) {
    if (x.isZero()) return {0, 0};
    const Real magnitude = abs(x);
    const Real one = realFromInteger(1);
    const Real ten = realFromInteger(10);

    // floor(log10 |x|) is floor(binary exponent · log10 2) or one more;
    // 78913 / 2^18 is log10 2 closely enough over the Real range.
    int exponent = ((int(x.exponentField()) - Real::exponentBias) * 78913) >> 18;
    Real scaled = scaledByDecimalExponent(magnitude, exponent);
    // The rounding of the scaling may leave the value at 10 or just below 1.
    // If the neighbouring power does not bring it inside [1, 10), the value is
    // within a rounding of 10^exponent itself: its digits are 1 and zeros.
    if (scaled >= ten) {
        scaled = scaledByDecimalExponent(magnitude, ++exponent);
        if (scaled < one) scaled = one;
    } else if (scaled < one) {
        scaled = scaledByDecimalExponent(magnitude, --exponent);
        if (scaled >= ten) {
            scaled = one;
            ++exponent;
        }
    }

    // scaled = significand · 2^-shift, an exact binary number: its twelve
    // digits are floor(significand · 10^11 / 2^shift), in exact integers.
    const int shift = Real::scaleOffset - int(scaled.exponentField());
    const detail::Wide product = detail::Wide{scaled.significand()} * powerOfTen(cutDigits - 1);
    return {std::uint64_t(product >> shift), exponent};
}

}  // namespace

std::string realText(Real x, int width) {
    // Widths come as signed 16-bit integers; anything beyond is held to that range.
    width = std::clamp(width, int(std::numeric_limits<std::int16_t>::min()),
                       int(std::numeric_limits<std::int16_t>::max()));
    const int significantDigits = std::clamp(width - 6, 2, 11);

    DecimalDigits cut = cutDecimalDigits(x);
    const std::uint64_t dropped = powerOfTen(cutDigits - significantDigits);
    std::uint64_t kept = cut.digits / dropped;
    if ((cut.digits / (dropped / 10)) % 10 >= 5) {
        ++kept;
        if (kept == powerOfTen(significantDigits)) {  // the carry left the first digit
            kept /= 10;
            ++cut.exponent;
        }
    }

    std::string digits(std::size_t(significantDigits), '0');
    for (auto it = digits.rbegin(); it != digits.rend(); ++it, kept /= 10) *it = char('0' + kept % 10);

    std::string text;
    text.reserve(std::size_t(std::max(width, significantDigits + 6)));
    text += x.isNegative() ? '-' : ' ';
    text += digits[0];
    text += '.';
    text.append(digits, 1);
    text += 'E';
    text += cut.exponent < 0 ? '-' : '+';
    const int exponentMagnitude = cut.exponent < 0 ? -cut.exponent : cut.exponent;
    text += char('0' + exponentMagnitude / 10);
    text += char('0' + exponentMagnitude % 10);
    if (int(text.size()) < width) text.insert(0, std::size_t(width) - text.size(), ' ');
    return text;
}

}  // namespace orb
