// Region maps for the tests, loaded into a manager that keeps its debug texts.
#pragma once

#include "game/world/KzRegionManager.h"
#include "tools/regiongen/TvxTestRooms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline std::vector<std::string>* gKzDebugTexts = nullptr;

class KzRegionTest : public ::testing::Test {
protected:
    KzRegionTest() {
        gKzDebugTexts = &debugTexts;
        regions.debugText = [](const char* text) { gKzDebugTexts->push_back(text); };
    }
    ~KzRegionTest() override { gKzDebugTexts = nullptr; }

    void Load(const TvxRegionMapDesc& map) {
        const std::vector<uint8_t> bytes = TvxWriteRegionMap(map);
        std::string error;
        ASSERT_TRUE(regions.LoadBlock(bytes.data(), bytes.size(), error)) << error;
    }

    KzRegionManager regions;
    std::vector<std::string> debugTexts;
};

// Cell (c, r) of the sample test room.
constexpr int32_t TestCell(int c, int r) {
    return r * kTvxTestRoomCols + c;
}
