// Window device-context draw contexts over headless windows: the back
// buffer's format for each display depth, rebuilds on resize, the presented
// frame, and the text of every failing platform call.
#include "lib3d/view/EiDeviceDrawContext.h"
#include "lib3d/view/EiDrawContext.h"

#include "platform/gdi/PlatWindow.h"

#include "tests/lib3d/view/ViewTestSupport.h"

#include <cstring>
#include <functional>

namespace {

// Validates window draw contexts over headless windows and checks the back buffer, the presented
// pixels and the posted errors. Tests create a window, put a context over its device context and
// trigger validation by asking for the window size; some then start and end a draw region, which
// presents the back buffer. Platform and allocation faults are planted just before the call that
// should meet them. The fixture tracks all windows but only the latest context, so a test that
// makes several disposes each one and resets the pointer.
constexpr const char* kOwnDCClass = "DrawContextOwnDC";
constexpr const char* kSharedDCClass = "DrawContextSharedDC";

class WindowDrawContexts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(library.Ok());
        ASSERT_TRUE(PlatRegisterClass(kOwnDCClass, kPlatClassStyle_OwnDC));
        ASSERT_TRUE(PlatRegisterClass(kSharedDCClass, 0));
    }
    void TearDown() override {
        // Faults go first, so one that a test left unused cannot hit the clean-up calls below.
        PlatGdiClearFaults();
        if (drawContext != nullptr) {
            VxObject_Dispose(drawContext);
        }
        // Windows go after the context that holds their device context and before the classes they
        // were created from.
        for (PlatWindow* window : windows) {
            PlatDestroyWindow(window);
        }
        PlatUnregisterClass(kOwnDCClass);
        PlatUnregisterClass(kSharedDCClass);
    }

    PlatWindow* NewWindow(int32_t width, int32_t height, PlatPixelLayout display,
                          const char* className = kOwnDCClass) {
        PlatWindow* window = PlatCreateWindow(className, width, height, display);
        EXPECT_NE(window, nullptr);
        // Recorded for TearDown, so tests never destroy windows themselves, even when they make
        // one per loop round.
        windows.push_back(window);
        return window;
    }

    // A context over the window (kept for TearDown), with data as given.
    Object* NewContext(PlatWindow* window, DrawContextData data = TestDrawContextData()) {
        const Win32DCDrawContextData record = {data, PlatGetDC(window)};
        // Overwrites the previous pointer without disposing it. A test calling this repeatedly
        // must dispose the old context first, or it leaks.
        drawContext = VxWin32DCDrawContext_New(&record);
        EXPECT_NE(drawContext, nullptr);
        return drawContext;
    }

    // Asking for the window size makes the context validate itself, and the status is that of the
    // validation. The size itself is dropped.
    static TVxStatus Validate(Object* dc) {
        TVxUns32 width = 0;
        TVxUns32 height = 0;
        return EiDrawContext_GetWindowSize(dc, &width, &height);
    }

    static TVxXDrawContextValidation Flags(Object* dc) { return EiDrawContext_GetData(dc)->validationFlags; }

    TestLibrary library;
    std::vector<PlatWindow*> windows;
    Object* drawContext = nullptr;
};

// One display layout and the back buffer format expected for it.
struct DepthCase {
    const char* name;
    PlatPixelLayout display;
    TVxXDevicePixelType pixelType;
    TVxUns32 pixelSize;
    TVxUns32 rowBytes; // of a 13-pixel row
};

TEST_F(WindowDrawContexts, BackBufferFollowsTheDisplayDepth) {
    // Rows are padded to four bytes: 13 pixels take 39 bytes at 24 bits and become 40, take 26 at
    // 16 bits and become 28, and need no padding at 32 bits with 52. The indexed display has no
    // matching buffer format and gets a 32-bit one.
    const DepthCase cases[] = {
        {"32", PlatPixelLayout::RGB32, kVxXDevicePixelTypeRGB32, 32, 52},
        {"24", PlatPixelLayout::RGB24, kVxXDevicePixelTypeRGB24, 24, 40},
        {"5-5-5", PlatPixelLayout::RGB555, kVxXDevicePixelTypeRGB16, 16, 28},
        {"5-6-5", PlatPixelLayout::RGB565, kVxXDevicePixelTypeRGB16_565, 16, 28},
        {"8", PlatPixelLayout::Indexed8, kVxXDevicePixelTypeRGB32, 32, 52},
    };
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(c.name);
        Object* dc = NewContext(NewWindow(13, 7, c.display));
        ASSERT_EQ(Validate(dc), kVxSuccess);
        const VxXDrawRegion* region = EiDrawContext_GetDrawRegion(dc);
        ASSERT_NE(region, nullptr);
        EXPECT_EQ(region->descriptor.pixelType, c.pixelType);
        EXPECT_EQ(region->descriptor.pixelSize, c.pixelSize);
        EXPECT_EQ(region->descriptor.rowBytes, c.rowBytes);
        EXPECT_EQ(region->descriptor.width, 13u);
        EXPECT_EQ(region->descriptor.height, 7u);
        EXPECT_EQ(region->descriptor.byteOrder, kVxEndianLittle);
        EXPECT_NE(region->image, nullptr);
        EXPECT_EQ(region->ownsImage, kVxTrue);
        VxObject_Dispose(dc);
        // Reset after the disposal, since TearDown would otherwise dispose the same context again.
        drawContext = nullptr;
    }
}

