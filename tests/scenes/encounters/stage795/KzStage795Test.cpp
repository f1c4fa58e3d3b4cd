// The sea floor off a beach (rooms 795, 805 and 806) on the room bench: the
// dive from a beach and the beach remembered in the game's state (a forged
// one cut back), the encounter of the room's own state object, the fish,
// HandleEvent as a table, swimming off and going back to the beach stepped
// on the manual clock, a save and load mid-room, a leave-and-return, and
// tvx5 itself clicking the vent.
#include "tests/scenes/encounters/KzUnderwaterBench.h"

#include "scenes/encounters/stage795/KzStage795Room.h"

namespace {

// Drives the three sea rooms through the shared underwater bench and checks what a player could
// notice: where the hero stands, whether his input is held, which monsters are there and which
// room comes next. Tests fill the scenario first, enter through the bench with an encounter code,
// step frames, and only then read the room's state. The remembered beach links most of them, since
// the previous room decides whether there is a way back. Tables rebuild the fixture for each row,
// so no row sees the state of the one before.
class KzStage795 : public KzUnderwaterBench {
protected:
    KzStage795() : KzUnderwaterBench(795) {}

    void SetBeachWords(int32_t room, int32_t view, int32_t entry) {
        State().words1520[0] = room;
        State().words1520[1] = view;
        State().words1520[2] = entry;
    }
};

} // namespace

