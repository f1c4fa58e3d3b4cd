// The network session manager: whether a session runs and whether this
// machine hosts it, the own player id and slot, the player records (the
// network part of every KzPlayerCharacter) and the listeners. It routes every
// typed game message to its own dispatcher, to one player, to all or to the
// sender's room, polls the carrier once a frame, turns the carrier's
// notifications into joining and leaving players, sends the host's periodic
// status and streams the world to each newly joined player.
//
// Messages are little-endian records that begin with their int32 type;
// KzNetMessages.h has their layouts. Every message is checked against its
// layout, its sender and its rooms before a receiver sees it.
#pragma once

#include "game/frame/KzList.h"
#include "game/frame/KzVector.h"
#include "game/world/KzPlayerCharacter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KzWorldObject;
class KzItemObject;
class KzWorldHost;
class PlatCarrier;
class Sound;

// A listener of message types above 28 (and of 28 after its own handling).
// It links itself into the manager's listener list on construction.
class KzNetListener : public KzListNode {
public:
    KzNetListener();
    ~KzNetListener() override;
    void Unlink() override;
    // True when the message was consumed.
    virtual bool OnMessage(int32_t sender, int32_t type, const uint8_t* message) = 0;
    // The same with the length that arrived, for listeners that check it.
    virtual bool OnMessageOfLength(int32_t sender, int32_t type, const uint8_t* message, int32_t length) {
        (void)length;
        return OnMessage(sender, type, message);
    }
    virtual void PlayerRemoved(KzPlayerCharacter* record) { (void)record; }
    virtual void PlayerAdded(KzPlayerCharacter* record) { (void)record; }
};

// The open session screen (host or join), as the manager drives it.
class KzSessionScreen {
public:
    virtual ~KzSessionScreen() = default;
    virtual void AddRow(KzPlayerCharacter* record) = 0;
    virtual void RemoveRow(KzPlayerCharacter* record) = 0;
    virtual void SetRowText(KzPlayerCharacter* record, const char* text) = 0;
    // The number of world objects the rows' bars run to.
    virtual int32_t TotalObjects() const = 0;
    virtual void SetTotalObjects(int32_t total) = 0;
};

// The online lobby's glue, as the manager drives a session the lobby
// started: its messages, its players, and the end of its game.
class KzNetLobbyLink {
public:
    struct Player {
        int32_t id;
        std::string name;
    };
    virtual ~KzNetLobbyLink() = default;
    // 3 when the lobby has a game (isHost set), else 2.
    virtual int32_t Start(int32_t& isHost) = 0;
    virtual int32_t EndGame(int32_t& isHost) = 0;
    virtual void GetOwnPlayer(int32_t& id, std::string& name) = 0;
    // The other players; the host is told of them by notifications as well.
    virtual std::vector<Player> Players() = 0;
    // 1 with the next message (sender 0: a notification in the carrier's
    // records), 0 when nothing waits.
    virtual int32_t Receive(int32_t& sender, uint8_t* buffer, int32_t size, int32_t& length) = 0;
    // Frees the name of a create-player notification that Receive gave.
    virtual void FreeName(const char* name) = 0;
    virtual void Send(int32_t to, int32_t reliable, const uint8_t* buffer, int32_t length) = 0;
    virtual void Service() = 0;
};

