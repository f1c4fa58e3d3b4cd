/*
 * Looks cursors up by resource number and checks pixel count, hot spot and the null answer for an
 * unknown number.
 */
#include "platform/cursors/PlatCursors.h"

#include <gtest/gtest.h>

namespace {

TEST(PlatCursors, EveryGameCursorHasAnImageWithItsHotSpotInside) {
    for (const int resource : {115, 117, 102, 101, 103, 110, 118}) {
        const PlatCursorImage* image = PlatLoadCursor(resource);
        ASSERT_NE(image, nullptr) << resource;
        EXPECT_EQ(image->argb.size(), static_cast<size_t>(image->width * image->height));
        EXPECT_GE(image->hotX, 0);
        EXPECT_LT(image->hotX, image->width);
        EXPECT_LT(image->hotY, image->height);
    }
    EXPECT_EQ(PlatLoadCursor(999), nullptr);
}

TEST(PlatCursors, DefaultArrowTipIsItsHotSpot) {
    const PlatCursorImage* arrow = PlatLoadCursor(115);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->hotX, 0);
    EXPECT_EQ(arrow->hotY, 0);
    // Alpha is the top byte: the tip at index 0 is opaque black, and the last pixel of the first
    // row is fully transparent.
    EXPECT_EQ(arrow->argb[0], 0xFF000000u);
    EXPECT_EQ(arrow->argb[static_cast<size_t>(arrow->width - 1)], 0u);
}

} // namespace
