/*
 * Runs a guarded room of three views, where the hero sneaks past, fights or knocks out guards and
 * gets through doors, a gate, a wall and ledges. Input arrives in HandleEvent or in the static
 * hooks set on characters, which find the room through Current. Most of what follows is built as a
 * script, whose room codes return through OnScriptStep to RunCode. The guards' target hook keeps
 * two counts of watchers, and the first decides whether sneaking moves are refused. Init must come
 * before the rest, and Shutdown takes back the hooks, sounds and guards of the visit.
 */
#include "scenes/labyrinth/stage500/KzStage500Room.h"

#include "game/world/KzProximityTrigger.h"
#include "scenes/framework/KzHeldSound.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomObjects.h"
#include "scenes/framework/KzRoomEvent.h"

#include <cstddef>

namespace {

constexpr int32_t kRoomFile = 500;
constexpr int32_t kNameFile = 199;
constexpr int32_t kTextOnly = -1;

// Flags.
constexpr int32_t fCombatAlert = 110;
constexpr int32_t fking20 = 258;
constexpr int32_t fking22 = 260;
constexpr int32_t fMinosGateOpen = 292;
constexpr int32_t pfDidBlackJack = 610;

// World objects.
constexpr int32_t kInnerDoor = 149; // view 0
constexpr int32_t kOuterDoor = 150; // view 1
constexpr int32_t kGate = 151;
constexpr int32_t kFirstNetworkGuard = 152;

// Hot-spot nouns.
constexpr int16_t kGateNoun = 27;
constexpr int16_t kLedgeNoun = 9;
constexpr int16_t kWallNoun = 18;
constexpr int16_t kDownToSeventeen = 35;
constexpr int16_t kDownToNineteen = 44;
constexpr int16_t kDoorNoun37 = 37;
constexpr int16_t kDoorNoun49 = 49;
constexpr int16_t kGuardsNoun = 50;

// Verbs and spells.
constexpr int16_t kLineVerb = 101;
constexpr int32_t kDropMs = 500; // the jump down from the wall
constexpr int16_t kBlackjackVerb = 103;
constexpr int16_t kForceVerb = 49;
constexpr int16_t kOpenVerb = 143;
constexpr int32_t kLevitation = 101512;
constexpr int32_t kWarriorMask = 4;
constexpr int32_t kDoorKey = 101160;

// Script codes of the room.
enum Code : int32_t {
    kMoveToSeventeen = 110,
    kThroughDoorOne = 111,
    kThroughDoorTwo = 112,
    kFillJump = 113,
    kKnockOut = 114,
    kToViewOne = 115,
    kToViewTwo = 116,
    kLevitateOn = 117,
    kLevitateOff = 118,
};

// Sounds.
constexpr int32_t kDoorOpens1 = 60371;
constexpr int32_t kDoorOpens2 = 60369;
constexpr int32_t kDoorCloses1 = 60365;
constexpr int32_t kDoorCloses2 = 60366;
constexpr int32_t kAmbientLoop = 60511;
constexpr int32_t kNightLoop = 60249;
constexpr int32_t kAlarm = 60240;
constexpr int32_t kGateSound = 60563;
constexpr int32_t kKnockOutSound = 60275;
constexpr int32_t kForceSound = 60466;
constexpr int32_t kDoorPushSound = 60997;
constexpr int32_t kPushSounds[] = {60641, 60642, 60643};
constexpr int32_t kExtraDoorOpens = 60522;
constexpr int32_t kExtraDoorCloses = 60523;

// Seconds since midnight: 23400 / 3600 is 6.5, so 6:30, and 64800 / 3600 is 18:00. Night counts
// both limits as night.
constexpr double kDayStart = 23400.0;
constexpr double kDayEnd = 64800.0;
constexpr int32_t kNoMotion = 0x8000;

// Regions.
constexpr int32_t kSoftAtEntry[] = {797, 796, 798, 799, 800, 801, 789, 788, 790};
constexpr int32_t kDoorRegion1 = 122;
constexpr int32_t kDoorRegion2 = 129;
// The two sides of the gate are blocked in turn: this region while the gate is closed, the
// kBehindGate ones once it is open. Code that opens the gate has to switch both and set the flag,
// as OpenGate and OpenGateScript do.
constexpr int32_t kGateRegion = 561;
constexpr int32_t kBehindGate[] = {558, 560, 559, 567};

// The roster: slot, kind, name noun (tree 199), entry point, scenario (0
// both), sentry, nouns alive and dead, in the order the room makes them.
struct GuardPost {
    // Index into holders, state.guardIds and the columns of kViewModes. Saved guard ids are stored
    // by it, so renumbering slots changes what an old save means.
    int32_t slot;
    int32_t kind;
    int32_t name;
    int32_t entry;
    int32_t scenario;
    int32_t sentry;
    int16_t alive;
    int16_t dead;
};
constexpr GuardPost kRoster[] = {
    {kGuardA, 86, 53, 45, 0, 0, 63, 70}, {kGuardB, 87, 53, 26, 0, 0, 64, 66},
    {kGuardC, 87, 53, 27, 0, 0, 64, 66}, {kGuardD, 87, 53, 28, 0, 0, 64, 66},
    {kGuardE, 87, 53, 29, 0, 0, 64, 66}, {kGuardF, 74, 45, 30, 0, 1, 67, 69},
    {kGuardG, 74, 45, 32, 0, 1, 67, 69}, {kGuardH, 74, 45, 12, 0, 1, 67, 69},
    {kGuardI, 74, 45, 13, 0, 1, 67, 69}, {kGuardJ, 74, 45, 51, 1, 1, 67, 69},
    {kGuardK, 86, 53, 24, 2, 0, 63, 70}, {kGuardL, 86, 53, 40, 2, 0, 63, 70},
    {kGuardM, 87, 53, 14, 2, 0, 68, 71}, {kGuardN, 87, 53, 15, 2, 0, 68, 71},
    {kGuardO, 88, 53, 36, 2, 0, 68, 71},
};

const GuardPost* PostOf(int32_t slot) {
    for (const GuardPost& post : kRoster) {
        if (post.slot == slot) {
            return &post;
        }
    }
    return nullptr;
}

// Behaviour modes per view, by slot (-1: left as it is).
constexpr int32_t kViewModes[3][kStage500Guards] = {
    {0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 0, 0, 9, 9, 0},
    {0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4},
    {-1, 4, 0, 4, 4, 0, 0, 0, 0, 0, 9, 9, 0, 0, 0},
};

// Network guards 152-165: entry point, sentry.
constexpr int32_t kNetworkEntries[KzStage500Room::kNetworkGuards] = {22, 24, 40, 26, 27, 28, 29,
                                                                     14, 15, 36, 30, 32, 12, 13};

struct Patrol {
    int32_t entry;
    int32_t ms;
};
// These lists vary in length. SetUpGuard passes the real size, but PlaceNetworkGuards reads
// exactly two points from K, L and Net, so a third point there would go unused in a network game
// and a list of one would be read past its end.
constexpr Patrol kPatrolA[] = {{22, 10000}, {50, 0}, {23, 10000}, {45, 0}};
constexpr Patrol kPatrolK[] = {{25, 2000}, {24, 2000}};
constexpr Patrol kPatrolL[] = {{39, 1000}, {40, 1000}};
constexpr Patrol kPatrolNet[] = {{23, 3000}, {22, 1000}};

// The one hot spot the hero walks to first.
constexpr KzRoomTableEntry kApproach[] = {{41, kGateNoun}};

constexpr int32_t kJitterDelay = 0x4C000BB8; // 3000 ms, jitter 0x4C

// The characters the room keeps are guards, sentries and sentinels of
// these kinds, monsters all.
KzMonster* Monster(KzWorldObject* object) {
    return KzAsMonsterOfKinds(object, {74, 76, 86, 87, 88});
}

} // namespace

KzStage500Room::~KzStage500Room() {
    // By the time this room is destroyed another room may hold the pointer, and it must be left
    // alone then.
    if (gKzRoom == this) {
        gKzRoom = nullptr;
    }
}

KzStage500Room* KzStage500Room::Current() {
    // The cast is unchecked, so it is right only while gKzRoom is this room or null. The callbacks
    // below rely on that and test for null, which covers a call that comes in after the destructor
    // has cleared the pointer.
    return static_cast<KzStage500Room*>(gKzRoom);
}

void KzStage500Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

