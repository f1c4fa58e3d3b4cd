/*
 * Runs a fight on the sea floor in two kinds of room, told apart by OpenSea(), from the hero's
 * arrival to the way out. Init either spawns fish and monsters from the encounter code in the
 * room's state object or finds them again by their saved ids, and fills the state block and the
 * live references slot by slot. Room events and object events then lead to SwimAway, whose script
 * walks the hero out and changes the room or sends the journey on. Shutdown deletes what the room
 * holds. Static callbacks reach the room through Current(), and the beach to return to lives in
 * the game's words1520, outside the state block.
 */
#include "scenes/encounters/common/KzUnderwaterRoom.h"

#include "game/world/KzStateObject.h"
#include "scenes/encounters/common/KzEncounterCode.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"

namespace {

constexpr int32_t kNameFile = 199;
constexpr int32_t kCreatureFile = 791;
constexpr int32_t kSpareFile = 792;
constexpr int32_t kCountedVerb = 209;
constexpr int32_t kOneCondition = 2;
constexpr int32_t kManyCondition = 0;
constexpr int32_t kFishMessageNoun = 20;
constexpr int32_t kFirstFishKind = 106;
constexpr int32_t kFishKinds = 4;
constexpr int32_t kFirstFishEntry = 32;
constexpr int32_t kFishState = 1;
constexpr int32_t kMonsterState = 7;
constexpr int32_t kSeaLoopSound = 60056;
constexpr int32_t kPreloadSound = 60242;
constexpr int32_t kBubbleSpread = 511;
constexpr int32_t kSeaAmbience = 2;
constexpr int32_t kDrowningAmbience = 9;
constexpr int32_t kSwimSkill = 15;
constexpr int32_t kSwimmer = 100;
constexpr int32_t kSwimOffMotion = 4;
constexpr int32_t kStruggleMotion = 6;
constexpr int32_t kSwimOffTerrain = 3;
constexpr int32_t kSeaArena = 4;

// Set by Init, early in the open sea but only after the monsters are in place in the other room,
// and cleared by Shutdown.
constexpr int32_t fUnderWater = 551;

// Module 790's way back up, module 795's ways out.
constexpr int32_t kOpenSeaExitNoun = 24;
constexpr int32_t kOpenSeaExitEntry = 51;
constexpr int32_t kSwimOffNoun = 27;
constexpr int32_t kSwimOffEntry = 71;
constexpr int32_t kBeachNoun = 28;
constexpr int32_t kBeachEntry = 72;
constexpr int32_t kDiveInEntry = 70;

// Init passes the number of rows by hand, 1 for this table and 2 for the next, so a new row needs
// that number changed too.
constexpr KzRoomTableEntry kOpenSeaSpots[] = {{kOpenSeaExitEntry, kOpenSeaExitNoun}};
constexpr KzRoomTableEntry kShorelineSpots[] = {{kBeachEntry, kBeachNoun}, {kSwimOffEntry, kSwimOffNoun}};

// Arriving in the open sea from one of these makes it the room to go back to.
constexpr int32_t kSeaRooms[] = {795, 805, 806};
// Arriving from one of these counts as a dive. The same list decides which remembered beach Arrive
// accepts.
constexpr int32_t kBeaches[] = {760, 761, 762, 765, 766, 767};

// One row per monster kind: its noun in the name file and the flag its death scores. Points of 0
// mean that a kill scores nothing, as for kind 69.
struct iKind {
    int32_t kind;
    int32_t noun;
    int32_t points;
};
constexpr iKind kKinds[] = {
    {69, 34, 0}, {79, 42, 714}, {80, 64, 691}, {81, 47, 612}, {82, 60, 697},
};

const iKind* iFindKind(int32_t kind) {
    for (const iKind& k : kKinds) {
        if (k.kind == kind) {
            return &k;
        }
    }
    // Callers must expect null: a kind outside the table has no noun, no points and no message
    // tree of its own.
    return nullptr;
}

template <size_t N> bool iOneOf(const int32_t (&rooms)[N], int32_t room) {
    for (const int32_t r : rooms) {
        if (r == room) {
            return true;
        }
    }
    return false;
}

// A room target read back from a saved block: only a room of the list (or
// none) is kept, with view and entry 0 as the rooms always write them.
template <size_t N>
KzRoomTarget iCheckedTarget(const KzRoomTarget& saved, const int32_t (&rooms)[N], int32_t otherwise) {
    // Room 0 passes as "none", a listed room passes, and anything else becomes otherwise. With the
    // beaches and 0, a saved 761 stays 761 while 763 becomes 0; with the open sea's list and 790,
    // a saved 700 becomes 790.
    return KzRoomTarget{saved.room == 0 || iOneOf(rooms, saved.room) ? saved.room : otherwise, 0, 0};
}

KzUnderwaterRoom* gUnderwater = nullptr;

} // namespace

