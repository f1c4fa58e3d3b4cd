#include "platform/gdi/PlatGdi.h"

#include <gtest/gtest.h>

namespace {

PlatBitmapInfo Info(int32_t w, int32_t h, uint16_t bits) {
    PlatBitmapInfo info{};
    info.header.size = sizeof(PlatBitmapInfoHeader);
    info.header.width = w;
    info.header.height = h;
    info.header.planes = 1;
    info.header.bitCount = bits;
    return info;
}

TEST(PlatGdi, SectionSelectedIntoAMemoryContextIsCopiedToTheWindow) {
    PlatDC* window = PlatCreateWindowDC(6, 4, PlatPixelLayout::RGB565);
    EXPECT_EQ(PlatGetDeviceCaps(window, kPlatDeviceCaps_BitsPixel), 16);
    PlatDC* memory = PlatCreateCompatibleDC(window);
    PlatBitmapInfo info = Info(3, -2, 32);
    void* bits = nullptr;
    PlatBitmap* section = PlatCreateDIBSection(window, &info, kPlatDibColors_RGB, &bits);
    ASSERT_NE(section, nullptr);
    ASSERT_EQ(bits, section->Bits());
    static_cast<uint32_t*>(bits)[0] = 0x00FF0000; // top-left red
    static_cast<uint32_t*>(bits)[5] = 0x0000FF00; // bottom-right green
    PlatBitmap* previous = PlatSelectBitmap(memory, section);
    ASSERT_NE(previous, nullptr);
    EXPECT_FALSE(PlatDeleteObject(section)); // still selected
    const PlatRegion clip(PlatRect{0, 0, 4, 4});
    PlatSelectClipRgn(window, &clip);
    EXPECT_TRUE(PlatBitBlt(window, 2, 1, 3, 2, memory, 0, 0, kPlatRop_SourceCopy));
    PlatBitmap* shown = PlatWindowBitmap(window);
    EXPECT_EQ(shown->GetRGB(2, 1), 0xFF0000u);
    EXPECT_EQ(shown->GetRGB(4, 2), 0u); // clipped away (it was green)
    EXPECT_EQ(shown->GetRGB(1, 1), 0u);
    PlatSelectBitmap(memory, previous);
    EXPECT_TRUE(PlatDeleteObject(section));
    EXPECT_TRUE(PlatDeleteDC(memory));
    EXPECT_TRUE(PlatDeleteDC(window));
}

TEST(PlatGdi, DeviceBitmapsTakeTheDisplayLayout) {
    PlatDC* window = PlatCreateWindowDC(1, 1, PlatPixelLayout::RGB555);
    PlatBitmapInfo info = Info(2, 1, 24);
    const uint8_t bits[8] = {0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0}; // blue, then cyan
    PlatBitmap* bitmap =
        PlatCreateDIBitmap(window, &info.header, kPlatCreateBitmap_Init, bits, &info, kPlatDibColors_RGB);
    ASSERT_NE(bitmap, nullptr);
    PlatBitmapObject object{};
    ASSERT_NE(PlatGetObject(bitmap, sizeof object, &object), 0);
    EXPECT_EQ(object.widthBytes, 4);
    EXPECT_EQ(object.bitsPixel, 16);
    uint16_t read[2] = {};
    EXPECT_EQ(PlatGetBitmapBits(bitmap, sizeof read, read), 4);
    EXPECT_EQ(read[0], 0x001F);
    EXPECT_EQ(read[1], 0x03FF);
    EXPECT_TRUE(PlatDeleteObject(bitmap));
    PlatDeleteDC(window);
}

TEST(PlatGdi, BadHeadersMakeNoBitmap) {
    PlatDC* window = PlatCreateWindowDC(1, 1, PlatPixelLayout::RGB32);
    void* bits = reinterpret_cast<void*>(1);
    PlatBitmapInfo bad = Info(4, 4, 12);
    EXPECT_EQ(PlatCreateDIBSection(window, &bad, kPlatDibColors_RGB, &bits), nullptr);
    EXPECT_EQ(bits, nullptr);
    PlatBitmapInfo huge = Info(1 << 20, 4, 32);
    EXPECT_EQ(PlatCreateDIBSection(window, &huge, kPlatDibColors_RGB, &bits), nullptr);
    PlatBitmapInfo masks = Info(4, 4, 16);
    masks.header.compression = kPlatCompression_BitFields;
    masks.masks[0] = 0xF000;
    EXPECT_EQ(PlatCreateDIBSection(window, &masks, kPlatDibColors_RGB, &bits), nullptr);
    PlatDeleteDC(window);
}

} // namespace
