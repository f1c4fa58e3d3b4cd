/*
 * Drives the island scene from a few player actions that each start a chain of timed scripts. Init
 * loads texts, sounds, marker and guard and fixes riteActive, which the later steps read without
 * changing it. HandleEvent sends a used item to StartFill or StartPour. Their scripts come back
 * through the static OnScriptStep to RunCode, which runs the next step, and that step may start a
 * further script. A fill during the rite thus ends in StartOpening and a room change. Shutdown
 * ends what Init and these steps left running, with the message trees last.
 */
#include "scenes/underworld/stage551/KzStage551Room.h"

#include "game/scene/KzMovingEffect.h"
#include "scenes/framework/KzHeldSound.h"
#include "scenes/framework/KzIslandRite.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomObjects.h"

#include <iterator>

namespace {

constexpr int32_t kRoomFile = 557;
constexpr int32_t kNameFile = 199;
constexpr int32_t kTextOnly = -1;

// Flags.
constexpr int32_t fDoneHades = 115;
constexpr int32_t fKnowsHades = 261;
constexpr int32_t fRiteFiveBegun = 382;
constexpr int32_t fRiteFourBegun = 386;
constexpr int32_t fRiteFourDone = 387;

// Rooms.
constexpr int32_t kOverland = 900;
constexpr int32_t kOpenedIsland = 550;

// Hot-spot nouns and the nouns of the room's tree.
constexpr int16_t kPlaceA = 13;
constexpr int16_t kPlaceB = 27;
constexpr int16_t kSpring = 32;
constexpr int16_t kMarkerNoun = 39;
constexpr int16_t kGuardNoun = 40;
constexpr int16_t kFillNoun = 41;

// Items and spells.
constexpr int32_t kEmptyVessel = 101216;
constexpr int32_t kOtherVessel = 101139;
constexpr int32_t kFilledVessel = 101137;
constexpr int32_t kRiteSpell = 101511;

// Characters, objects and entry points.
constexpr int32_t kBackground = 210;
constexpr int32_t kMarkerEntry = 23;
constexpr int32_t kGuardEntry = 24;
constexpr int32_t kBeforeGuard = 25;
constexpr int32_t kBeforeMarker = 26;
constexpr int32_t kSpringEntry = 9;
constexpr int32_t kQuietMarker = 688;
constexpr int32_t kRiteMarker = 666;

// Sounds.
constexpr int32_t kRumble = 60524;
constexpr int32_t kDayAmbience = 70045;
constexpr int32_t kNightAmbience = 70026;
constexpr int32_t kFillSound = 60889;
constexpr int32_t kOpeningMusic = 70203;

constexpr double kDayStart = 23400.0;
constexpr double kDayEnd = 64800.0;
constexpr double kReach = 20.0;

// Script codes of the room.
enum Code : int32_t {
    // OnScriptStep hands the room just the codes from the first to the last of this list, so a new
    // code must lie between them and have a case in RunCode. 116 is unassigned and would fall to
    // the default there.
    kFillSecond = 110,
    kFillThird = 111,
    kOpening = 112,
    kQuake = 113,
    kLightning = 114,
    kDaylightBack = 115,
    kAmbienceCode = 117,
    kPoured = 118,
};

// The spell manager's points and the hot spot the hero walks to first.
constexpr KzVector kPoints[] = {{13.12, 10.0, 5.0}, {29.44, -7.19, 1.0}, {118.241, -100.44, 3.0}};
constexpr KzRoomTableEntry kRoomTable[] = {{kSpringEntry, kSpring}, {999, 999}};

bool IsPlace(int32_t noun) {
    return noun == kPlaceA || noun == kPlaceB;
}

// Gives null when there is no game or no room host, and the current view may be null too, so
// callers test the result before touching the camera.
KzRoomView* ShownView(KzRoomServices* services) {
    return services->game != nullptr && services->game->roomHost != nullptr
               ? services->game->roomHost->currentView
               : nullptr;
}

} // namespace

// The global is cleared only if it still points here; a room that has already taken its place
// keeps it.
KzStage551Room::~KzStage551Room() {
    if (gKzRoom == this) {
        gKzRoom = nullptr;
    }
}

// The cast is unchecked, so this may be called only while the current room is of this class. With
// no room it gives null, which the hooks test.
KzStage551Room* KzStage551Room::Current() {
    return static_cast<KzStage551Room*>(gKzRoom);
}

