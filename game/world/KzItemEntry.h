// An item entry: an item id (101101-101607: items, and spells from 101500),
// a count, the owner code and the enchanted flag. The inventory keeps its
// entries as this kind (KzInventoryItem), and world objects hold entries of
// it for whoever searches them (a defeated creature, a container), which
// are saved with the object.
#pragma once

#include "game/frame/KzList.h"

#include <cstdint>

class KzItemEntry : public KzListNode {
public:
    static constexpr int32_t kFirstItem = 101101;
    static constexpr int32_t kLastItem = 101607;
    static constexpr int32_t kMostCount = 65535;

    KzItemEntry(int32_t item, int32_t count, int32_t owner) : item(item), count(count), owner(owner) {}

    int32_t item;
    int32_t count;
    int32_t owner;
    int32_t enchanted = 0;
};
