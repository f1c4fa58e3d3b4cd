// The test-only yard's room (KzYard.h): the start room's module and the
// bedrooms' of the tests. Its state block is the number of times the
// window was used in a game of one player.
#include "tests/scenes/yard/KzYard.h"

#include "game/frame/KzGame.h"
#include "game/world/KzRoomHost.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"

namespace {

constexpr int32_t kStartRoom = 250;
constexpr int32_t kOwnBedroom = 260; // the game takes it as the player's own
constexpr int32_t kGoldCoin = 101191;
constexpr int32_t kMostUses = 1000000;

} // namespace

class KzYardRoom : public KzRoom {
public:
    using KzRoom::KzRoom;
    ~KzYardRoom() override { delete messages; }

    void GetStateBlock(void** data, int32_t* size) override {
        *data = &uses;
        *size = static_cast<int32_t>(sizeof uses);
    }
    void Init(int32_t restored) override {
        // A saved count out of range is a fresh yard.
        if (restored == 0 || uses < 0 || uses > kMostUses) {
            uses = 0;
        }
    }

    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override {
        if (event == nullptr || (event->noun != kKzYardDoorKey && event->noun != kKzYardWindowKey)) {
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
        const bool network = services->network != nullptr && services->network->IsNetworkGame();
        if (event->noun == kKzYardDoorKey) {
            const int32_t here = services->game != nullptr && services->game->roomHost != nullptr
                                     ? services->game->roomHost->room
                                     : kStartRoom;
            const KzRoomTarget out{network ? (here == kStartRoom ? kOwnBedroom : kStartRoom) : kKzYardNowhere,
                                   0, 0};
            services->RequestRoomChange(&out, 0);
        } else if (network) {
            services->SendCreateItem(kGoldCoin, 0, 1, 0);
        } else {
            UseWindow();
        }
        return 0;
    }

private:
    void UseWindow() {
        if (messages == nullptr) {
            messages = services->CreateMessageTree(kKzYardMessages);
        }
        services->state.SetFlag(kKzYardFlag, !services->state.Flag(kKzYardFlag));
        uses = uses < kMostUses ? uses + 1 : uses;
        services->Say(messages, kKzYardWindowKey, 4, 0, nullptr, 0, nullptr, -1, nullptr);
    }

    int32_t uses = 0; // the state block
    KzMessageTree* messages = nullptr;
};

KZ_SCENE_MODULE(KzYardRoom)
