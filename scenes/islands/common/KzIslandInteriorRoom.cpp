/*
 * Runs a hut room: its guards, its doors, the talk at an inner door and, in the chest hut, the
 * chest. Init finds the hut's record from the room number, and most later steps depend on hasHut
 * and that record. The hut's counter in the game state ties the parts together: it sets how many
 * guards are made, each death lowers it, and bodies can be searched once it reaches 0. Scripts
 * from NewScript return to Step through gInterior, where the door codes switch doorScript and
 * another code opens the chest's page. Closing that page leads back to ShutChest, which gives the
 * reward and shuts the lid.
 */
#include "scenes/islands/common/KzIslandInteriorRoom.h"

#include "game/ui/KzInventoryPage.h"
#include "scenes/framework/KzRoomEvent.h"

#include <algorithm>

namespace {

// The hut room shown (one at a time), for the C callbacks.
KzIslandInteriorRoom* gInterior = nullptr;

constexpr int32_t kDoorOpen = -1;
constexpr int32_t kDoorShut = 0;
constexpr int32_t kFighting = 5;
constexpr int32_t kLivingNoun = 6; // the island tree's texts of a guard in a hut
constexpr int32_t kFallenNoun = 2;
constexpr int32_t kChestNoun = 4;
constexpr int32_t kRefusedLine = 4;
constexpr int32_t kSpellLine = 16;
constexpr int32_t kTokenLine = 15;
constexpr int32_t kTokenExperience = 100;
// Animation numbers of the chest, played by OpenChest before the contents are shown and by
// ShutChest after the page has closed.
constexpr int32_t kChestOpens = 25;
constexpr int32_t kChestShuts = 26;
constexpr int32_t kChestValueIndex = 4;
constexpr int32_t kChestValue = 500;
// How long after the start of the fanfare the ambience that OpenChest stopped is replaced.
constexpr int32_t kFanfareAmbienceDelay = 19000;

// The codes of the huts' step callback.
enum : int32_t {
    // Step handles these in one switch with kKzCodeDoorOn and kKzCodeDoorOff, so a new value must
    // differ from those two as well; a clash would not compile.
    kCodeShowChest = 110,
    kCodeTreasureAmbience = 111,
    kCodeCombatAmbience = 112,
};

} // namespace

KzIslandInteriorRoom::KzIslandInteriorRoom(KzRoomServices* services, KzIsland island)
    : KzRoom(services), info(KzIslandOf(island)), talk(services, {&TalkScript, &TalkEnter}) {
    gInterior = this;
}

// Leaves the pointer alone if another hut room has registered itself, as can happen when the hero
// walks through an inner door from hut to hut.
KzIslandInteriorRoom::~KzIslandInteriorRoom() {
    if (gInterior == this) {
        gInterior = nullptr;
    }
}

void KzIslandInteriorRoom::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

void KzIslandInteriorRoom::Init(int32_t restored) {
    // Kept for later: PlaceGuards uses it to choose between finding and making guards, and
    // OnViewChanged to leave out the entry script.
    restoredEntry = restored;
    roomTree = services->CreateMessageTree(info.hutTree);
    nameTree = services->CreateMessageTree(kKzNameTree);
    islandTree = services->CreateMessageTree(kKzIslandTree);
    hero = services->game->hero;
    if (hero != nullptr) {
        hero->attackCallback = &OnHeroHit;
    }
    std::fill(std::begin(guards), std::end(guards), 0);
    KzClampIslandCounters(State(), info);

    State().reachDistance = kKzIslandReach;
    if (services->combat != nullptr) {
        services->combat->noBattleMusic = 1;
    }
    // The hut rooms always count as dangerous.
    services->SetRoomMessages(roomTree, static_cast<int32_t>(info.hutTable.size()), info.hutTable.data(), 0);
    KzPreloadDoorSounds(services);

    // Without a room host the number is 0. A number the island's table does not know leaves hasHut
    // false and a default hut record, so code that uses the record has to ask hasHut first. This
    // must be settled before PlaceGuards and ChestHut.
    roomNumber = services->game->roomHost != nullptr ? services->game->roomHost->room : 0;
    const std::optional<KzHut> found = KzHutOf(info, roomNumber);
    hasHut = found.has_value();
    hut = found.value_or(KzHut{});

    PlaceGuards();

    // The chest stands there only while the first rite is under way; at other times the pointer
    // stays null. It does not depend on the guards, so it is there from the start of the visit.
    if (ChestHut() && KzRiteUnderWay(State())) {
        chest = services->CreateNpc(kChestKind, "Chest", info.chestEntry, &OnChestEvent);
        if (chest != nullptr) {
            chest->SetMessageTree(islandTree, kChestNoun);
            chest->scale = kChestScale;
        }
    }
}

