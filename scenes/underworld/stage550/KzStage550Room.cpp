/*
 * Runs the island room where Cerberus keeps the gate to the cave. Init loads the message trees,
 * sets up Cerberus, the marker and the guard, and then plays either the closing of the island or
 * the usual arrival. Events, hits, keys and beatings reach static hooks, which find the room
 * through Current() and act on it. Timed scenes are scripts whose numbered steps come back through
 * OnScriptStep to RunCode. The scenes share the gate object's value, Cerberus's side (1 peaceful,
 * 0 hostile) and the story flags. Shutdown must unhook those callbacks before the room goes.
 */
#include "scenes/underworld/stage550/KzStage550Room.h"

#include "game/scene/KzMovingEffect.h"
#include "scenes/framework/KzHeldSound.h"
#include "scenes/framework/KzIslandRite.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomObjects.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int32_t kCerberusFile = 550;
constexpr int32_t kRoomFile = 555;
constexpr int32_t kIslandFile = 557;
constexpr int32_t kNameFile = 199;
constexpr int32_t kTextOnly = -1;

// Flags.
constexpr int32_t fBribeCerberus = 93;
constexpr int32_t fCerbGyros = 97;
constexpr int32_t fCerbPiz = 98;
constexpr int32_t fCerbSok = 99;
constexpr int32_t fDefeatedCerberus = 112;
// One of the three flags that keep Cerberus out of the room; coming from the cave with this and
// pfStyxWater set starts the closing.
constexpr int32_t fDoneHades = 115;
constexpr int32_t fHadesGate = 215;
constexpr int32_t fHellIsOpen = 219;
constexpr int32_t pfBribeCerberus = 604;
constexpr int32_t pfDefeatedCerberus = 607;
constexpr int32_t pfStyxWater = 709;

// Rooms.
constexpr int32_t kClosedIsland = 551;
constexpr int32_t kCave = 565;
constexpr int32_t kOverland = 900;

// World objects, characters and entry points.
constexpr int32_t kCerberusId = 207;
constexpr int32_t kGateId = 208;
constexpr int32_t kBackground = 209;
constexpr int32_t kRestEntry = 28;
constexpr int32_t kGateEntry = 23;
// Entry 2 serves three times: Cerberus walks to it to stand in the gate, the hero walks to it as
// the island closes, and it is passed on in the change to the closed island.
constexpr int32_t kGateWalk = 2;
constexpr int32_t kMarkerEntry = 24;
constexpr int32_t kGuardEntry = 25;
constexpr int32_t kBeforeGuard = 26;
constexpr int32_t kBeforeMarker = 27;
constexpr int32_t kMarkerModel = 666;
// Soft-blocked at the end of the gate scene while Cerberus is peaceful. They are unblocked again
// when he turns hostile, when he is bribed and when the room is set up.
constexpr int32_t kGateRegions[] = {38, 39};

// Nouns.
constexpr int16_t kPassage = 11;
constexpr int16_t kPlaceA = 13;
constexpr int16_t kPlaceB = 27;
constexpr int16_t kSpring = 32;
constexpr int16_t kMarkerNoun = 35;
constexpr int16_t kIslandMarker = 39;
constexpr int16_t kGuardNoun = 40;
constexpr int16_t kCerberusNoun = 1;

// Items.
constexpr int32_t kFilledVessel = 101137;
constexpr int32_t kPizzaA = 101148;
constexpr int32_t kPizzaB = 101146;
constexpr int32_t kWeaponKind = 2;

// Sounds.
constexpr int32_t kRumble = 60524;
constexpr int32_t kDepths = 60437;
constexpr int32_t kSilent = 60560;

// Index into the 23 key states that OnHeroKeys receives.
constexpr int32_t kAttackKey = 11;
// The distance must be strictly below this: at 6.9 an attack key provokes Cerberus, at 7.0 it does
// not.
constexpr double kKeyReach = 7.0;
constexpr int32_t kLeaveCommand = 25;
constexpr int32_t kCerberusProperty = 59;

// Script codes of the room.
enum Code : int32_t {
    // OnScriptStep tests the range from this code to kPoured, so the codes must stay in one
    // unbroken run. A new one belongs between the two ends, or the test has to move with it, and
    // it needs its own case in RunCode.
    kDaylightBack = 111,
    kGateScene = 112,
    kGateHeld = 113,
    kQuake = 114,
    kLightning = 115,
    kLeaves = 116,
    kPoured = 117,
};

constexpr KzVector kPoints[] = {{29.44, -7.19, 1.0}, {13.13, 2.94, 6.0}};
constexpr KzRoomTableEntry kRoomTable[] = {{9, kSpring}, {27, kMarkerNoun}};
constexpr KzVector kDepthsAt{13.59, 10.29, 6.0};

