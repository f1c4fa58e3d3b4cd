// The room bench: one room of the game in the test's own process, on the
// generated data set with every room module the build made, headless on the
// manual clock. A room's tests set a scenario, enter the room, click its
// hot spots and characters, step the clock and read back what the room did.
//
//     #include "tests/scenes/bench/KzRoomBench.h"
//
//     class KzStage210 : public KzRoomBench {};
//
//     TEST_F(KzStage210, TheGuardLetsAHeroWithThePassThrough) {
//         scenario.room = {210, 0, 0};     // room, camera view, entry point
//         scenario.flags = {{312, true}};  // flag 312 set
//         scenario.day = 3;
//         scenario.money = 40;
//         scenario.items = {{101143, 1}};
//         Enter();                          // a room change: Init(0)
//         Act(kGuardNoun);                  // a click on the hot spot (or Look)
//         Frames(100);                      // 2 s of the manual clock
//         EXPECT_EQ(Said(), (Keys{"210 5 4 0 1"}));
//         EXPECT_TRUE(Flag(313));
//         EXPECT_EQ(PendingRoomChange(), (KzRoomTarget{220, 0, 1}));
//     }
//
// Where things go: the tests of room NNN in tests/scenes/<group>/stageNNN/,
// whose CMakeLists.txt is the one line tvx_room_test(NNN) (it builds every
// .cpp file there into the test stageNNN_test, after the room's module).
//
// The scenario (tools/scenario/TvxScenario.h, docs/formats/scenario.md) is
// the game state the room is entered with: room, view and entry point, the
// previous room, the network flag (a network game of this player alone,
// hosting it), difficulty, day and time of day, flags, money, items, and for
// Restore the first bytes of the room's state block. LoadScenario reads the
// same from a scenario file, which tvxscenario turns into a saved game for
// tvx5 --load, so that the scenario runs in a whole tvx5 too.
//
// Everything the room says, every flag it changes, every page, sound, room
// change refused and script code is traced as tvx5 --trace writes it
// (docs/formats/trace.md); `trace` holds those lines from the entry on, and
// Said, Sounds and Lines read them. Flags are compared once a frame, so a
// flag changed by a click shows in `trace` after the next frame (Flag reads
// the game state at once).
#pragma once

#include "game/frame/GameStateBlock.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzRoomTarget.h"
#include "tests/game/KzTraceLines.h"
#include "tests/game/frame/KzGameFixture.h"
#include "tools/scenario/TvxScenario.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class KzCharacter;
class KzConversationPage;
class KzList;
class KzPage;
class KzRoom;
class KzRoomServices;
struct KzRoomEvent;
class KzWorldObject;

class KzRoomBench : public ::testing::Test {
protected:
    // Message keys as the trace writes them: "FILE NOUN VERB CONDITION SEQUENCE".
    using Keys = std::vector<std::string>;

    // The install folder (the data set linked, not copied) and the game with
    // its managers, as tvx5 makes them; no room yet.
    void SetUp() override;
    void TearDown() override;

    // Another module file as the module of a room, in place of the data
    // set's (the bench's own tests put the test module there).
    void InstallModule(const std::string& file, int32_t room);
    // The scenario from a file; the test fails when the file does not fit.
    void LoadScenario(const std::string& path);

    // A new game in the scenario's room with its game state, then the room
    // entered by a room change (Init with 0). The trace starts there.
    void Enter();
    // The scenario's saved game, written as a player would save it on
    // arrival, with the scenario's state block in place of the room's, and
    // loaded again: the room is built from it and Init called with 1. The
    // trace starts with the load.
    void Restore();

    // A click on a hot spot or an object's noun, as the cursor gives it to the
    // room (DoCursorActionAt with a source event carrying the noun): acted on
    // or looked at at once, as if the hero stood there (so within any reach).
    // A replayed event skips the query: the room sees the event itself
    // (kKzEventAct, kKzEventLook), its reach query first for an act.
    void Act(int32_t noun);
    void Look(int32_t noun);
    // The same on a character of the room, with its own noun and message
    // tree; the reach is the hero's true distance to it.
    void ActOn(KzCharacter* character);
    void LookAt(KzCharacter* character);

