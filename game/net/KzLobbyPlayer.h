// One other player of a lobby game: its game player id, its name as the lobby
// gave it, and the transport peer that carries its messages.
#pragma once

#include "game/frame/KzList.h"

#include <cstdint>

class KzUdpPeer;

class KzLobbyPlayer : public KzListNode {
public:
    static constexpr int32_t kNameBytes = 52;

    int32_t playerId = 0;
    char name[kNameBytes] = {};
    KzUdpPeer* peer = nullptr;
};
