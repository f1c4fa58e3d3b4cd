// The plug-in as a host meets it: VX3D_IR2.vxx loaded from beside libVX3D.so
// at start-up and unloaded at the last exit, its renderer made by type, its
// settings through the library's exports, and frames drawn by the software
// engine into pixmaps.
#include "tests/lib3d/core/TestSupport.h"

#include "platform/gdi/PlatWindow.h"
#include "platform/surface/PlatSurface.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Exercises the interactive renderer through the library's exported calls, from loading at
// start-up to cleared frames read back from memory. The tests about loading pair VxInitialize and
// VxExit themselves and look at the module with PluginLoaded, while the others hold a TestLibrary
// and check Ok() before going on. Frames follow one order: a view takes the renderer by type, then
// a draw context, then starts and ends rendering with nothing submitted in between. The pixmap,
// window and surface tests clear to the same colour and compare exact bytes or words.
bool PluginLoaded() {
    return TestModuleLoaded(TestPathBesideLibrary("VX3D_IR2.vxx"));
}

class PluginApi : public testing::Test {
protected:
    // Runs before the test body, and so before the library starts. The last argument overwrites an
    // inherited value, so the defaults expected below do not depend on the settings of the user
    // who runs the tests.
    void SetUp() override { setenv("XDG_CONFIG_HOME", "/nonexistent-irplugin-test-prefs", 1); }
};

// Start-ups and exits are counted. Two VxInitialize calls need two VxExit calls, and the module
// stays mapped until the second one.
TEST_F(PluginApi, LoadedAtStartUpAndUnloadedAtTheLastExit) {
    EXPECT_FALSE(PluginLoaded());
    ASSERT_EQ(VxInitialize(), kVxSuccess);
    EXPECT_TRUE(PluginLoaded());
    ASSERT_EQ(VxInitialize(), kVxSuccess);
    EXPECT_EQ(VxExit(), kVxSuccess);
    EXPECT_TRUE(PluginLoaded());
    // After the first of two exits the renderer's class must still be registered, not just its
    // module still mapped.
    EXPECT_EQ(VxObjectHierarchy_IsNameRegistered("InteractiveRenderer"), kVxTrue);
    EXPECT_EQ(VxExit(), kVxSuccess);
    EXPECT_FALSE(PluginLoaded());
}

TEST_F(PluginApi, ViewsTakeTheInteractiveRendererByType) {
    TestLibrary library;
    ASSERT_TRUE(library.Ok());
    TVxViewObject view = VxView_New();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(VxView_SetRendererByType(view, kVxRendererTypeInteractive), kVxSuccess);
    TVxRendererObject renderer = nullptr;
    // The renderer got here is disposed separately from the view, so the getter's result counts as
    // a reference of the caller's own.
    ASSERT_EQ(VxView_GetRenderer(view, &renderer), kVxSuccess);
    EXPECT_EQ(VxRenderer_GetType(renderer), kVxRendererTypeInteractive);
    EXPECT_EQ(VxRenderer_IsInteractive(renderer), kVxTrue);
    VxObject_Dispose(renderer);
    VxObject_Dispose(view);
}

TEST_F(PluginApi, APluginWhoseRegistrationIsRefusedIsNotLoaded) {
    // A full registration table refuses every plug-in's record.
    const auto registerNothing = []() -> TVxStatus { return kVxSuccess; };
    // The table is filled before start-up because the plug-in registers while VxInitialize runs.
    // The identifiers begin at 0x5001, and each record's entry function simply reports success.
    for (TVxLibraryId id = 1; id <= kVxXSharedLibraryMaxRegistrations; ++id) {
        const TVxXSharedLibraryInfo info{registerNothing, 0x5000 + id};
        ASSERT_EQ(VxXSharedLibrary_Register(&info), kVxSuccess);
    }
    // A refused plug-in does not make start-up fail: the library comes up without it, and asking
    // for its renderer type gives null.
    ASSERT_EQ(VxInitialize(), kVxSuccess);
    EXPECT_FALSE(PluginLoaded());
    EXPECT_EQ(VxRenderer_NewFromType(kVxRendererTypeInteractive), nullptr);
    EXPECT_EQ(VxExit(), kVxSuccess);
    // The records were made outside the library's start and exit, so the test takes them out by
    // the same identifiers. Without this the second start-up would meet a full table again.
    for (TVxLibraryId id = 1; id <= kVxXSharedLibraryMaxRegistrations; ++id) {
        VxXSharedLibrary_Unregister(0x5000 + id);
    }
    // With room again it loads as ever.
    ASSERT_EQ(VxInitialize(), kVxSuccess);
    EXPECT_TRUE(PluginLoaded());
    EXPECT_EQ(VxExit(), kVxSuccess);
}

