// Rooms 601-609, the huts of Naxos: the islands' hut design with Naxos's table.
#include "scenes/islands/common/KzIslandInteriorRoom.h"

class KzStage601Room : public KzIslandInteriorRoom {
public:
    explicit KzStage601Room(KzRoomServices* services) : KzIslandInteriorRoom(services, KzIsland::kNaxos) {}
};

KZ_SCENE_MODULE(KzStage601Room)
