/*
 * Follows one table of per-file entries through reserving, growing, refused requests and clearing.
 * The steps share the object, so each builds on the counts left before it.
 */
#include "game/frame/KzStateSlots.h"

#include <gtest/gtest.h>

namespace {

TEST(KzStateSlots, EntriesPerMessageOfEachFile) {
    auto slots = std::make_unique<KzStateSlots>();
    EXPECT_EQ(slots->Entry(160, 0), nullptr) << "nothing reserved yet";
    slots->Reserve(160, 3);
    ASSERT_NE(slots->Entry(160, 2), nullptr);
    slots->Entry(160, 2)->chosen = 1;
    slots->Entry(160, 2)->available = 5;
    // Entries are fetched again after growing instead of holding a pointer across Reserve. Old
    // values survive and new entries start at zero.
    slots->Reserve(160, 10);
    EXPECT_EQ(slots->Entry(160, 2)->available, 5) << "growing keeps the entries";
    EXPECT_EQ(slots->Entry(160, 9)->chosen, 0);
    slots->Reserve(160, 2);
    EXPECT_EQ(slots->Count(160), 10) << "never shrinks";
    EXPECT_EQ(slots->Entry(160, 10), nullptr);
    EXPECT_EQ(slots->Entry(160, -1), nullptr);
    EXPECT_EQ(slots->Entry(999, 0), nullptr);
    slots->Reserve(999, 1);
    EXPECT_NE(slots->Entry(999, 0), nullptr);
    // File 999 is accepted above, so these two lie just outside the range; reserving for them has
    // no effect.
    for (const int file : {-1, 1000}) {
        slots->Reserve(file, 5);
        EXPECT_EQ(slots->Entry(file, 0), nullptr);
        EXPECT_EQ(slots->Count(file), 0);
    }
    slots->Reserve(1, 1 << 30);
    EXPECT_EQ(slots->Count(1), 0) << "an absurd count is refused";
    slots->Clear();
    EXPECT_EQ(slots->Count(160), 0);
}

} // namespace