// Hands out the live member, 8 bytes long, and not a copy: what SetUpGuard finds in guardId after
// a restore is what was put in through this pointer.
void KzStage551Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

int32_t KzStage551Room::Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition) {
    return services->Say(tree, noun, verb, condition, nullptr, 0, nullptr, kTextOnly, nullptr);
}

// The callback is what brings the room's own codes to RunCode. The result can be null, and callers
// must then do without the whole sequence.
KzScript* KzStage551Room::NewScript(int32_t capacity) {
    KzScript* script = services->CreateScript(capacity);
    if (script != nullptr) {
        script->SetCallback(OnScriptStep);
    }
    return script;
}

// The two optional values travel in fixed places: d comes back in RunCode as target.i and s as
// value[0].d. For kQuake with 2000 and 2.0 this means Quake(2000, 2.0).
void KzStage551Room::AddCode(KzScript* script, uint32_t cond, intptr_t delay, int32_t code, int32_t d,
                             double s) {
    script->AddAtom(cond, delay, code, KzScriptInt(d), KzScriptDouble(s), {}, {}, {});
}

// The order matters here: riteActive must be settled before the marker is chosen and the guard is
// set up, and tree557 must exist before the guard is given it.
void KzStage551Room::Init(int32_t restored) {
    hero = services->game != nullptr ? services->game->hero : nullptr;
    guard = nullptr;
    services->state.reachDistance = kReach;

    // The sense-danger line follows the fifth rite, also in a network game.
    const bool safe = !services->state.Flag(fRiteFiveBegun) || services->state.Flag(fDoneHades);
    tree557 = services->CreateMessageTree(kRoomFile);
    services->SetRoomMessages(tree557, static_cast<int32_t>(std::size(kRoomTable)), kRoomTable, safe ? 1 : 0);
    tree199 = services->CreateMessageTree(kNameFile);

    if (Kz2DObject* background = KzFindRoom2D(services, kBackground)) {
        background->SetFrame(0x7fff);
    }
    // The rumble is created silent and not played here; Quake passes it on later, and keeping it
    // avoids creating it anew for the second shock.
    rumble = services->CreateSound(kRumble, 0);
    if (rumble != nullptr) {
        rumble->SetVolume(0.0);
        rumble->Channel().keep = 1;
    }

    const bool network = services->network != nullptr && services->network->IsNetworkGame();
    // Network play follows the fourth rite: flag 386 set and 387 clear gives 1, both set gives 0.
    // Single play looks at flag 382 alone, so the value does not drop to 0 when the underworld is
    // done; code that cares about that must test fDoneHades as well.
    riteActive = network
                     ? (services->state.Flag(fRiteFourBegun) && !services->state.Flag(fRiteFourDone) ? 1 : 0)
                     : (services->state.Flag(fRiteFiveBegun) ? 1 : 0);
    marker = riteActive != 0 ? services->CreateType4ObjectAt(kRiteMarker, kMarkerEntry, 1, 12)
                             : services->CreateType4ObjectAt(kQuietMarker, kMarkerEntry, 1, 6);
    if (riteActive != 0 && !services->state.Flag(fDoneHades)) {
        SetUpGuard(restored);
    } else {
        // Without a guard the id is zeroed, so the state block does not go on naming one from an
        // earlier visit.
        state.guardId = 0;
    }

    services->StopAmbience(1000);
    if (services->combat != nullptr) {
        services->combat->noBattleMusic = 1;
    }
    // The walk in belongs to a fresh arrival from the overland; a restored game must leave the
    // hero where he was saved.
    if (services->game != nullptr && services->game->previousRoom == kOverland && restored == 0) {
        KzIslandWalkIn(services, hero, OnScriptStep);
    }
    if (services->spells != nullptr) {
        services->spells->SetLightPoints(static_cast<int32_t>(std::size(kPoints)), kPoints);
    }
    PlayLoops();
    // This script is not cancelled if the opening starts sooner. StartAmbience checks for that
    // itself when its time comes.
    if (KzScript* script = NewScript(5)) {
        AddCode(script, kKzFromStart, 9000, kAmbienceCode);
        script->Start();
    }
}