KzUnderwaterRoom::KzUnderwaterRoom(KzRoomServices* services, const KzUnderwaterDesign& design)
    : KzRoom(services), design(design) {
    // OnMonsterDeath and OnScriptStep are static and get no room handed to them, so the room has
    // to be findable from here.
    gUnderwater = this;
}

KzUnderwaterRoom* KzUnderwaterRoom::Current() {
    // Null once no room is running, so callbacks must test the result.
    return gKzRoom != nullptr ? gUnderwater : nullptr;
}

int32_t KzUnderwaterRoom::KindNoun(int32_t kind) {
    const iKind* k = iFindKind(kind);
    return k != nullptr ? k->noun : 0;
}

int32_t KzUnderwaterRoom::KindPoints(int32_t kind) {
    const iKind* k = iFindKind(kind);
    return k != nullptr ? k->points : 0;
}

// Both kinds of room share one struct, but outside the open sea the block is only
// kKzShorelineSeaBlock bytes long. Fields beyond that size are not carried there, so the order and
// size of the fields matter to saved games.
void KzUnderwaterRoom::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = OpenSea() ? static_cast<int32_t>(sizeof state) : kKzShorelineSeaBlock;
}

// The order matters: trees come before the creatures that are given them, the block is checked
// before anything is restored from it, and the fish are in place before the monsters. A non-zero
// restored means that the state block was filled from a save.
void KzUnderwaterRoom::Init(int32_t restored) {
    hero = services->game->hero;
    currentRoom = services->game->roomHost != nullptr ? services->game->roomHost->room : 0;
    if (OpenSea()) {
        services->state.SetFlag(fUnderWater, true);
    }
    services->StopAmbience(1000);
    services->StartAmbience(kSeaAmbience, 1000, 1000);
    creatureTree = services->CreateMessageTree(kCreatureFile);
    roomTree = services->CreateMessageTree(design.roomFile);
    spareTree = services->CreateMessageTree(kSpareFile);
    nameTree = services->CreateMessageTree(kNameFile);
    if (OpenSea()) {
        services->SetRoomMessages(roomTree, 1, kOpenSeaSpots, 0);
        SetUpHero();
    }
    if (restored != 0) {
        // Must come before RestoreMonsters, which uses the counts to walk the monster slots.
        SanitizeBlock();
    }
    CreateFish(restored);
    if (restored == 0 && OpenSea()) {
        // A first visit returns to this very room unless the previous room, tested below, is one
        // of the sea rooms.
        state.returnTarget = KzRoomTarget{790, 0, 0};
    }
    if (hero != nullptr && hero->SceneModel() != nullptr) {
        hero->SceneModel()->Show();
    }
    if (OpenSea()) {
        if (iOneOf(kSeaRooms, services->game->previousRoom)) {
            state.returnTarget = KzRoomTarget{services->game->previousRoom, 0, 0};
        }
        // The exits read this member, while the copy in the state block is what a saved game
        // brings back.
        returnTarget = state.returnTarget;
    } else {
        Arrive();
    }
    if (restored == 0) {
        const KzEncounterCode code = KzEncounterCode::Decode(EncounterCode(), KzUnderwaterState::kMonsters);
        // Set before spawning because SpawnGroup stops at this limit.
        maxMonsters = code.Total();
        for (int32_t g = 0; g < KzEncounterCode::kGroups; ++g) {
            // Counts and kinds are kept by group so that a restored game can tell which slots
            // belong to which kind.
            state.counts[g] = code.groups[g].count;
            state.kinds[g] = code.groups[g].kind;
        }
        for (const KzEncounterGroup& group : code.groups) {
            SpawnGroup(group.kind, group.count);
        }
    } else {
        RestoreMonsters();
    }
    Announce();
    if (!OpenSea()) {
        services->state.SetFlag(fUnderWater, true);
    }
    StartSeaLoop();
    if (!OpenSea()) {
        services->SetRoomMessages(roomTree, 2, kShorelineSpots, 0);
        SetUpHero();
    }
    // Comes last, when the state block already holds the fish and monster ids and the return
    // target.
    services->game->Autosave();
}

