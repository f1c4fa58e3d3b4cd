/*
 * Runs a hallway whose doors the hero can enter by, listen at and open while guards and sentinels
 * watch him. Init fixes a mode from the game flags and fills the character slots, from the saved
 * ids, from the session's world objects or by making new monsters. Guard target callbacks keep a
 * shared count of sightings, which decides the alarm sound, the ambience and what the hero is
 * refused. HandleEvent turns his actions into scripts, and the codes in those scripts come back
 * through OnScriptStep to RunCode. The static hooks reach the room through Current, so Shutdown
 * detaches the hero's hooks and empties the slots before the message trees go.
 */
#include "scenes/labyrinth/stage510/KzStage510Room.h"

#include "game/world/KzAttack.h"
#include "scenes/framework/KzHeldSound.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomObjects.h"

namespace {

constexpr int32_t kRoomFile = 510;
constexpr int32_t kNameFile = 199;
constexpr int32_t kTextOnly = -1;

// Set by OnGuardTarget at the first sighting. Init copies it to alertAtEntry on a fresh entry, so
// an alarm raised during the visit does not change the mode or what Sneaks answers.
constexpr int32_t fCombatAlert = 110;
constexpr int32_t fking20 = 258;
constexpr int32_t fking22 = 260;
constexpr int32_t fRiteSevenBegun = 401;
constexpr int32_t pfDidBlackJack = 610;
constexpr int32_t pfMinos = 655;
constexpr int32_t pfMinosStealth = 657;

// FindSaved takes a character with this motion for a dead one and gives it only the dead guard's
// messages.
constexpr int32_t kNoMotion = 0x8000;
constexpr int32_t kSentinelKind = 76;
// Five doors follow each other from here, 166 to 170, in the order of doors[]; object 171 is
// looked up separately.
constexpr int32_t kFirstDoorObject = 166;
constexpr int32_t kObject171 = 171;
constexpr int32_t kFirstNetworkGuard = 172;
constexpr int32_t kNetworkGuards = 8;
constexpr int32_t kPicture = 510000;

// Message keys of the characters (tree 510).
constexpr int16_t kGuardKey = 32;
constexpr int16_t kGuardDeadKey = 36;
constexpr int16_t kFirstSentinelKey = 34;
constexpr int16_t kSecondSentinelKey = 35;

// Verbs.
constexpr int16_t kLineVerb = 101;
constexpr int16_t kBlackjackVerb = 103;
constexpr int16_t kOpenVerb = 143;
constexpr int16_t kSentinelSpellVerb = 145;
constexpr int16_t kBanishVerb = 176;
constexpr int16_t kSenseVerb = 209;

// OnScriptStep tests for the range from the first code to the last, so a new code must lie inside
// it and the two ends must stay the lowest and the highest. An atom of a room script with a code
// in this range never reaches its own Execute.
enum Code : int32_t {
    kStopPatroller = 110,
    kLineAnchored = 111,
    kResumePatrol = 112,
    kReplayAction = 113,
    kKnockOut = 114,
};

// The doors the hero opens: noun, object index, standing point, approach,
// a released guard's start, region, sounds.
struct Door {
    int16_t noun;
    // Index into doors[]: 4, for instance, is world object 170.
    int32_t object;
    int32_t stand;
    // Entry point where the hero knocks, and to which a released guard walks out.
    int32_t approach;
    // -1 for door 9, which releases no guard; OperateDoor returns from that branch before it uses
    // the start.
    int32_t start;
    int32_t region;
    int32_t opens;
    int32_t closes;
};
constexpr Door kDoors[] = {
    {1, 0, 6, 39, 11, 251, 60371, 60365},
    {8, 1, 7, 40, 12, 240, 60369, 60366},
    {9, 4, 10, 44, -1, 86, 60371, 60365},
};

const Door* DoorOf(int32_t noun) {
    for (const Door& door : kDoors) {
        if (door.noun == noun) {
            return &door;
        }
    }
    return nullptr;
}

// The entrance doors by entry point 1-5: sounds, region, where the hero walks.
struct Entrance {
    int32_t opens;
    int32_t closes;
    int32_t region;
    int32_t walkTo;
};
// Row k belongs to entry point k + 1. Entry 3 is row 2: sounds 60372 and 60367, region 90, and a
// walk to point 8.
constexpr Entrance kEntrances[] = {
    {60371, 60365, 94, 6}, {60369, 60366, 87, 7},  {60372, 60367, 90, 8},
    {60372, 60367, 85, 9}, {60371, 60365, 86, 10},
};

// Pairs of entry point and noun: 6 with 1, 7 with 8 and 10 with 9 agree with the standing points
// in kDoors. Init passes the length as a plain 6, so a new row needs that number changed too.
constexpr KzRoomTableEntry kApproaches[] = {{6, 1}, {7, 8}, {8, 7}, {9, 6}, {10, 9}, {32, 4}};
// Holds the region of each row of kEntrances. A door's script unblocks its region for the passage
// and blocks it again behind whoever went through.
constexpr int32_t kBlockedAtEntry[] = {94, 87, 86, 90, 85, 91};
constexpr int32_t kNetworkEntries[kNetworkGuards] = {16, 37, 28, 27, 18, 17, 24, 23};

// Where the hero walks to listen at a door, by noun.
int32_t ListeningPoint(int32_t noun) {
    switch (noun) {
    case 1:
        return 39;
    case 4:
        return 38;
    case 6:
        return 3;
    case 7:
        return 4;
    case 8:
        return 2;
    case 9:
        return 44;
    default:
        return -1;
    }
}

// Must name the same nouns as kDoors, since OperateDoor does nothing for a noun without a row
// there.
bool IsDoorNoun(int32_t noun) {
    return noun == 1 || noun == 8 || noun == 9;
}

bool IsWallNoun(int32_t noun) {
    return noun == 4 || noun == 6 || noun == 7;
}

// The characters the room keeps are guards, sentries and sentinels of
// these kinds, monsters all.
KzMonster* Monster(KzWorldObject* object) {
    // 76 is the sentinels' kind and 86 to 88 are the guards' kinds by difficulty. Kind 74 passes
    // here too, but FindSaved does not accept it from a saved id.
    return KzAsMonsterOfKinds(object, {74, 76, 86, 87, 88});
}

} // namespace