// What the manager needs of the interface and the rooms, filled in by them;
// a null entry is skipped.
struct KzNetFront {
    // Texts of the interface's message tree by noun.
    const char* (*interfaceText)(int32_t noun) = nullptr;
    void (*showCaption)(const char* text, const KzVector& colour) = nullptr;
    void (*showNarration)(const char* text, const KzVector& colour) = nullptr;
    void (*playSound)(int32_t sound) = nullptr;
    void (*switchScreen)(int32_t screen) = nullptr;
    void (*showHeroCreation)(int32_t mode) = nullptr;
    // The host or join page for hero creation's mode 1 or 2; 0 when none
    // is shown.
    int32_t (*showSessionPage)(int32_t mode) = nullptr;
    void (*showHostLeft)() = nullptr;
    // The notice of a connection to the host that ended without its leave.
    void (*showConnectionLost)() = nullptr;
    void (*showVersionPage)(const char* text) = nullptr;
    // Closes the join session screen and enters the game world (message 6).
    void (*startPlay)() = nullptr;
    // The current room's module operations.
    void (*roomLead)() = nullptr;
    void (*netCharacterCreated)(KzWorldObject* character) = nullptr;
    // This player took an item object (message 11, mode 0 or 1): the text,
    // the sound or effect, the inventory and the room.
    void (*itemTaken)(KzItemObject* item, int32_t mode, KzPlayerCharacter* taker) = nullptr;
    void (*requestRoomChange)(int32_t room, int32_t entry, int32_t value, int32_t flag) = nullptr;
    // The model object's motion controller takes a low command.
    void (*lowCommand)(KzWorldObject* object, int32_t code, int32_t argument) = nullptr;
    // Builds a carrier for a host or join page (tests hand in their own).
    std::unique_ptr<PlatCarrier> (*makeCarrier)() = nullptr;
    // The lobby's glue, made when the program was started by the lobby.
    std::unique_ptr<KzNetLobbyLink> (*makeLobby)() = nullptr;
};

class KzNetMgr {
public:
    static constexpr int32_t kToAll = 0;
    static constexpr int32_t kToHost = 1;
    static constexpr int32_t kToRoom = -3;
    static constexpr int32_t kSinglePlayer = -2;
    static constexpr int32_t kHostPlayer = 1;
    static constexpr int32_t kSlots = 8;
    static constexpr int32_t kMessageTypes = 29;
    static constexpr int32_t kBufferSize = 1024;
    static constexpr int32_t kVersion = 256;
    static constexpr int32_t kStatusInterval = 30000;
    static constexpr int32_t kTransferPerFrame = 4;

    // A receiver of a message type on this machine: the sender's id and the
    // whole message (its type at 0), already checked against its layout.
    using Receiver = void (*)(int32_t sender, const uint8_t* message, int32_t length);

    // The operations scene modules call, in slot order.
    // Player records (the own hero included) in the room.
    virtual int32_t CountPlayersInRoom(int32_t room);
    // Message 24 to the room: a model object's place.
    virtual void SendRoomEffect(KzWorldObject* object);
    // The record of a player id (the own hero's too), or null.
    virtual KzPlayerCharacter* FindPlayer(int32_t playerId) const;

    KzNetMgr();
    // After the operations, so that they keep their slots.
    virtual ~KzNetMgr();
    KzNetMgr(const KzNetMgr&) = delete;
    KzNetMgr& operator=(const KzNetMgr&) = delete;

    bool IsNetworkGame() const { return sessionRunning != 0; }

    void BeginSingle(int32_t useCurrentHero);
    // A network session of this player alone, hosted here without a carrier:
    // rooms take their network paths, and what is sent to the host or to all
    // reaches this machine (tests and tvx5 --network-game).
    void BeginLoneHost();
    void SetHost(int32_t host);
    // 2: the lobby failed (back to start screen 0); 3: a lobby session runs.
    int32_t StartLobbyGame();
    void BeginLobbySession(int32_t host);
    void EndSession();
    void LeaveSession(int32_t playerId);
    // The host or join page after hero creation in mode 1 or 2; 0 when none.
    int32_t ShowSessionPage(int32_t mode);

    // Calls body(record) for every player record in list order; the body may
    // remove the record it is given.
    template <typename F> void ForEachPlayer(F&& body) const;
    void AddPlayer(KzPlayerCharacter* record);
    // On the host with its session screen open: the player's row, its world
    // transfer and message 7 (or, with every bedroom taken, its leave).
    void WelcomePlayer(KzPlayerCharacter* record);
    void RemovePlayer(KzPlayerCharacter* record);
    void Poll();

