#include "game/world/KzMonster.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int32_t kRegrowAnimation = 25;

} // namespace

KzMonster::KzMonster(int32_t id, int32_t monsterKind, const char* name)
    : KzCombatant(id, 2, name), stats(this) {
    // The kind is also the model it is drawn as (and whose loot it gives).
    typeCode = monsterKind;
    modelNumber = monsterKind;
    // Middling attributes and full pools, as a new hero's: a fresh monster
    // stands and fights until a room makes it stronger, weaker or hurt.
    for (int32_t n = 0; n < KzStats::kAttributeCount; ++n) {
        stats.value[n] = kStartAttribute;
    }
    stats.Rescale(1.0);
}

void KzMonster::Save(KzByteWriter& out) const {
    KzCombatant::Save(out);
    for (int32_t v : stats.value) {
        out.I32(v);
    }
    out.I32(stats.maxHealthOverride);
    out.I32(inPlay);
    out.I32(fightState);
    out.I32(looted);
}

bool KzMonster::Load(KzByteReader& in) {
    if (!KzCombatant::Load(in)) {
        return false;
    }
    // Attributes beyond their range would overflow the pool maxima built from them.
    for (int32_t n = 0; n < KzStats::kStatCount; ++n) {
        const int32_t v = in.I32();
        if (v < 0 || (n < KzStats::kAttributeCount && v > KzStats::kMaxValue)) {
            return false;
        }
        stats.value[n] = v;
    }
    stats.maxHealthOverride = in.I32();
    inPlay = in.I32();
    const int32_t state = in.I32();
    fightState = state == kEngaged ? 0 : state; // a fight does not survive the saved game
    // A creature searched once is never searched again.
    looted = in.I32();
    return in.Ok() && (looted == 0 || looted == 1);
}

void KzMonster::SetBaseValue(int32_t n, int32_t v, int32_t add) {
    if (n < 0 || n >= KzStats::kAttributeCount) {
        return;
    }
    const int64_t sum = int64_t{stats.value[n]} + v;
    stats.SetStat(n, add == 1 ? static_cast<int32_t>(std::clamp<int64_t>(sum, 0, KzStats::kMaxValue)) : v);
    stats.Rescale(1.0);
}

void KzMonster::RegrowHead(int32_t head) {
    const int32_t most = headCount > 0 ? headCount : kMostHeads;
    if (head < -1 || head >= most) {
        return;
    }
    for (int32_t h = 0; h < headCount; ++h) {
        if (head == -1 || h == head) {
            headOn[h] = 1;
        }
    }
    attackCountdown = attackInterval;
    PlayAnimation(kRegrowAnimation, head < 0 ? 0 : head);
}