TEST_F(PluginApi, SettingsGoThroughTheLibrarysExports) {
    TestLibrary library;
    ASSERT_TRUE(library.Ok());
    TVxRendererObject renderer = VxRenderer_NewFromType(kVxRendererTypeInteractive);
    ASSERT_NE(renderer, nullptr);
    TVxUns32 value = 0;
    // Hints outside the accepted set are dropped without an error: 0x1F is 11111 in binary and
    // reads back as 10011, or 0x13, so the bits 0x04 and 0x08 are gone.
    ASSERT_EQ(VxInteractiveRenderer_SetVeltContextHints(renderer, 0x1F), kVxSuccess);
    ASSERT_EQ(VxInteractiveRenderer_GetVeltContextHints(renderer, &value), kVxSuccess);
    EXPECT_EQ(value, 0x13u);
    TVxInt32 vendor = 0, engine = 0;
    // Nothing has set a preference on this renderer yet, so -1 and 0 are its defaults when no
    // stored settings are found.
    ASSERT_EQ(VxInteractiveRenderer_GetPreferences(renderer, &vendor, &engine), kVxSuccess);
    EXPECT_EQ(vendor, -1);
    EXPECT_EQ(engine, 0);
    ASSERT_EQ(VxInteractiveRenderer_SetCSGEquation(renderer, 0x1234), kVxSuccess);
    ASSERT_EQ(VxInteractiveRenderer_GetCSGEquation(renderer, &value), kVxSuccess);
    EXPECT_EQ(value, 0x1234u);
    TVxBoolean bypass = kVxFalse;
    ASSERT_EQ(VxInteractiveRenderer_SetDoubleBufferBypass(renderer, kVxTrue), kVxSuccess);
    ASSERT_EQ(VxInteractiveRenderer_GetDoubleBufferBypass(renderer, &bypass), kVxSuccess);
    EXPECT_EQ(bypass, kVxTrue);
    // A null result pointer makes the getter fail, and the reason is then read as the library's
    // last error.
    EXPECT_EQ(VxInteractiveRenderer_GetVeltTextureFilter(renderer, nullptr), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorNullParameter);
    VxObject_Dispose(renderer);
}

// One frame into a pixmap of the given kind, cleared (or not) by the
// software engine; the pixmap's bytes afterwards.
struct PixmapKind {
    TVxPixelType type;
    // In bits, not bytes; the row length and the size of a compared pixel both divide it by 8.
    TVxUns32 pixelSize;
};

// Draws two frames through a fresh view and returns the memory after the view and draw context are
// gone, so nothing can still write to it while the caller compares.
std::vector<TVxUns8> RenderClear(PixmapKind kind, TVxDrawContextClearImageMethod method) {
    constexpr TVxUns32 kWidth = 5, kHeight = 3;
    // For 32 bits this is 5 * 32 / 8 + 4 = 24 bytes, for 24 bits 19 and for 16 bits 14. The clear
    // test works out the same length on its own, so the two must change together.
    const TVxUns32 rowBytes = kWidth * kind.pixelSize / 8 + 4; // rows with slack the clear must not touch
    // A known filler value marks the bytes that a frame left alone, both in the slack and in a
    // pixmap that is not cleared.
    std::vector<TVxUns8> pixels(size_t{rowBytes} * kHeight, 0x5A);
    PixmapDrawContextData data{};
    data.drawContextData.clearImageMethod = method;
    data.drawContextData.clearImageColor = {1.0f, 0.5f, 0.25f, 1.0f};
    data.pixmap = {pixels.data(),  kWidth,    kHeight,         rowBytes,
                   kind.pixelSize, kind.type, kVxEndianLittle, kVxEndianLittle};
    TVxDrawContextObject drawContext = VxPixmapDrawContext_New(&data);
    TVxViewObject view = VxView_New();
    EXPECT_NE(drawContext, nullptr);
    EXPECT_EQ(VxView_SetRendererByType(view, kVxRendererTypeInteractive), kVxSuccess);
    EXPECT_EQ(VxView_SetDrawContext(view, drawContext), kVxSuccess);
    // The second frame goes through a view and draw context that have already drawn once, and it
    // must leave the same picture.
    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_EQ(VxView_StartRendering(view), kVxSuccess);
        EXPECT_EQ(VxView_EndRendering(view), kVxViewStatusDone);
    }
    // The view goes before the draw context it uses, and both go before the pixel memory that the
    // draw context points at leaves this function.
    VxObject_Dispose(view);
    VxObject_Dispose(drawContext);
    return pixels;
}

