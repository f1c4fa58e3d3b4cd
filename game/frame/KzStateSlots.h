// The per-message state of every message file: 1000 slots, one per message
// file number, each an array of 8-byte entries, one per message of that file
// (selected by the message's index in its file). Saved with the game.
#pragma once

#include <cstdint>
#include <vector>

struct KzStateEntry {
    std::int32_t chosen = 0;
    std::int32_t available = 0;
};
static_assert(sizeof(KzStateEntry) == 8);

class KzStateSlots {
public:
    static constexpr std::int32_t kSlotCount = 1000;

    // Makes slot file hold at least count entries (new ones zero); existing
    // entries keep their values. Nothing for a file or count out of range.
    void Reserve(std::int32_t file, std::int32_t count);
    // The entry, or null when file or index lies outside what the slot holds.
    KzStateEntry* Entry(std::int32_t file, std::int32_t index);
    const KzStateEntry* Entry(std::int32_t file, std::int32_t index) const;
    // Entries held for file (0 when out of range).
    std::int32_t Count(std::int32_t file) const;
    // Drops every entry of every slot (a new game).
    void Clear();

private:
    std::vector<KzStateEntry> slots[kSlotCount];
};

// The game's state slots while they exist (third of the managers).
extern KzStateSlots* gKzStateSlots;

class KzGame;
void KzCreateStateSlots(KzGame& game);
void KzDestroyStateSlots(KzGame& game);
