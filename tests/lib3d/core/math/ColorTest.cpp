// Colour arithmetic, clamping, blending and luminance.
#include "MathTestSupport.h"

#include <limits>

using ::testing::ElementsAre;

// Runs the colour functions on small hand-picked colours and compares the channels with worked
// answers. The functions return the address of their result argument, so a call can be unpacked by
// Floats and checked in one expression. The quarters and halves used for sums and blends are exact
// in binary, which lets them be compared without a tolerance.
TEST(VxColor, ArithmeticDoesNotClamp) {
    const ColorRGB a = {0.75f, 0.5f, 0.25f};
    const ColorRGB b = {0.5f, 0.75f, 0.5f};
    ColorRGB r;
    EXPECT_THAT(Floats(*VxColorRGB_Add(&a, &b, &r)), ElementsAre(1.25f, 1.25f, 0.75f));
    EXPECT_THAT(Floats(*VxColorRGB_Subtract(&a, &b, &r)), ElementsAre(0.25f, -0.25f, -0.25f));
    EXPECT_THAT(Floats(*VxColorRGB_Scale(&a, 4, &r)), ElementsAre(3, 2, 1));
    EXPECT_THAT(Floats(*VxColorRGB_Lerp(&a, &b, 0.5f, &r)), ElementsAre(0.625f, 0.625f, 0.375f));
    // t beyond 1 extrapolates.
    EXPECT_THAT(Floats(*VxColorRGB_Lerp(&a, &b, 2, &r)), ElementsAre(0.25f, 1, 0.75f));
}

TEST(VxColor, ClampKeepsChannelsInTheUnitRangeAndZeroesNaN) {
    const ColorRGB c = {-0.5f, 0.5f, 7};
    ColorRGB r;
    EXPECT_THAT(Floats(*VxColorRGB_Clamp(&c, &r)), ElementsAre(0, 0.5f, 1));
    // Input and result are the same colour. Comparisons with NaN are false, so two plain limit
    // tests would let it through.
    ColorRGB n = {std::numeric_limits<float>::quiet_NaN(), 1, -0.0f};
    EXPECT_THAT(Floats(*VxColorRGB_Clamp(&n, &n)), ElementsAre(0, 1, 0));
}

TEST(VxColor, AccumulateAddsIntoTheAccumulator) {
    const ColorRGB c = {0.25f, 0.5f, 1};
    ColorRGB sum = {1, 1, 1};
    EXPECT_EQ(VxColorRGB_Accumulate(&c, &sum), &sum);
    EXPECT_EQ(VxColorRGB_Accumulate(&c, &sum), &sum);
    EXPECT_THAT(Floats(sum), ElementsAre(1.5f, 2, 3));
}

TEST(VxColor, LuminanceWeighsChannelsInSixteenthsOfAByte) {
    struct Case {
        ColorRGB color;
        float expected;
    };
    // The weights are 77, 151 and 28 out of 256. They add up to 256, so white gives exactly 1.
    const Case cases[] = {
        {{1, 1, 1}, 1},           {{1, 0, 0}, 77.0f / 256}, {{0, 1, 0}, 151.0f / 256},
        {{0, 0, 1}, 28.0f / 256}, {{0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        float luminance = -1;
        EXPECT_EQ(VxColorRGB_Luminance(&c.color, &luminance), &luminance);
        EXPECT_FLOAT_EQ(luminance, c.expected);
    }
}
