/*
 * Keeps a character's numbers within bounds and reaches the game around them through one
 * replaceable rules host. Pool changes end in SetPool, which clamps to the given maximum and then
 * refreshes the gauges. The maxima are computed from the raw attributes on every call, so a
 * changed attribute shows in a pool only when that pool is next set.
 */
#include "game/world/KzStats.h"

#include "game/frame/KzGame.h"
#include "game/world/KzAttack.h"
#include "game/world/KzCharacter.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

KzRulesHost gDefaultRules;
KzRulesHost* gRules = nullptr;

} // namespace

int32_t KzRulesHost::Random(int32_t n) {
    return gKzGame != nullptr ? gKzGame->Random(n) : 0;
}

KzRulesHost& KzRules() {
    return gRules != nullptr ? *gRules : gDefaultRules;
}

// The host is not owned here: the replaced one is handed back undeleted, so a caller can put it
// back later.
KzRulesHost* KzSetRules(KzRulesHost* host) {
    KzRulesHost* previous = gRules;
    gRules = host;
    return previous;
}

int32_t KzStats::ToInt(double v) {
    // NaN is caught first because clamp would let it through and converting it to an integer is
    // undefined.
    return std::isnan(v) ? 0 : static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

KzStats::KzStats(KzCharacter* owner) : owner(owner) {}

KzStats::~KzStats() = default;

int32_t KzStats::MaxHealth() const {
    // With a0 = 50 and a3 = 100 this is 250 / 3 = 83. Worn items play no part, since raw values
    // are used.
    return maxHealthOverride > 0 ? maxHealthOverride : (value[0] + 2 * value[3]) / 3;
}

int32_t KzStats::MaxStamina() const {
    return (value[2] + value[3]) / 2;
}

int32_t KzStats::MaxMagic() const {
    return value[kMagicSkill] != 0 ? (value[1] + 2 * value[kMagicSkill]) / 3 : 0;
}

void KzStats::SetPool(int32_t stat, int32_t v, int32_t max) {
    // The inner max keeps the upper bound from falling below 0, which clamp does not allow.
    value[stat] = std::clamp(v, 0, std::max(0, max));
    KzRules().UpdateGauges(owner);
}

void KzStats::SetHealth(int32_t v) {
    SetPool(kHealth, v, MaxHealth());
}

void KzStats::SetSecondPool(int32_t v) {
    SetPool(kStamina, v, MaxStamina());
}

void KzStats::SetMagic(int32_t v) {
    SetPool(kMagic, v, MaxMagic());
}

void KzStats::UseStamina(int32_t amount, int32_t) {
    SetSecondPool(value[kStamina] - amount);
}

void KzStats::Rest(double days) {
    // Written as a negation so that NaN returns here too.
    if (!(days > 0.0)) {
        return;
    }
    SetHealth(ToInt(value[kHealth] + days * MaxHealth()));
    // Stamina comes back at eight times its maximum per day: with a maximum of 100, three hours
    // (0.125 days) give 100 points, while health at the same maximum gains 12.5 before rounding.
    SetSecondPool(ToInt(value[kStamina] + days * 8.0 * (value[2] + value[3]) / 2.0));
    if (value[kMagicSkill] != 0) {
        SetMagic(ToInt(value[kMagic] + days * MaxMagic()));
    }
}

void KzStats::Rescale(double factor) {
    SetHealth(ToInt(factor * MaxHealth()));
    SetSecondPool(ToInt(factor * MaxStamina()));
    SetMagic(ToInt(factor * MaxMagic()));
}

int32_t KzStats::GetRaw(int32_t stat) const {
    return stat >= 0 && stat < kStatCount ? value[stat] : 0;
}

int32_t KzStats::GetStat(int32_t stat) const {
    if (stat < 0 || stat >= kAttributeCount) {
        return GetRaw(stat);
    }
    // What the hero wears changes the hero's own attributes only (the
    // statistics of hero creation and of other players' heroes have none).
    const bool hero = owner != nullptr && owner->kind == 0;
    // A modifier of -40 on a value of 30 gives 0, not -10.
    return std::max(0, value[stat] + (hero ? KzRules().StatModifier(stat) : 0));
}

void KzStats::SetStat(int32_t stat, int32_t v) {
    switch (stat) {
    case kHealth:
        SetHealth(v);
        break;
    case kStamina:
        SetSecondPool(v);
        break;
    case kMagic:
        SetMagic(v);
        break;
    default:
        if (stat >= 0 && stat < kAttributeCount) {
            value[stat] = std::clamp(v, 0, kMaxValue);
        }
    }
}

void KzStats::AddTimedEffect(int32_t key, int32_t duration) {
    if (key == 0) {
        return;
    }
    KzTimedEffect* free = nullptr;
    for (KzTimedEffect& e : effects) {
        // The search goes on past a free record, since the key may sit behind it and must not be
        // entered twice. With all records taken, a new key is dropped.
        if (e.key == key) {
            e.remaining = duration;
            if (duration <= 0) {
                e = KzTimedEffect{};
            }
            return;
        }
        if (e.key == 0 && free == nullptr) {
            free = &e;
        }
    }
    if (duration > 0 && free != nullptr) {
        *free = KzTimedEffect{key, duration};
    }
}

int32_t KzStats::HasEffect(int32_t key) const {
    return key != 0 && std::any_of(std::begin(effects), std::end(effects),
                                   [key](const KzTimedEffect& e) { return e.key == key; });
}

void KzStats::UpdateEffects(int32_t ms) {
    for (KzTimedEffect& e : effects) {
        if (e.key != 0 && (e.remaining -= ms) <= 0) {
            e = KzTimedEffect{};
        }
    }
}

int32_t KzStats::UseSkill(int32_t skill, int32_t difficulty, int32_t bonus) {
    const int32_t v = GetStat(skill);
    if (v == 0) {
        return 0;
    }
    if (difficulty < 1) {
        difficulty = 100 + KzRules().Random(400);
    }
    TrainSkill(skill, 1);
    // The value was read before the training, so a gain counts from the next use on. The sum is
    // 64-bit so that a large bonus cannot overflow.
    return int64_t{v} + bonus >= difficulty ? 1 : 0;
}

int32_t KzStats::RaiseSkill(int32_t skill, int32_t v) {
    if (skill < 0 || skill >= kAttributeCount) {
        return 0;
    }
    if (value[skill] < v) {
        SetStat(skill, v);
    }
    // Read again because SetStat clamps: raising 900 to 1200 returns 1000.
    return value[skill];
}

int32_t KzStats::MaxLoad() const {
    return 2400 + 30 * GetStat(0);
}

int32_t KzStats::TakeDamage(const KzAttackRecord& attack) {
    // An attack of the whole kind takes exactly the current health, which leaves 0 whatever its
    // strength field says.
    const int32_t strength = attack.kind == kKzAttackWhole ? value[kHealth] : attack.strength;
    SetHealth(ToInt(static_cast<double>(value[kHealth]) - strength));
    return value[kHealth];
}

void KzStats::PassHours(double hours, int32_t) {
    if (hours > 0.0) {
        Rest(hours / 24.0);
    }
}
