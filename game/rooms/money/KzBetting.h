// The betting office's book: a schedule of 30 contests between six
// contestants (3, 5, 6, 7, 8 and 10) and the hero (0), 25 weekly ones on
// days 1 to 25 and a final series of five in which the hero meets five of
// them. Each contest has two money pools that set its odds and grow at
// random from day to day, the player's stake (positive on side A, negative
// on side B) and its result (2 or -2 decided for side A or B, 1 or -1 once
// announced, 0 none). All of it lives in the game state: pools A and B in
// counters1 and counters2, stakes in counters3, results in counters4, the
// first day of the final series in feeDay.
//
// Day numbers come from saved games: the rows they select are kept within
// the schedule before anything is read through them.
#pragma once

#include "game/frame/GameStateBlock.h"

#include <cstdint>

#include <functional>

// A draw of 0 to n - 1 (the game's KzGame::Random, or a seeded generator).
using KzDrawFn = std::function<int32_t(int32_t n)>;

constexpr int32_t kKzContestCount = 30;
constexpr int32_t kKzWeeklyContests = 25;
constexpr int32_t kKzHero = 0; // the contestant who stands for the hero

// One row of the schedule.
struct KzContest {
    int16_t a, weightA, b, weightB;
    int32_t pools[2];       // the starting pool pair
    int32_t alternative[2]; // the pair a row takes when the hero lost before it; 0, 0 none
};
extern const KzContest kKzSchedule[kKzContestCount];

// Game flags the book reads.
enum : int32_t {
    kKzFinalSeriesFlag = 106, // the final series has begun
    kKzSwitchedFlag = 394,    // contestant 8 withdrawn; 10 stands in for him
    kKzWithdrawnFlag = 412,   // contestant 7 withdrawn
};
// The entry flag of week 0-4 (the hero is entered for its fifth contest)
// and of the final series (week 5).
int32_t KzEntryFlag(int32_t week);

// Contestant B of a row as the board shows it: rows 8, 12 and 16 take 10
// for a decided result while flag 394 is set.
int32_t KzContestantB(const GameStateBlock& state, int32_t row);

// Where the schedule stands on the state's day: today's row (0-24 in the
// weeks; 25 and on in the final series, at most 30), the week (0-5) and its
// first row.
struct KzBettingDay {
    int32_t today;
    int32_t week;
    int32_t first;
};
KzBettingDay KzBettingDayOf(const GameStateBlock& state);

// p and q scaled to about 2200 in their ratio.
struct KzPoolPair {
    int32_t p, q;
};
KzPoolPair KzScalePair(int32_t p, int32_t q);

// The odds P:Q brought down to small whole numbers (P at least 1).
KzPoolPair KzReduceOdds(double p, double q);

// The row takes its alternative pool ratio without either pool going down.
void KzSetAlternativePools(GameStateBlock& state, int32_t row);

// When the board was last opened, for as long as the program runs.
struct KzBettingClock {
    int32_t day = 0;
    double timeOfDay = 0.0;
};

// The board's daily update: the schedule set up on the first opening of a
// game (pools scaled, the results of the contests without the hero
// decided), else on a new day or two hours after the last opening the
// week's pools grow at random.
void KzBettingDailyUpdate(GameStateBlock& state, KzBettingClock& last, const KzDrawFn& random);

// What settling the past contests gave.
struct KzSettlement {
    int32_t lost = 0;
    int64_t amountLost = 0;
    int32_t won = 0;
    int64_t winnings = 0;
    uint8_t forfeit[5] = {}; // by shown row; the fifth is also the week's
};

// The winnings of a stake s won on pools x (its side, with s) and y.
int64_t KzWinnings(int64_t stake, int64_t ownPool, int64_t otherPool);

// Announces the decided results up to yesterday, marks the contests the
// hero forfeited, and pays the stakes of past contests: every settled stake
// becomes 0.
KzSettlement KzSettleBets(GameStateBlock& state, const KzBettingDay& day);
