// The network manager's place in the game: its factory, which also connects
// the network pages to it.
#pragma once

#include "game/frame/KzGameHooks.h"

void KzWireNet(KzGameHooks& hooks);
// The UDP port on which hosts listen and joiners ask (a default otherwise).
void KzSetCarrierPort(uint16_t port);
