// Drawing-surface draw contexts over memory surfaces: the region's pixel
// type for every surface format, locking, the colour-fill clear with its
// colour match, and the texts of failing surface calls.
#include "lib3d/view/EiDeviceDrawContext.h"
#include "lib3d/view/EiDrawContext.h"

#include "tests/lib3d/view/ViewTestSupport.h"

#include <functional>

namespace {

// Entry 1 is white, 2 red and 3 blue, the indices that the colour match expects for the palette
// formats. The palette is built on first use and shared by the tests, so it must not be changed by
// one of them.
PlatMemoryPalette& Palette() {
    static PlatMemoryPalette palette = [] {
        PlatMemoryPalette p;
        p.SetEntry(1, 255, 255, 255);
        p.SetEntry(2, 255, 0, 0);
        p.SetEntry(3, 0, 0, 255);
        return p;
    }();
    return palette;
}

// The fixture tracks a single context. A test that makes several calls Release before the next
// NewContext, since the member would otherwise be overwritten and the earlier context never
// disposed of.
class SurfaceDrawContexts : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(library.Ok()); }
    void TearDown() override {
        // Null when the test made no context or has already released it.
        if (drawContext != nullptr) {
            VxObject_Dispose(drawContext);
        }
    }

    static DDSurfaceDescriptor Descriptor(PlatSurface* surface) { return {1, nullptr, 1, surface}; }

    // The caller keeps ownership of the surface and must keep it alive while the context draws on
    // it. A failed creation is reported with EXPECT, because the ASSERT macros cannot be used in a
    // function that returns a value.
    Object* NewContext(PlatSurface* surface, DrawContextData data = TestDrawContextData()) {
        const DDSurfaceDrawContextData record = {data, Descriptor(surface)};
        drawContext = VxDDSurfaceDrawContext_New(&record);
        EXPECT_NE(drawContext, nullptr);
        return drawContext;
    }

    void Release() {
        VxObject_Dispose(drawContext);
        // Cleared so that TearDown does not dispose of the same context again.
        drawContext = nullptr;
    }

    // Asking for the window size makes the context validate itself. The size is thrown away;
    // callers want the status, the rebuilt region and the flags left behind.
    static TVxStatus Validate(Object* dc) {
        TVxUns32 width = 0;
        TVxUns32 height = 0;
        return EiDrawContext_GetWindowSize(dc, &width, &height);
    }

    // Reading the flags does not clear them. A test that wants those of one validation clears them
    // first.
    static TVxXDrawContextValidation Flags(Object* dc) { return EiDrawContext_GetData(dc)->validationFlags; }

    // Validates and starts the region as a renderer does.
    static TVxStatus Start(Object* dc, TVxUns32 services, void** image = nullptr) {
        // Validation comes first because it is what builds the region from the surface. If it
        // fails, there is no region worth starting.
        if (!Validate(dc)) {
            return kVxFailure;
        }
        TVxXDrawRegionDescriptor* descriptor = nullptr;
        return EiDrawRegion_Start(EiDrawContext_GetDrawRegion(dc), services, &descriptor, image);
    }

    TestLibrary library;
    Object* drawContext = nullptr;
};

// One surface format with the region description that validation must derive from it. The pixel
// size is in bits.
struct FormatCase {
    const char* name;
    PlatPixelFormat format;
    TVxXDevicePixelType pixelType; // 0: left as a new region has it
    TVxUns32 pixelSize;
};

// Keeps the bit count of the 8-bit format and replaces its flags, so the flag alone tells the
// cases apart. With kPlatPixelFormat_PaletteIndexed4 the region must come out as 4-bit indexed
// with pixel size 4, although the count still belongs to an 8-bit format.
PlatPixelFormat EightBitCounted(uint32_t flag) {
    PlatPixelFormat f = PlatMemorySurface::Format8();
    f.flags = kPlatPixelFormat_RGB | flag;
    return f;
}

