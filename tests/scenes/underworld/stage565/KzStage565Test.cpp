// The underworld's cave (room 565) on the room bench: the ten spirits by the
// difficulty at its borders, Cerberus by the island's outcome, the entry's
// line, the ambience and the block on entry and restore (a bad block too),
// HandleEvent as a table, the climb, the floating descent and the crossing
// stepped on the manual clock, the warnings, the ways out, a save and load
// mid-room, a leave-and-return, and tvx5 clicking the skulls.
#include "tests/scenes/underworld/KzIslandBench.h"

#include "game/frame/KzGame.h"
#include "game/scene/KzSceneModel.h"
#include "game/ui/KzConversationPage.h"
#include "game/world/KzCombatMgr.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzWorldMgr.h"
#include "scenes/framework/KzRoomServices.h"
#include "scenes/underworld/stage565/KzStage565Room.h"

#include <algorithm>
#include <cmath>

namespace {

// Checks room 565 by its state block, its monsters, the hero's callbacks and the lines in the
// trace. The hero stands either on the ledge or on the floor below, and much of the room's
// behaviour turns on that and on whether he is at the edge. The three ways down (rope, floating
// spell, crossing) start with one event and then run over many frames, so their tests check the
// block at once and wait for the hero to come free. Cerberus targets the hero on entry, so tests
// with long sequences call Calm first, and others set the flag that keeps him away.
constexpr int32_t fBribeCerberus = 93;
constexpr int32_t fDefeatedCerberus = 112;
constexpr int32_t fDoneHades = 115;
constexpr int32_t pfGhostie = 630;
constexpr int32_t pfStyxWater = 709;
// Either item serves for the climb: the test of the descent runs the same checks with both.
constexpr int32_t kRope = 101157;
constexpr int32_t kLine = 101155;
constexpr int32_t kFloatSpell = 101512;

class KzStage565 : public KzIslandBench {
protected:
    void SetUp() override {
        KzIslandBench::SetUp();
        scenario.room = {565, 0, 0};
        // Coming from 550 keeps the entry silent. The warning belongs to an entry from 560, and
        // the test for it sets that room itself.
        scenario.previousRoom = 550;
        // The middle mix of the ten slots: four of kind 84, three of 83 and three of 85. Later
        // tests rely on it when they name a slot by its kind.
        scenario.difficulty = 50;
    }

    // The room entered; the trace emptied (there is no walk-in here).
    void EnterCave(Flags flags = {}, bool network = false) {
        // Both scenario fields are overwritten, with no flags and no network by default. A test
        // has to pass its flags in here, as any it put in the scenario beforehand are lost.
        scenario.flags = std::move(flags);
        scenario.network = network;
        Enter();
        ASSERT_EQ(RoomNumber(), 565);
        Frames(1);
        trace.Take();
    }

    KzStage565State Block() const { return BlockAs<KzStage565State>(); }
    // The ten slots are objects 217 to 226, and Cerberus follows directly as 227.
    KzMonster* Spirit(int32_t slot) const { return MonsterAt(217 + slot); }
    KzMonster* Cerberus() const { return MonsterAt(227); }

    // Zero marks an empty slot, which keeps the later kinds at their own positions in the
    // comparison.
    std::vector<int32_t> SlotKinds() const {
        std::vector<int32_t> kinds;
        for (int32_t slot = 0; slot < KzStage565Room::kSpirits; ++slot) {
            kinds.push_back(Spirit(slot) != nullptr ? Spirit(slot)->typeCode : 0);
        }
        return kinds;
    }

    KzVector EntryAt(int32_t entry) const {
        KzVector p{};
        double heading = 0.0;
        int32_t region = -1;
        // EXPECT and not ASSERT, because ASSERT can be used only in a function that returns void.
        // The heading and region are asked for by the call but not passed on.
        EXPECT_EQ(services->GetEntryPoint(entry, &p, &heading, &region), 0) << entry;
        return p;
    }

    // The hero put at an entry point of the room (as if he had walked
    // there), the room's triggers given a frame to see him.
    void StandAt(int32_t entry) {
        game->hero->PlaceAt(entry, 0);
        Frames(2);
    }

