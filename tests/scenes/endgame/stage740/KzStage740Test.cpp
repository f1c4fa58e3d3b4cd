// The last fight with the dragon (room 740) on the room bench: the fighters
// taken up from room 735's state objects (the fallen hidden and dead), the
// dragon's arrival stepped on the manual clock, its filter before and after
// the pillar, the victory with its survivors' flags and the change to room
// 240, the losing ending, a save and load after the arrival, a saved block
// out of range, leaving and returning, and tvx5 itself clicking the pool.
#include "tests/scenes/endgame/KzEndgameBench.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzList.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/world/KzCombatMgr.h"
#include "game/world/KzHero.h"
#include "game/world/KzMotion.h"
#include "game/world/KzStateObject.h"
#include "game/world/KzWorldMgr.h"
#include "scenes/endgame/stage740/KzStage740Room.h" // the state block
#include "scenes/framework/KzGameFlags.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"
#include "game/scene/KzSceneModel.h"

#include <climits>

namespace {

// The fighters have other ids here than in room 735. What they bring along does not come with the
// object but through the state objects 542 to 549.
constexpr int32_t kDragon = 550;
constexpr int32_t kIlvane = 552;
constexpr int32_t kMarn = 553;
constexpr int32_t kBramul = 554;
constexpr int32_t kSorvel = 551;
constexpr int32_t kLurelle = 555;

// Adds to the bench what a room fed by another room needs: Living() holds a set of values as room
// 735 would leave them, SetStateValue() writes them and ReEnter() makes the room read them.
class KzStage740 : public KzEndgameBench {
protected:
    void SetUp() override {
        KzEndgameBench::SetUp();
        scenario.room = {740, 0, 0};
    }

    KzStage740State Block() const { return BlockAs<KzStage740State>(); }
    // The cast is unchecked, so this may be called only while room 740 is the current one.
    KzStage740Room* Arena() const { return static_cast<KzStage740Room*>(Room()); }
    // A fighter who is missing or has no model counts as hidden too. A test that needs him to
    // exist has to check that separately.
    bool Hidden(int32_t id) const {
        KzCombatant* c = Fighter(id);
        return c == nullptr || c->SceneModel() == nullptr || c->SceneModel()->hidden != 0;
    }

    // Looks in room 735, not in this one, since the values are kept there. If the object is
    // missing, nothing is written.
    void SetStateValue(int32_t id, int32_t value) {
        if (auto* s = dynamic_cast<KzStateObject*>(services->world->FindObject(735, id))) {
            s->value = value;
        }
    }
    // Out to the inn and in again: a new entry that reads room 735's values.
    void ReEnter(const std::vector<std::pair<int32_t, int32_t>>& values) {
        KzRoomTarget out{250, 0, 0};
        game->ChangeRoom(&out, 0, 0);
        for (const auto& [id, value] : values) {
            SetStateValue(id, value);
        }
        // The first entry read zeros and laid fighters out as dead. Health and motion are put
        // back, so that the second entry decides afresh from the values who is alive.
        for (int32_t id = 550; id <= 555; ++id) {
            KzWorldObject* object = services->world->FindObject(740, id);
            GiveHealth(dynamic_cast<KzCharacter*>(object), 100, 1000);
            if (auto* c = dynamic_cast<KzCharacter*>(object)) {
                c->motion.motion = 0;
            }
        }
        KzRoomTarget back{740, 0, 0};
        game->ChangeRoom(&back, 0, 0);
    }
    // An item used on a fighter (the event a drop of it on him sends).
    int32_t Give(int32_t id, int32_t noun, int32_t item) {
        KzCombatant* c = Fighter(id);
        if (c == nullptr || c->notifyHook == nullptr) {
            return -1;
        }
        KzRoomEvent event;
        event.kind = kKzEventUseItem;
        event.noun = static_cast<int16_t>(noun);
        event.verb = static_cast<int16_t>(item);
        return c->notifyHook(c, kKzEventUseItem, &event);
    }
    // Pairs of state object and value: the healths in 542 to 545, Ilvane's sword in 546, the
    // potions in 547 to 549. The three potion counts differ, so a mix-up between the fighters
    // would show.
    static const std::vector<std::pair<int32_t, int32_t>>& Living() {
        static const std::vector<std::pair<int32_t, int32_t>> values = {
            {542, 800}, {543, 150}, {544, 120}, {545, 130}, {546, 101125}, {547, 3}, {548, 1}, {549, 6}};
        return values;
    }
};

} // namespace

