/*
 * Runs one street light built from three parts at the same entry point: a cluster object, a
 * looping sound and a light effect. Setup stores the values, Start builds the parts, and FadeOut
 * begins their end by setting removing. Tick then has to be called repeatedly, as it blinks the
 * cluster and counts down to the Stop that deletes it. PutOut and Relight add outMark, so Relight
 * restarts a light after PutOut and leaves others alone.
 */
#include "scenes/city/stage230/KzBlueLight.h"

#include "game/frame/KzValueAnimator.h"
#include "game/frame/KzSoundMixer.h"
#include "game/frame/Sound.h"
#include "game/scene/KzClusterObject.h"
#include "game/scene/KzLightEffect.h"
#include "scenes/framework/KzRoomServices.h"
#include "scenes/framework/KzRoomObjects.h"

#include <cmath>

namespace {

constexpr double kBright = 8.0;
constexpr double kRate = 0.01;
constexpr int32_t kBlinkOff = 3000;
constexpr int32_t kGoneAt = -10;

// The cluster's spread and member size go to the engine in hundredths.
int32_t Hundredths(double v) {
    // Rounds instead of cutting off: 0.29 * 100.0 is slightly under 29 as a double, and a plain
    // cast would give 28.
    return static_cast<int32_t>(std::lround(v * 100.0));
}

} // namespace

void KzBlueLight::Setup(KzRoomServices* s, int32_t e, double a, double b) {
    services = s;
    entry = e;
    sizeA = a;
    sizeB = b;
    enabled = 1;
}

void KzBlueLight::Start() {
    if (enabled == 0 || services == nullptr) {
        return;
    }
    // A second Start must drop the old parts first, or their pointers would be overwritten.
    Stop();
    cluster =
        services->CreateClusterObjectAt(entry, 0, 0, Hundredths(sizeA), Hundredths(sizeB), kClusterKind);
    removeCounter = 0;
    removing = 0;
    KzEntryPosition(services, entry, position);
    hum = services->CreateSound(kHum, 0);
    if (hum != nullptr) {
        hum->SetPosition(&position, 0, 0, 0);
        hum->Channel().keep = 1;
        hum->SetLoops(-1);
        hum->SetVolume(0.0);
        hum->Play();
        hum->FadeTo(1.0, 1500, 0);
    }
    KzEffect* effect = services->CreateLightEffect(position, KzVector{0.1, 0.5, 1.0}, 10.0);
    if (effect != nullptr) {
        light = effect;
        light->HeldBy(reinterpret_cast<void**>(&light));
        static_cast<KzLightEffect*>(light)->brightness.Set(0.0, kBright, kRate, KzValueAnimator::kRun);
    }
}

void KzBlueLight::LetLightFade() {
    if (light == nullptr) {
        return;
    }
    // The light falls back from its height and deletes itself at the end;
    // the marker forgets it at once.
    auto* effect = static_cast<KzLightEffect*>(light);
    // The effect must let go of the pointer first; it outlives this call, and light may hold a new
    // effect by then.
    light->HeldBy(nullptr);
    light = nullptr;
    effect->brightness.Set(0.0, kBright, kRate,
                           KzValueAnimator::kDescending | KzValueAnimator::kDeleteWhenDone);
    effect->brightness.value = kBright;
}

void KzBlueLight::FadeOut() {
    removing = 1;
    if (hum != nullptr && hum->IsPlaying() != 0) {
        hum->FadeTo(0.0, 1000, 1);
    }
    LetLightFade();
}

void KzBlueLight::Stop() {
    delete cluster.Get();
    cluster = nullptr;
    if (hum != nullptr) {
        // A playing hum stops at once and goes by itself.
        if (hum->IsPlaying() != 0) {
            hum->Channel().keep = 0;
            hum->FadeTo(0.0, 0, 1);
        } else {
            delete hum;
        }
        hum = nullptr;
    }
    removing = 0;
    LetLightFade();
}

void KzBlueLight::Tick() {
    if (cluster == nullptr || removing == 0) {
        return;
    }
    // SetBlink gets 0, -1 and so on to -9; the tenth call reaches -10 and stops.
    cluster->SetBlink(removeCounter, kBlinkOff);
    --removeCounter;
    if (removeCounter <= kGoneAt) {
        Stop();
        removeCounter = 0;
    }
}

void KzBlueLight::PutOut() {
    outMark = 1;
    FadeOut();
}

bool KzBlueLight::Relight() {
    if (outMark == 0) {
        return false;
    }
    outMark = 0;
    Start();
    return true;
}
