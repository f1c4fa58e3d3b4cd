/*
 * Runs a network game for players gathered by a lobby library that is loaded at run time. The
 * library supplies player numbers, names and addresses and reports joins, departures and chat
 * through callbacks, while the game's own data goes through the UDP transport. Start binds and
 * initializes the library, waits for the connection, registers the callbacks and starts the
 * transport; EndGame stops the transport, waits again and restarts it. Callbacks become queued
 * messages, which Receive hands out before packets from the transport, and chat lines, which
 * Service shows. One recursive lock guards the player list, the queue and the chat lines.
 */
#include "game/net/KzLobby.h"

#include "game/frame/KzExceptions.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzText.h"
#include "platform/clock/PlatClock.h"

#include <cstdlib>
#include <cstring>

namespace {

// The one lobby, for the library's plain callbacks.
KzLobby* sLobby = nullptr;

// Calls an entry point the library may lack; otherwise answers fallback.
template <typename R, typename... Params, typename... Args>
R iCall(R (*function)(Params...), R fallback, Args... args) {
    // R is deduced from both the function and the fallback, so the two types must match exactly.
    // The arguments have their own pack and convert to the library's types at the call.
    return function != nullptr ? function(args...) : fallback;
}

} // namespace

KzLobby::KzLobby(PlatClock& clock) : transport(clock), clock(clock) {
    // The callbacks carry no context pointer, so they find their object here. The newest lobby
    // takes over, and the destructor clears the pointer only if it is still its own.
    sLobby = this;
    // Only the address of this variable matters: it lies inside the program's own module, whose
    // folder is wanted.
    static const char anchor = 0;
    libraryFolder = PlatModuleFolder(&anchor);
}

KzLobby::~KzLobby() {
    // The callbacks are withdrawn first, so that the library is told to stop reporting before the
    // queue is emptied.
    Close();
    const std::lock_guard<std::recursive_mutex> hold(lock);
    queue.DeleteAll();
    if (sLobby == this) {
        sLobby = nullptr;
    }
}

void KzLobby::Bind() {
    // Never found through a search path: only the file beside the program.
    const std::string path = libraryFolder + "/" + PLAT_LOBBY_FILE;
    if (!module.Open(path)) {
        KzFatal("Could not load NEXA dll.", "");
    }
    // These names are only checked for presence. Their addresses are not kept, because game data
    // goes through the transport instead.
    const char* const carriers[] = {"SendUDPMessage", "SendUDPPointMessage", "RecvUDPMessage",
                                    "SendTCPMessage", "SendTCPPointMessage"};
    for (const char* name : carriers) {
        if (module.Symbol(name) == nullptr) {
            KzFatal("Could not locate Send/Receive functions in NEXA.", "");
        }
    }
    // Start tests initialize and checkConnect for null and treats their absence as fatal. The
    // other entries are called through iCall, which answers a fallback for a null one.
    entry.initialize = module.Function<decltype(entry.initialize)>("InitializeNEXA");
    entry.tellUdp = module.Function<decltype(entry.tellUdp)>("TellMeUDPReceived");
    entry.tellJoined = module.Function<decltype(entry.tellJoined)>("TellMePlayerJoined");
    entry.tellLeft = module.Function<decltype(entry.tellLeft)>("TellMePlayerLeftGame");
    entry.tellMessage = module.Function<decltype(entry.tellMessage)>("TellMeGameMessReceived");
    entry.tellDisconnected = module.Function<decltype(entry.tellDisconnected)>("TellMeUserDisconnected");
    entry.tellChat = module.Function<decltype(entry.tellChat)>("TellMeSpecialChatReceived");
    entry.checkConnect = module.Function<decltype(entry.checkConnect)>("CheckGameConnectStatus");
    entry.myNumber = module.Function<decltype(entry.myNumber)>("GetMyPlayerNumber");
    entry.playerData = module.Function<decltype(entry.playerData)>("GetUDPPlayerData");
    entry.playerCount = module.Function<decltype(entry.playerCount)>("GetNumberOfPlayers");
    entry.playerConnected = module.Function<decltype(entry.playerConnected)>("CheckPlayerConnectStatus");
    entry.playerName = module.Function<decltype(entry.playerName)>("GetPlayerXName");
    entry.newPlayer = module.Function<decltype(entry.newPlayer)>("GetNewPlayersIndex");
    entry.activatePlayer = module.Function<decltype(entry.activatePlayer)>("ActivateNewPlayerX");
    entry.freeMessage = module.Function<decltype(entry.freeMessage)>("FreeGameMessageBuffer");
    entry.gameClose = module.Function<decltype(entry.gameClose)>("GameClose");
    entry.closeLibrary = module.Function<decltype(entry.closeLibrary)>("CloseDLL");
}

