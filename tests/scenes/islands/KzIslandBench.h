// The room bench for the outer islands' ten modules: the five islands with
// the numbers their rooms are expected to use (the tests' own copy, so that
// a slip in the rooms' tables shows), a scenario of the first rite under
// way, entering with game-state words set (the hut and roaming counters),
// a save and load in the middle of a room, events handed to the room as
// the engine builds them, and the trace recorded against the manual clock.
#pragma once

#include "tests/scenes/bench/KzRoomBench.h"

#include "game/frame/GameStateBlock.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

class Kz2DObject;
class KzCharacter;
struct KzRoomEvent;

struct KzIslandDoorCase {
    int32_t hutRoom;
    int16_t noun;
};

struct KzIslandCase {
    const char* name;
    int32_t exterior;
    int32_t hutModule;
    std::vector<KzIslandDoorCase> doors; // door k at entry point k + 1
    int32_t firstDoorId;
    int32_t firstInsideDoorId;
    int32_t firstGuardId;
    int32_t firstGuardEntry;
    int32_t reinforcementA; // counter 3
    int32_t reinforcementB;
    int32_t hutCount;
    int32_t chestCounter;
    int32_t chestRoom;
    int32_t quietCounter;
    int16_t chestDoorNoun; // 0: none (Paros)
    int16_t walkNoun;
    std::vector<int16_t> boats;
    int32_t doorOn;
    int32_t doorOff;
    int32_t freeFlag; // one flag that frees the island
    // The huts.
    int32_t firstHutGuardId;
    int32_t chestEntry;
    int32_t chestHolder;
    int32_t chestOpenedFlag;
    int32_t token;
    std::vector<int32_t> tokenFlags;
    int16_t quietHutNoun;
    bool daySounds;
    int32_t sprites;
};

const std::vector<KzIslandCase>& KzIslandCases();
const KzIslandCase& KzIslandNamed(const std::string& name);
void PrintTo(const KzIslandCase& island, std::ostream* out);

// A trace line and the ms of the manual clock at which it came.
struct KzTimedLine {
    int32_t ms;
    std::string line;
};

class KzIslandBench : public KzRoomBench {
protected:
    static constexpr int32_t kRiteBegun = 394;
    static constexpr int32_t kRiteDone = 395;
    static constexpr double kNoon = 43200.0;
    static constexpr double kMidnight = 3600.0;

    // The first rite under way (the islands occupied).
    void Occupy() { scenario.flags.push_back({kRiteBegun, true}); }
    // The scenario's new game, then prepare on its game state (counters,
    // words the scenario has no statement for), then the room entered.
    void EnterWith(const std::function<void(GameStateBlock&)>& prepare);
    // The game saved as it stands and loaded again: the room is built anew
    // with Init(1) and its saved block.
    void SaveAndLoad();
    // The game's room change as the engine carries it out.
    void ChangeTo(int32_t room, int32_t view, int32_t entry);
    // Frames until the room shown is `room`; whether it came.
    bool FramesUntilRoom(int32_t room, int most = 400);

    // An event of the kind on a noun (verb 4 act, 1 look, else an item's
    // code), handed to the room's HandleEvent as the engine builds it; the
    // room's answer.
    int32_t Handle(int32_t type, int32_t noun, int32_t verb, KzRoomEvent* out = nullptr);
    // A notification of the kind to a character's hook as the engine gives
    // it (the verb an item's code); the hook's answer, 1 without a hook.
    int32_t Notify(KzCharacter* character, int32_t type, int32_t verb = 4);

    std::span<int32_t> HutCounters(const KzIslandCase& island) const;
    int32_t& Roaming(const KzIslandCase& island) const;
    KzCharacter* Character(int32_t id) const;
    // Health for a character: the engine's monsters have no statistics of
    // their kind yet, so a new guard counts as fallen until he has some.
    static void GiveHealth(KzCharacter* character);
    // The characters of the room shown whose ids lie in [first, first + count).
    std::vector<KzCharacter*> CharactersIn(int32_t first, int32_t count) const;
    Kz2DObject* Door(int32_t room, int32_t id) const;
    int32_t Ambience() const;
    int32_t HeroBusy() const;
    // Where the trace stands now (for Record), or where its last line
    // `line` stands (the end when there is none).
    size_t Mark() const { return trace.lines.size(); }
    size_t MarkOf(const std::string& line) const;
    // The trace from the mark on over the next ms of the manual clock, each
    // line with its time from now (lines before the first frame at 0); the
    // lines that start with one of the prefixes only (all without).
    std::vector<KzTimedLine> Record(int32_t ms, const std::vector<std::string>& prefixes, size_t from);
};

// Whether the lines hold the expected ones in order, each within two frames
// of its time (time -1: any; "a|b": either line); the message tells what
// differs.
::testing::AssertionResult KzFollowsTimeline(const std::vector<KzTimedLine>& got,
                                             const std::vector<KzTimedLine>& expected);