// The spell manager's fixed points: the room's one target point, or none.
void KzStage500Room::SetLightPoint(const KzVector* point) {
    if (services->spells != nullptr) {
        services->spells->SetLightPoints(point != nullptr ? 1 : 0, point);
    }
}

bool KzStage500Room::GateOpen() const {
    return services->state.Flag(fMinosGateOpen);
}

bool KzStage500Room::Night() const {
    const double t = services->state.timeOfDay;
    return t <= kDayStart || t >= kDayEnd;
}

int32_t KzStage500Room::Say(int32_t noun, int32_t verb, int32_t condition) {
    return services->Say(tree500, noun, verb, condition, nullptr, 0, nullptr, kTextOnly, nullptr);
}

KzScript* KzStage500Room::NewScript(int32_t capacity) {
    // Scripts of the room have to be made here: without the callback, the atoms that AddCode adds
    // would not reach RunCode. A null script is passed on, and the callers test for it.
    KzScript* script = services->CreateScript(capacity);
    if (script != nullptr) {
        script->SetCallback(OnScriptStep);
    }
    return script;
}

void KzStage500Room::AddCode(KzScript* script, uint32_t cond, int32_t delay, int32_t code,
                             const void* target) {
    script->AddAtom(cond, delay, code, KzScriptPtr(target), {}, {}, {}, {});
}

// Sets the room up for a fresh visit (restored 0) or from a saved game. The order counts: scenario
// decides which guards exist, tree500 is given to the roster's guards and tree199 supplies their
// names, so all three must be ready before CreateRoster runs. A saved state block is kept but
// brought into range; a fresh visit starts from an empty one.
void KzStage500Room::Init(int32_t restored) {
    hero = services->game->hero;
    services->currentView = 2;
    view = 2;
    network = services->network != nullptr && services->network->IsNetworkGame() ? 1 : 0;
    scenario = services->state.Flag(fking20) || services->state.Flag(fking22) ? 2 : 1;
    services->GetSoundControl(kDoorOpens1);
    tree500 = services->CreateMessageTree(kRoomFile);
    services->SetRoomMessages(tree500, 1, kApproach, 0);

    // A saved block's words are yes or no, its push count is the three
    // pushes at most; its guard ids are checked where they are looked up.
    if (restored != 0) {
        state.alarmRaised = state.alarmRaised != 0 ? 1 : 0;
        state.onLedge = state.onLedge != 0 ? 1 : 0;
        state.exitArmed = state.exitArmed != 0 ? 1 : 0;
        state.reserved = 0;
        state.gatePushes = state.gatePushes < 0 ? 0 : (state.gatePushes > 3 ? 3 : state.gatePushes);
    } else {
        state = KzStage500State{};
        state.alarmRaised = services->state.Flag(fCombatAlert) ? 1 : 0;
    }
    if (hero != nullptr) {
        hero->notifyHook = OnHeroEvent;
        hero->spellCallback = OnHeroSpell;
        hero->deathCallback = OnHeroDeath;
        if (restored == 0 && services->heroStats != nullptr && services->heroStats->HasSkills12And13() &&
            state.alarmRaised == 0) {
            hero->SetMotion(7);
        }
    }
    for (int32_t region : kSoftAtEntry) {
        services->SoftBlockRegion(region);
    }
    services->BlockRegion(kDoorRegion1);
    services->BlockRegion(kDoorRegion2);
    if (!GateOpen()) {
        services->BlockRegion(kGateRegion);
        state.gatePushes = 0;
    }
    levitating = 0;
    extraCount = 0;
    extraPending = 0;
    talkTarget = nullptr;
    tree199 = services->CreateMessageTree(kNameFile);

    if (network != 0) {
        PlaceNetworkGuards(restored);
    } else {
        for (int32_t entry : {46, 47, 48, 3, 4, 31, 33, 43}) {
            services->AddCombatEvent(nullptr, entry, 0);
        }
        CreateRoster(restored);
    }
    if (scenario == 2 && services->combat != nullptr) {
        services->combat->noBattleMusic = 1;
    }
    if (services->state.Flag(fCombatAlert) == false) {
        services->StartAmbience(11, 2000, 2000);
    }
    ambientLoop = services->CreateSound(kAmbientLoop, 1);
    ambientLoop->Channel().keep = 1;
    ambientLoop->SetLoops(-1);
    ambientLoop->PlayAfter(100, 0);
    // Called by hand with no source to start the chain; from here on each ambient sound calls it
    // again when it ends.
    UpdateAmbience(nullptr, 0);
    // Last of all, so the autosave comes after CreateRoster has written the guard ids into state.
    // A restored visit makes no autosave.
    if (restored == 0) {
        services->game->Autosave();
    }
}

// Guards.

void KzStage500Room::CreateRoster(int32_t restored) {
    // Walks the roster in order and fills one holder per post. Posts of the other scenario get id
    // 0, so that a save names no guard for them. On a restore, a post whose saved guard cannot be
    // found falls through to a fresh one, so the roster is complete either way unless
    // CreateMonster fails.
    livingGuards = 0;
    for (const GuardPost& post : kRoster) {
        if (post.scenario != 0 && post.scenario != scenario) {
            state.guardIds[post.slot] = 0;
            continue;
        }
        if (restored != 0) {
            FindSavedGuard(post.slot);
            if (holders[post.slot].guard != nullptr) {
                SetUpGuard(post.slot, holders[post.slot].guard, 1);
                continue;
            }
        }
        const char* name = tree199 != nullptr ? tree199->GetText(post.name, 4, 1, 1) : nullptr;
        KzCharacter* guard = services->CreateMonster(post.kind, name != nullptr ? name : "", post.entry,
                                                     post.sentry != 0 ? OnSentryEvent : OnGuardEvent);
        holders[post.slot].guard = guard;
        SetUpGuard(post.slot, guard, 0);
    }
}

// A saved id names a guard of the slot's kind in this room, and no other
// slot's: anything else leaves the slot empty, so that a fresh guard is made.
void KzStage500Room::FindSavedGuard(int32_t slot) {
    const GuardPost* post = PostOf(slot);
    const int32_t id = state.guardIds[slot];
    holders[slot].guard = nullptr;
    if (post == nullptr || id <= 0) {
        return;
    }
    // Only lower slots are compared: with id 40 standing in slots 1 and 3, slot 3 is the one
    // turned away. Otherwise two holders would share one guard.
    for (int32_t other = 0; other < slot; ++other) {
        if (state.guardIds[other] == id) {
            return;
        }
    }
    auto* guard = Monster(services->FindRoomObject(id));
    if (guard != nullptr && guard->typeCode == post->kind) {
        holders[slot].guard = guard;
    }
}

// Ties a guard to its slot through hooks, message noun and saved id. A restored guard gets these
// again but stops there: patrol, combat state and way points are set up when a guard is made. A
// null guard, from a failed creation, clears the slot's saved id and nothing is hooked.
void KzStage500Room::SetUpGuard(int32_t slot, KzCharacter* guard, int32_t restored) {
    const GuardPost* post = PostOf(slot);
    Holder& holder = holders[slot];
    holder.knockedOut = 0;
    holder.watching = 0;
    if (guard == nullptr || post == nullptr) {
        state.guardIds[slot] = 0;
        return;
    }
    holder.sentry = post->sentry;
    guard->notifyHook = post->sentry != 0 ? OnSentryEvent : OnGuardEvent;
    guard->deathCallback = post->sentry != 0 ? OnSentryDeath : OnGuardDeath;
    // A dead guard keeps its slot and its id, so that a later save can still name the body, but it
    // is not counted and gets no target hook.
    const bool dead = guard->motion.motion == kNoMotion;
    guard->SetMessageTree(tree500, dead ? post->dead : post->alive);
    state.guardIds[slot] = guard->id;
    if (dead) {
        return;
    }
    guard->targetFilter = OnGuardTarget;
    ++livingGuards;
    if (restored != 0) {
        return;
    }
    auto* combatant = Monster(guard);
    auto* monster = Monster(guard);
    if (combatant == nullptr) {
        return;
    }
    auto patrol = [&](const Patrol* points, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            combatant->AddPatrolPoint(points[i].entry, points[i].ms);
        }
    };
    if (slot == kGuardA) {
        patrol(kPatrolA, std::size(kPatrolA));
    } else if (slot == kGuardK) {
        patrol(kPatrolK, std::size(kPatrolK));
    } else if (slot == kGuardL) {
        patrol(kPatrolL, std::size(kPatrolL));
    }
    if (post->sentry != 0) {
        if (monster != nullptr) {
            // State 9 is the one that OnGuardTarget and KnockOut test for. SetCombatStates
            // replaces it at the next change of view with the mode from kViewModes.
            monster->SetCombatState(slot == kGuardJ ? 4 : 9);
        }
        combatant->SetCombatValue(12, 1, 0);
        combatant->SetProperty15(kJitterDelay);
        if (slot == kGuardF || slot == kGuardG) {
            combatant->AddWayPoint(2, post->entry, 0);
        }
    }
}

