// A free-standing model a room places at an entry point (type 4): it keeps
// the two values given at creation and a talk topic; its model animation is
// started as soon as the model is made.
#pragma once

#include "game/frame/KzPools.h"
#include "game/world/KzModelObject.h"

class KzFreeModel : public KzModelObject {
public:
    KZ_POOL_OPERATORS(KzFreeModelPool())

    KzFreeModel(int32_t id, int32_t modelNumber, int32_t v, int32_t w)
        : KzModelObject(kKzFreeModelType, id, modelNumber), v(v), w(w) {}
    explicit KzFreeModel(int32_t id) : KzModelObject(kKzFreeModelType, id) {}

    void Save(KzByteWriter& out) const override;
    bool Load(KzByteReader& in) override;

    int32_t v = 0;
    int32_t w = 0;
    int32_t talkTopic = 0;

protected:
    void ModelMade() override;
};
