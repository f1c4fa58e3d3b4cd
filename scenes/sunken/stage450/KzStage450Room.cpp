// Room 450: set-up and tear-down, the view and combat hooks, the events and
// the scripts of the temple door, object 108, the way back, the passage and
// the gate. The tritons and the shark are in KzStage450Guards.cpp.
#include "scenes/sunken/stage450/KzStage450Room.h"

#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"

#include <algorithm>

namespace {

constexpr int32_t kRoomFile = 450;
constexpr int32_t fAtlantisPeace = 36;
constexpr int32_t fUnderWater = 551;

constexpr int32_t kPassageId = 106;
constexpr int32_t kGateId = 107;
constexpr int32_t kObject108Id = 108;
constexpr int32_t kTempleId = 109;

constexpr int32_t kLoop = 60056;
constexpr int32_t kTempleRoom = 460;
constexpr int32_t kDockEntrance = 440;
constexpr int32_t kOpenSpell = 143;
constexpr int32_t kGateItem = 49;
constexpr int32_t kEngaged = 4;
// Given to AddAnimateToFrame to run an object to its end; the scripts here use frame 0 to bring it
// back.
constexpr int32_t kLastFrame = -1;
// A script code of this room's own, carried out by OnScriptStep. A script that uses it needs that
// callback set.
constexpr int32_t kDoorOpenCode = 114;
constexpr int32_t kPeaceProperty = 63;

constexpr int32_t kCombatEntries[] = {56, 57, 58, 59};
// Region 612 lies before the temple door, 791 and 792 belong to the passage. The scripts lift them
// for the hero's walk.
constexpr int32_t kSoftBlocked[] = {791, 792, 612};

// The room's key table: {entry point, noun}.
constexpr KzRoomTableEntry kApproach[] = {{48, 26}, {18, 11}, {18, 10}, {25, 53},
                                          {49, 68}, {49, 67}, {55, 69}, {55, 70}};

// Lives as long as the loaded module: the tries at the gate's conversation.
int32_t gGateTries = 0;

} // namespace

// Static callbacks have no object, so they reach the room through this. The cast holds only while
// gKzRoom is a room of this class, and callers test the result for null.
KzStage450Room* KzStage450Room::Current() {
    return static_cast<KzStage450Room*>(gKzRoom);
}

void KzStage450Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

bool KzStage450Room::Flag(int32_t flag) const {
    return services->state.Flag(flag);
}

void KzStage450Room::SetFlag(int32_t flag, bool on) {
    services->state.SetFlag(flag, on);
}

bool KzStage450Room::NetworkGame() const {
    return services->network != nullptr && services->network->IsNetworkGame();
}

// Gives null without a hero, so a method that got a script may use hero without testing it. Each
// caller has to test the script itself.
KzScript* KzStage450Room::NewScript(int32_t capacity) {
    return hero != nullptr ? services->CreateScript(capacity) : nullptr;
}

// The heading stays 0.0 if the lookup writes nothing; position and region are asked for only
// because the call wants them.
double KzStage450Room::EntryHeading(int32_t entry) const {
    KzVector at;
    double heading = 0.0;
    int32_t region = -1;
    services->GetEntryPoint(entry, &at, &heading, &region);
    return heading;
}

// Set-up.

