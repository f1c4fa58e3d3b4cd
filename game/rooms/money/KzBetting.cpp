/*
 * Works on the game state it is given and keeps nothing of its own apart from the constant
 * schedule. The board first calls KzBettingDailyUpdate, which fills the pools and draws results or
 * lets the pools grow, then KzBettingDayOf to find the current rows, then KzSettleBets with that
 * day. Settling announces drawn results, finds forfeits and pays past stakes at the odds
 * KzWinnings forms from the pools. The update must come before settling, which reads the arrays it
 * fills.
 */
#include "game/rooms/money/KzBetting.h"

#include "game/rooms/money/KzAmountEntry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>

// Rows 0-24 are the contests of days 1-25, week by week sharing contestant
// A; the hero is contestant B of each week's fifth and contestant A of the
// final series (25-29).
const KzContest kKzSchedule[kKzContestCount] = {
    {8, 55, 3, 65, {5, 2}, {0, 0}},   {8, 55, 5, 80, {5, 1}, {0, 0}},   {8, 55, 6, 95, {2, 1}, {0, 0}},
    {8, 55, 7, 85, {3, 2}, {0, 0}},   {8, 55, 0, 0, {3, 1}, {0, 0}},    {7, 85, 3, 65, {3, 1}, {0, 0}},
    {7, 85, 5, 80, {4, 1}, {0, 0}},   {7, 85, 6, 95, {3, 2}, {0, 0}},   {7, 85, 8, 55, {1, 1}, {0, 0}},
    {7, 85, 0, 0, {5, 1}, {2, 1}},    {6, 95, 3, 65, {12, 1}, {0, 0}},  {6, 45, 5, 80, {5, 1}, {0, 0}},
    {6, 95, 8, 55, {3, 1}, {0, 0}},   {6, 95, 7, 85, {3, 2}, {0, 0}},   {6, 95, 0, 0, {4, 1}, {3, 2}},
    {5, 80, 3, 65, {3, 1}, {0, 0}},   {5, 80, 8, 55, {3, 2}, {0, 0}},   {5, 80, 7, 85, {1, 6}, {0, 0}},
    {5, 80, 6, 45, {2, 1}, {0, 0}},   {5, 80, 0, 0, {1, 4}, {1, 6}},    {10, 100, 3, 65, {5, 1}, {0, 0}},
    {10, 100, 6, 95, {5, 1}, {0, 0}}, {10, 100, 7, 85, {3, 2}, {0, 0}}, {10, 100, 5, 80, {5, 1}, {0, 0}},
    {10, 100, 0, 0, {5, 1}, {0, 0}},  {0, 0, 3, 65, {4, 1}, {0, 0}},    {0, 0, 10, 100, {3, 2}, {0, 0}},
    {0, 0, 5, 80, {3, 2}, {8, 1}},    {0, 0, 6, 95, {1, 3}, {3, 1}},    {0, 0, 7, 85, {1, 2}, {0, 0}},
};

namespace {

constexpr int32_t kPoolTarget = 2200;
constexpr int32_t kPoolStep = 90;
constexpr double kReopenSeconds = 7200.0;
constexpr int32_t kStandIn = 10;
constexpr int32_t kOddsLimit = 12;

int32_t* iPoolA(GameStateBlock& s) {
    return s.counters1;
}
int32_t* iPoolB(GameStateBlock& s) {
    return s.counters2;
}
int32_t* iStake(GameStateBlock& s) {
    return s.counters3;
}
int32_t* iResult(GameStateBlock& s) {
    return s.counters4;
}

// The decided (2, -2) result of a row is announced (1, -1) on the days
// after it, unless a withdrawn contestant's contest waits for its outcome.
bool iHeldBack(const GameStateBlock& state, int32_t row) {
    // Side A is tested first and 8 ends the matter, so row 3 (8 against 7) waits on the switched
    // flag alone. A held row keeps its 2 or -2, which the board treats as not announced.
    const KzContest& c = kKzSchedule[row];
    if (c.a == 8) {
        return state.Flag(kKzSwitchedFlag);
    }
    return (c.a == 7 || KzContestantB(state, row) == 7) && state.Flag(kKzWithdrawnFlag);
}

} // namespace

int32_t KzEntryFlag(int32_t week) {
    static constexpr int32_t kFlags[6] = {102, 103, 104, 100, 101, kKzFinalSeriesFlag};
    return kFlags[std::clamp(week, 0, 5)];
}

// Rows 8, 12 and 16 are those with contestant 8 as side B. A drawn 2 or -2 already counts as a
// result here, and a row outside the schedule gives the hero instead of a read past the table.
int32_t KzContestantB(const GameStateBlock& state, int32_t row) {
    if (row < 0 || row >= kKzContestCount) {
        return kKzHero;
    }
    const bool switchable = row == 8 || row == 12 || row == 16;
    if (switchable && state.Flag(kKzSwitchedFlag) && state.counters4[row] != 0) {
        return kStandIn;
    }
    return kKzSchedule[row].b;
}

