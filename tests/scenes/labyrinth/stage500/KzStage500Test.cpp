// The labyrinth's main entrance (room 500) on the room bench: the entry by
// the scenario (guards made, the alarm at entry, a saved game's guards
// found again, a bad saved block), HandleEvent as a table, the alarm of the
// first watcher, the blow from behind, the gate's spell and its pushes
// stepped on the manual clock, a save and load mid-room, a leave-and-return,
// and tvx5 itself clicking the wall.
#include "tests/scenes/labyrinth/KzGuardedRoomBench.h"

#include "scenes/framework/KzRoomObjects.h"

#include "game/frame/KzGame.h"
#include "game/ui/KzConversationPage.h"
#include "game/world/Kz2DObject.h"
#include "game/world/KzCombatMgr.h"
#include "game/world/KzHero.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzMonster.h"
#include "game/world/KzRegionManager.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"
#include "scenes/labyrinth/stage500/KzStage500Room.h" // the state block

#include <algorithm>
#include <cstring>
#include <set>

namespace {

constexpr double kTen = 36000.0;
constexpr int32_t fCombatAlert = 110;
constexpr int32_t fking20 = 258;
constexpr int32_t fMinosGateOpen = 292;
constexpr int32_t pfDidBlackJack = 610;

constexpr int32_t kGate = 27;
constexpr int32_t kLedge = 9;
constexpr int32_t kWall = 18;
constexpr int32_t kDoor37 = 37;
constexpr int32_t kDoor49 = 49;
constexpr int32_t kPost = 50;

class KzStage500 : public KzGuardedRoomBench {
protected:
    void SetUp() override {
        KzGuardedRoomBench::SetUp();
        scenario.room = {500, 0, 0};
        scenario.day = 2;
        scenario.timeOfDay = kTen;
    }

    KzStage500State Block() const { return BlockAs<KzStage500State>(); }

    // The guard of a slot, by the id the block keeps.
    KzCharacter* Guard(int32_t slot) const {
        const int32_t id = Block().guardIds[slot];
        return id != 0 ? dynamic_cast<KzCharacter*>(Object(id)) : nullptr;
    }

    int32_t Noun(const KzCharacter* guard) const { return guard != nullptr ? guard->messageNoun : -1; }

    void SetSkill(int32_t skill, int32_t value) { services->heroStats->value[skill] = value; }
};

} // namespace