void KzStage450Room::Init(int32_t restored) {
    // The order matters here: hero comes before anything that builds a script, tree450 and the
    // object lookups before ArriveFrom and SetUpGuards, which use them.
    hero = services->game != nullptr ? services->game->hero : nullptr;
    roomPoint = KzVector{0.16, -43.3, 8.23};
    if (services->combat != nullptr) {
        services->combat->noBattleMusic = 1;
        services->combat->SendAllMessage18(0.0, 0.5);
    }
    // The combat events carry no object (the value given with them is no
    // object of the world).
    for (int32_t entry : kCombatEntries) {
        services->AddCombatEvent(nullptr, entry, 0);
    }
    SetUpHero();
    ambientLoop = services->CreateSound(kLoop, 1);
    // The sound may be missing, and then the room runs without its loop. Shutdown takes back both
    // the keep mark and the endless looping set here.
    if (ambientLoop != nullptr) {
        ambientLoop->Channel().keep = 1;
        ambientLoop->SetLoop(-1);
        ambientLoop->Play();
        ambientLoop->FadeTo(0.5, 1000, 0);
    }
    SetFlag(fUnderWater, true);
    if (hero != nullptr) {
        hero->SetGravityPartner(0);
    }
    tree450 = services->CreateMessageTree(kRoomFile);
    services->SetRoomMessages(tree450, static_cast<int32_t>(std::size(kApproach)), kApproach, 0);
    door108 = services->FindRoomObject(kObject108Id);
    temple = services->FindRoomObject(kTempleId);
    passage = services->FindRoomObject(kPassageId);
    gate = services->FindRoomObject(kGateId);
    // With no game object the previous room counts as -1, which takes the general path in
    // ArriveFrom.
    ArriveFrom(services->game != nullptr ? services->game->previousRoom : -1, restored);
    SoftBlockPassages();
    SetUpGuards(restored);
    if (services->game != nullptr) {
        // Saved last, so that the view, the flags and the guards are already set up when it
        // happens.
        services->game->Autosave();
    }
}

void KzStage450Room::SetUpHero() {
    if (hero == nullptr) {
        return;
    }
    hero->SetGravityPartner(0);
    if (KzSceneModel* model = hero->SceneModel()) {
        // Each component of the model's factors is multiplied on its own: 0.5, 0.5, 0.5 becomes
        // 0.2, 0.4, 0.5, which leaves the last one as it was.
        const KzVector tint{0.4, 0.8, 1.0};
        model->SetLightColours(model->ambientFactor.MultiplyComponents(tint),
                               model->diffuseFactor.MultiplyComponents(tint), 1);
    }
    if (services->heroStats != nullptr && services->heroStats->GetValue(15) < 100) {
        hero->motion.idleCountdown = 0;
        hero->SetMotion(6);
        services->StopAmbience(2000);
        services->StartAmbience(9, 1000, 1000);
    }
}

// Picks view and ambience by the room the hero came from. From 440 or 460 the view is set even on
// a restored entry; from elsewhere a restored entry keeps the view it has.
void KzStage450Room::ArriveFrom(int32_t previous, int32_t restored) {
    // The argument is the kind that may go on playing, not the one to start. From the dock a
    // running kind 4 is left alone, from the temple a running kind 6; otherwise kind 4 is started.
    const auto startKind4 = [this](int32_t unlessKind) {
        if (services->ambienceKind != unlessKind) {
            services->StopAmbience(2000);
            services->StartAmbience(4, 2000, 1000);
        }
    };
    if (previous == kDockEntrance) {
        startKind4(4);
        services->currentView = 2;
        return;
    }
    if (previous == kTempleRoom) {
        services->currentView = 1;
        startKind4(6);
        // The hero comes out of the temple: the door runs to its last frame, he is placed at entry
        // 20 and walks to 21, then the door returns to frame 0. Input stays blocked until that is
        // done.
        KzScript* script = NewScript(10);
        if (script == nullptr) {
            return;
        }
        script->AddBlockInput(kKzFromStart, 100);
        script->AddPreloadSound(kKzAfterPrevious, 0, 60657);
        if (temple != nullptr) {
            script->AddAnimateToFrame(kKzAfterPrevious, 100, temple, kLastFrame, 0, 0);
        }
        script->AddPlaceAtEntry(kKzAfterPrevious, 100, hero, 20, 0);
        script->AddWalkToEntryFacing(kKzAfterPrevious, 100, hero, 21, 0);
        if (temple != nullptr) {
            script->AddAnimateToFrame(kKzAfterPrevious, 100, temple, 0, 0, 0);
        }
        // Starts with the atom before it, normally the closing of the door. Without a temple
        // object it goes with the walk instead.
        script->AddPlaySample(kKzWithPrevious, 0, 60657, 1.0, 0);
        script->AddUnblockInput(kKzAfterPrevious, 100, 1);
        script->Start();
        return;
    }
    services->StopAmbience(2000);
    services->StartAmbience(4, 2000, 1000);
    if (restored == 0) {
        services->currentView = 2;
    }
}

