// A timed motion path: a point moved from a start over a duration, each axis
// by its velocity (units per second) and acceleration (units per second
// squared). An axis given neither, whose start and end differ, gets the
// velocity that brings it to the end within the duration (none for a
// duration of 0); the end plays no further part, so an axis with a velocity
// or an acceleration of its own ignores it.
//
// Every path registers itself in the module's table of 20 live paths and
// leaves it when deleted; when the module is unloaded the paths still in the
// table are deleted. A path made while all 20 places are taken is not
// registered: its maker deletes it (it works like any other).
#pragma once

#include "game/frame/KzVector.h"

#include <cstddef>
#include <cstdint>

class KzModelObject;
class KzRegionManager;
class KzScriptAtom;

class KzFlightPath {
public:
    static constexpr int32_t kTableSize = 20;

    KzFlightPath(const KzVector& start, const KzVector& end, uint32_t duration, const KzVector& velocity,
                 const KzVector& acceleration);
    ~KzFlightPath();
    KzFlightPath(const KzFlightPath&) = delete;
    KzFlightPath& operator=(const KzFlightPath&) = delete;

    // Made from the module's heap; released by the one release routine.
    static void* operator new(std::size_t size);
    static void operator delete(void* block) noexcept;

    // Where the point is t ms after the path started.
    KzVector PositionAt(double t) const;
    // PositionAt(t2) - PositionAt(t1).
    KzVector Displacement(double t1, double t2) const;
    // Moves a point on by the path's displacement from *last to t ms after
    // the path started (t cut to the duration) and keeps t in *last; true
    // once the duration is reached.
    bool MoveAlong(KzVector& point, double* last, double t) const;
    // MoveAlong, then for a point in a region of the map its height kept
    // 0.01 inside the region's floor and ceiling above it (a flight never
    // leaves its region through the roof or the ground).
    bool MoveWithin(KzVector& point, int32_t region, const KzRegionManager* regions, double* last,
                    double t) const;
    bool IsRegistered() const;

    // The script step that flies an object along the path held in the
    // atom's first value, on the game's clock (now, ms): the first call and
    // the last move are kept in the atom's work area, the object moves at
    // most every 40 ms and stays within its region (MoveWithin). Done once
    // the path is used up; the path is then deleted and the value cleared
    // (also when there is no object to move).
    static uint32_t StepAtom(KzScriptAtom* atom, KzModelObject* object, double now,
                             const KzRegionManager* regions);

    // The paths in the table now.
    static int32_t RegisteredCount();
    // Deletes every path in the table (the module's unload does so too).
    static void DeleteRegistered();

    KzVector end;
    KzVector velocity;
    KzVector acceleration;
    uint32_t duration;
    KzVector start;
};
