// The five outer islands: what their exterior rooms and their hut rooms
// share. Every island has an exterior (580, 590, 600, 610, 620) with doors
// into huts, and one module for all of its huts (581, 591, 601, 611, 621).
// While the first rite is under way and the island is not freed, guards
// stand about the exterior and sit in the huts; the game state keeps a
// counter of guards per hut and one of the guards outside.
//
// The tables below hold every number in which the islands differ; the room
// classes read them and nothing else.
#pragma once

#include "game/frame/GameStateBlock.h"
#include "scenes/framework/KzModule.h"

#include <cstdint>
#include <optional>
#include <span>

enum class KzIsland : int32_t { kTinos = 0, kParos = 1, kNaxos = 2, kKeros = 3, kIos = 4 };

// Flags the islands read and set.
enum KzIslandFlag : int32_t {
    kKzFlagIosFree = 234,
    kKzFlagIosFreeEgo = 235,
    kKzFlagKerosFree = 245,
    kKzFlagKerosFreeEgo = 246,
    kKzFlagNaxosAlarm = 311,
    kKzFlagNaxosFree = 312,
    kKzFlagParosFree = 333,
    kKzFlagPalSenseDanger = 332,
    kKzFlagRiteOneBegun = 394,
    kKzFlagRiteOneDone = 395,
    kKzFlagRowboat = 427,
    kKzFlagTinosFree = 515,
    kKzFlagTinosFreeEgo = 516,
    kKzFlagDidBlackJack = 610,
    kKzFlagNoAlarmNaxos = 660,
    kKzFlagSigil = 703,
};

// One door of an exterior: the hut room behind it and the noun of its hot
// spot. Door k stands at entry point k + 1.
struct KzIslandDoor {
    int32_t hutRoom;
    int16_t noun;
};

// A hut room: its counter, its door to the exterior and, for the joined
// huts, the inner door to the other one.
struct KzHut {
    int32_t room = 0;
    int32_t counter = 0;    // the hut's counter index k
    int32_t doorIndex = -1; // its door on the exterior; -1 none (only the inner door)
    int32_t doorId = 0;     // this hut's door object to the exterior, 0 none
    int16_t doorNoun = 0;
    int32_t innerDoorId = 0; // this hut's inner door object, 0 none
    int16_t innerNoun = 0;
    int32_t innerRoom = 0;  // the room behind the inner door
    int32_t innerFarId = 0; // that room's inner door object
    int32_t innerEntry = 0; // where the inner door leads in
    bool innerTalk = false; // the chest hut lies behind it: the hut-door talk guards it
};

struct KzIslandInfo {
    KzIsland island;
    const char* name;
    int32_t exteriorRoom;
    int32_t hutTree;      // the message file of every hut room of the island
    int32_t hutCount;     // hut counters
    int32_t chestCounter; // the chest hut's counter
    int32_t chestRoom;
    int32_t quietCounter;   // the counter that never sends reinforcements
    int32_t summonCounters; // SummonGuard tries counters below this (the doors' huts)
    int32_t firstDoorId;    // exterior door objects (the door count is doors.size())
    int32_t firstInsideDoorId;
    int32_t firstGuardId;
    int32_t firstGuardEntry;
    int32_t reinforcementA; // ids of reinforcements from a counter of exactly 3
    int32_t reinforcementB; // and of any other
    int32_t freedFlags[2];  // the island counts as freed when one is set (0: none)
    int32_t safeFlags[2];   // the same for the room's safe status
    int32_t firstSprite;
    int32_t spriteCount;
    double spriteAmplitude;
    bool daySounds;
    std::span<const KzIslandDoor> doors;
    std::span<const KzRoomTableEntry> exteriorTable;
    int16_t walkNoun;      // the hero walks to entry point 51; 0 none
    int16_t boatNouns[2];  // the boat to the overland map (network games); 0 none
    int16_t chestDoorNoun; // the chest hut's door on the exterior; 0 none
    int32_t doorScriptOn;  // the script codes of the door-script flag
    int32_t doorScriptOff;
    // The huts.
    int32_t firstHutGuardId;
    int32_t chestEntry;
    int32_t chestHolder; // the inventory holder of the chest's contents
    int32_t chestOpenedFlag;
    int32_t token;
    std::span<const int32_t> tokenFlags; // earned in order with the token
    std::span<const KzRoomTableEntry> hutTable;
    int16_t quietHutNoun;     // a hut's noun that does nothing; 0 none
    int32_t entryCloseDelay;  // the door closing behind the hero, ms after the lock
    bool exitAtOnce;          // leaving a hut changes room as soon as the door sound ends
    bool leaveWithCloseSound; // leaving plays the exterior door with the closing sound
    bool entryOpensFarDoor;   // on entry the exterior door is played open, not shut
};