// Runs on each entry, so a region that a door script lifted on the way out is blocked again when
// the hero returns.
void KzStage450Room::SoftBlockPassages() {
    for (int32_t region : kSoftBlocked) {
        services->SoftBlockRegion(region);
    }
}

void KzStage450Room::OnViewChanged(int32_t) {
    if (services->spells != nullptr) {
        // Hands over the address of a member, not a copy, so Shutdown has to withdraw it before
        // the room goes away.
        services->spells->SetLightPoints(1, &roomPoint);
    }
    // The object's type is checked before the cast, as only a 2D object has a frame to set back.
    if (temple != nullptr && temple->type == kKz2DType) {
        static_cast<Kz2DObject*>(temple.Get())->SetFrame(0);
    }
}

void KzStage450Room::OnCombatStart() {
    services->StartAmbience(5, 3000, 3000);
}

void KzStage450Room::OnCombatEnd(int32_t) {
    services->StartAmbience(4, 2000, 20000);
}

// Undoes what Init left outside the room: the underwater flag, the message tree, the looping sound
// and the light point.
void KzStage450Room::Shutdown() {
    SetFlag(fUnderWater, false);
    delete tree450;
    tree450 = nullptr;
    if (ambientLoop != nullptr) {
        // The sound is released from looping and faded out, not deleted; the room merely drops its
        // pointer, so it must not be touched after this.
        ambientLoop->SetLoop(0);
        ambientLoop->Channel().keep = 0;
        ambientLoop->FadeTo(0.0, 2000, 1);
        ambientLoop = nullptr;
    }
    // Started scripts are gone already; their completion cleared this.
    doorScript = nullptr;
    // Withdrawn only if the spells still point at this room's own member. Light points set by
    // someone else are left in place.
    if (services->spells != nullptr && services->spells->lightPoints == &roomPoint) {
        services->spells->SetLightPoints(0, nullptr);
    }
}

// Handles code 114 itself and lets all other atoms run as usual. A script given this callback
// would do nothing if Execute were not called here for its ordinary atoms.
uint32_t KzStage450Room::OnScriptStep(KzScriptAtom* atom) {
    KzStage450Room* room = Current();
    if (atom == nullptr) {
        return kKzAtomDone;
    }
    if (atom->code == kDoorOpenCode && room != nullptr) {
        room->templeDoorOpen = 1;
        return kKzAtomDone;
    }
    return atom->Execute();
}

// Runs when the temple door script completes. Without it doorScript would go on pointing at a
// finished script, and TempleDoorByHand would try to cancel it.
void KzStage450Room::OnDoorScriptDone(void*, KzCallbackArg) {
    if (KzStage450Room* room = Current()) {
        room->doorScript = nullptr;
    }
}

// Events.

int32_t KzStage450Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr) {
        return 1;
    }
    // For an item or a spell, verb carries its number and noun the thing it is used on. The answer
    // is 1 for whatever the room leaves alone, and also for noun 26, although WayBack has started
    // its script.
    const int32_t noun = event->noun;
    switch (type) {
    case kKzEventAct:
        switch (noun) {
        case 10:
        case 11:
            TempleDoorByHand();
            return 0;
        case 25:
            Object108(false);
            return 0;
        case 26:
            WayBack();
            return 1;
        case 39:
            PassageFirstSide();
            return 0;
        case 51:
            PassageSecondSide(false);
            return 0;
        case 53:
            GateByHand();
            return 0;
        default:
            return 1;
        }
    case kKzEventUseItem:
        // Item 49 on the gate is the one use of an item handled here; tritons get theirs through
        // OnTritonEvent.
        if (noun == 53 && event->verb == kGateItem) {
            GateWithItem();
            return 0;
        }
        return 1;
    case kKzEventCastSpell:
        if (event->verb != kOpenSpell) {
            return 1;
        }
        switch (noun) {
        case 10:
        case 11:
            // Once the door stands open the spell is still answered with 0, but no second opening
            // script is started over the first.
            if (templeDoorOpen == 0) {
                TempleDoorSpell();
            }
            return 0;
        case 25:
            Object108(true);
            return 0;
        case 51:
            PassageSecondSide(true);
            return 0;
        case 53:
            GateSpell();
            return 0;
        default:
            return 1;
        }
    case kKzEventQueryReach:
        return 0;
    default:
        return 1;
    }
}

