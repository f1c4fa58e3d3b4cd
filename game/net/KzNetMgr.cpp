/*
 * Runs a multiplayer session from its start to its end, and lets a single game use the same
 * message paths. Poll drains incoming messages from the lobby link or the carrier, hands game
 * messages to Dispatch and player or connection notices to SystemMessage, then lets the host send
 * the time of day and continue its world transfers. The builders in the second half lay out a
 * zeroed buffer from byte 4 on and pass it to Send, which runs the local receiver, calls Deliver
 * for remote players, or does both. Deliver fills in the type at byte 0. A joiner passes from
 * AddPlayer through WelcomePlayer to repeated TransferWorld calls, and its slot is taken when the
 * last room is done.
 */
#include "game/net/KzNetMgr.h"

#include "game/frame/GameStateBlock.h"
#include "game/frame/KzByteWriter.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzSoundMgr.h"
#include "game/frame/KzTrace.h"
#include "game/net/KzNetMessages.h"
#include "game/world/KzHero.h"
#include "game/world/KzModelObject.h"
#include "game/world/KzPlayerCharacter.h"
#include "game/world/KzRemoteHero.h"
#include "game/world/KzWorldHost.h"
#include "game/world/KzWorldMgr.h"
#include "platform/carrier/PlatCarrier.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The longest name a player record keeps (a carrier's short name).
constexpr size_t kNameMax = 63;
constexpr int32_t kLeftText = 52;   // "... has left the game."
constexpr int32_t kNoNameText = 72; // the chat line's speaker without a record
constexpr int32_t kChatSound = 60312;
const KzVector kWhite{1.0, 1.0, 1.0};
const KzVector kGreen{0.0, 1.0, 0.0};
const KzVector kYellow{1.0, 1.0, 0.0};

// Valid for nodes of the players list alone: these are the netLink members of the records, and the
// link's player pointer leads back to the record.
KzPlayerCharacter* iRecord(KzListNode* node) {
    return static_cast<KzNetLink*>(node)->player;
}

int32_t iClock() {
    return gKzGame != nullptr ? gKzGame->gameClock : 0;
}

} // namespace

// A listener made while there is no manager stays unlinked and hears of no players.
KzNetListener::KzNetListener() {
    if (gKzNetMgr != nullptr) {
        gKzNetMgr->listeners.Append(this);
    }
}

KzNetListener::~KzNetListener() {
    KzNetListener::Unlink();
}

void KzNetListener::Unlink() {
    KzListNode::Unlink();
}

KzNetMgr::KzNetMgr() {
    InstallReceivers();
}

// The carrier goes first, with its session closed while one is still running, and the records and
// listeners after it.
KzNetMgr::~KzNetMgr() {
    if (carrier != nullptr) {
        if (sessionRunning != 0) {
            carrier->Close();
        }
        carrier.reset();
    }
    // Records that a room list holds belong to the world. The others are
    // the heroes of players that never entered a room here (and a hero made
    // for a session that never began play): they go with the manager.
    ForEachPlayer([](KzPlayerCharacter* record) {
        if (record->Owner() != nullptr) {
            return;
        }
        // The game's hero may be one of these records, so its pointer is cleared before the delete
        // and nothing is left pointing at freed memory.
        if (gKzGame != nullptr && record == gKzGame->hero) {
            gKzGame->hero = nullptr;
        }
        delete record;
    });
    // Records still linked here belong to the world and live on, so their links are taken out
    // before the list itself goes.
    players.UnlinkAll();
    // The manager owns the listeners linked to it: they must come from new, and one deleted
    // earlier has to leave the list through its destructor. No PlayerRemoved call is made for the
    // players at this point.
    KzForEach<KzNetListener>(listeners, [](KzNetListener* listener) { delete listener; });
}

KzWorldHost* KzNetMgr::RoomHost() {
    return gKzWorldMgr != nullptr ? gKzWorldMgr->host : nullptr;
}

// The -1 for no loaded room fits a message's 16-bit room field: it is written as 0xffff and read
// back as -1 by KzGetI16.
int32_t KzNetMgr::CurrentRoom() {
    return RoomHost() != nullptr ? RoomHost()->RoomNumber() : -1;
}

int32_t KzNetMgr::CountPlayersInRoom(int32_t room) {
    int32_t count = 0;
    for (KzListNode* node = players.First(); node != nullptr; node = node->Next()) {
        count += iRecord(node)->currentRoom == room ? 1 : 0;
    }
    return count;
}

