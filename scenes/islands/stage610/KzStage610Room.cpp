// Room 610, the exterior of Keros: the islands' exterior design with Keros's table.
#include "scenes/islands/common/KzIslandExteriorRoom.h"

class KzStage610Room : public KzIslandExteriorRoom {
public:
    explicit KzStage610Room(KzRoomServices* services) : KzIslandExteriorRoom(services, KzIsland::kKeros) {}
};

KZ_SCENE_MODULE(KzStage610Room)
