// The 16-bit lit and cutout members: the lit combine, the span paths that
// add the ordered offset, the vertex colour behind transparent texels, on
// exact 16-bit words.
#include <gtest/gtest.h>

#include "tests/raster/sw16/Tri16Test.h"

namespace {

// Diffuse 1.0 at every vertex: factor 128, the texel unchanged but for the
// offset. A texel channel of 16 (widened 132) becomes 5-bit 17 under offsets
// 6 and 4, and stays 16 under 0 and 2.
const Shade kUnlit{0, 0, 0, 1.0f, 0};
// clang-format off
#define AX_SW_FLAT(w) {w, w, w, w}
// Words for a texel channel of 132. 132 / 8 gives 16, and three channels of 16 under a set top bit
// make 0x8000 + 0x4000 + 0x200 + 0x10 = 0xC210. Offsets 4 and 6 raise 132 to 136 and 138, which
// both give 17 and so 0xC631.
#define AX_SW_555_DITHER16 {0xC210, 0xC631, 0xC631, 0xC210}
// Green keeps six bits here: 132 / 4 is 33, while 136 / 4 and 138 / 4 give 34. Red, green and blue
// are therefore 16, 33, 16 in 0x8430 and 17, 34, 17 in 0x8C51, with no bit left over for a top
// flag.
#define AX_SW_565_DITHER16 {0x8430, 0x8C51, 0x8C51, 0x8430}
// In these cases the undithered members still add the offset on some paths: when every pixel
// passes the depth test, and for 32-bit texels over two-byte depth or without depth. They leave it
// out for 16-bit texels on the four-pixel path or without depth, and for 32-bit texels over
// four-byte depth. A change in path selection therefore shows up as a switch between flat and
// dithered words. Black and white cannot show it: 0 + 6 is still 0 after division by 8, and a full
// channel cannot rise above 31.
INSTANTIATE_TEST_SUITE_P(
    AxSwLitTexTri16, Word16,
    ::testing::Values(
        WordCase{"5-5-5, four-pixel path, dithered", AxSwRasterLitTexTri555Z, k555, 4, 1, 1, kT555, 0x4210,
                 kUnlit, AX_SW_555_DITHER16},
        WordCase{"5-5-5, four-pixel path over 2-byte depth", AxSwRasterLitTexTri555Z, k555, 2, 1, 1, kT555,
                 0x4210, kUnlit, AX_SW_555_DITHER16},
        WordCase{"5-5-5 undithered, four-pixel path", AxSwRasterLitTexTri555NdZ, k555, 4, 1, 1, kT555, 0x4210,
                 kUnlit, AX_SW_FLAT(0xC210)},
        WordCase{"5-5-5 undithered, every pixel passing: per-pixel path", AxSwRasterLitTexTri555NdZ, k555, 2,
                 7, 1, kT555, 0x4210, kUnlit, AX_SW_555_DITHER16},
        WordCase{"5-5-5 undithered, 32-bit texels over 2-byte depth", AxSwRasterLitTexTri555NdZ, k555, 2,
                 1, 1, kT32, 0x848484, kUnlit, AX_SW_555_DITHER16},
        WordCase{"5-5-5 undithered, 32-bit texels over 4-byte depth", AxSwRasterLitTexTri555NdZ, k555, 4,
                 1, 1, kT32, 0x848484, kUnlit, AX_SW_FLAT(0xC210)},
        WordCase{"5-5-5 without depth, 16-bit texels", AxSwRasterLitTexTri555NoZ, k555, 0, 0, 1, kT555,
                 0x4210, kUnlit, AX_SW_555_DITHER16},
        WordCase{"5-5-5 undithered without depth, 16-bit texels", AxSwRasterLitTexTri555NdNoZ, k555, 0, 0, 1,
                 kT555, 0x4210, kUnlit, AX_SW_FLAT(0xC210)},
        WordCase{"5-5-5 undithered without depth, 32-bit texels", AxSwRasterLitTexTri555NdNoZ, k555, 0, 0, 1,
                 kT32, 0x848484, kUnlit, AX_SW_555_DITHER16},
        WordCase{"black stays black under every offset", AxSwRasterLitTexTri555Z, k555, 2, 7, 1, kT555, 0,
                 kUnlit, AX_SW_FLAT(0x8000)},
        WordCase{"full highlight whitens black", AxSwRasterLitTexTri555NoZ, k555, 0, 0, 2, kT32, 0,
                 {0, 0, 0, 0, 1.0f}, AX_SW_FLAT(0xFFFF)},
        WordCase{"a saturated channel is 31 under every offset", AxSwRasterLitTexTri555Z, k555, 2, 7, 1,
                 kT555, 0x7FFF, kUnlit, AX_SW_FLAT(0xFFFF)},
        WordCase{"5-6-5, four-pixel path, dithered", AxSwRasterLitTexTri565Z, k565, 4, 1, 1, kT555, 0x4210,
                 kUnlit, AX_SW_565_DITHER16},
        WordCase{"5-6-5 undithered, four-pixel path", AxSwRasterLitTexTri565NdZ, k565, 2, 1, 1, kT1555,
                 0xC210, kUnlit, AX_SW_FLAT(0x8430)},
        WordCase{"5-6-5 undithered, every pixel passing", AxSwRasterLitTexTri565NdZ, k565, 4, 7, 1, kT555,
                 0x4210, kUnlit, AX_SW_565_DITHER16},
        WordCase{"5-6-5 undithered, 32-bit texels over 2-byte depth", AxSwRasterLitTexTri565NdZ, k565, 2,
                 1, 1, kTA32, 0x80848484, kUnlit, AX_SW_565_DITHER16},
        WordCase{"5-6-5 undithered, 32-bit texels over 4-byte depth", AxSwRasterLitTexTri565NdZ, k565, 4,
                 1, 1, kT32, 0x848484, kUnlit, AX_SW_FLAT(0x8430)},
        WordCase{"5-6-5 without depth", AxSwRasterLitTexTri565NoZ, k565, 0, 0, 1, kT555, 0x4210, kUnlit,
                 AX_SW_565_DITHER16},
        WordCase{"5-6-5 undithered without depth, 16-bit texels", AxSwRasterLitTexTri565NdNoZ, k565, 0, 0, 1,
                 kT555, 0x4210, kUnlit, AX_SW_FLAT(0x8430)},
        WordCase{"5-6-5 undithered without depth, 32-bit texels", AxSwRasterLitTexTri565NdNoZ, k565, 0, 0, 1,
                 kT32, 0x848484, kUnlit, AX_SW_565_DITHER16},
        WordCase{"5-6-5 with diffuse and full highlight", AxSwRasterLitTexTri565Z, k565, 2, 1, 3, kT555,
                 0x4210, {0, 0, 0, 1.0f, 1.0f}, AX_SW_FLAT(0xFFFF)}),
    AxSwCaseName{});
// clang-format on

// Diffuse 0.5 at every vertex: factor 64 halves a texel channel of 132 to 66.
const Shade kHalf{0, 0, 0, 0.5f, 0};
// A vertex colour of integer part 125 behind transparent texels.
const Shade k125{Level(125), Level(125), Level(125), 0, 0};
// A vertex colour of 0.25 (64) under a highlight of -0.5 a channel (-128):
// below 0 under every offset.
const Shade kDimmed{0.25f, 0.25f, 0.25f, 0, -0.5f};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    AxSwCutoutTexTri16, Word16,
    ::testing::Values(
        WordCase{"5-5-5 opaque texel, dithered", AxSwRasterCutoutTexTri555Z, k555, 2, 1, 4, kT555, 0x4210, {},
                 AX_SW_555_DITHER16},
        WordCase{"5-5-5 with the no-dither flag still dithers", AxSwRasterCutoutTexTri555NdZ, k555, 4, 1, 4,
                 kT555, 0x4210, {}, AX_SW_555_DITHER16},
        WordCase{"5-5-5 without depth", AxSwRasterCutoutTexTri555NoZ, k555, 0, 0, 4, kT32, 0x848484, {},
                 AX_SW_555_DITHER16},
        WordCase{"5-5-5 undithered without depth", AxSwRasterCutoutTexTri555NdNoZ, k555, 0, 0, 4, kTA32,
                 0x80848484, {}, AX_SW_555_DITHER16},
        WordCase{"5-6-5 opaque texel", AxSwRasterCutoutTexTri565Z, k565, 4, 7, 4, kT1555, 0xC210, {},
                 AX_SW_565_DITHER16},
        WordCase{"5-6-5 with the no-dither flag", AxSwRasterCutoutTexTri565NdZ, k565, 2, 1, 4, kT555, 0x4210,
                 {}, AX_SW_565_DITHER16},
        WordCase{"5-6-5 without depth", AxSwRasterCutoutTexTri565NoZ, k565, 0, 0, 4, kT555, 0x4210, {},
                 AX_SW_565_DITHER16},
        WordCase{"5-6-5 undithered without depth", AxSwRasterCutoutTexTri565NdNoZ, k565, 0, 0, 4, kT555,
                 0x4210, {}, AX_SW_565_DITHER16},
        WordCase{"diffuse 0.5 halves the texel, 5-5-5", AxSwRasterCutoutTexTri555NoZ, k555, 0, 0, 5, kT555,
                 0x4210, kHalf, {0xA108, 0xA529, 0xA108, 0xA108}},
        WordCase{"diffuse 0.5 halves the texel, 5-6-5", AxSwRasterCutoutTexTri565Z, k565, 4, 1, 5, kT555,
                 0x4210, kHalf, {0x4208, 0x4A49, 0x4228, 0x4228}},
        WordCase{"transparent texels show the vertex colour, dithered", AxSwRasterCutoutTexTri555NdNoZ, k555,
                 0, 0, 4, kT1555, 0x7FFF, k125, {0xBDEF, 0xC210, 0xC210, 0xBDEF}},
        WordCase{"transparent texels show the vertex colour, 5-6-5", AxSwRasterCutoutTexTri565Z, k565, 2,
                 1, 4, kTA32, 0x7FFFFFFF, k125, {0x7BEF, 0x8410, 0x8410, 0x7BEF}},
        WordCase{"full highlight saturates transparent texels", AxSwRasterCutoutTexTri555Z, k555, 2, 1, 6,
                 kT1555, 0, {0.2f, 0.5f, 0, 0, 1.0f}, AX_SW_FLAT(0xFFFF)},
        WordCase{"full highlight saturates opaque texels", AxSwRasterCutoutTexTri565NdNoZ, k565, 0, 0, 6,
                 kT555, 0, {0.2f, 0.5f, 0, 0, 1.0f}, AX_SW_FLAT(0xFFFF)},
        WordCase{"a negative highlight darkens transparent texels to black, 5-5-5", AxSwRasterCutoutTexTri555Z,
                 k555, 2, 1, 6, kT1555, 0, kDimmed, AX_SW_FLAT(0x8000)},
        WordCase{"a negative highlight darkens transparent texels to black, 5-6-5",
                 AxSwRasterCutoutTexTri565NdNoZ, k565, 0, 0, 6, kT1555, 0, kDimmed, AX_SW_FLAT(0x0000)}),
    AxSwCaseName{});
