// The game's random numbers: four linear congruential generators modulo 2^32,
// stepped together and summed. The game seeds them at start-up; tests give
// their own seed so that draws are repeatable.
#pragma once

#include <cstdint>

class KzRandom {
public:
    explicit KzRandom(std::uint32_t seed = 1) { Seed(seed); }
    void Seed(std::uint32_t seed);

    // Steps all four generators and returns the sum of their states.
    std::uint32_t Next();
    // 0 to n - 1: the high 16 bits of the sum, times n, shifted right by 16.
    // 0 for n of 0 or less.
    std::int32_t Random(std::int32_t n);
    // 0 to n, from the same generators; 0 for n of 0 or less.
    std::int32_t RandomInclusive(std::int32_t n);

private:
    // (high 16 bits of the next sum x range) >> 16: 0 to range - 1.
    std::int32_t Scaled(std::uint64_t range);
    std::uint32_t state[4];
};
