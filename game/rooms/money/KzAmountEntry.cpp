/*
 * Does the arithmetic of typed money amounts and puts the result into a text field. A page reads
 * its field with KzTypedAmount, passes the number and a key to KzEditAmount, limits the new value
 * itself and shows it with KzShowAmount. Nothing is kept here between calls: the page owns the
 * cursor, and both functions that take it clamp it to the digits present.
 */
#include "game/rooms/money/KzAmountEntry.h"

#include "game/ui/KzPage.h"
#include "game/ui/KzTextField.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <cstdio>
#include <limits>

int32_t KzSaturate32(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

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
            // 1234 with the cursor at -2 gives p = 100: the part left of the cursor, 12, loses its
            // last digit, and 1 * 100 + 34 makes 134.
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
            // Typing 5 into 1234 at cursor -2 gives (12 * 10 + 5) * 100 + 34 = 12534. k stays as
            // it is, so the next digit lands right after this one.
            value = (c / p * 10 + (key - '0')) * p + c % p;
        }
        break;
    }
    return KzAmountEdit{value, k, value != c && value <= kKzMaxTypedAmount};
}

int64_t KzTypedAmount(const KzTextField& box) {
    int64_t c = 0;
    // Stopping once c has passed the limit keeps a long text from overflowing: c ends at 99999999
    // at most.
    for (const char* d = box.text; *d >= '0' && *d <= '9' && c <= kKzMaxTypedAmount; ++d) {
        c = c * 10 + (*d - '0');
    }
    return c;
}

void KzShowAmount(KzPage& page, KzTextField& box, KzTextField* blank, const KzRect& area, int64_t amount,
                  int32_t& cursor) {
    char digits[24] = "";
    if (amount > 0) {
        std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(amount));
    }
    const int32_t width = gKzRoomServices != nullptr ? gKzRoomServices->TextWidth(digits, box.style) : 0;
    box.rect = area;
    box.rect.left = std::max(area.left, (area.left + area.right - width) / 2);
    if (blank != nullptr) {
        blank->rect = area;
        blank->rect.right = box.rect.left;
        blank->SetText(" ");
    }
    box.SetText(digits);
    if (page.focus != &box) {
        if (page.focus != nullptr) {
            page.focus->SetFocus(0);
        }
        page.focus = &box;
    }
    box.SetFocus(1); // the caret at the end
    cursor = std::clamp(cursor, -KzDigitCount(amount), 0);
    // The field has no call here to place its caret directly, so one Left key per digit walks it
    // back from the end.
    for (int32_t i = 0; i < -cursor; ++i) {
        box.OnKey(kKzAmountLeft);
    }
}