// clang-format on

#undef AX_SW_FLAT
#undef AX_SW_555_DITHER16
#undef AX_SW_565_DITHER16

// Draws each lit member twice, the second time mirrored about x = 4, so that the long edge lies on
// the left in one drawing and on the right in the other. Whichever side the spans start from, the
// offset must follow the target's x and y.
TEST(AxSwLitTexTri16, MirroredTriangleKeepsEachPixelsOffset) {
    for (const Member16& m : kLit16) {
        TestTarget a(8, 8, m.target, m.depth ? 4 : 0, kClear16), b(8, 8, m.target, m.depth ? 4 : 0, kClear16);
        a.ras.textureMode = b.ras.textureMode = 1;
        // One grey value everywhere keeps the mirrored texture coordinates out of the comparison
        // and leaves the offset as the thing that can differ. At 0x84 an offset of 4 or 6 changes
        // the word, so a misplaced one is seen.
        TestTexture tex(kT32, 2, 2, false, 0x848484);
        a.ras.texture = b.ras.texture = &tex.view;
        // Diffuse 1.0 gives the factor 128, which returns the texel as it is.
        auto lit = [](AxSwVertexIn v) {
            v.diffuseRed = v.diffuseGreen = v.diffuseBlue = 1.0f;
            return v;
        };
        m.fn(a.ras, lit(TV(1, 0, 0, 0)), lit(TV(7, 3, 1, 0)), lit(TV(1, 8, 0, 1)), 0);
        m.fn(b.ras, lit(TV(7, 0, 0, 0)), lit(TV(1, 3, 1, 0)), lit(TV(7, 8, 0, 1)), 0);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if (a.Get(x, y) != kClear16 && b.Get(x, y) != kClear16) {
                    // The two shapes overlap only in part, so pixels that either drawing left at
                    // the clear value are skipped.
                    EXPECT_EQ(a.Get(x, y), b.Get(x, y)) << m.name << " at " << x << "," << y;
                }
    }
}

