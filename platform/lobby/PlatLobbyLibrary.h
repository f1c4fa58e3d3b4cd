/* The entry points of the online lobby's library, as the game binds them by
 * name at run time. The library is outside the system: the program ships a
 * stand-in of the same name that reports the lobby unavailable, and any
 * library that offers these entry points with these meanings serves.
 *
 * Texts a caller hands over are buffers of a stated size; the library writes
 * a terminated text that fits them. Callbacks may come on the library's own
 * thread. Addresses are the address words of PlatUdpAddress. */
#ifndef PLAT_LOBBY_LIBRARY_H
#define PLAT_LOBBY_LIBRARY_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The library's file name; it is found beside the program only. */
#define PLAT_LOBBY_FILE "HalcorNW.DLL"

enum {
    kPlatLobbyNameBytes = 100,  /* GetPlayerXName's buffer */
    kPlatLobbyCountBytes = 16,  /* GetNumberOfPlayers's buffer */
    kPlatLobbyPlayerValues = 10 /* GetUDPPlayerData's values; the first is the address */
};

typedef void (*PlatLobbyMessageFn)(void* message);
typedef void (*PlatLobbyNotifyFn)(void);
typedef void (*PlatLobbyPlayerFn)(int32_t lobbyNumber);
typedef void (*PlatLobbyChatFn)(const char* text);

#define PLAT_LOBBY_ENTRY __attribute__((visibility("default")))

/* Non-zero when the library could start. */
PLAT_LOBBY_ENTRY int32_t InitializeNEXA(int32_t session1, int32_t session2, void* window, int32_t reserved);
/* Each registers a callback when the first argument is 1, and withdraws it
 * when every argument is 0. */
PLAT_LOBBY_ENTRY int32_t TellMeUDPReceived(int32_t on, PlatLobbyMessageFn callback, int32_t, int32_t,
                                           int32_t);
PLAT_LOBBY_ENTRY int32_t TellMePlayerJoined(int32_t on, PlatLobbyNotifyFn callback, int32_t, int32_t);
PLAT_LOBBY_ENTRY int32_t TellMePlayerLeftGame(int32_t on, PlatLobbyPlayerFn callback, int32_t, int32_t);
PLAT_LOBBY_ENTRY int32_t TellMeGameMessReceived(int32_t on, PlatLobbyMessageFn callback, int32_t, int32_t);
PLAT_LOBBY_ENTRY int32_t TellMeUserDisconnected(int32_t on, PlatLobbyNotifyFn callback, int32_t, int32_t);
PLAT_LOBBY_ENTRY int32_t TellMeSpecialChatReceived(int32_t on, PlatLobbyChatFn callback, int32_t, int32_t);
/* 0 while no game is connected, 1 when it may start; others mean "ask
 * again". */
PLAT_LOBBY_ENTRY int32_t CheckGameConnectStatus(void);
/* The own lobby number; 0 is the host. */
PLAT_LOBBY_ENTRY int32_t GetMyPlayerNumber(void);
PLAT_LOBBY_ENTRY int32_t GetUDPPlayerData(int32_t lobbyNumber, int32_t values[kPlatLobbyPlayerValues]);
/* Writes the number of players as decimal text. */
PLAT_LOBBY_ENTRY int32_t GetNumberOfPlayers(char text[kPlatLobbyCountBytes]);
/* 0 for a connected player. */
PLAT_LOBBY_ENTRY int32_t CheckPlayerConnectStatus(int32_t lobbyNumber);
PLAT_LOBBY_ENTRY int32_t GetPlayerXName(char name[kPlatLobbyNameBytes], int32_t lobbyNumber);
/* The lobby number of a player that just joined, or -1. */
PLAT_LOBBY_ENTRY int32_t GetNewPlayersIndex(void);
PLAT_LOBBY_ENTRY int32_t ActivateNewPlayerX(int32_t lobbyNumber);
PLAT_LOBBY_ENTRY int32_t FreeGameMessageBuffer(void* message);
/* Ends the current game and lets the lobby find the next; non-zero when
 * done. */
PLAT_LOBBY_ENTRY int32_t GameClose(void);
PLAT_LOBBY_ENTRY int32_t CloseDLL(void);
/* The library's own message carriers: bound, never called (game messages
 * travel on the program's own transport). */
PLAT_LOBBY_ENTRY int32_t SendUDPMessage(int32_t to, const void* data, int32_t length);
PLAT_LOBBY_ENTRY int32_t SendUDPPointMessage(int32_t to, const void* data, int32_t length);
PLAT_LOBBY_ENTRY int32_t RecvUDPMessage(void* data, int32_t size);
PLAT_LOBBY_ENTRY int32_t SendTCPMessage(int32_t to, const void* data, int32_t length);
PLAT_LOBBY_ENTRY int32_t SendTCPPointMessage(int32_t to, const void* data, int32_t length);
PLAT_LOBBY_ENTRY int32_t RecvTCPMessage(void* data, int32_t size);

#ifdef __cplusplus
}
#endif

#endif