// The 4-4-4-4 format has no pixel type of its own: validation still succeeds and sets the size to
// 16, and the type keeps the 0 of a new region.
TEST_F(SurfaceDrawContexts, RegionPixelTypeFollowsTheSurfaceFormat) {
    const FormatCase cases[] = {
        {"32", PlatMemorySurface::Format32(), kVxXDevicePixelTypeRGB32, 32},
        {"ARGB32", PlatMemorySurface::FormatARGB32(), kVxXDevicePixelTypeARGB32, 32},
        {"24", PlatMemorySurface::Format24(), kVxXDevicePixelTypeRGB24, 24},
        {"5-5-5", PlatMemorySurface::Format555(), kVxXDevicePixelTypeRGB16, 16},
        {"1-5-5-5", PlatMemorySurface::Format1555(), kVxXDevicePixelTypeARGB16, 16},
        {"5-6-5", PlatMemorySurface::Format565(), kVxXDevicePixelTypeRGB16_565, 16},
        {"4-4-4-4", PlatMemorySurface::Format4444(), 0, 16},
        {"8", PlatMemorySurface::Format8(), kVxXDevicePixelTypeIndexed8, 8},
        {"4", PlatMemorySurface::Format4(), kVxXDevicePixelTypeIndexed4, 4},
        {"2", PlatMemorySurface::Format2(), kVxXDevicePixelTypeIndexed2, 2},
        {"1", PlatMemorySurface::Format1(), kVxXDevicePixelTypeIndexed1, 1},
        {"8 to 8", EightBitCounted(kPlatPixelFormat_PaletteIndexedTo8), kVxXDevicePixelTypeIndexed8, 8},
        {"4 counted as 8", EightBitCounted(kPlatPixelFormat_PaletteIndexed4), kVxXDevicePixelTypeIndexed4, 4},
        {"1 counted as 8", EightBitCounted(kPlatPixelFormat_PaletteIndexed1), kVxXDevicePixelTypeIndexed1, 1},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Width and height differ, so mixing them up would show in the checks below.
        PlatMemorySurface surface(12, 5, c.format);
        Object* dc = NewContext(&surface);
        ASSERT_EQ(Validate(dc), kVxSuccess);
        const VxXDrawRegion* region = EiDrawContext_GetDrawRegion(dc);
        EXPECT_EQ(region->descriptor.pixelType, c.pixelType);
        EXPECT_EQ(region->descriptor.pixelSize, c.pixelSize);
        EXPECT_EQ(region->descriptor.width, 12u);
        EXPECT_EQ(region->descriptor.height, 5u);
        EXPECT_EQ(region->image, nullptr); // until a lock gives it
        EXPECT_EQ(region->clipFlags, kVxXDrawRegionClipNone);
        // Released inside the loop, while the surface it draws on still exists.
        Release();
    }
}

TEST_F(SurfaceDrawContexts, UnsupportedFormatsFailValidation) {
    // The bit count of 32 is fine here, but without the RGB flag the format is refused.
    PlatPixelFormat noRgb = PlatMemorySurface::Format32();
    noRgb.flags = 0;
    // The RGB flag is present, but no supported format has 12 bits.
    PlatPixelFormat odd = PlatMemorySurface::Format32();
    odd.rgbBitCount = 12;
    // Eight bits need a palette flag as well; with the RGB flag alone there is nothing to say how
    // the pixels are indexed.
    PlatPixelFormat plainEight = PlatMemorySurface::Format8();
    plainEight.flags = kPlatPixelFormat_RGB;
    for (const PlatPixelFormat& format : {noRgb, odd, plainEight}) {
        PlatMemorySurface surface(4, 4, format);
        Object* dc = NewContext(&surface);
        EXPECT_EQ(Validate(dc), kVxFailure);
        EXPECT_TRUE(TestLastErrorIs(kVxErrorDrawContextTargetInvalid,
                                    "DDSurfaceDrawContext: Unsupported pixel depth/format"));
        Release();
    }
}

