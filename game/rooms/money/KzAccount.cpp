/*
 * Works out what the hero owes by replaying the game days not yet brought in.
 * KzBringAccountUpToDate reads the record, moves the running figures into a 64-bit iBook, lets
 * iCharge apply each day's entries to it and to the row codes, and writes the results back
 * saturated. The thresholds are tested at the start of a day, so one passed by a day's charges
 * closes a row only on the next day worked.
 */
#include "game/rooms/money/KzAccount.h"

#include "game/rooms/money/KzAmountEntry.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

namespace {

constexpr size_t kRecord = 628;
constexpr int64_t kLargeTotal = 10000;

template <typename T> T iGet(const GameStateBlock& state, size_t offset) {
    T v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(&state) + offset, sizeof v);
    return v;
}

template <typename T> void iPut(GameStateBlock& state, size_t offset, T v) {
    std::memcpy(reinterpret_cast<uint8_t*>(&state) + offset, &v, sizeof v);
}

// The day's charges in 64 bits.
struct iBook {
    int64_t amount, total, lastPayment;
    int32_t changedRow;
};

// A charge of row r with code b and sum c; a hero late with his payment
// (his status 28) is charged by the size of his last payment instead.
void iCharge(iBook& book, KzAccountRowCodes& rows, int32_t r, int32_t b, int64_t c, bool late) {
    // A row done with adds nothing to the amount and nothing to the total either.
    if (rows.code[r] == kKzAccountDone) {
        return;
    }
    if (late) {
        // A last payment of 50 or less leaves the charge as given. After one of 80 only row 2
        // changes, to a charge of 80. After 250, row 2 is charged 400, row 4 is charged 40 and
        // other rows are settled for 0. After 500, row 2 brings the amount to exactly 800 and row
        // 4 is charged 200.
        const int64_t p = book.lastPayment;
        if (p > 50 && p <= 100) {
            if (r == 2) {
                b = kKzAccountCharged, c = 80;
            }
        } else if (p > 100) {
            if (r == 2) {
                b = kKzAccountCharged, c = p <= 300 ? 400 : 800 - book.amount;
            } else if (r == 4 && p <= 600) {
                b = kKzAccountCharged, c = p <= 300 ? 40 : 200;
            } else {
                b = kKzAccountSettled, c = 0;
            }
        }
    }
    book.changedRow = r;
    rows.code[r] = b;
    book.amount += c;
    // Even a row settled for 0 adds the whole amount to the total. With 80 owed, settling row 1
    // and then charging row 2 by 30 adds 80 and then 110.
    book.total += book.amount;
}

} // namespace

KzAccountValues KzReadAccount(const GameStateBlock& s) {
    return KzAccountValues{
        iGet<int32_t>(s, kRecord),      iGet<int32_t>(s, kRecord + 4),  iGet<int32_t>(s, kRecord + 8),
        iGet<int32_t>(s, kRecord + 12), iGet<int32_t>(s, kRecord + 16), iGet<int32_t>(s, kRecord + 20),
        iGet<int32_t>(s, kRecord + 24), iGet<int16_t>(s, kRecord + 28), iGet<int16_t>(s, kRecord + 30)};
}

void KzWriteAccount(GameStateBlock& s, const KzAccountValues& v) {
    iPut(s, kRecord, v.lastDay);
    iPut(s, kRecord + 4, v.amount);
    iPut(s, kRecord + 8, v.changedRow);
    iPut(s, kRecord + 12, v.fee);
    iPut(s, kRecord + 16, v.total);
    iPut(s, kRecord + 20, v.minimum);
    iPut(s, kRecord + 24, v.lastPayment);
    iPut(s, kRecord + 28, v.previous);
    iPut(s, kRecord + 30, v.heroStatus);
}

int32_t KzAccountFee(int32_t total) {
    return KzSaturate32(int64_t{total} / 5 + 200);
}

void KzBringAccountUpToDate(GameStateBlock& state, KzAccountRowCodes& rows) {
    for (int32_t& code : rows.code) {
        if (code != kKzAccountDone) {
            code = kKzAccountNothingDue;
        }
    }
    KzAccountValues v = KzReadAccount(state);
    if (state.day != v.lastDay) {
        v.previous = v.heroStatus;
        iBook book{v.amount, v.total, v.lastPayment, v.changedRow};
        const int64_t day = state.day;
        // With lastDay 10 and day 12 the run is days 11 and 12. With a day behind lastDay it is
        // empty, yet lastDay, the status and the minimum are still set below.
        const int64_t from = std::max(int64_t{v.lastDay} + 1, day - kKzAccountMaxDays + 1);
        for (int64_t i = from; i <= day; ++i) {
            const bool large = book.total > kLargeTotal;
            if (state.Flag(546) || state.Flag(550) || large) {
                rows.code[0] = kKzAccountDone;
            }
            if (state.Flag(94) || large) {
                rows.code[1] = kKzAccountDone;
            }
            if (large) {
                state.SetFlag(kKzAccountLargeFlag, true);
                rows.code[2] = kKzAccountDone;
            }
            if (book.total > 3000 || book.lastPayment > 300) {
                rows.code[3] = kKzAccountDone;
            }
            if (book.total > 6000 || book.lastPayment > 600) {
                rows.code[4] = kKzAccountDone;
            }
            // v.heroStatus is reset only after the loop, so the status from before this update
            // counts for the whole run.
            const bool late = state.Flag(kKzAccountOpenFlag) && v.heroStatus == kKzAccountCharged;
            // The week's pattern: on its first day the amount starts again at
            // 50; the days name the rows settled, then one row is charged.
            const auto w = static_cast<int32_t>(((i - 1) % 7 + 7) % 7);
            // Bit r stands for row r: 0b1011 settles rows 0, 1 and 3.
            static constexpr uint8_t kSettledRows[7] = {0, 0b010, 0b011, 0b011, 0, 0b011, 0b1011};
            if (w == 0) {
                book.amount = 50;
            }
            for (int32_t r = 0; r < kKzAccountRows; ++r) {
                if ((kSettledRows[w] >> r & 1) != 0) {
                    iCharge(book, rows, r, kKzAccountSettled, 0, late);
                }
            }
            // A full week with no row done and no late payment takes the amount from 50 to 50 + 4
            // * 30 + 3 * 20 = 230.
            if (w < 4) {
                iCharge(book, rows, 2, kKzAccountCharged, 30, late);
            } else {
                iCharge(book, rows, 4, kKzAccountCharged, 20, late);
            }
        }
        v.amount = KzSaturate32(book.amount);
        v.total = KzSaturate32(book.total);
        v.changedRow = book.changedRow;
        v.lastDay = state.day;
        v.heroStatus = state.Flag(kKzAccountQuitFlag) ? kKzAccountDone : kKzAccountNothingDue;
        v.minimum = v.amount;
    }
    v.fee = KzAccountFee(v.total);
    KzWriteAccount(state, v);
}