TEST_F(WindowDrawContexts, SixteenBitDisplayWhoseProbeFailsIsTakenAsFiveFiveFive) {
    Object* dc = NewContext(NewWindow(4, 4, PlatPixelLayout::RGB565));
    // Planted before the first validation, which is when the display is probed. The display really
    // is 5-6-5, so the 5-5-5 result below can only come from the fallback.
    PlatGdiFailCall(PlatGdiCall::GetBitmapBits);
    ASSERT_EQ(Validate(dc), kVxSuccess);
    EXPECT_EQ(EiDrawContext_GetDrawRegion(dc)->descriptor.pixelType, kVxXDevicePixelTypeRGB16);
}

TEST_F(WindowDrawContexts, DoubleBuffersWhateverTheHostSetAndIgnoresThePane) {
    DrawContextData data = TestDrawContextData();
    data.doubleBufferState = kVxFalse;
    data.paneState = kVxTrue;
    // The pane would give a 4 by 2 area at (2, 3). The expected values below are those of the
    // whole 10 by 8 window instead.
    data.pane = {{2, 3}, {6, 5}};
    Object* dc = NewContext(NewWindow(10, 8, PlatPixelLayout::RGB32), data);
    ASSERT_EQ(Validate(dc), kVxSuccess);
    // Starts false, the value the host set, so the true below has to come from the context.
    TVxBoolean state = kVxFalse;
    VxDrawContext_GetDoubleBufferState(dc, &state);
    EXPECT_EQ(state, kVxTrue);
    const VxXDrawRegion* region = EiDrawContext_GetDrawRegion(dc);
    EXPECT_EQ(region->deviceOffsetX, 0.0f);
    EXPECT_EQ(region->deviceOffsetY, 0.0f);
    EXPECT_EQ(region->deviceScaleX, 10.0f);
    EXPECT_EQ(region->deviceScaleY, 8.0f);
    // The transform maps -1..1 to the window: x is scaled by half the width, 5, and y by minus
    // half the height. With -4 and an offset of 4, y = 1 lands on row 0 and y = -1 on row 8, so y
    // points down on the device.
    EXPECT_EQ(region->deviceTransform.value[0][0], 5.0f);
    EXPECT_EQ(region->deviceTransform.value[3][1], 4.0f);
    EXPECT_EQ(region->deviceTransform.value[1][1], -4.0f);
}

TEST_F(WindowDrawContexts, ResizeRebuildsTheBackBufferAndAnUnchangedSizeNothing) {
    PlatWindow* window = NewWindow(8, 6, PlatPixelLayout::RGB24);
    Object* dc = NewContext(window);
    ASSERT_EQ(Validate(dc), kVxSuccess);
    // The pointer is kept over the resize below and read again afterwards, so the region has to be
    // updated in place and not replaced.
    const VxXDrawRegion* region = EiDrawContext_GetDrawRegion(dc);
    const PlatBitmap* first = EiWin32DCDrawContext_GetData(dc)->backBuffer;
    // The first validation leaves its flags set. Clearing them lets the checks below see only what
    // a later validation adds.
    VxXDrawContext_ClearValidationFlags(dc);
    ASSERT_EQ(Validate(dc), kVxSuccess);
    EXPECT_EQ(Flags(dc), 0u);
    // With the size unchanged the same bitmap must still be there, not an equal new one.
    EXPECT_EQ(EiWin32DCDrawContext_GetData(dc)->backBuffer, first);

    ASSERT_TRUE(PlatResizeWindow(window, 20, 3));
    ASSERT_EQ(Validate(dc), kVxSuccess);
    // The whole flag word is compared, so a resize may report the device size and nothing else.
    EXPECT_EQ(Flags(dc), kVxXDrawContextValidationDeviceSize);
    EXPECT_EQ(region->descriptor.width, 20u);
    // 20 pixels of 3 bytes make 60, already a multiple of four, so there is no padding here.
    EXPECT_EQ(region->descriptor.rowBytes, 60u);
    EXPECT_EQ(region->deviceScaleX, 20.0f);
    TVxUns32 width = 0, height = 0;
    EiDrawContext_GetWindowSize(dc, &width, &height);
    EXPECT_EQ(width, 20u);
    EXPECT_EQ(height, 3u);
}

