// The house of the break-in (room 370) on the room bench: the entry in the
// window with the residents found or made, the window's swallowed events,
// the climb in and the fall, the house's hot spots, the safe's game and its
// trap, the table and the blackbird, the watch of resident 66 and the
// residents' waking, resident 67's growth, the region events, saved blocks
// from outside, a stay saved and taken up again, and a visit elsewhere and
// back.
#include "tests/scenes/city/KzCityRoomBench.h"

#include "game/rooms/pages/KzStagedGamePage.h"
#include "game/world/Kz2DObject.h"
#include "game/world/KzNpc.h"
#include "game/scene/KzMovingEffect.h"
#include "game/ui/KzConversationPage.h"
#include "game/world/KzAttack.h"
#include "game/world/KzCombatant.h"
#include "game/world/KzHeroStats.h"
#include "scenes/city/stage370/KzStage370Room.h"
#include "scenes/framework/KzRoomObjects.h"

#include <string>

namespace {

// Each query type is the matching event type less 8: 9 gives 1, 13 gives 5, 14 gives 6. A query
// goes to the room before the hero has walked up, so several tests send the query and the event
// itself one after the other.
constexpr int32_t kLookAt = 9;
constexpr int32_t kAct = 13;
constexpr int32_t kUseItem = 14;
constexpr int32_t kQueryLook = 1;
constexpr int32_t kQueryAct = 5;
constexpr int32_t kQueryUse = 6;

// The bench owns the world, the trace and the scenario; this fixture adds the room's start and
// shortcuts into its states. Many tests write the room's members directly to skip long scenes, so
// a change to how a mode is entered has to be matched in those shortcuts.
class KzStage370 : public KzCityRoomBench {
protected:
    // The base runs first because the scenario written here belongs to it. Tests that loop over
    // cases call this again by hand, so whatever a case needs from the start has to be set here
    // and not in a constructor.
    void SetUp() override {
        KzCityRoomBench::SetUp();
        scenario.room = {370, 0, 0};
        scenario.previousRoom = 220;
    }

    // The cast is unchecked and holds while room 370 is the current room. The pointer is fetched
    // anew on each call, which lets a test go on using House() after a load or a return has put
    // another room object in place.
    KzStage370Room* House() const { return static_cast<KzStage370Room*>(Room()); }
    // This returns a copy: writing to it changes nothing in the room. Tests that force a mode
    // write House()->state.mode instead.
    KzStage370State Block() const { return BlockAs<KzStage370State>(); }
    // The argument is an index such as k66, below kResidents, and not the person's id 66. The
    // result is null when the room holds no such resident, as after a saved block with wrong ids.
    KzCombatant* Resident(int32_t r) const { return House()->residents[r].Get(); }

    // In, and climbed down from the window (mode 2, by the window).
    void EnterInside() {
        // The climb itself is skipped: the mode is set by hand and the keyboard hook, which
        // belongs to hanging in the window, is dropped with it. Ten frames run first and the trace
        // is then emptied, so that the greeting does not show up in a later exact comparison with
        // Said().
        Enter();
        Frames(10);
        House()->state.mode = KzStage370Room::kByWindow;
        game->hero->keyboardHook = nullptr;
        trace.Take();
    }