// Chooses the ambience by the hut's counter, then fills the room with guards. The counter drops at
// each death and Shutdown removes the characters, so a hut left with 3 of its 4 men gets 3 on the
// next visit, at entries 1 to 3.
void KzIslandInteriorRoom::PlaceGuards() {
    // A room the loader maps to the module without a counter of its own
    // (no door leads there) is an empty hut.
    if (!hasHut || !KzIslandOccupied(State(), info)) {
        KzIslandDebug(services, "%s - Interior=%d, empty", info.name, roomNumber);
        services->StartAmbience(0, 1000, 1000);
        return;
    }
    const int32_t n = Counter();
    // The guarded chest hut has its own opening: the old ambience fades, the stinger plays, and
    // the treasure ambience follows through Step. Other huts start one directly, 15 with guards
    // and 8 without.
    if (ChestHut() && n > 0) {
        services->StopAmbience(3000);
        if (KzScript* script = NewScript(5)) {
            script->AddPlaySound(kKzFromStart, 0, kKzSoundStinger, 1.0, kKzPlayOnce, nullptr);
            KzPushCode(script, kKzWithPrevious, 1700, kCodeTreasureAmbience);
            script->Start();
        }
    } else {
        services->StartAmbience(n > 0 ? 15 : 8, 2000, 2000);
    }
    const char* name = nameTree != nullptr ? nameTree->GetText(45, 4, 1, 1) : nullptr;
    guardName = name != nullptr ? name : "";
    KzIslandDebug(services, "%s - Interior=%d, Guards=%d", info.name, roomNumber, n);

    if (restoredEntry != 0) {
        // Walks over every slot, not just n: the counter no longer includes the dead, but their
        // bodies are in the saved world and need their callbacks and fallen texts again. Ids that
        // are not found come back null and are skipped.
        for (int32_t j = 0; j < kGuardSlots; ++j) {
            KzCharacter* guard = FindCharacter(info.firstHutGuardId + j);
            KeepGuard(j, guard);
            if (guard != nullptr) {
                guard->SetMessageTree(islandTree, guard->IsAlive() ? kLivingNoun : kFallenNoun);
            }
        }
        return;
    }
    for (int32_t j = 0; j < n; ++j) {
        KzMonster* guard = services->FindOrCreateMonster(
            KzMonsterSetup{info.firstHutGuardId + j, kKzGuardKind, guardName, j + 1, &OnGuardEvent});
        // One guard that could not be made does not stop the others; his slot stays 0.
        if (guard == nullptr) {
            continue;
        }
        KeepGuard(j, guard);
        guard->SetCombatState(kFighting);
        guard->SetMessageTree(islandTree, kLivingNoun);
        if (ChestHut()) {
            // The chest's guards fight harder.
            guard->SetCombatValue(kChestValueIndex, kChestValue, 0);
            if (KzStats* stats = static_cast<KzCharacter*>(guard)->GetStats()) {
                stats->Rescale(1.0);
            }
        }
    }
}

// Returns null both for an unknown id and for an object that is not a character, which keeps the
// cast below valid.
KzCharacter* KzIslandInteriorRoom::FindCharacter(int32_t id) const {
    KzWorldObject* object = services->FindRoomObject(id);
    return object != nullptr && object->type == kKzCharacterType ? static_cast<KzCharacter*>(object)
                                                                 : nullptr;
}

// Both callbacks go on together here: the notify hook guards the search and the death callback
// lowers the counter. The stored id is what Shutdown uses to find and delete the man.
void KzIslandInteriorRoom::KeepGuard(int32_t j, KzCharacter* guard) {
    if (guard == nullptr || j < 0 || j >= kGuardSlots) {
        return;
    }
    guards[j] = guard->id;
    guard->notifyHook = &OnGuardEvent;
    guard->deathCallback = &OnGuardDied;
}

KzScript* KzIslandInteriorRoom::NewScript(int32_t capacity) {
    KzScript* script = services->CreateScript(capacity);
    if (script != nullptr) {
        script->SetCallback(&OnScriptStep);
    }
    return script;
}

