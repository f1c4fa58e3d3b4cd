// The trace lines by which a room is checked from outside the game: the
// messages said and the game flags that changed (docs/formats/trace.md). The
// other lines of play (refused room changes, pages, sounds, script codes)
// are one KzTrace call where they happen.
#pragma once

#include "game/frame/GameStateBlock.h"

#include <cstdint>

class KzMessageTree;

// "say FILE NOUN VERB CONDITION SEQUENCE" for a message line that is said,
// shown or boxed; nothing for a null tree or without a trace sink.
void KzTraceSaid(const KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition, int32_t sequence);
void KzTraceSaid(int32_t file, int32_t noun, int32_t verb, int32_t condition, int32_t sequence);

// The flags of the game state as they were last seen, so that each change
// is traced once as "flag N 1" or "flag N 0". Flags are written straight
// into the block by the game and by scene modules alike, so changes are
// found by comparing, once a frame.
class KzFlagWatch {
public:
    // What the block holds now counts as seen, untraced (a new game, a
    // loaded one, a scenario set up).
    void Take(const GameStateBlock& block);
    // Traces every flag that differs from what was seen, in flag order, and
    // takes the block as seen.
    void Trace(const GameStateBlock& block);

private:
    uint8_t seen[sizeof GameStateBlock::flags] = {};
};
