/*
 * Runs one visit to the room in one of three modes that ChooseMode picks: a break-in (1), a fight
 * alone with a countdown after it (2) or a network fight (3). Init builds the cast from the saved
 * block and two shared state objects; after that HandleEvent and the static hooks turn clicks,
 * hits and deaths into state changes and scripts. Timed work runs in those scripts, whose atoms
 * come back through OnScriptStep to RunCode. In mode 2 the last guard's and the Minotaur's deaths
 * lead to PlayCollapse, then BeginStage, and the three tasks lead through AdvanceStage to
 * PlayEscape. Shutdown must take the hooks off the hero, guards and Minotaur, since the room does
 * not delete them.
 */
#include "scenes/labyrinth/stage520/KzStage520Room.h"

#include "game/frame/KzTimer.h"
#include "game/rooms/pages/KzStagedGamePage.h"
#include "game/ui/KzInventoryPage.h"
#include "game/world/KzAttack.h"
#include "game/scene/KzClusterObject.h"
#include "game/scene/KzGlowEffects.h"
#include "game/scene/KzSceneModel.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzTalker.h"
#include "game/world/KzRegionManager.h"
#include "game/world/KzStateObject.h"
#include "scenes/framework/KzHeldSound.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomObjects.h"

#include <algorithm>
#include <cmath>

namespace {

// Serves twice: as the message file of the room's own lines and as the room number IsRoomMaster
// counts players in.
constexpr int32_t kRoomFile = 520;
constexpr int32_t kActionFile = 525;
constexpr int32_t kNameFile = 199;
constexpr int32_t kTextOnly = -1;

constexpr int32_t fCombatAlert = 110;
constexpr int32_t fking20 = 258;
constexpr int32_t fking22 = 260;
constexpr int32_t fTrapExplodes = 521;
constexpr int32_t fTrapQuit = 522;
constexpr int32_t pfBlackbird = 597;
constexpr int32_t pfMinosBreakin = 656;
constexpr int32_t pfMinotaur = 658;

// The mark of a body. Dead tests for it, and SetUpGuard and SetUpMinotaur choose the dead
// description by it, so whoever kills a character by hand must set this motion too, as
// OnPoisonTimer does.
constexpr int32_t kNoMotion = 0x8000;
constexpr int32_t kMinotaurId = 181;
constexpr int32_t kFirstGuardId = 182;
// An exclusive bound: 198 itself is the shared state object. Guards therefore get ids 182 to 197,
// and every loop over them runs with id < kLastGuardId.
constexpr int32_t kLastGuardId = 198;
constexpr int32_t kSharedStateId = 198;
constexpr int32_t kLedgeStateId = 200;
constexpr int32_t kGuardKind = 88;
constexpr int32_t kMinotaurKind = 78;
constexpr int32_t kCreatureKind = 33;
constexpr int32_t kFighterId = 199;
constexpr int32_t kFighterKind = 20;
constexpr int32_t kGuardDoorPicture = 520098;
constexpr int32_t kFighterDoorPicture = 520097;

constexpr int32_t kLedgeTrapItem = 101172;
constexpr int32_t kLedgeItem = 101171;
constexpr int32_t kSummonItem = 101234;
constexpr int32_t kLineItem = 101157;
constexpr int32_t kBlackbirdItem = 101170;
constexpr int32_t kPoisonItem = 101112;
constexpr int32_t kSafeOpening = 101602;

// Bits of object 198.
constexpr int32_t kCallHeldBack = 1;
constexpr int32_t kCallBlocked = 2;
constexpr int32_t kBlockFound = 4;
// One bit per treasure row, above the three call bits: row 0 gives 8 and row 7 gives 1024, so the
// eight rows fill bits 3 to 10. The creature's lines start at bit 11; a ninth treasure would run
// into them.
constexpr int32_t AlarmBit(int32_t index) {
    return 8 << index;
}
constexpr int32_t kCreatureLineBit = 1 << 11;

// Room codes of the scripts.
enum Code : int32_t {
    kOpenTreasureCode = 113,
    kExplosionCode = 115,
    kLineEnd = 120,
    kLineShown = 121,
    kPlaceAtPoint = 122,
    kAlarmAt = 124,
    kRequestGuardCode = 126,
    kCallCode = 127,
    kRoomHold = 128,
    kMusicCode = 131,
    // The lowest of the room's codes, as 153 is the highest. OnScriptStep uses these two as its
    // bounds, so a new code must lie between them or it will not reach RunCode.
    kShake = 112,
    kScaleCode = 114,
    kTakeItem = 134,
    kTintFlash = 135,
    kSpeechMusic = 137,
    kTrophyCode = 139,
    kRegionHold = 140,
    kMovieCode = 145,
    kMakeGlow = 150,
    kGlowSize = 151,
    kDropGlow = 152,
    kTrapGameCode = 146,
    kCountdownCode = 147,
    kDropTrapGame = 153,
    kHoldItems = 133,
    kFighterWarning = 141,
    kFighterArming = 142,
    kFighterInside = 143,
    kFighterLine = 144,
    kFighterEntrance = 148,
    kPartner = 129,
    kActivity = 132,
};

// The treasures by index: noun, container owner, walk target.
struct Treasure {
    // Compared with the noun of a room event; TreasureIndex turns it into the row number that the
    // rest of the room works with.
    int16_t noun;
    int32_t container;
    // The entry point the hero walks to before he acts. With -1 HandleEvent leaves the entry point
    // the event came with.
    int32_t walkTo;
};
// The row number is the key of the saved treasureDone words, of the alarm bits and of kTrapPoints,
// so the rows must keep their order. OnTreasurePageClosed also writes treasureDone[4] by number,
// which is the row of noun 15 here.
constexpr Treasure kTreasures[kStage520Treasures] = {
    {10, 14, -1}, {53, 15, -1}, {13, 8, 43},  {14, 9, 44},
    {15, 10, 45}, {16, 11, 46}, {17, 12, 47}, {18, 13, 48},
};

// Runs parallel to kTreasures: row i is where the trap of treasure i goes off. The light spell is
// given the same table by address, which works because it is static and Shutdown takes it back.
constexpr KzVector kTrapPoints[kStage520Treasures] = {
    {-15.7, 20.3, 0.0}, {-33.0, -6.8, 0.0}, {-33.0, -6.8, 0.0}, {-31.0, 7.5, 0.0},
    {-28.0, 20.5, 0.0}, {27.7, 20.6, 0.0},  {31.3, 7.6, 0.0},   {33.9, -5.5, 0.0},
};

constexpr KzRoomTableEntry kApproaches[] = {{18, 1}, {25, 20}};

// The companion who comes for the hero when the three tasks are done, the
// first whose flag is set (the last row needs none): kind, name noun, entry
// point, the noun of the line, and the motion given.
constexpr int32_t fSorvelAlive = 146;
constexpr int32_t fLurelleAlive = 238;
constexpr int32_t fDragonRise = 116;
struct Companion {
    // Tested in table order and the first set flag wins: with both 146 and 238 set, the first
    // row's companion comes. The last row's -1 is skipped by the search, as PlayEscape starts from
    // that row as its default.
    int32_t flag;
    int32_t kind;
    int32_t nameNoun;
    int32_t entry;
    int32_t lineNoun;
    // With -1 PlayEscape sets no motion on the companion.
    int32_t motion;
};
constexpr Companion kCompanions[] = {
    {fSorvelAlive, 35, 13, 50, 3, -1},
    {fLurelleAlive, 34, 12, 49, 4, 1},
    {-1, 63, 33, 49, 5, -1},
};

// The stage glow over the creature: its point, colour and first size.
constexpr KzVector kGlowPoint{1.8, 17.153, 1.0};
constexpr KzVector kGlowColour{1.0, 0.0, 0.0};
constexpr double kGlowFirstSize = 0.3;
constexpr int32_t kGlowSteps = 20;

// The climb: the ledge's top above the line's foot (entry point 31), the
// height the hero pulls himself up from (tenths, as the script's height
// wait takes it), the time he climbs, and the line's low end over the
// climber's feet.
constexpr KzVector kLedgeTop{-1.507, 0.0, 6.825};
// Compared as 6.5. The climb must lift the hero past this height, so it has to stay below the foot
// of the line plus the 6.825 of kLedgeTop.
constexpr intptr_t kPulledUpWord = 65;
constexpr int32_t kClimbMs = 2000;
constexpr double kLineLow = 3.5;

// A script's offset word (thousandths) as a length, within the vault.
double ClampedOffset(int32_t w) {
    // Script words are whole numbers, so lengths travel as thousandths: 7450 comes back as 7.45.
    // The clamp keeps any word within 100 units of zero either way.
    return std::clamp(w, -100000, 100000) / 1000.0;
}
int32_t Thousandths(double v) {
    // The way back from ClampedOffset: 6.825 becomes 6825. Clamping before the rounding keeps the
    // result within 100000 either way, so the cast to 32 bits cannot overflow.
    return static_cast<int32_t>(std::lround(std::clamp(v, -100.0, 100.0) * 1000.0));
}
constexpr int32_t kMovie = 4;

struct FixedLight {
    KzVector point;
    KzVector colour;
    double size, low, high, rate;
};
constexpr FixedLight kFixedLights[3] = {
    {{22.56, 20.7, 9.5}, {0.15, 0.08, 0.0}, 5.0, 0.7, 1.0, 0.00001},
    {{-14.8, -24.0, 4.7}, {0.8, 0.0, 0.0}, 0.4, 0.7, 1.0, 0.0005},
    {{-14.8, -24.0, 4.7}, {0.18, 0.0, 0.0}, 3.5, 0.8, 1.0, 0.0001},
};
struct Cluster {
    KzVector at;
    int32_t spread; // hundredths
};
constexpr Cluster kClusters[3] = {
    {{22.4, 20.7, 10.2}, 30}, {{21.56, 20.7, 9.2}, 25}, {{23.14, 20.7, 9.2}, 25}};
constexpr int32_t kClusterModel = 820;
// A door picture plays forward to open and backward to close.
constexpr int32_t kDoorOpens = 1;

// SetMusic picks one of these with Random(5), so a piece added or dropped here needs that count
// changed too. The list is played for type 12, which OnCombatStart asks for in mode 1.
constexpr int32_t kEscapeMusic[] = {70005, 70126, 70132, 70135, 70129};

int32_t YesNo(int32_t v) {
    return v != 0 ? 1 : 0;
}

KzVector RandomColour(KzRoomServices* services) {
    return KzVector{services->game->Random(255) / 255.0, services->game->Random(255) / 255.0,
                    services->game->Random(255) / 255.0};
}

KzMonster* GuardOf(KzWorldObject* object) {
    return KzAsMonsterOfKinds(object, {kGuardKind});
}

// A null pointer counts as dead as well. Callers that need a real body must test the pointer
// themselves, as PlayCollapse and OnMinotaurEvent do.
bool Dead(const KzCharacter* character) {
    return character == nullptr || character->motion.motion == kNoMotion || !character->IsAlive();
}

} // namespace

// The pointer is cleared only while it still names this room, so a room that has already taken its
// place keeps it.
KzStage520Room::~KzStage520Room() {
    if (gKzRoom == this) {
        gKzRoom = nullptr;
    }
}

// The cast is unchecked, so it holds only while the current room is of this class. This is why
// hooks on characters that outlive the visit have to be gone by the end of Shutdown.
KzStage520Room* KzStage520Room::Current() {
    return static_cast<KzStage520Room*>(gKzRoom);
}

// Music type 4 is made of two pieces that play once, with nothing looping behind them. It is saved
// as 0, so a restored room starts quiet instead of playing the Minotaur's end again. The pointer
// handed out is to the room's own block, not to a copy.
void KzStage520Room::GetStateBlock(void** data, int32_t* size) {
    if (state.musicType == 4) {
        state.musicType = 0;
    }
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

// Gives -1 for a noun that is no treasure. The result indexes several arrays, so callers test for
// a negative value before they use it.
int32_t KzStage520Room::TreasureIndex(int32_t noun) {
    for (int32_t i = 0; i < kStage520Treasures; ++i) {
        if (kTreasures[i].noun == noun) {
            return i;
        }
    }
    return -1;
}

int32_t KzStage520Room::TreasureContainer(int32_t noun) {
    const int32_t i = TreasureIndex(noun);
    return i >= 0 ? kTreasures[i].container : -1;
}

// Finds the lowest id from first on that names no object in the room. With 182 and 183 in use a
// search from 182 gives 184. A start outside 182 to 197, or a full range, gives 0, which
// RequestGuard turns away. A body that is still in the room keeps its id.
int32_t KzStage520Room::FreeGuardId(KzRoomServices* services, int32_t first) {
    if (first < kFirstGuardId || first > kLastGuardId - 1) {
        return 0;
    }
    for (int32_t id = first; id < kLastGuardId; ++id) {
        if (services->FindRoomObject(id) == nullptr) {
            return id;
        }
    }
    return 0;
}

int32_t KzStage520Room::Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition) {
    return services->Say(tree, noun, verb, condition, nullptr, 0, nullptr, kTextOnly, nullptr);
}

// Room code makes its scripts here so that each gets OnScriptStep; without that callback the
// room's own codes would not reach RunCode. The result can be null. A script that was made but not
// started must be deleted by the caller, as the hero checks in OnTreasureTopic and OnGuardDeath
// do.
KzScript* KzStage520Room::NewScript(int32_t capacity) {
    // A little room to spare over the atoms each script adds.
    KzScript* script = services->CreateScript(capacity + 4);
    if (script != nullptr) {
        script->SetCallback(OnScriptStep);
    }
    return script;
}

// The target goes to atom->target and w1 to w4 to value[0] to value[3]. The codes that open a
// treasure, play a movie, arm the fighter or wait for his line use value[3] as their mark that the
// first run is over, so w4 must be 0 for those.
void KzStage520Room::AddCode(KzScript* script, uint32_t cond, int32_t delay, int32_t code, int32_t target,
                             int32_t w1, int32_t w2, int32_t w3, int32_t w4) {
    script->AddAtom(cond, delay, code, KzScriptInt(target), KzScriptInt(w1), KzScriptInt(w2), KzScriptInt(w3),
                    KzScriptInt(w4));
}

// A flash of the view's tint toward a colour (thousandths) over ms.
void KzStage520Room::AddFlash(KzScript* script, uint32_t cond, int32_t delay, int32_t r, int32_t g, int32_t b,
                              int32_t ms) {
    // Colour parts may go far above full brightness: 35000 becomes 35.0, and RunCode allows up to
    // 100.0. It limits the time to 20000 ms.
    AddCode(script, cond, delay, kTintFlash, r, g, b, ms);
}

// Decides which machine creates the guards, the Minotaur and the ledge items and gives the guards
// their orders, so that a network game does not make them once per player. Outside a network game
// this is always the local one. The count test takes 0 as well as 1, so a host not yet counted in
// the room passes too.
bool KzStage520Room::IsRoomMaster() const {
    if (services->network == nullptr || !services->network->IsNetworkGame()) {
        return true;
    }
    // The host alone in the room leads it before its lead message arrives.
    if (services->network->isHost != 0 && services->network->CountPlayersInRoom(kRoomFile) <= 1) {
        return true;
    }
    return hero != nullptr && hero->roomLead != 0;
}

// Shared state.

int32_t KzStage520Room::SharedBits() const {
    // A missing state object reads as all bits clear, and the setters below then do nothing, so
    // callers need no test of their own.
    const KzStateObject* object = sharedState.Get();
    return object != nullptr ? object->value : 0;
}

int32_t KzStage520Room::LedgeBits() const {
    const KzStateObject* object = ledgeState.Get();
    return object != nullptr ? object->value : 0;
}

// Adds bits to whatever the object holds at this moment. The alarm bits, the call bits and the
// creature's lines share the one word, so writing a plain value here would wipe out the others.
void KzStage520Room::SetSharedBits(int32_t bits) {
    if (KzStateObject* object = sharedState.Get()) {
        object->SetValue(object->value | bits);
    }
}

void KzStage520Room::ClearSharedBits(int32_t bits) {
    if (KzStateObject* object = sharedState.Get()) {
        object->SetValue(object->value & ~bits);
    }
}

// Writes object 200, not 198, and the same values mean other things here: 1 for the trapped item,
// 2 for item 101171 and 4 for item 101234. SetUpLedgeItems reads them to see what has been taken.
void KzStage520Room::SetItemBits(int32_t bits) {
    if (KzStateObject* object = ledgeState.Get()) {
        object->SetValue(object->value | bits);
    }
}

// Set-up.

int32_t KzStage520Room::ChooseMode() const {
    // Either flag rules out mode 1, whatever the hero's skills. The skills are tested before the
    // network, so a hero who has them gets mode 1 in a network game as well. Choosing mode 1 also
    // scores its flag, so this is more than a plain query.
    const bool king = services->state.Flag(fking20) || services->state.Flag(fking22);
    if (!king && services->heroStats != nullptr && services->heroStats->HasSkills12And13()) {
        services->heroStats->ScoreFlag(pfMinosBreakin);
        return 1;
    }
    return services->network != nullptr && services->network->IsNetworkGame() ? 3 : 2;
}

