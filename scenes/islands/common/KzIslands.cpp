/*
 * Holds one constant record per outer island and the small functions through which room code reads
 * it and the game state. A caller gets a record with KzIslandOf, from a room number by way of
 * KzIslandOfRoom, and passes it to the other helpers, which pick the hut, the guard counters or
 * the flags that belong to it. The records never change; what changes lies in GameStateBlock, and
 * the counter functions return views into it, so writing through them alters the game itself. The
 * helpers at the end deal with doors, their sounds, the debug line and script steps, and keep
 * nothing between calls.
 */
#include "scenes/islands/common/KzIslands.h"

#include "scenes/framework/KzModule.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// The exteriors' room tables: one pair {entry point k + 1, noun} for door k,
// in door order, then the extra pair of the island.
constexpr KzRoomTableEntry kTinosTable[] = {{1, 3},  {2, 19}, {3, 20}, {4, 21}, {5, 22},
                                            {6, 23}, {7, 24}, {8, 25}, {9, 26}};
// Six doors only, although the island has seven huts: chest hut 593 cannot be entered from the
// exterior. The extra pair's noun 49 is also the first of the island's boatNouns.
constexpr KzRoomTableEntry kParosTable[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {51, 49}};
constexpr KzRoomTableEntry kNaxosTable[] = {{1, 5},  {2, 6},  {3, 7},  {4, 8}, {5, 33},
                                            {6, 34}, {7, 35}, {8, 36}, {9, 37}};
// The extra pair's noun 6 is also this island's walkNoun.
constexpr KzRoomTableEntry kKerosTable[] = {{1, 53}, {2, 5},  {3, 11}, {4, 16}, {5, 27},
                                            {6, 32}, {7, 36}, {8, 46}, {51, 6}};
constexpr KzRoomTableEntry kIosTable[] = {{1, 3},  {2, 6},  {3, 15}, {4, 23}, {5, 30},
                                          {6, 31}, {7, 45}, {8, 53}, {51, 55}};

// The hut room behind each exterior door, in door order.
constexpr KzIslandDoor kTinosDoors[] = {{581, 3},  {582, 19}, {583, 20}, {584, 21}, {585, 22},
                                        {586, 23}, {587, 24}, {588, 25}, {589, 26}};
// Room 593 is skipped, so from the third door on the index is no longer the room number less 591:
// 594 stands at index 2.
constexpr KzIslandDoor kParosDoors[] = {{591, 1}, {592, 2}, {594, 3}, {595, 4}, {596, 5}, {597, 6}};
constexpr KzIslandDoor kNaxosDoors[] = {{601, 5},  {602, 6},  {603, 7},  {604, 8}, {605, 33},
                                        {606, 34}, {607, 35}, {608, 36}, {609, 37}};
constexpr KzIslandDoor kKerosDoors[] = {{611, 53}, {612, 5},  {613, 11}, {614, 16},
                                        {615, 27}, {616, 32}, {617, 36}, {618, 46}};
constexpr KzIslandDoor kIosDoors[] = {{621, 3},  {622, 6},  {623, 15}, {624, 23},
                                      {625, 30}, {626, 31}, {627, 45}, {628, 53}};

// The hut rooms' tables: their door nouns at entry point 0 (the inner doors
// at the points they lead from).
constexpr KzRoomTableEntry kTinosHuts[] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5},
                                           {0, 6}, {0, 7}, {0, 8}, {0, 9}};
// Noun 31 is the inner door of 592 and noun 3 that of 593. Hence the exterior doors of 594 to 597
// have nouns 4 to 7, one more than their hut's place in the door order would give.
constexpr KzRoomTableEntry kParosHuts[] = {{0, 1}, {0, 2}, {5, 31}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}};
// The inner doors' nouns 10 and 11 follow the nine ordinary ones and must agree with innerNoun as
// KzHutOf sets it.
constexpr KzRoomTableEntry kNaxosHuts[] = {{0, 1}, {0, 2}, {0, 3}, {0, 4},  {0, 5}, {0, 6},
                                           {0, 7}, {0, 8}, {0, 9}, {6, 10}, {5, 11}};
