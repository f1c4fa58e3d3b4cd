// Table-driven base-2 logarithm and exponent on the bit patterns of
// single-precision floats, and the power and inverse square root built on
// them: a handful of integer operations and one or two 2-byte table reads
// each, good to about three decimal digits. The renderer normalises its
// normals, view, reflection and light vectors and raises its highlight
// cosines with these instead of the processor's square root, division and
// power. All four are pure and may run on any thread.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <limits>

// Fixed-point base-2 logarithms: 10 fraction bits, 0 is 1.0, -1024 is 0.5.
inline constexpr int32_t kIRMathFraction = 1024;
inline constexpr int32_t kIRMathBias = 127 * 1024; // the float exponent bias in fixed point

// Entry i: 1024 x log2(1 + i / 1024), and 1024 x (2^(i / 1024) - 1), each
// rounded to the nearest integer; constant data of the program.
extern const std::array<uint16_t, 1024> kIRMath_Log2Table;
extern const std::array<uint16_t, 1024> kIRMath_Exp2Table;

// The logarithm of the magnitude of the float with these bits. Zero gives
// exactly -130048, denormals values near it.
inline int32_t IRMath_Log2(uint32_t bits) {
    const auto exponent = static_cast<int32_t>((bits >> 23) & 0xFF);
    return (exponent - 127) * kIRMathFraction + kIRMath_Log2Table[(bits >> 13) & 1023];
}

// 2^((q - 127 x 1024) / 1024) for a biased fixed-point q: its bits 10 and up
// are the float's exponent field, the table gives the top mantissa bits. An
// exponent field of 255 would be infinity: it saturates instead.
inline float IRMath_Exp2Biased(int64_t q) {
    if (q < 0) {
        return 0.0f;
    }
    if (q >= int64_t{255} * kIRMathFraction) {
        return std::numeric_limits<float>::max();
    }
    const auto fixed = static_cast<uint32_t>(q);
    return std::bit_cast<float>((fixed >> 10) << 23 | uint32_t{kIRMath_Exp2Table[fixed & 1023]} << 13);
}

// 2^(value / 1024). Anything at or below -130048 gives +0.0, results below
// the smallest normal are denormals, and a value of 128 x 1024 or more (no
// finite float) gives the largest float.
inline float IRMath_Exp2(int32_t value) {
    return IRMath_Exp2Biased(int64_t{value} + kIRMathBias);
}

// y x 1024 truncated toward zero; not a number gives 0 and the range ends saturate.
inline int32_t IRMath_FixedExponent(float y) {
    const double scaled = static_cast<double>(y) * kIRMathFraction;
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

// base^exponent for the renderer's highlight powers: a base of 1.0 or more
// gives exactly 1.0, a negative base counts by its magnitude, an exponent
// below 1/1024 gives 1.0, and an exponent that is negative or not a number
// is taken as it truncates (not a number as 0), the result saturating at
// the largest float.
inline float IRMath_Pow(float base, float exponent) {
    const uint32_t bits = std::bit_cast<uint32_t>(base);
    if (static_cast<int32_t>(bits) >= 0x3F800000) {
        return 1.0f;
    }
    // The product of a logarithm near -130048 and an exponent near 2^31
    // needs 64 bits; the shift rounds toward minus infinity.
    const int64_t p = (int64_t{IRMath_Log2(bits)} * IRMath_FixedExponent(exponent)) >> 10;
    return p < -kIRMathBias ? 0.0f : IRMath_Exp2Biased(p + kIRMathBias);
}

// 1 / sqrt(|x|); zero gives the finite 2^63 x 1.4140625, so that a zero
// vector scaled by it stays zero. Never infinite or not a number.
inline float IRMath_InvSqrt(float x) {
    return IRMath_Exp2(-(IRMath_Log2(std::bit_cast<uint32_t>(x)) >> 1));
}
