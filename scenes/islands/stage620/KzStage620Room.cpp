// Room 620, the exterior of Ios: the islands' exterior design with Ios's table.
#include "scenes/islands/common/KzIslandExteriorRoom.h"

class KzStage620Room : public KzIslandExteriorRoom {
public:
    explicit KzStage620Room(KzRoomServices* services) : KzIslandExteriorRoom(services, KzIsland::kIos) {}
};

KZ_SCENE_MODULE(KzStage620Room)