    // buffer holds the whole message, its first four bytes overwritten with
    // the type before it leaves this machine; length counts them.
    void Send(int32_t to, int32_t type, int32_t reliable, uint8_t* buffer, int32_t length);
    // The single receiver of game messages (length: what arrived).
    void Dispatch(int32_t sender, int32_t type, const uint8_t* buffer, int32_t length);
    void ShowChatLine(KzPlayerCharacter* record, const char* text);
    void SetReceiver(int32_t type, Receiver receiver);

    // Message builders.
    void SendPing(int32_t player);
    void SendText(const char* text, int32_t to);
    void SendStatus(int32_t to, int32_t reliable);
    void SendWorld12(int32_t room, int32_t id, int32_t mode);
    void SendWorld13(int32_t room, int32_t kind, const char* name, int32_t entry, int32_t arrival);
    void SendWorld14(int32_t id, int32_t room, int32_t kind, const char* name, int32_t entry,
                     int32_t arrival);
    void SendWorld15(int32_t room, int32_t item, int32_t entry, int32_t quantity, int32_t arrival);
    void SendWorld16(int32_t room, int32_t item, const KzVector& position, double m1, double m2, double m3,
                     int32_t quantity, int32_t arrival);
    void SendWorld17(int32_t room, int32_t id, int32_t item, int32_t entry, int32_t quantity,
                     int32_t arrival);
    void SendWorld18(int32_t room, const KzVector& position, int32_t value);
    void SendObjectMessage(int32_t id, int32_t code, int32_t length, const void* data);
    void SendRoomEffect2(KzWorldObject* object, int32_t code, int32_t argument);
    void SendStats();

    // The current room's host (the world's), or null while none is loaded,
    // and its number (-1 then).
    static KzWorldHost* RoomHost();
    static int32_t CurrentRoom();

    // Fields, in the order of the system.
    std::unique_ptr<PlatCarrier> carrier;  // none until a host or join page makes one
    std::unique_ptr<KzNetLobbyLink> lobby; // in lobby mode, in place of the carrier
    int32_t sessionRunning = 0;
    int32_t lobbyMode = 0;
    uint8_t slotTaken[kSlots] = {};
    int32_t ownHeroId = 0;
    int32_t ownPlayerId = 0;
    int32_t hostPlayerId = 0;
    int32_t ownSlot = 0;
    KzList players;   // the player records, through each KzPlayerCharacter's netLink
    KzList listeners; // KzNetListener
    int32_t isHost = 1;
    int32_t hostScreenOpen = 0;
    int32_t joinScreenOpen = 0;
    int32_t playersPage = 0;
    int32_t lastStatusTime = 0;
    KzSessionScreen* screen = nullptr;
    Sound* music = nullptr;
    KzWorldObject* lastStatsObject = nullptr;

    KzNetFront front;

private:
    friend struct KzNetReceivers;
    void InstallReceivers();
    void Deliver(int32_t to, int32_t type, int32_t reliable, uint8_t* buffer, int32_t length);
    void SystemMessage(const uint8_t* buffer, uint32_t size, bool& stop);
    // The next message from the carrier or the lobby into buffer (size in
    // and out); false when nothing waits.
    bool ReceiveNext(int32_t& from, uint8_t* buffer, uint32_t& size);
    void TransferWorld(KzPlayerCharacter& record);
    // Message 10 of an object (false when its state would not fit a message).
    bool SendObject(int32_t to, int32_t room, KzWorldObject& object, int32_t arrival);
    void SendToOthers(int32_t type, uint8_t* buffer, int32_t length);
    int32_t TakeSlot();

    Receiver receivers[kMessageTypes] = {};
};

template <typename F> void KzNetMgr::ForEachPlayer(F&& body) const {
    for (KzListNode* node = players.First(); node != nullptr;) {
        KzListNode* next = node->Next();
        body(static_cast<KzNetLink*>(node)->player);
        node = next;
    }
}

// The one network manager (null outside its lifetime).
extern KzNetMgr* gKzNetMgr;

// True while messages go out to other players.
inline bool KzNetworkGame() {
    return gKzNetMgr != nullptr && gKzNetMgr->IsNetworkGame();
}
