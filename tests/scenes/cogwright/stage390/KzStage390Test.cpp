// The bridge beach (room 390) on the room bench: the entry by the room left
// and a saved game, the beach record and the saved block checked, the
// ferry's circuit, HandleEvent as a table, the power lever's pull and swing
// and the gauge page stepped on the manual clock, the gondola's fittings,
// a save and load mid-room, a leave-and-return, and tvx5 itself clicking
// the gate.
#include "tests/scenes/bench/KzRoomBench.h"

#include "game/frame/KzList.h"
#include "game/rooms/money/KzLaunchPage.h"
#include "game/ui/KzConversationPage.h"
#include "game/ui/KzPage.h"
#include "game/world/KzModelObject.h"
#include "game/rooms/pages/KzQuizPage.h"
#include "game/scene/KzMovingEffect.h"
#include "game/scene/KzSceneModel.h"
#include "game/scene/KzSpellEffects.h"
#include "game/scene/KzSpellMgr.h"
#include "game/world/Kz2DObject.h"
#include "game/world/KzFreeModel.h"
#include "game/world/KzHero.h"
#include "game/world/KzRegionManager.h"
#include "game/world/KzWorldObject.h"
#include "scenes/cogwright/stage390/KzStage390Room.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <functional>
#include <cmath>
#include <cstring>

namespace {

// kGate is the number of a hot spot, while the other three are numbers of game flags.
constexpr int32_t kGate = 38;
constexpr int32_t kOpenTest = 316;
constexpr int32_t kScienceLab = 695;
constexpr int32_t kGotGondola = 199;

// Fixture for room 390, which keeps its state in two places. The beach record lies in the game
// state and holds the levers, crane, gauge and gondola; it outlasts a visit to another room. The
// room's own block holds the ferry's leg and place and the launch; a save brings it back, but a
// fresh entry starts it anew. Most tests prepare the record, send an event and then step the clock
// until one of the two shows the result.
class KzStage390 : public KzRoomBench {
protected:
    void SetUp() override {
        KzRoomBench::SetUp();
        scenario.room = {390, 0, 0};
        // Coming from room 900 is the plain arrival: the ferry lies at the near side and no door
        // closes. Tests that need the docks or the laboratory change it before Enter.
        scenario.previousRoom = 900;
    }

    // A live reference into the settings bytes of the game state. Writing through it changes the
    // running game at once, without the checks made on a load; a test that wants those goes
    // through EnterWithRecord.
    KzBeachState& Beach() const { return *reinterpret_cast<KzBeachState*>(State().rulesSettings); }

    // In contrast to Beach this is a copy. Writing to it changes nothing in the room, and it has
    // to be fetched again after frames have run.
    KzStage390State Block() const {
        KzStage390State block{};
        const std::vector<uint8_t> bytes = RoomState();
        EXPECT_EQ(bytes.size(), sizeof block);
        std::memcpy(&block, bytes.data(), std::min(bytes.size(), sizeof block));
        return block;
    }

    bool Played(int32_t sound) const {
        const std::vector<int32_t> sounds = Sounds();
        return std::find(sounds.begin(), sounds.end(), sound) != sounds.end();
    }

    bool SaidKey(const std::string& key) const {
        const auto said = Said();
        return std::find(said.begin(), said.end(), key) != said.end();
    }

    // A free model of the room by its model number: the first made (the
    // power lever before the brake lever, both of model 638), or a later one.
    KzFreeModel* Model(int32_t number, int32_t which = 0) const {
        KzFreeModel* found = nullptr;
        int32_t seen = 0;
        KzForEach<KzWorldObject>(RoomObjects(), [&](KzWorldObject* object) {
            auto* model = dynamic_cast<KzFreeModel*>(object);
            // The counter comes last in the condition, so it moves only for a free model with the
            // right number. For 638, which 0 gives the power lever and which 1 the brake lever; if
            // there are too few such models the result is null.
            if (found == nullptr && model != nullptr && model->modelNumber == number && seen++ == which) {
                found = model;
            }
        });
        return found;
    }

    // The room entered, the beach record changed as a saved game could
    // bring it, and the game saved and loaded with it.
    void EnterWithRecord(const std::function<void(KzBeachState&)>& change) {
        // The order matters. Enter first gives the record its values for a new game, the change is
        // then made on top of them, and the load brings the result back through the room's checks.
        // A change made before Enter would have no record to work on.
        Enter();
        ASSERT_EQ(RoomNumber(), 390);
        Frames(1);
        change(Beach());
        SaveAndLoad();
        ASSERT_EQ(RoomNumber(), 390);
    }

    // Walks the whole list and keeps the last object of this type, or null if there is none. The
    // tests call it again after a load or a change of room, since those replace the room's
    // objects.
    KzWorldObject* Gondola() const {
        KzWorldObject* found = nullptr;
        KzForEach<KzWorldObject>(RoomObjects(), [&](KzWorldObject* object) {
            if (dynamic_cast<KzType4Object*>(object) != nullptr) {
                found = object;
            }
        });
        return found;
    }

    // For things clicked as objects, such as levers, gondola and ferry, instead of by the number
    // of a hot spot. The type goes both into the event and into the argument, so the two agree.
    int32_t HandleOn(int32_t type, KzWorldObject* object, int32_t verb = 4, int32_t noun = 0) {
        KzRoomEvent event;
        event.kind = type;
        event.object = object;
        event.noun = static_cast<int16_t>(noun);
        event.verb = static_cast<int16_t>(verb);
        return Room()->HandleEvent(type, &event);
    }

    // The crane's panel opened by a click and its order given.
    void OrderCrane(int32_t reach, int32_t turn, int32_t choice) {
        EXPECT_EQ(Handle(kKzEventAct, 72), 0);
        KzLaunchPage* panel = nullptr;
        // Keeps the first launch page found among the open ones. The ASSERT below returns from
        // this helper alone, so the calling test would go on with no order given.
        for (KzPage* page : Pages()) {
            panel = panel != nullptr ? panel : dynamic_cast<KzLaunchPage*>(page);
        }
        ASSERT_NE(panel, nullptr);
        // The values are written into the panel directly, past its controls. That is how the tests
        // can give an order such as 400 or -20, which the room then has to bring into range.
        panel->valueOne = reach;
        panel->valueTwo = turn;
        panel->choice = choice;
        // Runs the panel's answer to the room, which sets the crane's targets. The page is removed
        // afterwards, because the call still needs it.
        panel->Call(panel);
        services->RemovePage(panel);
    }

