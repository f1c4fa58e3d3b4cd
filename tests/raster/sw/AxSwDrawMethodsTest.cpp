// The drawing routines as callers reach them: through the slots of a software
// engine draw context on a memory pixmap, after the engine's method selection.
#include <gtest/gtest.h>

#include <vector>

#include "raster/Ax.h"

namespace {

// Owns the pixmap and the context drawing into it. The device carries the address of the vector's
// storage, so the vector must not be reallocated while the context lives.
struct MemoryContext {
    std::vector<uint32_t> pixels;
    TAxEngine* engine = nullptr;
    TAxDrawContext* ctx = nullptr;

    MemoryContext(uint32_t pixelType, int32_t pixelBytes, uint32_t flags, int32_t w = 16, int32_t h = 16)
        : pixels(size_t(w) * h * pixelBytes / 4 + 1, 0) {
        TAxDevice device{};
        device.kind = kAxDevice_Memory;
        device.memory = {w * pixelBytes, pixelType, w, h, pixels.data()};
        // Undoes a disable left by another test in the same process.
        AxEngineEnable(0, 0);
        engine = AxDeviceGetFirstEngine(&device);
        const TAxRect rect{0, w, 0, h};
        if (engine) {
            // ASSERT_EQ cannot be used in a constructor, so each test checks ctx itself before
            // drawing.
            EXPECT_EQ(AxDrawContextNew(&device, &rect, nullptr, engine, flags, &ctx), kAxErr_None);
        }
        if (ctx)
            ctx->beginFrame(ctx, nullptr, nullptr);
    }
    // The body runs before the members are destroyed, so the context goes while its pixels still
    // exist.
    ~MemoryContext() {
        if (ctx)
            AxDrawContextDelete(ctx);
    }
    // Valid only for 32-bit pixmaps of the default width of 16.
    uint32_t At32(int x, int y) const { return pixels[size_t(y) * 16 + x]; }
};

TAxShadedVertex SV(float x, float y, float r, float g, float b, float z = 0.5f) {
    return {x, y, z, 1, r, g, b, 1};
}

TAxTexturedVertex TV(float x, float y, float u, float v) {
    return {x, y, 0.5f, 1, 0, 0, 0, 1, u, v, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
}

TEST(AxSwDrawMethods, ShadedTrianglesDrawThroughTheSelectedSlot) {
    MemoryContext m(kAxPixel_ARGB32, 4, 0);
    ASSERT_NE(m.ctx, nullptr);
    // The corner triangle used in most tests here; pixel (2, 2) lies well inside it, away from any
    // edge rule.
    const TAxShadedVertex a = SV(0, 0, 1, 0, 0), b = SV(16, 0, 1, 0, 0), c = SV(0, 16, 1, 0, 0);
    m.ctx->fillShadedTriangle(m.ctx, &a, &b, &c, 0);
    EXPECT_EQ(m.At32(2, 2), 0xFFFF0000u);
    // Depth on: a farther triangle loses; with depth off it draws.
    const TAxShadedVertex d = SV(0, 0, 0, 0, 1, 0.9f), e = SV(16, 0, 0, 0, 1, 0.9f),
                          f = SV(0, 16, 0, 0, 1, 0.9f);
    m.ctx->fillShadedTriangle(m.ctx, &d, &e, &f, 0);
    EXPECT_EQ(m.At32(2, 2), 0xFFFF0000u);
    // The same blue triangle at depth 0.9 lost against the 0.5 stored by the red one; only the
    // state changes between the two draws.
    m.ctx->setIntState(m.ctx, kAxState_DepthTest, 0);
    m.ctx->fillShadedTriangle(m.ctx, &d, &e, &f, 0);
    EXPECT_EQ(m.At32(2, 2), 0xFF0000FFu);
}

TEST(AxSwDrawMethods, DepthStateWithoutADepthBufferDrawsWithoutDepth) {
    MemoryContext m(kAxPixel_ARGB32, 4, kAxContext_NoDepthBuffer);
    ASSERT_NE(m.ctx, nullptr);
    m.ctx->setIntState(m.ctx, kAxState_DepthTest, 1);
    const TAxShadedVertex a = SV(0, 0, 0, 1, 0), b = SV(16, 0, 0, 1, 0), c = SV(0, 16, 0, 1, 0);
    // Both the state and the bias flag ask for depth work on a context that has no buffer for it.
    m.ctx->fillShadedTriangle(m.ctx, &a, &b, &c, kAxTriangle_DepthBias);
    EXPECT_EQ(m.At32(1, 1), 0xFF00FF00u);
    // No pixel is checked: the point and line slots just have to cope without a depth buffer too.
    m.ctx->plotPoint(m.ctx, &a);
    m.ctx->plotLine(m.ctx, &a, &c);
}

TEST(AxSwDrawMethods, LitTextureDrawsThroughTheTextureSlot) {
    MemoryContext m(kAxPixel_ARGB32, 4, 0);
    ASSERT_NE(m.ctx, nullptr);
    // Each five-bit channel of 0x4210 is 16, which widens to 132. Then 64 x 132 = 8448, shifted
    // right by 7 gives 66, and 128 + 66 = 194, or 0xC2.
    std::vector<uint16_t> texels(16, 0x4210);
    const TAxImage level{4, 4, 8, texels.data()};
    TAxTexture texture = nullptr;
    ASSERT_EQ(AxTextureNew(m.engine, 0, kAxPixel_RGB555, &level, &texture), kAxErr_None);
    m.ctx->setPointerState(m.ctx, kAxState_Texture, texture);
    m.ctx->setIntState(m.ctx, kAxState_TextureMode, kAxTextureMode_Diffuse | kAxTextureMode_Highlight);
    const TAxTexturedVertex a = TV(0, 0, 0, 0), b = TV(16, 0, 1, 0), c = TV(0, 16, 0, 1);
    m.ctx->fillTexturedTriangle(m.ctx, &a, &b, &c, 0);
    EXPECT_EQ(m.At32(2, 2), 0xFFC2C2C2u); // 128 + (64 x 132) >> 7
    // Unset before the texture is deleted, so the context does not keep naming a dead one.
    m.ctx->setPointerState(m.ctx, kAxState_Texture, nullptr);
    AxTextureDelete(m.engine, texture);
}

// The texture state may name a texture deleted while current, or a value the
// engine never handed out: textured triangles then draw nothing.
TEST(AxSwDrawMethods, UnknownCurrentTextureDrawsNothing) {
    MemoryContext m(kAxPixel_ARGB32, 4, 0);
    ASSERT_NE(m.ctx, nullptr);
    // The triangles below share one depth; with the test off, an empty pixel can only be due to
    // the texture.
    m.ctx->setIntState(m.ctx, kAxState_DepthTest, 0);
    std::vector<uint16_t> texels(16, 0x7FFF);
    const TAxImage level{4, 4, 8, texels.data()};
    TAxTexture texture = nullptr;
    ASSERT_EQ(AxTextureNew(m.engine, 0, kAxPixel_RGB555, &level, &texture), kAxErr_None);
    const TAxTexturedVertex a = TV(0, 0, 0, 0), b = TV(16, 0, 1, 0), c = TV(0, 16, 0, 1);
    m.ctx->setPointerState(m.ctx, kAxState_Texture, texture);
    m.ctx->fillTexturedTriangle(m.ctx, &a, &b, &c, 0);
    EXPECT_EQ(m.At32(2, 2), 0xFFFFFFFFu) << "a live texture draws";
    // Same size, so the storage stays where the context expects it, and anything drawn from here
    // on shows up against zero.
    m.pixels.assign(m.pixels.size(), 0);
    AxTextureDelete(m.engine, texture); // still current
    m.ctx->fillTexturedTriangle(m.ctx, &a, &b, &c, 0);
    EXPECT_EQ(m.At32(2, 2), 0u) << "a deleted texture";
    // Addresses the engine never issued: one into the caller's texels, and the
    // bits of a float given through the float setter.
    m.ctx->setPointerState(m.ctx, kAxState_Texture, texels.data());
    m.ctx->fillTexturedTriangle(m.ctx, &a, &b, &c, 0);
    // Overwrites the texture state through another setter, so the engine cannot rely on the
    // pointer setter to vet values.
    m.ctx->setFloatState(m.ctx, kAxState_Texture, 1.5f);
    m.ctx->fillTexturedTriangle(m.ctx, &a, &b, &c, 0);
    EXPECT_EQ(m.At32(2, 2), 0u) << "values never issued";
    m.ctx->setPointerState(m.ctx, kAxState_Texture, nullptr);
}

TEST(AxSwDrawMethods, PointsLinesAndBitmapsDrawThroughTheirSlots) {
    MemoryContext m(kAxPixel_ARGB32, 4, 0);
    ASSERT_NE(m.ctx, nullptr);
    m.ctx->setIntState(m.ctx, kAxState_DepthTest, 0);
    const TAxShadedVertex p = SV(3.7f, 2.2f, 1, 1, 1);
    m.ctx->plotPoint(m.ctx, &p);
    // Coordinates are cut down to whole pixels: (3.7, 2.2) lands on (3, 2).
    EXPECT_EQ(m.At32(3, 2), 0xFFFFFFFFu);
    const TAxShadedVertex l0 = SV(0, 5.5f, 0, 1, 0), l1 = SV(10, 5.5f, 0, 1, 0);
    m.ctx->plotLine(m.ctx, &l0, &l1);
    EXPECT_EQ(m.At32(9, 5), 0xFF00FF00u);
    // The end point is left out: a line from x = 0 to 10 fills columns 0 to 9.
    EXPECT_EQ(m.At32(10, 5), 0u);
    std::vector<uint32_t> image(4, 0x80123456);
    const TAxImage img{2, 2, 8, image.data()};
    TAxBitmap bitmap = nullptr;
    ASSERT_EQ(AxBitmapNew(m.engine, 0, kAxPixel_ARGB32, &img, &bitmap), kAxErr_None);
    const TAxShadedVertex at = SV(14.5f, 14.5f, 0, 0, 0);
    m.ctx->blitBitmap(m.ctx, &at, bitmap);
    // The source alpha of 0x80 neither blends nor is copied: the colour arrives unchanged with
    // alpha 0xFF.
    EXPECT_EQ(m.At32(15, 15), 0xFF123456u);
    AxBitmapDelete(m.engine, bitmap);
}

} // namespace
