/*
 * Applies one key press at a time to a typed amount, with the cursor held as zero or a negative
 * count of digits from the right end.
 */
#include "game/rooms/KzAmountEntry.h"

#include <algorithm>
#include <limits>

int32_t KzSaturate32(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Zero counts as no digits, which pins the cursor to 0 while nothing is typed.
int32_t KzDigitCount(int64_t value) {
    int32_t n = 0;
    for (; value > 0; value /= 10) {
        ++n;
    }
    return n;
}

bool KzIsAmountKey(int32_t key) {
    return key == kKzAmountBackspace || (key >= kKzAmountLeft && key <= kKzAmountDown) ||
           (key >= '0' && key <= '9');
}

KzAmountEdit KzEditAmount(int64_t typed, int32_t cursor, int32_t key, int64_t step) {
    const int64_t c = std::max<int64_t>(typed, 0);
    const int32_t n = KzDigitCount(c);
    int32_t k = std::clamp(cursor, -n, 0);
    int64_t p = 1; // 10 to the power -k: the digits right of the cursor
    for (int32_t i = 0; i < -k; ++i) {
        p *= 10;
    }
    int64_t value = c;
    switch (key) {
    case kKzAmountBackspace:
        if (k == 0) {
            value = c / 10;
        } else if (-k < n) {
            // Cuts the digit left of the cursor: 1234 at cursor -1 has p = 10, so 12 * 10 + 4
            // gives 124.
            value = (c / p / 10) * p + c % p;
        }
        break;
    case kKzAmountLeft:
        k = std::max(k - 1, -n);
        break;
    case kKzAmountRight:
        k = std::min(k + 1, 0);
        break;
    case kKzAmountUp:
        value = c + step;
        break;
    case kKzAmountDown:
        value = c - step;
        break;
    default:
        if (key >= '0' && key <= '9') {
            // Typing 5 into 1234 at cursor -1 gives (123 * 10 + 5) * 10 + 4 = 12354.
            value = (c / p * 10 + (key - '0')) * p + c % p;
        }
        break;
    }
    // A cursor move leaves the flag false, since value still equals c; k alone carries the change.
    return KzAmountEdit{value, k, value != c && value <= kKzMaxTypedAmount};
}
