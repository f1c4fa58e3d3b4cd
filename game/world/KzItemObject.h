// A pile of one item lying in a room: its world model is the item id less
// 100900, and it keeps how many of the item lie there. It lies in the last
// frame of its model's animation 0, and shows only once it has been updated
// after entering a view (so it never flashes up in a pose not yet set).
//
// Saved state: the model object's, then the item id and the count (int32
// each); an id that is not the model's item, or a negative count, is refused.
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
    void Activate(KzWorldHost* host, int32_t argument) override;
    void AttachView(KzWorldView* view) override;
    bool Update() override;
    void Draw() override;
    void AfterDraw() override;

    int32_t item = 0;
    int32_t quantity = 0;
    int32_t updated = 0; // 0 after entering a view, 1 after the first update
};
