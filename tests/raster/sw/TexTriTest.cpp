/*
 * Samples small textures through the textured raster functions and compares the pixels with
 * hand-worked values on 32-bit, 24-bit and 8-bit indexed targets. Draws go through DrawQuad, which
 * spreads the coordinates over the whole target, or give three corners directly. The target holds
 * a pointer to the texture's view, so the texture has to outlive the draw, and depth state and
 * texture mode are set on ras before the call. The case tables follow single texels through the
 * paths chosen by texel type, depth size and depth state.
 */
#include <gtest/gtest.h>

#include "raster/sw/AxSwDrawRoutines.h"
#include "raster/sw/TexSampler.h"
#include "tests/raster/sw/AxSwTestTarget.h"

namespace {

struct Lighting {
    float diffuse = 0, highlight = 0; // per channel
    float r = 0, g = 0, b = 0;        // vertex colour
};

// Two triangles covering the whole target, u running 0..u1 across it and v 0..v1 down it.
void DrawQuad(AxSwRasterTriFn fn, TestTarget& t, float u1 = 1, float v1 = 1, const Lighting& l = {},
              float z = 0.5f) {
    const float w = static_cast<float>(t.width), h = static_cast<float>(t.height);
    auto tv = [&](float x, float y) {
        AxSwVertexIn v = TV(x, y, u1 * x / w, v1 * y / h, z);
        v.diffuseRed = v.diffuseGreen = v.diffuseBlue = l.diffuse;
        v.highlightRed = v.highlightGreen = v.highlightBlue = l.highlight;
        v.red = l.r, v.green = l.g, v.blue = l.b;
        return v;
    };
    fn(t.ras, tv(0, 0), tv(w, 0), tv(0, h), 0);
    fn(t.ras, tv(w, 0), tv(w, h), tv(0, h), 0);
}

// A 4 x 4 texture of one repeated texel, so that the result does not depend on the coordinates.
// Sizes are given as powers of two: 2 means 4.
struct Flat {
    TestTexture tex;
    explicit Flat(int32_t type, uint32_t texel) : tex(type, 2, 2, false, texel) {}
};

// Coordinates count 32 to a texel; u0 belongs to the first pixel and u4 to the one after the
// group. From 0 to 128 the pixels lie at 0, 32, 64 and 96, columns 0 to 3; from 0 to 127 the
// second falls just below 32 and stays in column 0. Negative columns come out as they are, without
// wrapping.
TEST(AxSwTexSampler, FourPixelGroupsInterpolateBetweenExactCoordinates) {
    struct Case {
        int32_t u0, u4, cols[4];
    } cases[] = {{0, 128, {0, 1, 2, 3}}, {0, 127, {0, 0, 1, 2}}, {-64, 64, {-2, -1, 0, 1}}};
    for (const Case& c : cases) {
        int32_t out[4];
        AxSwFourPixelCoords(c.u0, c.u4, out);
        EXPECT_EQ(std::vector<int32_t>(out, out + 4), std::vector<int32_t>(c.cols, c.cols + 4))
            << c.u0 << " " << c.u4;
    }
}

struct TexelCase {
    const char* name;
    AxSwRasterTriFn fn;
    int32_t target, depthBytes;
    uint32_t depthState;
    int32_t kind;
    uint32_t texel;
    uint32_t expected;
};

class PlainTexel : public ::testing::TestWithParam<TexelCase> {};

TEST_P(PlainTexel, IsWrittenAsItsVariantAndPathSay) {
    const TexelCase& k = GetParam();
    TestTarget t(8, 8, k.target, k.depthBytes);
    t.ras.depthTest = k.depthState;
    Flat f(k.kind, k.texel);
    t.ras.texture = &f.tex.view;
    DrawQuad(k.fn, t);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(t.Get(x, y), k.expected) << k.name << " at " << x << "," << y;
    EXPECT_TRUE(t.GuardsIntact());
}

// The grey channel 16 widens to 16 * 8 + 16 / 4 = 132 = 0x84. On a 32-bit target the texel's alpha
// 0x80 survives only in the case with four-byte depth; with two-byte or no depth the top byte
// becomes 0xFF. An RGB32 texel's own top byte is ignored, and 0xFF is written even over four-byte
// depth.
INSTANTIATE_TEST_SUITE_P(
    AxSwTexTri, PlainTexel,
    ::testing::Values(
        TexelCase{"white 5-5-5", AxSwRasterTexTri32Z, 4, 2, 1, kAxSwPixel_RGB555, 0x7FFF, 0xFFFFFFFF},
        TexelCase{"grey 5-5-5", AxSwRasterTexTri32NoZ, 4, 0, 0, kAxSwPixel_RGB555, 0x4210, 0xFF848484},
        TexelCase{"alpha kept, four-pixel path", AxSwRasterTexTri32Z, 4, 4, 1, kAxSwPixel_ARGB32, 0x80112233,
                  0x80112233},
        TexelCase{"alpha dropped, two-byte depth", AxSwRasterTexTri32Z, 4, 2, 1, kAxSwPixel_ARGB32,
                  0x80112233, 0xFF112233},
        TexelCase{"alpha dropped, no depth", AxSwRasterTexTri32NoZ, 4, 0, 0, kAxSwPixel_ARGB32, 0x80112233,
                  0xFF112233},
        TexelCase{"24-bit", AxSwRasterTexTri24Z, 8, 4, 1, kAxSwPixel_ARGB32, 0x80112233, 0x112233},
        TexelCase{"24-bit no depth", AxSwRasterTexTri24NoZ, 8, 0, 0, kAxSwPixel_ARGB32, 0x80112233, 0x112233},
        TexelCase{"x-8-8-8 top byte set", AxSwRasterTexTri32Z, 4, 4, 1, kAxSwPixel_RGB32, 0x00445566,
                  0xFF445566}),
    AxSwCaseName{});

// Both texels count as transparent: the 1555 one has its top bit clear, and the 32-bit one has
// alpha 0x7F, just under the 0x80 that PlainTexel draws. The colour stays in either state, but the
// always-pass state still stores depth for a pixel that shows nothing.
TEST(AxSwTexTri, TransparentTexelsWriteDepthOnlyOnThePerPixelPath) {
    for (auto [kind, texel] :
         {std::pair{kAxSwPixel_ARGB1555, 0x4210u}, std::pair{kAxSwPixel_ARGB32, 0x7F112233u}}) {
        for (uint32_t state : {1u, kAxSwDepth_AlwaysPass}) {
            TestTarget t(8, 8, kAxSwPixel_RGB32, 4, 0x01020304);
            t.ras.depthTest = state;
            Flat f(kind, texel);
            t.ras.texture = &f.tex.view;
            DrawQuad(AxSwRasterTexTri32Z, t);
            EXPECT_EQ(t.Get(3, 3), 0x01020304u);
            EXPECT_EQ(t.Depth(3, 3) != 0xFFFFFFFFu, state == kAxSwDepth_AlwaysPass)
                << kind << " state " << state;
        }
    }
}

// A 256 x 256 texture whose level k holds the texel k everywhere.
struct MipTexture {
    TestTexture tex{kAxSwPixel_RGB32, 8, 8, true};
    MipTexture() {
        for (int32_t k = 0; k < tex.view.levelCount; ++k)
            tex.FillLevel(k, static_cast<uint32_t>(k));
    }
};

// The texture is 256 wide, so 1/200 a pixel is 1.28 texels and 1/180 is 1.42. The change from
// level 0 to level 1 falls between them, which fits rounding the base-2 logarithm (0.36 and 0.51)
// to the nearest whole number; 1/64 is 4 texels, level 2. Clearing the flags turns the levels off.
TEST(AxSwTexTri, MipLevelFollowsTexelsPerPixel) {
    struct Case {
        float perPixel;
        bool mips;
        uint32_t level;
    } cases[] = {{1 / 256.0f, true, 0},
                 {1 / 200.0f, true, 0},
                 {1 / 180.0f, true, 1},
                 {1 / 64.0f, true, 2},
                 {1 / 64.0f, false, 0}};
    for (const Case& c : cases) {
        MipTexture m;
        if (!c.mips)
            m.tex.view.flags = 0;
        TestTarget t(16, 16, kAxSwPixel_RGB32);
        t.ras.texture = &m.tex.view;
        DrawQuad(AxSwRasterTexTri32NoZ, t, 16 * c.perPixel, 16 * c.perPixel);
        EXPECT_EQ(t.Get(5, 5), 0xFF000000u | c.level) << 1 / c.perPixel;
    }
}

// A step of 0.2 is 51.2 texels a pixel, logarithm 5.7, level 6; 0.8 is 204.8 texels, logarithm
// 7.7, level 8. A texel holds its level in the second byte and its column in the lowest. Only row
// 0 of each level is filled, which is why the draw keeps v at 0.
TEST(AxSwTexTri, SmallLevelsAreSampledAtTheirOwnSize) {
    // 256 x 16 with mip levels: level 6 is 4 x 1 texels, level 8 is 1 x 1.
    struct Case {
        float perPixel;
        int32_t level;
    } cases[] = {{0.2f, 6}, {0.8f, 8}};
    for (const Case& c : cases) {
        TestTexture tex(kAxSwPixel_RGB32, 8, 4, true);
        for (int32_t k = 0; k < tex.view.levelCount; ++k)
            for (int32_t x = 0; x < tex.widths[k]; ++x)
                tex.Set(k, x, 0, static_cast<uint32_t>(k << 8 | x));
        TestTarget t(16, 16, kAxSwPixel_RGB32);
        t.ras.texture = &tex.view;
        DrawQuad(AxSwRasterTexTri32NoZ, t, 16 * c.perPixel, 0);
        for (int x = 0; x < 16; ++x) {
            const uint32_t v = t.Get(x, 4) & 0xFFFFFF;
            EXPECT_EQ(v >> 8, uint32_t(c.level)) << x;
            EXPECT_LT(v & 0xFF, uint32_t(tex.widths[c.level])) << x;
        }
    }
}

// A 4 x 4 texture whose texel (x, y) is 0x10 y + x.
struct GridTexture {
    TestTexture tex{kAxSwPixel_RGB32, 2, 2, false};
    GridTexture() {
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 4; ++x)
                tex.Set(0, x, y, static_cast<uint32_t>(0x10 * y + x));
    }
};

