// The statistics of a character: attributes and skills 0-15, the three pools
// 16 (health), 17 (stamina) and 18 (magic), and 16 timed-effect records. The
// hero's KzHeroStats extends them; monsters keep plain ones.
//
// Maxima of the pools: health (a0 + 2 a3) / 3 unless an override is set,
// stamina (a2 + a3) / 2, magic (a1 + 2 a8) / 3 when the magic skill a8 is
// non-zero, else 0.
#pragma once

#include <cstdint>

class KzCharacter;
class KzModelObject;
struct GameStateBlock;
struct KzAttackRecord;

#define KZ_STATS_SLOT(n)                                                                                     \
    virtual void Slot##n() {}

// What the rules need of the game around them: random numbers, gauges,
// sounds and texts, the hero's items and the room. Each has a harmless
// default, so statistics also work where none of these exist.
class KzRulesHost {
public:
    virtual ~KzRulesHost() = default;
    // 0 to n - 1 (the game's generator by default).
    virtual int32_t Random(int32_t n);
    virtual GameStateBlock* GameState() { return nullptr; }
    virtual void UpdateGauges(KzCharacter* owner) { (void)owner; }
    virtual void PlaySound(int32_t sound, double volume) { (void)sound, (void)volume; }
    // A text of message file 0 in white, as a caption (non-zero) or narration.
    virtual void ShowMessage(int32_t noun, int32_t verb, int32_t cond, int32_t seq, int32_t caption) {
        (void)noun, (void)verb, (void)cond, (void)seq, (void)caption;
    }
    // What the hero's equipment adds to an attribute (the modifier of the
    // hero's effective values; negative takes away).
    virtual int32_t StatModifier(int32_t stat) {
        (void)stat;
        return 0;
    }
    // The hero's equipped item in a place (0 none) and an item's protection.
    // The second hand is the shield's place; the weapon's comes last.
    enum EquipPlace : int32_t { kBody, kShield, kHead, kAccessory, kWeapon };
    virtual int32_t EquippedItem(int32_t place) {
        (void)place;
        return 0;
    }
    virtual int32_t ItemProtection(int32_t item) {
        (void)item;
        return 0;
    }
    virtual bool HasItem(int32_t item) {
        (void)item;
        return false;
    }
    virtual bool ItemInUse(int32_t item) {
        (void)item;
        return false;
    }
    virtual void SetAmbience(int32_t kind) { (void)kind; }
    virtual void AddItem(int32_t item, int32_t count, int32_t owner) { (void)item, (void)count, (void)owner; }
    // In a network game: the hero's statistics to the other players.
    virtual void SendStats() {}
    // The room allows resting and holds no hostile living character.
    virtual bool RoomAllowsRest() { return true; }
    virtual bool HostileNearby() { return false; }
    // Advances the game clock (whole days go into the day number).
    virtual void PassTime(double hours) { (void)hours; }
    // The hero searches a holder (a defeated creature): what it holds and
    // its loot go to the hero, with the page that lists them.
    virtual void SearchHolder(KzModelObject* holder) { (void)holder; }
};

// The host the rules use (a default one when none was set).
KzRulesHost& KzRules();
// Sets it (null: the default again); returns the previous one.
KzRulesHost* KzSetRules(KzRulesHost* host);

struct KzTimedEffect {
    int32_t key = 0;       // 0: a free record
    int32_t remaining = 0; // ms
};

class KzStats {
public:
    static constexpr int32_t kStatCount = 19;
    static constexpr int32_t kAttributeCount = 16;
    static constexpr int32_t kHealth = 16;
    static constexpr int32_t kStamina = 17;
    static constexpr int32_t kMagic = 18;
    static constexpr int32_t kMagicSkill = 8;
    static constexpr int32_t kEffectCount = 16;
    static constexpr int32_t kMaxValue = 1000;

    explicit KzStats(KzCharacter* owner = nullptr);
    virtual ~KzStats();

