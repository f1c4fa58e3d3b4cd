// The module interface: everything a scene module is built against. A module
// reaches the game only through the KzRoomServices object its Constructor
// receives and through the objects that object hands out, by calling their
// virtual operations (whose slot order their own headers keep) and reading
// their fields; it links nothing of the game but the pools, the exceptions
// and the text helpers (its own copies) and this framework.
//
// A module declares its room class and names it once:
//
//     class KzStage250Room : public KzRoom { ... };
//     KZ_SCENE_MODULE(KzStage250Room)
//
// which defines the module's one export, Constructor: it keeps the services
// in gKzServices, makes the room object in a block of its own with every
// byte zero (kind 1 of AllocateBlock, cleared, so that a state block the room
// never writes holds no stale memory), constructs the room there, keeps it
// in gKzRoom and returns it; null when no block could be had.
#pragma once

// The game's objects that modules call by slot.
#include "game/frame/GameStateBlock.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/KzSoundMgr.h"
#include "game/frame/KzTimer.h"
#include "game/frame/KzValueAnimator.h"
#include "game/frame/Sound.h"
#include "game/rooms/host/KzBackgroundModel.h"
#include "game/rooms/host/KzRoomView.h"
#include "game/scene/KzClusterObject.h"
#include "game/scene/KzParticleSystem.h"
#include "game/scene/KzSceneModel.h"
#include "game/scene/KzSpellMgr.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzCheckBox.h"
#include "game/ui/KzElement.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzHotSpot.h"
#include "game/ui/KzConversationPage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/ui/KzMessageBoxPage.h"
#include "game/ui/KzLabel.h"
#include "game/ui/KzNumberField.h"
#include "game/ui/KzPage.h"
#include "game/ui/KzPicture.h"
#include "game/ui/KzScrollBar.h"
#include "game/ui/KzSlider.h"
#include "game/ui/KzTextBox.h"
#include "game/ui/KzTalker.h"
#include "game/ui/KzTextField.h"
#include "game/world/Kz2DObject.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzCombatMgr.h"
#include "game/world/KzCombatant.h"
#include "game/world/KzFreeModel.h"
#include "game/world/KzHero.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzItemObject.h"
#include "game/world/KzMonster.h"
#include "game/net/KzNetMgr.h"
#include "game/world/KzNpc.h"
#include "game/world/KzRegionManager.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzScript.h"
#include "game/world/KzScriptAtom.h"
#include "game/world/KzStateObject.h"
#include "game/world/KzStats.h"
#include "game/world/KzWorldMgr.h"
#include "game/world/KzWorldObject.h"

// The framework.
#include "scenes/framework/KzAllocateBlock.h"
#include "scenes/framework/KzRoom.h"
#include "scenes/framework/KzRoomServices.h"
#include "scenes/framework/KzRoomTargets.h"

#include <cstring>
#include <new>

// The module's own: the engine interface and the room, as Constructor set
// them (for the plain callback functions of the room).
extern KzRoomServices* gKzServices;
extern KzRoom* gKzRoom;

template <typename Room> KzRoom* KzConstructRoom(KzRoomServices* services) {
    static_assert(alignof(Room) <= 16, "blocks are 16-byte aligned");
    gKzServices = services;
    void* block = AllocateBlock(static_cast<int32_t>(sizeof(Room)), 1);
    if (block == nullptr) {
        return nullptr;
    }
    std::memset(block, 0, sizeof(Room));
    // Rooms rely on the zeroes for every member their constructor leaves
    // alone. An object's storage is indeterminate until its constructor runs,
    // so GCC at -O2 and above drops a clear made just before one; the empty
    // asm, which may read all memory, keeps it.
    asm volatile("" : : "r"(block) : "memory");
    Room* room;
    try {
        room = new (block) Room(services);
    } catch (...) {
        ReleaseBlock(block);
        throw;
    }
    gKzRoom = room;
    return room;
}

#define KZ_SCENE_MODULE(Room)                                                                                \
    extern "C" __attribute__((visibility("default"))) KzRoom* Constructor(KzRoomServices* services) {        \
        return KzConstructRoom<Room>(services);                                                              \
    }
