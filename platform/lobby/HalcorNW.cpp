// The lobby library shipped with the program: no online lobby is reachable
// from it, so it refuses to start and answers every question with "nobody".
// A program started by the lobby then goes back to its start screen.
#include "platform/lobby/PlatLobbyLibrary.h"

#include <cstring>

extern "C" {

int32_t InitializeNEXA(int32_t, int32_t, void*, int32_t) {
    return 0;
}
int32_t TellMeUDPReceived(int32_t, PlatLobbyMessageFn, int32_t, int32_t, int32_t) {
    return 0;
}
int32_t TellMePlayerJoined(int32_t, PlatLobbyNotifyFn, int32_t, int32_t) {
    return 0;
}
int32_t TellMePlayerLeftGame(int32_t, PlatLobbyPlayerFn, int32_t, int32_t) {
    return 0;
}
int32_t TellMeGameMessReceived(int32_t, PlatLobbyMessageFn, int32_t, int32_t) {
    return 0;
}
int32_t TellMeUserDisconnected(int32_t, PlatLobbyNotifyFn, int32_t, int32_t) {
    return 0;
}
int32_t TellMeSpecialChatReceived(int32_t, PlatLobbyChatFn, int32_t, int32_t) {
    return 0;
}
int32_t CheckGameConnectStatus(void) {
    return 0;
}
int32_t GetMyPlayerNumber(void) {
    return 0;
}
int32_t GetUDPPlayerData(int32_t, int32_t values[kPlatLobbyPlayerValues]) {
    std::memset(values, 0, sizeof(int32_t) * kPlatLobbyPlayerValues);
    return 0;
}
int32_t GetNumberOfPlayers(char text[kPlatLobbyCountBytes]) {
    std::strcpy(text, "0");
    return 0;
}
int32_t CheckPlayerConnectStatus(int32_t) {
    return 1;
}
int32_t GetPlayerXName(char name[kPlatLobbyNameBytes], int32_t) {
    name[0] = '\0';
    return 0;
}
int32_t GetNewPlayersIndex(void) {
    return -1;
}
int32_t ActivateNewPlayerX(int32_t) {
    return 0;
}
int32_t FreeGameMessageBuffer(void*) {
    return 0;
}
int32_t GameClose(void) {
    return 0;
}
int32_t CloseDLL(void) {
    return 1;
}
} // extern "C"
