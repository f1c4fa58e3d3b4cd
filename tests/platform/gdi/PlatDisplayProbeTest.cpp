// The 16-bit display probe reads back what each display layout makes of its
// picture, and tells 5-5-5 from 5-6-5.
#include "platform/gdi/PlatDisplayProbe.h"

#include <gtest/gtest.h>

namespace {

// Builds the probe's picture by hand: rows of 256 pixels with a ramp each in red, green, blue and
// grey, then one of black and white. Colours one step above the exact i >> 3 still pass as 5-5-5,
// two steps do not.
TEST(PlatDisplayProbe, ToleratesAOneStepRoundingFor555) {
    uint8_t buffer[kPlatProbeBytes];
    auto put = [&](int row, int i, uint32_t v) {
        buffer[(row * 256 + i) * 2] = static_cast<uint8_t>(v);
        buffer[(row * 256 + i) * 2 + 1] = static_cast<uint8_t>(v >> 8);
    };
    for (uint32_t i = 0; i < 256; ++i) {
        // From 248 on the value is already 31, and a step up would spill out of its five bits.
        const uint32_t up = (i % 3 == 0 && i < 248) ? 1 : 0; // some values one step up
        // The top bit carries no colour in 5-5-5 and must not upset the check.
        put(0, i, 0x8000 | ((i >> 3) + up) * 0x400);
        put(1, i, ((i >> 3) + up) * 0x20);
        put(2, i, (i >> 3) + up);
        put(3, i, (i >> 3) * 0x421);
        put(4, i, (i & 1) != 0 ? 0x7FFF : 0);
    }
    put(4, 0, 0x1234); // the first black-and-white pixel is not looked at
    EXPECT_TRUE(PlatProbeIs555(buffer, kPlatProbeBytes));
    // The same picture is refused when its length is one pixel short.
    EXPECT_FALSE(PlatProbeIs555(buffer, kPlatProbeBytes - 2));
    EXPECT_FALSE(PlatProbeIs565(buffer, kPlatProbeBytes));
    // Pixel 100 should hold 100 >> 3 = 12, so 14 is two steps off.
    put(2, 100, (100 >> 3) + 2);
    EXPECT_FALSE(PlatProbeIs555(buffer, kPlatProbeBytes));
}

// A display layout with the byte count and the two verdicts expected for it.
struct ProbeCase {
    PlatPixelLayout layout;
    int32_t read;
    bool is555;
    bool is565;
};

TEST(PlatDisplayProbe, TellsEachDisplayLayout) {
    const ProbeCase cases[] = {
        {PlatPixelLayout::RGB555, kPlatProbeBytes, true, false},
        {PlatPixelLayout::RGB565, kPlatProbeBytes, false, true},
        {PlatPixelLayout::RGB32, 0, false, false}, // its picture does not fit the buffer
    };
    for (const ProbeCase& c : cases) {
        PlatDC* dc = PlatCreateWindowDC(4, 4, c.layout);
        uint8_t buffer[kPlatProbeBytes];
        const int32_t read = PlatProbeReadBack(dc, buffer, sizeof buffer);
        EXPECT_EQ(read, c.read);
        // With nothing read, both checks must say no, whatever the unfilled buffer holds.
        EXPECT_EQ(PlatProbeIs555(buffer, read), c.is555);
        EXPECT_EQ(PlatProbeIs565(buffer, read), c.is565);
        PlatDeleteDC(dc);
    }
}

TEST(PlatDisplayProbe, FailingCallsReadNothing) {
    PlatDC* dc = PlatCreateWindowDC(4, 4, PlatPixelLayout::RGB565);
    uint8_t buffer[kPlatProbeBytes];
    for (const PlatGdiCall call :
         {PlatGdiCall::CreateDIBitmap, PlatGdiCall::GetObject, PlatGdiCall::GetBitmapBits}) {
        // Each fault fails a single call, so every round breaks a different step of the read-back
        // and leaves no fault for the next.
        PlatGdiFailCall(call);
        EXPECT_EQ(PlatProbeReadBack(dc, buffer, sizeof buffer), 0);
    }
    PlatDeleteDC(dc);
}

} // namespace
