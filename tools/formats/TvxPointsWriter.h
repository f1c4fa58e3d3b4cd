// The writer of the game's points table (resource type 9, number 0; layout in
// docs/formats/points-table.md).
#pragma once

#include <cstdint>
#include <vector>

struct TvxPointsRow {
    int32_t flag = 0;      // game flag, 0-735
    int32_t points = 0;    // 0-1000
    int32_t classMask = 0; // 1 fighter, 2 magic user, 4 thief, 8 paladin
    int32_t condition = 0; // the score page's message condition, 1-32767
};

std::vector<uint8_t> TvxWritePointsTable(const std::vector<TvxPointsRow>& rows);
