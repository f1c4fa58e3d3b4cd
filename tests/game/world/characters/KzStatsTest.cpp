/*
 * Checks the arithmetic and limits of character statistics: pools, timed effects, skill checks,
 * awards, damage, poison, training and spells. The fixture installs its own rules host for the
 * length of a test, so the flags, sounds, messages and random draws the hero causes end up in the
 * rules member, where the test reads or queues them. Tests usually write raw statistics first,
 * call one operation and then compare both the statistics and the rules state. Several feed in the
 * extremes of the 32-bit range to show that sums stop at a limit instead of wrapping.
 */
#include "tests/game/world/characters/KzCharacterFixture.h"

#include "game/world/KzAttack.h"

#include <cmath>
#include <limits>

namespace {

// Rules whose random draws are the ones the test queues.
class QueuedRules : public KzSeededRules {
public:
    // Hands out the queued draws in order and 0 once the queue is empty. A draw of n or more is
    // cut to n - 1, so a queued 500 with n = 400 gives 399; negative draws pass unchanged.
    int32_t Random(int32_t n) override {
        const int32_t v = draws.empty() ? 0 : draws.front();
        if (!draws.empty()) {
            draws.erase(draws.begin());
        }
        return v < n ? v : n - 1;
    }
    std::vector<int32_t> draws;
};

class KzStatsRules : public ::testing::Test {
protected:
    // The rules member is already built when this body runs, so the host being installed is a
    // complete object. The host it replaces is kept for the destructor.
    KzStatsRules() { previous = KzSetRules(&rules); }
    ~KzStatsRules() override {
        // Runs before the members are destroyed, so the global host no longer points at rules when
        // that object goes. The score table is shared by all heroes and has to be reset too, or a
        // table set by one test would pay points in the next.
        KzSetRules(previous);
        KzHeroStats::SetScoreTable(nullptr, 0);
    }
    QueuedRules rules;
    KzRulesHost* previous;
    KzHeroStats hero;
};

TEST_F(KzStatsRules, PoolsStayWithinTheirMaximaFromTheAttributes) {
    KzStats s;
    s.value[0] = 90, s.value[1] = 30, s.value[2] = 40, s.value[3] = 60, s.value[8] = 45;
    EXPECT_EQ(s.MaxHealth(), 70);  // (90 + 120) / 3
    EXPECT_EQ(s.MaxStamina(), 50); // (40 + 60) / 2
    EXPECT_EQ(s.MaxMagic(), 40);   // (30 + 90) / 3
    s.SetHealth(500);
    EXPECT_EQ(s.value[KzStats::kHealth], 70);
    s.SetHealth(-5);
    EXPECT_EQ(s.value[KzStats::kHealth], 0);
    // An override takes the place of the formula: 150 is accepted here although the attributes
    // alone allow 70.
    s.maxHealthOverride = 200;
    s.SetStat(KzStats::kHealth, 150);
    EXPECT_EQ(s.GetValue(KzStats::kHealth), 150);
    // Without this skill the maximum is 0, not the (30 + 0) / 3 = 10 that the formula would give.
    s.value[8] = 0;
    s.SetMagic(10);
    EXPECT_EQ(s.value[KzStats::kMagic], 0); // no magic skill, no magic
    s.SetStat(4, 5000);
    EXPECT_EQ(s.GetAttribute(4), KzStats::kMaxValue);
    // Numbers outside the statistics, such as one past the last and -1, read as 0 instead of
    // reaching beyond the array.
    EXPECT_EQ(s.GetRaw(19), 0);
    EXPECT_EQ(s.GetRaw(-1), 0);
}

TEST_F(KzStatsRules, RestRecoversByTheDaysAndRescaleRebuildsThePools) {
    KzStats s;
    s.value[0] = 90, s.value[2] = 40, s.value[3] = 60;
    // Half a day brings back half of the maximum health, 0.5 x 70 = 35.
    s.Rest(0.5);
    EXPECT_EQ(s.value[KzStats::kHealth], 35);
    EXPECT_EQ(s.value[KzStats::kStamina], 50); // 0.5 x 8 x 50 = 200, capped
    // The pools are set from their maxima, not scaled from what they hold: 0.2 x 70 = 14 and 0.2 x
    // 50 = 10, where scaling the current 35 would give 7.
    s.Rescale(0.2);
    EXPECT_EQ(s.value[KzStats::kHealth], 14);
    EXPECT_EQ(s.value[KzStats::kStamina], 10);
    s.UseStamina(4, 0);
    EXPECT_EQ(s.value[KzStats::kStamina], 6);
    // A negative use gives stamina back, up to the maximum of 50.
    s.UseStamina(-100, 0);
    EXPECT_EQ(s.value[KzStats::kStamina], 50);
}

TEST_F(KzStatsRules, TimedEffectsRunOutAndZeroEndsThem) {
    KzStats s;
    s.AddTimedEffect(101508, 100);
    s.AddTimedEffect(101604, 300);
    EXPECT_EQ(s.HasEffect(101508), 1);
    // Takes 100 off both effects. The first reaches exactly 0 and ends, the second has 200 left.
    s.UpdateEffects(100);
    EXPECT_EQ(s.HasEffect(101508), 0);
    EXPECT_EQ(s.HasEffect(101604), 1);
    s.AddTimedEffect(101604, 0);
    EXPECT_EQ(s.HasEffect(101604), 0);
    // The table is empty again at this point, so keys 1 to 16 fill it and the seventeenth is
    // dropped without pushing out an older one.
    for (int32_t k = 1; k <= 17; ++k) {
        s.AddTimedEffect(k, 1000);
    }
    EXPECT_EQ(s.HasEffect(16), 1);
    EXPECT_EQ(s.HasEffect(17), 0); // sixteen records
    EXPECT_EQ(s.HasEffect(0), 0);
}

TEST_F(KzStatsRules, SkillChecksCompareValueAndBonusWithTheDifficulty) {
    // With a positive difficulty the check succeeds when skill plus bonus reaches it, equality
    // included. With zero or less the opponent is 100 plus a random draw, again beaten by an equal
    // skill: 499 stands against 100 + 399.
    const struct {
        int32_t skill, bonus, difficulty, draw;
        int32_t expected;
    } cases[] = {
        {300, 0, 300, 0, 1},  {299, 0, 300, 0, 0}, {250, 50, 300, 0, 1},
        {250, 49, 300, 0, 0}, {0, 1000, 1, 0, 0}, // no skill, no success
        {150, 0, 0, 49, 1},                       // 100 + 49
        {150, 0, 0, 51, 0},                       // 100 + 51
        {150, 0, -5, 399, 0},                     // 499
        {499, 0, 0, 399, 1},
    };
    for (const auto& c : cases) {
        hero.value[10] = c.skill;
        // Replaces the whole queue, so a draw that one case did not use cannot slip into the next.
        rules.draws = {c.draw};
        EXPECT_EQ(hero.SkillCheck(10, c.difficulty, c.bonus), c.expected)
            << c.skill << " + " << c.bonus << " against " << c.difficulty;
    }
}

TEST_F(KzStatsRules, ASkillCheckTrainsTheSkillUnlessTheHeroLacksIt) {
    hero.value[9] = 200;
    hero.TrySkill(9, 500, 0);
    EXPECT_EQ(hero.value[9], 201);
    EXPECT_EQ(hero.trainingPoints, 1);
    hero.value[11] = 0;
    hero.UseSkill(11, 350, 0);
    EXPECT_EQ(hero.value[11], 0);
}

TEST_F(KzStatsRules, APointsAwardCapsTheScoreAndPaysOnce) {
    static const KzScoreEntry table[] = {
        {40, 30, kKzClassFighter | kKzClassPaladin, 5},
        {41, 50, kKzClassThief, 6},
        {0, 0, 0, 0},
    };
    KzHeroStats::SetScoreTable(table, 3);
    hero.classMask = kKzClassFighter;
    // 30 points on top of 990 would make 1020; the score stops at 1000. The training below still
    // counts the full 30 points, hence 90.
    hero.score = 990;
    EXPECT_EQ(hero.AwardFlag(40), 1);
    EXPECT_EQ(hero.GetScore(), 1000);
    EXPECT_TRUE(rules.state.Flag(40));
    ASSERT_EQ(rules.sounds.size(), 1u);
    EXPECT_EQ(rules.sounds[0], (std::pair<int32_t, double>{60877, 0.5}));
    EXPECT_EQ(hero.value[1], 90); // trained by 3 x points
    // The flag is already set, so a second award reports 0, pays nothing and plays no second
    // sound.
    EXPECT_EQ(hero.ScoreFlag(40), 0);
    EXPECT_EQ(rules.sounds.size(), 1u);
    // A flag for another class is set, and pays nothing.
    hero.score = 10;
    // The result tells that the flag was newly set, not that points were paid: the entry is for
    // thieves and the hero is a fighter.
    EXPECT_EQ(hero.SolvePuzzle(41), 1);
    EXPECT_EQ(hero.score, 10);
    // A flag outside the table: the award sets it, the score event does not.
    EXPECT_EQ(hero.AwardScoreEvent(99), 0);
    EXPECT_FALSE(rules.state.Flag(99));
    EXPECT_EQ(hero.AwardFlag(99), 1);
    // The first number past the last flag is refused.
    EXPECT_EQ(hero.AwardFlag(GameStateBlock::kFlagCount), 0);
}

TEST_F(KzStatsRules, FreedIslandsGiveTheirBonusAtTheFirstAndTheFifth) {
    hero.classMask = kKzClassFighter;
    const int32_t flags[] = {234, 245, 312, 333, 515};
    // Running totals: the first island adds 10, the next three nothing, and the fifth 40 more.
    const int32_t scores[] = {10, 10, 10, 10, 50};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(hero.AwardFlag(flags[i]), 1);
        EXPECT_EQ(hero.score, scores[i]) << i;
    }
    EXPECT_EQ(rules.state.word1284, 5);
}

