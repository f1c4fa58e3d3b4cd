/*
 * Runs an outdoor island room from its island's table: it places guards and sound loops on entry,
 * sends the hero through the hut doors and keeps the guard counters up to date. The engine's C
 * callbacks are static and reach the room through gExterior, which the constructor sets. Scripts
 * made by NewScript come back to Step, which sets and clears doorScript; OnHeroHit reads that flag
 * to take the strength out of hits while a door script runs. A guard's death lowers the roaming
 * counter and raises deadGuards; a search takes one off again and may summon a man, and Shutdown
 * settles the rest from the huts' counters.
 */
#include "scenes/islands/common/KzIslandExteriorRoom.h"

#include "scenes/framework/KzRoomEvent.h"

#include <algorithm>

namespace {

// The exterior shown (one at a time), for the C callbacks.
KzIslandExteriorRoom* gExterior = nullptr;

// Target frames for a door, passed alike to KzPlayDoor for the far side and to AddAnimateToFrame
// for the door in this room.
constexpr int32_t kDoorOpen = -1;
constexpr int32_t kDoorShut = 0;
constexpr int32_t kDaySoundRange = 32767;
constexpr double kLoopVolume = 1.5;
// The names mislead a little: 8 is started when a fight ends and on an occupied island with no one
// roaming, while 15 follows the stinger that opens a fight.
constexpr int32_t kCombatAmbience = 8;
constexpr int32_t kAlertAmbience = 15;
constexpr int32_t kDayNightAmbience = 0;
constexpr int32_t kEngaged = 4;
constexpr int32_t kFallenNoun = 2; // the island tree's texts of a fallen guard
constexpr int32_t kRefusedSearch = 4;
constexpr int32_t kSpellLine = 16;
// Same number as kSpellLine but another text: this one is looked up in roomTree, the spell line in
// islandTree.
constexpr int16_t kBoatLine = 16;

} // namespace

// The talk gets two static functions instead of a pointer to the room, so both depend on gExterior
// being set here before a conversation can start.
KzIslandExteriorRoom::KzIslandExteriorRoom(KzRoomServices* services, KzIsland island)
    : KzRoom(services), info(KzIslandOf(island)), talk(services, {&TalkScript, &TalkEnter}) {
    gExterior = this;
}

// The pointer is cleared only if it still names this room, so a newer exterior that has registered
// itself in the meantime keeps its callbacks.
KzIslandExteriorRoom::~KzIslandExteriorRoom() {
    if (gExterior == this) {
        gExterior = nullptr;
    }
}

// Hands out the address of a member, so the pointer is good only as long as the room object lives.
void KzIslandExteriorRoom::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

// Sets the room up in a fixed order: trees and hero first, then the clamped counters, then the
// guards' name, and only then PlaceGuards, which uses all of them. A nonzero restored means the
// world came from a saved game, so guards are looked up instead of made and no autosave follows.
void KzIslandExteriorRoom::Init(int32_t restored) {
    roomTree = services->CreateMessageTree(info.exteriorRoom);
    nameTree = services->CreateMessageTree(kKzNameTree);
    islandTree = services->CreateMessageTree(kKzIslandTree);

    hero = services->game->hero;
    if (hero != nullptr) {
        hero->attackCallback = &OnHeroHit;
    }
    dayCountdown = 0;
    nightLoop = nullptr;
    shoreLoop = nullptr;
    // The counters may come from a saved game.
    KzClampIslandCounters(State(), info);

    State().reachDistance = kKzIslandReach;
    if (services->combat != nullptr) {
        services->combat->noBattleMusic = 1; // the room plays its own (OnCombatStart, OnCombatEnd)
    }

    // The room counts as safe before the first rite begins, after it is done, or once one of the
    // island's safe flags is set. With the rite begun, not done and no such flag, 0 is passed.
    const bool safe = !State().Flag(kKzFlagRiteOneBegun) || State().Flag(kKzFlagRiteOneDone) ||
                      KzAnyFlag(State(), info.safeFlags);
    services->SetRoomMessages(roomTree, static_cast<int32_t>(info.exteriorTable.size()),
                              info.exteriorTable.data(), safe ? 1 : 0);
    KzPreloadDoorSounds(services);

    // Night gets a loop, day a countdown. At night dayCountdown stays 0, which is the value that
    // keeps Update from playing day sounds.
    if (KzIsNight(State().timeOfDay)) {
        nightLoop = StartLoop(kKzSoundNight);
    } else {
        dayCountdown = services->game->RandomInclusive(kDaySoundRange);
    }
    shoreLoop = StartLoop(kKzSoundShore);

    // A missing tree or text falls back to an empty name, so MakeGuard is not handed a null one.
    const char* name = nameTree != nullptr ? nameTree->GetText(45, 4, 1, 1) : nullptr;
    guardName = name != nullptr ? name : "";

    PlaceGuards(restored);

    for (int32_t k = 0; k < info.spriteCount; ++k) {
        services->CreateSpriteEffect(info.firstSprite + k, 0.0, info.spriteAmplitude, 32.0, 0.0003);
    }
    // Saves on a landing from the overland map, after the guards stand in place. Coming out of a
    // hut or loading a game does not save.
    if (restored == 0 && services->game->previousRoom == kKzOverlandRoom) {
        services->game->Autosave();
    }
}

