/*
 * Keeps message state in one growable array per message file and ties the global instance's
 * lifetime to its registration with the game's saves.
 */
#include "game/frame/KzStateSlots.h"

#include "game/frame/KzGame.h"

KzStateSlots* gKzStateSlots = nullptr;

namespace {

bool InRange(std::int32_t file) {
    return file >= 0 && file < KzStateSlots::kSlotCount;
}

} // namespace

void KzStateSlots::Reserve(std::int32_t file, std::int32_t count) {
    // A message file holds far fewer messages; the cap keeps a bad count from
    // asking for gigabytes.
    constexpr std::int32_t kMostMessages = 65536;
    if (!InRange(file) || count <= 0 || count > kMostMessages) {
        return;
    }
    // Slots only grow here: asking for 4 when 10 are held changes nothing. Growing can move
    // entries, so pointers from earlier Entry calls may dangle.
    if (slots[file].size() < static_cast<std::size_t>(count)) {
        slots[file].resize(static_cast<std::size_t>(count));
    }
}

KzStateEntry* KzStateSlots::Entry(std::int32_t file, std::int32_t index) {
    return const_cast<KzStateEntry*>(static_cast<const KzStateSlots*>(this)->Entry(file, index));
}

const KzStateEntry* KzStateSlots::Entry(std::int32_t file, std::int32_t index) const {
    // The file test comes first because it guards the indexing of slots; with 5 entries, index 4
    // passes and 5 gives null.
    if (!InRange(file) || index < 0 || static_cast<std::size_t>(index) >= slots[file].size()) {
        return nullptr;
    }
    return &slots[file][static_cast<std::size_t>(index)];
}

std::int32_t KzStateSlots::Count(std::int32_t file) const {
    return InRange(file) ? static_cast<std::int32_t>(slots[file].size()) : 0;
}

void KzStateSlots::Clear() {
    for (auto& slot : slots)
        slot.clear();
}

void KzCreateStateSlots(KzGame& game) {
    gKzStateSlots = new KzStateSlots;
    game.saves.AddProvider(KzStateSlotsProvider(gKzStateSlots));
}

void KzDestroyStateSlots(KzGame& game) {
    // The provider was built with the slots' pointer, so it goes before they are deleted.
    game.saves.RemoveProvider("SLOT");
    delete gKzStateSlots;
    gKzStateSlots = nullptr;
}