KzStage510Room::~KzStage510Room() {
    // Cleared only while it still points here, so a room that has already taken over as the
    // current one is left in place.
    if (gKzRoom == this) {
        gKzRoom = nullptr;
    }
}

// The cast relies on the current room being this one. The hooks test the result for null, because
// they can be called when there is no room.
KzStage510Room* KzStage510Room::Current() {
    return static_cast<KzStage510Room*>(gKzRoom);
}

// Hands out the live block, not a copy. Init with a nonzero restored takes the ids and the entry
// alert as they stand in it.
void KzStage510Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

int32_t KzStage510Room::Say(int32_t noun, int32_t verb, int32_t condition) {
    return services->Say(tree510, noun, verb, condition, nullptr, 0, nullptr, kTextOnly, nullptr);
}

// May return null, which the callers check. The callback set here is what brings the room's own
// codes to RunCode, so a script using AddCode has to be made by this method.
KzScript* KzStage510Room::NewScript(int32_t capacity) {
    KzScript* script = services->CreateScript(capacity);
    if (script != nullptr) {
        script->SetCallback(OnScriptStep);
    }
    return script;
}

void KzStage510Room::AddCode(KzScript* script, uint32_t cond, int32_t delay, int32_t code,
                             const void* target) {
    script->AddAtom(cond, delay, code, KzScriptPtr(target), {}, {}, {}, {});
}

int32_t KzStage510Room::KindOfGuard() const {
    // The difficulty is a word of the saved game: clamped to its range.
    int32_t d = services->state.difficulty;
    d = d < 0 ? 0 : (d > 100 ? 100 : d);
    // Thirds of the range: 0 to 33 gives 86, 34 to 67 gives 87 and 68 to 100 gives 88. Difficulty
    // 50, for example, is 50 / 34 = 1, so kind 87.
    const int32_t kind = 86 + d / 34;
    return kind > 88 ? 88 : kind;
}

// 4 is a network game, 1 a visit before flag 401 is set, 2 one after it without an alert at entry,
// and 3 one after it with an alert. It reads alertAtEntry, so Init must settle that first.
int32_t KzStage510Room::ChooseMode() const {
    if (services->network != nullptr && services->network->IsNetworkGame()) {
        return 4;
    }
    if (services->state.Flag(fRiteSevenBegun)) {
        return state.alertAtEntry != 0 ? 3 : 2;
    }
    return 1;
}

// True only when the hero has both skills and the alert was off at entry. An alarm raised later
// does not turn this off, so RunCode can put him back to motion 7 after a knockout.
bool KzStage510Room::Sneaks() const {
    return services->heroStats != nullptr && services->heroStats->HasSkills12And13() &&
           state.alertAtEntry == 0;
}

// The order matters. The state block is settled before Sneaks and ChooseMode read it, the slots
// are emptied before FindSaved or the roster fills them, and the mode is known before FindSaved,
// which derives ownership from it.
void KzStage510Room::Init(int32_t restored) {
    hero = services->game->hero;
    tree510 = services->CreateMessageTree(kRoomFile);
    services->SetRoomMessages(tree510, 6, kApproaches, services->state.Flag(fRiteSevenBegun) ? 0 : 1);
    tree199 = services->CreateMessageTree(kNameFile);
    spellPending = 0;
    alarmCount = 0;
    for (int32_t region : kBlockedAtEntry) {
        services->BlockRegion(region);
    }
    if (hero != nullptr) {
        hero->notifyHook = OnHeroEvent;
        hero->deathCallback = OnHeroDeath;
        // Height above 1.0 counts as being up, where the line no longer starts a climb. Without a
        // hero the flag keeps its earlier value.
        heroUp = hero->position.z > 1.0 ? 1 : 0;
    }
    if (restored == 0) {
        state = KzStage510State{};
        state.alertAtEntry = services->state.Flag(fCombatAlert) ? 1 : 0;
    } else {
        // The block may come from a saved game, so any nonzero value is brought to 1 before the
        // code below uses it.
        state.alertAtEntry = state.alertAtEntry != 0 ? 1 : 0;
        state.reservedWord = 0;
    }
    if (Sneaks() && hero != nullptr) {
        hero->SetMotion(7);
    }
    // MakeGuard uses this kind, so it has to be set before the roster is made.
    guardKind = KindOfGuard();
    services->AddCombatEvent(nullptr, 43, 0);
    // Zeroed on a restored visit as well, because FindSaved counts the living guards of each door
    // afresh; a count kept from the save would be added to.
    state.doorEightReleased = 0;
    state.doorOneReleased = 0;
    for (int32_t slot = 0; slot < kStage510Slots; ++slot) {
        characters[slot] = nullptr;
        own[slot] = 0;
    }
    mode = ChooseMode();
    if (restored != 0) {
        FindSaved();
    }
    // Only a fresh entry in mode 1 costs the 100 experience, so loading a saved game does not
    // charge it again.
    if (mode == 1 && restored == 0 && services->heroStats != nullptr &&
        services->heroStats->HasSkills12And13()) {
        services->heroStats->AddExperience(-100);
    }
    if (restored == 0) {
        if (mode == 4) {
            FindNetworkGuards();
        } else {
            MakeRoster();
        }
    }
    if ((services->state.Flag(fking20) || services->state.Flag(fking22)) && services->combat != nullptr) {
        services->combat->noBattleMusic = 1;
    }
    // Scoring and the autosave come last, when the roster exists and its ids are in the state
    // block. A restored visit does neither.
    if (restored == 0) {
        if (services->heroStats != nullptr) {
            services->heroStats->ScoreFlag(pfMinos);
        }
        services->game->Autosave();
    }
}