// Makes a sound the room owns and starts it; null when none could be made. The caller keeps the
// pointer, and Shutdown deletes it.
Sound* KzIslandExteriorRoom::StartLoop(int32_t number) {
    Sound* sound = services->CreateSound(number, 1);
    if (sound == nullptr) {
        return nullptr;
    }
    // Held by the room: a reset of all sounds only stops it.
    sound->Channel().keep = 1;
    sound->SetLoop(-1);
    sound->SetVolume(kLoopVolume);
    sound->Play();
    return sound;
}

// On an island that is not occupied no guard is placed or adopted, and the peaceful ambience is
// the whole of this step.
void KzIslandExteriorRoom::PlaceGuards(int32_t restored) {
    if (!KzIslandOccupied(State(), info)) {
        services->StartAmbience(kDayNightAmbience, 1000, 1000);
        return;
    }
    PlaceRoamingGuards(restored);
    const bool fromOverland = services->game->previousRoom == kKzOverlandRoom;
    // With guards still about, nothing is started here and the ambience is left as it is, except
    // on Tinos after a landing from the overland map.
    if (Roaming() <= 0 || (info.island == KzIsland::kTinos && fromOverland)) {
        services->StartAmbience(kCombatAmbience, 1000, 1000);
    }
}

// Makes one guard for each man in the roaming counter, up to kKzRoamingMost, with ids and entry
// points that run on from the table's first ones. With a counter of 3 the ids are firstGuardId to
// firstGuardId + 2. A restored game takes the adopting path instead, since its characters are
// already in the world.
void KzIslandExteriorRoom::PlaceRoamingGuards(int32_t restored) {
    KzIslandDebug(services, "%s - remainingGuards=%d", info.name, Roaming());
    if (restored != 0) {
        AdoptSavedGuards(true);
        return;
    }
    const int32_t n = std::min(Roaming(), kKzRoamingMost);
    for (int32_t j = 0; j < n; ++j) {
        KzCharacter* guard = MakeGuard(info.firstGuardId + j, info.firstGuardEntry + j);
        KeepGuard(j, guard, true);
        if (guard != nullptr) {
            guard->SetCombatMode(kEngaged);
        }
    }
}

void KzIslandExteriorRoom::AdoptSavedGuards(bool deathCallback) {
    // Every guard and reinforcement the saved world holds is the room's
    // again, the bodies among them (the roaming counter no longer counts
    // those), so that none stays behind without its callbacks when the room
    // goes.
    for (int32_t j = 0; j < kGuardSlots; ++j) {
        KeepGuard(j, FindCharacter(info.firstGuardId + j), deathCallback);
        // Hut j has two possible reinforcement ids, one in each range, so both are tried. The id
        // must land in the table of its own range, because Shutdown walks these tables to delete
        // the characters.
        for (const bool second : {true, false}) {
            const int32_t id = (second ? info.reinforcementA : info.reinforcementB) + j;
            if (KzCharacter* out = FindCharacter(id)) {
                out->notifyHook = &OnGuardEvent;
                out->deathCallback = &OnGuardDied;
                (second ? reinforcementsA : reinforcementsB)[j] = id;
            }
        }
    }
}

