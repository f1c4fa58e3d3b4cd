/*
 * Drives characters through a small room in frames of 20 ms and checks where they go, which
 * commands they take and what they report. Most tests give a hero at entry 0 a command or start a
 * script, then step frames until the command ends or a condition holds, and compare position,
 * regions and frame counts with values worked out from the geometry. Regions are cells 10 units
 * wide; entry 0 lies at (5, 15), entry 1 at (45, 15), with a blocked cell between them. The last
 * test needs no room: it hands raw property bytes to a remote hero.
 */
#include "tests/game/world/characters/KzCharacterFixture.h"

#include "game/frame/KzExceptions.h"
#include "game/frame/KzMath.h"
#include "game/frame/KzByteWriter.h"
#include "game/world/KzNpc.h"
#include "game/world/KzRemoteHero.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <vector>

namespace {

class KzCharacterWalk : public KzCharacterRoom {
protected:
    // The hero member is declared further down but is built before this body runs, so it can join
    // the room here.
    KzCharacterWalk() { Join(hero, 0); }
    // Frames of the command that runs now, noting the regions passed.
    int Run() {
        // The region is noted before the end is tested, so the region of the last frame is
        // included. The result is the number of frames, which tests multiply by 20 for
        // milliseconds.
        return FramesUntil([this] {
            visited.insert(hero.region);
            return hero.RunningCommand() < 0;
        });
    }
    KzHero hero{1, 10, "hero"};
    // Grows over successive runs; a test that looks at a second walk has to clear it first.
    std::set<int32_t> visited;
};

TEST_F(KzCharacterWalk, AWalkBetweenEntryPointsGoesAroundTheBlockAndEndsWithTheHeading) {
    EXPECT_EQ(hero.region, TestCellRegion(0, 1));
    ASSERT_EQ(hero.MoveToLocation(1), 1);
    const int frames = Run();
    EXPECT_LT(frames, 2000);
    EXPECT_NEAR(hero.position.x, 45.0, 1e-6);
    EXPECT_NEAR(hero.position.y, 15.0, 1e-6);
    EXPECT_EQ(hero.region, TestCellRegion(4, 1));
    EXPECT_DOUBLE_EQ(hero.heading, KzMath::halfPi);
    EXPECT_EQ(visited.count(TestCellRegion(2, 1)), 0u); // blocked
    EXPECT_EQ(visited.count(TestCellRegion(2, 0)), 0u); // soft-blocked
    // The way round leads through row 2: along to (20, 20), past the blocked cell to (30, 20), and
    // back down to (45, 15).
    EXPECT_EQ(visited.count(TestCellRegion(2, 2)), 1u);
    // Path length 2 x hypot(15, 5.01) + 10 at 0.005 units per ms, 20 ms a frame,
    // then the turn from the last leg's heading to pi / 2.
    const double walk = (2.0 * std::hypot(15.0, 5.0) + 10.0) / (0.005 * 20.0);
    // The last leg drops 5 units in y over 15 in x, a heading of about -0.32, so the turn to pi /
    // 2 covers about 1.89 radians.
    const double turn = (KzMath::halfPi - std::atan2(-5.0, 15.0)) / (KzCharacter::kTurnRate * 20.0);
    // The path is about 41.62 units at 0.1 a frame, some 416 frames. The margin of 3 covers the
    // corner offset and the rounding of walk and turn to whole frames.
    EXPECT_NEAR(frames, walk + turn, 3);
    EXPECT_EQ(hero.motion.movement, 0.0);
}

TEST_F(KzCharacterWalk, CrossingATriggerEdgeReachesTheRoomOnceAndTheHeroSwitchesTheView) {
    hero.MoveToLocation(1);
    Run();
    // Stops the test if no event came, since the next lines read element 0.
    ASSERT_EQ(room.objectEvents.size(), 1u);
    EXPECT_EQ(room.objectEvents[0].first, &hero);
    EXPECT_EQ(room.objectEvents[0].second, 7);
    EXPECT_EQ(room.views, std::vector<int32_t>{1});
}

TEST_F(KzCharacterWalk, ACharacterThatIgnoresSoftBlocksTakesTheShorterSide) {
    KzNpc walker(2, 5, "walker");
    Join(walker, 0);
    walker.SetIgnoreSoftBlocks(1);
    walker.MoveToLocation(1);
    std::set<int32_t> passed;
    FramesUntil([&] {
        passed.insert(walker.region);
        return walker.RunningCommand() < 0;
    });
    EXPECT_NEAR(walker.position.x, 45.0, 1e-6);
    EXPECT_EQ(passed.count(TestCellRegion(2, 1)), 0u);
    // The corners of the blocked cell at y 10 and y 20 both lie 5 units from the line y 15, so the
    // two ways are equally long. Either is accepted, but not both.
    EXPECT_EQ(passed.count(TestCellRegion(2, 0)) + passed.count(TestCellRegion(2, 2)), 1u);
    EXPECT_TRUE(room.views.empty()); // only the hero switches views
    // Gravity off makes the partner word ignore soft blocks; on again, not.
    walker.SetGravity(1);
    // SetIgnoreSoftBlocks(1) from above does not outlast this: both setters decide the same rule,
    // and the later call wins.
    EXPECT_FALSE(walker.MoveRules().ignoreSoftBlocks);
    walker.SetGravity(0);
    EXPECT_TRUE(walker.MoveRules().ignoreSoftBlocks);
}

TEST_F(KzCharacterWalk, TheArrivalCallbackRunsOnceWhenTheWalkEnds) {
    // The callback is a plain function pointer, so its lambda can capture nothing and reports
    // through statics. They are set again below because statics outlive a single run of the test.
    static int arrivals = 0;
    static intptr_t seen = 0;
    arrivals = 0;
    hero.SetArrivalCallback(
        [](KzHero*, intptr_t argument) {
            ++arrivals;
            seen = argument;
        },
        42);
    hero.MoveToLocation(1);
    Run();
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(seen, 42);
    // A turn is a command too and runs to its end, yet it must not count as another arrival.
    hero.FaceHeading(0.0);
    Run();
    EXPECT_EQ(arrivals, 1);
}

TEST_F(KzCharacterWalk, AWalkIntoABlockedRegionIsRefused) {
    KzLocation inside;
    inside.position = KzVector(25, 15, 0);
    // (25, 15) is the middle of the blocked cell. The refusal comes from the call itself, before a
    // frame runs, and leaves no command behind.
    EXPECT_EQ(hero.MoveToPoint(inside.position, -1), 0);
    EXPECT_EQ(hero.RunningCommand(), -1);
    // Blocking the way while walking stops the walk at the edge.
    hero.MoveToLocation(1);
    // The order matters: the route through (2, 2) is taken while that cell is open, and the block
    // is met in the middle of the walk. The cell begins at x 20, hence the limit below.
    regions.BlockRegion(TestCellRegion(2, 2));
    Run();
    EXPECT_LT(hero.position.x, 20.0 + 1e-6);
}

TEST_F(KzCharacterWalk, CommandsOutsideTheTableAreFatalAndLowerPrioritiesAreRefused) {
    EXPECT_THROW(hero.ExecuteCommand(KzCommand{302, 0, 0, nullptr}, 0), Kz::Fatal);
    try {
        hero.ExecuteCommand(KzCommand{-1, 0, 0, nullptr}, 0);
    } catch (const Kz::Fatal& fatal) {
        EXPECT_STREQ(fatal.Message(), "KzCharacter::ExecuteCommand");
        EXPECT_STREQ(fatal.Detail(), "Undefined command");
    }
    // Dying raises the priority that later commands must match, so the walk and command 28 are
    // refused until SetCommandPriority(0) lowers it.
    EXPECT_EQ(hero.ExecuteCommand(KzCommand{kKzCmdDie, 0, 0, nullptr}, 0), 1);
    EXPECT_EQ(hero.MoveToLocation(1), 0);
    EXPECT_EQ(hero.ExecuteCommand(KzCommand{28, 0, 0, nullptr}, 0), 0);
    hero.SetCommandPriority(0);
    EXPECT_EQ(hero.MoveToLocation(1), 1);
    // The remaining command programs are taken and end at once.
    EXPECT_EQ(hero.ExecuteCommand(KzCommand{290, 0, 0, nullptr}, 0), 1);
    // No frame has run since the call, so the program ended inside it. The walk it replaced does
    // not resume.
    EXPECT_EQ(hero.RunningCommand(), -1);
}

TEST_F(KzCharacterWalk, ALowStopIsRefusedWhileTheControllerAllowsNone) {
    hero.motion.allowsStop = 0;
    EXPECT_EQ(hero.ExecuteLowCommand(KzCommand{28, 0, 0, nullptr}), 0);
    EXPECT_EQ(hero.ExecuteLowCommand(KzCommand{0, 0, 0, nullptr}), 1);
    // Motion codes move the character along its heading with the controller's speed.
    hero.heading = 0.0;
    hero.ExecuteLowCommand(KzCommand{2, 0, 0, nullptr});
    EXPECT_EQ(hero.motion.movement, hero.motion.speeds[1]);
    Frame();
    // Speeds are in units per millisecond and heading 0 points along x, so one frame adds the
    // speed times 20 to the starting x of 5.
    EXPECT_NEAR(hero.position.x, 5.0 + hero.motion.speeds[1] * 20.0, 1e-9);
    EXPECT_NEAR(hero.velocity.x, hero.motion.speeds[1], 1e-12);
}

// The completion record counts the commands that ended.
struct Counter : KzCallback {
    // The base is built first with an empty argument; the body then points it at this object's own
    // count. The record must therefore stay where it is while a command holds it.
    Counter() : KzCallback([](void*, KzCallbackArg a) { ++*reinterpret_cast<int*>(a); }, 0) {
        argument = reinterpret_cast<KzCallbackArg>(&count);
    }
    int count = 0;
};

TEST_F(KzCharacterWalk, TheCompletionRecordRunsWhenTheCommandEndsOrIsReplaced) {
    Counter done;
    hero.ExecuteCommand(KzCommand{27, 29, 0, &done}, 0);
    EXPECT_EQ(done.count, 0);
    const int frames = Run();
    EXPECT_EQ(done.count, 1);
    EXPECT_EQ(frames, 14 * 50 / 20); // animation 29 has 14 frames of 50 ms
    hero.ExecuteCommand(KzCommand{27, 29, 0, &done}, 0);
    hero.MoveToLocation(1);
    // No frame has run since the second animation began, so this completion comes from the walk
    // taking its place.
    EXPECT_EQ(done.count, 2);
}

TEST_F(KzCharacterWalk, AScriptOnTheHeroWalksFacesAnimatesAndWaitsInItsFrames) {
    KzScript* script = new KzScript(10);
    int endedAt = -1;
    static int* ended = nullptr;
    static KzManualRunner* clock = nullptr;
    ended = &endedAt;
    clock = &runner;
    script->AddWalkToEntryPosition(kKzFromStart, 0, &hero, 1);
    script->AddFaceHeading(kKzAfterPrevious, 0, &hero, KzMath::pi);
    script->AddAnimate(kKzAfterPrevious, 0, &hero, 29, 0);
    script->AddNoOp(kKzAfterPrevious, 200);
    script->AddCall(kKzAfterPrevious, 0, [](KzScriptAtom*) -> uint32_t {
        *ended = clock->now;
        return kKzAtomDone;
    });
    script->Start();
    FramesUntil([&] { return endedAt >= 0; }, 3000);
    ASSERT_GE(endedAt, 0);
    const double walk = (2.0 * std::hypot(15.0, 5.0) + 10.0) / 0.005;
    // The plain difference is about 3.46 radians, more than half a circle. The remainder brings it
    // to about -2.82, the shorter way round, which is how the hero turns.
    const double turn = std::fabs(std::remainder(KzMath::pi - std::atan2(-5.0, 15.0), KzMath::twoPi)) /
                        KzCharacter::kTurnRate;
    // 700 is animation 29, 14 frames of 50 ms, and 200 is the wait. The margin of 80 ms is four
    // frames.
    EXPECT_NEAR(endedAt, walk + turn + 700 + 200, 80); // each step in whole frames
    // Pi and -pi are the same heading, so the sign is left out.
    EXPECT_DOUBLE_EQ(std::fabs(hero.heading), KzMath::pi);
    EXPECT_NEAR(hero.position.x, 45.0, 1e-6);
}

TEST_F(KzCharacterWalk, ScriptActionsCommandCharactersAndBlockRegions) {
    KzNpc post(4, 1, "post");
    // The post does not join the room; position and region are set by hand, and they must agree:
    // (15, 25) lies in cell (1, 2).
    post.position = KzVector(15, 25, 0);
    post.region = TestCellRegion(1, 2);
    KzScript* script = new KzScript(10);
    script->AddCommand(kKzFromStart, 0, &hero, kKzCmdWalkTo, &post);
    script->AddBlockRegion(kKzAfterPrevious, 0, TestCellRegion(0, 0));
    script->AddSoftBlockRegion(kKzAfterPrevious, 0, TestCellRegion(2, 1));
    script->AddFaceObject(kKzAfterPrevious, 0, &hero, &post);
    script->Start();
    const int frames =
        FramesUntil([&] { return regions.Region(TestCellRegion(2, 1))->flags == kKzRegionSoftBlock; });
    EXPECT_LT(frames, 300);
    EXPECT_NEAR(hero.position.x, 15.0, 1e-6);
    EXPECT_NEAR(hero.position.y, 25.0, 1e-6);
    EXPECT_EQ(regions.Region(TestCellRegion(0, 0))->flags, static_cast<uint32_t>(kKzRegionBlock));
    // Writing the position leaves the region as it was; the script's first step looks it up, while
    // region 0 is still blocked.
    hero.position = KzVector(5, 5, 0);
    KzScript* again = new KzScript(4);
    again->AddUpdateRegion(kKzFromStart, 0, &hero);
    again->AddUnblockRegion(kKzAfterPrevious, 0, TestCellRegion(0, 0));
    again->Start();
    Frame();
    Frame();
    EXPECT_EQ(hero.region, 0);
    EXPECT_EQ(regions.Region(0)->flags, 0u);
}

TEST_F(KzCharacterWalk, AHeroTakenOffTheMapWalksStraightThroughTheBlockUntilItsRegionIsLookedUp) {
    KzScript* script = new KzScript(4);
    script->AddClearRegion(kKzFromStart, 0, &hero);
    script->AddWalkToEntryPosition(kKzAfterPrevious, 0, &hero, 1);
    script->AddUpdateRegion(kKzAfterPrevious, 0, &hero);
    script->Start();
    double drift = 0.0;
    const int frames = FramesUntil([&] {
        visited.insert(hero.region);
        drift = std::max(drift, std::fabs(hero.position.y - 15.0));
        return hero.region == TestCellRegion(4, 1);
    });
    EXPECT_NEAR(hero.position.x, 45.0, 1e-6);
    EXPECT_EQ(drift, 0.0) << "the line from entry 0 to entry 1, through the blocked cell";
    // The starting cell is missing because the script clears the region before the first look. The
    // cells walked over are missing too: the region stays -1 until the last step looks it up.
    EXPECT_EQ(visited, (std::set<int32_t>{-1, TestCellRegion(4, 1)}));
    // 40 units straight at 0.1 a frame make 400 frames, against about 416 for the way round.
    EXPECT_NEAR(frames, 40.0 / (0.005 * 20.0), 3);
    EXPECT_FALSE(hero.OffMap());

    // Back on the map, the next walk goes round the block again.
    visited.clear();
    ASSERT_EQ(hero.MoveToLocation(0), 1);
    Run();
    EXPECT_EQ(visited.count(TestCellRegion(2, 1)), 0u);
    EXPECT_EQ(visited.count(TestCellRegion(2, 2)), 1u);
}

TEST_F(KzCharacterWalk, APlacementPutsAHeroTakenOffTheMapBackOnIt) {
    KzScript* script = new KzScript(1);
    script->AddClearRegion(kKzFromStart, 0, &hero);
    script->Start();
    Frame();
    ASSERT_TRUE(hero.OffMap());
    KzLocation at;
    at.position = KzVector(5, 5, 0);
    // With no region given, SetPosition has to find it from the position: (5, 5) is in region 0.
    at.region = -1;
    hero.SetPosition(at, 0);
    EXPECT_EQ(hero.region, 0);
    // Standing off the map later, by the map's own look-up, is not a
    // script's clear: its next walk follows the map again.
    hero.region = -1;
    // OffMap is a state of its own and not a test for region -1, so setting the region by hand
    // does not bring the straight walks back.
    EXPECT_FALSE(hero.OffMap());
}

TEST_F(KzCharacterWalk, CanSeeNeedsTheFrontARangeAndAShownTarget) {
    KzNpc other(3, 1, "other");
    Join(other, 1);
    hero.heading = 0.0;
    // The other stands 40 units away along x, straight ahead at heading 0: within 100, beyond 30.
    // A second argument of 1 lifts the need to face it, but not the need for it to be shown.
    EXPECT_EQ(hero.CanSee(&other, 0, 100.0), 1);
    EXPECT_EQ(hero.CanSee(&other, 0, 30.0), 0);
    hero.heading = KzMath::pi;
    EXPECT_EQ(hero.CanSee(&other, 0, 100.0), 0);
    EXPECT_EQ(hero.CanSee(&other, 1, 100.0), 1);
    other.shown = 0;
    EXPECT_EQ(hero.CanSee(&other, 1, 100.0), 0);
    // The distance between two characters comes out 2 less than that between their positions; the
    // distance to a point has nothing taken off.
    EXPECT_DOUBLE_EQ(hero.DistanceBetween(other), 40.0 - 2.0);
    EXPECT_DOUBLE_EQ(hero.DistanceToPoint(KzVector(5, 25, 0)), 10.0);
}

} // namespace

