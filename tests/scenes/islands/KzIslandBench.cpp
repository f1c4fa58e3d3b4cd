/*
 * Drives a game from a test: starts it in a chosen room, hands events straight to that room or to
 * a character, steps frames and reads the trace back as timed lines. EnterWith starts the new
 * game, and the other helpers then work on whatever state that game has reached. A constant table
 * describes the five islands; HutCounters and Roaming turn an entry of it into live counters
 * inside the game state. Record stamps trace lines with the time stepped so far, and
 * KzFollowsTimeline checks such a recording against an expected order.
 */
#include "tests/scenes/islands/KzIslandBench.h"

#include "game/frame/KzFile.h"
#include "game/world/Kz2DObject.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzHero.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzWorldMgr.h"
#include "scenes/framework/KzRoom.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"
#include "tools/scenario/TvxScenarioGame.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace {

// SaveAndLoad writes and reads this one name, so each successful save replaces the one before it.
constexpr const char* kMidRoomSave = "Saved Games\\Islands.SAV";

} // namespace

// Built once, on the first call, and never changed, so references to its entries stay valid for
// the rest of the run. The ids of an island are laid out in sequence: firstGuardId is firstDoorId
// plus the number of doors (Tinos: 235 + 9 = 244), and reinforcementA, reinforcementB and
// firstInsideDoorId follow at steps of ten (254, 264, 274). Paros lists six doors for seven huts,
// because its chest room 593 is entered from inside 592.
const std::vector<KzIslandCase>& KzIslandCases() {
    static const std::vector<KzIslandCase> cases = {
        {.name = "Tinos",
         .exterior = 580,
         .hutModule = 581,
         .doors = {{581, 3},
                   {582, 19},
                   {583, 20},
                   {584, 21},
                   {585, 22},
                   {586, 23},
                   {587, 24},
                   {588, 25},
                   {589, 26}},
         .firstDoorId = 235,
         .firstInsideDoorId = 274,
         .firstGuardId = 244,
         .firstGuardEntry = 10,
         .reinforcementA = 254,
         .reinforcementB = 264,
         .hutCount = 9,
         .chestCounter = 2,
         .chestRoom = 583,
         .quietCounter = 2,
         .chestDoorNoun = 20,
         .walkNoun = 31,
         .boats = {},
         .doorOn = 113,
         .doorOff = 114,
         .freeFlag = 516,
         .firstHutGuardId = 283,
         .chestEntry = 5,
         .chestHolder = 3,
         .chestOpenedFlag = 317,
         .token = 101168,
         .tokenFlags = {516, 713, 703},
         .quietHutNoun = 14,
         .daySounds = false,
         .sprites = 3},
        {.name = "Paros",
         .exterior = 590,
         .hutModule = 591,
         .doors = {{591, 1}, {592, 2}, {594, 3}, {595, 4}, {596, 5}, {597, 6}},
         .firstDoorId = 287,
         .firstInsideDoorId = 323,
         .firstGuardId = 293,
         .firstGuardEntry = 7,
         .reinforcementA = 303,
         .reinforcementB = 313,
         .hutCount = 7,
         .chestCounter = 6,
         .chestRoom = 593,
         .quietCounter = 2,
         .chestDoorNoun = 0,
         .walkNoun = 15,
         .boats = {49},
         .doorOn = 113,
         .doorOff = 114,
         .freeFlag = 333,
         .firstHutGuardId = 331,
         .chestEntry = 5,
         .chestHolder = 4,
         .chestOpenedFlag = 318,
         .token = 101167,
         .tokenFlags = {333, 664, 703},
         .quietHutNoun = 16,
         .daySounds = true,
         .sprites = 5},
        {.name = "Naxos",
         .exterior = 600,
         .hutModule = 601,
         .doors =
             {{601, 5}, {602, 6}, {603, 7}, {604, 8}, {605, 33}, {606, 34}, {607, 35}, {608, 36}, {609, 37}},
         .firstDoorId = 335,
         .firstInsideDoorId = 374,
         .firstGuardId = 344,
         .firstGuardEntry = 10,
         .reinforcementA = 354,
         .reinforcementB = 364,
         .hutCount = 9,
         .chestCounter = 1,
         .chestRoom = 602,
         .quietCounter = 1,
         .chestDoorNoun = 6,
         .walkNoun = 0,
         .boats = {},
         .doorOn = 116,
         .doorOff = 117,
         .freeFlag = 312,
         .firstHutGuardId = 385,
         .chestEntry = 6,
         .chestHolder = 5,
         .chestOpenedFlag = 319,
         .token = 101166,
         .tokenFlags = {312, 659, 703},
         .quietHutNoun = 26,
         .daySounds = true,
         .sprites = 4},
        {.name = "Keros",
         .exterior = 610,
         .hutModule = 611,
         .doors = {{611, 53}, {612, 5}, {613, 11}, {614, 16}, {615, 27}, {616, 32}, {617, 36}, {618, 46}},
         .firstDoorId = 389,
         .firstInsideDoorId = 427,
         .firstGuardId = 397,
         .firstGuardEntry = 9,
         .reinforcementA = 407,
         .reinforcementB = 417,
         .hutCount = 8,
         .chestCounter = 6,
         .chestRoom = 617,
         .quietCounter = 6,
         .chestDoorNoun = 36,
         .walkNoun = 6,
         .boats = {18, 19},
         .doorOn = 113,
         .doorOff = 114,
         .freeFlag = 245,
         .firstHutGuardId = 435,
         .chestEntry = 5,
         .chestHolder = 6,
         .chestOpenedFlag = 320,
         .token = 101165,
         .tokenFlags = {246, 703},
         .quietHutNoun = 13,
         .daySounds = true,
         .sprites = 3},
        {.name = "Ios",
         .exterior = 620,
         .hutModule = 621,
         .doors = {{621, 3}, {622, 6}, {623, 15}, {624, 23}, {625, 30}, {626, 31}, {627, 45}, {628, 53}},
         .firstDoorId = 439,
         .firstInsideDoorId = 477,
         .firstGuardId = 447,
         .firstGuardEntry = 9,
         .reinforcementA = 457,
         .reinforcementB = 467,
         .hutCount = 8,
         .chestCounter = 0,
         .chestRoom = 621,
         .quietCounter = 0,
         .chestDoorNoun = 3,
         .walkNoun = 0,
         .boats = {},
         .doorOn = 113,
         .doorOff = 114,
         .freeFlag = 234,
         .firstHutGuardId = 485,
         .chestEntry = 5,
         .chestHolder = 7,
         .chestOpenedFlag = 321,
         .token = 101164,
         .tokenFlags = {235, 703},
         .quietHutNoun = 0,
         .daySounds = true,
         .sprites = 3},
    };
    return cases;
}

