// The two 1024-entry tables are built at compile time and checked against
// the entries they are known by; the routines read them with the top 10
// mantissa bits of their argument.
#include "irplugin/IRMath.h"

#include <array>
#include <bit>
#include <limits>

namespace {

// ln(1 + f) for f in [0, 1): 2 atanh(f / (2 + f)), whose series converges
// by at least a factor 9 a term.
constexpr double iLog1p(double f) {
    const double z = f / (2.0 + f);
    const double z2 = z * z;
    double term = z;
    double sum = 0.0;
    for (int k = 1; k < 80; k += 2) {
        sum += term / k;
        term *= z2;
    }
    return 2.0 * sum;
}

// e^x for x in [0, ln 2): the Taylor series.
constexpr double iExp(double x) {
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; k < 40; ++k) {
        term *= x / k;
        sum += term;
    }
    return sum;
}

constexpr double kiLn2 = 0.693147180559945309417232121458176568;

// No entry falls on a half, so rounding 0.5 up is nearest.
constexpr uint16_t iRound(double v) {
    return static_cast<uint16_t>(v + 0.5);
}

// Entry i: 1024 x log2(1 + i / 1024).
constexpr std::array<uint16_t, 1024> kiLog2Table = [] {
    std::array<uint16_t, 1024> table{};
    for (int i = 0; i < 1024; ++i) {
        table[i] = iRound(1024.0 * iLog1p(i / 1024.0) / kiLn2);
    }
    return table;
}();

// Entry i: 1024 x (2^(i / 1024) - 1).
constexpr std::array<uint16_t, 1024> kiExp2Table = [] {
    std::array<uint16_t, 1024> table{};
    for (int i = 0; i < 1024; ++i) {
        table[i] = iRound(1024.0 * (iExp(i / 1024.0 * kiLn2) - 1.0));
    }
    return table;
}();

static_assert(kiLog2Table[0] == 0 && kiLog2Table[512] == 599 && kiLog2Table[1023] == 1023);
static_assert(kiLog2Table[1] == 1 && kiLog2Table[2] == 3 && kiLog2Table[3] == 4 && kiLog2Table[4] == 6 &&
              kiLog2Table[5] == 7 && kiLog2Table[6] == 9 && kiLog2Table[7] == 10 && kiLog2Table[8] == 11 &&
              kiLog2Table[9] == 13);
static_assert(kiExp2Table[0] == 0 && kiExp2Table[512] == 424 && kiExp2Table[1023] == 1023);
static_assert(kiExp2Table[1] == 1 && kiExp2Table[2] == 1 && kiExp2Table[3] == 2 && kiExp2Table[4] == 3 &&
              kiExp2Table[5] == 3 && kiExp2Table[6] == 4 && kiExp2Table[7] == 5 && kiExp2Table[8] == 6 &&
              kiExp2Table[9] == 6);

// The exponent of a biased fixed-point value q = value + 127 x 1024: its
// bits 10 and up are the float's exponent field, the table gives the top
// mantissa bits. An exponent field of 255 would be infinity: saturate.
float iExp2Biased(int64_t q) {
    if (q < 0) {
        return 0.0f;
    }
    if (q >= int64_t{255} * kIRMathFraction) {
        return std::numeric_limits<float>::max();
    }
    const auto fixed = static_cast<uint32_t>(q);
    return std::bit_cast<float>((fixed >> 10) << 23 | uint32_t{kiExp2Table[fixed & 1023]} << 13);
}

// y x 1024 truncated toward zero; not a number gives 0 and the range ends saturate.
int32_t iFixedExponent(float y) {
    const double scaled = static_cast<double>(y) * 1024.0;
    if (!(scaled == scaled)) {
        return 0;
    }
    if (scaled >= 2147483647.0) {
        return std::numeric_limits<int32_t>::max();
    }
    if (scaled <= -2147483648.0) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(scaled);
}

} // namespace

int32_t IRMath_Log2(uint32_t bits) {
    const auto exponent = static_cast<int32_t>((bits >> 23) & 0xFF);
    return (exponent - 127) * kIRMathFraction + kiLog2Table[(bits >> 13) & 1023];
}

float IRMath_Exp2(int32_t value) {
    return iExp2Biased(int64_t{value} + kIRMathBias);
}

float IRMath_Pow(float base, float exponent) {
    const uint32_t bits = std::bit_cast<uint32_t>(base);
    if (static_cast<int32_t>(bits) >= 0x3F800000) {
        return 1.0f;
    }
    // The product of a logarithm near -130048 and an exponent near 2^31
    // needs 64 bits; the shift rounds toward minus infinity.
    const int64_t p = (int64_t{IRMath_Log2(bits)} * iFixedExponent(exponent)) >> 10;
    return p < -kIRMathBias ? 0.0f : iExp2Biased(p + kIRMathBias);
}

float IRMath_InvSqrt(float x) {
    return IRMath_Exp2(-(IRMath_Log2(std::bit_cast<uint32_t>(x)) >> 1));
}
