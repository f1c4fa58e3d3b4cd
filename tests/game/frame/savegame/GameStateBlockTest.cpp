/*
 * Pins the byte layout of GameStateBlock by reading it at fixed offsets instead of through its
 * members. The Reset tests start from a block that iFilled has filled with a nonzero byte, so a
 * field that Reset misses shows up as a wrong value in iAt. The flag test starts from zeros and
 * checks which bit each flag number reaches.
 */
#include "game/frame/GameStateBlock.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Copying with memcpy allows any offset and type without alignment or aliasing trouble. The caller
// must keep offset + sizeof(T) within the block.
template <typename T> T iAt(const GameStateBlock& block, size_t offset) {
    T value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&block) + offset, sizeof value);
    return value;
}

GameStateBlock iFilled(uint8_t byte) {
    GameStateBlock block;
    std::memset(static_cast<void*>(&block), byte, sizeof block);
    return block;
}

} // namespace

TEST(GameStateBlock, ResetSetsOnlyFlag140) {
    GameStateBlock block = iFilled(0xA5);
    block.Reset(35);
    // Flag 140 is in word 140 / 32 = 4, at byte 16, and is bit 140 % 32 = 12, hence 0x1000.
    EXPECT_EQ(iAt<uint32_t>(block, 16), 0x1000u);
    for (size_t word = 0; word < 92; word += 4) {
        if (word != 16) {
            EXPECT_EQ(iAt<uint32_t>(block, word), 0u) << word;
        }
    }
    EXPECT_TRUE(block.Flag(140));
}

TEST(GameStateBlock, ResetDefaults) {
    GameStateBlock block = iFilled(0x5A);
    block.Reset(70);
    struct Word {
        size_t offset;
        int32_t value;
    };
    // Offset 112 receives the argument of Reset, which is why 70 is expected there.
    const Word words[] = {{92, 0},         {112, 70}, {116, 1},        {608, 100000}, {612, 1},   {616, 0},
                          {684, 15 << 16}, {688, 15}, {692, 30 << 16}, {696, 30},     {756, 1},   {780, 25},
                          {784, 0},        {1184, 0}, {1188, -1},      {1192, -1},    {1220, -1}, {1228, 0},
                          {1232, 500},     {1244, 0}, {1296, 4},       {1420, 4},     {1456, 4},  {1460, 10},
                          {1476, 10},      {1480, 0}, {1496, 0},       {1528, 0}};
    for (const Word& w : words) {
        EXPECT_EQ(iAt<int32_t>(block, w.offset), w.value) << "offset " << w.offset;
    }
    EXPECT_EQ(iAt<double>(block, 104), 43200.0);
    EXPECT_EQ(iAt<double>(block, 120), 15.0);
    EXPECT_EQ(iAt<double>(block, 720), 1.57);
    EXPECT_EQ(iAt<double>(block, 728), 1.57);
    EXPECT_EQ(iAt<double>(block, 1288), 0.0);
    EXPECT_EQ(iAt<int16_t>(block, 1240), 1);
    EXPECT_EQ(iAt<int16_t>(block, 778), 60);
    EXPECT_EQ(iAt<uint8_t>(block, 664), 1);
    EXPECT_EQ(iAt<uint8_t>(block, 665), 1);
    EXPECT_EQ(iAt<uint8_t>(block, 1492), 0);
}

TEST(GameStateBlock, ResetKeepsItsKeptBytes) {
    GameStateBlock block = iFilled(0x3C);
    block.Reset(35);
    for (size_t offset = 0; offset < sizeof block; ++offset) {
        // Reset must leave bytes 1224 to 1227, 1264 to 1283 and everything from 1532 on as they
        // were.
        const bool kept =
            (offset >= 1224 && offset < 1228) || (offset >= 1264 && offset < 1284) || offset >= 1532;
        if (kept) {
            EXPECT_EQ(iAt<uint8_t>(block, offset), 0x3C) << offset;
        }
    }
    // The first byte after each of the two inner ranges is cleared, so neither range may grow.
    EXPECT_EQ(iAt<uint8_t>(block, 1228), 0);
    EXPECT_EQ(iAt<uint8_t>(block, 1284), 0);
}

TEST(GameStateBlock, FlagNumbersFollowTheWords) {
    GameStateBlock block{};
    for (const int32_t n : {0, 7, 8, 31, 32, 140, 700, 735}) {
        block.SetFlag(n, true);
        EXPECT_NE(iAt<uint32_t>(block, 4 * static_cast<size_t>(n / 32)) & (1u << (n % 32)), 0u) << n;
        EXPECT_TRUE(block.Flag(n));
        block.SetFlag(n, false);
        EXPECT_FALSE(block.Flag(n));
    }
    // 735 is the last flag, bit 31 of word 22. 736 would fall into the word at offset 92, so the
    // call must do nothing, as must -1.
    block.SetFlag(736, true);
    block.SetFlag(-1, true);
    EXPECT_FALSE(block.Flag(736));
    EXPECT_EQ(iAt<uint32_t>(block, 92), 0u);
}
