// The docks where the game around them is not as the room expects: exits
// into rooms without a module, a saved block with ids that are not the
// raid's guards, people gone from the world under the room, the passer-by's
// timer started again while it runs; and a save and load in the middle of
// a visit, and tvx5 itself clicking the ship.
#include "tests/scenes/city/stage210/KzDocksBench.h"

#include "game/ui/KzInterfaceMgr.h"
#include "game/world/KzHero.h"
#include "game/world/KzHeroStats.h"
#include "scenes/framework/KzRoom.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr int32_t kAct = 13;
constexpr int32_t kPasserByLeaves = 110;
constexpr int32_t kPasserByDue = 174;

class KzStage210Faults : public KzDocks {
protected:
    bool Refused(int32_t room) const {
        const std::vector<std::string> lines = Lines("refused ");
        return std::find(lines.begin(), lines.end(), "refused " + std::to_string(room)) != lines.end();
    }
};

} // namespace

TEST_F(KzStage210Faults, TheStreetAndTheWaterHaveNoModuleSoTheHeroStaysOnTheQuay) {
    Enter();
    Frames(1);
    trace.Take();
    RegionEvent(4);
    ASSERT_TRUE(FramesUntil([this] { return Refused(200); }, 20));
    EXPECT_EQ(RoomNumber(), 210);

    // The dive: the change is refused, and the hero climbs out where one
    // comes out of the water, free again.
    trace.Take();
    RegionEvent(3);
    ASSERT_TRUE(FramesUntil([this] { return Refused(791); }, 500));
    ASSERT_TRUE(FramesUntil([this] { return game->hero->busy == 0; }, 100));
    EXPECT_EQ(RoomNumber(), 210);
    EXPECT_LT(FromEntry(4), 0.01);
}

TEST_F(KzStage210Faults, ASavedBlocksRaidIdsAreLookedUpAndOnlyTheRaidsGuardsAreTaken) {
    // The ids of the hero, the ship, nothing and a far number.
    scenario.flags = {{247, true}};
    Enter();
    const int32_t heroId = game->hero->id;
    KzStage210State block = Block();
    block.raidMonsterIds[0] = heroId;
    block.raidMonsterIds[1] = 6;
    block.raidMonsterIds[2] = -5;
    block.raidMonsterIds[3] = INT32_MAX;
    block.traderStage = 99;
    block.agentStage = -3;
    block.nightStage = 1 << 30;
    TearDown();
    SetUp();
    scenario.flags = {{247, true}};
    const auto* bytes = reinterpret_cast<const uint8_t*>(&block);
    scenario.state = std::vector<uint8_t>(bytes, bytes + sizeof block);
    Restore();
    ASSERT_EQ(RoomNumber(), 210);
    Frames(2);
    const KzStage210State now = Block();
    for (int32_t id : now.raidMonsterIds) {
        auto* guard = dynamic_cast<KzCharacter*>(Object(id));
        ASSERT_NE(guard, nullptr) << id;
        EXPECT_NE(guard, game->hero);
        EXPECT_EQ(guard->typeCode, kGuard) << id;
    }
    EXPECT_NE(Object(6), nullptr) << "the ship is left alone";
    EXPECT_GE(now.traderStage, 1);
    EXPECT_LE(now.traderStage, 8);
    EXPECT_GE(now.agentStage, 0);
    EXPECT_LE(now.agentStage, 7);
    // The night caller's stage is not worked out without him; the room
    // clamps it wherever it chooses a line by it.
}

TEST_F(KzStage210Faults, PeopleGoneFromTheWorldUnderTheRoomAreNotReachedThroughOldPointers) {
    const struct {
        const char* when;
        double time;
        bool raid;
        std::vector<int32_t> kinds;
    } cases[] = {
        {"the morning", kEight, false, {kTrader, kAgent, kWorker1, kWorker2}},
        {"the evening", kSeven, false, {kBrawler}},
        {"the raid", kTen, true, {kGuard}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        TearDown();
        SetUp();
        scenario.timeOfDay = c.time;
        scenario.flags = {{247, c.raid}};
        Enter();
        Frames(1);
        for (int32_t kind : c.kinds) {
            while (KzCharacter* person = Person(kind)) {
                delete person;
            }
        }
        // The room's per-frame work, its hot spots and its leaving run
        // without the people (the sanitizers watch the pointers).
        Frames(20);
        for (int32_t noun : {10, 13, 50}) {
            Handle(kAct, noun);
            Frames(2);
        }
        for (KzPage* page : Pages()) {
            gKzInterfaceMgr->ClosePage(page);
        }
        LeaveAndReturn();
        Frames(2);
        EXPECT_EQ(RoomNumber(), 210);
    }
}

TEST_F(KzStage210Faults, ThePassersByTimerStartedTwiceRunsOnceFromTheSecondStart) {
    // The ship's arrival runs a script of the room, whose step the test's
    // own scripts borrow (RunRoomCode).
    scenario.previousRoom = 390;
    Enter();
    State().SetFlag(kPasserByDue, true);
    RunRoomCode(kPasserByLeaves);
    Frames(1);
    Pass(2000);
    RunRoomCode(kPasserByLeaves);
    Frames(1);
    Pass(8600); // 10.6 s after the first start, 8.6 s after the second
    EXPECT_TRUE(Flag(kPasserByDue)) << "the first start does not count any more";
    Pass(1600);
    EXPECT_FALSE(Flag(kPasserByDue));
    // Leaving with a timer running leaves nothing behind that fires later.
    State().SetFlag(kPasserByDue, true);
    RunRoomCode(kPasserByLeaves);
    Frames(1);
    LeaveAndReturn();
    Pass(10200);
    EXPECT_TRUE(Flag(kPasserByDue)) << "the first visit's timer went with it";
}

TEST_F(KzStage210Faults, ASaveAndLoadMidVisitKeepsTheStagesAndTheRoomsPeople) {
    scenario.timeOfDay = kEight;
    scenario.flags = {{411, true}};
    Enter();
    Frames(10);
    const KzStage210State before = Block();
    ASSERT_NE(Person(kTrader), nullptr);
    SaveAndLoad();
    ASSERT_EQ(RoomNumber(), 210);
    Frames(1);
    const KzStage210State after = Block();
    EXPECT_EQ(after.traderStage, before.traderStage);
    EXPECT_EQ(after.agentStage, before.agentStage);
    EXPECT_EQ(after.traderHere, 1);
    EXPECT_EQ(CountOf(kTrader), 1) << "not made twice";
    EXPECT_EQ(CountOf(kAgent), 1);
    EXPECT_NE(game->hero->keyboardHook, nullptr);
}

TEST_F(KzStage210Faults, Tvx5ClickingTheShipSaysItsLine) {
    Enter();
    Frames(1);
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(SpotPoint(13, x, y)) << "the ship is not in sight";
    EXPECT_TRUE(Tvx5ClickSays(210, x, y, 30, "say 215 13 4 0 1"));
}
