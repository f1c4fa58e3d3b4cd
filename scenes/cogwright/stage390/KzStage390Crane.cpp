// Room 390: the crane over the gondola, worked from its panel: the order,
// the motion in phases (turn, arm, hook height, hook), the automatic lift
// and delivery of the gondola once the hook closes on its ring.
#include "game/frame/KzGame.h"
#include "game/frame/Sound.h"
#include "game/rooms/money/KzLaunchPage.h"
#include "game/scene/KzMovingEffect.h"
#include "game/scene/KzSceneModel.h"
#include "game/scene/KzSceneModelObject.h"
#include "game/scene/KzSpellEffects.h"
#include "game/scene/KzSpellMgr.h"
#include "game/world/KzFreeModel.h"
#include "game/world/KzHero.h"
#include "game/world/KzHeroStats.h"
#include "scenes/cogwright/stage390/KzStage390Keys.h"
#include "scenes/cogwright/stage390/KzStage390Room.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <cmath>

using namespace stage390;

namespace {

// The tip of the arm at each of its 31 frames: reach and height in model
// units (a sixth of a room unit).
constexpr double kTipReach[KzStage390Room::kArmFrames] = {
    45.916,  44.072,  45.916,  53.481,  60.715,  67.381,  73.46,   78.87,   83.461,  87.56,   90.675,
    93.626,  96.413,  99.2,    102.479, 106.742, 112.316, 119.694, 129.367, 141.172, 153.796, 168.06,
    182.488, 196.752, 210.523, 222.82,  233.805, 242.986, 250.692, 250.692, 250.692};
constexpr double kTipHeight[KzStage390Room::kArmFrames] = {
    47.855,  46.815,  47.76,   52.394,  58.02,   64.734,  72.631,  81.32,   90.993,  100.94,  111.323,
    121.652, 131.187, 141.49,  149.524, 157.066, 162.804, 167.067, 169.034, 168.379, 165.755, 160.181,
    152.311, 142.146, 129.522, 115.422, 100.666, 85.091,  70.008,  72.303,  70.008};

constexpr double kTurnRate = 0.001;         // radians per ms
constexpr double kFramesPerMs = 1.0 / 67.0; // arm and hook
constexpr double kHeightRate = 0.01;        // units per ms
constexpr double kRestTurn = 1.57;
constexpr int32_t kRestArm = 15;
constexpr int32_t kOpenHook = 10;
constexpr double kSetDownHeight = 43.35;
constexpr double kClearTurn = 2.2;

int32_t iWhole(int32_t fixed) {
    return fixed >> 16;
}

// Moves value toward target by step, landing on it; true once there.
bool iApproach(double& value, double target, double step) {
    if (std::fabs(target - value) <= step) {
        value = target;
        return true;
    }
    value += target > value ? step : -step;
    return false;
}

} // namespace

int32_t KzStage390Room::ArmFrameForReach(int32_t valueA) {
    const double a = std::clamp(valueA, 0, 100);
    const double c = kTipReach[0] + (kTipReach[kArmFrames - 1] - kTipReach[0]) * a * 0.01;
    int32_t last = 0;
    for (int32_t i = 0; i < kArmFrames; ++i) {
        if (c >= kTipReach[i]) {
            last = i;
        }
    }
    return last;
}

KzVector KzStage390Room::ArmTip(int32_t frame) const {
    if (craneArm == nullptr) {
        return KzVector();
    }
    const int32_t f = std::clamp(frame, 0, kArmFrames - 1);
    const double heading = beach->turn - 1.57;
    const double reach = kTipReach[f] / 6.0;
    return craneArm->position.Add(
        KzVector(std::cos(heading) * reach, std::sin(heading) * reach, kTipHeight[f] / 6.0));
}

void KzStage390Room::Hold(int32_t delta) {
    if (hero == nullptr) {
        return;
    }
    if (delta > 0) {
        hero->BlockInput();
    } else {
        hero->UnblockInput(1);
    }
}

void KzStage390Room::OpenCranePanel() {
    if (Flag(kFlagGotWingedGondola)) {
        Say(kRoomTextNoun, 8, 8);
        return;
    }
    if (cranePanel == nullptr) {
        cranePanel = static_cast<KzLaunchPage*>(services->CreateSpecialPage());
        if (cranePanel == nullptr) {
            return;
        }
        cranePanel->Set(OnCraneOrder, 0);
    }
    panelCancelled = 0;
    cranePanel->cancelled = 0;
    services->ShowPage(cranePanel);
    panelShown = 1;
}