// The guard of the rite (the saved game's, else a new one).
void KzStage551Room::SetUpGuard(int32_t restored) {
    // The saved id goes in together with the restored flag, and the id of the guard actually
    // obtained is written back below, so the state block matches the guard that stands there.
    KzMonster* found = KzIslandGuard(services, tree199, restored, state.guardId, kGuardEntry);
    guard = found;
    if (found == nullptr) {
        state.guardId = 0;
        return;
    }
    state.guardId = found->id;
    // Both hooks are static and get no room pointer. OnGuardEvent looks the room up through
    // Current, while OnGuardHit needs nothing from it.
    found->notifyHook = OnGuardEvent;
    found->attackCallback = OnGuardHit;
    found->SetMessageTree(tree557, kGuardNoun);
    found->SetMotion(3);
    found->SetCombatState(0);
}

void KzStage551Room::PlayLoops() {
    KzIslandLoops(services, loopHigh, loopNear, stream);
}

// Back from the opened island the picture fades in from black.
void KzStage551Room::OnViewChanged(int32_t) {
    if (services->game == nullptr || services->game->previousRoom != kOpenedIsland) {
        return;
    }
    KzRoomView* view = ShownView(services);
    if (view == nullptr) {
        return;
    }
    // A tint word of 0 is kept as 1. Otherwise, if the automatic tint happened to be off already,
    // RestoreDaylight would leave it off for good.
    keptTintWord = view->Camera().autoTint != 0 ? view->Camera().autoTint : 1;
    view->Camera().autoTint = 0;
    // The ambient light read here is the colour the fade ends on, in place of the black set on the
    // next line.
    services->GetAmbientLight(&daylight);
    view->SetTint(0.0, 0.0, 0.0);
    if (KzScript* script = NewScript(10)) {
        // Input is blocked for the whole fade. The tint word is put back after the fade and before
        // the release, so the player gets control with the view in its normal state.
        script->AddBlockInput(kKzFromStart, 0);
        script->AddViewLightFade(kKzAfterPrevious, 500, daylight, 2000);
        AddCode(script, kKzAfterPrevious, 0, kDaylightBack);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->Start();
    }
}

void KzStage551Room::RestoreDaylight() {
    if (KzRoomView* view = ShownView(services)) {
        view->Camera().autoTint = keptTintWord;
    }
}

void KzStage551Room::OnObjectEvent(KzWorldObject* object, int32_t code) {
    // The null test is needed because hero can be null as well, and two null pointers would
    // compare equal and send the player out of the room.
    if (object != nullptr && object == hero && code == 0) {
        const KzRoomTarget out{kOverland, 0, 0};
        services->RequestRoomChange(&out, 0);
    }
}

// A result of 0 means the room has dealt with an action, 1 leaves it to the engine's own handling.
int32_t KzStage551Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr) {
        return 1;
    }
    const int32_t noun = event->noun;
    const bool onMarker = marker != nullptr && event->object == marker;
    const int32_t markerCondition = riteActive != 0 ? 3 : 0;
    switch (type) {
    case kKzEventQueryReach:
        return noun == kSpring ? 0 : 1;
    case KzQueryOf(kKzEventAct):
        // The query just fills in the entry point; the marker's line is said when the action
        // itself arrives.
        if (onMarker) {
            event->entryPoint = kBeforeMarker;
        }
        return 1;
    case kKzEventAct:
    case kKzEventLook: {
        const int32_t verb = type == kKzEventAct ? 4 : 1;
        if (onMarker) {
            Say(tree557, kMarkerNoun, verb, markerCondition);
            return 0;
        }
        // Outside the rite the places have no line of their own, so both looking and acting fall
        // through to the engine.
        if (IsPlace(noun) && riteActive != 0) {
            Say(tree557, noun, verb, 2);
            return 0;
        }
        return 1;
    }
    case kKzEventUseItem:
        return UseSelected(noun);
    default:
        return 1;
    }
}

