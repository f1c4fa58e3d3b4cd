// The current room's share of a saved game (section ROOM): its state block
// as the room reports it. A load is checked against the room it names
// before anything changes: the room must have one of the game's modules and
// the block the length its room keeps. Applied after the place of play has
// built the room restored: the block goes back into the room, the room is
// told (Init with 1), and the saved view is shown.
#include "game/rooms/host/KzRoomSave.h"

#include "game/frame/KzExceptions.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzSaveGame.h"
#include "game/rooms/host/KzRoomCalls.h"
#include "game/rooms/host/KzRoomModule.h"
#include "game/world/KzRoomHost.h"
#include "scenes/framework/KzRoomServices.h"

#include <cstring>

namespace {

constexpr int32_t kOverlandMap = 900;

// The room's block, or none when it reports none or more than a save holds.
bool iStateBlock(KzRoom* room, uint8_t*& data, size_t& size) {
    void* block = nullptr;
    int32_t length = 0;
    KzRoomStateBlock(room, &block, &length);
    if (block == nullptr || length < 0 || static_cast<size_t>(length) > KzSaveImage::kMostRoomState) {
        return false;
    }
    data = static_cast<uint8_t*>(block);
    size = static_cast<size_t>(length);
    return true;
}

void iGather(void* context, KzSaveImage& image) {
    const KzRoomHost* host = static_cast<KzGame*>(context)->roomHost;
    uint8_t* data = nullptr;
    size_t size = 0;
    image.roomState.clear();
    if (host != nullptr && host->roomObject != nullptr && iStateBlock(host->roomObject, data, size)) {
        image.roomState.assign(data, data + size);
    }
}

// The length of the state block the rooms of a module keep: the shown
// room's when the module is the one loaded, else a room made by the module
// and deleted again at once (its module loaded only for that).
bool iExpectedLength(const KzGame& game, int32_t room, size_t& length, std::string& error) {
    const KzRoomHost* host = game.roomHost;
    uint8_t* data = nullptr;
    if (host != nullptr && host->roomObject != nullptr && KzModuleRoom(host->room) == KzModuleRoom(room)) {
        return iStateBlock(host->roomObject, data, length) || (error = "the room keeps no state", false);
    }
    KzRoomModule module;
    try {
        module.Load(room);
    } catch (const Kz::Fatal& fatal) {
        error = std::string(fatal.what()) + " " + fatal.Detail();
        return false;
    }
    KzRoom* probe = module.GetConstructor()(gKzRoomServices);
    if (probe == nullptr) {
        error = "its module made no room";
        return false;
    }
    const bool ok = iStateBlock(probe, data, length);
    KzRoomDelete(probe);
    module.Unload();
    return ok || (error = "the room keeps no state", false);
}

bool iCheck(void* context, const KzSaveImage& image, std::string& error) {
    const int32_t room = image.place.room;
    if (room == 0 || room == kOverlandMap) {
        if (!image.roomState.empty()) {
            error = "saved game: a room state without a room";
            return false;
        }
        return true;
    }
    if (!KzHasSceneModule(room)) {
        error = "saved game: room " + std::to_string(room) + " has no scene module";
        return false;
    }
    size_t length = 0;
    std::string why;
    if (!iExpectedLength(*static_cast<KzGame*>(context), room, length, why)) {
        error = "saved game: room " + std::to_string(room) + ": " + why;
        return false;
    }
    if (length != image.roomState.size()) {
        error = "saved game: the state of room " + std::to_string(room) + " is " +
                std::to_string(image.roomState.size()) + " bytes, the room keeps " + std::to_string(length);
        return false;
    }
    return true;
}

void iApply(void* context, const KzSaveImage& image) {
    auto* game = static_cast<KzGame*>(context);
    KzRoomHost* host = game->roomHost;
    if (host == nullptr || host->roomObject == nullptr || host->restored == 0) {
        return;
    }
    uint8_t* data = nullptr;
    size_t size = 0;
    if (iStateBlock(host->roomObject, data, size) && size == image.roomState.size() && size > 0) {
        std::memcpy(data, image.roomState.data(), size);
    }
    KzRoomInit(host->roomObject, 1);
    game->WaitFrame();
    host->SetView(image.place.view);
}

} // namespace

KzSaveProvider KzRoomStateProvider(KzGame* game) {
    return KzSaveProvider{"ROOM", iGather, iCheck, iApply, game};
}