// Game days count from 1 and rows from 0: day 8 gives today 7, week 1 and first row 5. After the
// weeks the answer stays at row 25 until the final series has begun.
KzBettingDay KzBettingDayOf(const GameStateBlock& state) {
    const int64_t today = std::max<int64_t>(int64_t{state.day} - 1, 0);
    if (today < kKzWeeklyContests) {
        const auto t = static_cast<int32_t>(today);
        return KzBettingDay{t, t / 5, t / 5 * 5};
    }
    int32_t t = kKzWeeklyContests;
    if (state.Flag(kKzFinalSeriesFlag)) {
        // The series starts at row 25, so two days after feeDay gives 27. The upper limit of 30 is
        // one past the last row and means that the whole series is over.
        const int64_t intoSeries = int64_t{state.day} - state.feeDay + kKzWeeklyContests;
        t = static_cast<int32_t>(std::clamp<int64_t>(intoSeries, kKzWeeklyContests, kKzContestCount));
    }
    return KzBettingDay{t, 5, kKzWeeklyContests};
}

KzPoolPair KzScalePair(int32_t p, int32_t q) {
    const int64_t c = int64_t{p} + q;
    if (c <= 0) {
        return KzPoolPair{p, q};
    }
    // The whole-number division makes the total a multiple of c: 5 and 2 give 2200 / 7 = 314, a
    // total of 2198 and pools of 1570 and 628. The 0.5 keeps truncation from losing a unit to
    // floating-point error.
    const double s = static_cast<double>(c * (kPoolTarget / c)) + 0.5;
    return KzPoolPair{static_cast<int32_t>(std::trunc(static_cast<double>(p) / static_cast<double>(c) * s)),
                      static_cast<int32_t>(std::trunc(static_cast<double>(q) / static_cast<double>(c) * s))};
}

// Halves both sides until neither is above 12, then rounds and divides by the common divisor: 1440
// and 628 halve seven times to 11.25 and 4.90625, which gives 11:5. A side that drops below 1 is
// instead set in proportion to 12 on the other, but not under 1.
KzPoolPair KzReduceOdds(double p, double q) {
    while (p > kOddsLimit || q > kOddsLimit) {
        p /= 2.0;
        q /= 2.0;
    }
    if (p < 1.0) {
        // Pools from a saved game may be 0 or below: the odds still have a
        // P of at least 1, so the winnings never divide by 0.
        p = q > 0.0 ? p * kOddsLimit / q : 1.0;
        q = kOddsLimit;
        p = std::max(p, 1.0);
    } else if (q < 1.0) {
        q = std::max(q * kOddsLimit / p, 1.0);
        p = kOddsLimit;
    }
    const auto a = static_cast<int64_t>(std::trunc(p + 0.5));
    const auto b = static_cast<int64_t>(std::trunc(q + 0.5));
    const int64_t d = std::max<int64_t>(std::gcd(a, b), 1);
    return KzPoolPair{static_cast<int32_t>(a / d), static_cast<int32_t>(b / d)};
}

void KzSetAlternativePools(GameStateBlock& state, int32_t row) {
    if (row < 0 || row >= kKzContestCount) {
        return;
    }
    const KzContest& c = kKzSchedule[row];
    if (c.alternative[0] <= 0 || c.alternative[1] <= 0) {
        return;
    }
    // Row 9 starts at 5:1 with pools 1830 and 366, and its alternative 2:1 scales to 1466 and 733.
    // As 1466 is below 1830, the first round gives 1830 and 733 * 1830 / 1466 = 915. Repeating the
    // call then changes nothing.
    const KzPoolPair start = KzScalePair(c.alternative[0], c.alternative[1]);
    int64_t g = std::max(start.p, 1), h = std::max(start.q, 1);
    const int64_t pa = iPoolA(state)[row], pb = iPoolB(state)[row];
    // Raise the smaller side to its pool and the other in proportion; two
    // rounds settle it (a third covers the truncation).
    for (int round = 0; round < 4 && !(g >= pa && h >= pb); ++round) {
        if (g < pa) {
            h = h * pa / g;
            g = pa;
        } else {
            g = g * pb / h;
            h = pb;
        }
    }
    iPoolA(state)[row] = KzSaturate32(g);
    iPoolB(state)[row] = KzSaturate32(h);
}

void KzBettingDailyUpdate(GameStateBlock& state, KzBettingClock& last, const KzDrawFn& random) {
    const KzBettingDay day = KzBettingDayOf(state);
    // A first pool of 0 marks a book not yet set up. If row 0 ever went back to 0, all pools would
    // start again and the results would be drawn anew.
    if (iPoolA(state)[0] == 0) {
        for (int32_t r = 0; r < kKzContestCount; ++r) {
            const KzContest& c = kKzSchedule[r];
            const KzPoolPair pools = KzScalePair(c.pools[0], c.pools[1]);
            iPoolA(state)[r] = pools.p;
            iPoolB(state)[r] = pools.q;
            if (c.a != kKzHero && c.b != kKzHero) {
                iResult(state)[r] = random(c.weightA + c.weightB) > c.weightA ? -2 : 2;
            }
        }
    } else if (state.day > last.day || state.timeOfDay >= last.timeOfDay + kReopenSeconds) {
        // The week's pools grow: never its first row, the others by 0 to 2
        // steps, each to the side the weights draw.
        for (int32_t i = day.first; i < day.first + 5; ++i) {
            const KzContest& c = kKzSchedule[i];
            const int32_t n = random(i == day.first ? 1 : 2);
            for (int32_t k = 0; k < n; ++k) {
                int32_t* pool = random(c.weightA + c.weightB) <= c.weightA ? iPoolA(state) : iPoolB(state);
                pool[i] = KzSaturate32(int64_t{pool[i]} + kPoolStep);
            }
        }
    }
    // The clock moves at each opening, even when nothing grew, so the two hours count from the
    // last opening: looking in once an hour on the same day adds no money.
    last.day = state.day;
    last.timeOfDay = state.timeOfDay;
}

