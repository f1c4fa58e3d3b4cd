// Helpers of the 16-bit member tests: an 8 x 8 target covered exactly by two
// triangles, and the 2 x 2 pattern every covered pixel must follow.
#pragma once

#include "raster/sw/AxSwDrawRoutines16.h"
#include "tests/raster/sw/AxSwTestTarget.h"

constexpr int32_t k555 = kAxSwPixel_ARGB1555, k565 = kAxSwPixel_RGB565;
constexpr int32_t kT555 = kAxSwPixel_RGB555, kT1555 = kAxSwPixel_ARGB1555, kT32 = kAxSwPixel_RGB32,
                  kTA32 = kAxSwPixel_ARGB32;
constexpr uint32_t kClear16 = 0x5555;

// A vertex colour whose 8.16 value has the integer part `level`.
inline float Level(int level) {
    return (level + 0.2f) / 255.8f;
}

// Vertex colour, diffuse and highlight channels of every vertex.
struct Shade {
    float r = 0, g = 0, b = 0;
    float diffuse = 0, highlight = 0;
};

// Fills the whole target with two triangles sharing its diagonal, texture
// coordinates running 0 to 1 across it.
inline void DrawCover(AxSwRasterTriFn fn, TestTarget& t, const Shade& s, float z = 0.5f) {
    const float w = static_cast<float>(t.width), h = static_cast<float>(t.height);
    auto tv = [&](float x, float y) {
        AxSwVertexIn v = TV(x, y, x / w, y / h, z);
        v.red = s.r, v.green = s.g, v.blue = s.b;
        v.diffuseRed = v.diffuseGreen = v.diffuseBlue = s.diffuse;
        v.highlightRed = v.highlightGreen = v.highlightBlue = s.highlight;
        return v;
    };
    fn(t.ras, tv(0, 0), tv(w, 0), tv(0, h), 0);
    fn(t.ras, tv(w, 0), tv(w, h), tv(0, h), 0);
}

// Every pixel equals pattern[(y odd) * 2 + (x odd)]: (even, even), (odd,
// even), (even, odd), (odd, odd).
inline ::testing::AssertionResult FollowsPattern(TestTarget& t, const uint32_t (&pattern)[4]) {
    for (int32_t y = 0; y < t.height; ++y)
        for (int32_t x = 0; x < t.width; ++x) {
            const uint32_t want = pattern[(y & 1) * 2 + (x & 1)];
            if (t.Get(x, y) != want)
                return ::testing::AssertionFailure()
                       << std::hex << "pixel " << std::dec << x << "," << y << " is 0x" << std::hex
                       << t.Get(x, y) << ", not 0x" << want;
        }
    return ::testing::AssertionSuccess();
}

// One drawing of the covered target and the 2 x 2 pattern of words it must
// give at (even, even), (odd, even), (even, odd) and (odd, odd).
struct WordCase {
    const char* name;
    AxSwRasterTriFn fn;
    int32_t target, depthBytes;
    uint32_t depthState, mode;
    int32_t kind; // texel kind of a texture of one texel value; 0 for no texture
    uint32_t texel;
    Shade shade;
    uint32_t expected[4];
};

class Word16 : public ::testing::TestWithParam<WordCase> {};

// A member, its name and what it serves.
struct Member16 {
    const char* name;
    AxSwRasterTriFn fn;
    int32_t target;
    bool depth;
    bool dither;
};

#define AX_SW_TEST_MEMBER(name, target, depth, dither)                                                       \
    Member16 {                                                                                               \
#name, AxSwRaster##name, target, depth, dither                                                       \
    }

// clang-format off
inline const Member16 kShaded16[] = {
    AX_SW_TEST_MEMBER(ShadedTri555Z, k555, true, true),
    AX_SW_TEST_MEMBER(ShadedTri555NoZ, k555, false, true),
    AX_SW_TEST_MEMBER(ShadedTri555NdZ, k555, true, false),
    AX_SW_TEST_MEMBER(ShadedTri555NdNoZ, k555, false, false),
    AX_SW_TEST_MEMBER(ShadedTri565Z, k565, true, true),
    AX_SW_TEST_MEMBER(ShadedTri565NoZ, k565, false, true),
    AX_SW_TEST_MEMBER(ShadedTri565NdZ, k565, true, false),
    AX_SW_TEST_MEMBER(ShadedTri565NdNoZ, k565, false, false),
};
inline const Member16 kPlain16[] = {
    AX_SW_TEST_MEMBER(TexTri555Z, k555, true, true),
    AX_SW_TEST_MEMBER(TexTri555NoZ, k555, false, true),
    AX_SW_TEST_MEMBER(TexTri555NdZ, k555, true, false),
    AX_SW_TEST_MEMBER(TexTri555NdNoZ, k555, false, false),
    AX_SW_TEST_MEMBER(TexTri565Z, k565, true, true),
    AX_SW_TEST_MEMBER(TexTri565NoZ, k565, false, true),
    AX_SW_TEST_MEMBER(TexTri565NdZ, k565, true, false),
    AX_SW_TEST_MEMBER(TexTri565NdNoZ, k565, false, false),
};
inline const Member16 kLit16[] = {
    AX_SW_TEST_MEMBER(LitTexTri555Z, k555, true, true),
    AX_SW_TEST_MEMBER(LitTexTri555NoZ, k555, false, true),
    AX_SW_TEST_MEMBER(LitTexTri555NdZ, k555, true, false),
    AX_SW_TEST_MEMBER(LitTexTri555NdNoZ, k555, false, false),
    AX_SW_TEST_MEMBER(LitTexTri565Z, k565, true, true),
    AX_SW_TEST_MEMBER(LitTexTri565NoZ, k565, false, true),
    AX_SW_TEST_MEMBER(LitTexTri565NdZ, k565, true, false),
    AX_SW_TEST_MEMBER(LitTexTri565NdNoZ, k565, false, false),
};
inline const Member16 kCutout16[] = {
    AX_SW_TEST_MEMBER(CutoutTexTri555Z, k555, true, true),
    AX_SW_TEST_MEMBER(CutoutTexTri555NoZ, k555, false, true),
    AX_SW_TEST_MEMBER(CutoutTexTri555NdZ, k555, true, false),
    AX_SW_TEST_MEMBER(CutoutTexTri555NdNoZ, k555, false, false),
    AX_SW_TEST_MEMBER(CutoutTexTri565Z, k565, true, true),
    AX_SW_TEST_MEMBER(CutoutTexTri565NoZ, k565, false, true),
    AX_SW_TEST_MEMBER(CutoutTexTri565NdZ, k565, true, false),
    AX_SW_TEST_MEMBER(CutoutTexTri565NdNoZ, k565, false, false),
};

// clang-format on

#undef AX_SW_TEST_MEMBER
