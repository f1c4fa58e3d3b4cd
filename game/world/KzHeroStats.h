// The hero's statistics: class mask, score, spell values, training points
// and the hero's own rules (skill checks, points awards, poison, learning
// spells). Its operations keep the slots that KzStats declares.
#pragma once

#include "game/world/KzStats.h"

#include <cstddef>
#include <string>
#include <vector>

struct KzAttackRecord;

// A row of the points table: a game flag, its points, the classes it pays
// for, and the message condition of the score page.
struct KzScoreEntry {
    int32_t flag;
    int32_t points;
    int32_t classMask;
    int32_t condition;
};

enum KzHeroClass : int32_t {
    kKzClassFighter = 1,
    kKzClassMagicUser = 2,
    kKzClassThief = 4,
    kKzClassPaladin = 8,
};

class KzHeroStats : public KzStats {
public:
    static constexpr int32_t kSpellCount = 29;
    static constexpr int32_t kFirstSpell = 101500;
    static constexpr int32_t kMaxScore = 1000;
    static constexpr int32_t kPoisonFlag = 370;
    static constexpr int32_t kAntidoteEffect = 101130;
    static constexpr int32_t kAwardSound = 60877;

    explicit KzHeroStats(KzCharacter* owner = nullptr);

    // Statistic 19: a value of the hero's own beside the 19 statistics,
    // 0-1000, kept in its record (the levitation descent asks for it).
    static constexpr int32_t kStat19 = 19;

    int32_t GetRaw(int32_t stat) const override;
    void SetStat(int32_t stat, int32_t value) override;
    int32_t TakeDamage(const KzAttackRecord& attack) override;
    double ThrowRange() const override;
    int32_t ProtectionTotal() const override;
    void SetClassFlags(int32_t mask) override;
    void CompleteHero() override;
    int32_t GetSpellValue(int32_t spell) const override;
    void SetSpellValue(int32_t spell, int32_t v) override;
    int32_t PrepareSpell(int32_t spell, int32_t* value, int32_t flag) override;
    void TrainSkill(int32_t skill, int32_t amount) override;
    void AdjustStanding(int32_t n) override;
    void LearnSpell(int32_t spell, int32_t level) override;
    int32_t IsClass0Or3() const override;
    int32_t IsClass3() const override;
    int32_t AwardFlag(int32_t flag) override;
    int32_t AwardFlagAndSend(int32_t flag) override;
    void PassHours(double hours, int32_t flag) override;
    int32_t CanRest() const override;
    int32_t Poison(int32_t amount, int32_t level) override;
    void ShowDefaultMessage(int32_t noun, int32_t verb, int32_t cond, int32_t seq, int32_t caption) override;

    int32_t SkillCheck(int32_t skill, int32_t difficulty, int32_t bonus) {
        return UseSkill(skill, difficulty, bonus);
    }
    int32_t TrySkill(int32_t skill, int32_t difficulty, int32_t bonus) {
        return UseSkill(skill, difficulty, bonus);
    }
    int32_t ScoreFlag(int32_t flag) { return AwardFlag(flag); }
    int32_t SolvePuzzle(int32_t flag) { return AwardFlag(flag); }
    int32_t ScoreFlagShared(int32_t flag) { return AwardFlagAndSend(flag); }
    void AddExperience(int32_t n) { AdjustStanding(n); }
    void TrainStat(int32_t stat, int32_t amount) { TrainSkill(stat, amount); }
    int32_t GetSkill(int32_t stat) const { return GetStat(stat); }
    int32_t IsPaladin() const { return IsClass3(); }
    int32_t HasClassBit8() const { return IsClass3(); }
    // Points award of an event: only flags of the points table.
    int32_t AwardScoreEvent(int32_t flag);

    int32_t GetClassMask() const { return classMask; }
    int32_t GetClass() const { return classMask; }
    int32_t IsFighterOrPaladin() const { return (classMask & (kKzClassFighter | kKzClassPaladin)) != 0; }
    int32_t KnowsMagic() const { return (classMask & kKzClassMagicUser) != 0; }
    int32_t HasSkills12And13() const { return value[12] > 0 && value[13] > 0; }
    int32_t GetScore() const { return score; }
    int32_t ScorePoints() const { return score; }
    int32_t GetStat19() const { return GetRaw(kStat19); }
    void ResetPair() { pair[0] = 0, pair[1] = 8; }

    // The walk through the points table for the hero's class: the entry
    // after `entry` (the first with first != 0), its condition and whether
    // its flag is set; null at the end.
    const KzScoreEntry* NextScoreEntry(const KzScoreEntry* entry, int32_t first, int32_t* condition,
                                       int32_t* isSet) const;
    // The game's points table (game data; empty until set).
    static void SetScoreTable(const KzScoreEntry* table, size_t count);

    // The statistics' own record of saved games and character files (layout
    // in docs/formats/saved-game.md, section HERO).
    static constexpr size_t kRecordSize = 1096;
    std::vector<uint8_t> Record() const;
    // Takes a record; false with the reason, the statistics unchanged, for
    // one that does not fit (a value out of its range, a name without its
    // end, bytes in the unused tail).
    bool TakeRecord(const uint8_t* data, size_t size, std::string& error);

    int32_t classMask = 0;
    int32_t score = 0;
    int32_t spells[kSpellCount] = {};
    int32_t trainingPoints = 0;
    int32_t poisonAmount = 0;
    int32_t poisonLevel = 0;
    int32_t pair[2] = {0, 8};
    char name[32] = {};
    int32_t stat19 = 0;

    // The operations scene modules call, in slot order after the
    // statistics'.
    // Fills the three pools to at least a fraction of their maxima.
    virtual void RestorePools(double fraction);

private:
    const KzScoreEntry* FindScore(int32_t flag) const;
    int32_t Award(int32_t flag, bool listedOnly);
};
