// A model object that moves under the region map: the base of moving effects
// (type 1) and of type-4 objects. Its scene model is made at activation.
#pragma once

#include "game/world/KzModelObject.h"

class KzMobileObject : public KzModelObject {
public:
    KzMobileObject(int32_t type, int32_t id, int32_t modelNumber) : KzModelObject(type, id, modelNumber) {}
    KzMobileObject(int32_t type, int32_t id) : KzModelObject(type, id) {}

    void Save(KzByteWriter& out) const override;
    bool Load(KzByteReader& in) override;

    KzVector velocity;              // units per ms
    double extents[2] = {0.0, 0.0}; // read by the region manager
};
