#include "game/world/KzPlayerCharacter.h"

#include "game/net/KzNetMgr.h"
#include "game/world/KzStats.h"
#include "game/world/KzWorldHost.h"

#include <algorithm>

namespace {

constexpr uint32_t kPlayerEffectProperty = 256;
// The ids a hero may wear: items, not spells.
constexpr int32_t kFirstItem = 101101;
constexpr int32_t kLastItem = 101499;

} // namespace

KzPlayerCharacter::KzPlayerCharacter(int32_t id, int32_t kind, const char* name, int32_t playerId)
    : KzCombatant(id, kind, name), playerId(playerId) {
    if (gKzNetMgr != nullptr) {
        gKzNetMgr->players.Append(&netLink);
    }
}

void KzPlayerCharacter::SetPlayerSpellEffect(int32_t spell, int32_t on) {
    const uint32_t bit = 1u << (static_cast<uint32_t>(spell) % 32u);
    if (on != 0) {
        effectMask |= bit;
    } else {
        effectMask &= ~bit;
        SendProperty(kPlayerEffectProperty, static_cast<int32_t>(effectMask));
    }
}

void KzPlayerCharacter::ApplyProperty(int32_t code, int32_t length, const uint8_t* data) {
    if (code == kGaugeProperty) {
        // From another machine: maxima within the pools' range, each value
        // within its maximum; a short record is zeros.
        for (int32_t pool = 0; pool < 3; ++pool) {
            const int32_t most = std::clamp(KzPropertyInt(length, data, 3 + pool), 0, KzStats::kMaxValue);
            gauges[3 + pool] = most;
            gauges[pool] = std::clamp(KzPropertyInt(length, data, pool), 0, most);
        }
        KzRules().UpdateGauges(this);
        return;
    }
    if (code != kEquipmentProperty) {
        KzCombatant::ApplyProperty(code, length, data);
        return;
    }
    // From another machine: a short record or an id outside the items is
    // none.
    for (int32_t slot = 0; slot < kEquipSlots; ++slot) {
        const int32_t id = KzPropertyInt(length, data, slot);
        equipment[slot] = id >= kFirstItem && id <= kLastItem ? id : 0;
    }
    DressModel();
}

void KzPlayerCharacter::DressModel() {
    if (model != nullptr) {
        model->Dress(modelNumber, equipment);
    }
}

void KzPlayerCharacter::ModelMade() {
    KzCombatant::ModelMade();
    DressModel();
}
