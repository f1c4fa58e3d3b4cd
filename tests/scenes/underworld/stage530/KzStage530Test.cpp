// The mouth of the hydra's cave (room 530) on the room bench: the entry by
// previous room, hydra and network game; HandleEvent as a table; heads cut,
// grown again and burned on the manual clock until the hydra dies, and the
// harvest; Ilvane's introduction, her dismissal and her hostility; a bad
// saved block; a save and load mid-fight; a leave-and-return; and tvx5
// itself looking at the bones.
#include "tests/scenes/labyrinth/KzGuardedRoomBench.h"

#include "game/frame/KzGame.h"
#include "game/rooms/host/KzBackgroundModel.h"
#include "game/rooms/host/KzRoomView.h"
#include "game/scene/KzClusterObject.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzMessageBoxPage.h"
#include "game/world/KzAttack.h"
#include "game/world/KzHero.h"
#include "game/world/KzMonster.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzWorldMgr.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomObjects.h"
#include "scenes/framework/KzRoomServices.h"
#include "scenes/underworld/stage530/KzStage530Room.h" // the state block

namespace {

// These tests drive the room from outside through the calls the engine would make: HandleEvent for
// the cursor, OnObjectEvent for the regions the hero crosses, and the callbacks the room hangs on
// the hydra, Ilvane and the hero. Each answer is then read back from the state block, the game
// flags, the lines said and the parts of the background shown. A test fills the scenario first,
// since Enter or Restore builds the room from it, and runs a frame before it looks. Where a test
// has a table, each row tears the bench down and sets it up again, so no row inherits the fight of
// the one before.
constexpr int32_t fHydraDead = 225;
// Set by the first jar filled at the goo; a later try with the flag on adds no second full jar.
constexpr int32_t pfGoo = 632;
// Together with the dead flag this makes the entry choose mode 3 and show background part 1, the
// harvested body.
constexpr int32_t pfHydraScales = 639;
// Set by the same harvest as the scales; the entry table sets the scales alone and still gets the
// harvested room.
constexpr int32_t pfHydraTeeth = 640;

// The fixture works on the live room and keeps no state of its own: its helpers look the monsters,
// pages and block up anew at each call, so they stay right after a load or a room change.
class KzStage530 : public KzGuardedRoomBench {
protected:
    // The table tests call this by hand after TearDown, so a row's own scenario fields have to be
    // written after it and before Enter.
    void SetUp() override {
        KzGuardedRoomBench::SetUp();
        scenario.room = {530, 0, 0};
        // Coming from 900 puts the hero in zone 3, before no head, and free at once; coming from
        // 540 would hold him in an arrival walk.
        scenario.previousRoom = 900;
    }

    // Returns a copy, so a block kept in a variable shows the moment it was taken; call again
    // after each step that may change it.
    KzStage530State Block() const { return BlockAs<KzStage530State>(); }
    // The heads the hydra has on (the room keeps the monster's heads as its
    // own block has them).
    int32_t HeadsOn() const { return Hydra() != nullptr ? Hydra()->HeadsOn() : -1; }
    // Null until the hero has stepped into the arena, and null again once she has been sent away
    // and has walked off.
    KzMonster* Ilvane() const { return dynamic_cast<KzMonster*>(Object(202)); }
    // The dead hydra is still an object of the room, so this is not null even when the entry finds
    // the dead flag set.
    KzMonster* Hydra() const { return dynamic_cast<KzMonster*>(Object(201)); }

    // The hydra loses a head as its death callback reports it.
    void Cut(int32_t head) {
        // A failed ASSERT leaves just this helper and not the test that called it; the checks
        // after the call still run.
        KzMonster* hydra = Hydra();
        ASSERT_NE(hydra, nullptr);
        ASSERT_NE(hydra->deathCallback, nullptr);
        // The head is written before the callback runs, because the callback reads from it which
        // head was lost. It is a wish, not an order: a head already off makes the room choose
        // another.
        hydra->lastHeadCut = head;
        EXPECT_EQ(hydra->deathCallback(hydra), 0) << "the room keeps the hydra alive";
    }

    // The fire spell on the hydra, cast by the hero.
    int32_t FireSpell() {
        // The hydra is not checked for null here, so call this with the room entered. The result
        // is 0 whether a stump burned or not; read headState to tell the two apart.
        KzMonster* hydra = Hydra();
        KzAttackRecord spell;
        spell.kind = kKzAttackSpell;
        spell.attacker = game->hero;
        spell.item = 101504;
        spell.strength = 50;
        int32_t value = 0;
        return hydra->attackCallback(hydra, &spell, &value);
    }

