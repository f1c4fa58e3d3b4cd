// Saved state and replicated properties of the world-object kinds.
#include "game/world/Kz2DObject.h"
#include "game/world/KzFreeModel.h"
#include "game/world/KzItemObject.h"
#include "game/world/KzMobileObject.h"
#include "game/world/KzStateObject.h"
#include "game/world/KzWorldHost.h"

// The fields carry no tags, so their order here and in Load must stay the same.
void KzMobileObject::Save(KzByteWriter& out) const {
    KzModelObject::Save(out);
    out.F64(velocity.x);
    out.F64(velocity.y);
    out.F64(velocity.z);
    out.F64(extents[0]);
    out.F64(extents[1]);
}

bool KzMobileObject::Load(KzByteReader& in) {
    // The base state comes first in the data; once it fails, the position of the fields after it
    // is unknown.
    if (!KzModelObject::Load(in)) {
        return false;
    }
    velocity.x = KzReadF64(in);
    velocity.y = KzReadF64(in);
    velocity.z = KzReadF64(in);
    extents[0] = KzReadF64(in);
    extents[1] = KzReadF64(in);
    // Besides running out of data, a velocity or extent that is not finite makes the load fail.
    return in.Ok() && KzAllFinite({velocity.x, velocity.y, velocity.z, extents[0], extents[1]});
}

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

// The position is part of this kind's own state and is written last, after the picture, frame and
// state numbers.
void Kz2DObject::Save(KzByteWriter& out) const {
    KzWorldObject::Save(out);
    out.I32(picture);
    out.I32(targetFrame);
    out.I32(state);
    out.F64(position.x);
    out.F64(position.y);
    out.F64(position.z);
}

bool Kz2DObject::Load(KzByteReader& in) {
    if (!KzWorldObject::Load(in)) {
        return false;
    }
    picture = in.I32();
    targetFrame = in.I32();
    state = in.I32();
    position.x = KzReadF64(in);
    position.y = KzReadF64(in);
    position.z = KzReadF64(in);
    return in.Ok() && KzAllFinite({position.x, position.y, position.z});
}

void Kz2DObject::ApplyProperty(int32_t code, int32_t length, const uint8_t* data) {
    switch (code) {
    case 0:
        // Frames are kept as signed 16-bit numbers, so 65535 becomes -1.
        targetFrame = static_cast<int16_t>(KzPropertyInt(length, data));
        break;
    case 1:
        targetFrame = static_cast<int16_t>(KzPropertyInt(length, data));
        // The frame is set in any case; only the sound needs an active object with a host.
        if (active != 0 && host != nullptr) {
            host->PlaySoundAt(KzPropertyInt(length, data, 1), position, KzPropertyInt(length, data, 2));
        }
        break;
    case 2:
        state = KzPropertyInt(length, data);
        break;
    default:
        break;
    }
}

void Kz2DObject::SetFrame(int32_t frame) {
    // Nothing is stored here: targetFrame changes in ApplyProperty, once property 0 is applied.
    SendProperty(0, static_cast<int16_t>(frame));
}

void Kz2DObject::SetFrameWithSound(int32_t frame, int32_t sound, int32_t delay) {
    // ApplyProperty picks these words by index: 0 the frame, 1 the sound, 2 the delay. Both sides
    // must change together.
    const int32_t words[3] = {static_cast<int16_t>(frame), sound, delay};
    SendProperty(1, sizeof words, words);
}

void Kz2DObject::SetState(int32_t n) {
    SendProperty(2, n);
}

void Kz2DObject::SetStateWithSound(int32_t n, int32_t sound, int32_t delay) {
    // Only the state travels as a property. The sound is played straight on this object's host,
    // whereas SetFrameWithSound puts it into the message.
    SetState(n);
    if (active != 0 && host != nullptr) {
        host->PlaySoundAt(sound, position, delay);
    }
}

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
    // The model is used unchecked, so it must be set before this is called.
    model->Start();
}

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
    // Other codes are ignored and leave the value as it was.
    if (code == 0) {
        value = KzPropertyInt(length, data);
    }
}

void KzStateObject::SetValue(int32_t v) {
    value = v;
    SendProperty(0, v);
}