// The gifts, by the verb of the item given.
struct Gift {
    // Matched against the event's verb. OnCerberus passes only verbs 11 to 14 to GiveGift, so a
    // row with another verb also needs a case there.
    int32_t verb;
    int32_t item;
    int32_t flag;
    int32_t line; // the verb of the gift's line (1, verb, 0)
};
// Verbs 13 and 14 hand over different items but share one flag and one line, so either of them
// settles that part of the bribe.
constexpr Gift kGifts[] = {
    {12, 101143, fCerbGyros, 12},
    {11, 101144, fCerbSok, 11},
    {14, kPizzaA, fCerbPiz, 14},
    {13, kPizzaB, fCerbPiz, 14},
};

// The hints of the gifts still missing, in the order they are given.
struct Hint {
    int32_t flag;
    int32_t condition;
};
constexpr Hint kHints[] = {{fCerbPiz, 15}, {fCerbGyros, 13}, {fCerbSok, 14}};

bool IsPlace(int32_t noun) {
    return noun == kPlaceA || noun == kPlaceB;
}

// Yields null as soon as one link from the services to the view is missing, so callers need a
// single test.
KzRoomView* ShownView(KzRoomServices* services) {
    return services->game != nullptr && services->game->roomHost != nullptr
               ? services->game->roomHost->currentView
               : nullptr;
}

// The kind is tested before the cast because the room holds Cerberus as a plain character. Null
// goes in and comes out as null.
KzMonster* AsMonster(KzCharacter* character) {
    return character != nullptr && character->kind == kKzMonsterCharacterKind
               ? static_cast<KzMonster*>(character)
               : nullptr;
}

} // namespace

// The global is cleared only while it still points here, so destroying this room cannot wipe out
// another room that has taken its place.
KzStage550Room::~KzStage550Room() {
    if (gKzRoom == this) {
        gKzRoom = nullptr;
    }
}

// The cast is unchecked and holds only while the global room is of this class. It can be null,
// which is why each static hook tests the result before using it.
KzStage550Room* KzStage550Room::Current() {
    return static_cast<KzStage550Room*>(gKzRoom);
}

// Hands out the live member, not a copy, so bytes written through the pointer become the room's
// state. Init therefore checks the values again before they are used.
void KzStage550Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

int32_t KzStage550Room::Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition) {
    return services->Say(tree, noun, verb, condition, nullptr, 0, nullptr, kTextOnly, nullptr);
}

// The callback is what brings the room's own codes to RunCode, so scripts with such codes must be
// made here. The result may be null, and callers have to undo or skip whatever depended on the
// script.
KzScript* KzStage550Room::NewScript(int32_t capacity) {
    KzScript* script = services->CreateScript(capacity);
    if (script != nullptr) {
        script->SetCallback(OnScriptStep);
    }
    return script;
}

// The two extra numbers travel inside the atom. For the quake, 5000 and 3.0 go in here and RunCode
// reads them back as target.i and value[0].d.
void KzStage550Room::AddCode(KzScript* script, uint32_t cond, intptr_t delay, int32_t code, int32_t d,
                             double s) {
    script->AddAtom(cond, delay, code, KzScriptInt(d), KzScriptDouble(s), {}, {}, {});
}

// Any one of the three flags is enough to make him absent. The flags are read anew on each call,
// so the answer changes as soon as he is beaten or bribed, even while he is still walking off.
bool KzStage550Room::CerberusPresent() const {
    const GameStateBlock& s = services->state;
    return !s.Flag(fDefeatedCerberus) && !s.Flag(fDoneHades) && !s.Flag(fBribeCerberus);
}

// 1 while Cerberus stands in the gate, 0 while he is at rest or gone. A missing gate object also
// reads as 0, and SetGateValue then does nothing.
int32_t KzStage550Room::GateValue() const {
    const KzStateObject* object = gate.Get();
    return object != nullptr ? object->value : 0;
}

void KzStage550Room::SetGateValue(int32_t value) {
    if (KzStateObject* object = gate.Get()) {
        object->SetValue(value);
    }
}