void KzStage390Room::OnCraneOrder(void*, intptr_t) {
    KzStage390Room* room = Current();
    if (room == nullptr || room->beach == nullptr || room->cranePanel == nullptr) {
        return;
    }
    // Accept and Cancel have taken the page off the stack.
    room->panelShown = 0;
    room->TakeCraneOrder(room->cranePanel->valueOne, room->cranePanel->valueTwo, room->cranePanel->choice,
                         room->cranePanel->cancelled);
}

void KzStage390Room::TakeCraneOrder(int32_t valueA, int32_t valueB, int32_t choice, int32_t cancelled) {
    if (cancelled != 0) {
        panelCancelled = 1;
        return;
    }
    // The page's values are percentages; anything else is taken to its end.
    valueA = std::clamp(valueA, 0, 100);
    valueB = std::clamp(valueB, 0, 100);
    Hold(1);
    beach->armTarget = ArmFrameForReach(valueA);
    beach->turnTarget = valueB * 0.024;
    if (valueA >= 50 && valueB >= 40 && gondola != nullptr) {
        beach->hookHeightTarget = gondola->position.z + 8.0;
    } else {
        beach->hookHeightTarget = valueA < 20 ? 47.5 : 29.5;
    }
    beach->hookWasOpen = iWhole(beach->hookFrame) >= 1 ? 1 : 0;
    beach->hookTarget = choice != 0 ? kOpenHook : 0;
    RequestView(1);
    beach->craneOrderPending = 1;
}

void KzStage390Room::PlaceHook(bool withHeight) {
    if (craneHook == nullptr) {
        return;
    }
    const KzVector tip = ArmTip(iWhole(beach->armFrame));
    craneHook->position.x = tip.x;
    craneHook->position.y = tip.y;
    craneHook->position.z = withHeight ? tip.z : beach->hookHeight;
}

// The rope is the hero's cast line: the room reads it through the hero each
// time, as the line goes when casting ends or another line takes its place.
KzCastEffect* KzStage390Room::Rope() const {
    return hero != nullptr ? static_cast<KzCastEffect*>(hero->attachedEffect) : nullptr;
}

// While the arm turns or reaches the rope's ends are both at the hook; as the
// hook rises or falls the rope runs from the arm's tip down to it.
void KzStage390Room::PlaceRope(bool fromTip) {
    KzCastEffect* rope = Rope();
    if (rope == nullptr || craneHook == nullptr) {
        return;
    }
    rope->first = fromTip ? ArmTip(iWhole(beach->armFrame)) : craneHook->position;
    rope->second = craneHook->position;
}

void KzStage390Room::LoopSound(Sound*& sound, int32_t number) {
    if (sound != nullptr) {
        return;
    }
    sound = services->CreateSound(number, 0);
    if (sound != nullptr) {
        sound->SetLoops(-1);
        sound->Play();
    }
}

void KzStage390Room::StepCrane(double ms) {
    if (Flag(kFlagGotWingedGondola) || craneArm == nullptr || craneHook == nullptr) {
        return;
    }
    KzBeachState& b = *beach;
    if (b.turn != b.turnTarget) {
        LoopSound(turnSound, 60904);
        if (iApproach(b.turn, b.turnTarget, kTurnRate * ms)) {
            FadeOut(turnSound, 100);
        }
        craneArm->heading = b.turn - 1.57;
        PlaceHook(false);
        PlaceRope(false);
        return;
    }
    if (iWhole(b.armFrame) != b.armTarget) {
        const bool growing = b.armTarget > iWhole(b.armFrame);
        LoopSound(armSound, growing ? 60905 : 60906);
        double frame = b.armFrame / 65536.0;
        if (iApproach(frame, b.armTarget, kFramesPerMs * ms)) {
            FadeOut(armSound, 100);
        }
        b.armFrame = static_cast<int32_t>(frame * 65536.0);
        if (KzSceneModel* model = craneArm->SceneModel()) {
            model->SetFrame(iWhole(b.armFrame));
        }
        PlaceHook(false);
        PlaceRope(false);
        return;
    }
    if (b.hookHeight != b.hookHeightTarget) {
        LoopSound(hookHeightSound, 60910);
        if (iApproach(b.hookHeight, b.hookHeightTarget, kHeightRate * ms)) {
            FadeOut(hookHeightSound, 100);
        }
        craneHook->position.z = b.hookHeight;
        PlaceRope(true);
        return;
    }
    if (iWhole(b.hookFrame) != b.hookTarget) {
        const bool opening = b.hookTarget > iWhole(b.hookFrame);
        if (opening && b.gondolaHeld != 0 && b.gondolaFollows != 0) {
            // The hook lets the gondola go.
            b.gondolaFollows = 0;
            if (Sound* drop = services->CreateSound(60911, 0)) {
                drop->Play();
            }
            if (gondola != nullptr) {
                gondola->position.z -= 0.5;
            }
        }
        if (hookSound == nullptr) {
            hookSound = services->CreateSound(opening ? 60907 : 60908, 0);
            if (hookSound != nullptr) {
                hookSound->Play();
            }
        }
        double frame = b.hookFrame / 65536.0;
        if (iApproach(frame, b.hookTarget, kFramesPerMs * ms)) {
            hookSound = nullptr; // it plays out by itself
        }
        b.hookFrame = static_cast<int32_t>(frame * 65536.0);
        if (KzSceneModel* model = craneHook->SceneModel()) {
            model->SetFrame(iWhole(b.hookFrame));
        }
        return;
    }
    if (b.craneOrderPending != 0) {
        FinishCraneMove();
        return;
    }
    if (panelCancelled == 0 && cranePanel != nullptr) {
        craneIdleTime += static_cast<int32_t>(ms);
        if (craneIdleTime >= 2000) {
            Hold(-1);
            services->ShowPage(cranePanel);
            panelShown = 1;
            craneIdleTime = 0;
        }
    }
}