    // n frames of 20 ms on the manual clock.
    void Frames(int n);
    // One frame of ms on the manual clock: timers and the game's time jump
    // at once (a quick way over a long wait; scripts and walks take it as one
    // long step).
    void Pass(int32_t ms);
    // Frames until done() holds, at most most of them; whether it held.
    bool FramesUntil(const std::function<bool()>& done, int most = 500);
    // Frames of stepMs each until done() holds (a script run out, a walk
    // ended), at most mostMs of them; whether it held.
    bool PassUntil(const std::function<bool()>& done, int32_t mostMs = 30000, int32_t stepMs = 100);

    // What the room did and holds.
    GameStateBlock& State() const { return *game->gameState; }
    bool Flag(int32_t flag) const { return State().Flag(flag); }
    int32_t Money() const;
    // How many of an item the hero carries.
    int32_t Count(int32_t item) const;
    // The room change the room asked for, not taken yet (none: nullopt).
    std::optional<KzRoomTarget> PendingRoomChange() const;
    // An event of a kind on a noun (verb 4 act, 1 look, else an item's or a
    // spell's code) handed straight to the room's HandleEvent, as the engine
    // builds it with the hero's position as its target; the room's answer,
    // and the event as the room left it (entry point, target) in *out.
    int32_t Handle(int32_t type, int32_t noun, int32_t verb = 4, KzRoomEvent* out = nullptr);
    // The game saved as it stands and loaded again: the room is built anew
    // from the saved game and Init called with 1 and its saved block. The
    // trace starts with the load.
    void SaveAndLoad();
    // The game SaveAndLoad saved loaded once more (a second try from the
    // same point of the room). The trace starts with the load.
    void LoadAgain();

    // The frame pixel (tvx5's window) of the view shown that a click on the
    // hot spot would use (KzRoomView::HotSpotPoint, as the completeness run
    // finds it); false when the view does not show it.
    bool SpotPoint(int32_t noun, int32_t& x, int32_t& y) const;
    // The hot spot's noun a click at a frame pixel of the view shown finds
    // (0: none), to move a click off an object standing before a hot spot.
    int32_t SpotAt(int32_t x, int32_t y) const;
    // tvx5 itself, headless on the data set, in a room by --room (and its
    // options, e.g. "--network-game"): an input script clicks the point at
    // a frame and waits up to 20 s of frames on a trace line; whether the
    // line came after the room's entry, with tvx5's output when not.
    ::testing::AssertionResult Tvx5ClickSays(int32_t room, int32_t x, int32_t y, int clickFrame,
                                             const std::string& line,
                                             const std::vector<std::string>& options = {}) const;

    // The number of the room shown (-1: none).
    int32_t RoomNumber() const;
    // The room's module object, and its state block as bytes.
    KzRoom* Room() const;
    std::vector<uint8_t> RoomState() const;
    // The world objects of the room shown, and one of them by id.
    KzList& RoomObjects() const;
    KzWorldObject* Object(int32_t id) const;
    // The pages on the interface's stack, the top one first.
    std::vector<KzPage*> Pages() const;
    // The first conversation page on the stack, or null when none is shown.
    KzConversationPage* Talk() const;
    // A reply (noun, verb, condition, sequence) of the conversation shown
    // put to its room's hook as the page puts it, for a reason: offered
    // (kKzTalkOffer, the answer says whether the line shows), chosen
    // (kKzTalkChosen), a line of it ended (kKzTalkLineEnded) or the end
    // (kKzTalkEnds). The hook's answer; -1, and a failure, when no
    // conversation with a hook is shown.
    int32_t TalkReply(int32_t reason, int32_t noun, int32_t verb, int32_t condition, int32_t sequence) const;
    // The message keys said, the sounds started and the trace lines that
    // start with a text ("flag ", "page open "), since the entry.
    Keys Said() const;
    std::vector<int32_t> Sounds() const;
    std::vector<std::string> Lines(const std::string& start) const { return trace.Starting(start); }

    TvxScenario scenario;
    KzTraceLines trace;
    KzHeadless host;
    std::unique_ptr<KzGame> game;
    KzRoomServices* services = nullptr;

private:
    void Click(int32_t mode, int32_t noun, KzCharacter* character);
};
