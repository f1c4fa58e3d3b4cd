/*
 * Drives an in-memory surface through locks, device contexts, colour fills and planted failures.
 * Lock and GetDC both claim the surface, and a further Lock is busy until the matching Unlock or
 * ReleaseDC. A description must carry its own size before it is passed in. Pixels are mostly
 * written by one route and checked by another, such as set through a device context and read as a
 * raw value, so that a wrong layout cannot hide.
 */
#include "platform/surface/PlatSurface.h"

#include "platform/gdi/PlatGdi.h"

#include <gtest/gtest.h>

namespace {

TEST(PlatSurface, LockGivesTheRectanglesFirstPixel) {
    PlatMemorySurface surface(10, 6, PlatMemorySurface::Format565());
    PlatSurfaceDesc desc{};
    desc.size = sizeof desc;
    ASSERT_EQ(surface.GetSurfaceDesc(&desc), kPlat_Ok);
    EXPECT_EQ(desc.width, 10u);
    // Ten pixels of two bytes each make 20 bytes, already a multiple of four.
    EXPECT_EQ(desc.pitch, 20);
    EXPECT_EQ(desc.pixelFormat.redMask, 0xF800u);
    // The edges are left, top, right and bottom, the last two exclusive, so a bottom of 6 still
    // fits a height of 6.
    const PlatRect rect{2, 3, 5, 6};
    ASSERT_EQ(surface.Lock(&rect, &desc, kPlatLock_Wait, nullptr), kPlat_Ok);
    // Three rows of 20 bytes and two pixels of 2 bytes put the first pixel 64 bytes into the
    // buffer.
    EXPECT_EQ(desc.surface, surface.Pixels() + 3 * 20 + 2 * 2);
    // Locks do not nest, so one Unlock frees the surface and the next has nothing to undo.
    EXPECT_EQ(surface.Lock(nullptr, &desc, kPlatLock_Wait, nullptr), kPlatErr_SurfaceBusy);
    EXPECT_EQ(surface.Unlock(nullptr), kPlat_Ok);
    EXPECT_EQ(surface.Unlock(nullptr), kPlatErr_NotLocked);
}

TEST(PlatSurface, BadRequestsAreRefused) {
    PlatMemorySurface surface(4, 4, PlatMemorySurface::Format32());
    PlatSurfaceDesc desc{};
    desc.size = 108; // not this record's size
    EXPECT_EQ(surface.GetSurfaceDesc(&desc), kPlatErr_InvalidParams);
    desc.size = sizeof desc;
    // The right edge of 5 is one past the width of 4; the rectangle is refused, not clipped.
    const PlatRect outside{0, 0, 5, 4};
    EXPECT_EQ(surface.Lock(&outside, &desc, 0, nullptr), kPlatErr_InvalidParams);
    PlatPalette* palette = nullptr;
    EXPECT_EQ(surface.GetPalette(&palette), kPlatErr_NoPalette);
    PlatMemoryPalette entries;
    PlatPaletteEntry out[2];
    // Two entries from 255 would run to 256, one past the last. The whole request is refused
    // although entry 255 exists.
    EXPECT_EQ(entries.GetEntries(0, 255, 2, out), kPlatErr_InvalidParams);
    entries.SetEntry(255, 1, 2, 3);
    ASSERT_EQ(entries.GetEntries(0, 255, 1, out), kPlat_Ok);
    EXPECT_EQ(out[0].blue, 3);
}

// One format and what a single pixel goes through in it. Colours keep red in the lowest byte, so
// 0x336699 is red 0x99, green 0x66 and blue 0x33, which a 32-bit pixel holds as 0x996633.
struct FormatCase {
    const char* name;
    PlatPixelFormat format;
    int32_t pitch;     // of a 13-pixel row
    PlatColorRef set;  // a colour put through the device context
    uint32_t value;    // the pixel value that gives
    PlatColorRef read; // what the device context reads back
};

// One palette serves every case. It is static, so it outlives the surfaces that are given its
// address.
PlatMemoryPalette& Palette() {
    static PlatMemoryPalette palette = [] {
        PlatMemoryPalette p;
        p.SetEntry(0, 0, 0, 0);
        p.SetEntry(1, 255, 255, 255);
        p.SetEntry(2, 250, 10, 10);
        p.SetEntry(3, 10, 10, 250);
        // Needs at least four bits a pixel to be reached: two bits stop at entry 3 and one bit at
        // entry 1.
        p.SetEntry(9, 10, 200, 10);
        return p;
    }();
    return palette;
}

// Every format a memory surface offers: the row pitch, and a colour matched
// through the device context into the pixel value and read back.
TEST(PlatSurface, DeviceContextMatchesColoursInEveryFormat) {
    // Rows are padded to a multiple of four bytes. Thirteen pixels take 39 bytes in 24 bits and
    // become 40; in 4 bits they take 7 and become 8; in 1 bit they take 2 and become 4.
    const FormatCase cases[] = {
        {"32", PlatMemorySurface::Format32(), 52, 0x336699, 0x996633, 0x336699},
        {"ARGB32", PlatMemorySurface::FormatARGB32(), 52, 0x336699, 0x996633, 0x336699},
        {"24", PlatMemorySurface::Format24(), 40, 0x336699, 0x996633, 0x336699},
        {"565", PlatMemorySurface::Format565(), 28, 0xFFFFFF, 0xFFFF, 0xFFFFFF},
        {"555", PlatMemorySurface::Format555(), 28, 0x0000FF, 0x7C00, 0x0000FF},
        {"1555", PlatMemorySurface::Format1555(), 28, 0x00FF00, 0x03E0, 0x00FF00},
        {"4444", PlatMemorySurface::Format4444(), 28, 0xFF0000, 0x000F, 0xFF0000},
        {"8", PlatMemorySurface::Format8(), 16, 0x0AC80A, 9, 0x0AC80A},
        {"4", PlatMemorySurface::Format4(), 8, 0xF00000, 3, 0xFA0A0A},
        {"2", PlatMemorySurface::Format2(), 4, 0xFF0000, 3, 0xFA0A0A},
        {"1", PlatMemorySurface::Format1(), 4, 0xC0C0C0, 1, 0xFFFFFF},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlatMemorySurface surface(13, 3, c.format);
        // Has to come before GetDC, which refuses a palettised surface that has no palette.
        surface.AttachPalette(&Palette());
        EXPECT_EQ(surface.Pitch(), c.pitch);
        PlatDC* dc = nullptr;
        ASSERT_EQ(surface.GetDC(&dc), kPlat_Ok);
        PlatSurfaceDesc desc{};
        desc.size = sizeof desc;
        EXPECT_EQ(surface.Lock(nullptr, &desc, kPlatLock_Wait, nullptr), kPlatErr_SurfaceBusy);
        // The call returns the colour really stored. On a palettised surface that is the nearest
        // entry: in the 4-bit case blue 240 picks entry 3 and comes back as blue 250.
        EXPECT_EQ(PlatSetPixel(dc, 5, 1, c.set), c.read);
        EXPECT_EQ(PlatGetPixel(dc, 5, 1), c.read);
        // Columns run from 0 to 12, so 13 is the first one outside.
        EXPECT_EQ(PlatGetPixel(dc, 13, 0), kPlatColor_Invalid);
        EXPECT_EQ(surface.ReleaseDC(dc), kPlat_Ok);
        EXPECT_EQ(surface.PixelValue(5, 1), c.value);
        // The neighbours must stay zero because small pixels share a byte: with two bits each,
        // pixels 4 to 7 lie in the same one.
        EXPECT_EQ(surface.PixelValue(4, 1), 0u);
        EXPECT_EQ(surface.PixelValue(6, 1), 0u);
    }
}

TEST(PlatSurface, PixelsBelowEightBitsStartAtTheTopOfEachByte) {
    PlatMemorySurface surface(8, 1, PlatMemorySurface::Format2());
    surface.SetPixelValue(0, 0, 3);
    surface.SetPixelValue(5, 0, 1);
    // Pixel 0 takes the top two bits, so 3 becomes 3 << 6, or 0xC0. Pixel 5 is the second of the
    // next byte, so 1 becomes 1 << 4, or 0x10.
    EXPECT_EQ(surface.Pixels()[0], 0xC0);
    EXPECT_EQ(surface.Pixels()[1], 0x10);
}

TEST(PlatSurface, ColourFillSetsEveryPixelOfTheRectangle) {
    PlatMemorySurface surface(5, 4, PlatMemorySurface::Format4());
    PlatBltFx fx{};
    fx.size = sizeof fx;
    fx.fillColor = 0x1A; // only the pixel's 4 bits are kept
    // Covers columns 1 to 3 of rows 1 and 2, six pixels. Pixels 0 and 1 share a byte, so the left
    // edge may change only half of it.
    const PlatRect rect{1, 1, 4, 3};
    ASSERT_EQ(surface.Blt(&rect, nullptr, nullptr, kPlatBlt_ColorFill | kPlatBlt_Wait, &fx), kPlat_Ok);
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 5; ++x) {
            EXPECT_EQ(surface.PixelValue(x, y), x >= 1 && x < 4 && y >= 1 && y < 3 ? 0xAu : 0u)
                << x << "," << y;
        }
    }
    // Only plain colour fills are supported: leaving out the fill flag or naming a source surface
    // is refused.
    EXPECT_EQ(surface.Blt(nullptr, nullptr, nullptr, kPlatBlt_Wait, &fx), kPlatErr_Unsupported);
    EXPECT_EQ(surface.Blt(nullptr, &surface, nullptr, kPlatBlt_ColorFill, &fx), kPlatErr_Unsupported);
    const PlatRect outside{0, 0, 6, 1};
    EXPECT_EQ(surface.Blt(&outside, nullptr, nullptr, kPlatBlt_ColorFill, &fx), kPlatErr_InvalidRect);
    PlatSurfaceDesc desc{};
    desc.size = sizeof desc;
    ASSERT_EQ(surface.Lock(nullptr, &desc, kPlatLock_Wait, nullptr), kPlat_Ok);
    EXPECT_EQ(surface.Blt(nullptr, nullptr, nullptr, kPlatBlt_ColorFill, &fx), kPlatErr_SurfaceBusy);
    surface.Unlock(nullptr);
    // The four refused calls above are not counted, only the fill that was carried out.
    EXPECT_EQ(surface.BltCount(), 1);
}

