// The convex-region map of the current room (layout in the region-map format
// page): where movers may stand, the floor and ceiling above each point,
// blocking, trigger edges, entry points, movement with collision, paths and
// line of sight. One manager for the game; LoadRoom replaces its map.
#pragma once

#include "game/frame/KzVector.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class KzMobileObject;
class KzModelObject;
class KzWorldObject;

// a x + b y + c z + d = 0
struct KzPlane {
    double a = 0.0;
    double b = 0.0;
    double c = 1.0;
    double d = 0.0;

    double HeightAt(double x, double y) const { return -(a * x + b * y + d) / c; }
};

enum KzRegionFlags : uint32_t {
    kKzRegionSoftBlock = 0x0001,
    kKzRegionBlock = 0x1000,
};

enum KzTriggerKind : int32_t {
    kKzTriggerNone = 0,
    kKzTriggerObject = 1, // the room's object event with the value
    kKzTriggerView = 2,   // camera view "value"
};

struct KzRegion {
    uint32_t flags = 0;
    double gravity = 0.0;
    double friction = 0.0;
    KzPlane floor;
    KzPlane ceiling;
    bool hasCeiling = true;
    int32_t firstEdge = 0;
    int32_t edgeCount = 0;
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
};

struct KzRegionEdge {
    int32_t start = 0; // vertex indices
    int32_t end = 0;
    int32_t neighbour = -1; // -1: wall
    // What crossing the edge in either direction gives (its own trigger or
    // that of the matching edge of the neighbour).
    int32_t triggerKind = kKzTriggerNone;
    int32_t triggerValue = 0;
};

// A resolved entry point or location: 40 bytes in the files that hold one.
struct KzLocation {
    KzVector position;
    double heading = 0.0;
    int32_t region = -1;
};

// Where trigger edges reach: the current room. The room sets it while it runs.
// Its calls come in the middle of a move, which goes on afterwards: they must
// neither delete the mover nor change the map.
class KzRegionEvents {
public:
    virtual ~KzRegionEvents() = default;
    // A mover crossed a trigger edge of the object kind.
    virtual void OnObjectEvent(KzWorldObject* mover, int32_t value) = 0;
    // A view-switching mover crossed a trigger edge of the view kind.
    virtual void RequestView(int32_t view) = 0;
};

// How a mover treats the map.
struct KzMoveRules {
    bool ignoreSoftBlocks = false;
    bool switchesViews = false; // view triggers act for it (the hero)
    bool slide = true;          // the rest of a step blocked by a wall runs along it
};

struct KzMoveResult {
    KzVector position;
    int32_t region = -1;
    bool blocked = false;  // some of the step was refused
    int32_t wallEdge = -1; // the last edge that stopped it
    int32_t crossings = 0; // trigger edges crossed
};

class KzRegionManager {
public:
    KzRegionManager();

    // The operations scene modules call, in slot order.
    // Heights of the region's planes above (x, y). Outside the map: a debug
    // text and 0 (the ceiling: a very large height).
    virtual double FloorHeight(int32_t region, const KzVector& point) const;
    virtual double RegionCeiling(int32_t region, const KzVector& point) const;
    // The region holding the point (rules in the format page), or -1.
    virtual int32_t FindRegion(const KzVector& point, double heightOffset = 0.0) const;
    // After the operations, so that they keep their slots.
    virtual ~KzRegionManager() = default;

    // Loads the map of a room from resource type 10 (681 and 691 use 680
    // and 690). A missing block leaves an empty map (debug text); a block
    // that does not fit raises Kz::Fatal("KzRegionManager::LoadRoom", why).
    void LoadRoom(int32_t room);
    // Replaces the map with a block; false with the reason, the old map
    // untouched, when the block does not fit the format.
    bool LoadBlock(const uint8_t* data, size_t size, std::string& error);
    void Clear();