// Gives the first record with the id, or null. AddPlayer does not check for a second record with
// the same id, so code that creates records asks here first.
KzPlayerCharacter* KzNetMgr::FindPlayer(int32_t playerId) const {
    for (KzListNode* node = players.First(); node != nullptr; node = node->Next()) {
        if (iRecord(node)->playerId == playerId) {
            return iRecord(node);
        }
    }
    return nullptr;
}

// A single game has no session but counts as host, so requests sent to the host are dispatched on
// this machine at once and no carrier is needed.
void KzNetMgr::BeginSingle(int32_t useCurrentHero) {
    sessionRunning = 0;
    isHost = 1;
    ownPlayerId = kSinglePlayer;
    ownSlot = 0;
    KzHero* hero = gKzGame != nullptr ? gKzGame->hero : nullptr;
    if (useCurrentHero != 0) {
        if (hero != nullptr) {
            ownHeroId = hero->id;
            // A loaded hero is this machine's player from now on, so that
            // what it sends to itself reaches it.
            hero->playerId = ownPlayerId;
        }
        return;
    }
    // The id is reserved before the hero is created, so no other object of the world can be given
    // it meanwhile.
    ownHeroId = gKzWorldMgr != nullptr ? gKzWorldMgr->TakeObjectId() : 0;
    if (front.showHeroCreation != nullptr) {
        front.showHeroCreation(0);
    }
}

// Starts a running session with this machine as host, without opening a carrier or touching the
// hero creation page. Setting hostPlayerId lets Poll get past its check for an open session, which
// BeginSingle does not do.
void KzNetMgr::BeginLoneHost() {
    sessionRunning = 1;
    lobbyMode = 0;
    isHost = 1;
    ownPlayerId = kHostPlayer;
    hostPlayerId = kHostPlayer;
    ownSlot = 0;
    slotTaken[0] = 1;
    if (KzHero* hero = gKzGame != nullptr ? gKzGame->hero : nullptr) {
        hero->playerId = ownPlayerId;
        ownHeroId = hero->id;
    }
}

// The host holds slot 0 and takes its hero's id from its own world. A client starts with -1,
// because object ids for joiners are taken from the host's world and travel in the welcome
// message. hostPlayerId is left to the caller.
void KzNetMgr::SetHost(int32_t host) {
    sessionRunning = 1;
    isHost = host;
    ownSlot = 0;
    if (host != 0) {
        slotTaken[0] = 1;
        ownHeroId = gKzWorldMgr != nullptr ? gKzWorldMgr->TakeObjectId() : 0;
    } else {
        ownHeroId = -1;
    }
}

namespace {
// The lobby library's own windows show over a cleared screen; the game's
// display comes back black afterwards.
template <typename F> int32_t iWithLobbyWindows(F&& call) {
    if (gKzGame != nullptr) {
        gKzGame->ClearAndFlip();
    }
    const int32_t result = call();
    if (gKzGame != nullptr) {
        gKzGame->RestoreDisplay();
        gKzGame->ClearRect(KzRect{0, 0, 640, 480});
        gKzGame->UpdateDisplay();
    }
    return result;
}
} // namespace

// Returns 3 when a lobby game has begun and 2 when it has not, whether the link could not be made
// or its windows ended otherwise. The link is made once and kept for later calls.
int32_t KzNetMgr::StartLobbyGame() {
    if (lobby == nullptr && front.makeLobby != nullptr) {
        lobby = front.makeLobby();
    }
    if (lobby == nullptr) {
        return 2;
    }
    int32_t host = 0;
    const int32_t result = iWithLobbyWindows([this, &host] { return lobby->Start(host); });
    if (result != 3) {
        return 2;
    }
    BeginLobbySession(host);
    return 3;
}

// Needs a lobby link that has already started or restarted a game. It is entered from
// StartLobbyGame and again from EndSession when the lobby goes straight on to another game.
void KzNetMgr::BeginLobbySession(int32_t host) {
    sessionRunning = 1;
    lobbyMode = 1;
    isHost = host;
    SetHost(host);
    std::string name;
    // Fills in ownPlayerId, which the hero and the comparison with the other players below depend
    // on.
    lobby->GetOwnPlayer(ownPlayerId, name);
    hostPlayerId = kHostPlayer;
    if (KzHero* hero = gKzGame != nullptr ? gKzGame->hero : nullptr) {
        hero->playerId = ownPlayerId;
    }
    const std::vector<KzNetLobbyLink::Player> others = lobby->Players();
    // A client makes records for the players already present. The FindPlayer test keeps a player
    // that has a record from getting a second one when a new game begins in the same lobby.
    if (host == 0) {
        for (const KzNetLobbyLink::Player& other : others) {
            if (other.id != ownPlayerId && FindPlayer(other.id) == nullptr) {
                auto* remote = new KzRemoteHero(other.id);
                remote->name.assign(other.name, 0, kNameMax);
                AddPlayer(remote);
            }
        }
    }
    if (front.showHeroCreation != nullptr) {
        // The argument tells the creation page the kind of game: 0 single (from BeginSingle), 1
        // host, 2 client.
        front.showHeroCreation(host != 0 ? 1 : 2);
    }
}