// A saved game's ids: each names a character of the room of a guard's or a
// sentinel's kind, and no other slot's; anything else is cleared. The guards
// of each door are counted again from what is found, so that the limit of
// five per door holds.
void KzStage510Room::FindSaved() {
    // An id held by an earlier slot is taken: with ids 5, 0, 5 the third slot is cleared and the
    // first keeps the character. Ids of zero or below are never looked up.
    for (int32_t slot = 0; slot < kStage510Slots; ++slot) {
        const int32_t id = state.characterIds[slot];
        bool taken = false;
        for (int32_t other = 0; other < slot && id > 0; ++other) {
            taken = taken || state.characterIds[other] == id;
        }
        auto* found = id > 0 && !taken ? Monster(services->FindRoomObject(id)) : nullptr;
        const bool fits = found != nullptr && (found->typeCode == kSentinelKind ||
                                               (found->typeCode >= 86 && found->typeCode <= 88));
        if (!fits) {
            state.characterIds[slot] = 0;
            continue;
        }
        characters[slot] = found;
        own[slot] = mode != 4 ? 1 : 0; // a network visit's guards stay with the world
        // A dead character keeps its slot and its ownership but gets no hooks, and it is not
        // counted among its door's released guards.
        if (found->motion.motion == kNoMotion) {
            found->SetMessageTree(tree510, kGuardDeadKey);
            continue;
        }
        SetUpGuard(slot, found);
        // Door one is tested first, so its slots must lie above those of door eight; otherwise
        // door eight's guards would be counted for door one.
        if (slot >= kDoorOneFirst) {
            ++state.doorOneReleased;
        } else if (slot >= kDoorEightFirst) {
            ++state.doorEightReleased;
        }
    }
}

// Returns null and leaves the slot untouched when the monster cannot be made. On success the room
// owns the guard, and its id is in the state block at once, so a save made from then on can find
// it again.
KzCharacter* KzStage510Room::MakeGuard(int32_t slot, int32_t entry, int32_t name) {
    const char* text = tree199 != nullptr ? tree199->GetText(name, 4, 1, 1) : nullptr;
    KzCharacter* guard = services->CreateMonster(guardKind, text != nullptr ? text : "", entry, OnGuardEvent);
    if (guard == nullptr) {
        return nullptr;
    }
    characters[slot] = guard;
    own[slot] = 1;
    SetUpGuard(slot, guard);
    return guard;
}

// Shared by new guards and those found from a save, so both react alike. It writes the id but not
// the ownership, which the caller decides.
void KzStage510Room::SetUpGuard(int32_t slot, KzCharacter* guard) {
    guard->notifyHook = OnGuardEvent;
    guard->targetFilter = OnGuardTarget;
    guard->deathCallback = OnGuardDeath;
    guard->SetMessageTree(tree510, kGuardKey);
    state.characterIds[slot] = guard->id;
}

// Slots 3 and 4 in mode 2, or 6 and 7 in mode 3. OnSentinelEvent and the banishing spell find the
// sentinels by these numbers, so a change in MakeRoster has to be carried over to both.
void KzStage510Room::MakeSentinel(int32_t slot, int32_t entry, bool first) {
    const char* text = tree199 != nullptr ? tree199->GetText(59, 4, 1, 1) : nullptr;
    KzCharacter* sentinel =
        services->CreateMonster(kSentinelKind, text != nullptr ? text : "", entry, OnSentinelEvent);
    if (sentinel == nullptr) {
        return;
    }
    characters[slot] = sentinel;
    own[slot] = 1;
    state.characterIds[slot] = sentinel->id;
    if (auto* monster = Monster(sentinel)) {
        monster->SetCombatState(10);
    }
    // Clamped here because the value below goes into a packed word: it runs from 1950 at
    // difficulty 0 through 1350 at 50 down to 750 at 100, so it stays positive and leaves the top
    // byte alone.
    const int32_t d = services->state.difficulty < 0
                          ? 0
                          : (services->state.difficulty > 100 ? 100 : services->state.difficulty);
    if (auto* combatant = Monster(sentinel)) {
        combatant->SetProperty15(static_cast<int32_t>(0x55u << 24) | (1950 - 12 * d));
        combatant->SendObjectMessage18(3.14, 0.0);
        combatant->SetCombatRanges(-1.0, 50.0, -1.0, -1.0, -1.0, -1.0);
    }
    sentinel->targetFilter = OnGuardTarget;
    sentinel->SetMessageTree(tree510, first ? kFirstSentinelKey : kSecondSentinelKey);
    sentinel->deathCallback = first ? OnFirstSentinelDeath : OnSecondSentinelDeath;
}

// Reads the mode and alertAtEntry, both fixed by Init. Mode 4 makes nobody here, since Init sends
// a network visit to FindNetworkGuards.
void KzStage510Room::MakeRoster() {
    KzCombatant* first = nullptr;
    switch (mode) {
    case 1: {
        // After an alert the first guard starts at another point, and the other two get no patrol
        // and stay where they were made.
        MakeGuard(0, state.alertAtEntry != 0 ? 29 : 25, 53);
        KzCharacter* second = MakeGuard(1, 18, 53);
        KzCharacter* third = MakeGuard(2, 17, 53);
        if (state.alertAtEntry == 0) {
            // Room for exactly the two placements below; another atom needs a larger capacity.
            KzScript* script = NewScript(2);
            if (script != nullptr) {
                if (second != nullptr) {
                    script->AddPlaceAtEntry(kKzFromStart, 0, second, 35, 0);
                }
                if (third != nullptr) {
                    script->AddPlaceAtEntry(kKzFromStart, 0, third, 19, 0);
                }
                script->Start();
            }
            if (auto* c = Monster(second)) {
                c->AddPatrolPoint(36, 2000);
                c->AddPatrolPoint(35, 2000);
            }
            if (auto* c = Monster(third)) {
                c->AddPatrolPoint(20, 2000);
                c->AddPatrolPoint(19, 2000);
            }
        }
        break;
    }
    case 2:
        MakeGuard(0, 30, 53);
        // MakeGuard may return null, and only a guard that exists gets the patrol between 26 and
        // 25.
        first = Monster(MakeGuard(1, 25, 53));
        if (first != nullptr) {
            first->AddPatrolPoint(26, 5000);
            first->AddPatrolPoint(25, 5000);
        }
        MakeGuard(2, 23, 53);
        MakeSentinel(3, 18, true);
        MakeSentinel(4, 17, false);
        break;
    case 3: {
        constexpr int32_t kEntries[] = {16, 37, 25, 29, 24, 23};
        for (int32_t slot = 0; slot < 6; ++slot) {
            MakeGuard(slot, kEntries[slot], 53);
        }
        MakeSentinel(6, 18, true);
        MakeSentinel(7, 17, false);
        break;
    }
    default:
        break;
    }
}