    // The game is recognised by its type among the open pages, and null means that none is open.
    // SafeGameEnds deletes the page, so a pointer kept from here is dead after that.
    KzStagedGamePage* SafeGame() const {
        for (KzPage* page : Pages()) {
            if (auto* g = dynamic_cast<KzStagedGamePage*>(page)) {
                return g;
            }
        }
        return nullptr;
    }
    // The missing talk is reported without stopping the test. The return value is the room's reply
    // to the choice: 1 lets the talk go on, 0 means that the room has taken the choice over.
    int32_t Choose(int32_t noun, int32_t verb, int32_t condition) {
        EXPECT_NE(Talk(), nullptr);
        return TalkReply(kKzTalkChosen, noun, verb, condition, 0);
    }
    // Plays the end of the game without playing it. The two flags and the page's result are
    // written before the page is removed, so the room finds them in place when it learns of the
    // end. Lost goes before left, and (false, false) is a win. RemovePage only takes the page off
    // the list, so it is deleted here.
    void SafeGameEnds(bool lost, bool left) {
        KzStagedGamePage* page = SafeGame();
        ASSERT_NE(page, nullptr);
        State().SetFlag(521, lost);
        State().SetFlag(522, left);
        page->result = lost   ? KzStagedGamePage::kLost
                       : left ? KzStagedGamePage::kNone
                              : KzStagedGamePage::kWon;
        services->RemovePage(page);
        delete page;
    }
    // Said() is kept in a local so that both iterators come from one list. Reading it does not
    // empty the trace, so several keys can be looked for one after another; trace.Take() is what
    // starts afresh.
    bool SaidKey(const std::string& key) const {
        const Keys said = Said();
        return std::find(said.begin(), said.end(), key) != said.end();
    }
    // The item taken from the table, the table pushed under the stand and
    // the hero up on it (mode 4).
    // The item taken from the table while resident 66 lies stunned (his
    // watch would see the hero at the table and start a fight, which no
    // climb comes through).
    void TakeTheItem() {
        House()->resident66Stunned = 1;
        // The event is built by hand because the item is told by its object pointer, which Event()
        // has no argument for.
        KzRoomEvent take;
        take.object = House()->item;
        ASSERT_NE(take.object, nullptr);
        take.noun = 99;
        EXPECT_EQ(Room()->HandleEvent(kAct, &take), 0);
    }
    // The order matters: the item has to be gone before the push, since a push with it still there
    // knocks it down and leaves tableMoved at 0. The long runs of frames let the push and then the
    // climb play out; the state fields checked before them change at once, ahead of the movement.
    void TakeTheItemAndClimbThePushedTable() {
        // A fatal assertion inside a helper leaves just that helper. This wrapper makes the caller
        // stop too, so it does not go on with an item that was never taken.
        ASSERT_NO_FATAL_FAILURE(TakeTheItem());
        EXPECT_EQ(Count(101142), 1);
        EXPECT_EQ(Block().itemTaken, 1);
        KzNpc* table = House()->table;
        ASSERT_NE(table, nullptr);
        PersonEvent(table, kAct);
        ASSERT_TRUE(FramesUntil([&] { return Talk() != nullptr; }, 100));
        EXPECT_EQ(Choose(9, 4, 16), 1);
        EXPECT_EQ(Block().tableMoved, 1);
        Frames(300);
        // The reply 1 left the talk open, so its page is closed by hand before the table is used
        // again. With the table moved the next query is answered with 0 and climbs at once, where
        // an unmoved table answers 1 and lets the hero walk up.
        services->CloseTopPage();
        EXPECT_EQ(PersonEvent(table, kQueryAct), 0);
        EXPECT_EQ(Block().mode, KzStage370Room::kOnTable);
        Frames(200);
    }
    // The hook gets a bare pointer to a table of 23 key states, all zero but one, so key must lie
    // between 0 and 22. The table lives just for the call.
    void Keys3(int32_t key) {
        char keys[23] = {};
        keys[key] = 1;
        ASSERT_NE(game->hero->keyboardHook, nullptr);
        game->hero->keyboardHook(keys);
    }
};

} // namespace

TEST_F(KzStage370, AFreshEntryHangsInTheWindowWithTheHouseAsleep) {
    Enter();
    EXPECT_EQ(Block().mode, KzStage370Room::kHanging);
    EXPECT_EQ(Block().resident65Id, 65);
    EXPECT_EQ(Block().resident66Id, 66);
    EXPECT_EQ(Block().resident67Id, 67);
    EXPECT_EQ(Block().resident68Id, 68);
    for (int32_t r = 0; r < KzStage370Room::kResidents; ++r) {
        ASSERT_NE(Resident(r), nullptr) << r;
    }
    // The four fields are 0 or 1, so a sum of 0 says that no sleeper's place is closed; after the
    // alarm the same sum has to be 4.
    EXPECT_EQ(House()->spot5Closed + House()->spot14Closed + House()->spot21Closed + House()->spot23Closed,
              0);
    EXPECT_NE(game->hero->keyboardHook, nullptr);
    ASSERT_NE(House()->safe.Get(), nullptr) << "object 70 of the world";
    EXPECT_TRUE(FramesUntil([&] { return SaidKey("375 29 8 25 1"); }, 20));
    EXPECT_EQ(Resident(KzStage370Room::k66)->motion.motion, 4);
}

TEST_F(KzStage370, InTheWindowEveryEventIsSwallowed) {
    // The last column is the mode after the event. Each case starts hanging, mode 3, so a 3 says
    // that nothing moved; just the act on noun 33 brings the hero down to mode 2.
    struct iHangCase {
        const char* what;
        int32_t type;
        int32_t noun;
        Keys said;
        bool talk;
        int32_t mode;
    };
    const iHangCase cases[] = {
        {"a look query", kQueryLook, 17, {"375 29 8 19 1"}, false, 3},
        {"an act on the window", kQueryAct, 3, {}, true, 3},
        {"an act on the way down", kQueryAct, 33, {}, false, 2},
        {"an act on the safe", kQueryAct, 17, {}, false, 3},
        {"a look", kLookAt, 17, {}, false, 3},
        {"an item on the table", kQueryUse, 9, {}, false, 3},
    };
    for (const iHangCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a world of its own. The pair runs in this order because the framework has
        // already called SetUp before the body and will call TearDown after it.
        TearDown();
        SetUp();
        Enter();
        Frames(10);
        trace.Take();
        EXPECT_EQ(Event(c.type, c.noun), 0);
        Frames(10);
        EXPECT_EQ(Said(), c.said);
        EXPECT_EQ(Talk() != nullptr, c.talk);
        EXPECT_EQ(Block().mode, c.mode);
    }
}

