// One of the low town's nine blue lights: a cluster of sparks at an entry
// point, a looping hum placed there and a blue light that rises and falls.
// Region events put a light out and light it again while the street is
// closed for the fight; a light put out is gone ten frames later.
#pragma once

#include "game/frame/KzVector.h"
#include "game/world/KzWorldObject.h"
#include "game/scene/KzClusterObject.h"

#include <cstdint>

class KzEffect;
class KzRoomServices;
class Sound;

class KzBlueLight {
public:
    static constexpr int32_t kClusterKind = 821;
    static constexpr int32_t kHum = 60615;

    void Setup(KzRoomServices* services, int32_t entry, double sizeA, double sizeB);
    void Start();
    void FadeOut();
    void Stop();
    void Tick();
    // A region event: put out (marked) and lit again (only when marked).
    void PutOut();
    bool Relight();

    bool Out() const { return outMark != 0; }
    bool Burning() const { return cluster != nullptr; }
    bool Removing() const { return removing != 0; }
    bool HasLight() const { return light != nullptr; }
    int32_t Entry() const { return entry; }

private:
    void LetLightFade();

    KzRoomServices* services = nullptr;
    KzEffect* light = nullptr; // held: the effect clears it when it goes
    int32_t enabled = 0;
    int32_t outMark = 0;
    Sound* hum = nullptr;
    int32_t removeCounter = 0;
    int32_t entry = -1;
    double sizeA = 0.0;
    double sizeB = 0.0;
    KzObjectRef<KzClusterObject> cluster; // null again when the room's list lets it go
    int32_t removing = 0;
    KzVector position{};
};