TEST_F(KzStage740, TheFightersComeFromRoom735sStateObjects) {
    Enter();
    ASSERT_EQ(RoomNumber(), 740);
    Frames(1);
    // A new game's state objects hold 0: Marn and Bramul fell in room 735.
    EXPECT_EQ(Fighter(kMarn)->motion.motion, KzMotion::kNone);
    EXPECT_EQ(Fighter(kBramul)->motion.motion, KzMotion::kNone);
    // Phase 2 without any flag set: this room starts there, where room 735 would start in phase 0.
    EXPECT_EQ(Block().phase, 2);
    EXPECT_EQ(Block().music, 4);
    EXPECT_EQ(Block().reserved60[0], INT32_MAX);
    EXPECT_EQ(services->combat->noBattleMusic, 1);
    EXPECT_DOUBLE_EQ(services->state.reachDistance, 6000.0);

    ReEnter(Living());
    ASSERT_EQ(RoomNumber(), 740);
    Frames(1);
    const KzStage740State s = Block();
    EXPECT_EQ(Health(Fighter(kDragon)), 800);
    EXPECT_EQ(Health(Fighter(kBramul)), 150);
    EXPECT_EQ(Health(Fighter(kMarn)), 120);
    EXPECT_EQ(Health(Fighter(kIlvane)), 130);
    EXPECT_EQ(Fighter(kIlvane)->heldItems[0], 101125);
    // The block names its potions by fighter, not by state object: 547 goes to potions553 (Marn),
    // 548 to potions554 (Bramul) and 549 to potions552 (Ilvane).
    EXPECT_EQ(s.potions553, 3);
    EXPECT_EQ(s.potions554, 1);
    EXPECT_EQ(s.potions552, 6);
    EXPECT_NE(Fighter(kMarn)->motion.motion, KzMotion::kNone);
}

TEST_F(KzStage740, TheDragonArrivesAndTheHeroSpeaksOnce) {
    Enter();
    Frames(1);
    EXPECT_EQ(Block().dragonArrived, 0);
    ASSERT_TRUE(PassUntil([this] { return Block().dragonArrived == 1; }, 30000));
    EXPECT_TRUE(SaidKey("730 3 8 89 1")) << "the hero's comment a second in";
    EXPECT_TRUE(Played(60759)) << "the first leg's cry";
    EXPECT_EQ(Fighter(kDragon)->combatMode, 6);
    // Saved after the arrival, so the block holds dragonArrived 1, and that has to keep the loaded
    // room from flying the dragon in again.
    SaveAndLoad();
    ASSERT_EQ(RoomNumber(), 740);
    // The comment comes about a second after an entry, so three seconds are enough to hear it if
    // the arrival were played again.
    Pass(3000);
    Frames(1);
    EXPECT_EQ(Block().dragonArrived, 1);
    EXPECT_FALSE(SaidKey("730 3 8 89 1")) << "no arrival and no comment again after a load";
}

