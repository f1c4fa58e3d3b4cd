/*
 * Moves a point along a path by adding the displacement between two times, so a shift made to the
 * point from elsewhere is kept. The constructor enters the path in a shared table and the
 * destructor takes it out, which lets leftover paths be deleted together. StepAtom drives a
 * flight: it works out the elapsed time, moves the object through MoveWithin and MoveAlong, and
 * deletes the path it was given when the flight ends.
 */
#include "scenes/framework/KzFlightPath.h"

#include "scenes/framework/KzAllocateBlock.h"

#include "game/world/KzModelObject.h"
#include "game/world/KzRegionManager.h"
#include "game/world/KzScriptAtom.h"

namespace {

// The live paths; its destructor runs when the module is unloaded.
class iPathTable {
public:
    ~iPathTable() { DeleteAll(); }

    bool Add(KzFlightPath* path) {
        for (KzFlightPath*& place : places) {
            if (place == nullptr) {
                place = path;
                return true;
            }
        }
        return false;
    }
    // A path that never got a place matches nothing, so its destructor can call this too.
    void Remove(const KzFlightPath* path) {
        for (KzFlightPath*& place : places) {
            if (place == path) {
                place = nullptr;
            }
        }
    }
    bool Holds(const KzFlightPath* path) const {
        for (const KzFlightPath* place : places) {
            if (place == path) {
                return true;
            }
        }
        return false;
    }
    int32_t Count() const {
        int32_t n = 0;
        for (const KzFlightPath* place : places) {
            n += place != nullptr ? 1 : 0;
        }
        return n;
    }
    void DeleteAll() {
        for (KzFlightPath*& place : places) {
            KzFlightPath* const path = place;
            // Emptied before the delete, because the path's destructor comes back into Remove on
            // this same table.
            place = nullptr;
            delete path;
        }
    }

private:
    KzFlightPath* places[KzFlightPath::kTableSize] = {};
};

iPathTable table;

// One axis of the construction rule.
double iVelocity(double start, double end, double velocity, double acceleration, uint32_t duration) {
    if (velocity != 0.0 || acceleration != 0.0 || start == end || duration == 0) {
        return velocity;
    }
    // From 0 to 100 in 2000 ms: 100 / 2.0 gives 50 units per second.
    return (end - start) / (duration / 1000.0);
}

double iAxis(double start, double velocity, double acceleration, double f) {
    return start + velocity * f + 0.5 * acceleration * f * f;
}

} // namespace

KzFlightPath::KzFlightPath(const KzVector& start, const KzVector& end, uint32_t duration,
                           const KzVector& velocity, const KzVector& acceleration)
    : end(end), velocity(velocity), acceleration(acceleration), duration(duration), start(start) {
    // The bare names here are the parameters, so each axis is worked out from the values passed
    // in; the member needs this->.
    this->velocity = {iVelocity(start.x, end.x, velocity.x, acceleration.x, duration),
                      iVelocity(start.y, end.y, velocity.y, acceleration.y, duration),
                      iVelocity(start.z, end.z, velocity.z, acceleration.z, duration)};
    table.Add(this);
}

KzFlightPath::~KzFlightPath() {
    table.Remove(this);
}

void* KzFlightPath::operator new(std::size_t size) {
    return AllocateBlock(static_cast<int32_t>(size), 0);
}

void KzFlightPath::operator delete(void* block) noexcept {
    ReleaseBlock(block);
}

KzVector KzFlightPath::PositionAt(double t) const {
    const double f = t / 1000.0;
    return {iAxis(start.x, velocity.x, acceleration.x, f), iAxis(start.y, velocity.y, acceleration.y, f),
            iAxis(start.z, velocity.z, acceleration.z, f)};
}

KzVector KzFlightPath::Displacement(double t1, double t2) const {
    return PositionAt(t2).Subtract(PositionAt(t1));
}

bool KzFlightPath::IsRegistered() const {
    return table.Holds(this);
}

int32_t KzFlightPath::RegisteredCount() {
    return table.Count();
}

void KzFlightPath::DeleteRegistered() {
    table.DeleteAll();
}

bool KzFlightPath::MoveAlong(KzVector& point, double* last, double t) const {
    const bool done = t >= duration;
    // With a duration of 1000, a last time of 980 and t at 1030, only the stretch from 980 to 1000
    // is added, so a late call does not overshoot.
    const double to = done ? static_cast<double>(duration) : t;
    point = point.Add(Displacement(*last, to));
    *last = to;
    return done;
}

bool KzFlightPath::MoveWithin(KzVector& point, int32_t region, const KzRegionManager* regions, double* last,
                              double t) const {
    const bool done = MoveAlong(point, last, t);
    if (regions != nullptr && region >= 0 && region < regions->RegionCount()) {
        constexpr double kMargin = 0.01;
        const double top = regions->RegionCeiling(region, point) - kMargin;
        const double bottom = regions->FloorHeight(region, point) + kMargin;
        point.z = point.z > top ? top : point.z;
        // The floor is applied last and so wins where floor and ceiling are less than 0.02 apart.
        point.z = point.z < bottom ? bottom : point.z;
    }
    return done;
}

uint32_t KzFlightPath::StepAtom(KzScriptAtom* atom, KzModelObject* object, double now,
                                const KzRegionManager* regions) {
    if (atom == nullptr) {
        return kKzAtomDone;
    }
    auto* path = static_cast<KzFlightPath*>(atom->value[0].p);
    if (path == nullptr || object == nullptr) {
        // The atom owns its path, so the path is deleted even when there is no object; deleting
        // null does nothing.
        delete path;
        atom->value[0].p = nullptr;
        return kKzAtomDone;
    }
    // work[2] marks the flight as started, so it must be 0 before the first call; work[0] keeps
    // the start time and work[1] the path time of the last move.
    if (atom->work[2] == 0.0) {
        atom->work[0] = now;
        atom->work[1] = 0.0;
        atom->work[2] = 1.0;
    }
    const double t = now - atom->work[0];
    // The wait applies only before the duration is reached, so the last move is made at once, even
    // 5 ms after the one before.
    if (t < path->duration && t - atom->work[1] < 40.0) {
        return kKzAtomRunning; // at most one move every 40 ms
    }
    if (!path->MoveWithin(object->position, object->region, regions, &atom->work[1], t)) {
        return kKzAtomRunning;
    }
    delete path;
    atom->value[0].p = nullptr;
    return kKzAtomDone;
}
