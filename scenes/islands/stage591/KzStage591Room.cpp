// Rooms 591-597, the huts of Paros: the islands' hut design with Paros's table.
#include "scenes/islands/common/KzIslandInteriorRoom.h"

class KzStage591Room : public KzIslandInteriorRoom {
public:
    explicit KzStage591Room(KzRoomServices* services) : KzIslandInteriorRoom(services, KzIsland::kParos) {}
};

KZ_SCENE_MODULE(KzStage591Room)