// In a network game the guards are looked up by the ids 152 to 165, hooked, and sent to their
// entry points by one script; an id that is not found is skipped. They get no message noun, death
// hook or saved id here, and Shutdown unhooks them instead of deleting them.
void KzStage500Room::PlaceNetworkGuards(int32_t restored) {
    KzScript* script = NewScript(kNetworkGuards + 1);
    for (int32_t k = 0; k < kNetworkGuards; ++k) {
        auto* guard = KzFindRoomCharacter(services, kFirstNetworkGuard + k);
        netHolders[k].guard = guard;
        if (guard == nullptr) {
            continue;
        }
        const bool sentry = k >= 10;
        netHolders[k].sentry = sentry ? 1 : 0;
        guard->notifyHook = sentry ? OnSentryEvent : OnGuardEvent;
        if (!sentry) {
            guard->targetFilter = OnGuardTarget;
        }
        if (script != nullptr) {
            script->AddPlaceAtEntry(kKzFromStart, 0, guard, kNetworkEntries[k], 0);
        }
        auto* combatant = Monster(guard);
        if (combatant == nullptr) {
            continue;
        }
        if (sentry) {
            if (auto* monster = Monster(guard)) {
                monster->SetCombatState(9);
            }
            combatant->SetCombatValue(12, 1, 0);
            if (k == 10 || k == 11) {
                combatant->AddWayPoint(2, kNetworkEntries[k], 0);
            }
        } else if (restored == 0) {
            const Patrol* points = k == 0 ? kPatrolNet : (k == 1 ? kPatrolK : (k == 2 ? kPatrolL : nullptr));
            for (int32_t i = 0; points != nullptr && i < 2; ++i) {
                combatant->AddPatrolPoint(points[i].entry, points[i].ms);
            }
        }
    }
    if (script != nullptr) {
        script->Start();
    }
}

// Searches all three lists, so it serves single and network games alike. The result points into
// the room's own arrays, which lets talkTarget hold on to it after the call. A character in none
// of the lists gives null.
KzStage500Room::Holder* KzStage500Room::HolderOf(const KzCharacter* guard) {
    if (guard == nullptr) {
        return nullptr;
    }
    for (Holder* list : {holders, netHolders, extras}) {
        const int32_t n =
            list == holders ? kStage500Guards : (list == netHolders ? kNetworkGuards : kExtraGuards);
        for (int32_t i = 0; i < n; ++i) {
            if (list[i].guard == guard) {
                return &list[i];
            }
        }
    }
    return nullptr;
}

// Applies one row of kViewModes when the view changes. Going to view 0, for example, puts slots 5
// to 9 in state 4, slots 12 and 13 in state 9 and the others in 0. In a network game, or for a
// view outside 0 to 2, the states stay as they are.
void KzStage500Room::SetCombatStates(int32_t shown) {
    if (network != 0 || shown < 0 || shown > 2) {
        return;
    }
    for (int32_t slot = 0; slot < kStage500Guards; ++slot) {
        const int32_t mode = kViewModes[shown][slot];
        auto* monster = Monster(holders[slot].guard.Get());
        if (mode >= 0 && monster != nullptr) {
            monster->SetCombatState(mode);
        }
    }
}

// A guard takes a target. The hero counts as watched by the first watcher
// count in view 1 or by a guard not standing sentry (state 9), else by the
// second; the first sighting of all raises the alarm.
int32_t KzStage500Room::OnGuardTarget(KzCharacter* guard, KzCharacter* target) {
    KzStage500Room* room = Current();
    if (room == nullptr || guard == nullptr) {
        return 1;
    }
    Holder* holder = room->HolderOf(guard);
    if (target != nullptr) {
        if (target != room->hero) {
            return 1;
        }
        if (holder != nullptr && holder->watching != 0) {
            return 1; // already counted
        }
        // watching remembers which of the two counts was raised, because view and state may differ
        // by the time the target is let go. A guard in state 9 that sights the hero in view 2 goes
        // into watchersB and gets watching 2; if it lets go in view 1, watchersB is still the
        // count that goes down.
        const bool countA = room->view == 1 || guard->combatMode != 9;
        (countA ? room->watchersA : room->watchersB) += 1;
        if (holder != nullptr) {
            holder->watching = countA ? 1 : 2;
        }
        if (room->watchersA + room->watchersB == 1) {
            room->RaiseAlarm(guard);
        }
        return 1;
    }
    // The guard lets its target go.
    if (holder != nullptr && holder->watching != 0) {
        int32_t& count = holder->watching == 1 ? room->watchersA : room->watchersB;
        count = count > 0 ? count - 1 : 0;
        holder->watching = 0;
    }
    // A fallen guard lowers extraPending, and in view 1 it brings one more through the door until
    // extraCount reaches kExtraGuards. BringExtraGuard raises extraPending again, so the test
    // below does not go back to ambience 11 while the newcomer is still to be dealt with.
    if (!guard->IsAlive()) {
        room->extraPending = room->extraPending > 0 ? room->extraPending - 1 : 0;
        if (room->view == 1 && room->extraCount < kExtraGuards) {
            room->BringExtraGuard();
        }
    }
    if (room->watchersA + room->watchersB == 0 && room->extraPending == 0) {
        room->services->StartAmbience(11, 5000, 5000);
    }
    return 1;
}

// The full alert runs when the flag is still clear, and sets it before anything else. With the
// flag set, a call changes no more than the ambience, from 11 to 10 in scenario 2.
void KzStage500Room::RaiseAlarm(KzCharacter* seer) {
    if (services->state.Flag(fCombatAlert)) {
        if (scenario == 2 && services->ambienceKind == 11) {
            services->StartAmbience(10, 1000, 1000);
        }
        return;
    }
    services->state.SetFlag(fCombatAlert, true);
    if (services->ambienceKind != 0) {
        services->StopAmbience(3000);
    }
    if (alarm == nullptr) {
        alarm = services->CreateSound(kAlarm, 0);
        alarm->Channel().keep = 1;
    }
    // In scenario 2 the sound's callback starts ambience 10, so the ambience follows the alarm
    // instead of covering it. In scenario 1 the alarm has no callback.
    alarm->Set(scenario == 2 ? StartAlarmAmbience : nullptr, 0);
    alarm->Play();
    if (hero != nullptr) {
        hero->SetMotion(0);
    }
    KzCharacter* a = holders[kGuardA].guard;
    if (view == 2 && a != nullptr && a != seer && a->IsAlive()) {
        a->SetMessageTree(tree500, 64);
        a->SetTarget(hero);
    }
}

void KzStage500Room::StartAlarmAmbience(void*, KzCallbackArg) {
    if (KzStage500Room* room = Current()) {
        room->services->StartAmbience(10, 1000, 1000);
    }
}

// An extra guard comes through door 150 when one has fallen in view 1.
void KzStage500Room::BringExtraGuard() {
    // Slot and script come first, the guard second: if either of the first two is not to be had,
    // no guard is made, and if the guard fails, the script, not yet started, is deleted here. The
    // counts go up once all three exist.
    int32_t free = -1;
    for (int32_t i = 0; i < kExtraGuards && free < 0; ++i) {
        if (extras[i].guard == nullptr) {
            free = i;
        }
    }
    KzScript* script = free >= 0 ? NewScript(20) : nullptr;
    if (script == nullptr) {
        return;
    }
    const char* name = tree199 != nullptr ? tree199->GetText(34, 4, 1, 1) : nullptr;
    KzCharacter* guard = services->CreateMonster(86, name != nullptr ? name : "", 7, OnGuardEvent);
    if (guard == nullptr) {
        delete script;
        return;
    }
    extras[free].guard = guard;
    extras[free].knockedOut = 0;
    extras[free].watching = 0;
    guard->targetFilter = OnGuardTarget;
    guard->deathCallback = OnGuardDeath;
    guard->SetMessageTree(tree500, 64);
    ++extraCount;
    ++extraPending;
    // The hero is moved out of region 573 first, for the guard is about to come through it. The
    // region is opened for the walk and soft-blocked again behind the guard.
    if (hero != nullptr && hero->region == 573) {
        script->AddPlaceAtEntryPosition(kKzFromStart, 0, hero, 49);
    }
    script->AddUnblockRegion(kKzAfterPrevious, 0, 573);
    if (doors[1] != nullptr) {
        // Frame -1 is the open end of a door or gate and frame 0 the closed one, here and in the
        // other scripts.
        script->AddAnimateToFrame(kKzAfterPrevious, 0, doors[1], -1, 0, 0);
    }
    script->AddPlaySample(kKzWithPrevious, 0, kExtraDoorOpens, 1.0, 0);
    script->AddWalkToEntryPosition(kKzAfterPrevious, 0, guard, 6);
    if (doors[1] != nullptr) {
        script->AddAnimateToFrame(kKzAfterPrevious, 0, doors[1], 0, 0, 0);
    }
    script->AddPlaySample(kKzWithPrevious, 500, kExtraDoorCloses, 1.0, 0);
    script->AddSoftBlockRegion(kKzAfterPrevious, 0, 573);
    script->AddUpdateRegion(kKzAfterPrevious, 0, guard);
    script->AddSendProperty17(kKzAfterPrevious, 500, guard, 4);
    if (hero != nullptr) {
        script->AddFaceObject(kKzAfterPrevious, 0, guard, hero);
    }
    script->Start();
}

