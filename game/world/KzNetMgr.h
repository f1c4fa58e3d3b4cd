// The network manager as the world sees it: replicated object properties and
// world messages go through it. Until network play exists this is an empty
// stand-in: no network game is running, so every message is applied on this
// machine at once by its sender, a typed game message sent to this player
// or to the room goes straight to its receiver (so that single play takes
// the same road as a network game), and the start screens' network choices
// and the players' texts and pings go nowhere.
#pragma once

#include <cstdint>
#include <vector>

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

    // The start screens' choices.
    // Marks a session as running, as its host (1) or a client (0); the
    // stand-in runs none.
    virtual void SetHost(int32_t host) { (void)host; }
    // flag 0: a game without network begins (the network state is reset and
    // hero creation opens in mode 0); flag 1: a loaded game goes on alone.
    virtual void BeginSingle(int32_t flag) {
        single = 1;
        if (flag == 0) {
            isHost = 0;
            playerIndex = 0;
            remoteHeroes.clear();
            if (openHeroCreation != nullptr) {
                openHeroCreation(0);
            }
        }
    }
    // A game from the online lobby: 0 ends the program, 1 or 2 go back to
    // the start screen (the stand-in has no lobby).
    virtual int32_t StartLobbyGame() { return 1; }
    // The host (mode 1) or join (mode 2) page once the hero is made; 0 when
    // there is none to show (the stand-in).
    virtual int32_t ShowSessionPage(int32_t mode) {
        (void)mode;
        return 0;
    }
    // Message 3 with the zero-terminated text to a player (0: every player).
    virtual void SendText(const char* text, int32_t player) { (void)text, (void)player; }
    // A ping to a player; its reply stores the time in the remote hero.
    virtual void SendPing(int32_t player) { (void)player; }
    // Leaves the network game and returns to the start screen.
    virtual void EndSession() {}

    int32_t single = 0;      // 1 for a game without network
    int32_t isHost = 0;      // this machine hosts the session
    int32_t playerIndex = 0; // among the players; the bedroom is room 260 plus it
    int32_t playerId = 0;    // this machine's player
    // The other players' heroes in list order (owned by the world).
    std::vector<KzPlayerCharacter*> remoteHeroes;
    int32_t playersPage = 0; // 1 while a players page exists
    // How hero creation opens (set by the interface): mode 0 a single game,
    // 1 host, 2 join.
    void (*openHeroCreation)(int32_t mode) = nullptr;

private:
    Receiver receivers[kMessageTypes] = {};
};

// The one network manager (null: no network game).
extern KzNetMgr* gKzNetMgr;

// True while messages go out to other players.
inline bool KzNetworkGame() {
    return gKzNetMgr != nullptr && gKzNetMgr->IsNetworkGame();
}
