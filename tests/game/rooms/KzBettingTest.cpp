// The betting office's book on game-state blocks of its own: pools scaled
// and grown, odds and winnings, settlement over the weeks and into the final
// series, and day numbers from a saved game that select no row outside the
// schedule.
#include "game/rooms/money/KzBetting.h"

#include "game/frame/KzRandom.h"

#include "tests/game/rooms/KzNewBlock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

namespace {

// Wraps the generator as the draw function the book expects. It is captured by reference, so the
// generator must outlive the wrapper, and a second wrapper around it continues the same sequence
// instead of starting over.
KzDrawFn Draws(KzRandom& random) {
    return [&random](int32_t n) { return random.Random(n); };
}

// The ratio is kept exactly by multiplying both sides by one whole factor, 2200 / (p + q) rounded
// down. For 5:2 that is 314, giving 1570 and 628; for 12:1 it is 169, and the sum is 2197.
TEST(KzBetting, PoolPairsScaleToAbout2200) {
    struct Case {
        int32_t p, q, wantP, wantQ;
    };
    for (const Case& c : {Case{5, 2, 1570, 628}, Case{1, 1, 1100, 1100}, Case{12, 1, 2028, 169}}) {
        const KzPoolPair pair = KzScalePair(c.p, c.q);
        EXPECT_EQ(pair.p, c.wantP) << c.p << ":" << c.q;
        EXPECT_EQ(pair.q, c.wantQ) << c.p << ":" << c.q;
    }
}

TEST(KzBetting, OddsReduceToSmallNumbersWithPAtLeast1) {
    struct Case {
        double p, q;
        int32_t wantP, wantQ;
    };
    // Small numbers come before exactness: 800:1000 would be 4:5 but is quoted as 3:4. Zero or
    // negative p gives 1:12, an empty q gives 12:1, and with both empty the case for p decides.
    const Case cases[] = {
        {800, 1000, 3, 4}, // equal pools of 1000
        {836, 1000, 7, 8}, // a stake of 40 on one of them
        {6, 6, 1, 1},      {0, 1000, 1, 12}, {-300, 1000, 1, 12},
        {1000, 0, 12, 1},  {0, 0, 1, 12}, // pools a saved game left empty
    };
    for (const Case& c : cases) {
        const KzPoolPair odds = KzReduceOdds(c.p, c.q);
        EXPECT_EQ(odds.p, c.wantP) << c.p << ":" << c.q;
        EXPECT_EQ(odds.q, c.wantQ) << c.p << ":" << c.q;
    }
    EXPECT_EQ(KzWinnings(40, 1000, 1000), 85);
    // The sign of a stake names the side. With equal pools both sides pay the same, so the result
    // must match the line above.
    EXPECT_EQ(KzWinnings(-40, 1000, 1000), 85) << "a stake on side B";
}

TEST(KzBetting, TheFirstOpeningSetsTheScheduleUpAndPoolsGrowOnlyLater) {
    for (const uint32_t seed : {1u, 7u, 12345u}) {
        SCOPED_TRACE(seed);
        KzRandom random(seed);
        GameStateBlock state = KzNewBlock(1);
        state.timeOfDay = 30000.0;
        // Remembers when the pools last grew. It belongs to the caller, not the block, so the same
        // object has to go into every update of one run.
        KzBettingClock last;
        KzBettingDailyUpdate(state, last, Draws(random));
        // Row 0 starts at 5:2, scaled as above to 1570 and 628.
        EXPECT_EQ(state.counters1[0], 1570);
        EXPECT_EQ(state.counters2[0], 628);
        for (int32_t r = 0; r < kKzContestCount; ++r) {
            const KzContest& c = kKzSchedule[r];
            // The result of a contest with the hero is not drawn in advance: it stays 0 until he
            // fights. Other rows get 2 or -2 at once, the sign naming the winner.
            const bool hero = c.a == kKzHero || c.b == kKzHero;
            EXPECT_EQ(std::abs(state.counters4[r]), hero ? 0 : 2) << r;
        }
        const GameStateBlock before = state;
        // One second short of the two hours after which pools may grow.
        state.timeOfDay += 7199.0;
        KzBettingDailyUpdate(state, last, Draws(random));
        for (int32_t r = 0; r < kKzContestCount; ++r) {
            EXPECT_EQ(state.counters1[r], before.counters1[r]) << r;
            EXPECT_EQ(state.counters2[r], before.counters2[r]) << r;
        }
        // Two hours on, or a day on: the week's rows grow by 0 to 2 steps of
        // 90, never its first row.
        for (int step = 0; step < 6; ++step) {
            const GameStateBlock prior = state;
            if (step % 2 == 0) {
                state.timeOfDay += 7200.0;
            } else {
                ++state.day;
            }
            KzBettingDailyUpdate(state, last, Draws(random));
            const KzBettingDay day = KzBettingDayOf(state);
            for (int32_t r = 0; r < kKzContestCount; ++r) {
                const int32_t grown =
                    state.counters1[r] - prior.counters1[r] + state.counters2[r] - prior.counters2[r];
                // A week is five rows from day.first. Growth is random, so a row that may grow is
                // also allowed to stay as it was.
                const bool mayGrow = r > day.first && r < day.first + 5;
                EXPECT_TRUE(grown == 0 || (mayGrow && (grown == 90 || grown == 180))) << r << " " << grown;
            }
        }
    }
}

// One block with known pools, results and stakes, settled on several days.
class KzSettle : public ::testing::Test {
protected:
    void SetUp() override {
        KzRandom random(99);
        KzBettingClock last;
        start = KzNewBlock(1);
        // Must run before the values below are written: the first update sets up pools and results
        // and would replace them. Equal pools of 1000 then make winnings predictable, a stake of
        // 40 paying 85.
        KzBettingDailyUpdate(start, last, Draws(random));
        for (int32_t r = 0; r < kKzContestCount; ++r) {
            start.counters1[r] = 1000;
            start.counters2[r] = 1000;
        }
        // 2 means side A won and -2 side B, neither announced yet. Stakes use the same sign rule,
        // so 40 on row 0 wins while -30 on row 1 and 50 on row 2 lose.
        start.counters4[0] = 2;
        start.counters4[1] = 2;
        start.counters4[2] = -2;
        start.counters3[0] = 40;  // won
        start.counters3[1] = -30; // lost on side B
        start.counters3[2] = 50;  // lost
        start.counters3[24] = 100;
    }
    // Hands out a copy, so settling one day leaves the start untouched for the next case. Changes
    // to the start must be made before this call to be seen.
    GameStateBlock On(int32_t day) {
        GameStateBlock state = start;
        state.day = day;
        return state;
    }
    GameStateBlock start{};
};

// Row r is fought on day r + 1 and settled once that day is past. Day 3 therefore settles rows 0
// and 1, and day 5 adds row 2, raising the lost amount from 30 to 30 + 50 = 80.
TEST_F(KzSettle, PastStakesArePaidOrLostDayByDay) {
    struct Case {
        int32_t day;
        int32_t won, winnings, lost, amountLost;
        int32_t stakesLeft; // of rows 0-2
    };
    const Case cases[] = {
        {1, 0, 0, 0, 0, 3},
        {3, 1, 85, 1, 30, 1},
        {5, 1, 85, 2, 80, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        GameStateBlock state = On(c.day);
        const KzSettlement s = KzSettleBets(state, KzBettingDayOf(state));
        EXPECT_EQ(s.won, c.won);
        EXPECT_EQ(s.winnings, c.winnings);
        EXPECT_EQ(s.lost, c.lost);
        EXPECT_EQ(s.amountLost, c.amountLost);
        int32_t left = 0;
        for (int32_t r = 0; r < 3; ++r) {
            // A settled stake is set to 0, which keeps it from being paid or counted a second
            // time.
            left += state.counters3[r] != 0 ? 1 : 0;
            // Announced once past.
            EXPECT_EQ(std::abs(state.counters4[r]), r < c.day - 1 ? 1 : 2) << r;
        }
        EXPECT_EQ(left, c.stakesLeft);
        EXPECT_EQ(state.counters3[24], 100) << "not yet its day";
    }
    // Day 5: side A lost a contest, so row 9 takes its alternative 2:1.
    GameStateBlock state = On(5);
    // Settling also decides who meets later. The alternative odds are applied to the pools of
    // 1000, which makes 2000 against 1000.
    KzSettleBets(state, KzBettingDayOf(state));
    EXPECT_EQ(state.counters1[9], 2000);
    EXPECT_EQ(state.counters2[9], 1000);
}

TEST_F(KzSettle, AWeekTheHeroWasEnteredForButDidNotFightIsForfeited) {
    // Index 4 is the fifth week, rows 20 to 24. Row 24 still has result 0, so on day 26 the
    // entered hero has missed it.
    start.SetFlag(KzEntryFlag(4), true);
    GameStateBlock state = On(26);
    const KzBettingDay day = KzBettingDayOf(state);
    EXPECT_EQ(day.today, 25);
    EXPECT_EQ(day.first, 25);
    const KzSettlement s = KzSettleBets(state, day);
    EXPECT_EQ(s.forfeit[4], 1);
    EXPECT_EQ(state.counters3[24], 0) << "the stake goes uncounted";
    EXPECT_EQ(s.lost, 2) << "rows 1 and 2 only";
    // Not entered: nothing forfeited, the stake on the hero's row (side A
    // wins a row he did not fight) is paid.
    start.SetFlag(KzEntryFlag(4), false);
    state = On(26);
    const KzSettlement paid = KzSettleBets(state, KzBettingDayOf(state));
    EXPECT_EQ(paid.forfeit[4], 0);
    // Rows 0 and 24.
    EXPECT_EQ(paid.won, 2);
}

TEST_F(KzSettle, AForfeitInTheFinalSeriesClearsThatContestOnly) {
    start.SetFlag(kKzFinalSeriesFlag, true);
    // The series starts at row 25 on this day, so day 32 gives 25 + (32 - 30) = 27 and leaves rows
    // 25 and 26 in the past.
    start.feeDay = 30;
    start.counters3[26] = 70;
    start.counters3[25] = 20;
    start.counters4[25] = 1;       // fought
    GameStateBlock state = On(32); // the third day of the series
    const KzBettingDay day = KzBettingDayOf(state);
    EXPECT_EQ(day.today, 27);
    const KzSettlement s = KzSettleBets(state, day);
    // Within the series the index counts single contests from row 25, not weeks: 0 is row 25,
    // which was fought, and 1 is row 26, which was missed.
    EXPECT_EQ(s.forfeit[0], 0);
    EXPECT_EQ(s.forfeit[1], 1);
    EXPECT_EQ(state.counters3[26], 0);
    EXPECT_EQ(state.counters4[25], 1) << "its predecessor keeps its result";
    // Row 25 is paid although its result already stood at 1, so payment depends on an open stake
    // and not on the announcement.
    EXPECT_EQ(s.won, 3) << "rows 0, 24 and 25 paid";
}

TEST(KzBetting, DayNumbersFromASavedGameSelectRowsOfTheSchedule) {
    const int32_t big = std::numeric_limits<int32_t>::max();
    const int32_t small = std::numeric_limits<int32_t>::min();
    struct Case {
        int32_t day, feeDay;
        bool series;
    };
    // Pairing the extremes makes day minus feeDay exceed int32_t in both directions. The last case
    // has the series flag set while its first day still lies far ahead.
    for (const Case& c :
         {Case{0, 100000, false}, Case{-7, 100000, false}, Case{small, 100000, false},
          Case{big, 100000, false}, Case{big, small, true}, Case{small, big, true}, Case{40, 100000, true}}) {
        SCOPED_TRACE(testing::Message() << c.day << " " << c.feeDay);
        GameStateBlock state = KzNewBlock(c.day);
        state.feeDay = c.feeDay;
        state.SetFlag(kKzFinalSeriesFlag, c.series);
        const KzBettingDay day = KzBettingDayOf(state);
        EXPECT_GE(day.today, 0);
        // The upper bound is inclusive: today may stand one past the last row once the schedule is
        // over, so it must be checked before it is used as an index. The first row leaves space
        // for a full week of five.
        EXPECT_LE(day.today, kKzContestCount);
        EXPECT_GE(day.first, 0);
        EXPECT_LE(day.first + 5, kKzContestCount);
        state.counters3[3] = big;
        // The smallest int32_t has no positive counterpart, so the size of this stake on side B
        // cannot be had by plain negation. The sums below must not turn negative through overflow
        // either.
        state.counters3[4] = small;
        KzRandom random(3);
        KzBettingClock last;
        KzBettingDailyUpdate(state, last, Draws(random));
        const KzSettlement s = KzSettleBets(state, day);
        EXPECT_GE(s.winnings, 0);
        EXPECT_GE(s.amountLost, 0);
    }
}

} // namespace
