// The table routines and the colour clamp, against the values they are
// known by.
#include "irplugin/IRMath.h"
#include "irplugin/IRVertexLight.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace {

// Known answers are run through the fixed-point logarithm, the power routines and the colour
// clamp. Logarithms count 1024 steps per power of two, and Log2, Exp2 and Pow are tested in that
// order since a power is a logarithm scaled and raised again. Results are mostly compared as bit
// patterns through Bits, which tells 0.0 from -0.0 and shows a change in the last place. The
// expected values are the tables' own, so they can differ slightly from exact mathematics.
uint32_t Bits(float f) {
    return std::bit_cast<uint32_t>(f);
}

TEST(IRMath, Log2GivesTheTableLogarithmOfTheMagnitude) {
    // The step is 1/1024 of a power of two: log2(1.5) is about 0.585, and 0.585 x 1024 gives 599.
    // Zero has an exponent field of 0, so it yields -127 x 1024 = -130048 instead of minus
    // infinity.
    const std::pair<float, int32_t> cases[] = {{1.0f, 0},     {0.5f, -1024}, {2.0f, 1024},   {-2.0f, 1024},
                                               {0.75f, -425}, {1.5f, 599},   {0.0f, -130048}};
    for (const auto& [x, expected] : cases) {
        EXPECT_EQ(IRMath_Log2(Bits(x)), expected) << x;
    }
}

TEST(IRMath, Exp2GivesThePowerOfTwoOfAFixedPointValue) {
    const std::pair<int32_t, float> cases[] = {{0, 1.0f},         {-1024, 0.5f},   {1024, 2.0f},
                                               {512, 1.4140625f}, {-130048, 0.0f}, {-200000, 0.0f}};
    for (const auto& [a, expected] : cases) {
        EXPECT_EQ(Bits(IRMath_Exp2(a)), Bits(expected)) << a;
    }
    // Just above the bias: denormals, 2^-136 for a step of 1.
    EXPECT_EQ(IRMath_Exp2(-130048 + 1), std::ldexp(1.0f, -136));
}

TEST(IRMath, Exp2SaturatesBeyondTheFloatRange) {
    const float largest = std::numeric_limits<float>::max();
    EXPECT_EQ(IRMath_Exp2(128 * 1024), largest);
    EXPECT_EQ(IRMath_Exp2(std::numeric_limits<int32_t>::max()), largest);
    // One step below 128 x 1024 is still an ordinary result, so saturation has to begin exactly at
    // 2^128 and not earlier.
    EXPECT_EQ(IRMath_Exp2(128 * 1024 - 1), std::ldexp(1.0f + 1023.0f / 1024.0f, 127));
    EXPECT_EQ(IRMath_Exp2(std::numeric_limits<int32_t>::min()), 0.0f);
}

TEST(IRMath, PowOfTheHighlightCosines) {
    struct Case {
        float x, y, expected;
    };
    // 0.5^10 is -1024 x 10 = -10240 steps, which is 2^-10. 0.8^1 comes back as 819/1024 because
    // the result has table precision. An exponent of 0.0005 moves 0.5 by about half a step, which
    // must vanish and leave exactly 1. Bases above 1 give 1, and a negative base counts by its
    // magnitude.
    const Case cases[] = {
        {0.5f, 10, 0.0009765625f}, {0.9f, 4, 0.6552734375f}, {0.8f, 1, 0.7998046875f},
        {0.25f, 0.5f, 0.5f},       {0.0f, 4, 0.0f},          {0.5f, 0, 1.0f},
        {0.5f, 0.0005f, 1.0f},     {1.0f, 7, 1.0f},          {1.0f, -3, 1.0f},
        {3.0f, 0.5f, 1.0f},        {3.0f, 1e30f, 1.0f},      {-0.5f, 10, 0.0009765625f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Bits(IRMath_Pow(c.x, c.y)), Bits(c.expected)) << c.x << "^" << c.y;
    }
}