// The order matters: the trees must exist before the characters that speak from them are set up,
// tree550 for Cerberus and tree199 and tree557 for the guard. With restored at 0 the state starts
// afresh, even if the block holds a valid count.
void KzStage550Room::Init(int32_t restored) {
    hero = services->game != nullptr ? services->game->hero : nullptr;
    cerberus = nullptr;
    guard = nullptr;
    services->state.SetFlag(fHellIsOpen, true);
    // A saved block's count is one of the three beatings, its warning yes
    // or no; anything else is a fresh visit's.
    if (restored == 0 || state.cerberusLives < 1 || state.cerberusLives > kLives) {
        state.cerberusLives = kLives;
    }
    if (restored == 0) {
        state.cerberusWarned = 0;
    }
    state.cerberusWarned = state.cerberusWarned != 0 ? 1 : 0;

    KzWorldObject* found = services->FindRoomObject(kGateId);
    // The type is checked before the cast; an object of another type leaves the gate null, which
    // GateValue and SetGateValue both allow for.
    gate = found != nullptr && found->type == kKzStateType ? static_cast<KzStateObject*>(found) : nullptr;
    tree550 = services->CreateMessageTree(kCerberusFile);
    SetUpCerberus(restored);

    silent = services->CreateSound(kSilent, 0);
    if (silent != nullptr) {
        silent->SetVolume(0.0);
    }
    tree555 = services->CreateMessageTree(kRoomFile);
    services->SetRoomMessages(tree555, static_cast<int32_t>(std::size(kRoomTable)), kRoomTable, 0);
    tree557 = services->CreateMessageTree(kIslandFile);
    tree199 = services->CreateMessageTree(kNameFile);
    marker = services->CreateType4ObjectAt(kMarkerModel, kMarkerEntry, 1, 12);
    SetUpGuard(restored);
    if (services->combat != nullptr) {
        services->combat->noBattleMusic = 1;
    }
    if (Kz2DObject* background = KzFindRoom2D(services, kBackground)) {
        background->SetFrame(Kz2DObject::kPlayContinuously);
    }

    const int32_t previous = services->game != nullptr ? services->game->previousRoom : -1;
    // Tested first because the closing takes the place of the walk-in. A restored game gets no
    // walk-in, since the hero is then not arriving from another room.
    if (previous == kCave && services->state.Flag(fDoneHades) && services->state.Flag(pfStyxWater)) {
        StartClosing();
    } else if ((previous == kCave || previous == kOverland) && restored == 0) {
        KzIslandWalkIn(services, hero, OnScriptStep);
    }
    if (services->spells != nullptr) {
        services->spells->SetLightPoints(static_cast<int32_t>(std::size(kPoints)), kPoints);
    }
    if (services->game != nullptr) {
        services->game->Autosave();
    }
    services->StartAmbience(16, 3000, 3000);
    PlayLoops();
}

// Leaves one of three situations: no Cerberus and a gate value of 0, a peaceful one at the rest
// entry, or a hostile one already in the gate. The peaceful setup is done in full first and then
// overridden for the hostile case.
void KzStage550Room::SetUpCerberus(int32_t restored) {
    const bool network = services->network != nullptr && services->network->IsNetworkGame();
    // Returning here leaves cerberus null and the hero's key hook unset, so the gate scene and the
    // attack key have no effect in this visit.
    if (!CerberusPresent()) {
        SetGateValue(0);
        services->SendDeleteObject(kCerberusId, 0);
        for (int32_t region : kGateRegions) {
            services->UnblockRegion(region);
        }
        return;
    }
    if (hero != nullptr) {
        hero->keyboardHook = OnHeroKeys;
    }
    for (int32_t region : kGateRegions) {
        services->UnblockRegion(region);
    }
    KzMonster* monster = AsMonster(KzFindRoomCharacter(services, kCerberusId));
    cerberus = monster;
    if (monster == nullptr) {
        return;
    }
    monster->notifyHook = OnCerberusEvent;
    monster->SetCombatState(0);
    monster->deathCallback = OnCerberusDefeated;
    monster->attackCallback = OnCerberusHit;
    monster->SetMessageTree(tree550, kCerberusNoun);
    monster->SetProperty12(kCerberusProperty);
    // Side 1 is the mark of peace that the attack event, the hit callback and the key hook all
    // look for before they call TurnHostile.
    monster->SetSide(1);
    // On a restored game his place and the gate's value are left as they are.
    if (restored == 0) {
        monster->PlaceAtEntryPoint(kRestEntry, 0);
        SetGateValue(0);
    }
    const int32_t previous = services->game != nullptr ? services->game->previousRoom : -1;
    // A hero coming up from the cave arrives behind the gate, and in a network game the gate scene
    // is never played, so in both cases the fight begins without it.
    if (previous == kCave || network) {
        // He stands at the gate and attacks at once.
        monster->PlaceAtEntryPoint(kGateEntry, 0);
        monster->SetTarget(hero);
        monster->SetSide(0);
        monster->SetCombatState(4);
        SetGateValue(1);
    }
}