// A saved block is the room's only when its counts fit the monster table and
// its targets name rooms the exits may lead to; what does not is cut back.
void KzUnderwaterRoom::SanitizeBlock() {
    int32_t left = KzUnderwaterState::kMonsters;
    for (int32_t& count : state.counts) {
        // The groups share one budget, first come first served. With room for 8, counts of 5, 6
        // and -1 become 5, 3 and 0.
        count = count < 0 ? 0 : count > left ? left : count;
        left -= count;
    }
    // The sea rooms and 790 itself, the default a fresh visit starts with.
    constexpr int32_t kOpenSeaTargets[] = {790, 795, 805, 806};
    state.returnTarget = iCheckedTarget(state.returnTarget, kOpenSeaTargets, 790);
}

// The encounter of this room's next visit, left by the journey step in the
// state object of the room (only one of type 5 counts).
uint32_t KzUnderwaterRoom::EncounterCode() const {
    for (int32_t i = 0; i < 3; ++i) {
        // rooms and stateObjects run in parallel: the index of the current room picks its state
        // object. A room not listed, or an object that is absent or of another type, gives code 0.
        if (design.rooms[i] != currentRoom) {
            continue;
        }
        KzWorldObject* object = services->FindRoomObject(design.stateObjects[i]);
        if (object == nullptr || object->type != kKzStateType) {
            return 0;
        }
        return static_cast<uint32_t>(static_cast<KzStateObject*>(object)->value);
    }
    return 0;
}

// The model's two light colours times (r, g, b), applied.
void KzUnderwaterRoom::Tint(KzCharacter* character, double r, double g, double b) {
    KzSceneModel* model = character != nullptr ? character->SceneModel() : nullptr;
    if (model == nullptr) {
        return;
    }
    // Factors below 1 dim a colour channel and those above 1 strengthen it: the fish's 0.5, 0.8,
    // 1.2 halves red and raises blue by a fifth.
    const KzVector by{r, g, b};
    model->SetLightColours(model->ambientFactor.MultiplyComponents(by),
                           model->diffuseFactor.MultiplyComponents(by), 1);
}

void KzUnderwaterRoom::CreateFish(int32_t restored) {
    if (restored != 0) {
        RestoreFish();
        return;
    }
    KzMessageTree* names = services->CreateMessageTree(kNameFile);
    const char* text = names != nullptr ? names->GetText(kFishNoun, 4, 1, 1) : nullptr;
    const char* name = text != nullptr ? text : "";
    for (int32_t i = 0; i < KzUnderwaterState::kFish; ++i) {
        fish[i] = nullptr;
        state.fishIds[i] = 0;
        // Kinds repeat after four and entry points go up in twos: fish 0 to 4 are kinds 106, 107,
        // 108, 109, 106 at entries 32, 34, 36, 38, 40.
        KzCharacter* f =
            services->CreateMonster(kFirstFishKind + i % kFishKinds, name, kFirstFishEntry + 2 * i, nullptr);
        if (f == nullptr) {
            // The slot stays null with id 0, which a restore reads as empty.
            continue;
        }
        fish[i] = f;
        state.fishIds[i] = f->id;
        f->SetCombatMode(kFishState);
        Tint(f, 0.5, 0.8, 1.2);
        f->SetGravityPartner(0);
        if (!OpenSea()) {
            f->SetGravity(0);
        }
        f->SetMessageTree(creatureTree, kFishMessageNoun);
    }
    delete names;
}

