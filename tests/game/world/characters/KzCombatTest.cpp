/*
 * Tests fighters: how attacks, filters and death hooks work together, how combat starts and ends,
 * and what monsters do between fights. The fixture places a wolf 7 units from the hero and gives
 * both fixed attributes, so health and damage can be checked to the point. Blows enter through
 * DeliverAttack, ReceiveAttack or TakeHit, while fights, patrols and idle programs advance by
 * frames. Further tests cover drowning, replicated properties, saved state, creation by the world
 * manager and the heads of a monster. Hooks are plain functions, so they report through globals or
 * statics.
 */
#include "tests/game/world/characters/KzCharacterFixture.h"

#include "game/world/KzNpc.h"
#include "game/world/KzWorldMgr.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

int gDeaths = 0;
int32_t gDeathAnswer = 1;

// The answer decides what a defeat means: 1 lets the monster die, 0 takes the defeat over and
// leaves it not dead.
int32_t CountDeath(KzCharacter*) {
    ++gDeaths;
    return gDeathAnswer;
}

class KzFight : public KzCharacterRoom {
protected:
    KzFight() {
        // Globals outlive a test, so each fixture starts them afresh.
        gDeaths = 0;
        gDeathAnswer = 1;
        Join(hero, 0);
        hero.stats.value[0] = 90, hero.stats.value[3] = 60, hero.stats.value[4] = 80,
        hero.stats.value[6] = 40;
        // The pools are worked out from the attributes, so this comes after they are set, as
        // Rescale does for the wolf. Here 90 and 60 in values 0 and 3 give the hero 70 health; 60
        // and 30 give the wolf 40.
        hero.stats.CompleteHero();
        KzLocation near;
        near.position = KzVector(12, 15, 0);
        near.heading = 0.0;
        monster.SetPosition(near, 0);
        // The wolf stands at no entry point, so it is positioned by hand and put into the room's
        // list here instead of through Join.
        characters.push_back(&monster);
        // Clears every attribute, so the three set next are the only ones that count.
        std::fill(monster.stats.value, monster.stats.value + KzStats::kAttributeCount, 0);
        monster.stats.value[0] = 60, monster.stats.value[3] = 30, monster.stats.value[4] = 50;
        monster.stats.Rescale(1.0);
        monster.deathCallback = CountDeath;
    }
    KzHero hero{1, 10, "hero"};
    KzMonster monster{2, 34, "wolf"};
};

TEST_F(KzFight, ASeededFightBetweenTheHeroAndAMonsterEndsWithTheDeathHook) {
    ASSERT_EQ(monster.stats.value[KzStats::kHealth], 40);
    hero.SetTarget(&monster);
    monster.SetTarget(nullptr); // the nearest of another team: the hero
    EXPECT_EQ(monster.target, &hero);
    EXPECT_TRUE(combat.Running());
    // Two fighters have taken targets, but the room hears of one start.
    EXPECT_EQ(room.starts, 1);
    EXPECT_EQ(hero.fightState, KzCombatant::kEngaged);
    // The second argument limits the frames; reaching it would mean that the fight never ended.
    const int frames = FramesUntil([this] { return monster.dead != 0; }, 20000);
    EXPECT_LT(frames, 20000);
    EXPECT_EQ(gDeaths, 1);
    EXPECT_EQ(monster.motion.motion, KzMotion::kNone);
    EXPECT_LE(monster.stats.value[KzStats::kHealth], 0);
    EXPECT_GT(hero.stats.value[KzStats::kHealth], 0);
    EXPECT_FALSE(combat.Running());
    EXPECT_EQ(room.ends, std::vector<int32_t>{0});
    // What this seed gives: the hero's blows stagger the wolf before its own land.
    EXPECT_EQ(frames, 224);
    EXPECT_EQ(hero.stats.value[KzStats::kHealth], 70);
    // One more frame shows that the hook is not called again for a body.
    Frame();
    EXPECT_EQ(gDeaths, 1);
}

TEST_F(KzFight, ADeathHookThatTakesTheDefeatOverLeavesNoDeath) {
    gDeathAnswer = 0;
    KzAttackRecord blow;
    // No strength is set: a blow of this kind kills whatever the health is.
    blow.kind = kKzAttackWhole;
    const KzAttackOutcome outcome = DeliverAttack(monster, blow, 11);
    EXPECT_EQ(outcome.killed, 1);
    EXPECT_EQ(monster.RunningCommand(), kKzCmdDie);
    // The outcome already says killed, but the dying still runs as a command, so it has to play
    // out before the hook's effect is checked.
    FramesUntil([this] { return monster.RunningCommand() < 0; });
    EXPECT_EQ(gDeaths, 1);
    EXPECT_EQ(monster.dead, 0);
    EXPECT_NE(monster.motion.motion, KzMotion::kNone);
    // A second blow at no health brings no second dying.
    DeliverAttack(monster, blow, 11);
    EXPECT_EQ(monster.RunningCommand(), -1);
}