// The index is cast to an unsigned type, so a negative one turns into a huge number and fails the
// same size test as one that is too large. Both read as an empty hut.
int32_t KzIslandInteriorRoom::Counter() const {
    if (!hasHut) {
        return 0;
    }
    const std::span<int32_t> counters = KzHutCounters(services->state, info);
    const auto k = static_cast<size_t>(hut.counter);
    return k < counters.size() ? counters[k] : 0;
}

// Stops at 0, so more deaths than the counter holds cannot push it below zero.
void KzIslandInteriorRoom::LowerCounter() {
    const std::span<int32_t> counters = KzHutCounters(services->state, info);
    const auto k = static_cast<size_t>(hut.counter);
    if (hasHut && k < counters.size() && counters[k] > 0) {
        --counters[k];
    }
}

void KzIslandInteriorRoom::OnCombatEnd(int32_t) {
    services->StartAmbience(8, 2000, 2000);
}

// The entry script belongs to walking in. A restored game starts with the hero already inside, so
// it is left out, and later views of the same visit are stopped by entryPlayed.
void KzIslandInteriorRoom::OnViewChanged(int32_t) {
    if (restoredEntry != 0 || entryPlayed || !hasHut) {
        return;
    }
    entryPlayed = true;
    PlayEntryScript();
}

// Shuts the door the hero has just come through, on both sides. Which door that is follows from
// the previous room: from the exterior it is the outer door, from elsewhere the inner one, and a
// hut with no outer door uses the inner one in either case.
void KzIslandInteriorRoom::PlayEntryScript() {
    const bool throughInner =
        hut.innerDoorId != 0 && (hut.doorId == 0 || services->game->previousRoom != info.exteriorRoom);
    if (throughInner && info.island == KzIsland::kParos) {
        // Paros's inner door has a sound of its own.
        KzPlayDoor(services, hut.innerRoom, hut.innerFarId, kDoorShut, kKzSoundInnerDoor);
        KzScript* script = NewScript(8);
        if (script == nullptr) {
            return;
        }
        KzPushCode(script, kKzFromStart, 0, kKzCodeDoorOn);
        script->AddBlockInput(kKzAfterPrevious, 0);
        // The sound runs as a step of its own beside the moving door, so the animation below is
        // given 0 for its sound.
        script->AddPlaySample(kKzAfterPrevious, 0, kKzSoundInnerDoor, 1.0, kKzPlayOnce);
        script->AddAnimateToFrame(kKzWithPrevious, 1000, KzFindDoor(services, -1, hut.innerDoorId), kDoorShut,
                                  0, 0);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        KzPushCode(script, kKzAfterPrevious, 0, kKzCodeDoorOff);
        script->Start();
        return;
    }
    // From here on the two ways in differ only in the door that is moved and in its far side, so
    // one script serves both.
    int32_t hutDoor = hut.doorId;
    if (throughInner) {
        KzPlayDoor(services, hut.innerRoom, hut.innerFarId, kDoorShut, KzPickDoorCloseSound(services));
        hutDoor = hut.innerDoorId;
    } else {
        KzPlayDoor(services, info.exteriorRoom, info.firstDoorId + hut.doorIndex,
                   info.entryOpensFarDoor ? kDoorOpen : kDoorShut, KzPickDoorCloseSound(services));
    }
    KzScript* script = NewScript(7);
    if (script == nullptr) {
        return;
    }
    // The on code, blocked input, the door, free input and the off code form one bracket. Dropping
    // the last step would leave doorScript at 1 and the hero's attackers without strength for the
    // rest of the visit.
    KzPushCode(script, kKzFromStart, 0, kKzCodeDoorOn);
    script->AddBlockInput(kKzAfterPrevious, 0);
    script->AddAnimateToFrame(kKzAfterPrevious, info.entryCloseDelay, KzFindDoor(services, -1, hutDoor),
                              kDoorShut, KzPickDoorCloseSound(services), 0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    KzPushCode(script, kKzAfterPrevious, 0, kKzCodeDoorOff);
    script->Start();
}

// Returns 0 when the room has handled the event and 1 to leave it to the engine. The query answers
// for every noun in the hut table, so the hero also turns to things that are not doors.
int32_t KzIslandInteriorRoom::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr) {
        return 1;
    }
    const int32_t noun = event->noun;
    if (type == KzQueryOf(kKzEventAct)) {
        const bool listed = std::any_of(info.hutTable.begin(), info.hutTable.end(),
                                        [noun](const KzRoomTableEntry& entry) { return entry.key == noun; });
        if (listed) {
            event->turnAround = 1;
        }
        return 1;
    }
    if (type == kKzEventCastSpell) {
        if (event->verb != kKzIslandSpellCode) {
            return 1;
        }
        services->Say(islandTree, 1, 8, kSpellLine, nullptr, 0, nullptr, -1, nullptr);
        return 0;
    }
    // Noun 0 is turned away early, because unused nouns in the hut record may be 0 and would
    // otherwise match it.
    if (type != kKzEventAct || noun == 0) {
        return 1;
    }
    if (hasHut && hut.doorId != 0 && noun == hut.doorNoun) {
        // The hero comes out at entry doorIndex + 1 of the exterior, so door 0 leads to entry 1.
        LeaveHut(hut.doorIndex + 1, hut.doorId);
        return 0;
    }
    if (hasHut && hut.innerDoorId != 0 && noun == hut.innerNoun) {
        // A hut marked for the talk tries that first. A result of 0 means no conversation began,
        // and the door then opens as usual.
        if (!hut.innerTalk || StartInnerTalk() == 0) {
            GoThroughInnerDoor();
        }
        return 0;
    }
    // Taken and dropped: acting on this noun does nothing, and the engine does not see it either.
    if (info.quietHutNoun != 0 && noun == info.quietHutNoun) {
        return 0;
    }
    return 1;
}

