// Room 580, the exterior of Tinos: the islands' exterior design with Tinos's table.
#include "scenes/islands/common/KzIslandExteriorRoom.h"

class KzStage580Room : public KzIslandExteriorRoom {
public:
    explicit KzStage580Room(KzRoomServices* services) : KzIslandExteriorRoom(services, KzIsland::kTinos) {}
};

KZ_SCENE_MODULE(KzStage580Room)