int32_t KzNetMgr::ShowSessionPage(int32_t mode) {
    return front.showSessionPage != nullptr ? front.showSessionPage(mode) : 0;
}

// In a lobby game the lobby may begin another game at once. EndGame then gives 3 and the new role,
// and the return skips the way back to the front screen.
void KzNetMgr::EndSession() {
    sessionRunning = 0;
    if (lobbyMode != 0 && lobby != nullptr) {
        int32_t host = 0;
        if (iWithLobbyWindows([this, &host] { return lobby->EndGame(host); }) == 3) {
            BeginLobbySession(host);
            return;
        }
    } else if (carrier != nullptr) {
        carrier->Close();
    }
    // No session is open until a host or join page opens one again.
    hostPlayerId = 0;
    if (front.switchScreen != nullptr) {
        front.switchScreen(0);
    }
}

// Another player is not removed here but asked to leave by message. Its record stays until the
// notice that the player is gone reaches SystemMessage.
void KzNetMgr::LeaveSession(int32_t playerId) {
    if (playerId == ownPlayerId) {
        EndSession();
        return;
    }
    uint8_t message[4] = {};
    Send(playerId, kKzMsgLeave, 1, message, sizeof message);
}

void KzNetMgr::AddPlayer(KzPlayerCharacter* record) {
    if (record == nullptr) {
        return;
    }
    // A record already in the list is not linked a second time, so calling this again for it
    // leaves the list as it is.
    if (record->netLink.Owner() != &players) {
        players.Append(&record->netLink);
    }
    // Which screen is open decides the rest: a host on its waiting screen starts a world transfer,
    // a client on its joining screen just shows a row, and otherwise the listeners alone are told.
    if (isHost != 0 && hostScreenOpen != 0) {
        WelcomePlayer(record);
    } else if (isHost == 0 && joinScreenOpen != 0) {
        record->transferCounter = 0;
        if (screen != nullptr) {
            screen->AddRow(record);
        }
    }
    KzForEach<KzNetListener>(listeners, [record](KzNetListener* listener) { listener->PlayerAdded(record); });
}

// Starts the transfer but sends no objects itself: setting worldTransfer makes Poll call
// TransferWorld until the world is through. The slot is only looked for here and taken at the end
// of the transfer, so two players can both pass this test while one slot is left; TransferWorld
// therefore tests again.
void KzNetMgr::WelcomePlayer(KzPlayerCharacter* record) {
    if (std::find(std::begin(slotTaken), std::end(slotTaken), 0) == std::end(slotTaken)) {
        // Every bedroom is taken: the player cannot be given a slot.
        LeaveSession(record->playerId);
        return;
    }
    record->worldTransfer = 1;
    record->transferCounter = 0;
    record->transferRoom = 0;
    record->transferCursor = nullptr;
    if (screen != nullptr) {
        screen->AddRow(record);
    }
    // The object count goes out before any object, since the first objects are sent by a later
    // step of Poll.
    uint8_t message[8] = {};
    const int32_t total = screen != nullptr ? screen->TotalObjects()
                                            : (gKzWorldMgr != nullptr ? gKzWorldMgr->CountObjects() : 0);
    KzPut16(message, 4, total);
    Send(record->playerId, kKzMsgObjectCount, 1, message, sizeof message);
}

// The record is deleted at the end unless it is the game's hero, so a caller must not use it
// afterwards. The listeners are told first, while the record is still whole.
void KzNetMgr::RemovePlayer(KzPlayerCharacter* record) {
    if (record == nullptr) {
        return;
    }
    KzForEach<KzNetListener>(listeners,
                             [record](KzNetListener* listener) { listener->PlayerRemoved(record); });
    if ((hostScreenOpen != 0 || joinScreenOpen != 0) && screen != nullptr) {
        screen->RemoveRow(record);
    } else if (front.showCaption != nullptr) {
        const char* left = front.interfaceText != nullptr ? front.interfaceText(kLeftText) : "";
        const std::string line = record->name + (left != nullptr ? left : "");
        front.showCaption(line.c_str(), kWhite);
    }
    // A player standing in the loaded room is taken out of it before its record is deleted.
    if (record->active != 0 && RoomHost() != nullptr && record->currentRoom == CurrentRoom()) {
        record->Deactivate(RoomHost(), 1);
    }
    if (gKzGame != nullptr && gKzGame->hero == record) {
        return; // the own hero is never deleted here
    }
    delete record;
}

