// What a moving object that is not a character (a projectile, a thrown item,
// a moving effect) hears when KzRegionManager::MoveObject moves it: its
// operations 18 to 22 in slot order, each with the velocity already bounced
// and multiplied by the restitution (by both restitutions when two moving
// objects meet). The object may change the velocity it is handed.
#pragma once

#include "game/frame/KzVector.h"

#include <cstdint>

class KzCharacter;
class KzMobileObject;

class KzRegionContact {
public:
    // How the floor was met: falling onto it, coming to rest on it, or
    // pushed up by it while rising.
    enum FloorKind : int32_t { kFalling = 1, kResting = 2, kRising = 3 };

    virtual ~KzRegionContact() = default;
    virtual void OnWall(int32_t region, KzVector& velocity) { (void)region, (void)velocity; } // 18
    virtual void OnFloor(uint32_t regionFlags, int32_t kind, KzVector& velocity) {
        (void)regionFlags, (void)kind, (void)velocity;
    }                                                                                            // 19
    virtual void OnCeiling(int32_t region, KzVector& velocity) { (void)region, (void)velocity; } // 20
    virtual void OnCharacter(KzCharacter* character, KzVector& velocity) {
        (void)character, (void)velocity;
    }                                                                                                // 21
    virtual void OnMover(KzMobileObject* other, KzVector& velocity) { (void)other, (void)velocity; } // 22

    double restitution = 1.0;
    int32_t hitsCharacters = 1; // the two collision flags
    int32_t hitsMovers = 1;
};
