/*
 * Exercises a drawing layer of device contexts, bitmaps, windows and window classes, and checks
 * the results by reading pixels and properties back. To be copied from, a bitmap is selected into
 * a memory context, and the previous one has to be selected back before it can be deleted; the
 * clean-up in the tests follows that order. A window needs a registered class, which cannot be
 * unregistered while the window exists. Planted faults are state shared by the calls: by default
 * one hits a single call, and a persistent one stays until cleared.
 */
#include "platform/gdi/PlatGdi.h"
#include "platform/gdi/PlatWindow.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Describes a bitmap with one plane and leaves every other field zero. Callers pass a negative
// height for a picture whose top row comes first in memory.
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
    // Three by two pixels with the top row first: index 0 is the top left, and index 5 = 1 * 3 + 2
    // the bottom right.
    PlatBitmapInfo info = Info(3, -2, 32);
    void* bits = nullptr;
    PlatBitmap* section = PlatCreateDIBSection(window, &info, kPlatDibColors_RGB, &bits);
    ASSERT_NE(section, nullptr);
    ASSERT_EQ(bits, section->Bits());
    static_cast<uint32_t*>(bits)[0] = 0x00FF0000; // top-left red
    static_cast<uint32_t*>(bits)[5] = 0x0000FF00; // bottom-right green
    PlatBitmap* previous = PlatSelectBitmap(memory, section);
    ASSERT_NE(previous, nullptr);
    // The memory context still refers to the section, so deletion is refused until the previous
    // bitmap is selected back below.
    EXPECT_FALSE(PlatDeleteObject(section)); // still selected
    // The clip ends before column 4. The picture is placed at columns 2 to 4, so its last column
    // is lost, and with it the green pixel that would land at (4, 2).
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
    // Bytes run blue, green, red, and a row is padded to a multiple of four: two pixels take 6
    // bytes, so the row takes 8.
    const uint8_t bits[8] = {0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0}; // blue, then cyan
    PlatBitmap* bitmap =
        PlatCreateDIBitmap(window, &info.header, kPlatCreateBitmap_Init, bits, &info, kPlatDibColors_RGB);
    ASSERT_NE(bitmap, nullptr);
    PlatBitmapObject object{};
    ASSERT_NE(PlatGetObject(bitmap, sizeof object, &object), 0);
    // Two pixels of 16 bits each: the bitmap has the window's layout, not the 24 bits of its
    // source.
    EXPECT_EQ(object.widthBytes, 4);
    EXPECT_EQ(object.bitsPixel, 16);
    uint16_t read[2] = {};
    EXPECT_EQ(PlatGetBitmapBits(bitmap, sizeof read, read), 4);
    // Blue 0xFF becomes 31, or 0x001F. Cyan adds green 31 << 5 = 0x03E0, which makes 0x03FF.
    EXPECT_EQ(read[0], 0x001F);
    EXPECT_EQ(read[1], 0x03FF);
    EXPECT_TRUE(PlatDeleteObject(bitmap));
    PlatDeleteDC(window);
}

TEST(PlatGdi, BadHeadersMakeNoBitmap) {
    PlatDC* window = PlatCreateWindowDC(1, 1, PlatPixelLayout::RGB32);
    // A value other than null, so that the check after the first call shows that a failure clears
    // the pointer.
    void* bits = reinterpret_cast<void*>(1);
    PlatBitmapInfo bad = Info(4, 4, 12);
    EXPECT_EQ(PlatCreateDIBSection(window, &bad, kPlatDibColors_RGB, &bits), nullptr);
    EXPECT_EQ(bits, nullptr);
    PlatBitmapInfo huge = Info(1 << 20, 4, 32);
    EXPECT_EQ(PlatCreateDIBSection(window, &huge, kPlatDibColors_RGB, &bits), nullptr);
    PlatBitmapInfo masks = Info(4, 4, 16);
    masks.header.compression = kPlatCompression_BitFields;
    // Only the first mask has bits and the other two stay zero; a header with such masks is
    // refused.
    masks.masks[0] = 0xF000;
    EXPECT_EQ(PlatCreateDIBSection(window, &masks, kPlatDibColors_RGB, &bits), nullptr);
    PlatDeleteDC(window);
}

// A class registered for the life of a test.
class TestClass {
public:
    TestClass(const char* n, uint32_t style) : name(n) { EXPECT_TRUE(PlatRegisterClass(n, style)); }
    // The result is not checked, because a test may have unregistered the class itself, as the
    // window test below does.
    ~TestClass() { PlatUnregisterClass(name); }

private:
    // Only the pointer is kept, so the text must outlive the object, as a string literal does.
    const char* name;
};

