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
    std::vector<uint32_t> rgb(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const auto* row =
            reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(pixels) + y * pitch);
        for (int x = 0; x < width; ++x) {
            rgb[static_cast<size_t>(y) * width + x] = PlatPixelToRgb(row[x], format);
        }
    }
    TestExpectGoldenRgb(name, rgb, width, height);
}

// The same for a 640 x 480 frame of the game's display.
inline void KzExpectGolden(const uint16_t* frame, const std::string& name, PlatPixelFormat format) {
    KzExpectGolden(name, frame, 640, 480, 1280, format);
}