// The temple door.

void KzStage450Room::TempleDoorByHand() {
    KzScript* script = NewScript(10);
    if (script == nullptr) {
        return;
    }
    script->AddWalkToEntryPositionFacing(kKzFromStart, 0, hero, 18);
    // An open door lets the hero straight through. A closed one starts the conversation, unless he
    // is engaged in combat; then he just walks up to it.
    if (templeDoorOpen != 0) {
        if (doorScript != nullptr) {
            // The spell script may still be on its way to the same room change. Its completion is
            // cleared before the cancel so that OnDoorScriptDone is not called for it, and the
            // pointer is dropped first.
            KzScript* running = doorScript;
            doorScript = nullptr;
            running->completion.Set(nullptr, 0);
            running->CancelAll(0);
        }
        // The cancelled script may not have got as far as lifting this region, so it is lifted
        // here again before the walk to entry 19.
        script->AddUnblockRegion(kKzAfterPrevious, 0, 612);
        script->AddBlockInput(kKzAfterPrevious, 0);
        script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, hero, 19);
        script->AddRoomChange(kKzAfterPrevious, 1000, kTempleRoom, 1, 0, 0);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        // With both tries marked as used, a later failed check in DoorTalkChosen goes straight to
        // the branch that opens the door.
        doorTriedOnce = 1;
        doorTriedTwice = 1;
    } else if (hero->combatMode != kEngaged) {
        script->AddConversation(kKzAfterPrevious, 0, tree450, 11, 4, 0,
                                reinterpret_cast<KzCallbackFn>(OnDoorTalk), 0);
    }
    script->Start();
}

// Acts only when reply 2 is chosen. It returns 1 in every case, so no reply is treated differently
// when it is offered.
int32_t KzStage450Room::OnDoorTalk(KzConversationHookArgs* reply, int32_t kind) {
    KzStage450Room* room = Current();
    if (room != nullptr && reply != nullptr && kind == kKzTalkChosen && reply->condition == 2) {
        room->DoorTalkChosen();
    }
    return 1;
}

