// A view's rendering loop with the WireFrame renderer into a headless
// window and a memory surface: the renderer clears each active region at its
// pass start, which leaves the clear colour in the window's frame and in the
// surface, word for word.
#include "lib3d/view/EiDeviceDrawContext.h"
#include "lib3d/view/EiDrawContext.h"

#include "platform/gdi/PlatWindow.h"

#include "tests/lib3d/view/ViewTestSupport.h"

#include <cstring>

namespace {

// (a, r, g, b): a region clear rounds, a surface fill truncates.
const ColorARGB kClearColor = {1.0f, 1.0f, 0.5f, 0.25f};

// Runs one frame of a view with the WireFrame renderer, a camera and the
// draw context, submitting nothing.
void RenderClear(Object* drawContext) {
    Object* view = VxView_New();
    Object* camera = TestNewCamera();
    ASSERT_EQ(VxView_SetRendererByType(view, kVxRendererTypeWireFrame), kVxSuccess);
    ASSERT_EQ(VxView_SetCamera(view, camera), kVxSuccess);
    ASSERT_EQ(VxView_SetDrawContext(view, drawContext), kVxSuccess);
    ASSERT_EQ(VxView_StartRendering(view), kVxSuccess);
    EXPECT_EQ(VxView_EndRendering(view), kVxViewStatusDone);
    VxObject_Dispose(camera);
    VxObject_Dispose(view);
}

template <typename T> T Word(const void* row, size_t x) {
    T value;
    std::memcpy(&value, static_cast<const TVxUns8*>(row) + x * sizeof(T), sizeof(T));
    return value;
}

TEST(DeviceDrawContextInAView, RenderingClearsTheWindowFrame) {
    TestLibrary library;
    ASSERT_TRUE(PlatRegisterClass("ViewWindow", kPlatClassStyle_OwnDC));
    const struct {
        PlatPixelLayout display;
        uint32_t word; // the clear colour in the window's own format
    } cases[] = {
        {PlatPixelLayout::RGB32, 0xFFFF8040u}, // bytes B, G, R, A rounded
        {PlatPixelLayout::RGB565, 0xFC08u},    // 5-6-5 with five bits of green
    };
    for (const auto& c : cases) {
        PlatWindow* window = PlatCreateWindow("ViewWindow", 6, 4, c.display);
        const Win32DCDrawContextData record = {TestDrawContextData(kClearColor), PlatGetDC(window)};
        Object* drawContext = VxWin32DCDrawContext_New(&record);
        ASSERT_NE(drawContext, nullptr);
        RenderClear(drawContext);
        PlatBitmap* frame = PlatWindowBitmap(PlatGetDC(window));
        for (int32_t y = 0; y < 4; ++y) {
            for (int32_t x = 0; x < 6; ++x) {
                const uint32_t word = c.display == PlatPixelLayout::RGB32 ? Word<uint32_t>(frame->Row(y), x)
                                                                          : Word<uint16_t>(frame->Row(y), x);
                EXPECT_EQ(word, c.word) << x << "," << y;
            }
        }
        VxObject_Dispose(drawContext);
        PlatDestroyWindow(window);
    }
    PlatUnregisterClass("ViewWindow");
}

TEST(DeviceDrawContextInAView, RenderingFillsTheSurface) {
    TestLibrary library;
    const struct {
        PlatPixelFormat format;
        uint32_t value; // channels truncated: red 255, green 127, blue 63
    } cases[] = {
        {PlatMemorySurface::Format32(), 0x00FF7F3Fu},
        {PlatMemorySurface::Format565(), 0xFBE7u},
    };
    for (const auto& c : cases) {
        PlatMemorySurface surface(6, 4, c.format);
        const DDSurfaceDrawContextData record = {TestDrawContextData(kClearColor), {1, nullptr, 1, &surface}};
        Object* drawContext = VxDDSurfaceDrawContext_New(&record);
        ASSERT_NE(drawContext, nullptr);
        RenderClear(drawContext);
        for (uint32_t y = 0; y < 4; ++y) {
            for (uint32_t x = 0; x < 6; ++x) {
                EXPECT_EQ(surface.PixelValue(x, y), c.value) << x << "," << y;
            }
        }
        EXPECT_FALSE(surface.IsLocked());
        VxObject_Dispose(drawContext);
    }
}

} // namespace
