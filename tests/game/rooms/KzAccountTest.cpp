// The weekly account brought up to date on game-state blocks of its own:
// the week's charges day by day, the charges of a hero late with his
// payment, the large total, reopening on the same day, and stored values a
// saved game may hold.
#include "game/rooms/money/KzAccount.h"

#include "tests/game/rooms/KzNewBlock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

// One jump to a day must add up the same charges as opening the account daily. The expected values
// are running results on a fresh block, so the case for day 8 contains the whole first week: 2720
// after day 7 plus the restarted amount of 80 gives 2800.
TEST(KzAccount, EachDayOfTheWeekChargesItsRows) {
    struct Case {
        int32_t day;
        int32_t amount, total;
        int32_t codes[kKzAccountRows];
        int32_t changedRow;
    };
    const Case cases[] = {
        {1, 80, 80, {35, 35, 28, 35, 35}, 2},    {2, 110, 270, {35, 25, 28, 35, 35}, 2},
        {5, 190, 1270, {25, 25, 28, 35, 28}, 4}, {7, 230, 2720, {25, 25, 28, 25, 28}, 4},
        {8, 80, 2800, {25, 25, 28, 25, 28}, 2}, // the amount starts again at 50
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        GameStateBlock state = KzNewBlock(c.day);
        KzAccountRowCodes rows;
        KzBringAccountUpToDate(state, rows);
        const KzAccountValues v = KzReadAccount(state);
        EXPECT_EQ(v.amount, c.amount);
        EXPECT_EQ(v.total, c.total);
        EXPECT_EQ(v.minimum, c.amount);
        // Integer division: on day 2 a total of 270 gives 270 / 5 + 200 = 254.
        EXPECT_EQ(v.fee, c.total / 5 + 200);
        EXPECT_EQ(v.lastDay, c.day);
        EXPECT_EQ(v.changedRow, c.changedRow);
        EXPECT_EQ(v.heroStatus, kKzAccountNothingDue);
        for (int32_t r = 0; r < kKzAccountRows; ++r) {
            EXPECT_EQ(rows.code[r], c.codes[r]) << r;
        }
        // Day by day gives the same account as one jump.
        GameStateBlock stepwise = KzNewBlock(1);
        // Declared outside the loop because row codes live outside the block and carry over from
        // one opening to the next.
        KzAccountRowCodes kept;
        for (int32_t d = 1; d <= c.day; ++d) {
            stepwise.day = d;
            KzBringAccountUpToDate(stepwise, kept);
        }
        EXPECT_EQ(KzReadAccount(stepwise).amount, c.amount);
        EXPECT_EQ(KzReadAccount(stepwise).total, c.total);
    }
}

// A last day of 7 on day 8 leaves one day to charge, which is why the total equals the amount. For
// payments of 30 and 80 the amount is 50 plus the payment; 200 gives 450, more than that sum, and
// 400 and 700 both end at 800.
TEST(KzAccount, AHeroLateWithHisPaymentIsChargedByItsSize) {
    struct Case {
        int32_t lastPayment;
        int32_t amount;
        bool row3Done, row4Done;
    };
    for (const Case& c :
         {Case{30, 80, false, false}, Case{80, 130, false, false}, Case{200, 450, false, false},
          Case{400, 800, true, false}, Case{700, 800, true, true}}) {
        SCOPED_TRACE(c.lastPayment);
        GameStateBlock state = KzNewBlock(8); // the first day of the second week
        state.SetFlag(kKzAccountOpenFlag, true);
        KzAccountValues v = KzReadAccount(state);
        v.lastDay = 7;
        v.lastPayment = c.lastPayment;
        v.heroStatus = kKzAccountCharged;
        // The values were read into a copy, so the edits reach the block through this write.
        KzWriteAccount(state, v);
        KzAccountRowCodes rows;
        KzBringAccountUpToDate(state, rows);
        v = KzReadAccount(state);
        EXPECT_EQ(v.amount, c.amount);
        EXPECT_EQ(v.total, c.amount);
        // The status stored before the update is kept as the previous one.
        EXPECT_EQ(v.previous, kKzAccountCharged);
        // Comparing two truth values also catches a row ended too early: 400 ends row 3 but leaves
        // row 4 open, 700 ends both.
        EXPECT_EQ(rows.code[3] == kKzAccountDone, c.row3Done);
        EXPECT_EQ(rows.code[4] == kKzAccountDone, c.row4Done);
    }
}

