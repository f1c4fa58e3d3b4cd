/*
 * Draws small textured shapes into an in-memory target with the lit and cutout texture routines
 * and checks the pixels, depths and guard bytes they leave. The bulk is table-driven: a LitCase
 * row gives the routine, target, state, texel and light, and the one LitTexel body builds target
 * and texture from it, lets DrawQuad draw, and compares a 2 x 2 block with the row. The separate
 * tests at the end cover depth behind transparent texels, vertex colour on lit texels, and vertex
 * order. The raster holds just a pointer to the texture's view, so a texture must outlive the
 * draws that use it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <tuple>

#include "raster/sw/AxSwDrawRoutines.h"
#include "tests/raster/sw/AxSwTestTarget.h"

namespace {

// DrawQuad gives these values to all four corners alike, so they are constant across the quad.
// Rows fill the struct by position: {0.5f, 0.5f} is diffuse and highlight over a black vertex
// colour, {0, 0, 1.0f, 0.5f, 0} is an orange vertex colour without light.
struct Shade {
    float diffuse = 0, highlight = 0, r = 0, g = 0, b = 0;
};

// Covers the target with two triangles that meet on the diagonal from (w, 0) to (0, h). On an 8 x
// 8 target the pixel centre (3.5, 3.5) falls in the first, since 3.5 + 3.5 < 8, and (4.5, 4.5) in
// the second.
void DrawQuad(AxSwRasterTriFn fn, TestTarget& t, const Shade& s) {
    const float w = static_cast<float>(t.width), h = static_cast<float>(t.height);
    auto tv = [&](float x, float y) {
        AxSwVertexIn v = TV(x, y, x / w, y / h);
        // One value goes to all three channels, so the light is grey. Some case names give the sum
        // over the channels instead: 0.5 here is "diffuse 1.5", and 2.0 is "diffuse sum 6".
        v.diffuseRed = v.diffuseGreen = v.diffuseBlue = s.diffuse;
        v.highlightRed = v.highlightGreen = v.highlightBlue = s.highlight;
        v.red = s.r, v.green = s.g, v.blue = s.b;
        return v;
    };
    fn(t.ras, tv(0, 0), tv(w, 0), tv(0, h), 0);
    fn(t.ras, tv(w, 0), tv(w, h), tv(0, h), 0);
}

// Rows are written by position, so the order of these fields is part of both tables below: a field
// inserted in the middle shifts the later values of each row.
struct LitCase {
    const char* name;
    AxSwRasterTriFn fn;
    int32_t target, depthBytes;
    // These go to ras.depthTest and ras.textureMode. As the rows use it, mode adds up 1 for
    // diffuse light, 2 for highlight and 4 for the cutout choice, while 16 shows the texel even
    // with no light; mode 6 is cutout with highlight.
    uint32_t depthState, mode;
    // Kept apart from the target type because it changes the result by itself: a cutout texel on a
    // 32-bit target is raised by up to 6 with 0 here, and by up to 24 with 1.
    int32_t palettised;
    int32_t kind;
    // Written in the format that kind names. In 5-5-5, 0x4210 holds 16 in each channel, which
    // widens to 16 * 8 + 16 / 4 = 132, the 0x84 seen in the expected pixels.
    uint32_t texel;
    Shade shade;
    // Whole pixel values for 32-bit and 24-bit targets, the 32-bit ones with 0xFF in the top byte.
    // For an 8-bit target they are 4-4-4 cell numbers, which the test turns into bytes with
    // CellByte, as the target's inverse map does.
    uint32_t expected[4]; // at (even, even), (odd, even), (even, odd), (odd, odd)
};

// Needs no members: it ties the parameter type to one suite, so that the lit and the cutout tables
// both run through the single body below.
class LitTexel : public ::testing::TestWithParam<LitCase> {};

TEST_P(LitTexel, IsLitAsTheModeAndPathSay) {
    const LitCase& k = GetParam();
    // The clear value 0x55 matches no expected pixel in either table, so a pixel that the routine
    // skips fails the comparison.
    TestTarget t(8, 8, k.target, k.depthBytes, 0x55);
    // Must follow the constructor, which picks its own depthTest when there is depth and derives
    // palettised from the pixel type; the row's values replace both.
    t.ras.depthTest = k.depthState;
    t.ras.textureMode = k.mode;
    t.ras.palettised = k.palettised;
    // One 4 x 4 level filled with a single value: whichever texel a pixel samples, the colour is
    // the same, so a difference between neighbours comes from their positions.
    TestTexture tex(k.kind, 2, 2, false, k.texel);
    t.ras.texture = &tex.view;
    DrawQuad(k.fn, t, k.shade);
    // This block lies inside the quad's first triangle, clear of its edges, and holds one pixel
    // for each pairing of even and odd x and y.
    for (int y = 2; y < 4; ++y)
        for (int x = 2; x < 4; ++x) {
            // Row parity picks the pair and column parity the entry within it: pixel (3, 2) reads
            // expected[1], pixel (2, 3) reads expected[2].
            const uint32_t want = k.expected[(y & 1) * 2 + (x & 1)];
            if (k.target == kAxSwPixel_Indexed8)
                EXPECT_EQ(t.Get(x, y), CellByte(want)) << k.name << " at " << x << "," << y;
            else
                EXPECT_EQ(t.Get(x, y), want) << k.name << " at " << x << "," << y;
        }
    EXPECT_TRUE(t.GuardsIntact());
}

constexpr int32_t k32 = kAxSwPixel_RGB32, k24 = kAxSwPixel_RGB24, k8 = kAxSwPixel_Indexed8;
constexpr int32_t kT555 = kAxSwPixel_RGB555, kT1555 = kAxSwPixel_ARGB1555, kT32 = kAxSwPixel_RGB32,
                  kTA32 = kAxSwPixel_ARGB32;

// On the per-pixel path the pixels are raised by 0, 6, 4 and 2 in the order of expected, so 0x84
// becomes 0x84, 0x8A, 0x88, 0x86; the four-pixel path adds nothing. For 5-5-5 texels over 2-byte
// depth, the paired rows differ just in depthState: 1 for the four-pixel path, 7 for the per-pixel
// one. Light scales the texel and then adds: with diffuse and highlight at 0.5, 132 is halved to
// 66 and raised by 128 to 194, or 0xC2.
INSTANTIATE_TEST_SUITE_P(AxSwLitTexTri, LitTexel,
                         ::testing::Values(LitCase{"mode 16, four-pixel path: the texel",
                                                   AxSwRasterLitTexTri32Z,
                                                   k32,
                                                   2,
                                                   1,
                                                   16,
                                                   0,
                                                   kT555,
                                                   0x4210,
                                                   {},
                                                   {0xFF848484, 0xFF848484, 0xFF848484, 0xFF848484}},
                                           LitCase{"mode 16, per-pixel path: raised by the offsets",
                                                   AxSwRasterLitTexTri32Z,
                                                   k32,
                                                   2,
                                                   7,
                                                   16,
                                                   0,
                                                   kT555,
                                                   0x4210,
                                                   {},
                                                   {0xFF848484, 0xFF8A8A8A, 0xFF888888, 0xFF868686}},
                                           LitCase{"diffuse 1.0 leaves the texel",
                                                   AxSwRasterLitTexTri32Z,
                                                   k32,
                                                   4,
                                                   1,
                                                   1,
                                                   0,
                                                   kT32,
                                                   0x00FF6432,
                                                   {1.0f},
                                                   {0xFFFF6432, 0xFFFF6432, 0xFFFF6432, 0xFFFF6432}},
                                           LitCase{"the renderer's largest diffuse",
                                                   AxSwRasterLitTexTri32Z,
                                                   k32,
                                                   4,
                                                   1,
                                                   1,
                                                   0,
                                                   kT32,
                                                   0xFFFFFF,
                                                   {0.99999f},
                                                   {0xFFFDFDFD, 0xFFFDFDFD, 0xFFFDFDFD, 0xFFFDFDFD}},
                                           LitCase{"diffuse sum 6 doubles and saturates",
                                                   AxSwRasterLitTexTri32Z,
                                                   k32,
                                                   4,
                                                   1,
                                                   1,
                                                   0,
                                                   kT32,
                                                   0x64FF64,
                                                   {2.0f},
                                                   {0xFFC7FFC7, 0xFFC7FFC7, 0xFFC7FFC7, 0xFFC7FFC7}},
                                           LitCase{"full highlight whitens black",
                                                   AxSwRasterLitTexTri32Z,
                                                   k32,
                                                   4,
                                                   1,
                                                   2,
                                                   0,
                                                   kT32,
                                                   0,
                                                   {0, 1.0f},
                                                   {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
                                           LitCase{"no light, four-pixel path",
                                                   AxSwRasterLitTexTri32Z,
                                                   k32,
                                                   2,
                                                   1,
                                                   3,
                                                   0,
                                                   kT555,
                                                   0x7FFF,
                                                   {},
                                                   {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000}},
                                           LitCase{"no light, per-pixel path: the offsets",
                                                   AxSwRasterLitTexTri32Z,
                                                   k32,
                                                   2,
                                                   7,
                                                   3,
                                                   0,
                                                   kT555,
                                                   0x7FFF,
                                                   {},
                                                   {0xFF000000, 0xFF060606, 0xFF040404, 0xFF020202}},
                                           LitCase{"diffuse 1.5 and highlight 1.5",
                                                   AxSwRasterLitTexTri32Z,
                                                   k32,
                                                   2,
                                                   1,
                                                   3,
                                                   0,
                                                   kT555,
                                                   0x4210,
                                                   {0.5f, 0.5f},
                                                   {0xFFC2C2C2, 0xFFC2C2C2, 0xFFC2C2C2, 0xFFC2C2C2}},
                                           LitCase{"alpha byte 255 on the four-pixel path",
                                                   AxSwRasterLitTexTri32Z,
                                                   k32,
                                                   4,
                                                   1,
                                                   16,
                                                   0,
                                                   kTA32,
                                                   0x80112233,
                                                   {},
                                                   {0xFF112233, 0xFF112233, 0xFF112233, 0xFF112233}},
                                           LitCase{"32-bit texels with 2-byte depth walk per pixel",
                                                   AxSwRasterLitTexTri32Z,
                                                   k32,
                                                   2,
                                                   1,
                                                   16,
                                                   0,
                                                   kT32,
                                                   0x101010,
                                                   {},
                                                   {0xFF101010, 0xFF161616, 0xFF141414, 0xFF121212}},
                                           LitCase{"32-bit texels without depth walk per pixel",
                                                   AxSwRasterLitTexTri32NoZ,
                                                   k32,
                                                   0,
                                                   0,
                                                   16,
                                                   0,
                                                   kT32,
                                                   0x101010,
                                                   {},
                                                   {0xFF101010, 0xFF161616, 0xFF141414, 0xFF121212}},
                                           LitCase{"24-bit",
                                                   AxSwRasterLitTexTri24NoZ,
                                                   k24,
                                                   0,
                                                   0,
                                                   3,
                                                   0,
                                                   kT555,
                                                   0x4210,
                                                   {0.5f, 0.5f},
                                                   {0xC2C2C2, 0xC2C2C2, 0xC2C2C2, 0xC2C2C2}},
                                           LitCase{"24-bit per-pixel path",
                                                   AxSwRasterLitTexTri24Z,
                                                   k24,
                                                   4,
                                                   7,
                                                   16,
                                                   0,
                                                   kT555,
                                                   0x4210,
                                                   {},
                                                   {0x848484, 0x8A8A8A, 0x888888, 0x868686}}),
                         AxSwCaseName{});

// A clear alpha bit, or an alpha byte under 128, selects the vertex colour: 0x7F000000 shows
// 0xFF8000, while 0x80000000 shows the texel. 5-5-5 has no alpha, so even 0x0000 is opaque. With
// palettised 1 the offsets are 0, 24, 16 and 8. In the 8-bit transparent row a colour of about 10
// plus 128 of highlight gives 138, 162, 154 and 146, whose top four bits are 8, A, 9, 9. In the
// opaque row 132 gives 132, 156, 148 and 140, hence 8, 9, 9, 8.
INSTANTIATE_TEST_SUITE_P(AxSwCutoutTexTri, LitTexel,
                         ::testing::Values(LitCase{"opaque texel raised by the offsets",
                                                   AxSwRasterCutoutTexTri32NoZ,
                                                   k32,
                                                   0,
                                                   0,
                                                   4,
                                                   0,
                                                   kT32,
                                                   0x101010,
                                                   {},
                                                   {0xFF101010, 0xFF161616, 0xFF141414, 0xFF121212}},
                                           LitCase{"opaque texel on an 8-bit display's buffer",
                                                   AxSwRasterCutoutTexTri32Z,
                                                   k32,
                                                   2,
                                                   1,
                                                   4,
                                                   1,
                                                   kT32,
                                                   0x101010,
                                                   {},
                                                   {0xFF101010, 0xFF282828, 0xFF202020, 0xFF181818}},
                                           LitCase{"the offsets saturate",
                                                   AxSwRasterCutoutTexTri32NoZ,
                                                   k32,
                                                   0,
                                                   0,
                                                   4,
                                                   0,
                                                   kT32,
                                                   0xFEFEFE,
                                                   {},
                                                   {0xFFFEFEFE, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
                                           LitCase{"transparent: the vertex colour",
                                                   AxSwRasterCutoutTexTri32Z,
                                                   k32,
                                                   4,
                                                   1,
                                                   4,
                                                   0,
                                                   kT1555,
                                                   0x7FFF,
                                                   {0, 0, 1.0f, 0.5f, 0},
                                                   {0xFFFF8000, 0xFFFF8000, 0xFFFF8000, 0xFFFF8000}},
                                           LitCase{"transparent, 24-bit",
                                                   AxSwRasterCutoutTexTri24NoZ,
                                                   k24,
                                                   0,
                                                   0,
                                                   4,
                                                   0,
                                                   kTA32,
                                                   0x7F000000,
                                                   {0, 0, 1.0f, 0.5f, 0},
                                                   {0xFF8000, 0xFF8000, 0xFF8000, 0xFF8000}},
                                           LitCase{"alpha 128 shows the texel",
                                                   AxSwRasterCutoutTexTri24NoZ,
                                                   k24,
                                                   0,
                                                   0,
                                                   4,
                                                   0,
                                                   kTA32,
                                                   0x80000000,
                                                   {0, 0, 1.0f, 0.5f, 0},
                                                   {0x000000, 0x060606, 0x040404, 0x020202}},
                                           LitCase{"5-5-5 texels are always opaque",
                                                   AxSwRasterCutoutTexTri32NoZ,
                                                   k32,
                                                   0,
                                                   0,
                                                   4,
                                                   0,
                                                   kT555,
                                                   0x0000,
                                                   {0, 0, 1.0f, 0.5f, 0},
                                                   {0xFF000000, 0xFF060606, 0xFF040404, 0xFF020202}},
                                           LitCase{"highlight leaves a transparent 32-bit pixel plain",
                                                   AxSwRasterCutoutTexTri32NoZ,
                                                   k32,
                                                   0,
                                                   0,
                                                   6,
                                                   0,
                                                   kT1555,
                                                   0,
                                                   {0, 0.5f, 1.0f, 0.5f, 0},
                                                   {0xFFFF8000, 0xFFFF8000, 0xFFFF8000, 0xFFFF8000}},
                                           LitCase{"8-bit: transparent raised by highlight and offset",
                                                   AxSwRasterCutoutTexTri8NoZ,
                                                   k8,
                                                   0,
                                                   0,
                                                   6,
                                                   1,
                                                   kT1555,
                                                   0,
                                                   {0, 0.5f, 10.2f / 255.8f, 10.2f / 255.8f, 10.2f / 255.8f},
                                                   {0x888, 0xAAA, 0x999, 0x999}},
                                           LitCase{"8-bit: opaque lit with the offset",
                                                   AxSwRasterCutoutTexTri8Z,
                                                   k8,
                                                   2,
                                                   1,
                                                   4,
                                                   1,
                                                   kT555,
                                                   0x4210,
                                                   {},
                                                   {0x888, 0x999, 0x999, 0x888}}),
                         AxSwCaseName{});

// A transparent texel still paints the vertex colour, so it has to hide what lies behind it. The
// test draws a quad at depth 0.5, then a triangle at 0.9 over the same pixels.
TEST(AxSwCutoutTexTri, TransparentTexelsWriteDepth) {
    TestTarget t(8, 8, kAxSwPixel_RGB32, 4);
    t.ras.textureMode = 4;
    // Value 0 has its alpha bit clear, so the whole quad takes the transparent branch.
    TestTexture tex(kAxSwPixel_ARGB1555, 2, 2, false, 0);
    t.ras.texture = &tex.view;
    // The empty Shade makes the vertices black. The quad then writes 0xFF000000, which differs
    // both from the clear value 0 and from the red drawn later.
    DrawQuad(AxSwRasterCutoutTexTri32Z, t, {});
    // The target's depth started as all ones, so another value here shows that the quad wrote it.
    EXPECT_NE(t.Depth(4, 4), 0xFFFFFFFFu);
    // A later triangle behind it is hidden.
    AxSwVertexIn a = TV(0, 0, 0, 0, 0.9f), b = TV(8, 0, 0, 0, 0.9f), c = TV(0, 8, 0, 0, 0.9f);
    // TV makes black vertices; with red at 1 the triangle would leave 0xFFFF0000 wherever it
    // passed the depth test.
    a.red = b.red = c.red = 1;
    AxSwRasterCutoutTexTri32Z(t.ras, a, b, c, 0);
    // This value proves two things: the quad drew here, as the clear value was 0, and the red
    // triangle then failed the depth test that the constructor switched on.
    EXPECT_EQ(t.Get(2, 2), 0xFF000000u);
}

// Draws the same quad twice under equal light, first with black and then with white vertices. If
// the routine mixed in red, green or blue, the two buffers would differ.
TEST(AxSwLitTexTri, VertexColourHasNoEffect) {
    TestTarget a(8, 8, kAxSwPixel_RGB32, 2), b(8, 8, kAxSwPixel_RGB32, 2);
    a.ras.textureMode = b.ras.textureMode = 3;
    TestTexture tex(kAxSwPixel_RGB555, 2, 2, false, 0x4210);
    a.ras.texture = b.ras.texture = &tex.view;
    DrawQuad(AxSwRasterLitTexTri32Z, a, {0.5f, 0.5f});
    DrawQuad(AxSwRasterLitTexTri32Z, b, {0.5f, 0.5f, 1, 1, 1});
    // Compares whole vectors, guard bytes included, so a stray write made by just one of the draws
    // fails too.
    EXPECT_EQ(a.colour, b.colour);
}

} // namespace

namespace {

// The six orders of three vertices must give byte-for-byte equal results, with no tolerance for
// rounding. A set-up that computed edges or gradients from the vertices in the order they were
// passed could differ in the last bit and fail here.
TEST(AxSwCutoutTexTri, PermutedVerticesDrawTheSamePixels) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> pos(0, 24), unit(0, 1);
    TestTexture tex(kAxSwPixel_ARGB1555, 3, 3, true);
    // Gives the texels a scattered pattern that also changes with the level. The product wraps at
    // 32 bits and its top 16 are kept: texel (1, 0) of level 0 is 0x5384, alpha bit clear and so
    // transparent, while texel (0, 0) of level 1 is 0x9E37, alpha bit set and so opaque.
    for (int32_t k = 0; k < tex.view.levelCount; ++k)
        for (int32_t y = 0; y < tex.heights[k]; ++y)
            for (int32_t x = 0; x < tex.widths[k]; ++x)
                tex.Set(k, x, y, static_cast<uint32_t>((x * 7 + y * 13 + k) * 2654435761u >> 16));
    for (int n = 0; n < 100; ++n) {
        AxSwVertexIn v[3];
        for (auto& p : v) {
            // Positions stay within the 24 x 24 target, u and v run up to 2 and so past the
            // texture's far edge, and q between 0.5 and 1.5 adds perspective. The compiler may
            // evaluate these arguments in any order, so the seed alone does not fix which number
            // lands where; the test relies on no particular values.
            p = TV(pos(rng), pos(rng), 2 * unit(rng), 2 * unit(rng), unit(rng), 0.5f + unit(rng));
            p.red = unit(rng), p.green = unit(rng), p.blue = unit(rng);
            p.diffuseRed = p.diffuseGreen = p.diffuseBlue = unit(rng);
            p.highlightRed = p.highlightGreen = p.highlightBlue = 0.3f * unit(rng);
        }
        // Each call draws into a fresh target, so colour and depth come from one triangle alone.
        // The target lives on the heap and is handed over by pointer, which keeps ras and the
        // vectors it points into together. Mode 7 is 1 + 2 + 4: diffuse, highlight and cutout at
        // once.
        auto draw = [&](int i, int j, int k) {
            auto t = std::make_unique<TestTarget>(24, 24, kAxSwPixel_RGB32, 2);
            t->ras.textureMode = 7;
            t->ras.texture = &tex.view;
            AxSwRasterCutoutTexTri32Z(t->ras, v[i], v[j], v[k], 0);
            return t;
        };
        const auto ref = draw(0, 1, 2);
        // The five orders besides (0, 1, 2). Three of them, (0, 2, 1), (1, 0, 2) and (2, 1, 0),
        // reverse the winding, so a routine that dropped or altered triangles by their facing
        // would fail too.
        for (auto [i, j, k] : {std::tuple{0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}}) {
            const auto t = draw(i, j, k);
            // A mismatch ends the test at once, and n tells which of the 100 triangles caused it.
            // Depth is compared separately because two draws can agree in colour and still store
            // different depths.
            ASSERT_EQ(t->colour, ref->colour) << "triangle " << n;
            ASSERT_EQ(t->depth, ref->depth) << "triangle " << n;
        }
    }
}

} // namespace