TEST_F(KzStage370, TheWindowTalkLetsTheHeroClimbBackOut) {
    Enter();
    Event(kQueryAct, 3);
    ASSERT_NE(Talk(), nullptr);
    // Option 1 is answered with 1 and the talk goes on to option 10, whose 0 ends it and starts
    // the climb out. The flags are set at once, while the room change is awaited over the
    // following frames.
    EXPECT_EQ(Choose(3, 4, 1), 1);
    EXPECT_EQ(Choose(3, 4, 10), 0);
    EXPECT_TRUE(Flag(92));
    EXPECT_TRUE(Flag(571));
    EXPECT_TRUE(FramesUntil([&] { return PendingRoomChange() == KzRoomTarget{220, 0, 44}; }, 100));
    // The change is checked but not carried out: clearing the mark drops the request before the
    // test ends.
    game->roomChangePending = 0;
}

// The two keys differ in what they leave behind. Key 3 sets the mode and takes the hook away
// within the call. Key 0 sets fell and leaves the mode at hanging, and the rest comes over the
// next frames: first resident 66's line, then the notice.
TEST_F(KzStage370, KeyThreeClimbsInAndKeyZeroFallsIn) {
    Enter();
    Keys3(3);
    EXPECT_EQ(Block().mode, KzStage370Room::kByWindow);
    EXPECT_EQ(game->hero->keyboardHook, nullptr);
    TearDown();
    SetUp();
    Enter();
    Frames(2);
    Keys3(0);
    EXPECT_EQ(House()->fell, 1);
    EXPECT_EQ(Block().mode, KzStage370Room::kHanging) << "the mode stays";
    EXPECT_TRUE(FramesUntil([&] { return SaidKey("370 1 28 1 1"); }, 400));
    EXPECT_TRUE(FramesUntil([&] { return SaidKey("109 2 8 35 1"); }, 400)) << "caught";
}

TEST_F(KzStage370, InsideTheHouseTheHotSpotsAnswerAsTheTableSays) {
    // In the result column 0 means that the room dealt with the event itself and 1 that it left it
    // to the ordinary handling. Said is compared whole, so an extra line fails a case as much as a
    // missing one.
    struct iHouseCase {
        const char* what;
        int32_t type;
        int32_t noun;
        int32_t verb;
        int32_t result;
        Keys said;
        bool talk;
        bool game;
    };
    const iHouseCase cases[] = {
        {"a strange item on the window", kQueryUse, 3, 101, 0, {"375 27 101 0 1"}, false, false},
        {"another item on the window", kQueryUse, 3, 70, 0, {}, false, false},
        {"lock picks on the safe", kQueryUse, 17, 49, 0, {"140 1 8 1 1"}, false, true},
        {"the stand out of reach", kAct, 22, 4, 0, {"375 30 4 17 1"}, false, false},
        {"a door", kAct, 2, 4, 0, {}, false, false},
        {"the window from far inside", kAct, 3, 4, 1, {}, false, false},
        {"the talk at spot 21", kAct, 21, 4, 0, {}, true, false},
        {"something else", kAct, 12, 4, 1, {}, false, false},
    };
    for (const iHouseCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterInside();
        // The hero is moved away from the window for all cases, since the act on the window is
        // expected to give 1 from far inside.
        game->hero->position.x = 5.0;
        EXPECT_EQ(Event(c.type, c.noun, c.verb), c.result);
        Frames(60);
        // Cases without a talk get 60 frames in which an unwanted line or page could show up. The
        // talk at spot 21 needs longer, because the hero walks there first.
        if (c.talk) {
            EXPECT_TRUE(FramesUntil([&] { return Talk() != nullptr; }, 400)) << "after the walk to the spot";
        }
        EXPECT_EQ(Said(), c.said);
        EXPECT_EQ(Talk() != nullptr, c.talk);
        EXPECT_EQ(SafeGame() != nullptr, c.game);
    }
    EXPECT_EQ(Room()->HandleEvent(kAct, nullptr), 1);
}

TEST_F(KzStage370, AfterTheAlarmEveryTalkAtASleepersPlaceIsRefused) {
    EnterInside();
    // The item used on spot 21 is the alarm here: it closes all four places within the call, and
    // the line of the household follows later.
    EXPECT_EQ(Event(kQueryUse, 21, 49), 0);
    EXPECT_EQ(House()->spot5Closed + House()->spot14Closed + House()->spot21Closed + House()->spot23Closed,
              4);
    EXPECT_TRUE(FramesUntil([&] { return SaidKey("370 5 8 9 1"); }, 300));
    // Emptying the trace makes the count below start from zero, so four places asked give exactly
    // four refusals.
    trace.Take();
    for (int32_t spot : {5, 14, 21, 23}) {
        Event(kAct, spot);
    }
    Frames(2);
    const Keys said = Said();
    EXPECT_EQ(std::count(said.begin(), said.end(), "375 29 8 22 1"), 4);
}