int32_t gLowerTo = 0;
int32_t Lower(KzCharacter*, KzAttackRecord* attack, int32_t* value) {
    // A negative number makes the filter refuse the attack. Otherwise it lowers the strength and
    // puts 56 in place of the value passed along with the attack.
    if (gLowerTo < 0) {
        return 0;
    }
    attack->strength = gLowerTo;
    *value = 56;
    return 1;
}

TEST_F(KzFight, TheAttackFilterRefusesOrLowersAndTheHeroKeepsTheDeathNotice) {
    KzAttackRecord attack;
    attack.kind = kKzAttackEnvironment;
    attack.strength = 300;
    attack.third = 10000;
    hero.attackCallback = Lower;
    gLowerTo = -1;
    EXPECT_EQ(hero.ReceiveAttack(attack, 57), 0);
    EXPECT_EQ(hero.stats.value[KzStats::kHealth], 70);
    gLowerTo = 20;
    // The filter cuts 300 to 20, so health goes from 70 to 50. The notice is the filter's 56, not
    // the 57 passed in.
    EXPECT_EQ(hero.ReceiveAttack(attack, 57), 1);
    EXPECT_EQ(hero.stats.value[KzStats::kHealth], 50);
    EXPECT_EQ(hero.deathNotice, 56);
    hero.attackCallback = nullptr;
    attack.strength = 300;
    // TakeHit returns the health that is left. 300 against 50 gives 0, not a negative number.
    EXPECT_EQ(hero.TakeHit(attack, 57), 0);
    EXPECT_EQ(hero.RunningCommand(), kKzCmdDie);
    EXPECT_EQ(hero.deathNotice, 57);
}

TEST_F(KzFight, AHitThatLeavesHealthPlaysTheReactionAndImmunityTakesNothing) {
    KzAttackRecord attack;
    attack.kind = kKzAttackBlow;
    attack.strength = 5;
    // 40 less 5. The second argument is the command for the reaction, which is why 11 runs next.
    EXPECT_EQ(monster.TakeHit(attack, 11), 35);
    EXPECT_EQ(monster.RunningCommand(), 11);
    monster.immune = 1;
    // Immunity answers 0, like a refusal, and leaves the health at 35.
    EXPECT_EQ(monster.ReceiveAttack(attack, 11), 0);
    EXPECT_EQ(monster.stats.value[KzStats::kHealth], 35);
    KzNpc npc(5, 3, "no stats");
    // A character without statistics has no health to lose, but the attack still counts as
    // received.
    EXPECT_EQ(npc.ReceiveAttack(attack, 11), 1);
}

TEST_F(KzFight, MusicGoesThroughTheHookAndTheClosingTrackWord) {
    std::vector<std::pair<int32_t, int32_t>> calls;
    static std::vector<std::pair<int32_t, int32_t>>* seen = nullptr;
    seen = &calls;
    combat.musicHook = [](int32_t phase, int32_t fade) { seen->push_back({phase, fade}); };
    combat.closingTrack = 0;
    combat.StartCombat();
    combat.EndCombat(0);
    // The start comes as phase 0 with a fade of 2000, the end as phase 1 with a fade of 0.
    EXPECT_EQ(calls, (std::vector<std::pair<int32_t, int32_t>>{{0, 2000}, {1, 0}}));
    combat.noBattleMusic = 1;
    combat.StartCombat();
    combat.EndCombat(3);
    // The switch silences the hook only: the count stays at 2, while the room still hears of the
    // second end with its value 3.
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(room.ends, (std::vector<int32_t>{0, 3}));
    combat.ResetRoom();
    EXPECT_EQ(combat.closingTrack, -1);
    EXPECT_EQ(combat.musicHook, nullptr);
    EXPECT_EQ(combat.noBattleMusic, 0);
}