// Shared by Keros and Ios, whose eight huts both number their door nouns from 1 to 8.
constexpr KzRoomTableEntry kEightHuts[] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {0, 8}};

// Each token list starts with a flag that also stands in its island's freedFlags, so setting the
// list ends the occupation as KzIslandOccupied sees it. The lists differ in length and have no end
// mark, so their size must travel with them.
constexpr int32_t kTinosToken[] = {kKzFlagTinosFreeEgo, 713, kKzFlagSigil};
constexpr int32_t kParosToken[] = {kKzFlagParosFree, 664, kKzFlagSigil};
constexpr int32_t kNaxosToken[] = {kKzFlagNaxosFree, 659, kKzFlagSigil};
constexpr int32_t kKerosToken[] = {kKzFlagKerosFreeEgo, kKzFlagSigil};
constexpr int32_t kIosToken[] = {kKzFlagIosFreeEgo, kKzFlagSigil};

// The order must be that of the KzIsland enumerators, because KzIslandOf uses the enumerator as
// index. Several fields depend on one another. chestCounter is the counter of chestRoom: on Keros
// 617 - 611 = 6. Object ids run on in blocks: on Tinos nine doors from 235, guards from 244,
// reinforcements from 254 and 264, inside doors from 274, hut guards from 283. On Paros and Naxos
// two inner-door ids come before the hut guards. firstGuardEntry is one more than the number of
// exterior doors. A zero in freedFlags or safeFlags marks an empty place.
constexpr std::array<KzIslandInfo, 5> kIslands = {{
    {.island = KzIsland::kTinos,
     .name = "Tinos",
     .exteriorRoom = 580,
     .hutTree = 581,
     .hutCount = 9,
     .chestCounter = 2,
     .chestRoom = 583,
     .quietCounter = 2,
     .summonCounters = 9,
     .firstDoorId = 235,
     .firstInsideDoorId = 274,
     .firstGuardId = 244,
     .firstGuardEntry = 10,
     .reinforcementA = 254,
     .reinforcementB = 264,
     .freedFlags = {kKzFlagTinosFreeEgo, 0},
     .safeFlags = {kKzFlagTinosFree, kKzFlagTinosFreeEgo},
     .firstSprite = 580006,
     .spriteCount = 3,
     .spriteAmplitude = 5.0,
     .daySounds = false,
     .doors = kTinosDoors,
     .exteriorTable = kTinosTable,
     .walkNoun = 31,
     .boatNouns = {0, 0},
     .chestDoorNoun = 20,
     .doorScriptOn = kKzCodeDoorOn,
     .doorScriptOff = kKzCodeDoorOff,
     .firstHutGuardId = 283,
     .chestEntry = 5,
     .chestHolder = 3,
     .chestOpenedFlag = 317,
     .token = 101168,
     .tokenFlags = kTinosToken,
     .hutTable = kTinosHuts,
     .quietHutNoun = 14,
     .entryCloseDelay = 500,
     .exitAtOnce = true,
     .leaveWithCloseSound = false,
     .entryOpensFarDoor = false},
    {.island = KzIsland::kParos,
     .name = "Paros",
     .exteriorRoom = 590,
     .hutTree = 591,
     .hutCount = 7,
     .chestCounter = 6,
     .chestRoom = 593,
     .quietCounter = 2,
     .summonCounters = 6,
     .firstDoorId = 287,
     .firstInsideDoorId = 323,
     .firstGuardId = 293,
     .firstGuardEntry = 7,
     .reinforcementA = 303,
     .reinforcementB = 313,
     .freedFlags = {kKzFlagParosFree, 0},
     .safeFlags = {kKzFlagParosFree, 0},
     .firstSprite = 590003,
     .spriteCount = 5,
     .spriteAmplitude = 5.0,
     .daySounds = true,
     .doors = kParosDoors,
     .exteriorTable = kParosTable,
     .walkNoun = 15,
     .boatNouns = {49, 0},
     .chestDoorNoun = 0,
     .doorScriptOn = kKzCodeDoorOn,
     .doorScriptOff = kKzCodeDoorOff,
     .firstHutGuardId = 331,
     .chestEntry = 5,
     .chestHolder = 4,
     .chestOpenedFlag = 318,
     .token = 101167,
     .tokenFlags = kParosToken,
     .hutTable = kParosHuts,
     .quietHutNoun = 16,
     .entryCloseDelay = 1000,
     .exitAtOnce = false,
     .leaveWithCloseSound = false,
     .entryOpensFarDoor = true},
    {.island = KzIsland::kNaxos,
     .name = "Naxos",
     .exteriorRoom = 600,
     .hutTree = 601,
     .hutCount = 9,
     .chestCounter = 1,
     .chestRoom = 602,
     .quietCounter = 1,
     .summonCounters = 9,
     .firstDoorId = 335,
     .firstInsideDoorId = 374,
     .firstGuardId = 344,
     .firstGuardEntry = 10,
     .reinforcementA = 354,
     .reinforcementB = 364,
     .freedFlags = {kKzFlagNaxosFree, 0},
     .safeFlags = {kKzFlagNaxosFree, 0},
     .firstSprite = 600003,
     .spriteCount = 4,
     .spriteAmplitude = 5.0,
     .daySounds = true,
     .doors = kNaxosDoors,
     .exteriorTable = kNaxosTable,
     .walkNoun = 0,
     .boatNouns = {0, 0},
     .chestDoorNoun = 6,
     .doorScriptOn = 116,
     .doorScriptOff = 117,
     .firstHutGuardId = 385,
     .chestEntry = 6,
     .chestHolder = 5,
     .chestOpenedFlag = 319,
     .token = 101166,
     .tokenFlags = kNaxosToken,
     .hutTable = kNaxosHuts,
     .quietHutNoun = 26,
     .entryCloseDelay = 1000,
     .exitAtOnce = false,
     .leaveWithCloseSound = false,
     .entryOpensFarDoor = false},
    {.island = KzIsland::kKeros,
     .name = "Keros",
     .exteriorRoom = 610,
     .hutTree = 611,
     .hutCount = 8,
     .chestCounter = 6,
     .chestRoom = 617,
     .quietCounter = 6,
     .summonCounters = 8,
     .firstDoorId = 389,
     .firstInsideDoorId = 427,
     .firstGuardId = 397,
     .firstGuardEntry = 9,
     .reinforcementA = 407,
     .reinforcementB = 417,
     .freedFlags = {kKzFlagKerosFree, kKzFlagKerosFreeEgo},
     .safeFlags = {kKzFlagKerosFree, kKzFlagKerosFreeEgo},
     .firstSprite = 610005,
     .spriteCount = 3,
     .spriteAmplitude = 2.5,
     .daySounds = true,
     .doors = kKerosDoors,
     .exteriorTable = kKerosTable,
     .walkNoun = 6,
     .boatNouns = {18, 19},
     .chestDoorNoun = 36,
     .doorScriptOn = kKzCodeDoorOn,
     .doorScriptOff = kKzCodeDoorOff,
     .firstHutGuardId = 435,
     .chestEntry = 5,
     .chestHolder = 6,
     .chestOpenedFlag = 320,
     .token = 101165,
     .tokenFlags = kKerosToken,
     .hutTable = kEightHuts,
     .quietHutNoun = 13,
     .entryCloseDelay = 1000,
     .exitAtOnce = false,
     .leaveWithCloseSound = true,
     .entryOpensFarDoor = false},
    {.island = KzIsland::kIos,
     .name = "Ios",
     .exteriorRoom = 620,
     .hutTree = 621,
     .hutCount = 8,
     .chestCounter = 0,
     .chestRoom = 621,
     .quietCounter = 0,
     .summonCounters = 8,
     .firstDoorId = 439,
     .firstInsideDoorId = 477,
     .firstGuardId = 447,
     .firstGuardEntry = 9,
     .reinforcementA = 457,
     .reinforcementB = 467,
     .freedFlags = {kKzFlagIosFree, kKzFlagIosFreeEgo},
     .safeFlags = {kKzFlagIosFree, kKzFlagIosFreeEgo},
     .firstSprite = 620004,
     .spriteCount = 3,
     .spriteAmplitude = 5.0,
     .daySounds = true,
     .doors = kIosDoors,
     .exteriorTable = kIosTable,
     .walkNoun = 0,
     .boatNouns = {0, 0},
     .chestDoorNoun = 3,
     .doorScriptOn = kKzCodeDoorOn,
     .doorScriptOff = kKzCodeDoorOff,
     .firstHutGuardId = 485,
     .chestEntry = 5,
     .chestHolder = 7,
     .chestOpenedFlag = 321,
     .token = 101164,
     .tokenFlags = kIosToken,
     .hutTable = kEightHuts,
     .quietHutNoun = 0,
     .entryCloseDelay = 1000,
     .exitAtOnce = false,
     .leaveWithCloseSound = false,
     .entryOpensFarDoor = false},
}};