// What a renderer draws into the back buffer reaches the window's frame
// byte for byte when the region ends (the rows' padding is no pixel).
TEST_F(WindowDrawContexts, PresentCopiesTheBackBufferIntoTheFrame) {
    // The indexed layout is left out because its back buffer has 32-bit pixels, and the bytes
    // could not match the frame's.
    for (const PlatPixelLayout display :
         {PlatPixelLayout::RGB32, PlatPixelLayout::RGB24, PlatPixelLayout::RGB555, PlatPixelLayout::RGB565}) {
        PlatWindow* window = NewWindow(9, 5, display);
        Object* dc = NewContext(window, TestDrawContextData({1, 0, 0, 0}, kVxClearMethodNone));
        ASSERT_EQ(Validate(dc), kVxSuccess);
        VxXDrawRegion* region = EiDrawContext_GetDrawRegion(dc);
        TVxXDrawRegionDescriptor* descriptor = nullptr;
        void* image = nullptr;
        ASSERT_EQ(EiDrawRegion_Start(region, 0, &descriptor, &image), kVxSuccess);
        auto* bytes = static_cast<TVxUns8*>(image);
        const size_t size = size_t{descriptor->rowBytes} * descriptor->height;
        for (size_t i = 0; i < size; ++i) {
            // The factor 37 is odd, so the byte values repeat only after 256 steps (11, 48, 85 and
            // so on), and a shifted or swapped row does not pass for the right one.
            bytes[i] = static_cast<TVxUns8>(i * 37 + 11);
        }
        // Ending the region does the presenting. The image pointer is still read below, which
        // works because the back buffer stays until the context is disposed.
        ASSERT_EQ(EiDrawRegion_End(region), kVxSuccess);
        PlatBitmap* frame = PlatWindowBitmap(PlatGetDC(window));
        // Leaves the padding out: a 24-bit row of 9 pixels compares 27 of its 28 bytes, a 16-bit
        // one 18 of 20.
        const size_t pixelBytes = size_t{descriptor->width} * descriptor->pixelSize / 8;
        for (TVxUns32 y = 0; y < descriptor->height; ++y) {
            EXPECT_EQ(std::memcmp(frame->Row(static_cast<int32_t>(y)),
                                  bytes + size_t{y} * descriptor->rowBytes, pixelBytes),
                      0)
                << "row " << y;
        }
        VxObject_Dispose(dc);
        drawContext = nullptr;
    }
}

TEST_F(WindowDrawContexts, FailedPresentFailsTheRegionEnd) {
    Object* dc = NewContext(NewWindow(4, 4, PlatPixelLayout::RGB32));
    ASSERT_EQ(Validate(dc), kVxSuccess);
    VxXDrawRegion* region = EiDrawContext_GetDrawRegion(dc);
    TVxXDrawRegionDescriptor* descriptor = nullptr;
    void* image = nullptr;
    ASSERT_EQ(EiDrawRegion_Start(region, 0, &descriptor, &image), kVxSuccess);
    // Planted after the region has started, so the failure falls on the copy made by the end call.
    PlatGdiFailCall(PlatGdiCall::BitBlt);
    EXPECT_EQ(EiDrawRegion_End(region), kVxFailure);
}

// One way to break a validation, with the error code and the exact text it has to post.
struct FailureCase {
    const char* name;
    // Makes the next validation fail (given the context, validated once, and its window).
    std::function<void(Object*, PlatWindow*)> plant;
    TVxError code;
    const char* text;
};

