// Pictures and texts compared with the files stored in the test program's
// TVX_GOLDEN_DIR; with TVX_UPDATE_GOLDEN set they are written afresh first.
// What differs is written beside the test as NAME.actual.png or NAME.actual.
#pragma once

#include "platform/display/PlatPng.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline bool TestUpdatingGolden() {
    return std::getenv("TVX_UPDATE_GOLDEN") != nullptr;
}

inline std::string TestGoldenPath(const std::string& fileName) {
    return std::string(TVX_GOLDEN_DIR) + "/" + fileName;
}

// Compares 0x00RRGGBB words with the stored picture NAME.png.
inline void TestExpectGoldenRgb(const std::string& name, const std::vector<uint32_t>& rgb, int width,
                                int height) {
    const std::string golden = TestGoldenPath(name + ".png");
    if (TestUpdatingGolden()) {
        ASSERT_TRUE(PlatWriteRgbPng(golden, rgb.data(), width, height));
    }
    std::vector<uint32_t> expected;
    int w = 0, h = 0;
    ASSERT_TRUE(PlatReadPng(golden, expected, w, h)) << golden;
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, height);
    size_t differing = 0;
    for (size_t i = 0; i < rgb.size() && i < expected.size(); ++i) {
        differing += rgb[i] != expected[i] ? 1 : 0;
    }
    if (differing != 0 || rgb.size() != expected.size()) {
        PlatWriteRgbPng(name + ".actual.png", rgb.data(), width, height);
    }
    EXPECT_EQ(rgb.size(), expected.size());
    EXPECT_EQ(differing, 0u) << "see " << name << ".actual.png in the test folder";
}

// Compares a text with the stored file of that name.
inline void TestExpectGoldenText(const std::string& fileName, const std::string& text) {
    const std::string golden = TestGoldenPath(fileName);
    if (TestUpdatingGolden()) {
        std::ofstream(golden, std::ios::binary) << text;
    }
    std::ifstream in(golden, std::ios::binary);
    ASSERT_TRUE(in) << golden;
    std::stringstream stored;
    stored << in.rdbuf();
    if (stored.str() != text) {
        std::ofstream(fileName + ".actual", std::ios::binary) << text;
    }
    EXPECT_TRUE(stored.str() == text) << "see " << fileName << ".actual in the test folder";
}
