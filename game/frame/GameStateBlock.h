// The 1536 bytes of game state that rooms read and write directly (flags,
// variables, clock, counters and tables) and that a saved game stores byte for
// byte. Offsets are block offsets; every field keeps its place and width.
// Flag N is bit N mod 8 of byte N / 8 (so the 32-bit word at offset 4k with
// mask 1 << j is flag 32k + j).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

struct GameStateBlock {
    static constexpr int32_t kFlagCount = 736;

    uint8_t flags[92];          // 0: flags 0-735
    int32_t variables[3];       // 92: "vMonster2", "vMonster3", "kzNumVars"
    double timeOfDay;           // 104: seconds since midnight
    int32_t difficulty;         // 112: 0-100
    int32_t day;                // 116
    double reachDistance;       // 120: reset at every room change
    int32_t counters1[30];      // 128
    int32_t counters2[30];      // 248
    int32_t counters3[30];      // 368
    int32_t counters4[30];      // 488
    int32_t feeDay;             // 608: casino fee day, first tournament day
    int32_t rules612;           // 612
    int32_t guild[11];          // 616: the thieves' guild record
    int32_t word660;            // 660
    uint8_t rulesSettings[120]; // 664: bytes, 16.16 values, doubles at 720 and 728
    int32_t tables784[4][20];   // 784
    int32_t rules1104[5];       // 1104
    int32_t table1124[15];      // 1124
    int32_t arena1184;          // 1184
    int32_t arena1188;          // 1188
    int32_t arena1192;          // 1192
    int32_t arena1196[4];       // 1196
    int32_t word1212;           // 1212
    int32_t word1216;           // 1216
    int32_t word1220;           // 1220
    int32_t word1224;           // 1224: kept by the reset
    int32_t stagedGameLevel;    // 1228
    int32_t deposit;            // 1232: the hero's deposit, also casino credit
    int32_t word1236;           // 1236
    int16_t half1240;           // 1240
    uint8_t gap1242[2];         // 1242
    int32_t word1244;           // 1244
    int16_t half1248;           // 1248
    int16_t half1250;           // 1250
    int32_t words1252[3];       // 1252
    uint8_t kept1264[20];       // 1264: kept by the reset
    int32_t word1284;           // 1284
    double playTime;            // 1288: real ms played
    int32_t island590[7];       // 1296
    int32_t island610[8];       // 1324
    int32_t island620[8];       // 1356
    int32_t island580[9];       // 1388
    int32_t island600[9];       // 1424
    int32_t islandCounters[5];  // 1460: rooms 590, 610, 620, 580, 600
    int32_t word1480;           // 1480
    int32_t casino1484;         // 1484
    int32_t casino1488;         // 1488
    uint8_t byte1492;           // 1492
    uint8_t gap1493[3];         // 1493
    int32_t winnings1496;       // 1496
    int32_t word1500;           // 1500
    int32_t words1504[3];       // 1504
    int32_t rules1516;          // 1516
    int32_t words1520[3];       // 1520
    int32_t kept1532;           // 1532: kept by the reset

    // Inline, since scene modules test and set flags with their own code.
    bool Flag(int32_t n) const { return n >= 0 && n < kFlagCount && (flags[n / 8] >> (n % 8) & 1) != 0; }
    void SetFlag(int32_t n, bool on) {
        if (n < 0 || n >= kFlagCount) {
            return;
        }
        const auto bit = static_cast<uint8_t>(1u << (n % 8));
        flags[n / 8] =
            on ? static_cast<uint8_t>(flags[n / 8] | bit) : static_cast<uint8_t>(flags[n / 8] & ~bit);
    }

    // The defaults of a new game; bytes 1224-1227, 1264-1283 and 1532-1535
    // keep what they held.
    void Reset(int32_t newDifficulty);
};

// The block travels as its own bytes, which are little-endian only on a
// little-endian machine.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(GameStateBlock) == 1536);
static_assert(offsetof(GameStateBlock, variables) == 92);
static_assert(offsetof(GameStateBlock, timeOfDay) == 104);
static_assert(offsetof(GameStateBlock, difficulty) == 112);
static_assert(offsetof(GameStateBlock, day) == 116);
static_assert(offsetof(GameStateBlock, reachDistance) == 120);
static_assert(offsetof(GameStateBlock, counters4) == 488);
static_assert(offsetof(GameStateBlock, feeDay) == 608);
static_assert(offsetof(GameStateBlock, guild) == 616);
static_assert(offsetof(GameStateBlock, rulesSettings) == 664);
static_assert(offsetof(GameStateBlock, tables784) == 784);
static_assert(offsetof(GameStateBlock, rules1104) == 1104);
static_assert(offsetof(GameStateBlock, table1124) == 1124);
static_assert(offsetof(GameStateBlock, arena1184) == 1184);
static_assert(offsetof(GameStateBlock, arena1196) == 1196);
static_assert(offsetof(GameStateBlock, word1224) == 1224);
static_assert(offsetof(GameStateBlock, stagedGameLevel) == 1228);
static_assert(offsetof(GameStateBlock, deposit) == 1232);
static_assert(offsetof(GameStateBlock, half1240) == 1240);
static_assert(offsetof(GameStateBlock, word1244) == 1244);
static_assert(offsetof(GameStateBlock, half1250) == 1250);
static_assert(offsetof(GameStateBlock, words1252) == 1252);
static_assert(offsetof(GameStateBlock, kept1264) == 1264);
static_assert(offsetof(GameStateBlock, playTime) == 1288);
static_assert(offsetof(GameStateBlock, island590) == 1296);
static_assert(offsetof(GameStateBlock, island610) == 1324);
static_assert(offsetof(GameStateBlock, island620) == 1356);
static_assert(offsetof(GameStateBlock, island580) == 1388);
static_assert(offsetof(GameStateBlock, island600) == 1424);
static_assert(offsetof(GameStateBlock, islandCounters) == 1460);
static_assert(offsetof(GameStateBlock, byte1492) == 1492);
static_assert(offsetof(GameStateBlock, winnings1496) == 1496);
static_assert(offsetof(GameStateBlock, words1504) == 1504);
static_assert(offsetof(GameStateBlock, rules1516) == 1516);
static_assert(offsetof(GameStateBlock, kept1532) == 1532);