// Each failing step of a validation posts its own text and fails it.
TEST_F(WindowDrawContexts, EachFailingCallPostsItsText) {
    // Setting the device context that is already set makes the next validation repeat the steps it
    // skips for an unchanged one, such as checking the class style and rebuilding the memory
    // context.
    auto again = [](Object* dc) {
        VxWin32DCDrawContext_SetDC(dc, EiWin32DCDrawContext_GetData(dc)->windowDC);
    };
    const FailureCase cases[] = {
        {"no device context", [](Object* dc, PlatWindow*) { VxWin32DCDrawContext_SetDC(dc, nullptr); },
         kVxErrorWindowsError, "iWin32DCDrawContext_Validate: hdc is NULL"},
        {"no window", [](Object*, PlatWindow*) { PlatGdiFailCall(PlatGdiCall::WindowFromDC); },
         kVxErrorWindowsError,
         "iWin32DCDrawContext_Validate: Attempt to retrieve HWND associated with DC failed"},
        {"class style unreadable",
         [&](Object* dc, PlatWindow*) {
             again(dc);
             PlatGdiFailCall(PlatGdiCall::GetClassLong);
         },
         kVxErrorWindowsError,
         "iWin32DCDrawContext_Validate: DC is not private; window class must be CS_OWNDC"},
        {"client rectangle", [](Object*, PlatWindow*) { PlatGdiFailCall(PlatGdiCall::GetClientRect); },
         kVxErrorWindowsError, "iWin32DCDrawContext_Validate: Attempt to get dimensions of window failed."},
        {"old memory context kept",
         [&](Object* dc, PlatWindow*) {
             // The context has been validated once and owns a memory context, so the repeated
             // set-up must first delete that one, where the fault waits.
             again(dc);
             PlatGdiFailCall(PlatGdiCall::DeleteDC);
         },
         kVxErrorWindowsError,
         "iWin32DCDrawContext_Validate: Attempt delete back buffer (memory DC) failed."},
        {"no memory context",
         [&](Object* dc, PlatWindow*) {
             again(dc);
             PlatGdiFailCall(PlatGdiCall::CreateCompatibleDC);
         },
         kVxErrorWindowsError,
         "iWin32DCDrawContext_Validate: Attempt create back buffer (memory DC) failed."},
        {"no bitmap info",
         [&](Object* dc, PlatWindow*) {
             again(dc);
             // Zero lets no allocation through, so the first one of the next validation fails. The
             // loop below lifts this again.
             EiMem_FailAllocationAfter(0);
         },
         kVxErrorOutOfMemory,
         "iWin32DCDrawContext_AllocateBackBufferBits: Attempt to allocate bitmapinfo header failed."},
        {"no section",
         [](Object*, PlatWindow* w) {
             // Going from 4 by 4 to 5 by 5 forces a new back buffer bitmap, which is what calls
             // for a new section.
             PlatResizeWindow(w, 5, 5);
             PlatGdiFailCall(PlatGdiCall::CreateDIBSection);
         },
         kVxErrorWindowsError,
         "iWin32DCDrawContext_AllocateBackBufferBits: Attempt create back buffer failed - CreateDIBSection."},
        {"section not selected",
         [](Object*, PlatWindow* w) {
             PlatResizeWindow(w, 5, 5);
             PlatGdiFailCall(PlatGdiCall::SelectBitmap, 1); // the back buffer's release selects first
         },
         kVxErrorWindowsError,
         "iWin32DCDrawContext_AllocateBackBufferBits: Attempt create back buffer failed - selecting bitmap "
         "into "
         "memory DC."},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlatWindow* window = NewWindow(4, 4, PlatPixelLayout::RGB565);
        Object* dc = NewContext(window);
        // The plants rely on a context that is already complete, with a window, a memory context
        // and a bitmap to release.
        ASSERT_EQ(Validate(dc), kVxSuccess);
        c.plant(dc, window);
        EXPECT_EQ(Validate(dc), kVxFailure);
        // Turns the allocation failure off before the error is compared and the context is
        // validated again; for the other cases it changes nothing.
        EiMem_FailAllocationAfter(-1);
        EXPECT_TRUE(TestLastErrorIs(c.code, c.text));
        PlatGdiClearFaults();
        // The context recovers once the platform does.
        VxWin32DCDrawContext_SetDC(dc, PlatGetDC(window));
        // Checks that a failure at any of the steps leaves the context in a state from which a
        // full validation can still succeed.
        EXPECT_EQ(Validate(dc), kVxSuccess);
        VxObject_Dispose(dc);
        drawContext = nullptr;
    }
}