// A record named Player with the text hello gives "Player:  hello" in green. Without a record the
// speaker is interface text 72, or nothing when there is none, and the line is yellow. A null text
// counts as empty.
void KzNetMgr::ShowChatLine(KzPlayerCharacter* record, const char* text) {
    std::string line;
    if (record != nullptr) {
        line = record->name;
    } else if (front.interfaceText != nullptr && front.interfaceText(kNoNameText) != nullptr) {
        line = front.interfaceText(kNoNameText);
    }
    line += ":  ";
    line += text != nullptr ? text : "";
    KzTrace("chat %s", line.c_str());
    if (front.playSound != nullptr) {
        front.playSound(kChatSound);
    }
    if (front.showCaption != nullptr) {
        front.showCaption(line.c_str(), record != nullptr ? kGreen : kYellow);
    }
}

void KzNetMgr::SetReceiver(int32_t type, Receiver receiver) {
    if (type >= 0 && type < kMessageTypes) {
        receivers[type] = receiver;
    }
}

// The first four bytes of the buffer belong to the type and may be left blank by the caller; a
// length below 4 or above kBufferSize is dropped without notice. Local receivers run inside this
// call, so their effects are already in place when it returns.
void KzNetMgr::Send(int32_t to, int32_t type, int32_t reliable, uint8_t* buffer, int32_t length) {
    if (buffer == nullptr || length < 4 || length > kBufferSize) {
        return;
    }
    if (to == ownPlayerId || (to == kToHost && isHost != 0)) {
        Dispatch(ownPlayerId, type, buffer, length);
        return;
    }
    if (to == kToAll || to == kToRoom) {
        // The room is read before Dispatch, because a receiver may change the current room and the
        // message is meant for the room it was sent from.
        const int32_t room = RoomHost() != nullptr ? CurrentRoom() : 0;
        Dispatch(ownPlayerId, type, buffer, length);
        for (KzListNode* node = players.First(); node != nullptr;) {
            KzListNode* next = node->Next();
            const KzPlayerCharacter* record = iRecord(node);
            // The host gets room messages wherever it is. Sent from room 5, a message for the room
            // reaches the players in room 5 and also a host in room 7, but not another player in
            // room 7.
            if (record->playerId != ownPlayerId &&
                (to == kToAll || record->playerId == hostPlayerId || record->currentRoom == room)) {
                Deliver(record->playerId, type, reliable, buffer, length);
            }
            node = next;
        }
        return;
    }
    Deliver(to, type, reliable, buffer, length);
}

// Sends to one remote player over the lobby or the carrier and does not run a local receiver. With
// no link to send over, the message is dropped.
void KzNetMgr::Deliver(int32_t to, int32_t type, int32_t reliable, uint8_t* buffer, int32_t length) {
    KzPut32(buffer, 0, type);
    if (lobbyMode != 0) {
        if (lobby != nullptr) {
            lobby->Send(to, reliable, buffer, length);
        }
        return;
    }
    if (carrier == nullptr) {
        return;
    }
    carrier->Send(ownPlayerId, to, reliable != 0 ? kPlatSendGuaranteed : 0u, buffer,
                  static_cast<uint32_t>(length));
}

// Goes to Deliver directly, so the sender's own receiver does not run as it would with Send to
// kToAll. Delivery is always requested as reliable.
void KzNetMgr::SendToOthers(int32_t type, uint8_t* buffer, int32_t length) {
    for (KzListNode* node = players.First(); node != nullptr; node = node->Next()) {
        const int32_t id = iRecord(node)->playerId;
        if (id != ownPlayerId) {
            Deliver(id, type, 1, buffer, length);
        }
    }
}