    // Cerberus and the spirits kept from the hero, so that a long sequence
    // runs without a fight.
    void Calm() {
        for (int32_t slot = 0; slot < KzStage565Room::kSpirits; ++slot) {
            // Slots without a spirit are passed over, and so is a missing Cerberus below, so this
            // can be called whatever the flags have left in the room.
            if (KzMonster* spirit = Spirit(slot)) {
                spirit->ClearTarget();
                spirit->SetCombatState(0);
            }
        }
        if (KzMonster* dog = Cerberus()) {
            dog->ClearTarget();
            dog->SetCombatState(0);
        }
    }

    // Hands a spell straight to the callback the room has set on the hero, with the hero as both
    // caster and target. A 0 means the room has taken the spell over, 1 that it is left to act as
    // usual. It needs the room to be entered, since leaving sets that callback back to null.
    int32_t CastOnHero(int32_t spell) {
        KzAttackRecord attack;
        attack.kind = kKzAttackSpell;
        attack.item = spell;
        attack.attacker = game->hero;
        int32_t value = 0;
        return game->hero->attackCallback(game->hero, &attack, &value);
    }

    // Works on the stats of the running game and not on the scenario, so it is called after the
    // entry.
    void SetStat19(int32_t value) {
        ASSERT_NE(services->heroStats, nullptr);
        services->heroStats->SetStat(KzHeroStats::kStat19, value);
    }
};

} // namespace