TEST(KzAccount, ATotalAbove10000EndsTheFirstRowsAndSetsTheFlag) {
    GameStateBlock state = KzNewBlock(6);
    KzAccountValues v = KzReadAccount(state);
    v.lastDay = 5;
    // One above the limit, with one day outstanding. The limit takes effect before that day is
    // charged, since the total is still 10001 afterwards.
    v.total = 10001;
    v.amount = 300;
    KzWriteAccount(state, v);
    KzAccountRowCodes rows;
    KzBringAccountUpToDate(state, rows);
    EXPECT_TRUE(state.Flag(kKzAccountLargeFlag));
    for (int32_t r = 0; r < kKzAccountRows; ++r) {
        EXPECT_EQ(rows.code[r], kKzAccountDone) << r;
    }
    v = KzReadAccount(state);
    EXPECT_EQ(v.total, 10001) << "rows done with are charged nothing";
    EXPECT_EQ(v.fee, 10001 / 5 + 200);
    // 82 stays from one opening to the next, also on a small total.
    GameStateBlock later = KzNewBlock(6);
    // The same rows go in with a fresh block, so the code found below comes from the caller's rows
    // and not from stored state.
    KzBringAccountUpToDate(later, rows);
    EXPECT_EQ(rows.code[0], kKzAccountDone);
}

TEST(KzAccount, ReopeningOnTheSameDayChangesNothing) {
    GameStateBlock state = KzNewBlock(4);
    state.SetFlag(kKzAccountQuitFlag, true);
    KzAccountRowCodes rows;
    KzBringAccountUpToDate(state, rows);
    EXPECT_EQ(KzReadAccount(state).heroStatus, kKzAccountDone) << "given up";
    // Copied after the first update, so the comparison covers the second one alone. It spans the
    // whole block, not just the account's fields; the row codes lie outside it and may change.
    const GameStateBlock once = state;
    KzBringAccountUpToDate(state, rows);
    EXPECT_EQ(std::memcmp(&once, &state, sizeof state), 0);
    for (const int32_t code : rows.code) {
        EXPECT_EQ(code, kKzAccountNothingDue) << "shown as nothing due";
    }
}

TEST(KzAccount, StoredValuesFromASavedGameBringInABoundedRunOfDays) {
    const int32_t big = std::numeric_limits<int32_t>::max();
    const int32_t small = std::numeric_limits<int32_t>::min();
    struct Case {
        int32_t lastDay, day, amount, total;
    };
    // From the smallest to the largest day is 4294967295 days, too many for int32_t to count. A
    // last day later than today is the opposite case: it is set back to today.
    for (const Case& c : {Case{small, big, big, big}, Case{big, 1, 0, 0}, Case{small, 100, small, small},
                          Case{0, big, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.lastDay << " " << c.day);
        GameStateBlock state = KzNewBlock(c.day);
        KzAccountValues v = KzReadAccount(state);
        v.lastDay = c.lastDay;
        v.amount = c.amount;
        v.total = c.total;
        KzWriteAccount(state, v);
        KzAccountRowCodes rows;
        KzBringAccountUpToDate(state, rows);
        v = KzReadAccount(state);
        EXPECT_EQ(v.lastDay, c.day);
        if (c.total == big) {
            EXPECT_EQ(v.total, big) << "held at the largest total";
            // 2147483647 / 5 + 200 = 429496929, so the fee still fits when the total is at its
            // limit.
            EXPECT_EQ(v.fee, big / 5 + 200);
        }
    }
}

} // namespace
