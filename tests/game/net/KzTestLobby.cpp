// A lobby library for tests, built under the lobby library's file name. It
// plays a scripted lobby: who this player is, the other players with their
// names, loopback addresses and connect status, and how many polls pass
// before the game connects. The script comes from TestLobby_Script or, for a
// whole program, the environment variable TVX_TEST_LOBBY:
//
//   me=N;connect=K;init=0|1;close=0|1;players=NAME@ADDRESS,!NAME@ADDRESS,...
//
// (players in lobby order from 0; "!" marks one not connected). The
// TestLobby_ entries let a test make the lobby report news, which comes on a
// thread of the library's own as a real lobby's may.
#include "platform/lobby/PlatLobbyLibrary.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// A player of the script. The address is kept in network byte order, as inet_pton writes it, and 0
// means none was given or it could not be read.
struct iPlayer {
    std::string name;
    uint32_t ip = 0;
    bool connected = true;
};

// The script, the registered callbacks and the counters in one value, so that assigning a fresh
// one resets them all. A player's number is its index in the list, so entries are added at the end
// and never removed.
struct iLobby {
    bool scripted = false;
    int32_t me = 0;
    int32_t connectAfter = 1;
    bool initOk = true;
    bool closeOk = true;
    std::vector<iPlayer> players;
    // Numbers of players that joined later, waiting for GetNewPlayersIndex to hand them out in
    // order.
    std::deque<int32_t> joined;
    int32_t polls = 0;
    int32_t closes = 0;
    int32_t gameCloses = 0;
    // The highest player number asked about so far, even one past the end of the list, so a test
    // can see how far a caller searched.
    int32_t highestAsked = -1;
    PlatLobbyMessageFn udp = nullptr;
    PlatLobbyNotifyFn onJoined = nullptr;
    PlatLobbyPlayerFn onLeft = nullptr;
    PlatLobbyMessageFn onMessage = nullptr;
    PlatLobbyNotifyFn onDisconnected = nullptr;
    PlatLobbyChatFn onChat = nullptr;
};

iLobby gLobby;
// Guards gLobby. It is not recursive, so the entries that report news copy the callback under the
// lock and call it after letting go: a callback that asks this library something would otherwise
// wait for ever.
std::mutex gLock;

// Replaces the whole state by that of the script; the caller holds gLock. Registered callbacks are
// wiped as well, so a script has to be set before they are registered. A null text counts as an
// empty script, items without "=" are passed over, and unknown keys are ignored.
void iParse(const char* text) {
    gLobby = iLobby{};
    gLobby.scripted = true;
    std::stringstream all(text != nullptr ? text : "");
    std::string item;
    while (std::getline(all, item, ';')) {
        const size_t eq = item.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        const std::string key = item.substr(0, eq);
        const std::string value = item.substr(eq + 1);
        if (key == "me") {
            gLobby.me = std::atoi(value.c_str());
        } else if (key == "connect") {
            gLobby.connectAfter = std::atoi(value.c_str());
        } else if (key == "init") {
            // Any value other than exactly "0" counts as yes; the same goes for close.
            gLobby.initOk = value != "0";
        } else if (key == "close") {
            gLobby.closeOk = value != "0";
        } else if (key == "players") {
            std::stringstream list(value);
            std::string one;
            while (std::getline(list, one, ',')) {
                iPlayer player;
                if (!one.empty() && one[0] == '!') {
                    player.connected = false;
                    one.erase(0, 1);
                }
                // Without an "@" this is npos, and the substr below then takes the whole entry as
                // the name.
                const size_t at = one.find('@');
                player.name = one.substr(0, at);
                in_addr address{};
                if (at != std::string::npos &&
                    inet_pton(AF_INET, one.substr(at + 1).c_str(), &address) == 1) {
                    player.ip = address.s_addr;
                }
                gLobby.players.push_back(player);
            }
        }
    }
}

// Runs a callback on a thread of the library's own and waits for it.
template <typename F> void iOnOwnThread(F callback) {
    // Because of the join, an entry returns only when its callback has finished, so a test can
    // check the outcome at once.
    std::thread(callback).join();
}

} // namespace