int32_t KzStage500Room::OnGuardDeath(KzCharacter* guard) {
    KzStage500Room* room = Current();
    if (room != nullptr && guard != nullptr) {
        static constexpr int16_t kDeadNouns[] = {71, 66, 70};
        guard->SetMessageTree(room->tree500, kDeadNouns[room->services->game->Random(3) % 3]);
    }
    return 1;
}

int32_t KzStage500Room::OnSentryDeath(KzCharacter* guard) {
    KzStage500Room* room = Current();
    if (room != nullptr && guard != nullptr) {
        guard->SetMessageTree(room->tree500, 69);
    }
    return 1;
}

int32_t KzStage500Room::OnGuardEvent(KzCharacter* guard, int32_t type, KzRoomEvent* event) {
    KzStage500Room* room = Current();
    if (room == nullptr || guard == nullptr || event == nullptr) {
        return 1;
    }
    Holder* holder = room->HolderOf(guard);
    if (holder == nullptr) {
        return 1;
    }
    // Remembered for OnConverse, which acts on this guard when the player picks what to do with
    // him.
    room->talkTarget = holder;
    // At the query, ahead of the blow itself, a guard whose motion is 0 has its patrol stopped, so
    // that it does not walk off while the hero comes up. Returning 1 lets the use go on.
    if (type == KzQueryOf(kKzEventUseItem) && event->verb == kBlackjackVerb) {
        auto* combatant = Monster(guard);
        if (combatant != nullptr && guard->motion.motion == 0) {
            combatant->StopPatrol(0);
        }
        return 1;
    }
    if (type == kKzEventAct) {
        if (guard->IsAlive()) {
            guard->SetTarget(room->hero);
            return 0;
        }
        if (holder->knockedOut != 0) {
            room->Converse(65, 4, 0);
        } else {
            room->Say(66, 4, 0);
            if (auto* combatant = Monster(guard)) {
                combatant->SendObjectMessage28(1);
            }
        }
        return 0;
    }
    if (type == kKzEventUseItem && event->verb == kBlackjackVerb) {
        return room->BlowFromBehind(guard, false);
    }
    return 1;
}

int32_t KzStage500Room::OnSentryEvent(KzCharacter* guard, int32_t type, KzRoomEvent* event) {
    KzStage500Room* room = Current();
    if (room == nullptr || guard == nullptr || event == nullptr || type != kKzEventUseItem ||
        event->verb != kBlackjackVerb) {
        return 1;
    }
    return room->BlowFromBehind(guard, true);
}

// A blow from behind with the blackjack: refused while guards watch and
// the guard sees the hero coming; two skill checks decide.
int32_t KzStage500Room::BlowFromBehind(KzCharacter* guard, bool sentry) {
    const int16_t noun = sentry ? 67 : 63;
    if (hero != nullptr) {
        hero->SetMotion(0);
    }
    if (!guard->IsAlive()) {
        return 1;
    }
    auto* combatant = Monster(guard);
    if (watchersA > 0 && combatant != nullptr && combatant->Evaluate(0, 0, 0) != 0) {
        Say(62, 8, 10);
        return 1;
    }
    Say(noun, kBlackjackVerb, 0);
    KzHeroStats* stats = services->heroStats;
    // The second check runs only after the first has passed, and the pair picks the line on
    // failure: condition 9 when skill 12 failed, 11 when it passed and skill 6 failed. Without
    // hero stats the blow fails with 9.
    const bool first = stats != nullptr && stats->SkillCheck(12, 400, 0) != 0;
    const bool second = first && stats->SkillCheck(6, 400, 0) != 0;
    if (first && second) {
        KzScript* script = NewScript(4);
        if (script != nullptr && hero != nullptr) {
            script->AddBlockInput(kKzFromStart, 0);
            script->AddAnimate(kKzAfterPrevious, 100, hero, 15, 0);
            // RunCode turns this bare pointer back into a KzWorldObject, so it must go in as one.
            // A KzCharacter pointer put in uncast need not have the same address.
            AddCode(script, kKzWithPrevious, 500, kKnockOut, static_cast<KzWorldObject*>(guard));
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            script->Start();
        } else {
            delete script;
        }
        if (!sentry) {
            if (Holder* holder = HolderOf(guard)) {
                holder->knockedOut = 1;
            }
        }
        return 0;
    }
    Say(sentry ? 67 : 64, 8, first ? 11 : 9);
    guard->SetTarget(hero);
    return 0;
}

void KzStage500Room::KnockOut(KzCharacter* guard) {
    if (guard == nullptr) {
        return;
    }
    guard->SetMessageTree(tree500, guard->combatMode == 9 ? 72 : 65);
    services->CreateSound(kKnockOutSound, 0)->Play();
    guard->ExecuteCommand(KzCommand{18, 0}, 0);
    if (KzStats* stats = guard->GetStats()) {
        stats->SetHealth(0);
    }
    if (KzHeroStats* stats = services->heroStats) {
        stats->ScoreFlag(pfDidBlackJack);
        // BlowFromBehind set the hero's motion to 0 for the blow. Motion 7 comes back here for a
        // hero with both skills, as long as there is no alert.
        if (stats->HasSkills12And13() && !services->state.Flag(fCombatAlert) && hero != nullptr) {
            hero->SetMotion(7);
        }
    }
}

// The hero.

int32_t KzStage500Room::OnHeroEvent(KzCharacter*, int32_t, KzRoomEvent* event) {
    KzStage500Room* room = Current();
    if (room == nullptr || event == nullptr || (event->noun != 124 && event->noun != 125)) {
        return 1;
    }
    room->Say(62, 8, 15);
    return 0;
}

// A hero with both skills who dies once the alert is up gets notice 97, and 0 is returned; any
// other death returns 1. The hook takes itself off, so the notice comes up once a visit.
int32_t KzStage500Room::OnHeroDeath(KzCharacter* hero) {
    KzStage500Room* room = Current();
    if (room == nullptr || hero == nullptr || room->services->heroStats == nullptr ||
        !room->services->heroStats->HasSkills12And13() || !room->services->state.Flag(fCombatAlert)) {
        return 1;
    }
    hero->deathCallback = nullptr;
    room->services->ShowNoticeMessage(97, 0, -1);
    return 0;
}

