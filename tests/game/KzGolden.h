// Pictures compared with stored PNGs (TVX_GOLDEN_DIR of the test program).
#pragma once

#include "platform/display/PlatPng.h"
#include "tests/platform/TestGolden.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// The format's part of a golden picture's name: "555" or "565".
inline const char* KzFormatName(PlatPixelFormat format) {
    return format == PlatPixelFormat::RGB555 ? "555" : "565";
}

// Compares a 16-bit picture with the golden PNG of that name (writing it
// first with TVX_UPDATE_GOLDEN set); a differing picture is written beside
// the test as NAME.actual.png.
inline void KzExpectGolden(const std::string& name, const uint16_t* pixels, int width, int height, int pitch,
                           PlatPixelFormat format) {
    const std::string golden = TestGoldenPath(name + ".png");
    if (TestUpdatingGolden()) {
        ASSERT_TRUE(PlatWritePng(golden, pixels, width, height, pitch, format));
    }
    std::vector<uint32_t> expected;
    int w = 0, h = 0;
    ASSERT_TRUE(PlatReadPng(golden, expected, w, h)) << golden;
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, height);
    int differing = 0;
    for (int y = 0; y < height; ++y) {
        const auto* row =
            reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(pixels) + y * pitch);
        for (int x = 0; x < width; ++x) {
            differing +=
                PlatPixelToRgb(row[x], format) != expected[static_cast<size_t>(y) * width + x] ? 1 : 0;
        }
    }
    if (differing != 0) {
        PlatWritePng(name + ".actual.png", pixels, width, height, pitch, format);
    }
    EXPECT_EQ(differing, 0) << "see " << name << ".actual.png in the test folder";
}

// The same for a 640 x 480 frame of the game's display.
inline void KzExpectGolden(const uint16_t* frame, const std::string& name, PlatPixelFormat format) {
    KzExpectGolden(name, frame, 640, 480, 1280, format);
}