struct ClearCase {
    PixmapKind kind;
    std::vector<TVxUns8> pixel; // one cleared pixel, in memory order
};

// Takes the settings directory from PluginApi's SetUp and a pixel layout with its expected bytes
// from the parameter.
class SoftwareClear : public PluginApi, public testing::WithParamInterface<ClearCase> {};

TEST_P(SoftwareClear, ClearsTheRegionToTheDrawContextsColour) {
    TestLibrary library;
    ASSERT_TRUE(library.Ok());
    const ClearCase& c = GetParam();
    const TVxUns32 bytes = c.kind.pixelSize / 8;
    // Repeats the width of 5 and the slack of 4 from RenderClear; the loops below rely on its
    // height of 3 as well.
    const TVxUns32 rowBytes = 5 * bytes + 4;
    const std::vector<TVxUns8> cleared = RenderClear(c.kind, kVxClearMethodWithColor);
    for (TVxUns32 y = 0; y < 3; ++y) {
        for (TVxUns32 x = 0; x < 5; ++x) {
            const TVxUns8* p = cleared.data() + y * rowBytes + x * bytes;
            // For ARGB16 the bytes 0xFF, 0xBC form the little-endian word 0xBCFF: alpha 1, red 127
            // >> 3 = 15, green 63 >> 3 = 7, blue 31.
            EXPECT_EQ(std::vector<TVxUns8>(p, p + bytes), c.pixel) << x << ", " << y;
        }
        // The four bytes after the fifth pixel belong to the row but not to the picture, so a
        // clear that fills whole rows fails here.
        for (TVxUns32 slack = 5 * bytes; slack < rowBytes; ++slack) {
            EXPECT_EQ(cleared[y * rowBytes + slack], 0x5A);
        }
    }
    // A draw context that clears nothing keeps every byte.
    const std::vector<TVxUns8> kept = RenderClear(c.kind, kVxClearMethodNone);
    EXPECT_EQ(kept, std::vector<TVxUns8>(kept.size(), 0x5A));
}

// Alpha 1, red 0.5, green 0.25, blue 1: channels 255, 127, 63, 255.
INSTANTIATE_TEST_SUITE_P(Pixmaps, SoftwareClear,
                         testing::Values(ClearCase{{kVxPixelTypeARGB32, 32}, {0xFF, 0x3F, 0x7F, 0xFF}},
                                         ClearCase{{kVxPixelTypeRGB32, 32}, {0xFF, 0x3F, 0x7F, 0xFF}},
                                         ClearCase{{kVxPixelTypeARGB16, 16}, {0xFF, 0xBC}},
                                         ClearCase{{kVxPixelTypeRGB16, 16}, {0xFF, 0xBC}},
                                         ClearCase{{kVxPixelTypeRGB16_565, 16}, {0xDF, 0x79}},
                                         ClearCase{{kVxPixelTypeRGB24, 24}, {0xFF, 0x3F, 0x7F}}));