// Looks the character up afresh by id, so the room holds no pointer to one that may have gone. The
// type is checked before the cast; another kind of object under that id gives null.
KzCharacter* KzIslandExteriorRoom::FindCharacter(int32_t id) const {
    KzWorldObject* object = services->FindRoomObject(id);
    return object != nullptr && object->type == kKzCharacterType ? static_cast<KzCharacter*>(object)
                                                                 : nullptr;
}

// Sets the notify hook but no death callback. KeepGuard or SummonGuard adds that one, and without
// it a death would change neither Roaming nor deadGuards.
KzCharacter* KzIslandExteriorRoom::MakeGuard(int32_t id, int32_t entry) {
    return services->FindOrCreateMonster(KzMonsterSetup{id, kKzGuardKind, guardName, entry, &OnGuardEvent});
}

// A null guard leaves slot j as it was, so callers may pass a failed lookup or creation straight
// in. An index outside the ten slots is ignored too.
void KzIslandExteriorRoom::KeepGuard(int32_t j, KzCharacter* guard, bool deathCallback) {
    if (guard == nullptr || j < 0 || j >= kGuardSlots) {
        return;
    }
    guards[j] = guard->id;
    guard->notifyHook = &OnGuardEvent;
    if (deathCallback) {
        guard->deathCallback = &OnGuardDied;
    }
}

// Scripts that push the room's own codes have to be made here: the callback set on them is what
// brings those codes to Step.
KzScript* KzIslandExteriorRoom::NewScript(int32_t capacity) {
    KzScript* script = services->CreateScript(capacity);
    if (script != nullptr) {
        script->SetCallback(&OnScriptStep);
    }
    return script;
}

bool KzIslandExteriorRoom::Network() const {
    return services->network != nullptr && services->network->IsNetworkGame();
}

// An index the island has no counter for reads as 0, the same as an empty hut, so a caller needs
// no range check.
int32_t KzIslandExteriorRoom::HutCounter(int32_t k) const {
    const std::span<int32_t> counters = KzHutCounters(services->state, info);
    return k >= 0 && k < static_cast<int32_t>(counters.size()) ? counters[static_cast<size_t>(k)] : 0;
}

// The index found here is the door's number everywhere: added to firstDoorId it gives the door
// outside, added to firstInsideDoorId the one inside. -1 means the noun is not a hut door.
int32_t KzIslandExteriorRoom::DoorOfNoun(int32_t noun) const {
    for (size_t k = 0; k < info.doors.size(); ++k) {
        if (info.doors[k].noun == noun) {
            return static_cast<int32_t>(k);
        }
    }
    return -1;
}

int32_t KzIslandExteriorRoom::DoorOfHutRoom(int32_t room) const {
    for (size_t k = 0; k < info.doors.size(); ++k) {
        if (info.doors[k].hutRoom == room) {
            return static_cast<int32_t>(k);
        }
    }
    return -1;
}

Kz2DObject* KzIslandExteriorRoom::Door(int32_t k) const {
    return KzFindDoor(services, -1, info.firstDoorId + k);
}

// Takes the frame time off the countdown and plays one day sound when it falls below 0. With 100
// left and a frame of 120 it reaches -20, the sound plays and a new wait is drawn.
void KzIslandExteriorRoom::Update() {
    if (!info.daySounds || dayCountdown == 0) {
        return;
    }
    dayCountdown -= services->game->frameTime;
    if (dayCountdown < 0) {
        // Played and left to itself: it goes when it ends.
        if (Sound* sound = services->CreateSound(kKzSoundDay, 0)) {
            sound->Play();
        }
        // A draw of 0 ends the day sounds for this visit.
        dayCountdown = services->game->RandomInclusive(kDaySoundRange);
    }
}

