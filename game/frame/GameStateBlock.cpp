/*
 * Returns the state block to new-game values: the ranges that outlive a reset are set aside, the
 * whole block is zeroed, the ranges are put back, and the nonzero defaults are then written over
 * the zeros. Named fields are assigned directly, while those inside rulesSettings are written by
 * block offset.
 */
#include "game/frame/GameStateBlock.h"

#include <cstring>

namespace {

// Offsets inside the block.
constexpr size_t kKept[][2] = {{1224, 4}, {1264, 20}, {1532, 4}};

void iPut(GameStateBlock& block, size_t offset, const void* value, size_t size) {
    std::memcpy(reinterpret_cast<uint8_t*>(&block) + offset, value, size);
}

// T sets how many bytes are written, so callers spell it out: the 60 at 778 written as a plain int
// would spill into 780.
template <typename T> void iPutValue(GameStateBlock& block, size_t offset, T value) {
    iPut(block, offset, &value, sizeof value);
}

template <size_t N> void iFill(int32_t (&words)[N], int32_t value) {
    for (int32_t& w : words) {
        w = value;
    }
}

} // namespace

void GameStateBlock::Reset(int32_t newDifficulty) {
    // The kKept sizes add up to 4 + 20 + 4 = 28; a wider or additional range needs a larger
    // buffer.
    uint8_t kept[28];
    size_t at = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(this);
    for (const auto& range : kKept) {
        std::memcpy(kept + at, bytes + range[0], range[1]);
        at += range[1];
    }
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    at = 0;
    for (const auto& range : kKept) {
        iPut(*this, range[0], kept + at, range[1]);
        at += range[1];
    }

    // 43200 s is 12 h, so the clock starts at noon.
    timeOfDay = 43200.0;
    difficulty = newDifficulty;
    day = 1;
    playTime = 0.0;
    reachDistance = 15.0;
    SetFlag(140, true);
    feeDay = 100000;
    rules612 = 1;
    iPutValue<uint8_t>(*this, 664, 1);
    iPutValue<uint8_t>(*this, 665, 1);
    iPutValue<int32_t>(*this, 684, 15 << 16);
    iPutValue<int32_t>(*this, 688, 15);
    iPutValue<int32_t>(*this, 692, 30 << 16);
    iPutValue<int32_t>(*this, 696, 30);
    iPutValue<double>(*this, 720, 1.57);
    iPutValue<double>(*this, 728, 1.57);
    iPutValue<int32_t>(*this, 756, 1);
    iPutValue<int16_t>(*this, 778, 60);
    iPutValue<int32_t>(*this, 780, 25);
    arena1188 = -1;
    arena1192 = -1;
    word1220 = -1;
    deposit = 500;
    half1240 = 1;
    iFill(island590, 4);
    iFill(island610, 4);
    iFill(island620, 4);
    iFill(island580, 4);
    iFill(island600, 4);
    iFill(islandCounters, 10);
}