TEST(IRMath, PowOfNegativeOrUnusableExponentsIsDefined) {
    const float largest = std::numeric_limits<float>::max();
    // A negative exponent raises a small base above 1, up to the largest float.
    EXPECT_EQ(IRMath_Pow(0.5f, -1), 2.0f);
    EXPECT_EQ(IRMath_Pow(1e-30f, -100), largest);
    EXPECT_EQ(IRMath_Pow(0.0f, -1e30f), largest);
    EXPECT_EQ(IRMath_Pow(0.5f, std::numeric_limits<float>::quiet_NaN()), 1.0f);
    EXPECT_EQ(IRMath_Pow(0.5f, std::numeric_limits<float>::infinity()), 0.0f);
    // A product beyond 32 bits: a tiny base to a large exponent.
    EXPECT_EQ(IRMath_Pow(1e-6f, 128), 0.0f);
}

TEST(IRMath, InvSqrtOfTheMagnitude) {
    // Zero is taken as 2^-127, whose inverse root is 2^63.5, or the table's 1.4140625 for the
    // square root of 2 times 2^63. Callers therefore get a large finite number and no division by
    // zero.
    const std::pair<float, float> cases[] = {{1, 1.0f},
                                             {4, 0.5f},
                                             {-4, 0.5f},
                                             {0.25f, 2.0f},
                                             {2, 0.70703125f},
                                             {3, 0.57763671875f},
                                             {100, 0.10003662109375f},
                                             {0, std::ldexp(1.4140625f, 63)}};
    for (const auto& [x, expected] : cases) {
        EXPECT_EQ(Bits(IRMath_InvSqrt(x)), Bits(expected)) << x;
    }
    for (const float x : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max()}) {
        EXPECT_TRUE(std::isfinite(IRMath_InvSqrt(x))) << x;
    }
}

TEST(IRMath, InvSqrtStaysWithinItsAccuracy) {
    // Growing by 1.37 instead of 2 lands the samples on varied fractions and on both odd and even
    // exponents. The product with the true root is 1 plus the relative error, so one bound fits
    // the whole range.
    for (float x = 1e-6f; x < 1e6f; x *= 1.37f) {
        EXPECT_NEAR(IRMath_InvSqrt(x) * std::sqrt(x), 1.0f, 0.0013f) << x;
    }
}

TEST(IRColor, ClampHoldsFactorsBelowOneAndLeavesAlpha) {
    // The upper limit is slightly below one, about 0.99999, so an input of exactly 1.0 is lowered
    // too.
    const float kMax = std::bit_cast<float>(0x3F7FFF58u);
    TAxShadedVertex shaded{0, 0, 0, 1, 1.0f, 2.5f, -0.25f, 1.5f};
    IRColor_ClampShaded(&shaded, 1);
    EXPECT_EQ(Bits(shaded.red), Bits(kMax));
    EXPECT_EQ(Bits(shaded.green), Bits(kMax));
    EXPECT_EQ(Bits(shaded.blue), Bits(0.0f));
    EXPECT_EQ(shaded.alpha, 1.5f);

    TAxTexturedVertex textured{};
    // The plain red of a textured vertex is outside this clamp, which works on the diffuse and
    // highlight factors; 7.0 must survive.
    textured.red = 7.0f;
    textured.diffuseRed = -0.0f;
    textured.diffuseGreen = 0.5f;
    textured.diffuseBlue = std::numeric_limits<float>::infinity();
    // A NaN is settled by its sign: the positive one becomes the upper limit and the negative one
    // 0, so neither reaches the drawing engine.
    textured.highlightRed = std::numeric_limits<float>::quiet_NaN();
    textured.highlightGreen = -std::numeric_limits<float>::quiet_NaN();
    textured.highlightBlue = std::numeric_limits<float>::denorm_min();
    IRColor_ClampTextured(&textured, 1);
    EXPECT_EQ(textured.red, 7.0f);
    EXPECT_EQ(Bits(textured.diffuseRed), Bits(0.0f));
    EXPECT_EQ(textured.diffuseGreen, 0.5f);
    EXPECT_EQ(textured.diffuseBlue, kMax);
    EXPECT_EQ(textured.highlightRed, kMax);
    EXPECT_EQ(Bits(textured.highlightGreen), Bits(0.0f));
    EXPECT_EQ(textured.highlightBlue, std::numeric_limits<float>::denorm_min());
}

} // namespace