// Turns the levitation spell into a scripted flight between entry points 16 and 20, up from view 2
// and down from view 1, if the hero is within 15 of the starting point. It returns 0 for a refusal
// or a flight and 1 otherwise.
int32_t KzStage500Room::OnHeroSpell(KzCharacter*, KzCharacter*, int32_t spell, int32_t, int32_t, int32_t) {
    KzStage500Room* room = Current();
    if (room == nullptr || spell != kLevitation || room->state.onLedge != 0 || room->hero == nullptr) {
        return 1;
    }
    if (room->watchersA > 0) {
        room->Say(62, 8, 1);
        room->levitating = 1;
        return 0;
    }
    KzVector at{};
    const int32_t from = room->view == 2 ? 16 : (room->view == 1 ? 20 : -1);
    if (from < 0 || !KzEntryPosition(room->services, from, at) || room->hero->DistanceToPoint(at) > 15.0) {
        return 1;
    }
    // Makes Update take the spell effect off again, as in the refusal above. Code kLevitateOn puts
    // it back once the hero has walked to the point and turned.
    room->levitating = 1;
    const bool up = from == 16;
    const int32_t to = up ? 20 : 16;
    KzScript* script = room->NewScript(22);
    if (script == nullptr) {
        return 1;
    }
    KzHero* hero = room->hero;
    KzVector start{};
    KzVector end{};
    if (!KzEntryPosition(room->services, from, start) || !KzEntryPosition(room->services, to, end)) {
        delete script;
        return 1;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddHoldRoom(kKzAfterPrevious, 0, -1);
    script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, from);
    script->AddFaceEntry(kKzAfterPrevious, 0, hero, to, 0);
    script->AddSetMotion(kKzAfterPrevious, 0, hero, 9);
    AddCode(script, kKzAfterPrevious, 0, kLevitateOn, hero);
    // Up: slowly 2 higher, then 4 more at once; across to the other
    // point; and down to its height.
    if (up) {
        // With start.z at 10 the hero rises to 12 in 5 seconds and to 16 in one more, crosses in 1
        // second and settles to end.z in half a second. The view changes in the air, between the
        // crossing and the descent.
        script->AddInterpolateDouble(kKzAfterPrevious, 0, 0, 0, &hero->position.z, start.z + 2.0, 0, 5000);
        script->AddInterpolateDouble(kKzAfterPrevious, 0, 0, 0, &hero->position.z, start.z + 6.0, 0, 1000);
    } else {
        script->AddNoOp(kKzAfterPrevious, 1000);
    }
    script->AddInterpolateDouble(kKzAfterPrevious, 0, 0, 0, &hero->position.x, end.x, 0, 1000);
    script->AddInterpolateDouble(kKzWithPrevious, 0, 0, 0, &hero->position.y, end.y, 0, 1000);
    AddCode(script, kKzAfterPrevious, 0, up ? kToViewOne : kToViewTwo, hero);
    script->AddInterpolateDouble(kKzAfterPrevious, 0, 0, 0, &hero->position.z, end.z, 0, 500);
    script->AddPlaceAtEntryPosition(kKzAfterPrevious, 0, hero, to);
    script->AddSetMotion(kKzAfterPrevious, 0, hero, 0);
    AddCode(script, kKzAfterPrevious, 0, kLevitateOff, hero);
    script->AddHoldRoom(kKzAfterPrevious, 0, 1);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
    return 0;
}

void KzStage500Room::OnLedgeWatch(KzProximityTrigger* trigger, int32_t inside) {
    KzStage500Room* room = Current();
    if (room == nullptr) {
        return;
    }
    // Trigger k stands at entry point 17 + k, so report 0 means the hero is near 17, report 1 near
    // 18 and report 2 near 19; leaving clears it. HandleEvent reads these to pick the climb.
    for (int32_t k = 0; k < 3; ++k) {
        if (room->ledgeWatch[k] == trigger) {
            room->ledgeReport[k] = inside != 0 ? room->hero : nullptr;
        }
    }
}

void KzStage500Room::Update() {
    if (levitating != 0 && hero != nullptr) {
        hero->SetSpellEffect(kLevitation, 0);
        levitating = 0;
    }
}

// Views.

void KzStage500Room::OnViewChanged(int32_t shown) {
    // Views 0 and 1 look up their door, drop the light point and bring the hero in from where he
    // stands. View 2 sets the light point and brings the gate's picture and regions in line with
    // the flag. Doors and gate are looked up afresh at each showing.
    previousView = view;
    view = shown;
    SetCombatStates(shown);
    KzVector at{};
    // The entry point the hero stands on, within 1.0, tells how he came: 1 in view 0 and 2 in view
    // 1 start the door script, 4 and 3 a plain walk in. Standing at none of them, as after a
    // flight to entry point 20, starts no script.
    auto near = [&](int32_t entry) {
        return hero != nullptr && KzEntryPosition(services, entry, at) && hero->DistanceToPoint(at) <= 1.0;
    };
    if (shown == 0 || shown == 1) {
        if (network == 0 && holders[kGuardA].guard != nullptr) {
            if (auto* a = Monster(holders[kGuardA].guard.Get())) {
                a->SetCombatState(0);
            }
        }
        SetLightPoint(nullptr);
        doors[shown] = KzFindRoom2D(services, shown == 0 ? kInnerDoor : kOuterDoor);
    }
    if (shown == 0) {
        if (near(1)) {
            DoorEntryScript(0, kDoorOpens1, kDoorCloses1, kDoorRegion1, 44);
        } else if (near(4)) {
            WalkInScript(10);
        }
    } else if (shown == 1) {
        if (near(2)) {
            DoorEntryScript(1, kDoorOpens2, kDoorCloses2, kDoorRegion2, 6);
        } else if (near(3)) {
            WalkInScript(8);
        }
        KzRoomHost* host = services->game->roomHost;
        for (int32_t k = 0; k < 3 && host != nullptr; ++k) {
            // Made once, on the first showing of view 1, and kept until Shutdown deletes them; the
            // null test stops a second set from being made.
            if (ledgeWatch[k] == nullptr && KzEntryPosition(services, 17 + k, at)) {
                ledgeWatch[k] = host->AddProximityTrigger(OnLedgeWatch, &at, 3.0, 0);
            }
        }
    } else if (shown == 2) {
        if (KzEntryPosition(services, 41, target)) {
            SetLightPoint(&target);
        }
        if (sprite == nullptr) {
            sprite = services->CreateSpriteEffect(500201, 0.0, 1.0, 16.0, 0.0003);
        }
        gate = KzFindRoom2D(services, kGate);
        if (gate != nullptr && GateOpen()) {
            gate->SetFrame(-1);
            for (int32_t region : kBehindGate) {
                services->BlockRegion(region);
            }
        } else if (gate != nullptr && previousView == 1) {
            gate->SetFrame(0);
            services->BlockRegion(kGateRegion);
        }
    }
}

void KzStage500Room::DoorEntryScript(int32_t door, int32_t openSound, int32_t closeSound, int32_t region,
                                     int32_t walkTo) {
    // The doorway's region is open just for the walk: it is unblocked along with the door's
    // opening and blocked again before the door closes. A door that was not found loses its
    // animation, but the sounds and the walk still run.
    KzScript* script = hero != nullptr ? NewScript(10) : nullptr;
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    if (doors[door] != nullptr) {
        script->AddAnimateToFrame(kKzAfterPrevious, 0, doors[door], -1, 0, 0);
    }
    script->AddPlaySample(kKzWithPrevious, 100, openSound, 1.0, 0);
    script->AddUnblockRegion(kKzWithPrevious, 0, region);
    script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, walkTo);
    script->AddBlockRegion(kKzAfterPrevious, 0, region);
    if (doors[door] != nullptr) {
        script->AddAnimateToFrame(kKzAfterPrevious, 0, doors[door], 0, 0, 0);
    }
    script->AddPlaySample(kKzWithPrevious, 500, closeSound, 1.0, 0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

void KzStage500Room::WalkInScript(int32_t entry) {
    KzScript* script = hero != nullptr ? NewScript(3) : nullptr;
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, entry);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// Events.

int32_t KzStage500Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    // The queries come ahead of the act itself, so climbs and the thrown line are caught there.
    // The pattern throughout is 0 for an event that ends here and 1 for one left to go on.
    if (event == nullptr) {
        return 1;
    }
    const int16_t noun = event->noun;
    const int16_t verb = event->verb;
    // Only watchersA counts as being watched. A guard in state 9 who sighted the hero outside view
    // 1 is in watchersB and does not hold him back.
    const bool watched = watchersA > 0;
    const bool ledge = state.onLedge != 0;
    switch (type) {
    case KzQueryOf(kKzEventAct):
        if (noun == kGateNoun && GateOpen()) {
            event->noun = 0;
            return 1;
        }
        if (noun == kLedgeNoun) {
            if (ledgeReport[2] != nullptr) {
                Climb(19);
                return 0;
            }
            if (ledgeReport[0] == nullptr) {
                return 1;
            }
            if (watched) {
                Say(62, 8, 1);
            } else {
                Climb(17);
            }
            return 0;
        }
        if ((noun == kDownToSeventeen || noun == kDownToNineteen) && ledgeReport[1] != nullptr) {
            Climb(noun == kDownToSeventeen ? -17 : -19);
            return 0;
        }
        return 1;
    case KzQueryOf(kKzEventUseItem):
        if (ledge || noun != kWallNoun || verb != kLineVerb) {
            return 1;
        }
        // Height decides the direction: above 15.0 the hero is on the wall and goes down even when
        // watched; at 15.0 or lower he goes up, which watchers prevent.
        if (hero != nullptr && hero->position.z > 15.0) {
            OverTheWall(true);
        } else if (!watched) {
            OverTheWall(false);
        } else {
            Say(62, 8, 1);
        }
        return 0;
    case kKzEventLook:
        if (noun == kGateNoun && GateOpen()) {
            Say(50, 1, 0);
            return 0;
        }
        return 1;
    case kKzEventAct:
        if (ledge || (noun == kGateNoun && GateOpen())) {
            return 1;
        }
        if (noun == kGateNoun || noun == kDoorNoun37 || noun == kDoorNoun49) {
            if (watchersA < 1) {
                Converse(noun, 4, 0);
            } else {
                Say(62, 8, 1);
            }
            return 0;
        }
        return noun == kGuardsNoun ? 0 : 1;
    case kKzEventUseItem:
        if (!ledge && (noun == kDoorNoun37 || noun == kDoorNoun49) && verb == kForceVerb &&
            services->heroStats != nullptr && (services->heroStats->GetClassMask() & kWarriorMask) != 0) {
            ForceDoor(noun);
            return 0;
        }
        return 1;
    case kKzEventCastSpell:
        if (ledge || verb != kOpenVerb) {
            return 1;
        }
        if (noun == kGateNoun && GateOpen()) {
            event->noun = 0;
            return 1;
        }
        if (noun == kGateNoun || noun == kDoorNoun37 || noun == kDoorNoun49) {
            if (watched) {
                Say(62, 8, 1);
                return 0;
            }
            if (noun == kGateNoun) {
                OpenGate();
            } else {
                Say(noun, kOpenVerb, 0);
                WalkThroughDoor(noun == kDoorNoun37 ? 2 : 1);
            }
        }
        return 1;
    case kKzEventQueryReach:
        return noun == kGateNoun ? 0 : 1;
    default:
        return 1;
    }
}