// Paros: the counter of each hut room is the index of its exterior door,
// but for the chest hut 593, which has only its inner door to 592.
constexpr KzHut kParosHutRooms[] = {
    {.room = 591, .counter = 0, .doorIndex = 0, .doorId = 323, .doorNoun = 1},
    {.room = 592,
     .counter = 1,
     .doorIndex = 1,
     .doorId = 324,
     .doorNoun = 2,
     .innerDoorId = 329,
     .innerNoun = 31,
     .innerRoom = 593,
     .innerFarId = 330,
     .innerEntry = 0,
     .innerTalk = true},
    {.room = 593,
     .counter = 6,
     .innerDoorId = 330,
     .innerNoun = 3,
     .innerRoom = 592,
     .innerFarId = 329,
     .innerEntry = 5},
    {.room = 594, .counter = 2, .doorIndex = 2, .doorId = 325, .doorNoun = 4},
    {.room = 595, .counter = 3, .doorIndex = 3, .doorId = 326, .doorNoun = 5},
    {.room = 596, .counter = 4, .doorIndex = 4, .doorId = 327, .doorNoun = 6},
    {.room = 597, .counter = 5, .doorIndex = 5, .doorId = 328, .doorNoun = 7},
};

} // namespace

// The reference is to static data, so a room may keep it for its whole life. A value outside the
// enumeration, negative ones included since they turn into huge indices, yields the first record,
// Tinos.
const KzIslandInfo& KzIslandOf(KzIsland island) {
    const auto index = static_cast<size_t>(island);
    return kIslands[index < kIslands.size() ? index : 0];
}

