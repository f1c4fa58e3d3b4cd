// What network messages ask of the rooms: the current room's module
// operations, a room change on message 28, and an item this player took
// through message 11.
#include "game/rooms/host/KzRoomsWiring.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/KzText.h"
#include "game/net/KzNetMgr.h"
#include "game/rooms/host/KzRoomCalls.h"
#include "game/scene/KzSpellEffects.h"
#include "game/scene/KzSpellMgr.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzItemObject.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzWorldMgr.h"
#include "scenes/framework/KzRoomServices.h"

#include <string>

namespace {

constexpr int32_t kTakenText = 54; // "You have taken "
const KzVector kWhite{1.0, 1.0, 1.0};

// Null while there is no game, no room host or no room object in the host, so callers test the
// result; it is looked up afresh on each call and never kept.
KzRoom* iRoom() {
    return gKzGame != nullptr && gKzGame->roomHost != nullptr ? gKzGame->roomHost->roomObject : nullptr;
}

// Mode 0 names the item in a plain line and plays its sound; another mode fills the name into a
// message tree text and may show the item's model as an effect. Either way the pile's whole
// quantity is then added to the inventory.
void iItemTaken(KzItemObject* pile, int32_t mode, KzPlayerCharacter* taker) {
    const int32_t item = pile->item;
    const char* name = gKzInventoryMgr != nullptr ? gKzInventoryMgr->ItemName(item) : "";
    name = name != nullptr ? name : "";
    if (gKzInterfaceMgr != nullptr && mode == 0) {
        const std::string line = std::string(gKzInterfaceMgr->UiText(kTakenText)) + name + ".";
        gKzInterfaceMgr->ShowNarration(line.c_str(), kWhite);
        if (gKzInventoryMgr != nullptr) {
            gKzInventoryMgr->PlayItemSound(item);
        }
    } else if (gKzInterfaceMgr != nullptr && gKzRoomServices != nullptr) {
        KzMessageTree* tree = gKzRoomServices->GetDefaultMessageTree();
        const std::string format = tree != nullptr ? tree->GetText(2, 144, 74, 1) : std::string();
        char line[512];
        FormatText(format.c_str(), line, sizeof line, name);
        gKzInterfaceMgr->ShowNarration(line, kWhite);
        auto* character = dynamic_cast<KzCharacter*>(taker);
        // The order of the tests matters: the cast gives null for a null taker, so its id is read
        // only after that test. The effect also needs the current room to hold this very object
        // under that id.
        if (character != nullptr && gKzSpellMgr != nullptr && gKzGame->roomHost != nullptr &&
            gKzWorldMgr->FindObject(gKzGame->roomHost->RoomNumber(), taker->id) == taker) {
            gKzSpellMgr->AddEffect(new KzSpellModelEffect(character, item, pile->position, pile->heading));
        }
    }
    if (gKzInventoryMgr != nullptr) {
        gKzInventoryMgr->Add(item, pile->quantity, 0);
    }
    // Told last, so the room's code runs with the item already added.
    if (KzRoom* room = iRoom()) {
        KzRoomItemTaken(room, item);
    }
}

} // namespace

// The handlers capture nothing and test the globals at each call, so a room change asked for after
// KzDestroyRoomServices does nothing.
void KzRoomsConnectNet(KzNetMgr& net) {
    net.front.roomLead = [] {
        if (KzRoom* room = iRoom()) {
            KzRoomLead(room);
        }
    };
    net.front.netCharacterCreated = [](KzWorldObject* character) {
        if (KzRoom* room = iRoom()) {
            KzRoomNetCharacterCreated(room, dynamic_cast<KzCharacter*>(character));
        }
    };
    net.front.itemTaken = iItemTaken;
    net.front.requestRoomChange = [](int32_t room, int32_t entry, int32_t value, int32_t flag) {
        if (gKzRoomServices != nullptr) {
            // Lives on the stack, so the pointer is good only during the call.
            const KzRoomTarget target{room, entry, value};
            gKzRoomServices->RequestRoomChange(&target, flag);
        }
    };
}
