// Finding a room's world objects by id with the kind a module expects. A
// module has no type information of the engine's classes, so it tells a
// kind by the object's type number (and a character's kind) and casts only
// then; anything else found under the id is left alone (null).
#pragma once

#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzPage.h"
#include "game/world/Kz2DObject.h"
#include "game/world/KzMonster.h"
#include "game/world/KzWorldObject.h"
#include "scenes/framework/KzRoomServices.h"

#include <cstdint>
#include <initializer_list>

// A 2D object (a door, a gate) of the current room.
inline Kz2DObject* KzFindRoom2D(KzRoomServices* services, int32_t id) {
    KzWorldObject* object = services != nullptr ? services->FindRoomObject(id) : nullptr;
    return object != nullptr && object->type == kKz2DType ? static_cast<Kz2DObject*>(object) : nullptr;
}

// A character of the current room, whatever its kind.
inline KzCharacter* KzFindRoomCharacter(KzRoomServices* services, int32_t id) {
    KzWorldObject* object = services != nullptr ? services->FindRoomObject(id) : nullptr;
    return object != nullptr && object->type == kKzCharacterType ? static_cast<KzCharacter*>(object)
                                                                 : nullptr;
}

// A monster (the character kind every KzMonster has) of one of the monster
// kinds given (the kind CreateMonster was asked for, which the monster keeps
// as its type code), as its monster.
inline constexpr int32_t kKzMonsterCharacterKind = 2;
inline KzMonster* KzAsMonsterOfKinds(KzWorldObject* object, std::initializer_list<int32_t> kinds) {
    if (object == nullptr || object->type != kKzCharacterType) {
        return nullptr;
    }
    auto* character = static_cast<KzCharacter*>(object);
    if (character->kind != kKzMonsterCharacterKind) {
        return nullptr;
    }
    for (int32_t kind : kinds) {
        if (character->typeCode == kind) {
            return static_cast<KzMonster*>(character);
        }
    }
    return nullptr;
}

// Whether a page a room opened is still open: a page is deleted when it is
// closed, by the player or by anyone else, without telling the room.
inline bool KzPageIsOpen(const KzRoomServices* services, const void* page) {
    if (services == nullptr || services->interfaceMgr == nullptr || page == nullptr) {
        return false;
    }
    for (KzListNode* node = services->interfaceMgr->pageStack.First(); node != nullptr; node = node->Next()) {
        if (static_cast<const void*>(static_cast<KzPage*>(node)) == page) {
            return true;
        }
    }
    return false;
}

// The position of an entry point of the current room; false when the room
// has none of that number. (GetEntryPoint answers 0 when it found the
// point, and fills nothing unless it is handed all three records.)
inline bool KzEntryPosition(KzRoomServices* services, int32_t entry, KzVector& at) {
    double heading = 0.0;
    int32_t region = -1;
    return services != nullptr && services->GetEntryPoint(entry, &at, &heading, &region) == 0;
}
