// Room 735's timed scenes stepped on the manual clock: the openings of the
// stages the other file leaves (0-3), the sacrifices with their binding,
// the dragon's flight kept under the region's ceiling, companion 541's
// sequence, 537's heals and counter-spell, the rescue jumps, the timeline
// prompts and the dragon's regeneration.
#include "tests/scenes/endgame/stage735/KzStage735Fixture.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/scene/KzSceneModel.h"
#include "game/ui/KzMessageBoxPage.h"
#include "game/world/KzHero.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzRegionManager.h"
#include "game/world/KzWorldMgr.h"

#include <cmath>

using namespace stage735test;

namespace {

bool iAt(const KzVector& a, const KzVector& b) {
    return std::fabs(a.x - b.x) < 0.01 && std::fabs(a.y - b.y) < 0.01;
}

} // namespace

// Every opening: its lines in their order, the hero held until its end,
// who stands where on entry, then the fight timer five seconds on.
TEST_F(KzStage735, TheOpeningsOfStagesZeroToThreeSpeakInTheirOrder) {
    const struct {
        int32_t stage;
        std::vector<std::string> lines;
        std::vector<int32_t> hiddenAtFirst; // models hidden while the opening begins
        std::vector<int32_t> gone;          // fighters left out of the stage
        bool bramulAt13;
        int32_t duration;
    } cases[] = {
        {0, {"730 5 8 5 1"}, {kIlvane, kMarn, kBramul}, {kLurelle}, false, 120000},
        {1, {"730 3 8 39 1", "730 4 8 41 1", "730 10 8 14 1"}, {kMarn}, {kLurelle}, true, 120000},
        {2, {"730 2 8 54 1"}, {kMarn, kBramul}, {kSorvel}, false, 140000},
        {3,
         {"730 2 8 68 1", "730 3 8 69 1", "730 2 8 40 1", "730 10 8 14 1"},
         {kMarn},
         {kSorvel},
         true,
         120000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        Again();
        scenario.flags = StageFlags(c.stage);
        Enter();
        Frames(1);
        ASSERT_EQ(Block().stage, c.stage);
        for (int32_t id : c.hiddenAtFirst) {
            ASSERT_NE(Fighter(id), nullptr);
            EXPECT_NE(Fighter(id)->SceneModel()->hidden, 0) << id << " waits for its entrance";
        }
        for (int32_t id : c.gone) {
            EXPECT_EQ(Fighter(id)->motion.motion, KzMotion::kNone) << id << " takes no part";
            EXPECT_NE(Fighter(id)->SceneModel()->hidden, 0);
        }
        if (c.bramulAt13) {
            EXPECT_TRUE(iAt(Fighter(kBramul)->position, EntryAt(13))) << "Bramul set at once";
        }
        EXPECT_GT(game->hero->busy, 0) << "the opening holds the hero";
        ASSERT_TRUE(PassUntil([this] { return Block().openingDone == 1; }, 60000, 100));
        int32_t last = -1;
        for (const std::string& line : c.lines) {
            const int32_t at = SaidAt(line);
            EXPECT_GT(at, last) << line << " in its place";
            last = at;
        }
        EXPECT_EQ(game->hero->busy, 0) << "let go at the opening's end";
        EXPECT_EQ(Block().fightTimerOn, 0);
        ASSERT_TRUE(PassUntil([this] { return Block().fightTimerOn == 1; }, 6000, 50));
        EXPECT_EQ(Block().fightDuration, c.duration);
    }
}

// The sacrifices: the states set as the sacrifice begins, the companion's
// words, the binding (the body reddens, then darkens, then falls), and only
// then the dragon's flight and the change to room 740.
TEST_F(KzStage735, EachSacrificeBindsItsCompanionBeforeTheDragonFlies) {
    const struct {
        const char* what;
        int32_t stage;
        std::vector<std::pair<int32_t, bool>> flags;
        int32_t id;        // who talks and who is bound
        int32_t condition; // the conversation's
        int32_t verb;      // the reply
        std::string words;
    } cases[] = {
        {"Bramul offers himself", 4, {}, kBramul, 99, 25, "730 9 29 87 1"},
        {"Marn for Ilvane", 4, {{fMarriedIlvane, true}}, kMarn, 99, 25, "730 4 8 80 1"},
        {"Sorvel when his talk ends", 1, {{pfDragonPillar, true}}, kSorvel, 110, 25, "730 1 8 48 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Again(); // the last case's room change has been made
        RestoreFight(c.stage, 1000, c.flags);
        KzCombatant* who = Fighter(c.id);
        ASSERT_NE(who, nullptr);
        KzConversationPage* page = Talk(c.id);
        ASSERT_NE(page, nullptr);
        const int32_t noun = c.id == kBramul ? 10 : c.id == kMarn ? 4 : 1;
        TalkReply(kKzTalkChosen, noun, c.verb, c.condition, 0);
        if (c.id == kSorvel) {
            EXPECT_EQ(Block().sacrificePending, 1);
            TalkReply(kKzTalkEnds, noun, c.verb, c.condition, 0); // the talk ends
            EXPECT_TRUE(Flag(fSacrifice));
            EXPECT_TRUE(Flag(fSorvelSacrificed));
            EXPECT_EQ(Block().out537, 2);
        } else {
            const KzStage735State s = Block();
            EXPECT_EQ(s.phase, 2);
            EXPECT_EQ(c.id == kBramul ? s.state540 : s.state539, 2);
            EXPECT_EQ(c.id == kBramul ? s.sacrificed540 : s.sacrificed539, 1);
        }
        const KzVector saved = who->SceneModel()->ambientFactor;
        double leastGreen = saved.y;
        double redWhileDarkened = -1.0;
        bool flewBeforeTheFall = false;
        bool fell = false;
        for (int32_t ms = 0; ms < 60000 && Block().dragonGone == 0; ms += 40) {
            Pass(40);
            const KzVector now = who->SceneModel()->ambientFactor;
            leastGreen = std::min(leastGreen, now.y);
            if (now.y < 0.01 * saved.y + 1e-9) {
                redWhileDarkened = now.x;
            }
            fell = fell || who->motion.motion == KzMotion::kNone;
        }
        ASSERT_EQ(Block().dragonGone, 1) << "the flight comes";
        flewBeforeTheFall = !fell;
        EXPECT_TRUE(SaidKey(c.words)) << c.words;
        EXPECT_LT(leastGreen, 0.05 * saved.y) << "the red of the dragon's drain";
        EXPECT_GE(redWhileDarkened, 0.0);
        EXPECT_LT(who->SceneModel()->ambientFactor.x, 0.1 * saved.x) << "faded to black";
        EXPECT_FALSE(flewBeforeTheFall) << "the binding ends before the dragon flies";
        EXPECT_TRUE(Played(60938)) << "the binding's sound";
        EXPECT_FALSE(PendingRoomChange().has_value());
        const bool moved = PassUntil(
            [this] {
                return PendingRoomChange().has_value() || !Lines("refused 740").empty() ||
                       RoomNumber() == 740;
            },
            40000);
        EXPECT_TRUE(moved) << "room 740 after the subdue";
        if (RoomNumber() == 735) {
            EXPECT_EQ(Block().dragonSubdued, 1);
        }
        Frames(3); // the change to room 740 made before the next case
    }
}

// The hero's own sacrifice (the question's second button): the binding,
// movie 6 and notice 84; no room change.
TEST_F(KzStage735, TheHerosSacrificeEndsWithItsNoticeAndNoRoomChange) {
    RestoreFight(4);
    services->heroStats->classMask = 1;
    KzConversationPage* page = Talk(kBramul);
    ASSERT_NE(page, nullptr);
    for (int k = 0; k < 3; ++k) {
        TalkReply(kKzTalkChosen, 10, 26, 98, 0);
    }
    TalkReply(kKzTalkEnds, 10, 26, 98, 0);
    Frames(1);
    KzMessageBoxPage* question = nullptr;
    for (KzPage* open : Pages()) {
        question = question != nullptr ? question : dynamic_cast<KzMessageBoxPage*>(open);
    }
    ASSERT_NE(question, nullptr);
    question->result = 2; // the second button
    while (!Pages().empty()) {
        services->CloseTopPage();
    }
    const KzStage735State s = Block();
    EXPECT_EQ(s.heroSacrificed, 1);
    EXPECT_EQ(s.ending, 2);
    EXPECT_EQ(s.phase, 2);
    EXPECT_TRUE(Flag(fSacrifice));
    EXPECT_TRUE(Flag(690));
    ASSERT_TRUE(PassUntil([this] { return SaidKey("109 2 8 84 1"); }, 40000))
        << "the notice of the sacrifice";
    EXPECT_TRUE(game->hero == nullptr || game->hero->motion.motion == KzMotion::kNone) << "bound and fallen";
    EXPECT_FALSE(PendingRoomChange().has_value());
    EXPECT_TRUE(Lines("refused 740").empty());
}

// The dragon flies off along two paths; its height never leaves the region
// it stands in (0.01 inside the floor and the ceiling).
TEST_F(KzStage735, TheDragonsFlightStaysUnderItsRegionsCeiling) {
    RestoreFight(4, 1000, {{pfDragonPillar, true}});
    KzCombatant* dragon = Healthy(kDragon, 600, 1000);
    ASSERT_NE(dragon, nullptr);
    ASSERT_NE(services->regions, nullptr);
    const double start = dragon->position.z;
    EXPECT_GE(dragon->region, 0) << "the dragon stands in a region";
    KzAttackRecord after;
    EXPECT_EQ(Attack(dragon, Fighter(kIlvane), 400, 101124, &after), 0);
    double highest = start;
    double ceiling = 1e9;
    bool inside = true;
    for (int32_t ms = 0; ms < 14000 && RoomNumber() == 735; ms += 40) {
        Pass(40);
        highest = std::max(highest, dragon->position.z);
        if (dragon->region >= 0) {
            const double top = services->regions->RegionCeiling(dragon->region, dragon->position);
            const double floor = services->regions->FloorHeight(dragon->region, dragon->position);
            // Standing, it is on the floor; once it rises, 0.01 inside.
            const bool ok = dragon->position.z <= top - 0.01 + 1e-9 &&
                            (dragon->position.z <= start + 1e-9 || dragon->position.z >= floor + 0.01 - 1e-9);
            EXPECT_TRUE(ok) << ms << ": " << dragon->position.z << " in " << floor << "-" << top;
            inside = inside && ok;
            ceiling = top;
        }
    }
    EXPECT_TRUE(inside) << "between the floor and the ceiling all the way";
    EXPECT_GT(highest, start + 5.0) << "it rises";
    EXPECT_NEAR(highest, ceiling - 0.01, 1e-6) << "up to the ceiling, which stops it (its paths go 56 up)";
}

// Lurelle's own sequence (reply 60 in stage 2): the talk ends, she jumps to
// location 5, speaks, turns on the dragon; Marn joins the fight 5 s later.
// Reply 60 is not offered again.
TEST_F(KzStage735, LurellesSequenceRunsOnceAndSendsHerBackToTheFight) {
    RestoreFight(2);
    KzCombatant* lurelle = Fighter(kLurelle);
    KzCombatant* marn = Fighter(kMarn);
    ASSERT_NE(lurelle, nullptr);
    ASSERT_NE(marn, nullptr);
    KzConversationPage* page = Talk(kLurelle);
    ASSERT_NE(page, nullptr) << "her talk of stage 2";
    EXPECT_EQ(TalkReply(kKzTalkOffer, 2, 60, 98, 0), 1) << "offered before it ran";
    TalkReply(kKzTalkChosen, 2, 60, 98, 0);
    Frames(1);
    EXPECT_EQ(Block().sequence541Done, 1);
    const bool talking = Talk() != nullptr;
    EXPECT_FALSE(talking) << "the talk ends";
    ASSERT_TRUE(PassUntil([&] { return iAt(lurelle->position, EntryAt(5)); }, 5000, 40))
        << "placed at location 5";
    EXPECT_EQ(SaidAt("730 11 29 60 1"), -1) << "her words come after her jump";
    EXPECT_NE(lurelle->combatMode, 10);
    ASSERT_TRUE(PassUntil([&] { return lurelle->combatMode == 10; }, 30000));
    const int32_t first = SaidAt("730 11 29 60 1");
    const int32_t second = SaidAt("730 3 8 61 1");
    EXPECT_GE(first, 0);
    EXPECT_GT(second, first);
    EXPECT_EQ(lurelle->combatMode, 10) << "back at the dragon";
    ASSERT_TRUE(PassUntil([&] { return marn->combatMode == 4; }, 6000, 100)) << "Marn at the dragon";
    KzConversationPage* again = Talk(kLurelle);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(TalkReply(kKzTalkOffer, 2, 60, 98, 0), 0) << "not offered once it ran";
}

// Sorvel's heals (phase 1): each choice heals its own, 400 capped at the
// most (390 of 500 gives 500), after the time of his words; a fallen Marn
// or Bramul is not offered.
TEST_F(KzStage735, SorvelsHealsReachTheirOwnAfterHisWords) {
    const struct {
        int32_t verb;
        int32_t target; // 0: the hero
        int32_t flag;
        bool closes;
    } cases[] = {
        {102, kIlvane, 0, false},           {113, kIlvane, 0, false}, {103, kMarn, pfSaveMarn, false},
        {104, kBramul, pfSaveBramul, true}, {108, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.verb);
        Again();
        RestoreFight(0, 1000, {{pfDragonPillar, true}});
        KzCharacter* target = c.target != 0 ? static_cast<KzCharacter*>(Fighter(c.target)) : game->hero;
        ASSERT_NE(target, nullptr);
        GiveHealth(target, 390, 500);
        KzConversationPage* page = Talk(kSorvel);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(TalkReply(kKzTalkOffer, 1, c.verb, 99, 0), 1);
        TalkReply(kKzTalkChosen, 1, c.verb, 99, 0);
        Frames(1);
        if (c.flag != 0) {
            EXPECT_TRUE(Flag(c.flag));
        }
        const bool talking = Talk() != nullptr;
        EXPECT_EQ(talking, !c.closes);
        EXPECT_EQ(Health(target), 390) << "not before his words";
        ASSERT_TRUE(PassUntil([&] { return Health(target) != 390; }, 15000, 50));
        // His words go through the room's comment gate, which stays shut
        // while a conversation lists its replies.
        EXPECT_EQ(SaidKey("730 7 29 45 1"), c.closes);
        EXPECT_EQ(Health(target), 500) << "+400, capped";
    }
    // The fallen are not offered.
    Again();
    RestoreFight(0, 1000, {{pfDragonPillar, true}});
    Fighter(kMarn)->motion.motion = KzMotion::kNone;
    Fighter(kBramul)->motion.motion = KzMotion::kNone;
    KzConversationPage* page = Talk(kSorvel);
    ASSERT_NE(page, nullptr);
    for (int32_t verb : {103, 107, 114, 104, 116}) {
        EXPECT_EQ(TalkReply(kKzTalkOffer, 1, verb, 99, 0), 0) << verb;
    }
    EXPECT_EQ(TalkReply(kKzTalkOffer, 1, 102, 99, 0), 1);
}

// The dragon's drain goes on whoever answers it; a Sorvel left out of the
// stage (hidden and fallen) is not turned to cast his shield. (Sorvel in
// the fight turns with the fight itself, so only the one left out shows.)
// The dragon's drain calls up Sorvel's counter-spell while he is in the
// fight (stage 0): he turns to the dragon and casts, and the room marks the
// cast under way until it is done, so that one drain calls up one cast. A
// Sorvel left out of the stage (4) casts none and stays as he stood.
TEST_F(KzStage735, TheDrainCallsUpSorvelsCounterSpellOnlyWhileHeIsInTheFight) {
    for (const int32_t stage : {0, 4}) {
        SCOPED_TRACE(stage);
        Again();
        RestoreFight(stage);
        KzCombatant* dragon = Fighter(kDragon);
        KzCombatant* sorvel = Fighter(kSorvel);
        ASSERT_NE(dragon, nullptr);
        ASSERT_NE(sorvel, nullptr);
        ASSERT_NE(dragon->spellCallback, nullptr);
        Pass(1000);
        const double away =
            std::atan2(dragon->position.y - sorvel->position.y, dragon->position.x - sorvel->position.x) +
            2.0;
        sorvel->heading = away;
        EXPECT_EQ(dragon->spellCallback(dragon, dragon, 101500, 0, 0, 0), 1) << "another spell";
        EXPECT_EQ(Arena()->counterSpell, 0) << "another spell calls up nothing";
        EXPECT_EQ(dragon->spellCallback(dragon, dragon, 101703, 0, 0, 0), 1) << "the drain goes on";
        if (stage == 0) {
            EXPECT_EQ(Arena()->counterSpell, 1) << "the cast is under way";
            EXPECT_TRUE(PassUntil([&] { return Arena()->counterSpell == 0; }, 6000, 20)) << "and ends";
            continue;
        }
        Frames(3);
        EXPECT_EQ(Arena()->counterSpell, 0) << "left out: no counter-spell";
        EXPECT_DOUBLE_EQ(sorvel->heading, away) << "left out: he does not turn";
    }
}

// A hard blow on Sorvel is turned aside and, one time in five, makes him
// jump clear to a location of 32-53; a soft blow (10 or less) never does,
// nor a blow on a Sorvel who is out of the fight.
TEST_F(KzStage735, AHardBlowNowAndThenMakesSorvelJumpClear) {
    RestoreFight(0);
    KzCombatant* dragon = Fighter(kDragon);
    KzCombatant* sorvel = Fighter(kSorvel);
    ASSERT_NE(sorvel, nullptr);
    KzStage735Room* room = Arena();
    ASSERT_EQ(room->rescueRunning, 0);
    const auto jumping = [&] { return room->rescueRunning != 0; };
    TurnedBlowsUntil(sorvel, dragon, 10, 60, jumping);
    EXPECT_EQ(room->rescueRunning, 0) << "soft blows";
    room->state.out537 = 1;
    TurnedBlowsUntil(sorvel, dragon, 40, 60, jumping);
    EXPECT_EQ(room->rescueRunning, 0) << "out of the fight";
    room->state.out537 = 0;
    TurnedBlowsUntil(sorvel, dragon, 40, 60, jumping);
    ASSERT_EQ(room->rescueRunning, 1) << "one hard blow in five, in sixty blows";
    // He is placed there and turns back to the fight at once: near it
    // (within a step of his walk) in the frame he lands, well before the
    // jump of every 15 s.
    EXPECT_TRUE(PassUntil([&] { return EntryNear(sorvel, 32, 53, 0.5) >= 0; }, 5000, 20))
        << "on a location of the range";
    EXPECT_TRUE(PassUntil([&] { return !jumping(); }, 5000, 40)) << "the jump ends";
}

// Sorvel jumps clear of the fight every 15 s: to one of locations 32-53,
// facing the dragon again.
TEST_F(KzStage735, SorvelsRescueJumpLandsOnALocationOfTheRange) {
    RestoreFight(0);
    KzCombatant* sorvel = Fighter(kSorvel);
    ASSERT_NE(sorvel, nullptr);
    const auto landed = [&] {
        int32_t at = -1;
        for (int32_t entry = 32; entry <= 53; ++entry) {
            at = iAt(sorvel->position, EntryAt(entry)) ? entry : at;
        }
        return at;
    };
    ASSERT_TRUE(PassUntil([&] { return landed() >= 32; }, 20000, 40))
        << "on a location of the range within 15 s";
}

// The timeline prompts: Ilvane's first at a fifth of the fight, her second
// (by the stage) when she strikes the dragon after two fifths, the
// companion's at seven tenths; a companion left out says nothing.
TEST_F(KzStage735, TheTimelinePromptsComeByTheStage) {
    const struct {
        int32_t stage;
        std::string second;
        std::string third; // empty: nobody to say it
    } cases[] = {
        {0, "730 3 8 6 1", "730 1 8 17 1"},
        {1, "730 3 8 7 1", "730 1 8 17 1"},
        {3, "730 3 8 55 1", "730 2 8 17 1"},
        {4, "730 3 8 84 1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        Again();
        RestoreFight(c.stage, 85000);
        Frames(2);
        EXPECT_EQ(Block().timelineStep, 1);
        ASSERT_TRUE(PassUntil([this] { return SaidKey("731 1 8 2 1"); }, 10000)) << "her first prompt";
        Pass(5100);
        EXPECT_EQ(Block().timelineStep, 1) << "the second waits for her blow";
        KzCombatant* dragon = Healthy(kDragon, 900, 1000);
        Attack(dragon, Fighter(kIlvane), 10, 101124);
        EXPECT_EQ(Block().timelineStep, 2);
        ASSERT_TRUE(PassUntil([&] { return SaidKey(c.second); }, 10000)) << c.second;
        ASSERT_TRUE(PassUntil([this] { return Block().timelineStep == 3; }, 8000));
        Pass(5000);
        if (c.third.empty()) {
            for (const std::string& key : Said()) {
                EXPECT_EQ(key.find(" 8 17 "), std::string::npos) << key;
            }
        } else {
            EXPECT_TRUE(SaidKey(c.third)) << c.third;
        }
    }
}

// The unbound dragon mends every 10 s by the configuration value + 100, up
// to its most; bound, it mends no more.
TEST_F(KzStage735, TheUnboundDragonRegeneratesEveryTenSeconds) {
    KzStage735State s = Fighting(1000);
    s.lastRegeneration = 0;
    scenario.state = BytesOf(s);
    scenario.difficulty = 50;
    Restore();
    Frames(1);
    KzCombatant* dragon = Healthy(kDragon, 500, 1000);
    ASSERT_NE(dragon, nullptr);
    ASSERT_TRUE(PassUntil([&] { return Health(dragon) != 500; }, 11000, 50));
    EXPECT_EQ(Health(dragon), 650);
    Pass(5000);
    EXPECT_EQ(Health(dragon), 650) << "not before another 10 s";
    dragon->GetStats()->value[KzStats::kHealth] = 950;
    ASSERT_TRUE(PassUntil([&] { return Health(dragon) != 950; }, 6000, 50));
    EXPECT_EQ(Health(dragon), 1000) << "up to its most";
    KzStage735State bound = Block();
    bound.dragonBound = 1;
    scenario.state = BytesOf(bound);
    scenario.flags = {{pfDragonPillar, true}};
    Restore();
    Frames(1);
    dragon = Healthy(kDragon, 500, 1000);
    Pass(21000);
    EXPECT_EQ(Health(dragon), 500) << "bound, it does not mend";
}

// Talking to Sorvel, Ilvane, Marn and Lurelle by the stage and the phase:
// the conversation each opens (its condition; replies handled or not), the
// comment said instead, or no talk of the room's at all.
TEST_F(KzStage735, TheCompanionsConversationsByStageAndPhase) {
    const std::vector<std::pair<int32_t, bool>> pillar = {{pfDragonPillar, true}};
    const std::vector<std::pair<int32_t, bool>> married = {{pfDragonPillar, true}, {fMarriedIlvane, true}};
    const struct {
        const char* what;
        int32_t id;
        int32_t stage;
        std::vector<std::pair<int32_t, bool>> flags;
        int32_t result;    // the talk event's answer
        int32_t condition; // the conversation's (0: none)
        bool handled;      // its replies reach the room
    } cases[] = {
        {"Ilvane, phase 0", kIlvane, 4, {}, 0, 98, false},
        {"Ilvane, phase 1", kIlvane, 4, pillar, 0, 99, true},
        {"Ilvane, phase 1, married", kIlvane, 4, married, 0, 100, true},
        {"Marn, phase 0", kMarn, 4, {}, 0, 98, true},
        {"Marn, phase 1", kMarn, 4, pillar, 0, 99, true},
        {"Sorvel, stage 0, phase 0", kSorvel, 0, {}, 0, 98, false},
        {"Sorvel, stage 0, phase 1", kSorvel, 0, pillar, 0, 99, true},
        {"Sorvel, stage 1, phase 0", kSorvel, 1, {}, 0, 101, false},
        {"Sorvel, stage 1, phase 1", kSorvel, 1, pillar, 0, 110, true},
        {"Lurelle, stage 2, phase 0", kLurelle, 2, {}, 0, 98, true},
        {"Lurelle, stage 2, phase 1", kLurelle, 2, pillar, 0, 99, true},
        {"Lurelle, stage 3, phase 0", kLurelle, 3, {}, 0, 117, true},
        {"Lurelle, stage 3, phase 1", kLurelle, 3, pillar, 0, 118, true},
        {"the fight decided", kIlvane, 4, {{fSacrifice, true}}, 1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case loads its own saved fight into the one game (a load
        // replaces the room, its pages and its hooks).
        while (!Pages().empty()) {
            services->CloseTopPage();
        }
        RestoreFight(c.stage, 1000, c.flags);
        KzCombatant* who = Fighter(c.id);
        ASSERT_NE(who, nullptr);
        ASSERT_NE(who->notifyHook, nullptr);
        KzRoomEvent event;
        event.kind = 5;
        EXPECT_EQ(who->notifyHook(who, 5, &event), c.result);
        Frames(1);
        KzConversationPage* page = Talk();
        if (c.condition == 0) {
            EXPECT_EQ(page, nullptr);
            continue;
        }
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->replyTree, nullptr);
        ASSERT_NE(page->replyTree->message, nullptr);
        EXPECT_EQ(page->replyTree->message->condition, c.condition) << "its replies' condition";
        EXPECT_EQ(page->hook != nullptr, c.handled);
    }
}

// Stage 0, a paladin hero: reply 26 to Marn has Marn speak first, and
// Bramul's own words of his sacrifice only after Marn's.
TEST_F(KzStage735, BramulsSacrificeForAPaladinFollowsTheCompanionsWord) {
    RestoreFight(0);
    services->heroStats->classMask = kKzClassPaladin;
    KzConversationPage* page = Talk(kMarn);
    ASSERT_NE(page, nullptr);
    TalkReply(kKzTalkChosen, 4, 26, 98, 0);
    Frames(1);
    EXPECT_EQ(Block().state540, 2) << "the sacrifice is set at once";
    EXPECT_EQ(Block().sacrificeAsks, 0) << "no ask";
    ASSERT_TRUE(PassUntil([this] { return SaidKey("730 10 8 33 1"); }, 20000, 40));
    const int32_t marn = SaidAt("730 8 29 26 1");
    EXPECT_GE(marn, 0);
    EXPECT_GT(SaidAt("730 10 8 33 1"), marn) << "Bramul's words after Marn's";
}