// A saved game's block is outside input: every word is brought into its
// range before the room reads it. A mode outside 1-3 is chosen again.
void KzStage520Room::CheckSavedBlock() {
    if (state.mode < 1 || state.mode > 3) {
        state.mode = ChooseMode();
    }
    // The yes/no words must be exactly 0 or 1, not just non-zero, because Init shifts three of
    // them into the shared word. A callBlocked of 2 shifted left by one would give 4 and read as
    // kBlockFound.
    for (int32_t* word :
         {&state.alarmRaised, &state.callHeldBack, &state.callBlocked, &state.blockFound,
          &state.fighterEntered, &state.fighterArmed, &state.fighterSummoned, &state.woundWarned,
          &state.minotaurFighting, &state.deepWoundWarned, &state.creatureDead, &state.ledgeItemTaken,
          &state.creatureSearched, &state.trophyTaken, &state.heroOnLedge, &state.introSeen,
          &state.countdownRunning, &state.fighterWarned, &state.chestTaken}) {
        *word = YesNo(*word);
    }
    for (int32_t& word : state.guardWatching) {
        word = YesNo(word);
    }
    for (int32_t& word : state.treasureDone) {
        word = YesNo(word);
    }
    if (state.musicType < 0 || state.musicType > 12) {
        state.musicType = 0;
    }
    // Both the stage and its remaining time are used without further tests by BeginStage and
    // Update, so they are limited here. The longest time that can come back is that of the first
    // stage.
    state.stage = std::clamp(state.stage, 0, kWon);
    state.stageTimeLeft = std::clamp(state.stageTimeLeft, 0, kFirstStageMs);
    state.reinforcementsLeft = std::clamp(state.reinforcementsLeft, 0, 16);
    if (state.guardPosting < 0 || state.guardPosting > 2) {
        state.guardPosting = 1;
    }
}

// On a restored visit the block is already in state when this is called, so only a fresh entry
// resets it. The words up to the guard slots are not part of the block and start anew on both
// paths; scripts that were running at the time of a save are rebuilt from the block further down.
void KzStage520Room::Init(int32_t restoredFlag) {
    restored = restoredFlag != 0 ? 1 : 0;
    hero = services->game->hero;
    treasurePageOpen = 0;
    regionHold = 0;
    regionEvents = 0;
    creatureLine = 0;
    poisonStarted = 0;
    creatureLootDue = 0;
    guardDoorBusy = 0;
    guardCount = 0;
    // A stamp of -1 means that no time has been taken yet. Update then notes the clock on its
    // first pass and does nothing else with it.
    heldCallStamp = -1;
    faceStamp = -1;
    arrivalEntry = 16;
    collapsing = 0;
    glowBusy = 0;
    fighterBusy = 0;
    fighterArming = 0;
    fighterLine = 0;
    moviePlaying = 0;
    for (int32_t slot = 0; slot < kStage520GuardSlots; ++slot) {
        guards[slot] = nullptr;
        guardArriving[slot] = 0;
    }
    if (restored == 0) {
        state = KzStage520State{};
        state.reinforcementsLeft = 16;
        state.guardPosting = 1;
    }
    if (services->combat != nullptr) {
        // The room chooses its own music in SetMusic, so the combat music is switched off and its
        // hook replaced by one that does nothing. The lambda captures nothing and so holds on to
        // no room; Shutdown removes it.
        services->combat->noBattleMusic = 1;
        services->combat->musicHook = [](int32_t, int32_t) {};
    }
    services->state.SetFlag(fTrapExplodes, false);
    services->state.SetFlag(fTrapQuit, false);
    // The type is checked before the cast, so an object of another type with one of these ids is
    // treated like a missing one.
    auto stateObject = [this](int32_t id) -> KzStateObject* {
        KzWorldObject* object = services->FindRoomObject(id);
        return object != nullptr && object->type == kKzStateType ? static_cast<KzStateObject*>(object)
                                                                 : nullptr;
    };
    sharedState = stateObject(kSharedStateId);
    ledgeState = stateObject(kLedgeStateId);
    // Region 0 is blocked from the start. The hold code softens the block while a guard walks in,
    // and blocks it again after the last arrival.
    services->BlockRegion(0);
    if (restored != 0) {
        CheckSavedBlock();
        if (KzStateObject* shared = sharedState.Get()) {
            // Puts the three saved call words back as bits 0 to 2: held back and blocked together
            // give 3. SetValue replaces the whole word, so the higher bits begin at 0 again; spent
            // treasures do not depend on them, as treasureDone is saved by itself.
            shared->SetValue(state.callHeldBack | state.callBlocked << 1 | state.blockFound << 2);
        }
    } else {
        state.mode = ChooseMode();
        if (services->state.Flag(fCombatAlert)) {
            // A hero who comes in with the alert up finds the call blocked. The alarm started at
            // the end of Init then makes a call that is held back instead of bringing guards at
            // once.
            state.callBlocked = 1;
            SetSharedBits(kCallBlocked);
        }
    }
    roomTree = services->CreateMessageTree(kRoomFile);
    actionTree = services->CreateMessageTree(kActionFile);
    nameTree = services->CreateMessageTree(kNameFile);
    services->SetRoomMessages(actionTree, 2, kApproaches, 0);
    // From here on the order matters. The items depend on the mode, the guards and the Minotaur
    // need the message trees made above, and FindGuards has to fill the slots before PostGuards
    // counts how many are still wanted.
    SetUpLedgeItems();
    MakeFixedLights();
    FindGuards();
    // A cast of the light spell shows a light at each trap.
    if (services->spells != nullptr) {
        services->spells->SetLightPoints(kStage520Treasures, kTrapPoints);
    }
    if (state.mode == 2) {
        SetUpFighter();
    }
    if (state.mode == 3 || state.mode == 2) {
        SetUpCreature();
        FindMinotaur();
        if (state.mode == 3 && restored == 0 && IsRoomMaster()) {
            PostGuards(37, 38, 0);
        }
    } else if (restored == 0 && IsRoomMaster()) {
        // Posting 0 makes guards who are ready to fight, posting 1 makes watchers who patrol. The
        // alert is read here and cleared only at the end of Init, so that clearing must not be
        // moved up.
        if (services->state.Flag(fCombatAlert)) {
            PostGuards(37, 38, 0);
        } else {
            PostGuards(33, 35, 1);
        }
    }
    if (hero != nullptr) {
        hero->notifyHook = OnHeroEvent;
        hero->attackCallback = OnHeroHit;
        hero->deathCallback = OnHeroDeath;
    }
    // introSeen is set by an atom near the end of this script, so a save made earlier plays the
    // arrival again. Until it is set, OnMinotaurHit lets the Minotaur take no harm in mode 2. The
    // first atom and the last one form a pair on the room hold; both have to run.
    if (state.mode == 2 && state.introSeen == 0) {
        KzScript* script = NewScript(13);
        if (script != nullptr) {
            AddCode(script, kKzFromStart, 0, kRoomHold, 0);
            script->AddSay(kKzAfterPrevious, 1000, roomTree, 2, 8, 4, 0);
            if (KzCharacter* man = fighter.Get(); man != nullptr && hero != nullptr) {
                script->AddFaceObject(kKzWithPrevious | kKzDetached, 500, hero, man);
            }
            script->AddNoOp(kKzAfterPrevious, 2000);
            script->AddSay(kKzAfterPrevious, 0, roomTree, 1, 8, 1, 0);
            AddCode(script, kKzAfterPrevious, 0, kCallCode, 0);
            AddCode(script, kKzAfterPrevious, 0, kMusicCode, 2);
            script->AddSetInt(kKzAfterPrevious, 0, &state.introSeen, 1);
            AddCode(script, kKzAfterPrevious, 0, kRoomHold, 1);
            script->Start();
        }
    } else if (state.mode == 2) {
        // Covers a save made after the guards and the Minotaur had fallen but before the creature
        // was dead. PlayCollapse tests all that itself, so in any other state this call does
        // nothing.
        PlayCollapse(0);
    }
    if (restored == 0) {
        services->game->Autosave();
    } else if (state.heroOnLedge != 0 && services->spells != nullptr) {
        // The climbing line hangs from the ledge again.
        KzVector at{};
        if (KzEntryPosition(services, 25, at)) {
            // The line is drawn straight here: its low end lies 3.5 and its high end 3.5 + 7.45 =
            // 10.95 above entry point 25.
            const KzVector low = at.Add(KzVector{-2.3, 3.2, 3.5});
            services->spells->SendCastBetween(low, low.Add(KzVector{0.0, 0.0, 7.45}), 0, 0.5);
        }
    }
    if (restored != 0) {
        // The companion is not saved, so a visit that was already won has to send for one again.
        // This test must come before the countdown's, since countdownRunning is still 1 in such a
        // save.
        if (state.mode == 2 && AllTasksDone()) {
            // Won before the save: the companion comes again.
            state.stage = kWon;
            ShowStage(kLost);
            PlayEscape(1);
        } else if (state.countdownRunning != 0 && state.stage < kLost) {
            // Continues with the time that was left, not with a full stage.
            BeginStage(state.stage, state.stageTimeLeft);
        } else {
            SetMusic(state.musicType);
        }
    } else {
        SetMusic(state.mode == 1 ? 11 : 1);
    }
    if (services->state.Flag(fCombatAlert)) {
        // The flag is used up before the alarm starts; otherwise the next room, or a return here,
        // would find the alert still raised.
        services->state.SetFlag(fCombatAlert, false);
        StartAlarm(10);
    }
}

void KzStage520Room::OnViewChanged(int32_t) {
    KzRoomView* view = services->game->roomHost != nullptr ? services->game->roomHost->currentView : nullptr;
    if (view == nullptr) {
        return;
    }
    // Made once, on the first call that has a view, and kept for the visit; later view changes
    // only set the tint again. Until the picture exists MakeGuardDoorScript returns null and
    // guards arrive without the door moving.
    if (guardDoorPicture == nullptr) {
        guardDoorPicture = services->CreateGraphic(kGuardDoorPicture);
        if (guardDoorPicture != nullptr) {
            view->AttachGraphic(guardDoorPicture);
        }
    }
    if (fighterDoorPicture == nullptr && state.mode != 1) {
        fighterDoorPicture = services->CreateGraphic(kFighterDoorPicture);
        if (fighterDoorPicture != nullptr) {
            view->AttachGraphic(fighterDoorPicture);
        }
    }
    view->SetTint(0.7, 0.7, 0.7);
}

void KzStage520Room::Update() {
    const int32_t now = services->game->gameClock;
    const bool pageOpen =
        services->interfaceMgr != nullptr && services->interfaceMgr->pageStack.First() != nullptr;
    // The countdown stands still while a page is open, so reading or a trap game costs no time.
    // When the time falls below zero the next stage gets its full length; the few milliseconds of
    // overshoot are dropped. Once the stage is kLost this test fails and the counting ends.
    if (state.countdownRunning != 0 && state.stage >= 0 && state.stage < kLost && !pageOpen) {
        state.stageTimeLeft -= services->game->frameTime;
        if (state.stageTimeLeft < 0) {
            ++state.stage;
            BeginStage(state.stage, kStageMs);
        }
    }
    // A call held back at the jammed device is heard now and then.
    if ((SharedBits() & kCallHeldBack) != 0) {
        // The first pass with the bit set only notes the time. After that there is one try for
        // every 3600 of the clock, and about one try in twenty is heard. The sound object is made
        // on the first hit, reused later and let go in Shutdown.
        if (heldCallStamp < 0) {
            heldCallStamp = now;
        } else if (now - heldCallStamp >= 3600) {
            heldCallStamp = now;
            if (services->game->Random(20) == 0) {
                if (heldCall == nullptr) {
                    heldCall = services->CreateSound(60627, 0);
                    if (heldCall != nullptr) {
                        heldCall->Channel().keep = 1;
                        const KzVector at{0.0, 33.0, 0.0};
                        heldCall->SetPosition(&at, 0, 0, 0);
                    }
                }
                if (heldCall != nullptr) {
                    heldCall->SetLoops(1 + services->game->Random(3));
                    heldCall->SetVolume(services->game->Random(100) * 0.01);
                    heldCall->Play();
                }
            }
        }
    }
    // Another player's alarm at a treasure spends it here too.
    if (services->network != nullptr && services->network->IsNetworkGame()) {
        for (int32_t i = 0; i < kStage520Treasures; ++i) {
            // The bit comes from whichever machine set off the alarm. Setting the local word at
            // once makes the sample play a single time, and a player's own alarm stays silent here
            // because treasureDone was set before the bit.
            if (state.treasureDone[i] == 0 && (SharedBits() & AlarmBit(i)) != 0) {
                state.treasureDone[i] = 1;
                if (KzScript* script = NewScript(1)) {
                    script->AddPlaySample(kKzFromStart, 0, 60529, 1.0, 0);
                    script->Start();
                }
            }
        }
    }
    KzCharacter* bull = minotaur.Get();
    // Until the first hit he turns to the hero once for every 1000 of the clock. This is left to
    // the room's master so that several machines do not turn him at the same time.
    if (IsRoomMaster() && bull != nullptr && state.minotaurFighting == 0 && hero != nullptr) {
        if (faceStamp < 0) {
            faceStamp = now;
        } else if (now - faceStamp >= 1000) {
            faceStamp = now;
            bull->FaceCharacter(hero);
        }
    }
    WakeGuards();
}

// Music: the room's two streamed sounds, faded out and forgotten as the
// table of types says.

void KzStage520Room::FadeMusic(int32_t ms, bool forget) {
    if (music == nullptr) {
        return;
    }
    // The room lets go before the fade: with forget the pointer is cleared, and the next loop can
    // take the field while the old one is still fading out. Without forget the caller has to clear
    // it, as type 5 does.
    music->Set(nullptr, 0);
    music->Channel().keep = 0;
    music->FadeTo(0.0, ms, 1);
    if (forget) {
        music = nullptr;
    }
}

// Makes an endless loop but does not start it, because callers differ: type 1 starts at volume 0
// and fades in, types 2 and 3 start after a delay. May return null.
Sound* KzStage520Room::Loop(int32_t id, double volume) {
    Sound* sound = services->CreateSound(id, 1);
    if (sound != nullptr) {
        sound->Channel().keep = 1;
        sound->SetLoops(-1);
        sound->SetVolume(volume);
    }
    return sound;
}

// Types 0 to 6, 11 and 12 work on the main music, types 7 to 10 on the stage music, which has a
// field of its own. Type 0 ends both. A caller that moves from a stage back to the main loop
// therefore asks for 0 first and then for 1, as BeginStage and ShowStage do.
void KzStage520Room::SetMusic(int32_t type) {
    auto fadeOrStop = [this](int32_t ms) {
        if (music != nullptr) {
            FadeMusic(ms, true);
        } else {
            services->StopAmbience(3000);
        }
    };
    auto once = [this](int32_t id, int32_t after) {
        if (Sound* sound = services->CreateSound(id, 1)) {
            after > 0 ? sound->PlayAfter(after, 0) : sound->Play();
        }
    };
    switch (type) {
    case 0:
        FadeMusic(4000, true);
        KzLetGoOfHeldSound(stageMusic);
        services->StopAmbience(2000);
        break;
    case 1:
        fadeOrStop(3000);
        music = Loop(70192, 0.0);
        if (music != nullptr) {
            music->Play();
            music->FadeTo(1.0, 2000, 0);
        }
        break;
    case 2:
        fadeOrStop(2000);
        music = Loop(70080, 1.0);
        if (music != nullptr) {
            music->PlayAfter(1000, 0);
        }
        break;
    case 3:
        fadeOrStop(3000);
        // The opening piece plays once and the loop comes in 1657 later, so the two must be
        // changed together. Type 4 joins its two single pieces at the same distance.
        once(70183, 0);
        music = Loop(70114, 1.0);
        if (music != nullptr) {
            music->PlayAfter(1657, 0);
        }
        break;
    case 4:
        if (music != nullptr) {
            FadeMusic(2500, true);
        } else {
            services->StopAmbience(2500);
        }
        once(70183, 0);
        once(70124, 1657);
        break;
    case 5:
        FadeMusic(1000, false);
        music = nullptr;
        once(70115, 0);
        break;
    case 6:
        FadeMusic(1000, true);
        once(70123, 0);
        break;
    case 7:
    case 8:
    case 9:
    case 10:
        KzLetGoOfHeldSound(stageMusic);
        // One loop per stage: type 7 is sound 70074 and type 10 is 70077. ShowStage asks for 7 +
        // n.
        stageMusic = Loop(70074 + type - 7, 1.0);
        if (stageMusic != nullptr) {
            stageMusic->Play();
        }
        break;
    case 11:
        FadeMusic(2000, true);
        services->StartAmbience(11, 2000, 2000);
        break;
    case 12:
        services->StopAmbience(2000);
        FadeMusic(2000, true);
        music = Loop(kEscapeMusic[services->game->Random(5)], 1.0);
        if (music != nullptr) {
            music->Play();
        }
        break;
    default:
        break;
    }
    // Kept for the save, where Init uses it to start the same music again.
    state.musicType = type;
}