// The entry the interface holds selected, used on a target: the rite's
// spell anywhere, the filled vessel at the places and the spring, a vessel
// at the spring.
int32_t KzStage551Room::UseSelected(int32_t noun) {
    KzInventoryItem* entry =
        services->interfaceMgr != nullptr ? services->interfaceMgr->SelectedItem() : nullptr;
    if (entry == nullptr) {
        return 1;
    }
    const int32_t item = entry->item;
    if (item == kRiteSpell) {
        Say(tree557, 0, 30, riteActive != 0 ? 3 : 0);
        return 0;
    }
    // The places accept nothing but the filled vessel. Any other item used there reaches the next
    // test and goes back to the engine.
    if (IsPlace(noun) && item == kFilledVessel) {
        StartPour(noun);
        return 0;
    }
    if (noun != kSpring) {
        return 1;
    }
    // This test must come before the vessel tests. In single play riteActive can still be 1 after
    // the underworld, and an empty vessel would otherwise reach StartFill and open the island
    // again.
    if (services->state.Flag(fDoneHades)) {
        // After the underworld the spring takes what is held to it and gives
        // a filled vessel; the engine's own handling follows. Only items are
        // taken: a spell is never lost to it.
        if (services->inventory != nullptr && KzInventoryMgr::IsItem(item) &&
            !KzInventoryMgr::IsSpell(item)) {
            // One is taken and one filled vessel given: an empty vessel 101216 becomes 101137,
            // while a 101137 held to the spring is swapped for another and the count stays the
            // same.
            services->inventory->Add(item, -1, KzInventoryMgr::kHero);
            services->inventory->Add(kFilledVessel, 1, KzInventoryMgr::kHero);
        }
        return 1;
    }
    if (item == kEmptyVessel || item == kOtherVessel) {
        StartFill(item);
        return 0;
    }
    // Before the underworld is done, a vessel that is already full is poured back into the spring
    // instead of being filled again.
    if (item == kFilledVessel) {
        StartPour(kSpring);
        return 0;
    }
    return 1;
}

void KzStage551Room::StartFill(int32_t item) {
    // Remembered because the exchange happens two scripts later in FillThirdStep, which has no
    // access to the item used here.
    vesselItem = item;
    if (services->inventory != nullptr) {
        if (KzInventoryItem* held = services->inventory->Find(item, KzInventoryMgr::kHero)) {
            services->inventory->SetEquipSlot(0, held, 1);
        }
    }
    KzScript* script = hero != nullptr ? NewScript(6) : nullptr;
    if (script == nullptr) {
        return;
    }
    // Nothing in this script releases the input. FillThirdStep does so when no rite is under way;
    // during the rite it stays blocked into the opening.
    script->AddBlockInput(kKzFromStart, 0);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, kSpringEntry, 0);
    script->AddAnimate(kKzAfterPrevious, 250, hero, 53, 1);
    AddCode(script, kKzAfterPrevious, 0, kFillSecond);
    script->Start();
}

void KzStage551Room::FillSecondStep() {
    // A sound left from an earlier fill goes first, since the pointer is about to be overwritten
    // and would lose it.
    KzDeleteSound(fillSound);
    fillSound = services->CreateSound(kFillSound, 0);
    if (fillSound != nullptr) {
        fillSound->Channel().keep = 1;
        fillSound->SetVolume(1.0);
        fillSound->Play();
    }
    services->CreateHeroEmitterEffect(KzVector{0.0, 0.15, 0.5}, 3000);
    if (KzScript* script = NewScript(10)) {
        script->AddAnimate(kKzFromStart, 3200, hero, 53, 2);
        // The third step waits for the animation and another 250 ms, and it is also what stops the
        // fill sound started above.
        AddCode(script, kKzAfterPrevious, 250, kFillThird);
        script->Start();
    }
}

void KzStage551Room::FillThirdStep() {
    KzDeleteSound(fillSound);
    if (services->inventory != nullptr && vesselItem != 0) {
        // The vessel is taken out of the hand before its count drops, so that the equip slot is
        // not left holding an entry whose last piece is gone.
        if (KzInventoryItem* held = services->inventory->Find(vesselItem, KzInventoryMgr::kHero)) {
            services->inventory->Unequip(held);
        }
        services->inventory->Add(vesselItem, -1, KzInventoryMgr::kHero);
        services->inventory->Add(kFilledVessel, 1, KzInventoryMgr::kHero);
    }
    KzScript* script = NewScript(5);
    if (script == nullptr) {
        // Nothing will release the hero otherwise.
        if (hero != nullptr) {
            hero->busy = 0;
        }
        return;
    }
    if (riteActive != 0) {
        // Chooses the line said over the full vessel: condition 7 if flag 261 is set or in a
        // network game, 8 if neither holds. Without the rite it is 9.
        const bool knows = services->state.Flag(fKnowsHades) ||
                           (services->network != nullptr && services->network->IsNetworkGame());
        script->AddSay(kKzFromStart, 0, tree557, kFillNoun, 8, knows ? 7 : 8, nullptr);
        script->AddPlaySound(kKzFromStart, 0, kOpeningMusic, 5.5, 1, nullptr);
        // This branch has no unblock step, unlike the one below, because the opening must run to
        // its room change without the player stepping in.
        AddCode(script, kKzAfterPrevious, 500, kOpening);
    } else {
        script->AddSay(kKzFromStart, 0, tree557, kFillNoun, 8, 9, nullptr);
        // Counted from the start and not after the line, so the player is free while the line is
        // still being said.
        script->AddUnblockInput(kKzFromStart, 0, 1);
    }
    script->Start();
}

