// A headless window's frame leaves and enters through PNG files, so that
// tests can keep what a window shows as an image.
#include "platform/display/PlatPng.h"
#include "platform/gdi/PlatWindow.h"

#include "tests/platform/TestFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Walks the rows from the top, so pixel (x, y) lands at index y * width + x. The loop that copies
// the read image back indexes by the same rule.
std::vector<uint32_t> FrameRgb(PlatBitmap* frame) {
    std::vector<uint32_t> rgb;
    for (int32_t y = 0; y < frame->Height(); ++y) {
        for (int32_t x = 0; x < frame->Width(); ++x) {
            rgb.push_back(frame->GetRGB(x, y));
        }
    }
    return rgb;
}

TEST(PlatWindow, FrameRoundTripsThroughPng) {
    ASSERT_TRUE(PlatRegisterClass("PngFrame", kPlatClassStyle_OwnDC));
    PlatWindow* shown = PlatCreateWindow("PngFrame", 7, 5, PlatPixelLayout::RGB24);
    PlatWindow* loaded = PlatCreateWindow("PngFrame", 7, 5, PlatPixelLayout::RGB24);
    PlatBitmap* frame = PlatWindowBitmap(PlatGetDC(shown));
    for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 0; x < 7; ++x) {
            // Each term stays inside its own byte: at most 6 * 0x25 = 0xDE, 4 * 0x31 = 0xC4 and 7
            // * 0x17 = 0xA1. Pixel (6, 4) becomes 0xDEC42E, so swapped channels or swapped axes
            // would change the picture.
            frame->SetRGB(x, y, static_cast<uint32_t>(x * 0x250000 + y * 0x3100 + (x ^ y) * 0x17));
        }
    }
    ScratchFolder dir;
    const std::vector<uint32_t> written = FrameRgb(frame);
    ASSERT_TRUE(PlatWriteRgbPng(dir / "frame.png", written.data(), 7, 5));
    std::vector<uint32_t> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(PlatReadPng(dir / "frame.png", rgb, w, h));
    ASSERT_EQ(w, 7);
    ASSERT_EQ(h, 5);
    PlatBitmap* into = PlatWindowBitmap(PlatGetDC(loaded));
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            into->SetRGB(x, y, rgb[static_cast<size_t>(y * w + x)]);
        }
    }
    // Compares stored bytes instead of colours. RowBytes may exceed the 21 bytes that 7 pixels
    // need, so any row padding has to match as well.
    EXPECT_EQ(std::memcmp(into->Bits(), frame->Bits(), static_cast<size_t>(frame->RowBytes()) * 5), 0);
    PlatDestroyWindow(shown);
    PlatDestroyWindow(loaded);
    PlatUnregisterClass("PngFrame");
}

} // namespace