// Starts the talk only while the first rite is under way and the chest hut still has guards. The
// counter asked is the chest hut's and not this room's, since those are the men behind the door.
int32_t KzIslandInteriorRoom::StartInnerTalk() {
    const std::span<int32_t> counters = KzHutCounters(State(), info);
    const auto chestCounter = static_cast<size_t>(info.chestCounter);
    if (!KzRiteUnderWay(State()) || chestCounter >= counters.size() || counters[chestCounter] <= 0) {
        return 0;
    }
    KzHutDoorTalk::Door door;
    door.targetRoom = hut.innerRoom;
    door.doorId = hut.innerDoorId;
    door.farRoom = hut.innerRoom;
    door.farId = hut.innerFarId;
    // The door codes keep their defaults, kKzCodeDoorOn and kKzCodeDoorOff, which are the ones
    // this room's Step answers to.
    door.inner = true;
    return talk.Start(islandTree, door);
}

void KzIslandInteriorRoom::GoThroughInnerDoor() {
    // Picked once and used twice, so both sides of the door open with the same sound.
    const int32_t open = KzPickDoorOpenSound(services);
    KzPlayDoor(services, hut.innerRoom, hut.innerFarId, kDoorOpen, open);
    KzScript* script = NewScript(8);
    if (script == nullptr) {
        return;
    }
    KzPushCode(script, kKzFromStart, 0, kKzCodeDoorOn);
    script->AddBlockInput(kKzAfterPrevious, 0);
    script->AddAnimateToFrame(kKzAfterPrevious, 100, KzFindDoor(services, -1, hut.innerDoorId), kDoorOpen, 0,
                              0);
    script->AddPlaySample(kKzWithPrevious, 800, open, 1.0, kKzPlayOnce);
    script->AddRoomChange(kKzAfterPrevious, 500, hut.innerRoom, 0, hut.innerEntry, 0);
    script->Start();
}

// Opens the outer door on both sides and changes to the exterior. The exterior then knows this hut
// as the previous room and shuts the door behind the hero on its first view. The island's table
// decides the far side's sound and whether the change waits 500 or comes at once.
void KzIslandInteriorRoom::LeaveHut(int32_t entry, int32_t doorId) {
    const int32_t farSound =
        info.leaveWithCloseSound ? KzPickDoorCloseSound(services) : KzPickDoorOpenSound(services);
    KzPlayDoor(services, info.exteriorRoom, info.firstDoorId + hut.doorIndex, kDoorOpen, farSound);
    KzScript* script = NewScript(8);
    if (script == nullptr) {
        return;
    }
    KzPushCode(script, kKzFromStart, 0, kKzCodeDoorOn);
    script->AddBlockInput(kKzAfterPrevious, 0);
    script->AddAnimateToFrame(kKzAfterPrevious, 0, KzFindDoor(services, -1, doorId), kDoorOpen, 0, 0);
    script->AddPlaySample(kKzWithPrevious, 800, KzPickDoorOpenSound(services), 1.0, kKzPlayOnce);
    script->AddRoomChange(kKzAfterPrevious, info.exitAtOnce ? 0 : 500, info.exteriorRoom, 0, entry, 0);
    script->Start();
}

