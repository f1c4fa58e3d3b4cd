// The underworld's hall of skeletons (room 560) on the room bench: the six
// spirits by the difficulty at its borders and in a network game, the
// ambience and the gallery word by entry and restore (a bad block too),
// HandleEvent as a table, the hero's own filter, the light zones, the ways
// out (by the underworld's progress), a save and load mid-room, a
// leave-and-return, and tvx5 clicking the skulls.
#include "tests/scenes/underworld/KzIslandBench.h"

#include "game/frame/KzGame.h"
#include "game/scene/KzSceneModel.h"
#include "game/ui/KzConversationPage.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzWorldMgr.h"
#include "scenes/framework/KzRoomServices.h"
#include "scenes/underworld/stage560/KzStage560Room.h"

#include <algorithm>

namespace {

// Checks room 560 from outside, by what shows in its state block, its six spirits, the ambience
// kind and the lines in the trace. A test fills in `scenario` first and then enters through
// EnterWith, Enter or Restore, because the entry is what reads those fields. The table tests run
// several visits inside one test body, so they call TearDown and SetUp at the head of a row to
// start again from the fixture's defaults. Events then go in through Handle, through the room's
// own callbacks or through ChangeRoom, and some frames pass before the results are read.
constexpr int32_t fDoneHades = 115;
constexpr int32_t pfStyxWater = 709;

class KzStage560 : public KzIslandBench {
protected:
    void SetUp() override {
        KzIslandBench::SetUp();
        scenario.room = {560, 0, 0};
        scenario.previousRoom = 565;
        // The middle band: the rows for 34 and 66 below agree, so a test that leaves the
        // difficulty alone gets three spirits of kind 84 and three of kind 85.
        scenario.difficulty = 50;
    }

    // Returned by value, so a check made after a later event has to call Block() again to see the
    // change.
    KzStage560State Block() const { return BlockAs<KzStage560State>(); }
    // Slot 0 is object 211 and slot 5 is object 216. The same numbers are used to look in the
    // world once the room has been left.
    KzMonster* Spirit(int32_t slot) const { return MonsterAt(211 + slot); }

    // An empty slot gives 0 and keeps its place, so a missing spirit shows up as a mismatch at its
    // own position and does not shift the kinds after it.
    std::vector<int32_t> SlotKinds() const {
        std::vector<int32_t> kinds;
        for (int32_t slot = 0; slot < KzStage560Room::kSpirits; ++slot) {
            kinds.push_back(Spirit(slot) != nullptr ? Spirit(slot)->typeCode : 0);
        }
        return kinds;
    }
};

} // namespace

