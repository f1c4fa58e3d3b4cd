/*
 * Keeps a hero's replicated state: effect mask, gauges and equipment. Local effect changes update
 * the mask, and ApplyProperty takes the same fields as they arrive from other machines, limiting
 * gauges and equipment ids to valid ranges before storing them. Equipment is kept even without a
 * body, and is put on when the model is made.
 */
#include "game/world/KzPlayerCharacter.h"

#include "game/net/KzNetMgr.h"
#include "game/world/KzStats.h"
#include "game/world/KzWorldHost.h"

#include <algorithm>

namespace {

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

void KzPlayerCharacter::SetSpellEffect(int32_t spell, int32_t on) {
    SetPlayerSpellEffect(spell, on);
}

void KzPlayerCharacter::SetPlayerSpellEffect(int32_t spell, int32_t on) {
    // A negative bit means the spell has no lasting effect, and must not reach the shifts below.
    const int32_t bit = KzSpellEffectBit(spell);
    if (bit < 0) {
        return;
    }
    if (on != 0) {
        effectMask |= 1u << bit;
        KzCharacter::SetSpellEffect(spell, 1);
    } else {
        effectMask &= ~(1u << bit);
        KzCharacter::SetSpellEffect(spell, 0);
        SendProperty(kEffectMaskProperty, static_cast<int32_t>(effectMask));
    }
}

void KzPlayerCharacter::ApplyProperty(int32_t code, int32_t length, const uint8_t* data) {
    if (code == kEffectMaskProperty) {
        effectMask = static_cast<uint32_t>(KzPropertyInt(length, data));
        int32_t count = 0;
        const int32_t* spells = KzSpellsWithEffects(&count);
        // Only cleared bits act here: with three spells and mask 5 (bits 0 and 2), the spell of
        // bit 1 is ended. Set bits are stored but start nothing.
        for (int32_t bit = 0; bit < count; ++bit) {
            if ((effectMask & (1u << bit)) == 0) {
                KzCharacter::SetSpellEffect(spells[bit], 0);
            }
        }
        return;
    }
    if (code == kGaugeProperty) {
        // From another machine: maxima within the pools' range, each value
        // within its maximum; a short record is zeros.
        for (int32_t pool = 0; pool < 3; ++pool) {
            // The maximum is limited first because it bounds the current value: a value of 80 with
            // a maximum of 50 is stored as 50.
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
        // Both ends are included: 101499 is kept, 101500 becomes 0.
        equipment[slot] = id >= kFirstItem && id <= kLastItem ? id : 0;
    }
    DressModel();
}

void KzPlayerCharacter::DressModel() {
    if (model != nullptr) {
        model->Dress(modelNumber, equipment);
    }
}

// Equipment may have arrived before there was a model to dress, so it is applied now.
void KzPlayerCharacter::ModelMade() {
    KzCombatant::ModelMade();
    DressModel();
}
