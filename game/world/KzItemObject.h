// A pile of one item lying in a room: its world model is the item id less
// 100900, and it keeps how many of the item lie there.
#pragma once

#include "game/world/KzModelObject.h"

class KzItemObject : public KzModelObject {
public:
    static constexpr int32_t kModelBase = 100900;

    KzItemObject(int32_t id, int32_t item, int32_t quantity)
        : KzModelObject(kKzItemType, id, item - kModelBase), item(item), quantity(quantity) {}
    // For loading.
    explicit KzItemObject(int32_t id) : KzModelObject(kKzItemType, id) {}

    void Save(KzByteWriter& out) const override;
    bool Load(KzByteReader& in) override;

    int32_t item = 0;
    int32_t quantity = 0;
};