// Fetches one message and returns false when there is none to take. On the carrier path the buffer
// must hold kBufferSize bytes, since size is set back to that after a dropped message.
bool KzNetMgr::ReceiveNext(int32_t& from, uint8_t* buffer, uint32_t& size) {
    for (;;) {
        if (lobbyMode != 0) {
            int32_t length = 0;
            if (lobby == nullptr || lobby->Receive(from, buffer, static_cast<int32_t>(size), length) == 0) {
                return false;
            }
            size = static_cast<uint32_t>(length);
            return true;
        }
        if (carrier == nullptr) {
            return false;
        }
        const int32_t result = carrier->Receive(&from, nullptr, kPlatReceiveAll, buffer, &size);
        if (result == kPlatCarrierOk) {
            return true;
        }
        // A dropped message must not end the draining, so the loop goes on to the next one. Any
        // other failure ends it. Receive works on size through a pointer, which is why the full
        // capacity has to be restored before the next try.
        if (result != kPlatCarrierDropped) {
            return false;
        }
        size = kBufferSize; // longer than any game message: not one of ours
    }
}

void KzNetMgr::Poll() {
    uint8_t buffer[kBufferSize];
    for (;;) {
        int32_t from = 0;
        // Set anew for each message, as ReceiveNext replaces it with the length received.
        uint32_t size = sizeof buffer;
        if (!ReceiveNext(from, buffer, size)) {
            break;
        }
        if (from != kPlatSystemPlayer) {
            // Anything shorter than four bytes has no type to dispatch on and is skipped.
            if (size >= 4) {
                Dispatch(from, KzGetI32(buffer, 0), buffer, static_cast<int32_t>(size));
            }
            continue;
        }
        bool stop = false;
        SystemMessage(buffer, size, stop);
        // The session is over for this player, so the messages still waiting and the host's work
        // below are left alone.
        if (stop) {
            return;
        }
    }
    if (lobbyMode != 0 && lobby != nullptr) {
        lobby->Service();
    }
    // A session runs from hero creation on, but the host has no one to
    // tell of the time, and no world to send, until its session is open.
    if (sessionRunning == 0 || hostPlayerId == 0) {
        return;
    }
    const int32_t now = iClock();
    // The status goes out unreliably, because a lost one is made good by the next after
    // kStatusInterval.
    if (isHost != 0 && now - lastStatusTime > kStatusInterval) {
        lastStatusTime = now;
        SendStatus(kToAll, 0);
    }
    if (isHost != 0) {
        // Each joiner has its own room and cursor, so several transfers move forward side by side,
        // each by one step in a call of Poll.
        for (KzListNode* node = players.First(); node != nullptr;) {
            KzListNode* next = node->Next();
            if (iRecord(node)->worldTransfer != 0) {
                TransferWorld(*iRecord(node));
            }
            node = next;
        }
    }
}

void KzNetMgr::SystemMessage(const uint8_t* buffer, uint32_t size, bool& stop) {
    if (size < 4) {
        return;
    }
    const int32_t kind = KzGetI32(buffer, 0);
    // The size is checked against the whole structure before it is copied, and it is copied rather
    // than cast because a byte buffer need not be aligned for it.
    if (kind == kPlatSysCreatePlayer && size >= sizeof(PlatSysCreatePlayer)) {
        PlatSysCreatePlayer record;
        std::memcpy(&record, buffer, sizeof record);
        const char* given = record.name.shortName != nullptr ? record.name.shortName : "";
        // The name is copied, cut to kNameMax, before FreeName gives the memory back. The freeing
        // in turn comes before the duplicate test, or an ignored notice would keep its name
        // allocated.
        const std::string name(given, strnlen(given, kNameMax));
        if (lobbyMode != 0 && lobby != nullptr && record.name.shortName != nullptr) {
            lobby->FreeName(record.name.shortName); // the lobby's glue made it for us
        }
        if (record.playerId == ownPlayerId || FindPlayer(record.playerId) != nullptr) {
            return;
        }
        auto* hero = new KzRemoteHero(record.playerId);
        hero->name = name;
        AddPlayer(hero);
    } else if (kind == kPlatSysDestroyPlayer && size >= sizeof(PlatSysDestroyPlayer)) {
        PlatSysDestroyPlayer record;
        std::memcpy(&record, buffer, sizeof record);
        // When the host goes, its record is not removed here: the front end is told and Poll
        // stops.
        if (record.playerId == hostPlayerId) {
            KzTrace("gone %d", record.playerId);
            if (front.showHostLeft != nullptr) {
                front.showHostLeft();
            }
            stop = true;
            return;
        }
        if (KzPlayerCharacter* gone = FindPlayer(record.playerId);
            gone != nullptr && gone->playerId != ownPlayerId) {
            KzTrace("gone %d", record.playerId);
            RemovePlayer(gone);
        }
    } else if (kind == kPlatSysSessionLost) {
        KzTrace("connection lost");
        if (front.showNarration != nullptr) {
            front.showNarration("Connection lost.", kYellow);
        }
        // The carrier's only link, the one to the host, is gone: nothing of
        // the session will come again, so the player is told as when the
        // host leaves. (The lobby's own notice of a lost lobby connection
        // leaves its game's transport running.)
        if (lobbyMode == 0 && isHost == 0 && front.showConnectionLost != nullptr) {
            front.showConnectionLost();
            stop = true;
        }
    }
}

