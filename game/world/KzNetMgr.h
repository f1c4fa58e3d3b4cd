// The network manager as the world sees it: replicated object properties and
// world messages go through it. Until network play exists this is an empty
// stand-in: no network game is running, so every message is applied on this
// machine at once by its sender, and a typed game message sent to this
// player or to the room goes straight to its receiver, so that single play
// takes the same road as a network game.
#pragma once

#include <cstdint>

class KzPlayerCharacter;

class KzNetMgr {
public:
    // Whom Send sends to: a player id, or these.
    static constexpr int32_t kToAll = 0;
    static constexpr int32_t kToHost = 1;
    static constexpr int32_t kToRoom = -3;
    static constexpr int32_t kMessageTypes = 29;

    // A message's receiver on this machine: the sender's player id and the
    // whole message (its type at offset 0).
    using Receiver = void (*)(int32_t sender, const uint8_t* message, int32_t length);

    virtual ~KzNetMgr() = default;
    // True while a network game runs; senders then wait for the host's echo.
    virtual bool IsNetworkGame() const { return false; }
    // Network message 19: a replicated property (code, length bytes of data).
    virtual void SendObjectMessage(int32_t objectId, int32_t code, int32_t length, const void* data) {
        (void)objectId, (void)code, (void)length, (void)data;
    }
    // World messages 12 to 18 as built by the world manager's senders.
    virtual void SendWorldMessage(int32_t message, int32_t length, const void* data) {
        (void)message, (void)length, (void)data;
    }
    // Sends a game message of length bytes; it writes the type into the
    // first four bytes. One to this player or to the room is dispatched here
    // at once.
    virtual void Send(int32_t to, int32_t type, int32_t reliable, uint8_t* message, int32_t length);
    // The single receiver of game messages 0-28 (the registered one of the
    // type; nothing for a type without one or a message shorter than its
    // type).
    virtual void Dispatch(int32_t sender, int32_t type, const uint8_t* message, int32_t length);
    // The hero of a player id (here only this player's own, the current
    // hero), or null.
    virtual KzPlayerCharacter* PlayerHero(int32_t player);

    void SetReceiver(int32_t type, Receiver receiver);

    int32_t ownPlayerId = kToHost; // a game without network is its own host

private:
    Receiver receivers[kMessageTypes] = {};
};

// The one network manager (null: no network game).
extern KzNetMgr* gKzNetMgr;

// True while messages go out to other players.
inline bool KzNetworkGame() {
    return gKzNetMgr != nullptr && gKzNetMgr->IsNetworkGame();
}