// For the end of PushGate: the flag and the regions change when the script gets to the opening,
// not when it is built, so GateOpen stays false during the push. The changes must match those
// OpenGate makes directly.
void KzStage500Room::OpenGateScript(KzScript* script) {
    if (gate != nullptr) {
        script->AddAnimateToFrame(kKzAfterPrevious, 100, gate, -1, 0, 0);
    }
    script->AddPlaySample(kKzWithPrevious, 250, kGateSound, 1.0, 0);
    script->AddSetFlag(kKzWithPrevious, 0, fMinosGateOpen);
    script->AddUnblockRegion(kKzWithPrevious, 0, kGateRegion);
    for (int32_t region : kBehindGate) {
        script->AddBlockRegion(kKzWithPrevious, 0, region);
    }
}

void KzStage500Room::OpenGate() {
    // Opened by spell, the gate counts as open at once: flag and regions are set before the
    // script, so they hold even if no script can be made. The script adds just the picture, the
    // sound and the line.
    services->state.SetFlag(fMinosGateOpen, true);
    services->UnblockRegion(kGateRegion);
    for (int32_t region : kBehindGate) {
        services->BlockRegion(region);
    }
    KzScript* script = NewScript(4);
    if (script == nullptr) {
        return;
    }
    if (gate != nullptr) {
        script->AddAnimateToFrame(kKzFromStart, 0, gate, -1, 0, 0);
    }
    script->AddPlaySample(kKzWithPrevious, 250, kGateSound, 1.0, 0);
    script->AddSay(kKzAfterPrevious, 0, tree500, kGateNoun, kOpenVerb, 0, 0);
    script->Start();
}

void KzStage500Room::WalkThroughDoor(int32_t n) {
    // Door 1 uses doors[0], region 122 and entry points 1 then 5; door 2 uses doors[1], region 129
    // and entry points 2 then 7. doors[k] is filled when its view is shown, so it can still be
    // null here, and the door then sounds without moving.
    const int32_t k = n == 1 ? 0 : 1;
    KzScript* script = hero != nullptr ? NewScript(10) : nullptr;
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddUnblockRegion(kKzAfterPrevious, 0, n == 1 ? kDoorRegion1 : kDoorRegion2);
    if (doors[k] != nullptr) {
        script->AddAnimateToFrame(kKzAfterPrevious, 0, doors[k], -1, 0, 0);
    }
    script->AddPlaySample(kKzWithPrevious, 500, n == 1 ? kDoorOpens1 : kDoorOpens2, 1.0, 0);
    script->AddWalkToEntryPosition(kKzAfterPrevious, 200, hero, n == 1 ? 1 : 2);
    script->AddShowModel(kKzAfterPrevious, 0, hero);
    if (doors[k] != nullptr) {
        script->AddAnimateToFrame(kKzAfterPrevious, 0, doors[k], 0, 0, 0);
    }
    script->AddPlaySample(kKzWithPrevious, 500, n == 1 ? kDoorCloses1 : kDoorCloses2, 1.0, 0);
    script->AddWalkToEntryPosition(kKzAfterPrevious, 500, hero, n == 1 ? 5 : 7);
    script->Start();
}

void KzStage500Room::ForceDoor(int32_t noun) {
    services->GetSoundControl(kForceSound);
    KzScript* script = hero != nullptr ? NewScript(6) : nullptr;
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddWalkToEntryPosition(kKzAfterPrevious, 500, hero, noun == kDoorNoun37 ? 6 : 42);
    script->AddAnimate(kKzAfterPrevious, 0, hero, 48, 0);
    script->AddPlaySample(kKzWithPrevious, 200, kForceSound, 1.0, 0);
    // The code starts WalkThroughDoor, a second script with its own input block, so input is not
    // given back in between.
    AddCode(script, kKzAfterPrevious, 1000, noun == kDoorNoun37 ? kThroughDoorTwo : kThroughDoorOne, hero);
    script->Start();
    if (services->heroStats != nullptr) {
        services->heroStats->TrainStat(13, 100);
    }
}