// Takes the lowest free slot and marks it: with 0 and 1 taken it gives 2. The result is -1 when
// none is free.
int32_t KzNetMgr::TakeSlot() {
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        if (slotTaken[slot] == 0) {
            slotTaken[slot] = 1;
            return slot;
        }
    }
    return -1;
}

// Writes room, type, id and arrival at 4, 6, 8 and 10, and the saved state from byte 12. A state
// that does not fit behind those 12 bytes is not sent, and false is returned. With kToAll the
// sender's own receiver is not run.
bool KzNetMgr::SendObject(int32_t to, int32_t room, KzWorldObject& object, int32_t arrival) {
    KzByteWriter state;
    object.Save(state);
    if (state.Size() > static_cast<size_t>(kBufferSize - 12)) {
        return false;
    }
    uint8_t message[kBufferSize] = {};
    KzPut16(message, 4, room);
    KzPut16(message, 6, object.type);
    KzPut16(message, 8, object.id);
    KzPut16(message, 10, arrival);
    if (state.Size() != 0) {
        std::memcpy(message + 12, state.Data().data(), state.Size());
    }
    const int32_t length = 12 + static_cast<int32_t>(state.Size());
    if (to == kToAll) {
        SendToOthers(kKzMsgObject, message, length);
    } else {
        Deliver(to, kKzMsgObject, 1, message, length);
    }
    return true;
}

// Sends one step of the world: up to kTransferPerFrame objects, and none beyond the end of the
// current room. The record keeps the place between calls, so a large world does not hold up a
// single call of Poll.
void KzNetMgr::TransferWorld(KzPlayerCharacter& record) {
    int32_t sent = 0;
    while (sent < kTransferPerFrame && record.transferRoom < KzWorldMgr::kRoomCount &&
           gKzWorldMgr != nullptr) {
        const int32_t room = KzWorldMgr::kRoomNumbers[static_cast<size_t>(record.transferRoom)];
        KzList& list = gKzWorldMgr->Objects(room);
        // The cursor is the last node handled, and null means the start of the room. It is a plain
        // pointer kept between calls, so that node must still be in the room's list when the next
        // call comes.
        auto* next = static_cast<KzListNode*>(record.transferCursor);
        next = next == nullptr ? list.First() : next->Next();
        if (next == nullptr) {
            record.transferCursor = nullptr;
            ++record.transferRoom;
            // The end of a room also ends the step. An empty room thus uses up one call, and the
            // next call begins with the next room.
            break;
        }
        record.transferCursor = next;
        auto* object = static_cast<KzWorldObject*>(next);
        // Counts the objects passed, including those skipped below, so it measures the way through
        // the lists and not the messages sent.
        ++record.transferCounter;
        if (!object->IsShared() || object->GetSaveSize() == 0) {
            continue;
        }
        if (SendObject(record.playerId, room, *object, 0)) {
            ++sent;
        }
    }
    if (record.transferRoom < KzWorldMgr::kRoomCount) {
        return;
    }
    // Cleared before the welcome is built, so Poll does not come back to this player whether it
    // gets a slot or is asked to leave.
    record.worldTransfer = 0;
    // The welcome closes the transfer: time of day at 4, day at 8, version at 10, an object id
    // from this world at 12 and the slot at 14. It follows the last object.
    uint8_t message[16] = {};
    const GameStateBlock* state = gKzGame != nullptr ? gKzGame->gameState : nullptr;
    KzPutF32(message, 4, state != nullptr ? state->timeOfDay : 0.0);
    KzPut16(message, 8, state != nullptr ? state->day : 0);
    KzPut16(message, 10, kVersion);
    KzPut16(message, 12, gKzWorldMgr != nullptr ? gKzWorldMgr->TakeObjectId() : 0);
    const int32_t slot = TakeSlot();
    if (slot < 0) {
        // Every bedroom is taken: the player cannot be given a slot, so it
        // is asked to leave instead.
        LeaveSession(record.playerId);
        return;
    }
    KzPut16(message, 14, slot);
    Deliver(record.playerId, kKzMsgWelcome, 1, message, sizeof message);
}

