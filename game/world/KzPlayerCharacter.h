// The base of the heroes of the players: the fields the network code keeps
// with a player.
#pragma once

#include "game/world/KzCombatant.h"

class KzPlayerCharacter;

// A player's place in the network manager's player list (the character's
// own list node holds its place in its room's list).
class KzNetLink : public KzListNode {
public:
    explicit KzNetLink(KzPlayerCharacter* player) : player(player) {}
    KzPlayerCharacter* const player;
};

class KzPlayerCharacter : public KzCombatant {
public:
    // Links itself into the network manager's player list.
    KzPlayerCharacter(int32_t id, int32_t kind, const char* name, int32_t playerId);

    // Property 256 sets the effect mask: the effects whose bits it clears
    // end.
    void ApplyProperty(int32_t code, int32_t length, const uint8_t* data) override;
    // The same as SetPlayerSpellEffect.
    void SetSpellEffect(int32_t spell, int32_t on) override;

    static constexpr int32_t kEffectMaskProperty = 256;

    int32_t playerId;
    int32_t currentRoom = 0;
    int32_t roomLead = 0;
    int32_t worldTransfer = 0;
    int32_t transferCounter = 0;
    int32_t transferRoom = 0;
    void* transferCursor = nullptr;
    int32_t pingTime = 0;
    void* attachedEffect = nullptr;
    uint32_t effectMask = 0;
    KzNetLink netLink{this};

    // The operations scene modules call, in slot order after the
    // combatant's.
    // Shows or ends a spell's lasting effect and keeps its bit of the effect
    // mask (KzSpellEffectBit); ending one sends the mask (property 256).
    // Spells without such an effect change nothing.
    virtual void SetPlayerSpellEffect(int32_t spell, int32_t on);
};