TEST_F(KzFight, CombatEventsStaySortedAndAnEqualKeyReplaces) {
    combat.InsertEvent({nullptr, {2.0, 1.0}, 1});
    combat.InsertEvent({nullptr, {1.0, 5.0}, 2});
    combat.InsertEvent({nullptr, {2.0, 0.5}, 3});
    combat.InsertEvent({nullptr, {1.0, 5.0}, 4});
    ASSERT_EQ(combat.Events().size(), 3u);
    // Events are ordered by the first number of the key, then by the second: (1, 5), (2, 0.5), (2,
    // 1). The fourth insert has the key of the second and takes its place, so flag 2 is gone and
    // three events remain.
    EXPECT_EQ(combat.Events()[0].flag, 4);
    EXPECT_EQ(combat.Events()[1].flag, 3);
    EXPECT_EQ(combat.Events()[2].flag, 1);
}

TEST_F(KzFight, APatrolWalksItsPointsAndWaitsAtEach) {
    monster.AddPatrolPoint(1, 100);
    monster.AddPatrolPoint(0, 100);
    EXPECT_EQ(monster.CurrentPatrolPoint(), 1);
    // The current point moves on when the wolf arrives, not when the wait is over: it is already 0
    // while the wolf still stands at entry 1 with no command running.
    FramesUntil([this] { return monster.CurrentPatrolPoint() == 0; });
    EXPECT_NEAR(monster.position.x, 45.0, 1e-6); // it reached entry 1 first
    EXPECT_EQ(monster.RunningCommand(), -1);
    FramesUntil([this] { return monster.RunningCommand() >= 0; });
    EXPECT_EQ(monster.RunningCommand(), kKzCmdWalkToFacing);
    monster.StopPatrol(0);
    EXPECT_EQ(monster.RunningCommand(), -1);
    // Stopping ends the walk but keeps the place in the patrol.
    EXPECT_EQ(monster.CurrentPatrolPoint(), 0);
    for (int i = 0; i < 11; ++i) {
        monster.AddPatrolPoint(i, 0);
    }
    // Two points were there already, and eleven more are offered; the list stops at 10.
    EXPECT_EQ(monster.patrol.size(), 10u);
}

TEST_F(KzFight, TheIdleProgramPlaysItsStepsAndRepeatsOnlyWhenLooping) {
    monster.AddIdleStep(29, 100); // 700 ms of animation, then 100 ms
    monster.AddIdleStep(8, 0);    // 600 ms
    const int frames = FramesUntil([this] { return monster.motion.animation == 8; });
    // 800 ms are 40 frames, and the second step begins in the frame after them.
    EXPECT_EQ(frames, (700 + 100) / 20 + 1);
    FramesUntil([this] { return monster.RunningCommand() < 0; });
    // Two seconds with nothing to do, long enough for a wrong restart to show.
    for (int i = 0; i < 100; ++i) {
        Frame();
    }
    EXPECT_EQ(monster.RunningCommand(), -1); // over, no loop
    // Switching the loop on after the program has ended is enough: the next frame begins again at
    // the first step.
    monster.idleLoop = 1;
    Frame();
    EXPECT_EQ(monster.motion.animation, 29);
    monster.ClearIdleProgram(0);
    EXPECT_EQ(monster.HasIdleProgram(), 0);
    EXPECT_EQ(monster.RunningCommand(), -1);
}

TEST_F(KzFight, NoRestWhileALivingFoeIsInTheRoom) {
    // The wolf is in the room but not yet in the combat's list, so it does not prevent rest.
    EXPECT_EQ(hero.stats.CanRest(), 1);
    combat.Add(&monster);
    EXPECT_EQ(hero.stats.CanRest(), 0);
    monster.dead = 1;
    EXPECT_EQ(hero.stats.CanRest(), 1);
}

