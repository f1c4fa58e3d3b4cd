// The typed amount's keys: digits at the cursor, Backspace, the arrows and
// the steps, and edits that would pass seven digits.
#include "game/rooms/money/KzAmountEntry.h"

#include <gtest/gtest.h>

namespace {

TEST(KzAmountEntry, KeysEditTheNumberAtTheCursor) {
    struct Case {
        int64_t typed;
        int32_t cursor, key;
        int64_t value;
        int32_t cursorAfter;
        bool changed;
    };
    const Case cases[] = {
        {1234, -2, '7', 12734, -2, true},
        {1234, 0, '7', 12347, 0, true},
        {1234, 0, 8, 123, 0, true},
        {1234, -2, 8, 134, -2, true},
        {1234, -4, 8, 1234, -4, false},
        {1234, -9, 8, 1234, -4, false}, // before the first digit
        {1234, 0, 28, 1234, -1, false},
        {1234, -4, 28, 1234, -4, false},
        {1234, -1, 29, 1234, 0, false},
        {1234, 0, 29, 1234, 0, false},
        {1234, 0, 30, 1244, 0, true},
        {5, 0, 31, -5, 0, true}, // the page limits it
        {0, 0, '0', 0, 0, false},
        {999999, 0, '9', 9999999, 0, true},
        {9999999, 0, '1', 99999991, 0, false}, // too large: not taken
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << " cursor " << c.cursor << " key " << c.key);
        const KzAmountEdit edit = KzEditAmount(c.typed, c.cursor, c.key, 10);
        EXPECT_EQ(edit.changed, c.changed);
        if (c.changed) {
            EXPECT_EQ(edit.value, c.value);
        }
        EXPECT_EQ(edit.cursor, c.cursorAfter);
    }
}

} // namespace