// A network visit: the hallway's guards are the world objects 172-179 that
// the session brought; the room finds them and never makes or deletes them.
void KzStage510Room::FindNetworkGuards() {
    KzScript* script = NewScript(20);
    for (int32_t k = 0; k < kNetworkGuards; ++k) {
        // A missing guard leaves its slot empty and the rest keep their numbers, so guard 172 + k
        // belongs with entry k of the table.
        auto* guard = KzFindRoomCharacter(services, kFirstNetworkGuard + k);
        if (guard == nullptr) {
            continue;
        }
        characters[k] = guard;
        // Not owned: Shutdown only unhooks these and leaves the objects to the world.
        own[k] = 0;
        guard->notifyHook = OnGuardEvent;
        guard->targetFilter = OnGuardTarget;
        if (script != nullptr) {
            script->AddPlaceAtEntry(kKzAfterPrevious, 0, guard, kNetworkEntries[k], 0);
        }
    }
    if (script != nullptr) {
        script->Start();
    }
}

// Needs two things: some guard has the hero as target, and a living character is near him. The
// near one need not be the one that saw him, so distant watchers alone do not stop the hero.
bool KzStage510Room::IsWatched() const {
    if (alarmCount <= 0 || hero == nullptr) {
        return false;
    }
    for (const auto& ref : characters) {
        KzCharacter* c = ref.Get();
        if (c == nullptr || !c->IsAlive()) {
            continue;
        }
        const double dx = c->position.x - hero->position.x;
        const double dy = c->position.y - hero->position.y;
        const double dz = c->position.z - hero->position.z;
        // Distance in space of at most 15 and a height difference below 6. Offsets 9, 12, 0 give
        // 81 + 144 = 225 and count; 0, 0, 6 is close enough but fails the height test, so a guard
        // on another level does not watch.
        if (dx * dx + dy * dy + dz * dz <= 15.0 * 15.0 && (dz < 0 ? -dz : dz) < 6.0) {
            return true;
        }
    }
    return false;
}

// Views.

void KzStage510Room::OnViewChanged(int32_t) {
    KzRoomView* view = services->game->roomHost != nullptr ? services->game->roomHost->currentView : nullptr;
    // Made once and kept over later view changes; without a current view it waits for the next
    // call.
    if (picture == nullptr && view != nullptr) {
        picture = services->CreateGraphic(kPicture);
        if (picture != nullptr) {
            view->AttachGraphic(picture);
        }
    }
    // Looked up before the loop below, because EntranceDoor reads doors[k].
    for (int32_t k = 0; k < 5; ++k) {
        doors[k] = KzFindRoom2D(services, kFirstDoorObject + k);
    }
    object171 = services->FindRoomObject(kObject171);
    KzVector at{};
    for (int32_t k = 0; k < 5 && hero != nullptr; ++k) {
        // The hero standing within 1.0 of one of the entry points 1 to 5 means he came by that
        // door. Standing elsewhere, as after a climb or in the middle of the room, plays no
        // entrance.
        if (KzEntryPosition(services, k + 1, at) && hero->DistanceToPoint(at) <= 1.0) {
            EntranceDoor(k);
            break;
        }
    }
}

// Opens door k, lets the hero walk in and shuts it behind him with input blocked throughout. The
// characters are sent property 17 as 0 before the walk and as 4 once the door is shut. A door
// object that was not found loses only its animation.
void KzStage510Room::EntranceDoor(int32_t k) {
    const Entrance& e = kEntrances[k];
    // The script takes up to nine atoms plus two for each character present: the eight of mode 3
    // make 9 + 16 = 25.
    KzScript* script = NewScript(30);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    if (doors[k] != nullptr) {
        script->AddAnimateToFrame(kKzAfterPrevious, 0, doors[k], -1, 0, 0);
    }
    script->AddPlaySample(kKzWithPrevious, 100, e.opens, 1.0, 0);
    // Init blocked this region, so the hero could not cross the doorway without this; it is
    // blocked again after his walk.
    script->AddUnblockRegion(kKzWithPrevious, 0, e.region);
    for (const auto& ref : characters) {
        if (KzCharacter* c = ref.Get()) {
            script->AddSendProperty17(kKzWithPrevious, 0, c, 0);
        }
    }
    script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, e.walkTo);
    script->AddBlockRegion(kKzAfterPrevious, 0, e.region);
    if (doors[k] != nullptr) {
        script->AddAnimateToFrame(kKzAfterPrevious, 0, doors[k], 0, 0, 0);
    }
    script->AddPlaySample(kKzWithPrevious, 500, e.closes, 1.0, 0);
    for (const auto& ref : characters) {
        if (KzCharacter* c = ref.Get()) {
            script->AddSendProperty17(kKzWithPrevious, 0, c, 4);
        }
    }
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// The alarm.

int32_t KzStage510Room::OnGuardTarget(KzCharacter*, KzCharacter* target) {
    KzStage510Room* room = Current();
    if (room == nullptr) {
        return 1;
    }
    KzRoomServices* s = room->services;
    const bool king = s->state.Flag(fking20) || s->state.Flag(fking22);
    if (target != nullptr) {
        if (++room->alarmCount == 1) {
            // The alarm sounds only if the flag was still clear. On later sightings the flag is
            // set already, and only the ambience may change.
            if (!s->state.Flag(fCombatAlert)) {
                s->state.SetFlag(fCombatAlert, true);
                if (s->ambienceKind != 0) {
                    s->StopAmbience(3000);
                }
                // The sound is made once and kept for the visit; Shutdown lets go of it.
                if (room->alarm == nullptr) {
                    room->alarm = s->CreateSound(60240, 0);
                    room->alarm->Channel().keep = 1;
                }
                // With flag 258 or 260 set, ambience 10 follows when the alarm has played out;
                // otherwise nothing follows it.
                room->alarm->Set(king ? OnAlarmEnded : nullptr, 0);
                room->alarm->Play();
                if (room->hero != nullptr) {
                    // Being seen ends the sneaking that Init may have started with motion 7.
                    room->hero->SetMotion(0);
                }
            } else if (king && s->ambienceKind == 11) {
                s->StartAmbience(10, 1000, 1000);
            }
        }
        return 1;
    }
    // Held at zero, so a guard that gives up a target that was never counted cannot make the count
    // negative and hide the next sighting.
    room->alarmCount = room->alarmCount > 0 ? room->alarmCount - 1 : 0;
    if (room->alarmCount == 0) {
        s->StartAmbience(11, 5000, 5000);
    }
    return 1;
}