// Tells which island a room number belongs to, not whether such a hut exists: 599 gives Paros
// here, while KzHutOf finds no hut for it.
std::optional<KzIsland> KzIslandOfRoom(int32_t room) {
    for (const KzIslandInfo& info : kIslands) {
        // Nine numbers are accepted from hutTree on, whatever hutCount says. For 593: it is not
        // 590, but lies from 591 up to 599, so Paros. The trees are ten apart, so no number fits
        // two islands.
        if (room == info.exteriorRoom || (room >= info.hutTree && room < info.hutTree + 9)) {
            return info.island;
        }
    }
    // Rooms outside the five islands end here, so callers must test the result before using it.
    return std::nullopt;
}

// Returns a copy the caller may keep, or nothing if the room is no hut of this island. Paros is
// looked up in its table; on the other islands the record is worked out from the room number.
std::optional<KzHut> KzHutOf(const KzIslandInfo& info, int32_t room) {
    // The arithmetic below would be wrong for Paros because of 593: room 594 would get counter 3
    // and door 326, where the table has counter 2 and door 325.
    if (info.island == KzIsland::kParos) {
        for (const KzHut& hut : kParosHutRooms) {
            if (hut.room == room) {
                return hut;
            }
        }
        return std::nullopt;
    }
    // Example for Tinos, room 583: k = 2, so counter and door index are 2, the inside door is 274
    // + 2 = 276 and its noun 3.
    const int32_t k = room - info.hutTree;
    // k serves as counter index and door index alike, so it has to stay below both the number of
    // huts and the number of exterior doors.
    if (k < 0 || k >= info.hutCount || k >= static_cast<int32_t>(info.doors.size())) {
        return std::nullopt;
    }
    KzHut hut;
    hut.room = room;
    hut.counter = k;
    hut.doorIndex = k;
    hut.doorId = info.firstInsideDoorId + k;
    hut.doorNoun = static_cast<int16_t>(k + 1);
    // Naxos joins its first two huts by an inner door (objects 383 and 384).
    if (info.island == KzIsland::kNaxos && (k == 0 || k == 1)) {
        // Each side of the inner door is an object of its own: 383 in room 601, 384 in 602.
        // innerFarId names the other side, so the two cases must mirror each other. The ids follow
        // directly on the nine inside doors 374 to 382.
        hut.innerDoorId = k == 0 ? 383 : 384;
        hut.innerNoun = static_cast<int16_t>(k == 0 ? 10 : 11);
        hut.innerRoom = k == 0 ? 602 : 601;
        hut.innerFarId = k == 0 ? 384 : 383;
        hut.innerEntry = 5;
    }
    return hut;
}

