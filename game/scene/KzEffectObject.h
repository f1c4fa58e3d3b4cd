// A fire burning at a point of a room for a time (world type 6), which the
// world creates through its factory when a fire flask bursts: flames rise
// from it every frame under a flickering light until its time runs out.
// Its place and the time left are saved with the room.
#pragma once

#include "game/frame/KzVector.h"
#include "game/world/KzWorldObject.h"

#include <cstdint>

class KzLightEffect;
class KzWorldMgr;

class KzEffectObject : public KzWorldObject {
public:
    explicit KzEffectObject(int32_t id) : KzWorldObject(kKzEffectType, id) {}
    ~KzEffectObject() override;

    void Save(KzByteWriter& out) const override;
    bool Load(KzByteReader& in) override;
    void Activate(KzWorldHost* host, int32_t argument) override;
    void Deactivate(KzWorldHost* host, int32_t argument) override;
    // False once its time has run out (the room then drops it).
    bool Update() override;

    KzVector position;
    int32_t left = 0; // ms
    KzLightEffect* light = nullptr;
};

// The world's factories of types 6 and 7 and the effect objects' setter.
void KzInstallEffectFactories(KzWorldMgr& world);
