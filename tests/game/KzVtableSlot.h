// Which virtual-table entry a pointer to a virtual member names (Itanium
// C++ ABI). Scene modules call the game's objects by slot, so tests check that
// each operation keeps its place. A virtual destructor fills two entries, so
// with one, operation slot n (n >= 1) is entry n + 1.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

template <typename F> int32_t KzVtableEntry(F member) {
    static_assert(sizeof(F) == 2 * sizeof(uintptr_t));
    uintptr_t words[2];
    std::memcpy(words, &member, sizeof words);
    EXPECT_EQ(words[0] & 1u, 1u) << "not virtual";
    return static_cast<int32_t>((words[0] - 1) / sizeof(void*));
}

// The slot of an entry in a table that starts with a virtual destructor.
inline int32_t KzSlotAfterDestructor(int32_t entry) {
    return entry - 1;
}

// The operation slot of a virtual member of a class with a virtual destructor.
template <typename F> int32_t KzVirtualSlot(F member) {
    return KzSlotAfterDestructor(KzVtableEntry(member));
}
