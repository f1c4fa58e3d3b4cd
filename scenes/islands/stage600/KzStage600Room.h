// Room 600, the exterior of Naxos: the islands' exterior design with a
// night watch. At night, as long as no alarm has been raised, the island's
// guards sleep and two watchmen stand at the landing; the hero can knock one
// out with the blackjack. A failed blow, or any fight, raises the alarm
// (flag 311), which keeps the island awake day and night from then on; a
// fight while the watch sleeps calls six reinforcements out of the huts.
//
// The state block holds the island's state, kept for the rest of a visit
// and through a saved game.
#pragma once

#include "scenes/islands/common/KzIslandExteriorRoom.h"

#include <cstdint>

class KzStage600Room : public KzIslandExteriorRoom {
public:
    enum IslandState : int32_t {
        kPeaceful = 0,    // no guards: freed, or the first rite not under way
        kOccupied = 1,    // the guards of every occupied island
        kNetworkGame = 2, // no guards
        kNightWatch = 3,  // the island sleeps; two watchmen at entry points 51 and 52
    };
    static constexpr int32_t kWatchmanA = 344;
    static constexpr int32_t kWatchmanB = 345;
    static constexpr int32_t kBlackjackCode = 103; // the item code of the blackjack
    static constexpr int32_t kWaves = 6;

    explicit KzStage600Room(KzRoomServices* services) : KzIslandExteriorRoom(services, KzIsland::kNaxos) {}

    void OnCombatStart() override;
    // The blow has landed: both checks passed knock the guard out, else he
    // fights and the alarm is raised.
    void ResolveBlackjack(KzCharacter* guard);
    int32_t IslandState() const { return state.islandState; }

protected:
    uint32_t Step(KzScriptAtom* atom) override;
    int32_t GuardEvent(KzCharacter* guard, int32_t code, KzRoomEvent* event) override;
    void PlaceGuards(int32_t restored) override;

private:
    int32_t ChooseState() const;
    void PlaceWatchmen(int32_t restored);
};
