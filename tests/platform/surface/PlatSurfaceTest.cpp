#include "platform/surface/PlatSurface.h"

#include <gtest/gtest.h>

namespace {

TEST(PlatSurface, LockGivesTheRectanglesFirstPixel) {
    PlatMemorySurface surface(10, 6, PlatMemorySurface::Format565());
    PlatSurfaceDesc desc{};
    desc.size = sizeof desc;
    ASSERT_EQ(surface.GetSurfaceDesc(&desc), kPlat_Ok);
    EXPECT_EQ(desc.width, 10u);
    EXPECT_EQ(desc.pitch, 20);
    EXPECT_EQ(desc.pixelFormat.redMask, 0xF800u);
    const PlatRect rect{2, 3, 5, 6};
    ASSERT_EQ(surface.Lock(&rect, &desc, kPlatLock_Wait, nullptr), kPlat_Ok);
    EXPECT_EQ(desc.surface, surface.Pixels() + 3 * 20 + 2 * 2);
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
    const PlatRect outside{0, 0, 5, 4};
    EXPECT_EQ(surface.Lock(&outside, &desc, 0, nullptr), kPlatErr_InvalidParams);
    PlatPalette* palette = nullptr;
    EXPECT_EQ(surface.GetPalette(&palette), kPlatErr_NoPalette);
    PlatMemoryPalette entries;
    PlatPaletteEntry out[2];
    EXPECT_EQ(entries.GetEntries(0, 255, 2, out), kPlatErr_InvalidParams);
    entries.SetEntry(255, 1, 2, 3);
    ASSERT_EQ(entries.GetEntries(0, 255, 1, out), kPlat_Ok);
    EXPECT_EQ(out[0].blue, 3);
}

} // namespace