// Tries skill 0 at 480. A pass opens the door; the first failure brings message 12, the second
// message 11, and a third opens the door all the same after message 2. The hero can thus not be
// shut out for good.
void KzStage450Room::DoorTalkChosen() {
    KzScript* script = NewScript(15);
    if (script == nullptr) {
        return;
    }
    script->AddFaceHeading(kKzFromStart, 0, hero, EntryHeading(19));
    script->AddPreloadSound(kKzFromStart, 0, 60627);
    script->AddPlaySample(kKzWithPrevious, 0, 60627, 1.0, 0);
    KzHeroStats* stats = services->heroStats;
    const bool passed = stats != nullptr && stats->SkillCheck(0, 480, 0) != 0;
    // The ending shared by a passed check and the third failure. It gives input back but does not
    // block it, so the caller must add the block first.
    const auto openAndGo = [&](int32_t changeView, int32_t changeEntry) {
        if (temple != nullptr) {
            script->AddAnimateToFrame(kKzAfterPrevious, 0, temple, kLastFrame, 0, 0);
        }
        script->AddPlaySample(kKzWithPrevious, 0, 60656, 1.0, 0);
        script->AddUnblockRegion(kKzAfterPrevious, 0, 612);
        script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, hero, 19);
        script->AddRoomChange(kKzAfterPrevious, 2000, kTempleRoom, changeView, changeEntry, 0);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    };
    if (passed) {
        script->AddPreloadSound(kKzFromStart, 0, 60656);
        script->AddBlockInput(kKzAfterPrevious, 0);
        openAndGo(1, 1);
    } else if (doorTriedOnce == 0) {
        script->AddSay(kKzAfterPrevious, 0, tree450, 54, 8, 12, nullptr);
        doorTriedOnce = 1;
    } else if (doorTriedTwice == 0) {
        script->AddSay(kKzAfterPrevious, 0, tree450, 54, 8, 11, nullptr);
        doorTriedTwice = 1;
    } else {
        script->AddBlockInput(kKzAfterPrevious, 0);
        script->AddSay(kKzAfterPrevious, 0, tree450, 54, 8, 2, nullptr);
        // Counted from the start of the script although it is added late, so the sound is loaded
        // while the message is still showing.
        script->AddPreloadSound(kKzFromStart, 1000, 60656);
        // Differs from a passed check in one argument of the room change: 0 here, 1 there.
        openAndGo(1, 0);
    }
    script->Start();
}

void KzStage450Room::TempleDoorSpell() {
    // Done before the script is made, so the tritons are calmed even if no script can be had.
    SetTritonsCombatState(0);
    KzScript* script = NewScript(15);
    if (script == nullptr) {
        return;
    }
    // Needed for code 114 below, which would otherwise never reach OnScriptStep and leave
    // templeDoorOpen at 0.
    script->SetCallback(OnScriptStep);
    script->AddBlockInput(kKzFromStart, 0);
    script->AddPreloadSound(kKzAfterPrevious, 0, 60656);
    script->AddPreloadSound(kKzAfterPrevious, 0, 60657);
    script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, hero, 18);
    script->AddPlaceAtEntry(kKzAfterPrevious, 0, hero, 18, 0);
    if (temple != nullptr) {
        script->AddAnimateToFrame(kKzAfterPrevious, 0, temple, kLastFrame, 0, 0);
    }
    script->AddPlaySample(kKzWithPrevious, 0, 60656, 1.0, 0);
    // Queued after the animation with a delay of 100, so the door counts as open only when it has
    // finished opening. From then on TempleDoorByHand may cut this script short.
    script->AddAtom(kKzAfterPrevious, 100, kDoorOpenCode, KzScriptPtr(nullptr), {}, {}, {}, {});
    script->AddUnblockRegion(kKzAfterPrevious, 0, 612);
    script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 1000, hero, 19);
    script->AddRoomChange(kKzAfterPrevious, 1000, kTempleRoom, 1, 0, 0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    // The pointer is kept only while the script runs.
    script->completion.Set(OnDoorScriptDone, 0);
    // Pointer and completion are both in place before Start, so a script that ended at once would
    // still find its pointer to clear.
    doorScript = script;
    script->Start();
}

// Object 108.

void KzStage450Room::Object108(bool spell) {
    // The hero walks to entry 24, the object runs to its last frame and back to 0. The spell adds
    // a placement at the same entry, making ten atoms instead of nine, hence the larger capacity.
    KzScript* script = NewScript(spell ? 15 : 10);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddPreloadSound(kKzAfterPrevious, 0, 60662);
    script->AddPreloadSound(kKzAfterPrevious, 0, 60663);
    script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, hero, 24);
    if (spell) {
        script->AddPlaceAtEntry(kKzAfterPrevious, 0, hero, 24, 0);
    }
    if (door108 != nullptr) {
        script->AddAnimateToFrame(kKzAfterPrevious, 0, door108, kLastFrame, 0, 0);
    }
    script->AddPlaySample(kKzWithPrevious, 0, 60662, 1.0, 0);
    // Input comes back before the object closes again, so the hero can already move during the
    // closing.
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    if (door108 != nullptr) {
        script->AddAnimateToFrame(kKzAfterPrevious, 0, door108, 0, 0, 0);
    }
    script->AddPlaySample(kKzWithPrevious, 0, 60663, 1.0, 0);
    script->Start();
}

