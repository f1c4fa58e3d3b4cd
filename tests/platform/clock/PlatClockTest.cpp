/*
 * Checks the manual clock's tick arithmetic, also past the 32-bit wrap, and that the system clock
 * really waits.
 */
#include "platform/clock/PlatClock.h"

#include <gtest/gtest.h>

namespace {

TEST(PlatManualClock, MovesOnlyWhenTold) {
    PlatManualClock clock(100);
    EXPECT_EQ(clock.Ticks(), 100u);
    clock.Advance(16);
    EXPECT_EQ(clock.Ticks(), 116u);
    clock.SleepUntil(150);
    EXPECT_EQ(clock.Ticks(), 150u);
    clock.SleepUntil(120); // already past
    EXPECT_EQ(clock.Ticks(), 150u);
}

TEST(PlatManualClock, SleepWorksAcrossTheWrap) {
    PlatManualClock clock(0xFFFFFFF0u);
    // The target 0x10 lies 0x20 ticks ahead of 0xFFFFFFF0 modulo 2^32, though a plain less-than
    // would place it in the past.
    clock.SleepUntil(0x10);
    EXPECT_EQ(clock.Ticks(), 0x10u);
}

TEST(PlatSystemClock, SleepUntilReachesTheTick) {
    auto clock = PlatMakeSystemClock();
    const uint32_t start = clock->Ticks();
    EXPECT_GE(start, 1000u);
    clock->SleepUntil(start + 5);
    EXPECT_GE(static_cast<int32_t>(clock->Ticks() - start), 5);
}

} // namespace
