// The slot of a virtual operation, for the tests that pin the order scene
// modules are compiled against. A virtual destructor fills two table entries,
// so operation slot n (n >= 1) is table entry n + 1.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

template <typename F> int32_t KzVirtualSlot(F member) {
    static_assert(sizeof(F) == 2 * sizeof(uintptr_t));
    uintptr_t words[2];
    std::memcpy(words, &member, sizeof words);
    EXPECT_EQ(words[0] & 1u, 1u) << "not virtual";
    return static_cast<int32_t>((words[0] - 1) / sizeof(void*)) - 1;
}
