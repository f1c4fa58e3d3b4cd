// A whole presented frame compared with a stored PNG of it (in the given
// folder, as name.png). With TVX_UPDATE_GOLDEN set the PNG is written first;
// a frame that differs is written beside the test as name.actual.png.
#pragma once

#include "platform/display/PlatDisplay.h"
#include "platform/display/PlatPng.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

inline void KzCompareGoldenFrame(const uint16_t* frame, const std::string& folder, const std::string& name,
                                 PlatPixelFormat format) {
    const std::string golden = folder + "/" + name + ".png";
    if (std::getenv("TVX_UPDATE_GOLDEN")) {
        ASSERT_TRUE(PlatWritePng(golden, frame, 640, 480, 1280, format));
    }
    std::vector<uint32_t> expected;
    int width = 0, height = 0;
    ASSERT_TRUE(PlatReadPng(golden, expected, width, height)) << golden;
    ASSERT_EQ(width * height, 640 * 480);
    int differing = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        differing += PlatPixelToRgb(frame[i], format) != expected[i] ? 1 : 0;
    }
    if (differing != 0) {
        PlatWritePng(name + ".actual.png", frame, 640, 480, 1280, format);
    }
    EXPECT_EQ(differing, 0) << name << ": see " << name << ".actual.png in the test folder";
}