// Equal u and v at the three corners remove any gradient, so the pixel shows a single lookup. The
// result reads as 0x10 * row + column once the mask has removed the opaque top byte.
uint32_t DrawConstantUV(GridTexture& g, float u, float v, uint32_t mode) {
    TestTarget t(8, 8, kAxSwPixel_RGB32);
    t.ras.texture = &g.tex.view;
    t.ras.textureMode = mode;
    AxSwRasterTexTri32NoZ(t.ras, TV(0, 0, u, v), TV(8, 0, u, v), TV(0, 8, u, v), 0);
    return t.Get(1, 1) & 0xFF;
}

// v grows upwards from the texture's last row: 0.5 / 4 is half a row up and reads row 3, and u =
// 0.3 is 1.2 texels, column 1, together 0x31. At exactly v = 0 the row wraps to 0. Mode 8 applies
// the inset, which keeps u = 1 in column 3 instead of wrapping it.
TEST(AxSwTexTri, CoordinatesWrapAndRowsCountFromTheLastRow) {
    GridTexture g;
    EXPECT_EQ(DrawConstantUV(g, 1.0f, 0.0f, 0), 0x00u); // u = 1 wraps to column 0; v = 0 is the first row
    EXPECT_EQ(DrawConstantUV(g, 0.3f, 0.5f / 4, 0), 0x31u);
    // With the inset u = 1 is the last column and v = 1 the first row.
    EXPECT_EQ(DrawConstantUV(g, 1.0f, 1.0f, 8), 0x03u);
    EXPECT_EQ(DrawConstantUV(g, 0.0f, 0.0f, 8), 0x00u);
}

