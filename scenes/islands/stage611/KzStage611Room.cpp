// Rooms 611-618, the huts of Keros: the islands' hut design with Keros's table.
#include "scenes/islands/common/KzIslandInteriorRoom.h"

class KzStage611Room : public KzIslandInteriorRoom {
public:
    explicit KzStage611Room(KzRoomServices* services) : KzIslandInteriorRoom(services, KzIsland::kKeros) {}
};

KZ_SCENE_MODULE(KzStage611Room)