TEST(PlatSurface, DescriptionCarriesTheCapabilities) {
    PlatMemorySurface surface(2, 2, PlatMemorySurface::Format1555());
    surface.SetCaps(kPlatSurfaceCaps_PrimarySurface);
    PlatSurfaceDesc desc{};
    desc.size = sizeof desc;
    ASSERT_EQ(surface.GetSurfaceDesc(&desc), kPlat_Ok);
    EXPECT_EQ(desc.caps, kPlatSurfaceCaps_PrimarySurface);
    // The flag tells the reader that the caps field has been filled in.
    EXPECT_NE(desc.flags & kPlatSurfaceDesc_Caps, 0u);
    // The single alpha bit of this format, 0x8000, adds the alpha flag to the RGB one.
    EXPECT_EQ(desc.pixelFormat.flags, kPlatPixelFormat_RGB | kPlatPixelFormat_AlphaPixels);
    EXPECT_EQ(desc.pixelFormat.alphaMask, 0x8000u);
}

TEST(PlatSurface, PalettisedSurfaceWithoutPaletteGivesNoDeviceContext) {
    PlatMemorySurface surface(2, 2, PlatMemorySurface::Format8());
    // Starts as a non-null value so that the check below proves a failed GetDC clears it.
    PlatDC* dc = reinterpret_cast<PlatDC*>(1);
    EXPECT_EQ(surface.GetDC(&dc), kPlatErr_NoPalette);
    EXPECT_EQ(dc, nullptr);
}