// The texture is 1 x 512, with 1 in its first row and 2 in its last. Under mode 8 v = 0 reads row
// 511 here, while the 4-row grid of the test above reads row 0 for the same input, so the outcome
// of the inset depends on the texture's height.
TEST(AxSwTexTri, InsetOfVZeroReadsTheLastRowOfTallTextures) {
    TestTexture tall(kAxSwPixel_RGB32, 0, 9, false);
    tall.Set(0, 0, 0, 1);
    tall.Set(0, 0, 511, 2);
    TestTarget t(8, 8, kAxSwPixel_RGB32);
    t.ras.texture = &tall.view;
    t.ras.textureMode = 8;
    AxSwRasterTexTri32NoZ(t.ras, TV(0, 0, 0, 0), TV(8, 0, 0, 0), TV(0, 8, 0, 0), 0);
    EXPECT_EQ(t.Get(1, 1), 0xFF000002u);
}

// Each draw must return without writing. One check at the end is enough for the three of them,
// since nothing clears the target in between and a pixel from an earlier draw would still be
// there.
TEST(AxSwTexTri, NothingToSampleDrawsNothing) {
    TestTarget t(8, 8, kAxSwPixel_RGB32);
    DrawQuad(AxSwRasterTexTri32NoZ, t); // no texture
    Flat indexed(kAxSwPixel_RGB555, 0x7FFF);
    indexed.tex.view.pixelType = kAxSwPixel_Indexed8; // no colour table bound
    t.ras.texture = &indexed.tex.view;
    DrawQuad(AxSwRasterTexTri32Z, t);
    Flat shortLevel(kAxSwPixel_RGB32, 0xFFFFFF);
    shortLevel.tex.heights[0] = 2; // the level holds fewer rows than the sampler addresses
    t.ras.texture = &shortLevel.tex.view;
    DrawQuad(AxSwRasterLitTexTri32NoZ, t);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(t.Get(x, y), 0u);
}

