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

    // Shows or hides a spell's effect; hiding sends the effect mask
    // (property 256).
    void SetPlayerSpellEffect(int32_t spell, int32_t on);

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
};