// The span looks straight into the saved state and is valid only as long as that state is. Index
// it with KzHut::counter or chestCounter, not with a room number.
std::span<int32_t> KzHutCounters(GameStateBlock& state, const KzIslandInfo& info) {
    switch (info.island) {
    case KzIsland::kTinos:
        return state.island580;
    case KzIsland::kParos:
        return state.island590;
    case KzIsland::kNaxos:
        return state.island600;
    case KzIsland::kKeros:
        return state.island610;
    case KzIsland::kIos:
        return state.island620;
    }
    // Reached only by a value that is no enumerator; it falls back to Tinos, as KzIslandOf does.
    return state.island580;
}

int32_t& KzRoamingCounter(GameStateBlock& state, const KzIslandInfo& info) {
    // The roaming counters lie in the order Paros, Keros, Ios, Tinos, Naxos.
    constexpr size_t kSlot[] = {3, 0, 4, 1, 2};
    // The table turns the enumerator into the stored place: Tinos, 0, goes to slot 3, Naxos, 2, to
    // slot 4. The index is not checked here, so the record should be one handed out by KzIslandOf.
    return state.islandCounters[kSlot[static_cast<size_t>(info.island)]];
}

// Brings an island's counters back into range in place; values already within it stay as they are.
void KzClampIslandCounters(GameStateBlock& state, const KzIslandInfo& info) {
    for (int32_t& counter : KzHutCounters(state, info)) {
        // The upper limit is also the number of guard slots in KzIslandInteriorRoom, so a clamped
        // counter never asks for more guards than the room can hold.
        counter = std::clamp(counter, 0, kKzHutGuardsMost);
    }
    // Every death outside lowers the roaming counter, reinforcements' too:
    // at most two come out of each hut but the quiet one.
    const int32_t lowest = -2 * (info.hutCount - 1);
    // Negative values are legitimate and must survive: the floor is -2 * 8 = -16 for Tinos and -2
    // * 6 = -12 for Paros. Clamping at zero would lose the deaths of reinforcements.
    int32_t& roaming = KzRoamingCounter(state, info);
    roaming = std::clamp(roaming, lowest, kKzRoamingMost);
}

bool KzAnyFlag(const GameStateBlock& state, const int32_t (&flags)[2]) {
    // Zero means no flag in that place, so it is tested first and flag 0 is never looked up. With
    // both places empty the answer is false.
    return (flags[0] != 0 && state.Flag(flags[0])) || (flags[1] != 0 && state.Flag(flags[1]));
}

// True only between the two flags: false before the first rite begins and again once it is done.
bool KzRiteUnderWay(const GameStateBlock& state) {
    return state.Flag(kKzFlagRiteOneBegun) && !state.Flag(kKzFlagRiteOneDone);
}

