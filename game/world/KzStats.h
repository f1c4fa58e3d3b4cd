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
struct GameStateBlock;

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
    // What equipment adds to an attribute (the modifier of effective values).
    virtual int32_t StatModifier(int32_t stat) { (void)stat; return 0; }
    // The hero's equipped item in a place (0 none) and an item's protection.
    enum EquipPlace : int32_t { kBody, kShield, kHead, kAccessory };
    virtual int32_t EquippedItem(int32_t place) { (void)place; return 0; }
    virtual int32_t ItemProtection(int32_t item) { (void)item; return 0; }
    virtual bool HasItem(int32_t item) { (void)item; return false; }
    virtual void AddItem(int32_t item, int32_t count, int32_t owner) { (void)item, (void)count, (void)owner; }
    // In a network game: the hero's statistics to the other players.
    virtual void SendStats() {}
    // The room allows resting and holds no hostile living character.
    virtual bool RoomAllowsRest() { return true; }
    virtual bool HostileNearby() { return false; }
    // Advances the game clock (whole days go into the day number).
    virtual void PassTime(double hours) { (void)hours; }
};

// The host the rules use (a default one when none was set).
KzRulesHost& KzRules();
// Sets it (null: the default again); returns the previous one.
KzRulesHost* KzSetRules(KzRulesHost* host);

struct KzTimedEffect {
    int32_t key = 0; // 0: a free record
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

    // Operations in the order of the hero statistics' slots (where they
    // share one).
    virtual void UseStamina(int32_t amount, int32_t kind);                     // slot 6
    virtual void Rest(double days);                                            // slot 8
    virtual int32_t GetRaw(int32_t stat) const;                                // slot 9
    virtual int32_t GetStat(int32_t stat) const;                               // slot 10
    virtual void SetStat(int32_t stat, int32_t value);                         // slot 11
    virtual void AddTimedEffect(int32_t key, int32_t duration);                // slot 19
    virtual int32_t HasEffect(int32_t key) const;                              // slot 20

    void SetAttribute(int32_t stat, int32_t value) { SetStat(stat, value); }
    int32_t GetValue(int32_t stat) const { return GetRaw(stat); }
    int32_t GetAttribute(int32_t stat) const { return GetRaw(stat); }

    int32_t MaxHealth() const;
    int32_t MaxStamina() const;
    int32_t MaxMagic() const;
    // Pools clamped to 0..maximum; the gauges are refreshed.
    void SetHealth(int32_t value);
    void SetSecondPool(int32_t value);
    void SetMagic(int32_t value);
    // The pools rebuilt from the attributes: factor x their maxima.
    void Rescale(double factor);
    // Counts the timed effects down; those that run out end.
    void UpdateEffects(int32_t ms);

    KzCharacter* owner;
    int32_t value[kStatCount] = {};
    int32_t maxHealthOverride = 0; // > 0: the health maximum
    KzTimedEffect effects[kEffectCount];

protected:
    void SetPool(int32_t stat, int32_t v, int32_t max);
};