TEST_F(KzStage740, TheDragonCannotBeHurtBeforeThePillarAndFallsToTheVictoryAfterIt) {
    Enter();
    // Brings Marn and Bramul in alive. After a plain first entry both would lie dead, and the
    // victory could not set their survival flags.
    ReEnter(Living());
    Frames(1);
    KzCombatant* dragon = Healthy(kDragon, 100, 1000);
    KzCombatant* ilvane = Fighter(kIlvane);
    KzAttackRecord after;
    EXPECT_EQ(Attack(dragon, ilvane, 300, 101124, &after), 1);
    EXPECT_EQ(after.strength, 0);

    State().SetFlag(pfDragonPillar, true);
    // 100 is halved to 50, which leaves 50 of the 100 health. The blow counts and the fight goes
    // on, although the dragon is far below half: the subduing of room 735 has no part here.
    EXPECT_EQ(Attack(dragon, ilvane, 100, 101124, &after), 1);
    EXPECT_EQ(after.strength, 50) << "halved before the sacrifice";
    dragon->GetStats()->value[KzStats::kHealth] = 50;
    // Halved to 50 against a health of 50. The answer is 0 because the victory takes the place of
    // the blow, and the flags below are read without another frame.
    EXPECT_EQ(Attack(dragon, ilvane, 100, 101124, &after), 0) << "exactly to 0: the victory";
    EXPECT_TRUE(Flag(pfDragon));
    EXPECT_TRUE(Flag(fBramulSurvives));
    EXPECT_TRUE(Flag(fMarnSurvives));
    EXPECT_EQ(Attack(dragon, ilvane, 100, 101124, &after), 0) << "a dead dragon takes nothing more";
    const bool moved = PassUntil(
        [this] {
            return PendingRoomChange().has_value() || !Lines("refused 240").empty() || RoomNumber() == 240;
        },
        60000);
    EXPECT_TRUE(moved) << "the epilogue ends with the change to room 240";
    EXPECT_TRUE(SaidKey("730 3 8 90 1")) << "stage 4's closing words";
}

TEST_F(KzStage740, AFallenMarnClearsHisSurvivalFlag) {
    // The flag is set beforehand to show that the victory clears it. Starting without it, the test
    // could not tell clearing from simply not setting.
    scenario.flags = {{fMarnSurvives, true}, {pfDragonPillar, true}};
    Enter();
    Frames(1);
    EXPECT_EQ(Fighter(kMarn)->motion.motion, KzMotion::kNone);
    KzCombatant* dragon = Healthy(kDragon, 10, 1000);
    KzAttackRecord after;
    // 100 halved is 50 against a health of 10, so a blow that goes past 0 wins as well as one that
    // meets it exactly.
    EXPECT_EQ(Attack(dragon, Fighter(kIlvane), 100, 101124, &after), 0);
    EXPECT_FALSE(Flag(fMarnSurvives));
    EXPECT_FALSE(Flag(fBramulSurvives));
}

TEST_F(KzStage740, IlvaneWithoutPotionsAtLowHealthLosesTheFight) {
    Enter();
    // No potions in 549 and a health of 45 in 545: a hit of 10 would leave 35, and there is
    // nothing to drink.
    ReEnter({{549, 0}, {545, 45}});
    Frames(1);
    KzCombatant* ilvane = Healthy(kIlvane, 45, 200);
    KzAttackRecord after;
    // The answer is not looked at; the outcome is the ending, which is set within the attack,
    // before another frame runs.
    Attack(ilvane, Fighter(kDragon), 10, 0, &after);
    EXPECT_EQ(Block().ending, 4);
    EXPECT_TRUE(Played(60524));
    ASSERT_TRUE(PassUntil([this] { return !Lines("page open").empty() || game->hero == nullptr; }, 30000))
        << "the stand-in movie ends at once and the notice follows";
}