TEST_F(KzStage370, TheSafeOpensOnceAndItsTrapHurts) {
    EnterInside();
    // The prize is measured as a difference, so the test does not depend on what the hero starts
    // with.
    const int32_t money = Money();
    Event(kQueryUse, 17, 49);
    SafeGameEnds(false, false);
    Frames(2);
    EXPECT_EQ(Money() - money, 1000);
    EXPECT_TRUE(Flag(426));
    EXPECT_TRUE(SaidKey("375 29 8 6 1"));

    TearDown();
    SetUp();
    EnterInside();
    Event(kQueryUse, 17, 49);
    // Here the page goes away with neither flags nor result written, unlike SafeGameEnds(false,
    // true), which marks the game as left.
    KzStagedGamePage* page = SafeGame();
    ASSERT_NE(page, nullptr);
    services->RemovePage(page);
    delete page; // unfinished
    Frames(2);
    EXPECT_FALSE(Flag(426)) << "a game that goes unfinished opens nothing";

    TearDown();
    SetUp();
    EnterInside();
    KzStats& stats = game->hero->stats;
    // Health is put at its maximum first, which leaves room for the trap's damage to be seen. The
    // damage is compared without a frame in between, so it has to be dealt while the page is being
    // taken away.
    stats.value[KzStats::kHealth] = stats.MaxHealth();
    const int32_t before = stats.value[KzStats::kHealth];
    Event(kQueryUse, 17, 49);
    SafeGameEnds(true, false);
    EXPECT_LT(stats.value[KzStats::kHealth], before);
    EXPECT_FALSE(Flag(426));
    Frames(10);
    EXPECT_TRUE(Played(60381));
}

// A hero who lives through the trap wakes the household: resident 66
// comes, resident 67 comes through the door, and the notice of the caught
// burglar ends the visit.
TEST_F(KzStage370, ATrapSurvivedBringsTheHouseholdAndItsNotice) {
    EnterInside();
    KzStats& stats = game->hero->stats;
    // The override raises the ceiling along with the value, so that 1000 health is within the
    // hero's bounds and the trap cannot end the visit by killing him. The assertion after the game
    // checks that this was enough.
    stats.maxHealthOverride = 1000;
    stats.value[KzStats::kHealth] = 1000;
    Event(kQueryUse, 17, 49);
    SafeGameEnds(true, false);
    ASSERT_GT(stats.value[KzStats::kHealth], 0);
    bool noticed = false;
    // The scene has no fixed length, so it is stepped until the notice page opens, with a limit of
    // 300 steps of 100, or 30000 in all.
    for (int i = 0; i < 300 && !noticed; ++i) {
        Pass(100);
        noticed = !Lines("page open 0 KzNoticePage").empty();
    }
    ASSERT_TRUE(noticed) << ::testing::PrintToString(Said());
    EXPECT_TRUE(SaidKey("370 1 8 10 1")) << "resident 66 comes";
    EXPECT_TRUE(SaidKey("370 2 8 10 1")) << "resident 67 comes";
    EXPECT_TRUE(SaidKey("109 2 8 43 1")) << "the notice of the caught burglar";
    EXPECT_FALSE(SaidKey("109 2 8 10 1"));
}

TEST_F(KzStage370, ResidentSixtySixNoticesAHeroCloserThanTenOnceOnly) {
    // The limit is strict: 9.5 is noticed and 10.0 is not. The last two rows keep the near
    // distance and change just the motion mode, so a missing notice there can come from nothing
    // but the mode.
    struct iWatchCase {
        const char* what;
        double distance;
        int32_t motionMode;
        bool notices;
    };
    const iWatchCase cases[] = {
        {"close by", 9.5, 0, true},
        {"exactly ten away", 10.0, 0, false},
        {"close by in motion mode 7", 9.5, 7, false},
        {"close by in motion mode 12", 9.5, 12, false},
    };
    for (const iWatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterInside();
        KzCombatant* watcher = Resident(KzStage370Room::k66);
        ASSERT_NE(watcher, nullptr);
        watcher->SetMotion(0); // he stands still for the measure
        // The offset lies along x alone, which makes the distance equal to the number in the
        // table. Update() is then called directly, so no frame can move either of them before the
        // check.
        game->hero->position = watcher->position.Add(KzVector{c.distance, 0.0, 0.0});
        game->hero->motion.mode = c.motionMode;
        House()->Update();
        EXPECT_EQ(House()->speechRunning, c.notices ? 1 : 0);
        EXPECT_EQ(House()->spot5Closed == 1, c.notices);
        // A second frame while the speech runs starts no second one.
        House()->Update();
        House()->Update();
        Frames(1);
        const Keys said = Said();
        EXPECT_EQ(std::count(said.begin(), said.end(), "370 1 28 1 1"), c.notices ? 1 : 0);
        game->hero->motion.mode = 0;
    }
}

TEST_F(KzStage370, ResidentSixtySevenGrowsBoundedAndKeepsHisLastHealth) {
    EnterInside();
    KzCombatant* r67 = Resident(KzStage370Room::k67);
    ASSERT_NE(r67, nullptr);
    ASSERT_NE(r67->attackCallback, nullptr);
    KzStats* stats = r67->GetStats();
    ASSERT_NE(stats, nullptr);
    stats->value[KzStats::kHealth] = 50;
    KzAttackRecord hit;
    hit.strength = 20;
    int32_t value = 0;
    EXPECT_EQ(r67->attackCallback(r67, &hit, &value), 1);
    EXPECT_EQ(hit.strength, 20) << "a hit that leaves him standing applies";
    EXPECT_EQ(House()->resident67Growth, 20);
    // The growth filled his pools again.
    stats->value[KzStats::kHealth] = 50;
    // A hit of 50 against 50 health would leave 0, so the callback writes 0 into the record's
    // strength. The earlier hit of 20 would have left 30 and kept its strength.
    hit.strength = 50;
    r67->attackCallback(r67, &hit, &value);
    EXPECT_EQ(hit.strength, 0) << "no hit takes his last health";
    for (int i = 0; i < 100; ++i) {
        // The record is made anew in each round because the callback may have zeroed the strength
        // of the last one. A hundred hits of 1000000 ask for far more growth than the bound
        // allows.
        KzAttackRecord big;
        big.strength = 1000000;
        r67->attackCallback(r67, &big, &value);
    }
    EXPECT_EQ(House()->resident67Growth, KzStage370Room::kMostResidentValueGrowth) << "the growth is bounded";
}

