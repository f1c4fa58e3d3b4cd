// The docks on entry: who stands on the quay by the time of day, the day,
// the raid and the session; the stages that choose their greetings; the
// loops of day and night; the regions the room closes; and the scenes an
// entry from the ship, the school, the water or the arrival plays.
#include "tests/scenes/city/stage210/KzDocksBench.h"

#include "game/world/Kz2DObject.h"
#include "game/world/KzCombatant.h"
#include "game/world/KzHero.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzStats.h"
#include "game/rooms/host/KzRoomView.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <string>

namespace {

using KindList = std::vector<int32_t>;

// The fixture adds nothing to KzDocks. TEST_F takes the suite's name from its class, so the empty
// class gives these tests a suite of their own.
class KzStage210Entry : public KzDocks {};

bool iHas(const KindList& kinds, int32_t kind) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

} // namespace

// A row lists who must be here and who must be away; a kind in neither list is not checked. After
// midnight on day 6, for example, nothing is claimed about kWorker2. Add a kind to one of the
// lists if its presence matters to a change.
TEST_F(KzStage210Entry, ThePeopleOfTheDocksFollowTheTimeTheDayTheRaidAndTheSession) {
    const struct {
        const char* when;
        double time;
        int32_t day;
        bool raid;
        bool network;
        KindList here;
        KindList away;
    } cases[] = {
        {"early morning", kEight, 2, false, false, {kTrader, kAgent, kWorker1, kWorker2}, {kNight, kBrawler}},
        {"after noon", kOne, 2, false, false, {kTrader, kWorker1, kWorker2}, {kAgent, kNight, kBrawler}},
        {"evening", kSeven, 2, false, false, {kBrawler}, {kTrader, kAgent, kWorker1, kWorker2, kNight}},
        {"after midnight on day 6", kThree, 6, false, false, {kNight}, {kTrader, kAgent, kWorker1, kBrawler}},
        {"after midnight on day 4", kThree, 4, false, false, {}, {kNight}},
        {"the raid at ten", kTen, 2, true, false, {kGuard}, {kTrader, kAgent, kWorker1, kWorker2}},
        {"a network game at ten", kTen, 2, false, true, {kTrader}, {kAgent, kWorker1, kWorker2, kBrawler}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        // Rebuilding the bench by hand gives the row a room of its own within one test, so people
        // and flags of the row before are not carried over. The scenario is filled after SetUp and
        // before Enter, because the entry is what reads it.
        TearDown();
        SetUp();
        scenario.timeOfDay = c.time;
        scenario.day = c.day;
        scenario.network = c.network;
        // Flag 247 is the raid. It is written for the false rows too, so a row does not lean on
        // the scenario's default.
        scenario.flags = {{247, c.raid}};
        Enter();
        Frames(1);
        const KindList kinds = Kinds();
        for (int32_t kind : c.here) {
            EXPECT_TRUE(iHas(kinds, kind)) << kind;
        }
        for (int32_t kind : c.away) {
            EXPECT_FALSE(iHas(kinds, kind)) << kind;
        }
    }
}

// Read from the rows, the order of the rules is: a network game gives 8, flag 403 without 404
// gives 6, then 382 gives 5, 406 gives 4, 411 gives 3, 394 without 395 gives 2, 564 gives 7, and
// nothing set gives 1. So {394, 395, 564} falls past the cancelled 394 to 7. Most rows set two
// flags at once, since one flag alone would not show which rule comes first.
TEST_F(KzStage210Entry, TheDockTradersStageIsTheFirstRuleOfHisFlagsThatHolds) {
    const struct {
        std::vector<std::pair<int32_t, bool>> flags;
        bool network;
        int32_t stage;
    } cases[] = {
        {{}, false, 1},
        {{{564, true}}, false, 7},
        {{{564, true}, {394, true}}, false, 2},
        {{{394, true}, {395, true}, {564, true}}, false, 7},
        {{{411, true}, {394, true}}, false, 3},
        {{{406, true}, {411, true}}, false, 4},
        {{{382, true}, {406, true}}, false, 5},
        {{{403, true}, {382, true}}, false, 6},
        {{{403, true}, {404, true}, {382, true}}, false, 5},
        {{{403, true}}, true, 8},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        scenario.flags = c.flags;
        scenario.network = c.network;
        Enter();
        // No frame is stepped before this, so the stage must be chosen by the entry itself.
        EXPECT_EQ(Block().traderStage, c.stage) << testing::PrintToString(c.flags);
    }
}

// Three flags have a partner that cancels their rule: 12 for 394, 14 for 407 and 16 for 18. Those
// rows set flag 11 as well, so a cancelled rule shows as 7 and not as the 1 of a hero with no
// flags. The row {18, 403} gives 6, which puts 18 before 403.
TEST_F(KzStage210Entry, ThePassageAgentsStageIsTheFirstRuleOfHisFlagsThatHolds) {
    const struct {
        std::vector<std::pair<int32_t, bool>> flags;
        int32_t stage;
    } cases[] = {
        {{}, 1},
        {{{11, true}}, 7},
        {{{11, true}, {394, true}}, 2},
        {{{11, true}, {394, true}, {12, true}}, 7},
        {{{411, true}}, 3},
        {{{407, true}}, 4},
        {{{407, true}, {14, true}, {11, true}}, 7},
        {{{403, true}}, 5},
        {{{18, true}, {403, true}}, 6},
        {{{18, true}, {16, true}, {11, true}}, 7},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        // The agent is on the quay at eight but gone by one, so the hour is set to have him made,
        // and his stage and greeting with him.
        scenario.timeOfDay = kEight;
        scenario.flags = c.flags;
        Enter();
        EXPECT_EQ(Block().agentStage, c.stage) << testing::PrintToString(c.flags);
        EXPECT_EQ(Block().agentGreeting, 1) << "made with his greeting armed";
    }
}

// Three visits, each with its own gate. The first stores its day, 6, in word1480 and sets flag 295
// on leaving; the second waits for 6 + 5 = 11 and sets 296 on leaving; the third needs no wait and
// sets 290, which ends the visits. The steps build on one another, so their order cannot be
// changed.
TEST_F(KzStage210Entry, TheNightCallerComesAfterDayFiveThenFiveDaysLaterThenOnceMore) {
    scenario.timeOfDay = kThree;
    scenario.day = 6;
    Enter();
    ASSERT_NE(Person(kNight), nullptr);
    EXPECT_EQ(Block().nightStage, 1);
    EXPECT_EQ(State().word1480, 6) << "the day of his first visit";
    EXPECT_FALSE(Flag(295)) << "his visits count when he leaves";
    // The day is still 6 on this return, short of 11, so the flag set by leaving must not bring
    // him back at once.
    LeaveAndReturn();
    EXPECT_TRUE(Flag(295));
    EXPECT_EQ(Person(kNight), nullptr) << "not before five more days";

    // Day 11 is exactly five days after the stored 6, so the limit itself must already count as
    // due.
    State().day = 11;
    LeaveAndReturn();
    ASSERT_NE(Person(kNight), nullptr);
    EXPECT_EQ(Block().nightStage, 2);
    LeaveAndReturn();
    EXPECT_TRUE(Flag(296));
    ASSERT_NE(Person(kNight), nullptr) << "the third visit needs flag 296 only";
    EXPECT_EQ(Block().nightStage, 3);
    LeaveAndReturn();
    EXPECT_TRUE(Flag(290));
    // Day 40 is far beyond a five-day wait, so his absence here can come only from flag 290 and
    // not from the calendar.
    State().day = 40;
    LeaveAndReturn();
    EXPECT_EQ(Person(kNight), nullptr) << "never again";
}

TEST_F(KzStage210Entry, AnyNightCallerDayASavedGameHoldsIsOnlyComparedWith) {
    // A word of the game state of any size: no overflow where five days are
    // added to it.
    for (const int32_t word : {INT32_MAX, INT32_MAX - 4, INT32_MIN, -5}) {
        TearDown();
        SetUp();
        scenario.timeOfDay = kThree;
        scenario.day = 6;
        scenario.flags = {{295, true}};
        Enter();
        State().word1480 = word;
        LeaveAndReturn();
        // On day 6 he is due when the stored day plus five is at most 6, that is for a word of 1
        // or less. INT32_MIN and -5 therefore bring him and the two large words do not. INT32_MAX
        // - 4 is the smallest word whose sum with five no longer fits in 32 bits.
        EXPECT_EQ(Person(kNight) != nullptr, word < 2) << word;
    }
}

TEST_F(KzStage210Entry, TheLoopOfTheTimeOfDayFadesInAndTheFirstFrameAfterHalfPastFourCrossesOver) {
    const struct {
        double time;
        std::vector<int32_t> entered;
        std::vector<int32_t> afterFrame;
    } cases[] = {
        {kTen, {60012}, {60012}},
        {kSeven, {60014}, {60014}},
        {kThree, {60014}, {60014}},
        // Entry takes half past six as the day's start, Update half past
        // four: the first frame between them crosses from night to day.
        {kFive, {60014}, {60014, 60012}},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        scenario.timeOfDay = c.time;
        Enter();
        std::vector<int32_t> loops;
        // Only the two loops, 60012 for day and 60014 for night, are compared; other sounds of the
        // entry are passed over so that they cannot upset the lists.
        for (int32_t n : Sounds()) {
            if (n == 60012 || n == 60014) {
                loops.push_back(n);
            }
        }
        EXPECT_EQ(loops, c.entered) << c.time;
        Frames(1);
        // Sounds still holds what the entry played, so the list is emptied and built again from
        // the start. At kFive it then reads 60014, 60012: the night loop of the entry followed by
        // the day loop of the first frame.
        loops.clear();
        for (int32_t n : Sounds()) {
            if (n == 60012 || n == 60014) {
                loops.push_back(n);
            }
        }
        EXPECT_EQ(loops, c.afterFrame) << c.time;
    }
}

// Region 577 is tried on both sides of the trader's hours and inside them: eight comes before
// nine, seven in the evening after five, and noon between. Soft answers true for a region that is
// closed.
TEST_F(KzStage210Entry, TheRoomClosesTheGangwayTheStallOutOfHoursAndTheInnDoorByDay) {
    scenario.timeOfDay = kEight;
    Enter();
    Frames(1);
    for (int32_t region : {1395, 1396, 1397}) {
        EXPECT_TRUE(Soft(region)) << region;
    }
    EXPECT_TRUE(Soft(577)) << "the trader's day is 9 to 5";
    EXPECT_TRUE(Soft(479)) << "the inn opens in the evening";

    TearDown();
    SetUp();
    scenario.timeOfDay = kSeven;
    Enter();
    Frames(1);
    EXPECT_TRUE(Soft(577));
    EXPECT_FALSE(Soft(479));

    TearDown();
    SetUp();
    scenario.timeOfDay = kNoon;
    Enter();
    Frames(1);
    EXPECT_FALSE(Soft(577));
}

// Raid and hour are crossed because the trader himself is away during the raid. Shutters tied to
// his presence and not to the clock would pass without the raid and fail with it.
TEST_F(KzStage210Entry, TheStallsShuttersOpenWithTheTradersHoursRaidOrNot) {
    for (const bool raid : {false, true}) {
        for (const double time : {kTen, kSeven}) {
            TearDown();
            SetUp();
            scenario.timeOfDay = time;
            scenario.flags = {{247, raid}};
            Enter();
            for (int32_t id : {9, 10}) {
                auto* shutter = dynamic_cast<Kz2DObject*>(Object(id));
                ASSERT_NE(shutter, nullptr) << id;
                EXPECT_EQ(shutter->state, time == kTen ? 0 : 1) << id << " raid " << raid;
            }
        }
    }
}

TEST_F(KzStage210Entry, FromTheShipTheSchoolOrTheWaterTheHeroArrivesAsHeLeft) {
    scenario.previousRoom = 270;
    Enter();
    auto* door = dynamic_cast<Kz2DObject*>(Object(11));
    ASSERT_NE(door, nullptr);
    // The state is read before a frame has run: the door must already stand open as the hero
    // appears, and only the frames that follow let it close.
    EXPECT_EQ(door->state, 1);
    Frames(30);
    const std::vector<int32_t> sounds = Sounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), 60357), sounds.end()) << "the door closes behind him";
    EXPECT_EQ(door->targetFrame, 0);

    TearDown();
    SetUp();
    scenario.previousRoom = 390;
    Enter();
    auto* ship = dynamic_cast<Kz2DObject*>(Object(6));
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->state, 6);
    EXPECT_GT(game->hero->busy, 0) << "the ship comes in with the hero held";
    // The wait ends when input is released, so the ship's sound looked for below may fall anywhere
    // in the scene.
    ASSERT_TRUE(FramesUntil([this] { return game->hero->busy == 0; }, 200));
    const std::vector<int32_t> shipSounds = Sounds();
    EXPECT_NE(std::find(shipSounds.begin(), shipSounds.end(), 60579), shipSounds.end());

    TearDown();
    SetUp();
    scenario.previousRoom = 791;
    Enter();
    Frames(1);
    // The bound of 0.01 asks for a hero placed on the entry point. Checks that follow a walk allow
    // 1.0.
    EXPECT_LT(FromEntry(4), 0.01) << "out of the water at entry point 4";
}

