/*
 * Checks the generator's ranges, scaling and repeatability. Generators given equal seeds run in
 * step, so one can serve as the reference for another.
 */
#include "game/frame/KzRandom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(KzRandom, ZeroAndNegativeRangesGiveZero) {
    KzRandom random(42);
    for (const std::int32_t n : {0, -1, std::numeric_limits<std::int32_t>::min()}) {
        EXPECT_EQ(random.Random(n), 0);
        EXPECT_EQ(random.RandomInclusive(n), 0);
    }
    // A range of 1 leaves 0 as the sole result.
    EXPECT_EQ(random.Random(1), 0);
}

TEST(KzRandom, DrawsCoverTheirRangeAndStayInside) {
    KzRandom random(7);
    bool seen[8] = {};
    bool seenInclusive[8] = {};
    for (int i = 0; i < 2000; ++i) {
        const std::int32_t r = random.Random(7);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 7);
        seen[r] = true;
        const std::int32_t q = random.RandomInclusive(7);
        ASSERT_GE(q, 0);
        ASSERT_LE(q, 7);
        seenInclusive[q] = true;
    }
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(seen[i]) << i;
    for (int i = 0; i <= 7; ++i)
        EXPECT_TRUE(seenInclusive[i]) << i;
    // At the largest range the product needs 64 bits, and the n + 1 values of the inclusive draw
    // no longer fit in 32, where the count would turn negative.
    const std::int32_t most = std::numeric_limits<std::int32_t>::max();
    for (int i = 0; i < 100; ++i) {
        EXPECT_LT(random.Random(most), most);
        EXPECT_GE(random.RandomInclusive(most), 0);
    }
}

TEST(KzRandom, ScalesTheHighHalfOfTheSum) {
    KzRandom draws(99), sums(99);
    for (const std::int32_t n : {1000, 32767, 3, 65536}) {
        // One draw must use up exactly one Next, or the two generators drift apart. With a high
        // half of 32768 and n = 1000 the result is 500; n = 65536 returns the high half itself.
        const std::uint64_t high = sums.Next() >> 16;
        EXPECT_EQ(draws.Random(n), static_cast<std::int32_t>((high * n) >> 16));
    }
}

TEST(KzRandom, SeedMakesSequencesRepeatable) {
    KzRandom a(12345), b(12345), c(54321);
    bool differs = false;
    for (int i = 0; i < 50; ++i) {
        const std::uint32_t x = a.Next();
        EXPECT_EQ(x, b.Next());
        differs = differs || x != c.Next();
    }
    EXPECT_TRUE(differs);
    a.Seed(1);
    b.Seed(1);
    EXPECT_EQ(a.RandomInclusive(32767), b.RandomInclusive(32767));
}

} // namespace