TEST_F(KzStatsRules, DamageHurtsHealingIsHalvedWhilePoisoned) {
    hero.value[0] = 90, hero.value[3] = 60;
    hero.CompleteHero();
    EXPECT_EQ(hero.value[KzStats::kHealth], 70);
    KzAttackRecord attack;
    attack.strength = 17;
    EXPECT_EQ(hero.TakeDamage(attack), 53);
    EXPECT_EQ(hero.value[3], 63); // trained by (17 + 7) / 8
    EXPECT_EQ(hero.Poison(5, 2), 1);
    EXPECT_TRUE(rules.state.Flag(KzHeroStats::kPoisonFlag));
    EXPECT_EQ(rules.messages.back(), (std::vector<int32_t>{1, 8, 56}));
    // A negative strength heals. Poison halves the 10 to 5, which takes health from 53 to 58.
    attack.strength = -10;
    EXPECT_EQ(hero.TakeDamage(attack), 58);
    // An attack of this kind empties the pool whatever its strength, here still -10.
    attack.kind = kKzAttackWhole;
    EXPECT_EQ(hero.TakeDamage(attack), 0);
}

TEST_F(KzStatsRules, RestoringPoolsByAFractionBeyondTheIntRangeFillsThemAndNaNLeavesThem) {
    hero.value[0] = 90, hero.value[3] = 60;
    hero.CompleteHero();
    hero.SetHealth(10);
    hero.RestorePools(std::nan(""));
    EXPECT_EQ(hero.value[KzStats::kHealth], 10);
    // Multiplied by the pool this lies far beyond 32 bits, and converting such a double to an
    // integer is undefined in C++. The amount therefore has to be limited before the conversion.
    hero.RestorePools(1.0e10);
    EXPECT_EQ(hero.value[KzStats::kHealth], hero.MaxHealth());
}