// The filled vessel poured out at a place or at the spring.
void KzStage551Room::StartPour(int32_t noun) {
    // The helper gets the room's own callback and the code kPoured, so its script returns through
    // RunCode, which then calls KzIslandPoured.
    KzIslandPour(services, hero, OnScriptStep, tree557, noun, riteActive != 0 ? 1 : 0, kPoured);
}

// The earthquake, the lightning and the way on to the opened island. The
// hero stays held until the room changes.
void KzStage551Room::StartOpening() {
    if (services->interfaceMgr != nullptr) {
        services->interfaceMgr->EraseNarration();
    }
    // The pointer is cleared as soon as the fade is under way, so Shutdown will not start a second
    // fade on the same sound.
    if (ambience != nullptr) {
        ambience->Channel().keep = 0;
        ambience->FadeTo(0.0, 3000, 1);
        ambience = nullptr;
    }
    // With ambience null again, this flag is what keeps the nine-second script from Init from
    // starting it in the middle of the earthquake.
    quakeStarted = 1;
    if (KzRoomView* view = ShownView(services)) {
        keptTintWord = view->Camera().autoTint != 0 ? view->Camera().autoTint : 1;
        view->Camera().autoTint = 0;
    }
    if (stream != nullptr) {
        stream->Channel().keep = 0;
        stream->FadeTo(0.0, 1500, 1);
        stream = nullptr;
    }
    KzScript* script = NewScript(30);
    if (script == nullptr) {
        return;
    }
    AddCode(script, kKzFromStart, 0, kQuake, 2000, 2.0);
    // The hero's steps are left out if there is no hero, but the shocks, the lightning and the
    // room change still follow.
    if (hero != nullptr) {
        script->AddCommand(kKzFromStart, 1000, hero, 2, nullptr);
        script->AddNoOp(kKzAfterPrevious, 750);
        script->AddStopAction(kKzAfterPrevious, 0, hero);
    }
    script->AddViewLightFadeScalar(kKzAfterPrevious, 1000, 0.7, 2000);
    // The script sets off five lightnings in all, as many as kThunderSlots has places. Change the
    // two together.
    AddCode(script, kKzAfterPrevious, 750, kLightning);
    AddCode(script, kKzAfterPrevious, 1500, kLightning);
    // The second shock is the main one, 8000 at strength 6.0 against 2000 at 2.0 for the first.
    AddCode(script, kKzAfterPrevious, 1000, kQuake, 8000, 6.0);
    AddCode(script, kKzAfterPrevious | kKzDetached, 750, kLightning);
    if (hero != nullptr) {
        script->AddAnimate(kKzWithPrevious, 1000, hero, 30, 2);
    }
    AddCode(script, kKzAfterPrevious, 1500, kLightning);
    AddCode(script, kKzAfterPrevious, 500, kLightning);
    // The light goes from 0.7 down to 0.0 before the room change, so the change itself happens in
    // darkness.
    script->AddViewLightFadeScalar(kKzAfterPrevious, 2500, 0.0, 1000);
    script->AddRoomChange(kKzAfterPrevious, 500, kOpenedIsland, 0, kSpringEntry, 0);
    script->Start();
}

void KzStage551Room::Quake(int32_t ms, double strength) {
    KzIslandQuake(services, rumble, ms, strength);
}

void KzStage551Room::Lightning() {
    KzIslandLightning(services, thunder, kThunderSlots, thunderCount, nullptr);
}

// Nine seconds after the entry, unless the opening has begun: the day's or
// the night's ambience, chosen once.
void KzStage551Room::StartAmbience() {
    if (quakeStarted != 0 || ambience != nullptr) {
        return;
    }
    const double t = services->state.timeOfDay;
    // Both bounds are exclusive: a time of 30000 picks the day sound, while exactly 23400 or 64800
    // picks the night sound.
    ambience = services->CreateSound(t > kDayStart && t < kDayEnd ? kDayAmbience : kNightAmbience, 1);
    if (ambience != nullptr) {
        ambience->Channel().keep = 1;
        ambience->SetLoops(1);
        ambience->SetVolume(1.0);
        ambience->Play();
    }
}