// In mode 1 the quiet state is ambience, type 11, which leaves music null. A null pointer
// therefore means that no fight music is playing yet, and OnCombatEnd uses the opposite test to go
// back to type 11.
void KzStage520Room::OnCombatStart() {
    if (state.mode == 1 && music == nullptr) {
        SetMusic(12);
    }
}

void KzStage520Room::OnCombatEnd(int32_t) {
    if (state.mode == 1 && music != nullptr) {
        SetMusic(11);
    }
}

// Code 0 counts up and code 1 counts down, and the region is blocked again when the count returns
// to 0. For the codes 0, 0, 1, 1 that happens once, at the last one. A code 1 with nothing counted
// is ignored, so the count cannot go negative.
void KzStage520Room::OnObjectEvent(KzWorldObject*, int32_t code) {
    if (code == 0) {
        ++regionEvents;
    } else if (code == 1 && regionEvents > 0 && --regionEvents == 0) {
        services->BlockRegion(0);
    }
}

// Characters made by a message from another machine get their hooks here. The same guard or
// Minotaur may already have been set up by the code that asked for him; both set-up methods notice
// that and return.
void KzStage520Room::OnNetCharacterCreated(KzCharacter* character) {
    if (KzAsMonsterOfKinds(character, {kMinotaurKind}) != nullptr) {
        SetUpMinotaur(character);
    } else if (GuardOf(character) != nullptr) {
        SetUpGuard(character);
    }
}

// Events.

bool KzStage520Room::Engaged(KzCharacter* character) const {
    // A null pointer or a character of another kind is simply not engaged, so empty guard slots
    // can be passed in.
    auto* monster = KzAsMonsterOfKinds(character, {kGuardKind, kMinotaurKind});
    return monster != nullptr && !Dead(monster) && monster->combatMode != 0;
}

// Outside mode 1 the living creature alone is danger enough, so the containers stay shut until it
// is dead, even with no guard in the room. In mode 1 only a guard or Minotaur in a fight counts.
bool KzStage520Room::Danger() const {
    return Engaged(guards[0].Get()) || Engaged(guards[1].Get()) || Engaged(minotaur.Get()) ||
           (state.creatureDead == 0 && state.mode != 1);
}

// After the item is taken this is false even while its object is still there, so clicks during the
// taking script are not answered a second time.
bool KzStage520Room::IsLedgeItem(const KzRoomEvent* event) const {
    if (state.ledgeItemTaken != 0 || event->object == nullptr) {
        return false;
    }
    return event->object == services->FindItemObject(kLedgeTrapItem);
}

// Returns 0 when the room has dealt with the event itself and 1 to let the default handling go on.
// The trapped ledge item is tested ahead of the danger test on purpose: it can be used in the
// middle of a fight, while containers cannot.
int32_t KzStage520Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr) {
        return 1;
    }
    const int16_t noun = event->noun;
    const int16_t verb = event->verb;
    const bool ledgeItem = IsLedgeItem(event);
    // Heights stand in for the ledge. The hero counts as up there above 10.0, and a click counts
    // as being on the floor below 6.0, so clicking the floor from the ledge makes him climb down
    // instead of walking.
    const bool high = hero != nullptr && hero->position.z > 10.0;
    const bool low = event->target.z < 6.0;
    const bool onLedge = state.heroOnLedge != 0;
    // These types ask where the hero should stand, so they change the event's entry point and say
    // nothing. Type 6 asks the same for an item in use and is handled below, because there the
    // verb has to be looked at.
    const bool query = type >= 1 && type <= 7 && type != 6;
    if (query) {
        if (ledgeItem) {
            event->entryPoint = high ? 26 : (noun == 20 ? 25 : event->entryPoint);
            return 1;
        }
        if (onLedge && low) {
            ClimbDown();
            return 0;
        }
        const int32_t i = TreasureIndex(noun);
        if (i >= 0 && kTreasures[i].walkTo >= 0) {
            event->entryPoint = kTreasures[i].walkTo;
        }
        return 1;
    }
    switch (type) {
    case 6:
        if (verb == 124 || verb == 125) {
            if (state.mode != 1) {
                Say(actionTree, 55, 8, 22);
                return 0;
            }
            return 1;
        }
        if (ledgeItem) {
            event->entryPoint = high ? 26 : 25;
        }
        return 1;
    case kKzEventLook:
        if (ledgeItem) {
            Say(actionTree, 59, 1, 0);
            return 0;
        }
        return 1;
    case kKzEventAct:
        if (ledgeItem) {
            if (onLedge) {
                TouchTrap();
            } else {
                Say(actionTree, 59, 4, 16);
            }
            return 0;
        }
        if (event->object != nullptr && event->object == services->FindItemObject(kLedgeItem)) {
            // Only notes that the item is gone, so that SetUpLedgeItems will not place it again on
            // a later visit. The 1 leaves the picking up itself to the default.
            SetItemBits(2);
            return 1;
        }
        if (event->object != nullptr && event->object == services->FindItemObject(kSummonItem)) {
            SetItemBits(4);
            return 1;
        }
        if (Danger()) {
            Say(actionTree, 55, 8, 1);
            return 0;
        }
        if (onLedge && low) {
            ClimbDown();
            return 0;
        }
        if (noun == 1) {
            if (onLedge) {
                return 1;
            }
            // With the creature dead or the block found there is nothing left to do at the device,
            // so a line is said and the conversation does not open.
            if (state.creatureDead != 0 || (SharedBits() & kBlockFound) != 0) {
                Say(actionTree, 1, 4, 15);
                return 0;
            }
            Converse(1, 0);
            return 0;
        }
        if (TreasureIndex(noun) >= 0) {
            return onLedge ? 1 : TreasureAction(noun);
        }
        return 1;
    case kKzEventUseItem:
        if (verb == 54 && ledgeItem && onLedge) {
            TakeLedgeItem();
            return 0;
        }
        if (verb == 50 && state.mode == 2 && noun == 16) {
            KzCharacter* man = fighter.Get();
            // In mode 2 noun 16 leads to the fighter, so the token used there is handled as if it
            // had been given to him directly.
            return man != nullptr ? OnFighterEvent(man, kKzEventUseItem, event) : 1;
        }
        if (verb == 49 && !onLedge && Danger()) {
            Say(actionTree, 55, 8, 1);
            return 0;
        }
        if (verb == 49 && !onLedge && TreasureIndex(noun) >= 0) {
            return TreasureAction(noun);
        }
        if (noun == 20 && verb == 101) {
            // The height tells the two directions apart. Going up, the line leaves the inventory
            // here, and ClimbDown puts it back, so the number of lines stays the same over a
            // climb.
            if (hero != nullptr && hero->position.z < 1.0) {
                if (services->inventory != nullptr) {
                    services->inventory->Add(kLineItem, -1, 0);
                }
                ClimbUp();
            } else {
                ClimbDown();
            }
            return 0;
        }
        return 1;
    case kKzEventCastSpell:
        return OnSpellEvent(event);
    case kKzEventQueryReach:
        if (onLedge) {
            return low ? 0 : 1;
        }
        return noun == 20 ? 0 : 1;
    default:
        return 1;
    }
}

int32_t KzStage520Room::TreasureAction(int32_t noun) {
    const int32_t i = TreasureIndex(noun);
    if (i < 0) {
        return 1;
    }
    // In mode 2 this noun belongs to the fighter and does not open as a container. Before he has
    // come in it offers a conversation, afterwards the click does nothing.
    if (state.mode == 2 && noun == 16) {
        if (state.fighterEntered == 0) {
            Converse(16, 4);
        }
        return 0;
    }
    // A trap that is spent, whether disarmed or blown, is not offered again; the container opens
    // straight away.
    if (state.treasureDone[i] != 0) {
        OpenTreasure(noun);
        return 0;
    }
    Converse(noun, noun == 16 ? 3 : 0);
    return 0;
}

void KzStage520Room::Converse(int32_t noun, int32_t condition) {
    if (KzPageIsOpen(services, page)) {
        return; // one conversation at a time
    }
    page = services->CreateConversationPage(actionTree, 1, 120042, 120045);
    if (page != nullptr) {
        // The hook goes on before the conversation starts, because the first topics are offered to
        // it for filtering.
        page->hook = OnTreasureTopic;
        services->StartConversation(page, noun, 4, condition);
    }
}

int32_t KzStage520Room::OnSpellEvent(KzRoomEvent* event) {
    const int16_t noun = event->noun;
    const int32_t i = TreasureIndex(noun);
    switch (event->verb) {
    case 143:
        if (noun == 16 && state.mode != 1) {
            if (state.fighterEntered != 0 || state.fighterSummoned != 0) {
                return 1;
            }
            // The entrance is built when it is due (code 148), so that no
            // script is left unstarted when the room goes first.
            if (KzScript* script = NewScript(2)) {
                script->AddSay(kKzFromStart, 0, actionTree, 56, 8, 12, 0);
                AddCode(script, kKzAfterPrevious, 0, kFighterEntrance, 0);
                script->Start();
            }
            return 0;
        }
        if (i >= 0) {
            if (state.treasureDone[i] != 0) {
                OpenTreasure(noun);
            } else {
                Say(actionTree, 55, 8, 11);
            }
            return 0;
        }
        return 1;
    case 144:
        if (event->object != nullptr && event->object == services->FindItemObject(kLedgeTrapItem)) {
            Say(actionTree, 59, 4, 34);
            return 0;
        }
        return 1;
    case 145:
        // Leaves noun 16 alone in mode 2, where it is the fighter's and has no trap of its own.
        if (i >= 0 && state.treasureDone[i] == 0 && !(noun == 16 && state.mode == 2)) {
            SetOffTrap(noun);
            return 0;
        }
        return 1;
    default:
        return 1;
    }
}

// An offered topic is shown on 1 and hidden on 0. The trap game, topic 8, is hidden while the hero
// has the safe opening effect, since topic 6 then opens the container without harm. Blocking the
// device, topic 14, is hidden once it is blocked.
int32_t KzStage520Room::OnTreasureTopic(KzConversationHookArgs* args, int32_t reason) {
    KzStage520Room* room = Current();
    if (room == nullptr || args == nullptr) {
        return 1;
    }
    KzStage520State& s = room->state;
    const int32_t topic = args->condition;
    const int32_t noun = args->noun;
    if (reason == kKzTalkEnds) {
        room->page = nullptr;
        return 1;
    }
    if (reason == kKzTalkOffer) {
        if (topic == 8) {
            KzHeroStats* stats = room->services->heroStats;
            return stats == nullptr || stats->HasEffect(kSafeOpening) == 0 ? 1 : 0;
        }
        if (topic == 14) {
            return (room->SharedBits() & kCallBlocked) == 0 ? 1 : 0;
        }
        return 1;
    }
    if (reason != kKzTalkChosen) {
        return 1;
    }
    const int32_t i = TreasureIndex(noun);
    if (topic == 6 && noun == 1) {
        // The hero can call guards himself, but not when the creature is dead, the supply is used
        // up or both slots are taken.
        if (s.creatureDead != 0 || s.reinforcementsLeft == 0 || room->guardCount > 1) {
            room->Say(room->actionTree, 55, 8, s.mode == 1 ? 33 : 27);
            return 1;
        }
        // The block is lifted in the state and in the shared word before the call; with the bit
        // still set CallReinforcements might hold the hero's own call back.
        s.callBlocked = 0;
        room->ClearSharedBits(kCallBlocked);
        room->CallReinforcements();
        if (KzScript* script = room->NewScript(1); script != nullptr && room->hero != nullptr) {
            script->AddAnimate(kKzFromStart, 0, room->hero, 48, 0);
            script->Start();
        } else {
            delete script;
        }
        room->services->CloseTopPage();
        return 0;
    }
    if (topic == 6 && i >= 0) {
        KzHeroStats* stats = room->services->heroStats;
        if (stats != nullptr && stats->HasEffect(kSafeOpening) != 0) {
            if (KzScript* script = room->NewScript(1)) {
                // The opening goes through a script atom because the conversation page is still on
                // top at this point. It is closed right after, and the container's page follows.
                AddCode(script, kKzFromStart, 0, kOpenTreasureCode, noun);
                script->Start();
            }
            room->services->CloseTopPage();
            return 0;
        }
        // Without the effect, opening springs the trap: the container counts as spent from now on
        // and the hero takes 550, a little more than the 500 of a failed trap game.
        s.treasureDone[i] = 1;
        if (room->hero != nullptr) {
            KzAttackRecord hit;
            hit.kind = 2;
            hit.strength = 550;
            room->hero->TakeHit(hit, 57);
        }
        return 1;
    }
    if (topic == 8 && i >= 0) {
        if (KzScript* script = room->NewScript(1)) {
            AddCode(script, kKzFromStart, 0, kTrapGameCode, noun);
            script->Start();
        }
        if (room->page != nullptr) {
            // The hook is removed before the conversation is ended, so that its end does not call
            // back into this function; the page pointer is therefore cleared by hand.
            room->page->hook = nullptr;
            room->services->EndConversation(room->page);
            room->page = nullptr;
        }
        return 0;
    }
    if (topic == 14 && noun == 1) {
        if (KzScript* script = room->NewScript(2); script != nullptr && room->hero != nullptr) {
            script->AddAnimate(kKzFromStart, 100, room->hero, 48, 0);
            script->AddPlaySample(kKzWithPrevious, 400, 60342, 1.0, 0);
            script->Start();
        } else {
            delete script;
        }
        room->Say(room->actionTree, 1, 8, 14);
        room->SetSharedBits(kCallBlocked);
        s.callBlocked = 1;
        return 1;
    }
    return 1;
}

// The trap game of a treasure: level 3 of the staged game; its outcome is
// left in flags 521 (exploded) and 522 (quit).
void KzStage520Room::OpenTrapGame(int32_t noun) {
    if (trapGame != nullptr || TreasureIndex(noun) < 0) {
        return; // one game at a time
    }
    // Both flags are cleared before the game opens, because OnTrapGameDone takes neither flag
    // being set as success. A flag left from an earlier container would give the wrong outcome.
    services->state.SetFlag(fTrapExplodes, false);
    services->state.SetFlag(fTrapQuit, false);
    services->state.stagedGameLevel = 3;
    KzPage* made = services->CreateStagedGamePage();
    if (made == nullptr) {
        return;
    }
    auto* game = static_cast<KzStagedGamePage*>(made);
    game->notifier.function = OnTrapGameDone;
    game->notifier.argument = noun;
    trapGame = made;
    services->ShowPage(made);
}

void KzStage520Room::OnTrapGameDone(void* source, KzCallbackArg argument) {
    KzStage520Room* room = Current();
    if (room == nullptr) {
        return;
    }
    if (source != nullptr) {
        // Taken off first, so that the same page cannot report a second time. The room's pointer
        // goes with it, and only then can another game be opened.
        static_cast<KzStagedGamePage::Notifier*>(source)->function = nullptr;
    }
    room->trapGame = nullptr;
    const int32_t noun = static_cast<int32_t>(argument);
    const int32_t i = TreasureIndex(noun);
    if (i < 0) {
        return;
    }
    KzRoomServices* s = room->services;
    if (s->state.Flag(fTrapExplodes)) {
        room->state.treasureDone[i] = 1;
        if (room->hero != nullptr) {
            KzAttackRecord hit;
            hit.kind = 2;
            hit.strength = 500;
            room->hero->TakeHit(hit, 57);
        }
        return;
    }
    // Quitting changes nothing, so the trap is still live and the container can be tried again.
    if (s->state.Flag(fTrapQuit)) {
        return;
    }
    room->state.treasureDone[i] = 1;
    room->Say(room->actionTree, noun, 8, 10);
    room->OpenTreasure(noun);
    // Even a disarmed trap may be heard. While the creature lives the alarm is raised unless the
    // hero passes the check of skill 13 at 500, and for noun 16 it is raised in any case.
    if (room->state.creatureDead == 0 &&
        (s->heroStats == nullptr || s->heroStats->SkillCheck(13, 500, 0) == 0 || noun == 16)) {
        if (KzScript* script = room->NewScript(1)) {
            AddCode(script, kKzFromStart, 0, kAlarmAt, noun);
            script->Start();
        }
        room->StartAlarm(500);
    }
}

// Blows the trap from a distance. The hero is not hit, but the Minotaur is when he stands within
// 5.0 of the trap, and the alarm follows 500 ms later unless the creature is dead. The container
// can be opened afterwards, as its trap is spent.
void KzStage520Room::SetOffTrap(int32_t noun) {
    const int32_t i = TreasureIndex(noun);
    if (i < 0) {
        return;
    }
    if (services->spells != nullptr) {
        services->spells->Explosion(kTrapPoints[i], RandomColour(services));
    }
    if (state.creatureDead == 0) {
        StartAlarm(500);
        if (KzScript* script = NewScript(1)) {
            AddCode(script, kKzFromStart, 500, kAlarmAt, noun);
            script->Start();
        }
    }
    KzCharacter* bull = minotaur.Get();
    if (bull != nullptr && services->Distance(bull->position, kTrapPoints[i]) <= 5.0) {
        KzAttackRecord hit;
        hit.kind = 2;
        hit.strength = 300;
        bull->TakeHit(hit, 57);
    }
    state.treasureDone[i] = 1;
}

