/*
 * Draws into a headless display's frame and checks what reaches its screen: pixels arrive through
 * Present or Flip, and not while the display is suspended.
 */
#include "platform/display/PlatDisplay.h"

#include <gtest/gtest.h>

namespace {

TEST(PlatDisplay, PresentCopiesOnlyTheDirtyRectangles) {
    auto display = PlatOpenHeadlessDisplay(PlatPixelFormat::RGB565);
    int32_t pitch = 0;
    uint16_t* frame = display->LockFrame(pitch);
    // The pitch is in bytes, 640 pixels of two bytes each, while frame and screen are indexed in
    // pixels.
    ASSERT_EQ(pitch, 1280);
    for (int i = 0; i < 640 * 480; ++i) {
        frame[i] = 0x1234;
    }
    display->UnlockFrame();
    // Right and bottom are exclusive: the first rectangle covers columns 10 to 19 of rows 10 and
    // 11. The second clips to pixels 0 and 1 of row 0, the third to nothing.
    const PlatRect dirty[] = {{10, 10, 20, 12}, {-5, -5, 2, 1}, {700, 0, 800, 10}};
    display->Present(dirty, 3);
    const uint16_t* screen = display->Screen();
    EXPECT_EQ(screen[10 * 640 + 10], 0x1234);
    EXPECT_EQ(screen[11 * 640 + 19], 0x1234);
    EXPECT_EQ(screen[11 * 640 + 20], 0);
    EXPECT_EQ(screen[12 * 640 + 10], 0);
    EXPECT_EQ(screen[0], 0x1234);
    EXPECT_EQ(screen[1], 0x1234);
    EXPECT_EQ(screen[2], 0);
    EXPECT_EQ(display->PresentCount(), 1);
    display->Flip();
    EXPECT_EQ(screen[479 * 640 + 639], 0x1234);
}

TEST(PlatDisplay, NothingIsPresentedWhileSuspended) {
    auto display = PlatOpenHeadlessDisplay(PlatPixelFormat::RGB555);
    int32_t pitch = 0;
    display->LockFrame(pitch)[0] = 0x7FFF;
    display->Suspend();
    display->Flip();
    EXPECT_EQ(display->Screen()[0], 0);
    EXPECT_EQ(display->PresentCount(), 0);
    display->Resume();
    display->Flip();
    // The frame kept its pixel through the suspension.
    EXPECT_EQ(display->Screen()[0], 0x7FFF);
}

TEST(PlatDisplay, ClipToScreen) {
    PlatRect r{-10, -10, 1000, 1000};
    ASSERT_TRUE(PlatClipToScreen(r));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.bottom, 480);
    PlatRect empty{5, 5, 5, 10};
    EXPECT_FALSE(PlatClipToScreen(empty));
    PlatRect inverted{50, 50, 10, 10};
    EXPECT_FALSE(PlatClipToScreen(inverted));
}

} // namespace