namespace {

// What another machine says a hero wears comes from outside: a record too
// short for an id, an id that is no item (a spell, a number out of the
// table) counts as none.
TEST(KzPlayerEquipment, TheWornIdsOfAnotherMachineAreItemsOrNone) {
    struct Case {
        const char* name;
        std::vector<int32_t> sent;
        std::array<int32_t, 5> worn;
    };
    const Case cases[] = {
        {"all five", {101110, 101101, 101104, 101108, 101178}, {101110, 101101, 101104, 101108, 101178}},
        {"no items", {101500, -1, 101607, 4711, 101100}, {0, 0, 0, 0, 0}},
        {"short", {101110, 101101}, {101110, 101101, 0, 0, 0}},
        {"none", {}, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KzRemoteHero other(2);
        // Fills the slots with a value no case expects, so that a 0 afterwards must have been
        // written and is not left over.
        std::fill(std::begin(other.equipment), std::end(other.equipment), 7);
        KzByteWriter out;
        for (const int32_t id : c.sent) {
            out.I32(id);
        }
        // The length is in bytes, four to an id. The short case sends 8 bytes: two slots take
        // their ids, and the other three must become 0.
        other.ApplyProperty(KzPlayerCharacter::kEquipmentProperty, static_cast<int32_t>(out.Data().size()),
                            out.Data().empty() ? nullptr : out.Data().data());
        EXPECT_EQ(std::vector<int32_t>(std::begin(other.equipment), std::end(other.equipment)),
                  std::vector<int32_t>(c.worn.begin(), c.worn.end()));
    }
}

} // namespace