// ---- 8-bit indexed targets ----

uint32_t Cell(TestTarget& t, int x, int y) {
    // Accepts only the 16 greys, whose three digits are equal, such as 0x888. A pixel that matches
    // none of them returns 0xFFFFFFFF, which equals no expected cell.
    for (uint32_t c = 0; c < 4096; ++c)
        if (CellByte(c) == t.Get(x, y) && (c & 0xF) == (c >> 8) && ((c >> 4) & 0xF) == (c & 0xF))
            return c;
    return 0xFFFFFFFF;
}

struct Cell8Case {
    const char* name;
    AxSwRasterTriFn fn;
    int32_t depthBytes;
    uint32_t depthState;
    int32_t kind;
    uint32_t texel;
    uint32_t cells[4]; // (even, even), (odd, even), (even, odd), (odd, odd)
};

class Texel8 : public ::testing::TestWithParam<Cell8Case> {};

TEST_P(Texel8, GivesTheDitheredCells) {
    const Cell8Case& k = GetParam();
    TestTarget t(8, 8, kAxSwPixel_Indexed8, k.depthBytes);
    t.ras.depthTest = k.depthState;
    t.ras.textureMode = 1;
    Flat f(k.kind, k.texel);
    t.ras.texture = &f.tex.view;
    Lighting light;
    light.diffuse = 1.0f;
    DrawQuad(k.fn, t, 1, 1, light);
    for (int y = 2; y < 4; ++y)
        for (int x = 2; x < 4; ++x)
            EXPECT_EQ(Cell(t, x, y), k.cells[(y & 1) * 2 + (x & 1)]) << k.name << " at " << x << "," << y;
}

// Dithered grey 0x84 gives 0x888 where x and y are both even or both odd, and 0x999 elsewhere;
// white has no higher digit to reach and stays 0xFFF. In these cases the plain member dithers
// 5-5-5 texels under state 1 but not under state 7, where the lit member still does. It dithers
// 32-bit texels over four-byte depth, but not over two-byte depth or without depth.
INSTANTIATE_TEST_SUITE_P(
    AxSwTexTri8, Texel8,
    ::testing::Values(
        Cell8Case{"black", AxSwRasterTexTri8Z, 2, 1, kAxSwPixel_RGB555, 0x0000, {0x000, 0x111, 0x111, 0x000}},
        Cell8Case{"white", AxSwRasterTexTri8Z, 2, 1, kAxSwPixel_RGB555, 0x7FFF, {0xFFF, 0xFFF, 0xFFF, 0xFFF}},
        Cell8Case{"grey", AxSwRasterTexTri8Z, 2, 1, kAxSwPixel_RGB555, 0x4210, {0x888, 0x999, 0x999, 0x888}},
        Cell8Case{"always pass: plain members do not dither",
                  AxSwRasterTexTri8Z,
                  2,
                  7,
                  kAxSwPixel_RGB555,
                  0x0000,
                  {0x000, 0x000, 0x000, 0x000}},
        Cell8Case{"always pass: lit members dither",
                  AxSwRasterLitTexTri8Z,
                  2,
                  7,
                  kAxSwPixel_RGB555,
                  0x0000,
                  {0x000, 0x111, 0x111, 0x000}},
        Cell8Case{"lit at factor one matches plain",
                  AxSwRasterLitTexTri8Z,
                  2,
                  1,
                  kAxSwPixel_RGB555,
                  0x4210,
                  {0x888, 0x999, 0x999, 0x888}},
        Cell8Case{"32-bit texel, 4-byte depth",
                  AxSwRasterTexTri8Z,
                  4,
                  1,
                  kAxSwPixel_RGB32,
                  0x848484,
                  {0x888, 0x999, 0x999, 0x888}},
        Cell8Case{"32-bit texel, 2-byte depth",
                  AxSwRasterTexTri8Z,
                  2,
                  1,
                  kAxSwPixel_RGB32,
                  0x848484,
                  {0x888, 0x888, 0x888, 0x888}},
        Cell8Case{"32-bit texel, no depth",
                  AxSwRasterTexTri8NoZ,
                  0,
                  0,
                  kAxSwPixel_RGB32,
                  0x848484,
                  {0x888, 0x888, 0x888, 0x888}},
        Cell8Case{"16-bit texel, no depth",
                  AxSwRasterTexTri8NoZ,
                  0,
                  0,
                  kAxSwPixel_RGB555,
                  0x4210,
                  {0x888, 0x999, 0x999, 0x888}}),
    AxSwCaseName{});