TEST_F(KzStatsRules, DamageAndHealingOfAnyStrengthKeepHealthWithinItsPool) {
    hero.value[0] = 90, hero.value[3] = 60;
    hero.CompleteHero();
    KzStats monster(nullptr);
    monster.value[0] = 60, monster.value[3] = 30;
    monster.Rescale(1.0);
    KzAttackRecord attack;
    // The cast gives both list elements the same type, which the braced list needs for its type to
    // be deduced.
    for (KzStats* stats : {static_cast<KzStats*>(&hero), &monster}) {
        const int32_t full = stats->MaxHealth(); // before the hit trains the hero
        // This value has no positive counterpart in 32 bits, so healing by simply negating it
        // would overflow.
        attack.strength = std::numeric_limits<int32_t>::min();
        EXPECT_EQ(stats->TakeDamage(attack), full);
        attack.strength = std::numeric_limits<int32_t>::max();
        EXPECT_EQ(stats->TakeDamage(attack), 0);
    }
}

TEST_F(KzStatsRules, TrainingByAnyAmountKeepsSkillsAndPointsWithinTheirRange) {
    hero.value[4] = 500;
    hero.TrainSkill(4, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(hero.value[4], KzStats::kMaxValue);
    hero.TrainSkill(4, 1);
    EXPECT_EQ(hero.trainingPoints, std::numeric_limits<int32_t>::max());
    hero.TrainSkill(4, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(hero.value[4], 0);
    // Standing moves in steps of five per point, so this amount overflows in the multiplication
    // unless it is limited first.
    hero.AdjustStanding(std::numeric_limits<int32_t>::max());
    EXPECT_EQ(hero.value[5], KzStats::kMaxValue);
    KzMonster monster(1, 0);
    monster.stats.value[2] = 700;
    monster.SetBaseValue(2, std::numeric_limits<int32_t>::max(), 1);
    EXPECT_EQ(monster.stats.value[2], KzStats::kMaxValue);
}

TEST(KzCombatValues, AddingAnyAmountStaysWithinZeroAndTheIntRange) {
    KzMonster monster(1, 0);
    monster.SetCombatValue(1, 5, 0);
    monster.SetCombatValue(1, std::numeric_limits<int32_t>::max(), 1);
    EXPECT_EQ(monster.combatValues[1], std::numeric_limits<int32_t>::max());
    // The stored maximum plus this minimum is -1, which is raised to 0.
    monster.SetCombatValue(1, std::numeric_limits<int32_t>::min(), 1);
    EXPECT_EQ(monster.combatValues[1], 0);
}

TEST_F(KzStatsRules, ABonusOrPoisonOfAnySizeDoesNotWrapAround) {
    hero.value[4] = 500;
    // A wrapped sum of 500 and the bonus would be negative and fail against 600.
    EXPECT_EQ(hero.UseSkill(4, 600, std::numeric_limits<int32_t>::max()), 1);
    EXPECT_EQ(hero.Poison(std::numeric_limits<int32_t>::max(), 1), 1);
    EXPECT_EQ(hero.Poison(1, 1), 1);
    EXPECT_EQ(hero.poisonAmount, std::numeric_limits<int32_t>::max());
}

TEST_F(KzStatsRules, AnIslandCountAtTheIntLimitStaysThere) {
    rules.state.word1284 = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(hero.AwardFlag(234), 1);
    EXPECT_EQ(rules.state.word1284, std::numeric_limits<int32_t>::max());
}

TEST_F(KzStatsRules, AnAntidoteEffectAnswersPoisonByEndingItself) {
    hero.AddTimedEffect(KzHeroStats::kAntidoteEffect, 1000);
    EXPECT_EQ(hero.Poison(5, 2), 0);
    EXPECT_EQ(hero.HasEffect(KzHeroStats::kAntidoteEffect), 0);
    EXPECT_FALSE(rules.state.Flag(KzHeroStats::kPoisonFlag));
    // The antidote is used up by now, so it is the amount of zero that makes this poisoning fail.
    EXPECT_EQ(hero.Poison(0, 0), 0);
}

TEST_F(KzStatsRules, LearningASpellKeepsAtLeast200AndTheLastAwardsItsFlag) {
    // Spells go by a plain index or by that index plus 101500, so this is spell 3, raised from 120
    // to the minimum of 200.
    hero.LearnSpell(101503, 120);
    EXPECT_EQ(hero.GetSpellValue(3), 200);
    hero.LearnSpell(4, 350);
    EXPECT_EQ(hero.GetSpellValue(4), 350);
    // Indices 29 and -1 lie outside 0 to 28, in either numbering, and are ignored.
    hero.LearnSpell(29, 300);
    hero.LearnSpell(101529, 300);
    hero.LearnSpell(-1, 300);
    hero.LearnSpell(101528, 300);
    EXPECT_TRUE(rules.state.Flag(700));
    EXPECT_EQ(hero.RaiseSkill(2, 50), 50);
    // Raising sets a lower bound and does not add: 20 leaves the 50 in place.
    EXPECT_EQ(hero.RaiseSkill(2, 20), 50);
    hero.value[0] = 100;
    EXPECT_EQ(hero.MaxLoad(), 5400);
    EXPECT_EQ(hero.ProtectionTotal(), 5); // no body armour
    hero.AddExperience(-2);
    EXPECT_EQ(hero.value[5], 0);
    hero.AdjustStanding(3);
    EXPECT_EQ(hero.value[5], 15);
}

} // namespace

namespace {

TEST_F(KzStatsRules, TheHeroKeepsAStatistic19OfItsOwnWithinItsRange) {
    struct Case {
        int32_t set;
        int32_t kept;
    };
    // Out-of-range values are pulled to the nearest limit here, whereas a record holding 1001 or
    // -1 is refused.
    for (const Case c : {Case{84, 84}, Case{0, 0}, Case{1000, 1000}, Case{1001, 1000}, Case{-3, 0}}) {
        hero.SetStat(KzHeroStats::kStat19, c.set);
        EXPECT_EQ(hero.GetStat19(), c.kept) << c.set;
        EXPECT_EQ(hero.GetStat(KzHeroStats::kStat19), c.kept) << "the same through the statistic's number";
        EXPECT_EQ(hero.GetRaw(KzHeroStats::kStat19), c.kept);
    }
    // The nineteen statistics are untouched, and other characters have none.
    hero.SetStat(KzHeroStats::kStat19, 84);
    EXPECT_EQ(hero.GetRaw(KzStats::kMagic), 0);
    // The base class has no slot for number 19, so setting it is ignored and reading gives 0.
    KzStats monster;
    monster.SetStat(KzHeroStats::kStat19, 84);
    EXPECT_EQ(monster.GetRaw(KzHeroStats::kStat19), 0);
}

} // namespace
