// The 16-bit plain textured members: texel conversions, where 32-bit texels
// are dithered, texel opacity and the depth test of each member's per-pixel
// path, on exact 16-bit words.
#include <gtest/gtest.h>

#include <random>

#include "tests/raster/sw16/Tri16Test.h"

namespace {

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    AxSwTexTri16, Word16,
    ::testing::Values(
        WordCase{"grey 32-bit texel dithered: green lifted to 33", AxSwRasterTexTri565Z, k565, 4, 1, 0, kT32,
                 0x808080, {}, {0x8410, 0x8430, 0x8430, 0x8410}},
        WordCase{"grey with 2-byte depth: per-pixel path", AxSwRasterTexTri565Z, k565, 2, 1, 0, kT32,
                 0x808080, {}, {0x8410, 0x8410, 0x8410, 0x8410}},
        WordCase{"grey with every pixel passing", AxSwRasterTexTri565Z, k565, 4, 7, 0, kT32, 0x808080, {},
                 {0x8410, 0x8410, 0x8410, 0x8410}},
        WordCase{"grey, undithered", AxSwRasterTexTri565NdZ, k565, 4, 1, 0, kT32, 0x808080, {},
                 {0x8410, 0x8410, 0x8410, 0x8410}},
        WordCase{"grey without depth", AxSwRasterTexTri565NoZ, k565, 0, 0, 0, kT32, 0x808080, {},
                 {0x8410, 0x8410, 0x8410, 0x8410}},
        WordCase{"124 dithered, 5-5-5", AxSwRasterTexTri555Z, k555, 4, 1, 0, kT32, 0x7C7C7C, {},
                 {0xBDEF, 0xC210, 0xC210, 0xBDEF}},
        WordCase{"124 dithered, 5-6-5", AxSwRasterTexTri565Z, k565, 4, 1, 0, kTA32, 0xFF7C7C7C, {},
                 {0x7BEF, 0x8410, 0x8410, 0x7BEF}},
        WordCase{"black 32-bit texel, 5-6-5", AxSwRasterTexTri565Z, k565, 4, 1, 0, kT32, 0, {},
                 {0, 0x20, 0x20, 0}},
        WordCase{"black 32-bit texel, 5-5-5", AxSwRasterTexTri555Z, k555, 4, 1, 0, kT32, 0, {},
                 {0x8000, 0x8000, 0x8000, 0x8000}},
        WordCase{"white 32-bit texel, 5-6-5", AxSwRasterTexTri565Z, k565, 4, 1, 0, kT32, 0xFFFFFF, {},
                 {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
        WordCase{"white 32-bit texel, 5-5-5", AxSwRasterTexTri555Z, k555, 4, 1, 0, kT32, 0xFFFFFF, {},
                 {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
        WordCase{"alpha 127 writes nothing", AxSwRasterTexTri555NdZ, k555, 4, 1, 0, kTA32, 0x7FFFFFFF, {},
                 {kClear16, kClear16, kClear16, kClear16}},
        WordCase{"alpha 128 is drawn, top bit set", AxSwRasterTexTri555NdNoZ, k555, 0, 0, 0, kTA32,
                 0x80000000, {}, {0x8000, 0x8000, 0x8000, 0x8000}},
        WordCase{"top five bits of 0x808080", AxSwRasterTexTri555NdZ, k555, 2, 1, 0, kT32, 0x808080, {},
                 {0xC210, 0xC210, 0xC210, 0xC210}},
        WordCase{"top five bits of 0x808080 without depth", AxSwRasterTexTri555NoZ, k555, 0, 0, 0, kT32,
                 0x808080, {}, {0xC210, 0xC210, 0xC210, 0xC210}},
        WordCase{"0xFFFFFF", AxSwRasterTexTri555NdNoZ, k555, 0, 0, 0, kT32, 0xFFFFFF, {},
                 {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
        WordCase{"kind-1 texel by the per-pixel path", AxSwRasterTexTri565Z, k565, 2, 7, 0, kT555, 0x4210, {},
                 {0x8430, 0x8430, 0x8430, 0x8430}}),
    AxSwCaseName{});
// clang-format on

// Every member, depth mode and path: 16-bit texels convert by shifts alone.
TEST(AxSwTexTri16, SixteenBitTexelsConvertAlikeInEveryMemberAndPath) {
    const struct {
        uint32_t texel, in565, in555;
    } kTexels[] = {{0x7FFF, 0xFFFF, 0xFFFF}, {0x0000, 0x0000, 0x8000}, {0x4210, 0x8430, 0xC210},
                   {0xC210, 0x8430, 0xC210}, {0x7C00, 0xF800, 0xFC00}, {0x03E0, 0x07E0, 0x83E0},
                   {0x0200, 0x0420, 0x8200}, {0x001F, 0x001F, 0x801F}};
    for (const Member16& m : kPlain16)
        for (const auto& k : kTexels)
            for (int bytes : {0, 2, 4})
                for (uint32_t state : {1u, 7u}) {
                    if (m.depth != (bytes != 0))
                        continue;
                    TestTarget t(8, 8, m.target, bytes, kClear16);
                    t.ras.depthTest = state;
                    TestTexture tex(kT555, 2, 2, false, k.texel);
                    t.ras.texture = &tex.view;
                    DrawCover(m.fn, t, {});
                    const uint32_t w = m.target == k565 ? k.in565 : k.in555;
                    EXPECT_TRUE(FollowsPattern(t, {w, w, w, w}))
                        << m.name << " texel " << k.texel << " depth " << bytes << " state " << state;
                }
}

TEST(AxSwTexTri16, ClearTopBitLeavesPixelAndDepthOnTheFourPixelPathAndWritesDepthPerPixel) {
    for (const Member16& m : kPlain16) {
        for (uint32_t state : {1u, 7u}) {
            TestTarget t(8, 8, m.target, 4, kClear16);
            t.ras.depthTest = state;
            TestTexture tex(kT1555, 2, 2, false, 0x4210);
            t.ras.texture = &tex.view;
            DrawCover(m.fn, t, {});
            EXPECT_EQ(t.Get(3, 3), kClear16) << m.name;
            const bool depthWritten = m.depth && state == 7;
            EXPECT_EQ(t.Depth(3, 3) != 0xFFFFFFFFu, depthWritten) << m.name << " state " << state;
        }
    }
}

// A texture of mixed texels of one kind.
TestTexture Mixed(int32_t kind, uint32_t seed) {
    TestTexture tex(kind, 3, 3, false);
    std::mt19937 rng(seed);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            tex.Set(0, x, y, rng() | (kind == kTA32 ? 0x80000000u : 0));
    return tex;
}

// The no-dither flag changes a plain member's pixels only for 32-bit texels
// drawn with depth into 4-byte elements, every pixel tested.
TEST(AxSwTexTri16, NoDitherMattersOnlyForWideTexelsOverFourByteDepth) {
    const struct {
        const Member16& dithered;
        const Member16& undithered;
    } kPairs[] = {{kPlain16[0], kPlain16[2]},
                  {kPlain16[1], kPlain16[3]},
                  {kPlain16[4], kPlain16[6]},
                  {kPlain16[5], kPlain16[7]}};
    for (const auto& p : kPairs)
        for (int32_t kind : {kT555, kT1555, kT32, kTA32})
            for (int bytes : {2, 4})
                for (uint32_t state : {1u, 7u}) {
                    TestTexture tex = Mixed(kind, 3);
                    TestTarget a(16, 16, p.dithered.target, bytes, kClear16),
                        b(16, 16, p.dithered.target, bytes, kClear16);
                    a.ras.texture = b.ras.texture = &tex.view;
                    a.ras.depthTest = b.ras.depthTest = state;
                    DrawCover(p.dithered.fn, a, {});
                    DrawCover(p.undithered.fn, b, {});
                    const bool differs =
                        p.dithered.depth && (kind == kT32 || kind == kTA32) && bytes == 4 && state != 7;
                    EXPECT_EQ(a.colour != b.colour, differs)
                        << p.dithered.name << " kind " << kind << " depth " << bytes << " state " << state;
                }
}

// Depth held as 0x8000 in 2-byte elements, drawn at a depth whose high half is
// 0x8000 and whose low half is below it. The per-pixel path of the members
// that test against the stored half repeated in both halves passes every
// pixel but a span's first; those that compare the high half pass none.
TEST(AxSwTexTri16, PerPixelDepthTestOfEachMember) {
    const float z = static_cast<float>((0x80001000u - 1024.0) / 4294900736.0);
    const struct {
        AxSwRasterTriFn fn;
        int32_t target;
        uint32_t mode;
        bool repeatedHalf;
    } kMembers[] = {
        {AxSwRasterTexTri555Z, k555, 0, true},        {AxSwRasterTexTri565Z, k565, 0, true},
        {AxSwRasterTexTri565NdZ, k565, 0, true},      {AxSwRasterTexTri555NdZ, k555, 0, false},
        {AxSwRasterLitTexTri555Z, k555, 1, true},     {AxSwRasterLitTexTri555NdZ, k555, 1, true},
        {AxSwRasterLitTexTri565Z, k565, 1, false},    {AxSwRasterLitTexTri565NdZ, k565, 1, false},
        {AxSwRasterCutoutTexTri555Z, k555, 4, false}, {AxSwRasterCutoutTexTri555NdZ, k555, 4, false},
        {AxSwRasterCutoutTexTri565Z, k565, 4, false}, {AxSwRasterCutoutTexTri565NdZ, k565, 4, false},
    };
    for (const auto& m : kMembers) {
        TestTarget t(8, 8, m.target, 2, kClear16);
        t.FillDepth(0x8000);
        t.ras.textureMode = m.mode;
        TestTexture tex(kT32, 2, 2, false, 0x808080); // 32-bit texels over 2-byte depth: per pixel
        t.ras.texture = &tex.view;
        // The long edge is the left side: rows start at column 0 and run right.
        m.fn(t.ras, TV(0, 0, 0, 0, z), TV(8, 4, 1, 0.5f, z), TV(0, 8, 0, 1, z), 0);
        for (int y = 1; y < 7; ++y) {
            EXPECT_EQ(t.Get(0, y), kClear16) << "row " << y;
            EXPECT_EQ(t.Get(1, y) != kClear16, m.repeatedHalf)
                << "member " << (&m - kMembers) << " row " << y;
        }
    }
}

// A long edge on the left at x = 0.75 lies a whole pixel from the point x +
// 0.75 of column 1: the distance 32 samples as 31, just short of the texel
// boundary that u reaches one pixel from the edge.
TEST(AxSwTexTri16, DistanceOfAWholePixelTakesTheLastSubpixelEntry) {
    TestTexture tex(kT555, 3, 0, false);
    for (int32_t x = 0; x < 8; ++x)
        tex.Set(0, x, 0, static_cast<uint32_t>(x) * 0x0421);
    for (const Member16& m : kPlain16) {
        TestTarget t(12, 8, m.target, m.depth ? 4 : 0, kClear16);
        t.ras.texture = &tex.view;
        m.fn(t.ras, TV(0.75f, 0, 0, 0.5f), TV(8.75f, 4, 1, 0.5f), TV(0.75f, 8, 0, 0.5f), 0);
        const uint32_t column0 = m.target == k565 ? 0x0000u : 0x8000u;
        for (int y = 1; y < 7; ++y)
            EXPECT_EQ(t.Get(1, y), column0) << m.name << " row " << y;
    }
}

} // namespace