void KzStage390Room::FollowHook() {
    if (craneHook == nullptr) {
        return;
    }
    beach->hookHeight = craneHook->position.z;
    if (beach->gondolaHeld != 0 && beach->gondolaFollows != 0 && gondola != nullptr) {
        gondola->position = craneHook->position.Subtract(KzVector(0.0, 0.0, 8.0));
    }
}

// Each call but the delivery and the return to rest keeps the order
// pending, so that the next step follows as soon as the new targets are
// met: the carry and the delivery follow from the grab alone.
void KzStage390Room::FinishCraneMove() {
    KzBeachState& b = *beach;
    const double armZ = craneArm != nullptr ? craneArm->position.z : 0.0;
    b.hookHeightTarget = kTipHeight[std::clamp(iWhole(b.armFrame), 0, kArmFrames - 1)] / 6.0 + armZ;
    if (b.gondolaHeld != 0) {
        if (b.hookTarget == 0) {
            b.armTarget = kRestArm;
            b.turnTarget = kRestTurn;
            b.hookHeightTarget = kSetDownHeight;
            RequestView(2);
            b.hookTarget = kOpenHook;
        } else if (b.hookHeight < 50.0) {
            // The hook first rises to the tip.
        } else if (b.turnTarget < 2.0) {
            b.turnTarget = kClearTurn;
        } else {
            b.gondolaHeld = 0;
            b.craneOrderPending = 0;
            Say(kRoomTextNoun, 8, 52);
            AwardFlag(kFlagGotWingedGondola);
            services->SoftBlockRegion(kGondolaRegion);
            Hold(-1);
            if (gondola != nullptr) {
                gondola->SetMessageTree(roomTree, kGondolaNoun);
            }
            if (hero != nullptr) {
                hero->FaceLocation(kGondolaWalk, 0);
            }
        }
        return;
    }
    if (b.craneResetDue != 0) {
        b.craneResetDue = 0;
        b.craneOrderPending = 0;
        b.turnTarget = kRestTurn;
        b.armTarget = kRestArm;
        b.hookHeightTarget = armZ + kTipHeight[kRestArm] / 6.0;
        RequestView(2);
        if (hero != nullptr) {
            hero->FaceLocation(kGondolaWalk, 0);
        }
        return;
    }
    if (b.hookWasOpen == 0 || b.hookTarget != 0) {
        b.craneResetDue = 1;
        return;
    }
    // The hook was open and has closed: on the ring it holds the gondola.
    const KzVector ring = gondola != nullptr ? gondola->position.Add(KzVector(0.0, 0.0, 8.0)) : KzVector();
    if (gondola != nullptr && craneHook != nullptr && services->Distance(ring, craneHook->position) < 3.0) {
        if (gondolaBobber != nullptr) {
            gondolaBobber->CancelAll(0);
            gondolaBobber = nullptr;
        }
        b.gondolaFollows = 1;
        b.gondolaHeld = 1;
        if (Sound* grab = services->CreateSound(60909, 0)) {
            grab->Play();
        }
    } else {
        b.craneResetDue = 1;
    }
}
