// The docks (room 210) on the room bench: the scenario of a day on the
// quay, and what the tests read of the room: its saved block, the people by
// their kinds, the regions it blocks, and events handed to the room or to a
// person's filter as the cursor would hand them.
#pragma once

#include "tests/scenes/bench/KzRoomBench.h"

#include "game/world/KzCharacter.h"
#include "game/world/KzScript.h"
#include "scenes/city/stage210/KzStage210Room.h"

#include <cstdint>
#include <vector>

class KzConversationPage;
class KzScript;
struct KzRoomEvent;

class KzDocks : public KzRoomBench {
protected:
    // Times of day in seconds.
    static constexpr double kThree = 10800.0;
    static constexpr double kFive = 18000.0;
    static constexpr double kEight = 28800.0;
    static constexpr double kTen = 36000.0;
    static constexpr double kNoon = 43200.0;
    static constexpr double kOne = 46800.0;
    static constexpr double kSeven = 68400.0;

    // The people's kinds.
    static constexpr int32_t kTrader = 40;
    static constexpr int32_t kBrawler = 43;
    static constexpr int32_t kNight = 49;
    static constexpr int32_t kPasserBy = 51;
    static constexpr int32_t kAgent = 59;
    static constexpr int32_t kGuard = 69;
    static constexpr int32_t kWorker1 = 72;
    static constexpr int32_t kWorker2 = 73;

    // A day on the docks: room 210 at ten in the morning of day 2.
    void SetUp() override;

    // The room's saved block as it stands.
    KzStage210State Block() const;
    // The first character of the room of a kind, and how many there are.
    KzCharacter* Person(int32_t kind) const;
    int32_t CountOf(int32_t kind) const;
    // The kinds of the people on the docks, in the room's list order.
    std::vector<int32_t> Kinds() const;

    // An event handed to a character's event filter, as Handle hands one to
    // the room.
    int32_t PersonEvent(KzCharacter* person, int32_t type, int32_t verb = 4, KzRoomEvent* out = nullptr);
    // A region event of the hero.
    void RegionEvent(int32_t code);
    // The item carried on the cursor (0: none), given to the hero first.
    void Carry(int32_t item);
    // Whether the region map marks region n soft-blocked.
    bool Soft(int32_t region) const;

    // The conversation page on top of the interface's stack, or null.
    KzConversationPage* TopConversation() const;

    // The room's own step callback, taken from a script it runs (and kept
    // until the room is left), and a script of the test's with one atom of
    // a room code for it.
    void RunRoomCode(int32_t code, void* target = nullptr);

    // Out of the room into the inn's and back by a room change.
    void LeaveAndReturn(int32_t previousRoom = 250);
    // The hero's distance to an entry point of the room.
    double FromEntry(int32_t entry) const;

private:
    KzScriptCallback roomStep = nullptr;
};