uint32_t KzIslandInteriorRoom::OnScriptStep(KzScriptAtom* atom) {
    if (gInterior == nullptr) {
        return atom->Execute();
    }
    return gInterior->Step(atom);
}

// The room's codes are done once their case has run; a code not listed is an ordinary atom and
// runs its own action. ShowChestContents sits here so that the page opens only when the script has
// got past the lid's animation.
uint32_t KzIslandInteriorRoom::Step(KzScriptAtom* atom) {
    switch (atom->code) {
    case kCodeShowChest:
        ShowChestContents();
        break;
    case kCodeTreasureAmbience:
        services->StartAmbience(18, 1000, 1000);
        break;
    case kCodeCombatAmbience:
        services->StartAmbience(8, 1000, 1000);
        break;
    case kKzCodeDoorOn:
        doorScript = 1;
        break;
    case kKzCodeDoorOff:
        doorScript = 0;
        break;
    default:
        return atom->Execute();
    }
    return kKzAtomDone;
}

// While a door script runs the hero cannot defend himself, so the attack is kept but its strength
// is set to 0.
int32_t KzIslandInteriorRoom::OnHeroHit(KzCharacter*, KzAttackRecord* attack, int32_t*) {
    if (gInterior != nullptr && gInterior->doorScript != 0 && attack != nullptr) {
        attack->strength = 0;
    }
    return 1;
}

// The counter is part of the game state, so the loss lasts beyond this visit. The body switches to
// the fallen texts at once, though searching it may still be refused.
int32_t KzIslandInteriorRoom::OnGuardDied(KzCharacter* guard) {
    if (gInterior == nullptr) {
        return 1;
    }
    gInterior->LowerCounter();
    if (guard != nullptr) {
        guard->SetMessageTree(gInterior->islandTree, kFallenNoun);
    }
    return 1;
}

// With three guards and two of them down the counter is 1 and a search is refused; after the third
// falls it is 0 and 1 is returned, which leaves the search to the engine. Events of living guards
// go through untouched.
int32_t KzIslandInteriorRoom::OnGuardEvent(KzCharacter* guard, int32_t code, KzRoomEvent*) {
    if (gInterior == nullptr || guard == nullptr || code != kKzEventAct || guard->IsAlive() ||
        gInterior->Counter() <= 0) {
        return 1;
    }
    // No searching while guards of the hut are left.
    gInterior->services->Say(gInterior->islandTree, kFallenNoun, 4, kRefusedLine, nullptr, 0, nullptr, -1,
                             nullptr);
    return 0;
}

int32_t KzIslandInteriorRoom::OnChestEvent(KzCharacter*, int32_t code, KzRoomEvent* event) {
    if (gInterior == nullptr) {
        return 1;
    }
    KzIslandInteriorRoom& room = *gInterior;
    if (code == kKzEventLook) {
        room.services->Say(room.islandTree, kChestNoun, 1, 0, nullptr, 0, nullptr, -1, nullptr);
        return 0;
    }
    // The spell counts both as a query and as the cast itself, and the event is tested for null
    // before its verb is read.
    const bool spell = (code == KzQueryOf(kKzEventCastSpell) || code == kKzEventCastSpell) &&
                       event != nullptr && event->verb == kKzIslandSpellCode;
    if (code == kKzEventAct || spell) {
        room.OpenChest(); // the spell's query opens it without the walk
        return 0;
    }
    return 1;
}

