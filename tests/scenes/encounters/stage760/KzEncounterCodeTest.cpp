// The decoder every encounter room reads its code through: the three groups
// in order, and the total kept within the room's monster table (16 on the
// beaches, 20 under the sea, 5 in the inland arenas).
#include "scenes/encounters/common/KzEncounterCode.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Lays out a code from the lowest bit up: kind A in 7 bits, count A in 4, kind B in 7, count B in
// 4, kind C in 7 and count C in 3, 32 in all. Nothing is masked, so a value too large for its
// field would spill into the next one.
constexpr uint32_t Pack(int32_t kindA, int32_t countA, int32_t kindB, int32_t countB, int32_t kindC,
                        int32_t countC) {
    // Count C is shifted as an unsigned value, because a count of 4 or more at bit 29 would
    // overflow a signed 32-bit int.
    return static_cast<uint32_t>(kindA | countA << 7 | kindB << 11 | countB << 18 | kindC << 22) |
           static_cast<uint32_t>(countC) << 29;
}

} // namespace

// Each group gets the smaller of its count and the room left. All bits set ask for 15, 15 and 7:
// with a limit of 16 that gives 15, 1 and 0.
TEST(KzEncounterCode, TheGroupsAreReadInOrderAndTheTotalKeptWithinTheTable) {
    const struct {
        const char* what;
        uint32_t code;
        int32_t limit;
        int32_t counts[3];
    } cases[] = {
        {"nothing", 0, 16, {0, 0, 0}},
        {"a group A alone", Pack(74, 3, 0, 0, 0, 0), 16, {3, 0, 0}},
        {"every field at its most, on a beach", 0xffffffffu, 16, {15, 1, 0}},
        {"every field at its most, under the sea", 0xffffffffu, 20, {15, 5, 0}},
        {"every field at its most, inland", 0xffffffffu, 5, {5, 0, 0}},
        {"exactly the table", Pack(74, 10, 86, 4, 87, 2), 16, {10, 4, 2}},
        {"one over the table: group C loses one", Pack(74, 10, 86, 4, 87, 3), 16, {10, 4, 2}},
        {"inland: two, two and one", 0x328a514au, 5, {2, 2, 1}},
        {"inland: three, three and one", Pack(74, 3, 74, 3, 74, 1), 5, {3, 2, 0}},
        {"a negative limit", Pack(74, 3, 0, 0, 0, 0), -4, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const KzEncounterCode decoded = KzEncounterCode::Decode(c.code, c.limit);
        for (int32_t g = 0; g < KzEncounterCode::kGroups; ++g) {
            EXPECT_EQ(decoded.groups[g].count, c.counts[g]) << "group " << g;
        }
        // A negative limit counts as 0, hence the max.
        EXPECT_LE(decoded.Total(), std::max(c.limit, 0));
    }
}

TEST(KzEncounterCode, KindsAreTheirSevenBitsAndPackingGivesTheCodeBack) {
    const uint32_t code = Pack(114, 2, 97, 15, 20, 7);
    // The limit of 100 lies above the 24 monsters asked for, so no count is cut and the whole code
    // can come back from Pack.
    const KzEncounterCode decoded = KzEncounterCode::Decode(code, 100);
    EXPECT_EQ(decoded.groups[0].kind, 114);
    EXPECT_EQ(decoded.groups[1].kind, 97);
    EXPECT_EQ(decoded.groups[2].kind, 20);
    EXPECT_EQ(decoded.Pack(), code);
    const KzEncounterCode inland = KzEncounterCode::Decode(0x328a514au, 5);
    for (const KzEncounterGroup& group : inland.groups) {
        EXPECT_EQ(group.kind, 74);
    }
}
