/*
 * Stages events for the island rooms: a walk-in, quakes, lightning, pouring out a vessel, a guard
 * and three looping sounds. The scripted ones create a script, queue its steps and start it last,
 * and go without it when none could be made. The sound pointers belong to the caller; some are
 * handed to scripts by address, so their storage has to stay in place while the script runs.
 * KzIslandPour does not touch the inventory: it queues a code chosen by the caller, and the
 * exchange of vessels sits in KzIslandPoured.
 */
#include "scenes/framework/KzIslandRite.h"

#include "scenes/framework/KzHeldSound.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomObjects.h"

#include <algorithm>

namespace {

constexpr int32_t kRumble = 60524;
constexpr int32_t kFirstThunder = 60525;
constexpr int32_t kPourSound = 60927;
constexpr int32_t kFilledVessel = 101137;
constexpr int32_t kEmptyVessel = 101216;
constexpr int32_t kSpring = 32;
constexpr int32_t kStone = 13;
constexpr int32_t kSpringEntry = 9;
constexpr double kStonesHeading = 0.954;
constexpr int32_t fBuryDeadGuard = 95;
constexpr int32_t kGuardKind = 69;
constexpr int32_t kGuardName = 34;
constexpr int32_t kLoopHigh = 60974;
constexpr int32_t kLoopNear = 60973;
constexpr int32_t kStream = 60561;
constexpr KzVector kNearSoundAt{28.0, -2.0, 0.0};

KzRoomView* ShownView(KzRoomServices* services) {
    return services->game != nullptr && services->game->roomHost != nullptr
               ? services->game->roomHost->currentView
               : nullptr;
}

KzScript* NewScript(KzRoomServices* services, int32_t capacity, KzScriptCallback step) {
    KzScript* script = services->CreateScript(capacity);
    if (script != nullptr && step != nullptr) {
        script->SetCallback(step);
    }
    return script;
}

} // namespace

void KzIslandWalkIn(KzRoomServices* services, KzWorldObject* hero, KzScriptCallback step) {
    // Without a hero no script is made, so input is not blocked by a scene that could not run.
    KzScript* script = hero != nullptr ? NewScript(services, 5, step) : nullptr;
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddCommand(kKzAfterPrevious, 0, hero, 1, nullptr);
    script->AddStopAction(kKzAfterPrevious, 750, hero);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

void KzIslandQuake(KzRoomServices* services, Sound*& rumble, int32_t ms, double strength) {
    const int32_t length = std::max(ms, 0);
    // For 2000 ms the rumble rises over 500, a no-op of 1000 follows, and it falls over the last
    // 500.
    const int32_t quarter = length / 4;
    const int32_t half = length / 2;
    KzDeleteSound(rumble);
    if (KzScript* script = services->CreateScript(10)) {
        // rumble is null at this point, so the fades get the address of the pointer, not the
        // sound.
        auto** slot = reinterpret_cast<void**>(&rumble);
        script->AddPlaySound(kKzFromStart, 0, kRumble, 0.0, 1, slot);
        script->AddFadeSound(kKzFromStart, 0, slot, 1.0, quarter);
        script->AddNoOp(kKzAfterPrevious, half);
        script->AddFadeSound(kKzAfterPrevious, 0, slot, 0.0, quarter);
        script->Start();
    }
    // The shake does not depend on the script: without one the view still shakes, only without the
    // rumble.
    if (KzRoomView* view = ShownView(services)) {
        view->Shake(length, strength);
    }
}

void KzIslandLightning(KzRoomServices* services, Sound** slots, int32_t slotCount, int32_t& count,
                       const KzVector* back) {
    if (slots == nullptr || slotCount < 1) {
        return;
    }
    count = std::clamp(count, 0, slotCount);
    // With 3 slots, counts 0, 1 and 2 use slots 0, 1 and 2; from then on count stays 3 and each
    // flash reuses slot 2.
    const int32_t slot = std::min(count, slotCount - 1);
    // Thunder still playing in a reused slot is not cut off; it only loses its slot.
    KzLetGoOfHeldSound(slots[slot]);
    const int32_t thunder = kFirstThunder + (services->game != nullptr ? services->game->Random(2) : 0);
    if (KzScript* script = services->CreateScript(5)) {
        script->AddViewLightFadeScalar(kKzFromStart, 0, 2.0, 1);
        if (back != nullptr) {
            script->AddViewLightFade(kKzAfterPrevious | kKzDetached, 250, *back, 1);
        } else {
            script->AddViewLightFadeScalar(kKzAfterPrevious | kKzDetached, 250, 0.7, 1);
        }
        script->AddPlaySound(kKzWithPrevious, 0, thunder, 1.0, 0, reinterpret_cast<void**>(&slots[slot]));
        script->Start();
    }
    count = std::min(count + 1, slotCount);
}

void KzIslandPour(KzRoomServices* services, KzWorldObject* hero, KzScriptCallback step, KzMessageTree* tree,
                  int32_t noun, int32_t condition, int32_t pouredCode) {
    KzScript* script = hero != nullptr ? NewScript(services, 10, step) : nullptr;
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    // The spring is the one noun with a walk; for the others the hero turns where he stands.
    if (noun == kSpring) {
        script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, kSpringEntry, 0);
    } else {
        script->AddFaceHeading(kKzAfterPrevious, 0, hero, kStonesHeading);
    }
    script->AddAnimate(kKzAfterPrevious, 250, hero, 56, 0);
    script->AddPlaySample(kKzAfterPrevious, 0, kPourSound, 1.0, 1);
    script->AddAnimate(kKzAfterPrevious, 1000, hero, 56, 2);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->AddAtom(kKzAfterPrevious, 0, pouredCode, KzScriptInt(0), {}, {}, {}, {});
    // The spring's line is looked up under noun 13 instead of 32; other nouns keep their own.
    script->AddSay(kKzAfterPrevious, 0, tree, noun == kSpring ? kStone : noun, 91, condition, nullptr);
    script->Start();
}

