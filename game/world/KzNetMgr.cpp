/*
 * Delivers typed messages on this machine through a table of receivers indexed by type. Send
 * stamps the type into the caller's buffer, then dispatches what is meant for this player or the
 * room.
 */
#include "game/world/KzNetMgr.h"

#include "game/frame/KzGame.h"
#include "game/world/KzHero.h"

void KzNetMgr::Send(int32_t to, int32_t type, int32_t, uint8_t* message, int32_t length) {
    if (message == nullptr || length < 4) {
        return;
    }
    // Lowest byte first on any machine: type 5 becomes 5, 0, 0, 0.
    for (int i = 0; i < 4; ++i) {
        message[i] = static_cast<uint8_t>(static_cast<uint32_t>(type) >> (8 * i));
    }
    if (to == ownPlayerId || to == kToRoom) {
        Dispatch(ownPlayerId, type, message, length);
    }
}

void KzNetMgr::Dispatch(int32_t sender, int32_t type, const uint8_t* message, int32_t length) {
    // The range test must come before the table is indexed.
    if (type < 0 || type >= kMessageTypes || receivers[type] == nullptr || message == nullptr || length < 4) {
        return;
    }
    receivers[type](sender, message, length);
}

KzPlayerCharacter* KzNetMgr::PlayerHero(int32_t player) {
    return player == ownPlayerId && gKzGame != nullptr ? gKzGame->hero : nullptr;
}

void KzNetMgr::SetReceiver(int32_t type, Receiver receiver) {
    if (type >= 0 && type < kMessageTypes) {
        receivers[type] = receiver;
    }
}