// Each resident's defeat wakes the next of his chain who is not out.
TEST_F(KzStage370, TheDefeatChainWakesTheNextResidentNotOut) {
    using R = KzStage370Room;
    // The second number of a line's key tells who wakes: 2 is resident 67, 3 is 68 and 4 is 65. So
    // with 66 defeated, "370 3 8 3 1" is 68 answering; with 68 out the turn passes to 65 and "370
    // 4 8 6 1" is heard.
    struct iChainCase {
        int32_t defeated;
        int32_t out; // -1 none
        const char* said;
    };
    const iChainCase cases[] = {
        {R::k66, -1, "370 3 8 3 1"},     {R::k66, R::k68, "370 4 8 6 1"}, {R::k68, -1, "370 4 8 6 1"},
        {R::k68, R::k65, "370 2 8 6 1"}, {R::k65, -1, "370 3 8 3 1"},     {R::k65, R::k68, "370 2 8 6 1"},
    };
    for (const iChainCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "defeated " << c.defeated << ", out " << c.out);
        TearDown();
        SetUp();
        EnterInside();
        KzCombatant* defeated = Resident(c.defeated);
        ASSERT_NE(defeated, nullptr);
        ASSERT_NE(defeated->deathCallback, nullptr);
        if (c.out >= 0) {
            KzCombatant* out = Resident(c.out);
            ASSERT_NE(out, nullptr);
            // A resident counts as out by having no health left. The defeated one's callback is
            // called directly, without a fight, so his own health plays no part in the setup.
            out->GetStats()->maxHealthOverride = 100;
            out->GetStats()->value[KzStats::kHealth] = 0;
        }
        EXPECT_EQ(defeated->deathCallback(defeated), 1);
        EXPECT_TRUE(FramesUntil([&] { return SaidKey(c.said); }, 400)) << ::testing::PrintToString(Said());
    }
}

TEST_F(KzStage370, RegionEventsSwitchTheModeAndTheExitRunsOnceForTheHeroOnly) {
    EnterInside();
    // Region event 2 leads into the house, 1 back to the window and 0 is the exit. The mode
    // changes even with no object given, while the exit looks at who came.
    Room()->OnObjectEvent(nullptr, 2);
    EXPECT_EQ(Block().mode, KzStage370Room::kInHouse);
    Room()->OnObjectEvent(nullptr, 1);
    EXPECT_EQ(Block().mode, KzStage370Room::kByWindow);
    Room()->OnObjectEvent(Resident(KzStage370Room::k66), 0);
    EXPECT_FALSE(Flag(158)) << "not for another";
    Room()->OnObjectEvent(game->hero, 0);
    // The hero's second event must change nothing: exitDone stays at 1. The change leads to room
    // 220 at entry 0, not at entry 44 as the climb out of the window does.
    Room()->OnObjectEvent(game->hero, 0);
    EXPECT_TRUE(Flag(158));
    EXPECT_EQ(House()->exitDone, 1);
    EXPECT_TRUE(FramesUntil([&] { return PendingRoomChange() == KzRoomTarget{220, 0, 0}; }, 300));
    game->roomChangePending = 0;
}

TEST_F(KzStage370, ASavedBlockFromOutsideFindsOnlyTheResidentsItNames) {
    Enter(); // the residents exist in the world from a first visit
    LeaveAndReturn(250);
    struct iBlockCase {
        const char* what;
        KzStage370State block;
        int32_t mode;
        int32_t found; // residents found
    };
    // The block starts with the mode and ends with the ids in the order 66, 65, 68, 67. Mode 77
    // falls back to 3, hanging. In the swapped row each id names a living resident but stands in
    // another's place, so none is accepted and the count is 0.
    const iBlockCase cases[] = {
        {"as saved", {2, 0, 0, 66, 65, 68, 67}, 2, 4},
        {"a mode out of range", {77, 5, -3, 66, 65, 68, 67}, 3, 4},
        {"ids of other objects or none", {1, 0, 0, 70, 9999, -1, 0}, 1, 0},
        {"residents' ids swapped", {1, 0, 0, 65, 66, 67, 68}, 1, 0},
    };
    for (const iBlockCase& c : cases) {
        SCOPED_TRACE(c.what);
        scenario.state = BytesOf(c.block);
        Restore();
        EXPECT_EQ(Block().mode, c.mode);
        EXPECT_EQ(Block().tableMoved == 0 || Block().tableMoved == 1, true);
        int32_t found = 0;
        for (int32_t r = 0; r < KzStage370Room::kResidents; ++r) {
            found += Resident(r) != nullptr ? 1 : 0;
        }
        EXPECT_EQ(found, c.found);
        // The room also has to run on with residents missing, so some frames follow even where
        // none was found.
        Frames(20);
    }
}