// The guard (the saved game's, else a new one).
void KzStage550Room::SetUpGuard(int32_t restored) {
    KzMonster* found = KzIslandGuard(services, tree199, restored, state.guardId, kGuardEntry);
    guard = found;
    if (found == nullptr) {
        state.guardId = 0;
        return;
    }
    state.guardId = found->id;
    found->notifyHook = OnGuardEvent;
    found->SetMessageTree(tree557, kGuardNoun);
    found->SetMotion(3);
    found->SetMotion(0x8000);
}

void KzStage550Room::PlayLoops() {
    KzIslandLoops(services, loopHigh, loopNear, stream);
    depths = services->CreateSound(kDepths, 1);
    if (depths != nullptr) {
        depths->SetPosition(&kDepthsAt, 0, 0, 0);
        depths->Channel().keep = 1;
        depths->SetLoops(-1);
        // Started at volume 0 and then faded up to 0.25, so the loop does not set in abruptly.
        depths->SetVolume(0.0);
        depths->Play();
        depths->FadeTo(0.25, 1000, 0);
    }
}

// Back from the underworld with the water of the Styx: the island closes
// with quake and lightning and the hero is on the closed island again.
void KzStage550Room::StartClosing() {
    // Init has raised this flag shortly before on the same visit, so the closing has to come after
    // that line or the island would stay marked as open.
    services->state.SetFlag(fHellIsOpen, false);
    KzDeleteSound(rumble);
    rumble = services->CreateSound(kRumble, 0);
    if (rumble != nullptr) {
        rumble->SetVolume(0.0);
        rumble->Channel().keep = 1;
    }
    KzScript* script = NewScript(20);
    if (script == nullptr) {
        return;
    }
    // This script has no matching unblock: it ends in the room change, and the hero is not to move
    // between the quake and the closed island.
    script->AddBlockInput(kKzFromStart, 0);
    if (hero != nullptr) {
        script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, hero, kGateWalk);
    }
    // The quake's code step starts the effect; the lightning steps then follow at 1000 and 500, so
    // the flashes fall within its 5000.
    AddCode(script, kKzAfterPrevious, 500, kQuake, 5000, 3.0);
    AddCode(script, kKzAfterPrevious, 1000, kLightning);
    AddCode(script, kKzAfterPrevious, 500, kLightning);
    script->AddViewLightFadeScalar(kKzAfterPrevious, 3000, 0.0, 1000);
    script->AddRoomChange(kKzAfterPrevious, 3500, kClosedIsland, 0, kGateWalk, 0);
    script->Start();
}

void KzStage550Room::OnViewChanged(int32_t) {
    const int32_t previous = services->game != nullptr ? services->game->previousRoom : -1;
    KzRoomView* view = ShownView(services);
    if (view == nullptr) {
        return;
    }
    if (previous == kClosedIsland) {
        // The island has just opened: the picture comes out of the dark.
        keptTintWord = view->Camera().autoTint != 0 ? view->Camera().autoTint : 1;
        view->Camera().autoTint = 0;
        // The room's light is stored before the picture goes black, because the fade below needs
        // it as its goal.
        services->GetAmbientLight(&daylight);
        view->SetTint(0.0, 0.0, 0.0);
        if (services->heroStats != nullptr) {
            services->heroStats->ScoreFlag(fHadesGate);
        }
        KzScript* script = NewScript(10);
        if (script == nullptr) {
            return;
        }
        script->AddBlockInput(kKzFromStart, 0);
        if (hero != nullptr) {
            script->AddAnimate(kKzAfterPrevious, 0, hero, 30, 0);
        }
        script->AddViewLightFade(kKzAfterPrevious, 500, daylight, 2000);
        if (hero != nullptr) {
            script->AddAnimate(kKzAfterPrevious, 1000, hero, 30, 1);
        }
        // Comes after the fade and the hero's second animation, so the automatic tint does not cut
        // in while the light is still rising.
        AddCode(script, kKzAfterPrevious, 0, kDaylightBack);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->Start();
    } else if (previous == kCave && services->state.Flag(fDoneHades)) {
        keptTintWord = view->Camera().autoTint != 0 ? view->Camera().autoTint : 1;
        view->Camera().autoTint = 0;
    }
}

// Only the hero counts; other objects that raise these codes are ignored. Code 0 starts the gate
// scene, 1 leads down to the cave and 2 out to the overland.
void KzStage550Room::OnObjectEvent(KzWorldObject* object, int32_t code) {
    if (object == nullptr || object != hero) {
        return;
    }
    const bool network = services->network != nullptr && services->network->IsNetworkGame();
    switch (code) {
    case 0:
        // The gate value keeps the scene from starting again: RunCode sets it to 1 when Cerberus
        // appears, and it falls back to 0 only when he is gone or set up anew.
        if (!network && CerberusPresent() && cerberus != nullptr && GateValue() == 0) {
            StartGateScene();
        }
        break;
    case 1: {
        const KzRoomTarget down{kCave, 0, 0};
        services->RequestRoomChange(&down, 0);
        break;
    }
    case 2: {
        const KzRoomTarget out{kOverland, 0, 0};
        services->RequestRoomChange(&out, 0);
        break;
    }
    default:
        break;
    }
}

