// What the underworld's halls (the hall of skeletons and the cave below it)
// do alike: their spirits let go as the room closes, their clusters of light
// deleted, and the ambience that follows a fight.
#pragma once

#include "game/scene/KzClusterObject.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzWorldObject.h"
#include "scenes/framework/KzRoomServices.h"

#include <cstddef>
#include <cstdint>

// The spirits as the room closes: deleted when the visit owns them (a single
// player's), else kept in the world with their death hook (which points into
// the module) cleared. The slots are emptied.
template <size_t N> void KzLetGoOfSpirits(KzObjectRef<KzCharacter> (&spirits)[N], int32_t deleteThem) {
    for (KzObjectRef<KzCharacter>& spirit : spirits) {
        if (deleteThem != 0) {
            delete spirit.Get();
        } else if (KzCharacter* kept = spirit.Get()) {
            kept->deathCallback = nullptr;
        }
        spirit = nullptr;
    }
}

template <size_t N> void KzDeleteClusters(KzClusterObject* (&clusters)[N]) {
    for (KzClusterObject*& cluster : clusters) {
        delete cluster;
        cluster = nullptr;
    }
}

// A fight begins (once: a second start changes nothing) or ends: the
// ambience of the fight (17) or of the halls (7), and the saved word.
inline void KzUnderworldFight(KzRoomServices* services, int32_t& inCombat, bool begins) {
    if (begins && inCombat != 0) {
        return;
    }
    inCombat = begins ? 1 : 0;
    services->StartAmbience(begins ? 17 : 7, 5000, 5000);
}