// A character of the room by a saved id: not the hero, with statistics, and
// not one the room holds already (one held twice would be deleted twice).
KzCharacter* KzUnderwaterRoom::FindCharacter(int32_t id) const {
    // Id 0 marks an empty slot and is not looked up.
    if (id == 0) {
        return nullptr;
    }
    KzWorldObject* object = services->FindRoomObject(id);
    if (object == nullptr || object->type != kKzCharacterType ||
        object == static_cast<KzWorldObject*>(services->game->hero)) {
        return nullptr;
    }
    auto* character = static_cast<KzCharacter*>(object);
    // Taken looks at both tables, so an id that appears twice in a saved block is given to the
    // first slot that asks and refused to the next.
    return character->GetStats() != nullptr && !Taken(character) ? character : nullptr;
}

bool KzUnderwaterRoom::Taken(const KzCharacter* character) const {
    for (const KzObjectRef<KzCharacter>& m : monsters) {
        if (m.Get() == character) {
            return true;
        }
    }
    for (const KzObjectRef<KzCharacter>& f : fish) {
        if (f.Get() == character) {
            return true;
        }
    }
    return false;
}

// Runs before RestoreMonsters, so an id listed in both tables goes to the fish. An id that finds
// nothing is zeroed to keep the block in step with the references.
void KzUnderwaterRoom::RestoreFish() {
    for (int32_t i = 0; i < KzUnderwaterState::kFish; ++i) {
        fish[i] = FindCharacter(state.fishIds[i]);
        if (fish[i] == nullptr) {
            state.fishIds[i] = 0;
        }
    }
}

// The monsters of a saved game found again by their ids, group by group; a
// restored monster has no death callback, so its death scores nothing.
void KzUnderwaterRoom::RestoreMonsters() {
    monsterCount = 0;
    maxMonsters = 0;
    for (int32_t g = 0; g < KzEncounterCode::kGroups; ++g) {
        maxMonsters += state.counts[g];
        // Slots run on across the groups: counts of 2 and 3 give slots 0 and 1 the first kind and
        // slots 2 to 4 the second. A monster not found still uses up its slot, or the later ones
        // would get the wrong kind.
        for (int32_t n = 0; n < state.counts[g] && monsterCount < KzUnderwaterState::kMonsters; ++n) {
            KzCharacter* monster = FindCharacter(state.monsterIds[monsterCount]);
            monsters[monsterCount] = monster;
            if (monster != nullptr) {
                SetUpKind(monster, state.kinds[g]);
            } else {
                state.monsterIds[monsterCount] = 0;
            }
            ++monsterCount;
        }
    }
    // Ids past the restored groups belong to no kind and are dropped from the block.
    for (int32_t i = monsterCount; i < KzUnderwaterState::kMonsters; ++i) {
        state.monsterIds[i] = 0;
    }
}

void KzUnderwaterRoom::SetUpHero() {
    if (hero == nullptr) {
        return;
    }
    Tint(hero, 0.4, 0.8, 1.0);
    hero->SetGravityPartner(0);
    if (OpenSea()) {
        bubbles[0] = services->game->RandomInclusive(kBubbleSpread);
        bubbles[1] = services->game->RandomInclusive(kBubbleSpread);
    }
    // Below 100 in this skill the hero struggles, and the drowning ambience replaces the one Init
    // has started.
    if (services->heroStats != nullptr && services->heroStats->GetValue(kSwimSkill) < kSwimmer) {
        hero->motion.idleCountdown = 0;
        hero->SetMotion(kStruggleMotion);
        services->StopAmbience(2000);
        services->StartAmbience(kDrowningAmbience, 1000, 1000);
    }
}

