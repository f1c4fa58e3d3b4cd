// The lobby library's own message carriers, which the game binds but never
// calls: every library built here offers them as these empty entries.
#include "platform/lobby/PlatLobbyLibrary.h"

extern "C" {

int32_t SendUDPMessage(int32_t, const void*, int32_t) {
    return 0;
}
int32_t SendUDPPointMessage(int32_t, const void*, int32_t) {
    return 0;
}
int32_t RecvUDPMessage(void*, int32_t) {
    return 0;
}
int32_t SendTCPMessage(int32_t, const void*, int32_t) {
    return 0;
}
int32_t SendTCPPointMessage(int32_t, const void*, int32_t) {
    return 0;
}
int32_t RecvTCPMessage(void*, int32_t) {
    return 0;
}

} // extern "C"