TEST_F(SurfaceDrawContexts, LockGivesTheImageAndDontLockLeavesItNone) {
    PlatMemorySurface surface(6, 4, PlatMemorySurface::Format565());
    // With no clear method, the locks counted below can only be those of the region start, not one
    // made for a colour match.
    Object* dc = NewContext(&surface, TestDrawContextData({1, 0, 0, 0}, kVxClearMethodNone));
    void* image = nullptr;
    // This service asks for a start without a lock. No image can then be given, so the start
    // fails, and the lock count shows that the surface was not touched.
    EXPECT_EQ(Start(dc, kVxXDrawRegionServicesDontLockDDSurface, &image), kVxFailure);
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(surface.LockCount(), 0);
    VxXDrawRegion* region = EiDrawContext_GetDrawRegion(dc);
    // The failed start needs no matching end: the same region starts again at once, this time with
    // a lock.
    ASSERT_EQ(Start(dc, 0, &image), kVxSuccess);
    EXPECT_TRUE(surface.IsLocked());
    EXPECT_EQ(image, surface.Pixels());
    // 6 pixels of 2 bytes each make 12 bytes a row.
    EXPECT_EQ(region->descriptor.rowBytes, 12u);
    // Ending the region is what unlocks the surface, so each successful start needs its end.
    EXPECT_EQ(EiDrawRegion_End(region), kVxSuccess);
    EXPECT_FALSE(surface.IsLocked());
}

// The clear fills the whole surface, pane or not, before the lock.
TEST_F(SurfaceDrawContexts, ClearFillsTheWholeSurfaceBeforeTheLock) {
    PlatMemorySurface surface(7, 5, PlatMemorySurface::Format565());
    // White in every channel fills all 16 bits of a 5-6-5 pixel, which gives the 0xFFFF checked
    // below.
    DrawContextData data = TestDrawContextData({1, 1, 1, 1});
    data.paneState = kVxTrue;
    // The pane covers only part of the 7 by 5 surface, so a clear limited to it would leave pixels
    // outside it unfilled.
    data.pane = {{2, 1}, {4, 3}};
    Object* dc = NewContext(&surface, data);
    void* image = nullptr;
    ASSERT_EQ(Start(dc, kVxXDrawRegionServicesClearBuffer, &image), kVxSuccess);
    // One fill covers the surface; it is not split around the pane.
    EXPECT_EQ(surface.BltCount(), 1);
    EXPECT_TRUE(surface.IsLocked());
    for (uint32_t y = 0; y < 5; ++y) {
        for (uint32_t x = 0; x < 7; ++x) {
            EXPECT_EQ(surface.PixelValue(x, y), 0xFFFFu) << x << "," << y;
        }
    }
    const VxXDrawRegion* region = EiDrawContext_GetDrawRegion(dc);
    // The pane does shape the region's device mapping. It spans x from 2 to 4, which gives the
    // offset 2, the scale 4 - 2 = 2 and, in the transform, the middle (2 + 4) / 2 = 3.
    EXPECT_EQ(region->deviceOffsetX, 2.0f);
    EXPECT_EQ(region->deviceScaleX, 2.0f);
    EXPECT_EQ(region->deviceTransform.value[3][0], 3.0f);
    EiDrawRegion_End(EiDrawContext_GetDrawRegion(dc));
}

// The colour is written alpha first, so {1, 0, 0, 1} is opaque blue.
struct MatchCase {
    const char* name;
    PlatPixelFormat format;
    ColorARGB color;
    uint32_t fill; // the pixel value every pixel gets
};