void KzUnderwaterRoom::SpawnGroup(int32_t kind, int32_t count) {
    const char* text =
        nameTree != nullptr && KindNoun(kind) != 0 ? nameTree->GetText(KindNoun(kind), 4, 1, 1) : nullptr;
    for (int32_t n = 0;
         n < count && monsterCount < maxMonsters && monsterCount < KzUnderwaterState::kMonsters; ++n) {
        // The counter goes up even when no monster could be created, so slot, saved id and entry
        // point stay aligned and a restore finds the same grouping.
        SpawnMonster(kind, text != nullptr ? text : "NoName");
        ++monsterCount;
    }
}

// Monsters stand on entry points 1, 2, 3 ... in spawn order.
void KzUnderwaterRoom::SpawnMonster(int32_t kind, const char* name) {
    KzCharacter* monster = services->CreateMonster(kind, name, monsterCount + 1, nullptr);
    monsters[monsterCount] = monster;
    state.monsterIds[monsterCount] = monster != nullptr ? monster->id : 0;
    if (monster == nullptr) {
        return;
    }
    // Set only on newly spawned monsters; RestoreMonsters calls SetUpKind alone.
    monster->deathCallback = OnMonsterDeath;
    SetUpKind(monster, kind);
    monster->SetCombatMode(kMonsterState);
    if (monster->SceneModel() != nullptr) {
        monster->SceneModel()->Show();
    }
}

// The room remembers the kind set up last: its noun is announced and its
// points flag is what every kill scores.
void KzUnderwaterRoom::SetUpKind(KzCharacter* monster, int32_t kind) {
    const iKind* k = iFindKind(kind);
    // An unknown kind leaves the noun and points of the kind before it in force. After groups of
    // kinds 80 and 82 they are 60 and 697.
    if (k == nullptr || monster == nullptr) {
        return;
    }
    monster->SetMessageTree(nameTree, static_cast<int16_t>(k->noun));
    lastNoun = k->noun;
    lastPointsFlag = k->points;
}

int32_t KzUnderwaterRoom::OnMonsterDeath(KzCharacter*) {
    KzUnderwaterRoom* room = Current();
    // A flag of 0 means that the last kind set up has no points, so nothing is scored.
    if (room != nullptr && room->lastPointsFlag != 0 && room->services->heroStats != nullptr) {
        room->services->heroStats->ScoreFlag(room->lastPointsFlag);
    }
    return 1;
}

// Tells a paladin what waits here, by the kind set up last.
void KzUnderwaterRoom::Announce() {
    if (lastNoun == 0 || services->heroStats == nullptr || services->heroStats->IsPaladin() == 0) {
        return;
    }
    int32_t present = 0;
    // Counts live references rather than using monsterCount, which includes slots whose monster
    // was not created or not found.
    for (const KzObjectRef<KzCharacter>& m : monsters) {
        present += m != nullptr ? 1 : 0;
    }
    if (present == 0 || nameTree == nullptr) {
        return;
    }
    // A single monster has a finished message under its own condition; for several, the text takes
    // the number and is shown as a caption.
    if (present == 1) {
        services->ShowMessageText2(nameTree, lastNoun, kCountedVerb, kOneCondition, 1);
        return;
    }
    const char* text = nameTree->GetText(lastNoun, kCountedVerb, kManyCondition, 1);
    if (text == nullptr || services->interfaceMgr == nullptr) {
        return;
    }
    char line[256] = {};
    services->FormatInt(text, line, sizeof line, present);
    services->interfaceMgr->ShowCaption(line, KzVector{1.0, 1.0, 1.0});
}

