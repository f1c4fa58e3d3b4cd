#include "game/world/KzPlayerCharacter.h"

#include "game/net/KzNetMgr.h"

namespace {

constexpr uint32_t kPlayerEffectProperty = 256;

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
