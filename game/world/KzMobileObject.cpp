/*
 * Appends velocity and extents to the model object's state, five doubles that must be read in the
 * order they are written.
 */
#include "game/world/KzMobileObject.h"

void KzMobileObject::Save(KzByteWriter& out) const {
    KzModelObject::Save(out);
    out.F64(velocity.x);
    out.F64(velocity.y);
    out.F64(velocity.z);
    out.F64(extents[0]);
    out.F64(extents[1]);
}

bool KzMobileObject::Load(KzByteReader& in) {
    if (!KzModelObject::Load(in)) {
        return false;
    }
    velocity.x = KzReadF64(in);
    velocity.y = KzReadF64(in);
    velocity.z = KzReadF64(in);
    extents[0] = KzReadF64(in);
    extents[1] = KzReadF64(in);
    // Neither a short read nor an infinite value is accepted.
    return in.Ok() && KzAllFinite({velocity.x, velocity.y, velocity.z, extents[0], extents[1]});
}