TEST_F(KzStage370, AStaySavedInsideIsTakenUpAsItWas) {
    EnterInside();
    // The mode is moved away from hanging, which is what a fresh entry would set; otherwise a load
    // that started the visit over would look the same.
    Room()->OnObjectEvent(nullptr, 2);
    SaveAndLoad();
    EXPECT_EQ(Block().mode, KzStage370Room::kInHouse);
    EXPECT_EQ(Block().resident66Id, 66);
    ASSERT_NE(Resident(KzStage370Room::k66), nullptr);
    // EnterInside has already cleared the first greeting from the trace, so one found here could
    // come from the load alone.
    EXPECT_FALSE(SaidKey("375 29 8 25 1")) << "no greeting on a restore";
    Frames(10);
    EXPECT_FALSE(SaidKey("375 29 8 25 1"));
}

TEST_F(KzStage370, AVisitElsewhereAndBackHangsInTheWindowAgain) {
    EnterInside();
    LeaveAndReturn(250);
    EXPECT_TRUE(Flag(92)) << "every leaving raises the alert";
    EXPECT_EQ(Block().mode, KzStage370Room::kHanging);
    EXPECT_EQ(Block().resident66Id, 66) << "found again, not made twice";
    int32_t sixtySixes = 0;
    // The whole list of people is counted, because the room's own pointer would look right even if
    // a second resident 66 had been made beside the first.
    for (KzCharacter* person : People()) {
        sixtySixes += person->id == 66 ? 1 : 0;
    }
    EXPECT_EQ(sixtySixes, 1);
}

// Hanging in the window every click is swallowed but the window's own: it
// opens the window talk, whose page is the line to wait on.
TEST_F(KzStage370, Tvx5ClickingTheWindowWhileHangingOpensItsTalk) {
    Enter();
    Frames(1);
    int32_t x = 0;
    int32_t y = 0;
    // The point is looked up from the window's noun, 3, so the click follows the hot spot if its
    // place on the screen changes.
    ASSERT_TRUE(SpotPoint(3, x, y));
    EXPECT_TRUE(Tvx5ClickSays(370, x, y, 30, "page open 8 KzConversationPage"));
}

TEST_F(KzStage370, TheSleepersTalksWakeOneOrAllAndRefuseAfterwards) {
    struct iSpotCase {
        const char* what;
        int32_t spot;
        int32_t condition;
        int32_t result;
        const char* said; // looked for within the frames (null: none)
    };
    const iSpotCase cases[] = {
        {"spot 5 wakes resident 68", 5, 12, 0, "370 3 8 3 1"},
        {"spot 23 wakes resident 67", 23, 12, 0, "370 2 8 8 1"},
        {"spot 14 wakes resident 65 and its talk goes on", 14, 12, 1, "370 4 8 7 1"},
        {"spot 21's option 12 only answers", 21, 12, 0, "375 29 8 8 1"},
        {"spot 21's option 3 wakes everybody", 21, 3, 0, "370 5 8 9 1"},
        {"another option", 5, 1, 1, nullptr},
    };
    for (const iSpotCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterInside();
        Event(kAct, c.spot);
        ASSERT_TRUE(FramesUntil([&] { return Talk() != nullptr; }, 400));
        EXPECT_EQ(Choose(c.spot, 4, c.condition), c.result);
        if (c.said != nullptr) {
            EXPECT_TRUE(FramesUntil([&] { return SaidKey(c.said); }, 500));
        }
        // Option 12 wakes somebody at every listed place but 21, where it just answers; option 3
        // at spot 21 wakes everybody; a row without a line wakes nobody. So (21, 3) and (5, 12)
        // give true, (21, 12) and (5, 1) false. Waking a single resident closes the other places
        // too, which is why spots 5 and 21 stand for them in the check.
        const bool woke = c.said != nullptr && c.condition != 12 ? true : c.spot != 21 && c.said != nullptr;
        EXPECT_EQ(House()->spot21Closed == 1 && House()->spot5Closed == 1, woke);
    }
}

// The table talk's push (16) and climb (20): with the item still on the
// table either knocks it down, lost, and wakes resident 66; a climb with
// the item taken but the table unmoved finds it in the wrong place.
TEST_F(KzStage370, TheTableTalkKnocksDownAnItemStillOnIt) {
    struct iTableCase {
        const char* what;
        int32_t choice;
        bool takeFirst;
        const char* said;
    };
    const iTableCase cases[] = {
        {"pushed with the item on it", 16, false, "370 1 8 11 1"},
        {"climbed with the item on it", 20, false, "370 1 8 11 1"},
        {"climbed where it stands", 20, true, "375 29 8 21 1"},
    };
    for (const iTableCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterInside();
        if (c.takeFirst) {
            ASSERT_NO_FATAL_FAILURE(TakeTheItem());
        }
        KzNpc* table = House()->table;
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(PersonEvent(table, kQueryAct), 1) << "the hero walks up";
        EXPECT_EQ(PersonEvent(table, kAct), 0);
        ASSERT_TRUE(FramesUntil([&] { return Talk() != nullptr; }, 100));
        EXPECT_EQ(Choose(9, 4, c.choice), 1);
        // itemTaken becomes 1 whether the item was taken or knocked down, so this holds at once
        // when it was taken first. The inventory count below is what tells the two apart.
        EXPECT_TRUE(FramesUntil([&] { return Block().itemTaken == 1 && House()->item == nullptr; }, 500));
        EXPECT_EQ(Block().tableMoved, 0) << "the table stays";
        EXPECT_EQ(Count(101142), c.takeFirst ? 1 : 0) << "an item knocked down is lost";
        EXPECT_TRUE(FramesUntil([&] { return SaidKey(c.said); }, 1000)) << ::testing::PrintToString(Said());
    }
}

