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
    static constexpr int32_t kEquipSlots = 5;
    // The property that carries what a hero wears: the five equipped item
    // ids (weapon, second hand, body armour, head, accessory; 0 none) as
    // int32 each, through message 19 in a network game.
    static constexpr int32_t kEquipmentProperty = 257;
    // The property that carries a hero's gauges: current health, stamina and
    // magic, then their maxima, as int32 each.
    static constexpr int32_t kGaugeProperty = 258;
    static constexpr int32_t kGaugeValues = 6;

    // Links itself into the network manager's player list.
    KzPlayerCharacter(int32_t id, int32_t kind, const char* name, int32_t playerId);

    // Property 256 sets the effect mask: the effects whose bits it clears
    // end. Property 257 takes what the hero wears (ids that name no
    // equipment count as none) and dresses its body in the room; 258 the
    // gauges. The rest as the combatant's.
    void ApplyProperty(int32_t code, int32_t length, const uint8_t* data) override;
    // The same as SetPlayerSpellEffect.
    void SetSpellEffect(int32_t spell, int32_t on) override;

    static constexpr int32_t kEffectMaskProperty = 256;

    // Dresses the body in what the hero wears, when it has a body in a room.
    void DressModel();
    // The gauge of a pool (0 health, 1 stamina, 2 magic) as the hero's own
    // machine last told it: current value and maximum.
    int32_t GaugeValue(int32_t pool) const { return pool >= 0 && pool < 3 ? gauges[pool] : 0; }
    int32_t GaugeMaximum(int32_t pool) const { return pool >= 0 && pool < 3 ? gauges[3 + pool] : 0; }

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
    int32_t equipment[kEquipSlots] = {};
    int32_t gauges[kGaugeValues] = {}; // replicated: current values, then maxima

    // The operations scene modules call, in slot order after the
    // combatant's.
    // Shows or ends a spell's lasting effect and keeps its bit of the effect
    // mask (KzSpellEffectBit); ending one sends the mask (property 256).
    // Spells without such an effect change nothing.
    virtual void SetPlayerSpellEffect(int32_t spell, int32_t on);

protected:
    void ModelMade() override;
};
