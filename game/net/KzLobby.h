// The glue to the online lobby's library for a game the lobby started. The
// library is loaded from beside the program, tells who plays and where, and
// reports players joining and leaving; the game's own messages travel on
// KzUdpTransport to the addresses it gives. Player news becomes the same
// system notifications (sender 0, KzLobbyMessage) the other carrier gives,
// so the session manager reads both alike.
//
// Game player ids: lobby player 0 (the host) is id 1, lobby player i > 0 is
// id i + 10.
//
// There is one KzLobby; the library's callbacks reach it through the one
// pointer to it. They may come on the library's own thread, so the message
// queue and the player list are locked (lobby lock, then the transport's).
#pragma once

#include "game/frame/KzList.h"
#include "game/net/KzLobbyMessage.h"
#include "game/net/KzLobbyPlayer.h"
#include "game/net/KzUdpTransport.h"
#include "platform/lobby/PlatLobbyLibrary.h"
#include "platform/modules/PlatModule.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class PlatClock;

class KzLobby {
public:
    static constexpr int32_t kFailed = 2;
    static constexpr int32_t kConnected = 3;
    // Lobby numbers taken from the lobby's count of players.
    static constexpr int32_t kMostPlayers = 8;
    // The wait for a connected game asks the lobby this often.
    static constexpr uint32_t kConnectPoll = 1000;
    static constexpr size_t kMostChatText = 256;

    static int32_t PlayerIdOf(int32_t lobbyNumber) { return lobbyNumber == 0 ? 1 : lobbyNumber + 10; }
    static int32_t LobbyNumberOf(int32_t playerId) { return playerId == 1 ? 0 : playerId - 10; }
    // Frees the name buffer of a create-player notification.
    static void FreeName(const char* name) { delete[] name; }

    explicit KzLobby(PlatClock& clock);
    // Withdraws the callbacks, stops the transport, drops what waits.
    ~KzLobby();
    KzLobby(const KzLobby&) = delete;
    KzLobby& operator=(const KzLobby&) = delete;

    // The folder the library is loaded from (default: the program's).
    void SetLibraryFolder(const std::string& folder) { libraryFolder = folder; }

    // Loads and starts the library, waits until the lobby has a game, and
    // starts the transport on the own address: kConnected (isHost set) or
    // kFailed. A missing library or entry point is fatal.
    int32_t Start(int32_t& isHost);
    // Ends the game with the lobby and waits for the next one.
    int32_t EndGame(int32_t& isHost);
    // Withdraws the callbacks, closes the library's session and stops the
    // transport; the library stays loaded.
    void Close();

    struct Player {
        int32_t playerId;
        char name[KzLobbyPlayer::kNameBytes];
    };
    // Renews the list of the other connected players (each with a peer);
    // the host also queues a create-player notification for each, ahead of
    // anything waiting. Returns the list as it now stands.
    std::vector<Player> Players();
    // The own player id and name (cut to fit size).
    void GetOwnPlayer(int32_t& playerId, char* name, size_t size);

    // The next waiting message: notifications first, then what the transport
    // delivered. 1 with the message copied into buffer (its length in
    // *length when given), 0 when nothing waits. A message longer than size
    // is dropped.
    int32_t Receive(int32_t& sender, void* buffer, int32_t size, int32_t* length = nullptr);
    // To one player id, or 0 for every player; an id without a player gets
    // nothing.
    void Send(int32_t to, int32_t sequenced, const void* buffer, int32_t length, int32_t unused);
    // Once per frame: the transport's service and the lobby's chat lines.
    void Service();

    KzUdpTransport& Transport() { return transport; }

    // Shows a chat line the lobby sent (set by the session manager).
    void (*showChatLine)(const char* text) = nullptr;
    // Handed to the library as its first two start arguments.
    int32_t sessionValue1 = 0;
    int32_t sessionValue2 = 0;

private:
    static void OnPlayerJoined();
    static void OnPlayerLeft(int32_t lobbyNumber);
    static void OnUserDisconnected();
    static void OnSpecialChat(const char* text);
    static void FreeMessage(void* message);

    void Bind();
    // Polls the lobby until it answers other than 0: that answer, or -1
    // when the program is quitting.
    int32_t WaitForGame();
    int32_t StartTransport(int32_t& isHost);
    void AddPeer(KzLobbyPlayer* player);
    void ClearPlayers();
    KzLobbyPlayer* FindPlayer(int32_t playerId) const;
    // The name of a lobby player, terminated, in a buffer of kNameBytes.
    void ReadName(int32_t lobbyNumber, char* name) const;
    void Withdraw();
    // Stops the transport, dropping every player with its peer.
    void StopTransport();

    // The entry points, bound by name.
    struct Entries {
        decltype(&InitializeNEXA) initialize = nullptr;
        decltype(&TellMeUDPReceived) tellUdp = nullptr;
        decltype(&TellMePlayerJoined) tellJoined = nullptr;
        decltype(&TellMePlayerLeftGame) tellLeft = nullptr;
        decltype(&TellMeGameMessReceived) tellMessage = nullptr;
        decltype(&TellMeUserDisconnected) tellDisconnected = nullptr;
        decltype(&TellMeSpecialChatReceived) tellChat = nullptr;
        decltype(&CheckGameConnectStatus) checkConnect = nullptr;
        decltype(&GetMyPlayerNumber) myNumber = nullptr;
        decltype(&GetUDPPlayerData) playerData = nullptr;
        decltype(&GetNumberOfPlayers) playerCount = nullptr;
        decltype(&CheckPlayerConnectStatus) playerConnected = nullptr;
        decltype(&GetPlayerXName) playerName = nullptr;
        decltype(&GetNewPlayersIndex) newPlayer = nullptr;
        decltype(&ActivateNewPlayerX) activatePlayer = nullptr;
        decltype(&FreeGameMessageBuffer) freeMessage = nullptr;
        decltype(&GameClose) gameClose = nullptr;
        decltype(&CloseDLL) closeLibrary = nullptr;
    };

    int32_t ownNumber = 0;
    KzUdpTransport transport;
    PlatModule module;
    KzOwnedList queue;
    KzOwnedList players;
    Entries entry;
    PlatClock& clock;
    std::string libraryFolder;
    mutable std::recursive_mutex lock;
    std::vector<std::string> chatLines; // from the library, shown by Service
};