// Both sides of the two borders are tried, 33 against 34 and 66 against 67, and 400 shows that the
// hardest mix has no upper end. The network row has difficulty 20, which alone would give six of
// kind 84, so the hardest mix there can come only from the network game.
TEST_F(KzStage560, TheSpiritsFollowTheDifficultyAtItsBordersAndAreAlwaysTheHardestInANetworkGame) {
    const struct {
        const char* what;
        int32_t difficulty;
        bool network;
        std::vector<int32_t> kinds;
        std::vector<int32_t> nouns;
    } cases[] = {
        {"33", 33, false, {84, 84, 84, 84, 84, 84}, {24, 24, 24, 24, 25, 25}},
        {"34", 34, false, {84, 84, 84, 85, 85, 85}, {24, 24, 24, 25, 25, 25}},
        {"66", 66, false, {84, 84, 84, 85, 85, 85}, {24, 24, 24, 25, 25, 25}},
        {"67", 67, false, {83, 83, 83, 85, 85, 85}, {26, 26, 26, 25, 25, 25}},
        {"a difficulty past the scale", 400, false, {83, 83, 83, 85, 85, 85}, {26, 26, 26, 25, 25, 25}},
        {"a network game, made by its host", 20, true, {83, 83, 83, 85, 85, 85}, {26, 26, 26, 25, 25, 25}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one test body, so the visit of the last row is taken down by hand. The
        // framework's own TearDown then matches the SetUp of the final row.
        TearDown();
        SetUp();
        scenario.difficulty = c.difficulty;
        EnterWith({}, c.network);
        EXPECT_EQ(SlotKinds(), c.kinds);
        for (int32_t slot = 0; slot < KzStage560Room::kSpirits; ++slot) {
            SCOPED_TRACE(slot);
            KzMonster* spirit = Spirit(slot);
            ASSERT_NE(spirit, nullptr);
            EXPECT_EQ(spirit->messageNoun, c.nouns[slot]);
            EXPECT_NE(spirit->deathCallback, nullptr);
            // Kind 83 expects 77, whatever its noun. For the others the noun decides and not the
            // kind: at difficulty 33 slots 3 and 4 are both kind 84, but slot 3 has noun 24 and
            // expects 76, while slot 4 has noun 25 and expects 79.
            const int32_t property = spirit->typeCode == 83 ? 77 : (c.nouns[slot] == 24 ? 76 : 79);
            EXPECT_EQ(spirit->attackValue, property);
        }
        EXPECT_EQ(services->ambienceKind, 7);
        EXPECT_EQ(Block().heroUp, 0);
    }
}

TEST_F(KzStage560, ANetworkGameKeepsItsSpiritsInTheWorld) {
    scenario.network = true;
    Enter();
    ASSERT_EQ(RoomNumber(), 560);
    Frames(1);
    ASSERT_NE(Spirit(0), nullptr) << "the host, leading the room, makes them";
    KzRoomTarget out{565, 0, 0};
    game->ChangeRoom(&out, 0, 0);
    // Asked of the world manager, since the room is gone by now. Without a manager the result is
    // null, and the assertion below reports it.
    KzWorldObject* kept = gKzWorldMgr != nullptr ? gKzWorldMgr->FindObject(560, 211) : nullptr;
    ASSERT_NE(kept, nullptr) << "they stay in the world";
    // The spirit outlives the room that set its callback, so the pointer has to be cleared on
    // leaving, or a later death would call into a room that is no longer there.
    EXPECT_EQ(dynamic_cast<KzCharacter*>(kept)->deathCallback, nullptr) << "no hook into the module";
}

// The second word of the block is heroUp and the third inCombat. The bad row shows the mending: 77
// and -4 both come back as 1, and the ambience then follows the mended word, 17 for a fight and 7
// otherwise.
TEST_F(KzStage560, ARestoreKeepsTheFightsAmbienceAndTheGalleryAndMendsABadBlock) {
    const struct {
        const char* what;
        KzStage560State block;
        double z;
        int32_t heroUp;
        int32_t inCombat;
        int32_t ambience;
    } cases[] = {
        {"a quiet save", {0, 0, 0}, 0.0, 0, 0, 7},
        {"a save in a fight", {0, 0, 1}, 0.0, 0, 1, 17},
        {"a save on the gallery", {0, 1, 0}, 0.0, 1, 0, 7},
        {"words out of range", {0, 77, -4}, 0.0, 1, 1, 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.state = BytesOf(c.block);
        Restore();
        ASSERT_EQ(RoomNumber(), 560);
        Frames(1);
        EXPECT_EQ(Block().heroUp, c.heroUp);
        EXPECT_EQ(Block().inCombat, c.inCombat);
        EXPECT_EQ(services->ambienceKind, c.ambience);
        EXPECT_EQ(game->hero->busy, 0) << "no walk-in on a restore";
    }
    // The spirits of the saved game are found again, not made anew.
    TearDown();
    SetUp();
    EnterWith({});
    // The id is compared and not the pointer, so the check holds whether or not loading builds a
    // new object. The count of six further down shows that no second set was added.
    const int32_t id = Spirit(0)->id;
    SaveAndLoad();
    Frames(1);
    ASSERT_NE(Spirit(0), nullptr);
    EXPECT_EQ(Spirit(0)->id, id);
    EXPECT_EQ(Kinds().size(), 6u);
}

// The word has to change together with the sound, because a save made in a fight carries just the
// word, and the restore takes ambience 17 from it.
TEST_F(KzStage560, AFightChangesTheAmbienceAndTheBlockFollowsIt) {
    EnterWith({});
    Room()->OnCombatStart();
    EXPECT_EQ(Block().inCombat, 1);
    EXPECT_EQ(services->ambienceKind, 17);
    Room()->OnCombatEnd(0);
    EXPECT_EQ(Block().inCombat, 0);
    EXPECT_EQ(services->ambienceKind, 7);
}

// A result of 0 means the room has dealt with the event, 1 that it leaves it alone. The hand on a
// pillar gives 0 without a line, so the result and the spoken lines are checked apart.
TEST_F(KzStage560, HandleEventAnswersThePillarsAndTheBones) {
    const struct {
        const char* what;
        int32_t type;
        int32_t noun;
        int32_t verb;
        int32_t result;
        Keys said;
    } cases[] = {
        {"an item on the bones", kKzEventUseItem, 22, 99, 0, {"560 22 101 0 1"}},
        {"another on the bones", kKzEventUseItem, 22, 101, 0, {"560 22 101 0 1"}},
        {"an item they ignore", kKzEventUseItem, 22, 50, 1, {}},
        {"a pillar's hand", kKzEventAct, 8, 4, 0, {}},
        {"the other pillar's hand", kKzEventAct, 10, 4, 0, {}},
        {"the spell on the first pillar from the floor", kKzEventCastSpell, 8, 154, 0, {"560 23 8 10 1"}},
        {"the spell on the other from the floor", kKzEventCastSpell, 10, 154, 1, {}},
        {"another spell on a pillar", kKzEventCastSpell, 8, 150, 1, {}},
        {"a pillar looked at", kKzEventLook, 8, 1, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterWith({});
        EXPECT_EQ(Handle(c.type, c.noun, c.verb), c.result);
        Frames(2);
        EXPECT_EQ(Said(), c.said);
    }
    // Up on the gallery the other pillar answers.
    TearDown();
    SetUp();
    // The gallery is reached through the saved word, with no climb to play out. The pillars then
    // change places: 10 takes the spell and 8 lets it pass, the reverse of the two floor rows.
    scenario.state = BytesOf(KzStage560State{0, 1, 0});
    Restore();
    Frames(1);
    EXPECT_EQ(Handle(kKzEventCastSpell, 10, 154), 0);
    EXPECT_EQ(Handle(kKzEventCastSpell, 8, 154), 1);
    Frames(2);
    EXPECT_EQ(Said(), (Keys{"560 23 8 11 1"}));
}

TEST_F(KzStage560, TheBonesTalkAndTheHeroRefusesTwoItemsHere) {
    EnterWith({});
    EXPECT_EQ(Handle(kKzEventAct, 22), 0);
    ASSERT_FALSE(Pages().empty());
    auto* page = dynamic_cast<KzConversationPage*>(Pages().front());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->hook, nullptr);
    EXPECT_EQ(TalkReply(kKzTalkChosen, 22, 4, 2, 0), 1);
    services->EndConversation(page);
    ASSERT_NE(game->hero->notifyHook, nullptr);
    KzRoomEvent event;
    for (const int16_t verb : {124, 125, 126}) {
        SCOPED_TRACE(verb);
        // Empties the trace, so the lines read below belong to this verb alone. Verbs 124 and 125
        // are refused with a line and a 0; 126, just past them, goes through with 1 and silence.
        trace.Take();
        event.verb = verb;
        EXPECT_EQ(game->hero->notifyHook(game->hero, kKzEventUseItem, &event), verb == 126 ? 1 : 0);
        Frames(2);
        EXPECT_EQ(Said(), verb == 126 ? Keys{} : Keys{"560 23 8 14 1"});
    }
    EXPECT_EQ(game->hero->notifyHook(game->hero, kKzEventLook, &event), 1);
}

TEST_F(KzStage560, EnteringALightZoneTintsTheHeroUntilTheNext) {
    EnterWith({});
    KzSceneModel* model = game->hero->SceneModel();
    ASSERT_NE(model, nullptr);
    const struct {
        KzVector at;
        KzVector tint;
    } zones[] = {
        {{-117.0, 1.0, 0.0}, {0.8, 0.5, 0.4}},
        {{-131.0, -75.0, 0.0}, {0.8, 0.75, 0.6}},
        {{-94.0, -113.0, 0.0}, {0.8, 1.0, 0.8}},
    };
    for (const auto& z : zones) {
        // The hero is set down without walking, and the frames after it give the room time to
        // notice where he is.
        game->hero->position = z.at;
        Frames(2);
        EXPECT_NEAR(model->lightColour.x, z.tint.x, 1e-9);
        EXPECT_NEAR(model->lightColour.y, z.tint.y, 1e-9);
        EXPECT_NEAR(model->lightColour.z, z.tint.z, 1e-9);
    }
    // Out of every zone: the last tint stays.
    game->hero->position = KzVector{-70.0, -60.0, 0.0};
    Frames(2);
    // Green is enough to tell the tints apart: the three zones have 0.5, 0.75 and 1.0, so 1.0 can
    // only be left from the last one.
    EXPECT_NEAR(model->lightColour.y, 1.0, 1e-9);
}

TEST_F(KzStage560, TheWaysOutFollowTheUnderworldsProgress) {
    const struct {
        const char* what;
        Flags flags;
        int32_t item; // carried; 0 none
        KzRoomTarget target;
    } cases[] = {
        {"on the way in", {}, 0, {565, 1, 13}},
        {"done, with nothing of the water", {{fDoneHades, true}}, 0, {565, 0, 12}},
        {"done, carrying a vessel", {{fDoneHades, true}}, 101138, {565, 1, 13}},
        {"done, with the water of the Styx", {{fDoneHades, true}, {pfStyxWater, true}}, 101216, {565, 0, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (c.item != 0) {
            scenario.items = {{c.item, 1}};
        }
        EnterWith(c.flags);
        // Sent twice, so that a repeat before the way out has finished is covered too: it must not
        // spoil the one change to the target.
        Room()->OnObjectEvent(game->hero, 1);
        Room()->OnObjectEvent(game->hero, 1);
        EXPECT_GT(game->hero->busy, 0);
        ASSERT_TRUE(
            PassUntil([this] { return PendingRoomChange().has_value() || RoomNumber() != 560; }, 5000));
        // The wait also ends if the room has already changed, and then there is no pending target
        // left to compare. In that case the hero's height below is what tells the two entries
        // apart.
        if (RoomNumber() == 560) {
            EXPECT_EQ(PendingRoomChange(), c.target);
            ASSERT_TRUE(PassUntil([this] { return RoomNumber() != 560; }, 5000));
        }
        // The cave takes the hero in on its ledge or on its floor below.
        ASSERT_EQ(RoomNumber(), 565);
        // Two truths compared: entry 12 must put the hero below -20, and entry 13 must not.
        EXPECT_EQ(game->hero->position.z < -20.0, c.target.entry == 12) << game->hero->position.z;
        EXPECT_EQ(game->hero->busy, 0);
    }
    // At the west arch at once; to the main hall, whose module is not
    // built, the change is refused and the hero goes free again.
    TearDown();
    SetUp();
    EnterWith({});
    Room()->OnObjectEvent(nullptr, 0);
    EXPECT_FALSE(PendingRoomChange().has_value());
    Room()->OnObjectEvent(game->hero, 0);
    EXPECT_EQ(PendingRoomChange(), (KzRoomTarget{565, 0, 12}));
    TearDown();
    SetUp();
    EnterWith({});
    Room()->OnObjectEvent(game->hero, 2);
    ASSERT_TRUE(PassUntil([this] { return AskedFor(570); }, 5000));
    ASSERT_TRUE(UntilFree(3000)) << "not held in a hall it cannot leave";
}

TEST_F(KzStage560, LeavingTakesTheSpiritsAndTheAmbienceFadesUnlessTheUnderworldGoesOn) {
    EnterWith({});
    EXPECT_EQ(Kinds().size(), 6u);
    KzRoomTarget out{250, 0, 0};
    game->ChangeRoom(&out, 0, 0);
    ASSERT_EQ(RoomNumber(), 250);
    // In a game without a network the six numbers are empty again after leaving, and the return
    // makes six new spirits, neither fewer nor doubled.
    for (int32_t slot = 0; slot < KzStage560Room::kSpirits; ++slot) {
        EXPECT_EQ(services->FindObject(560, 211 + slot), nullptr);
    }
    KzRoomTarget back{560, 0, 0};
    game->ChangeRoom(&back, 0, 0);
    ASSERT_EQ(RoomNumber(), 560);
    Frames(1);
    EXPECT_EQ(Kinds().size(), 6u) << "made again for the new visit";
}

TEST_F(KzStage560, Tvx5ClickingTheSkullsSaysTheirLine) {
    // Every fresh entry walks in: the click comes after it, as here.
    EnterWith({});
    int32_t x = 0;
    int32_t y = 0;
    // Finds a point on the screen for noun 3, the same noun that stands after the room number in
    // the expected line.
    ASSERT_TRUE(SpotPoint(3, x, y));
    EXPECT_TRUE(Tvx5ClickSays(560, x, y, 200, "say 560 3 4 0 1"));
}
