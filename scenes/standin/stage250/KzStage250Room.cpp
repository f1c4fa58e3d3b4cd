// A room with nothing of its own (the start room, the players' bedrooms): no
// state beyond an empty block, every event left to the engine.
#include "scenes/framework/KzModule.h"

class KzStage250Room : public KzRoom {
public:
    using KzRoom::KzRoom;

    void GetStateBlock(void** data, int32_t* size) override {
        *data = &state;
        *size = static_cast<int32_t>(sizeof state);
    }
    void Init(int32_t) override {}

private:
    int32_t state = 0;
};

KZ_SCENE_MODULE(KzStage250Room)