// The way back to the dock entrance.

void KzStage450Room::WayBack() {
    // Turns the hero towards entry 43 and changes to room 440 at entry 10, the place where that
    // room brings him back through its gate.
    KzScript* script = NewScript(10);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 100);
    script->AddFaceEntry(kKzAfterPrevious, 0, hero, 43, 0);
    script->AddRoomChange(kKzAfterPrevious, 1000, kDockEntrance, 0, 10, 0);
    script->AddUnblockInput(kKzAfterPrevious, 1000, 1);
    script->Start();
    // Started directly and not as an atom, so the ambience begins to change while the hero is
    // still turning.
    services->StartAmbience(6, 10000, 10000);
}

// The passage.

void KzStage450Room::PassageFirstSide() {
    // The tritons are calmed first, since the hero is about to be moved by a long script.
    SetTritonsCombatState(0);
    KzScript* script = NewScript(30);
    if (script == nullptr) {
        return;
    }
    // The atoms write the hero's height through this pointer while the script runs, so it must
    // point into the hero himself and not into a copy.
    double* z = &hero->position.z;
    script->AddPreloadSound(kKzFromStart, 0, 60658);
    script->AddPreloadSound(kKzFromStart, 0, 60659);
    // Both regions are lifted for the crossing. 791 is blocked again once the hero is hidden and
    // below, 792 after he has walked out on the far side.
    script->AddUnblockRegion(kKzAfterPrevious, 0, 791);
    // Set to 0 for the crossing and back to 1 near the end. The two belong together, and an early
    // end of the script between them would leave the hero at 0.
    script->AddSetProperty0(kKzAfterPrevious, 0, hero, 0);
    script->AddUnblockRegion(kKzAfterPrevious, 0, 792);
    script->AddFaceHeading(kKzAfterPrevious, 0, hero, EntryHeading(27));
    script->AddWalkToEntryFacing(kKzWithPrevious, 100, hero, 27, 0);
    script->AddInterpolateDouble(kKzAfterPrevious, 0, 0, 0, z, 0.227, 0, 1000);
    // Added in the middle but timed from the start, so input is blocked as soon as the script
    // begins and not after the first walk.
    script->AddBlockInput(kKzFromStart, 0);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 100, hero, 28, 0);
    script->AddSay(kKzAfterPrevious, 0, tree450, 39, 8, 5, nullptr);
    // The model is hidden while the height goes down to -5.0 and the hero walks to entry 29, so
    // the player does not see him carried through.
    script->AddHideModel(kKzAfterPrevious, 0, hero);
    script->AddInterpolateDouble(kKzAfterPrevious, 0, 0, 0, z, -5.0, 0, 1000);
    script->AddSoftBlockRegion(kKzAfterPrevious, 0, 791);
    script->AddWalkToEntryPoint(kKzAfterPrevious, 0, hero, 29, 0);
    script->AddShowModel(kKzAfterPrevious, 1000, hero);
    if (passage != nullptr) {
        script->AddAnimateToFrame(kKzAfterPrevious, 1000, passage, kLastFrame, 0, 0);
    }
    script->AddPlaySample(kKzWithPrevious, 0, 60658, 1.0, 0);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, 30, 0);
    if (passage != nullptr) {
        script->AddAnimateToFrame(kKzAfterPrevious, 0, passage, 0, 0, 0);
    }
    script->AddPlaySample(kKzWithPrevious, 0, 60659, 1.0, 0);
    script->AddSoftBlockRegion(kKzAfterPrevious, 0, 792);
    script->AddSetProperty0(kKzAfterPrevious, 0, hero, 1);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// The crossing from the other side. The hero goes down to -2.0 first, the passage opens, he walks