TEST_F(WindowDrawContexts, ClassWithoutOwnDeviceContextsIsRefused) {
    Object* dc = NewContext(NewWindow(4, 4, PlatPixelLayout::RGB32));
    // Shows that the context works with its first window, so the later failure comes from the
    // second window's class.
    ASSERT_EQ(Validate(dc), kVxSuccess);
    PlatWindow* shared = NewWindow(4, 4, PlatPixelLayout::RGB32, kSharedDCClass);
    // Setting the device context succeeds even for a class without private ones, because the style
    // is looked at only by the next validation.
    ASSERT_EQ(VxWin32DCDrawContext_SetDC(dc, PlatGetDC(shared)), kVxSuccess);
    EXPECT_EQ(Validate(dc), kVxFailure);
    EXPECT_TRUE(
        TestLastErrorIs(kVxErrorWindowsError,
                        "iWin32DCDrawContext_Validate: DC is not private; window class must be CS_OWNDC"));
}

// The deletion texts are posted without failing anything; the handles that
// could not be deleted are the test's to delete.
TEST_F(WindowDrawContexts, DeletionFailuresPostTheirTexts) {
    const struct {
        PlatGdiCall call;
        const char* text;
    } cases[] = {
        {PlatGdiCall::DeleteObject,
         "iWin32DCDrawContext_DeleteBackBufferBits: Attempt delete back buffer (DIB section) failed."},
        {PlatGdiCall::DeleteDC,
         "iWin32DCDrawContext_Delete: Attempt delete double buffer (memory DC) failed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Object* dc = NewContext(NewWindow(4, 4, PlatPixelLayout::RGB32));
        ASSERT_EQ(Validate(dc), kVxSuccess);
        // Copies the handles while the context still exists, because its data cannot be read after
        // the disposal.
        const EiWin32DCData kept = *EiWin32DCDrawContext_GetData(dc);
        PlatGdiFailCall(c.call);
        // The disposal reports success although one deletion failed, so the posted error is the
        // only sign of it.
        EXPECT_EQ(VxObject_Dispose(dc), kVxSuccess);
        drawContext = nullptr;
        EXPECT_TRUE(TestLastErrorIs(kVxErrorWindowsError, c.text));
        if (c.call == PlatGdiCall::DeleteObject) {
            // The disposal has used up the planted fault, so this second attempt goes through and
            // the handle does not leak.
            EXPECT_TRUE(PlatDeleteObject(kept.backBuffer));
        } else {
            EXPECT_TRUE(PlatDeleteDC(kept.memoryDC));
        }
    }
}

TEST_F(WindowDrawContexts, ExportsCheckTheirObjectsClass) {
    TestPixmap pixels(4, 4, kVxPixelTypeRGB32, 32);
    // A pixmap context is a draw context too, but of another class, so the window-only getter has
    // to refuse it with the class error.
    Object* pixmap = pixels.NewDrawContext(TestDrawContextData());
    PlatDC* hdc = nullptr;
    EXPECT_EQ(VxWin32DCDrawContext_GetDC(pixmap, &hdc), kVxFailure);
    EXPECT_TRUE(TestLastErrorIs(kVxErrorInvalidObjectClass, "Invalid Object Class"));
    VxObject_Dispose(pixmap);
    Object* dc = NewContext(NewWindow(4, 4, PlatPixelLayout::RGB32));
    EXPECT_EQ(VxWin32DCDrawContext_GetDC(dc, &hdc), kVxSuccess);
    // The class keeps one device context per window, so asking the window again gives the same
    // handle that the context was created with.
    EXPECT_EQ(hdc, PlatGetDC(windows.back()));
    EXPECT_EQ(VxDrawContext_GetType(dc), kVxDrawContextTypeWin32DC);
}

TEST_F(WindowDrawContexts, CreationAndValidationSurviveEveryAllocationFailure) {
    PlatWindow* window = NewWindow(6, 6, PlatPixelLayout::RGB555);
    TestSweepAllocationFailures([&] {
        const Win32DCDrawContextData record = {TestDrawContextData(), PlatGetDC(window)};
        // Created directly and not through NewContext, which would report the null that is
        // expected here as a test failure.
        Object* dc = VxWin32DCDrawContext_New(&record);
        if (dc == nullptr) {
            return false;
        }
        const bool done = Validate(dc) == kVxSuccess;
        // Runs after a failed validation as well, so a half-built back buffer must also be
        // released without a leak.
        VxObject_Dispose(dc);
        return done;
    });
}

} // namespace