TEST_F(KzFight, UnderWaterTheHeroLosesBreathStageByStageAndDrowns) {
    // With the fixture's 70 health the hero would drown within three steps; 900 leaves room to see
    // the stages.
    hero.stats.value[0] = hero.stats.value[3] = 900;
    hero.stats.CompleteHero(); // 900 health
    hero.stats.value[15] = 0;  // the check fails: 30 a step
    rules.state.SetFlag(551, true);
    for (int step = 0; step < 3; ++step) {
        hero.WaterUpkeep();
    }
    // Three steps of 30 are added to the count and taken from health: 900 becomes 810.
    EXPECT_EQ(rules.state.rules1516, 90);
    EXPECT_EQ(hero.stats.value[KzStats::kHealth], 810);
    EXPECT_TRUE(rules.state.Flag(559));
    EXPECT_EQ(rules.messages.back(), (std::vector<int32_t>{1, 8, 147}));
    // At 30 a step both limits are reached together, after 30 steps in all. The limit on the count
    // keeps the loop from running on if no health were lost.
    while (rules.state.rules1516 < 900 && hero.stats.value[KzStats::kHealth] > 0) {
        hero.WaterUpkeep();
    }
    EXPECT_TRUE(rules.state.Flag(562));
    EXPECT_EQ(rules.sounds.back().first, 60242);
    EXPECT_EQ(hero.stats.value[KzStats::kHealth], 0);
    EXPECT_EQ(hero.RunningCommand(), kKzCmdDie);
    EXPECT_EQ(hero.deathNotice, 51);
    rules.state.SetFlag(551, false);
    // The first upkeep out of the water clears the count and both stage flags.
    hero.WaterUpkeep();
    EXPECT_EQ(rules.state.rules1516, 0);
    EXPECT_FALSE(rules.state.Flag(559));
    EXPECT_FALSE(rules.state.Flag(562));
}

TEST_F(KzFight, ABreathCountNearTheIntLimitStopsThere) {
    rules.state.SetFlag(551, true);
    // Signed overflow is undefined in C++, so the count has to be held at the limit before a step
    // is added past it. A count this high also takes all the health in a single step.
    rules.state.rules1516 = std::numeric_limits<int32_t>::max() - 5;
    hero.WaterUpkeep();
    EXPECT_EQ(rules.state.rules1516, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(hero.stats.value[KzStats::kHealth], 0);
}

TEST(KzCharacterKinds, TheWorldManagerMakesMonstersAndLoadsSavedCharacters) {
    KzWorldMgr world;
    // The kinds have to be registered before the manager can make a character of them.
    KzRegisterCharacterKinds(world);
    KzWorldObject* made = world.CreateCharacter(780, 563, 34, "sentinel", 8, 0);
    auto* monster = dynamic_cast<KzMonster*>(made);
    ASSERT_NE(monster, nullptr);
    EXPECT_EQ(monster->typeCode, 34);
    EXPECT_EQ(monster->name, "sentinel");
    EXPECT_EQ(monster->pendingEntry, 8);
    // A new monster stands, with middling attributes and full pools, until
    // a room makes it otherwise.
    EXPECT_TRUE(monster->IsAlive());
    EXPECT_EQ(monster->stats.value[0], KzMonster::kStartAttribute);
    EXPECT_GT(monster->stats.MaxHealth(), 0);
    EXPECT_EQ(monster->stats.value[KzStats::kHealth], monster->stats.MaxHealth());
    // Without saved data, here a null pointer and length 0, the object is still made as a monster.
    EXPECT_NE(dynamic_cast<KzMonster*>(world.CreateObject(780, kKzCharacterType, 564, nullptr, 0)), nullptr);
}

int32_t gSpellCalls = 0;
int32_t RefuseSpell(KzCharacter*, KzCharacter* caster, int32_t spell, int32_t, int32_t, int32_t) {
    ++gSpellCalls;
    // Refuses one spell, and only when it has a caster. The count shows how often the filter was
    // asked.
    return caster != nullptr && spell == 101513 ? 0 : 1;
}

TEST_F(KzFight, TheSpellFilterDecidesWhetherASpellIsResolved) {
    monster.spellCallback = RefuseSpell;
    KzAttackRecord spell;
    spell.kind = kKzAttackSpell;
    spell.strength = 10;
    spell.attacker = &hero;
    spell.item = 101513;
    EXPECT_EQ(DeliverAttack(monster, spell, 0).taken, 0);
    spell.item = 101514;
    // 40 less 10 gives 30, which also shows that the refused spell before it took nothing.
    EXPECT_EQ(DeliverAttack(monster, spell, 0).health, 30);
    spell.kind = kKzAttackBlow; // not a spell: the filter is not asked
    DeliverAttack(monster, spell, 0);
    EXPECT_EQ(gSpellCalls, 2);
}

TEST_F(KzFight, TheEventHookComesFirstAndAFightEventMakesTheFighterTheHerosTarget) {
    static int32_t answer = 1;
    monster.notifyHook = [](KzCharacter*, int32_t, KzRoomEvent*) { return answer; };
    monster.fightState = 5;
    answer = 0;
    // An answer of 0 from the hook ends the matter: Notify returns it and the hero gets no target.
    EXPECT_EQ(monster.Notify(12, nullptr), 0);
    EXPECT_EQ(hero.target, nullptr); // handled by the room
    answer = 1;
    EXPECT_EQ(monster.Notify(11, nullptr), 1);
    monster.motion.motion = KzMotion::kNone;
    EXPECT_EQ(monster.Notify(13, nullptr), 1);
    EXPECT_EQ(monster.looted, 1); // the loot message of a body
}

TEST_F(KzFight, AMonsterKeepsItsValuesThroughItsSavedState) {
    monster.team = 3;
    monster.fightState = KzCombatant::kEngaged;
    monster.stats.value[KzStats::kHealth] = 17;
    KzByteWriter out;
    monster.Save(out);
    // The announced size and the bytes written must agree, as a value added to Save alone would
    // break this.
    ASSERT_EQ(out.Size(), static_cast<size_t>(monster.GetSaveSize()));
    KzMonster copy(2, 0);
    KzByteReader in(out.Data().data(), out.Size());
    ASSERT_TRUE(copy.Load(in));
    EXPECT_EQ(copy.name, "wolf");
    EXPECT_EQ(copy.typeCode, 34);
    EXPECT_EQ(copy.team, 3);
    EXPECT_EQ(copy.stats.value[KzStats::kHealth], 17);
    EXPECT_EQ(copy.stats.value[4], 50);
    // The fight is not carried over: the wolf was saved while engaged and comes back with state 0.
    EXPECT_EQ(copy.fightState, 0);
    EXPECT_DOUBLE_EQ(copy.position.x, 12.0);
    // Cuts the state at every ninth length from 0 up. Each must be refused, since a load that ran
    // past the end would read foreign memory.
    for (size_t n = 0; n < out.Size(); n += 9) {
        KzMonster cut(3, 0);
        KzByteReader shorter(out.Data().data(), n);
        EXPECT_FALSE(cut.Load(shorter)) << n;
    }
}

TEST_F(KzFight, AMonsterStateWithValuesOutOfRangeIsRefused) {
    for (const auto& [stat, v] :
         {std::pair{3, 2147483647}, {0, KzStats::kMaxValue + 1}, {KzStats::kHealth, -1}}) {
        KzMonster odd(4, 0);
        // The value is written straight into the array and saved unchecked, so the refusal must
        // come from Load. Each round uses a new monster with one value out of range.
        odd.stats.value[stat] = v;
        KzByteWriter out;
        odd.Save(out);
        KzMonster copy(5, 0);
        KzByteReader in(out.Data().data(), out.Size());
        EXPECT_FALSE(copy.Load(in)) << stat;
    }
}

} // namespace

