// The game's points table (resource type 9, number 0; layout in
// docs/formats/points-table.md): which game flags award points, how many,
// to which hero classes, and the message condition the score page shows for
// each. Its contents are game data; the sample data set writes one.
#pragma once

#include "game/world/KzHeroStats.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr uint8_t kKzPointsMagic[4] = {'K', 'Z', 'P', 'T'};
inline constexpr uint32_t kKzPointsVersion = 1;
inline constexpr size_t kKzPointsHeaderSize = 12;
inline constexpr size_t kKzPointsRowSize = 16;
inline constexpr int32_t kKzPointsResource = 0;
// A row for every flag of the game state at most.
inline constexpr uint32_t kKzMostPointsRows = 736;

// Reads a table; false with the reason for anything that does not fit (rows
// is left as it was then).
bool KzParsePointsTable(const uint8_t* data, size_t size, std::vector<KzScoreEntry>& rows,
                        std::string& error);