// A tenth of all the money is held back before the odds are formed. A stake of 100 on pools 1570
// and 628 gives trunc(0.9 * 2298) - 628 = 1440 against 628, odds of 11:5 and 100 * 16 / 11 = 145,
// stake included. If the difference is 0 or less, the odds are 1:12 and 13 times the stake is
// paid.
int64_t KzWinnings(int64_t stake, int64_t ownPool, int64_t otherPool) {
    const int64_t s = stake < 0 ? -stake : stake;
    const double x = static_cast<double>(ownPool + s), y = static_cast<double>(otherPool);
    const KzPoolPair odds = KzReduceOdds(std::trunc(0.9 * (x + y)) - y, y);
    return s * (int64_t{odds.p} + odds.q) / odds.p;
}

KzSettlement KzSettleBets(GameStateBlock& state, const KzBettingDay& day) {
    KzSettlement out;
    int32_t* stake = iStake(state);
    int32_t* result = iResult(state);
    const int32_t past = std::clamp(day.today, 0, kKzContestCount);
    for (int32_t i = 0; i < past; ++i) {
        // Only an exact 2 or -2 is halved, so a later opening does not turn an announced 1 into 0.
        if ((result[i] == 2 || result[i] == -2) && !iHeldBack(state, i)) {
            result[i] /= 2;
        }
    }
    const int32_t first = std::clamp(day.first, 0, kKzContestCount - 5);
    for (int32_t i = first; i < first + 5 && i <= day.today; ++i) {
        if (state.Flag(kKzFinalSeriesFlag)) {
            // A past contest of the final series without a result was
            // forfeited: it loses its own stake (uncounted), no other.
            if (i < day.today && result[i] == 0) {
                out.forfeit[i - first] = 1;
                stake[i] = 0;
            }
            continue;
        }
        if (i % 5 != 0 || i == 0) {
            continue;
        }
        // The previous week's fifth contest, the hero's, left without a
        // result although he was entered.
        const int32_t heroRow = i - 1;
        // Rows 5 and 10 follow the weeks of contestants 8 and 7. If that side A withdrew, the
        // missing result is not held against the hero.
        const bool excused =
            (i == 5 && state.Flag(kKzSwitchedFlag)) || (i == 10 && state.Flag(kKzWithdrawnFlag));
        if (state.Flag(KzEntryFlag(i / 5 - 1)) && result[heroRow] == 0 && !excused) {
            out.forfeit[4] = 1;
            stake[heroRow] = 0;
            result[heroRow] = 0;
        }
    }
    if (std::none_of(stake, stake + kKzContestCount, [](int32_t s) { return s != 0; })) {
        return out;
    }
    for (int32_t i = 0; i < past; ++i) {
        const bool heroIsB = i < kKzWeeklyContests && kKzSchedule[i].b == kKzHero;
        // A weekly contest of the hero without a result counts as won by side A, so a stake on the
        // absent hero is lost.
        const bool aWins = result[i] > 0 || (heroIsB && result[i] == 0);
        if (const int64_t s = stake[i]; s != 0) {
            if ((s > 0) != aWins) {
                ++out.lost;
                out.amountLost += s < 0 ? -s : s;
            } else {
                const int64_t own = s > 0 ? iPoolA(state)[i] : iPoolB(state)[i];
                const int64_t other = s > 0 ? iPoolB(state)[i] : iPoolA(state)[i];
                out.winnings += KzWinnings(s, own, other);
                ++out.won;
            }
            // Past rows are walked at every settlement, so the stake must be cleared or it would
            // be paid again at the next opening.
            stake[i] = 0;
        }
        if (!aWins) {
            // On these days a contest side A did not win gives later rows
            // their alternative pools.
            switch (day.today) {
            // Today 4, 9, 14 and 19 are the last days of the first four weeks. The rows changed
            // are all contests of the hero: 9, 14 and 19 as side B, 27 and 28 as side A.
            case 4:
                KzSetAlternativePools(state, 9);
                break;
            case 9:
                KzSetAlternativePools(state, 14);
                KzSetAlternativePools(state, 19);
                break;
            case 14:
                KzSetAlternativePools(state, 28);
                break;
            case 19:
                KzSetAlternativePools(state, 27);
                break;
            default:
                break;
            }
        }
    }
    return out;
}
