// The network manager's place in the game: its factory, which also connects
// the network pages to it.
#pragma once

#include "game/frame/KzGameHooks.h"

void KzWireNet(KzGameHooks& hooks);
// The UDP port on which hosts listen and joiners ask (a default otherwise).
void KzSetCarrierPort(uint16_t port);
// The UDP port of every player of a lobby game (the transport's default
// otherwise).
void KzSetLobbyPort(uint16_t port);
// A share (0..1) of the datagrams every carrier receives is lost, drawn from
// a generator with the seed: a lossy link for tests.
void KzSetCarrierLoss(double share, uint32_t seed);