// The hero comes near the gate: Cerberus comes to stand in it and speaks.
void KzStage550Room::StartGateScene() {
    // Lowered for the length of the scene and raised again by kGateHeld, the last step of the
    // follow-up script. If no script can be made, the count is given back at once.
    --services->savePermit;
    KzScript* script = NewScript(10);
    if (script == nullptr) {
        ++services->savePermit;
        return;
    }
    // Input blocked here is released by the second script, which kGateScene builds, so the two
    // scripts must be changed together.
    script->AddBlockInput(kKzFromStart, 0);
    script->AddStopAction(kKzAfterPrevious, 0, hero);
    AddCode(script, kKzAfterPrevious, 0, kGateScene);
    script->Start();
}

// Returns 0 for what the room has answered or refused itself and 1 for what it leaves to go on.
// The marker is told by its object and the other things by their noun, so the marker is tested
// first.
int32_t KzStage550Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr) {
        return 1;
    }
    const int32_t noun = event->noun;
    const bool onMarker = marker != nullptr && event->object == marker;
    const bool network = services->network != nullptr && services->network->IsNetworkGame();
    switch (type) {
    case kKzEventQueryReach:
        // The comparison is made before the choice: the passage, the two places and the spring
        // give 0, everything else gives 1.
        return noun == kPassage || IsPlace(noun) || noun == kSpring ? 0 : 1;
    case KzQueryOf(kKzEventAct):
        if (onMarker) {
            event->entryPoint = kBeforeMarker;
            return 1;
        }
        // Only a peaceful Cerberus standing in the gate holds the passage shut with words. Once he
        // is hostile his side is 0 and the passage is no longer refused here.
        if (noun == kPassage && GateValue() == 1 && cerberus != nullptr && cerberus->side != 0) {
            Say(tree555, 36, 8, 2);
            return 0;
        }
        return 1;
    case kKzEventAct:
        if (onMarker) {
            Say(tree555, kMarkerNoun, 4, network ? 1 : 0);
            return 0;
        }
        if (IsPlace(noun)) {
            Say(tree557, noun, 4, 1);
            return 0;
        }
        return 1;
    case kKzEventLook:
        if (onMarker) {
            Say(tree557, kIslandMarker, 1, 3);
            return 0;
        }
        if (IsPlace(noun)) {
            Say(tree557, noun, 1, 1);
            return 0;
        }
        return 1;
    case kKzEventUseItem: {
        KzInventoryItem* entry =
            services->interfaceMgr != nullptr ? services->interfaceMgr->SelectedItem() : nullptr;
        if (entry == nullptr || entry->item != kFilledVessel || !(IsPlace(noun) || noun == kSpring)) {
            return 1;
        }
        // The room's step callback and kPoured are handed along so that the pouring script can
        // report back, and RunCode then calls KzIslandPoured.
        KzIslandPour(services, hero, OnScriptStep, tree557, noun, 1, kPoured);
        return 0;
    }
    default:
        return 1;
    }
}

// Cerberus turns on the hero.
void KzStage550Room::TurnHostile() {
    for (int32_t region : kGateRegions) {
        services->UnblockRegion(region);
    }
    KzMonster* monster = AsMonster(cerberus.Get());
    if (monster == nullptr) {
        return;
    }
    monster->SetCombatState(4);
    monster->SetTarget(hero);
    monster->SetSide(0);
}