TEST_F(KzStage370, FromThePushedTableTheHeroTakesTheBirdAndIsCaughtWithoutTheCopy) {
    EnterInside();
    ASSERT_NO_FATAL_FAILURE(TakeTheItemAndClimbThePushedTable());
    KzRoomEvent bird;
    bird.object = House()->bird;
    ASSERT_NE(bird.object, nullptr);
    EXPECT_EQ(Room()->HandleEvent(kQueryAct, &bird), 0);
    EXPECT_TRUE(FramesUntil([&] { return House()->birdTaken == 1; }, 500));
    EXPECT_EQ(Count(101170), 1);
    EXPECT_EQ(House()->bird, nullptr);
    // The hero gets time to come back from the stand before the trace is emptied and the walk is
    // sent.
    Frames(200);
    trace.Take();
    // A walk carries no object or noun, so the event stays as constructed. Sent as a query, it
    // brings the hero off the table, and with no copy left on the stand this is where the theft
    // comes out.
    KzRoomEvent walk;
    EXPECT_EQ(Room()->HandleEvent(KzQueryOf(kKzEventWalk), &walk), 0);
    EXPECT_EQ(Block().mode, KzStage370Room::kInHouse);
    EXPECT_TRUE(FramesUntil([&] { return SaidKey("370 2 8 13 1"); }, 500)) << "resident 67 comes for him";
    EXPECT_EQ(House()->spot5Closed, 1);
}

// Taking the bird, the hero walks along the table top past the mark
// toward the stand, and back to the table top's entry point and down.
TEST_F(KzStage370, TheHeroWalksAlongTheTableTopToTheStandAndBack) {
    EnterInside();
    ASSERT_NO_FATAL_FAILURE(TakeTheItemAndClimbThePushedTable());
    KzVector top;
    ASSERT_TRUE(KzEntryPosition(services, 45, top));
    KzRoomEvent bird;
    bird.object = House()->bird;
    ASSERT_NE(bird.object, nullptr);
    EXPECT_EQ(Room()->HandleEvent(kQueryAct, &bird), 0);
    double farthest = game->hero->position.x;
    // The farthest point is recorded inside the condition, because the hero is back at the entry
    // point when the scene ends and his last position would not show that he reached the stand.
    // The end needs the bird taken, the wait over and the hero down to a height of 2.0 or less.
    ASSERT_TRUE(FramesUntil(
        [&] {
            farthest = std::max(farthest, game->hero->position.x);
            return House()->birdTaken == 1 && House()->waitWord == 0 && game->hero->position.z <= 2.0;
        },
        800));
    EXPECT_GT(farthest, top.x + 3.75) << "up to the stand";
    EXPECT_NEAR(game->hero->position.x, top.x, 0.5) << "and back at the table top's entry point";
}

TEST_F(KzStage370, TheCopyOnTheStandAfterTheBirdAwardsTheChange) {
    EnterInside();
    // The climb and the taking are skipped by setting their results directly. The copy is item
    // 101222 in the inventory and verb 185 when used.
    House()->state.mode = KzStage370Room::kOnTable;
    House()->birdTaken = 1;
    gKzInventoryMgr->Add(101222, 1, KzInventoryMgr::kHero);
    EXPECT_EQ(Event(kQueryUse, 22, 185), 0);
    EXPECT_TRUE(FramesUntil([&] { return Flag(107); }, 500));
    EXPECT_EQ(Count(101222), 0);
    EXPECT_NE(House()->copy, nullptr);
    EXPECT_EQ(Event(kQueryUse, 22, 70), 1) << "another item on the stand";
}