TEST(PlatSurface, PlantedFailuresLastTheirCount) {
    PlatMemorySurface surface(2, 2, PlatMemorySurface::Format32());
    PlatSurfaceDesc desc{};
    desc.size = sizeof desc;
    surface.FailLocks(kPlatErr_SurfaceLost, 2);
    EXPECT_EQ(surface.Lock(nullptr, &desc, 0, nullptr), kPlatErr_SurfaceLost);
    EXPECT_EQ(surface.Lock(nullptr, &desc, 0, nullptr), kPlatErr_SurfaceLost);
    EXPECT_EQ(surface.Lock(nullptr, &desc, 0, nullptr), kPlat_Ok);
    surface.Unlock(nullptr);
    // Given without a count, this failure stays until kPlat_Ok is planted in its place.
    surface.FailDescription(kPlatErr_InvalidObject);
    EXPECT_EQ(surface.GetSurfaceDesc(&desc), kPlatErr_InvalidObject);
    EXPECT_EQ(surface.GetSurfaceDesc(&desc), kPlatErr_InvalidObject);
    surface.FailDescription(kPlat_Ok);
    EXPECT_EQ(surface.GetSurfaceDesc(&desc), kPlat_Ok);
    PlatDC* dc = nullptr;
    surface.FailGetDC(kPlatErr_Generic, 1);
    EXPECT_EQ(surface.GetDC(&dc), kPlatErr_Generic);
    ASSERT_EQ(surface.GetDC(&dc), kPlat_Ok);
    surface.FailReleaseDC(kPlatErr_Generic, 1);
    // The error is reported, but the surface is released nonetheless, or the Lock that follows
    // would be busy.
    EXPECT_EQ(surface.ReleaseDC(dc), kPlatErr_Generic);
    EXPECT_EQ(surface.Lock(nullptr, &desc, 0, nullptr), kPlat_Ok); // given back all the same
    surface.Unlock(nullptr);
    PlatBltFx fx{};
    fx.size = sizeof fx;
    surface.FailBlts(kPlatErr_NoBlitHardware);
    EXPECT_EQ(surface.Blt(nullptr, nullptr, nullptr, kPlatBlt_ColorFill, &fx), kPlatErr_NoBlitHardware);
}

TEST(PlatSurface, FailureResultsHaveTheirNames) {
    EXPECT_STREQ(PlatSurfaceResultName(kPlatErr_SurfaceBusy), "DDERR_SURFACEBUSY");
    EXPECT_STREQ(PlatSurfaceResultName(kPlatErr_NoRasterOpsHardware), "DDERR_NODDROPSHW");
    // Not every failure has a name, so whoever prints the result must be ready for null.
    EXPECT_EQ(PlatSurfaceResultName(kPlatErr_NoPalette), nullptr);
    EXPECT_EQ(PlatSurfaceResultName(kPlat_Ok), nullptr);
}

} // namespace