TEST_F(KzStage500, TheEntryMakesTheGuardsOfTheScenarioAndNotesTheAlarm) {
    const std::vector<int32_t> first = {74, 74, 74, 74, 74, 86, 87, 87, 87, 87};
    const std::vector<int32_t> second = {74, 74, 74, 74, 86, 86, 86, 87, 87, 87, 87, 87, 87, 88};
    const struct {
        const char* what;
        std::vector<std::pair<int32_t, bool>> flags;
        std::vector<int32_t> kinds;
        int32_t alarmRaised;
        bool sneaking;
        int32_t noBattleMusic;
    } cases[] = {
        {"the first scenario", {}, first, 0, true, 0},
        {"the second scenario, after the king's word", {{fking20, true}}, second, 0, true, 1},
        {"under an alarm", {{fCombatAlert, true}}, first, 1, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.flags = c.flags;
        Enter();
        ASSERT_EQ(RoomNumber(), 500);
        Frames(1);
        EXPECT_EQ(services->currentView, 2) << "the room opens in view 2";
        EXPECT_EQ(Kinds(), c.kinds);
        const KzStage500State block = Block();
        EXPECT_EQ(block.alarmRaised, c.alarmRaised);
        std::set<int32_t> ids;
        for (int32_t slot = 0; slot < kStage500Guards; ++slot) {
            if (block.guardIds[slot] != 0) {
                ids.insert(block.guardIds[slot]);
                EXPECT_EQ(Object(block.guardIds[slot]), Guard(slot));
            }
        }
        EXPECT_EQ(ids.size(), c.kinds.size()) << "every guard's id is kept, once";
        EXPECT_EQ(game->hero->motion.motion == 7, c.sneaking);
        EXPECT_EQ(services->combat->noBattleMusic, c.noBattleMusic);
        EXPECT_NE(Noun(Guard(kGuardA)), -1);
        EXPECT_EQ(Noun(Guard(kGuardA)), 63);
        EXPECT_EQ(Noun(Guard(kGuardF)), 67);
        EXPECT_TRUE(Played(60511)) << "the ambient loop";
    }
}

TEST_F(KzStage500, ASavedGameFindsItsGuardsAgainAndABadBlockMakesFreshOnes) {
    Enter();
    Frames(1);
    const KzStage500State before = Block();
    SaveAndLoad();
    ASSERT_EQ(RoomNumber(), 500);
    Frames(1);
    const KzStage500State after = Block();
    for (int32_t slot = 0; slot < kStage500Guards; ++slot) {
        EXPECT_EQ(after.guardIds[slot], before.guardIds[slot]) << "slot " << slot;
    }
    EXPECT_EQ(Kinds().size(), 10u) << "no guard made twice";

    // A block naming one guard in two slots, a guard of another kind, an id
    // of nothing, an odd ledge word and a push count out of range.
    KzStage500State bad = before;
    bad.guardIds[kGuardB] = before.guardIds[kGuardA];
    bad.guardIds[kGuardC] = before.guardIds[kGuardF];
    bad.guardIds[kGuardD] = 987654;
    bad.guardIds[kGuardE] = -3;
    bad.onLedge = 7;
    bad.exitArmed = -1;
    bad.gatePushes = 99;
    TearDown();
    SetUp();
    scenario.state = BytesOf(bad);
    Restore();
    ASSERT_EQ(RoomNumber(), 500);
    Frames(1);
    const KzStage500State mended = Block();
    std::set<int32_t> ids;
    for (int32_t slot = 0; slot < kStage500Guards; ++slot) {
        if (mended.guardIds[slot] != 0) {
            EXPECT_TRUE(ids.insert(mended.guardIds[slot]).second) << "slot " << slot << " shares an id";
            ASSERT_NE(Guard(slot), nullptr);
        }
    }
    EXPECT_EQ(ids.size(), 10u);
    for (int32_t slot : {kGuardB, kGuardC, kGuardD, kGuardE}) {
        ASSERT_NE(Guard(slot), nullptr);
        EXPECT_EQ(Guard(slot)->typeCode, 87) << "slot " << slot << " has a guard of its own kind";
    }
    EXPECT_EQ(mended.onLedge, 1);
    EXPECT_EQ(mended.exitArmed, 1);
    EXPECT_EQ(mended.gatePushes, 0) << "the gate is closed: the pushes start again";
}

TEST_F(KzStage500, HandleEventAnswersByKindNounAndVerb) {
    const struct {
        const char* what;
        std::vector<std::pair<int32_t, bool>> flags;
        int32_t watchers; // guards watching the hero first
        int32_t onLedge;
        int32_t type;
        int32_t noun;
        int32_t verb;
        int32_t result;
        Keys said;
        size_t pages;
        bool gateOpen;
    } cases[] = {
        {"a look at the open gate",
         {{fMinosGateOpen, true}},
         0,
         0,
         kKzEventLook,
         kGate,
         1,
         0,
         {"500 50 1 0 1"},
         0,
         true},
        {"a look at the closed gate", {}, 0, 0, kKzEventLook, kGate, 1, 1, {}, 0, false},
        {"talk at the gate", {}, 0, 0, kKzEventAct, kGate, 4, 0, {}, 1, false},
        {"talk at a door while watched", {}, 1, 0, kKzEventAct, kDoor49, 4, 0, {"500 62 8 1 1"}, 0, false},
        {"talk at a door from the ledge", {}, 0, 1, kKzEventAct, kDoor37, 4, 1, {}, 0, false},
        {"the guards' post", {}, 0, 0, kKzEventAct, kPost, 4, 0, {}, 0, false},
        {"the open gate's act", {{fMinosGateOpen, true}}, 0, 0, kKzEventAct, kGate, 4, 1, {}, 0, true},
        {"the spell on the gate", {}, 0, 0, kKzEventCastSpell, kGate, 143, 1, {}, 0, true},
        {"the spell on the gate while watched",
         {},
         1,
         0,
         kKzEventCastSpell,
         kGate,
         143,
         0,
         {"500 62 8 1 1"},
         0,
         false},
        {"another spell on the gate", {}, 0, 0, kKzEventCastSpell, kGate, 150, 1, {}, 0, false},
        {"the ledge without a report", {}, 0, 0, KzQueryOf(kKzEventAct), kLedge, 4, 1, {}, 0, false},
        {"the line on the wall while watched",
         {},
         1,
         0,
         KzQueryOf(kKzEventUseItem),
         kWall,
         101,
         0,
         {"500 62 8 1 1"},
         0,
         false},
        {"the line on the wall from the ledge",
         {},
         0,
         1,
         KzQueryOf(kKzEventUseItem),
         kWall,
         101,
         1,
         {},
         0,
         false},
        {"the reach at the gate", {}, 0, 0, kKzEventQueryReach, kGate, 4, 0, {}, 0, false},
        {"the reach elsewhere", {}, 0, 0, kKzEventQueryReach, kWall, 4, 1, {}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.flags = c.flags;
        if (c.onLedge != 0) {
            KzStage500State block{};
            block.onLedge = 1;
            scenario.state = BytesOf(block);
            Restore();
        } else {
            Enter();
        }
        Frames(1);
        for (int32_t k = 0; k < c.watchers; ++k) {
            KzCharacter* b = Guard(kGuardB);
            ASSERT_NE(b, nullptr);
            b->targetFilter(b, game->hero);
        }
        trace.Take();
        const size_t pagesBefore = Pages().size();
        EXPECT_EQ(Handle(c.type, c.noun, c.verb), c.result);
        Frames(1);
        EXPECT_EQ(Said(), c.said);
        EXPECT_EQ(Pages().size() - pagesBefore, c.pages);
        EXPECT_EQ(Flag(fMinosGateOpen), c.gateOpen);
        while (!Pages().empty() && Pages().size() > pagesBefore) {
            services->CloseTopPage();
        }
    }
}

TEST_F(KzStage500, TheFirstWatcherRaisesTheAlarmOnceAndTheCountsFollowTheTargets) {
    Enter();
    Frames(1);
    KzCharacter* b = Guard(kGuardB);
    KzCharacter* c = Guard(kGuardC);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    trace.Take();
    EXPECT_EQ(b->targetFilter(b, game->hero), 1);
    EXPECT_TRUE(Flag(fCombatAlert));
    EXPECT_EQ(game->hero->motion.motion, 0) << "the sneaking ends";
    Frames(1);
    EXPECT_TRUE(Played(60240));
    trace.Take();
    EXPECT_EQ(c->targetFilter(c, game->hero), 1);
    EXPECT_EQ(b->targetFilter(b, game->hero), 1) << "the same guard again";
    Frames(1);
    EXPECT_FALSE(Played(60240)) << "one alarm";

    // Another target is accepted and counts nothing; while one guard still
    // watches the gate is refused; dropping counts down and never below.
    EXPECT_EQ(b->targetFilter(b, Guard(kGuardD)), 1);
    b->targetFilter(b, nullptr);
    trace.Take();
    EXPECT_EQ(Handle(kKzEventAct, kGate), 0);
    EXPECT_EQ(Said(), (Keys{"500 62 8 1 1"})) << "the second guard still watches";
    c->targetFilter(c, nullptr);
    c->targetFilter(c, nullptr);
    // The fight the alarm starts may have set the other guards on the hero
    // too: every one lets its target go.
    for (int32_t slot : {kGuardA, kGuardD, kGuardE, kGuardF}) {
        Guard(slot)->targetFilter(Guard(slot), nullptr);
    }

    // With the alarm raised but nobody watching, the gate answers again.
    trace.Take();
    EXPECT_EQ(Handle(kKzEventAct, kGate), 0);
    EXPECT_EQ(Said(), Keys{});
    EXPECT_EQ(Pages().size(), 1u);
    services->CloseTopPage();
}

TEST_F(KzStage500, TheBlowFromBehindKnocksTheGuardOutOnTheClock) {
    Enter();
    Frames(1);
    KzCharacter* b = Living(Guard(kGuardB));
    ASSERT_NE(b, nullptr);
    SetSkill(12, 500);
    SetSkill(6, 500);
    KzRoomEvent event;
    event.verb = 103;
    event.noun = static_cast<int16_t>(Noun(b));
    trace.Take();
    EXPECT_EQ(b->notifyHook(b, kKzEventUseItem, &event), 0);
    EXPECT_EQ(Said(), (Keys{"500 63 103 0 1"}));
    EXPECT_GT(game->hero->busy, 0);
    int32_t knockedAt = -1;
    for (int32_t frame = 1; frame <= 100 && knockedAt < 0; ++frame) {
        Frames(1);
        if (Played(60275)) {
            knockedAt = frame * 20;
        }
    }
    EXPECT_GE(knockedAt, 500) << "the blow's code comes 500 ms after the animation starts";
    EXPECT_LE(knockedAt, 2000);
    EXPECT_EQ(b->GetStats()->value[KzStats::kHealth], 0);
    EXPECT_EQ(Noun(b), 65);
    EXPECT_TRUE(Flag(pfDidBlackJack));
    ASSERT_TRUE(FramesUntil([this] { return game->hero->busy == 0; }, 200));
    // Knocked out by the hero, he can be spoken to.
    EXPECT_EQ(b->notifyHook(b, kKzEventAct, &event), 0);
    EXPECT_EQ(Pages().size(), 1u);
    services->CloseTopPage();

    // A failed first check turns the guard on the hero.
    KzCharacter* c = Living(Guard(kGuardC));
    SetSkill(12, 0);
    trace.Take();
    event.noun = static_cast<int16_t>(Noun(c));
    EXPECT_EQ(c->notifyHook(c, kKzEventUseItem, &event), 0);
    EXPECT_EQ(Said(), (Keys{"500 63 103 0 1", "500 64 8 9 1"}));
    EXPECT_EQ(c->target, game->hero);
}

TEST_F(KzStage500, ThreePushesOpenTheGateOrOneStrongOneAndASaveStartsTheSeriesAgain) {
    Enter();
    Frames(1);
    SetSkill(0, 0);
    auto push = [this] {
        ASSERT_EQ(Handle(kKzEventAct, kGate), 0);
        ASSERT_FALSE(Pages().empty());
        auto* page = dynamic_cast<KzConversationPage*>(Pages().back());
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->hook, nullptr);
        TalkReply(kKzTalkChosen, 27, 4, 3, 0);
        TalkReply(kKzTalkEnds, 27, 4, 3, 0);
        services->CloseTopPage();
        ASSERT_TRUE(UntilFree());
    };
    trace.Take();
    push();
    EXPECT_EQ(Block().gatePushes, 1);
    EXPECT_TRUE(Played(60641));
    EXPECT_FALSE(Flag(fMinosGateOpen));

    SaveAndLoad();
    Frames(1);
    EXPECT_EQ(Block().gatePushes, 0) << "a push series interrupted starts again";

    push();
    push();
    EXPECT_FALSE(Flag(fMinosGateOpen));
    trace.Take();
    push();
    EXPECT_TRUE(Played(60643));
    EXPECT_TRUE(Played(60563));
    EXPECT_TRUE(Flag(fMinosGateOpen)) << "the third push opens it";

    TearDown();
    SetUp();
    Enter();
    Frames(1);
    SetSkill(0, 900);
    push();
    EXPECT_TRUE(Flag(fMinosGateOpen)) << "a strong push opens it at once";
}

TEST_F(KzStage500, TheOpeningSpellPlaysTheGateAndSaysItsLine) {
    Enter();
    Frames(1);
    trace.Take();
    EXPECT_EQ(Handle(kKzEventCastSpell, kGate, 143), 1);
    EXPECT_TRUE(Flag(fMinosGateOpen));
    int32_t soundAt = -1;
    for (int32_t frame = 1; frame <= 200 && soundAt < 0; ++frame) {
        Frames(1);
        if (Played(60563)) {
            soundAt = frame * 20;
        }
    }
    EXPECT_GE(soundAt, 240);
    ASSERT_TRUE(FramesUntil([this] { return !Said().empty(); }, 500));
    EXPECT_EQ(Said(), (Keys{"500 27 143 0 1"}));
    auto* gate = dynamic_cast<Kz2DObject*>(Object(151));
    ASSERT_NE(gate, nullptr) << "the new game places the gate";
}

TEST_F(KzStage500, LeavingDeletesTheRoomsGuardsAndReleasesTheHerosHooks) {
    Enter();
    Frames(1);
    EXPECT_EQ(Kinds().size(), 10u);
    const auto notify = game->hero->notifyHook;
    const auto spell = game->hero->spellCallback;
    const auto death = game->hero->deathCallback;
    EXPECT_NE(notify, nullptr);
    EXPECT_NE(spell, nullptr);
    EXPECT_NE(death, nullptr);
    KzRoomTarget out{250, 0, 0};
    game->ChangeRoom(&out, 0, 0);
    EXPECT_NE(game->hero->notifyHook, notify);
    EXPECT_NE(game->hero->spellCallback, spell);
    EXPECT_NE(game->hero->deathCallback, death);
    KzRoomTarget back{500, 0, 0};
    game->ChangeRoom(&back, 0, 0);
    ASSERT_EQ(RoomNumber(), 500);
    Frames(1);
    EXPECT_EQ(Kinds().size(), 10u) << "the guards of one visit, made again";
}

TEST_F(KzStage500, Tvx5ClickingTheWallSaysItsLine) {
    Enter();
    Frames(2);
    ASSERT_EQ(services->currentView, 2);
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(SpotPoint(kWall, x, y));
    EXPECT_TRUE(Tvx5ClickSays(500, x, y, 30, "say 500 18 4 0 1"));
}

// The levitation on the manual clock: from the foot of the wall in view 2
// the hero rises slowly by 2, then by 4 more, floats across to the ledge,
// the view changes to 1 and he comes down to the ledge's height, free again.
TEST_F(KzStage500, TheLevitationLiftsTheHeroByHeightsOnTheClock) {
    scenario.room = {500, 2, 16};
    Enter();
    Frames(1);
    ASSERT_EQ(services->currentView, 2);
    KzVector foot{};
    KzVector ledge{};
    ASSERT_TRUE(KzEntryPosition(services, 16, foot));
    ASSERT_TRUE(KzEntryPosition(services, 20, ledge));
    KzHero* hero = game->hero;
    ASSERT_NE(hero->spellCallback, nullptr);
    hero->position = KzVector{};
    ASSERT_GT(hero->DistanceToPoint(foot), 15.0);
    EXPECT_EQ(hero->spellCallback(hero, hero, 101512, 0, 0, 0), 1) << "too far from the wall's foot";
    hero->PlaceAt(16, 0);
    Frames(1);
    ASSERT_NEAR(hero->position.x, foot.x, 0.5);
    ASSERT_NE(hero->spellCallback, nullptr);
    EXPECT_EQ(hero->spellCallback(hero, hero, 101512, 0, 0, 0), 0);
    ASSERT_TRUE(PassUntil([&] { return hero->position.z > foot.z + 0.5; }, 4000)) << "it rises";
    EXPECT_LT(hero->position.z, foot.z + 2.01) << "slowly at first";
    ASSERT_TRUE(PassUntil([&] { return hero->position.z > foot.z + 5.9; }, 7000)) << "then 4 more";
    EXPECT_NEAR(hero->position.x, foot.x, 0.5) << "before it floats across";
    ASSERT_TRUE(UntilFree(5000));
    EXPECT_EQ(services->currentView, 1);
    EXPECT_NEAR(hero->position.x, ledge.x, 0.01);
    EXPECT_NEAR(hero->position.y, ledge.y, 0.01);
    EXPECT_NEAR(hero->position.z, ledge.z, 0.01);
    EXPECT_EQ(hero->motion.motion, 0);
}

// The climbs over the ledges on the manual clock: from a ledge watcher's
// point the hero walks to the foot, the regions on the way open, he jumps
// (the second of two jumps 250 ms after the first has ended), the regions
// are held again, guards L and J stand still meanwhile, and he is free at
// the far end.
TEST_F(KzStage500, TheClimbsOverTheLedgesJumpOnTheClockAndHoldTheRegionsAgain) {
    const struct {
        const char* what;
        int32_t from;
        int16_t noun;
        int32_t to;
        int32_t onLedge;
        std::vector<int32_t> regions;
    } cases[] = {
        {"up via 19", 19, kLedge, 54, 1, {796, 797, 798, 799, 800}},
        {"up via 17", 17, kLedge, 18, 1, {788, 789, 790}},
        {"down via 18 to 17", 18, 35, 17, 0, {788, 789, 790}},
        {"down via 18 to 19", 18, 44, 19, 0, {796, 797, 798, 801}},
    };
    auto soft = [](int32_t r) {
        const KzRegion* region = gKzRegionManager != nullptr ? gKzRegionManager->Region(r) : nullptr;
        return region != nullptr && (region->flags & kKzRegionSoftBlock) != 0 &&
               (region->flags & kKzRegionBlock) == 0;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.room = {500, 1, c.from};
        Enter();
        Frames(1);
        // The room always opens in view 2; view 1 shows the ledges.
        game->viewChangePending = 1;
        game->pendingView = 1;
        Frames(2);
        ASSERT_EQ(services->currentView, 1);
        KzHero* hero = game->hero;
        hero->PlaceAt(c.from, 0);
        Frames(2);
        KzCharacter* l = Guard(kGuardL);
        trace.Take();
        ASSERT_EQ(Handle(KzQueryOf(kKzEventAct), c.noun), 0) << "the watcher at the foot has seen him";
        EXPECT_EQ(Said(), Keys{}) << "unseen";
        EXPECT_EQ(Block().onLedge, c.onLedge);
        Frames(1);
        EXPECT_GT(hero->busy, 0);
        if (l != nullptr) {
            EXPECT_EQ(l->combatMode, 0) << "L stands still";
        }
        KzVector end{};
        ASSERT_TRUE(KzEntryPosition(services, c.to, end));
        bool open = false;
        bool heldInTheAir = false;
        ASSERT_TRUE(PassUntil(
            [&] {
                open = open || std::none_of(c.regions.begin(), c.regions.end(), soft);
                heldInTheAir = heldInTheAir || (hero->position.z > 0.5 && hero->busy > 0);
                return hero->busy == 0;
            },
            30000));
        EXPECT_TRUE(open) << "the regions open for the jumps";
        EXPECT_TRUE(heldInTheAir) << "he is held while he jumps";
        EXPECT_TRUE(std::all_of(c.regions.begin(), c.regions.end(), soft)) << "and are held again";
        EXPECT_NEAR(hero->position.x, end.x, 0.01);
        EXPECT_NEAR(hero->position.y, end.y, 0.01);
        if (l != nullptr) {
            EXPECT_EQ(l->combatMode, 4);
        }
    }
}

// Over the wall with the line: from below the hero throws it, says his
// line, climbs and stands above in view 1; from above he jumps down to the
// wall's foot in view 2, dropping to it over half a second. The line is
// let go at the end of both.
TEST_F(KzStage500, TheLineTakesTheHeroOverTheWallBothWays) {
    scenario.room = {500, 2, 16};
    Enter();
    Frames(2);
    KzHero* hero = game->hero;
    KzVector foot{};
    KzVector top{};
    ASSERT_TRUE(KzEntryPosition(services, 16, foot));
    ASSERT_TRUE(KzEntryPosition(services, 20, top));
    trace.Take();
    ASSERT_EQ(Handle(KzQueryOf(kKzEventUseItem), kWall, 101), 0);
    EXPECT_TRUE(PassUntil([this] { return !Said().empty(); }, 3000));
    EXPECT_EQ(Said(), (Keys{"500 28 101 0 1"}));
    ASSERT_TRUE(UntilFree(20000));
    EXPECT_EQ(services->currentView, 1);
    EXPECT_NEAR(hero->position.x, top.x, 0.01);
    EXPECT_NEAR(hero->position.y, top.y, 0.01);

    // High above the wall's foot (the sample room's regions are flat: the
    // walk there keeps his height only without gravity).
    hero->position.z = top.z + 20.0;
    hero->gravity = 0;
    ASSERT_EQ(Handle(KzQueryOf(kKzEventUseItem), kWall, 101), 0);
    bool falling = false;
    ASSERT_TRUE(FramesUntil(
        [&] {
            falling = falling || (hero->position.z < top.z + 19.0 && hero->position.z > foot.z + 1.0);
            return hero->busy == 0;
        },
        1000));
    EXPECT_TRUE(falling) << "he drops on the clock, not at once";
    hero->gravity = 1;
    EXPECT_EQ(services->currentView, 2);
    EXPECT_NEAR(hero->position.x, foot.x, 0.01);
    EXPECT_NEAR(hero->position.y, foot.y, 0.01);
    EXPECT_NEAR(hero->position.z, foot.z, 0.01);
}

// The walks in as a view comes up with the hero at a way in: through a
// door (it opens with its sound, its region opens while he walks through
// and is closed behind him, the door closes with its sound 500 ms after it
// starts to), or a plain walk; he is held until he stands at the end.
TEST_F(KzStage500, AViewComingUpAtAWayInWalksTheHeroInThroughItsDoor) {
    const struct {
        const char* what;
        int32_t view;
        int32_t from;
        int32_t to;
        int32_t opens;
        int32_t closes;
        int32_t region;
    } cases[] = {
        {"the inner door", 0, 1, 44, 60371, 60365, 122},
        {"the outer door", 1, 2, 6, 60369, 60366, 129},
        {"the way in of view 0", 0, 4, 10, 0, 0, -1},
        {"the way in of view 1", 1, 3, 8, 0, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.room = {500, 2, c.from};
        Enter();
        Frames(1);
        KzHero* hero = game->hero;
        hero->PlaceAt(c.from, 0);
        Frames(1);
        trace.Take();
        game->viewChangePending = 1;
        game->pendingView = c.view;
        Frames(2);
        ASSERT_EQ(services->currentView, c.view);
        EXPECT_GT(hero->busy, 0) << "held while he walks in";
        bool regionOpen = false;
        ASSERT_TRUE(PassUntil(
            [&] {
                const KzRegion* r = c.region >= 0 ? gKzRegionManager->Region(c.region) : nullptr;
                regionOpen = regionOpen || (r != nullptr && (r->flags & kKzRegionBlock) == 0);
                return hero->busy == 0;
            },
            30000));
        KzVector end{};
        ASSERT_TRUE(KzEntryPosition(services, c.to, end));
        EXPECT_NEAR(hero->position.x, end.x, 0.01);
        EXPECT_NEAR(hero->position.y, end.y, 0.01);
        if (c.region >= 0) {
            EXPECT_TRUE(regionOpen) << "open while he walks through";
            EXPECT_NE(gKzRegionManager->Region(c.region)->flags & kKzRegionBlock, 0u) << "closed behind him";
            EXPECT_TRUE(Played(c.opens));
            EXPECT_TRUE(Played(c.closes));
        }
    }
}