// to 45, is hidden on the way to 53 and comes up at 1.0 before walking to 47. The tritons' combat
// state is left as it is.
void KzStage450Room::PassageSecondSide(bool spell) {
    KzScript* script = NewScript(30);
    if (script == nullptr) {
        return;
    }
    double* z = &hero->position.z;
    script->AddBlockInput(kKzFromStart, 0);
    script->AddPreloadSound(kKzFromStart, 0, 60658);
    script->AddPreloadSound(kKzFromStart, 0, 60659);
    script->AddInterpolateDouble(kKzAfterPrevious, 0, 0, 0, z, -2.0, 0, 1000);
    // Here both regions stay open for the whole crossing and are blocked again together after the
    // last walk.
    script->AddUnblockRegion(kKzAfterPrevious, 0, 791);
    script->AddUnblockRegion(kKzAfterPrevious, 0, 792);
    script->AddFaceHeading(kKzAfterPrevious, 0, hero, EntryHeading(44));
    script->AddSetProperty0(kKzAfterPrevious, 0, hero, 0);
    if (passage != nullptr) {
        script->AddAnimateToFrame(kKzAfterPrevious, 0, passage, kLastFrame, 0, 0);
    }
    script->AddPlaySample(kKzWithPrevious, 0, 60658, 1.0, 0);
    script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, hero, 45);
    if (passage != nullptr) {
        script->AddAnimateToFrame(kKzAfterPrevious, 1000, passage, 0, 0, 0);
    }
    script->AddPlaySample(kKzWithPrevious, 0, 60659, 1.0, 0);
    script->AddHideModel(kKzAfterPrevious, 0, hero);
    script->AddSay(kKzAfterPrevious, 0, tree450, 46, 8, 5, nullptr);
    // Both ways lead to entry 53 with the same delay, alongside the message; the spell uses the
    // walk that also turns the hero.
    if (spell) {
        script->AddWalkToEntryFacing(kKzWithPrevious, 1000, hero, 53, 0);
    } else {
        script->AddWalkToEntryPosition(kKzWithPrevious, 1000, hero, 53);
    }
    script->AddShowModel(kKzAfterPrevious, 1000, hero);
    script->AddInterpolateDouble(kKzAfterPrevious, 0, 0, 0, z, 1.0, 0, 1000);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 100, hero, 47, 0);
    script->AddSoftBlockRegion(kKzAfterPrevious, 0, 791);
    script->AddSoftBlockRegion(kKzAfterPrevious, 0, 792);
    script->AddSetProperty0(kKzAfterPrevious, 0, hero, 1);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// The gate.

void KzStage450Room::AddGatePassage(KzScript* script, bool toTheEnd) {
    // Fills a script that the caller has made and will start. With all its parts it comes to
    // thirteen atoms, so the callers ask for a capacity of 15.
    script->AddBlockInput(kKzFromStart, 0);
    script->AddPreloadSound(kKzFromStart, 0, 60658);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, 25, 0);
    if (gate != nullptr) {
        script->AddAnimateToFrame(kKzAfterPrevious, 0, gate, kLastFrame, 0, 0);
    }
    script->AddPlaySample(kKzWithPrevious, 0, 60658, 1.0, 0);
    // The hero is taken out of his region for the walk to entry 54, and AddUpdateRegion finds his
    // region again before the room change.
    script->AddClearRegion(kKzAfterPrevious, 0, hero);
    script->AddSetProperty0(kKzAfterPrevious, 0, hero, 0);
    script->AddWalkToEntryPosition(kKzAfterPrevious, 100, hero, 54);
    script->AddUpdateRegion(kKzAfterPrevious, 0, hero);
    script->AddRoomChange(kKzAfterPrevious, 1000, kTempleRoom, 1, 2, 0);
    script->AddSetProperty0(kKzAfterPrevious, 0, hero, 1);
    if (gate != nullptr) {
        script->AddAnimateToFrame(kKzAfterPrevious, 0, gate, 0, 0, 0);
    }
    // Without this the caller must unblock input itself, as GateSpell does, or the player is left
    // without control.
    if (toTheEnd) {
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    }
}