// The borders are tried on both sides, and the ends of the scale behave like their bands: 0 gives
// the same ten as 33, and 400 the same ten as 67.
TEST_F(KzStage565, TheSpiritsFollowTheDifficultyAtItsBorders) {
    const struct {
        const char* what;
        int32_t difficulty;
        std::vector<int32_t> kinds;
    } cases[] = {
        {"33", 33, {84, 84, 84, 84, 84, 84, 84, 83, 85, 85}},
        {"34", 34, {84, 84, 84, 84, 83, 83, 83, 85, 85, 85}},
        {"66", 66, {84, 84, 84, 84, 83, 83, 83, 85, 85, 85}},
        {"67", 67, {83, 83, 83, 83, 85, 85, 85, 85, 85, 85}},
        {"the lowest", 0, {84, 84, 84, 84, 84, 84, 84, 83, 85, 85}},
        {"past the scale", 400, {83, 83, 83, 83, 85, 85, 85, 85, 85, 85}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.difficulty = c.difficulty;
        // Without Cerberus, who would start a fight at once.
        EnterCave({{fDefeatedCerberus, true}});
        EXPECT_EQ(SlotKinds(), c.kinds);
        for (int32_t slot = 0; slot < KzStage565Room::kSpirits; ++slot) {
            SCOPED_TRACE(slot);
            KzMonster* spirit = Spirit(slot);
            ASSERT_NE(spirit, nullptr);
            const int32_t kind = spirit->typeCode;
            // Here the noun follows from the kind alone: 84 has 25, 83 has 26 and 85 has 27. In
            // room 560 kind 84 can have either 24 or 25, so the two tables cannot be exchanged.
            EXPECT_EQ(spirit->messageNoun, kind == 84 ? 25 : (kind == 83 ? 26 : 27));
            EXPECT_EQ(spirit->attackValue, kind == 84 ? 76 : (kind == 83 ? 77 : 79));
            EXPECT_NE(spirit->deathCallback, nullptr);
        }
        EXPECT_EQ(services->ambienceKind, 7);
        EXPECT_EQ(Block().heroBelow, 0);
    }
}

// A network game: the host, leading the room, makes the hardest mix once
// for every player; the spirits stay in the world when the room is left,
// and the next visit finds the same ones (and makes none).
TEST_F(KzStage565, ANetworkGameMakesItsSpiritsOnceAndKeepsThemInTheWorld) {
    EnterCave({{fDefeatedCerberus, true}}, true);
    EXPECT_EQ(SlotKinds(), (std::vector<int32_t>{83, 83, 83, 83, 85, 85, 85, 85, 85, 85}));
    // Pointers are kept on purpose: the spirits are not destroyed between the visits, so an equal
    // address at the end shows the same object and not a new one of the same kind.
    std::vector<KzMonster*> first;
    for (int32_t slot = 0; slot < KzStage565Room::kSpirits; ++slot) {
        SCOPED_TRACE(slot);
        KzMonster* spirit = Spirit(slot);
        ASSERT_NE(spirit, nullptr);
        EXPECT_EQ(spirit->messageNoun, spirit->typeCode == 83 ? 26 : 27) << "prepared by the room";
        EXPECT_NE(spirit->deathCallback, nullptr);
        first.push_back(spirit);
    }
    KzRoomTarget out{250, 0, 0};
    game->ChangeRoom(&out, 0, 0);
    EXPECT_EQ(RoomNumber(), 250);
    KzWorldObject* kept = gKzWorldMgr != nullptr ? gKzWorldMgr->FindObject(565, 217) : nullptr;
    ASSERT_NE(kept, nullptr) << "the spirits stay in the world";
    // The spirit stays while the room goes, so its callback into the room has to be cleared on
    // leaving.
    EXPECT_EQ(dynamic_cast<KzCharacter*>(kept)->deathCallback, nullptr) << "no hook into the module";
    KzRoomTarget back{565, 0, 0};
    game->ChangeRoom(&back, 0, 0);
    ASSERT_EQ(RoomNumber(), 565);
    Frames(1);
    for (int32_t slot = 0; slot < KzStage565Room::kSpirits; ++slot) {
        EXPECT_EQ(Spirit(slot), first[static_cast<size_t>(slot)]) << "the same spirit in slot " << slot;
    }
}

// Either flag alone is enough to keep him out. The blow starts with strength 40 and value 5, so
// the zeros read afterwards can only have been written by his callback.
TEST_F(KzStage565, CerberusIsHereUnlessBeatenOrBribedAndCannotBeHurt) {
    const struct {
        const char* what;
        Flags flags;
        bool here;
    } cases[] = {
        {"neither", {}, true},
        {"beaten", {{fDefeatedCerberus, true}}, false},
        {"bribed", {{fBribeCerberus, true}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterCave(c.flags);
        KzMonster* dog = Cerberus();
        ASSERT_EQ(dog != nullptr, c.here);
        // The assertion above has already settled that he should be missing in this row, and there
        // is nothing more to look at.
        if (dog == nullptr) {
            continue;
        }
        EXPECT_EQ(dog->attackValue, 59);
        EXPECT_EQ(dog->target.Get(), game->hero);
        ASSERT_NE(dog->attackCallback, nullptr);
        KzAttackRecord blow;
        blow.kind = 1;
        blow.strength = 40;
        int32_t value = 5;
        EXPECT_EQ(dog->attackCallback(dog, &blow, &value), 0);
        EXPECT_EQ(blow.strength, 0);
        EXPECT_EQ(value, 0);
    }
}

// One row out of four expects the warning. The others change one thing each: the room he came
// from, the flag of the finished underworld, or the flag of the water.
TEST_F(KzStage565, EntryFromTheHallWarnsOnTheWayInOnly) {
    const struct {
        const char* what;
        int32_t previous;
        Flags flags;
        bool warned;
    } cases[] = {
        {"from the hall", 560, {}, true},
        {"from the island", 550, {}, false},
        {"from the hall, the underworld done", 560, {{fDoneHades, true}}, false},
        {"from the hall with the water", 560, {{pfStyxWater, true}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.previousRoom = c.previous;
        scenario.flags = c.flags;
        // Enter and not EnterCave, which empties the trace after its first frame and would take
        // away the very line looked for.
        Enter();
        ASSERT_EQ(RoomNumber(), 565);
        Frames(2);
        EXPECT_EQ(HasSaid("565 28 8 5 1"), c.warned);
    }
}

TEST_F(KzStage565, TheCaveTintsTheHeroAndLightsItsClusters) {
    KzSceneModel* model = nullptr;
    Enter();
    ASSERT_EQ(RoomNumber(), 565);
    model = game->hero->SceneModel();
    ASSERT_NE(model, nullptr);
    // Just the order of the three factors is checked, red above green above blue, so the exact
    // shade can be tuned without touching the test.
    EXPECT_LT(model->ambientFactor.y, model->ambientFactor.x) << "red above green";
    EXPECT_LT(model->ambientFactor.z, model->ambientFactor.y);
    EXPECT_EQ(services->combat->noBattleMusic, 1);
}

// The words about where the hero is are worked out again, the others are only brought into range.
// Row four shows both: 9, -3 and 5 for below, edge and crossing become 0, since he stands on the
// ledge away from the edge and no crossing is taken up again, while 77, -1 and -9 become 1.
TEST_F(KzStage565, ARestoreKeepsTheFightsAmbienceAndMendsABadBlock) {
    const struct {
        const char* what;
        KzStage565State block;
        KzStage565State expected;
        int32_t ambience;
    } cases[] = {
        {"a quiet save", {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}, 7},
        {"a save in a fight", {0, 0, 0, 1, 0, 0, 1}, {0, 0, 0, 1, 0, 0, 1}, 17},
        {"a floor word the hero's height denies", {0, 1, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 1, 0, 0}, 7},
        {"words out of range", {0, 9, -3, 77, -1, 5, -9}, {0, 0, 0, 1, 1, 0, 1}, 17},
        {"an edge and a crossing the hero is not at", {0, 0, 1, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 0, 0}, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.state = BytesOf(c.block);
        // With Cerberus in the room a fight could start at once and change both inCombat and the
        // ambience that the row is about.
        scenario.flags = {{fDefeatedCerberus, true}};
        Restore();
        ASSERT_EQ(RoomNumber(), 565);
        const KzStage565State b = Block();
        EXPECT_EQ(b.heroBelow, c.expected.heroBelow);
        EXPECT_EQ(b.heroAtEdge, c.expected.heroAtEdge);
        EXPECT_EQ(b.warnedKind84, c.expected.warnedKind84);
        EXPECT_EQ(b.warnedKind85, c.expected.warnedKind85);
        EXPECT_EQ(b.crossing, c.expected.crossing);
        EXPECT_EQ(b.inCombat, c.expected.inCombat);
        EXPECT_EQ(services->ambienceKind, c.ambience);
        ASSERT_NE(game->hero->deathCallback, nullptr);
        // A callback result of 1 lets the death go on. While crossing it is 0, so this shows that
        // a saved crossing word does not carry that protection into the loaded game.
        EXPECT_EQ(game->hero->deathCallback(game->hero), 1) << "no crossing keeps him alive";
    }
    // Saved at the edge, loaded at the edge.
    TearDown();
    SetUp();
    EnterCave();
    Calm();
    // Entry 10 is the edge. This time the hero's real position is saved with the word, so the word
    // stands after loading, whereas the last row above had the word without the position and lost
    // it.
    StandAt(10);
    SaveAndLoad();
    ASSERT_EQ(RoomNumber(), 565);
    EXPECT_EQ(Block().heroAtEdge, 1);
    EXPECT_EQ(Block().heroBelow, 0);
}

TEST_F(KzStage565, AFightChangesTheAmbienceAndTheBlockFollowsIt) {
    EnterCave();
    Room()->OnCombatStart();
    // Started twice but ended once: the word is a yes or no and not a count, so a single end is
    // enough to clear it.
    Room()->OnCombatStart();
    EXPECT_EQ(Block().inCombat, 1);
    EXPECT_EQ(services->ambienceKind, 17);
    Room()->OnCombatEnd(0);
    EXPECT_EQ(Block().inCombat, 0);
    EXPECT_EQ(services->ambienceKind, 7);
}

// The query events ask where the hero should walk before he acts, and the room answers through the
// event's entryPoint: 10 for the skulls seen from the ledge, 14 for a rock from the floor, and -1
// where it names no place. The plain events are answered by the result, 0 when the room deals with
// them and 1 when it does not.
TEST_F(KzStage565, HandleEventOnTheLedgeAndOnTheFloor) {
    const struct {
        const char* what;
        bool below;
        int32_t type;
        int32_t noun;
        int32_t item; // selected; 0 none
        int32_t result;
        int32_t entry; // the entry point the event was sent to (-1 none)
        Keys said;
    } cases[] = {
        {"no reach check at the figure", false, kKzEventQueryReach, 15, 0, 0, -1, {}},
        {"no reach check at a rock", false, kKzEventQueryReach, 23, 0, 0, -1, {}},
        {"the reach elsewhere", false, kKzEventQueryReach, 3, 0, 1, -1, {}},
        {"the skulls from the ledge walk to the edge", false, KzQueryOf(kKzEventAct), 3, 0, 1, 10, {}},
        {"the skulls from the floor", true, KzQueryOf(kKzEventAct), 3, 0, 1, -1, {}},
        {"a rock from the floor walks to the floor", true, KzQueryOf(kKzEventAct), 23, 0, 1, 14, {}},
        {"a rock from the ledge", false, KzQueryOf(kKzEventAct), 23, 0, 1, -1, {}},
        {"the figure from the floor", true, kKzEventAct, 15, 0, 1, -1, {}},
        {"the figure away from the edge", false, kKzEventAct, 15, 0, 0, -1, {"560 23 8 8 1"}},
        {"the rope on a rock from the floor", true, kKzEventUseItem, 24, kRope, 0, -1, {"565 28 8 4 1"}},
        {"the line on the floor from the floor", true, kKzEventUseItem, 14, kLine, 0, -1, {"565 28 8 4 1"}},
        {"the rope on the floor from the ledge", false, kKzEventUseItem, 14, kRope, 0, -1, {}},
        {"the rope on the skulls", false, kKzEventUseItem, 3, kRope, 0, -1, {}},
        {"another item on a rock", false, kKzEventUseItem, 23, 101137, 1, -1, {}},
        {"a look", false, kKzEventLook, 23, 0, 1, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (c.below) {
            // Entry 12 sets the hero down on the floor, so the rows from below need no climb
            // first. The assertion after the entry makes sure of it.
            scenario.room = {565, 1, 12};
        }
        EnterCave();
        ASSERT_EQ(Block().heroBelow, c.below ? 1 : 0);
        Calm();
        if (c.item != 0) {
            Select(c.item);
        }
        // Emptied again after the calming and the selecting, so that what is read at the end comes
        // from the event alone.
        trace.Take();
        KzRoomEvent event;
        EXPECT_EQ(Handle(c.type, c.noun, 4, &event), c.result);
        EXPECT_EQ(event.entryPoint, c.entry);
        Frames(2);
        EXPECT_EQ(Said(), c.said);
        // None of these rows may start a descent, not even the two with the rope that give 0 from
        // the ledge.
        EXPECT_EQ(game->hero->busy, 0) << "nothing started";
    }
}

TEST_F(KzStage565, TheRopeTakesTheHeroDownToTheFloor) {
    for (const int32_t item : {kRope, kLine}) {
        SCOPED_TRACE(item);
        TearDown();
        SetUp();
        EnterCave();
        Calm();
        Select(item);
        EXPECT_EQ(Handle(kKzEventUseItem, 23), 0);
        // Set as soon as the climb starts, while the hero is still on his way. His height and
        // region are therefore checked only after he is free.
        EXPECT_EQ(Block().heroBelow, 1);
        EXPECT_EQ(Block().heroAtEdge, 0);
        EXPECT_GT(game->hero->busy, 0);
        ASSERT_TRUE(UntilFree(30000)) << "held on the rope";
        EXPECT_LT(game->hero->position.z, -20.0);
        EXPECT_GE(game->hero->region, 360) << "on the lower floor";
        // The first number of a line is not always the room he stands in: the climb's two lines
        // are filed under 560, the refusal below under 565.
        EXPECT_TRUE(HasSaid("560 23 8 5 1"));
        EXPECT_TRUE(HasSaid("560 23 8 6 1"));
        // Once down, the rope is refused.
        trace.Take();
        // The refusal also gives 0, because the room has dealt with the event. What tells it from
        // a second descent is its line.
        EXPECT_EQ(Handle(kKzEventUseItem, 24), 0);
        Frames(2);
        EXPECT_EQ(Said(), (Keys{"565 28 8 4 1"}));
    }
}

// Each failing row spoils a single condition and leaves the others good. The skill is tried at its
// border, where 84 floats and 83 does not, and the other two failing rows have 100, so that skill
// cannot be what stops them.
TEST_F(KzStage565, TheFloatingDescentNeedsTheSpellTheEdgeAndTheSkill) {
    const struct {
        const char* what;
        int32_t spell;
        bool atEdge;
        int32_t skill;
        bool floats;
    } cases[] = {
        {"all three", kFloatSpell, true, 84, true},
        {"too little skill", kFloatSpell, true, 83, false},
        {"away from the edge", kFloatSpell, false, 100, false},
        {"another spell", 101511, true, 100, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterCave();
        Calm();
        SetStat19(c.skill);
        if (c.atEdge) {
            StandAt(10);
        }
        EXPECT_EQ(Block().heroAtEdge, c.atEdge ? 1 : 0);
        // Zero means that the room has taken the spell for its descent. The floor word changes in
        // the same moment, before the hero has moved.
        EXPECT_EQ(CastOnHero(c.spell), c.floats ? 0 : 1);
        EXPECT_EQ(Block().heroBelow, c.floats ? 1 : 0);
        Frames(2);
        if (!c.floats) {
            EXPECT_EQ(game->hero->busy, 0) << "the spell acts as it always does";
            EXPECT_EQ(services->savePermit, 1);
            continue;
        }
        EXPECT_EQ(services->savePermit, 0) << "no save on the way down";
        EXPECT_GT(game->hero->busy, 0);
        // Region -1 means that he stands on no walkable region, which marks the glide itself and
        // not the wait before it.
        ASSERT_TRUE(FramesUntil([this] { return game->hero->region == -1; }, 1500)) << "the glide begins";
        // Cast again in mid-air, the spell is passed on with 1 and does not start the way down a
        // second time.
        EXPECT_EQ(CastOnHero(kFloatSpell), 1) << "one descent at a time";
        // Entry 33 is the landing place. It is asked from the room and not written here as
        // numbers, so moving the point does not break the test.
        const KzVector target = EntryAt(33);
        ASSERT_TRUE(FramesUntil(
            [&] {
                return std::fabs(game->hero->position.x - target.x) < 1e-6 &&
                       std::fabs(game->hero->position.y - target.y) < 1e-6 &&
                       std::fabs(game->hero->position.z - target.z) < 1e-6;
            },
            3000))
            << "landed on the target";
        // Reaching the point and coming free are waited for separately. Only after the second may
        // he have a floor region again and saving be allowed once more.
        ASSERT_TRUE(UntilFree(2000));
        EXPECT_GE(game->hero->region, 360) << "on the lower floor";
        EXPECT_EQ(services->savePermit, 1);
    }
}

TEST_F(KzStage565, TheCrossingHoldsTheLivingGuardsAndTakesTheHeroOver) {
    EnterCave();
    Calm();
    StandAt(10);
    ASSERT_EQ(Block().heroAtEdge, 1);
    // A spirit killed before: none of the crossing's commands for it.
    KzMonster* fallen = Spirit(0);
    ASSERT_NE(fallen, nullptr);
    // The room's callback is called directly, as a death would do it. It lets the death go on with
    // 1 and sets the flag checked next, and from then on the room has to leave this spirit out.
    EXPECT_EQ(fallen->deathCallback(fallen), 1);
    EXPECT_TRUE(Flag(pfGhostie));

    // At the edge the figure opens a conversation. Away from it the same event gives only a line,
    // as the event table shows.
    EXPECT_EQ(Handle(kKzEventAct, 15), 0);
    ASSERT_FALSE(Pages().empty());
    auto* page = dynamic_cast<KzConversationPage*>(Pages().front());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->hook, nullptr);
    EXPECT_EQ(TalkReply(kKzTalkChosen, 15, 4, 2, 0), 1);
    EXPECT_EQ(Block().crossing, 0) << "only the answer that asks to go down";
    // The same answer 3 as below, but merely offered and not chosen, so the crossing must not
    // begin yet.
    EXPECT_EQ(TalkReply(kKzTalkOffer, 15, 4, 3, 0), 1);
    EXPECT_EQ(Block().crossing, 0);
    EXPECT_EQ(TalkReply(kKzTalkChosen, 15, 4, 3, 0), 1);
    // The word is set while the page is still open. The guards' commands are looked at only after
    // the page has been closed and two frames have passed.
    EXPECT_EQ(Block().crossing, 1);
    services->EndConversation(page);
    Frames(2);
    // Starts at slot 1, since slot 0 is the fallen one. The nine left and Cerberus must be held by
    // command 285, or they could attack a hero who cannot act.
    for (int32_t slot = 1; slot < KzStage565Room::kSpirits; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(Spirit(slot)->RunningCommand(), 285);
    }
    EXPECT_NE(fallen->RunningCommand(), 285);
    ASSERT_NE(Cerberus(), nullptr);
    EXPECT_EQ(Cerberus()->RunningCommand(), 285);

    ASSERT_TRUE(UntilFree(30000)) << "held on the crossing";
    EXPECT_EQ(Block().crossing, 0);
    EXPECT_EQ(Block().heroBelow, 1);
    // This line belongs to a crossing that ends well. The next test takes its absence as the sign
    // that the crossing was not completed.
    EXPECT_TRUE(HasSaid("560 23 8 9 1"));
    EXPECT_LT(game->hero->position.z, -20.0);
    EXPECT_GE(game->hero->region, 360) << "over on the lower floor";
    EXPECT_EQ(game->hero->deathCallback(game->hero), 1) << "over: death is death again";
}

// Death while crossing is the notice in place of the hero's death (the
// hero is knocked out and the game's end notice follows).
TEST_F(KzStage565, DeathWhileCrossingAndADeadHeroAtItsEndGetTheNotice) {
    for (const bool atTheEnd : {false, true}) {
        SCOPED_TRACE(atTheEnd ? "dead at the end" : "dying on the way");
        TearDown();
        SetUp();
        EnterCave();
        Calm();
        StandAt(10);
        ASSERT_EQ(Handle(kKzEventAct, 15), 0);
        ASSERT_FALSE(Pages().empty());
        auto* page = dynamic_cast<KzConversationPage*>(Pages().front());
        ASSERT_NE(page, nullptr);
        TalkReply(kKzTalkChosen, 15, 4, 3, 0);
        services->EndConversation(page);
        Frames(2);
        if (atTheEnd) {
            // Health is set to zero directly, so no death is reported on the way. The room has to
            // find it out itself at the end of the crossing, which is why this wait has 3000
            // frames and the other one 50.
            game->hero->GetStats()->value[KzStats::kHealth] = 0;
            ASSERT_TRUE(FramesUntil([this] { return game->hero->RunningCommand() == 18; }, 3000));
        } else {
            ASSERT_NE(game->hero->deathCallback, nullptr);
            EXPECT_EQ(game->hero->deathCallback(game->hero), 0) << "the hero does not die";
            ASSERT_TRUE(FramesUntil([this] { return game->hero->RunningCommand() == 18; }, 50));
        }
        // The word stays set because the crossing was broken off: the step that clears it and
        // speaks the closing line is not reached.
        EXPECT_EQ(Block().crossing, 1) << "not over";
        EXPECT_FALSE(HasSaid("560 23 8 9 1"));
    }
}

TEST_F(KzStage565, TheWarningsComeOnceEachWhenASpiritOfTheirKindIsNear) {
    EnterCave();
    Calm();
    // Difficulty 50: slot 0 is a wraith (84), slot 9 a shade (85).
    for (int pass = 0; pass < 2; ++pass) {
        // Set down three units beside the spirit, near enough for its warning. The second pass
        // repeats both places to show that neither warning comes again.
        game->hero->position = Spirit(0)->position.Add({3.0, 0.0, 0.0});
        Frames(2);
        game->hero->position = Spirit(9)->position.Add({3.0, 0.0, 0.0});
        Frames(2);
    }
    // Read once and kept, so both counts look at the same list. HasSaid would not do here, as it
    // cannot tell one warning from two.
    const Keys said = Said();
    EXPECT_EQ(std::count(said.begin(), said.end(), "560 23 8 12 1"), 1);
    EXPECT_EQ(std::count(said.begin(), said.end(), "560 23 8 13 1"), 1);
    EXPECT_EQ(Block().warnedKind84, 1);
    EXPECT_EQ(Block().warnedKind85, 1);
}

TEST_F(KzStage565, TheHeroRefusesTwoItemsHere) {
    EnterCave();
    ASSERT_NE(game->hero->notifyHook, nullptr);
    KzRoomEvent event;
    // The same two verbs are refused as in the hall, 560, but with this room's own line. The next
    // number, 126, passes with 1 and says nothing.
    for (const int16_t verb : {124, 125, 126}) {
        SCOPED_TRACE(verb);
        trace.Take();
        event.verb = verb;
        EXPECT_EQ(game->hero->notifyHook(game->hero, kKzEventUseItem, &event), verb == 126 ? 1 : 0);
        Frames(2);
        EXPECT_EQ(Said(), verb == 126 ? Keys{} : Keys{"565 28 8 6 1"});
    }
    EXPECT_EQ(game->hero->notifyHook(game->hero, kKzEventLook, &event), 1);
}

TEST_F(KzStage565, TheWaysOutByTheHerosRegionEvents) {
    const struct {
        int32_t code;
        KzRoomTarget target;
    } cases[] = {{0, {550, 0, 2}}, {1, {560, 0, 0}}, {2, {560, 0, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        TearDown();
        SetUp();
        EnterCave();
        // The missing object and the spirit come before the hero, so that the check for no pending
        // change covers both of them. The hero's own event then asks for the room at once, with no
        // frame in between.
        Room()->OnObjectEvent(nullptr, c.code);
        Room()->OnObjectEvent(Spirit(0), c.code);
        EXPECT_FALSE(PendingRoomChange().has_value()) << "the hero's events only";
        Room()->OnObjectEvent(game->hero, c.code);
        EXPECT_EQ(PendingRoomChange(), c.target);
    }
    TearDown();
    SetUp();
    EnterCave();
    // -1 and 3 lie just outside the codes 0 to 2, and 1 << 30 far beyond them. An unknown code
    // must ask for no room at all, even from the hero.
    for (const int32_t code : {-1, 3, 1 << 30}) {
        Room()->OnObjectEvent(game->hero, code);
    }
    EXPECT_FALSE(PendingRoomChange().has_value());
}

TEST_F(KzStage565, ASaveOnTheFloorLoadsOnTheFloor) {
    EnterCave();
    Calm();
    Select(kRope);
    ASSERT_EQ(Handle(kKzEventUseItem, 23), 0);
    ASSERT_TRUE(UntilFree(30000));
    SaveAndLoad();
    ASSERT_EQ(RoomNumber(), 565);
    Frames(1);
    // A restore drops the floor word when the hero's height denies it, so a 1 here also shows that
    // his place on the floor was saved and loaded.
    EXPECT_EQ(Block().heroBelow, 1);
    EXPECT_EQ(SlotKinds(), (std::vector<int32_t>{84, 84, 84, 84, 83, 83, 83, 85, 85, 85}))
        << "the saved spirits found again";
    EXPECT_EQ(Kinds().size(), 11u) << "ten spirits and Cerberus, none made twice";
}

TEST_F(KzStage565, LeavingTakesTheSpiritsAndTheAmbienceFadesUnlessTheUnderworldGoesOn) {
    EnterCave();
    EXPECT_NE(Spirit(0), nullptr);
    ASSERT_NE(game->hero->SceneModel(), nullptr);
    // A copy of the factors from the first visit, needed after the room has been left and entered
    // again.
    const KzVector tinted = game->hero->SceneModel()->ambientFactor;
    KzRoomTarget out{250, 0, 0};
    game->ChangeRoom(&out, 0, 0);
    ASSERT_EQ(RoomNumber(), 250);
    for (int32_t slot = 0; slot < KzStage565Room::kSpirits; ++slot) {
        EXPECT_EQ(services->FindObject(565, 217 + slot), nullptr);
    }
    // The hero goes on to the next room, so both callbacks must be taken off him, or a later blow
    // or death would call into the room he left.
    EXPECT_EQ(game->hero->deathCallback, nullptr);
    EXPECT_EQ(game->hero->attackCallback, nullptr);
    KzRoomTarget back{565, 0, 0};
    game->ChangeRoom(&back, 0, 0);
    ASSERT_EQ(RoomNumber(), 565);
    Frames(1);
    // Without a network the ten numbers were empty after leaving, so these are new spirits, made
    // by the same difficulty as before.
    EXPECT_EQ(SlotKinds(), (std::vector<int32_t>{84, 84, 84, 84, 83, 83, 83, 85, 85, 85}))
        << "made again for the new visit";
    ASSERT_NE(Cerberus(), nullptr);
    EXPECT_NE(Cerberus()->attackCallback, nullptr);
    // The model is asked for again and not kept from the first visit. Equal factors mean that the
    // tint was taken off on leaving, or set afresh, and did not build up.
    const KzVector again = game->hero->SceneModel()->ambientFactor;
    EXPECT_NEAR(again.x, tinted.x, 1e-9) << "the cave's tint is not laid over the last visit's";
    EXPECT_NEAR(again.y, tinted.y, 1e-9);
    EXPECT_NEAR(again.z, tinted.z, 1e-9);
}

TEST_F(KzStage565, Tvx5ClickingTheSkullsSaysTheirLine) {
    // There is no walk-in to this room, so the click can follow the entry directly.
    EnterCave();
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(SpotPoint(3, x, y));
    EXPECT_TRUE(Tvx5ClickSays(565, x, y, 20, "say 565 3 4 0 1"));
}
