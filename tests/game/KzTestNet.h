// A real network manager on a recording carrier, standing in for the game's
// one while it lives: what leaves this machine is in carrier->sent, and the
// current hero (when there is one) is its own player record.
#pragma once

#include "game/frame/KzGame.h"
#include "game/net/KzNetMgr.h"
#include "game/world/KzHero.h"
#include "platform/carrier/PlatCarrier.h"

#include <memory>

class KzTestNet {
public:
    // running: a session runs; host: this machine hosts it.
    explicit KzTestNet(int32_t running = 1, int32_t host = 1) : saved(gKzNetMgr) {
        auto recording = std::make_unique<PlatRecordingCarrier>();
        carrier = recording.get();
        net.carrier = std::move(recording);
        net.sessionRunning = running;
        net.isHost = host;
        net.hostPlayerId = KzNetMgr::kHostPlayer;
        net.ownPlayerId = host != 0 ? KzNetMgr::kHostPlayer : 2;
        if (saved != nullptr) {
            net.front = saved->front;
        }
        gKzNetMgr = &net;
        if (gKzGame != nullptr && gKzGame->hero != nullptr) {
            KzHero* hero = gKzGame->hero;
            heroPlayer = hero->playerId;
            hero->playerId = net.ownPlayerId;
            net.ownHeroId = hero->id;
            net.players.Append(&hero->netLink);
        }
    }
    ~KzTestNet() {
        gKzNetMgr = saved;
        if (saved != nullptr && gKzGame != nullptr && gKzGame->hero != nullptr) {
            saved->players.Append(&gKzGame->hero->netLink);
            gKzGame->hero->playerId = heroPlayer;
        }
    }
    KzTestNet(const KzTestNet&) = delete;
    KzTestNet& operator=(const KzTestNet&) = delete;

    KzNetMgr net;
    PlatRecordingCarrier* carrier = nullptr;

private:
    KzNetMgr* saved;
    int32_t heroPlayer = 0;
};