// Module 795: a dive from a beach remembers the beach in the game's state and
// puts the hero straight on the sea floor.
void KzUnderwaterRoom::Arrive() {
    const int32_t previous = services->game->previousRoom;
    // Without a hero nobody can be placed, so the arrival does not count as a dive and the
    // remembered beach stays as it was.
    const bool dived = hero != nullptr && iOneOf(kBeaches, previous);
    if (dived) {
        services->state.words1520[0] = previous;
        services->state.words1520[1] = 0;
        services->state.words1520[2] = 0;
    }
    if (KzScript* script = services->CreateScript(5)) {
        if (dived) {
            script->AddPlaceAtEntry(kKzFromStart, 0, hero, kDiveInEntry, 0);
        } else {
            // An arrival from elsewhere leaves the hero where he is; the no-op just gives the
            // script a step.
            script->AddNoOp(kKzFromStart, 0);
        }
        script->Start();
    }
    // The words come with a saved game: only a beach (or none) is kept.
    const KzRoomTarget saved{services->state.words1520[0], services->state.words1520[1],
                             services->state.words1520[2]};
    // Read back after the dive has written the words, so one path serves both cases: a dive from
    // 762 yields 762, and any other arrival yields the beach remembered earlier.
    beachTarget = iCheckedTarget(saved, kBeaches, 0);
    services->state.words1520[0] = beachTarget.room;
    services->state.words1520[1] = 0;
    services->state.words1520[2] = 0;
}

void KzUnderwaterRoom::StartSeaLoop() {
    if (OpenSea()) {
        services->GetSoundControl(kPreloadSound);
    }
    seaLoop = services->CreateSound(kSeaLoopSound, 1);
    if (seaLoop != nullptr) {
        // Held until Shutdown, which clears it again before fading the loop out.
        seaLoop->Channel().keep = 1;
        seaLoop->SetLoop(-1);
        // Starts silent and fades up to half volume, so the loop does not cut in abruptly.
        seaLoop->SetVolume(0.0);
        seaLoop->Play();
        seaLoop->FadeTo(0.5, 60, 0);
    }
}

void KzUnderwaterRoom::Update() {
    static constexpr KzVector kVents[2] = {{0.0, 64.0, -5.0}, {-6.5, 60.0, -5.0}};
    for (int32_t i = 0; i < 2; ++i) {
        bubbles[i] -= services->game->frameTime;
        // Each vent has its own countdown, reduced by the frame time. Below zero it lets out
        // bubbles and draws a new random wait, which keeps the two vents out of step.
        if (bubbles[i] < 0) {
            if (services->particles != nullptr) {
                services->particles->EmitBubbles(&kVents[i], 1);
            }
            bubbles[i] = services->game->RandomInclusive(kBubbleSpread);
        }
    }
}

int32_t KzUnderwaterRoom::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr || type != kKzEventAct) {
        return 1;
    }
    if (OpenSea()) {
        if (event->noun == kOpenSeaExitNoun) {
            // Cleared as soon as the hero heads up, before the swim to the exit and the room
            // change.
            services->state.SetFlag(fUnderWater, false);
            LeaveToReturnTarget(true);
        }
        return 1; // the engine's default handling follows every event
    }
    if (event->noun == kSwimOffNoun) {
        SwimOff();
        return 0;
    }
    if (event->noun == kBeachNoun) {
        BackToBeach();
        return 0;
    }
    return 1;
}

void KzUnderwaterRoom::OnObjectEvent(KzWorldObject*, int32_t code) {
    if (OpenSea()) {
        // In the open sea both codes lead back the same way, without the swim to the exit point;
        // in the other room 0 swims off and 1 returns to the beach.
        if (code == 0 || code == 1) {
            LeaveToReturnTarget(false);
        }
    } else if (code == 0) {
        SwimOff();
    } else if (code == 1) {
        BackToBeach();
    }
}

