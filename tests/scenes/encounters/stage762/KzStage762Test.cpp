// The third shoreline arena (rooms 762 and 767) on the room bench: the
// arrival from the map and from the sea, the basket of room 767, HandleEvent
// as a table, the departure stepped on the manual clock, a save and load
// mid-fight, a leave-and-return, and tvx5 itself clicking the rocks.
#include "tests/scenes/encounters/KzShorelineBench.h"

#include "scenes/encounters/stage762/KzStage762Room.h"

namespace {

constexpr int32_t kBasket = 101199;
// Marks the basket as taken. Room 767 sets it when the basket is acted on and offers no basket on
// an entry where it is already set.
constexpr int32_t fGotBasket = 194;

using KzStage762 = KzBeachBench<762>;

} // namespace

// Unlike room 761, this beach leaves the hero free while he arrives, so there is no lock whose end
// could be waited for. The test checks the lock after one frame and then gives the walk a fixed
// 150 frames, 3 seconds, to finish.
TEST_F(KzStage762, TheArrivalPlacesTheHeroByTheRoomLeftWithoutHoldingHim) {
    const struct {
        const char* what;
        int32_t previous;
        std::vector<int32_t> endsAt;
    } cases[] = {
        {"from the map", 900, {29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40}},
        {"out of the sea", 806, {46, 44, 47, 48}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.previousRoom = c.previous;
        EnterWith(Code(74, 1));
        Frames(1);
        EXPECT_EQ(game->hero->busy, 0) << "no lock";
        Frames(150);
        const int32_t at = HeroEntry();
        EXPECT_NE(std::find(c.endsAt.begin(), c.endsAt.end(), at), c.endsAt.end()) << at;
        EXPECT_FALSE(HasLine("code "));
    }
}

TEST_F(KzStage762, Room767OffersTheBasketAndActingOnItSetsTheFlagOnce) {
    // Set before the entry, since the room decides then whether to put the basket out.
    scenario.flags = {{fGotBasket, false}};
    EnterSecondRoom(767);
    EXPECT_EQ(NpcNamed("Pillar"), nullptr) << "no pillar on this beach";
    const KzItemObject* basket = services->FindItemObject(kBasket);
    ASSERT_NE(basket, nullptr);
    EXPECT_EQ(State().words1504[2], scenario.day);
    KzRoomEvent other;
    // The id is wrong on purpose while the noun stays the same as in the real take below, which
    // shows that the room goes by the object and not by the noun.
    other.itemObjectId = basket->id + 1;
    other.noun = 9;
    EXPECT_EQ(Room()->HandleEvent(kKzEventAct, &other), 1);
    EXPECT_FALSE(Flag(fGotBasket)) << "another object";
    KzRoomEvent take;
    take.itemObjectId = basket->id;
    take.noun = 9;
    // The room sets its flag and still answers 1, so that the engine's own handling picks the
    // basket up; an answer of 0 would keep it from doing so.
    EXPECT_EQ(Room()->HandleEvent(kKzEventAct, &take), 1) << "the engine takes it";
    EXPECT_TRUE(Flag(fGotBasket));
    EXPECT_EQ(LeaveAndCountLeft(), 0);

    // The flag matters at entry, so the second half needs a new bench and a new entry rather than
    // a changed flag in the running room.
    TearDown();
    SetUp();
    scenario.flags = {{fGotBasket, true}};
    EnterSecondRoom(767);
    EXPECT_EQ(services->FindItemObject(kBasket), nullptr) << "taken before";
}

// The nouns differ from those of room 761: the exits are 1 and 3, and the rocks are 2. The rocks
// answer the reach query with 0 as the exits do, but acting on them returns 1 and leaves the hero
// unlocked.
TEST_F(KzStage762, HandleEventAnswersTheExitsTheRocksAndTheRest) {
    const struct {
        const char* what;
        int32_t type;
        int32_t noun;
        int32_t result;
        bool exitEntry;
        bool busy;
    } cases[] = {
        {"before the walk to the west gap", KzQueryOf(kKzEventAct), 1, 1, true, false},
        {"before the walk to the east gap", KzQueryOf(kKzEventAct), 3, 1, true, false},
        {"before the walk to the rocks", KzQueryOf(kKzEventAct), 2, 1, false, false},
        {"the reach of an exit", kKzEventQueryReach, 3, 0, false, false},
        {"the reach of the rocks", kKzEventQueryReach, 2, 0, false, false},
        {"the reach of anything else", kKzEventQueryReach, 4, 1, false, false},
        {"an exit: the departure", kKzEventAct, 1, 0, false, true},
        {"the rocks", kKzEventAct, 2, 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterWith(Code(74, 1));
        Frames(2);
        KzRoomEvent event;
        EXPECT_EQ(Handle(c.type, c.noun, 4, &event), c.result);
        ExpectExitPoint(event, c.exitEntry, 50, 60);
        Frames(1);
        EXPECT_EQ(game->hero->busy > 0, c.busy);
    }
}

TEST_F(KzStage762, TheDepartureWalksToTheNearestExitVanishesAndMovesOn) {
    EnterWith(Code(74, 2));
    Frames(2);
    ASSERT_EQ(Handle(kKzEventAct, 3), 0);
    Frames(1);
    EXPECT_TRUE(HasLine("code 104"));
    EXPECT_EQ(Arena()->Encounter().Active(), 0);
    // The hero walks to the exit before the sparkles start, hence the long limit of 1500 frames.
    ASSERT_TRUE(FramesUntil([this] { return HasLine("code 100"); }, 1500)) << "the sparkles";
    // Read as soon as the sparkles show, while he still stands at the exit he walked to; 50 to 60
    // is the range the query before the walk gives as well.
    const int32_t at = HeroEntry();
    EXPECT_GE(at, 50) << "at an exit point";
    EXPECT_LE(at, 60);
    ASSERT_TRUE(FramesUntil([this] { return HasLine("code 102"); }, 200));
    EXPECT_EQ(Arena()->LeftByExit(), 1);
    // The encounter was paused above and must be active again by the time the journey moves on.
    EXPECT_EQ(Arena()->Encounter().Active(), 1);
}

TEST_F(KzStage762, ASaveMidFightAndALeaveAndReturn) {
    EnterWith(Code(97, 2));
    Frames(2);
    ASSERT_EQ(Monsters().size(), 2u);
    const int32_t first = Monsters()[0]->id;
    SaveAndLoad();
    Frames(1);
    ASSERT_EQ(RoomNumber(), 762);
    // Checked again after the load, because the next lines index into the list.
    ASSERT_EQ(Monsters().size(), 2u);
    EXPECT_EQ(Monsters()[0]->id, first);
    EXPECT_EQ(Monsters()[0]->GetMessageNoun(), 65);
    EXPECT_EQ(LeaveAndCountLeft(), 0);
    ReturnTo(762);
    EXPECT_EQ(MonstersInRoom(), 2);
}

TEST_F(KzStage762, Tvx5ClickingTheRocksSaysTheirLine) {
    ExpectTvx5ClickSaysTheLineOf(2);
}