// Nothing is taken from the hero unless the verb has a row and Cerberus is there. The flag is set
// before the three are tested, so the gift just given counts towards the bribe.
void KzStage550Room::GiveGift(int32_t verb) {
    const Gift* gift = nullptr;
    for (const Gift& g : kGifts) {
        if (g.verb == verb) {
            gift = &g;
        }
    }
    KzMonster* monster = AsMonster(cerberus.Get());
    if (gift == nullptr || monster == nullptr) {
        return;
    }
    monster->ClearTarget();
    services->state.SetFlag(gift->flag, true);
    if (services->heroStats != nullptr) {
        services->heroStats->AddExperience(50);
    }
    if (services->inventory != nullptr) {
        // A count of -1 takes one of the item from the hero.
        services->inventory->Add(gift->item, -1, KzInventoryMgr::kHero);
    }
    const bool all =
        services->state.Flag(fCerbGyros) && services->state.Flag(fCerbSok) && services->state.Flag(fCerbPiz);
    if (all) {
        for (int32_t region : kGateRegions) {
            services->UnblockRegion(region);
        }
        if (services->heroStats != nullptr) {
            services->heroStats->ScoreFlag(pfBribeCerberus);
        }
        // From here CerberusPresent() is false, although he still speaks two lines and walks off
        // in the script below.
        services->state.SetFlag(fBribeCerberus, true);
        if (KzScript* script = NewScript(10)) {
            script->AddSay(kKzFromStart, 250, tree550, kCerberusNoun, gift->line, 0, nullptr);
            script->AddSay(kKzAfterPrevious, 250, tree550, kCerberusNoun, 8, 16, nullptr);
            AddCode(script, kKzAfterPrevious, 0, kLeaves);
            script->Start();
        }
        return;
    }
    KzScript* script = NewScript(5);
    if (script == nullptr) {
        return;
    }
    script->AddSay(kKzFromStart, 250, tree550, kCerberusNoun, gift->line, 0, nullptr);
    int32_t delay = 250;
    for (const Hint& hint : kHints) {
        if (!services->state.Flag(hint.flag)) {
            script->AddSay(kKzAfterPrevious, delay, tree550, kCerberusNoun, 8, hint.condition, nullptr);
            delay = 0;
        }
    }
    script->Start();
}

// The event type may be rewritten twice before the switch: a thrown pizza becomes a gift, and
// asking to use a weapon becomes an attack. The order of these tests decides which case runs.
int32_t KzStage550Room::OnCerberus(int32_t type, KzRoomEvent* event) {
    KzInventoryItem* entry =
        services->interfaceMgr != nullptr ? services->interfaceMgr->SelectedItem() : nullptr;
    const int32_t item = entry != nullptr ? entry->item : 0;
    if (type == kKzEventThrow && (item == kPizzaA || item == kPizzaB)) {
        type = kKzEventUseItem;
    }
    if (type == KzQueryOf(kKzEventUseItem)) {
        const KzItemRecord* record =
            services->inventory != nullptr && item != 0 ? services->inventory->ItemInfo(item) : nullptr;
        if (record != nullptr && record->kind == kWeaponKind) {
            // The mere query with a weapon is treated as the attack, so a peaceful Cerberus turns
            // hostile at this point and the query is answered with 0.
            type = kKzEventAttack;
        } else if (event != nullptr && (event->verb == 96 || event->verb == 19)) {
            event->verb = 17;
        }
    }
    KzMonster* monster = AsMonster(cerberus.Get());
    switch (type) {
    case kKzEventUseItem: {
        const int32_t verb = event != nullptr ? event->verb : 0;
        switch (verb) {
        case 16:
        case 18:
        case 47:
            Say(tree550, kCerberusNoun, verb, 0);
            return 0;
        case 17:
        case 40:
            Say(tree550, kCerberusNoun, 17, 0);
            return 0;
        case 11:
        case 12:
        case 13:
        case 14:
            GiveGift(verb);
            return 0;
        default:
            return 1;
        }
    }
    case kKzEventAct:
        // The page is shared with the guard's talk, so while either conversation is open a second
        // one is not started.
        if (KzPageIsOpen(services, page)) {
            return 0;
        }
        page = services->CreateConversationPage(tree550, 1, 120042, 120045);
        if (page != nullptr) {
            services->StartConversation(page, kCerberusNoun, 8, 17);
        }
        return 0;
    case kKzEventAttack:
        // Already hostile or absent: returning 1 leaves the attack to go on as usual. Only the
        // first attack on a peaceful Cerberus is taken over by the room.
        if (monster == nullptr || monster->side != 1) {
            return 1;
        }
        // The warning is remembered in the saved state, so he speaks it once, but he turns hostile
        // on each such attack, warned or not.
        if (state.cerberusWarned == 0) {
            Say(tree550, kCerberusNoun, 8, 9);
            state.cerberusWarned = 1;
        }
        TurnHostile();
        return 0;
    default:
        return 1;
    }
}

int32_t KzStage550Room::OnCerberusEvent(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage550Room* room = Current();
    return room != nullptr ? room->OnCerberus(type, event) : 1;
}

// Covers hits that reach a peaceful Cerberus without an attack event. It returns 1 in every case,
// whether or not he was turned.
int32_t KzStage550Room::OnCerberusHit(KzCharacter* character, KzAttackRecord*, int32_t*) {
    KzStage550Room* room = Current();
    if (room != nullptr && character != nullptr && character == room->cerberus.Get() &&
        character->side == 1) {
        room->TurnHostile();
    }
    return 1;
}

