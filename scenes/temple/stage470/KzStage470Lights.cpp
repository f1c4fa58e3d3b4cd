// Room 470, the punishment's lights: four lights appear high over the spot
// where the weapon was raised, sink towards the hero while they circle him,
// whirl round him faster, swing, and fly up and away, each with its own
// sounds.
#include "scenes/temple/stage470/KzStage470Room.h"

#include "game/scene/KzSceneModelObject.h"
#include "scenes/framework/KzModule.h"

namespace {

constexpr int32_t kLightModel = 801;
constexpr int32_t kCircle = KzSceneModelObject::kCircle;

// Where the punishment's lights appear, over the spot where the weapon was
// raised.
const KzVector kStrike[KzStage470Room::kSpots] = {
    {-15.3, -24.85, 11.1}, {-14.4, -1.85, 10.4}, {-3.65, 12.9, 12.4},  {27.4, 14.4, 10.5},
    {49.1, 3.3, 10.0},     {59.8, -19.3, 10.3},  {56.0, -42.25, 12.8},
};

// One light of the punishment (its colour is the dance's light of the same
// number): when its glow comes, how long it circles the hero before the
// whirl, the whirl's period, how long it swings and how it swings, and the
// pause before it flies off.
struct iPunishLight {
    int32_t glowAfter;
    int32_t whirlAfter;
    int32_t period;
    int32_t swing;
    KzVector amplitude;
    int32_t pause;
};
const iPunishLight kPunishLight[KzStage470Room::kPunishLights] = {
    {0, 2000, 300, 14000, {0, 0, 1.0}, 0},
    {2000, 4000, 350, 10000, {0, 0, 1.0}, 500},
    {6000, 4000, 400, 6000, {0, 0, 0}, 1000},
    {10000, 4000, 450, 2000, {0, 0, 0}, 1500},
};

constexpr uint32_t kWith = kKzWithPrevious;
constexpr uint32_t kAfter = kKzAfterPrevious;

} // namespace

// The four lights are made at the script's start and each is handed to a
// mover of its own, which runs detached: the punishment's own timeline does
// not wait for them.
void KzStage470Room::AddPunishmentLights(KzScript* script, int32_t spot) {
    KzHero* h = Hero();
    if (h == nullptr || spot < 0 || spot >= kSpots) {
        return;
    }
    for (int32_t k = 0; k < kPunishLights; ++k) {
        const iPunishLight& l = kPunishLight[k];
        KzSceneModelObject* mover = services->CreateModelObject(20, nullptr);
        if (mover == nullptr) {
            continue;
        }
        mover->PushRetargetFrom(kKzFromStart, 0, &punishLights[k]);
        mover->PushScaleTo(kAfter, 0, 0, 0, kLightScale, 0, 0);
        mover->PushHideModel(kAfter, 0);
        mover->PushTint(kAfter, l.glowAfter, &kLightColour[k], 0.5, 0.0, 1.0, 200);
        // Sinking towards the hero while circling him at a fixed angle.
        mover->PushCircleObject(kWith, 0, 0, 0, h, 0.0, 0, 0, -1.0);
        mover->PushTuneLastParam(kWith, 0, 0, 0, kCircle, 0.75, 0, 18000);
        mover->PushHeightTo(kWith, 0, 7.0, 0, 18000);
        // The whirl round him.
        mover->PushCircleObject(kWith, l.whirlAfter, 0, 0, h, 0.0, 5000, 0, -1.0);
        mover->AddPlaySample(kWith, 0, 60896 + k, 1.0, 0);
        mover->PushTuneLastParam(kWith, 0, 0, 0, kCircle, 0.75, 0, 2000);
        mover->PushHeightTo(kWith, 0, 7.0, 0, 2000);
        mover->PushTuneLastPeriod(kWith, 0, 0, 0, kCircle, l.period, 0, 2000);
        // The swing, then up and away.
        mover->AddPlaySample(kAfter, 0, 60900 + k, 1.0, 0);
        mover->PushOscillate(kWith, 0, 0, l.swing, &l.amplitude, l.period, 0.0);
        mover->PushHeightTo(kAfter, l.pause, 60.0, 0, 2000);
        mover->AddPlaySample(kWith, 0, 60892 + k, 1.0, 0);
        script->CreateType4Object(kKzFromStart, 0, &punishLights[k], kLightModel, kStrike[spot], 1);
        script->AddRunScript(kKzFromStart | kKzDetached, 0, mover);
    }
}