// With no opaque texel, the cutout members show the interpolated vertex colour, and this must
// agree with the shaded members word for word. The corners have fractional positions and different
// colours, so that coverage, gradients and offsets are tested together.
TEST(AxSwCutoutTexTri16, FullyTransparentTextureDrawsTheDitheredShadedTriangle) {
    const struct {
        // The 5-5-5 pair sets an undithered cutout member against the dithered shaded one, because
        // the cutout members add the offset even with the no-dither flag.
        AxSwRasterTriFn cutout, shaded;
        int32_t target;
    } kPairs[] = {{AxSwRasterCutoutTexTri555NdNoZ, AxSwRasterShadedTri555NoZ, k555},
                  {AxSwRasterCutoutTexTri565NoZ, AxSwRasterShadedTri565NoZ, k565}};
    for (const auto& p : kPairs) {
        TestTarget a(16, 16, p.target, 0, kClear16), b(16, 16, p.target, 0, kClear16);
        a.ras.textureMode = 4;
        // The top bit of 0x7FFF is clear, so the texel is transparent although its colour bits are
        // white; if it were drawn as opaque, the pixels would turn white and the comparison would
        // fail.
        TestTexture tex(kT1555, 2, 2, false, 0x7FFF);
        a.ras.texture = &tex.view;
        AxSwVertexIn v[3] = {V(0.5f, 0.2f, 1, 0.5f, 0), V(15.5f, 6, 0, 1, 0.3f), V(3, 15.7f, 0.1f, 0.2f, 1)};
        p.cutout(a.ras, v[0], v[1], v[2], 0);
        p.shaded(b.ras, v[0], v[1], v[2], 0);
        // Both targets start from the same clear value, so this also compares the pixels outside
        // the triangle.
        EXPECT_EQ(a.colour, b.colour);
    }
}

// A transparent texel is no hole here: unlike in the plain textured members, the pixel takes the
// vertex colour, and its depth is stored under the ordinary comparing state too.
TEST(AxSwCutoutTexTri16, TransparentTexelsWriteDepthAndTheVertexColour) {
    for (const Member16& m : kCutout16) {
        if (!m.depth)
            continue;
        TestTarget t(8, 8, m.target, 2, kClear16);
        t.ras.textureMode = 4;
        TestTexture tex(kT1555, 2, 2, false, 0);
        t.ras.texture = &tex.view;
        DrawCover(m.fn, t, {1, 1, 1});
        // White vertices give 0xFFFF in both formats: 31, 31, 31 with the top bit set, or 31, 63,
        // 31. The texel itself is 0, so the white can only come from the vertex colour.
        EXPECT_EQ(t.Get(3, 3), 0xFFFFu) << m.name;
        EXPECT_EQ(t.Depth(3, 3), 0x7FFFu) << m.name;
    }
}

} // namespace