// Builders.

void KzNetMgr::SendPing(int32_t player) {
    KzPlayerCharacter* record = FindPlayer(player);
    if (record == nullptr) {
        return;
    }
    // Storing the negated send time means that adding a later clock value gives the time passed:
    // sent at 5000 and read at 5080, -5000 + 5080 is 80. It is set before Send because a ping to
    // the own player is dispatched within that call.
    record->pingTime = -iClock();
    uint8_t message[4] = {};
    Send(player, kKzMsgPing, 1, message, sizeof message);
}

void KzNetMgr::SendText(const char* text, int32_t to) {
    uint8_t message[kBufferSize] = {};
    // Four bytes for the type and one for the closing zero leave kBufferSize - 5 for text; a
    // longer text is cut. The text "hi" fills bytes 4 and 5, the zero is at 6 and the length is 7.
    const size_t n = text != nullptr ? strnlen(text, kBufferSize - 5) : 0;
    if (n != 0) {
        std::memcpy(message + 4, text, n);
    }
    message[4 + n] = 0;
    Send(to, kKzMsgText, 1, message, static_cast<int32_t>(5 + n));
}

void KzNetMgr::SendStatus(int32_t to, int32_t reliable) {
    uint8_t message[12] = {};
    const GameStateBlock* state = gKzGame != nullptr ? gKzGame->gameState : nullptr;
    KzPutF32(message, 4, state != nullptr ? state->timeOfDay : 0.0);
    KzPut16(message, 8, state != nullptr ? state->day : 0);
    Send(to, kKzMsgStatus, reliable, message, sizeof message);
}

// Like the other SendWorld builders, this makes a request to the host: on the host, or in a single
// game, it is carried out before the call returns, while a client sends it over the link.
void KzNetMgr::SendWorld12(int32_t room, int32_t id, int32_t mode) {
    uint8_t message[12] = {};
    KzPut16(message, 4, room);
    KzPut16(message, 6, id);
    KzPut16(message, 8, mode);
    Send(kToHost, kKzMsgDeleteObject, 1, message, sizeof message);
}

namespace {
// The name field is bytes 4 to 19. At most 15 characters are copied into a zeroed message, so byte
// 19 stays zero and ends the name.
void iPutName(uint8_t* message, const char* name) {
    const size_t n = name != nullptr ? strnlen(name, 15) : 0;
    if (n != 0) {
        std::memcpy(message + 4, name, n);
    }
}
// Equals item - kKzItemOffset in 16 bits, as 30172 is 131072 - 100900. Item 100905 gives 131077,
// which is 5 after the mask.
int32_t iItem16(int32_t item) {
    return (item + 30172) & 0xffff;
}
} // namespace

void KzNetMgr::SendWorld13(int32_t room, int32_t kind, const char* name, int32_t entry, int32_t arrival) {
    uint8_t message[28] = {};
    iPutName(message, name);
    KzPut16(message, 20, room);
    KzPut16(message, 22, kind);
    KzPut16(message, 24, entry);
    KzPut16(message, 26, arrival);
    Send(kToHost, kKzMsgCreateCharacter, 1, message, sizeof message);
}

// Differs from message 13 in carrying an id chosen by the caller at 22, which moves kind, entry
// and arrival two bytes further on.
void KzNetMgr::SendWorld14(int32_t id, int32_t room, int32_t kind, const char* name, int32_t entry,
                           int32_t arrival) {
    uint8_t message[32] = {};
    iPutName(message, name);
    KzPut16(message, 20, room);
    KzPut16(message, 22, id);
    KzPut16(message, 24, kind);
    KzPut16(message, 26, entry);
    KzPut16(message, 28, arrival);
    Send(kToHost, kKzMsgCreateCharacterWithId, 1, message, sizeof message);
}

void KzNetMgr::SendWorld15(int32_t room, int32_t item, int32_t entry, int32_t quantity, int32_t arrival) {
    uint8_t message[16] = {};
    KzPut16(message, 4, room);
    KzPut16(message, 6, iItem16(item));
    KzPut16(message, 8, entry);
    KzPut16(message, 10, quantity);
    KzPut16(message, 12, arrival);
    Send(kToHost, kKzMsgCreateItem, 1, message, sizeof message);
}

