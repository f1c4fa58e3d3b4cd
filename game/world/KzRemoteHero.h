// Another player's hero, as this machine shows it.
#pragma once

#include "game/world/KzHeroStats.h"
#include "game/world/KzPlayerCharacter.h"

class KzRemoteHero : public KzPlayerCharacter {
public:
    explicit KzRemoteHero(int32_t playerId, int32_t id = -1) : KzPlayerCharacter(id, 1, "", playerId) {}
    // Its own health fields give its health gauge.
    KzStats* GetStats() override { return &stats; }

    KzHeroStats stats{this};
};