void KzStage510Room::OnAlarmEnded(void*, KzCallbackArg) {
    if (KzStage510Room* room = Current()) {
        room->services->StartAmbience(10, 1000, 1000);
    }
}

// From here on the body answers with the dead guard's messages; the slot stays filled, so
// OperateDoor does not reuse it.
int32_t KzStage510Room::OnGuardDeath(KzCharacter* guard) {
    KzStage510Room* room = Current();
    if (room != nullptr && guard != nullptr) {
        guard->SetMessageTree(room->tree510, kGuardDeadKey);
    }
    return 1;
}

int32_t KzStage510Room::OnFirstSentinelDeath(KzCharacter* sentinel) {
    KzStage510Room* room = Current();
    if (room != nullptr && sentinel != nullptr) {
        sentinel->SetMessageTree(room->tree510, 37);
    }
    return 1;
}

int32_t KzStage510Room::OnSecondSentinelDeath(KzCharacter* sentinel) {
    KzStage510Room* room = Current();
    if (room != nullptr && sentinel != nullptr) {
        sentinel->SetMessageTree(room->tree510, 38);
    }
    return 1;
}

// Events.

int32_t KzStage510Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr) {
        return 1;
    }
    const int16_t noun = event->noun;
    const int16_t verb = event->verb;
    switch (type) {
    case KzQueryOf(kKzEventAct):
        if (IsDoorNoun(noun) && IsWatched()) {
            Say(31, 8, 6);
            return 0;
        }
        return 1;
    case KzQueryOf(kKzEventUseItem):
        if (verb == kLineVerb && (noun == 28 || noun == 29)) {
            if (IsWatched()) {
                Say(31, 8, 1);
            } else if (heroUp == 0) {
                Climb();
            }
            return 0;
        }
        if (verb == kLineVerb && noun == 30) {
            Say(30, kLineVerb, 0);
            return 0;
        }
        return 1;
    case KzQueryOf(kKzEventCastSpell):
        if (verb == kOpenVerb && IsDoorNoun(noun)) {
            if (IsWatched()) {
                Say(31, 8, 6);
                return 0;
            }
            // The opening spell passes here twice. The first time the event is stored and
            // OperateDoor walks the hero to the door, where kReplayAction repeats the action. The
            // second time the flag is cleared and the spell goes ahead, with OnHeroSpell waiting
            // to open the door.
            if (spellPending == 0) {
                spellPending = 1;
                savedEvent = *event;
                OperateDoor(noun, 1);
                return 0;
            }
            spellPending = 0;
            if (hero != nullptr) {
                hero->spellCallback = OnHeroSpell;
            }
            return 1;
        }
        if (verb == kOpenVerb && IsWallNoun(noun)) {
            Say(6, 4, 13);
            return 0;
        }
        if (verb == kSenseVerb && mode == 1) {
            // Mode 1 was chosen with this flag clear, so the first branch applies only if the flag
            // was set during the visit.
            if (services->state.Flag(fRiteSevenBegun)) {
                services->ShowMessageText(tree510, 0, kSenseVerb, 14, 1);
            } else {
                services->ShowMessageText2(tree510, 0, kSenseVerb, 14, 1);
            }
            return 0;
        }
        return 1;
    case kKzEventAct:
        if (IsDoorNoun(noun)) {
            page = services->CreateConversationPage(tree510, 1, 120042, 120045);
            if (page != nullptr) {
                // The topic chosen in this conversation, not the click itself, decides whether the
                // door is listened at or opened.
                page->hook = OnDoorTopic;
                services->StartConversation(page, noun, 4, 0);
            }
            return 0;
        }
        if (IsWallNoun(noun)) {
            Say(6, 4, 12);
            return 0;
        }
        return 1;
    case kKzEventCastSpell:
        if (verb == kBanishVerb && (mode == 2 || mode == 3)) {
            // The sentinels' slots as MakeRoster filled them: 3 and 4 in mode 2, 6 and 7 in mode
            // 3.
            for (int32_t slot : {mode == 2 ? 3 : 6, mode == 2 ? 4 : 7}) {
                if (KzCharacter* sentinel = characters[slot]) {
                    sentinel->ExecuteCommand(KzCommand{25, 0}, 0);
                }
                // The room lets go of the sentinel after the command. Its ownership mark may stay,
                // because deleting a null pointer in Shutdown does nothing.
                characters[slot] = nullptr;
            }
        }
        return 1;
    default:
        return 1;
    }
}

int32_t KzStage510Room::OnHeroSpell(KzCharacter* hero, KzCharacter*, int32_t, int32_t, int32_t, int32_t) {
    KzStage510Room* room = Current();
    if (hero != nullptr) {
        // Serves one cast only; cleared first so that the hero's next spell does not open the door
        // again.
        hero->spellCallback = nullptr;
    }
    if (room != nullptr) {
        room->OperateDoor(room->savedEvent.noun, 0);
    }
    return 1;
}