TEST_F(KzStage740, ASavedBlockOutOfRangeIsBroughtBackIntoIt) {
    // All fields start at zero, and only those named below are spoiled.
    KzStage740State bad{};
    bad.stage = -7;
    bad.music = 40;
    bad.ending = 9;
    bad.state553 = 12;
    bad.potions552 = -3;
    bad.dragonArrived = 5;
    scenario.state = BytesOf(bad);
    Restore();
    ASSERT_EQ(RoomNumber(), 740);
    Frames(2);
    const KzStage740State s = Block();
    EXPECT_EQ(s.stage, 4);
    EXPECT_EQ(s.ending, 0);
    EXPECT_EQ(s.state553, 0);
    EXPECT_EQ(s.potions552, 0);
    // 5 comes back as 1, not 0. Resetting it to 0 would make the dragon arrive a second time in a
    // loaded fight.
    EXPECT_EQ(s.dragonArrived, 1);
    // Only the range is checked, because the test does not fix which music the room has chosen two
    // frames after the load.
    EXPECT_GE(s.music, 0);
    EXPECT_LE(s.music, 8);
}

TEST_F(KzStage740, LeavingRestoresTheReachAndReleasesTheHooks) {
    Enter();
    Frames(1);
    EXPECT_NE(game->hero->attackCallback, nullptr);
    KzRoomTarget out{250, 0, 0};
    game->ChangeRoom(&out, 0, 0);
    ASSERT_EQ(RoomNumber(), 250);
    // The hero goes on into other rooms, so a callback left on him would still lead into this one
    // when he is struck there.
    EXPECT_EQ(game->hero->attackCallback, nullptr);
    EXPECT_EQ(game->hero->deathCallback, nullptr);
    KzRoomTarget back{740, 0, 0};
    game->ChangeRoom(&back, 0, 0);
    ASSERT_EQ(RoomNumber(), 740);
    Frames(1);
    EXPECT_NE(game->hero->attackCallback, nullptr);
    EXPECT_NE(Fighter(kDragon)->attackCallback, nullptr);
}

// The gifts of room 735 that this room keeps: the axe for Marn (its model
// parts shown, in his hand), one sword for Ilvane (a second refused), each
// taking one item of the stack.
TEST_F(KzStage740, MarnTakesTheAxeAndIlvaneOneSword) {
    scenario.items = {{101128, 2}, {101124, 1}, {101125, 1}};
    Enter();
    // Marn has to be alive to be given anything, and after a first entry he is not.
    ReEnter(Living());
    Frames(1);
    KzCombatant* marn = Fighter(kMarn);
    KzCombatant* ilvane = Fighter(kIlvane);
    ASSERT_NE(marn, nullptr);
    ASSERT_NE(ilvane, nullptr);
    EXPECT_EQ(Give(kMarn, 4, 84), 0);
    EXPECT_TRUE(Flag(fGaveMarnAxe));
    EXPECT_EQ(marn->heldItems[0], 101128);
    EXPECT_EQ(Count(101128), 1) << "one axe of the two";
    // Living() has already put sword 101125 in her hand through 546, yet this gift is taken. The
    // refusal further down follows from a sword given here, not from one she brought along.
    EXPECT_EQ(Give(kIlvane, 3, 80), 0);
    EXPECT_TRUE(Flag(fIlvaneSword));
    EXPECT_EQ(ilvane->heldItems[0], 101124);
    EXPECT_EQ(Count(101124), 0);
    // 0 only says that the event was dealt with. The refusal shows in the unchanged hand and in
    // the count that stays at 1.
    EXPECT_EQ(Give(kIlvane, 3, 81), 0) << "handled, but refused";
    EXPECT_EQ(ilvane->heldItems[0], 101124);
    EXPECT_EQ(Count(101125), 1) << "the second sword stays with the hero";
    EXPECT_EQ(Give(kIlvane, 3, 84), 1) << "not hers to take";
    EXPECT_EQ(Give(kMarn, 4, 80), 1);
}