TEST(PlatWindow, KeepsItsClassStyleClientSizeAndOwnContext) {
    TestClass owning("OwnDCClass", kPlatClassStyle_OwnDC | 0x3);
    EXPECT_FALSE(PlatRegisterClass("owndcclass", 0)); // names compare without case
    EXPECT_EQ(PlatCreateWindow("NoSuchClass", 4, 4, PlatPixelLayout::RGB32), nullptr);
    PlatWindow* window = PlatCreateWindow("OwnDCClass", 5, 3, PlatPixelLayout::RGB24);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(PlatUnregisterClass("OwnDCClass")); // a window of it exists
    PlatDC* dc = PlatGetDC(window);
    EXPECT_EQ(PlatWindowFromDC(dc), window);
    // The style comes back whole, the low bits 0x3 together with the flag for an own context.
    EXPECT_EQ(PlatGetClassLong(window, kPlatClassLong_Style), kPlatClassStyle_OwnDC | 0x3);
    EXPECT_EQ(PlatGetDeviceCaps(dc, kPlatDeviceCaps_BitsPixel), 24);
    EXPECT_FALSE(PlatDeleteDC(dc)); // the window's own context goes with the window
    PlatRect client{};
    ASSERT_TRUE(PlatGetClientRect(window, &client));
    EXPECT_EQ(client.right, 5);
    EXPECT_EQ(client.bottom, 3);

    PlatDC* memory = PlatCreateCompatibleDC(dc);
    // A memory context belongs to no window, even when it was made from a window's context.
    EXPECT_EQ(PlatWindowFromDC(memory), nullptr);
    PlatDeleteDC(memory);

    ASSERT_TRUE(PlatResizeWindow(window, 9, 7));
    ASSERT_TRUE(PlatGetClientRect(window, &client));
    EXPECT_EQ(client.right, 9);
    EXPECT_EQ(client.bottom, 7);
    // A resize changes the bitmap's size behind the same context, so a pointer from PlatGetDC
    // stays good across it.
    EXPECT_EQ(PlatGetDC(window), dc);
    EXPECT_EQ(PlatWindowBitmap(dc)->Width(), 9);
    EXPECT_EQ(PlatWindowBitmap(dc)->Height(), 7);
    EXPECT_FALSE(PlatResizeWindow(window, -1, 7));
    // The window has to go first, or its class could not be unregistered. The destructor of owning
    // then finds the class already gone.
    PlatDestroyWindow(window);
    EXPECT_TRUE(PlatUnregisterClass("OwnDCClass"));
    EXPECT_FALSE(PlatUnregisterClass("OwnDCClass"));
}

TEST(PlatGdi, CopiesBetweenBitmapsOfOneLayoutByteForByte) {
    PlatDC* window = PlatCreateWindowDC(4, 2, PlatPixelLayout::RGB32);
    PlatDC* memory = PlatCreateCompatibleDC(window);
    PlatBitmapInfo info = Info(4, -2, 32);
    void* bits = nullptr;
    PlatBitmap* section = PlatCreateDIBSection(window, &info, kPlatDibColors_RGB, &bits);
    ASSERT_NE(section, nullptr);
    for (uint32_t i = 0; i < 8; ++i) {
        // The largest colour is 7 * 0x010203 = 0x070E15, so the multiplication never reaches the
        // top byte and 0xA0 stays there in every pixel.
        static_cast<uint32_t*>(bits)[i] = 0xA0000000u | i * 0x010203u; // the top byte carries no colour
    }
    PlatBitmap* previous = PlatSelectBitmap(memory, section);
    ASSERT_TRUE(PlatBitBlt(window, 0, 0, 4, 2, memory, 0, 0, kPlatRop_SourceCopy));
    // The 32 bytes are 4 * 2 pixels of four bytes each. The comparison includes the top byte, so a
    // copy that carried over just the colours would fail.
    EXPECT_EQ(std::memcmp(PlatWindowBitmap(window)->Bits(), bits, 32), 0);
    PlatSelectBitmap(memory, previous);
    PlatDeleteObject(section);
    PlatDeleteDC(memory);
    PlatDeleteDC(window);
}

TEST(PlatGdi, PixelsAreSetToTheNearestColourTheBitmapHolds) {
    PlatDC* window = PlatCreateWindowDC(2, 2, PlatPixelLayout::RGB565);
    // Colours are red in the low byte; 5-6-5 keeps the top 5, 6 and 5 bits.
    EXPECT_EQ(PlatSetPixel(window, 1, 0, 0x0C8A4F), 0x088A4Au);
    // Red 0x4F keeps the bits 01001 and widens to 0x4A, blue 0x0C keeps 00001 and widens to 0x08,
    // and green 0x8A comes back unchanged.
    EXPECT_EQ(PlatGetPixel(window, 1, 0), 0x088A4Au);
    // GetRGB has red in the high byte, the reverse of the pixel calls, so the same colour reads
    // 0x4A8A08.
    EXPECT_EQ(PlatWindowBitmap(window)->GetRGB(1, 0), 0x4A8A08u);
    // The bitmap is two pixels wide, so column 2 is the first one outside.
    EXPECT_EQ(PlatGetPixel(window, 2, 0), kPlatColor_Invalid);
    EXPECT_EQ(PlatSetPixel(window, 0, -1, 0), kPlatColor_Invalid);
    PlatDeleteDC(window);
}