int32_t KzStage510Room::OnDoorTopic(KzConversationHookArgs* args, int32_t reason) {
    KzStage510Room* room = Current();
    if (room == nullptr || args == nullptr) {
        return 1;
    }
    if (reason == kKzTalkChosen) {
        const bool known = ListeningPoint(args->noun) >= 0;
        if (known && args->condition == 3) {
            // Only noted here: the door's script starts when the conversation ends, not under the
            // open page.
            room->rememberedNoun = args->noun;
        } else if (known && args->condition == 5) {
            room->ListenAtDoor(args->noun);
        }
        return 1;
    }
    if (reason == kKzTalkEnds) {
        room->page = nullptr;
        if (room->rememberedNoun != 0) {
            const int32_t noun = room->rememberedNoun;
            // Cleared before the door is operated, so a later conversation that ends without this
            // choice does not open it again.
            room->rememberedNoun = 0;
            room->OperateDoor(noun, 0);
            return 0;
        }
    }
    return 1;
}

// The hero walks to the listening point, plays the animation and hears the sound. Only door 9 also
// brings him back, because its point lies beyond a region that is normally blocked.
void KzStage510Room::ListenAtDoor(int32_t noun) {
    KzScript* script = hero != nullptr ? NewScript(10) : nullptr;
    if (script == nullptr) {
        return;
    }
    if (noun == 9) {
        // Region 86 is blocked from entry, so point 44 cannot be reached until this runs. The
        // block is put back once he stands at point 10 again.
        script->AddUnblockRegion(kKzFromStart, 0, 86);
    }
    script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, ListeningPoint(noun));
    script->AddAnimate(kKzAfterPrevious, 100, hero, 48, 0);
    // The sound holds nothing back: the walk on follows the listening.
    script->AddPlaySample(kKzWithPrevious | kKzDetached, 200, 60212, 1.0, 0);
    if (noun == 9) {
        script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, 10);
        script->AddFaceEntry(kKzAfterPrevious, 0, hero, 44, 0);
        script->AddSoftBlockRegion(kKzAfterPrevious, 0, 86);
    }
    script->Start();
}

// A door: by the spell's first pass the hero only walks there and the
// action is replayed; door 9 leads out; doors 1 and 8 release a guard each
// time, five at most.
void KzStage510Room::OperateDoor(int32_t noun, int32_t bySpell) {
    const Door* door = DoorOf(noun);
    if (door == nullptr || hero == nullptr) {
        return;
    }
    const int32_t first = noun == 1 ? kDoorOneFirst : kDoorEightFirst;
    // For noun 9 this refers to door eight's count, but that count is neither tested nor raised
    // for door 9.
    int32_t& released = noun == 1 ? state.doorOneReleased : state.doorEightReleased;
    // Tested before a script is made, and skipped on the spell's first pass: the hero still walks
    // to a door that has given its five, and the refusal comes after the cast.
    if (bySpell == 0 && noun != 9 && released >= kPerDoor) {
        Say(8, 4, 12);
        return;
    }
    KzScript* script = NewScript(30);
    if (script == nullptr) {
        return;
    }
    Kz2DObject* object = doors[door->object];
    script->AddNoOp(kKzFromStart, 0);
    if (bySpell != 0) {
        script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, door->stand);
        script->AddSay(kKzAfterPrevious, 0, tree510, noun, kOpenVerb, 0, 0);
        AddCode(script, kKzAfterPrevious, 0, kReplayAction, nullptr);
        script->Start();
        return;
    }
    if (noun == 9) {
        // This branch never unblocks input, since the hero goes out through the door.
        script->AddBlockInput(kKzAfterPrevious, 0);
        script->AddUnblockRegion(kKzAfterPrevious, 0, door->region);
        script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, 44);
        script->AddAnimate(kKzAfterPrevious, 100, hero, 48, 0);
        script->AddPlaySample(kKzWithPrevious, 200, 60212, 1.0, 0);
        if (object != nullptr) {
            script->AddAnimateToFrame(kKzAfterPrevious, 0, object, -1, 0, 0);
        }
        script->AddPlaySample(kKzWithPrevious, 1000, door->opens, 1.0, 0);
        script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, 5);
        script->AddHideModel(kKzAfterPrevious, 0, hero);
        if (object != nullptr) {
            script->AddAnimateToFrame(kKzAfterPrevious, 0, object, 0, 0, 0);
        }
        script->AddPlaySample(kKzWithPrevious, 500, door->closes, 1.0, 0);
        script->AddWalkToEntryPosition(kKzAfterPrevious, 500, hero, 15);
        script->Start();
        return;
    }
    // The next free slot of the door.
    int32_t slot = -1;
    for (int32_t s = first; s < first + kPerDoor && slot < 0; ++s) {
        // An empty slot is a free one, including those FindSaved cleared because their id did not
        // fit.
        if (characters[s] == nullptr) {
            slot = s;
        }
    }
    script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, door->approach);
    script->AddFaceEntry(kKzAfterPrevious, 0, hero, door->start, 0);
    script->AddAnimate(kKzAfterPrevious, 100, hero, 48, 0);
    script->AddPlaySample(kKzWithPrevious, 200, 60212, 1.0, 0);
    if (object != nullptr) {
        script->AddAnimateToFrame(kKzAfterPrevious, 0, object, -1, 0, 0);
    }
    script->AddPlaySample(kKzWithPrevious, 1000, door->opens, 1.0, 0);
    script->AddBlockInput(kKzAfterPrevious, 0);
    script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, door->stand);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    // Worked out again, since the difficulty may have changed since Init.
    guardKind = KindOfGuard();
    // The guard is made now, before the script plays, and stands at the start point behind the
    // door while the hero knocks and steps back.
    KzCharacter* guard = slot >= 0 ? MakeGuard(slot, door->start, 34) : nullptr;
    if (guard != nullptr) {
        if (auto* monster = Monster(guard)) {
            // Passive while it comes out; property 17 is sent as 4 only after the door has closed
            // behind it.
            monster->SetCombatState(0);
        }
        script->AddSoftBlockRegion(kKzWithPrevious, 0, door->region);
        // Its region is dropped for the walk through the doorway and found again by
        // AddUpdateRegion once the door is shut.
        script->AddClearRegion(kKzAfterPrevious, 0, guard);
        script->AddWalkToEntryPosition(kKzAfterPrevious, 0, guard, door->approach);
        script->AddUnblockRegion(kKzAfterPrevious, 0, door->region);
        if (object != nullptr) {
            script->AddAnimateToFrame(kKzAfterPrevious, 0, object, 0, 0, 0);
        }
        script->AddPlaySample(kKzWithPrevious, 250, door->closes, 1.0, 0);
        script->AddUpdateRegion(kKzAfterPrevious, 0, guard);
        script->AddSendProperty17(kKzAfterPrevious, 1500, guard, 4);
        script->AddFaceObject(kKzAfterPrevious, 0, guard, hero);
        // Counted only when a guard was really made, so a failed creation does not use up one of
        // the five.
        ++released;
    }
    script->Start();
}