const KzIslandInfo& KzIslandOf(KzIsland island);
// The island whose exterior or hut room this is; none for another room.
std::optional<KzIsland> KzIslandOfRoom(int32_t room);
// The hut of a hut room of the island; none for a room without a counter
// of its own (a room the loader maps to the module that no door leads to).
std::optional<KzHut> KzHutOf(const KzIslandInfo& info, int32_t room);

// The island's hut counters and its roaming counter in the game state.
std::span<int32_t> KzHutCounters(GameStateBlock& state, const KzIslandInfo& info);
int32_t& KzRoamingCounter(GameStateBlock& state, const KzIslandInfo& info);
// The counters come from a saved game: each hut counter is brought into
// 0-4 and the roaming counter into the range play can reach (10 down to
// two guards out of every hut that can send them).
void KzClampIslandCounters(GameStateBlock& state, const KzIslandInfo& info);
constexpr int32_t kKzHutGuardsMost = 4;
constexpr int32_t kKzRoamingMost = 10;

// Whether a flag pair counts (either flag set).
bool KzAnyFlag(const GameStateBlock& state, const int32_t (&flags)[2]);
// The first rite under way and the island not freed.
bool KzIslandOccupied(const GameStateBlock& state, const KzIslandInfo& info);
bool KzRiteUnderWay(const GameStateBlock& state);
// Night is up to 6:30 and from 18:00, both included.
bool KzIsNight(double timeOfDay);

// The door sounds, drawn with the game's random numbers.
int32_t KzPickDoorOpenSound(KzRoomServices* services);
int32_t KzPickDoorCloseSound(KzRoomServices* services);
// The door and lock sounds a room loads on entry.
void KzPreloadDoorSounds(KzRoomServices* services);

// A 2D object of a room by id (the current room: room below 0), or null when
// it is missing or is not a 2D object.
Kz2DObject* KzFindDoor(KzRoomServices* services, int32_t room, int32_t id);
// Plays a door found by id with a mode and a sound; nothing when missing.
void KzPlayDoor(KzRoomServices* services, int32_t room, int32_t id, int32_t mode, int32_t sound);

// The hero's motion refuses searching and opening (1, 3, 5).
bool KzHeroMotionRefuses(const KzCharacter* hero);
// A debug line the player never sees: the island's name and two numbers in
// the room's own format.
void KzIslandDebug(KzRoomServices* services, const char* format, const char* name, int32_t a, int32_t b = 0)
    __attribute__((format(printf, 2, 0)));

// Script codes the islands' step callbacks take.
enum KzIslandCode : int32_t {
    kKzCodeSaveUp = 110,
    kKzCodeSaveDown = 111,
    kKzCodeCombatAmbience = 112,
    kKzCodeDoorOn = 113,
    kKzCodeDoorOff = 114,
};
// Script pushes the rooms repeat: one of the room's own codes, and the lock
// and its release.
KzScriptAtom* KzPushCode(KzScript* script, uint32_t cond, intptr_t delay, int32_t code,
                         void* target = nullptr);

// The sounds and pictures the islands use.
enum KzIslandSound : int32_t {
    kKzSoundDoorOpenA = 60603,
    kKzSoundDoorOpenB = 60584,
    kKzSoundDoorCloseA = 60357,
    kKzSoundDoorCloseB = 60604,
    kKzSoundDoorCloseC = 60358,
    kKzSoundLock = 60532,
    kKzSoundInnerDoor = 60331,
    kKzSoundForcedDoor = 60237,
    kKzSoundDay = 60013,
    kKzSoundNight = 60403,
    kKzSoundShore = 60395,
    kKzSoundStinger = 70183,
    kKzSoundFanfare = 70184,
};
constexpr int32_t kKzIslandTree = 640;
constexpr int32_t kKzNameTree = 199;
constexpr int32_t kKzGuardKind = 74;
constexpr int32_t kKzOverlandRoom = 900;
// The code of the spell (101500) that opens the chests; the other island
// rooms answer it with a line.
constexpr int32_t kKzIslandSpellCode = 143;
constexpr double kKzIslandReach = 20.0;
// "Plays once": the engine counts loops as repeats after the first pass.
constexpr int32_t kKzPlayOnce = 0;
