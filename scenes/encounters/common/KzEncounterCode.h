// An encounter code: up to three groups of monsters packed in 32 bits, as the
// overland map's journey step leaves it in an arena's state object or picks
// it for a beach. Bits 0-6 kind of group A, 7-10 its count (0-15), 11-17
// kind of group B, 18-21 its count (0-15), 22-28 kind of group C, 29-31 its
// count (0-7). The code comes from outside the room (a state object of a
// saved game, a peer's message): every room reads it through Decode, which
// keeps the total within the room's monster table.
#pragma once

#include <cstdint>

struct KzEncounterGroup {
    int32_t kind = 0;
    int32_t count = 0;
};

struct KzEncounterCode {
    static constexpr int32_t kGroups = 3;

    KzEncounterGroup groups[kGroups];

    // The groups of code, A, B, C in that order; the counts are cut so that
    // their total is at most limit (a later group loses first; a negative
    // limit counts as 0).
    static KzEncounterCode Decode(uint32_t code, int32_t limit);
    // The same code packed again (the counts as Decode left them).
    uint32_t Pack() const;
    int32_t Total() const;
};