void KzNetMgr::SendWorld16(int32_t room, int32_t item, const KzVector& position, double m1, double m2,
                           double m3, int32_t quantity, int32_t arrival) {
    uint8_t message[36] = {};
    // The six doubles are narrowed to 32-bit floats and fill bytes 4 to 27, so the 16-bit fields
    // begin at 28.
    const double values[6] = {position.x, position.y, position.z, m1, m2, m3};
    for (int i = 0; i < 6; ++i) {
        KzPutF32(message, 4 + 4 * i, values[i]);
    }
    KzPut16(message, 28, room);
    KzPut16(message, 30, iItem16(item));
    KzPut16(message, 32, quantity);
    KzPut16(message, 34, arrival);
    Send(kToHost, kKzMsgCreateItemAt, 1, message, sizeof message);
}

void KzNetMgr::SendWorld17(int32_t room, int32_t id, int32_t item, int32_t entry, int32_t quantity,
                           int32_t arrival) {
    uint8_t message[16] = {};
    KzPut16(message, 4, room);
    KzPut16(message, 6, id);
    KzPut16(message, 8, iItem16(item));
    KzPut16(message, 10, entry);
    KzPut16(message, 12, quantity);
    KzPut16(message, 14, arrival);
    Send(kToHost, kKzMsgPlaceItem, 1, message, sizeof message);
}

void KzNetMgr::SendWorld18(int32_t room, const KzVector& position, int32_t value) {
    uint8_t message[24] = {};
    KzPutF32(message, 4, position.x);
    KzPutF32(message, 8, position.y);
    KzPutF32(message, 12, position.z);
    // This value keeps all 32 bits, unlike the 16-bit fields of the neighbouring messages.
    KzPut32(message, 16, value);
    KzPut16(message, 20, room);
    Send(kToHost, kKzMsgCreateEffectObject, 1, message, sizeof message);
}

void KzNetMgr::SendObjectMessage(int32_t id, int32_t code, int32_t length, const void* data) {
    // Null data is accepted with length 0 alone. The length written at 10 has to match the bytes
    // that follow from 12, as the message's Sized tail demands, so both come from the same
    // argument.
    if (length < 0 || length > kBufferSize - 12 || (data == nullptr && length != 0)) {
        return;
    }
    uint8_t message[kBufferSize] = {};
    KzPut16(message, 4, CurrentRoom());
    KzPut16(message, 6, id);
    KzPut16(message, 8, code);
    KzPut16(message, 10, length);
    if (length != 0) {
        std::memcpy(message + 12, data, static_cast<size_t>(length));
    }
    Send(kToHost, kKzMsgProperty, 1, message, 12 + length);
}

namespace {
// Messages 24 and 25 share their first 36 bytes.
void iPutPlace(uint8_t* message, const KzModelObject& object) {
    const double values[6] = {object.position.x, object.position.y, object.position.z,
                              object.heading,    object.angleY,     object.angleX};
    for (int i = 0; i < 6; ++i) {
        KzPutF32(message, 4 + 4 * i, values[i]);
    }
    KzPut16(message, 28, object.region);
    // The room is the one loaded on this machine and is not read from the object, so the object is
    // expected to be in that room.
    KzPut16(message, 30, KzNetMgr::CurrentRoom());
    KzPut16(message, 32, object.id);
}
} // namespace

void KzNetMgr::SendRoomEffect(KzWorldObject* object) {
    // Objects that are not model objects have no place to send and are ignored; so is null, for
    // which the cast gives null.
    auto* model = dynamic_cast<KzModelObject*>(object);
    if (model == nullptr) {
        return;
    }
    uint8_t message[36] = {};
    iPutPlace(message, *model);
    Send(kToRoom, kKzMsgPlace, 1, message, sizeof message);
}

void KzNetMgr::SendRoomEffect2(KzWorldObject* object, int32_t code, int32_t argument) {
    auto* model = dynamic_cast<KzModelObject*>(object);
    if (model == nullptr) {
        return;
    }
    uint8_t message[40] = {};
    iPutPlace(message, *model);
    // The code takes bytes 34 and 35, which message 24 leaves zero, and the argument follows at
    // 36.
    KzPut16(message, 34, code);
    KzPut16(message, 36, argument);
    Send(kToRoom, kKzMsgPlaceAndCommand, 1, message, sizeof message);
}

// Names the own hero and its room to all players. Through kToAll the local receiver runs as well.
void KzNetMgr::SendStats() {
    uint8_t message[8] = {};
    KzPut16(message, 4, ownHeroId);
    KzPut16(message, 6, CurrentRoom());
    Send(kToAll, kKzMsgStats, 1, message, sizeof message);
}