// Cerberus never dies: each time he is beaten down his health comes back;
// the third time ends the fight and sends him off. Further beatings while
// he walks off only give his health back.
int32_t KzStage550Room::OnCerberusDefeated(KzCharacter* character) {
    KzStage550Room* room = Current();
    if (room == nullptr || character == nullptr) {
        return 0;
    }
    KzRoomServices* s = room->services;
    if (!s->state.Flag(fDefeatedCerberus)) {
        // Counting down from 3, the first beating leaves 2 and speaks condition 10, the second
        // leaves 1 and speaks 11, the third leaves 0 and takes the last branch. The clamp keeps
        // the count from going below 0.
        room->state.cerberusLives = std::clamp(room->state.cerberusLives - 1, 0, kLives);
        if (room->state.cerberusLives == 2) {
            room->Say(room->tree550, kCerberusNoun, 8, 10);
        } else if (room->state.cerberusLives == 1) {
            room->Say(room->tree550, kCerberusNoun, 8, 11);
        } else {
            // Target and combat state are cleared first so that he stops fighting before he speaks
            // and leaves.
            character->ClearTarget();
            if (KzMonster* monster = AsMonster(character)) {
                monster->SetCombatState(0);
            }
            if (s->heroStats != nullptr) {
                s->heroStats->ScoreFlag(pfDefeatedCerberus);
            }
            s->state.SetFlag(fDefeatedCerberus, true);
            if (KzScript* script = room->NewScript(10)) {
                script->AddBlockInput(kKzFromStart, 0);
                script->AddSay(kKzFromStart, 0, room->tree550, kCerberusNoun, 8, 12, nullptr);
                AddCode(script, kKzAfterPrevious, 0, kLeaves);
                script->AddUnblockInput(kKzAfterPrevious, 0, 1);
                script->Start();
            }
        }
    }
    // Done after each beating, the last one included, because he has to be alive to walk off.
    if (KzStats* stats = character->GetStats()) {
        stats->SetHealth(stats->MaxHealth());
    }
    return 0;
}

// Runs when the leave command reports its end. He is put back at the rest entry, not deleted;
// cerberusGone tells Shutdown to remove him from the world.
void KzStage550Room::OnCerberusGone(void*, KzCallbackArg) {
    KzStage550Room* room = Current();
    if (room == nullptr) {
        return;
    }
    room->cerberusLeaving = 0;
    room->SetGateValue(0);
    room->cerberusGone = 1;
    if (KzCharacter* monster = room->cerberus.Get()) {
        monster->PlaceAtEntryPoint(kRestEntry, 0);
    }
}

// The first attack key near the peaceful Cerberus turns him on the hero.
int32_t KzStage550Room::OnHeroKeys(const char keys[23]) {
    KzStage550Room* room = Current();
    if (room == nullptr || keys == nullptr || keys[kAttackKey] == 0) {
        return 0;
    }
    KzCharacter* monster = room->cerberus.Get();
    const double distance = monster != nullptr ? room->services->ObjectDistance(room->hero, monster) : 1000.0;
    if (monster != nullptr && monster->side == 1 && distance < kKeyReach) {
        room->TurnHostile();
    }
    return 0;
}

int32_t KzStage550Room::OnGuardEvent(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage550Room* room = Current();
    if (room == nullptr) {
        return 1;
    }
    switch (type) {
    case KzQueryOf(kKzEventAct):
        if (event != nullptr) {
            event->entryPoint = kBeforeGuard;
        }
        return 1;
    case kKzEventLook:
        room->Say(room->tree557, kGuardNoun, 1, 0);
        return 0;
    // Using an item on the guard opens the same talk as acting on him. The hook is set before the
    // conversation starts, so its first reason already reaches OnGuardConverse.
    case kKzEventAct:
    case kKzEventUseItem:
        if (KzPageIsOpen(room->services, room->page)) {
            return 0;
        }
        room->page = room->services->CreateConversationPage(room->tree557, 1, 120042, 120045);
        if (room->page != nullptr) {
            room->page->hook = OnGuardConverse;
            room->services->StartConversation(room->page, kGuardNoun, 4, 0);
        }
        return 0;
    default:
        return 1;
    }
}

int32_t KzStage550Room::OnGuardConverse(KzConversationHookArgs* args, int32_t reason) {
    KzStage550Room* room = Current();
    if (room == nullptr) {
        return 1;
    }
    // The pointer is dropped as the talk ends, so the next act on the guard can open a new page
    // and Shutdown does not touch the old one.
    if (reason == kKzTalkEnds) {
        room->page = nullptr;
    }
    return KzIslandGuardReply(room->services, args, reason);
}

// Steps outside the room's codes, and all steps once there is no room, run their own built-in
// action through Execute().
uint32_t KzStage550Room::OnScriptStep(KzScriptAtom* atom) {
    KzStage550Room* room = Current();
    if (room == nullptr || atom->code < kDaylightBack || atom->code > kPoured) {
        return atom->Execute();
    }
    return room->RunCode(atom);
}

