// A room scenario (docs/formats/scenario.md): the game state a room is
// entered with (its room, view and entry point, the previous room, the
// network flag, the difficulty, day and time, game flags, money and items)
// and, for entering it from a saved game, the first bytes of the room's
// state block. The room bench sets scenarios up in process; tvxscenario
// writes one into a saved game for tvx5 --load.
#pragma once

#include "game/frame/KzRoomTarget.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TvxScenarioItem {
    int32_t item = 0;
    int32_t count = 1;
    bool operator==(const TvxScenarioItem&) const = default;
};

struct TvxScenario {
    static constexpr size_t kMostFile = 1 << 20;
    static constexpr size_t kMostLine = 1024;

    KzRoomTarget room{250, 0, 0};
    // What a saved game does not hold: tvx5 takes them as --previous-room and
    // --network-game. -1: the game's own previous room.
    int32_t previousRoom = -1;
    bool network = false;
    // -1 (or a negative time): as a new game has them.
    int32_t difficulty = -1;
    int32_t day = -1;
    double timeOfDay = -1.0;
    // Flags set (true) or cleared, in order; the last word on a flag holds.
    std::vector<std::pair<int32_t, bool>> flags;
    int32_t money = 0; // gold coins, item 101191
    std::vector<TvxScenarioItem> items;
    // The first bytes of the room's state block for a restore; the rest of
    // the block is zero. None: the block as the room holds it after entry.
    std::optional<std::vector<uint8_t>> state;
};

// Reads a scenario's text; false with "line N: reason" (or a reason for the
// whole text) when anything does not fit, and out is unusable then.
bool TvxParseScenario(std::string_view text, TvxScenario& out, std::string& error);
// Reads a scenario file (at most kMostFile bytes).
bool TvxReadScenario(const std::string& path, TvxScenario& out, std::string& error);
