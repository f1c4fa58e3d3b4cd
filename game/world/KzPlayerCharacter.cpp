#include "game/world/KzPlayerCharacter.h"

#include "game/net/KzNetMgr.h"

KzPlayerCharacter::KzPlayerCharacter(int32_t id, int32_t kind, const char* name, int32_t playerId)
    : KzCombatant(id, kind, name), playerId(playerId) {
    if (gKzNetMgr != nullptr) {
        gKzNetMgr->players.Append(&netLink);
    }
}

void KzPlayerCharacter::ApplyProperty(int32_t code, int32_t length, const uint8_t* data) {
    if (code != kEffectMaskProperty) {
        KzCombatant::ApplyProperty(code, length, data);
        return;
    }
    effectMask = static_cast<uint32_t>(KzPropertyInt(length, data));
    int32_t count = 0;
    const int32_t* spells = KzSpellsWithEffects(&count);
    for (int32_t bit = 0; bit < count; ++bit) {
        if ((effectMask & (1u << bit)) == 0) {
            KzCharacter::SetSpellEffect(spells[bit], 0);
        }
    }
}

void KzPlayerCharacter::SetSpellEffect(int32_t spell, int32_t on) {
    SetPlayerSpellEffect(spell, on);
}

void KzPlayerCharacter::SetPlayerSpellEffect(int32_t spell, int32_t on) {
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
