/*
 * Writes the value after the base object's state and reads it back in the same order;
 * SetEntryPoint stores a change here before sending it as property 0.
 */
#include "game/world/KzStateObject.h"

void KzStateObject::Save(KzByteWriter& out) const {
    KzWorldObject::Save(out);
    out.I32(value);
}

bool KzStateObject::Load(KzByteReader& in) {
    if (!KzWorldObject::Load(in)) {
        return false;
    }
    value = in.I32();
    return in.Ok();
}

void KzStateObject::ApplyProperty(int32_t code, int32_t length, const uint8_t* data) {
    if (code == 0) {
        value = KzPropertyInt(length, data);
    }
}

void KzStateObject::SetEntryPoint(int32_t v) {
    value = v;
    SendProperty(0, v);
}