// Each call with a planted fault fails the way it fails on bad arguments.
TEST(PlatGdi, PlantedFaultsFailTheirCallsOnly) {
    TestClass owning("FaultClass", kPlatClassStyle_OwnDC);
    PlatWindow* window = PlatCreateWindow("FaultClass", 4, 4, PlatPixelLayout::RGB565);
    PlatDC* dc = PlatGetDC(window);
    PlatRect client{};
    PlatBitmapInfo info = Info(2, -2, 32);
    void* bits = nullptr;

    PlatGdiFailCall(PlatGdiCall::WindowFromDC);
    EXPECT_EQ(PlatWindowFromDC(dc), nullptr);
    EXPECT_EQ(PlatWindowFromDC(dc), window); // a transient fault fails one call
    PlatGdiFailCall(PlatGdiCall::GetClassLong);
    EXPECT_EQ(PlatGetClassLong(window, kPlatClassLong_Style), 0u);
    PlatGdiFailCall(PlatGdiCall::GetClientRect);
    EXPECT_FALSE(PlatGetClientRect(window, &client));
    PlatGdiFailCall(PlatGdiCall::GetDeviceCaps);
    EXPECT_EQ(PlatGetDeviceCaps(dc, kPlatDeviceCaps_BitsPixel), 0);
    PlatGdiFailCall(PlatGdiCall::CreateCompatibleDC);
    EXPECT_EQ(PlatCreateCompatibleDC(dc), nullptr);
    PlatGdiFailCall(PlatGdiCall::CreateDIBSection);
    EXPECT_EQ(PlatCreateDIBSection(dc, &info, kPlatDibColors_RGB, &bits), nullptr);
    EXPECT_EQ(bits, nullptr);

    // Skipped calls succeed first; a persistent fault holds until cleared.
    PlatGdiFailCall(PlatGdiCall::CreateDIBitmap, 1, -1);
    // The skip of 1 lets this creation through, and the count of -1 makes the later ones fail
    // until the faults are cleared. No initial pixels are handed over here.
    PlatBitmap* first = PlatCreateDIBitmap(dc, &info.header, 0, nullptr, nullptr, kPlatDibColors_RGB);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(PlatCreateDIBitmap(dc, &info.header, 0, nullptr, nullptr, kPlatDibColors_RGB), nullptr);
    EXPECT_EQ(PlatCreateDIBitmap(dc, &info.header, 0, nullptr, nullptr, kPlatDibColors_RGB), nullptr);
    PlatGdiClearFaults();

    PlatBitmapObject object{};
    uint8_t read[16];
    PlatGdiFailCall(PlatGdiCall::GetObject);
    EXPECT_EQ(PlatGetObject(first, sizeof object, &object), 0);
    PlatGdiFailCall(PlatGdiCall::GetBitmapBits);
    EXPECT_EQ(PlatGetBitmapBits(first, sizeof read, read), 0);
    PlatGdiFailCall(PlatGdiCall::DeleteObject);
    EXPECT_FALSE(PlatDeleteObject(first));
    // The failed deletion must have left the bitmap alive, or this second call would work on an
    // object already gone.
    EXPECT_TRUE(PlatDeleteObject(first));

    PlatDC* memory = PlatCreateCompatibleDC(dc);
    PlatBitmap* section = PlatCreateDIBSection(dc, &info, kPlatDibColors_RGB, &bits);
    PlatGdiFailCall(PlatGdiCall::SelectBitmap);
    EXPECT_EQ(PlatSelectBitmap(memory, section), nullptr);
    // The failed selection changed nothing, so this call still returns the bitmap the context
    // started with, which is needed for the clean-up.
    PlatBitmap* previous = PlatSelectBitmap(memory, section);
    ASSERT_NE(previous, nullptr);
    PlatGdiFailCall(PlatGdiCall::BitBlt);
    EXPECT_FALSE(PlatBitBlt(dc, 0, 0, 2, 2, memory, 0, 0, kPlatRop_SourceCopy));
    EXPECT_TRUE(PlatBitBlt(dc, 0, 0, 2, 2, memory, 0, 0, kPlatRop_SourceCopy));
    PlatGdiFailCall(PlatGdiCall::GetPixel);
    EXPECT_EQ(PlatGetPixel(dc, 0, 0), kPlatColor_Invalid);
    PlatGdiFailCall(PlatGdiCall::SetPixel);
    EXPECT_EQ(PlatSetPixel(dc, 0, 0, 0), kPlatColor_Invalid);
    // The section has to leave the context first, or its deletion would be refused as still
    // selected.
    PlatSelectBitmap(memory, previous);
    PlatDeleteObject(section);
    PlatGdiFailCall(PlatGdiCall::DeleteDC);
    EXPECT_FALSE(PlatDeleteDC(memory));
    // A failed deletion leaves the context valid, so it can be tried again.
    EXPECT_TRUE(PlatDeleteDC(memory));
    // This takes the window's own context with it, so dc needs no deletion, and it frees the class
    // for the destructor of owning to unregister.
    PlatDestroyWindow(window);
}

} // namespace