// One frame of a view with the interactive renderer into a draw context.
void RenderFrame(TVxDrawContextObject drawContext) {
    TVxViewObject view = VxView_New();
    // A failed ASSERT leaves this function alone, which is why it returns nothing; the calling
    // test carries on and compares the picture.
    ASSERT_EQ(VxView_SetRendererByType(view, kVxRendererTypeInteractive), kVxSuccess);
    ASSERT_EQ(VxView_SetDrawContext(view, drawContext), kVxSuccess);
    ASSERT_EQ(VxView_StartRendering(view), kVxSuccess);
    EXPECT_EQ(VxView_EndRendering(view), kVxViewStatusDone);
    VxObject_Dispose(view);
}

// Uses the same colour as RenderClear, so the window and surface tests expect the same channel
// values as the pixmap cases.
DrawContextData ClearData() {
    DrawContextData data{};
    data.clearImageMethod = kVxClearMethodWithColor;
    data.clearImageColor = {1.0f, 0.5f, 0.25f, 1.0f};
    return data;
}

TEST_F(PluginApi, TheSoftwareEngineClearsAWindowsFrame) {
    TestLibrary library;
    ASSERT_TRUE(library.Ok());
    ASSERT_TRUE(PlatRegisterClass("InteractiveWindow", kPlatClassStyle_OwnDC));
    const struct {
        PlatPixelLayout display;
        // One pixel as a number; for RGB565 just the low 16 bits are used, and 0x79DF holds red
        // 15, green 14 and blue 31.
        uint32_t word;
    } cases[] = {
        {PlatPixelLayout::RGB32, 0xFF7F3FFFu},
        {PlatPixelLayout::RGB565, 0x79DFu},
    };
    for (const auto& c : cases) {
        PlatWindow* window = PlatCreateWindow("InteractiveWindow", 6, 4, c.display);
        ASSERT_NE(window, nullptr);
        const Win32DCDrawContextData record = {ClearData(), PlatGetDC(window)};
        TVxDrawContextObject drawContext = VxWin32DCDrawContext_New(&record);
        ASSERT_NE(drawContext, nullptr);
        RenderFrame(drawContext);
        PlatBitmap* frame = PlatWindowBitmap(PlatGetDC(window));
        for (int32_t y = 0; y < 4; ++y) {
            for (int32_t x = 0; x < 6; ++x) {
                // Starts from zero because a 5-6-5 pixel fills two of the four bytes; the
                // untouched upper half must compare equal to that of 0x79DF.
                uint32_t word = 0;
                memcpy(&word, frame->Row(y) + x * (c.display == PlatPixelLayout::RGB32 ? 4 : 2),
                       c.display == PlatPixelLayout::RGB32 ? 4 : 2);
                EXPECT_EQ(word, c.word) << x << ", " << y;
            }
        }
        // The draw context was made from the window's device context, so it is released before the
        // window is destroyed.
        VxObject_Dispose(drawContext);
        PlatDestroyWindow(window);
    }
    // Comes after the last window of the class is destroyed, and frees the name for a later
    // registration.
    PlatUnregisterClass("InteractiveWindow");
}

TEST_F(PluginApi, TheSoftwareEngineClearsASurface) {
    TestLibrary library;
    ASSERT_TRUE(library.Ok());
    const struct {
        PlatPixelFormat format;
        uint32_t value;
    } cases[] = {
        {PlatMemorySurface::Format32(), 0xFF7F3FFFu},
        {PlatMemorySurface::Format565(), 0x79DFu},
    };
    for (const auto& c : cases) {
        PlatMemorySurface surface(6, 4, c.format);
        // The record points at a surface that lives in this loop pass, so the draw context is
        // disposed before the pass ends.
        const DDSurfaceDrawContextData record = {ClearData(), {1, nullptr, 1, &surface}};
        TVxDrawContextObject drawContext = VxDDSurfaceDrawContext_New(&record);
        ASSERT_NE(drawContext, nullptr);
        RenderFrame(drawContext);
        for (uint32_t y = 0; y < 4; ++y) {
            for (uint32_t x = 0; x < 6; ++x) {
                EXPECT_EQ(surface.PixelValue(x, y), c.value) << x << ", " << y;
            }
        }
        // Whatever locking the engine needed to write the pixels must be undone by the end of the
        // frame.
        EXPECT_FALSE(surface.IsLocked());
        VxObject_Dispose(drawContext);
    }
}

} // namespace