void KzIslandExteriorRoom::PlayStinger() {
    KzScript* script = NewScript(5);
    if (script == nullptr) {
        return;
    }
    // The stinger starts at once and the ambience code is pushed beside it with a delay of 1700,
    // so the ambience comes in through Step and not from here.
    script->AddPlaySound(kKzFromStart, 0, kKzSoundStinger, 1.0, kKzPlayOnce, nullptr);
    KzPushCode(script, kKzWithPrevious, 1700, kKzCodeCombatAmbience);
    script->Start();
}

void KzIslandExteriorRoom::OnCombatStart() {
    PlayStinger();
}

void KzIslandExteriorRoom::OnCombatEnd(int32_t) {
    services->StartAmbience(kCombatAmbience, 2000, 2000);
}

uint32_t KzIslandExteriorRoom::OnScriptStep(KzScriptAtom* atom) {
    if (gExterior == nullptr) {
        return atom->Execute();
    }
    return gExterior->Step(atom);
}

// Codes that belong to the room are used up here and report the atom as done; the rest run the
// atom's own action. The door codes come from the island's table at run time, so they cannot be
// case labels of a switch.
uint32_t KzIslandExteriorRoom::Step(KzScriptAtom* atom) {
    const int32_t code = atom->code;
    if (code == kKzCodeSaveUp) {
        ++services->savePermit;
    } else if (code == kKzCodeSaveDown) {
        --services->savePermit;
    } else if (code == kKzCodeCombatAmbience) {
        services->StartAmbience(kAlertAmbience, 1000, 1000);
    } else if (code == info.doorScriptOn) {
        doorScript = 1;
    } else if (code == info.doorScriptOff) {
        doorScript = 0;
    } else {
        return atom->Execute();
    }
    return kKzAtomDone;
}

// A result of 0 means the room has dealt with the event, 1 leaves it to the engine. The query for
// an action comes before the action itself and only marks door nouns, so that the hero turns to
// the door.
int32_t KzIslandExteriorRoom::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr) {
        return 1;
    }
    const int32_t noun = event->noun;
    const int32_t door = DoorOfNoun(noun);
    if (type == KzQueryOf(kKzEventAct)) {
        if (door < 0) {
            return 1;
        }
        event->turnAround = 1; // the walk ends facing the door
        return 1;
    }
    if (type == kKzEventCastSpell) {
        if (event->verb != kKzIslandSpellCode) {
            return 1;
        }
        services->Say(islandTree, 1, 8, kSpellLine, nullptr, 0, nullptr, -1, nullptr);
        return 0;
    }
    if (type != kKzEventAct) {
        return 1;
    }
    if (door >= 0) {
        const int32_t hutRoom = info.doors[static_cast<size_t>(door)].hutRoom;
        // The talk replaces the door only if the island names a chest door, the first rite is
        // under way and the chest hut's counter is above 0. Once its last guard is gone, the same
        // noun goes straight to EnterHut.
        if (info.chestDoorNoun != 0 && noun == info.chestDoorNoun && KzRiteUnderWay(State()) &&
            HutCounter(info.chestCounter) > 0) {
            StartHutTalk();
        } else {
            EnterHut(hutRoom, door);
        }
        return 0;
    }
    if (info.walkNoun != 0 && noun == info.walkNoun) {
        if (hero != nullptr) {
            hero->MoveTo(kWalkEntry);
        }
        return 0;
    }
    // An island may leave a boat noun at 0, so an event without a noun is kept from matching it.
    if (noun != 0 && (noun == info.boatNouns[0] || noun == info.boatNouns[1])) {
        if (!Network()) {
            return 1; // without network play the boat is the engine's
        }
        State().SetFlag(kKzFlagRowboat, true);
        KzScript* script = services->CreateScript(4);
        if (script == nullptr) {
            return 0;
        }
        script->AddBlockInput(kKzFromStart, 0);
        if (info.island == KzIsland::kParos) {
            script->AddSay(kKzAfterPrevious, 0, roomTree, kBoatLine, 4, 1, nullptr);
        }
        script->AddRoomChange(kKzAfterPrevious, 500, kKzOverlandRoom, 0, 0, 0);
        script->Start();
        return 0;
    }
    return 1;
}

