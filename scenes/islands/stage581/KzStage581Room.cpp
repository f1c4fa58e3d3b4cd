// Rooms 581-589, the huts of Tinos: the islands' hut design with Tinos's table.
#include "scenes/islands/common/KzIslandInteriorRoom.h"

class KzStage581Room : public KzIslandInteriorRoom {
public:
    explicit KzStage581Room(KzRoomServices* services) : KzIslandInteriorRoom(services, KzIsland::kTinos) {}
};

KZ_SCENE_MODULE(KzStage581Room)
