/*
 * Saves and loads a free model's three words in one fixed order behind the base part, and starts
 * its animation when made.
 */
#include "game/world/KzFreeModel.h"

#include "game/world/KzWorldHost.h"

void KzFreeModel::Save(KzByteWriter& out) const {
    KzModelObject::Save(out);
    out.I32(v);
    out.I32(w);
    out.I32(talkTopic);
}

bool KzFreeModel::Load(KzByteReader& in) {
    if (!KzModelObject::Load(in)) {
        return false;
    }
    v = in.I32();
    w = in.I32();
    talkTopic = in.I32();
    return in.Ok();
}

void KzFreeModel::ModelMade() {
    model->Start();
}
