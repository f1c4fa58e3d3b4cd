// The 16-bit members as callers reach them: the engine's selection puts the
// member for the pixel type, the no-dither flag, the depth state and the
// texture mode into slots 8 and 9, and the slots draw 16-bit words.
#include <gtest/gtest.h>

#include <vector>

#include "raster/Ax.h"
#include "raster/sw/AxSwTriangles.h"

namespace {

// Owns the pixels and the context that draws into them. ctx stays null when no engine is found, so
// each test asserts it before use.
struct Pixmap16 {
    std::vector<uint16_t> pixels = std::vector<uint16_t>(16 * 16, 0);
    TAxDrawContext* ctx = nullptr;

    Pixmap16(uint32_t pixelType, uint32_t flags) {
        TAxDevice device{};
        device.kind = kAxDevice_Memory;
        // 32 is the length of a row in bytes, 16 pixels of 2 bytes each, and must change with the
        // width.
        device.memory = {32, pixelType, 16, 16, pixels.data()};
        AxEngineEnable(0, 0);
        TAxEngine* engine = AxDeviceGetFirstEngine(&device);
        const TAxRect rect{0, 16, 0, 16};
        if (engine != nullptr) {
            // A constructor cannot use ASSERT macros, because they return from the function, so a
            // failure is only recorded here.
            EXPECT_EQ(AxDrawContextNew(&device, &rect, nullptr, engine, flags, &ctx), kAxErr_None);
        }
        if (ctx != nullptr)
            ctx->beginFrame(ctx, nullptr, nullptr);
    }
    // The body runs before the members are destroyed, so the context is deleted while its pixels
    // still exist.
    ~Pixmap16() {
        if (ctx != nullptr)
            AxDrawContextDelete(ctx);
    }
};

using Shaded = TAxShadedTriangleMethod;
using Textured = TAxTexturedTriangleMethod;

// Slots 8 and 9 for depth state 1 and 0, for texture modes 0 (plain), 3 (lit) and 4 (cutout).
struct Row {
    // Filled by position from AX_SW_ROW. Fields of one function type can be swapped without a
    // compile error, so both orders must change together.
    uint32_t pixelType, flags;
    Shaded shadedZ, shadedNoZ;
    Textured plainZ, plainNoZ, litZ, litNoZ, cutoutZ, cutoutNoZ;
};

// Pastes f between a prefix and Z or NoZ: Tri565Nd yields AxSwLitTexTri565NdNoZ, for example.
#define AX_SW_ROW(type, flags, f)                                                                            \
    Row {                                                                                                    \
        type, flags, AxSwShaded##f##Z, AxSwShaded##f##NoZ, AxSwTex##f##Z, AxSwTex##f##NoZ, AxSwLitTex##f##Z, \
            AxSwLitTex##f##NoZ, AxSwCutoutTex##f##Z, AxSwCutoutTex##f##NoZ                                   \
    }

TEST(AxSwTri16, SelectionInstallsTheMemberForTheContext) {
    const Row kRows[] = {
        AX_SW_ROW(kAxPixel_ARGB1555, 0, Tri555), AX_SW_ROW(kAxPixel_ARGB1555, kAxContext_NoDither, Tri555Nd),
        AX_SW_ROW(kAxPixel_RGB565, 0, Tri565), AX_SW_ROW(kAxPixel_RGB565, kAxContext_NoDither, Tri565Nd)};
    for (const Row& r : kRows) {
        Pixmap16 p(r.pixelType, r.flags);
        ASSERT_NE(p.ctx, nullptr);
        for (uint32_t depth : {1u, 0u}) {
            // The slots are read right after each state change, with no new frame between. When
            // depth goes to 0 the texture mode is still 4 from the previous round, so the shaded
            // slot must follow the depth state whatever the texture mode is.
            p.ctx->setIntState(p.ctx, kAxState_DepthTest, depth);
            EXPECT_EQ(p.ctx->fillShadedTriangle, depth ? r.shadedZ : r.shadedNoZ);
            const struct {
                uint32_t mode;
                Textured z, noZ;
            } kModes[] = {{0, r.plainZ, r.plainNoZ},
                          {8, r.plainZ, r.plainNoZ},
                          {3, r.litZ, r.litNoZ},
                          {4, r.cutoutZ, r.cutoutNoZ}};
            for (const auto& m : kModes) {
                p.ctx->setIntState(p.ctx, kAxState_TextureMode, m.mode);
                EXPECT_EQ(p.ctx->fillTexturedTriangle, depth ? m.z : m.noZ)
                    << r.pixelType << " mode " << m.mode;
            }
        }
    }
}

#undef AX_SW_ROW

TEST(AxSwTri16, ShadedSlotDrawsDitheredOrUnditheredWords) {
    // Times 255.8 this is 125.2, so the integer part is 125 with 0.2 to spare against rounding
    // down to 124.
    const float c = (125 + 0.2f) / 255.8f;
    const TAxShadedVertex a{0, 0, 0.5f, 1, c, c, c, 1}, b{16, 0, 0.5f, 1, c, c, c, 1},
        d{0, 16, 0.5f, 1, c, c, c, 1};
    const struct {
        uint32_t pixelType, flags;
        uint16_t even, odd; // at (0, 0) and (1, 0)
    } kCases[] = {{kAxPixel_ARGB1555, 0, 0xBDEF, 0xC210},
                  {kAxPixel_ARGB1555, kAxContext_NoDither, 0xBDEF, 0xBDEF},
                  {kAxPixel_RGB565, 0, 0x7BEF, 0x8410},
                  {kAxPixel_RGB565, kAxContext_NoDither | kAxContext_WideDepth, 0x7BEF, 0x7BEF}};
    // The two pixels are neighbours and so have opposite dither parity: with dither the channels
    // go from 15 to 16 in 5-5-5, and without it both words are equal.
    for (const auto& k : kCases) {
        Pixmap16 p(k.pixelType, k.flags);
        ASSERT_NE(p.ctx, nullptr);
        p.ctx->fillShadedTriangle(p.ctx, &a, &b, &d, 0);
        EXPECT_EQ(p.pixels[0], k.even) << k.pixelType;
        EXPECT_EQ(p.pixels[1], k.odd) << k.pixelType;
    }
}

} // namespace