int32_t KzLobby::Start(int32_t& isHost) {
    // Close leaves the module open and the entries bound, so a later Start skips the binding.
    if (!module.IsOpen()) {
        Bind();
    }
    if (entry.initialize == nullptr) {
        KzFatal("Could not locate init in NEXA.", "");
    }
    void* const window = gKzGame != nullptr ? gKzGame->mainWindow : nullptr;
    if (entry.initialize(sessionValue1, sessionValue2, window, 0) == 0) {
        Close();
        return kFailed;
    }
    // The leading 1 registers a callback; Withdraw passes 0 and a null pointer. This one is set
    // before the wait, so message buffers that arrive during it are handed back.
    iCall(entry.tellUdp, 0, 1, &KzLobby::FreeMessage, 0, 0, 0);
    if (entry.checkConnect == nullptr) {
        KzFatal("Could not locate connect function in NEXA.", "");
    }
    // Only status 1 ends the wait with success. A negative status gives up, and another positive
    // one, such as 2, goes round again.
    for (int32_t status = 0; status != 1;) {
        status = WaitForGame();
        if (status < 0) {
            Close();
            return kFailed;
        }
    }
    iCall(entry.tellJoined, 0, 1, &KzLobby::OnPlayerJoined, 0, 0);
    iCall(entry.tellLeft, 0, 1, &KzLobby::OnPlayerLeft, 0, 0);
    iCall(entry.tellMessage, 0, 1, &KzLobby::FreeMessage, 0, 0);
    iCall(entry.tellDisconnected, 0, 1, &KzLobby::OnUserDisconnected, 0, 0);
    iCall(entry.tellChat, 0, 1, &KzLobby::OnSpecialChat, 0, 0);
    return StartTransport(isHost);
}

int32_t KzLobby::EndGame(int32_t& isHost) {
    // The callbacks stay registered between games; only the transport and the player records are
    // dropped. If a later step fails, the transport stays stopped.
    StopTransport();
    // Only a library that was started has a game to end.
    if (entry.checkConnect == nullptr || iCall(entry.gameClose, 0) == 0) {
        return kFailed;
    }
    if (WaitForGame() < 0) {
        return kFailed;
    }
    return StartTransport(isHost);
}

int32_t KzLobby::StartTransport(int32_t& isHost) {
    // Player number 0 is the host. The number must be known before the next call, which looks up
    // this machine's own address by it.
    ownNumber = iCall(entry.myNumber, 0);
    isHost = ownNumber == 0 ? 1 : 0;
    int32_t values[kPlatLobbyPlayerValues] = {};
    iCall(entry.playerData, 0, ownNumber, values);
    transport.SetLocalAddress(static_cast<uint32_t>(values[0]));
    transport.Start();
    return kConnected;
}

int32_t KzLobby::WaitForGame() {
    for (;;) {
        // The wait keeps the window serviced while the lobby has the screen.
        const uint32_t due = clock.Ticks() + kConnectPoll;
        // The signed difference survives a wrap of the tick counter: with due at 5 and the clock
        // at 0xFFFFFFFE it gives 7, so the wait goes on.
        while (static_cast<int32_t>(due - clock.Ticks()) > 0) {
            if (gKzGame == nullptr) {
                clock.SleepUntil(due);
                continue;
            }
            gKzGame->WaitFrame();
            // Quitting during the wait is reported as a negative status, which both callers treat
            // as failure.
            if (gKzGame->quit == 1) {
                return -1;
            }
        }
        // Zero means the library has no answer yet, so another poll period begins.
        if (const int32_t status = entry.checkConnect(); status != 0) {
            return status;
        }
    }
}

void KzLobby::Withdraw() {
    // These calls mirror the registrations in Start; a callback added there needs its withdrawal
    // here.
    iCall(entry.tellUdp, 0, 0, static_cast<PlatLobbyMessageFn>(nullptr), 0, 0, 0);
    iCall(entry.tellJoined, 0, 0, static_cast<PlatLobbyNotifyFn>(nullptr), 0, 0);
    iCall(entry.tellLeft, 0, 0, static_cast<PlatLobbyPlayerFn>(nullptr), 0, 0);
    iCall(entry.tellMessage, 0, 0, static_cast<PlatLobbyMessageFn>(nullptr), 0, 0);
    iCall(entry.tellDisconnected, 0, 0, static_cast<PlatLobbyNotifyFn>(nullptr), 0, 0);
    iCall(entry.tellChat, 0, 0, static_cast<PlatLobbyChatFn>(nullptr), 0, 0);
}

void KzLobby::Close() {
    if (module.IsOpen()) {
        // The callbacks must go before the library is closed. The transport is stopped even when
        // no library was ever opened.
        Withdraw();
        iCall(entry.closeLibrary, 0);
    }
    StopTransport();
}

