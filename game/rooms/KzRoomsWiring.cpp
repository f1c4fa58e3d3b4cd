/*
 * Plugs the engine interface into the game. KzWireRooms registers the factory pair and the
 * room-change hook; creation then installs callbacks into the spell, world and interface managers,
 * and destruction disconnects the spells before it frees the shared gKzRoomServices. A room change
 * prepares that object first, if there is one, and passes on to KzWorldChangeRoom in either case.
 */
#include "game/rooms/KzRoomsWiring.h"

#include "game/frame/KzGame.h"
#include "game/rooms/KzMessageListPage.h"
#include "game/rooms/KzOptionsPage.h"
#include "game/scene/KzEffectObject.h"
#include "game/scene/KzSpellMgr.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/world/KzHero.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzWorldMgr.h"
#include "game/world/KzWorldWiring.h"
#include "scenes/framework/KzRoomServices.h"

namespace {

constexpr int32_t kOverlandMap = 900;

} // namespace

void KzWireRooms(KzGameHooks& hooks) {
    hooks.factories[kKzRoomServices] = {KzCreateRoomServices, KzDestroyRoomServices};
    hooks.changeRoom = KzRoomsChangeRoom;
}

void KzCreateRoomServices(KzGame&) {
    gKzRoomServices = new KzRoomServices;
    KzInstallRoomsActions();
    KzRoomsConnectSpells(gKzSpellMgr, true);
    // The world makes fires and clusters (types 6 and 7) through these.
    if (gKzWorldMgr != nullptr) {
        KzInstallEffectFactories(*gKzWorldMgr);
    }
    if (gKzInterfaceMgr != nullptr) {
        gKzInterfaceMgr->openMessageList = [](int32_t mode) { KzMessageListPage::Open(mode); };
        gKzInterfaceMgr->openOptions = [] { KzOptionsPage::Open(); };
        gKzInterfaceMgr->stopAmbience = [](int32_t fadeOut) {
            // Looked up at call time, since the callback stays installed after
            // KzDestroyRoomServices has set the global to null.
            if (gKzRoomServices != nullptr) {
                gKzRoomServices->StopAmbience(fadeOut);
            }
        };
    }
}

void KzDestroyRoomServices(KzGame&) {
    KzRoomsConnectSpells(gKzSpellMgr, false);
    delete gKzRoomServices;
    gKzRoomServices = nullptr;
}

void KzRoomsChangeRoom(KzGame& game, KzRoomTarget* target, int32_t arrival, int32_t restored) {
    if (KzRoomServices* services = gKzRoomServices) {
        services->heroStats = game.hero != nullptr ? &game.hero->stats : nullptr;
        // Must be worked out before KzWorldChangeRoom runs. Room 12 to 13 resets the services; 12
        // to 12, or a change to room 900, leaves them as they are.
        const bool newHost =
            target->room != kOverlandMap && (game.roomHost == nullptr || game.roomHost->room != target->room);
        if (newHost) {
            services->ResetForRoom();
        }
        services->currentView = target->view;
    }
    KzWorldChangeRoom(game, target, arrival, restored);
}