// The climbs over the ledges: up via 19 or 17, down via 18 to 17 (-17) or
// to 19 (-19). Guards L and J stand still meanwhile.
void KzStage500Room::Climb(int32_t how) {
    // The sign gives the direction: 19 and 17 are ways up, -17 and the default case, used for -19,
    // are ways down. state.onLedge changes while the script is being built, so HandleEvent treats
    // the hero as already at his goal from then on.
    KzScript* script = hero != nullptr ? NewScript(20) : nullptr;
    if (script == nullptr) {
        return;
    }
    // The roster has L in scenario 2 and J in scenario 1, so at most one of them is present and
    // the null tests skip the other. Value 0 halts the guard, and 4 at the end sets it going
    // again.
    KzCharacter* l = holders[kGuardL].guard;
    KzCharacter* j = holders[kGuardJ].guard;
    script->AddBlockInput(kKzFromStart, 0);
    for (KzCharacter* guard : {l, j}) {
        if (guard != nullptr) {
            script->AddSendProperty17(kKzWithPrevious, 0, guard, 0);
        }
    }
    // Each group of regions once the walk or jump before it has ended (a
    // group started with the jump would let the rest of the climb run on
    // while the hero is still in the air).
    auto regions = [&](std::initializer_list<int32_t> list, bool soft) {
        uint32_t cond = kKzAfterPrevious;
        for (int32_t region : list) {
            if (soft) {
                script->AddSoftBlockRegion(cond, 0, region);
            } else {
                script->AddUnblockRegion(cond, 0, region);
            }
            cond = kKzWithPrevious;
        }
    };
    switch (how) {
    case 19:
        script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, 19);
        // Regions opened for the jump are soft-blocked again after it, which brings back what Init
        // set from kSoftAtEntry. A region left out of the second list would stay open.
        regions({797, 796, 798, 799, 800}, false);
        script->JumpTo(kKzAfterPrevious, 0, hero, 54, 3.0);
        regions({797, 796, 798, 799, 800}, true);
        state.onLedge = 1;
        break;
    case 17:
        script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, 17);
        regions({788, 790}, false);
        script->JumpTo(kKzAfterPrevious, 0, hero, 52, 7.5);
        regions({789}, false);
        script->JumpTo(kKzAfterPrevious, 250, hero, 18, 1.0);
        regions({789, 788, 790}, true);
        state.onLedge = 1;
        break;
    case -17: {
        KzVector at{};
        if (l != nullptr && KzEntryPosition(services, 17, at) && l->DistanceToPoint(at) <= 10.0) {
            script->AddWalkToEntryPosition(kKzWithPrevious | kKzDetached, 0, l, 51);
        }
        script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, 18);
        regions({789, 788}, false);
        script->JumpTo(kKzAfterPrevious, 0, hero, 52, 5.25);
        if (l != nullptr) {
            script->AddFaceObject(kKzWithPrevious | kKzDetached, 0, l, hero);
        }
        regions({790}, false);
        script->JumpTo(kKzAfterPrevious, 250, hero, 17, 1.5);
        regions({789, 788, 790}, true);
        state.onLedge = 0;
        break;
    }
    default:
        script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, 18);
        regions({796, 798}, false);
        script->JumpTo(kKzAfterPrevious, 0, hero, 53, 5.25);
        regions({797, 801}, false);
        script->JumpTo(kKzAfterPrevious, 250, hero, 19, 5.0);
        regions({797, 796, 798, 801}, true);
        state.onLedge = 0;
        break;
    }
    for (KzCharacter* guard : {l, j}) {
        if (guard != nullptr) {
            script->AddSendProperty17(kKzAfterPrevious, 0, guard, 4);
        }
    }
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// Over the wall with the thrown line: up from below (view 2 to 1) or the
// jump down from above (to view 2). The skill check only trains the skill.
void KzStage500Room::OverTheWall(bool down) {
    if (services->heroStats != nullptr) {
        services->heroStats->SkillCheck(9, 300, 0);
    }
    KzScript* script = hero != nullptr ? NewScript(20) : nullptr;
    KzVector landing{};
    if (script == nullptr || !KzEntryPosition(services, 16, landing)) {
        delete script;
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    if (down) {
        script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, 20);
        // Going down, the view change is asked for before the throw, so the drop belongs to view
        // 2; going up, it comes at the end.
        AddCode(script, kKzAfterPrevious, 0, kToViewTwo, hero);
        script->Projectile(kKzAfterPrevious, 500, landing, 2, 3.0);
        script->AddFaceEntry(kKzAfterPrevious, 0, hero, 16, 0);
        AddCode(script, kKzAfterPrevious, 0, kFillJump, hero);
        script->AddAnimate(kKzAfterPrevious, 0, hero, 35, 0);
        script->AddAnimate(kKzAfterPrevious, 0, hero, 37, 0);
        // The drop: down to the wall's foot and across to it in 500 ms.
        script->AddInterpolateDouble(kKzAfterPrevious, 0, 0, 0, &hero->position.x, landing.x, 0, kDropMs);
        script->AddInterpolateDouble(kKzWithPrevious, 0, 0, 0, &hero->position.y, landing.y, 0, kDropMs);
        script->AddInterpolateDouble(kKzWithPrevious, 0, 0, 0, &hero->position.z, landing.z, 0, kDropMs);
        script->AddPlaceAtEntryPosition(kKzAfterPrevious, 0, hero, 16);
        script->AddAnimate(kKzAfterPrevious, 0, hero, 39, 0);
        script->AddEndLineEffect(kKzAfterPrevious, 0);
    } else {
        script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, 16);
        KzVector top = landing;
        top.z += 25.0;
        script->Projectile(kKzAfterPrevious, 500, top, 2, 3.0);
        script->AddSay(kKzWithPrevious, 0, tree500, 28, kLineVerb, 0, 0);
        script->AddAnimate(kKzAfterPrevious, 0, hero, 35, 0);
        script->AddAnimate(kKzAfterPrevious, 0, hero, 36, 0);
        script->AddPlaceAtEntryPosition(kKzAfterPrevious, 0, hero, 20);
        script->AddAnimate(kKzAfterPrevious, 0, hero, 39, 0);
        script->AddEndLineEffect(kKzAfterPrevious, 0);
        AddCode(script, kKzAfterPrevious, 0, kToViewOne, hero);
    }
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// Conversations at the gate, the doors and the knocked-out guards.

void KzStage500Room::Converse(int32_t noun, int32_t verb, int32_t condition) {
    // The hook has to be set before StartConversation, because it also decides which choices are
    // offered. page is kept so that OnConverse can end the talk early and Shutdown can close it;
    // it goes back to null when the talk ends.
    page = services->CreateConversationPage(tree500, 1, 120042, 120045);
    if (page != nullptr) {
        page->hook = OnConverse;
        services->StartConversation(page, noun, verb, condition);
    }
}

int32_t KzStage500Room::OnConverse(KzConversationHookArgs* args, int32_t reason) {
    KzStage500Room* room = Current();
    if (room == nullptr || args == nullptr) {
        return 1;
    }
    // Packs the three numbers into one: noun 27, verb 4, condition 3 gives 270403. The keys stay
    // distinct as long as verb and condition are below 100.
    const int32_t key = args->noun * 10000 + args->verb * 100 + args->condition;
    auto is = [&](int32_t noun, int32_t verb, int32_t condition) {
        return key == noun * 10000 + verb * 100 + condition;
    };
    KzStage500Room& r = *room;
    if (reason == kKzTalkOffer) {
        // Condition 5 under verb 4 is offered to a warrior who carries item 101160. Other choices
        // are offered freely, except 37, 4, 3, so the push is open at door 49 and not at door 37.
        if (args->verb == 4 && args->condition == 5) {
            const bool key101160 =
                r.services->inventory != nullptr && r.services->inventory->Find(kDoorKey, 0) != nullptr;
            return key101160 && r.services->heroStats != nullptr &&
                           (r.services->heroStats->GetClassMask() & kWarriorMask) != 0
                       ? 1
                       : 0;
        }
        return is(37, 4, 3) ? 0 : 1;
    }
    if (reason == kKzTalkChosen) {
        KzCharacter* guard = r.talkTarget != nullptr ? r.talkTarget->guard.Get() : nullptr;
        // This choice costs the hero 100 experience and ends the knocked-out state, so a later act
        // on the guard goes the way of a dead one.
        if (is(65, 4, 13)) {
            if (r.hero != nullptr) {
                r.hero->ExecuteCommand(KzCommand{27, 29}, 0);
            }
            if (r.services->heroStats != nullptr) {
                r.services->heroStats->AddExperience(-100);
            }
            if (KzStats* stats = guard != nullptr ? guard->GetStats() : nullptr) {
                stats->SetHealth(0);
            }
            if (r.talkTarget != nullptr) {
                r.talkTarget->knockedOut = 0;
            }
        } else if (is(65, 4, 14)) {
            if (auto* combatant = Monster(guard)) {
                combatant->SendObjectMessage28(1);
            }
        } else if (is(27, 4, 3)) {
            // Just noted for now: the push blocks input and walks the hero, so it waits for
            // kKzTalkEnds.
            r.pushRequested = 1;
            for (int32_t sound : {60641, 60642, 60643, kGateSound}) {
                r.services->GetSoundControl(sound);
            }
        } else if (is(49, 4, 3)) {
            // Noted before EndConversation, so that the request is in place whenever the end of
            // the talk comes back into this hook.
            r.doorPushRequested = 1;
            r.services->GetSoundControl(kDoorPushSound);
            r.services->EndConversation(r.page);
            return 0;
        } else if (is(49, 4, 5) || is(37, 4, 5)) {
            r.doorNoun = args->noun;
        }
        return 1;
    }
    if (reason == kKzTalkEnds) {
        r.page = nullptr;
        if (r.pushRequested != 0) {
            r.pushRequested = 0;
            r.PushGate();
        } else if (r.doorPushRequested != 0) {
            r.doorPushRequested = 0;
            r.PushDoor();
        }
        if (r.doorNoun != 0) {
            const int32_t noun = r.doorNoun;
            r.doorNoun = 0;
            r.ForceDoor(noun);
        }
    }
    return 1;
}

