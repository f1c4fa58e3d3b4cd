/*
 * Draws small vertex-coloured triangles into in-memory targets and compares the pixels and depth
 * values with hand-worked results or with a second drawing. A test creates a TestTarget, adjusts
 * its depth state where needed, passes its ras to a raster function and reads back through Get,
 * Depth or Coverage. Order matters where one target is drawn into more than once, since a later
 * triangle meets the colour and depth that the earlier one left; FillDepth resets the depth alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "raster/sw/AxSwDrawRoutines.h"
#include "tests/raster/sw/AxSwTestTarget.h"

namespace {

constexpr uint32_t kBlack = 0;

// One triangle and the 8 x 8 picture it must leave: rows from top to bottom, # for a drawn pixel,
// each row ending in a newline.
struct CoverageCase {
    const char* name;
    AxSwVertexIn a, b, c;
    const char* expected;
};

class ShadedCoverage : public ::testing::TestWithParam<CoverageCase> {};

TEST_P(ShadedCoverage, CoversThePixelsWhosePointLiesInside) {
    const CoverageCase& k = GetParam();
    TestTarget t(8, 8, kAxSwPixel_RGB32);
    AxSwRasterShadedTri32NoZ(t.ras, k.a, k.b, k.c, 0);
    EXPECT_EQ(t.Coverage(kBlack), k.expected) << k.name;
    EXPECT_TRUE(t.GuardsIntact());
}

// Pixel centres sit at half coordinates, and a centre exactly on the right edge is not drawn. In
// the flat-top case the slanted edge crosses row 0 at 8 - 0.5 = 7.5, so columns 0 to 6 are drawn
// and column 7 is not. In the row-centre case the edge stands at 2.67 on row 3 and 5.33 on row 4,
// which gives two and five pixels.
INSTANTIATE_TEST_SUITE_P(
    AxSwShadedTri, ShadedCoverage,
    ::testing::Values(
        CoverageCase{"flat top", V(0, 0), V(8, 0), V(0, 8),
                     "#######.\n######..\n#####...\n####....\n###.....\n##......\n#.......\n........\n"},
        CoverageCase{"flat bottom", V(0, 0), V(8, 8), V(0, 8),
                     "........\n#.......\n##......\n###.....\n####....\n#####...\n######..\n#######.\n"},
        CoverageCase{"between two row centres", V(0, 2.6f), V(8, 2.6f), V(4, 3.4f),
                     "........\n........\n........\n........\n........\n........\n........\n........\n"},
        CoverageCase{"bottom on a row centre includes the row, top on one excludes it", V(0, 2.5f),
                     V(8, 5.5f), V(0, 5.5f),
                     "........\n........\n........\n##......\n#####...\n########\n........\n........\n"},
        CoverageCase{"collinear", V(0, 0), V(4, 4), V(8, 8),
                     "........\n........\n........\n........\n........\n........\n........\n........\n"},
        CoverageCase{"not a number", V(0, 0), V(8, 0), V(NAN, 8),
                     "........\n........\n........\n........\n........\n........\n........\n........\n"}),
    AxSwCaseName{});

TEST(AxSwShadedTri, WhiteAndBlackGiveFullChannelsAndAnOpaqueTopByte) {
    TestTarget t(8, 8, kAxSwPixel_RGB32);
    AxSwRasterShadedTri32NoZ(t.ras, V(0, 0, 1, 1, 1), V(8, 0, 1, 1, 1), V(0, 8, 1, 1, 1), 0);
    EXPECT_EQ(t.Get(0, 0), 0xFFFFFFFFu);
    AxSwRasterShadedTri32NoZ(t.ras, V(0, 0, 0, 0, 0), V(8, 0, 0, 0, 0), V(0, 8, 0, 0, 0), 0);
    EXPECT_EQ(t.Get(0, 0), 0xFF000000u);
}

TEST(AxSwShadedTri, TwentyFourBitPixelsAreBlueGreenRed) {
    TestTarget t(8, 8, kAxSwPixel_RGB24);
    AxSwRasterShadedTri24NoZ(t.ras, V(0, 0, 1, 0.5f, 0), V(8, 0, 1, 0.5f, 0), V(0, 8, 1, 0.5f, 0), 0);
    EXPECT_EQ(t.Get(2, 2), 0xFF8000u); // bytes 0x00, 0x80, 0xFF
    EXPECT_EQ(t.Get(7, 7), 0u);
}

// A vertex colour whose channels all come out as the integer part `level`.
float ColourOf(int level) {
    // Scaling by 255.8 gives level + 0.2, so the integer part has room for rounding error on both
    // sides: level 10 becomes 10.2.
    return (level + 0.2f) / 255.8f;
}

TEST(AxSwShadedTri, EightBitDitherIsAnchoredToTheTarget) {
    const float c = ColourOf(10); // 10 + offsets 0, 24, 16, 8 -> cells 0, 2, 1, 1
    // Moving the triangle by one pixel must not move the pattern; a dither counted from the
    // triangle's corner would fail at origin 1.
    for (int origin : {0, 1}) {
        TestTarget t(8, 8, kAxSwPixel_Indexed8);
        const float o = static_cast<float>(origin);
        AxSwRasterShadedTri8NoZ(t.ras, V(o, o, c, c, c), V(8, o, c, c, c), V(o, 8, c, c, c), 0);
        for (int y = origin; y < origin + 4; ++y)
            for (int x = origin; x < origin + 2; ++x) {
                // The sums 10, 34, 26 and 18 have upper four bits 0, 2, 1 and 1, repeated in the
                // three channels. Odd rows add 16 or 8, which both give 1, so only even rows
                // depend on x.
                const uint32_t cell = (y & 1) ? 0x111u : (x & 1) ? 0x222u : 0u;
                EXPECT_EQ(t.Get(x, y), CellByte(cell)) << x << "," << y;
            }
    }
}

TEST(AxSwShadedTri, EightBitUndithered) {
    TestTarget t(8, 8, kAxSwPixel_Indexed8);
    // Without an offset the upper four bits go straight into the cell: red 0x9A gives 9, green 0
    // and blue F, hence 0x90F.
    const float c = ColourOf(0x9A);
    AxSwRasterShadedTri8NdNoZ(t.ras, V(0, 0, c, 0, 1), V(8, 0, c, 0, 1), V(0, 8, c, 0, 1), 0);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(t.Get(x, 1), CellByte(0x90F));
}

// The same colour gives 0x222 at column 1 under the always-pass state and 0 under state 1, so this
// member leaves the offset out only in its comparing loop.
TEST(AxSwShadedTri, UnditheredDepthMemberDithersInItsAlwaysPassLoop) {
    const float c = ColourOf(10);
    TestTarget t(8, 8, kAxSwPixel_Indexed8, 2);
    t.ras.depthTest = kAxSwDepth_AlwaysPass;
    AxSwRasterShadedTri8NdZ(t.ras, V(0, 0, c, c, c), V(8, 0, c, c, c), V(0, 8, c, c, c), 0);
    EXPECT_EQ(t.Get(0, 0), CellByte(0));
    EXPECT_EQ(t.Get(1, 0), CellByte(0x222));
    t.ras.depthTest = 1;
    // The first draw stored its own depth, and equal depth loses, so without the refill the second
    // draw would be rejected and the old pixel kept.
    t.FillDepth(0xFFFF);
    AxSwRasterShadedTri8NdZ(t.ras, V(0, 0, c, c, c), V(8, 0, c, c, c), V(0, 8, c, c, c), 0);
    EXPECT_EQ(t.Get(1, 0), CellByte(0));
}

std::vector<AxSwVertexIn> RandomTriangle(std::mt19937& rng, float w, float h) {
    std::uniform_real_distribution<float> x(0, w), y(0, h), c(0, 1);
    std::vector<AxSwVertexIn> v;
    for (int i = 0; i < 3; ++i)
        v.push_back(V(x(rng), y(rng), c(rng), c(rng), c(rng), c(rng)));
    return v;
}

// The sorted order is the reference, so next_permutation yields the other five and then returns
// false. Each order needs a fresh target, because pixels left by an earlier draw would tie on
// depth and hide a difference.
TEST(AxSwShadedTri, PermutedVerticesDrawTheSamePixels) {
    std::mt19937 rng(7);
    for (int n = 0; n < 200; ++n) {
        auto v = RandomTriangle(rng, 32, 32);
        TestTarget ref(32, 32, kAxSwPixel_RGB32, 4);
        AxSwRasterShadedTri32Z(ref.ras, v[0], v[1], v[2], 0);
        int order[3] = {0, 1, 2};
        while (std::next_permutation(order, order + 3)) {
            TestTarget t(32, 32, kAxSwPixel_RGB32, 4);
            AxSwRasterShadedTri32Z(t.ras, v[order[0]], v[order[1]], v[order[2]], 0);
            ASSERT_EQ(t.colour, ref.colour) << "triangle " << n;
            ASSERT_EQ(t.depth, ref.depth) << "triangle " << n;
        }
    }
}

// The two halves go to separate targets so that a pixel drawn by both shows up, while a pixel
// missed along the diagonal splits its row into two runs.
TEST(AxSwShadedTri, TrianglesSharingAnEdgeCoverTheirUnionOnce) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(0, 1);
    for (int n = 0; n < 300; ++n) {
        // A convex quad split along the diagonal from its top to its bottom vertex.
        const float ax = 8 + 16 * u(rng), ay = 0.2f + 4 * u(rng);
        const float cx = 8 + 16 * u(rng), cy = 27 + 4.5f * u(rng);
        const float by = ay + (cy - ay) * (0.1f + 0.8f * u(rng)),
                    dy = ay + (cy - ay) * (0.1f + 0.8f * u(rng));
        // Placing b at least one pixel left of the diagonal's ends and d one pixel right keeps the
        // quad convex. The limits also keep it on the target: x reaches from 8 - 8 = 0 to 24 + 8 =
        // 32.
        const float bx = std::min(ax, cx) - 1 - 7 * u(rng), dx = std::max(ax, cx) + 1 + 7 * u(rng);
        TestTarget left(32, 32, kAxSwPixel_RGB32), right(32, 32, kAxSwPixel_RGB32);
        AxSwRasterShadedTri32NoZ(left.ras, V(ax, ay), V(bx, by), V(cx, cy), 0);
        AxSwRasterShadedTri32NoZ(right.ras, V(ax, ay), V(cx, cy), V(dx, dy), 0);
        for (int y = 0; y < 32; ++y) {
            int runs = 0;
            bool inside = false;
            for (int x = 0; x < 32; ++x) {
                const bool l = left.Get(x, y) != kBlack, r = right.Get(x, y) != kBlack;
                ASSERT_FALSE(l && r) << "pixel " << x << "," << y << " drawn twice, quad " << n;
                if ((l || r) && !inside)
                    ++runs;
                inside = l || r;
            }
            ASSERT_LE(runs, 1) << "row " << y << " has a gap, quad " << n;
        }
    }
}

TEST(AxSwShadedTri, EqualDepthLosesUnlessTheStateAlwaysPasses) {
    for (int bytes : {2, 4}) {
        TestTarget t(8, 8, kAxSwPixel_RGB32, bytes);
        AxSwRasterShadedTri32Z(t.ras, V(0, 0, 1, 0, 0), V(8, 0, 1, 0, 0), V(0, 8, 1, 0, 0), 0);
        AxSwRasterShadedTri32Z(t.ras, V(0, 0, 0, 0, 1), V(8, 0, 0, 0, 1), V(0, 8, 0, 0, 1), 0);
        EXPECT_EQ(t.Get(1, 1), 0xFFFF0000u);
        t.ras.depthTest = kAxSwDepth_AlwaysPass;
        AxSwRasterShadedTri32Z(t.ras, V(0, 0, 0, 0, 1), V(8, 0, 0, 0, 1), V(0, 8, 0, 0, 1), 0);
        EXPECT_EQ(t.Get(1, 1), 0xFF0000FFu);
    }
}

TEST(AxSwShadedTri, TwoByteDepthComparesTheHighHalfOnly) {
    TestTarget t(8, 8, kAxSwPixel_RGB32, 2);
    AxSwRasterShadedTri32Z(t.ras, V(0, 0, 1, 0, 0, 0.5f), V(8, 0, 1, 0, 0, 0.5f), V(0, 8, 1, 0, 0, 0.5f), 0);
    EXPECT_EQ(t.Depth(1, 1), 0x7FFFu);
    // One millionth of the 32-bit range is about 4295 steps, far less than the 65536 that one step
    // of the high half is worth, so the green triangle ties with the red one and loses.
    const float nearer = 0.5f - 1e-6f; // a smaller depth value with the same high half
    AxSwRasterShadedTri32Z(t.ras, V(0, 0, 0, 1, 0, nearer), V(8, 0, 0, 1, 0, nearer),
                           V(0, 8, 0, 1, 0, nearer), 0);
    EXPECT_EQ(t.Get(1, 1), 0xFFFF0000u);
}

// A biased triangle is stored at 0x8000, one step behind the same triangle without bias. So plain
// green beats biased blue, and biased white then loses to green.
TEST(AxSwShadedTri, DepthBiasPushesATriangleBehindItself) {
    TestTarget t(8, 8, kAxSwPixel_RGB32, 2);
    AxSwRasterShadedTri32Z(t.ras, V(0, 0, 1, 0, 0), V(8, 0, 1, 0, 0), V(0, 8, 1, 0, 0), 0);
    t.FillDepth(0xFFFF);
    AxSwRasterShadedTri32Z(t.ras, V(0, 0, 0, 0, 1), V(8, 0, 0, 0, 1), V(0, 8, 0, 0, 1),
                           kAxSwTriangle_DepthBias);
    EXPECT_EQ(t.Depth(1, 1), 0x8000u);
    AxSwRasterShadedTri32Z(t.ras, V(0, 0, 0, 1, 0), V(8, 0, 0, 1, 0), V(0, 8, 0, 1, 0), 0);
    EXPECT_EQ(t.Get(1, 1), 0xFF00FF00u);
    AxSwRasterShadedTri32Z(t.ras, V(0, 0, 1, 1, 1), V(8, 0, 1, 1, 1), V(0, 8, 1, 1, 1),
                           kAxSwTriangle_DepthBias);
    EXPECT_EQ(t.Get(1, 1), 0xFF00FF00u);
}

// Blue must replace white at the same depth although the state is 1: with no buffer bound, no
// comparison takes place.
TEST(AxSwShadedTri, DepthMemberWithoutADepthBufferDrawsWithoutDepth) {
    TestTarget t(8, 8, kAxSwPixel_RGB32);
    t.ras.depthTest = 1;
    AxSwRasterShadedTri32Z(t.ras, V(0, 0), V(8, 0), V(0, 8), kAxSwTriangle_DepthBias);
    AxSwRasterShadedTri32Z(t.ras, V(0, 0, 0, 0, 1), V(8, 0, 0, 0, 1), V(0, 8, 0, 0, 1), 0);
    EXPECT_EQ(t.Get(0, 0), 0xFF0000FFu);
}

// Columns past 8191 lie beyond what 32-bit 14.18 positions hold; a context
// may be up to 32767 pixels wide, and draws there as it does near column 0.
TEST(AxSwShadedTri, WideContextDrawsPastColumn8191) {
    constexpr int32_t kWide = 9000, kNear = 500, kFar = 8500;
    for (int depthBytes : {0, 2}) {
        TestTarget t(kWide, 5, kAxSwPixel_RGB32, depthBytes);
        for (int32_t x : {kNear, kFar}) {
            const float fx = static_cast<float>(x);
            AxSwRasterShadedTri32Z(t.ras, V(fx, 0), V(fx + 10, 0), V(fx, 4), 0);
        }
        int covered = 0;
        // The window starts two pixels left of the triangle and ends beyond its right corner, so
        // stray pixels on either side count as differences too.
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t dx = -2; dx < 14; ++dx) {
                const bool near = t.Get(kNear + dx, y) != kBlack;
                covered += near;
                EXPECT_EQ(t.Get(kFar + dx, y) != kBlack, near) << dx << "," << y;
            }
        EXPECT_GT(covered, 0);
        EXPECT_TRUE(t.GuardsIntact());
    }
}

TEST(AxSwShadedTri, MemberWithoutDepthLeavesTheDepthBuffer) {
    TestTarget t(8, 8, kAxSwPixel_RGB24, 4);
    AxSwRasterShadedTri24NoZ(t.ras, V(0, 0), V(8, 0), V(0, 8), 0);
    EXPECT_EQ(t.Depth(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(t.Get(0, 0), 0xFFFFFFu);
}

} // namespace

namespace {

// Red runs from 0 at (0, 0) and (0, 4) to 1 at (4, 0); green is 0.5. Worked
// through the set-up by hand: the long edge is the right side, red steps
// -4191652 a pixel leftwards from 14675149 at row 0's long edge.
const AxSwVertexIn kGradient[3] = {V(0, 0, 0, 0.5f, 0), V(4, 0, 1, 0.5f, 0), V(0, 4, 0, 0.5f, 0)};

TEST(AxSwShadedTri, GradientGoldenIn32Bit) {
    TestTarget t(4, 4, kAxSwPixel_RGB32);
    AxSwRasterShadedTri32Z(t.ras, kGradient[0], kGradient[1], kGradient[2],
                           0); // no buffer: drawn without depth
    // Row 0 from the right: 14675149 / 65536 is 223.9, or 0xDF, at column 2; one step less is
    // 159.97, or 0x9F; two steps less is 96.006, or 0x60. Column 3 has its centre on the long edge
    // and stays empty.
    const uint32_t golden[4][4] = {{0xFF608000, 0xFF9F8000, 0xFFDF8000, 0},
                                   {0xFF608000, 0xFF9F8000, 0, 0},
                                   {0xFF608000, 0, 0, 0},
                                   {0, 0, 0, 0}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(t.Get(x, y), golden[y][x]) << x << "," << y;
}

TEST(AxSwShadedTri, GradientGoldenIn24Bit) {
    TestTarget t(4, 4, kAxSwPixel_RGB24, 2);
    AxSwRasterShadedTri24Z(t.ras, kGradient[0], kGradient[1], kGradient[2], 0);
    const uint32_t golden[4][4] = {
        {0x608000, 0x9F8000, 0xDF8000, 0}, {0x608000, 0x9F8000, 0, 0}, {0x608000, 0, 0, 0}, {0, 0, 0, 0}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(t.Get(x, y), golden[y][x]) << x << "," << y;
}

TEST(AxSwShadedTri, GradientGoldenIn8BitWithTheWideDither) {
    TestTarget t(4, 4, kAxSwPixel_Indexed8, 4);
    AxSwRasterShadedTri8Z(t.ras, kGradient[0], kGradient[1], kGradient[2], 0);
    // On row 0 the red values 96, 159 and 223 take offsets 0, 24 and 0: 159 + 24 = 183 = 0xB7
    // gives B, and green 128 + 24 = 152 = 0x98 gives 9. Column 0 of row 1 adds 16, so red 96
    // becomes 112 and gives 7.
    const uint32_t cells[3][3] = {{0x680, 0xB91, 0xD80}, {0x791, 0xA80, 0}, {0x680, 0, 0}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3 - y; ++x)
            EXPECT_EQ(t.Get(x, y), CellByte(cells[y][x])) << x << "," << y;
    EXPECT_EQ(t.Get(3, 0), 0u);
}

} // namespace

namespace {

// Depth 1.0 is already 0xFFFF, so the bias must stop there: a sum that wrapped to 0 would count as
// nearest and draw. The always-pass draw then shows the stored value itself.
TEST(AxSwShadedTri, BiasedFarthestDepthStaysFarthest) {
    TestTarget t(8, 8, kAxSwPixel_RGB32, 2);
    AxSwRasterShadedTri32Z(t.ras, V(0, 0, 1, 1, 1, 1), V(8, 0, 1, 1, 1, 1), V(0, 8, 1, 1, 1, 1),
                           kAxSwTriangle_DepthBias);
    EXPECT_EQ(t.Get(1, 1), 0u); // equal to the cleared 0xFFFF: not nearer
    t.ras.depthTest = kAxSwDepth_AlwaysPass;
    AxSwRasterShadedTri32Z(t.ras, V(0, 0, 1, 1, 1, 1), V(8, 0, 1, 1, 1, 1), V(0, 8, 1, 1, 1, 1),
                           kAxSwTriangle_DepthBias);
    EXPECT_EQ(t.Depth(1, 1), 0xFFFFu);
}

} // namespace
