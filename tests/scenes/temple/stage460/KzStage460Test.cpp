// The temple of Poseidon (460) on the room bench: the temple's mood and the
// passage by the story, a saved block read back in range, the hand on the
// passage, the region lines taken once, blows against the Tritons, the
// sentinel's death summoning the fish once and the fish's death, the
// stand-still timer started twice, characters and objects missing from the
// world, the characters let go when the room is left, a save and load, a
// leave-and-return.
#include "tests/scenes/temple/stage460/KzStage460Bench.h"

#include "game/world/KzAttack.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzWorldMgr.h"

#include <climits>

namespace {

constexpr int32_t fAtlantisPassage = 35;
constexpr int32_t fTritonDead = 525;
constexpr int32_t fUnderWater = 551;
constexpr int32_t pfDragonFish = 612;

class KzStage460 : public KzStage460Bench {};

} // namespace

TEST_F(KzStage460, TheTemplesMoodFollowsTheStoryAndTheSetUpLeavesThePassageShut) {
    // The third case carries both flags, and the dead Triton outweighs the earned passage: the
    // mood is hostile and not welcomed. The checks in the loop hold for all three moods, so the
    // passage starts at value 0 whatever the story says.
    const struct {
        const char* what;
        std::vector<std::pair<int32_t, bool>> flags;
        int32_t mood;
    } cases[] = {
        {"a stranger", {}, KzStage460Room::kStranger},
        {"welcomed", {{fAtlantisPassage, true}}, KzStage460Room::kWelcomed},
        {"a Triton killed before", {{fAtlantisPassage, true}, {fTritonDead, true}}, KzStage460Room::kHostile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.flags = c.flags;
        EnterRoom();
        EXPECT_EQ(Block().templeState, c.mood);
        EXPECT_TRUE(Flag(fUnderWater));
        ASSERT_NE(Passage(), nullptr);
        EXPECT_EQ(Passage()->value, 0);
        EXPECT_EQ(Block().timeStamps[8], 0x7fffffff);
        EXPECT_EQ(Block().fishSummoned, 0);
        EXPECT_TRUE(Played(60056));
        EXPECT_TRUE(Played(60656)) << "the passage closes";
        KzCharacter* sentinel = CharacterById(126);
        ASSERT_NE(sentinel, nullptr);
        EXPECT_NE(sentinel->deathCallback, nullptr);
    }
}

TEST_F(KzStage460, ASavedBlockIsReadInRange) {
    KzStage460State saved{};
    // Each of these fields is a yes-or-no mark, and any value other than 0 is read back as 1: 7,
    // 200 and even INT_MIN. The mood 9 is treated differently. It is dropped and worked out from
    // the flags, and with none set that gives a stranger.
    saved.fishSummoned = 7;
    saved.event0Pending = 200;
    saved.templeState = 9;
    saved.sceneOver = INT_MIN;
    SetSaved(saved);
    Restore();
    ASSERT_EQ(RoomNumber(), 460);
    Frames(1);
    EXPECT_EQ(Block().fishSummoned, 1);
    EXPECT_EQ(Block().event0Pending, 1);
    EXPECT_EQ(Block().templeState, KzStage460Room::kStranger) << "worked out again from the flags";
    EXPECT_EQ(Block().sceneOver, 1);
}

TEST_F(KzStage460, TheHandOnThePassageOpensItOrSaysItIsOpen) {
    EnterRoom();
    EXPECT_EQ(Handle(kKzEventAct, 23, 4), 0);
    Frames(1);
    EXPECT_TRUE(HasLine("say 465 23 4 3 1"));
    // At value 0 the hand only brings the spoken line. The value is set to 1 to reach the other
    // branch, where the hand puts it back to 0 and plays 60656.
    Passage()->SetValue(1);
    // Entering the room also plays 60656, so the trace is emptied for the later check to see only
    // the sound made by the hand.
    trace.Take();
    EXPECT_EQ(Handle(kKzEventAct, 23, 4), 0);
    EXPECT_EQ(Passage()->value, 0);
    EXPECT_TRUE(Played(60656));
    // The room leaves these events alone and returns 1: another noun, a look in place of an act,
    // and an event type with no event record at all.
    EXPECT_EQ(Handle(kKzEventAct, 20, 4), 1);
    EXPECT_EQ(Handle(kKzEventLook, 23, 1), 1);
    EXPECT_EQ(Room()->HandleEvent(kKzEventAct, nullptr), 1);
}

TEST_F(KzStage460, EachRegionLineIsTakenOncePerVisit) {
    EnterRoom();
    Room()->OnObjectEvent(game->hero, 1);
    EXPECT_EQ(Block().event1Pending, 1);
    // The pending mark is cleared by hand, as if the room had dealt with it. If the second
    // crossing were taken as well, the mark would be 1 again.
    Temple()->state.event1Pending = 0;
    Room()->OnObjectEvent(game->hero, 1);
    EXPECT_EQ(Block().event1Pending, 0) << "taken once";
    Temple()->scenePlaying = 1;
    Room()->OnObjectEvent(game->hero, 2);
    EXPECT_EQ(Block().event2Seen, 0) << "not while the fish comes in";
    Temple()->scenePlaying = 0;
    State().SetFlag(fTritonDead, true);
    Room()->OnObjectEvent(game->hero, 0);
    EXPECT_EQ(Block().event0Seen, 0) << "refused after a Triton's death";
    Room()->OnObjectEvent(game->hero, 2);
    EXPECT_EQ(Block().event2Pending, 1);
}

TEST_F(KzStage460, ABlowTurnsTheTempleHostileAndSetsTheTritonsOnTheHeroOnce) {
    // Whether a blow applies and whether it angers the temple are separate results. The kind 4
    // blow applies and leaves the mood alone, the spell does neither, and the sword does both.
    // attackReacted becomes 1 in all three.
    const struct {
        const char* what;
        int32_t kind;
        int32_t item;
        int32_t applies;
        int32_t mood;
    } cases[] = {
        {"a sword", 1, 101300, 1, KzStage460Room::kHostile},
        {"a harmless spell", 0, 101302, 0, KzStage460Room::kStranger},
        {"another kind-4 blow", 4, 101200, 1, KzStage460Room::kStranger},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterRoom();
        KzCharacter* guard = CharacterById(129);
        ASSERT_NE(guard, nullptr);
        ASSERT_NE(guard->attackCallback, nullptr);
        KzAttackRecord blow;
        blow.kind = c.kind;
        blow.item = c.item;
        int32_t reaction = 0;
        EXPECT_EQ(guard->attackCallback(guard, &blow, &reaction), c.applies);
        EXPECT_EQ(Block().templeState, c.mood);
        EXPECT_EQ(Temple()->attackReacted, 1);
    }
}

TEST_F(KzStage460, ASentinelsDeathSummonsTheFishOnceAndTheFishsDeathEndsTheBattle) {
    EnterRoom();
    KzCharacter* sentinel = CharacterById(126);
    ASSERT_NE(sentinel, nullptr);
    // The callback is called by hand, so the dead mark that a real kill would bring is set first.
    // The fish is treated the same way below.
    sentinel->dead = 1;
    EXPECT_EQ(sentinel->deathCallback(sentinel), 1);
    EXPECT_EQ(Block().fishSummoned, 1);
    EXPECT_EQ(Temple()->scenePlaying, 1);
    EXPECT_GT(game->hero->busy, 0);
    EXPECT_GE(MsUntilLine("say 460 1 8 36 1", 50), 0);
    EXPECT_NE(game->hero->attackCallback, nullptr) << "nothing hurts the hero while the fish comes";
    // The fish's arrival keeps the hero busy, and its death is tried only when that scene has
    // ended.
    ASSERT_TRUE(PassUntil([this] { return game->hero->busy == 0; }, 30000));
    KzCharacter* fish = CharacterById(131);
    ASSERT_NE(fish, nullptr);
    fish->dead = 1;
    EXPECT_EQ(fish->deathCallback(fish), 1);
    EXPECT_EQ(Block().sceneOver, 1);
    EXPECT_EQ(Block().fishDefeated, 1);
    EXPECT_TRUE(Flag(pfDragonFish));
    EXPECT_GE(MsUntilLine("say 460 1 8 38 1", 50), 0);
}

TEST_F(KzStage460, TheStandStillTimerStartedTwiceRunsOnce) {
    EnterRoom();
    const int32_t before = Timers();
    // The count goes from before to before + 1 and stays there on the second start, so code 112
    // uses the existing timer again. Code 121 stops the timer but keeps the object, and code 120
    // removes it, which brings the count back to before.
    RunCode(112);
    Frames(1);
    ASSERT_NE(Temple()->timer, nullptr);
    RunCode(112);
    Frames(1);
    EXPECT_EQ(Timers(), before + 1) << "one timer, started again";
    RunCode(121);
    Frames(1);
    ASSERT_NE(Temple()->timer, nullptr);
    EXPECT_FALSE(Temple()->timer->IsRunning());
    RunCode(120);
    Frames(1);
    EXPECT_EQ(Temple()->timer, nullptr);
    EXPECT_EQ(Timers(), before);
}

TEST_F(KzStage460, CharactersAndObjectsMissingFromTheWorldAreLeftOut) {
    Enter();
    ASSERT_EQ(RoomNumber(), 460);
    // Gone from the world (another player's doing, an older world): the
    // fish, a sentinel, the passage's state and the fish's doors.
    KzRoomTarget away{210, 0, 0};
    // The hero goes to another room before the objects are deleted, so the temple meets their
    // absence while it is being set up on the return. Any id not found is passed over.
    game->ChangeRoom(&away, 0, 0);
    for (int32_t id : {131, 127, 140, 135, 136}) {
        if (KzWorldObject* object = gKzWorldMgr->FindObject(460, id)) {
            gKzWorldMgr->DeleteObject(object, 0);
        }
    }
    KzRoomTarget back{460, 0, 0};
    game->ChangeRoom(&back, 0, 0);
    ASSERT_EQ(RoomNumber(), 460);
    services->heroStats->value[15] = 100;
    Frames(1);
    // The passage's object, 140, is among those deleted, and the hand on it must still return 0
    // without it.
    EXPECT_EQ(Handle(kKzEventAct, 23, 4), 0);
    KzCharacter* sentinel = CharacterById(126);
    ASSERT_NE(sentinel, nullptr);
    sentinel->dead = 1;
    EXPECT_EQ(sentinel->deathCallback(sentinel), 1);
    Pass(1000);
    // The sentinel's death would normally start the fish's scene and hold the hero. With no fish
    // to end that scene, he must not be left busy.
    EXPECT_EQ(Temple()->scenePlaying, 0) << "no fish comes";
    EXPECT_EQ(game->hero->busy, 0);
}

TEST_F(KzStage460, ASaveAndLoadKeepsTheBattleAndLeavingLetsGoOfTheCharacters) {
    EnterRoom();
    KzCharacter* guard = CharacterById(129);
    ASSERT_NE(guard, nullptr);
    KzAttackRecord blow;
    blow.kind = 1;
    int32_t reaction = 0;
    guard->attackCallback(guard, &blow, &reaction);
    Room()->OnObjectEvent(game->hero, 1);
    SaveAndLoad();
    ASSERT_EQ(RoomNumber(), 460);
    Frames(1);
    EXPECT_EQ(Block().templeState, KzStage460Room::kHostile);
    // The crossing survives a save and load, because it is part of the saved block. Leaving and
    // coming back starts a new block, so the same mark is 0 at the end of this test.
    EXPECT_EQ(Block().event1Seen, 1);
    KzRoomTarget away{210, 0, 0};
    game->ChangeRoom(&away, 0, 0);
    ASSERT_EQ(RoomNumber(), 210);
    EXPECT_FALSE(Flag(fUnderWater));
    // The guard is looked up through the world manager, since 460 is no longer the current room.
    // The characters outlive the room, and a callback left on one would still lead into a room
    // that is gone.
    KzWorldObject* left = gKzWorldMgr->FindObject(460, 129);
    ASSERT_NE(left, nullptr);
    auto* kept = static_cast<KzCharacter*>(left);
    EXPECT_EQ(kept->attackCallback, nullptr) << "nothing of the module stays in the world";
    EXPECT_EQ(kept->deathCallback, nullptr);
    KzRoomTarget back{460, 0, 0};
    game->ChangeRoom(&back, 0, 0);
    ASSERT_EQ(RoomNumber(), 460);
    EXPECT_EQ(Block().event1Seen, 0) << "a new visit";
}

TEST_F(KzStage460, Tvx5ClickingThePassageSaysItsLine) {
    EnterRoom();
    Frames(5);
    int32_t x = 0;
    int32_t y = 0;
    // The point is looked up from what is on screen, so the click goes through the picture and not
    // straight to the room's handler as in the test of the hand. The line expected is the same
    // one.
    ASSERT_TRUE(SpotPoint(23, x, y)) << "the passage is not in sight";
    EXPECT_TRUE(Tvx5ClickSays(460, x, y, 30, "say 465 23 4 3 1"));
}