// The climb with the thrown line; the skill check only trains the skill.
void KzStage510Room::Climb() {
    KzVector p{};
    KzScript* script = hero != nullptr ? NewScript(30) : nullptr;
    if (script == nullptr || !KzEntryPosition(services, 34, p)) {
        // The script may exist while the entry point does not, and then nobody else would free it;
        // deleting null does no harm.
        delete script;
        return;
    }
    p.z += 21.5;
    if (services->heroStats != nullptr) {
        services->heroStats->SkillCheck(9, 300, 0);
    }
    // MakeRoster puts nobody in slot 3 in mode 1, so the patroller can be null and each use has to
    // allow for it.
    KzCharacter* patroller = characters[3];
    auto* patrolling = Monster(patroller);
    script->AddBlockInput(kKzFromStart, 0);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, 34, 0);
    script->Projectile(kKzAfterPrevious, 500, p, 2, 3.0);
    script->AddPlaySample(kKzAfterPrevious, 3000, 60620, 1.0, 0);
    AddCode(script, kKzWithPrevious, 0, kStopPatroller, nullptr);
    AddCode(script, kKzAfterPrevious, 0, kLineAnchored, nullptr);
    script->AddSay(kKzAfterPrevious, 0, tree510, 28, kLineVerb, 0, 0);
    script->AddAnimate(kKzAfterPrevious, 500, hero, 35, 0);
    script->AddAnimate(kKzAfterPrevious, 0, hero, 36, 0);
    // Judged when the script is built, not while it plays. A patroller then bound for point 21
    // makes the hero hang still in animation 35 until the patroller has walked to point 22, and
    // only then does he climb on.
    if (patrolling != nullptr && patrolling->CurrentPatrolPoint() == 21) {
        script->AddStopAction(kKzAfterPrevious, 0, hero);
        script->AddAnimate(kKzAfterPrevious, 0, hero, 35, 1);
        AddCode(script, kKzAfterPrevious, 0, kStopPatroller, nullptr);
        script->AddWalkToEntryFacing(kKzWithPrevious, 0, patroller, 22, 0);
        script->AddAnimate(kKzAfterPrevious, 0, hero, 36, 0);
    }
    script->AddStopAction(kKzAfterPrevious, 0, hero);
    script->AddClearRegion(kKzAfterPrevious, 0, hero);
    // The climb ends with a jump to point 33 and not a walk, so his region is cleared before it
    // and updated after.
    script->AddPlaceAtEntry(kKzAfterPrevious, 0, hero, 33, 0);
    script->AddUpdateRegion(kKzAfterPrevious, 0, hero);
    script->AddCommand(kKzAfterPrevious, 0, hero, 28, nullptr);
    script->AddAnimate(kKzAfterPrevious, 0, hero, 39, 0);
    script->AddEndLineEffect(kKzAfterPrevious, 0);
    if (patroller != nullptr) {
        script->AddFaceObject(kKzAfterPrevious, 0, hero, patroller);
    }
    AddCode(script, kKzAfterPrevious, 0, kResumePatrol, nullptr);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// The characters.

int32_t KzStage510Room::OnGuardEvent(KzCharacter* guard, int32_t type, KzRoomEvent* event) {
    KzStage510Room* room = Current();
    if (room == nullptr || guard == nullptr || event == nullptr) {
        return 1;
    }
    auto* combatant = Monster(guard);
    // Before the blow a guard standing in motion 0 has its patrol stopped, so it does not walk off
    // while the hero comes up.
    if (type == KzQueryOf(kKzEventUseItem) && event->verb == kBlackjackVerb) {
        if (combatant != nullptr && guard->motion.motion == 0) {
            combatant->StopPatrol(0);
        }
        return 1;
    }
    if (type != kKzEventUseItem || event->verb != kBlackjackVerb) {
        return 1;
    }
    if (room->hero != nullptr) {
        room->hero->SetMotion(0);
    }
    if (!guard->IsAlive()) {
        return 1;
    }
    // Any sighting in the room spoils the blow, even one by a guard far away, unlike the distance
    // test of IsWatched.
    if (room->alarmCount > 0) {
        room->Say(31, 8, 7);
        return 1;
    }
    if (combatant != nullptr && combatant->Evaluate(0, 0, 0) != 0) {
        room->Say(32, 8, 8);
        return 1;
    }
    KzHeroStats* stats = room->services->heroStats;
    // Both checks must pass. If skill 12 fails, skill 6 is not tried at all.
    const bool pass =
        stats != nullptr && stats->SkillCheck(12, 400, 0) != 0 && stats->SkillCheck(6, 400, 0) != 0;
    if (!pass) {
        room->Say(32, 8, 9);
        // A failed blow turns the guard on the hero.
        guard->SetTarget(room->hero);
        return 0;
    }
    // Exactly the four atoms added below; a fifth needs a larger capacity.
    KzScript* script = room->NewScript(4);
    if (script != nullptr && room->hero != nullptr) {
        script->AddBlockInput(kKzFromStart, 0);
        script->AddAnimate(kKzAfterPrevious, 100, room->hero, 15, 0);
        // Cast to KzWorldObject before it becomes an untyped pointer, because RunCode turns it
        // back into that very type; handing over the KzCharacter pointer could give a wrong
        // address.
        AddCode(script, kKzWithPrevious, 500, kKnockOut, static_cast<KzWorldObject*>(guard));
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->Start();
    } else {
        delete script;
    }
    return 0;
}

