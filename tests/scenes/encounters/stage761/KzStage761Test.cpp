// The second shoreline arena (rooms 761 and 766) on the room bench: the
// arrival from the map and from the sea, the pillar and the item of room
// 766, HandleEvent as a table, the departure and the walk-out stepped on the
// manual clock, a save and load mid-fight, a leave-and-return, and tvx5
// itself clicking the rocks.
#include "tests/scenes/encounters/KzShorelineBench.h"

#include "scenes/encounters/stage761/KzStage761Room.h"

namespace {

constexpr int32_t kPillarItem = 101210;

using KzStage761 = KzBeachBench<761>;

} // namespace

TEST_F(KzStage761, TheArrivalPlacesTheHeroByTheRoomLeft) {
    const struct {
        const char* what;
        int32_t previous;
        int32_t low;
        int32_t high;
        // Every entry point where the hero may come to rest. The order doesn't matter, since the
        // check is a plain search.
        std::vector<int32_t> endsAt;
    } cases[] = {
        {"from the map", 900, 26, 31, {26, 27, 28, 29, 30, 31}},
        {"out of the sea", 795, 23, 37, {37, 35, 36}},
        {"out of the sea of 805", 805, 23, 37, {37, 35, 36}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // gtest has already run SetUp once and runs TearDown after the body, so this order keeps
        // the calls paired while each row gets a bench untouched by the row before.
        TearDown();
        SetUp();
        // Has to be set before EnterWith, because the arrival is chosen by the room the hero comes
        // from.
        scenario.previousRoom = c.previous;
        EnterWith(Code(74, 2));
        // The arrival is over when the hero is both unlocked and standing still; busy alone could
        // let his place be read in the middle of a walk.
        ASSERT_TRUE(FramesUntil([this] { return game->hero->busy == 0 && game->hero->IsIdle(); }, 1500));
        Frames(60);
        const int32_t at = HeroEntry();
        EXPECT_NE(std::find(c.endsAt.begin(), c.endsAt.end(), at), c.endsAt.end()) << at;
        EXPECT_EQ(Arena()->Encounter().Count(), 2);
        EXPECT_EQ(Arena()->Encounter().Active(), 1) << "this beach never pauses an arrival";
        // The bare prefix matches whatever number follows, so the pause, sparkle and resume codes
        // of a departure are ruled out together.
        EXPECT_FALSE(HasLine("code ")) << "no room code in an arrival";
    }
}

// Which rite counts depends on the kind of game: flag 383 outside a network game, flag 387 within
// one. The matching pair gives kind 130 with noun 21; the other rite leaves kind 129 with noun 20,
// as if nothing had been done.
TEST_F(KzStage761, Room766sPillarSinksByTheRiteOfItsKindOfGame) {
    const struct {
        const char* what;
        int32_t flag;
        bool network;
        int32_t kind;
        int16_t noun;
    } cases[] = {
        {"nothing done", 0, false, 129, 20},
        {"the fifth rite alone", 383, false, 130, 21},
        {"the fourth rite alone", 387, false, 129, 20},
        {"the fourth rite in a network game", 387, true, 130, 21},
        {"the fifth rite in a network game", 383, true, 129, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // The first row writes false to flag 0, so neither rite is marked as done.
        scenario.flags = {{c.flag, c.flag != 0}};
        scenario.network = c.network;
        scenario.items = {};
        EnterSecondRoom(766);
        KzCharacter* pillar = NpcNamed("Pillar");
        ASSERT_NE(pillar, nullptr);
        EXPECT_EQ(pillar->typeCode, c.kind);
        EXPECT_EQ(pillar->GetMessageNoun(), c.noun);
        EXPECT_NE(services->FindItemObject(kPillarItem), nullptr);
        // Index 1 belongs to this room; room 767 stamps index 2 of the same array.
        EXPECT_EQ(State().words1504[1], scenario.day) << "the day stamp of room 766";
        EXPECT_EQ(LeaveAndCountLeft(), 0);
    }
}

TEST_F(KzStage761, HandleEventAnswersTheExitsTheWalkOutAndTheRest) {
    const struct {
        const char* what;
        int32_t type;
        int32_t noun;
        int32_t classes;
        // 0 means the room has dealt with the event itself, 1 leaves the engine to go on with it.
        // An exit answers the query before the walk with 1 and supplies the entry point in the
        // event.
        int32_t result;
        bool exitEntry;
        bool busy;
    } cases[] = {
        {"before the walk to the west gap", KzQueryOf(kKzEventAct), 3, kKzClassFighter, 1, true, false},
        {"before the walk to the east gap", KzQueryOf(kKzEventAct), 4, kKzClassFighter, 1, true, false},
        {"before the walk to the path", KzQueryOf(kKzEventAct), 2, kKzClassFighter, 1, false, false},
        {"the reach of an exit", kKzEventQueryReach, 4, kKzClassFighter, 0, false, false},
        {"the reach of the path", kKzEventQueryReach, 2, kKzClassFighter, 1, false, false},
        {"an exit: the departure", kKzEventAct, 3, kKzClassFighter, 0, false, true},
        {"an exit by a hero of class bit 16: the departure too", kKzEventAct, 4, 16, 0, false, true},
        {"the path: the walk-out", kKzEventAct, 2, kKzClassFighter, 0, false, true},
        {"the rocks", kKzEventAct, 5, kKzClassFighter, 1, false, false},
        {"noun 1 is nothing here", kKzEventAct, 1, kKzClassFighter, 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterWith(Code(74, 1), c.classes);
        Frames(2);
        KzRoomEvent event;
        EXPECT_EQ(Handle(c.type, c.noun, 4, &event), c.result);
        ExpectExitPoint(event, c.exitEntry, 37, 45);
        // The call itself must not ask for a room change; the departure and the walk-out run over
        // the frames that follow.
        EXPECT_FALSE(PendingRoomChange().has_value());
        Frames(1);
        EXPECT_EQ(game->hero->busy > 0, c.busy);
        // The lock on the hero and the pause of the encounter go together: the exits and the path
        // stop the monsters, the other rows leave them active.
        EXPECT_EQ(Arena()->Encounter().Active(), c.busy ? 0 : 1);
    }
}

TEST_F(KzStage761, TheDepartureVanishesTheHeroAndMovesOnAfterTheHeroIsFree) {
    EnterWith(Code(74, 2));
    Frames(2);
    ASSERT_EQ(Handle(kKzEventAct, 3), 0);
    Frames(1);
    EXPECT_TRUE(HasLine("code 104")) << "pause";
    EXPECT_EQ(game->hero->partner, 1);
    EXPECT_EQ(game->hero->motion.motion, 2);
    ASSERT_TRUE(FramesUntil([this] { return HasLine("code 100"); }, 300)) << "the sparkles";
    // The lambda below reads through this pointer on each try, so a null has to end the test
    // first.
    const KzSceneModel* model = game->hero->SceneModel();
    ASSERT_NE(model, nullptr);
    // At 20 ms a frame this allows 400 ms, which is 100 ms more than the hero should need to
    // vanish.
    EXPECT_TRUE(FramesUntil([model] { return model->hidden != 0; }, 20)) << "300 ms after the sparkles";
    ASSERT_TRUE(FramesUntil([this] { return HasLine("code 102"); }, 200)) << "moves on";
    // No frame is stepped after code 102 is seen, so the resume, the cleared partner and the
    // unlocked hero must be in place by then.
    EXPECT_EQ(Arena()->LeftByExit(), 1);
    EXPECT_TRUE(HasLine("code 103")) << "resumed";
    EXPECT_EQ(game->hero->partner, 0);
    EXPECT_EQ(game->hero->busy, 0) << "free before the journey moves on";
}

TEST_F(KzStage761, ThePathWalksOutToTheMapWithoutMovingTheJourneyOn) {
    EnterWith(Code(74, 1));
    Frames(2);
    ASSERT_EQ(Handle(kKzEventAct, 2), 0);
    // The wait can end with the change still pending or already carried out, so both outcomes are
    // accepted below.
    ASSERT_TRUE(FramesUntil([this] { return RoomNumber() != 761 || PendingRoomChange().has_value(); }, 1500));
    if (RoomNumber() == 761) {
        EXPECT_EQ(PendingRoomChange(), (KzRoomTarget{900, 0, 0}));
        EXPECT_EQ(Arena()->LeftByExit(), 0);
    } else {
        EXPECT_EQ(RoomNumber(), 900);
    }
    EXPECT_TRUE(HasLine("code 103")) << "the monsters resumed on the way";
    EXPECT_FALSE(HasLine("code 102"));
}

TEST_F(KzStage761, ASaveMidFightAndALeaveAndReturn) {
    // Two of kind 89 and then one of kind 91, so index 2 further down is the single 91 with noun
    // 63.
    EnterWith(Code(89, 2, 91, 1));
    Frames(2);
    const std::vector<int32_t> ids = MonsterIds();
    ASSERT_EQ(ids.size(), 3u);
    SaveAndLoad();
    Frames(1);
    ASSERT_EQ(RoomNumber(), 761);
    EXPECT_EQ(MonsterIds(), ids);
    EXPECT_EQ(Monsters()[2]->GetMessageNoun(), 63);
    EXPECT_EQ(LeaveAndCountLeft(), 0);
    ReturnTo(761);
    // Three again, not six and not none: the old monsters went with the room and the kept code
    // made new ones.
    EXPECT_EQ(MonstersInRoom(), 3) << "the state object's code again";
}

TEST_F(KzStage761, Tvx5ClickingTheRocksSaysTheirLine) {
    ExpectTvx5ClickSaysTheLineOf(5);
}
