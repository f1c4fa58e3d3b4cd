// What the underworld's halls (the hall of skeletons and the cave below it)
// do alike: the spirits of a network game made once by the player who leads
// the room, their spirits let go as the room closes, their clusters of light
// deleted, and the ambience that follows a fight.
#pragma once

#include "game/scene/KzClusterObject.h"
#include "game/net/KzNetMgr.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzPlayerCharacter.h"
#include "game/world/KzWorldObject.h"
#include "scenes/framework/KzRoomServices.h"

#include <cstddef>
#include <cstdint>

// Whether this player leads the room of a network game: the host alone in
// it (before its lead message arrives), or the player the lead was given.
inline bool KzLeadsHall(KzRoomServices* services, const KzPlayerCharacter* hero, int32_t room) {
    KzNetMgr* net = services->network;
    if (net == nullptr || !net->IsNetworkGame()) {
        return true;
    }
    if (net->isHost != 0 && net->CountPlayersInRoom(room) <= 1) {
        return true;
    }
    return hero != nullptr && hero->roomLead != 0;
}

// A spirit of a network game stays in the world for every player: found
// there, or (when it is not there yet) made once by the player who leads
// the room, for all of them. Made by a message, it may come only later
// (the room's character-created hook takes it then); null until it has.
inline KzWorldObject* KzNetworkSpirit(KzRoomServices* services, bool leads, int32_t id, int32_t kind,
                                      const char* name, int32_t entry) {
    if (KzWorldObject* found = services->FindRoomObject(id)) {
        return found;
    }
    if (leads) {
        services->SendCreateCharacterWithId(id, name != nullptr ? name : "", kind, entry, 0);
    }
    return services->FindRoomObject(id);
}

// The slot of a spirit by its world id (slot n has id first + n), -1 for
// any other character.
inline int32_t KzSpiritSlot(const KzCharacter* character, int32_t first, int32_t count) {
    const int32_t slot = character != nullptr ? character->id - first : -1;
    return slot >= 0 && slot < count ? slot : -1;
}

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
