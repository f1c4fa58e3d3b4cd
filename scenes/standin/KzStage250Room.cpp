// A room with nothing of its own (the start room, the players' bedrooms): no
// state beyond an empty block, every event left to the engine but, in a
// network game, the yard's door and window. The door leads out: from a
// bedroom into the start room, from the start room into the player's own
// bedroom. The window has a gold coin on its sill, which acting on it puts
// into the room through the world, so that every player's machine has it.
// KZ_STANDIN_ROOM is the number of the room the module is built for.
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"

class KzStage250Room : public KzRoom {
public:
    using KzRoom::KzRoom;

    void GetStateBlock(void** data, int32_t* size) override {
        *data = &state;
        *size = static_cast<int32_t>(sizeof state);
    }
    void Init(int32_t) override {}

    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override {
        const bool network = services->network != nullptr && services->network->IsNetworkGame();
        if (!network || event == nullptr || (event->noun != kDoorKey && event->noun != kWindowKey)) {
            return 1;
        }
        if (type == KzQueryOf(kKzEventAct)) {
            event->approach = 0; // done at once, without a walk there
            return 1;
        }
        if (type == kKzEventQueryReach) {
            return 0; // reached from anywhere in the yard
        }
        if (type != kKzEventAct) {
            return 1;
        }
        if (event->noun == kDoorKey) {
            const KzRoomTarget target{KZ_STANDIN_ROOM == kStartRoom ? kOwnBedroom : kStartRoom, 0, 0};
            services->RequestRoomChange(&target, 0);
        } else {
            services->SendCreateItem(kGoldCoin, 0, 1, 0);
        }
        return 0;
    }

private:
    // The hot-spot keys of the yard's first view.
    static constexpr int16_t kDoorKey = 11;
    static constexpr int16_t kWindowKey = 12;
    static constexpr int32_t kStartRoom = 250;
    static constexpr int32_t kOwnBedroom = 260; // the game takes it as the player's own
    static constexpr int32_t kGoldCoin = 101191;

    int32_t state = 0;
};

KZ_SCENE_MODULE(KzStage250Room)