uint32_t KzStage550Room::RunCode(KzScriptAtom* atom) {
    switch (atom->code) {
    case kDaylightBack:
        if (KzRoomView* view = ShownView(services)) {
            view->Camera().autoTint = keptTintWord;
        }
        break;
    case kGateScene: {
        // Set before the second script is made, so another approach by the hero finds the value at
        // 1 and does not start the scene again.
        SetGateValue(1);
        KzCharacter* monster = cerberus.Get();
        KzScript* script = NewScript(10);
        if (script == nullptr) {
            break;
        }
        if (monster != nullptr) {
            script->AddPlaceAtEntry(kKzFromStart, 0, monster, kGateEntry, 0);
            script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, monster, kGateWalk);
        }
        if (hero != nullptr) {
            // Starts its own chain alongside Cerberus's walk. The line spoken next follows the
            // last atom added, so with a hero it waits for his stop after 3000, not for the end of
            // the walk.
            script->AddCommand(kKzFromStart, 10, hero, 2, nullptr);
            script->AddNoOp(kKzAfterPrevious, 3000);
            script->AddStopAction(kKzAfterPrevious, 0, hero);
        }
        script->AddSay(kKzAfterPrevious, 0, tree550, kCerberusNoun, 8, 1, nullptr);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        AddCode(script, kKzAfterPrevious, 0, kGateHeld);
        script->Start();
        break;
    }
    case kGateHeld:
        ++services->savePermit;
        // Blocking comes only now, after the scene has moved both figures and the line has been
        // spoken.
        for (int32_t region : kGateRegions) {
            services->SoftBlockRegion(region);
        }
        break;
    case kQuake:
        KzIslandQuake(services, rumble, atom->target.i, atom->value[0].d);
        break;
    case kLightning: {
        KzVector light{1.0, 1.0, 1.0};
        services->GetAmbientLight(&light);
        KzIslandLightning(services, thunder, kThunderSlots, thunderCount, &light);
        break;
    }
    case kLeaves:
        if (KzCharacter* monster = cerberus.Get()) {
            // The command keeps the address of this member and reports through it later, so the
            // room must outlive the walk. Shutdown covers a room that ends earlier by deleting
            // Cerberus while cerberusLeaving is set.
            leaving.Set(OnCerberusGone, 0);
            cerberusLeaving = 1;
            monster->ExecuteCommand(KzCommand{kLeaveCommand, 0, 0, &leaving}, 0);
        }
        break;
    case kPoured:
        KzIslandPoured(services);
        break;
    default:
        return atom->Execute();
    }
    return kKzAtomDone;
}

// Takes things apart in order: talks and hooks first, then sounds, the guard and the marker, and
// the message trees last, since the guard was given tree557.
void KzStage550Room::Shutdown() {
    if (KzPageIsOpen(services, page)) {
        // Cleared before the talk is ended, so that ending it does not call OnGuardConverse in a
        // room that is being taken down.
        page->hook = nullptr;
        services->EndConversation(page);
    }
    page = nullptr;
    // Only this room's own hook is removed; one set by something else since then stays.
    if (hero != nullptr && hero->keyboardHook == OnHeroKeys) {
        hero->keyboardHook = nullptr;
    }
    // Cerberus stays in the world; nothing of his may call into the module
    // once it is gone. One who has walked off, or is still walking off
    // (whose leaving would report to the module), leaves the world.
    if (KzCharacter* monster = cerberus.Get()) {
        monster->notifyHook = nullptr;
        monster->attackCallback = nullptr;
        monster->deathCallback = nullptr;
    }
    if (cerberusGone != 0 || cerberusLeaving != 0) {
        services->SendDeleteObject(kCerberusId, 0);
    }
    cerberus = nullptr;
    for (Sound** sound : {&rumble, &stream, &loopHigh, &loopNear, &depths, &silent}) {
        KzDeleteSound(*sound);
    }
    // Thunder sounds are let go through the held-sound helper, unlike the loops above, which are
    // deleted outright.
    for (Sound*& sound : thunder) {
        KzLetGoOfHeldSound(sound);
    }
    delete guard.Get();
    guard = nullptr;
    delete marker;
    marker = nullptr;
    if (services->spells != nullptr) {
        // Withdraws the pointer to kPoints, which is data of this module and must not be used
        // after it.
        services->spells->SetLightPoints(0, nullptr);
    }
    for (KzMessageTree** tree : {&tree550, &tree199, &tree555, &tree557}) {
        delete *tree;
        *tree = nullptr;
    }
}

KZ_SCENE_MODULE(KzStage550Room)