    // Out to the docks and back; whileAway is checked at the docks.
    void LeaveAndReturn(const std::function<void()>& whileAway = {}) {
        KzRoomTarget out{210, 0, 0};
        game->ChangeRoom(&out, 0, 0);
        // The callback runs after the arrival at the docks and before the trace is emptied, so it
        // can see what the beach has left behind. An empty one is skipped.
        if (whileAway) {
            whileAway();
        }
        trace.Take();
        KzRoomTarget back{390, 0, 0};
        game->ChangeRoom(&back, 0, 0);
        ASSERT_EQ(RoomNumber(), 390);
    }
};

} // namespace

TEST_F(KzStage390, TheEntryChoosesTheFerrysSideTheDoorAndTheGateByTheRoomLeftAndTheFlags) {
    const struct {
        const char* what;
        int32_t previous;
        std::vector<std::pair<int32_t, bool>> flags;
        uint8_t farSide;
        bool doorCloses;
        int32_t gaugeFrame;
        // The line for a look at the gate tells its state: 390 38 1 1 1 when shut, 390 38 1 0 1
        // when open. Flag 316 opens it, and flag 695 shuts it again even with 316 set.
        std::string lookAtGate;
    } cases[] = {
        {"from the docks", 210, {}, 0, true, 25, "390 38 1 1 1"},
        {"from the laboratory", 400, {{kOpenTest, true}}, 1, false, 25, "390 38 1 0 1"},
        {"from the map", 900, {}, 0, false, 25, "390 38 1 1 1"},
        {"after the lab was found",
         400,
         {{kOpenTest, true}, {kScienceLab, true}},
         1,
         false,
         25,
         "390 38 1 1 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.previousRoom = c.previous;
        scenario.flags = c.flags;
        Enter();
        ASSERT_EQ(RoomNumber(), 390);
        // 60 frames are 1.2 seconds, which gives the door behind the hero time to close and be
        // heard.
        Frames(60);
        EXPECT_EQ(Beach().boatAtFarSide, c.farSide);
        EXPECT_EQ(Played(60580), c.doorCloses) << "the door closes behind the hero from the docks";
        EXPECT_TRUE(Played(60575)) << "the beach's loop";
        auto* gauge = dynamic_cast<Kz2DObject*>(Object(76));
        ASSERT_NE(gauge, nullptr);
        EXPECT_EQ(gauge->targetFrame, c.gaugeFrame);
        const KzStage390State block = Block();
        // A fresh entry starts the ferry on the fresh leg whichever side it lies on; the side
        // itself is in the beach record.
        EXPECT_EQ(block.boatLeg, KzStage390Room::kFreshLeg);
        EXPECT_EQ(block.launchPhase, 0);
        trace.Take();
        EXPECT_EQ(Handle(kKzEventLook, kGate, 1), 0);
        Frames(1);
        EXPECT_TRUE(SaidKey(c.lookAtGate));
    }
}

TEST_F(KzStage390, ABeachRecordOutOfRangeTakesItsNewGameValues) {
    const struct {
        const char* what;
        // Spoils one thing in a good record, and the function next to it says what the load must
        // make of it. A gondola stage of 300 goes back to 60, for example, and a gauge of 7 to 25,
        // since the gauge moves in steps of five.
        void (*spoil)(KzBeachState&);
        // Checks the replaced value itself, not just that it is in range. The turn that is not a
        // number deserves attention: comparisons with it are false, so a test for too small or too
        // large would let it through. In the last row the power is on while the lever is still
        // down, and the pair goes back to its rest values.
        bool (*sound)(const KzBeachState&);
    } cases[] = {
        {"a gondola stage beyond 67", [](KzBeachState& b) { b.gondolaStage = 300; },
         [](const KzBeachState& b) { return b.gondolaStage == 60; }},
        {"a negative gondola stage", [](KzBeachState& b) { b.gondolaStage = -5; },
         [](const KzBeachState& b) { return b.gondolaStage == 60; }},
        {"a gauge between the steps", [](KzBeachState& b) { b.gauge = 7; },
         [](const KzBeachState& b) { return b.gauge == 25; }},
        {"a gauge above the top", [](KzBeachState& b) { b.gauge = 1000; },
         [](const KzBeachState& b) { return b.gauge == 25; }},
        {"an arm frame beyond the arm's 31", [](KzBeachState& b) { b.armFrame = 90 << 16; },
         [](const KzBeachState& b) { return b.armFrame == 15 << 16; }},
        {"a hook target beyond the hook's 31", [](KzBeachState& b) { b.hookTarget = -3; },
         [](const KzBeachState& b) { return b.hookTarget == 30; }},
        {"a turn that is not a number", [](KzBeachState& b) { b.turn = std::nan(""); },
         [](const KzBeachState& b) { return b.turn == 1.57; }},
        {"a flag byte that is neither", [](KzBeachState& b) { b.brakeSet = 9; },
         [](const KzBeachState& b) { return b.brakeSet == 1; }},
        {"power words that disagree", [](KzBeachState& b) { b.powerOn = 1; },
         [](const KzBeachState& b) { return b.powerOn == 0 && b.powerLeverDown == 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // The spoiled record is saved and loaded here, so the checks of the load are what puts it
        // right.
        EnterWithRecord(c.spoil);
        Frames(2);
        EXPECT_TRUE(c.sound(Beach()));
    }
}

TEST_F(KzStage390, ASavedBlockOutOfRangeGivesTheFreshLegAndNoLaunch) {
    const struct {
        const char* what;
        int32_t leg;
        int32_t phase;
        int32_t flap;
        // Leg 3 is kept, while 10 and -1 lie outside the legs 0 to 9 and become the fresh leg. The
        // rows with a bad phase or wing frame keep their leg 2: one bad value does not discard the
        // good ones.
        int32_t wantLeg;
    } cases[] = {
        {"a leg of the circuit", 3, 0, 0, 3},
        {"a leg beyond the ten", 10, 0, 0, KzStage390Room::kFreshLeg},
        {"a negative leg", -1, 0, 0, KzStage390Room::kFreshLeg},
        {"a launch phase beyond three", 2, 9, 0, 2},
        {"a wing frame beyond twenty", 2, 0, 400 << 16, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        KzStage390State saved{};
        // A place on the circuit, so that the ferry's position is sound in each row and just the
        // named value is in question.
        saved.boatPosition = KzVector(-80.0, 320.0, 18.3);
        saved.boatLeg = c.leg;
        saved.launchPhase = c.phase;
        saved.flapFrame = c.flap;
        const auto* bytes = reinterpret_cast<const uint8_t*>(&saved);
        // The block is handed over as raw bytes, the form in which the room gets its state from a
        // saved game.
        scenario.state = std::vector<uint8_t>(bytes, bytes + sizeof saved);
        Restore();
        ASSERT_EQ(RoomNumber(), 390);
        Frames(2);
        const KzStage390State block = Block();
        EXPECT_EQ(block.boatLeg, c.wantLeg);
        EXPECT_GE(block.launchPhase, 0);
        EXPECT_LE(block.launchPhase, 3);
        EXPECT_GE(block.flapFrame, 0);
        // The wing frame has its whole part above the lowest 16 bits, so 20 << 16 is the last
        // frame and the saved 400 << 16 lies far beyond it.
        EXPECT_LE(block.flapFrame, 20 << 16);
    }
}

// Needs no bench: BuildLegs is called without a room and works on the two arrays alone.
TEST(KzStage390Circuit, EachLegEndsWhereTheNextStartsAndTheFirstPointIsRaised) {
    // A square of ten points run anticlockwise, as the beach's circuit is.
    const KzVector points[KzStage390Room::kLegs] = {
        {-105, 152, 2.3}, {-60, 150, 2.3},  {-40, 160, 2.3},   {-35, 250, 11.4},  {-30, 300, 11.4},
        {-35, 320, 18.3}, {-80, 320, 18.3}, {-125, 300, 18.3}, {-135, 250, 11.4}, {-135, 190, 2.3}};
    KzFerryLeg legs[KzStage390Room::kLegs];
    KzStage390Room::BuildLegs(points, legs);
    const struct {
        int32_t leg;
        // Names the one limit that ends this leg, as a pointer to the member. Which it is follows
        // from the direction of travel. Leg 0 goes from x -105 to -60 and ends at its xMax; leg 7
        // goes from y 300 down to 250 and ends at its yMin. Leg 9 closes the ring, running back to
        // the x of point 0, -105.
        double KzFerryLeg::*bound;
        double value;
    } bounds[] = {
        {0, &KzFerryLeg::xMax, -60},  {1, &KzFerryLeg::xMax, -40}, {2, &KzFerryLeg::yMax, 250},
        {3, &KzFerryLeg::yMax, 300},  {4, &KzFerryLeg::yMax, 320}, {5, &KzFerryLeg::xMin, -80},
        {6, &KzFerryLeg::xMin, -125}, {7, &KzFerryLeg::yMin, 250}, {8, &KzFerryLeg::yMin, 190},
        {9, &KzFerryLeg::xMax, -105},
    };
    for (const auto& b : bounds) {
        SCOPED_TRACE(b.leg);
        const KzFerryLeg& leg = legs[b.leg];
        EXPECT_DOUBLE_EQ(leg.*b.bound, b.value);
        const double speed =
            std::sqrt(leg.step.x * leg.step.x + leg.step.y * leg.step.y + leg.step.z * leg.step.z);
        // Each leg has the same speed over its three axes, whatever its length or slope. 0.015
        // units a ms make 0.3 units in a frame of 20 ms.
        EXPECT_NEAR(speed, 0.015, 1e-12);
        EXPECT_DOUBLE_EQ(leg.start.x, points[b.leg].x);
    }
}

TEST_F(KzStage390, HandleEventAnswersTheHotSpotsAsTheTableGivesThem) {
    const struct {
        const char* what;
        std::vector<std::pair<int32_t, bool>> flags;
        int32_t type;
        int32_t noun;
        int32_t verb;
        int32_t result;
        int32_t entry;
        // An empty string demands silence: the row fails if any line at all is said. That tells a
        // refusal without words from one with a message.
        std::string said;
    } cases[] = {
        {"the door's walk", {}, KzQueryOf(kKzEventAct), 19, 4, 1, 8, ""},
        {"the gauge's walk", {}, KzQueryOf(kKzEventAct), 36, 4, 1, 37, ""},
        {"the lookout's walk", {}, KzQueryOf(kKzEventAct), 47, 4, 1, 34, ""},
        {"the water's walk", {}, KzQueryOf(kKzEventAct), 73, 4, 1, 36, ""},
        {"the gate looked at, shut", {}, kKzEventLook, 38, 1, 0, -1, "390 38 1 1 1"},
        {"the gate looked at, open", {{kOpenTest, true}}, kKzEventLook, 38, 1, 0, -1, "390 38 1 0 1"},
        {"the gate before the test", {}, kKzEventAct, 38, 4, 0, -1, "390 38 4 1 1"},
        {"the gate after the lab was found",
         {{kOpenTest, true}, {kScienceLab, true}},
         kKzEventAct,
         38,
         4,
         0,
         -1,
         "390 45 8 70 1"},
        {"the gauge's board after the lab was found",
         {{kScienceLab, true}},
         kKzEventAct,
         37,
         4,
         0,
         -1,
         "390 45 8 70 1"},
        {"the crane's panel after the delivery",
         {{kGotGondola, true}},
         kKzEventAct,
         72,
         4,
         0,
         -1,
         "390 45 8 8 1"},
        {"a wrong part at the brake's socket", {}, kKzEventUseItem, 8, 75, 1, -1, ""},
        {"no reach test at the stages", {}, kKzEventQueryReach, 5, 4, 0, -1, ""},
        {"no reach test at the door", {}, kKzEventQueryReach, 19, 4, 0, -1, ""},
        {"the reach test elsewhere", {}, kKzEventQueryReach, 26, 4, 1, -1, ""},
        {"another kind of event", {}, kKzEventShoot, 26, 4, 1, -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.flags = c.flags;
        Enter();
        Frames(1);
        // Drops what the arrival has said, so that the lines found belong to the event.
        trace.Take();
        KzRoomEvent out;
        // A query answers 1 and leaves in the event the entry point to walk to, such as 8 for the
        // door. The events that are not walks leave it at -1.
        EXPECT_EQ(Handle(c.type, c.noun, c.verb, &out), c.result);
        EXPECT_EQ(out.entryPoint, c.entry);
        Frames(1);
        if (!c.said.empty()) {
            EXPECT_TRUE(SaidKey(c.said)) << c.said;
        } else {
            EXPECT_TRUE(Said().empty());
        }
    }
}

TEST_F(KzStage390, TheWrongSideOfTheBrakeSocketIsRefusedWithAMessage) {
    // With the old brake gone the socket is open, and the wrong side is answered with 0 and a
    // line. In the table above the same spot 8 and verb 75 meet a broken lever still in place and
    // return 1 in silence.
    EnterWithRecord([](KzBeachState& b) { b.oldBrakeGone = 1; });
    Frames(1);
    trace.Take();
    EXPECT_EQ(Handle(kKzEventUseItem, 8, 75), 0);
    Frames(1);
    EXPECT_TRUE(SaidKey("390 8 75 0 1"));
}

TEST_F(KzStage390, ThePowerLeverSwingsUpAfterThePullAndTheFerrySails) {
    // The brake has to be off, or the power would come on without the ferry sailing.
    EnterWithRecord([](KzBeachState& b) { b.brakeSet = 0; });
    Frames(1);
    KzFreeModel* lever = Model(638);
    ASSERT_NE(lever, nullptr);
    trace.Take();
    EXPECT_EQ(HandleOn(kKzEventAct, lever), 0);
    int frames = 0;
    int leverSound = -1;
    // Steps a frame at a time until the power is on and notes the first frame with the lever's
    // sound. The limit of 200 frames, 4 seconds, keeps a lever that does not move from hanging the
    // test.
    while (Beach().powerOn == 0 && frames < 200) {
        Frames(1);
        ++frames;
        if (leverSound < 0 && Played(60578)) {
            leverSound = frames;
        }
    }
    // The swing starts 500 ms after the pull and takes 0.7 / 0.00157 ms.
    EXPECT_NEAR(leverSound * 20, 500, 60);
    // 0.7 / 0.00157 is about 446 ms, so the power comes on about 946 ms after the pull, or some 47
    // frames. The sound belongs to the start of the swing, at 500 ms or frame 25.
    EXPECT_NEAR(frames * 20, 500 + 446, 80);
    // The last step must stop exactly at 0.7 and not run past it by the rest of a frame.
    EXPECT_DOUBLE_EQ(lever->angleX, 0.7);
    EXPECT_EQ(Beach().powerLeverDown, 0);
    EXPECT_EQ(Beach().boatMoving, 1) << "the brake was released";
    Frames(1);
    EXPECT_TRUE(SaidKey("390 46 4 9 1"));
    // A copy, since the ferry goes on moving. At 0.015 units a ms ten frames carry it about 3
    // units, clearly more than the 1.0 asked for. Both axes are added up because the legs run in
    // different directions.
    const KzVector before = Model(636)->position;
    Frames(10);
    const KzVector after = Model(636)->position;
    EXPECT_GT(std::abs(after.x - before.x) + std::abs(after.y - before.y), 1.0) << "the ferry sails";
}

TEST_F(KzStage390, TheLeversRefuseInANetworkGameAndThePowerLeverWhileTheWindmillHoldsIt) {
    const struct {
        const char* what;
        bool network;
        std::vector<std::pair<int32_t, bool>> flags;
        int32_t model;
        // Both refusals say a line and leave the lever down, but they answer differently: 0 in a
        // network game, 1 for the windmill's hold.
        int32_t result;
        std::string said;
    } cases[] = {
        {"the power lever in a network game", true, {}, 638, 0, "390 69 8 58 1"},
        {"the power lever held by the windmill", false, {{570, true}}, 638, 1, "390 46 4 10 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.network = c.network;
        scenario.flags = c.flags;
        Enter();
        Frames(1);
        trace.Take();
        KzFreeModel* lever = Model(c.model);
        ASSERT_NE(lever, nullptr);
        EXPECT_EQ(HandleOn(kKzEventAct, lever), c.result);
        // 30 frames are 600 ms, longer than the 500 ms after which a pulled lever starts to swing.
        // A lever still at rest has therefore really been refused and is not just late.
        Frames(30);
        EXPECT_TRUE(SaidKey(c.said));
        EXPECT_EQ(Beach().powerLeverMoving, 0);
        EXPECT_EQ(Beach().powerLeverDown, 1);
    }
}

TEST_F(KzStage390, TheGaugePageMovesTheGaugeInStepsAndOpensTheGateWhenWon) {
    const struct {
        const char* what;
        int32_t start;
        // The answer the page gives the room: 0 lowers, 1 raises, 2 is a test won and 3 a test
        // lost. A step is five, and the ends 0 and 25 hold, so 25 lowered gives 20 while 25 raised
        // stays 25 without a tick. Winning sets 0 and losing 25, from wherever the gauge stood.
        int32_t code;
        int32_t gauge;
        bool tick;
        std::string said;
    } cases[] = {
        {"lowered", 25, 0, 20, true, ""},
        {"raised at the top", 25, 1, 25, false, ""},
        {"raised", 10, 1, 15, true, ""},
        {"lowered at the bottom", 0, 0, 0, false, ""},
        {"the test won", 15, 2, 0, true, "390 45 8 51 1"},
        {"the test lost", 5, 3, 25, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterWithRecord([&](KzBeachState& b) { b.gauge = c.start; });
        // Lets the arrival settle before the page is opened.
        Frames(60);
        // The gauge page opens on the gauge and answers the room through
        // the function the room gave it.
        EXPECT_EQ(Handle(kKzEventAct, 36), 0);
        // The open page is held in a static member. It is asked for first, because the next check
        // reads through it.
        ASSERT_NE(KzQuizPage::open, nullptr);
        ASSERT_NE(KzQuizPage::open->function, nullptr);
        trace.Take();
        KzQuizPage::open->function(c.code);
        // The record changes within the call. The hero's wait, the tick and the line come with it
        // or after it, so those are looked at separately.
        EXPECT_EQ(Beach().gauge, c.gauge);
        EXPECT_GT(game->hero->busy, 0) << "the hero waits for the gauge";
        Frames(150);
        EXPECT_EQ(Played(60739), c.tick);
        if (!c.said.empty()) {
            EXPECT_TRUE(SaidKey(c.said));
        }
        // The gauge's object (76) is sent to the gauge's frame; it steps there a
        // frame every 60 ms once the page no longer covers the room, which
        // stands still beneath it.
        auto* gauge = static_cast<Kz2DObject*>(services->FindRoomObject(76));
        ASSERT_NE(gauge, nullptr);
        EXPECT_EQ(gauge->targetFrame, c.gauge);
        // The open page is static and not part of the bench, so it is closed here before the next
        // row builds its own.
        KzQuizPage::Exit();
    }
}

TEST_F(KzStage390, TheGondolaIsFittedStageByStageAndRefusesWhatDoesNotFit) {
    const struct {
        const char* what;
        int16_t stage;
        int32_t verb;
        int32_t item;
        int32_t result;
        // The stage after the fitting, which is not simply one more. From the bare 60 the bag
        // gives 61 and the frame 62, the part takes 64 to 65, and the burner takes 65 to 67.
        int16_t next;
        // How many of the item remain. A fitted part is used up, while a refused one stays with
        // the hero whether the refusal has a line, result 0, or has none, result 1.
        int32_t left;
        std::string said;
    } cases[] = {
        {"a burner on the bare gondola is refused", 60, 94, 101141, 0, 60, 1, "390 60 94 0 1"},
        {"the bag on the bare gondola", 60, 100, 101156, 0, 61, 0, "390 60 100 0 1"},
        {"the frame on the bare gondola", 60, 129, 101204, 0, 62, 0, "390 60 129 0 1"},
        {"the part after the frame and bag", 64, 133, 101209, 0, 65, 0, "390 64 133 0 1"},
        {"the burner last", 65, 94, 101141, 0, 67, 0, "390 65 94 0 1"},
        {"something that fits nowhere", 62, 133, 101209, 1, 62, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // Flag 199 marks the gondola as delivered, the state in which parts can be fitted to it.
        scenario.flags = {{kGotGondola, true}};
        scenario.items = {{c.item, 1}};
        EnterWithRecord([&](KzBeachState& b) { b.gondolaStage = c.stage; });
        Frames(1);
        trace.Take();
        // Looked up after EnterWithRecord, because its load makes the room's objects anew.
        KzWorldObject* gondola = Gondola();
        ASSERT_NE(gondola, nullptr);
        EXPECT_EQ(HandleOn(kKzEventUseItem, gondola, c.verb), c.result);
        EXPECT_EQ(Beach().gondolaStage, c.next);
        EXPECT_EQ(Count(c.item), c.left);
        Frames(1);
        if (!c.said.empty()) {
            EXPECT_TRUE(SaidKey(c.said));
        }
    }
}

TEST_F(KzStage390, TheLaunchItemIsTakenOnceAndTheSecondDoesNothing) {
    scenario.flags = {{kGotGondola, true}};
    // Stage 67 is the one the burner leads to, with the gondola complete. The launch starts from
    // it.
    EnterWithRecord([](KzBeachState& b) { b.gondolaStage = 67; });
    Frames(1);
    KzWorldObject* gondola = Gondola();
    ASSERT_NE(gondola, nullptr);
    EXPECT_EQ(HandleOn(kKzEventUseItem, gondola, 104), 0);
    // The flags and the first phase are set within the call, before any frame has run.
    EXPECT_TRUE(Flag(41));
    EXPECT_TRUE(Flag(461));
    EXPECT_TRUE(Flag(477));
    EXPECT_EQ(Block().launchPhase, 1);
    trace.Take();
    // The launch is already under way. The second item is answered with 0 like the first, so it is
    // the silence that shows nothing new has begun.
    EXPECT_EQ(HandleOn(kKzEventUseItem, gondola, 128), 0);
    Frames(1);
    EXPECT_TRUE(Said().empty());
}

TEST_F(KzStage390, ASaveMidRoomKeepsTheFerrysLegAndPlaceAndTheRecord) {
    EnterWithRecord([](KzBeachState& b) {
        // These four go together: brake off, lever up, power on, ferry moving. A record with the
        // power on and the lever still down would be put back to rest by the load, and the ferry
        // would not be sailing.
        b.brakeSet = 0;
        b.powerLeverDown = 0;
        b.powerOn = 1;
        b.boatMoving = 1;
    });
    // 40 frames are 800 ms, about 12 units of travel, so a ferry put back to its start would miss
    // the saved place by far more than the 0.5 allowed.
    Frames(40);
    const KzStage390State before = Block();
    const int16_t stage = Beach().gondolaStage;
    SaveAndLoad();
    ASSERT_EQ(RoomNumber(), 390);
    const KzStage390State after = Block();
    EXPECT_EQ(after.boatLeg, before.boatLeg);
    EXPECT_NEAR(after.boatPosition.x, before.boatPosition.x, 0.5);
    EXPECT_NEAR(after.boatPosition.y, before.boatPosition.y, 0.5);
    EXPECT_EQ(Beach().boatMoving, 1);
    EXPECT_EQ(Beach().gondolaStage, stage);
}

TEST_F(KzStage390, LeavingAndReturningKeepsTheMachinesButStartsTheFerryAfresh) {
    Enter();
    Frames(1);
    // Written straight into the running game without a save and load. Lever and power are changed
    // together so that the two agree when the room is entered again.
    Beach().powerLeverDown = 0;
    Beach().powerOn = 1;
    Beach().gauge = 10;
    LeaveAndReturn();
    Frames(1);
    EXPECT_EQ(Beach().powerLeverDown, 0);
    EXPECT_EQ(Beach().gauge, 10);
    EXPECT_EQ(Block().boatLeg, KzStage390Room::kFreshLeg);
    KzFreeModel* lever = Model(638);
    ASSERT_NE(lever, nullptr);
    // The lever's model is made anew on the return and takes its angle from the record: 0.7 is the
    // same upper end that the swing reaches.
    EXPECT_DOUBLE_EQ(lever->angleX, 0.7) << "the power lever is up";
}

// A click acts on the gate, so the expected line carries the verb 4 of an act, 390 38 4 1 1, and
// not the verb 1 of a look.
TEST_F(KzStage390, Tvx5ClicksTheShutGateAndHearsItRefused) {
    Enter();
    Frames(1);
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(SpotPoint(kGate, x, y));
    // After the door to the docks has shut behind the arriving hero.
    EXPECT_TRUE(Tvx5ClickSays(390, x, y, 120, "say 390 38 4 1 1"));
}

// The values here are the ones that a record out of range falls back to, so a change to the start
// of the game has to be made in that table as well.
TEST_F(KzStage390, ANewGameStartsTheBeachRecordWithTheMachinesAtRest) {
    Enter();
    ASSERT_EQ(RoomNumber(), 390);
    const KzBeachState& b = Beach();
    EXPECT_EQ(b.powerLeverDown, 1);
    EXPECT_EQ(b.brakeSet, 1);
    EXPECT_EQ(b.oldBrakeGone, 0);
    EXPECT_EQ(b.newBrakeFitted, 0);
    EXPECT_EQ(b.powerOn, 0);
    // Frames carry a fraction in their lowest 16 bits while targets are whole numbers, so 15 << 16
    // and 15 are the same place. Frame and target agree for arm, hook and turn, which means the
    // crane has nothing to do.
    EXPECT_EQ(b.armFrame, 15 << 16);
    EXPECT_EQ(b.armTarget, 15);
    EXPECT_EQ(b.hookFrame, 30 << 16);
    EXPECT_EQ(b.hookTarget, 30);
    EXPECT_DOUBLE_EQ(b.turn, 1.57);
    EXPECT_DOUBLE_EQ(b.turnTarget, 1.57);
    EXPECT_EQ(b.gondolaPresent, 1);
    EXPECT_EQ(b.gondolaStage, 60);
    EXPECT_EQ(b.gauge, 25);
    EXPECT_EQ(b.heroAboard, 0);
}

TEST_F(KzStage390, TheCranePanelsOrderSetsTheTargetsByReachTurnAndHook) {
    const struct {
        const char* what;
        int32_t reach;
        int32_t turn;
        int32_t choice;
        int32_t armTarget;
        // The expected heights belong to the whole order, not to the reach alone. Reach 50 with a
        // turn of 100 and choice 0 brings the hook over the gondola, and then the height comes
        // from the gondola itself instead of a fixed number.
        double hookHeight; // < 0: the gondola's ring
        int32_t hookTarget;
    } cases[] = {
        {"no reach gives frame 2, not 0", 0, 0, 1, 2, 47.5, 10},
        {"half the reach gives frame 19", 50, 10, 0, 19, 29.5, 0},
        {"45 with a full turn lowers only to 29.5", 45, 100, 1, 18, 29.5, 10},
        {"10 lowers to 47.5", 10, 100, 1, 4, 47.5, 10},
        {"over the gondola down to its ring", 50, 100, 0, 19, -1.0, 0},
        {"a value beyond the page's range is taken to its end", 400, -20, 1, 30, 29.5, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Enter();
        Frames(1);
        OrderCrane(c.reach, c.turn, c.choice);
        EXPECT_EQ(Beach().armTarget, c.armTarget);
        // The panel's turn runs from 0 to 100 and is multiplied by 0.024: 100 gives 2.4, 10 gives
        // 0.24, and -20 is first raised to 0.
        EXPECT_DOUBLE_EQ(Beach().turnTarget, std::clamp(c.turn, 0, 100) * 0.024);
        // No real height in the table is negative, so -1 can mark the row whose target has to be
        // read from the room.
        if (c.hookHeight >= 0.0) {
            EXPECT_DOUBLE_EQ(Beach().hookHeightTarget, c.hookHeight);
        } else {
            KzWorldObject* gondola = Gondola();
            ASSERT_NE(gondola, nullptr);
            // The ring lies 8 units above the gondola's own position. The gondola must not have
            // moved since the order, and so no frame is run between the two.
            EXPECT_DOUBLE_EQ(Beach().hookHeightTarget,
                             dynamic_cast<KzModelObject*>(gondola)->position.z + 8.0);
        }
        EXPECT_EQ(Beach().hookTarget, c.hookTarget);
        EXPECT_EQ(Beach().craneOrderPending, 1);
        EXPECT_EQ(game->hero->busy, 1) << "the crane holds the hero";
    }
}

TEST_F(KzStage390, ClosingTheHookOnTheRingLiftsAndDeliversTheGondolaByItself) {
    Enter();
    Frames(1);
    // The same order as the row over the gondola in the table above: reach 50, full turn, hook
    // closed.
    OrderCrane(50, 100, 0);
    // The crane's moves are rates per ms: long frames step them quickly.
    bool held = false;
    // At most 400 steps of 100 ms, 40 seconds in all. The flag ends the loop, so a delivery that
    // does not come fails below instead of running on.
    for (int i = 0; i < 400 && !Flag(kGotGondola); ++i) {
        Pass(100);
        // Remembered at each step, because the hold is given up again at the delivery and a look
        // after the loop would find 0.
        held = held || Beach().gondolaHeld != 0;
    }
    EXPECT_TRUE(held) << "the hook closed on the ring";
    EXPECT_TRUE(Flag(kGotGondola)) << "delivered";
    EXPECT_EQ(Beach().gondolaHeld, 0);
    EXPECT_EQ(Beach().craneOrderPending, 0);
    EXPECT_EQ(game->hero->busy, 0);
    Frames(1);
    EXPECT_TRUE(SaidKey("390 45 8 52 1"));
    trace.Take();
    // A second click on the crane's panel after the delivery says a line instead of taking a new
    // order.
    EXPECT_EQ(Handle(kKzEventAct, 72), 0);
    Frames(1);
    EXPECT_TRUE(SaidKey("390 45 8 8 1")) << "the crane has done its work";
}

TEST_F(KzStage390, TheCranesRopeHangsFromTheArmToTheHookAndGoesWithTheRoom) {
    Enter();
    Frames(1);
    KzFreeModel* hook = Model(640);
    ASSERT_NE(hook, nullptr);
    auto* rope = static_cast<KzCastEffect*>(game->hero->attachedEffect);
    ASSERT_NE(rope, nullptr) << "the hero's line is the rope";
    EXPECT_EQ(rope->width, 1.5);
    EXPECT_EQ(rope->first, hook->position);
    // At rest both ends lie at the hook, so the rope has no length until the hook is let down.
    EXPECT_EQ(rope->second, hook->position);
    EXPECT_NE(game->hero->motion.animation, KzSpellMgr::kCastAnimation) << "no casting pose at set-up";

    // Over the gondola: the arm turns and reaches with the rope gathered at
    // the hook, then the hook goes down on the rope from the arm's tip.
    OrderCrane(50, 100, 0);
    int32_t gathered = 0;
    int32_t hanging = 0;
    // Ends when the order is done or the gondola is on the hook, since the two movements looked at
    // here come before that.
    for (int i = 0; i < 400 && Beach().craneOrderPending != 0 && Beach().gondolaHeld == 0; ++i) {
        // The state before the step. Comparing it with the state afterwards tells which movement
        // the step held, and so which shape the rope must have.
        const double turn = Beach().turn;
        const int32_t arm = Beach().armFrame;
        const double height = hook->position.z;
        Pass(100);
        // The rope must be moved, not ended and made again, so the effect has to stay the same
        // object throughout.
        ASSERT_EQ(game->hero->attachedEffect, rope);
        EXPECT_EQ(rope->second, hook->position);
        // While the arm turns or reaches, both ends stay at the hook. This case is tested first,
        // so a step in which the hook's height changes as well still counts as a movement of the
        // arm.
        if (Beach().turn != turn || Beach().armFrame != arm) {
            EXPECT_EQ(rope->first, hook->position);
            ++gathered;
        } else if (hook->position.z != height) {
            EXPECT_EQ(rope->first.x, hook->position.x);
            EXPECT_EQ(rope->first.y, hook->position.y);
            EXPECT_GT(rope->first.z, hook->position.z) << "the tip is above the hook";
            ++hanging;
        }
    }
    // Without these two counts the test would also pass if the crane had not moved at all and
    // neither branch had been entered.
    EXPECT_GT(gathered, 0);
    EXPECT_GT(hanging, 0);

    // Leaving ends the line; coming back makes it again at the hook.
    LeaveAndReturn([this] { EXPECT_EQ(game->hero->attachedEffect, nullptr); });
    Frames(1);
    // Both the effect and the hook are fetched again, since the room was left and what the old
    // pointers named went with it.
    auto* again = static_cast<KzCastEffect*>(game->hero->attachedEffect);
    ASSERT_NE(again, nullptr);
    ASSERT_NE(Model(640), nullptr);
    EXPECT_EQ(again->second, Model(640)->position);
}

TEST_F(KzStage390, AGrabBesideTheRingReturnsTheCraneToRestAndTheControls) {
    Enter();
    Frames(1);
    // Reach 20 without a turn closes the hook where no ring hangs. The order must then end without
    // a hold, and the targets go back to the rest values 15 and 1.57.
    OrderCrane(20, 0, 0);
    for (int i = 0; i < 400 && Beach().craneOrderPending != 0; ++i) {
        Pass(100);
    }
    EXPECT_EQ(Beach().craneOrderPending, 0);
    EXPECT_EQ(Beach().gondolaHeld, 0);
    EXPECT_FALSE(Flag(kGotGondola));
    EXPECT_EQ(Beach().armTarget, 15);
    EXPECT_DOUBLE_EQ(Beach().turnTarget, 1.57);
    // The panel comes back two seconds after the crane stops.
    for (int i = 0; i < 200 && game->hero->busy != 0; ++i) {
        Pass(100);
    }
    EXPECT_EQ(game->hero->busy, 0);
}

TEST_F(KzStage390, TheWingsFlightLandsOnTheBeachAndGoesOnToTheMapAfterTheFade) {
    scenario.previousRoom = 400;
    // Flag 226 together with the laboratory as the room left starts the flight. Without the flag
    // the same arrival is an ordinary one by the far side.
    scenario.flags = {{226, true}};
    Enter();
    ASSERT_EQ(RoomNumber(), 390);
    Frames(2);
    EXPECT_GT(game->hero->busy, 0) << "the flight holds the controls";
    EXPECT_NE(Model(115), nullptr) << "the wings";
    int32_t landedAt = -1;
    int32_t changedAt = -1;
    int32_t elapsed = 0;
    bool music = false;
    for (; elapsed < 40000 && changedAt < 0; elapsed += 100) {
        Pass(100);
        music = music || Played(70079);
        // The landing is noted once, and only while the room is still the beach, whose record
        // holds the mark.
        if (landedAt < 0 && RoomNumber() == 390 && Beach().wingsLanded != 0) {
            landedAt = elapsed;
        }
        // The change may show as a new room number or as a line of the trace naming room 900.
        // Either is enough to end the wait.
        if (RoomNumber() != 390 || !Lines("room 900").empty()) {
            changedAt = elapsed;
        }
    }
    EXPECT_TRUE(music);
    ASSERT_GE(landedAt, 0);
    ASSERT_GE(changedAt, 0);
    // The fade starts 7.36 s after the landing and the map comes as it ends.
    EXPECT_NEAR(changedAt - landedAt, 7360 + 1500, 400);
}

TEST_F(KzStage390, TheBrokenBrakeLeverIsKickedIntoTheWaterAndStaysThere) {
    Enter();
    Frames(1);
    // The second model with the number 638. The first is the power lever, which the same event
    // would pull instead.
    KzFreeModel* lever = Model(638, 1);
    ASSERT_NE(lever, nullptr);
    EXPECT_EQ(HandleOn(kKzEventAct, lever), 0);
    KzConversationPage* talk = Talk();
    ASSERT_NE(talk, nullptr);
    ASSERT_NE(talk->hook, nullptr);
    // The kick is a topic of the talk, so the test gives the reply the page would give and then
    // closes the page itself.
    EXPECT_EQ(TalkReply(kKzTalkChosen, 58, 4, 47, 0), 1);
    services->CloseTopPage();
    // The lever counts as gone from the moment of the reply, before its flight has run.
    EXPECT_EQ(Beach().oldBrakeGone, 1);
    bool flew = false;
    // The flying mark is 0 before the flight as well as after it, so the loop may end only once
    // the lever has been seen in the air.
    for (int i = 0; i < 100 && !(flew && Beach().oldBrakeFlying == 0); ++i) {
        Pass(100);
        flew = flew || Beach().oldBrakeFlying != 0;
    }
    EXPECT_TRUE(flew);
    EXPECT_EQ(Beach().oldBrakeFlying, 0);
    EXPECT_TRUE(Played(60626)) << "the splash";
    // The model is hidden and not removed: the pointer from the start of the test still serves to
    // ask it.
    EXPECT_EQ(lever->shown, 0);
    EXPECT_EQ(game->hero->busy, 0);
}

TEST_F(KzStage390, TheLaunchRaisesTheGondolaAndGoesOnToTheMap) {
    scenario.flags = {{kGotGondola, true}};
    EnterWithRecord([](KzBeachState& b) { b.gondolaStage = 67; });
    Frames(1);
    KzWorldObject* gondola = Gondola();
    ASSERT_NE(gondola, nullptr);
    // Gondola gives the general kind of object; the height is read through the model object it
    // also is.
    const double start = dynamic_cast<KzModelObject*>(gondola)->position.z;
    EXPECT_EQ(HandleOn(kKzEventUseItem, gondola, 104), 0);
    double highest = start;
    bool left = false;
    for (int i = 0; i < 400 && !left; ++i) {
        Pass(100);
        // Once the room is left the gondola may be gone, so it is looked up at each step and
        // measured just while the beach is still the room.
        if (RoomNumber() == 390 && Gondola() != nullptr) {
            highest = std::max(highest, dynamic_cast<KzModelObject*>(Gondola())->position.z);
        }
        // Any of three signs ends the wait: another room number, a change still pending, or the
        // trace naming room 900.
        left = RoomNumber() != 390 || PendingRoomChange().has_value() || !Lines("room 900").empty();
    }
    EXPECT_TRUE(left);
    EXPECT_GT(highest, start + 1.0) << "it rose";
    // Read from the game state, so it can be asked after the room itself has been left. The flown
    // gondola must not lie on the beach at the next visit.
    EXPECT_EQ(Beach().gondolaPresent, 0);
}

TEST_F(KzStage390, TheHeroJumpsIntoTheFerryAtTheFarStageRidesAndJumpsOutOntoIt) {
    // From the laboratory the ferry starts at the far side, where the hero stands too.
    scenario.previousRoom = 400;
    Enter();
    Frames(2);
    ASSERT_EQ(Beach().boatAtFarSide, 1);
    KzFreeModel* boat = Model(636);
    ASSERT_NE(boat, nullptr);
    KzRoomEvent query;
    query.kind = KzQueryOf(kKzEventAct);
    query.object = boat;
    // The query and the act are two steps: the query answers 1 and names the entry point to walk
    // to, and the act then starts the jump.
    EXPECT_EQ(Room()->HandleEvent(KzQueryOf(kKzEventAct), &query), 1);
    EXPECT_EQ(query.entryPoint, 22) << "the hero walks to the far stage first";
    EXPECT_EQ(HandleOn(kKzEventAct, boat), 0);
    // Up to 2 seconds for the jump. The hero counts as aboard at its end, not at the click.
    for (int i = 0; i < 100 && Beach().heroAboard == 0; ++i) {
        Frames(1);
    }
    ASSERT_EQ(Beach().heroAboard, 1);
    EXPECT_EQ(boat->clickable, 0);
    EXPECT_NE(game->hero->keyboardHook, nullptr) << "no walking out of the ferry by the keys";
    Frames(5);
    // The seat lies 15 units below the ferry's position and goes with it, so the height is
    // compared with where the ferry is now.
    EXPECT_NEAR(game->hero->position.z, boat->position.z - 15.0, 1.0) << "seated";
    // While aboard, walking clicks are ignored and a wrong side refused.
    EXPECT_EQ(Handle(KzQueryOf(kKzEventWalk), 0), 0);
    EXPECT_EQ(Handle(KzQueryOf(kKzEventAct), 5), 0);
    // A refused side and an accepted one both return 0, so the mark for the jump, together with
    // the hero still being aboard, is what tells them apart. Spot 5 is the other stage; spot 12,
    // used next, is the one the ferry lies at.
    EXPECT_EQ(Beach().leavingJump, 0);
    trace.Take();
    EXPECT_EQ(Handle(KzQueryOf(kKzEventAct), 12), 0);
    for (int i = 0; i < 100 && Beach().heroAboard != 0; ++i) {
        Frames(1);
    }
    EXPECT_EQ(Beach().heroAboard, 0);
    EXPECT_TRUE(Flag(694)) << "the first landing on the far stage";
    Frames(2);
    EXPECT_EQ(game->hero->busy, 0);
    // The key hook and the click lock last as long as the ride. Both must be undone after landing,
    // or the hero could not walk by the keys and the ferry could not be boarded again.
    EXPECT_EQ(game->hero->keyboardHook, nullptr);
    EXPECT_EQ(boat->clickable, 1);
}

TEST_F(KzStage390, TheFerryCannotBeBoardedWhileItSails) {
    EnterWithRecord([](KzBeachState& b) {
        // A ferry under way needs the whole set: brake off, lever up, power on and moving. The
        // record goes through a load, which would reset a power mark that disagrees with the
        // lever.
        b.brakeSet = 0;
        b.powerLeverDown = 0;
        b.powerOn = 1;
        b.boatMoving = 1;
    });
    Frames(2);
    KzFreeModel* boat = Model(636);
    ASSERT_NE(boat, nullptr);
    KzRoomEvent act;
    act.kind = kKzEventAct;
    act.object = boat;
    EXPECT_EQ(Room()->HandleEvent(kKzEventAct, &act), 1);
    // The refusal is given through the event: the distance is set so large that the ferry counts
    // as out of reach, and no jump is begun.
    EXPECT_DOUBLE_EQ(act.distance, 1000000.0) << "too far";
    EXPECT_EQ(Beach().boardingJump, 0);
}

TEST_F(KzStage390, TheGondolaRocksInTheWaterAndTheFerrySwaysNowAndThenWithACreak) {
    Enter();
    Frames(1);
    KzWorldObject* gondola = Gondola();
    KzFreeModel* boat = Model(636);
    ASSERT_NE(gondola, nullptr);
    ASSERT_NE(boat, nullptr);
    auto* model = static_cast<KzModelObject*>(gondola);
    // The lowest and highest places seen over 250 frames, 5 seconds, give the whole span of the
    // rocking. It must be more than 0.2 and at most 0.6.
    double low = model->position.z;
    double high = low;
    bool swayed = false;
    for (int frame = 0; frame < 250; ++frame) {
        Frames(1);
        low = std::min(low, model->position.z);
        high = std::max(high, model->position.z);
        const bool tilted = Block().boatTilted != 0;
        // A tilted ferry has an angle of its own, so the angle counts as a sway only when the
        // ferry is not tilted. The limit of 0.3 holds in both cases.
        swayed = swayed || (!tilted && boat->angleX != 0.0);
        ASSERT_LE(std::abs(boat->angleX), 0.3 + 1e-9);
    }
    EXPECT_GT(high - low, 0.2) << "the gondola rocks";
    EXPECT_LE(high - low, 0.6 + 1e-6);
    EXPECT_TRUE(swayed) << "the set-up's sway";
    // The next sway comes within ten seconds of the first one's end, creaking.
    EXPECT_TRUE(FramesUntil([this] { return Played(60577); }, 600)) << "the creak";
    // Between sways the ferry lies level (or at its tilt).
    for (int i = 0; i < 60 && boat->angleX != 0.0 && Block().boatTilted == 0; ++i) {
        Frames(1);
    }
    EXPECT_TRUE(boat->angleX == 0.0 || Block().boatTilted != 0);
}

TEST_F(KzStage390, AtTheLookoutWithThePowerOnTheWindTakesTheHeroesHatOnce) {
    Enter();
    Frames(1);
    // The wind blows only with the power on. The mark is set straight in the live record, with no
    // load in between to compare it with the lever.
    Beach().powerOn = 1;
    KzHero* hero = game->hero;
    hero->position.x = -144.2;
    hero->position.y = 131.7;
    hero->position.z = 10.0;
    // The throw is aimed by the pull of the hero's region (here five times
    // the beach's).
    KzRegion* region = services->regions->Region(hero->region);
    ASSERT_NE(region, nullptr);
    // The pull must be in place before the frame that flings the hat, since the speed is worked
    // out from it at that moment.
    region->gravity = 0.01;
    trace.Take();
    Frames(1);
    KzSceneModel* model = hero->SceneModel();
    ASSERT_NE(model, nullptr);
    // The hat is made up of parts 6, 7 and 8 of the hero's model. They are hidden on him at the
    // same time as a loose piece appears in the room.
    for (int32_t part : {6, 7, 8}) {
        EXPECT_EQ(model->IsPartShown(part), 0) << part;
    }
    KzFragmentObject* hat = nullptr;
    KzForEach<KzWorldObject>(RoomObjects(), [&](KzWorldObject* object) {
        hat = hat != nullptr ? hat : dynamic_cast<KzFragmentObject*>(object);
    });
    ASSERT_NE(hat, nullptr);
    // About 5 units a ms up under that pull (1 under the beach's); the low
    // sky may have turned it back already.
    EXPECT_GT(std::abs(hat->velocity.z), 3.0);
    region->gravity = 0.002; // the beach's again for the rest
    // The beach's low sky keeps the part from the viewer: it falls and goes
    // by itself. The hero comes back to the lookout: nothing more is flung.
    Frames(400);
    for (int32_t part : {6, 7, 8}) {
        // The parts are put back on by hand. A second throw would hide them again, so they are
        // what shows whether one happened.
        model->SetPartShowCount(part, 1);
    }
    // Steps 4.2 units aside and then back, so that the hero really arrives at the lookout a second
    // time instead of having stood there all along.
    hero->position.x = -140.0;
    Frames(5);
    hero->position.x = -144.2;
    Frames(5);
    EXPECT_EQ(model->IsPartShown(6), 1) << "once a visit";
}