int32_t KzStage510Room::OnSentinelEvent(KzCharacter* sentinel, int32_t type, KzRoomEvent* event) {
    KzStage510Room* room = Current();
    if (room == nullptr || sentinel == nullptr || event == nullptr || type != kKzEventCastSpell ||
        event->verb != kSentinelSpellVerb) {
        return 1;
    }
    // The first sentinel of either mode: slot 3 in mode 2, slot 6 in mode 3. It selects the
    // message noun.
    const bool first = sentinel == room->characters[3] || sentinel == room->characters[6];
    room->Say(first ? kFirstSentinelKey : kSecondSentinelKey, kSentinelSpellVerb, 0);
    KzAttackRecord hit;
    hit.kind = 4;
    // Kills through an ordinary hit, so that the death callback set in MakeSentinel gets its
    // chance to change the messages.
    hit.strength = 10000;
    hit.attacker = room->hero;
    sentinel->TakeHit(hit, 57);
    return 0;
}

int32_t KzStage510Room::OnHeroEvent(KzCharacter*, int32_t, KzRoomEvent* event) {
    KzStage510Room* room = Current();
    if (room == nullptr || event == nullptr || (event->verb != 124 && event->verb != 125)) {
        return 1;
    }
    room->Say(31, 8, 15);
    return 0;
}

int32_t KzStage510Room::OnHeroDeath(KzCharacter* hero) {
    KzStage510Room* room = Current();
    // Modes 1 to 3 show notices 71 to 73. A network visit returns 1 and leaves the death to the
    // usual handling.
    if (room == nullptr || hero == nullptr || room->mode < 1 || room->mode > 3) {
        return 1;
    }
    // Cleared first, so that the notice is shown once for this death.
    hero->deathCallback = nullptr;
    room->services->ShowNoticeMessage(70 + room->mode, 0, -1);
    return 0;
}

void KzStage510Room::OnObjectEvent(KzWorldObject*, int32_t code) {
    if (code == 0) {
        // Code 0 flips the flag, so it holds true only if each such event marks one change between
        // up and down.
        heroUp = heroUp != 0 ? 0 : 1;
    }
}

// Script codes.

uint32_t KzStage510Room::OnScriptStep(KzScriptAtom* atom) {
    KzStage510Room* room = Current();
    if (room == nullptr || atom->code < kStopPatroller || atom->code > kKnockOut) {
        return atom->Execute();
    }
    return room->RunCode(atom);
}

uint32_t KzStage510Room::RunCode(KzScriptAtom* atom) {
    auto* patroller = Monster(characters[3].Get());
    switch (atom->code) {
    case kStopPatroller:
        // Acts only while the patroller's point is 22; at any other moment the code does nothing
        // and the script moves on.
        if (patroller != nullptr && patroller->CurrentPatrolPoint() == 22) {
            if (auto* monster = Monster(patroller)) {
                monster->SetCombatState(0);
            }
            patroller->StopPatrol(1);
        }
        break;
    case kLineAnchored:
        // From now on the hero counts as up, so using the line again starts no second climb. The
        // stealth score is given only if flag 110 is still clear at this moment.
        heroUp = 1;
        if (!services->state.Flag(fCombatAlert) && services->heroStats != nullptr) {
            services->heroStats->ScoreFlag(pfMinosStealth);
        }
        break;
    case kResumePatrol:
        if (patroller != nullptr) {
            if (auto* monster = Monster(patroller)) {
                monster->SetCombatState(4);
            }
            patroller->AddPatrolPoint(21, 0);
            patroller->AddPatrolPoint(22, 0);
        }
        break;
    case kReplayAction: {
        // A copy is handed over, because OnHeroSpell still needs the noun in savedEvent after the
        // replayed cast.
        KzRoomEvent replay = savedEvent;
        services->DoCursorAction(&replay);
        break;
    }
    case kKnockOut: {
        auto* guard = Monster(static_cast<KzWorldObject*>(atom->target.p));
        if (guard == nullptr) {
            break;
        }
        services->CreateSound(60275, 0)->Play();
        guard->ExecuteCommand(KzCommand{18, 0}, 0);
        if (KzStats* stats = guard->GetStats()) {
            // Health goes to zero after the falling command.
            stats->SetHealth(0);
        }
        if (services->heroStats != nullptr) {
            services->heroStats->ScoreFlag(pfDidBlackJack);
            if (Sneaks() && hero != nullptr) {
                // OnGuardEvent put the hero into motion 0 for the blow; this returns him to
                // sneaking if he entered unnoticed.
                hero->SetMotion(7);
            }
        }
        break;
    }
    default:
        break;
    }
    return kKzAtomDone;
}

void KzStage510Room::Shutdown() {
    // A conversation page of the room still open goes with the room.
    if (KzPageIsOpen(services, page)) {
        // Unhooked before it is ended; otherwise OnDoorTopic would get the ending and could start
        // a door's script in a room that is closing.
        page->hook = nullptr;
        services->EndConversation(page);
    }
    page = nullptr;
    KzLetGoOfHeldSound(alarm);
    if (hero != nullptr) {
        // Each hero callback is cleared only if it is still this room's, so one set by someone
        // else survives.
        if (hero->notifyHook == OnHeroEvent) {
            hero->notifyHook = nullptr;
        }
        if (hero->deathCallback == OnHeroDeath) {
            hero->deathCallback = nullptr;
        }
        if (hero->spellCallback == OnHeroSpell) {
            hero->spellCallback = nullptr;
        }
    }
    for (int32_t slot = 0; slot < kStage510Slots; ++slot) {
        // Monsters the room made are deleted; those of the session only lose their hooks, which
        // would otherwise call into a room that has gone.
        if (own[slot] != 0) {
            delete characters[slot].Get();
        } else if (KzCharacter* c = characters[slot]) {
            c->notifyHook = nullptr;
            c->targetFilter = nullptr;
        }
        characters[slot] = nullptr;
        own[slot] = 0;
    }
    delete picture;
    picture = nullptr;
    // The trees go last, after the page and the characters that were given them.
    delete tree199;
    tree199 = nullptr;
    delete tree510;
    tree510 = nullptr;
}

KZ_SCENE_MODULE(KzStage510Room)
