// The network session as the rooms read it: the running word, the player
// records and the players in a room.
#include "tests/scenes/probe/KzProbe.h"

KZ_PROBE_STEP(Network) {
    KzNetMgr* net = probe.services->network;
    if (!KZ_PROBE_CHECK(net != nullptr)) {
        return;
    }
    KZ_PROBE_CHECK(net->sessionRunning == 0);
    KZ_PROBE_CHECK(net->CountPlayersInRoom(250) >= 0);
    KZ_PROBE_CHECK(net->FindPlayer(probe.hero->playerId) == probe.hero);
    int32_t players = 0;
    net->ForEachPlayer([&](KzPlayerCharacter* record) { players += record != nullptr ? 1 : 0; });
    KZ_PROBE_CHECK(players >= 1);
    net->ownSlot = net->ownSlot;
}