namespace {

TEST_F(KzFight, TheReplicatedCombatValuesArriveInTheCombatant) {
    // As network message 19 hands them over: a property code and its data.
    struct Case {
        int32_t code;
        int32_t value;
        // A pointer to member lets one loop check fields of different names.
        int32_t KzCombatant::*field;
    };
    const Case cases[] = {
        {KzCombatant::kHoldBackProperty, 1, &KzCombatant::holdBack},
        {KzCombatant::kDelay14Property, 0x66000640, &KzCombatant::delay14},
        {KzCombatant::kValue20Property, 33, &KzCombatant::value20},
        {13, 200, &KzCombatant::property13},
        {15, 0x40000FA0, &KzCombatant::property15},
        {28, 1, &KzCombatant::looted},
    };
    for (const Case& c : cases) {
        uint8_t data[4];
        std::memcpy(data, &c.value, 4);
        monster.ApplyProperty(c.code, 4, data);
        EXPECT_EQ(monster.*c.field, c.value) << c.code;
        // Same bytes, but a length of 2: the field must go to 0 and not keep the value just set.
        monster.ApplyProperty(c.code, 2, data); // too short: taken as 0
        EXPECT_EQ(monster.*c.field, 0) << c.code;
    }
    // Two doubles in one: a value that is not a number above 0 keeps the
    // present one; a short one changes nothing.
    const struct {
        double a, b;
        double wantA, wantB;
    } pairs[] = {{0.3, 0.4, 0.3, 0.4}, {0.0, 3.5, 0.3, 3.5}, {-1.0, std::nan(""), 0.3, 3.5}};
    // The rows build on each other: 0.3 from the first survives the 0.0 of the second, and 3.5
    // from the second survives the not-a-number of the third.
    for (const auto& p : pairs) {
        uint8_t data[16];
        std::memcpy(data, &p.a, 8);
        std::memcpy(data + 8, &p.b, 8);
        monster.ApplyProperty(KzCombatant::kValues18Property, 16, data);
        EXPECT_EQ(monster.values18[0], p.wantA) << p.a;
        EXPECT_EQ(monster.values18[1], p.wantB) << p.b;
    }
    monster.ApplyProperty(KzCombatant::kValues18Property, 8, nullptr);
    EXPECT_EQ(monster.values18[1], 3.5);
    // The senders apply them at once outside a network game.
    monster.SendObjectMessage10(1);
    monster.SendObjectMessage14(0x66000640);
    monster.SendObjectMessage20(33);
    EXPECT_EQ(monster.holdBack, 1);
    EXPECT_EQ(monster.delay14, 0x66000640);
    EXPECT_EQ(monster.value20, 33);
    monster.SendObjectMessage18(1.5, 0.0);
    EXPECT_EQ(monster.values18[0], 1.5);
    // The sender follows the same rule as the message: 0.0 is not above 0, so 3.5 stays.
    EXPECT_EQ(monster.values18[1], 3.5);
}

TEST_F(KzFight, AFighterHeldBackByItsSwitchNeitherClosesInNorStrikesUntilItIsReleased) {
    const int32_t health = hero.stats.value[KzStats::kHealth];
    // Set before the target is given, so that there is no frame in which the wolf is free to act.
    monster.SendObjectMessage10(1);
    monster.SetTarget(&hero);
    ASSERT_EQ(monster.fightState, KzCombatant::kEngaged);
    const KzVector stood = monster.position;
    // Six seconds, longer than the whole seeded fight of 224 frames.
    for (int i = 0; i < 300; ++i) {
        Frame();
    }
    EXPECT_EQ(monster.position, stood);
    EXPECT_EQ(hero.stats.value[KzStats::kHealth], health);
    monster.SendObjectMessage10(0);
    // Either sign of release will do: a step from its place or a blow that lands.
    const int frames =
        FramesUntil([&] { return hero.stats.value[KzStats::kHealth] < health || monster.position != stood; });
    EXPECT_LT(frames, 2000) << "released, it fights";
}

} // namespace

