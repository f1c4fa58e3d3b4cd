// The endgame battle (room 735) on the room bench: the stage and the
// counters chosen on entry, the room's events as a table, the fire zone, the
// time limit kept over a save, the openings and the pillar ritual stepped on
// the manual clock, the fighters' attack filters, the subdue and the change
// to room 740, a saved block out of range, the views' own graphics, fighters
// missing from the world, leaving (the state objects written, the hooks let
// go) and returning, and tvx5 itself clicking the pool.
#include "tests/scenes/endgame/stage735/KzStage735Fixture.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzList.h"
#include "game/rooms/host/KzRoomView.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzConversationPage.h"
#include "game/ui/KzMessageBoxPage.h"
#include "game/world/KzAttack.h"
#include "game/world/KzCombatMgr.h"
#include "game/world/KzCombatant.h"
#include "game/world/KzHero.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzNpc.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzStateObject.h"
#include "game/world/KzWorldMgr.h"
#include "scenes/endgame/stage735/KzStage735Room.h" // the state block
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <climits>
#include <cstring>

using namespace stage735test;

// Each case starts over with Again() and fills in the scenario before Enter(), because the stage,
// the potions and the phase are worked out from the flags on the way in. Flags set after Enter()
// would come too late for these checks.
TEST_F(KzStage735, TheEntryChoosesTheStageThePotionsAndThePhase) {
    // Sorvel alive gives stage 0 or 1 by the marriage, Lurelle alive gives 2 or 3 by her deeds,
    // nobody gives 4, and a network game gives 5 even with Sorvel alive. The difficulty decides
    // potions538: 0 and 33 give 8, 34 and 50 give 4, so the step lies between 33 and 34.
    const struct {
        const char* what;
        std::vector<std::pair<int32_t, bool>> flags;
        bool network;
        int32_t difficulty;
        int32_t stage;
        int32_t potions538;
        int32_t phase;
    } cases[] = {
        {"Sorvel alive and married", {{fSorvelAlive, true}, {fMarriedSorvel, true}}, false, 50, 0, 4, 0},
        {"Sorvel alive", {{fSorvelAlive, true}}, false, 50, 1, 4, 0},
        {"Lurelle alive, her deeds done",
         {{fLurelleAlive, true}, {fLurelleActions, true}},
         false,
         33,
         2,
         8,
         0},
        {"Lurelle alive", {{fLurelleAlive, true}}, false, 34, 3, 4, 0},
        {"nobody of them", {}, false, 0, 4, 8, 0},
        {"the pillar done", {{pfDragonPillar, true}}, false, 50, 4, 4, 1},
        {"a sacrifice made", {{pfDragonPillar, true}, {fSacrifice, true}}, false, 50, 4, 4, 2},
        {"a network game, whoever lives (last: the game stays one)",
         {{fSorvelAlive, true}},
         true,
         50,
         5,
         4,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Again();
        scenario.flags = c.flags;
        scenario.network = c.network;
        scenario.difficulty = c.difficulty;
        Enter();
        ASSERT_EQ(RoomNumber(), 735);
        Frames(1);
        // A copy, so the expectations below all read one moment. Whatever changes later needs a
        // new call of Block().
        const KzStage735State s = Block();
        EXPECT_EQ(s.stage, c.stage);
        EXPECT_EQ(s.potions538, c.potions538);
        EXPECT_EQ(s.potions539, 2);
        EXPECT_EQ(s.phase, c.phase);
        EXPECT_EQ(s.partyCount, 3);
        EXPECT_EQ(s.beamsOn, 1);
        EXPECT_EQ(s.fightStart, INT32_MAX) << "no fight timer before the opening's end";
        EXPECT_EQ(s.fightTimerOn, 0);
        EXPECT_EQ(services->combat->noBattleMusic, 1);
        // The level holds only while the hero is in the room: the leaving test below expects 0.3
        // once he is out.
        EXPECT_NEAR(services->interfaceMgr->speechMusicLevel, 1.8, 1e-9);
        EXPECT_NE(Pillar(), nullptr);
        EXPECT_TRUE(Played(60667)) << "the room's loop";
        EXPECT_TRUE(Played(70193)) << "the opening's music";
        EXPECT_NE(Fighter(kDragon), nullptr);
        EXPECT_NE(Fighter(kDragon)->attackCallback, nullptr);
        EXPECT_EQ(Fighter(kIlvane)->team, 1);
    }
}

// With no flags and no network game the entry lands on stage 4, whose opening has the two lines
// checked here.
TEST_F(KzStage735, TheOpeningOfStageFourEndsWithTheFightTimer) {
    Enter();
    Frames(1);
    EXPECT_GT(game->hero->busy, 0) << "the opening holds the hero";
    // The 30000 is an upper bound in milliseconds, not the expected length. It is an ASSERT
    // because everything after it reads the state that the opening's end leaves behind.
    ASSERT_TRUE(PassUntil([this] { return Block().openingDone == 1; }, 30000));
    EXPECT_TRUE(SaidKey("730 5 8 83 1"));
    EXPECT_TRUE(SaidKey("730 5 8 15 1"));
    EXPECT_EQ(game->hero->busy, 0) << "released at the opening's end";
    EXPECT_TRUE(Played(70207)) << "music state 2";
    EXPECT_EQ(Block().fightTimerOn, 0) << "the timer starts five seconds later";
    // Five seconds of delay and one of margin.
    ASSERT_TRUE(PassUntil([this] { return Block().fightTimerOn == 1; }, 6000));
    const KzStage735State s = Block();
    EXPECT_EQ(s.fightDuration, 120000);
    // The start is set about 10000 ms ahead of the clock. Asking for 9000 leaves room for the
    // clock steps between the timer's start and this read, and the 64-bit subtraction cannot
    // overflow.
    EXPECT_GE(int64_t{s.fightStart} - game->gameClock, 9000) << "a ten-second grace";
}

TEST_F(KzStage735, ANetworkGameHasNoTimeLimitAndNoFirstPrompt) {
    scenario.network = true;
    Enter();
    ASSERT_TRUE(PassUntil([this] { return Block().openingDone == 1; }, 20000));
    EXPECT_TRUE(SaidKey("730 12 8 91 1"));
    Pass(20000);
    // Together 220 s pass after the opening. A timer would need about 5 s to start, 10 s of grace
    // and 120 s of fight, 135 s in all, so one running by mistake would have set the ending by
    // now.
    Pass(200000);
    Frames(1);
    const KzStage735State s = Block();
    EXPECT_EQ(s.fightTimerOn, 0);
    EXPECT_EQ(s.ending, 0);
    EXPECT_FALSE(SaidKey("731 1 8 2 1"));
}

// Every row gets a room of its own and sends one event through Handle(), then checks the answer,
// the flag, the ring count and the speech. A row thus cannot lean on what an earlier one did.
TEST_F(KzStage735, TheRoomsEventsAsATable) {
    const struct {
        const char* what;
        std::vector<std::pair<int32_t, bool>> flags;
        int32_t type;
        int32_t noun;
        int32_t verb;
        // 0 means the event was dealt with here, 1 that it goes on. A 1 does not mean that nothing
        // happened: the ring without the blood and the lava spell both return 1 and still set
        // their flag.
        int32_t result;
        int32_t flag; // set afterwards (0: none)
        // The ring is given when both flags are set and pfFireRing is not yet. In the "once more"
        // row pfFireRing is already set, so the event is handled but the count stays 0.
        int32_t ring; // fire rings carried afterwards
        std::string said;
    } cases[] = {
        {"the ring on the pool without the blood and the ring of the river",
         {},
         kKzEventUseItem,
         4,
         39,
         1,
         pfFireRing,
         0,
         ""},
        {"the ring on the pool with both",
         {{pfPaladinBlood, true}, {pfStyxRing, true}},
         kKzEventUseItem,
         4,
         39,
         0,
         pfFireRing,
         1,
         ""},
        {"the ring on the pool once more",
         {{pfFireRing, true}},
         kKzEventUseItem,
         4,
         39,
         0,
         pfFireRing,
         0,
         ""},
        {"item 124 anywhere", {}, kKzEventUseItem, 5, 124, 0, 0, 0, "731 2 8 3 1"},
        {"item 125 anywhere", {}, kKzEventUseItem, 4, 125, 0, 0, 0, "731 2 8 3 1"},
        {"another item", {}, kKzEventUseItem, 4, 41, 1, 0, 0, ""},
        {"the lava spell", {}, kKzEventCastSpell, 4, 157, 1, pfResistLava, 0, ""},
        {"another spell", {}, kKzEventCastSpell, 4, 158, 1, 0, 0, ""},
        {"a look at the pool", {}, kKzEventLook, 4, 1, 1, 0, 0, ""},
        {"an act on the perch", {}, kKzEventAct, 5, 4, 1, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Again();
        scenario.flags = c.flags;
        scenario.network = true; // no opening speech in the way
        Enter();
        Pass(5000);
        Frames(1);
        // Counted after the entry has had its say, so a silent row is one where the list does not
        // grow. The rows with a line look it up anywhere in the list.
        const size_t before = Said().size();
        EXPECT_EQ(Handle(c.type, c.noun, c.verb), c.result);
        Frames(2);
        if (c.flag != 0) {
            EXPECT_TRUE(Flag(c.flag));
        }
        EXPECT_EQ(Count(101177), c.ring);
        const Keys said = Said();
        if (c.said.empty()) {
            EXPECT_EQ(said.size(), before);
        } else {
            EXPECT_TRUE(SaidKey(c.said)) << c.said;
        }
    }
}

// The zone is switched by trigger 1, first on, then off at the end of each case. In between, the
// clock runs for a little over a second, and the loss of health tells how often the fire struck.
TEST_F(KzStage735, TheFireZoneBurnsOnceASecondAndTheProofStopsIt) {
    const struct {
        const char* what;
        int32_t effect;
        bool burns;
    } cases[] = {
        {"unprotected", 0, true},
        {"under the fire resistance", 101515, false},
        {"under the dragon's proof", 101136, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A whole new fixture for each case, so no timed effect or flag is carried over.
        // TearDown() comes first to keep the pairs even: the framework has already called SetUp()
        // before the body and calls TearDown() once more after it.
        TearDown();
        SetUp();
        scenario.network = true;
        Enter();
        Pass(5000);
        KzStats* hero = game->hero->GetStats();
        ASSERT_NE(hero, nullptr);
        // The maximum is raised above the 300 set next, so the starting health is a valid one and
        // any change from it can be seen.
        hero->maxHealthOverride = 500;
        hero->value[KzStats::kHealth] = 300;
        if (c.effect != 0) {
            // Ten minutes, far longer than the clock runs in this test, so the protection cannot
            // lapse before the fire is measured.
            hero->AddTimedEffect(c.effect, 600000);
        }
        Pass(10000); // the last fire comment lies more than 10 s back
        Room()->OnObjectEvent(nullptr, 1);
        EXPECT_EQ(Block().fireZone, 1);
        // Five steps of 250 ms make 1250 ms. One or two burns fit into that at one a second, so a
        // loss of 1 or 2 is accepted. A burn at every step would cost at least 5 and leave 295 or
        // less.
        for (int k = 0; k < 5; ++k) {
            Pass(250);
        }
        Frames(1);
        const int32_t health = hero->value[KzStats::kHealth];
        if (c.burns) {
            EXPECT_LT(health, 300);
            EXPECT_GE(health, 298) << "at most once a second";
            EXPECT_TRUE(SaidKey("732 26 8 1 1")) << "the fire comment";
        } else {
            EXPECT_EQ(health, 300);
            EXPECT_FALSE(SaidKey("732 26 8 1 1"));
        }
        // The dragon's proof does more than stop the fire: meeting the fire under it also leaves
        // these two flags set.
        if (c.effect == 101136) {
            EXPECT_TRUE(Flag(672));
            EXPECT_TRUE(Flag(626));
        }
        Room()->OnObjectEvent(nullptr, 1);
        EXPECT_EQ(Block().fireZone, 0) << "the trigger toggles it";
    }
}

TEST_F(KzStage735, TriggerFourteenSpeaksOnceUnlessTheFightIsDecided) {
    for (const bool decided : {false, true}) {
        SCOPED_TRACE(decided ? "decided" : "open");
        TearDown();
        SetUp();
        scenario.network = true;
        // The sacrifice flag alone makes the fight count as decided; the pillar's flag is not
        // needed for it.
        if (decided) {
            scenario.flags = {{fSacrifice, true}};
        }
        Enter();
        Pass(5000);
        Frames(1);
        Room()->OnObjectEvent(nullptr, 14);
        Frames(1);
        EXPECT_EQ(SaidKey("730 3 8 75 1"), !decided);
        // When the line is held back, the mark stays 0 too, so silence is not recorded as the line
        // having been spoken.
        EXPECT_EQ(Block().trigger14Said, decided ? 0 : 1);
    }
}

// The elapsed time is saved with the block and goes on from there: 100000 + 18000 = 118000 is
// still under the limit of 120000, and 3000 more make 121000 and bring the timeout. A load that
// started the count again would still be far from the end.
TEST_F(KzStage735, ARestoredFightKeepsItsElapsedTimeToTheTimeout) {
    scenario.state = BytesOf(Fighting(100000));
    Restore();
    ASSERT_EQ(RoomNumber(), 735);
    Frames(1);
    EXPECT_EQ(Block().openingDone, 1);
    Pass(18000);
    Frames(1);
    const KzStage735State s = Block();
    EXPECT_EQ(s.ending, 0) << "100 s into a 120 s fight leaves 20 s";
    EXPECT_EQ(s.fightTimerOn, 1);
    EXPECT_EQ(s.fightDuration, 120000);
    EXPECT_GE(s.elapsed, 118000);
    EXPECT_LT(s.elapsed, 120000);
    Pass(3000);
    Frames(1);
    EXPECT_EQ(Block().ending, 4) << "the timeout's losing ending";
    EXPECT_TRUE(Played(60524));
    // The movie's stand-in ends at once; the notice of defeat follows.
    ASSERT_TRUE(PassUntil([this] { return !Lines("page open").empty() || game->hero == nullptr; }, 30000));
}

TEST_F(KzStage735, ASavedBlockOutOfRangeIsBroughtBackIntoIt) {
    // Starts from a sound block in the middle of a fight, so that only the fields spoiled below
    // are out of order.
    KzStage735State bad = Fighting(5000);
    bad.stage = 99;
    bad.phase = -4;
    bad.timelineStep = 7;
    bad.sacrificeAsks = -5;
    bad.partyCount = 1000;
    bad.poseCount = -1;
    bad.state539 = 9;
    bad.state540 = -2;
    // The valid endings are not a plain range: 3 lies between the 0 and the 4 that other tests
    // see, and it is still put back to 0.
    bad.ending = 3;
    bad.fightDuration = 7;
    bad.potions538 = -30;
    bad.elapsed = -100;
    scenario.state = BytesOf(bad);
    Restore();
    ASSERT_EQ(RoomNumber(), 735);
    Frames(2);
    const KzStage735State s = Block();
    EXPECT_EQ(s.stage, 4);
    EXPECT_EQ(s.phase, 0);
    EXPECT_EQ(s.timelineStep, 3);
    // A negative count comes back as 3, not 0. Three is the count at which Bramul's conversation
    // has made the offer of a sacrifice.
    EXPECT_EQ(s.sacrificeAsks, 3);
    EXPECT_EQ(s.partyCount, 3);
    EXPECT_EQ(s.poseCount, 0);
    EXPECT_EQ(s.state539, 0);
    EXPECT_EQ(s.state540, 0);
    EXPECT_EQ(s.ending, 0);
    EXPECT_EQ(s.fightDuration, 0);
    EXPECT_EQ(s.fightTimerOn, 0) << "no timer without a valid duration";
    EXPECT_EQ(s.potions538, 0);
    // 200 s is longer than a whole fight of 120 s. A duration that was thrown out must mean no
    // limit at all, not one that is already over.
    Pass(200000);
    Frames(1);
    EXPECT_EQ(Block().ending, 0);
}

TEST_F(KzStage735, ASaveAndLoadMidFightDoesNotReplayTheOpening) {
    Enter();
    // The save is made once the timer runs, so the block holds both the finished opening and a
    // fight in progress.
    ASSERT_TRUE(PassUntil([this] { return Block().fightTimerOn == 1; }, 40000));
    const KzStage735State before = Block();
    SaveAndLoad();
    ASSERT_EQ(RoomNumber(), 735);
    Frames(1);
    const KzStage735State after = Block();
    EXPECT_EQ(after.stage, before.stage);
    EXPECT_EQ(after.openingDone, 1);
    EXPECT_EQ(after.fightTimerOn, 1);
    EXPECT_EQ(after.potions538, before.potions538);
    EXPECT_EQ(game->hero->busy, 0) << "no opening holds the hero again";
    Pass(3000);
    Frames(1);
    // This line belongs to the opening and was spoken before the save. The check therefore rests
    // on the record of spoken lines starting afresh with the load.
    EXPECT_FALSE(SaidKey("730 5 8 83 1"));
}

// The filter is asked blow by blow while the flags change under it: no pillar, pillar bound,
// sacrifice made. The record filled in by Attack() shows the strength the filter left.
TEST_F(KzStage735, TheDragonsFilterBeforeAndAfterThePillar) {
    scenario.network = true;
    Enter();
    Pass(5000);
    // Even if all the table's blows were taken off, 900 - 50 - 25 - 50 = 775 stays above half of
    // 1000, where the dragon would be subdued and the answers would change.
    KzCombatant* dragon = Healthy(kDragon, 900, 1000);
    KzCombatant* ilvane = Fighter(kIlvane);
    ASSERT_NE(dragon, nullptr);
    KzAttackRecord after;
    // The answer and the strength are separate things. 1 with strength 0 lets the attack go on
    // without harm, while a 0, as in the subdue test, cancels it.
    EXPECT_EQ(Attack(dragon, ilvane, 100, 101124, &after), 1);
    EXPECT_EQ(after.strength, 0) << "unhurt while the pillar stands unbound";

    // Set while the room is running: the filter has to follow the flag as it stands at the blow,
    // not as it stood on entry.
    State().SetFlag(pfDragonPillar, true);
    const struct {
        const char* what;
        int32_t damage;
        int32_t item;
        int32_t result;
        int32_t strength;
    } cases[] = {
        {"a sword blow does half", 100, 101124, 1, 50},
        {"spell 101504 does nothing", 100, 101504, 1, 0},
        {"spell 101503 does a quarter", 100, 101503, 1, 25},
        {"spell 101505 does half", 100, 101505, 1, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Attack(dragon, ilvane, c.damage, c.item, &after), c.result);
        EXPECT_EQ(after.strength, c.strength);
    }
    State().SetFlag(fSacrifice, true);
    EXPECT_EQ(Attack(dragon, ilvane, 100, 101124, &after), 1);
    EXPECT_EQ(after.strength, 100) << "after the sacrifice a blow does its full damage";
    // 50 - 100 = -50, below 0, so the strength is cut to 0. With the sacrifice made, low health no
    // longer subdues the dragon either.
    dragon->GetStats()->value[KzStats::kHealth] = 50;
    EXPECT_EQ(Attack(dragon, ilvane, 100, 101124, &after), 1);
    EXPECT_EQ(after.strength, 0) << "decided: a blow that would leave it below 0 does nothing";
}

TEST_F(KzStage735, TheFirstHitToHalfSubduesTheDragonAndTheRoomGoesOnTo740) {
    scenario.network = true;
    scenario.flags = {{pfDragonPillar, true}};
    Enter();
    Pass(5000);
    // With the pillar done a blow of 400 is halved to 200, and 600 - 200 = 400 falls below 500,
    // half of the maximum. The health must start above half, or this would not be the hit that
    // crosses it.
    KzCombatant* dragon = Healthy(kDragon, 600, 1000);
    ASSERT_NE(dragon, nullptr);
    KzAttackRecord after;
    EXPECT_EQ(Attack(dragon, Fighter(kIlvane), 400, 101124, &after), 0) << "200 would leave 400: subdued";
    EXPECT_EQ(after.strength, 0) << "the subduing hit itself is cancelled";
    EXPECT_EQ(Health(dragon), 600);
    Frames(1);
    EXPECT_EQ(Block().dragonGone, 1) << "the flight begins";
    EXPECT_EQ(Block().beamsOn, 0);
    // The change counts whether it is still pending, was refused by the bench or has already been
    // made. Which of them is seen depends on the moment the clock stops.
    const bool moved = PassUntil(
        [this] {
            return PendingRoomChange().has_value() || !Lines("refused 740").empty() || RoomNumber() == 740;
        },
        30000);
    EXPECT_TRUE(moved) << "the change to room 740";
    EXPECT_TRUE(SaidKey("730 3 8 23 1")) << "the flight's comment";
}

TEST_F(KzStage735, CompanionsTakeOnlyTheDragonsBlowsAndDrinkTheirPotions) {
    scenario.network = true;
    Enter();
    Pass(5000);
    KzCombatant* dragon = Fighter(kDragon);
    // 45 is chosen so that a hit of 10 would leave 35, under the 40 at which a companion drinks.
    KzCombatant* marn = Healthy(kMarn, 45, 200);
    KzCombatant* ilvane = Healthy(kIlvane, 45, 200);
    ASSERT_NE(marn, nullptr);
    KzAttackRecord after;
    EXPECT_EQ(Attack(marn, ilvane, 30, 101124, &after), 0) << "a blow of another does nothing";
    EXPECT_EQ(after.strength, 0);
    EXPECT_EQ(Attack(marn, dragon, 10, 0, &after), 1);
    EXPECT_EQ(after.strength, 0) << "below 40 Marn drinks instead";
    EXPECT_EQ(Health(marn), 200);
    // potions539 is Marn's count, potions538 is Ilvane's and potions540 is Bramul's. Marn starts
    // with 2, so one drink leaves 1.
    EXPECT_EQ(Block().potions539, 1);
    EXPECT_TRUE(FramesUntil([this] { return SaidKey("732 26 8 8 1"); }, 5));
    EXPECT_EQ(Attack(marn, dragon, 10, 0, &after), 0) << "nothing lands while a comment is spoken";
    // Gives the comment time to end. Without the wait the next blow would be turned away because
    // of the speech, and the test would say nothing about the health limit.
    Pass(4000);
    Frames(2);
    EXPECT_EQ(Attack(marn, dragon, 10, 0, &after), 1);
    EXPECT_EQ(after.strength, 10) << "well above 40 the blow lands";

    // Ilvane without potions at 45, hit for 10: the losing ending.
    KzStage735State s = Block();
    ASSERT_EQ(s.ending, 0);
    // Four hits use up Ilvane's four potions. A drink refills her health, so it is put back to 45
    // before each hit, and the wait lets the comment of the drink before it end.
    for (int k = 0; k < 4; ++k) {
        Pass(4000);
        Frames(2);
        ilvane->GetStats()->value[KzStats::kHealth] = 45;
        Attack(ilvane, dragon, 10, 0, &after);
    }
    Pass(4000);
    Frames(2);
    EXPECT_EQ(Block().potions538, 0);
    EXPECT_EQ(Block().ending, 0);
    ilvane->GetStats()->value[KzStats::kHealth] = 45;
    Attack(ilvane, dragon, 10, 0, &after);
    // Read without running another frame: the ending is set within the attack itself.
    EXPECT_EQ(Block().ending, 4);
}

TEST_F(KzStage735, AGiftOfPotionsTakesOneFromTheStack) {
    scenario.network = true;
    scenario.items = {{kPotion, 3}};
    Enter();
    Pass(5000);
    Healthy(kBramul, 100, 200);
    KzCombatant* bramul = Fighter(kBramul);
    ASSERT_NE(bramul, nullptr);
    ASSERT_NE(bramul->notifyHook, nullptr);
    // The event goes straight to Bramul's own hook. The room's handler answers the same item 41
    // with 1 when it is used on the pool; here it is a gift and is handled.
    KzRoomEvent event;
    event.kind = kKzEventUseItem;
    event.noun = 10;
    event.verb = 41;
    EXPECT_EQ(bramul->notifyHook(bramul, kKzEventUseItem, &event), 0);
    Frames(1);
    EXPECT_EQ(Count(kPotion), 2) << "one potion of the three";
    // Bramul brings no potion of his own, as the 0 written for him in the leaving test shows, so
    // this 1 is the gift.
    EXPECT_EQ(Block().potions540, 1);
    EXPECT_TRUE(Flag(pfSaveBramul));
    EXPECT_TRUE(SaidKey("730 10 4 35 1"));
}

// Talking to Bramul: his conversation by the phase, the magic replies hidden
// from a fighter, the sacrifice asked three times and the question when
// the conversation closes, and his help at the pillar.
TEST_F(KzStage735, BramulsConversationAsksForTheSacrificeAndSendsHimToThePillar) {
    scenario.network = false;
    // A restored fight skips the opening, which would hold the hero and speak. With no flags set
    // it is also still phase 0, whose conversation is wanted here.
    scenario.state = BytesOf(Fighting(1000));
    Restore();
    Frames(1);
    services->heroStats->classMask = 1; // a fighter
    KzCombatant* bramul = Healthy(kBramul, 150, 200);
    ASSERT_NE(bramul, nullptr);
    ASSERT_NE(bramul->notifyHook, nullptr);
    KzRoomEvent event;
    event.kind = 5;
    EXPECT_EQ(bramul->notifyHook(bramul, 5, &event), 0);
    Frames(1);
    // The cast gives null for a page of another kind, so the ASSERT below catches both no page and
    // the wrong page.
    auto* page = Pages().empty() ? nullptr : dynamic_cast<KzConversationPage*>(Pages().front());
    ASSERT_NE(page, nullptr) << "his conversation of phase 0";
    ASSERT_NE(page->hook, nullptr);
    // An offer asks the conversation's hook whether a reply may be listed: 0 hides it, 1 shows it.
    // Reply 26 below shows that not every reply is hidden from a fighter.
    EXPECT_EQ(TalkReply(kKzTalkOffer, 10, 32, 98, 0), 0) << "reply 32 is not listed for a fighter";
    EXPECT_EQ(TalkReply(kKzTalkOffer, 10, 26, 98, 0), 1);
    for (int k = 0; k < 3; ++k) {
        TalkReply(kKzTalkChosen, 10, 26, 98, 0);
    }
    EXPECT_EQ(Block().sacrificeAsks, 3);
    EXPECT_TRUE(Flag(662)) << "the offer of a sacrifice";
    // The third choice only makes the offer. The question itself waits for the end of the
    // conversation, so the end has to be sent before looking for it.
    TalkReply(kKzTalkEnds, 10, 26, 98, 0);
    Frames(1);
    bool question = false;
    for (KzPage* open : Pages()) {
        question = question || dynamic_cast<KzMessageBoxPage*>(open) != nullptr;
    }
    EXPECT_TRUE(question) << "the sacrifice question once the conversation closes";
    // Everything is closed so that the next conversation is the page at the front. The old page
    // pointer must not be used after this, which is why it is cleared below.
    while (!Pages().empty()) {
        services->CloseTopPage();
    }

    page = nullptr;
    EXPECT_EQ(bramul->notifyHook(bramul, 5, &event), 0);
    Frames(1);
    page = Pages().empty() ? nullptr : dynamic_cast<KzConversationPage*>(Pages().front());
    ASSERT_NE(page, nullptr);
    TalkReply(kKzTalkChosen, 10, 15, 98, 0);
    Frames(1);
    const KzStage735State s = Block();
    EXPECT_EQ(s.state540, 1) << "Bramul goes to help at the pillar";
    // Sending him to the pillar also takes the time limit out of play, so the help cannot be cut
    // short by the timeout.
    EXPECT_EQ(s.timeoutDisarmed, 1);
    EXPECT_EQ(Attack(bramul, Fighter(kDragon), 50, 0), 0) << "at the pillar nothing reaches him";
    EXPECT_EQ(bramul->notifyHook(bramul, 5, &event), 0) << "no talk while he helps: nothing happens";
}

// The hold needs Marn, Bramul and the hero in their poses at the same time. The test sets the
// poses by hand, acts on the pillar and then lets the clock carry the hold through to the binding.
TEST_F(KzStage735, ThePartyHoldsThePillarAndBindsTheDragon) {
    scenario.network = false;
    scenario.state = BytesOf(Fighting(1000));
    Restore();
    Frames(1);
    KzNpc* pillar = Pillar();
    ASSERT_NE(pillar, nullptr);
    ASSERT_NE(pillar->notifyHook, nullptr);
    EXPECT_NEAR(pillar->angleY, 0.4, 1e-9) << "the pillar leans before the binding";
    KzCombatant* marn = Fighter(kMarn);
    KzCombatant* bramul = Fighter(kBramul);
    ASSERT_NE(marn, nullptr);
    ASSERT_NE(bramul, nullptr);
    marn->motion.animation = 25;
    bramul->motion.animation = 27;
    game->hero->motion.animation = 28;
    KzRoomEvent event;
    event.kind = kKzEventAct;
    EXPECT_EQ(pillar->notifyHook(pillar, kKzEventAct, &event), 0);
    // Set again because the act has just run through the pillar's hook: the hero has to be in his
    // pose when the clock moves, whatever the hook did with him.
    game->hero->motion.animation = 28;
    Pass(300);
    Frames(1);
    EXPECT_EQ(Block().holdActive, 1) << "all three pose: the hold begins";
    EXPECT_GT(game->hero->busy, 0);
    ASSERT_TRUE(PassUntil([this] { return Block().dragonBound == 1; }, 10000));
    // The phase lives in the room's block, the flag in the game's state. The flag is what lets a
    // later entry start in phase 1, as the entry test shows.
    EXPECT_TRUE(Flag(pfDragonPillar));
    EXPECT_EQ(Block().phase, 1);
    EXPECT_EQ(Block().holdActive, 0);
    EXPECT_EQ(game->hero->busy, 0);
    EXPECT_NEAR(pillar->angleY, 0.0, 1e-9);
    EXPECT_TRUE(Played(60934));
}

// Views 1 and 2 get a graphic of their own the first time they are shown:
// adopted by the view and still (no animation flags), so that it is drawn
// once; showing the view again makes no second one.
TEST_F(KzStage735, ViewsOneAndTwoAdoptAStillGraphicOfTheirOwnOnce) {
    RestoreFight(4);
    ASSERT_NE(game->roomHost, nullptr);
    // The views are numbered from 1 here and the array from 0, hence view - 1. View 0 is the one
    // returned to in between and is not part of the check.
    for (const int32_t view : {1, 2}) {
        SCOPED_TRACE(view);
        game->roomHost->SetView(view);
        Frames(1);
        KzRoomView* shown = game->roomHost->currentView;
        ASSERT_NE(shown, nullptr);
        KzGraphic* graphic = Arena()->viewGraphics[view - 1];
        ASSERT_NE(graphic, nullptr);
        EXPECT_EQ(graphic->Owner(), &shown->graphics) << "adopted by the view";
        EXPECT_EQ(graphic->flags, 0) << "still";
        game->roomHost->SetView(0);
        Frames(1);
        game->roomHost->SetView(view);
        Frames(1);
        // The same pointer as before, so the second showing neither made a new graphic nor
        // replaced the first.
        EXPECT_EQ(Arena()->viewGraphics[view - 1], graphic) << "no second graphic";
    }
}

TEST_F(KzStage735, FightersMissingFromTheWorldAreLeftAlone) {
    scenario.network = true;
    Enter();
    Pass(2000);
    // The hero goes out first, so the objects are deleted while the room is not running and their
    // absence is met by a new entry.
    KzRoomTarget out{250, 0, 0};
    game->ChangeRoom(&out, 0, 0);
    // The fighters and the state objects gone, and another object under the
    // dragon's id.
    for (int32_t id = 536; id <= 549; ++id) {
        if (KzWorldObject* object = services->world->FindObject(735, id)) {
            services->world->DeleteObject(object, 0);
        }
    }
    // A lookup of the dragon's id now finds something that is no fighter. Code that only checks
    // for null would take it for one, so the type has to be checked as well.
    services->world->AddObject(735, new KzStateObject(kDragon, 7), 0);
    KzRoomTarget back{735, 0, 0};
    game->ChangeRoom(&back, 0, 0);
    ASSERT_EQ(RoomNumber(), 735);
    Pass(5000);
    Frames(5);
    // Starts the fire zone too, so that the timed work also runs without the fighters. The test
    // has no values to compare: getting through the room and out again is the result.
    Room()->OnObjectEvent(nullptr, 1);
    Pass(2000);
    game->ChangeRoom(&out, 0, 0);
    EXPECT_EQ(RoomNumber(), 250);
}

TEST_F(KzStage735, LeavingWritesTheStateObjectsAndReleasesTheHooksAndReturningSetsThemAgain) {
    scenario.network = true;
    Enter();
    Pass(5000);
    // Four different healths, so that a value written to the wrong state object would show.
    Healthy(kDragon, 777, 1000);
    Healthy(kIlvane, 150, 200);
    Healthy(kMarn, 120, 200);
    Healthy(kBramul, 90, 200);
    // Checked before leaving, so that the nulls below prove a release and not a hook that was
    // never set.
    EXPECT_NE(game->hero->attackCallback, nullptr);
    EXPECT_NE(game->hero->deathCallback, nullptr);
    KzRoomTarget out{250, 0, 0};
    game->ChangeRoom(&out, 0, 0);
    ASSERT_EQ(RoomNumber(), 250);
    EXPECT_EQ(game->hero->attackCallback, nullptr);
    EXPECT_EQ(game->hero->deathCallback, nullptr);
    EXPECT_NEAR(services->interfaceMgr->speechMusicLevel, 0.3, 1e-9);
    // -1 stands for an object that is missing or of another type. It is no value expected below,
    // so such a case cannot pass unnoticed.
    const auto value = [this](int32_t id) {
        auto* s = dynamic_cast<KzStateObject*>(services->world->FindObject(735, id));
        return s != nullptr ? s->value : -1;
    };
    // The healths go to 542 to 545 (dragon, Bramul, Marn, Ilvane), her held item to 546 and the
    // potions to 547 to 549 (Marn, Bramul, Ilvane). Room 740 reads the same objects on entry, so
    // both rooms must agree on this order.
    EXPECT_EQ(value(542), 777);
    EXPECT_EQ(value(543), 90);
    EXPECT_EQ(value(544), 120);
    EXPECT_EQ(value(545), 150);
    EXPECT_EQ(value(546), 101115) << "Ilvane's third held item";
    EXPECT_EQ(value(547), 2);
    EXPECT_EQ(value(548), 0);
    EXPECT_EQ(value(549), 4);
    KzRoomTarget back{735, 0, 0};
    game->ChangeRoom(&back, 0, 0);
    ASSERT_EQ(RoomNumber(), 735);
    Frames(1);
    EXPECT_NE(game->hero->attackCallback, nullptr);
    EXPECT_NE(Fighter(kDragon)->attackCallback, nullptr);
}

// After the opening of stage 4 (the hero is held for its lines), a click
// on the pool.
TEST_F(KzStage735, Tvx5ClickingThePoolSaysItsLine) {
    Enter();
    Frames(2);
    int32_t x = 0;
    int32_t y = 0;
    // Asks for a point on noun 4, the pool. It is an ASSERT because without a point x and y would
    // stay 0 and the click would land somewhere else.
    ASSERT_TRUE(SpotPoint(4, x, y));
    EXPECT_TRUE(Tvx5ClickSays(735, x, y, 700, "say 732 4 4 0 1"));
}