void KzStage450Room::GatePassage() {
    if (KzScript* script = NewScript(15)) {
        AddGatePassage(script, true);
        script->Start();
    }
}

void KzStage450Room::GateByHand() {
    KzScript* script = NewScript(10);
    if (script == nullptr) {
        return;
    }
    script->AddWalkToEntryFacing(kKzFromStart, 0, hero, 25, 0);
    // In a network game the gate gives a plain message in place of the conversation, so OnGateTalk
    // and its skill checks are not reached there.
    if (NetworkGame()) {
        script->AddSay(kKzAfterPrevious, 0, tree450, 53, 4, 6, nullptr);
    } else {
        script->AddConversation(kKzAfterPrevious, 0, tree450, 53, 4, 0,
                                reinterpret_cast<KzCallbackFn>(OnGateTalk), 0);
    }
    script->Start();
}

// The second message is timed against the first and not queued after it. The item leaves 1000
// between them, the conversation 3500.
void KzStage450Room::SayGateRefusal(int32_t condition, int32_t later) {
    if (KzScript* script = NewScript(15)) {
        script->AddSay(kKzFromStart, 0, tree450, 53, 8, condition, nullptr);
        script->AddSay(kKzWithPrevious, later, tree450, 54, 8, 7, nullptr);
        script->Start();
    }
}

// Uses the same check as reply 4 of the conversation, skill 13 at 400. A failure here is not
// counted in gGateTries.
void KzStage450Room::GateWithItem() {
    KzHeroStats* stats = services->heroStats;
    if (stats != nullptr && stats->SkillCheck(13, 400, 0) == 1) {
        GatePassage();
    } else {
        SayGateRefusal(4, 1000);
    }
}

void KzStage450Room::GateSpell() {
    KzScript* script = NewScript(15);
    if (script == nullptr) {
        return;
    }
    AddGatePassage(script, false);
    // Flag and property are set at once while the script is built, not when the hero gets through.
    // Without a hero the method has returned before this, and neither changes.
    SetFlag(fAtlantisPeace, true);
    SetTritonsProperty(kPeaceProperty);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// Called both when a reply is offered and when it is chosen. On an offer the answer 0 holds back
// reply 4 from a hero without skills 12 and 13; other replies get 1.
int32_t KzStage450Room::OnGateTalk(KzConversationHookArgs* reply, int32_t kind) {
    KzStage450Room* room = Current();
    if (room == nullptr || reply == nullptr) {
        return 1;
    }
    KzHeroStats* stats = room->services->heroStats;
    if (kind == kKzTalkOffer) {
        if (reply->condition == 4) {
            return stats != nullptr && stats->HasSkills12And13() != 0 ? 1 : 0;
        }
        return 1;
    }
    if (kind != kKzTalkChosen) {
        return 1;
    }
    if (reply->condition == 4) {
        const bool passed = stats != nullptr && stats->SkillCheck(13, 400, 0) != 0;
        // Two failures raise gGateTries to 2, and the third choice of reply 4 then goes through
        // whatever the check says. The count is not set back after that.
        if (passed || gGateTries >= 2) {
            room->SetTritonsCombatState(0);
            room->GatePassage();
        } else {
            ++gGateTries;
            room->SayGateRefusal(4, 3500);
        }
    } else if (reply->condition == 2) {
        // Reply 2 has no such limit: it tries skill 0 at 475 each time, and its failures leave
        // gGateTries alone.
        if (stats != nullptr && stats->SkillCheck(0, 475, 0) != 0) {
            room->SetTritonsCombatState(0);
            room->GatePassage();
        } else {
            room->SayGateRefusal(2, 3500);
        }
    }
    return 1;
}

KZ_SCENE_MODULE(KzStage450Room)