uint32_t KzStage551Room::OnScriptStep(KzScriptAtom* atom) {
    KzStage551Room* room = Current();
    // Atoms with other codes, such as walks, animations and fades, run their own Execute. The same
    // happens to a room code if no room is current.
    if (room == nullptr || atom->code < kFillSecond || atom->code > kPoured) {
        return atom->Execute();
    }
    return room->RunCode(atom);
}

uint32_t KzStage551Room::RunCode(KzScriptAtom* atom) {
    switch (atom->code) {
    case kFillSecond:
        FillSecondStep();
        break;
    case kFillThird:
        FillThirdStep();
        break;
    case kOpening:
        StartOpening();
        break;
    case kQuake:
        Quake(atom->target.i, atom->value[0].d);
        break;
    case kLightning:
        Lightning();
        break;
    case kDaylightBack:
        RestoreDaylight();
        break;
    case kAmbienceCode:
        StartAmbience();
        break;
    case kPoured:
        KzIslandPoured(services);
        break;
    default:
        return atom->Execute();
    }
    // The room's codes count as done after one call, so a step never holds up its script; waiting
    // is left to the delays of the atoms that follow.
    return kKzAtomDone;
}

// The guard: looked at, talked to; items do nothing to him.
int32_t KzStage551Room::OnGuardEvent(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage551Room* room = Current();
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
    case kKzEventUseItem:
        return 0;
    case kKzEventAct:
        // A second click during the talk is swallowed here. Without this a new page would replace
        // the pointer to the one still open.
        if (KzPageIsOpen(room->services, room->page)) {
            return 0;
        }
        room->page = room->services->CreateConversationPage(room->tree557, 1, 120042, 120045);
        if (room->page != nullptr) {
            // The hook is set before the talk starts, so no reply can get past OnGuardConverse.
            room->page->hook = OnGuardConverse;
            room->services->StartConversation(room->page, kGuardNoun, 4, 0);
        }
        return 0;
    default:
        return 1;
    }
}

// The reply (40, 4, 6): the hero offers to bury the dead guard, once.
int32_t KzStage551Room::OnGuardConverse(KzConversationHookArgs* args, int32_t reason) {
    KzStage551Room* room = Current();
    if (room == nullptr) {
        return 1;
    }
    // The pointer is dropped as the talk ends, so that neither the next click nor Shutdown works
    // with a page that is over. The reason is still passed on to the helper.
    if (reason == kKzTalkEnds) {
        room->page = nullptr;
    }
    return KzIslandGuardReply(room->services, args, reason);
}

// The guard cannot be hurt.
int32_t KzStage551Room::OnGuardHit(KzCharacter*, KzAttackRecord* attack, int32_t* value) {
    // Both the attack's strength and the separate value are zeroed, each only if it was supplied.
    if (attack != nullptr) {
        attack->strength = 0;
    }
    if (value != nullptr) {
        *value = 0;
    }
    return 0;
}

void KzStage551Room::Shutdown() {
    if (KzPageIsOpen(services, page)) {
        // The hook comes off first, so ending the talk does not call back into a room that is
        // being taken down.
        page->hook = nullptr;
        services->EndConversation(page);
    }
    page = nullptr;
    // The guard goes before tree557, which he was given as his message tree in SetUpGuard.
    delete guard.Get();
    guard = nullptr;
    delete marker;
    marker = nullptr;
    // The loops, the rumble and the fill sound end with the room; a thunder
    // still rolling plays out.
    for (Sound** sound : {&loopHigh, &loopNear, &rumble, &stream, &fillSound}) {
        KzDeleteSound(*sound);
    }
    for (Sound*& sound : thunder) {
        KzLetGoOfHeldSound(sound);
    }
    // Unlike the loops, the ambience is faded over 500 ms and not cut off. After an opening it is
    // already null and nothing happens here.
    if (ambience != nullptr) {
        ambience->Channel().keep = 0;
        ambience->FadeTo(0.0, 500, 1);
        ambience = nullptr;
    }
    if (services->spells != nullptr) {
        // Withdraws the points set in Init, so the spell manager does not carry this island's
        // positions into the next room.
        services->spells->SetLightPoints(0, nullptr);
    }
    delete tree557;
    tree557 = nullptr;
    delete tree199;
    tree199 = nullptr;
}

KZ_SCENE_MODULE(KzStage551Room)