// Flag 127 asks for the scene and is cleared during the entry, before the first frame, so the
// second entry at the end finds nothing to play.
TEST_F(KzStage210Entry, TheArrivalSceneStartsBlackFadesInAndIsPlayedOnce) {
    scenario.flags = {{127, true}};
    Enter();
    EXPECT_FALSE(Flag(127));
    KzRoomView* view = game->roomHost->currentView;
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Camera().autoTint, 0) << "the daylight waits until the scene is in";
    EXPECT_GT(game->hero->busy, 0);
    EXPECT_LT(FromEntry(34), 0.01);
    ASSERT_TRUE(FramesUntil([this] { return !Said().empty(); }, 400));
    EXPECT_EQ(Said(), (Keys{"215 54 8 18 1"}));
    // The wait stops in the frame where the line first shows and no other is stepped, so input
    // must be free by then.
    EXPECT_EQ(game->hero->busy, 0);
    EXPECT_NE(view->Camera().autoTint, 0) << "the view's own word again";

    LeaveAndReturn();
    // A few frames are run before looking, so that a scene begun by a later frame and not by the
    // entry would be caught as well.
    Frames(5);
    EXPECT_EQ(game->hero->busy, 0) << "played once";
}

TEST_F(KzStage210Entry, TheQuayStonesMissingAreLaidAgainOnEveryEntry) {
    Enter();
    for (int32_t id = 12; id <= 16; ++id) {
        EXPECT_NE(Object(id), nullptr) << id;
    }
    // Deleting the object also takes it out of the room, as the next check confirms. The gap is
    // then in the room when it is left, and the return has to fill it.
    delete Object(14);
    ASSERT_EQ(Object(14), nullptr);
    LeaveAndReturn();
    EXPECT_NE(Object(14), nullptr);
}