// The scenes on the table top each run to their end and give the input
// back: the stand's bird taken (noun 22), the copy looked over once it
// stands there, and the bird changed for the copy in one scene.
TEST_F(KzStage370, TheTableTopScenesTakeTheBirdShowTheCopyOrChangeThem) {
    struct iTopCase {
        const char* what;
        bool copyStands; // the copy put on the stand first, the bird taken
        int32_t type;
        bool onBird;
        int32_t noun;
        int32_t verb;
        const char* said; // "" none
        bool changed;     // the copy stands where the bird stood
    };
    // The first row takes the bird and leaves the stand empty. The second starts with the copy
    // there already and just looks at it. The third does both in one scene, so it ends with the
    // bird carried, the copy standing and flag 107 set.
    const iTopCase cases[] = {
        {"the stand with the bird on it", false, kQueryAct, false, 22, 4, "375 30 4 0 1", false},
        {"the copy on the stand", true, kQueryAct, false, 22, 4, "375 37 4 0 1", true},
        {"the copy used on the bird", false, kQueryUse, true, 0, 185, "375 30 185 0 1", true},
    };
    for (const iTopCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterInside();
        House()->resident66Stunned = 1;
        House()->state.mode = KzStage370Room::kOnTable;
        gKzInventoryMgr->Add(101222, 1, KzInventoryMgr::kHero);
        if (c.copyStands) {
            House()->birdTaken = 1;
            // The bird is removed without the scene that would put it in the inventory, and the
            // pointer is cleared as a real taking leaves it. That is why this case expects 0 birds
            // carried.
            delete House()->bird;
            House()->bird = nullptr;
            ASSERT_EQ(Event(kQueryUse, 22, 185), 0);
            // The flag alone does not end the scene. Waiting for the hero to be free as well keeps
            // the next event from falling into the first scene and its lines out of the trace
            // taken below.
            ASSERT_TRUE(FramesUntil([&] { return Flag(107) && game->hero->busy == 0; }, 800));
        }
        trace.Take();
        KzRoomEvent event;
        event.object = c.onBird ? House()->bird : nullptr;
        event.noun = static_cast<int16_t>(c.noun);
        event.verb = static_cast<int16_t>(c.verb);
        event.kind = c.type;
        EXPECT_EQ(Room()->HandleEvent(c.type, &event), 0);
        EXPECT_TRUE(FramesUntil([&] { return SaidKey(c.said); }, 800)) << ::testing::PrintToString(Said());
        // The line is heard before the scene is over, so the end is awaited separately: both the
        // room's wait and the hero's busy mark have to be back at 0.
        EXPECT_TRUE(FramesUntil([&] { return House()->waitWord == 0 && game->hero->busy == 0; }, 800))
            << "the input is given back";
        EXPECT_EQ(House()->bird, nullptr);
        EXPECT_EQ(Count(101170), c.copyStands ? 0 : 1) << "the bird carried";
        EXPECT_EQ(Flag(107), c.changed);
        EXPECT_EQ(House()->copy != nullptr, c.changed);
    }
}

TEST_F(KzStage370, TheFirstHitOnResidentSixtySixTurnsHimOnceAndTheCoshNeedsBothSkills) {
    EnterInside();
    KzCombatant* r66 = Resident(KzStage370Room::k66);
    ASSERT_NE(r66, nullptr);
    ASSERT_NE(r66->attackCallback, nullptr);
    KzAttackRecord hit;
    hit.strength = 5;
    int32_t value = 0;
    EXPECT_EQ(r66->attackCallback(r66, &hit, &value), 1);
    // The mark is used up by the first hit. The second hit finds it at 0, which is why the line
    // below may be heard just once.
    EXPECT_EQ(House()->firstHit, 0);
    EXPECT_EQ(r66->attackCallback(r66, &hit, &value), 1);
    EXPECT_TRUE(FramesUntil([&] { return SaidKey("370 1 8 2 1"); }, 200));
    const Keys said = Said();
    EXPECT_EQ(std::count(said.begin(), said.end(), "370 1 8 2 1"), 1) << "once";

    struct iCoshCase {
        const char* what;
        int32_t skill12;
        int32_t skill6;
        bool knocksOut;
    };
    // The values 1000 and 0 lie far enough apart to settle each skill check one way, so the rows
    // do not hang on chance. Failing either check leaves him on his feet and turns him on the
    // hero.
    const iCoshCase cases[] = {
        {"both skills serve", 1000, 1000, true},
        {"the first fails", 0, 1000, false},
        {"the second fails", 1000, 0, false},
    };
    for (const iCoshCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterInside();
        KzCombatant* sixtySix = Resident(KzStage370Room::k66);
        ASSERT_NE(sixtySix, nullptr);
        game->hero->stats.value[12] = c.skill12;
        game->hero->stats.value[6] = c.skill6;
        EXPECT_EQ(PersonEvent(sixtySix, kUseItem, 103), 0);
        Frames(100);
        EXPECT_EQ(House()->resident66Stunned, c.knocksOut ? 1 : 0);
        EXPECT_EQ(Flag(610), c.knocksOut);
        if (!c.knocksOut) {
            EXPECT_TRUE(FramesUntil([&] { return SaidKey("370 1 8 8 1"); }, 200)) << "he turns";
        }
    }
}

TEST_F(KzStage370, AStaySavedOnTheTableRaisesTheHeroAgain) {
    EnterInside();
    House()->state.mode = KzStage370Room::kOnTable;
    // The hero is put on the floor before saving, so a height of 2.0 after the load can come just
    // from the room raising him and not from the saved position.
    game->hero->position.z = 0.0;
    SaveAndLoad();
    EXPECT_EQ(Block().mode, KzStage370Room::kOnTable);
    EXPECT_NE(game->hero->keyboardHook, nullptr);
    Frames(5);
    EXPECT_GE(game->hero->position.z, 2.0) << "raised onto the table";
}