    int32_t RegionCount() const { return static_cast<int32_t>(regions.size()); }
    int32_t EntryCount() const { return static_cast<int32_t>(entries.size()); }
    // Null for an index outside the map.
    KzRegion* Region(int32_t index) {
        return index >= 0 && index < RegionCount() ? &regions[static_cast<size_t>(index)] : nullptr;
    }
    const KzRegion* Region(int32_t index) const {
        return index >= 0 && index < RegionCount() ? &regions[static_cast<size_t>(index)] : nullptr;
    }
    const KzRegionEdge& Edge(int32_t index) const { return edges[static_cast<size_t>(index)]; }
    const KzVector& Vertex(int32_t index) const { return vertices[static_cast<size_t>(index)]; }

    // The entry point's position, heading and region; 0 when it is there, 1
    // (outputs untouched) when the map has no such entry.
    int32_t GetEntryPoint(int32_t entry, KzVector* position, double* heading, int32_t* region) const;
    bool GetLocation(int32_t entry, KzLocation& out) const;

    // Whether (x, y) lies in the region (its edges included).
    bool Contains(int32_t region, double x, double y) const;

    double RegionFloor(int32_t region, const KzVector& point) const { return FloorHeight(region, point); }
    // The floor of the region under the point (0 when there is none).
    double GetFloorHeight(const KzVector& point) const;

    // Blocking marks; each returns the record, or null (nothing changed) for
    // an index outside the map.
    KzRegion* BlockRegion(int32_t region);
    KzRegion* SoftBlockRegion(int32_t region);
    KzRegion* UnblockRegion(int32_t region);
    bool IsPassable(int32_t region, const KzMoveRules& rules) const;

    // Moves a point mover by a displacement in the horizontal plane (the
    // vertical part is the caller's): walls stop or deflect it, blocked
    // regions stop it, trigger edges crossed reach the event sink with the
    // object. A mover outside the map (region -1) is looked up first and
    // moves freely when still outside.
    KzMoveResult Move(KzWorldObject* object, const KzVector& from, int32_t region,
                      const KzVector& displacement, const KzMoveRules& rules);

    // Moves a mobile object by a displacement through the regions, with its
    // velocity: its first extent is its radius, its second its half height.
    // Walls, floors and ceilings stop and bounce it, and so do the solid
    // objects among `others` (the room's). An object that is a
    // KzRegionContact hears each contact; a character is only moved.
    void MoveObject(KzMobileObject& object, const KzVector& displacement,
                    const std::vector<KzModelObject*>* others = nullptr);

    // A path of corner points from one point to another (the end point last,
    // the start left out); false when no passable chain of regions joins
    // them. Regions below 0 are looked up.
    bool FindPath(const KzVector& from, int32_t fromRegion, const KzVector& to, int32_t toRegion,
                  const KzMoveRules& rules, std::vector<KzVector>& path) const;

    // Whether the straight line between the points meets no wall.
    bool LineOfSight(const KzVector& from, int32_t fromRegion, const KzVector& to) const;

    void SetEvents(KzRegionEvents* sink) { events = sink; }
    KzRegionEvents* Events() const { return events; }
    // Where debug texts go (the platform's debug text by default).
    void (*debugText)(const char* text);

private:
    struct Hit {
        double t = 2.0; // fraction of the segment where it leaves the region
        int32_t edge = -1;
    };
    // Where the segment from p by d leaves region r (t >= 1: it does not).
    Hit Exit(int32_t r, const KzVector& p, const KzVector& d) const;
    bool CheckRegion(int32_t r, std::string& error);
    void Mend(); // the recoverable inconsistencies, with debug texts
    void Debug(const std::string& text) const;
    double PlaneHeight(int32_t region, const KzVector& point, bool ceiling) const;
    KzRegion* SetFlags(int32_t region, uint32_t set, uint32_t clear);
    void PullTight(const KzVector& from, const std::vector<int32_t>& portals, const KzVector& to,
                   std::vector<KzVector>& path) const;

    std::vector<KzVector> vertices;
    std::vector<KzRegion> regions;
    std::vector<KzRegionEdge> edges;
    std::vector<KzLocation> entries;
    KzRegionEvents* events = nullptr;
};

// The game's region manager while it exists.
extern KzRegionManager* gKzRegionManager;

class KzGame;
void KzCreateRegionManager(KzGame& game);
void KzDestroyRegionManager(KzGame& game);