// The victory's closing script of each stage: its words in their order
// (by who lives and who lies dead), then the change to room 240.
TEST_F(KzStage740, TheClosingScriptOfEachStageSpeaksAndGoesOnTo240) {
    const std::vector<std::pair<int32_t, bool>> sorvel = {{fSorvelAlive, true}, {fMarriedSorvel, true}};
    const struct {
        const char* what;
        std::vector<std::pair<int32_t, bool>> flags;
        bool network;
        // False means a plain first entry, where the state objects still hold 0 and both men are
        // fallen. True goes through ReEnter() with the values of the living.
        bool living;   // Marn and Bramul came alive from room 735
        bool marnLies; // Marn fell in this fight (dead, still shown)
        int32_t stage;
        std::vector<std::string> lines;
    } cases[] = {
        {"stage 0", sorvel, false, true, false, 0, {"730 1 8 36 1", "730 3 8 36 1"}},
        {"stage 0, Marn fallen in 735", sorvel, false, false, false, 0, {"730 1 8 36 1", "730 3 8 37 1"}},
        {"stage 1", {{fSorvelAlive, true}}, false, true, false, 1, {"730 3 8 50 1"}},
        {"stage 1, Marn fallen, Ilvane married",
         {{fSorvelAlive, true}, {fMarriedIlvane, true}},
         false,
         false,
         false,
         1,
         {"730 3 8 50 1", "730 3 8 53 1", "730 3 8 51 1", "730 3 8 52 1"}},
        {"stage 2",
         {{fLurelleAlive, true}, {fLurelleActions, true}},
         false,
         true,
         false,
         2,
         {"730 2 8 67 1"}},
        {"stage 2, Marn lying",
         {{fLurelleAlive, true}, {fLurelleActions, true}},
         false,
         true,
         true,
         2,
         {"730 2 8 67 1", "730 3 8 67 1"}},
        {"stage 3", {{fLurelleAlive, true}}, false, true, false, 3, {"730 3 8 52 1"}},
        {"stage 3, Marn lying", {{fLurelleAlive, true}}, false, true, true, 3, {"730 2 8 82 1"}},
        {"stage 5, a network game (last: the game stays one)", {}, true, true, false, 5, {"730 12 8 92 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Again(); // the last case's room change has been made

        scenario.flags = c.flags;
        // Every case needs the pillar bound: without it the dragon's filter takes all strength
        // from the blow, and there would be no victory to close.
        scenario.flags.push_back({pfDragonPillar, true});
        scenario.network = c.network;
        Enter();
        if (c.living) {
            ReEnter(Living());
        }
        Frames(1);
        ASSERT_EQ(Block().stage, c.stage);
        // Done after the entry and before the last blow, so that he came in alive but lies dead
        // when the closing words are chosen.
        if (c.marnLies) {
            Fighter(kMarn)->motion.motion = KzMotion::kNone;
        }
        KzCombatant* dragon = Healthy(kDragon, 10, 1000);
        KzAttackRecord after;
        ASSERT_EQ(Attack(dragon, Fighter(kIlvane), 100, 101124, &after), 0) << "the victory";
        const bool moved = PassUntil(
            [this] {
                return PendingRoomChange().has_value() || !Lines("refused 240").empty() ||
                       RoomNumber() == 240;
            },
            90000);
        EXPECT_TRUE(moved) << "room 240 at the end";
        // Starts at -1 so that a first line at position 0 passes. Lines found at 2 and 5 pass as 2
        // > -1 and 5 > 2, while the other way round the second would fail. Other lines may lie
        // between them.
        int32_t last = -1;
        for (const std::string& line : c.lines) {
            // One copy for each search, since both ends and the found position have to belong to
            // the same list.
            const Keys said = Said();
            const auto at = std::find(said.begin(), said.end(), line);
            ASSERT_NE(at, said.end()) << line;
            EXPECT_GT(at - said.begin(), last) << line << " in its place";
            last = static_cast<int32_t>(at - said.begin());
        }
        EXPECT_TRUE(Played(70210)) << "the victory's sound";
        Frames(3); // the change to room 240 made before the next case
    }
}

TEST_F(KzStage740, Tvx5ClickingThePoolSaysItsLine) {
    Enter();
    Frames(2);
    int32_t x = 0;
    int32_t y = 0;
    // The pool is noun 4 here as in room 735, and the click is answered with the same line.
    ASSERT_TRUE(SpotPoint(4, x, y));
    EXPECT_TRUE(Tvx5ClickSays(740, x, y, 30, "say 732 4 4 0 1"));
}

// Who helps in each stage: Sorvel (raised by 5 in stage 1, glowing blue) in
// stages 0 and 1, Lurelle (glowing red) in 2 and 3, neither in 4.
TEST_F(KzStage740, EachStageShowsItsHelper) {
    const struct {
        std::vector<std::pair<int32_t, bool>> flags;
        int32_t stage;
        bool sorvel, lurelle;
    } cases[] = {{{{fSorvelAlive, true}, {fMarriedSorvel, true}}, 0, true, false},
                 {{{fSorvelAlive, true}}, 1, true, false},
                 {{{fLurelleAlive, true}, {fLurelleActions, true}}, 2, false, true},
                 {{{fLurelleAlive, true}}, 3, false, true},
                 {{}, 4, false, false}};
    // Kept from the stage 0 case for the comparison in stage 1, so stage 0 has to stay ahead of it
    // in the table.
    double groundZ = 0.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        Again();
        scenario.flags = c.flags;
        Enter();
        ASSERT_EQ(RoomNumber(), 740);
        ASSERT_EQ(Block().stage, c.stage);
        EXPECT_EQ(Hidden(kSorvel), !c.sorvel);
        EXPECT_EQ(Hidden(kLurelle), !c.lurelle);
        // The glow exists exactly when there is a helper; in stage 4 there must be none.
        EXPECT_EQ(Arena()->glow != nullptr, c.sorvel || c.lurelle) << "the helper's glow";
        // Hidden() also says yes for a missing fighter, so his presence is checked before his
        // position is read.
        ASSERT_NE(Fighter(kSorvel), nullptr);
        if (c.stage == 0) {
            groundZ = Fighter(kSorvel)->position.z;
        } else if (c.stage == 1) {
            EXPECT_DOUBLE_EQ(Fighter(kSorvel)->position.z, groundZ + 5.0) << "raised by 5";
        }
    }
}

// A hard blow on Sorvel is turned aside and, one time in five, makes him
// jump clear to a location of 13-41; soft blows (10 or less) never do.
TEST_F(KzStage740, AHardBlowNowAndThenMakesSorvelJumpClear) {
    scenario.flags = {{fSorvelAlive, true}, {fMarriedSorvel, true}};
    Enter();
    Frames(1);
    KzCombatant* sorvel = Fighter(kSorvel);
    ASSERT_NE(sorvel, nullptr);
    KzStage740Room* room = Arena();
    ASSERT_EQ(room->rescueRunning, 0);
    const auto jumping = [&] { return room->rescueRunning != 0; };
    // Sixty soft blows come first, while no jump is running. With a chance of one in five, a limit
    // that let them count would almost surely show here.
    TurnedBlowsUntil(sorvel, Fighter(kDragon), 10, 60, jumping);
    EXPECT_EQ(room->rescueRunning, 0) << "soft blows";
    // The jump is a matter of chance, so the test allows sixty tries. All of them failing at one
    // in five has a chance of 0.8 to the 60th, about 1.5 in a million.
    TurnedBlowsUntil(sorvel, Fighter(kDragon), 40, 60, jumping);
    ASSERT_EQ(room->rescueRunning, 1) << "one hard blow in five, in sixty blows";
    // Looks in short steps of 20 ms whether he is within 0.5 of one of the locations 13 to 41; a
    // negative answer means that he is at none of them.
    EXPECT_TRUE(PassUntil([&] { return EntryNear(sorvel, 13, 41, 0.5) >= 0; }, 5000, 20))
        << "on a location of the range";
    EXPECT_TRUE(PassUntil([&] { return !jumping(); }, 5000, 40)) << "the jump ends";
}
