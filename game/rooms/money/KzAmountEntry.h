// The arithmetic of a typed amount of money: a number of at most seven digits
// in a digits-only field, with a digit cursor that stands 0 or more digits
// left of the last one (0: after it, -k: k digits from the end). The money
// pages edit the number with the digit keys, Backspace, the arrows and the
// up and down keys, and work in 64 bits so that no edit can wrap.
#pragma once

#include "game/frame/KzRect.h"

#include <cstdint>

class KzPage;
class KzTextField;

// Keys of an amount field.
enum : int32_t {
    kKzAmountBackspace = 8,
    kKzAmountLeft = 28,
    kKzAmountRight = 29,
    kKzAmountUp = 30,
    kKzAmountDown = 31,
};

// The largest amount a typed edit may give.
constexpr int64_t kKzMaxTypedAmount = 9999999;

// A sum worked in 64 bits, held within int32 where it is stored.
int32_t KzSaturate32(int64_t value);

// Digits of a number (0 for 0 and below: an empty field).
int32_t KzDigitCount(int64_t value);

// The keys that edit an amount: the digits, Backspace, the four arrows.
bool KzIsAmountKey(int32_t key);

// What one key does to the typed number c and its cursor: Backspace drops
// the digit left of the cursor (nothing with the cursor before the first
// digit), Left and Right move the cursor within the digits, Up and Down add
// and subtract the step, a digit goes in at the cursor. `changed` tells
// whether the number is to be taken: it differs from c and stays at or below
// kKzMaxTypedAmount. Up and Down may give a value below 0 or above the
// page's maximum; the page limits it.
struct KzAmountEdit {
    int64_t value;
    int32_t cursor;
    bool changed;
};
KzAmountEdit KzEditAmount(int64_t typed, int32_t cursor, int32_t key, int64_t step);

// The number in a digits-only box (0 for an empty one).
int64_t KzTypedAmount(const KzTextField& box);

// Shows an amount (no text for 0) centred in the area of its digits-only
// box: the box starts where the text does and the blank box, when there is
// one, covers the area left of it. The box takes the page's focus with its
// caret `cursor` digits from the end, the cursor limited to the digits.
void KzShowAmount(KzPage& page, KzTextField& box, KzTextField* blank, const KzRect& area, int64_t amount,
                  int32_t& cursor);