// Refuses first, so a hero who cannot act just now does not use up the chest's first opening. Then
// it plays the fanfare if this is that first time, and in either case lifts the lid and shows the
// contents.
void KzIslandInteriorRoom::OpenChest() {
    if (KzHeroMotionRefuses(hero)) {
        services->Say(islandTree, kChestNoun, 4, kRefusedLine, nullptr, 0, nullptr, -1, nullptr);
        return;
    }
    if (!State().Flag(info.chestOpenedFlag)) {
        // Set in the game state right away, so opening the chest again, even on a later visit,
        // brings no second fanfare.
        State().SetFlag(info.chestOpenedFlag, true);
        services->StopAmbience(2000);
        if (KzScript* script = NewScript(4)) {
            // The script gets the address of the fanfare member to hand the sound back; Shutdown
            // needs that pointer to let the sound go.
            script->AddPlaySound(kKzFromStart, 0, kKzSoundFanfare, 1.0, kKzPlayOnce,
                                 reinterpret_cast<void**>(&fanfare));
            KzPushCode(script, kKzWithPrevious, kFanfareAmbienceDelay, kCodeCombatAmbience);
            script->Start();
        }
    }
    // A second script, so that the long wait for the ambience in the first does not hold up the
    // lid.
    KzScript* script = NewScript(info.island == KzIsland::kTinos ? 6 : 4);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddAnimate(kKzAfterPrevious, 0, chest, kChestOpens, -1);
    KzPushCode(script, kKzAfterPrevious, 0, kCodeShowChest);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

void KzIslandInteriorRoom::ShowChestContents() {
    KzPage* page = services->CreateInventoryPage(info.chestHolder, 1);
    if (page == nullptr) {
        return;
    }
    // The page's type is checked before the cast. The completion has to be set before the page is
    // shown, since it is what shuts the chest afterwards.
    if (page->PageType() == kKzPageInventory) {
        static_cast<KzInventoryPage*>(page)->SetCompletion(&OnChestClosed, 0);
    }
    services->ShowPage(page);
}

// Goes through gInterior and not a stored pointer, so a page closed after the room has gone does
// nothing.
void KzIslandInteriorRoom::OnChestClosed(void*, KzCallbackArg) {
    if (gInterior != nullptr) {
        gInterior->ShutChest();
    }
}

// The reward depends on the token being in the inventory when the page closes. A hero who leaves
// it in the chest gets nothing yet and can come back for it, since the test is made at every
// closing. The lid is shut either way.
void KzIslandInteriorRoom::ShutChest() {
    KzHeroStats* stats = services->heroStats;
    // The first token flag stands for the whole reward. The list is tested for being empty
    // beforehand, because front() on an empty one is undefined.
    const bool first = !info.tokenFlags.empty() && !State().Flag(info.tokenFlags.front());
    if (first && stats != nullptr && services->inventory != nullptr &&
        services->inventory->Find(info.token, 0) != nullptr) {
        // Naxos adds a score for a token won without raising the alarm; once the alarm flag is set
        // this part is left out and the rest is still given.
        if (info.island == KzIsland::kNaxos && !State().Flag(kKzFlagNaxosAlarm)) {
            stats->ScoreFlag(kKzFlagNoAlarmNaxos);
        }
        for (const int32_t flag : info.tokenFlags) {
            stats->ScoreFlag(flag);
        }
        stats->AddExperience(kTokenExperience);
        services->Say(islandTree, 1, 8, kTokenLine, nullptr, 0, nullptr, -1, nullptr);
    }
    KzScript* script = NewScript(4);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddAnimate(kKzAfterPrevious, 0, chest, kChestShuts, -1);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// Lends the talk a script with this room's callback, so the door codes it pushes arrive at Step.
KzScript* KzIslandInteriorRoom::TalkScript(int32_t capacity) {
    return gInterior != nullptr ? gInterior->NewScript(capacity) : nullptr;
}

void KzIslandInteriorRoom::Shutdown() {
    // Comes first because an open conversation may still use islandTree, which is deleted further
    // down.
    talk.End();
    if (fanfare != nullptr) {
        // Let go: a fanfare still playing fades out and goes at its end.
        fanfare->Channel().keep = 0;
        // A fanfare still sounding must not be deleted here, so it is faded and left to end by
        // itself; a silent one is deleted on the spot. Either way the room forgets the pointer.
        if (fanfare->IsPlaying() != 0) {
            fanfare->FadeTo(0.0, 500, 1);
        } else {
            delete fanfare;
        }
        fanfare = nullptr;
    }
    delete chest;
    chest = nullptr;
    delete roomTree;
    delete nameTree;
    delete islandTree;
    roomTree = nameTree = islandTree = nullptr;
    for (int32_t& id : guards) {
        if (id != 0) {
            delete FindCharacter(id);
            id = 0;
        }
    }
    // Clears the callback only if it is still this room's, so that one another room has put on the
    // hero in the meantime is not lost.
    if (KzHero* own = services->game->hero; own != nullptr && own->attackCallback == &OnHeroHit) {
        own->attackCallback = nullptr;
    }
    hero = nullptr;
}
