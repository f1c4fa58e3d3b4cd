// Rooms 621-628, the huts of Ios: the islands' hut design with Ios's table.
#include "scenes/islands/common/KzIslandInteriorRoom.h"

class KzStage621Room : public KzIslandInteriorRoom {
public:
    explicit KzStage621Room(KzRoomServices* services) : KzIslandInteriorRoom(services, KzIsland::kIos) {}
};

KZ_SCENE_MODULE(KzStage621Room)
