// Room 590, the exterior of Paros: the islands' exterior design with Paros's table.
#include "scenes/islands/common/KzIslandExteriorRoom.h"

class KzStage590Room : public KzIslandExteriorRoom {
public:
    explicit KzStage590Room(KzRoomServices* services) : KzIslandExteriorRoom(services, KzIsland::kParos) {}
};

KZ_SCENE_MODULE(KzStage590Room)