void KzLobby::StopTransport() {
    const std::lock_guard<std::recursive_mutex> hold(lock);
    // The players' peers end with the transport.
    players.DeleteAll();
    transport.Stop();
}

void KzLobby::ReadName(int32_t lobbyNumber, char* name) const {
    // The buffer must hold kNameBytes. Clearing the first byte gives an empty name if the library
    // lacks the call, and the last byte is set so that a full-length name still ends.
    name[0] = '\0';
    iCall(entry.playerName, 0, name, lobbyNumber);
    name[KzLobbyMessage::kNameBytes - 1] = '\0';
}

KzLobbyPlayer* KzLobby::FindPlayer(int32_t playerId) const {
    for (KzListNode* node = players.First(); node != nullptr; node = node->Next()) {
        auto* player = static_cast<KzLobbyPlayer*>(node);
        if (player->playerId == playerId) {
            return player;
        }
    }
    return nullptr;
}

void KzLobby::AddPeer(KzLobbyPlayer* player) {
    int32_t values[kPlatLobbyPlayerValues] = {};
    iCall(entry.playerData, 0, LobbyNumberOf(player->playerId), values);
    // Without an address the player gets nothing (address 0 would be this
    // machine).
    if (values[0] != 0) {
        player->peer = transport.AddPeer(static_cast<uint32_t>(values[0]), player->playerId);
    }
}

void KzLobby::ClearPlayers() {
    KzForEach<KzLobbyPlayer>(players, [this](KzLobbyPlayer* player) {
        // The transport keeps running here, so each peer is taken out singly before its record
        // goes.
        transport.RemovePeer(player->peer);
        delete player;
    });
}

std::vector<KzLobby::Player> KzLobby::Players() {
    const std::lock_guard<std::recursive_mutex> hold(lock);
    ClearPlayers();
    char count[kPlatLobbyCountBytes] = {};
    iCall(entry.playerCount, 0, count);
    count[sizeof count - 1] = '\0';
    // The library gives the count as text. An empty or unreadable one gives 0, a negative one is
    // raised to 0, and a large one is cut to kMostPlayers.
    const long listed = std::strtol(count, nullptr, 10);
    const int32_t n = listed < 0 ? 0 : listed > kMostPlayers ? kMostPlayers : static_cast<int32_t>(listed);
    KzListNode* lastNotice = nullptr; // the host's notices go ahead of the queue, in lobby order
    for (int32_t i = 0; i < n; ++i) {
        // A connect status of 0 means connected. The fallback of 1 therefore skips everyone when
        // the library cannot tell.
        if (i == ownNumber || iCall(entry.playerConnected, 1, i) != 0) {
            continue;
        }
        auto* player = new KzLobbyPlayer();
        player->playerId = PlayerIdOf(i);
        char name[KzLobbyMessage::kNameBytes];
        ReadName(i, name);
        CopyText(name, player->name, sizeof player->name);
        if (ownNumber == 0) {
            char* const owned = new char[KzLobbyMessage::kNameBytes];
            std::memcpy(owned, name, sizeof name);
            KzLobbyMessage* const notice = KzLobbyMessage::CreatePlayer(player->playerId, owned);
            // With X already queued and players 1 and 2 listed, the queue becomes 1, X and then 1,
            // 2, X.
            queue.InsertAfter(notice, lastNotice);
            lastNotice = notice;
        }
        players.Append(player);
        AddPeer(player);
    }
    // The caller gets copies, so it holds no pointer to a record that a callback may delete once
    // the lock is released.
    std::vector<Player> list;
    KzForEach<KzLobbyPlayer>(players, [&list](KzLobbyPlayer* player) {
        Player entry{player->playerId, {}};
        std::memcpy(entry.name, player->name, sizeof entry.name);
        list.push_back(entry);
    });
    return list;
}

void KzLobby::GetOwnPlayer(int32_t& playerId, char* name, size_t size) {
    // The library is asked afresh, so this does not depend on StartTransport having set ownNumber.
    const int32_t number = iCall(entry.myNumber, 0);
    playerId = PlayerIdOf(number);
    char own[KzLobbyMessage::kNameBytes];
    ReadName(number, own);
    if (name != nullptr && size > 0) {
        CopyText(own, name, size);
    }
}

