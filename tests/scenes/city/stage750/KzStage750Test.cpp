// The west city entrance (room 750) on the room bench: the entry by the
// room left and a saved game, the gate's graphic and the loops of the time
// of day, the stones at the gate, HandleEvent as a table, the walk through
// the gate and the walk out west stepped on the manual clock, the hero's
// keys in the lookout's view, a save and load mid-room, a leave-and-return,
// and tvx5 itself clicking the gate.
#include "tests/scenes/bench/KzRoomBench.h"

#include "game/frame/KzList.h"
#include "game/rooms/host/KzRoomView.h"
#include "game/scene/KzSceneModel.h"
#include "game/ui/KzGraphic.h"
#include "game/world/KzHero.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzItemObject.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzWorldObject.h"
#include "scenes/city/stage750/KzStage750Room.h"
#include "scenes/framework/KzRoom.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <cstring>

namespace {

// Times of day in seconds. 36000 is ten in the morning; 3600 is one hour after midnight, well
// within the hours of the night loop.
constexpr double kTen = 36000.0;
constexpr double kMidnight = 3600.0;
constexpr int32_t kStone = 101197;
// Frame positions hold the whole cel in the bits above the lowest 16 and the fraction in those 16.
// Cel 10, the last of the opening, is therefore 10 << 16, and a position shifted right by 16 gives
// the cel back.
constexpr int32_t kGateOpenCel = 10 << 16;

constexpr int32_t kGate = 8;
constexpr int32_t kLookout = 11;
constexpr int32_t kFields = 19;

// Fixture for room 750. The scenario sets the room left, the time and a saved state before Enter
// or Restore; after that the tests work on the running game. What the room does is read back in
// three ways: from its state block, from the graphics and objects it has made, and from the trace
// of lines and sounds, which Take empties between steps.
class KzStage750 : public KzRoomBench {
protected:
    void SetUp() override {
        KzRoomBench::SetUp();
        scenario.room = {750, 0, 0};
        scenario.day = 2;
        scenario.timeOfDay = kTen;
    }

    // The size check does not stop the test, so the copy is limited to the smaller of the two
    // sizes. A state that is too short leaves the rest of the block zero, and one that is too long
    // cannot write past it.
    KzStage750State Block() const {
        KzStage750State block{};
        const std::vector<uint8_t> bytes = RoomState();
        EXPECT_EQ(bytes.size(), sizeof block);
        std::memcpy(&block, bytes.data(), std::min(bytes.size(), sizeof block));
        return block;
    }

    // The gate: the last graphic linked into the view shown.
    KzGraphic* Gate() const {
        // Gives null without a room host or a current view, and also for a view with no graphics.
        // The graphic belongs to the view shown now, so ask again after a load or a change of view
        // instead of keeping the pointer.
        KzRoomView* view = game->roomHost != nullptr ? game->roomHost->currentView : nullptr;
        KzGraphic* last = nullptr;
        if (view != nullptr) {
            KzForEach<KzGraphic>(view->graphics, [&](KzGraphic* g) { last = g; });
        }
        return last;
    }

    // Searches the sounds recorded since the trace was last emptied, so an answer of true does not
    // say when the sound came.
    bool Played(int32_t sound) const {
        const std::vector<int32_t> sounds = Sounds();
        return std::find(sounds.begin(), sounds.end(), sound) != sounds.end();
    }

    // A hero without a model counts as not hidden.
    bool HeroHidden() const {
        const KzSceneModel* model = game->hero->SceneModel();
        return model != nullptr && model->hidden != 0;
    }

    // The stones lying in the room.
    std::vector<KzItemObject*> Stones() const {
        std::vector<KzItemObject*> stones;
        KzForEach<KzWorldObject>(RoomObjects(), [&](KzWorldObject* object) {
            // The room's list mixes several kinds of object; the cast gives null for those that
            // are not items. The result is a separate vector, so a caller can delete stones from
            // it without disturbing a walk through the room's list.
            auto* item = dynamic_cast<KzItemObject*>(object);
            if (item != nullptr && item->item == kStone) {
                stones.push_back(item);
            }
        });
        return stones;
    }