extern "C" {

// Also marks the lobby as scripted, which keeps InitializeNEXA from reading the environment
// variable over it.
PLAT_LOBBY_ENTRY void TestLobby_Script(const char* text) {
    const std::lock_guard<std::mutex> hold(gLock);
    iParse(text);
}

// Adds a connected player and reports it. The callback carries no number; whoever is told fetches
// it with GetNewPlayersIndex. For that reason the player and its number are stored before the
// callback runs.
PLAT_LOBBY_ENTRY void TestLobby_Join(const char* name, const char* address) {
    PlatLobbyNotifyFn callback = nullptr;
    {
        const std::lock_guard<std::mutex> hold(gLock);
        iPlayer player;
        player.name = name;
        in_addr parsed{};
        inet_pton(AF_INET, address, &parsed);
        player.ip = parsed.s_addr;
        gLobby.players.push_back(player);
        gLobby.joined.push_back(static_cast<int32_t>(gLobby.players.size()) - 1);
        callback = gLobby.onJoined;
    }
    if (callback != nullptr) {
        iOnOwnThread(callback);
    }
}

// Marks the player as not connected but leaves it in the list, since removing it would shift the
// numbers of those behind it. A number outside the list changes no player, yet the callback is
// still told of it.
PLAT_LOBBY_ENTRY void TestLobby_Leave(int32_t number) {
    PlatLobbyPlayerFn callback = nullptr;
    {
        const std::lock_guard<std::mutex> hold(gLock);
        if (number >= 0 && number < static_cast<int32_t>(gLobby.players.size())) {
            gLobby.players[static_cast<size_t>(number)].connected = false;
        }
        callback = gLobby.onLeft;
    }
    if (callback != nullptr) {
        iOnOwnThread([callback, number] { callback(number); });
    }
}

// Only reports the news: the players and their connect status stay as they were.
PLAT_LOBBY_ENTRY void TestLobby_Disconnect() {
    PlatLobbyNotifyFn callback = nullptr;
    {
        const std::lock_guard<std::mutex> hold(gLock);
        callback = gLobby.onDisconnected;
    }
    if (callback != nullptr) {
        iOnOwnThread(callback);
    }
}

PLAT_LOBBY_ENTRY void TestLobby_Chat(const char* text) {
    PlatLobbyChatFn callback = nullptr;
    {
        const std::lock_guard<std::mutex> hold(gLock);
        callback = gLobby.onChat;
    }
    if (callback != nullptr) {
        // The text is passed on without a copy, which holds because this call waits for the thread
        // to end.
        iOnOwnThread([callback, text] { callback(text); });
    }
}

// Bits of the registered callbacks: UDP, joined, left, message,
// disconnected, chat.
PLAT_LOBBY_ENTRY int32_t TestLobby_Registered() {
    const std::lock_guard<std::mutex> hold(gLock);
    // With UDP and joined registered this gives 1 + 2 = 3, and with all six 63.
    return (gLobby.udp ? 1 : 0) | (gLobby.onJoined ? 2 : 0) | (gLobby.onLeft ? 4 : 0) |
           (gLobby.onMessage ? 8 : 0) | (gLobby.onDisconnected ? 16 : 0) | (gLobby.onChat ? 32 : 0);
}

// An unknown key gives -1. So does "asked" until somebody has asked about a player.
PLAT_LOBBY_ENTRY int32_t TestLobby_Count(const char* what) {
    const std::lock_guard<std::mutex> hold(gLock);
    const std::string key = what;
    return key == "polls"       ? gLobby.polls
           : key == "closes"    ? gLobby.closes
           : key == "gameclose" ? gLobby.gameCloses
           : key == "asked"     ? gLobby.highestAsked
                                : -1;
}

// Reads the environment only when no script is set. Parsing sets the mark, so a second call keeps
// the state and its counters.
int32_t InitializeNEXA(int32_t, int32_t, void*, int32_t) {
    const std::lock_guard<std::mutex> hold(gLock);
    if (!gLobby.scripted) {
        iParse(std::getenv("TVX_TEST_LOBBY"));
    }
    return gLobby.initOk ? 1 : 0;
}

// Turning it off clears the callback and turning it on replaces the one before. This one is stored
// for TestLobby_Registered to report; none of the test entries calls it.
int32_t TellMeUDPReceived(int32_t on, PlatLobbyMessageFn callback, int32_t, int32_t, int32_t) {
    const std::lock_guard<std::mutex> hold(gLock);
    gLobby.udp = on != 0 ? callback : nullptr;
    return 1;
}
int32_t TellMePlayerJoined(int32_t on, PlatLobbyNotifyFn callback, int32_t, int32_t) {
    const std::lock_guard<std::mutex> hold(gLock);
    gLobby.onJoined = on != 0 ? callback : nullptr;
    return 1;
}
int32_t TellMePlayerLeftGame(int32_t on, PlatLobbyPlayerFn callback, int32_t, int32_t) {
    const std::lock_guard<std::mutex> hold(gLock);
    gLobby.onLeft = on != 0 ? callback : nullptr;
    return 1;
}
int32_t TellMeGameMessReceived(int32_t on, PlatLobbyMessageFn callback, int32_t, int32_t) {
    const std::lock_guard<std::mutex> hold(gLock);
    gLobby.onMessage = on != 0 ? callback : nullptr;
    return 1;
}
int32_t TellMeUserDisconnected(int32_t on, PlatLobbyNotifyFn callback, int32_t, int32_t) {
    const std::lock_guard<std::mutex> hold(gLock);
    gLobby.onDisconnected = on != 0 ? callback : nullptr;
    return 1;
}
int32_t TellMeSpecialChatReceived(int32_t on, PlatLobbyChatFn callback, int32_t, int32_t) {
    const std::lock_guard<std::mutex> hold(gLock);
    gLobby.onChat = on != 0 ? callback : nullptr;
    return 1;
}

// Each call counts as a poll. With connect=3 the answers are 0, 0, 1, and they stay 1 until
// GameClose sets the count back.
int32_t CheckGameConnectStatus(void) {
    const std::lock_guard<std::mutex> hold(gLock);
    return ++gLobby.polls >= gLobby.connectAfter ? 1 : 0;
}

int32_t GetMyPlayerNumber(void) {
    const std::lock_guard<std::mutex> hold(gLock);
    return gLobby.me;
}

// The address comes first, its 32 bits unchanged in a signed value, so it may look negative; the
// other values are 0. An unknown number returns 0 with all values cleared.
int32_t GetUDPPlayerData(int32_t number, int32_t values[kPlatLobbyPlayerValues]) {
    const std::lock_guard<std::mutex> hold(gLock);
    std::memset(values, 0, sizeof(int32_t) * kPlatLobbyPlayerValues);
    if (number >= 0 && number < static_cast<int32_t>(gLobby.players.size())) {
        values[0] = static_cast<int32_t>(gLobby.players[static_cast<size_t>(number)].ip);
        return 1;
    }
    return 0;
}

// The count is written as text and includes players that are not connected or have left.
int32_t GetNumberOfPlayers(char text[kPlatLobbyCountBytes]) {
    const std::lock_guard<std::mutex> hold(gLock);
    std::snprintf(text, kPlatLobbyCountBytes, "%d", static_cast<int>(gLobby.players.size()));
    return 1;
}

// The sense is reversed from the field: 0 means connected and 1 not connected. A number outside
// the list also gives 1.
int32_t CheckPlayerConnectStatus(int32_t number) {
    const std::lock_guard<std::mutex> hold(gLock);
    if (number > gLobby.highestAsked) {
        gLobby.highestAsked = number;
    }
    if (number < 0 || number >= static_cast<int32_t>(gLobby.players.size())) {
        return 1;
    }
    return gLobby.players[static_cast<size_t>(number)].connected ? 0 : 1;
}

// Returns 1 even for an unknown number; an empty name is then the only sign. A name that is too
// long is cut to fit with its ending zero.
int32_t GetPlayerXName(char name[kPlatLobbyNameBytes], int32_t number) {
    const std::lock_guard<std::mutex> hold(gLock);
    if (number > gLobby.highestAsked) {
        gLobby.highestAsked = number;
    }
    name[0] = '\0';
    if (number >= 0 && number < static_cast<int32_t>(gLobby.players.size())) {
        std::snprintf(name, kPlatLobbyNameBytes, "%s",
                      gLobby.players[static_cast<size_t>(number)].name.c_str());
    }
    return 1;
}

// Hands out each joined number once, the oldest first, and -1 when none is left.
int32_t GetNewPlayersIndex(void) {
    const std::lock_guard<std::mutex> hold(gLock);
    if (gLobby.joined.empty()) {
        return -1;
    }
    const int32_t number = gLobby.joined.front();
    gLobby.joined.pop_front();
    return number;
}

int32_t ActivateNewPlayerX(int32_t) {
    return 1;
}
int32_t FreeGameMessageBuffer(void*) {
    return 1;
}

// Setting the polls back makes the next game wait for its connection again. The call is counted
// and the polls are set back even when the script has it fail.
int32_t GameClose(void) {
    const std::lock_guard<std::mutex> hold(gLock);
    ++gLobby.gameCloses;
    gLobby.polls = 0;
    return gLobby.closeOk ? 1 : 0;
}

// Leaves the script and the counters in place, so a test can still read them after the library was
// closed.
int32_t CloseDLL(void) {
    const std::lock_guard<std::mutex> hold(gLock);
    ++gLobby.closes;
    return 1;
}

} // extern "C"
