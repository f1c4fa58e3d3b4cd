// A world object that holds one saved int32 for the rooms (a shared setting,
// a hand-over between rooms). Rooms read the value directly; it changes
// through replicated property 0. Slot 13 is SetValue for this kind.
#pragma once

#include "game/world/KzWorldObject.h"

class KzStateObject : public KzWorldObject {
public:
    explicit KzStateObject(int32_t id, int32_t value = 0) : KzWorldObject(kKzStateType, id), value(value) {}

    void Save(KzByteWriter& out) const override;
    bool Load(KzByteReader& in) override;
    void ApplyProperty(int32_t code, int32_t length, const uint8_t* data) override;
    // Slot 13: stores the value now and sends it to the other players.
    void SetEntryPoint(int32_t v) override;

    void SetValue(int32_t v) { SetEntryPoint(v); }
    // Sends the value; it changes when the message is applied.
    void SendValue(int32_t v) { SendProperty(0, v); }

    int32_t value;
};