void KzStage520Room::StartAlarm(int32_t delay) {
    KzScript* script = NewScript(6);
    if (script == nullptr) {
        return;
    }
    // The sound, the alarm word and the guards' orders are all due at delay from the start. The
    // call waits a further delay after the last of them, so 500 brings it about a second in.
    script->AddPlaySample(kKzFromStart, delay, 60529, 1.0, 0);
    script->AddSetInt(kKzFromStart, delay, &state.alarmRaised, 1);
    for (const auto& ref : guards) {
        if (KzCharacter* guard = ref.Get()) {
            script->AddSendProperty17(kKzFromStart, delay, guard, 4);
        }
    }
    AddCode(script, kKzAfterPrevious, delay, kCallCode, 0);
    script->Start();
}

// A treasure's container opens on the next timer pass.
void KzStage520Room::OpenTreasure(int32_t noun) {
    // The page is not opened here but by a timer callback, so this may be called while another
    // page is being closed. One timer serves all containers; its argument is replaced on each
    // request.
    if (TreasureIndex(noun) < 0 || treasurePageOpen != 0) {
        return;
    }
    if (treasureTimer == nullptr) {
        treasureTimer = services->CreateTimer(OnOpenTreasureTimer, noun);
    }
    if (treasureTimer != nullptr) {
        treasureTimer->argument = noun;
        treasureTimer->Start(0);
    }
}

void KzStage520Room::OnOpenTreasureTimer(void*, KzCallbackArg argument) {
    KzStage520Room* room = Current();
    const int32_t noun = static_cast<int32_t>(argument);
    // Tested again, since things may have changed between the request and the timer pass.
    if (room == nullptr || TreasureIndex(noun) < 0 || room->treasurePageOpen != 0) {
        return;
    }
    KzPage* made = room->services->CreateInventoryPage(TreasureContainer(noun), 0);
    if (made == nullptr) {
        return;
    }
    room->treasurePageOpen = 1;
    room->treasurePage = made;
    static_cast<KzInventoryPage*>(made)->SetCompletion(OnTreasurePageClosed, noun);
    room->services->ShowPage(made);
}

void KzStage520Room::OnTreasurePageClosed(void*, KzCallbackArg argument) {
    KzStage520Room* room = Current();
    const int32_t noun = static_cast<int32_t>(argument);
    const int32_t i = TreasureIndex(noun);
    if (room == nullptr) {
        return;
    }
    room->treasurePage = nullptr;
    room->treasurePageOpen = 0;
    if (i < 0) {
        return;
    }
    KzStage520State& s = room->state;
    // Outside mode 1 the container of noun 15 is one of the three tasks. Closing its page is
    // enough; what the hero took is not looked at. chestTaken lets it count once, however often
    // the container is opened.
    if (s.mode != 1 && noun == 15 && s.chestTaken == 0) {
        s.chestTaken = 1;
        s.treasureDone[4] = 1;
        room->AdvanceStage();
    }
    s.treasureDone[i] = 1;
    room->services->ResetInterface();
    KzRoomServices* services = room->services;
    if (!services->state.Flag(pfBlackbird) && services->inventory != nullptr &&
        services->inventory->Find(kBlackbirdItem, 0) != nullptr && services->heroStats != nullptr) {
        services->heroStats->ScoreFlag(pfBlackbird);
    }
}

// The ledge.

void KzStage520Room::SetUpLedgeItems() {
    // Items are placed by the room's master alone, so that a group does not find several copies.
    if (!IsRoomMaster()) {
        return;
    }
    auto place = [this](int32_t item, int32_t entry, int32_t bit) {
        // A set bit means the item has been taken and must not come back. If it is still lying
        // there, no second one is made. The object is looked up again after the request because it
        // may not exist yet; it gets its size only if it does.
        if ((LedgeBits() & bit) != 0) {
            return;
        }
        if (services->FindItemObject(item) == nullptr) {
            services->SendCreateItem(item, entry, 1, 0);
        }
        if (KzItemObject* object = services->FindItemObject(item)) {
            object->scale = 0.19;
        }
    };
    if (state.mode == 1) {
        place(kLedgeItem, 3, 2);
        place(kLedgeTrapItem, 23, 1);
    } else if (state.mode == 2) {
        place(kSummonItem, 3, 4);
    }
}

void KzStage520Room::TakeLedgeItem() {
    // Set before the script begins, so that another click on the item while the hero is walking no
    // longer counts as one on the ledge item.
    state.ledgeItemTaken = 1;
    SetItemBits(1);
    KzScript* script = hero != nullptr ? NewScript(6) : nullptr;
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, 26);
    script->AddFaceEntry(kKzAfterPrevious, 0, hero, 23, 0);
    script->AddAnimate(kKzAfterPrevious, 0, hero, 56, 3);
    AddCode(script, kKzWithPrevious, 300, kTakeItem, kLedgeTrapItem);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// Touching the trapped item by hand: it blasts the hero; the item stays.
void KzStage520Room::TouchTrap() {
    KzScript* script = hero != nullptr ? NewScript(14) : nullptr;
    KzVector at{};
    if (script == nullptr) {
        return;
    }
    KzEntryPosition(services, 23, at);
    // The point travels as whole thousandths in the script words. RunCode divides by 1000 again
    // and sets the explosion's height to 0, so the entry point's height is not passed on.
    const int32_t x = static_cast<int32_t>(at.x * 1000.0);
    const int32_t y = static_cast<int32_t>(at.y * 1000.0);
    script->AddBlockInput(kKzFromStart, 0);
    script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, 26);
    script->AddFaceEntry(kKzAfterPrevious, 0, hero, 23, 0);
    script->AddAnimate(kKzAfterPrevious, 0, hero, 56, 0);
    AddCode(script, kKzAfterPrevious, 0, kExplosionCode, 0, x, y);
    script->AddAnimate(kKzAfterPrevious, 0, hero, 22, 2);
    AddCode(script, kKzWithPrevious, 630, kExplosionCode, 0, x, y);
    // The trap's curse: the hero shrinks to a tenth over 2.5 s.
    const int32_t scale = static_cast<int32_t>(std::clamp(hero->scale, 0.0, 100.0) * 1000.0);
    // A hero of normal size 1.0 gives 1000, so his scale runs from 1000 to 100. The start is read
    // when the script is built.
    AddCode(script, kKzAfterPrevious, 0, kScaleCode, hero->id, scale, scale / 10, 2500);
    script->AddSay(kKzAfterPrevious, 0, actionTree, 55, 8, 35, 0);
    AddFlash(script, kKzAfterPrevious, 2000, 35000, 35000, 35000, 8000);
    script->AddNoticeMessage(kKzWithPrevious, 4000, 66, 0, -1);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// The climb up the line to the ledge: the line is thrown up, the hero climbs