// The colour goes through the corner pixel and back, so each format gets
// the value of its own: channels are taken as c x 255 truncated.
TEST_F(SurfaceDrawContexts, ColourMatchGivesEachFormatsOwnValue) {
    // 0.5 x 255 is 127.5, truncated to 127, or 0x7F. In 5-6-5 red becomes 31, green 127 >> 2 = 31
    // and blue 0, so 0xF800 + 0x03E0 = 0xFBE0. In 5-5-5 green is 127 >> 3 = 15, so 0x7C00 + 0x01E0
    // = 0x7DE0. The formats with alpha expect their alpha bits to be 0, although the colour's
    // alpha is 1.
    const ColorARGB orange = {1, 1, 0.5f, 0}; // red 255, green 127, blue 0
    const MatchCase cases[] = {
        {"32", PlatMemorySurface::Format32(), orange, 0xFF7F00},
        {"24", PlatMemorySurface::Format24(), orange, 0xFF7F00},
        {"5-6-5", PlatMemorySurface::Format565(), orange, 0xFBE0},
        {"5-5-5", PlatMemorySurface::Format555(), orange, 0x7DE0},
        {"1-5-5-5", PlatMemorySurface::Format1555(), orange, 0x7DE0},
        {"4-4-4-4", PlatMemorySurface::Format4444(), orange, 0x0F70},
        {"8", PlatMemorySurface::Format8(), {1, 0, 0, 1}, 3},
        {"4", PlatMemorySurface::Format4(), {1, 0.9f, 0.1f, 0.1f}, 2},
        {"2", PlatMemorySurface::Format2(), {1, 1, 1, 1}, 1},
        {"1", PlatMemorySurface::Format1(), {1, 0.8f, 0.8f, 0.8f}, 1},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlatMemorySurface surface(5, 3, c.format);
        // The palette matters to the indexed formats, where the fill is an index: blue gives 3,
        // and {0.9, 0.1, 0.1}, which is 229, 25, 25 after truncation, gives 2, the red entry,
        // without matching it exactly.
        surface.AttachPalette(&Palette());
        Object* dc = NewContext(&surface, TestDrawContextData(c.color));
        ASSERT_EQ(Start(dc, kVxXDrawRegionServicesClearBuffer), kVxSuccess);
        EiDrawRegion_End(EiDrawContext_GetDrawRegion(dc));
        // Every pixel is checked, as the match writes through the corner pixel and the fill must
        // cover that one too.
        for (uint32_t y = 0; y < 3; ++y) {
            for (uint32_t x = 0; x < 5; ++x) {
                EXPECT_EQ(surface.PixelValue(x, y), c.fill) << x << "," << y;
            }
        }
        Release();
    }
}

TEST_F(SurfaceDrawContexts, SurfaceThatCannotBeLockedForTheMatchIsFilledWithAllOnes) {
    // Both runs take the same path; whether the surface is the primary one only selects the error
    // text.
    for (const bool primary : {false, true}) {
        PlatMemorySurface surface(4, 2, PlatMemorySurface::Format32());
        surface.SetCaps(primary ? uint32_t{kPlatSurfaceCaps_PrimarySurface} : 0u);
        // Black would fill the 32-bit pixels with 0 in each colour channel, so the all-ones value
        // found below can only come from the fallback.
        Object* dc = NewContext(&surface, TestDrawContextData({1, 0, 0, 0}));
        surface.FailLocks(kPlatErr_SurfaceBusy, 1); // the match's lock only
        // The start succeeds even though an error is posted. Losing the match costs the right
        // colour, but the fill and the region's own lock go ahead.
        ASSERT_EQ(Start(dc, kVxXDrawRegionServicesClearBuffer), kVxSuccess);
        EXPECT_TRUE(TestLastErrorIs(kVxErrorDrawContextTargetInvalid,
                                    primary ? "DDSurfaceDrawContext: Failed to lock Primary Surface"
                                            : "DDSurfaceDrawContext: Failed to lock NON-PRIMARY Surface"));
        EXPECT_EQ(surface.PixelValue(3, 1), 0xFFFFFFFFu);
        EiDrawRegion_End(EiDrawContext_GetDrawRegion(dc));
        Release();
    }
}

