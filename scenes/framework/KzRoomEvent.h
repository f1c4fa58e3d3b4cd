// One player action on a target of the room: what the cursor found, what the
// hero is to do with it and where. The engine builds it for a click in the
// play area, and rooms build it to replay an action (KzRoomServices slot
// 20). The fields keep their order and meaning; the size follows the
// pointers of a 64-bit machine.
#pragma once

#include "game/frame/KzVector.h"

#include <cmath>
#include <cstdint>

class KzCharacter;
class KzMessageTree;
class KzWorldObject;

// Event kinds; each action is first offered as its query (kind - 8).
enum KzRoomEventType : int32_t {
    kKzEventLook = 9,
    kKzEventThrow = 10,
    kKzEventWalk = 11,
    kKzEventAttack = 12,
    kKzEventAct = 13,
    kKzEventUseItem = 14,
    kKzEventCastSpell = 15,
    kKzEventShoot = 16,
    kKzEventQueryReach = 19, // on arrival before kinds 12-14: non-zero lets the reach apply
};
constexpr int32_t KzQueryOf(int32_t kind) {
    return kind - 8;
}

struct KzRoomEvent {
    KzMessageTree* messageTree = nullptr; // the target's own tree, else the room's
    KzCharacter* character = nullptr;     // under the cursor (may be the hero)
    KzWorldObject* object = nullptr;      // a free-standing model object under the cursor
    int16_t noun = 0;                     // the target's noun or hot-spot key; 0 nothing
    int16_t verb = 1;                     // 1 look, 4 act, 0 walk, else the item's key
    int16_t condition = 0;
    int16_t approach = 1;      // 1: the hero turns or walks there first; 0: finished at once
    int32_t kind = 0;          // KzRoomEventType
    int32_t itemObjectId = -1; // an item lying in the room, else -1
    int32_t entryPoint = -1;   // walked to instead of the target; -1 none
    KzVector target;           // the world point of the target
    double distance = 0.0;     // weighted distance from the hero
    int32_t turnAround = 0;    // with entryPoint: end facing its heading + pi
    void* spellObject = nullptr;
    int32_t spellValue = 0;
    int32_t reserved = 0;
};

// The weighted distance of a difference: sqrt((0.75 dx)^2 + (0.75 dy)^2 +
// (2 dz)^2).
inline double KzWeightedDistance(const KzVector& from, const KzVector& to) {
    const KzVector d = to.Subtract(from);
    return std::sqrt(0.5625 * (d.x * d.x + d.y * d.y) + 4.0 * d.z * d.z);
}