const KzIslandCase& KzIslandNamed(const std::string& name) {
    for (const KzIslandCase& c : KzIslandCases()) {
        if (name == c.name) {
            return c;
        }
    }
    // An unknown name ends the whole test program, not just the running test; the match is exact,
    // including case.
    std::abort();
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KzIslandCase; without it a failing parameter is printed as raw bytes.
void PrintTo(const KzIslandCase& island, std::ostream* out) {
    *out << island.name;
}

// The order matters: prepare runs on the state of the new game but before the room change, so the
// room's entry code already sees the counters and flags it sets. An empty function skips that
// step.
void KzIslandBench::EnterWith(const std::function<void(GameStateBlock&)>& prepare) {
    TvxScenarioNewGame(*game, scenario);
    if (prepare) {
        prepare(State());
    }
    // Taken after prepare, so that what the set-up left in the watch and the trace is not mixed
    // with what the entry produces.
    game->flagWatch.Take(State());
    trace.Take();
    // ChangeRoom gets the address of a copy, so the scenario keeps its room and can be entered
    // again in the same test.
    KzRoomTarget to = scenario.room;
    game->ChangeRoom(&to, 0, 0);
}

// Loads back into the same game object. A failed ASSERT leaves just this function, so the calling
// test carries on unless it checks for a fatal failure itself.
void KzIslandBench::SaveAndLoad() {
    ASSERT_EQ(KzReplaceFile(kMidRoomSave, [this](KzFile& file) { return game->SaveGame(file); }),
              KzReplaceResult::Written)
        << game->saves.LastError();
    KzFile file;
    ASSERT_EQ(file.Open(kMidRoomSave, 0, 0), 0);
    ASSERT_EQ(game->LoadGame(file), 0) << game->saves.LastError();
}

// Moves within the running game: unlike EnterWith, it neither starts a new game nor takes the
// trace, so state and earlier lines carry over.
void KzIslandBench::ChangeTo(int32_t room, int32_t view, int32_t entry) {
    KzRoomTarget to{room, view, entry};
    game->ChangeRoom(&to, 0, 0);
}

bool KzIslandBench::FramesUntilRoom(int32_t room, int most) {
    return FramesUntil([this, room] { return RoomNumber() == room; }, most);
}

// Calls the room's handler directly, without going through input. A result of -1 means there was
// no room to ask. Nouns and verbs are cut to 16 bits.
int32_t KzIslandBench::Handle(int32_t type, int32_t noun, int32_t verb, KzRoomEvent* out) {
    KzRoomEvent event;
    event.messageTree = services->roomMessageTree;
    event.noun = static_cast<int16_t>(noun);
    event.verb = static_cast<int16_t>(verb);
    // The event's kind is the type raised by 8 when it lies below kKzEventLook, while the handler
    // still receives the plain type. Notify uses the same rule, so the two must change together.
    event.kind = type >= kKzEventLook ? type : type + 8;
    if (game->hero != nullptr) {
        event.target = game->hero->position;
    }
    const int32_t result = Room() != nullptr ? Room()->HandleEvent(type, &event) : -1;
    // Copied after the call, so the caller sees what the handler changed in the event.
    if (out != nullptr) {
        *out = event;
    }
    return result;
}

// Gives 1 when there is no character or no hook. A hook may return 1 as well, so that result alone
// does not prove that one ran.
int32_t KzIslandBench::Notify(KzCharacter* character, int32_t type, int32_t verb) {
    if (character == nullptr || character->notifyHook == nullptr) {
        return 1;
    }
    KzRoomEvent event;
    event.character = character;
    event.messageTree = character->GetMessageTree();
    event.noun = static_cast<int16_t>(character->GetMessageNoun());
    event.verb = static_cast<int16_t>(verb);
    event.kind = type >= kKzEventLook ? type : type + 8;
    return character->notifyHook(character, type, &event);
}

// The span is a view of the live game state, not a copy: writing through it changes the game,
// although the method is const. Any exterior not listed falls through to the counters of 620.
std::span<int32_t> KzIslandBench::HutCounters(const KzIslandCase& island) const {
    GameStateBlock& state = State();
    switch (island.exterior) {
    case 580:
        return state.island580;
    case 590:
        return state.island590;
    case 600:
        return state.island600;
    case 610:
        return state.island610;
    default:
        return state.island620;
    }
}

// The slots do not follow the order of KzIslandCases: Tinos is first in the table but has slot 3,
// at offset 1460 + 3 * 4 = 1472. The reference is to the live counter, so tests can set it.
int32_t& KzIslandBench::Roaming(const KzIslandCase& island) const {
    // At block offsets 1460-1476: Paros, Keros, Ios, Tinos, Naxos.
    switch (island.exterior) {
    case 590:
        return State().islandCounters[0];
    case 610:
        return State().islandCounters[1];
    case 620:
        return State().islandCounters[2];
    case 580:
        return State().islandCounters[3];
    default:
        return State().islandCounters[4];
    }
}

// The type is checked before the cast, so an id that belongs to another kind of object gives null,
// just like a missing one.
KzCharacter* KzIslandBench::Character(int32_t id) const {
    KzWorldObject* object = Object(id);
    return object != nullptr && object->type == kKzCharacterType ? static_cast<KzCharacter*>(object)
                                                                 : nullptr;
}

void KzIslandBench::GiveHealth(KzCharacter* character) {
    if (KzStats* stats = character != nullptr ? character->GetStats() : nullptr) {
        stats->value[KzStats::kHealth] = 100;
    }
}

// Covers ids from first up to, but not including, first + count. Missing ids are skipped, so
// positions need not match ids: with 244, 245 and 246 asked for and 245 absent, 246 is at index 1.
std::vector<KzCharacter*> KzIslandBench::CharactersIn(int32_t first, int32_t count) const {
    std::vector<KzCharacter*> found;
    for (int32_t id = first; id < first + count; ++id) {
        if (KzCharacter* c = Character(id)) {
            found.push_back(c);
        }
    }
    return found;
}

Kz2DObject* KzIslandBench::Door(int32_t room, int32_t id) const {
    KzWorldObject* object = gKzWorldMgr->FindObject(room, id);
    return object != nullptr && object->type == kKz2DType ? static_cast<Kz2DObject*>(object) : nullptr;
}

int32_t KzIslandBench::Ambience() const {
    return services->ambienceKind;
}

// -1 stands for no hero, which keeps that case apart from a hero who is not busy (0).
int32_t KzIslandBench::HeroBusy() const {
    return game->hero != nullptr ? game->hero->busy : -1;
}

size_t KzIslandBench::MarkOf(const std::string& line) const {
    // Searches backwards for the latest match. The index is tested before it is decremented, so
    // the unsigned value never wraps inside the loop, even for an empty trace. With no match the
    // result is the trace's length, from which Record would pick up new lines alone.
    for (size_t i = trace.lines.size(); i-- > 0;) {
        if (trace.lines[i] == line) {
            return i;
        }
    }
    return trace.lines.size();
}

// Lines already in the trace from index `from` onwards are stamped 0; later ones get the time of
// the frame after which they appeared. An empty prefix list keeps every line.
std::vector<KzTimedLine> KzIslandBench::Record(int32_t ms, const std::vector<std::string>& prefixes,
                                               size_t from) {
    std::vector<KzTimedLine> out;
    // Clamped, so a mark beyond the end of the trace starts at its end.
    size_t next = std::min(from, trace.lines.size());
    const auto take = [&](int32_t at) {
        for (; next < trace.lines.size(); ++next) {
            const std::string& line = trace.lines[next];
            bool wanted = prefixes.empty();
            for (const std::string& p : prefixes) {
                wanted = wanted || line.compare(0, p.size(), p) == 0;
            }
            if (wanted) {
                out.push_back({at, line});
            }
        }
    };
    take(0);
    // Time is counted in whole frames, so a remainder of ms shorter than a frame is not stepped.
    for (int32_t at = KzGame::kFrameTime; at <= ms; at += KzGame::kFrameTime) {
        Frames(1);
        take(at);
    }
    return out;
}

::testing::AssertionResult KzFollowsTimeline(const std::vector<KzTimedLine>& got,
                                             const std::vector<KzTimedLine>& expected) {
    // A line may come up to two frames early or late. Expected lines must appear in order, but
    // extra lines between them are ignored, so the absence of a line has to be checked separately.
    constexpr int32_t kSlack = 2 * KzGame::kFrameTime;
    size_t from = 0;
    for (const KzTimedLine& want : expected) {
        bool found = false;
        // "a|b": either line.
        std::vector<std::string> either;
        // Splits at every bar, so "a|b|c" gives three choices and a line without a bar gives
        // itself.
        for (size_t start = 0;;) {
            const size_t bar = want.line.find('|', start);
            either.push_back(
                want.line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
            if (bar == std::string::npos) {
                break;
            }
            start = bar + 1;
        }
        // Takes the first line that fits in both text and time; one with the right text at the
        // wrong time is passed over. A negative time accepts any moment, but still after the
        // previous match.
        for (size_t i = from; i < got.size(); ++i) {
            if (std::find(either.begin(), either.end(), got[i].line) != either.end() &&
                (want.ms < 0 || std::abs(got[i].ms - want.ms) <= kSlack)) {
                // A matched line is used up, so expecting the same line twice needs two
                // occurrences.
                from = i + 1;
                found = true;
                break;
            }
        }
        if (!found) {
            std::ostringstream text;
            text << "no \"" << want.line << "\" at " << want.ms << " ms in:";
            for (const KzTimedLine& line : got) {
                text << "\n  " << line.ms << " " << line.line;
            }
            return ::testing::AssertionFailure() << text.str();
        }
    }
    return ::testing::AssertionSuccess();
}