// Each result code of the fill has its text, and the last row, a code without a text of its own,
// falls through to the general one. The failure ends the start before the region is locked.
TEST_F(SurfaceDrawContexts, FailingColourFillsPostTheirTexts) {
    const struct {
        PlatResult result;
        const char* text;
    } cases[] = {
        {kPlatErr_Unsupported, "DDSurfaceDrawContext (Blt Clear): DDERR_UNSUPPORTED"},
        {kPlatErr_Generic, "DDSurfaceDrawContext (Blt Clear): DDERR_GENERIC"},
        {kPlatErr_InvalidParams, "DDSurfaceDrawContext (Blt Clear): DDERR_INVALIDPARAMS"},
        {kPlatErr_InvalidClipList, "DDSurfaceDrawContext (Blt Clear): DDERR_INVALIDCLIPLIST"},
        {kPlatErr_InvalidObject, "DDSurfaceDrawContext (Blt Clear): DDERR_INVALIDOBJECT"},
        {kPlatErr_InvalidRect, "DDSurfaceDrawContext (Blt Clear): DDERR_INVALIDRECT"},
        {kPlatErr_NoAlphaHardware, "DDSurfaceDrawContext (Blt Clear): DDERR_NOALPHAHW"},
        {kPlatErr_NoClipList, "DDSurfaceDrawContext (Blt Clear): DDERR_NOCLIPLIST"},
        {kPlatErr_NoMirrorHardware, "DDSurfaceDrawContext (Blt Clear): DDERR_NOMIRRORHW"},
        {kPlatErr_NoRasterOpHardware, "DDSurfaceDrawContext (Blt Clear): DDERR_NORASTEROPHW"},
        {kPlatErr_NoRotationHardware, "DDSurfaceDrawContext (Blt Clear): DDERR_NOROTATIONHW"},
        {kPlatErr_NoStretchHardware, "DDSurfaceDrawContext (Blt Clear): DDERR_NOSTRETCHHW"},
        {kPlatErr_NoDepthBufferHardware, "DDSurfaceDrawContext (Blt Clear): DDERR_NOZBUFFERHW"},
        {kPlatErr_SurfaceBusy, "DDSurfaceDrawContext (Blt Clear): DDERR_SURFACEBUSY"},
        {kPlatErr_SurfaceLost, "DDSurfaceDrawContext (Blt Clear): DDERR_SURFACELOST"},
        {kPlatErr_NoBlitHardware, "DDSurfaceDrawContext (Blt Clear): DDERR_NOBLTHW"},
        {kPlatErr_NoRasterOpsHardware, "DDSurfaceDrawContext (Blt Clear): DDERR_NODDROPSHW"},
        {kPlatErr_NoPalette, "DDSurfaceDrawContext (Blt Clear): Other error!"},
    };
    PlatMemorySurface surface(3, 3, PlatMemorySurface::Format24());
    Object* dc = NewContext(&surface);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Only the next fill fails, so the one context and surface serve all the rows and nothing
        // carries over to the next.
        surface.FailBlts(c.result, 1);
        EXPECT_EQ(Start(dc, kVxXDrawRegionServicesClearBuffer), kVxFailure);
        EXPECT_TRUE(TestLastErrorIs(kVxErrorDrawContextTargetInvalid, c.text));
        EXPECT_FALSE(surface.IsLocked());
    }
}

// A surface whose height changed since the region was built makes one
// rebuild; the next validation finds nothing changed.
TEST_F(SurfaceDrawContexts, SurfaceOfAnotherHeightRebuildsOnce) {
    PlatMemorySurface first(8, 4, PlatMemorySurface::Format32());
    // The width stays 8, so a row keeps its 32 bytes. That is why only the size flag is expected
    // below and not the layout flag that a change of width brings.
    PlatMemorySurface taller(8, 9, PlatMemorySurface::Format32());
    Object* dc = NewContext(&first);
    ASSERT_EQ(Validate(dc), kVxSuccess);
    const DDSurfaceDescriptor other = Descriptor(&taller);
    ASSERT_EQ(VxDDSurfaceDrawContext_SetDirectDrawSurface(dc, &other), kVxSuccess);
    // The first validation left its own flags. Without this the comparison would mix them with
    // those of the new surface.
    VxXDrawContext_ClearValidationFlags(dc);
    ASSERT_EQ(Validate(dc), kVxSuccess);
    EXPECT_EQ(Flags(dc), kVxXDrawContextValidationDeviceSize);
    EXPECT_EQ(EiDrawContext_GetDrawRegion(dc)->descriptor.height, 9u);
    VxXDrawContext_ClearValidationFlags(dc);
    ASSERT_EQ(Validate(dc), kVxSuccess);
    EXPECT_EQ(Flags(dc), 0u);
}