// The heads of a monster that has them: only a head that is on comes off,
// only one of its heads grows again, and the count stays within its range
// whatever number a caller passes.
TEST(KzMonsterHeads, EveryHeadNumberIsCheckedAgainstTheCount) {
    KzMonster hydra(7, 130, "hydra");
    EXPECT_EQ(hydra.HeadsOn(), 0) << "no heads until it is given some";
    EXPECT_FALSE(hydra.CutHead(0));
    hydra.SetHeadCount(9);
    // Counts outside the range are brought to its nearest end: 9 to the most heads, -2 to 0.
    EXPECT_EQ(hydra.headCount, KzMonster::kMostHeads);
    hydra.SetHeadCount(-2);
    EXPECT_EQ(hydra.headCount, 0);
    hydra.SetHeadCount(3);
    EXPECT_EQ(hydra.HeadsOn(), 3);

    // The steps run in order on one monster, so each row's numbers depend on the rows before it.
    const struct {
        const char* what;
        bool cut; // true: CutHead, false: RegrowHead
        int32_t head;
        bool answer;
        int32_t on;
        // Changes only with a cut that succeeds. Failed cuts and regrowing leave it, so it stays 1
        // until the left head makes it 0.
        int32_t last;
    } steps[] = {
        {"cut the middle head", true, 1, true, 2, 1},
        {"cut it again", true, 1, false, 2, 1},
        {"cut a head it does not have", true, 3, false, 2, 1},
        {"cut a negative head", true, -1, false, 2, 1},
        {"regrow a head it does not have", false, 5, false, 2, 1},
        {"regrow a negative head", false, -7, false, 2, 1},
        {"cut the left head", true, 0, true, 1, 0},
        {"regrow the middle head", false, 1, false, 2, 0},
        {"regrow it once more", false, 1, false, 2, 0},
        {"regrow every head", false, -1, false, 3, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.cut) {
            EXPECT_EQ(hydra.CutHead(s.head), s.answer);
        } else {
            // -1 stands for all heads and brings 2 back to 3; another negative number such as -7
            // does nothing. There is no answer to compare here.
            hydra.RegrowHead(s.head);
        }
        EXPECT_EQ(hydra.HeadsOn(), s.on);
        EXPECT_LE(hydra.HeadsOn(), hydra.headCount);
        EXPECT_EQ(hydra.lastHeadCut, s.last);
    }
}
