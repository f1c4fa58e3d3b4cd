// The network manager as the world sees it: replicated object properties and
// world messages go through it. Until network play exists this is an empty
// stand-in: no network game is running, so every message is applied on this
// machine at once by its sender.
#pragma once

#include <cstdint>

class KzNetMgr {
public:
    virtual ~KzNetMgr() = default;
    // True while a network game runs; senders then wait for the host's echo.
    virtual bool IsNetworkGame() const { return false; }
    // Network message 19: a replicated property (code, length bytes of data).
    virtual void SendObjectMessage(int32_t objectId, int32_t code, int32_t length, const void* data) {
        (void)objectId, (void)code, (void)length, (void)data;
    }
    // A typed game message to a player (0 all, 1 the host); the body starts
    // with its 4-byte type. 0 when sent.
    virtual int32_t Send(int32_t to, int32_t type, int32_t reliable, const void* body, int32_t length) {
        (void)to, (void)type, (void)reliable, (void)body, (void)length;
        return 0;
    }
    // This player's slot in the session.
    virtual int32_t LocalPlayer() const { return 0; }
    // The other players whose heroes are in the room.
    virtual int32_t CountPlayersInRoom(int32_t room) const {
        (void)room;
        return 0;
    }
    // World messages 12 to 18 as built by the world manager's senders.
    virtual void SendWorldMessage(int32_t message, int32_t length, const void* data) {
        (void)message, (void)length, (void)data;
    }
};

// The one network manager (null: no network game).
extern KzNetMgr* gKzNetMgr;

// True while messages go out to other players.
inline bool KzNetworkGame() {
    return gKzNetMgr != nullptr && gKzNetMgr->IsNetworkGame();
}