// A push at the closed gate: a strength check opens it at once, else the
// third push does.
void KzStage500Room::PushGate() {
    KzScript* script = hero != nullptr ? NewScript(20) : nullptr;
    KzVector at{};
    if (script == nullptr || !KzEntryPosition(services, 34, at)) {
        delete script;
        return;
    }
    // The place to push from moves 14.0 in y for each push so far: 0, then 14, then 28. It is
    // worked out before the count goes up, so the first push starts at entry point 34 itself.
    at.y -= 14.0 * state.gatePushes;
    const bool strong = services->heroStats != nullptr && services->heroStats->SkillCheck(0, 500, 0) != 0;
    // A passed check jumps to 3 at once. The result is 1 to 3, which keeps push - 1 inside
    // kPushSounds and picks condition 6, 7 or 8 for the line; at 3 the gate opens.
    state.gatePushes = strong ? 3 : (state.gatePushes < 3 ? state.gatePushes + 1 : 3);
    const int32_t push = state.gatePushes;
    script->AddBlockInput(kKzFromStart, 0);
    script->GoToPoint(kKzAfterPrevious, 0, hero, at, -1);
    script->AddWalkToEntryPosition(kKzAfterPrevious, 500, hero, 41);
    script->AddAnimate(kKzAfterPrevious, 0, hero, 50, 0);
    script->AddStopAction(kKzAfterPrevious, 500, hero);
    script->AddPlaySample(kKzWithPrevious, 0, kPushSounds[push - 1], 1.0, 0);
    script->AddSay(kKzWithPrevious, 0, tree500, 62, 8, 5 + push, 0);
    if (push >= 3) {
        script->AddAnimate(kKzAfterPrevious, 0, hero, 50, 3);
        OpenGateScript(script);
    }
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

void KzStage500Room::PushDoor() {
    KzScript* script = hero != nullptr ? NewScript(10) : nullptr;
    if (script == nullptr) {
        return;
    }
    if (services->heroStats != nullptr) {
        // The outcome is dropped: the door gives way whether the check passes or not, unlike the
        // gate.
        services->heroStats->SkillCheck(0, 500, 0);
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, 44);
    script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, 42);
    script->AddAnimate(kKzAfterPrevious, 0, hero, 50, 3);
    script->AddPlaySample(kKzWithPrevious, 0, kDoorPushSound, 1.0, 0);
    script->AddSay(kKzWithPrevious, 0, tree500, kDoorNoun49, 8, 3, 0);
    AddCode(script, kKzAfterPrevious, 1300, kThroughDoorOne, hero);
    script->Start();
}

// Script codes.

uint32_t KzStage500Room::OnScriptStep(KzScriptAtom* atom) {
    KzStage500Room* room = Current();
    // Room codes run from 110 to 118 and go to RunCode; everything else is executed by the atom
    // itself. A new code has to lie within the two limits tested here, or the limits have to move
    // with it.
    if (room == nullptr || atom->code < kMoveToSeventeen || atom->code > kLevitateOff) {
        return atom->Execute();
    }
    return room->RunCode(atom);
}

uint32_t KzStage500Room::RunCode(KzScriptAtom* atom) {
    switch (atom->code) {
    case kMoveToSeventeen:
        if (hero != nullptr) {
            hero->MoveTo(17);
        }
        break;
    case kThroughDoorOne:
        WalkThroughDoor(1);
        break;
    case kThroughDoorTwo:
        WalkThroughDoor(2);
        break;
    case kFillJump:
        break; // the landing is the placing atom that follows
    case kKnockOut:
        KnockOut(Monster(static_cast<KzWorldObject*>(atom->target.p)));
        break;
    case kToViewOne:
    case kToViewTwo:
        services->game->viewChangePending = 1;
        services->game->pendingView = atom->code == kToViewOne ? 1 : 2;
        break;
    case kLevitateOn:
    case kLevitateOff:
        if (hero != nullptr) {
            hero->SetSpellEffect(kLevitation, atom->code == kLevitateOn ? 1 : 0);
        }
        break;
    default:
        break;
    }
    return kKzAtomDone;
}

// Region events: the exits lead the hero out from the second on; event 10
// behind the open gate walks him through it.
void KzStage500Room::OnObjectEvent(KzWorldObject*, int32_t code) {
    // The first event of either code only arms the exits, so a hero who sets one off on arriving
    // is not sent straight out. exitArmed is shared by both exits and kept in the state block, so
    // a restored visit stays armed.
    if (code == 3 || code == 4) {
        if (state.exitArmed == 0) {
            state.exitArmed = 1;
            return;
        }
        KzScript* script = hero != nullptr ? NewScript(2) : nullptr;
        if (script != nullptr) {
            script->AddBlockInput(kKzFromStart, 0);
            script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, code == 3 ? 9 : 11);
            script->Start();
        }
    } else if (code == 10 && GateOpen() && hero != nullptr) {
        hero->MoveTo(34);
    }
}

// Sounds.

void KzStage500Room::LetGo(Sound*& sound, int32_t ms) {
    if (sound != nullptr) {
        // The callback comes off first, or the end of the fade could call UpdateAmbience and start
        // another sound. The pointer is passed by reference and ends up null, so a second call
        // does nothing.
        sound->Set(nullptr, 0);
        sound->Channel().keep = 0;
        sound->FadeTo(0.0, ms, 1);
        sound = nullptr;
    }
}

// Each ambient sound has this as its callback, so one leads to the next until LetGo takes the
// callback off.
void KzStage500Room::UpdateAmbience(void* source, KzCallbackArg) {
    KzStage500Room* room = Current();
    if (room == nullptr) {
        return;
    }
    KzRoomServices* s = room->services;
    if (room->ambient != nullptr) {
        if (source == room->ambient) {
            // It has ended and goes by itself.
            room->ambient->Set(nullptr, 0);
            room->ambient->Channel().keep = 0;
            room->ambient = nullptr;
        } else {
            room->LetGo(room->ambient, 10);
        }
    }
    int32_t next = 0;
    double volume = 1.0;
    if (room->Night()) {
        // The night loop is started once and fades in over 10 seconds. Day or night is looked at
        // again when an ambient sound ends, so the loop can outlast the night for a while.
        if (room->nightLoop == nullptr) {
            room->nightLoop = s->CreateSound(kNightLoop, 1);
            room->nightLoop->Channel().keep = 1;
            room->nightLoop->SetLoops(-1);
            room->nightLoop->SetVolume(0.0);
            room->nightLoop->PlayAfter(100, 0);
            room->nightLoop->FadeTo(1.0, 10000, 0);
        }
        next = 60509 + s->game->Random(2);
        volume = 0.5;
    } else {
        room->LetGo(room->nightLoop, 3000);
        // With Random(3) giving 0 to 2, day picks 60506 to 60508; night picks 60509 or 60510 at
        // half volume.
        next = 60506 + s->game->Random(3);
    }
    room->ambient = s->CreateSound(next, next == 60506 || next == 60507 ? 0 : 1);
    room->ambient->Channel().keep = 1;
    room->ambient->SetVolume(volume);
    room->ambient->Set(UpdateAmbience, 0);
    // Waits 30 seconds plus a drawn number of seconds: a draw of 12 gives 42000 ms.
    room->ambient->PlayAfter(30000 + 1000 * s->game->Random(30), 0);
}

void KzStage500Room::Shutdown() {
    // A conversation page of the room still open goes with the room.
    if (KzPageIsOpen(services, page)) {
        // Without its hook the page can close without starting a push or a forced door in a room
        // that is being taken down.
        page->hook = nullptr;
        services->EndConversation(page);
    }
    page = nullptr;
    LetGo(ambient, 1000);
    LetGo(ambientLoop, 1000);
    LetGo(nightLoop, 1000);
    KzLetGoOfHeldSound(alarm);
    if (hero != nullptr) {
        // Each hook is removed only if it is still this room's, so one that has been set by other
        // code since then stays.
        if (hero->notifyHook == OnHeroEvent) {
            hero->notifyHook = nullptr;
        }
        if (hero->spellCallback == OnHeroSpell) {
            hero->spellCallback = nullptr;
        }
        if (hero->deathCallback == OnHeroDeath) {
            hero->deathCallback = nullptr;
        }
        hero->SetSpellEffect(kLevitation, 0);
    }
    for (KzProximityTrigger*& watch : ledgeWatch) {
        delete watch;
        watch = nullptr;
    }
    SetLightPoint(nullptr);
    // The room's own guards go with the visit; the network's stay.
    if (network == 0) {
        for (Holder& holder : holders) {
            // The guards go before the trees further down, since they were given tree500 for their
            // messages.
            delete holder.guard.Get();
            holder.guard = nullptr;
        }
    } else {
        for (Holder& holder : netHolders) {
            // These guards outlive the visit, so the hooks that lead into this room must come off.
            if (KzCharacter* guard = holder.guard) {
                guard->notifyHook = nullptr;
                guard->targetFilter = nullptr;
            }
            holder.guard = nullptr;
        }
    }
    for (Holder& holder : extras) {
        delete holder.guard.Get();
        holder.guard = nullptr;
    }
    talkTarget = nullptr;
    delete tree199;
    tree199 = nullptr;
    delete tree500;
    tree500 = nullptr;
}

KZ_SCENE_MODULE(KzStage500Room)