void KzIslandPoured(KzRoomServices* services) {
    if (services->inventory != nullptr) {
        services->inventory->Add(kFilledVessel, -1, KzInventoryMgr::kHero);
        services->inventory->AddWithSound(kEmptyVessel, 1, KzInventoryMgr::kHero);
    }
    if (services->interfaceMgr != nullptr) {
        // The selection is dropped because it may still refer to the filled vessel taken away
        // above.
        services->interfaceMgr->Deselect();
    }
}

int32_t KzIslandGuardReply(KzRoomServices* services, const KzConversationHookArgs* args, int32_t reason) {
    if (services == nullptr || args == nullptr || reason != kKzTalkChosen) {
        return 1;
    }
    if (args->noun == 40 && args->verb == 4 && args->condition == 6 &&
        !services->state.Flag(fBuryDeadGuard)) {
        // Set whether or not heroStats exists, so the 200 points are given once at most.
        services->state.SetFlag(fBuryDeadGuard, true);
        if (services->heroStats != nullptr) {
            services->heroStats->AddExperience(200);
        }
    }
    return 1;
}

// Tries the saved id first, then the first object of kind 69 in the room, and creates a guard only
// when both fail; when nothing was restored it creates one straight away, without looking.
KzMonster* KzIslandGuard(KzRoomServices* services, KzMessageTree* names, int32_t restored, int32_t savedId,
                         int32_t entry) {
    KzMonster* found = nullptr;
    if (restored != 0) {
        if (savedId > 0) {
            found = KzAsMonsterOfKinds(services->FindRoomObject(savedId), {kGuardKind});
        }
        KzGame* game = services->game;
        KzList* objects = game != nullptr && game->roomHost != nullptr ? game->roomHost->objects : nullptr;
        for (KzListNode* node = objects != nullptr ? objects->First() : nullptr;
             node != nullptr && found == nullptr; node = node->Next()) {
            found = KzAsMonsterOfKinds(static_cast<KzWorldObject*>(node), {kGuardKind});
        }
    }
    if (found == nullptr) {
        const char* name = names != nullptr ? names->GetText(kGuardName, 4, 1, 1) : nullptr;
        found = services->CreateMonster(kGuardKind, name != nullptr ? name : "", entry, nullptr);
    }
    return found;
}

// The three pointers are overwritten without being read, so sounds they still hold have to be
// released beforehand. Each ends up null when its sound could not be created, and the others still
// start.
void KzIslandLoops(KzRoomServices* services, Sound*& high, Sound*& near, Sound*& stream) {
    high = services->CreateSound(kLoopHigh, 0);
    if (high != nullptr) {
        high->SetLoops(-1);
        high->Channel().keep = 1;
        high->SetVolume(0.7);
        high->Play();
    }
    near = services->CreateSound(kLoopNear, 0);
    if (near != nullptr) {
        near->SetPosition(&kNearSoundAt, 1, 0, 0);
        near->SetLoops(-1);
        near->SetVolume(1.0);
        near->Channel().keep = 1;
        near->Play();
    }
    stream = services->CreateSound(kStream, 1);
    if (stream != nullptr) {
        stream->Channel().keep = 1;
        stream->SetLoops(-1);
        stream->SetVolume(1.0);
        stream->Play();
    }
}