TEST_F(KzStage795, TheDiveFromABeachRemembersItAndPlacesTheHero) {
    // A beach just left wins over a remembered one: previous 762 with 761 held gives 762. Any
    // other previous room falls back on the held words, so 790 with 761 gives 761, while 250 is no
    // beach and becomes 0.
    const struct {
        const char* what;
        int32_t room;
        int32_t previous;
        int32_t before[3]; // the words the game held
        int32_t beach;
        bool placed;
    } cases[] = {
        {"from the first beach", 795, 760, {0, 0, 0}, 760, true},
        {"from the pillar's beach", 805, 766, {0, 0, 0}, 766, true},
        {"from the third beach", 806, 762, {761, 0, 0}, 762, true},
        {"up from the open sea: the beach dived from before", 795, 790, {761, 0, 0}, 761, false},
        {"from the map with no beach", 795, 900, {0, 0, 0}, 0, false},
        {"forged words: no beach", 795, 790, {250, 3, 9}, 0, false},
        {"forged view and entry: cut", 805, 790, {765, 7, -2}, 765, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // GoogleTest runs these two only once for a whole test, so each row calls them itself. The
        // scenario must be filled after SetUp, not before.
        TearDown();
        SetUp();
        scenario.room = {c.room, 0, 0};
        scenario.previousRoom = c.previous;
        TvxScenarioNewGame(*game, scenario);
        // Written between the new game and the room change: the arrival is what reads and corrects
        // these words.
        SetBeachWords(c.before[0], c.before[1], c.before[2]);
        auto* stats = static_cast<KzHeroStats*>(game->hero->GetStats());
        stats->SetStat(15, 100);
        trace.Take();
        KzRoomTarget to = scenario.room;
        game->ChangeRoom(&to, 0, 0);
        ASSERT_EQ(RoomNumber(), c.room);
        Frames(2);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(Sea()->BeachTarget(), (KzRoomTarget{c.beach, 0, 0}));
        EXPECT_EQ(State().words1520[0], c.beach);
        // View and entry end as 0 in each row, also where 7 and -2 were put in beside a valid
        // beach.
        EXPECT_EQ(State().words1520[1], 0);
        EXPECT_EQ(State().words1520[2], 0);
        // Only a dive straight from a beach promises entry 70; the other rows make no claim about
        // his place.
        if (c.placed) {
            EXPECT_EQ(EntryOf(game->hero), 70);
        }
        EXPECT_TRUE(Flag(fUnderWater));
        EXPECT_EQ(game->hero->busy, 0);
    }
}

TEST_F(KzStage795, EachRoomReadsItsOwnStateObjectAndItsFishLoseProperty0) {
    const struct {
        int32_t room;
        // The expected number is the sum of the counts in the code: Code(82, 1, 69, 1) gives 1 + 1
        // = 2. Fish are counted apart.
        uint32_t code;
        size_t monsters;
    } cases[] = {{795, Code(81, 3), 3}, {805, Code(82, 1, 69, 1), 2}, {806, Code(80, 15), 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        TearDown();
        SetUp();
        scenario.room = {c.room, 0, 0};
        EnterSea(c.code);
        Frames(1);
        EXPECT_EQ(SeaMonsters().size(), c.monsters);
        // An assertion, because the next check reaches through Fish(3).
        ASSERT_EQ(FishCount(), KzUnderwaterState::kFish);
        EXPECT_EQ(Sea()->Fish(3)->gravity, 0);
        EXPECT_EQ(RoomState().size(), 164u) << "no return target";
    }
}

TEST_F(KzStage795, HandleEventTakesItsTwoWaysOutAndLeavesTheRest) {
    // Result 0 means the room took the event, 1 that it left it. The noun alone does not decide:
    // 27 gives 0 for an act and 1 for a look.
    const struct {
        const char* what;
        int32_t type;
        int32_t noun;
        int32_t result;
        bool busy;
    } cases[] = {
        {"swim off", kKzEventAct, 27, 0, true},
        {"back to the beach", kKzEventAct, 28, 0, true},
        {"look at the open water", kKzEventLook, 27, 1, false},
        {"act on the vent", kKzEventAct, 1, 1, false},
        {"the reach of the shallows", kKzEventQueryReach, 28, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.previousRoom = 760;
        EnterSea(0);
        Frames(2);
        EXPECT_EQ(Handle(c.type, c.noun), c.result);
        Frames(1);
        EXPECT_EQ(game->hero->busy > 0, c.busy);
    }
}

TEST_F(KzStage795, BackToTheBeachSwimsToTheShallowsAndChangesRoomHalfASecondLater) {
    const struct {
        const char* what;
        bool byTrigger;
    } cases[] = {{"by the shallows", false}, {"by the west edge", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.previousRoom = 761;
        EnterSea(Code(82, 1));
        Frames(2);
        TakeWayOut(c.byTrigger, 1, 28, 0);
        // The shallows must be seen before the room changes, as entry 72 is a place in room 795.
        ASSERT_TRUE(FramesUntil([this] { return EntryOf(game->hero) == 72; }, 400)) << "in the shallows";
        ASSERT_TRUE(FramesUntil([this] { return RoomNumber() != 795; }, 100));
        EXPECT_EQ(RoomNumber(), 761);
        EXPECT_FALSE(Flag(fUnderWater));
        EXPECT_EQ(MonstersInRoomOf(795), 0);
    }
}

TEST_F(KzStage795, WithoutABeachTheWayBackOnlySwimsAndReleasesTheHero) {
    // Room 900 is no beach and a new game remembers none, so the target stays 0.
    scenario.previousRoom = 900;
    EnterSea(0);
    Frames(2);
    ASSERT_EQ(Handle(kKzEventAct, 28), 0);
    ASSERT_TRUE(FramesUntil([this] { return game->hero->busy == 0; }, 400));
    // The hero is already free here; the further frames show that no late room change follows.
    Frames(50);
    EXPECT_EQ(RoomNumber(), 795) << "no room to go back to";
}

TEST_F(KzStage795, SwimmingOffSendsTheJourneyOnFromTheOpenWater) {
    const struct {
        const char* what;
        bool byTrigger;
    } cases[] = {{"by the open water", false}, {"by the east edge", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.previousRoom = 760;
        EnterSea(0);
        Frames(2);
        TakeWayOut(c.byTrigger, 0, 27, 0);
        ASSERT_TRUE(FramesUntil([this] { return HasLine("code 110"); }, 800)) << "the swim-off step";
        // Read in the frame the step appears, while he is still in this room.
        EXPECT_EQ(EntryOf(game->hero), 71) << "out in the open water first";
        // Alone, this machine is its own host: the map answers with a sea
        // arena at once, which the journey's step filled.
        ASSERT_TRUE(FramesUntil([this] { return RoomNumber() != 795; }, 50));
        const int32_t arena = RoomNumber();
        // Which of the three arenas comes is left open.
        EXPECT_TRUE(arena == 790 || arena == 800 || arena == 801) << arena;
        EXPECT_EQ(game->hero->busy, 0);
        EXPECT_TRUE(Flag(fUnderWater)) << "still under the sea";
    }
}

TEST_F(KzStage795, AJoinerSwimmingOffAsksTheHostAndEveryLeavingTellsThePlayers) {
    scenario.previousRoom = 760;
    EnterSea(0);
    Frames(2);
    // Made after the entry, so the arrival itself ran outside a network game. The host is declared
    // later and so destroyed first.
    KzTestNet session(1, 0);                  // a network game this machine has joined ...
    KzRemoteHero host(KzNetMgr::kHostPlayer); // ... and its host
    // A short swim: the hero is near the open water already.
    game->hero->position = KzVector{52.0, 12.0, 0.0};
    game->hero->region = 14;
    ASSERT_EQ(Handle(kKzEventAct, 27), 0);
    ASSERT_TRUE(FramesUntil([this] { return HasLine("code 110"); }, 400));
    const auto asked = MapMessages(session, KzOverlandMap::kEncounterRequest);
    ASSERT_EQ(asked.size(), 1u) << "the encounter is asked of the host once";
    EXPECT_EQ(asked[0].first, 4) << "a sea arena";
    EXPECT_GE(asked[0].second, 0);
    EXPECT_LE(asked[0].second, 2);
    // This looks at the last message sent, so nothing else may be sent between the request and
    // this check.
    EXPECT_EQ(session.carrier->sent.back().to, KzNetMgr::kHostPlayer);
    EXPECT_TRUE(MapMessages(session, KzOverlandMap::kTokenArrives).empty()) << "not yet";
    ASSERT_TRUE(FramesUntil([this] { return game->hero->busy == 0; }, 50));
    EXPECT_EQ(RoomNumber(), 795) << "the hero waits in the sea for the host's answer";
    // Whatever takes the hero away, every player hears where he went.
    KzRoomTarget out{250, 0, 0};
    game->ChangeRoom(&out, 0, 0);
    ASSERT_EQ(RoomNumber(), 250);
    const auto arrived = MapMessages(session, KzOverlandMap::kTokenArrives);
    ASSERT_EQ(arrived.size(), 1u);
    // The pair holds the room entered, then the room left.
    EXPECT_EQ(arrived[0], (std::pair<int32_t, int32_t>{250, 795}));
}

TEST_F(KzStage795, ASaveMidRoomKeepsTheSeaAndRunsTheArrivalAgain) {
    scenario.previousRoom = 762;
    EnterSea(Code(81, 2));
    Frames(2);
    // Taken before the save as plain numbers, to compare with the loaded monsters further down.
    const std::vector<int32_t> ids = SeaMonsterIds();
    SaveAndLoad();
    Frames(2);
    ASSERT_EQ(RoomNumber(), 795);
    for (KzCharacter* m : SeaMonsters()) {
        EXPECT_EQ(m->GetMessageNoun(), 47);
    }
    EXPECT_EQ(SeaMonsterIds(), ids);
    EXPECT_EQ(FishCount(), KzUnderwaterState::kFish);
    // The arrival runs again after the load, so a second set of monsters or fish would show here
    // as a larger total.
    EXPECT_EQ(MonstersInRoom(), 2 + KzUnderwaterState::kFish);
    EXPECT_EQ(Sea()->BeachTarget(), (KzRoomTarget{762, 0, 0}));
    EXPECT_TRUE(Flag(fUnderWater));
}

TEST_F(KzStage795, LeavingTakesTheSeaAlongAndAReturnMeetsTheCodeAgain) {
    EnterSea(Code(82, 3));
    Frames(1);
    EXPECT_EQ(LeaveAndCountLeft(), 0);
    EXPECT_FALSE(Flag(fUnderWater));
    KzRoomTarget back{795, 0, 0};
    game->ChangeRoom(&back, 0, 0);
    ASSERT_EQ(RoomNumber(), 795);
    Frames(1);
    // Three again, not six: the code is met afresh and nothing from the first visit is added to
    // it.
    EXPECT_EQ(MonstersInRoom(), 3 + KzUnderwaterState::kFish);
}

TEST_F(KzStage795, Tvx5ClickingTheVentSaysItsLine) {
    EnterSea(0);
    Frames(30);
    int32_t x = 0;
    int32_t y = 0;
    // Without a point on the vent the click below would test nothing, so the test stops here.
    ASSERT_TRUE(SpotPoint(1, x, y));
    EXPECT_TRUE(Tvx5ClickSays(795, x, y, 30, "say 795 1 4 0 1"));
}