// Opens the door on both sides, the far one through KzPlayDoor and this one in the script, then
// changes rooms. The script ends in that change, so unlike ExitHut it pushes no off code and does
// not unblock input.
void KzIslandExteriorRoom::EnterHut(int32_t room, int32_t k) {
    KzPlayDoor(services, room, info.firstInsideDoorId + k, kDoorOpen, KzPickDoorOpenSound(services));
    KzScript* script = NewScript(8);
    if (script == nullptr) {
        return;
    }
    KzPushCode(script, kKzFromStart, 0, info.doorScriptOn);
    script->AddBlockInput(kKzAfterPrevious, 0);
    script->AddAnimateToFrame(kKzAfterPrevious, 0, Door(k), kDoorOpen, 0, 0);
    script->AddPlaySample(kKzWithPrevious, 800, KzPickDoorOpenSound(services), 1.0, kKzPlayOnce);
    script->AddRoomChange(kKzAfterPrevious, 500, room, 0, 0, 0);
    script->Start();
}

void KzIslandExteriorRoom::ExitHut(int32_t room, int32_t k) {
    KzPlayDoor(services, room, info.firstInsideDoorId + k, kDoorShut, KzPickDoorCloseSound(services));
    KzScript* script = NewScript(7);
    if (script == nullptr) {
        return;
    }
    // The flag goes up before input is blocked, so the hero takes no strength from a hit while he
    // cannot act. The off code has to come last, after input is back.
    KzPushCode(script, kKzFromStart, 0, info.doorScriptOn);
    script->AddBlockInput(kKzAfterPrevious, 0);
    script->AddAnimateToFrame(kKzAfterPrevious, 1000, Door(k), kDoorShut, KzPickDoorCloseSound(services), 0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    KzPushCode(script, kKzAfterPrevious, 0, info.doorScriptOff);
    script->Start();
}

void KzIslandExteriorRoom::OnViewChanged(int32_t) {
    // The first view of the visit: coming out of a hut closes its door
    // behind the hero. Later views of the visit play nothing.
    if (exitPlayed) {
        return;
    }
    // Set before the previous room is looked at, so a first view after a landing also uses up the
    // one chance; DoorOfHutRoom gives -1 there and no door moves.
    exitPlayed = true;
    const int32_t previous = services->game->previousRoom;
    const int32_t k = DoorOfHutRoom(previous);
    if (k >= 0) {
        ExitHut(previous, k);
    }
}

int32_t KzIslandExteriorRoom::OnHeroHit(KzCharacter*, KzAttackRecord* attack, int32_t*) {
    if (gExterior != nullptr && gExterior->doorScript != 0 && attack != nullptr) {
        attack->strength = 0;
    }
    return 1;
}

// Runs for roaming guards and reinforcements alike. Roaming() is a reference into the game state,
// so the death is already counted when the island is next entered and the man is not placed again.
// The new message tree gives the body its fallen texts.
int32_t KzIslandExteriorRoom::OnGuardDied(KzCharacter* guard) {
    if (gExterior == nullptr) {
        return 1;
    }
    --gExterior->Roaming();
    ++gExterior->deadGuards;
    if (guard != nullptr) {
        guard->SetMessageTree(gExterior->islandTree, kFallenNoun);
    }
    return 1;
}

int32_t KzIslandExteriorRoom::OnGuardEvent(KzCharacter* guard, int32_t code, KzRoomEvent* event) {
    if (gExterior == nullptr || guard == nullptr) {
        return 1;
    }
    return gExterior->GuardEvent(guard, code, event);
}

int32_t KzIslandExteriorRoom::GuardEvent(KzCharacter* guard, int32_t code, KzRoomEvent*) {
    return code == kKzEventAct ? SearchGuard(guard) : 1;
}

// The refusal is tested before any counting, so a search the hero's motion forbids costs no
// reserve and can be tried again. A living guard is left to the engine.
int32_t KzIslandExteriorRoom::SearchGuard(KzCharacter* guard) {
    if (guard->IsAlive()) {
        return 1;
    }
    if (KzHeroMotionRefuses(hero)) {
        services->Say(islandTree, kFallenNoun, 4, kRefusedSearch, nullptr, 0, nullptr, -1, nullptr);
        return 0;
    }
    if (guard->motion.mark == 0) {
        // A body no one has searched yet: one death fewer to hand back, and
        // the nearest hut sends a man. A body that never counted (a
        // watchman's) takes nothing away.
        deadGuards = std::max(0, deadGuards - 1);
        SummonGuard(kSummonThreshold);
    }
    return 1; // the engine searches the body
}

// Finds the nearest hut that can spare a man and sends him out. Without a hero the loop does not
// run and no one comes. A hut at kSummonRange or beyond is not taken, and of two equally near the
// lower index wins.
void KzIslandExteriorRoom::SummonGuard(int32_t threshold) {
    const std::span<int32_t> counters = KzHutCounters(State(), info);
    const int32_t offered = std::min(info.summonCounters, static_cast<int32_t>(counters.size()));
    int32_t best = -1;
    double bestDistance = kSummonRange;
    for (int32_t k = 0; k < offered && hero != nullptr; ++k) {
        if (k == info.quietCounter || counters[static_cast<size_t>(k)] <= threshold) {
            continue;
        }
        KzVector at;
        double heading = 0.0;
        int32_t region = 0;
        // Hut k's door is entry point k + 1. A nonzero result means the point could not be had,
        // and the hut is passed over.
        if (services->GetEntryPoint(k + 1, &at, &heading, &region) != 0) {
            continue;
        }
        const double distance = services->Distance(at, hero->position);
        if (distance < bestDistance) {
            best = k;
            bestDistance = distance;
        }
    }
    if (best >= 0 && best < kGuardSlots) {
        int32_t& counter = counters[static_cast<size_t>(best)];
        // The counter picks the id range so that two men from one hut do not share an id. A hut
        // with 4 sends its first man under a reinforcementB id and drops to 3; the next comes from
        // reinforcementA and leaves 2, which no longer passes the threshold.
        const bool second = counter == 3;
        const int32_t id = (second ? info.reinforcementA : info.reinforcementB) + best;
        if (KzCharacter* guard = MakeGuard(id, kReinforcementEntry)) {
            guard->SetCombatMode(kEngaged);
            guard->deathCallback = &OnGuardDied;
            (second ? reinforcementsA : reinforcementsB)[best] = id;
            StartGuardOut(guard, best, best + 1);
            // Lowered only after the guard was really made; a failed creation leaves the hut's
            // reserve whole.
            --counter;
        }
    }
    if (info.island == KzIsland::kIos) {
        for (int32_t n = 1; n <= static_cast<int32_t>(counters.size()); ++n) {
            KzIslandDebug(services, "%s - hutNum=%d guardNum=%d", info.name, n,
                          counters[static_cast<size_t>(n - 1)]);
        }
    }
}

// The guard was made at kReinforcementEntry; this script opens the hut door, sets him at the
// door's entry, aims him at the hero and shuts the door behind him. Without a hero or a script he
// stays where he was made.
void KzIslandExteriorRoom::StartGuardOut(KzCharacter* guard, int32_t k, int32_t entry) {
    KzScript* script = hero != nullptr ? NewScript(11) : nullptr;
    if (script == nullptr) {
        return;
    }
    // The save counter drops while the guard comes out.
    KzPushCode(script, kKzFromStart, 1000, kKzCodeSaveDown);
    script->AddAnimateToFrame(kKzAfterPrevious, 0, Door(k), kDoorOpen, 0, 0);
    script->AddPlaySample(kKzWithPrevious, 800, KzPickDoorOpenSound(services), 1.0, kKzPlayOnce);
    script->AddPlaceAtEntry(kKzWithPrevious, 300, guard, entry, 0);
    script->AddSetTarget(kKzAfterPrevious, 0, guard, hero);
    script->GoToPoint(kKzWithPrevious, 500, guard, hero->position, -1);
    script->AddPlaySample(kKzWithPrevious, 900, KzPickDoorCloseSound(services), 1.0, kKzPlayOnce);
    script->AddAnimateToFrame(kKzWithPrevious, 1000, Door(k), kDoorShut, 0, 0);
    KzPushCode(script, kKzAfterPrevious, 500, kKzCodeSaveUp);
    script->Start();
}

int32_t KzIslandExteriorRoom::StartHutTalk() {
    const int32_t k = DoorOfNoun(info.chestDoorNoun);
    if (k < 0) {
        return 0;
    }
    KzHutDoorTalk::Door door;
    door.targetRoom = info.chestRoom;
    door.doorId = info.firstDoorId + k;
    door.farRoom = info.chestRoom;
    door.farId = info.firstInsideDoorId + k;
    // The island's own door codes are lent to the talk: its scripts come from TalkScript, so Step
    // sees these codes and raises doorScript for them as well.
    door.doorOn = info.doorScriptOn;
    door.doorOff = info.doorScriptOff;
    return talk.Start(islandTree, door);
}

KzScript* KzIslandExteriorRoom::TalkScript(int32_t capacity) {
    return gExterior != nullptr ? gExterior->NewScript(capacity) : nullptr;
}

// Returns true even when no door was found, which tells the talk that the entry has been seen to
// and keeps it from using its inner-door way.
bool KzIslandExteriorRoom::TalkEnter() {
    if (gExterior != nullptr) {
        const int32_t k = gExterior->DoorOfNoun(gExterior->info.chestDoorNoun);
        if (k >= 0) {
            gExterior->EnterHut(gExterior->info.chestRoom, k);
        }
    }
    return true;
}

void KzIslandExteriorRoom::Shutdown() {
    if (services->game->pendingTarget.room == kKzOverlandRoom) {
        services->StopAmbience(1000);
    }
    // The talk was started with islandTree, so it is ended while that tree still exists.
    talk.End();
    delete roomTree;
    delete nameTree;
    delete islandTree;
    roomTree = nameTree = islandTree = nullptr;
    delete shoreLoop;
    shoreLoop = nullptr;
    for (int32_t* table : {guards, reinforcementsA, reinforcementsB}) {
        for (int32_t j = 0; j < kGuardSlots; ++j) {
            if (table[j] != 0) {
                // A character that has already gone is found as null, and deleting null does
                // nothing.
                delete FindCharacter(table[j]);
                table[j] = 0;
            }
        }
    }
    delete nightLoop;
    nightLoop = nullptr;
    ReturnUnsearched();
    // The hero outlives the room. His callback is taken back only if it is still this room's, so
    // one set by somebody else stays.
    if (KzHero* own = services->game->hero; own != nullptr && own->attackCallback == &OnHeroHit) {
        own->attackCallback = nullptr;
    }
    hero = nullptr;
}

// With deadGuards 3 and huts at 4, 3 and 2, the first walk takes one from each of the first two,
// the second takes another from the first, and all three stand at 2. Roaming has then grown by 3,
// for the next visit to place.
void KzIslandExteriorRoom::ReturnUnsearched() {
    // A guard who fell and was not searched is replaced from the huts'
    // reserves: a walk over the counters in order, one guard from each with
    // more than two, until every such death is handed back or a walk gives
    // nothing.
    const std::span<int32_t> counters = KzHutCounters(State(), info);
    while (deadGuards > 0) {
        bool gave = false;
        for (size_t k = 0; k < counters.size() && deadGuards > 0; ++k) {
            if (static_cast<int32_t>(k) == info.quietCounter || counters[k] <= kSummonThreshold) {
                continue;
            }
            ++Roaming();
            --counters[k];
            --deadGuards;
            gave = true;
        }
        if (!gave) {
            break;
        }
    }
}
