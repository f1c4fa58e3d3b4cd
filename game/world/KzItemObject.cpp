#include "game/world/KzItemObject.h"

void KzItemObject::Save(KzByteWriter& out) const {
    KzModelObject::Save(out);
    out.I32(item);
    out.I32(quantity);
}

bool KzItemObject::Load(KzByteReader& in) {
    if (!KzModelObject::Load(in)) {
        return false;
    }
    item = in.I32();
    quantity = in.I32();
    return in.Ok();
}
