// The weekly account between the hero and five characters: every game day
// charges some of them and adds to the amount the hero owes, and every day's
// amount adds to the running total. The account's values live in the game
// state (the record at 628-659), the five characters' status codes only as
// long as the program runs. Status codes are message conditions of the
// account's texts: 25 settled, 28 charged, 35 nothing due, 82 done with (a
// row of 82 never changes again).
//
// The stored values come from saved games: a day count that went backwards
// or far forwards brings the account up to date over a bounded run of days,
// and sums are worked in 64 bits and stored saturated.
#pragma once

#include "game/frame/GameStateBlock.h"

#include <cstdint>

constexpr int32_t kKzAccountRows = 5;

enum : int32_t {
    kKzAccountSettled = 25,
    kKzAccountCharged = 28,
    kKzAccountNothingDue = 35,
    kKzAccountDone = 82,
};

// Game flags of the account.
enum : int32_t {
    kKzAccountOpenFlag = 143,
    kKzAccountLargeFlag = 170, // the total passed 10000
    kKzAccountQuitFlag = 173,
};

// The record in the game state, read and written through its offsets.
struct KzAccountValues {
    int32_t lastDay;     // 628: the last day brought into the account
    int32_t amount;      // 632: to pay
    int32_t changedRow;  // 636: the row of the last status change, -1 none
    int32_t fee;         // 640
    int32_t total;       // 644
    int32_t minimum;     // 648: the least payment
    int32_t lastPayment; // 652
    int16_t previous;    // 656: the hero's previous status
    int16_t heroStatus;  // 658
};
KzAccountValues KzReadAccount(const GameStateBlock& state);
void KzWriteAccount(GameStateBlock& state, const KzAccountValues& values);

// The five characters' codes, kept from one opening to the next.
struct KzAccountRowCodes {
    int32_t code[kKzAccountRows] = {kKzAccountNothingDue, kKzAccountNothingDue, kKzAccountNothingDue,
                                    kKzAccountNothingDue, kKzAccountNothingDue};
};

// The fee that opens the account: a fifth of the total and 200.
int32_t KzAccountFee(int32_t total);

// The most days one opening brings in.
constexpr int32_t kKzAccountMaxDays = 3650;

// Brings the account up to the state's day: rows not done with show 35,
// then (on a day not yet brought in) each day's charges; the hero's status,
// the minimum payment and the fee follow. Opening again on the same day
// changes nothing but the codes of the rows to 35.
void KzBringAccountUpToDate(GameStateBlock& state, KzAccountRowCodes& rows);
