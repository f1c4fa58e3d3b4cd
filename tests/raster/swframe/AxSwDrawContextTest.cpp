/*
 * Builds drawing contexts of the software engine over caller memory, windows and surfaces, then
 * looks inside the engine's own context to see what creation stored there. A typical test makes a
 * device description, passes it with a rectangle to AxDrawContextNew, checks the error and the
 * recorded fields, and deletes the context. Rectangles are written left, right, top, bottom, with
 * right and bottom excluded. The surface tests share a fixture that holds one context between Make
 * and TearDown. The last two tests create no context: they check the lookup tables and the
 * engine's method getter.
 */
#include "SwTestSupport.h"

#include "raster/sw/AxSwTriangles.h"

#include <memory>

namespace {

// Lets a unique_ptr own a window DC. In the loop that uses it the DC is declared before the
// context, and the context is deleted by hand, so the DC is released last.
struct PlatDCDeleter {
    void operator()(PlatDC* dc) const { PlatDeleteDC(dc); }
};
using WindowDC = std::unique_ptr<PlatDC, PlatDCDeleter>;

TEST(AxSwDrawContext, NewContextHasVersion3AndEverySlot) {
    MemoryTarget t(kAxPixel_ARGB32, 8, 8, 4);
    ASSERT_EQ(t.result, kAxErr_None);
    EXPECT_EQ(t.context->version, 3u);
    // The method slots are walked as one block of kAxSlotCount pointers starting at setFloatState.
    // A member of another size, or one placed among them, would shift every later read. memcpy
    // takes the bytes without treating a typed method pointer as a TAxMethod object.
    const auto* slots = reinterpret_cast<const TAxMethod*>(&t.context->setFloatState);
    for (int i = 0; i < kAxSlotCount; ++i) {
        TAxMethod f;
        std::memcpy(&f, reinterpret_cast<const uint8_t*>(slots) + i * sizeof(TAxMethod), sizeof f);
        EXPECT_NE(f, nullptr) << "slot " << i;
    }
    EXPECT_EQ(t.context->beginFrame, &AxSwBeginFrame);
    EXPECT_EQ(t.context->setNotice, &AxSwSetNotice);
    EXPECT_EQ(t.context->plotPoint, &AxSwPlotPoint);
    EXPECT_EQ(t.context->blitBitmap, &AxSwBlitBitmap);
    EXPECT_EQ(t.Sw()->drawContext, t.context);
    // A fresh context already counts as having a frame begun, before any beginFrame call.
    EXPECT_EQ(t.Sw()->frameBegun, 1);
    // Without the wide-depth flag a depth element takes 2 bytes.
    EXPECT_EQ(t.Sw()->depthBytes, 2);
    EXPECT_NE(t.Sw()->depthBuffer, nullptr);
}

TEST(AxSwDrawContext, InitialStatesAreSet) {
    MemoryTarget t(kAxPixel_ARGB32, 4, 4, 4);
    TAxDrawContext* c = t.context;
    EXPECT_EQ(c->getIntState(c, kAxState_DepthTest), 1u);
    EXPECT_EQ(c->getFloatState(c, kAxState_BackgroundRed), 0.0f);
    EXPECT_EQ(c->getFloatState(c, kAxState_Float5), 1.0f);
    // This is 2 to the power of -22, which a float holds exactly, so an exact comparison is right
    // here.
    EXPECT_EQ(c->getFloatState(c, kAxState_Float6), 1.0f / 4194304.0f);
    EXPECT_EQ(c->getFloatState(c, kAxState_Float7), 1.0f);
    EXPECT_EQ(c->getIntState(c, kAxState_Smoothing), 1u);
    EXPECT_EQ(c->getIntState(c, kAxState_TextureMode), 0u);
    EXPECT_EQ(c->getPointerState(c, kAxState_Texture), nullptr);
    // Both depth flags are given: the no-depth flag wins, leaving no buffer and zero bytes per
    // element, and the depth test state starts at 0 instead of 1.
    MemoryTarget noDepth(kAxPixel_ARGB32, 4, 4, 4, kAxContext_NoDepthBuffer | kAxContext_WideDepth);
    EXPECT_EQ(noDepth.context->getIntState(noDepth.context, kAxState_DepthTest), 0u);
    EXPECT_EQ(noDepth.Sw()->depthBytes, 0);
    EXPECT_EQ(noDepth.Sw()->depthBuffer, nullptr);
    MemoryTarget wide(kAxPixel_ARGB32, 4, 4, 4, kAxContext_WideDepth);
    EXPECT_EQ(wide.Sw()->depthBytes, 4);
}

TEST(AxSwDrawContext, CacheFlagImpliesDoubleBuffer) {
    MemoryTarget t(kAxPixel_ARGB32, 2, 2, 4, kAxContext_Cache);
    // Only the cache flag was passed in, so the second bit was added during creation.
    EXPECT_EQ(t.Sw()->flags, kAxContext_Cache | kAxContext_DoubleBuffer);
}

TEST(AxSwDrawContext, MemoryRectangleOffsetsTheFirstPixel) {
    // Columns 3 to 6 and rows 2 to 4, hence a context of 4 x 3 pixels.
    const TAxRect rect{3, 7, 2, 5};
    MemoryTarget t(kAxPixel_RGB565, 10, 8, 2, 0, &rect);
    ASSERT_EQ(t.result, kAxErr_None);
    // A row of ten 2-byte pixels is 20 bytes, so the context's first pixel lies 2 * 20 + 3 * 2 =
    // 46 bytes into the pixmap.
    EXPECT_EQ(t.Sw()->pixels, t.Pixels() + 2 * 20 + 3 * 2);
    EXPECT_EQ(t.Sw()->width, 4);
    EXPECT_EQ(t.Sw()->height, 3);
    EXPECT_EQ(t.Sw()->pixelBytes, 2);
    EXPECT_EQ(t.Sw()->pixelType, kAxPixel_RGB565);
}

TEST(AxSwDrawContext, MemoryPixelTypesAndRectanglesAreChecked) {
    struct Case {
        uint32_t type;
        TAxRect rect;
        TAxErr expected;
    };
    const Case cases[] = {
        {kAxPixel_RGB555, {0, 4, 0, 4}, kAxErr_None},
        {kAxPixel_ARGB1555, {0, 4, 0, 4}, kAxErr_None},
        {kAxPixel_RGB32, {0, 4, 0, 4}, kAxErr_None},
        {kAxPixel_RGB24, {0, 4, 0, 4}, kAxErr_None},
        {kAxPixel_Indexed4, {0, 4, 0, 4}, kAxErr_BadParameter},
        {kAxPixel_Indexed8, {0, 4, 0, 4}, kAxErr_BadParameter},
        {9, {0, 4, 0, 4}, kAxErr_BadParameter},
        // Rectangles that do not fit the pixmap.
        {kAxPixel_ARGB32, {0, 5, 0, 4}, kAxErr_BadParameter},
        {kAxPixel_ARGB32, {-1, 3, 0, 4}, kAxErr_BadParameter},
        {kAxPixel_ARGB32, {0, 4, 1, 5}, kAxErr_BadParameter},
        {kAxPixel_ARGB32, {3, 2, 0, 4}, kAxErr_BadParameter},
    };
    // Each case uses 16-byte rows, enough for four pixels of 4 bytes, so no case here is refused
    // for its row length.
    uint32_t pixels[16] = {};
    for (const Case& c : cases) {
        const TAxDevice d = MemoryDevice(c.type, pixels, 4, 4, 16);
        TAxDrawContext* context = nullptr;
        EXPECT_EQ(AxDrawContextNew(&d, &c.rect, nullptr, SoftwareEngine(), 0, &context), c.expected)
            << "type " << c.type << " rect " << c.rect.left << "," << c.rect.right;
        AxDrawContextDelete(context);
    }
    // Rows shorter than the pixmap's width.
    const TAxDevice narrow = MemoryDevice(kAxPixel_ARGB32, pixels, 4, 4, 12);
    // This rectangle needs just 8 bytes of each row and would fit in 12. The refusal therefore
    // comes from comparing the row length with the pixmap's full width, 4 * 4 = 16 bytes.
    const TAxRect rect{0, 2, 0, 2};
    TAxDrawContext* context = nullptr;
    EXPECT_EQ(AxDrawContextNew(&narrow, &rect, nullptr, SoftwareEngine(), 0, &context), kAxErr_BadParameter);
}

TEST(AxSwDrawContext, DeviceCheckAcceptsTheRendererPixelTypesOnly) {
    uint32_t pixels[4];
    for (uint32_t type = 0; type <= 9; ++type) {
        const TAxDevice d = MemoryDevice(type, pixels, 2, 2, 8);
        const bool accepted = type == 2 || type == 4 || type == 7 || type == 8;
        EXPECT_EQ(AxSwCheckDevice(&d) == kAxErr_None, accepted) << type;
    }
    // A device of this kind passes the device check, yet creating a context on it fails below.
    // Passing AxSwCheckDevice is therefore no promise that AxDrawContextNew will succeed.
    TAxDevice kind1{};
    kind1.kind = kAxDevice_Kind1;
    EXPECT_EQ(AxSwCheckDevice(&kind1), kAxErr_None);
    const TAxRect rect{0, 2, 0, 2};
    TAxDrawContext* context = nullptr;
    EXPECT_EQ(AxDrawContextNew(&kind1, &rect, nullptr, SoftwareEngine(), 0, &context), kAxErr_BadParameter);
}

TEST(AxSwDrawContext, ClipOfAnotherKindIsRefused) {
    uint32_t pixels[4];
    const TAxDevice d = MemoryDevice(kAxPixel_ARGB32, pixels, 2, 2, 8);
    const TAxRect rect{0, 2, 0, 2};
    // The device and rectangle are acceptable, so the clip kind alone causes the refusal. The
    // caller's context pointer must stay null afterwards.
    const TAxClip clip{2, nullptr};
    TAxDrawContext* context = nullptr;
    EXPECT_EQ(AxDrawContextNew(&d, &rect, &clip, SoftwareEngine(), 0, &context), kAxErr_BadParameter);
    EXPECT_EQ(context, nullptr);
}

TEST(AxSwDrawContext, WindowContextsTakeTheDisplayFormat) {
    struct Case {
        PlatPixelLayout layout;
        uint32_t type;
        int32_t bytes;
        int32_t palettised;
    };
    // An 8-bit display gets a 32-bit drawing buffer and the palettised mark, while the other
    // layouts draw in a pixel type of their own size.
    const Case cases[] = {
        {PlatPixelLayout::RGB32, kAxPixel_ARGB32, 4, 0},    {PlatPixelLayout::RGB24, kAxPixel_RGB24, 3, 0},
        {PlatPixelLayout::RGB555, kAxPixel_ARGB1555, 2, 0}, {PlatPixelLayout::RGB565, kAxPixel_RGB565, 2, 0},
        {PlatPixelLayout::Indexed8, kAxPixel_ARGB32, 4, 1},
    };
    for (const Case& c : cases) {
        WindowDC window(PlatCreateWindowDC(200, 100, c.layout));
        const TAxDevice d = DCDevice(window.get());
        // The width is 111 - 10 = 101 pixels. Being odd, it makes the padding of rows to a
        // multiple of 4 bytes visible.
        const TAxRect rect{10, 111, 5, 25};
        TAxDrawContext* context = nullptr;
        ASSERT_EQ(AxDrawContextNew(&d, &rect, nullptr, SoftwareEngine(), 0, &context), kAxErr_None);
        const AxSwContext* sw = AxSwContextOf(context);
        EXPECT_EQ(sw->pixelType, c.type);
        EXPECT_EQ(sw->pixelBytes, c.bytes);
        EXPECT_EQ(sw->palettised, c.palettised);
        EXPECT_EQ(sw->windowTarget, 1);
        // Rounds the row up to 4 bytes: 404 stays 404 for 4-byte pixels, 303 becomes 304 for
        // 3-byte pixels, and 202 becomes 204 for 2-byte pixels.
        EXPECT_EQ(sw->rowBytes, (c.bytes * 101 + 3) & ~3);
        EXPECT_NE(sw->pixels, nullptr);
        AxDrawContextDelete(context);
    }
}

// A real 5-5-5 display answers ARGB1555. RGB555 is the answer for a display that matches neither
// layout and for a null one, so the two values must not be merged.
TEST(AxSwDrawContext, ProbeReadsTheDisplayLayout) {
    WindowDC d555(PlatCreateWindowDC(4, 4, PlatPixelLayout::RGB555));
    WindowDC d565(PlatCreateWindowDC(4, 4, PlatPixelLayout::RGB565));
    WindowDC d32(PlatCreateWindowDC(4, 4, PlatPixelLayout::RGB32));
    EXPECT_EQ(AxSwProbe16BitFormat(d555.get()), kAxPixel_ARGB1555);
    EXPECT_EQ(AxSwProbe16BitFormat(d565.get()), kAxPixel_RGB565);
    // A display whose picture is not 16-bit reads back too much: neither layout.
    EXPECT_EQ(AxSwProbe16BitFormat(d32.get()), kAxPixel_RGB555);
    EXPECT_EQ(AxSwProbe16BitFormat(nullptr), kAxPixel_RGB555);
}

// Holds the one context of a surface test. TearDown deletes whatever the pointer still holds, so a
// test that deletes the context itself must null the pointer. Make writes straight into that
// pointer, so a context from an earlier successful call has to be deleted before calling it again.
class AxSwSurfaceContext : public testing::Test {
protected:
    TAxErr Make(PlatSurface& surface, const TAxRect& rect = {0, 4, 0, 4}) {
        const TAxDevice d = SurfaceDevice(&surface);
        return AxDrawContextNew(&d, &rect, nullptr, SoftwareEngine(), 0, &context);
    }
    void TearDown() override { AxDrawContextDelete(context); }
    TAxDrawContext* context = nullptr;
};

TEST_F(AxSwSurfaceContext, FormatsGiveTheirPixelTypes) {
    struct Case {
        PlatPixelFormat format;
        TAxErr result;
        uint32_t type;
    };
    // The four altered formats each break one property of a good format: the red mask, the RGB
    // flag, the bit count and the palette flag. The 15-bit case keeps the 5-5-5 masks, which shows
    // that matching masks are not enough.
    PlatPixelFormat odd16 = PlatMemorySurface::Format555();
    odd16.redMask = 0xF00;
    PlatPixelFormat notRgb = PlatMemorySurface::Format32();
    notRgb.flags = 0;
    PlatPixelFormat bits15 = PlatMemorySurface::Format555();
    bits15.rgbBitCount = 15;
    PlatPixelFormat plain8 = PlatMemorySurface::Format8();
    plain8.flags = kPlatPixelFormat_RGB;
    const Case cases[] = {
        {PlatMemorySurface::Format555(), kAxErr_None, kAxPixel_ARGB1555},
        {PlatMemorySurface::Format565(), kAxErr_None, kAxPixel_RGB565},
        {PlatMemorySurface::Format24(), kAxErr_None, kAxPixel_RGB24},
        {PlatMemorySurface::Format32(), kAxErr_None, kAxPixel_ARGB32},
        {odd16, kAxErr_BadParameter, 0},
        {notRgb, kAxErr_BadParameter, 0},
        {bits15, kAxErr_BadParameter, 0},
        {plain8, kAxErr_BadParameter, 0},
    };
    for (const Case& c : cases) {
        PlatMemorySurface surface(8, 8, c.format);
        ASSERT_EQ(Make(surface), c.result);
        if (context != nullptr) {
            EXPECT_EQ(AxSwContextOf(context)->pixelType, c.type);
            EXPECT_EQ(AxSwContextOf(context)->pixels, nullptr); // only while a frame holds the lock
            AxDrawContextDelete(context);
            // Without this, TearDown would delete the context twice, and a refused case after it
            // could enter this block with a stale pointer.
            context = nullptr;
        }
    }
}

TEST_F(AxSwSurfaceContext, BadKindsAndUnreadableDescriptionsAreRefused) {
    PlatMemorySurface surface(8, 8, PlatMemorySurface::Format32());
    TAxDevice d = SurfaceDevice(&surface);
    const TAxRect rect{0, 4, 0, 4};
    d.surface.objectKind = 3;
    EXPECT_EQ(AxDrawContextNew(&d, &rect, nullptr, SoftwareEngine(), 0, &context), kAxErr_BadParameter);
    // objectKind no longer holds the refused value 3, so the next refusal is down to surfaceKind.
    d.surface.objectKind = 2;
    d.surface.surfaceKind = 0;
    EXPECT_EQ(AxDrawContextNew(&d, &rect, nullptr, SoftwareEngine(), 0, &context), kAxErr_BadParameter);
    // The platform's own error is not passed on: a surface that cannot be described is reported as
    // a bad parameter.
    surface.FailDescription(kPlatErr_SurfaceLost);
    EXPECT_EQ(Make(surface), kAxErr_BadParameter);
    // Descriptions work again, so the next refusal comes from the rectangle.
    surface.FailDescription(kPlat_Ok);
    EXPECT_EQ(Make(surface, {0, 9, 0, 4}), kAxErr_BadParameter); // wider than the surface
    EXPECT_EQ(context, nullptr);
}

// A missing palette and one that cannot be read give the same error. The failed attempts come
// first, since only the last Make leaves a context for TearDown to delete.
TEST_F(AxSwSurfaceContext, EightBitSurfaceBuildsTheInverseMap) {
    PlatMemorySurface surface(8, 8, PlatMemorySurface::Format8());
    EXPECT_EQ(Make(surface), kAxErr_Palette); // no palette attached
    PlatMemoryPalette palette;
    surface.AttachPalette(&palette);
    palette.FailReads(true);
    EXPECT_EQ(Make(surface), kAxErr_Palette);
    palette.FailReads(false);
    for (uint32_t i = 0; i < 256; ++i) {
        palette.SetEntry(i, 0, 0, 0);
    }
    palette.SetEntry(7, 255, 0, 0);
    palette.SetEntry(9, 255, 0, 0); // the same colour again: the lower index wins
    palette.SetEntry(20, 0, 0, 255);
    ASSERT_EQ(Make(surface), kAxErr_None);
    const AxSwContext* sw = AxSwContextOf(context);
    EXPECT_EQ(sw->pixelType, kAxPixel_Indexed8);
    EXPECT_EQ(sw->pixelBytes, 1);
    EXPECT_EQ(sw->palettised, 1);
    ASSERT_NE(sw->inverseMap, nullptr);
    EXPECT_EQ(sw->inverseMap->palette[7], 0xFF0000u);
    // A cell index holds 4 bits per channel, red in the highest and blue in the lowest. Full red
    // is 15 * 256 = 3840 and full blue is 15.
    EXPECT_EQ(sw->inverseMap->cells[15 * 256], 7);
    EXPECT_EQ(sw->inverseMap->cells[15], 20);
    // 253 entries are black, and the lowest of them is chosen, as with the two reds.
    EXPECT_EQ(sw->inverseMap->cells[0], 0);
}

TEST(AxSwTables, ClampAndSubpixelTables) {
    // Called directly because no context is created here.
    AxSwInitTables();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(AxSwClampTable) % 32, 0u);
    for (int i = 0; i < kAxSwClampTableSize; ++i) {
        // Values past 255 saturate, so index 300 would read 255 if the table reaches that far.
        ASSERT_EQ(AxSwClampTable[i], i < 255 ? i : 255) << i;
    }
    for (int i = 0; i < kAxSwSubpixelTableSize; ++i) {
        // Entries sit at the middle of their step, not its start: entry 0 is 0.5 / 128 and entry 1
        // is 1.5 / 128.
        EXPECT_FLOAT_EQ(AxSwSubpixelTable[i], (i + 0.5f) / 128.0f);
    }
}

TEST(AxSwEngineMethods, GetterKnowsFourteenMethods) {
    TAxMethod f = nullptr;
    // Methods are numbered from 0, so 13 is the last of the fourteen and 14 is the first number
    // refused.
    EXPECT_EQ(AxSwGetMethod(13, &f), kAxErr_None);
    EXPECT_EQ(f, reinterpret_cast<TAxMethod>(&AxSwBitmapBindColorTable));
    EXPECT_EQ(AxSwGetMethod(14, &f), kAxErr_BadParameter);
    // The registered software engine cannot be registered again at the same revision.
    EXPECT_EQ(AxRegisterEngine(&AxSwGetMethod), kAxErr_NotNewer);
}

} // namespace