// it and pulls himself up once he is past 6.5, and stands on the ledge
// above entry point 31. The region map keeps no height of the ledge, so the
// climb lifts him to it while he climbs (without the lift the wait for his
// height would never end and he would stay held for ever).
void KzStage520Room::ClimbUp() {
    KzScript* script = hero != nullptr ? NewScript(16) : nullptr;
    KzVector foot{};
    if (script == nullptr) {
        return;
    }
    KzEntryPosition(services, 31, foot);
    const KzVector top = foot.Add(kLedgeTop);
    script->AddBlockInput(kKzFromStart, 0);
    // Regions 127 and 128 lie in the way of the climb. They are opened for its length and softly
    // blocked again after the hero has pulled himself up.
    script->AddUnblockRegion(kKzAfterPrevious, 0, 127);
    script->AddUnblockRegion(kKzWithPrevious, 0, 128);
    AddCode(script, kKzAfterPrevious, 1300, kLineShown, hero->id, -2300, 3200, 7450, 500);
    script->AddSay(kKzWithPrevious, 1600, actionTree, 20, 101, 0, 0);
    script->AddAnimate(kKzWithPrevious, 0, hero, 35, 0);
    script->AddAnimate(kKzAfterPrevious, 500, hero, 36, 0);
    // Writes straight to the hero's height while the climbing animation runs. It is detached so
    // that the next atom does not wait for its end but for the height of 6.5 being crossed on the
    // way.
    script->AddInterpolateDouble(kKzWithPrevious | kKzDetached, 0, 0, 0, &hero->position.z, top.z, 0,
                                 kClimbMs);
    script->AddAnimate(kKzOnHeightCrossed, kPulledUpWord, hero, 38, 0);
    script->AddSoftBlockRegion(kKzAfterPrevious, 0, 127);
    script->AddSoftBlockRegion(kKzWithPrevious, 0, 128);
    script->AddStopAction(kKzAfterPrevious, 0, hero);
    // The lift moved only his height. This last step sets him on the ledge sideways as well, and
    // has the region there looked up afresh.
    AddCode(script, kKzAfterPrevious, 0, kPlaceAtPoint, hero->id, Thousandths(top.x), Thousandths(top.y),
            Thousandths(top.z));
    script->AddSetInt(kKzAfterPrevious, 0, &state.heroOnLedge, 1);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// The climb down: the hero passes the held regions under the ledge, turns
// to the way down, climbs down to the line's foot, takes the line back and
// stands on the floor again.
void KzStage520Room::ClimbDown() {
    KzScript* script = hero != nullptr ? NewScript(14) : nullptr;
    if (script == nullptr) {
        return;
    }
    // A walk the hero was given before the click stops first.
    script->AddStopAction(kKzFromStart, 0, hero);
    script->AddBlockInput(kKzWithPrevious, 0);
    // The partner setting is on for the whole way down and must be switched off again near the
    // end. The region is updated just before that, when he already stands at the foot of the line.
    AddCode(script, kKzAfterPrevious, 0, kPartner, hero->id, 1);
    script->AddFaceEntry(kKzAfterPrevious, 0, hero, 32, 0);
    script->AddAnimate(kKzAfterPrevious, 500, hero, 8, 5);
    script->AddStopAction(kKzAfterPrevious, 0, hero);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 700, hero, 31, 0);
    script->AddAnimate(kKzAfterPrevious, 0, hero, 39, 0);
    AddCode(script, kKzAfterPrevious, 0, kLineEnd, 0);
    // Gives back the line that the climb up took from the inventory.
    AddCode(script, kKzAfterPrevious, 0, kTakeItem, kLineItem);
    script->AddUpdateRegion(kKzAfterPrevious, 0, hero);
    AddCode(script, kKzAfterPrevious, 0, kPartner, hero->id, 0);
    script->AddSetInt(kKzAfterPrevious, 0, &state.heroOnLedge, 0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// Guards.

void KzStage520Room::RequestGuard(int32_t id, int32_t entry, int32_t posting) {
    // No free id: nobody is asked for (an id 0 would name no guard).
    if (id < kFirstGuardId || id > kLastGuardId - 1) {
        return;
    }
    // Stored before the request, because SetUpGuard reads it from there when the guard appears.
    // That can be further down in this method or later, by way of OnNetCharacterCreated.
    state.guardPosting = posting;
    const char* name = nameTree != nullptr ? nameTree->GetText(53, 4, 1, 1) : nullptr;
    services->SendCreateCharacterWithId(id, name != nullptr ? name : "", kGuardKind, entry, 0);
    // Made here at once (alone, or as the host): set up now, also while the
    // room is still being built and the game does not call it yet.
    if (KzCharacter* guard = GuardOf(services->FindRoomObject(id))) {
        SetUpGuard(guard);
    }
}

// Guards for the slots that the guards found left free: a return visit
// finds the guards of the last one in the world and asks for no more.
void KzStage520Room::PostGuards(int32_t first, int32_t second, int32_t posting) {
    if (guardCount >= kStage520GuardSlots) {
        return;
    }
    // The second search starts one past the first result, since the first guard is not in the
    // world yet and his id would be found free again. With all ids free this gives 182 and 183. A
    // 0 from the first search makes the second 0 too, and RequestGuard ignores both.
    const int32_t a = FreeGuardId(services, kFirstGuardId);
    const int32_t b = a != 0 ? FreeGuardId(services, a + 1) : 0;
    if (guardCount == 0) {
        RequestGuard(a, first, posting);
        RequestGuard(b, second, posting);
    } else {
        RequestGuard(a, second, posting);
    }
}

void KzStage520Room::FindGuards() {
    for (int32_t id = kFirstGuardId; id < kLastGuardId; ++id) {
        if (KzCharacter* guard = GuardOf(services->FindRoomObject(id))) {
            SetUpGuard(guard);
        }
    }
}

// Gives -1 for null and for a guard the room does not keep, such as a third one or one already
// struck off.
int32_t KzStage520Room::SlotOf(const KzCharacter* guard) const {
    for (int32_t slot = 0; slot < kStage520GuardSlots; ++slot) {
        if (guard != nullptr && guards[slot].Get() == guard) {
            return slot;
        }
    }
    return -1;
}

// A guard made or updated by a message; the room keeps two at most, so a
// third (a message that makes one more than the room asked for) is only
// described and never put past the end of the two slots.
void KzStage520Room::SetUpGuard(KzCharacter* guard) {
    auto* monster = GuardOf(guard);
    // The same guard can be reported more than once, by the request and by a message. The slot
    // test makes the second call harmless.
    if (monster == nullptr || SlotOf(guard) >= 0) {
        return;
    }
    // A body is given its description but no slot and no hooks, so guards killed on an earlier
    // visit do not count as living ones.
    if (guard->motion.motion == kNoMotion) {
        guard->SetMessageTree(roomTree, 11);
        return;
    }
    guard->SetMessageTree(roomTree, 10);
    if (guardCount >= kStage520GuardSlots) {
        return;
    }
    monster->AddWayPoint(1, 42, 0);
    guard->attackCallback = OnGuardHit;
    guard->deathCallback = OnGuardDeath;
    guard->notifyHook = OnGuardEvent;
    guard->targetFilter = GuardTargetFilter;
    guard->spellCallback = OnGuardSpell;
    // The next free slot is the count itself. This holds because OnGuardDeath moves a guard in
    // slot 1 down when slot 0 becomes empty.
    const int32_t slot = guardCount;
    guards[slot] = guard;
    ++guardCount;
    // The hooks above are set on every machine, but orders to patrol, arrive or fight come from
    // the master alone.
    if (!IsRoomMaster()) {
        return;
    }
    switch (state.guardPosting) {
    case 1: {
        monster->SetCombatRanges(10.0, 10.0, -1.0, 30.0, -1.0, -1.0);
        // The first watcher takes slot 1 of the watch marks, the second 0.
        const int32_t mark = state.guardWatching[1] == 0 ? 1 : 0;
        state.guardWatching[mark] = 1;
        monster->AddPatrolPoint(mark == 1 ? 34 : 35, services->game->Random(200));
        monster->AddPatrolPoint(mark == 1 ? 36 : 34, services->game->Random(200));
        break;
    }
    case 2:
        PlayGuardArrival(slot, guard);
        break;
    default:
        // On a restored visit the guards keep the state they came back with.
        if (restored == 0) {
            monster->SetCombatState(4);
        }
        break;
    }
}

void KzStage520Room::WakeGuards() {
    for (int32_t slot = 0; slot < kStage520GuardSlots; ++slot) {
        auto* guard = GuardOf(guards[slot].Get());
        if (guard == nullptr || state.guardWatching[slot] == 0) {
            continue;
        }
        if (guard->Evaluate(35, 0, 0) != 0) {
            // The mark is cleared along with the order, so a watcher is woken once and not on
            // every frame after that.
            state.guardWatching[slot] = 0;
            guard->SetCombatState(4);
        }
    }
}

void KzStage520Room::CallReinforcements() {
    if (state.reinforcementsLeft <= 0) {
        return;
    }
    const int32_t bits = SharedBits();
    // A blocked device swallows one call: it is marked as held back and no guard comes. The next
    // call finds that mark and goes through in spite of the block, and PlayGuardArrival then
    // clears both bits. Update makes the held call heard in between.
    if ((bits & kCallBlocked) != 0 && (bits & kCallHeldBack) == 0) {
        SetSharedBits(kCallHeldBack);
        state.callHeldBack = 1;
        return;
    }
    if (guardCount > 1) {
        return;
    }
    KzScript* script = NewScript(5);
    if (script == nullptr) {
        return;
    }
    // The ids are chosen now, though the second guard is asked for 3 seconds after the first. He
    // gets the next free id above the first one's. With one guard still in the room only one more
    // is sent for, so the two slots are not overrun. The supply is not reduced here but at each
    // death.
    const int32_t first = FreeGuardId(services, kFirstGuardId);
    AddCode(script, kKzFromStart, 0, kRoomHold, 0);
    AddCode(script, kKzAfterPrevious, 0, kRequestGuardCode, 14, first, 2);
    if (guardCount == 0 && first != 0) {
        AddCode(script, kKzAfterPrevious, 3000, kRequestGuardCode, 15, FreeGuardId(services, first + 1), 2);
    }
    AddCode(script, kKzAfterPrevious, 3000, kRoomHold, 1);
    script->Start();
}

void KzStage520Room::PlayGuardArrival(int32_t slot, KzCharacter* guard) {
    // Up to 32.0 in y the guard is not outside the door, so there is no arrival to play.
    if (guard->position.y <= 32.0 || slot < 0 || slot >= kStage520GuardSlots) {
        return;
    }
    // While this is set GuardTargetFilter refuses every target, so he cannot turn aside on his way
    // in.
    guardArriving[slot] = 1;
    KzScript* script = NewScript(16);
    if (script == nullptr) {
        guardArriving[slot] = 0;
        return;
    }
    // The door opens for him (a script of its own, started now: one handed
    // over and not yet started would be left behind if the room went).
    if (KzScript* door = MakeGuardDoorScript(800)) {
        door->Start();
    }
    AddCode(script, kKzFromStart, 0, kRoomHold, 0);
    if ((SharedBits() & kCallHeldBack) != 0) {
        if (KzStateObject* shared = sharedState.Get()) {
            // The held call has got through, so the word becomes exactly 4: both call bits go and
            // the block counts as found. From then on the hero can no longer use the device.
            shared->SetValue(kBlockFound);
        }
        state.blockFound = 1;
        state.callHeldBack = 0;
        state.callBlocked = 0;
        script->AddPlaySample(kKzWithPrevious, 600, 60628, 1.0, 0);
    }
    // Through the held region: soft blocks do not hold him back meanwhile.
    AddCode(script, kKzFromStart, 500, kActivity, guard->id, 0);
    AddCode(script, kKzAfterPrevious, 0, kPartner, guard->id, 1);
    AddCode(script, kKzAfterPrevious, 0, kRegionHold, 1);
    script->AddWalkToEntryPosition(kKzAfterPrevious, 100, guard, arrivalEntry);
    // Raises the priority of the walk just given. Being detached, it does not delay the steps
    // after it.
    script->AddSetCommandPriority(kKzWithPrevious | kKzDetached, 0, guard, 90);
    AddCode(script, kKzAfterPrevious, 0, kPartner, guard->id, 0);
    AddCode(script, kKzAfterPrevious, 0, kActivity, guard->id, 1);
    AddCode(script, kKzAfterPrevious, 0, kRoomHold, 1);
    AddCode(script, kKzAfterPrevious, 0, kRegionHold, 0);
    script->AddSetInt(kKzAfterPrevious, 0, &guardArriving[slot], 0);
    script->Start();
    // Entry points 16 and 17 take turns, so two guards who arrive close together do not walk to
    // the same spot.
    arrivalEntry = arrivalEntry == 16 ? 17 : 16;
}

// The guards' door opens, stays open delay ms and closes, one opening at a
// time.
KzScript* KzStage520Room::MakeGuardDoorScript(int32_t delay) {
    KzScript* script = guardDoorPicture != nullptr ? NewScript(8) : nullptr;
    if (script == nullptr) {
        return nullptr;
    }
    const int32_t r1 = services->game->Random(2);
    const int32_t r2 = services->game->Random(2);
    // A second opening waits here until the first has closed the door. The word is raised right
    // after the wait and lowered by the last atom, so a script made here has to be started and run
    // to its end.
    script->AddWaitUntil(kKzFromStart, 0, &guardDoorBusy, 0, 0);
    script->AddSetInt(kKzAfterPrevious, 0, &guardDoorBusy, 1);
    script->AddAnimateGraphic(kKzAfterPrevious, 0, guardDoorPicture, kDoorOpens);
    script->AddPlaySample(kKzWithPrevious | kKzDetached, 1000, 60993 + r1, 1.0, 0);
    script->AddAnimateGraphic(kKzAfterPrevious, delay, guardDoorPicture, kKzAnimBackward);
    script->AddPlaySample(kKzWithPrevious, 0, 60995 + r2, 1.0, 0);
    script->AddSetInt(kKzAfterPrevious, 0, &guardDoorBusy, 0);
    return script;
}

int32_t KzStage520Room::OnGuardEvent(KzCharacter* guard, int32_t type, KzRoomEvent*) {
    // A spell is kept from a guard who is not fighting; for any other event, and for a guard in
    // combat, the default goes on.
    return type == kKzEventCastSpell && GuardOf(guard) != nullptr && GuardOf(guard)->combatMode == 0 ? 0 : 1;
}

int32_t KzStage520Room::OnGuardHit(KzCharacter* guard, KzAttackRecord* hit, int32_t*) {
    KzStage520Room* room = Current();
    if (room == nullptr || guard == nullptr || hit == nullptr) {
        return 1;
    }
    if (hit->item == kPoisonItem && guard->GetStats() != nullptr) {
        // The poison turns the blow into one as strong as all the health he has left. The copy
        // still carries the poison item, so the hook must be off while it is dealt; otherwise this
        // function would call itself over and over.
        guard->attackCallback = nullptr;
        KzAttackRecord blow = *hit;
        blow.kind = 8;
        blow.strength = guard->GetStats()->value[KzStats::kHealth];
        guard->TakeHit(blow, 57);
        guard->attackCallback = OnGuardHit;
    }
    const int32_t slot = room->SlotOf(guard);
    // SlotOf can give -1 here, for a guard the room does not keep or no longer keeps. The test
    // turns that into index 1 instead of reading before the array.
    room->state.guardWatching[slot == 0 ? 0 : 1] = 0;
    return 1;
}

int32_t KzStage520Room::OnGuardSpell(KzCharacter*, KzCharacter*, int32_t spell, int32_t, int32_t, int32_t) {
    KzStage520Room* room = Current();
    if (room == nullptr || spell != 101607) {
        return 1;
    }
    // The first guard who is still on his way in is struck off as if he had died, so his slot is
    // freed and the supply falls by one.
    for (int32_t slot = 0; slot < kStage520GuardSlots; ++slot) {
        if (KzCharacter* guard = room->guards[slot].Get();
            guard != nullptr && room->guardArriving[slot] != 0) {
            OnGuardDeath(guard);
            break;
        }
    }
    return 1;
}

int32_t KzStage520Room::GuardTargetFilter(KzCharacter* guard, KzCharacter*) {
    KzStage520Room* room = Current();
    const int32_t slot = room != nullptr ? room->SlotOf(guard) : -1;
    // The default answer is yes, also for a guard without a slot; only an arriving one is refused.
    return slot >= 0 && room->guardArriving[slot] != 0 ? 0 : 1;
}

int32_t KzStage520Room::OnGuardDeath(KzCharacter* guard) {
    KzStage520Room* room = Current();
    const int32_t slot = room != nullptr ? room->SlotOf(guard) : -1;
    // A guard without a slot was never counted, so his death must not lower the count or the
    // supply.
    if (slot < 0) {
        return 1;
    }
    KzStage520State& s = room->state;
    s.guardWatching[slot] = 0;
    room->guards[slot] = nullptr;
    room->guardArriving[slot] = 0;
    guard->SetMessageTree(room->roomTree, 11);
    room->guardCount = std::max(0, room->guardCount - 1);
    s.reinforcementsLeft = std::max(0, s.reinforcementsLeft - 1);
    // The slots stay packed: a guard in slot 1 moves down to slot 0.
    if (slot == 0 && room->guards[1].Get() != nullptr) {
        room->guards[0] = room->guards[1].Get();
        room->guards[1] = nullptr;
        room->guardArriving[0] = room->guardArriving[1];
        room->guardArriving[1] = 0;
    }
    KzCharacter* bull = room->minotaur.Get();
    // With the last guard gone the fight passes to the Minotaur: his music starts and he is set on
    // the hero after 1707 ms. Every other case goes to PlayCollapse, which returns at once unless
    // no guard is left and the Minotaur is dead.
    if (room->guardCount == 0 && bull != nullptr && !Dead(bull)) {
        if (s.musicType != 3) {
            room->SetMusic(3);
        }
        if (KzScript* script = room->NewScript(3); script != nullptr && room->hero != nullptr) {
            script->AddSendProperty17(kKzFromStart, 1707, bull, 4);
            script->AddSetTarget(kKzAfterPrevious, 0, bull, room->hero);
            script->AddCommand(kKzAfterPrevious, 0, bull, 257, room->hero);
            script->Start();
        } else {
            delete script;
        }
    } else {
        room->PlayCollapse(7400);
    }
    return 1;
}

// The Minotaur and the creature.

void KzStage520Room::FindMinotaur() {
    if (KzCharacter* found = KzAsMonsterOfKinds(services->FindRoomObject(kMinotaurId), {kMinotaurKind})) {
        SetUpMinotaur(found);
    } else if (IsRoomMaster()) {
        const char* name = nameTree != nullptr ? nameTree->GetText(52, 4, 1, 1) : nullptr;
        services->SendCreateCharacterWithId(kMinotaurId, name != nullptr ? name : "", kMinotaurKind, 12, 0);
        // When the request is carried out later, the search finds nothing yet and SetUpMinotaur
        // returns on null. OnNetCharacterCreated then sets him up when he appears.
        SetUpMinotaur(KzFindRoomCharacter(services, kMinotaurId));
    }
}

void KzStage520Room::SetUpMinotaur(KzCharacter* found) {
    auto* bull = KzAsMonsterOfKinds(found, {kMinotaurKind});
    // The id is checked as well as the kind, so another of his kind in the room gets neither hooks
    // nor slot.
    if (bull == nullptr || bull->id != kMinotaurId || minotaur.Get() == bull) {
        return;
    }
    minotaur = bull;
    bull->notifyHook = OnMinotaurEvent;
    bull->SetMessageTree(roomTree, bull->motion.motion == kNoMotion ? 9 : 8);
    if (state.minotaurFighting == 0) {
        bull->SendObjectMessage10(1);
    }
    bull->deathCallback = OnMinotaurDeath;
    bull->attackCallback = OnMinotaurHit;
    if (poisonTimer == nullptr) {
        poisonTimer = services->CreateTimer(OnPoisonTimer, 0);
    }
    if (restored == 0 && state.mode == 3 && bull->GetStats() != nullptr) {
        // A network fight doubles his health, for example 400 to 800. The restored test keeps a
        // loaded game from doubling it again.
        bull->GetStats()->SetHealth(2 * bull->GetStats()->value[KzStats::kHealth]);
    }
}

int32_t KzStage520Room::OnMinotaurHit(KzCharacter*, KzAttackRecord* hit, int32_t*) {
    KzStage520Room* room = Current();
    if (room == nullptr || hit == nullptr) {
        return 1;
    }
    KzStage520State& s = room->state;
    // The first hit wakes him: SetUpMinotaur sent him message 10 with 1, and this takes it back
    // with 0. Update stops turning him from here on.
    if (s.minotaurFighting == 0) {
        s.minotaurFighting = 1;
        if (auto* bull = KzAsMonsterOfKinds(room->minotaur.Get(), {kMinotaurKind})) {
            bull->SendObjectMessage10(0);
        }
        if (s.musicType != 3) {
            room->SetMusic(3);
        }
    }
    // Before the arrival has been played the Minotaur takes no harm. A
    // network visit plays no arrival, so there the gate does not apply:
    // else the Minotaur could never fall and the visit never end.
    if (s.introSeen == 0 && s.mode == 2) {
        hit->strength = 0;
        return 0;
    }
    // The poison works once, after 20 seconds, and the blow that carried it still does its normal
    // harm. Further poisoned hits do not start the timer again.
    if (hit->item == kPoisonItem && room->poisonStarted == 0 && room->poisonTimer != nullptr) {
        room->poisonStarted = 1;
        room->poisonTimer->Start(20000);
    }
    return 1;
}

void KzStage520Room::OnPoisonTimer(void*, KzCallbackArg) {
    KzStage520Room* room = Current();
    KzCharacter* bull = room != nullptr ? room->minotaur.Get() : nullptr;
    // Health 0 means he fell before the poison took effect; without this test his death would be
    // played and scored twice.
    if (bull == nullptr || bull->GetStats() == nullptr || bull->GetStats()->value[KzStats::kHealth] == 0) {
        return;
    }
    bull->PlayAnimation(22, 0);
    // Killed by hand here, so the motion, the health and the death handler each have to be seen
    // to. The motion comes before OnMinotaurDeath because PlayCollapse checks with Dead that he is
    // down.
    bull->SetMotion(kNoMotion);
    bull->GetStats()->SetHealth(0);
    OnMinotaurDeath(bull);
}

int32_t KzStage520Room::OnMinotaurDeath(KzCharacter* bull) {
    KzStage520Room* room = Current();
    if (room == nullptr) {
        return 1;
    }
    if (room->services->heroStats != nullptr) {
        room->services->heroStats->ScoreFlag(pfMinotaur);
    }
    room->SetMusic(4);
    if (bull != nullptr) {
        bull->SetMessageTree(room->roomTree, 9);
    }
    if (room->state.mode == 2) {
        // Does nothing yet if guards are still alive; the last guard's death asks for the collapse
        // again.
        room->PlayCollapse(7400);
    } else {
        room->PlayFall();
    }
    return 1;
}

int32_t KzStage520Room::OnMinotaurEvent(KzCharacter* bull, int32_t type, KzRoomEvent* event) {
    KzStage520Room* room = Current();
    if (room == nullptr || event == nullptr || bull == nullptr) {
        return 1;
    }
    if ((type == kKzEventAttack || type == kKzEventAct) && Dead(bull) && room->state.trophyTaken == 0) {
        event->noun = 9;
        // The trophy can be taken once, by attacking or using the body. The word is raised below
        // without waiting for the script, because AdvanceStage adds up the finished tasks from it.
        // The script atom then removes the parts from the model.
        room->Say(room->roomTree, 9, 4, 0);
        if (KzScript* script = room->NewScript(1)) {
            AddCode(script, kKzFromStart, 0, kTrophyCode, 0);
            script->Start();
        }
        // Taken at once: the stage is advanced on it.
        room->state.trophyTaken = 1;
        room->AdvanceStage();
        return 0;
    }
    return 1;
}

void KzStage520Room::SetUpCreature() {
    const char* name = nameTree != nullptr ? nameTree->GetText(11, 4, 1, 1) : nullptr;
    KzCharacter* made = services->CreateNpc(kCreatureKind, name != nullptr ? name : "", 13, OnCreatureEvent);
    if (made == nullptr) {
        return;
    }
    creature = made;
    made->SetMessageTree(roomTree, 1);
    if (state.creatureDead != 0) {
        made->SetMotion(kNoMotion);
        return;
    }
    if (state.mode != 3) {
        return;
    }
    for (int32_t line = 0; line < 3; ++line) {
        if ((SharedBits() & (kCreatureLineBit << line)) == 0) {
            SetSharedBits(kCreatureLineBit << line);
            creatureLine = line + 1;
            if (KzScript* script = NewScript(1)) {
                script->AddSay(kKzFromStart, 2000, roomTree, 1, 8, 7 + line, 0);
                script->Start();
            }
            return;
        }
    }
}

int32_t KzStage520Room::OnCreatureEvent(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage520Room* room = Current();
    if (room == nullptr || event == nullptr) {
        return 1;
    }
    const bool dead = room->state.creatureDead != 0;
    if (dead) {
        event->noun = 7;
    }
    // These types ask where to stand, so a dead creature only supplies its own entry point, and
    // nothing is opened.
    if (type >= 2 && type <= 8) {
        if (dead) {
            event->entryPoint = 52;
        }
        return 1;
    }
    if (type == kKzEventAct) {
        if (!dead || KzPageIsOpen(room->services, room->page)) {
            return 1;
        }
        room->page = room->services->CreateConversationPage(room->roomTree, 1, 120042, 120045);
        if (room->page != nullptr) {
            room->page->hook = OnCreatureTopic;
            room->services->StartConversation(room->page, 7, 4, 0);
        }
        return 0;
    }
    if (type == kKzEventQueryReach) {
        return dead ? 0 : 1;
    }
    return 1;
}

int32_t KzStage520Room::OnCreatureTopic(KzConversationHookArgs* args, int32_t reason) {
    KzStage520Room* room = Current();
    if (room == nullptr || args == nullptr) {
        return 1;
    }
    KzStage520State& s = room->state;
    if (reason == kKzTalkOffer) {
        return args->condition == 14 && s.creatureSearched != 0 ? 0 : 1;
    }
    if (reason == kKzTalkChosen) {
        if (args->condition == 13) {
            if (Sound* sound = room->services->CreateSound(60268, 0)) {
                sound->Play();
            }
        } else if (args->condition == 14 && args->noun == 7 && s.creatureSearched == 0) {
            s.creatureSearched = 1;
            // The search counts as done as soon as the topic is chosen, but its item list waits
            // for the end of the talk, so the two pages do not lie on top of each other.
            room->creatureLootDue = 1;
            room->AdvanceStage();
        }
        return 1;
    }
    if (reason == kKzTalkEnds) {
        room->page = nullptr;
        if (room->creatureLootDue != 0 && room->creature.Get() != nullptr) {
            room->creatureLootDue = 0;
            room->services->OpenItemListPage(room->creature.Get());
        }
    }
    return 1;
}

// The fighter: he waits behind his door until the hero gives him the token
// (item 101234) or calls him by the opening spell, then fights at the
// hero's side and cannot be killed.

void KzStage520Room::SetUpFighter() {
    KzCharacter* found = KzAsMonsterOfKinds(services->FindRoomObject(kFighterId), {kFighterKind});
    // Made only if nothing at all has id 199. If some other object holds it, the visit goes on
    // without a fighter, and the code that uses him tests for null.
    if (found == nullptr && services->FindRoomObject(kFighterId) == nullptr) {
        const char* name = nameTree != nullptr ? nameTree->GetText(5, 4, 1, 1) : nullptr;
        KzMonster* made = services->FindOrCreateMonster(
            KzMonsterSetup{kFighterId, kFighterKind, name != nullptr ? name : "", 9, OnFighterEvent});
        if (made != nullptr) {
            made->SetHeldItems(0, 0, -1);
        }
        found = KzAsMonsterOfKinds(made, {kFighterKind});
    }
    auto* man = KzAsMonsterOfKinds(found, {kFighterKind});
    if (man == nullptr) {
        return;
    }
    fighter = man;
    man->notifyHook = OnFighterEvent;
    man->SetMessageTree(roomTree, 2);
    if (restored == 0) {
        man->SetCombatState(0);
    }
    man->SetSide(1);
    man->attackCallback = OnFighterHit;
    man->deathCallback = OnFighterDeath;
    man->targetFilter = FighterTargetFilter;
    // A save can fall between the call and his coming in, when the script that would bring him is
    // lost. It is started again here. If he was inside already, he simply goes back to combat
    // state 5.
    if (restored != 0 && state.fighterSummoned != 0 && state.fighterEntered == 0) {
        if (KzScript* script = NewScript(1)) {
            AddCode(script, kKzFromStart, 0, kFighterEntrance, 0);
            script->Start();
        }
    } else if (restored != 0 && state.fighterEntered != 0) {
        man->SetCombatState(5);
    }
}

// The fighter comes in through his door and arms himself. None when he is
// in the room already or on his way.
KzScript* KzStage520Room::MakeFighterEntranceScript() {
    KzCharacter* man = fighter.Get();
    // The entrance can be asked for from several places, so one that is done or under way gives
    // null. fighterEntering is raised by the script's own first atom and lowered by its last.
    if (man == nullptr || state.fighterEntered != 0 || fighterEntering != 0) {
        return nullptr;
    }
    KzScript* script = NewScript(13);
    if (script == nullptr) {
        return nullptr;
    }
    script->AddSetInt(kKzFromStart, 0, &fighterEntering, 1);
    if (fighterDoorPicture != nullptr) {
        script->AddAnimateGraphic(kKzAfterPrevious, 0, fighterDoorPicture, kDoorOpens);
    }
    // Without a door picture there is no atom just before this one that belongs to the entrance's
    // movement, so it follows on the previous atom instead of running beside it.
    script->AddPlaySample(fighterDoorPicture != nullptr ? kKzWithPrevious : kKzAfterPrevious, 0, 60609, 0.65,
                          0);
    script->AddSetMotion(kKzWithPrevious, 0, man, 2);
    script->AddWalkToEntryPositionFacing(kKzWithPrevious, 300, man, 10);
    script->AddSetInt(kKzAfterPrevious, 0, &state.fighterEntered, 1);
    script->AddPlaySample(kKzWithPrevious, 0, 60610, 0.65, 0);
    if (fighterDoorPicture != nullptr) {
        script->AddAnimateGraphic(kKzWithPrevious | kKzDetached, 0, fighterDoorPicture, kKzAnimBackward);
    }
    AddCode(script, kKzAfterPrevious, 100, kHoldItems, 0);
    script->AddSendProperty17(kKzAfterPrevious, 0, man, 4);
    script->AddSendProperty17(kKzAfterPrevious, 0, man, 5);
    AddCode(script, kKzAfterPrevious, 0, kFighterWarning, 0);
    script->AddSetInt(kKzAfterPrevious, 0, &fighterEntering, 0);
    return script;
}

// He arms himself by the wall (once); false when there is nothing to wait
// for.
bool KzStage520Room::StartFighterArming() {
    KzCharacter* man = fighter.Get();
    if (man == nullptr || state.fighterArmed != 0 || fighterArming != 0) {
        return fighterArming != 0;
    }
    KzScript* script = NewScript(6);
    if (script == nullptr) {
        return false;
    }
    // Raised here and not by an atom, because the waiting code looks at it directly after this
    // method returns and would otherwise take him for finished.
    fighterArming = 1;
    script->AddWalkToEntryFacing(kKzFromStart, 0, man, 11, 1);
    script->AddAnimate(kKzAfterPrevious, 0, man, 56, 0);
    AddCode(script, kKzAfterPrevious, 100, kHoldItems, 0);
    script->AddAnimate(kKzAfterPrevious, 200, man, 56, 2);
    script->AddSetInt(kKzAfterPrevious, 500, &state.fighterArmed, 1);
    script->AddSetInt(kKzAfterPrevious, 0, &fighterArming, 0);
    script->Start();
    return true;
}

// His call to hurry, from the way out; false when he is not in the room.
bool KzStage520Room::StartFighterLine() {
    KzCharacter* man = fighter.Get();
    if (man == nullptr || state.fighterEntered == 0 || hero == nullptr) {
        return false;
    }
    KzScript* script = NewScript(7);
    if (script == nullptr) {
        return false;
    }
    // Raised before the script starts, for the same reason as in StartFighterArming: the
    // kFighterLine atom runs for as long as this is set.
    fighterLine = 1;
    script->AddWalkToEntryPosition(kKzFromStart, 0, man, 51);
    script->AddAnimate(kKzAfterPrevious, 1000, man, 56, 0);
    script->AddSay(kKzAfterPrevious, 0, roomTree, 2, 8, 6, 0);
    script->AddAnimate(kKzWithPrevious | kKzDetached, 1000, man, 56, 2);
    script->AddSetInt(kKzAfterPrevious, 0, &fighterLine, 0);
    script->AddFaceObject(kKzWithPrevious, 0, man, hero);
    script->Start();
    return true;
}

// Placed inside at once, armed.
void KzStage520Room::PlaceFighterInside() {
    auto* man = KzAsMonsterOfKinds(fighter.Get(), {kFighterKind});
    // Used in the collapse for a fighter who was never called, so that he is there for the
    // countdown. One who is already inside is left where he stands.
    if (man == nullptr || state.fighterEntered != 0) {
        return;
    }
    man->PlaceAt(21, 0);
    state.fighterEntered = 1;
    man->SetHeldItems(101122, 101101, -1);
    state.fighterArmed = 1;
    man->SetCombatState(5);
}

int32_t KzStage520Room::OnFighterEvent(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage520Room* room = Current();
    if (room == nullptr || event == nullptr) {
        return 1;
    }
    KzStage520State& s = room->state;
    // Being on his way counts as having come, so the token cannot be given a second time during
    // the 5 seconds before his entrance.
    const bool come = s.fighterEntered != 0 || s.fighterSummoned != 0;
    switch (type) {
    case 6:
        if (event->verb == 50 && !come) {
            event->entryPoint = 53;
        }
        return 1;
    case kKzEventLook:
        if (come) {
            event->condition = 11;
        }
        return 1;
    case kKzEventAct:
        if (s.fighterEntered != 0) {
            room->Say(room->actionTree, 56, 4, 20);
        } else if (s.fighterSummoned == 0) {
            room->Say(room->roomTree, 2, 8, 4);
        }
        return 0;
    case kKzEventUseItem: {
        if (event->verb != 50) {
            return 1;
        }
        if (come) {
            room->Say(room->roomTree, 56, 190, 21);
            return 0;
        }
        s.fighterSummoned = 1;
        if (room->services->inventory != nullptr) {
            room->services->inventory->Add(kSummonItem, -1, 0);
        }
        if (KzScript* script = room->NewScript(2)) {
            script->AddSay(kKzFromStart, 0, room->actionTree, 56, 190, 0, 0);
            AddCode(script, kKzAfterPrevious, 5000, kFighterEntrance, 0);
            script->Start();
        }
        return 0;
    }
    default:
        return 1;
    }
}

int32_t KzStage520Room::OnFighterHit(KzCharacter* man, KzAttackRecord* hit, int32_t*) {
    KzStage520Room* room = Current();
    if (room == nullptr || man == nullptr || hit == nullptr) {
        return 1;
    }
    const bool entered = room->state.fighterEntered != 0;
    if (!entered) {
        hit->strength = 0;
    }
    KzStats* stats = man->GetStats();
    // A hit that would leave him below 50 is cancelled and heals him in full. With 120 health a
    // hit of 60 leaves 60 and goes through, while a hit of 80 would leave 40 and does not. Before
    // he has come in his hits are set to 0 and refused altogether.
    if (stats != nullptr && stats->value[KzStats::kHealth] - hit->strength < 50) {
        if (room->services->spells != nullptr) {
            room->services->spells->SendCast(man, 101527, man, 0, 0);
        }
        stats->SetHealth(stats->MaxHealth());
        hit->strength = 0;
        room->Say(room->roomTree, 12, 8, 15);
    }
    return entered ? 1 : 0;
}

// The default death follows (he cannot come to it: his hits heal him).
int32_t KzStage520Room::OnFighterDeath(KzCharacter*) {
    return 1;
}

int32_t KzStage520Room::FighterTargetFilter(KzCharacter*, KzCharacter*) {
    KzStage520Room* room = Current();
    // He takes no target until he has come in and the entrance script has finished with him; a
    // fight in the middle of it would pull him off his path.
    return room != nullptr && room->state.fighterEntered != 0 && room->fighterEntering == 0 ? 1 : 0;
}

// The collapse and the countdown.

// The collapse starts once no guard is left and the Minotaur lies dead: the
// creature dies after its long death throes and the first stage begins.
void KzStage520Room::PlayCollapse(int32_t delay) {
    KzCharacter* beast = creature.Get();
    KzCharacter* bull = minotaur.Get();
    // Called from both death handlers and from Init, so every condition is tested here. The
    // creature is missing in mode 1, which ends the call there as well.
    if (state.creatureDead != 0 || collapsing != 0 || beast == nullptr || guardCount != 0 ||
        bull == nullptr || !Dead(bull)) {
        return;
    }
    // A conversation, container or trap game still on top would lie over the scene, so it is
    // closed first.
    if (KzPageIsOpen(services, page) || treasurePageOpen != 0 || trapGame != nullptr) {
        services->CloseTopPage();
    }
    KzCharacter* man = fighter.Get();
    if (man != nullptr) {
        if (auto* m = KzAsMonsterOfKinds(man, {kFighterKind})) {
            m->SetCombatState(0);
        }
        man->SetMotion(2);
    }
    // One script: the hero goes to the creature while the collapse waits
    // for its delay (a second script run from the first would be left
    // unstarted, and never deleted, if the room went before it was due).
    // The collapse's own times count from `start`.
    KzScript* collapse = hero != nullptr ? NewScript(64) : nullptr;
    if (collapse == nullptr) {
        return;
    }
    const int32_t start = std::clamp(delay, 0, 60000);
    // The last guard's and the Minotaur's deaths may both ask for it.
    collapsing = 1;
    // Atoms with kKzFromStart count from the start of the script, so the walk to the creature does
    // not push the later scene back. If the delay is 7400, the death throes start at 9400 and the
    // closing sample at 44300, and creatureDead is set with it.
    collapse->AddBlockInput(kKzFromStart, 0);
    collapse->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, 20);
    collapse->AddFaceObject(kKzAfterPrevious, 0, hero, beast);
    // Due at fixed times: the cursor, the music.
    collapse->AddSetInterfaceValue(kKzFromStart | kKzDetached, start + 3000, 0);
    AddCode(collapse, kKzFromStart | kKzDetached, start + 700, kMusicCode, 5);
    AddCode(collapse, kKzFromStart, start, kRoomHold, 0);
    const bool inside = man != nullptr && state.fighterEntered != 0;
    if (inside) {
        collapse->AddWalkToEntryPosition(kKzWithPrevious | kKzDetached, 0, man, 40);
    }
    // The creature's death throes.
    collapse->AddAnimate(kKzFromStart, start + 2000, beast, 22, -1);
    collapse->AddPlaySample(kKzWithPrevious, 34900, 60611, 1.0, 0);
    collapse->AddSetMotion(kKzWithPrevious, 0, beast, kNoMotion);
    // From this moment the containers are free to open, and AdvanceStage begins a new stage for
    // each finished task instead of just counting it.
    collapse->AddSetInt(kKzWithPrevious, 0, &state.creatureDead, 1);
    if (inside) {
        collapse->AddFaceObject(kKzWithPrevious | kKzDetached, 0, man, beast);
    }
    // The vault begins to fall: the glow, a flash, a shake.
    AddCode(collapse, kKzAfterPrevious, 0, kMakeGlow, 0);
    collapse->AddPlaySample(kKzWithPrevious, 0, 60525, 1.0, 0);
    AddFlash(collapse, kKzWithPrevious, 0, 5000, 5000, 5000, 120);
    collapse->AddPlaySample(kKzWithPrevious, 500, 60526, 1.0, 0);
    AddCode(collapse, kKzWithPrevious, 0, kShake, 4000, 1000);
    collapse->AddPlaySample(kKzWithPrevious, 0, 60630, 0.5, 0);
    collapse->AddPlaySample(kKzWithPrevious, 500, 60631, 0.5, 0);
    if (man != nullptr) {
        collapse->AddSetMotion(kKzWithPrevious, 0, man, 2);
    }
    // The fighter's call, and a second shake.
    AddCode(collapse, kKzAfterPrevious, 0, kFighterLine, 0);
    collapse->AddPlaySample(kKzAfterPrevious, 2000, 60525, 1.0, 0);
    collapse->AddPlaySample(kKzWithPrevious, 200, 60525, 0.6, 0);
    AddFlash(collapse, kKzWithPrevious, 0, 5000, 5000, 5000, 120);
    KzScriptAtom* second = collapse->AddPlaySample(kKzWithPrevious, 500, 60526, 1.0, 0);
    AddCode(collapse, kKzWithPrevious, 0, kShake, 4000, 1000);
    collapse->AddPlaySample(kKzWithPrevious, 0, 60631, 0.8, 0);
    collapse->AddPlaySample(kKzWithPrevious, 500, 60630, 0.8, 0);
    collapse->AddAtom(kKzAfterAtom, reinterpret_cast<intptr_t>(second), kMovieCode, KzScriptInt(kMovie), {},
                      {}, {}, {});
    // The countdown: the fighter inside and armed, the hero free again.
    AddCode(collapse, kKzAfterPrevious, 0, kFighterInside, 1);
    collapse->AddUnblockInput(kKzAfterPrevious, 0, 1);
    collapse->AddSay(kKzAfterPrevious, 0, actionTree, 56, 8, 25, 0);
    AddCode(collapse, kKzAfterPrevious, 0, kMusicCode, 6);
    AddCode(collapse, kKzWithPrevious, 0, kFighterArming, 0);
    collapse->AddPlaySample(kKzAfterPrevious, 5000, 61004, 1.0, 0);
    collapse->AddSay(kKzAfterPrevious, 0, roomTree, 12, 8, 17, 0);
    // Does nothing if a stage is already running. That can happen because the hero is free by now
    // and may have finished a task, which starts the countdown through AdvanceStage.
    AddCode(collapse, kKzAfterPrevious, 3000, kCountdownCode, 0, kFirstStageMs);
    AddCode(collapse, kKzAfterPrevious, 0, kRoomHold, 1);
    // The music stays up under the next line only.
    AddCode(collapse, kKzAfterPrevious, 0, kSpeechMusic, 1000);
    collapse->AddSay(kKzAfterPrevious, 1, roomTree, 1, 8, 2, 0);
    AddCode(collapse, kKzAfterPrevious, 0, kSpeechMusic, 300);
    collapse->AddSetInterfaceValue(kKzAfterPrevious, 0, 1);
    collapse->Start();
}

// The fall of a network visit: the creature's death throes begin, the vault
// flashes, shakes and falls, and the visit goes on in room 735.
void KzStage520Room::PlayFall() {
    KzScript* script = hero != nullptr ? NewScript(34) : nullptr;
    KzCharacter* beast = creature.Get();
    if (script == nullptr) {
        return;
    }
    AddCode(script, kKzFromStart, 0, kRoomHold, 0);
    script->AddSetInterfaceValue(kKzFromStart, 0, 0);
    if (beast != nullptr) {
        script->AddAnimate(kKzAfterPrevious | kKzDetached, 0, beast, 22, -1);
        script->AddPlaySample(kKzAfterPrevious | kKzDetached, 34900, 60611, 1.0, 0);
        script->AddSetMotion(kKzAfterPrevious | kKzDetached, 34900, beast, kNoMotion);
    }
    // Without a creature the delay is 0, so the word is still set and the fall does not depend on
    // it being there.
    script->AddSetInt(kKzAfterPrevious | kKzDetached, beast != nullptr ? 34900 : 0, &state.creatureDead, 1);
    AddCode(script, kKzAfterPrevious | kKzDetached, beast != nullptr ? 34900 : 0, kMakeGlow, 0);
    script->AddSetInterfaceValue(kKzFromStart, 3000, 0);
    script->AddSay(kKzAfterPrevious, 0, roomTree, 1, 8, 2, 0);
    script->AddSetInterfaceValue(kKzAfterPrevious, 0, 1);
    AddCode(script, kKzFromStart, 3000, kMusicCode, 5);
    // The flash: the tint jumps up, drops, and comes back to the room's.
    script->AddPlaySample(kKzAfterPrevious, 1000, 60525, 1.0, 0);
    script->AddViewLightFadeScalar(kKzWithPrevious, 0, 5.0, 0);
    script->AddViewLightFadeScalar(kKzWithPrevious, 100, 0.1, 0);
    script->AddViewLightFade(kKzWithPrevious, 10, KzVector{0.7, 0.7, 0.7}, 4000);
    script->AddPlaySample(kKzWithPrevious, 2000, 60526, 1.0, 0);
    script->AddPlaySample(kKzWithPrevious, 0, 60630, 0.5, 0);
    script->AddPlaySample(kKzWithPrevious, 0, 60632, 0.5, 0);
    AddCode(script, kKzWithPrevious, 0, kShake, 4000, 1000);
    AddCode(script, kKzAfterPrevious, 500, kMovieCode, kMovie);
    script->AddBlockInput(kKzAfterPrevious, 0);
    // Players who got different lines of the creature walk to different points: 40 for the first,
    // 41 for the second and 19 for everyone else.
    const int32_t place = creatureLine == 1 ? 40 : creatureLine == 2 ? 41 : 19;
    script->AddWalkToEntryPosition(kKzAfterPrevious, 1500, hero, place);
    if (beast != nullptr) {
        script->AddFaceObject(kKzAfterPrevious, 600, hero, beast);
    }
    script->AddSay(kKzAfterPrevious, 0, roomTree, 6, 8, 10, 0);
    // The hero is let go and the hold given back before the change, so
    // that nothing of the vault holds him in the next room.
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    AddCode(script, kKzAfterPrevious, 0, kRoomHold, 1);
    script->AddRoomChange(kKzAfterPrevious, 0, 735, 1, 0, 0);
    script->Start();
}

void KzStage520Room::BeginStage(int32_t n, int32_t ms) {
    state.countdownRunning = 1;
    state.stageTimeLeft = ms;
    // A stage restored with 2 seconds or less to go is not shown, as the next one follows almost
    // at once. The lost stage is shown whatever its time.
    if (ms > 2000 || n == kLost) {
        ShowStage(n);
    }
    if (n != kLost) {
        return;
    }
    // Time has run out. Type 0 ends the stage music and type 1 brings back the main loop. The
    // script then blasts the spot where the creature lies, closes a trap game or other page that
    // is still open and shows the closing notice.
    SetMusic(0);
    SetMusic(1);
    KzScript* script = NewScript(6);
    KzCharacter* beast = creature.Get();
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    if (beast != nullptr && services->spells != nullptr) {
        AddCode(script, kKzAfterPrevious, 0, kExplosionCode, 0,
                static_cast<int32_t>(beast->position.x * 1000),
                static_cast<int32_t>(beast->position.y * 1000));
    }
    script->AddPlaySample(kKzWithPrevious, 0, 60501, 1.0, 0);
    script->AddPlaySample(kKzWithPrevious, 0, 60504, 1.0, 0);
    AddCode(script, kKzWithPrevious, 2500, kDropTrapGame, 0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->AddNoticeMessage(kKzWithPrevious, 0, 112, 0, -1);
    script->Start();
}

// The glow over the creature grows with every stage, a red flash goes over
// the view, and the fighter moves or, the first time, warns the hero.
void KzStage520Room::ShowStage(int32_t n) {
    if (n <= 3) {
        MakeGlow();
        // The sizes aimed at are 2.3, 4.3, 6.3 and 8.3 for stages 0 to 3.
        GrowGlow(kGlowFirstSize + 2.0 * (n + 1));
        SetMusic(7 + n);
        if (KzScript* script = NewScript(2)) {
            script->AddPlaySample(kKzFromStart, 0, 60525, 1.0, 0);
            KzGame* game = services->game;
            AddFlash(script, kKzWithPrevious, 1, game->Random(5000), game->Random(5000), game->Random(5000),
                     100 + game->Random(400));
            script->Start();
        }
        FighterReacts(n);
        return;
    }
    // Reached for a lost visit and for a won one, as AdvanceStage also passes kLost here. What
    // differs is the glow: it shrinks away only if all three tasks are done.
    SetMusic(0);
    SetMusic(1);
    if (KzCharacter* man = fighter.Get(); man != nullptr && hero != nullptr) {
        man->FaceCharacter(hero);
    }
    if (AllTasksDone()) {
        ShrinkGlow();
    }
}

void KzStage520Room::FighterReacts(int32_t n) {
    KzCharacter* man = fighter.Get();
    if (man == nullptr || Dead(man)) {
        return;
    }
    // At stage 0 he walks up to the creature. At the next stage he gives his one warning, unless
    // the chest has been taken by then. After that he just moves, to point 40 at stage 2 and to 51
    // otherwise, and not while the warning script still has him.
    if (n == 0 || state.fighterWarned != 0 || state.chestTaken != 0) {
        if (fighterBusy != 0) {
            return;
        }
        KzScript* script = NewScript(2);
        if (script == nullptr) {
            return;
        }
        script->AddSetMotion(kKzFromStart, 0, man, 2);
        if (KzCharacter* beast = creature.Get(); n == 0 && beast != nullptr) {
            script->AddApproach(kKzWithPrevious, 0, man, beast);
        } else if (n != 0) {
            script->AddWalkToEntryPosition(kKzWithPrevious, 0, man, n == 2 ? 40 : 51);
        }
        script->Start();
        return;
    }
    // The first warning: he hurries to the hero's side and calls out.
    KzScript* script = NewScript(8);
    if (script == nullptr) {
        return;
    }
    fighterBusy = 1;
    state.fighterWarned = 1;
    script->AddWalkToEntryPosition(kKzFromStart, 0, man, 22);
    script->AddSetMotion(kKzAfterPrevious, 0, man, 2);
    script->AddAnimate(kKzAfterPrevious, 0, man, 48, 1);
    script->AddAnimate(kKzAfterPrevious, 500, man, 48, 2);
    script->AddSay(kKzAfterPrevious, 0, actionTree, 56, 8, 26, 0);
    script->AddSetInt(kKzAfterPrevious, 0, &fighterBusy, 0);
    script->AddWalkToEntryPosition(kKzAfterPrevious, 0, man, 19);
    script->Start();
}

// The stage glow.

void KzStage520Room::MakeGlow() {
    // Asked for by the collapse and again by every stage, so a glow that already exists is kept at
    // its present size.
    if (stageGlow != nullptr) {
        return;
    }
    stageGlow = services->CreateParticleEffectAt(
        KzParticleEffectSetup{&kGlowPoint, &kGlowColour, kGlowFirstSize, 0.5, 1.0, 0.0001});
    if (stageGlow != nullptr) {
        stageGlow->HeldBy(reinterpret_cast<void**>(&stageGlow));
    }
}

double KzStage520Room::GlowSize() const {
    return stageGlow != nullptr ? static_cast<const KzParticleEffect*>(stageGlow)->size : 0.0;
}

void KzStage520Room::SetGlowSize(double size) {
    if (stageGlow != nullptr) {
        static_cast<KzParticleEffect*>(stageGlow)->size = std::clamp(size, 0.0, 20.0);
    }
}

// The glow grows to its size in twenty steps of 100 ms, one growth at a
// time.
void KzStage520Room::GrowGlow(double to) {
    KzScript* script = NewScript(kGlowSteps + 3);
    if (script == nullptr) {
        return;
    }
    const double from = GlowSize();
    // Waits for a growth that is still running, since two scripts setting the size in turn would
    // make the glow flicker between them. The starting size was read when this script was built.
    script->AddWaitUntil(kKzFromStart, 0, &glowBusy, 0, 0);
    script->AddSetInt(kKzAfterPrevious, 0, &glowBusy, 1);
    for (int32_t k = 0; k < kGlowSteps; ++k) {
        // From 0.3 to 2.3 the steps are 0.35, 0.45 and so on up to 2.25.
        const double size = from + 0.05 + k * (to - from) / kGlowSteps;
        AddCode(script, kKzAfterPrevious, k == 0 ? 0 : 100, kGlowSize, static_cast<int32_t>(size * 1000));
    }
    script->AddSetInt(kKzAfterPrevious, 0, &glowBusy, 0);
    script->Start();
}

// The three tasks done: the glow shrinks away by a tenth each 100 ms.
void KzStage520Room::ShrinkGlow() {
    if (stageGlow == nullptr) {
        return;
    }
    const double from = GlowSize() - 0.1;
    // One step for each tenth of size: a glow of 6.3 starts from 6.2 and takes about 62 steps. At
    // least one step is made even for a tiny glow, and the last atom then deletes it.
    const int32_t steps = std::clamp(static_cast<int32_t>(10.0 * from), 1, 200);
    KzScript* script = NewScript(steps + 5);
    if (script == nullptr) {
        return;
    }
    script->AddWaitUntil(kKzFromStart, 0, &glowBusy, 0, 0);
    script->AddSetInt(kKzAfterPrevious, 0, &glowBusy, 1);
    script->AddPlaySample(kKzAfterPrevious, 0, 60644, 1.0, 0);
    for (int32_t k = 0; k < steps; ++k) {
        AddCode(script, kKzAfterPrevious, k == 0 ? 0 : 100, kGlowSize,
                static_cast<int32_t>(std::max(0.0, from - 0.1 * k) * 1000));
    }
    script->AddSetInt(kKzAfterPrevious, 0, &glowBusy, 0);
    AddCode(script, kKzAfterPrevious, 0, kDropGlow, 0);
    script->Start();
}

void KzStage520Room::MakeFixedLights() {
    for (int32_t i = 0; i < 3; ++i) {
        // Tested one by one, so a light that exists is not made twice and one that failed does not
        // stop the others.
        if (clusters[i] == nullptr) {
            clusters[i] = services->CreateClusterObject(kClusters[i].at, 1.5, 0, 0, kClusters[i].spread, 0,
                                                        kClusterModel);
            if (clusters[i] != nullptr) {
                clusters[i]->scale = 1.2;
            }
        }
        if (fixedLights[i] == nullptr) {
            const FixedLight& l = kFixedLights[i];
            fixedLights[i] = services->CreateParticleEffectAt(
                KzParticleEffectSetup{&l.point, &l.colour, l.size, l.low, l.high, l.rate});
            if (fixedLights[i] != nullptr) {
                fixedLights[i]->HeldBy(reinterpret_cast<void**>(&fixedLights[i]));
            }
        }
    }
}

void KzStage520Room::OnMovieDone(void*, KzCallbackArg) {
    if (KzStage520Room* room = Current()) {
        room->moviePlaying = 0;
    }
}

bool KzStage520Room::AllTasksDone() const {
    return state.creatureSearched != 0 && state.trophyTaken != 0 && state.chestTaken != 0;
}

int32_t KzStage520Room::AdvanceStage() {
    if (state.stage >= kWon) {
        return 0;
    }
    // A finished task moves the stage on, like time running out does. While the creature lives the
    // stage is only counted; once it is dead the new stage starts with its full time. The third
    // task skips that: the stage becomes kWon and the companion comes.
    ++state.stage;
    if (AllTasksDone()) {
        ShowStage(kLost);
        state.stage = kWon;
        PlayEscape(1);
        return 1;
    }
    if (state.creatureDead != 0) {
        BeginStage(std::min(state.stage, static_cast<int32_t>(kLost)), kStageMs);
    }
    return 0;
}

// The three tasks done: a companion appears in a glow, speaks, and takes the
// hero and the fighter away into the dark of room 735. Once per visit.
void KzStage520Room::PlayEscape(int32_t entry) {
    // A companion already in the room means that the escape is playing, so a second request is
    // ignored.
    if (state.mode != 2 || companion != nullptr || hero == nullptr) {
        return;
    }
    const Companion* who = &kCompanions[std::size(kCompanions) - 1];
    for (const Companion& row : kCompanions) {
        if (row.flag >= 0 && services->state.Flag(row.flag)) {
            who = &row;
            break;
        }
    }
    const char* name = nameTree != nullptr ? nameTree->GetText(who->nameNoun, 4, 1, 1) : nullptr;
    companion = services->CreateNpc(who->kind, name != nullptr ? name : "", who->entry, nullptr);
    KzScript* script = companion != nullptr ? NewScript(14) : nullptr;
    if (script == nullptr) {
        // Deleting null is harmless, so this covers both a companion who could not be made and a
        // script that could not. Clearing the pointer lets a later call try again.
        delete companion;
        companion = nullptr;
        return;
    }
    companion->SetGravity(0);
    if (who->motion >= 0) {
        companion->SetMotion(who->motion);
    }
    // The companion is in the room from now on but stays out of sight until the command 4 seconds
    // later.
    if (KzSceneModel* model = companion->SceneModel()) {
        model->Hide();
    }
    KzCharacter* man = fighter.Get();
    // Colour in hundredths packed r | g << 8 | b << 16, size in tenths.
    constexpr int32_t kGlowColour = 10 | 0 << 8 | 20 << 16;
    script->AddBlockInput(kKzFromStart, 0);
    script->AddCommand(kKzFromStart, 4000, companion, 24, nullptr);
    script->AddMovingEffect(kKzAfterPrevious, 0, companion, kGlowColour, 30, 7000);
    script->AddFaceObject(kKzWithPrevious, 500, hero, companion);
    if (man != nullptr) {
        script->AddFaceObject(kKzWithPrevious, 500, man, companion);
    }
    script->AddSay(kKzAfterPrevious, 0, roomTree, who->lineNoun, 8, 5, 0);
    script->AddDeleteObject(kKzAfterPrevious, 0, reinterpret_cast<KzWorldObject**>(&companion));
    AddCode(script, kKzAfterPrevious, 0, kRoomHold, 0);
    // The two commands run side by side when the fighter is there. Without him the hero's has to
    // follow the previous atom itself.
    if (man != nullptr) {
        script->AddCommand(kKzAfterPrevious, 0, man, 25, nullptr);
        script->AddCommand(kKzWithPrevious, 0, hero, 25, nullptr);
    } else {
        script->AddCommand(kKzAfterPrevious, 0, hero, 25, nullptr);
    }
    script->AddViewLightFadeScalar(kKzWithPrevious, 0, 0.0, 4000);
    script->AddSetFlag(kKzAfterPrevious, 0, fDragonRise);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->AddRoomChange(kKzAfterPrevious, 0, 735, 1, 0, entry);
    script->Start();
}

// The hero.

int32_t KzStage520Room::OnHeroEvent(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage520Room* room = Current();
    // The same refusal as for type 6 in HandleEvent, here for items used on the hero himself.
    if (room == nullptr || event == nullptr || type != kKzEventUseItem || room->state.mode == 1 ||
        (event->verb != 124 && event->verb != 125)) {
        return 1;
    }
    room->Say(room->actionTree, 55, 8, 22);
    return 0;
}

int32_t KzStage520Room::OnHeroHit(KzCharacter* hero, KzAttackRecord* hit, int32_t* reaction) {
    KzStage520Room* room = Current();
    if (room == nullptr || hit == nullptr || hero == nullptr || hero->GetStats() == nullptr) {
        return 1;
    }
    // Nothing hurts the hero while the fighter is speaking.
    if (KzCharacter* man = room->fighter.Get();
        man != nullptr && man->talker != nullptr && man->talker->speaking != 0) {
        return 0;
    }
    // The health he would have after this hit; the tests below judge by it although the hit has
    // not been taken yet.
    const int32_t h = hero->GetStats()->value[KzStats::kHealth] - hit->strength;
    if (hit->attacker != nullptr && hit->attacker == room->minotaur.Get() && reaction != nullptr) {
        *reaction = 69;
    } else if (room->SlotOf(hit->attacker) >= 0 && reaction != nullptr) {
        *reaction = 68;
    }
    // A deadly blow without an attacker comes from a blast. It is set to 0 and PlayBlastDeath does
    // the dying, so the hero gets that death's explosion and notice.
    if (hit->attacker == nullptr && h <= 0) {
        hit->strength = 0;
        room->PlayBlastDeath(65);
    }
    KzStage520State& s = room->state;
    // The fighter's offer of help comes at two levels until he is called. From 180 health a hit of
    // 60 leaves 120 and brings the first line, and 40 more leaves 80 and brings the second. A fall
    // straight below 100 sets both words, so the milder line does not come after the graver one.
    if (s.mode == 2 && s.fighterEntered == 0 && s.fighterSummoned == 0) {
        if (h < 100 && s.deepWoundWarned == 0) {
            room->Say(room->actionTree, 56, 8, 24);
            s.deepWoundWarned = 1;
            s.woundWarned = 1;
        } else if (h >= 100 && h < 200 && s.woundWarned == 0) {
            room->Say(room->actionTree, 56, 8, 23);
            s.woundWarned = 1;
        }
    }
    return 1;
}

int32_t KzStage520Room::OnHeroDeath(KzCharacter*) {
    KzStage520Room* room = Current();
    if (room != nullptr && room->trapGame != nullptr && KzPageIsOpen(room->services, room->trapGame)) {
        // The dead hero must not be given the outcome of a game that was still open, so its report
        // is cut off.
        static_cast<KzStagedGamePage*>(room->trapGame)->notifier.function = nullptr;
        room->trapGame = nullptr;
    }
    return 1;
}

void KzStage520Room::PlayBlastDeath(int32_t notice) {
    if (hero == nullptr || hero->GetStats() == nullptr) {
        return;
    }
    hero->GetStats()->SetHealth(0);
    if (services->spells != nullptr) {
        services->spells->Explosion(hero->position, RandomColour(services));
    }
    KzScript* script = NewScript(5);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddPlaySample(kKzAfterPrevious, 1000, 60529, 1.0, 0);
    script->AddAnimate(kKzAfterPrevious, 0, hero, 22, 1);
    script->AddNoticeMessage(kKzAfterPrevious, 5000, notice, 0, -1);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// Script codes.

uint32_t KzStage520Room::OnScriptStep(KzScriptAtom* atom) {
    KzStage520Room* room = Current();
    // Atoms outside the room's range, and all atoms once there is no current room, run in their
    // ordinary way.
    if (room == nullptr || atom->code < kShake || atom->code > kDropTrapGame) {
        return atom->Execute();
    }
    return room->RunCode(atom);
}

uint32_t KzStage520Room::RunCode(KzScriptAtom* atom) {
    // Called again for as long as an atom returns kKzAtomRunning. Codes that begin something and
    // then wait for it use value[3] to begin it once.
    const int32_t target = atom->target.i;
    switch (atom->code) {
    case kOpenTreasureCode:
        if (!atom->HasStarted() || atom->t == 0.0) {
            if (atom->value[3].i == 0) {
                atom->value[3].i = 1;
                OpenTreasure(target);
                return kKzAtomRunning;
            }
        }
        // The timer is asked as well as the page, because between the request and the timer pass
        // no page is open yet and the atom would end too early.
        return treasurePageOpen != 0 || (treasureTimer != nullptr && treasureTimer->IsRunning())
                   ? kKzAtomRunning
                   : kKzAtomDone;
    case kExplosionCode:
        if (services->spells != nullptr) {
            services->spells->Explosion(KzVector{atom->value[0].i / 1000.0, atom->value[1].i / 1000.0, 0.0},
                                        RandomColour(services));
        }
        break;
    case kShake: {
        // Repeated while it runs: the view shakes for ms from the first run.
        const int32_t ms = std::clamp(target, 0, 20000);
        KzRoomView* view =
            services->game->roomHost != nullptr ? services->game->roomHost->currentView : nullptr;
        if (view != nullptr && atom->t < ms) {
            // Each run asks for the time that remains: of 4000 ms, 2500 are left at 1500. The
            // strength is in thousandths, so 1000 gives 1.0.
            view->Shake(ms - static_cast<int32_t>(atom->t), std::clamp(atom->value[0].i, 0, 100000) / 1000.0);
        }
        return atom->t < ms ? kKzAtomRunning : kKzAtomDone;
    }
    case kScaleCode: {
        // The character's scale moves from w1 to w2 (thousandths) over w3 ms.
        KzCharacter* c = hero != nullptr && target == hero->id ? hero : KzFindRoomCharacter(services, target);
        const int32_t ms = std::clamp(atom->value[2].i, 0, 60000);
        const double from = std::clamp(atom->value[0].i, 0, 100000) / 1000.0;
        const double to = std::clamp(atom->value[1].i, 0, 100000) / 1000.0;
        const double f = ms > 0 ? std::min(atom->t / ms, 1.0) : 1.0;
        if (c != nullptr) {
            // Half way through a change from 1.0 to 0.1 the scale is 0.55. If the character is
            // gone the atom ends at once; otherwise a script that blocks input would keep waiting.
            c->scale = from + (to - from) * f;
        }
        return f < 1.0 && c != nullptr ? kKzAtomRunning : kKzAtomDone;
    }
    case kTintFlash: {
        const KzVector colour{std::clamp(target, 0, 100000) / 1000.0,
                              std::clamp(atom->value[0].i, 0, 100000) / 1000.0,
                              std::clamp(atom->value[1].i, 0, 100000) / 1000.0};
        services->CreateTintFlashEffect(colour, std::clamp(atom->value[2].i, 0, 20000));
        break;
    }
    case kSpeechMusic:
        if (services->interfaceMgr != nullptr) {
            services->interfaceMgr->speechMusicLevel = std::clamp(target, 0, 1000) / 1000.0;
        }
        break;
    case kTrophyCode:
        if (auto* bull = KzAsMonsterOfKinds(minotaur.Get(), {kMinotaurKind})) {
            bull->SendObjectMessage28(1);
            if (KzSceneModel* scene = bull->SceneModel()) {
                for (int32_t part = 15; part <= 18; ++part) {
                    scene->HidePart(part);
                }
            }
        }
        state.trophyTaken = 1;
        break;
    case kMovieCode:
        if (atom->value[3].i == 0) {
            atom->value[3].i = 1;
            moviePlaying = 1;
            // A result of 0 means that no movie was started, so the word is lowered here; without
            // that the atom would wait for an end that is not reported.
            if (services->PlayMovie(target, OnMovieDone) == 0) {
                moviePlaying = 0;
            }
        }
        if (moviePlaying != 0) {
            return kKzAtomRunning;
        }
        if (services->interfaceMgr != nullptr) {
            services->interfaceMgr->ActivatePanel();
        }
        break;
    case kMakeGlow:
        MakeGlow();
        break;
    case kGlowSize:
        // The glow's growth stands still while a page is open.
        if (services->interfaceMgr != nullptr && services->interfaceMgr->pageStack.First() != nullptr) {
            return kKzAtomRunning;
        }
        SetGlowSize(target / 1000.0);
        break;
    case kDropGlow:
        delete stageGlow;
        stageGlow = nullptr;
        break;
    case kLineEnd:
        if (services->spells != nullptr) {
            services->spells->SendCastDrop();
        }
        break;
    case kLineShown:
        // The line from above the character down to his middle.
        if (KzCharacter* c =
                hero != nullptr && target == hero->id ? hero : KzFindRoomCharacter(services, target);
            c != nullptr && services->spells != nullptr) {
            // For the climb the low end lies 3.5 above the hero's feet and the high end 7.45 above
            // that, moved by -2.3 and 3.2 to the side.
            const KzVector middle = c->position.Add(KzVector{0.0, 0.0, kLineLow});
            const KzVector high =
                middle.Add(KzVector{ClampedOffset(atom->value[0].i), ClampedOffset(atom->value[1].i),
                                    ClampedOffset(atom->value[2].i)});
            services->spells->SendCastBetween(high, middle, 2,
                                              std::clamp(atom->value[3].i, 0, 1000) / 1000.0);
        }
        break;
    case kPlaceAtPoint:
        // Placed at once at the point; its region is looked up there.
        if (KzCharacter* c =
                hero != nullptr && target == hero->id ? hero : KzFindRoomCharacter(services, target)) {
            KzLocation at;
            at.position = KzVector{ClampedOffset(atom->value[0].i), ClampedOffset(atom->value[1].i),
                                   ClampedOffset(atom->value[2].i)};
            at.heading = c->heading;
            at.region = -1;
            c->SetPosition(at, 0);
        }
        break;
    case kAlarmAt:
        if (const int32_t i = TreasureIndex(target); i >= 0) {
            SetSharedBits(AlarmBit(i));
        }
        break;
    case kRequestGuardCode:
        // Here target is the entry point and value[0] the guard's id, the reverse of what most
        // codes do with target.
        RequestGuard(atom->value[0].i, target, std::clamp(atom->value[1].i, 0, 2));
        break;
    case kCallCode:
        CallReinforcements();
        break;
    case kRoomHold:
        if (services->game->roomHold != nullptr) {
            int32_t& hold = *services->game->roomHold;
            // Target 0 takes one off the counter and any other value gives it back, stopping at 0.
            // Scripts use the two as a pair, so a script that starts with the first must also
            // reach the second.
            hold = target != 0 ? hold + 1 : std::max(0, hold - 1);
        }
        break;
    case kMusicCode:
        SetMusic(target);
        break;
    case kTakeItem:
        // An item that exists as an object in the room is removed from it; otherwise the climbing
        // line or the trapped item goes to the inventory, which is how ClimbDown returns the line.
        if (KzItemObject* object = services->FindItemObject(target)) {
            services->SendDeleteObject(object->id, object->type);
        } else if (services->inventory != nullptr && (target == kLineItem || target == kLedgeTrapItem)) {
            services->inventory->Add(target, 1, 0);
        }
        break;
    case kRegionHold:
        if (target != 0) {
            // Counted, because two guards can be on their way in together: the first softens the
            // region's block and the last one to finish restores it.
            if (regionHold++ == 0) {
                services->SoftBlockRegion(0);
            }
        } else if (regionHold > 0 && --regionHold == 0) {
            services->BlockRegion(0);
        }
        break;
    case kTrapGameCode:
        OpenTrapGame(target);
        break;
    case kHoldItems:
        if (auto* man = KzAsMonsterOfKinds(fighter.Get(), {kFighterKind})) {
            man->SetHeldItems(101122, 101101, -1);
            state.fighterArmed = 1;
        }
        break;
    case kFighterWarning: {
        KzCharacter* bull = minotaur.Get();
        // He warns the hero only while there is something to fight: a Minotaur who is not down or
        // at least one guard.
        if ((bull != nullptr && bull->motion.motion != kNoMotion) || guardCount > 0) {
            Say(roomTree, 2, 8, 3);
        }
        break;
    }
    case kFighterArming:
        // Runs until he has armed himself.
        if (atom->value[3].i == 0) {
            // The mark keeps the arming from being started on every run. If it cannot start, the
            // atom ends, so the script behind it goes on.
            atom->value[3].i = 1;
            if (!StartFighterArming()) {
                return kKzAtomDone;
            }
        }
        return fighterArming != 0 ? kKzAtomRunning : kKzAtomDone;
    case kFighterLine:
        if (atom->value[3].i == 0) {
            atom->value[3].i = 1;
            if (!StartFighterLine()) {
                return kKzAtomDone;
            }
        }
        return fighterLine != 0 ? kKzAtomRunning : kKzAtomDone;
    case kFighterInside:
        if (target != 0) {
            PlaceFighterInside();
        } else if (KzScript* entrance = MakeFighterEntranceScript()) {
            entrance->Start();
        }
        break;
    case kPartner:
        if (KzCharacter* c = KzFindRoomCharacter(services, target)) {
            c->SetGravityPartner(atom->value[0].i != 0 ? 1 : 0);
        }
        break;
    case kActivity:
        // An arriving guard strikes no blow on his way in (held back while
        // the word is 0); he fights once he has arrived.
        if (KzMonster* c = KzAsMonsterOfKinds(KzFindRoomCharacter(services, target), {kGuardKind})) {
            // The message takes the opposite value: activity 0 sends 1 and holds him back,
            // activity 1 sends 0 and lets him fight.
            c->SendObjectMessage10(atom->value[0].i != 0 ? 0 : 1);
        }
        break;
    case kFighterEntrance:
        if (KzScript* entrance = MakeFighterEntranceScript()) {
            entrance->Start();
        }
        break;
    case kCountdownCode:
        if (state.countdownRunning == 0) {
            BeginStage(state.stage, std::clamp(atom->value[0].i, 0, kFirstStageMs));
        }
        break;
    case kDropTrapGame:
        if (trapGame != nullptr) {
            // The report is cut off before the page is closed, so a lost countdown does not also
            // give the trap game an outcome.
            static_cast<KzStagedGamePage*>(trapGame)->notifier.function = nullptr;
            trapGame = nullptr;
        }
        if (services->interfaceMgr != nullptr && services->interfaceMgr->pageStack.First() != nullptr) {
            services->CloseTopPage();
        }
        break;
    default:
        return atom->Execute();
    }
    return kKzAtomDone;
}

void KzStage520Room::Shutdown() {
    // Callbacks of open pages are taken off before the page is closed, since closing could
    // otherwise call into a room that is being taken down. The page pointers are dropped
    // afterwards.
    if (services->interfaceMgr != nullptr && services->interfaceMgr->pageStack.First() != nullptr) {
        if (trapGame != nullptr) {
            static_cast<KzStagedGamePage*>(trapGame)->notifier.function = nullptr;
        }
        if (KzPageIsOpen(services, page)) {
            page->hook = nullptr;
        }
        if (KzPageIsOpen(services, treasurePage)) {
            static_cast<KzInventoryPage*>(treasurePage)->SetCompletion(nullptr, 0);
        }
        services->CloseTopPage();
    }
    page = nullptr;
    trapGame = nullptr;
    treasurePage = nullptr;
    // Other machines may have changed the shared word since the local ones were set, so the three
    // call words are read back from it before the block is saved.
    const int32_t bits = SharedBits();
    state.callHeldBack = YesNo(bits & kCallHeldBack);
    state.callBlocked = YesNo(bits & kCallBlocked);
    state.blockFound = YesNo(bits & kBlockFound);
    if (hero != nullptr) {
        // Each hook is cleared only if it is still this room's, so one that other code has put on
        // the hero stays.
        if (hero->notifyHook == OnHeroEvent) {
            hero->notifyHook = nullptr;
        }
        if (hero->attackCallback == OnHeroHit) {
            hero->attackCallback = nullptr;
        }
        if (hero->deathCallback == OnHeroDeath) {
            hero->deathCallback = nullptr;
        }
    }
    // The guards and the Minotaur stay with the world: their callbacks go.
    for (KzCharacter* c : {guards[0].Get(), guards[1].Get(), minotaur.Get()}) {
        if (c != nullptr) {
            c->notifyHook = nullptr;
            c->attackCallback = nullptr;
            c->deathCallback = nullptr;
            c->targetFilter = nullptr;
            c->spellCallback = nullptr;
        }
    }
    // Goes over all guard ids, because the two slots do not cover everyone: a guard who died has
    // left his slot with some hooks still on him.
    for (int32_t id = kFirstGuardId; id < kLastGuardId; ++id) {
        if (KzCharacter* guard = GuardOf(services->FindRoomObject(id))) {
            guard->notifyHook = nullptr;
            guard->attackCallback = nullptr;
            guard->deathCallback = nullptr;
            guard->targetFilter = nullptr;
            guard->spellCallback = nullptr;
        }
    }
    guards[0] = nullptr;
    guards[1] = nullptr;
    minotaur = nullptr;
    // The creature, the fighter and the companion are the room's own and are deleted with it,
    // unlike the guards and the Minotaur above, who are just released.
    delete creature.Get();
    creature = nullptr;
    delete fighter.Get();
    fighter = nullptr;
    delete companion;
    companion = nullptr;
    for (KzClusterObject*& cluster : clusters) {
        delete cluster;
        cluster = nullptr;
    }
    for (KzEffect** effect : {&fixedLights[0], &fixedLights[1], &fixedLights[2], &stageGlow}) {
        delete *effect;
        *effect = nullptr;
    }
    moviePlaying = 0;
    glowBusy = 0;
    fighterBusy = 0;
    if (services->spells != nullptr) {
        // The spells were given the address and count of the trap table; this withdraws them so
        // that the light spell shows no traps in another room.
        services->spells->SetLightPoints(0, nullptr);
    }
    delete poisonTimer;
    poisonTimer = nullptr;
    delete treasureTimer;
    treasureTimer = nullptr;
    delete guardDoorPicture;
    guardDoorPicture = nullptr;
    delete fighterDoorPicture;
    fighterDoorPicture = nullptr;
    FadeMusic(4000, true);
    KzLetGoOfHeldSound(stageMusic);
    KzLetGoOfHeldSound(heldCall);
    if (services->combat != nullptr) {
        services->combat->musicHook = nullptr;
    }
    if (services->interfaceMgr != nullptr) {
        // The collapse raises this to 1.0 for one line and lowers it again with a later atom. If
        // the visit ends in between, the normal 0.3 is restored here.
        services->interfaceMgr->speechMusicLevel = 0.3;
    }
    // The trees go last, after the characters the room deletes, which were given roomTree for
    // their descriptions.
    delete nameTree;
    nameTree = nullptr;
    delete actionTree;
    actionTree = nullptr;
    delete roomTree;
    roomTree = nullptr;
}

KZ_SCENE_MODULE(KzStage520Room)
