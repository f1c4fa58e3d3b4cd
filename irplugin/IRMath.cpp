// The two 1024-entry tables of the table routines, built at compile time
// and checked against the entries they are known by.
#include "irplugin/IRMath.h"

#include <array>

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
constexpr std::array<uint16_t, 1024> kiLog2 = [] {
    std::array<uint16_t, 1024> table{};
    for (int i = 0; i < 1024; ++i) {
        table[i] = iRound(1024.0 * iLog1p(i / 1024.0) / kiLn2);
    }
    return table;
}();

// Entry i: 1024 x (2^(i / 1024) - 1).
constexpr std::array<uint16_t, 1024> kiExp2 = [] {
    std::array<uint16_t, 1024> table{};
    for (int i = 0; i < 1024; ++i) {
        table[i] = iRound(1024.0 * (iExp(i / 1024.0 * kiLn2) - 1.0));
    }
    return table;
}();

static_assert(kiLog2[0] == 0 && kiLog2[512] == 599 && kiLog2[1023] == 1023);
static_assert(kiLog2[1] == 1 && kiLog2[2] == 3 && kiLog2[3] == 4 && kiLog2[4] == 6 && kiLog2[5] == 7 &&
              kiLog2[6] == 9 && kiLog2[7] == 10 && kiLog2[8] == 11 && kiLog2[9] == 13);
static_assert(kiExp2[0] == 0 && kiExp2[512] == 424 && kiExp2[1023] == 1023);
static_assert(kiExp2[1] == 1 && kiExp2[2] == 1 && kiExp2[3] == 2 && kiExp2[4] == 3 && kiExp2[5] == 3 &&
              kiExp2[6] == 4 && kiExp2[7] == 5 && kiExp2[8] == 6 && kiExp2[9] == 6);

} // namespace

const std::array<uint16_t, 1024> kIRMath_Log2Table = kiLog2;
const std::array<uint16_t, 1024> kIRMath_Exp2Table = kiExp2;