// A surface behind the descriptor that comes back wider, or in another
// pixel format, of the same height: the region is rebuilt for it and the
// flags tell a renderer what changed.
TEST_F(SurfaceDrawContexts, SurfaceOfAnotherWidthOrFormatRebuildsOnce) {
    PlatMemorySurface first(8, 4, PlatMemorySurface::Format32());
    // 12 pixels of 4 bytes make rows of 48 bytes instead of 32, so the layout changes along with
    // the size.
    PlatMemorySurface wider(12, 4, PlatMemorySurface::Format32());
    // The size is unchanged, but rows shrink from 32 to 16 bytes, so the flags are format and
    // layout without size.
    PlatMemorySurface other(8, 4, PlatMemorySurface::Format565());
    const struct {
        PlatMemorySurface* surface;
        TVxXDrawContextValidation flags;
        TVxUns32 width;
        TVxXDevicePixelType pixelType;
    } cases[] = {
        {&wider, kVxXDrawContextValidationDeviceSize | kVxXDrawContextValidationDeviceLayout, 12,
         kVxXDevicePixelTypeRGB32},
        {&other, kVxXDrawContextValidationDeviceFormat | kVxXDrawContextValidationDeviceLayout, 8,
         kVxXDevicePixelTypeRGB16_565},
    };
    for (const auto& c : cases) {
        // Each case begins with a new context on the first surface, so the change under test is
        // always a step away from the same starting point.
        Object* dc = NewContext(&first);
        ASSERT_EQ(Validate(dc), kVxSuccess);
        const DDSurfaceDescriptor replaced = Descriptor(c.surface);
        ASSERT_EQ(VxDDSurfaceDrawContext_SetDirectDrawSurface(dc, &replaced), kVxSuccess);
        VxXDrawContext_ClearValidationFlags(dc);
        ASSERT_EQ(Validate(dc), kVxSuccess);
        EXPECT_EQ(Flags(dc), c.flags);
        EXPECT_EQ(EiDrawContext_GetDrawRegion(dc)->descriptor.width, c.width);
        EXPECT_EQ(EiDrawContext_GetDrawRegion(dc)->descriptor.pixelType, c.pixelType);
        VxXDrawContext_ClearValidationFlags(dc);
        ASSERT_EQ(Validate(dc), kVxSuccess);
        EXPECT_EQ(Flags(dc), 0u);
        Release();
    }
}

// Creation already reads the surface's description, and a failure there means no context at all.
// Two of the results post a text; a lost surface gives null silently, so callers cannot rely on an
// error being posted.
TEST_F(SurfaceDrawContexts, CreationFailsWhenTheDescriptionCannotBeRead) {
    const struct {
        PlatResult result;
        const char* text; // null: nothing posted
    } cases[] = {
        {kPlatErr_InvalidObject, "DDSurfaceDrawContext: invalid object"},
        {kPlatErr_InvalidParams, "DDSurfaceDrawContext: invalid params"},
        {kPlatErr_SurfaceLost, nullptr},
    };
    for (const auto& c : cases) {
        PlatMemorySurface surface(2, 2, PlatMemorySurface::Format32());
        surface.FailDescription(c.result, 1);
        const DDSurfaceDrawContextData record = {TestDrawContextData(), Descriptor(&surface)};
        EXPECT_EQ(VxDDSurfaceDrawContext_New(&record), nullptr);
        if (c.text != nullptr) {
            EXPECT_TRUE(TestLastErrorIs(kVxErrorDrawContextTargetInvalid, c.text));
        } else {
            // For this to hold, the errors posted by the rows before must no longer be reported.
            EXPECT_EQ(TestLastError(), kVxErrorNone);
        }
    }
    // A descriptor without a surface is refused as well, instead of giving a context that fails
    // later.
    const DDSurfaceDrawContextData none = {TestDrawContextData(), Descriptor(nullptr)};
    EXPECT_EQ(VxDDSurfaceDrawContext_New(&none), nullptr);
}