    // The operations in slot order, shared with the hero's statistics,
    // which give most of them their work; the defaults here are those of a
    // monster. Slots without an operation hold placeholders.
    KZ_STATS_SLOT(1)
    KZ_STATS_SLOT(2)
    KZ_STATS_SLOT(3)
    KZ_STATS_SLOT(4)
    KZ_STATS_SLOT(5)
    virtual void UseStamina(int32_t amount, int32_t kind);    // 6: negative refills
    virtual int32_t TakeDamage(const KzAttackRecord& attack); // 7: the new health
    virtual void Rest(double days);                           // 8
    virtual int32_t GetRaw(int32_t stat) const;               // 9
    virtual int32_t GetStat(int32_t stat) const;              // 10: with the modifier
    virtual void SetStat(int32_t stat, int32_t value);        // 11
    KZ_STATS_SLOT(12)
    virtual double ThrowRange() const { return 0.0; } // 13
    KZ_STATS_SLOT(14)
    KZ_STATS_SLOT(15)
    KZ_STATS_SLOT(16)
    virtual int32_t ProtectionTotal() const { return 0; } // 17
    KZ_STATS_SLOT(18)
    virtual void AddTimedEffect(int32_t key, int32_t duration); // 19: 0 ends it
    virtual int32_t HasEffect(int32_t key) const;               // 20
    virtual void SetClassFlags(int32_t mask) { (void)mask; }    // 21
    KZ_STATS_SLOT(22)
    virtual void CompleteHero() {} // 23
    virtual int32_t GetSpellValue(int32_t spell) const {
        (void)spell;
        return 0;
    }                                                                              // 24
    virtual void SetSpellValue(int32_t spell, int32_t v) { (void)spell, (void)v; } // 25
    // 26: value + bonus >= difficulty (below 1: 100 + 0..399); a value of 0
    // always fails; the skill is trained.
    virtual int32_t UseSkill(int32_t skill, int32_t difficulty, int32_t bonus);
    virtual int32_t PrepareSpell(int32_t spell, int32_t* value, int32_t flag) {
        (void)spell, (void)value, (void)flag;
        return 0;
    } // 27
    KZ_STATS_SLOT(28)
    KZ_STATS_SLOT(29)
    virtual void TrainSkill(int32_t skill, int32_t amount) { (void)skill, (void)amount; } // 30
    KZ_STATS_SLOT(31)
    virtual void AdjustStanding(int32_t n) { (void)n; }                                 // 32
    virtual int32_t RaiseSkill(int32_t skill, int32_t v);                               // 33: to at least v
    virtual void LearnSpell(int32_t spell, int32_t level) { (void)spell, (void)level; } // 34
    virtual int32_t IsClass0Or3() const { return 0; }                                   // 35
    virtual int32_t IsClass3() const { return 0; }                                      // 36
    KZ_STATS_SLOT(37)
    virtual int32_t AwardFlag(int32_t flag) {
        (void)flag;
        return 0;
    }                                // 38
    virtual int32_t MaxLoad() const; // 39: 2400 + 30 x statistic 0
    KZ_STATS_SLOT(40)
    KZ_STATS_SLOT(41)
    KZ_STATS_SLOT(42)
    KZ_STATS_SLOT(43)
    KZ_STATS_SLOT(44)
    KZ_STATS_SLOT(45)
    KZ_STATS_SLOT(46)
    KZ_STATS_SLOT(47)
    virtual int32_t AwardFlagAndSend(int32_t flag) {
        (void)flag;
        return 0;
    } // 48
    KZ_STATS_SLOT(49)
    virtual void PassHours(double hours, int32_t flag); // 50: resting that long
    KZ_STATS_SLOT(51)
    KZ_STATS_SLOT(52)
    virtual int32_t CanRest() const { return 0; } // 53
    KZ_STATS_SLOT(54)
    virtual int32_t Poison(int32_t amount, int32_t level) {
        (void)amount, (void)level;
        return 0;
    } // 55
    virtual void ShowDefaultMessage(int32_t noun, int32_t verb, int32_t cond, int32_t seq,
                                    int32_t caption) { // 56
        (void)noun, (void)verb, (void)cond, (void)seq, (void)caption;
    }

    void SetAttribute(int32_t stat, int32_t value) { SetStat(stat, value); }
    int32_t GetValue(int32_t stat) const { return GetRaw(stat); }
    int32_t GetAttribute(int32_t stat) const { return GetRaw(stat); }

    int32_t MaxStamina() const;
    int32_t MaxMagic() const;
    void SetMagic(int32_t value);
    // Counts the timed effects down; those that run out end.
    void UpdateEffects(int32_t ms);

    // The operations scene modules call, in slot order after 56.
    // (a0 + 2 a3) / 3, or the override.
    virtual int32_t MaxHealth() const;
    // Pools clamped to 0..maximum; the gauges are refreshed.
    virtual void SetHealth(int32_t value);
    virtual void SetSecondPool(int32_t value);
    // The pools rebuilt from the attributes: factor x their maxima.
    virtual void Rescale(double factor);

    KzCharacter* owner;
    int32_t value[kStatCount] = {};
    int32_t maxHealthOverride = 0; // > 0: the health maximum
    KzTimedEffect effects[kEffectCount];

protected:
    void SetPool(int32_t stat, int32_t v, int32_t max);
    // v rounded toward zero into the int32 range; NaN gives 0.
    static int32_t ToInt(double v);
};