// Module 790's way back: up to the room the hero came from (or this one).
void KzUnderwaterRoom::LeaveToReturnTarget(bool walk) {
    // The open sea reports its move here, before leaving; the other room does so at the end of
    // Shutdown.
    if (currentRoom != 0 && returnTarget.room != 0) {
        services->SendOverlandMessage4098(currentRoom, returnTarget.room);
    }
    SwimAway(walk ? kOpenSeaExitEntry : -1, returnTarget, 1000, false);
}

void KzUnderwaterRoom::SwimOff() {
    // The empty target adds no room change: the swim-off step in OnScriptStep moves the journey on
    // instead.
    SwimAway(kSwimOffEntry, KzRoomTarget{}, 0, true);
}

void KzUnderwaterRoom::BackToBeach() {
    // With no beach remembered the target is room 0, and SwimAway then adds no room change.
    SwimAway(kBeachEntry, beachTarget, 500, false);
}

// Every way out: the hero swims (to entry, unless it is -1) with input held,
// then the room changes to target (when it names a room) after the delay,
// or the swim-off step sends the journey on.
void KzUnderwaterRoom::SwimAway(int32_t entry, const KzRoomTarget& target, int32_t delay, bool swimOff) {
    if (hero == nullptr) {
        return;
    }
    hero->SetMotion(kSwimOffMotion);
    KzScript* script = services->CreateScript(10);
    if (script == nullptr) {
        return;
    }
    if (swimOff) {
        // Needed only for the swim-off code, which the room itself must carry out.
        script->SetCallback(OnScriptStep);
    }
    // Input is blocked from the start and released by the last step, so a step added later belongs
    // between the two or the player could act during the exit.
    script->AddBlockInput(kKzFromStart, 0);
    if (entry >= 0) {
        script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, hero, entry);
    }
    if (swimOff) {
        script->AddAtom(kKzAfterPrevious, 0, kSwimOffCode, KzScriptPtr(hero), KzScriptInt(0), {}, {}, {});
    }
    if (target.room != 0) {
        script->AddRoomChangeTo(kKzAfterPrevious, delay, target, 0);
    }
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

uint32_t KzUnderwaterRoom::OnScriptStep(KzScriptAtom* atom) {
    KzUnderwaterRoom* room = Current();
    if (room == nullptr || atom->code != kSwimOffCode) {
        // The callback stands in for the script's own handling, so steps other than the swim-off
        // must be executed here or they would not take effect.
        return atom->Execute();
    }
    room->services->SendOverlandMessage4096(room->services->game->Random(kSwimOffTerrain), kSeaArena);
    // Reports the step as done so that the script goes on to release the input.
    return kKzAtomFinished;
}

void KzUnderwaterRoom::Shutdown() {
    services->state.SetFlag(fUnderWater, false);
    if (seaLoop != nullptr) {
        // Undoes the hold from StartSeaLoop, then waits for the fade to end before the pointer is
        // dropped.
        seaLoop->Channel().keep = 0;
        seaLoop->FadeTo(0.0, 500, 1);
        if (services->sounds != nullptr) {
            services->sounds->WaitUntilDone(seaLoop);
        }
        seaLoop = nullptr;
    }
    for (KzMessageTree** tree : {&nameTree, &creatureTree, &roomTree, &spareTree}) {
        delete *tree;
        *tree = nullptr;
    }
    for (KzObjectRef<KzCharacter>& m : monsters) {
        // The reference is emptied before the delete, so code that runs during it no longer finds
        // the character in the table. Empty slots are harmless, since deleting null does nothing.
        KzCharacter* c = m;
        m = nullptr;
        delete c;
    }
    for (KzObjectRef<KzCharacter>& f : fish) {
        KzCharacter* c = f;
        f = nullptr;
        delete c;
    }
    monsterCount = 0;
    // The other players hear where the hero went: the room of the change
    // being made (a load or a direct change requests none).
    if (!OpenSea()) {
        services->SendOverlandMessage4098(currentRoom, services->game->arrivalTarget.room);
    }
}