    // Ilvane met by a hero of the class mask, her help taken at the question.
    void TakeIlvanesHelp(int32_t classMask) {
        // The class goes in before the question is answered, as the answer turns it into her
        // tactic: mask 1 gives tactic 1, mask 2 gives tactic 2.
        services->heroStats->SetClassFlags(classMask);
        MeetIlvane();
        KzMessageBoxPage* box = Box();
        ASSERT_NE(box, nullptr);
        // 2 takes her help and 1 sends her away. The button must be in the page before it closes,
        // since closing delivers the answer.
        box->result = 2;
        gKzInterfaceMgr->ClosePage(box);
    }

    // Ilvane comes as the hero steps into the arena and speaks her
    // introduction; the question follows.
    void MeetIlvane() {
        // Region 0 is the step into the arena. She exists as soon as the call returns, while her
        // introduction needs time on the clock.
        Room()->OnObjectEvent(game->hero, 0);
        ASSERT_NE(Ilvane(), nullptr);
        // The wait ends as soon as the block marks the introduction done; 30000 ms is just the
        // limit for a room that hangs.
        ASSERT_TRUE(PassUntil([this] { return Block().ilvaneIntroDone == 1; }, 30000));
    }
    KzMessageBoxPage* Box() const {
        const std::vector<KzPage*> pages = Pages();
        // Null both for no page and for a front page of another kind, so callers can test the one
        // pointer.
        return pages.empty() ? nullptr : dynamic_cast<KzMessageBoxPage*>(pages.front());
    }

    bool PartShown(int32_t part) const {
        // With no host, view or model the answer is false, the same as for a hidden part. A check
        // that a part is hidden therefore means more beside one that sees the same part shown, as
        // the cut test does with part 18.
        KzRoomView* view = game->roomHost != nullptr ? game->roomHost->currentView : nullptr;
        KzBackgroundModel* model = view != nullptr ? view->BackgroundModel() : nullptr;
        return model != nullptr && model->IsPartShown(part) != 0;
    }
};

} // namespace

