/*
 * Steps four generators together and scales the high half of their sum to the requested range.
 */
#include "game/frame/KzRandom.h"

namespace {

// Four full-period generators modulo 2^32 (multiplier 1 mod 4, odd increment).
constexpr std::uint32_t kMultiplier[4] = {1664525u, 22695477u, 1103515245u, 134775813u};
constexpr std::uint32_t kIncrement[4] = {1013904223u, 1u, 12345u, 2531011u};

} // namespace

void KzRandom::Seed(std::uint32_t seed) {
    // Spread the seed so that the four generators start apart.
    std::uint32_t s = seed;
    for (std::uint32_t& word : state) {
        s = s * 0x9E3779B9u + 0x7F4A7C15u;
        // Folds the high bits into the low ones before the word becomes a generator's state.
        word = s ^ (s >> 15);
    }
}

std::uint32_t KzRandom::Next() {
    std::uint32_t sum = 0;
    for (int i = 0; i < 4; ++i) {
        state[i] = state[i] * kMultiplier[i] + kIncrement[i];
        sum += state[i];
    }
    return sum;
}

std::int32_t KzRandom::Scaled(std::uint64_t range) {
    const std::uint64_t high = Next() >> 16;
    // With high = 32768 and range = 10, 327680 >> 16 gives 5. The 64-bit product cannot overflow
    // for the ranges passed here.
    return static_cast<std::int32_t>((high * range) >> 16);
}

std::int32_t KzRandom::Random(std::int32_t n) {
    return n <= 0 ? 0 : Scaled(static_cast<std::uint64_t>(n));
}

std::int32_t KzRandom::RandomInclusive(std::int32_t n) {
    // Widened before adding 1, so the largest n does not overflow.
    return n <= 0 ? 0 : Scaled(static_cast<std::uint64_t>(n) + 1);
}