    // Emptying the trace between the two changes leaves just what the return says and plays. The
    // ASSERT ends this helper and not the calling test, though the failure is still recorded.
    void LeaveAndReturn(int32_t previous = 250) {
        KzRoomTarget out{previous, 0, 0};
        game->ChangeRoom(&out, 0, 0);
        trace.Take();
        KzRoomTarget back{750, 0, 0};
        game->ChangeRoom(&back, 0, 0);
        ASSERT_EQ(RoomNumber(), 750);
    }
};

} // namespace

TEST_F(KzStage750, TheEntryChoosesTheGateTheLinesAndTheLoopsByTheRoomLeftAndTheTime) {
    const struct {
        const char* what;
        int32_t previous;
        double time;
        bool restore;
        int32_t savedGate;
        std::vector<std::string> said;
        bool closingSound;
        int32_t cel;
        int32_t gateFlags;
        int32_t loop;
        // The state expected after one frame. On the way from the low town it is 0 although the
        // gate is still drawn open: the picture closes behind the hero while the state already
        // counts as shut.
        int32_t gateOpen;
    } cases[] = {
        {"from the low town",
         230,
         kTen,
         false,
         0,
         {"750 8 8 3 1"},
         true,
         kGateOpenCel,
         kKzAnimBackward,
         60062,
         0},
        {"from the map by night", 900, kMidnight, false, 0, {}, false, 0, 0, 60403, 0},
        {"a saved game with the gate open", 230, kTen, true, 1, {}, false, kGateOpenCel, 0, 60062, 1},
        {"a saved game with the gate shut", 230, kTen, true, 0, {}, false, 0, 0, 60062, 0},
        {"a saved game's odd gate word", 0, kTen, true, -7, {}, false, kGateOpenCel, 0, 60062, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.previousRoom = c.previous;
        scenario.timeOfDay = c.time;
        if (c.restore) {
            // A saved game is imitated by the bytes of a single gate word. The row with -7 shows
            // that a value other than 0 or 1 is taken as open and brought back to 1.
            const auto bytes = reinterpret_cast<const uint8_t*>(&c.savedGate);
            scenario.state = std::vector<uint8_t>(bytes, bytes + sizeof c.savedGate);
            Restore();
        } else {
            Enter();
        }
        ASSERT_EQ(RoomNumber(), 750);
        Frames(1);
        EXPECT_EQ(Said(), c.said);
        EXPECT_EQ(Played(60345), c.closingSound);
        EXPECT_TRUE(Played(60676)) << "the wind";
        EXPECT_TRUE(Played(c.loop));
        // Exactly one of the two loops may sound, so the one that does not belong to the time of
        // day is checked as well: 60062 by day, 60403 by night.
        EXPECT_FALSE(Played(c.loop == 60062 ? 60403 : 60062));
        KzGraphic* gate = Gate();
        ASSERT_NE(gate, nullptr);
        // A resting gate must stand on its exact cel. A closing one runs backward from cel 10 and
        // the frame already run may have moved it, so it is merely bounded from above.
        if (c.gateFlags == 0) {
            EXPECT_EQ(gate->framePos, c.cel);
        } else {
            EXPECT_LE(gate->framePos, c.cel) << "closing from the open cel";
        }
        EXPECT_EQ(gate->flags & kKzAnimBackward, c.gateFlags);
        EXPECT_EQ(Block().gateOpen, c.gateOpen);
    }
}

TEST_F(KzStage750, StonesAreLaidAtTheGateOnlyWhenNoneLiesThereAndTheHerosCounterIsSet) {
    // The new game lays one; none more.
    Enter();
    EXPECT_EQ(Stones().size(), 1u);
    // The counter is set, but the stone from the first entry still lies there, so the return must
    // not add to it. This separates the first condition from the second, which is tested below
    // with the gate bare.
    services->heroStats->pair[0] = 1;
    LeaveAndReturn();
    EXPECT_EQ(Stones().size(), 1u);

    for (KzItemObject* stone : Stones()) {
        // Deleting a stone also takes it off the room's list, which the next count confirms.
        delete stone;
    }
    ASSERT_EQ(Stones().size(), 0u);
    services->heroStats->pair[0] = 0;
    LeaveAndReturn();
    EXPECT_EQ(Stones().size(), 0u) << "the counter is not set";
    // Now both conditions hold, no stone and a counter that is set, and the room lays five.
    services->heroStats->pair[0] = 1;
    LeaveAndReturn();
    Frames(2);
    EXPECT_EQ(Stones().size(), 5u);
}

TEST_F(KzStage750, HandleEventAnswersByTheViewTheKindAndTheNoun) {
    const struct {
        const char* what;
        int32_t view;
        int32_t type;
        int32_t noun;
        int32_t verb;
        int32_t result;
        int32_t entryPoint; // left in the event
        int32_t askedView;  // -1: no change of view asked for
        bool hidden;        // the hero's model
        // The columns from result on are what must be seen after the call. The row for the
        // lookout, for example, returns 0, asks for view 1 and hides the hero, while the same
        // click made from view 1 returns 1 and changes nothing.
        bool heroIsTarget;  // the event's target moved to the hero
    } cases[] = {
        {"the fields in the lookout's view", 1, kKzEventLook, kFields, 1, 0, -1, 0, false, false},
        {"a throw's query in the lookout's view", 1, KzQueryOf(kKzEventThrow), 3, 4, 0, -1, 0, false, false},
        {"the gate's query", 0, KzQueryOf(kKzEventAct), kGate, 4, 1, 3, -1, false, false},
        {"another query in the lookout's view", 1, KzQueryOf(kKzEventAct), 4, 4, 1, -1, -1, false, true},
        {"another query at the gate", 0, KzQueryOf(kKzEventAct), 4, 4, 1, -1, -1, false, false},
        {"the lookout", 0, kKzEventAct, kLookout, 4, 0, -1, 1, true, false},
        {"the lookout from its own view", 1, kKzEventAct, kLookout, 4, 1, -1, -1, false, false},
        {"the reach", 0, kKzEventQueryReach, kGate, 4, 0, -1, -1, false, false},
        {"another spell on the gate", 0, kKzEventCastSpell, kGate, 150, 1, -1, -1, false, false},
        {"a look at the gate", 0, kKzEventLook, kGate, 1, 1, -1, -1, false, false},
        {"a throw's query at the gate", 0, KzQueryOf(kKzEventThrow), kGate, 4, 1, -1, -1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // The second number of the room is the view, so the rows for the lookout start there
        // directly instead of clicking their way to it.
        scenario.room = {750, c.view, 0};
        Enter();
        Frames(1);
        ASSERT_EQ(services->currentView, c.view);
        // A place unlike the event's default, so that a target moved to the hero can be recognised
        // by 17 and 20.
        game->hero->position = KzVector{17.0, 20.0, 0.0};
        KzRoomEvent event;
        EXPECT_EQ(Handle(c.type, c.noun, c.verb, &event), c.result);
        EXPECT_EQ(event.entryPoint, c.entryPoint);
        // The pending view means something only while a change is pending; otherwise -1 stands for
        // no request, since 0 is itself a view.
        EXPECT_EQ(game->viewChangePending != 0 ? game->pendingView : -1, c.askedView);
        EXPECT_EQ(HeroHidden(), c.hidden);
        if (c.heroIsTarget) {
            EXPECT_EQ(event.target.x, 17.0);
            EXPECT_EQ(event.target.y, 20.0);
        }
        // Whatever the row, a single call may neither open the gate nor leave the room.
        EXPECT_EQ(Block().gateOpen, 0);
        EXPECT_FALSE(PendingRoomChange().has_value());
    }
}

TEST_F(KzStage750, TheLookoutsViewAndBackShowTheHeroAgain) {
    Enter();
    Frames(1);
    EXPECT_EQ(Handle(kKzEventAct, kLookout), 0);
    // The click just asks for the view; the frame carries it out. Without it the checks below
    // would still see the old view.
    Frames(1);
    ASSERT_EQ(services->currentView, 1);
    EXPECT_TRUE(HeroHidden());
    EXPECT_EQ(Handle(kKzEventAct, kFields), 0);
    Frames(1);
    EXPECT_EQ(services->currentView, 0);
    EXPECT_FALSE(HeroHidden());
    EXPECT_NE(Gate(), nullptr) << "the gate stands in its view again";
}

TEST_F(KzStage750, AnyMovementKeyInTheLookoutsViewLeadsBackAndOtherwiseNothing) {
    Enter();
    Frames(1);
    ASSERT_NE(game->hero->keyboardHook, nullptr);
    char keys[23] = {};
    EXPECT_EQ(game->hero->keyboardHook(keys), 0) << "at the gate";
    keys[3] = 1;
    EXPECT_EQ(game->hero->keyboardHook(keys), 0) << "at the gate";
    Handle(kKzEventAct, kLookout);
    Frames(1);
    ASSERT_EQ(services->currentView, 1);
    // Clears any request left over, so that one found later can come only from the hook.
    game->viewChangePending = 0;
    keys[3] = 0;
    // The hook looks at the first fifteen keys, indices 0 to 14. Index 20 must therefore do
    // nothing, and index 14, set next, is the last that still leads back.
    keys[20] = 1;
    EXPECT_EQ(game->hero->keyboardHook(keys), 0) << "a key past the first fifteen";
    EXPECT_EQ(game->viewChangePending, 0);
    keys[14] = 1;
    EXPECT_EQ(game->hero->keyboardHook(keys), 1);
    EXPECT_EQ(game->pendingView, 0);
    Frames(1);
    EXPECT_EQ(services->currentView, 0);
    EXPECT_FALSE(HeroHidden());
}

TEST_F(KzStage750, TheSpellOpensTheGateWhichStaysOpenOverASaveAndLoad) {
    Enter();
    Frames(1);
    trace.Take();
    // The state turns to open at once, while the sound and the picture follow over the next
    // frames. Verb 143 is the spell that works; 150 in the table above is refused.
    EXPECT_EQ(Handle(kKzEventCastSpell, kGate, 143), 1);
    EXPECT_EQ(Block().gateOpen, 1);
    ASSERT_TRUE(FramesUntil([this] { return Played(60344); }, 10));
    KzGraphic* gate = Gate();
    ASSERT_NE(gate, nullptr);
    Frames(100);
    EXPECT_EQ(gate->framePos >> 16, 10) << "the opening animation ran to its last cel";

    SaveAndLoad();
    ASSERT_EQ(RoomNumber(), 750);
    Frames(1);
    EXPECT_EQ(Block().gateOpen, 1);
    // The load has built a new view, so the gate is looked up again and the pointer used before
    // the save is left alone.
    ASSERT_NE(Gate(), nullptr);
    EXPECT_EQ(Gate()->framePos, kGateOpenCel);
    EXPECT_EQ(Said(), Keys{}) << "no arrival line on a load";

    // Through the open gate: no opening, at once the walk.
    trace.Take();
    // With the gate open the click returns 0, where the shut gate returns 1. The trace was emptied
    // just before, so the sound of the spell's opening cannot be mistaken for a second one.
    EXPECT_EQ(Handle(kKzEventAct, kGate), 0);
    ASSERT_TRUE(FramesUntil([this] { return PendingRoomChange().has_value(); }, 500));
    EXPECT_FALSE(Played(60344));
}

TEST_F(KzStage750, TheWalkThroughTheShutGateOpensItAndLeadsIntoTheLowTown) {
    Enter();
    Frames(1);
    trace.Take();
    EXPECT_EQ(Handle(kKzEventAct, kGate), 1);
    EXPECT_GT(game->hero->busy, 0) << "input is held from the start";
    // The steps on the manual clock: turn (200 ms), the gate's opening and
    // its sound a second later, the turn back, the walk to entry point 1.
    int32_t soundAt = -1;
    int32_t changeAt = -1;
    // A frame is 20 ms, so the limit of 1500 frames is 30 seconds. The loop notes the first frame
    // of the sound and ends at the change of room.
    for (int32_t frame = 1; frame <= 1500 && changeAt < 0; ++frame) {
        Frames(1);
        if (soundAt < 0 && Played(60344)) {
            soundAt = frame * 20;
        }
        if (PendingRoomChange().has_value()) {
            changeAt = frame * 20;
        }
    }
    // 200 ms of turning and 1000 ms of opening put the sound at 1200 ms, or frame 60. The upper
    // limit leaves five frames of slack.
    EXPECT_GE(soundAt, 1200);
    EXPECT_LE(soundAt, 1300);
    ASSERT_GT(changeAt, soundAt);
    EXPECT_EQ(PendingRoomChange(), (KzRoomTarget{230, 0, 51}));
    EXPECT_EQ(Block().gateOpen, 0) << "the walk does not leave it open";
}

TEST_F(KzStage750, WalkingOutWestFadesTheViewAndLeadsOntoTheMap) {
    Enter();
    Frames(1);
    // Neither an event without an object nor the hero in region 1 may start the walk; either would
    // raise busy, which must still be 0 after five frames.
    Room()->OnObjectEvent(nullptr, 0);
    Room()->OnObjectEvent(game->hero, 1);
    Frames(5);
    EXPECT_EQ(game->hero->busy, 0) << "only the hero's region event 0 counts";
    Room()->OnObjectEvent(game->hero, 0);
    EXPECT_GT(game->hero->busy, 0);
    ASSERT_TRUE(FramesUntil([this] { return PendingRoomChange().has_value(); }, 200));
    EXPECT_EQ(PendingRoomChange(), (KzRoomTarget{900, 0, 0}));
}

TEST_F(KzStage750, LeavingReleasesTheHerosHooksAndAFreshEntryShutsTheGate) {
    Enter();
    Frames(1);
    // Opens the gate before leaving, so that the shut gate at the end shows a fresh entry starting
    // anew instead of keeping the old state as a load does.
    Handle(kKzEventCastSpell, kGate, 143);
    EXPECT_NE(game->hero->notifyHook, nullptr);
    EXPECT_NE(game->hero->keyboardHook, nullptr);
    // The upper town sets no hook of the hero's (the inn has one of its own).
    KzRoomTarget out{220, 0, 0};
    game->ChangeRoom(&out, 0, 0);
    EXPECT_EQ(game->hero->keyboardHook, nullptr);
    EXPECT_EQ(game->hero->notifyHook, nullptr);
    trace.Take();
    KzRoomTarget back{750, 0, 0};
    game->ChangeRoom(&back, 0, 0);
    ASSERT_EQ(RoomNumber(), 750);
    Frames(1);
    EXPECT_EQ(Block().gateOpen, 0);
    EXPECT_EQ(Said(), Keys{}) << "not from the low town";
    ASSERT_NE(Gate(), nullptr);
    EXPECT_EQ(Gate()->framePos, 0);
}

TEST_F(KzStage750, TheDaysLoopFadesIntoTheNightsAtSixInTheEvening) {
    // 64790 is ten seconds before 64800, which is six in the evening. Moving the clock to 64801
    // crosses the hour within one frame.
    scenario.timeOfDay = 64790.0;
    Enter();
    Frames(1);
    EXPECT_TRUE(Played(60062));
    trace.Take();
    State().timeOfDay = 64801.0;
    Frames(1);
    // The whole list is compared, so the night loop must be the one sound started since the trace
    // was emptied. The second frame must leave the list the same.
    EXPECT_EQ(Sounds(), (std::vector<int32_t>{60403}));
    Frames(1);
    EXPECT_EQ(Sounds(), (std::vector<int32_t>{60403})) << "once";
}

TEST_F(KzStage750, Tvx5ClickingTheGateSaysItsLine) {
    Enter();
    Frames(1);
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(SpotPoint(kGate, x, y));
    // The stone lying before the gate covers its middle: the click goes to
    // the gate's upper half.
    int32_t top = y;
    // Goes up a pixel at a time while the point above still belongs to the gate. The click then
    // goes halfway between that edge and the first point: from y 200 and an edge at 100 it would
    // be 150. The halfway point is checked again, because another spot could lie there too.
    while (SpotAt(x, top - 1) == kGate) {
        --top;
    }
    y = (top + y) / 2;
    ASSERT_EQ(SpotAt(x, y), kGate);
    EXPECT_TRUE(Tvx5ClickSays(750, x, y, 30, "say 750 8 4 0 1"));
}