int32_t KzLobby::Receive(int32_t& sender, void* buffer, int32_t size, int32_t* length) {
    const std::lock_guard<std::recursive_mutex> hold(lock);
    while (auto* message = static_cast<KzLobbyMessage*>(queue.First())) {
        const int32_t bytes = static_cast<int32_t>(message->bytes.size());
        // A message too large for the buffer is dropped and the next one tried: 40 bytes never go
        // into a buffer of 32.
        if (bytes <= size) {
            sender = message->sender;
            std::memcpy(buffer, message->bytes.data(), message->bytes.size());
            if (length != nullptr) {
                *length = bytes;
            }
            // Called only once the bytes have been handed over; a message dropped for its size is
            // deleted without it.
            message->ReleaseName();
            delete message;
            return 1;
        }
        delete message;
    }
    // The peers' packets stay valid while the lock is held: a leaving
    // player's peer goes only under it.
    while (KzUdpPacket* packet = transport.PeekReceived()) {
        if (packet->Length() > size) {
            transport.FreeReceived(packet); // longer than any game message
            continue;
        }
        // The sender and the data are copied out before the packet is freed.
        sender = packet->peer->playerId;
        std::memcpy(buffer, packet->Data(), static_cast<size_t>(packet->Length()));
        if (length != nullptr) {
            *length = packet->Length();
        }
        transport.FreeReceived(packet);
        return 1;
    }
    return 0;
}

void KzLobby::Send(int32_t to, int32_t sequenced, const void* buffer, int32_t length, int32_t) {
    const std::lock_guard<std::recursive_mutex> hold(lock);
    // Address 0 means every player in the list. An id that is not in the list sends nothing,
    // rather than falling through to the broadcast.
    if (to != 0) {
        if (const KzLobbyPlayer* player = FindPlayer(to)) {
            transport.SendTo(player->peer, sequenced, buffer, length, 0, 0);
        }
        return;
    }
    KzForEach<KzLobbyPlayer>(players, [&](KzLobbyPlayer* player) {
        transport.SendTo(player->peer, sequenced, buffer, length, 0, 0);
    });
}

void KzLobby::Service() {
    transport.Service();
    std::vector<std::string> lines;
    {
        const std::lock_guard<std::recursive_mutex> hold(lock);
        // The swap empties the shared list in one step, so the lines are shown without holding the
        // lock and a chat callback need not wait for the display.
        lines.swap(chatLines);
    }
    for (const std::string& line : lines) {
        if (showChatLine != nullptr) {
            showChatLine(line.c_str());
        }
    }
}

void KzLobby::OnPlayerJoined() {
    KzLobby* const self = sLobby;
    if (self == nullptr) {
        return;
    }
    const int32_t number = iCall(self->entry.newPlayer, -1);
    if (number < 0) {
        return;
    }
    // Allocated after the early returns. The buffer is passed on to the queued message below, so
    // the record takes its own copy first.
    char* const name = new char[KzLobbyMessage::kNameBytes];
    self->ReadName(number, name);
    iCall(self->entry.activatePlayer, 0, number);
    const std::lock_guard<std::recursive_mutex> hold(self->lock);
    const int32_t playerId = PlayerIdOf(number);
    // A player the lobby announces again keeps one record and one peer.
    if (KzLobbyPlayer* known = self->FindPlayer(playerId)) {
        self->transport.RemovePeer(known->peer);
        // Nothing here unlinks the old record, so the list relies on the deletion to do it.
        delete known;
    }
    auto* player = new KzLobbyPlayer();
    player->playerId = playerId;
    CopyText(name, player->name, sizeof player->name);
    self->players.Append(player);
    self->AddPeer(player);
    self->queue.Append(KzLobbyMessage::CreatePlayer(playerId, name));
}

void KzLobby::OnPlayerLeft(int32_t lobbyNumber) {
    KzLobby* const self = sLobby;
    if (self == nullptr) {
        return;
    }
    const std::lock_guard<std::recursive_mutex> hold(self->lock);
    const int32_t playerId = PlayerIdOf(lobbyNumber);
    KzLobbyPlayer* const player = self->FindPlayer(playerId);
    if (player != nullptr) {
        // The peer is removed under the lock, as Receive needs while it reads a packet's peer. A
        // player without a record still produces the departure message.
        self->transport.RemovePeer(player->peer);
    }
    self->queue.Append(KzLobbyMessage::DestroyPlayer(playerId));
    delete player;
}

void KzLobby::OnUserDisconnected() {
    if (KzLobby* const self = sLobby) {
        const std::lock_guard<std::recursive_mutex> hold(self->lock);
        self->queue.Append(KzLobbyMessage::SessionLost());
    }
}

void KzLobby::OnSpecialChat(const char* text) {
    KzLobby* const self = sLobby;
    if (self == nullptr || text == nullptr) {
        return;
    }
    // Shown on the main thread; the text is cut to a chat line's length.
    const std::string line(text, strnlen(text, kMostChatText));
    const std::lock_guard<std::recursive_mutex> hold(self->lock);
    self->chatLines.push_back(line);
}

void KzLobby::FreeMessage(void* message) {
    if (KzLobby* const self = sLobby) {
        // Registered for both kinds of library message, this hands each buffer straight back
        // unread.
        iCall(self->entry.freeMessage, 0, message);
    }
}