TEST(AxSwTexTri8, TransparentTexelKeepsTheOldIndex) {
    TestTarget t(8, 8, kAxSwPixel_Indexed8, 2, 0x5A);
    Flat f(kAxSwPixel_ARGB1555, 0x7FFF);
    t.ras.texture = &f.tex.view;
    DrawQuad(AxSwRasterTexTri8Z, t);
    EXPECT_EQ(t.Get(4, 4), 0x5Au);
}

// Triangle a is the upper right half of the square and b the lower left. On an even row, even
// columns must give 0x888 and odd ones 0x999, whichever side a span starts from.
TEST(AxSwTexTri8, RightToLeftSpansKeepTheTargetPattern) {
    // The same square from a triangle whose long edge lies on its right.
    TestTarget a(8, 8, kAxSwPixel_Indexed8), b(8, 8, kAxSwPixel_Indexed8);
    Flat f(kAxSwPixel_RGB555, 0x4210);
    a.ras.texture = b.ras.texture = &f.tex.view;
    AxSwRasterTexTri8NoZ(a.ras, TV(0, 0, 0, 0), TV(8, 0, 1, 0), TV(8, 8, 1, 1), 0);
    AxSwRasterTexTri8NoZ(b.ras, TV(0, 0, 0, 0), TV(0, 8, 0, 1), TV(8, 8, 1, 1), 0);
    EXPECT_EQ(Cell(a, 6, 2), 0x888u);
    EXPECT_EQ(Cell(a, 7, 2), 0x999u);
    EXPECT_EQ(Cell(b, 2, 6), 0x888u);
    EXPECT_EQ(Cell(b, 3, 6), 0x999u);
}

} // namespace

namespace {

// u = x / 4 and v = y / 4 over (0, 0), (4, 0), (0, 4), worked through by hand:
// row 0 starts 24.5/32 of a pixel left of its right-hand long edge at
// S = 87.5 (texel column 2) and steps -32 a pixel; rows count up from the
// texture's last row.
const AxSwVertexIn kMapped[3] = {TV(0, 0, 0, 0), TV(4, 0, 1, 0), TV(0, 4, 0, 1)};

TEST(AxSwTexTri, MappingGoldenPerPixelPath) {
    GridTexture g;
    TestTarget t(4, 4, kAxSwPixel_RGB32);
    t.ras.texture = &g.tex.view;
    AxSwRasterTexTri32NoZ(t.ras, kMapped[0], kMapped[1], kMapped[2], 0);
    // From S = 87.5 the steps lead to 55.5 and 23.5; with 32 to a texel these are columns 2, 1 and
    // 0, from right to left. Target row 0 has v = 0.5 / 4, half a row up, so it reads texture row
    // 3.
    const uint32_t golden[4][4] = {{0xFF000030, 0xFF000031, 0xFF000032, 0},
                                   {0xFF000020, 0xFF000021, 0, 0},
                                   {0xFF000010, 0, 0, 0},
                                   {0, 0, 0, 0}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(t.Get(x, y), golden[y][x]) << x << "," << y;
}

TEST(AxSwTexTri, MappingGoldenFourPixelPathIn24Bit) {
    TestTexture tex(kAxSwPixel_RGB555, 2, 2, false);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            tex.Set(0, x, y, static_cast<uint32_t>((8 * y) << 10 | (8 * x) << 5));
    TestTarget t(4, 4, kAxSwPixel_RGB24);
    t.ras.texture = &tex.view;
    AxSwRasterTexTri24NoZ(t.ras, kMapped[0], kMapped[1], kMapped[2], 0);
    // Red carries the texture row and green the column, in steps of 8. Row 3 is 24, which widens
    // to 192 + 6 = 198 = 0xC6, while 16 and 8 widen to 0x84 and 0x42.
    const uint32_t golden[4][4] = {
        {0xC60000, 0xC64200, 0xC68400, 0}, {0x840000, 0x844200, 0, 0}, {0x420000, 0, 0, 0}, {0, 0, 0, 0}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(t.Get(x, y), golden[y][x]) << x << "," << y;
}

} // namespace