// Validation sets aside a mask record, so clipMask is not null, but the clip flags stay at none.
// Code that decides whether to clip must look at the flags, not at the pointer.
TEST_F(SurfaceDrawContexts, MaskReservesARecordThatNothingUses) {
    PlatMemorySurface surface(4, 4, PlatMemorySurface::Format32());
    DrawContextData data = TestDrawContextData();
    data.maskState = kVxTrue;
    TVxUns8 bits[4] = {0xF0, 0xF0, 0xF0, 0xF0};
    data.mask = {bits, 4, 4, 1, 0};
    Object* dc = NewContext(&surface, data);
    ASSERT_EQ(Validate(dc), kVxSuccess);
    const VxXDrawRegion* region = EiDrawContext_GetDrawRegion(dc);
    EXPECT_NE(region->descriptor.clipMask, nullptr);
    EXPECT_EQ(region->clipFlags, kVxXDrawRegionClipNone);
}

TEST_F(SurfaceDrawContexts, ExportsCheckTheirObjectsClassAndHandTheDescriptorBack) {
    PlatMemorySurface surface(4, 4, PlatMemorySurface::Format32());
    Object* dc = NewContext(&surface);
    DDSurfaceDescriptor descriptor{};
    ASSERT_EQ(VxDDSurfaceDrawContext_GetDirectDrawSurface(dc, &descriptor), kVxSuccess);
    EXPECT_EQ(descriptor.surface, &surface);
    EXPECT_EQ(descriptor.objectKind, 1u);
    EXPECT_EQ(VxDrawContext_GetType(dc), kVxDrawContextTypeDDSurface);
    TestPixmap pixels(4, 4, kVxPixelTypeRGB32, 32);
    // This second context is not held by the fixture, so the test disposes of it itself.
    Object* pixmap = pixels.NewDrawContext(TestDrawContextData());
    // A pixmap context is a draw context too, but of another class, and the surface export must
    // refuse it instead of reading it as its own.
    EXPECT_EQ(VxDDSurfaceDrawContext_GetDirectDrawSurface(pixmap, &descriptor), kVxFailure);
    EXPECT_TRUE(TestLastErrorIs(kVxErrorInvalidObjectClass, "Invalid Object Class"));
    VxObject_Dispose(pixmap);
}

TEST_F(SurfaceDrawContexts, CreationAndValidationSurviveEveryAllocationFailure) {
    PlatMemorySurface surface(4, 4, PlatMemorySurface::Format565());
    // The body returns whether it got all the way through, which tells the sweep if this run was
    // hit by a failure. It calls the constructor directly, because NewContext would count an
    // expected null as a test failure.
    TestSweepAllocationFailures([&] {
        DrawContextData data = TestDrawContextData();
        // The mask makes validation allocate its record too, which puts that allocation under the
        // sweep.
        data.maskState = kVxTrue;
        const DDSurfaceDrawContextData record = {data, Descriptor(&surface)};
        Object* dc = VxDDSurfaceDrawContext_New(&record);
        if (dc == nullptr) {
            return false;
        }
        const bool done = Validate(dc) == kVxSuccess;
        // Disposed of whether or not validation succeeded, so a context left half validated is
        // also taken down.
        VxObject_Dispose(dc);
        return done;
    });
}

} // namespace