// Mode, zone and heads are settled independently: the flags and the network choose the mode, the
// previous room the zone, and a dead hydra has no heads whichever way the hero came.
TEST_F(KzStage530, TheEntryChoosesTheModeZoneAndHeadsFromThePreviousRoomAndTheHydra) {
    const struct {
        const char* what;
        int32_t previous;
        std::vector<std::pair<int32_t, bool>> flags;
        bool network;
        // 0 is the living hydra, 1 the dead one, 2 the dead one in a network game, 3 the harvested
        // body.
        int32_t mode;
        // 0 to 2 mean the hero stands before that head, 3 that he stands before none.
        int32_t zone;
        int32_t heads;
        // 0 is a head that is on, 1 a cut one that can grow again, 2 a burned stump, and 3 the
        // stump whose burning killed the hydra. A room entered with the hydra dead marks all its
        // heads 2.
        int32_t headState;
        bool busy; // the arrival walk from the cave
    } cases[] = {
        {"from the map", 900, {}, false, 0, 3, 3, 0, false},
        {"from the cave", 540, {}, false, 0, 1, 3, 0, true},
        {"the hydra dead", 900, {{fHydraDead, true}}, false, 1, 3, 0, 2, false},
        {"the hydra dead in a network game", 900, {{fHydraDead, true}}, true, 2, 3, 0, 2, false},
        {"the body harvested", 540, {{fHydraDead, true}, {pfHydraScales, true}}, false, 3, 1, 0, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already run SetUp before the body, so the first row tears down that
        // unused bench; the last row's bench is left to the framework's own TearDown.
        TearDown();
        SetUp();
        scenario.previousRoom = c.previous;
        scenario.flags = c.flags;
        scenario.network = c.network;
        Enter();
        ASSERT_EQ(RoomNumber(), 530);
        Frames(1);
        const KzStage530State block = Block();
        EXPECT_EQ(block.mode, c.mode);
        EXPECT_EQ(block.heroZone, c.zone);
        EXPECT_EQ(block.ilvaneSpot, -1);
        EXPECT_EQ(HeadsOn(), c.heads);
        for (int32_t head = 0; head < kStage530Heads; ++head) {
            EXPECT_EQ(block.headState[head], c.headState) << "head " << head;
        }
        // Both rows that come from 540 expect a held hero, the one with the harvested body too:
        // the arrival walk does not depend on the hydra.
        EXPECT_EQ(game->hero->busy > 0, c.busy);
        ASSERT_NE(Hydra(), nullptr);
        EXPECT_EQ(Hydra()->HeadsOn(), c.heads);
        EXPECT_NE(Hydra()->deathCallback, nullptr);
        // Just the last row sets the scales flag, so part 1 is expected there and hidden in the
        // four others.
        EXPECT_EQ(PartShown(1), Flag(pfHydraScales)) << "the harvested body";
        // The first two rows meet this by their three heads and the other three by a mode other
        // than 0, so part 15 is expected in all five.
        EXPECT_EQ(PartShown(15), c.heads > 0 || c.mode != 0) << "the left head";
    }
}

// A result of 0 means the room has dealt with the event itself; 1 lets the engine's own handling
// follow. That is why the bones answer 1 and say nothing here: their line comes from the engine,
// and the last test hears it through a real click.
TEST_F(KzStage530, HandleEventAnswersByKindNounAndVerb) {
    const struct {
        const char* what;
        std::vector<std::pair<int32_t, bool>> flags;
        int32_t type;
        int16_t noun;
        int16_t verb;
        int32_t result;
        Keys said;
    } cases[] = {
        {"a look at the living hydra", {}, kKzEventLook, 14, 1, 0, {"530 5 1 0 1"}},
        {"a look at a head", {}, kKzEventLook, 15, 1, 0, {"530 4 1 0 1"}},
        {"a look at the dead hydra", {{fHydraDead, true}}, kKzEventLook, 18, 1, 0, {"530 6 1 0 1"}},
        {"a look at the harvested body",
         {{fHydraDead, true}, {pfHydraScales, true}},
         kKzEventLook,
         14,
         1,
         0,
         {"530 6 1 0 1"}},
        {"a hand on the harvested body",
         {{fHydraDead, true}, {pfHydraScales, true}},
         kKzEventAct,
         14,
         4,
         0,
         {"530 5 4 38 1"}},
        {"an item on the living hydra", {}, kKzEventUseItem, 14, 39, 1, {}},
        {"the bones", {}, kKzEventLook, 3, 1, 1, {}},
        {"the spent jar on the goo", {{pfGoo, true}}, kKzEventUseItem, 2, 91, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.flags = c.flags;
        Enter();
        Frames(1);
        // Empties what the entry left in the trace, so the comparison below sees the answer's
        // lines alone.
        trace.Take();
        EXPECT_EQ(Handle(c.type, c.noun, c.verb), c.result);
        // The line is started by the event and reaches the trace with the next frame.
        Frames(1);
        EXPECT_EQ(Said(), c.said);
    }
}

TEST_F(KzStage530, TheJarOnTheGooFillsOnce) {
    scenario.items = {{101137, 1}};
    Enter();
    Frames(1);
    // The result is 1 although the room has already swapped the jars: 1 does not mean that the
    // room did nothing.
    EXPECT_EQ(Handle(kKzEventUseItem, 2, 91), 1);
    EXPECT_TRUE(Flag(pfGoo));
    EXPECT_EQ(Count(101141), 1);
    EXPECT_EQ(Count(101137), 0);
    // By now the empty jar is gone and the flag is set, and the count of full jars has to stay at
    // 1.
    EXPECT_EQ(Handle(kKzEventUseItem, 2, 91), 1);
    EXPECT_EQ(Count(101141), 1) << "the second time the engine's own handling follows";
}

TEST_F(KzStage530, ACutHeadGrowsAgainAfterTenSecondsAndNeverPastThree) {
    Enter();
    Frames(1);
    trace.Take();
    // Three heads less one leaves two, and the view has to follow in the same call, before a frame
    // has run.
    Cut(1);
    EXPECT_EQ(Block().headState[1], 1);
    EXPECT_EQ(HeadsOn(), 2);
    EXPECT_FALSE(Hydra()->HeadOn(1));
    EXPECT_FALSE(PartShown(18)) << "the middle head is gone from the view";
    Frames(1);
    EXPECT_EQ(Said(), (Keys{"535 13 8 2 1"}));
    EXPECT_TRUE(Played(60673));

    Cut(1); // the same head again: the room takes the hero's zone or the first one on
    EXPECT_EQ(HeadsOn(), 1);
    // The hero came from the map and stands in zone 3, before no head, so the choice falls to the
    // first head still on, which is 0.
    EXPECT_EQ(Block().headState[0], 1) << "the first head that was on";

    // The two cuts lie a frame apart, so one wait serves both: after 9000 ms neither is due, and
    // after 9000 + 1100 = 10100 ms both are past their ten seconds.
    Pass(9000);
    EXPECT_EQ(Block().headState[1], 1) << "not yet";
    Pass(1100);
    Frames(1);
    EXPECT_EQ(Block().headState[0], 0);
    EXPECT_EQ(Block().headState[1], 0);
    EXPECT_EQ(HeadsOn(), 3);
    EXPECT_EQ(Hydra()->HeadsOn(), 3);
    // It reads 1 though two heads have come back, so do not take it for the number of heads
    // regrown.
    EXPECT_EQ(Block().headRegrown, 1);
    EXPECT_TRUE(PartShown(18));
    // Twice the growing time again; a growth left running would push the count past three here.
    Pass(20000);
    EXPECT_EQ(HeadsOn(), 3) << "no head grows twice";
}

TEST_F(KzStage530, BurningTheLastStumpKillsTheHydraAndTheHeroHarvestsIt) {
    Enter();
    Frames(1);
    // The spell on a whole hydra must leave all three heads as they are; it needs a cut stump.
    EXPECT_EQ(FireSpell(), 0) << "no cut head: nothing to burn";
    Cut(0);
    Cut(1);
    Frames(1);
    // The lines of the first two cuts are dropped here, so what is heard below belongs to the
    // third cut.
    trace.Take();
    Cut(2);
    EXPECT_EQ(HeadsOn(), 0);
    // The burn kills because no head is on any more. With a head left, as in the test of the save,
    // the same spell just turns the stump to 2 and the hydra lives.
    EXPECT_EQ(FireSpell(), 0);
    EXPECT_EQ(Block().headState[0], 2) << "the first cut stump";
    // The death takes some frames after the burn, and in that time the stump's state goes on from
    // 2 to 3.
    ASSERT_TRUE(FramesUntil([this] { return Flag(fHydraDead); }, 100));
    EXPECT_EQ(Block().headState[0], 3) << "the head it died by";
    EXPECT_EQ(Block().mode, 1);
    Frames(1);
    EXPECT_EQ(Said(), (Keys{"535 13 8 4 1"})) << "the fire's line waits behind the hydra's";

    trace.Take();
    // A hand on the dead body starts the harvest and holds the hero; flags and mode are read when
    // he is free again.
    EXPECT_EQ(Handle(kKzEventAct, 14), 0);
    ASSERT_TRUE(UntilFree(20000));
    EXPECT_TRUE(Flag(pfHydraScales));
    EXPECT_TRUE(Flag(pfHydraTeeth));
    EXPECT_EQ(Block().mode, 3);
    EXPECT_TRUE(PartShown(1));
    EXPECT_EQ(Handle(kKzEventAct, 125), 1) << "the cave mouth's hot spot is the engine's";
    // Region 1 is the way into the cave. The test reads the request while it is pending and does
    // not wait for the change.
    Room()->OnObjectEvent(game->hero, 1);
    EXPECT_EQ(PendingRoomChange(), (KzRoomTarget{540, 0, 0}));
}

// The hero's blows, as the fight deals them: a blow that empties the
// hydra's pool kills the head before him, and the next head fights on with
// a whole pool; the last head's death leaves it dying until a stump burns,
// and a head that grows again fights with a whole pool too.
TEST_F(KzStage530, KillingBlowsCutTheHeadsOneByOneAndEachNextHeadFightsOn) {
    Enter();
    Frames(1);
    KzMonster* hydra = Hydra();
    ASSERT_NE(hydra, nullptr);
    KzStats* pool = hydra->GetStats();
    // The maximum is overridden along with the health because a new head is given the maximum:
    // with 300 here, a full pool reads as exactly 300 below.
    pool->maxHealthOverride = 300;
    pool->SetHealth(300);
    Room()->OnObjectEvent(game->hero, 3); // before the middle head
    ASSERT_EQ(Block().heroZone, 1);
    // Goes through TakeHit, so the damage, the emptied pool and the death callback run as in a
    // fight, where Cut calls the callback alone. The record is built anew for each blow, since a
    // callback may write into it, as Ilvane's does with the strength.
    auto blow = [&](int32_t strength) {
        KzAttackRecord attack;
        attack.kind = kKzAttackBlow;
        attack.strength = strength;
        attack.attacker = game->hero;
        hydra->TakeHit(attack, 57);
    };
    // 300 - 100 leaves 200, which is above 0, so no head falls.
    blow(100);
    Frames(1);
    EXPECT_EQ(pool->value[KzStats::kHealth], 200) << "a blow that leaves health cuts nothing";
    EXPECT_EQ(HeadsOn(), 3);
    // 250 against the 200 left empties the pool. The head falls some frames later, hence the wait.
    blow(250);
    ASSERT_TRUE(FramesUntil([this] { return HeadsOn() == 2; }, 200)) << "the killing blow";
    EXPECT_EQ(Block().headState[1], 1) << "the head before the hero";
    EXPECT_EQ(pool->value[KzStats::kHealth], 300) << "the next head's whole pool";
    EXPECT_EQ(hydra->dead, 0);
    // Each 400 is more than a whole pool of 300, so one blow is enough for each of the two heads
    // left.
    blow(400);
    ASSERT_TRUE(FramesUntil([this] { return HeadsOn() == 1; }, 200));
    blow(400);
    ASSERT_TRUE(FramesUntil([this] { return HeadsOn() == 0; }, 200));
    // With no further head to fight on, the pool is not filled again and stays at 0, yet the hydra
    // is not marked dead.
    EXPECT_EQ(pool->value[KzStats::kHealth], 0) << "dying, no head left";
    EXPECT_EQ(hydra->dead, 0) << "it dies only when a stump burns";
    EXPECT_FALSE(Flag(fHydraDead));
    Pass(10100);
    Frames(1);
    // Asks for at least one head back, not for a number of them.
    EXPECT_GT(HeadsOn(), 0) << "grown again";
    EXPECT_EQ(pool->value[KzStats::kHealth], 300);
}

// The fire weapon's blow on a cut head: the hero is held while he walks to
// the stump and burns it, a fire bolt of flames rises (gone after 700 ms),
// the view flashes, sparks die away over three seconds, and he steps back
// free with the stump burned and nothing of the burn left in the room.
TEST_F(KzStage530, TheFireWeaponBurnsTheStumpWithItsBoltFlashAndSparks) {
    Enter();
    Frames(1);
    Cut(0);
    KzMonster* hydra = Hydra();
    KzAttackRecord blow;
    blow.kind = kKzAttackBlow;
    blow.attacker = game->hero;
    blow.item = 101202;
    int32_t value = 0;
    trace.Take();
    // The weapon's blow is answered with 1, where the spell gives 0. The stump is marked at once,
    // before the hero has walked to it.
    EXPECT_EQ(hydra->attackCallback(hydra, &blow, &value), 1);
    EXPECT_EQ(Block().headState[0], 2) << "the stump is taken for the burn";
    // Counts the cluster objects in the room. The burn is judged by the difference from a count
    // taken before the bolt, so any other cluster in the room does no harm.
    auto flames = [this] {
        int32_t n = 0;
        KzForEach<KzWorldObject>(RoomObjects(), [&](KzWorldObject* object) {
            n += dynamic_cast<KzClusterObject*>(object) != nullptr ? 1 : 0;
        });
        return n;
    };
    const int32_t before = flames();
    ASSERT_TRUE(PassUntil([this] { return !Lines("code 131").empty(); }, 20000)) << "the bolt";
    EXPECT_GT(game->hero->busy, 0);
    EXPECT_EQ(flames(), before + 1);
    EXPECT_TRUE(Played(60938));
    EXPECT_FALSE(Lines("code 130").empty()) << "the flash";
    EXPECT_FALSE(Lines("code 121").empty()) << "the sparks";
    // 800 ms is past the bolt's 700, and the frame after it lets the room take the object away.
    Pass(800);
    Frames(1);
    EXPECT_EQ(flames(), before) << "the bolt is gone after 700 ms";
    ASSERT_TRUE(UntilFree(20000));
    EXPECT_EQ(game->hero->partner, 0) << "the held regions hold him again";
}

TEST_F(KzStage530, TheFireSpellFromASideZoneBurnsNothing) {
    Enter();
    Frames(1);
    Cut(0);
    // Region 2 reports entering and leaving with the same number, so the first call puts the hero
    // in zone 0 and the second brings him back to 3.
    Room()->OnObjectEvent(game->hero, 2); // into zone 0
    EXPECT_EQ(Block().heroZone, 0);
    trace.Take();
    EXPECT_EQ(FireSpell(), 0);
    Frames(1);
    EXPECT_EQ(Said(), (Keys{"535 13 8 6 1"}));
    // The stump is still just cut. From zone 3 the same spell on a cut head 0 burns it, so it is
    // the zone that refuses here.
    EXPECT_EQ(Block().headState[0], 1);
    Room()->OnObjectEvent(game->hero, 2); // out again
    EXPECT_EQ(Block().heroZone, 3);
}

TEST_F(KzStage530, ASavedBlockOutOfRangeIsMendedBeforeUse) {
    // Each field gets a value outside its range, save headState[1], whose 1 is a valid cut head.
    KzStage530State bad{};
    bad.mode = 9;
    bad.ilvaneIntroDone = 7;
    bad.ilvaneTactic = -3;
    bad.headState[0] = 7;
    bad.headState[1] = 1;
    bad.headState[2] = 3;
    bad.heroZone = 12;
    bad.ilvaneSpot = 5;
    bad.ilvaneHostile = -4;
    scenario.state = BytesOf(bad);
    // Restore enters the room from the saved block, where Enter would start it fresh.
    Restore();
    ASSERT_EQ(RoomNumber(), 530);
    Frames(1);
    const KzStage530State mended = Block();
    EXPECT_EQ(mended.mode, 0);
    // Yes-or-no fields are folded, not cleared: 7 and, below, -4 both become 1. Mode, tactic, zone
    // and spot fall back to their starting values instead.
    EXPECT_EQ(mended.ilvaneIntroDone, 1);
    EXPECT_EQ(mended.ilvaneTactic, 0);
    EXPECT_EQ(mended.heroZone, 3);
    EXPECT_EQ(mended.ilvaneSpot, -1);
    EXPECT_EQ(mended.ilvaneHostile, 1);
    for (int32_t head = 0; head < kStage530Heads; ++head) {
        // 7 is no state at all, a cut head does not stay cut over a load, and 3 belongs to a dead
        // hydra, so all three heads come back on.
        EXPECT_EQ(mended.headState[head], 0) << "head " << head;
    }
    EXPECT_EQ(HeadsOn(), 3);

    // Every stump burned on a living hydra: it could never die, so its
    // heads are on again.
    TearDown();
    SetUp();
    KzStage530State burned{};
    // 2 is a valid state for each single head; it is the three together on a living hydra that the
    // room has to mend.
    for (int32_t& s : burned.headState) {
        s = 2;
    }
    scenario.state = BytesOf(burned);
    Restore();
    Frames(1);
    EXPECT_EQ(HeadsOn(), 3);
}

TEST_F(KzStage530, ASaveMidFightBringsTheBurnedStumpBackAndTheCutHeadOn) {
    Enter();
    Frames(1);
    Cut(0);
    Cut(1);
    // The spell takes the first cut stump, so head 0 is burned, head 1 stays cut and head 2 is
    // still on when the game is saved.
    EXPECT_EQ(FireSpell(), 0);
    ASSERT_TRUE(FramesUntil([this] { return Block().headState[0] == 2; }, 50));
    SaveAndLoad();
    ASSERT_EQ(RoomNumber(), 530);
    Frames(1);
    const KzStage530State block = Block();
    EXPECT_EQ(block.headState[0], 2);
    EXPECT_EQ(block.headState[1], 0) << "a cut head is on again";
    EXPECT_EQ(block.headState[2], 0);
    // Head 1, on again, and head 2, which was not touched; the burned stump stays off.
    EXPECT_EQ(HeadsOn(), 2);
    EXPECT_EQ(Hydra()->HeadsOn(), 2);
}

// The answer sets exactly one of accepted and dismissed, and only an accepted offer gives her a
// tactic and a weapon.
TEST_F(KzStage530, IlvaneIntroducesHerselfAsksAndTheAnswerDecides) {
    const struct {
        const char* what;
        int32_t button;
        int32_t classMask;
        int32_t accepted;
        int32_t dismissed;
        int32_t tactic;
        int32_t rightHand; // what she holds once placed
    } cases[] = {
        {"sent away", 1, 1, 0, 1, 0, 0},
        {"help taken by a fighter", 2, 1, 1, 0, 1, 101202},
        {"help taken by a magic user", 2, 2, 1, 0, 2, 101122},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Enter();
        Frames(1);
        // Set before the meeting, so the class is in place when the answer picks her tactic.
        services->heroStats->SetClassFlags(c.classMask);
        trace.Take();
        MeetIlvane();
        EXPECT_EQ(Said(), (Keys{"530 1 8 4 1"}));
        KzMessageBoxPage* box = Box();
        ASSERT_NE(box, nullptr) << "the question";
        box->result = c.button;
        gKzInterfaceMgr->ClosePage(box);
        Frames(1);
        const KzStage530State block = Block();
        EXPECT_EQ(block.ilvaneAsked, 1);
        EXPECT_EQ(block.ilvaneAccepted, c.accepted);
        EXPECT_EQ(block.ilvaneDismissed, c.dismissed);
        EXPECT_EQ(block.ilvaneTactic, c.tactic);
        if (c.dismissed != 0) {
            // She is still in the room when the answer is read and goes after walking off, so her
            // absence is waited for.
            EXPECT_TRUE(PassUntil([this] { return Ilvane() == nullptr; }, 30000)) << "she walks off and goes";
        } else {
            // The weapon follows the tactic: 101202 for the fighter's, 101122 for the magic
            // user's.
            ASSERT_NE(Ilvane(), nullptr);
            EXPECT_EQ(Ilvane()->heldItems[0], c.rightHand);
        }
    }
}

// A magic user's Ilvane fights before a head: she walks to the spot of the
// nearest head that is on, the hydra's reach set for that spot; strayed more
// than 14 from it, she goes back to it.
TEST_F(KzStage530, IlvaneKeepsHerSpotBeforeAHead) {
    Enter();
    Frames(1);
    TakeIlvanesHelp(2);
    Frames(1);
    ASSERT_EQ(Block().ilvaneTactic, 2);
    // Read once after she has chosen; the entry point and the reach below both hang on this index.
    const int32_t spot = Block().ilvaneSpot;
    ASSERT_GE(spot, 0);
    ASSERT_LE(spot, 2);
    KzMonster* her = Ilvane();
    KzVector at{};
    // The spots are the room's entry points 7, 8 and 9 for heads 0, 1 and 2.
    ASSERT_TRUE(KzEntryPosition(services, 7 + spot, at));
    ASSERT_TRUE(PassUntil([&] { return her->DistanceToPoint(at) < 0.5 && her->combatMode == 5; }, 30000))
        << "at her spot, fighting";
    const double reaches[3] = {9.0, 9.5, 12.5};
    EXPECT_DOUBLE_EQ(Hydra()->values18[0], reaches[spot]) << "the reach of her spot";

    // 20 units is beyond the 14 she may stray, and the fighting mode is cleared with it, so she
    // has to walk back.
    her->position = at.Add(KzVector{20.0, 0.0, 0.0});
    her->combatMode = 0;
    EXPECT_TRUE(PassUntil([&] { return her->DistanceToPoint(at) < 0.5; }, 30000)) << "back to her spot";
}

TEST_F(KzStage530, AGiftWhileTheHydraLivesIsPutOff) {
    Enter();
    Frames(1);
    MeetIlvane();
    // The question is closed without the test choosing a button; the assertion below makes sure
    // she is still there to be given something.
    gKzInterfaceMgr->CloseAllPages();
    KzMonster* ilvane = Ilvane();
    ASSERT_NE(ilvane, nullptr);
    trace.Take();
    KzRoomEvent event;
    // Her hook answers 0, so the gift ends with her line.
    EXPECT_EQ(ilvane->notifyHook(ilvane, kKzEventUseItem, &event), 0);
    Frames(1);
    EXPECT_EQ(Said(), (Keys{"530 1 8 32 1"}));
}

// Her maximum health is (attribute 0 + 2 x attribute 3) / 3; a blow that
// leaves her below 35 in the hundred sends her back to heal. A maximum of 0
// never divides.
TEST_F(KzStage530, IlvaneRetreatsBelowAThirdAndAnEmptyMaximumNeverDivides) {
    const struct {
        const char* what;
        int32_t attribute0;
        int32_t attribute3;
        // Her health before the blow of 100. The maximum is (300 + 2 x 300) / 3 = 300, so 205
        // leaves 105, exactly 35 in the hundred and not below it, while 204 leaves 104 and sends
        // her back.
        int32_t health;
        bool retreats;
    } cases[] = {
        {"left with 105 of 300", 300, 300, 205, false},
        {"left with 104 of 300", 300, 300, 204, true},
        {"no maximum at all", 0, 0, 50, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Enter();
        Frames(1);
        TakeIlvanesHelp(1);
        ASSERT_TRUE(PassUntil([this] { return Block().ilvaneTactic == 1; }, 5000));
        KzMonster* ilvane = Ilvane();
        ASSERT_NE(ilvane, nullptr);
        // Written after her help is taken, so her setting up cannot overwrite the values.
        ilvane->stats.value[0] = c.attribute0;
        ilvane->stats.value[3] = c.attribute3;
        ilvane->stats.value[KzStats::kHealth] = c.health;
        // The attacker is a stranger because a blow by the hero would count against him. It lives
        // to the end of the row, so the pointer in the record holds through the wait below.
        KzMonster other(77, 30, "wolf");
        KzAttackRecord blow;
        blow.kind = kKzAttackBlow;
        blow.strength = 100;
        blow.attacker = &other;
        int32_t value = 0;
        trace.Take();
        EXPECT_EQ(ilvane->attackCallback(ilvane, &blow, &value), 1);
        EXPECT_EQ(blow.strength, c.retreats ? 0 : 100) << "a retreating Ilvane takes no harm";
        // The result is dropped on purpose: two rows expect silence and run the full 3000 ms.
        PassUntil([this] { return !Said().empty(); }, 3000);
        EXPECT_EQ(Said() == (Keys{"530 1 8 1 1"}), c.retreats);
    }
}

TEST_F(KzStage530, TheHerosBlowAfterHerIntroductionTurnsIlvaneAndTheExitsKill) {
    Enter();
    Frames(1);
    // MeetIlvane is not used here, as it waits until the introduction is over and the first blows
    // must land before that.
    Room()->OnObjectEvent(game->hero, 0);
    KzMonster* ilvane = Ilvane();
    ASSERT_NE(ilvane, nullptr);
    KzAttackRecord blow;
    blow.kind = kKzAttackBlow;
    blow.strength = 40;
    blow.attacker = game->hero;
    int32_t value = 0;
    EXPECT_EQ(ilvane->attackCallback(ilvane, &blow, &value), 1);
    EXPECT_EQ(blow.strength, 0);
    EXPECT_EQ(Block().ilvaneHostile, 0) << "before her introduction she bears it";
    EXPECT_EQ(ilvane->side, 1);
    // The record still carries the strength of 0 that the first blow was given, yet the count goes
    // on: blows are counted, not harm.
    ilvane->attackCallback(ilvane, &blow, &value);
    ilvane->attackCallback(ilvane, &blow, &value);
    EXPECT_EQ(ilvane->side, 0) << "the third blow";
    ASSERT_TRUE(PassUntil([this] { return Block().ilvaneIntroDone == 1; }, 30000));
    gKzInterfaceMgr->CloseAllPages();
    trace.Take();
    // Put back to full strength, since the callback wrote 0 into this same record.
    blow.strength = 40;
    EXPECT_EQ(ilvane->attackCallback(ilvane, &blow, &value), 1);
    EXPECT_EQ(Block().ilvaneHostile, 1);
    ASSERT_TRUE(PassUntil([this] { return !Said().empty(); }, 5000));
    EXPECT_EQ(Said(), (Keys{"530 1 8 3 1"}));
    Room()->OnObjectEvent(game->hero, 6); // the path to the map
    EXPECT_FALSE(PendingRoomChange().has_value()) << "a hostile Ilvane bars the way";
    EXPECT_GT(game->hero->busy, 0) << "the death sequence holds the hero";
    // Either the end page or any other page counts as the notice.
    ASSERT_TRUE(PassUntil([this] { return game->endPage != nullptr || !Pages().empty(); }, 8000))
        << "the death notice" << game->hero->busy;
    Frames(1);
    gKzInterfaceMgr->CloseAllPages();
}

TEST_F(KzStage530, LeavingTakesTheRoomsCallbacksOffAndAReturnStartsAgain) {
    Enter();
    Frames(1);
    Cut(2);
    ASSERT_NE(game->hero->attackCallback, nullptr);
    KzRoomTarget out{250, 0, 0};
    game->ChangeRoom(&out, 0, 0);
    // The hero outlives the room, so a callback left on him would be called for a room he is no
    // longer in.
    EXPECT_EQ(game->hero->attackCallback, nullptr);
    // The hydra is looked up by room number in the world, as the current room is now another one.
    KzMonster* hydra = dynamic_cast<KzMonster*>(gKzWorldMgr->FindObject(530, 201));
    ASSERT_NE(hydra, nullptr);
    EXPECT_EQ(hydra->deathCallback, nullptr);
    KzRoomTarget back{530, 0, 0};
    game->ChangeRoom(&back, 0, 0);
    ASSERT_EQ(RoomNumber(), 530);
    Frames(1);
    // The cut made before leaving is forgotten: the room starts from a fresh block, not from the
    // one it had.
    EXPECT_EQ(HeadsOn(), 3);
    EXPECT_EQ(Block().headState[2], 0);
    EXPECT_EQ(Block().heroZone, 3);
}

TEST_F(KzStage530, Tvx5LookingAtTheBonesSaysTheirLine) {
    Enter();
    Frames(2);
    int32_t x = 0;
    int32_t y = 0;
    // Finds a point on the screen that belongs to noun 3; without one there is nothing to click.
    ASSERT_TRUE(SpotPoint(3, x, y));
    EXPECT_TRUE(Tvx5ClickSays(530, x, y, 30, "say 535 3 4 0 1"));
}
