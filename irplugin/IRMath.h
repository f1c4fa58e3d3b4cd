// Table-driven base-2 logarithm and exponent on the bit patterns of
// single-precision floats, and the power and inverse square root built on
// them: a handful of integer operations and one or two 2-byte table reads
// each, good to about three decimal digits. The renderer normalises its
// normals, view, reflection and light vectors and raises its highlight
// cosines with these instead of the processor's square root, division and
// power. All four are pure and may run on any thread.
#pragma once

#include <cstdint>

// Fixed-point base-2 logarithms: 10 fraction bits, 0 is 1.0, -1024 is 0.5.
enum : int32_t {
    kIRMathFraction = 1024,
    kIRMathBias = 127 * 1024, // the float exponent bias in fixed point
};

// The logarithm of the magnitude of the float with these bits. Zero gives
// exactly -130048, denormals values near it.
int32_t IRMath_Log2(uint32_t bits);
// 2^(value / 1024). Anything at or below -130048 gives +0.0, results below
// the smallest normal are denormals, and a value of 128 x 1024 or more (no
// finite float) gives the largest float.
float IRMath_Exp2(int32_t value);
// base^exponent for the renderer's highlight powers: a base of 1.0 or more
// gives exactly 1.0, a negative base counts by its magnitude, an exponent
// below 1/1024 gives 1.0, and an exponent that is negative or not a number
// is taken as it truncates (not a number as 0), the result saturating at
// the largest float.
float IRMath_Pow(float base, float exponent);
// 1 / sqrt(|x|); zero gives the finite 2^63 x 1.4140625, so that a zero
// vector scaled by it stays zero. Never infinite or not a number.
float IRMath_InvSqrt(float x);
