// The 16-bit shaded members: their stores, the dither and where each member
// uses it, on exact 16-bit words.
#include <gtest/gtest.h>

#include "tests/raster/sw16/Tri16Test.h"

namespace {

const Shade kBlack{0, 0, 0}, kWhite{1, 1, 1};
// Both levels sit just below a step of a 5-bit channel, so the larger dither offsets, 4 and 6,
// carry them over it and 0 and 2 do not. 4 / 8 is 0 but (4 + 4) / 8 is 1; 125 / 8 is 15 but (125 +
// 4) / 8 is 16.
const Shade kFour{Level(4), Level(4), Level(4)}, k125{Level(125), Level(125), Level(125)};
// 252 / 4 = 63 fills all six bits of green, giving 0x07E0. A green cut to five bits, 252 / 8 = 31,
// would leave the field's lowest bit clear.
const Shade kGreen252{0, Level(252), 0};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    AxSwShadedTri16, Word16,
    ::testing::Values(
        WordCase{"white, 5-5-5", AxSwRasterShadedTri555NoZ, k555, 0, 0, 0, 0, 0, kWhite,
                 {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
        WordCase{"white, 5-5-5 undithered", AxSwRasterShadedTri555NdZ, k555, 2, 1, 0, 0, 0, kWhite,
                 {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
        WordCase{"white, 5-6-5", AxSwRasterShadedTri565Z, k565, 4, 1, 0, 0, 0, kWhite,
                 {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
        WordCase{"white, 5-6-5 undithered", AxSwRasterShadedTri565NdNoZ, k565, 0, 0, 0, 0, 0, kWhite,
                 {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
        WordCase{"black, 5-5-5 dithered", AxSwRasterShadedTri555Z, k555, 2, 1, 0, 0, 0, kBlack,
                 {0x8000, 0x8000, 0x8000, 0x8000}},
        WordCase{"black, 5-5-5 undithered", AxSwRasterShadedTri555NdNoZ, k555, 0, 0, 0, 0, 0, kBlack,
                 {0x8000, 0x8000, 0x8000, 0x8000}},
        WordCase{"black, 5-6-5 dithered: offsets 6 and 4 reach green's lowest step",
                 AxSwRasterShadedTri565NoZ, k565, 0, 0, 0, 0, 0, kBlack, {0x0000, 0x0020, 0x0020, 0x0000}},
        WordCase{"black, 5-6-5 undithered", AxSwRasterShadedTri565NdZ, k565, 4, 1, 0, 0, 0, kBlack,
                 {0, 0, 0, 0}},
        WordCase{"channel 4 dithered: a checkerboard", AxSwRasterShadedTri555NoZ, k555, 0, 0, 0, 0, 0, kFour,
                 {0x8000, 0x8421, 0x8421, 0x8000}},
        WordCase{"channel 4 undithered", AxSwRasterShadedTri555NdNoZ, k555, 0, 0, 0, 0, 0, kFour,
                 {0x8000, 0x8000, 0x8000, 0x8000}},
        WordCase{"channel 125, 5-5-5 dithered: 15, 16, 16, 15", AxSwRasterShadedTri555Z, k555, 4, 1, 0, 0, 0,
                 k125, {0xBDEF, 0xC210, 0xC210, 0xBDEF}},
        WordCase{"channel 125, 5-5-5 undithered", AxSwRasterShadedTri555NdZ, k555, 4, 1, 0, 0, 0, k125,
                 {0xBDEF, 0xBDEF, 0xBDEF, 0xBDEF}},
        WordCase{"channel 125, 5-6-5 dithered", AxSwRasterShadedTri565Z, k565, 2, 1, 0, 0, 0, k125,
                 {0x7BEF, 0x8410, 0x8410, 0x7BEF}},
        WordCase{"channel 125, 5-6-5 undithered", AxSwRasterShadedTri565NdNoZ, k565, 0, 0, 0, 0, 0, k125,
                 {0x7BEF, 0x7BEF, 0x7BEF, 0x7BEF}},
        WordCase{"green 252 keeps six bits, dithered", AxSwRasterShadedTri565Z, k565, 2, 7, 0, 0, 0,
                 kGreen252, {0x07E0, 0x07E0, 0x07E0, 0x07E0}},
        WordCase{"green 252 keeps six bits, undithered", AxSwRasterShadedTri565NdZ, k565, 2, 1, 0, 0, 0,
                 kGreen252, {0x07E0, 0x07E0, 0x07E0, 0x07E0}},
        WordCase{"green 252 without depth", AxSwRasterShadedTri565NdNoZ, k565, 0, 0, 0, 0, 0, kGreen252,
                 {0x07E0, 0x07E0, 0x07E0, 0x07E0}},
        WordCase{"undithered 5-5-5 with depth dithers when every pixel passes", AxSwRasterShadedTri555NdZ,
                 k555, 2, 7, 0, 0, 0, k125, {0xBDEF, 0xC210, 0xC210, 0xBDEF}},
        WordCase{"undithered 5-6-5 with depth dithers when every pixel passes", AxSwRasterShadedTri565NdZ,
                 k565, 4, 7, 0, 0, 0, k125, {0x7BEF, 0x8410, 0x8410, 0x7BEF}}),
    AxSwCaseName{});
// clang-format on

TEST(AxSwShadedTri16, DitherStaysWithTheTargetWhenTheTriangleMoves) {
    for (const Member16& m : kShaded16) {
        if (!m.dither)
            continue;
        // The corner moves from (0, 0) to (1, 1). The block checked below, two pixels wide and
        // four high, lies wholly inside the triangle at both origins, so no expected word depends
        // on an edge.
        for (int origin : {0, 1}) {
            TestTarget t(8, 8, m.target, m.depth ? 2 : 0, kClear16);
            const float o = static_cast<float>(origin), c = Level(125);
            m.fn(t.ras, V(o, o, c, c, c), V(8, o, c, c, c), V(o, 8, c, c, c), 0);
            // Channel 125 is 15 where the offset is 0 or 2, 16 where it is 6 or 4.
            for (int y = origin; y < origin + 4; ++y)
                for (int x = origin; x < origin + 2; ++x) {
                    // Worked out from target coordinates, not from the distance to the triangle's
                    // corner: (1, 0) and (0, 1) are raised, (0, 0) and (1, 1) are not.
                    const bool raised = ((x ^ y) & 1) != 0;
                    const uint32_t want =
                        m.target == k555 ? (raised ? 0xC210u : 0xBDEFu) : (raised ? 0x8410u : 0x7BEFu);
                    EXPECT_EQ(t.Get(x, y), want) << m.name << " origin " << origin << " at " << x << "," << y;
                }
        }
    }
}

// Red runs from 0 at (0, 0) and (0, 4) to 1 at (4, 0), green is 0.5: the
// integer parts are red 0x60, 0x9F, 0xDF along row 0, 0x60, 0x9F along row
// 1, 0x60 on row 2, green 0x80 and blue 0 everywhere.
TEST(AxSwShadedTri16, GradientGolden) {
    const AxSwVertexIn a = V(0, 0, 0, 0.5f, 0), b = V(4, 0, 1, 0.5f, 0), c = V(0, 4, 0, 0.5f, 0);
    const struct {
        AxSwRasterTriFn fn;
        int32_t target;
        uint32_t rows[3][3];
    } kCases[] = {
        {AxSwRasterShadedTri555Z, k555, {{0xB200, 0xD200, 0xEE00}, {0xB200, 0xD200}, {0xB200}}},
        {AxSwRasterShadedTri555NdNoZ, k555, {{0xB200, 0xCE00, 0xEE00}, {0xB200, 0xCE00}, {0xB200}}},
        {AxSwRasterShadedTri565NoZ, k565, {{0x6400, 0xA420, 0xDC00}, {0x6420, 0xA400}, {0x6400}}},
        {AxSwRasterShadedTri565NdZ, k565, {{0x6400, 0x9C00, 0xDC00}, {0x6400, 0x9C00}, {0x6400}}},
    };
    // Red 0x9F is 159, and 159 / 8 = 19 gives 0xCE00 undithered. At (1, 0) the offset is 4 or 6,
    // so red becomes 20 and the word 0xD200; in 5-6-5 it also lifts green from 32 to 33, giving
    // 0xA420. At (1, 1) the offset 2 still lifts red to 20 but leaves green at 32, giving 0xA400.
    for (const auto& k : kCases) {
        TestTarget t(4, 4, k.target, 2);
        k.fn(t.ras, a, b, c, 0);
        // Pixels with x < 3 - y are drawn, 3, 2 and 1 in the first three rows, and the rest must
        // still be 0. For y = 3 the condition is false for every x, so rows is not read past its
        // end.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(t.Get(x, y), x < 3 - y ? k.rows[y][x] : 0u) << k.target << " at " << x << "," << y;
    }
}

// Three covers at one depth: blue loses to the red already stored, then wins once the depth test
// is switched off. Pixel (3, 3) has a small dither offset, so the black green channel stays 0; at
// (1, 0) it would add 0x0020.
TEST(AxSwShadedTri16, EqualDepthLosesUnlessEveryPixelPasses) {
    for (int bytes : {2, 4}) {
        TestTarget t(8, 8, k565, bytes);
        DrawCover(AxSwRasterShadedTri565Z, t, {1, 0, 0});
        DrawCover(AxSwRasterShadedTri565Z, t, {0, 0, 1});
        EXPECT_EQ(t.Get(3, 3), 0xF800u);
        t.ras.depthTest = kAxSwDepth_AlwaysPass;
        DrawCover(AxSwRasterShadedTri565Z, t, {0, 0, 1});
        EXPECT_EQ(t.Get(3, 3), 0x001Fu);
    }
}

// The blue triangle is stored with the bias and the green one follows at the same depth without
// it. Green shows only because the bias moved the stored value farther; without it the depths
// would be equal and blue would stay.
TEST(AxSwShadedTri16, BiasedTriangleLiesOneStepBehindItselfAndTheFarthestStaysFarthest) {
    TestTarget t(8, 8, k555, 2);
    const AxSwVertexIn a = V(0, 0, 0, 0, 1, 0.25f), b = V(8, 0, 0, 0, 1, 0.25f), c = V(0, 8, 0, 0, 1, 0.25f);
    AxSwRasterShadedTri555Z(t.ras, a, b, c, kAxSwTriangle_DepthBias);
    EXPECT_EQ(t.Get(1, 1), 0x801Fu);
    AxSwRasterShadedTri555Z(t.ras, V(0, 0, 0, 1, 0, 0.25f), V(8, 0, 0, 1, 0, 0.25f), V(0, 8, 0, 1, 0, 0.25f),
                            0);
    EXPECT_EQ(t.Get(1, 1), 0x83E0u); // one step of the stored half nearer

    // Depth 1 would lose to the nearer depth already stored, so the test is switched off to get it
    // written. The bias must then saturate at 0xFFFF, since one more step would wrap round to 0,
    // the nearest depth.
    t.ras.depthTest = kAxSwDepth_AlwaysPass;
    AxSwRasterShadedTri555Z(t.ras, V(0, 0, 1, 1, 1, 1), V(8, 0, 1, 1, 1, 1), V(0, 8, 1, 1, 1, 1),
                            kAxSwTriangle_DepthBias);
    EXPECT_EQ(t.Depth(1, 1), 0xFFFFu);
}

// The depth buffer must still hold all ones, and the colour check shows that the triangle really
// was drawn. White is 0xFFFF in both formats, with and without dither, so one expected word serves
// every member.
TEST(AxSwShadedTri16, MembersWithoutDepthLeaveTheDepthBuffer) {
    for (const Member16& m : kShaded16) {
        if (m.depth)
            continue;
        TestTarget t(8, 8, m.target, 4);
        DrawCover(m.fn, t, kWhite);
        EXPECT_EQ(t.Depth(3, 3), 0xFFFFFFFFu) << m.name;
        EXPECT_EQ(t.Get(3, 3), 0xFFFFu) << m.name;
    }
}

} // namespace