// Counting four guards is not enough: the ids kept in the room's block are looked up as well, so a
// stale id, or one naming something else, fails at the cast. The sum at the end covers four marks
// in one check.
TEST_F(KzStage210Entry, TheRaidsGuardsComeHostileWithTheirStrengthAndSavedIds) {
    scenario.flags = {{247, true}};
    Enter();
    const KzStage210State block = Block();
    EXPECT_EQ(CountOf(kGuard), 4);
    for (int32_t id : block.raidMonsterIds) {
        auto* guard = dynamic_cast<KzCharacter*>(Object(id));
        ASSERT_NE(guard, nullptr) << id;
        EXPECT_EQ(guard->typeCode, kGuard);
        EXPECT_EQ(guard->combatMode, 4) << "hostile";
        ASSERT_NE(guard->GetStats(), nullptr);
        EXPECT_EQ(guard->GetStats()->value[KzStats::kHealth], 550);
    }
    EXPECT_EQ(block.traderHere + block.agentHere + block.brawlerHere + block.nightCallerHere, 0);
}

TEST_F(KzStage210Entry, TheDockWorkersAreMadeWithTheirIdlePrograms) {
    Enter();
    for (const auto& [kind, steps] : {std::pair{kWorker1, 2}, std::pair{kWorker2, 4}}) {
        auto* worker = dynamic_cast<KzCombatant*>(Person(kind));
        ASSERT_NE(worker, nullptr) << kind;
        EXPECT_EQ(worker->idleLoop, 1);
        EXPECT_EQ(static_cast<int32_t>(worker->idleSteps.size()), steps);
    }
}

TEST_F(KzStage210Entry, TheHerosKeyHookAndTheRoomsReachAreTheRoomsWhileItStands) {
    Enter();
    EXPECT_NE(game->hero->keyboardHook, nullptr);
    EXPECT_DOUBLE_EQ(State().reachDistance, 20.0);
    LeaveAndReturn(250);
    // The upper town sets no hook of the hero's (the inn has one of its own).
    KzRoomTarget out{220, 0, 0};
    // The detour through the inn comes first, so the hook is looked at after more than one change
    // of room. No frame follows this call: the hook must be gone by the time ChangeRoom returns.
    game->ChangeRoom(&out, 0, 0);
    EXPECT_EQ(game->hero->keyboardHook, nullptr);
}