// Outside the first rite no island counts as occupied, whatever its flags. The test uses
// freedFlags, not safeFlags, and on Tinos these differ: kKzFlagTinosFree alone leaves the island
// occupied.
bool KzIslandOccupied(const GameStateBlock& state, const KzIslandInfo& info) {
    return KzRiteUnderWay(state) && !KzAnyFlag(state, info.freedFlags);
}

bool KzIsNight(double timeOfDay) {
    // Both limits themselves count as night: 23400.0 and 64800.0 give true, 23400.5 gives false.
    return !(timeOfDay > 23400.0 && timeOfDay < 64800.0);
}

int32_t KzPickDoorOpenSound(KzRoomServices* services) {
    return services->game->Random(2) == 0 ? kKzSoundDoorOpenA : kKzSoundDoorOpenB;
}

int32_t KzPickDoorCloseSound(KzRoomServices* services) {
    constexpr int32_t kSounds[] = {kKzSoundDoorCloseA, kKzSoundDoorCloseB, kKzSoundDoorCloseC};
    const int32_t drawn = services->game->Random(3);
    // A draw outside 0 to 2 takes the first sound instead of reading past the array.
    return kSounds[drawn >= 0 && drawn < 3 ? drawn : 0];
}

// Requests the sounds ahead of use and drops the returned controls. A sound added to either picker
// above belongs in this list too.
void KzPreloadDoorSounds(KzRoomServices* services) {
    for (const int32_t sound : {kKzSoundDoorOpenA, kKzSoundDoorOpenB, kKzSoundDoorCloseA, kKzSoundDoorCloseB,
                                kKzSoundDoorCloseC, kKzSoundLock}) {
        services->GetSoundControl(sound);
    }
}

// A negative room searches with FindRoomObject, any other value in the room named. The result is
// null if nothing is found or the object is of another kind.
Kz2DObject* KzFindDoor(KzRoomServices* services, int32_t room, int32_t id) {
    KzWorldObject* object = room < 0 ? services->FindRoomObject(id) : services->FindObject(room, id);
    // The type has to be compared before the cast, since static_cast checks nothing at run time.
    return object != nullptr && object->type == kKz2DType ? static_cast<Kz2DObject*>(object) : nullptr;
}

// Does nothing, and reports nothing, when the door is not found; the sound is then not played
// either, as it goes out with the frame change.
void KzPlayDoor(KzRoomServices* services, int32_t room, int32_t id, int32_t mode, int32_t sound) {
    if (Kz2DObject* door = KzFindDoor(services, room, id)) {
        door->SetFrameWithSound(mode, sound, 0);
    }
}

// Without a hero the answer is false, so false does not show that there is one; callers must test
// the pointer themselves before using him.
bool KzHeroMotionRefuses(const KzCharacter* hero) {
    if (hero == nullptr) {
        return false;
    }
    const int32_t motion = hero->motion.motion;
    return motion == 1 || motion == 3 || motion == 5;
}

// The format must take a string and then two integers, in that order, as the compiler cannot check
// it here. Without an interface manager nothing is formatted or shown.
void KzIslandDebug(KzRoomServices* services, const char* format, const char* name, int32_t a, int32_t b) {
    if (services->interfaceMgr == nullptr) {
        return;
    }
    char line[96];
    // Longer text is cut to 95 characters and still ends in a terminator.
    std::snprintf(line, sizeof line, format, name, a, b);
    services->interfaceMgr->DebugText(line);
}

// Shortens the common case of a step with a single target: the target becomes the first of the
// five arguments and the other four are integer zeros. The atom from AddAtom is handed back so
// that the caller can go on working with it.
KzScriptAtom* KzPushCode(KzScript* script, uint32_t cond, intptr_t delay, int32_t code, void* target) {
    return script->AddAtom(cond, delay, code, KzScriptPtr(target), KzScriptInt(0), KzScriptInt(0),
                           KzScriptInt(0), KzScriptInt(0));
}
