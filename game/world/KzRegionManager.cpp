/*
 * Holds a room's floor as convex, anticlockwise polygons joined at shared edges, and answers
 * movement, sight and path queries on them. LoadBlock parses into a temporary manager, checks and
 * mends it there, and only then moves the tables into this one. Move and LineOfSight work in x and
 * y: they ask Exit where the remaining displacement leaves the current region and carry on in the
 * neighbour. FindPath searches the same graph of regions, and PullTight shortens the result.
 * MoveObject builds on Move and adds height, bounces and contact callbacks. The queries index the
 * tables freely, relying on the checks made at load.
 */
#include "game/world/KzRegionManager.h"

#include "game/frame/KzByteWriter.h"
#include "game/frame/KzExceptions.h"
#include "game/frame/KzResourceMgr.h"
#include "game/frame/KzResourceNames.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzRegionContact.h"
#include "platform/system/PlatSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <queue>

KzRegionManager* gKzRegionManager = nullptr;

namespace {

constexpr uint8_t kMagic[4] = {'K', 'Z', 'R', 'M'};
constexpr uint32_t kVersion = 1;
// Eight 4-byte fields: magic, version, four counts, the declared size and one that is skipped.
constexpr size_t kHeaderSize = 32;
constexpr size_t kVertexSize = 16;
// Four 4-byte fields, two doubles for gravity and friction, and two planes of four doubles: 16 +
// 16 + 64 = 96.
constexpr size_t kRegionSize = 96;
constexpr size_t kEdgeSize = 16;
constexpr size_t kEntrySize = 40;
constexpr uint32_t kMaxVertices = 65536;
constexpr uint32_t kMaxRegions = 4096;
constexpr uint32_t kMaxEdges = 262144;
constexpr uint32_t kMaxEntries = 1024;
constexpr int32_t kMinEdges = 3;
constexpr int32_t kMaxRegionEdges = 64;
constexpr int32_t kOverlandRegions = 900;
// Comes to 5677088 bytes, which fits an int32_t; raising a limit above must keep it so.
constexpr int32_t kMaxBlockSize = kHeaderSize + kVertexSize * kMaxVertices + kRegionSize * kMaxRegions +
                                  kEdgeSize * kMaxEdges + kEntrySize * kMaxEntries;
// Stands in for a height where there is no ceiling, so callers can compare against it without a
// special case.
constexpr double kNoCeiling = 1.0e30;
// How far a mover stopped by a wall stays inside its region.
constexpr double kWallGap = 1.0e-7;
// How far paths keep from the corners of the edges they pass, so that a walk
// never runs along the edge of a region it may not enter.
constexpr double kCornerGap = 1.0e-3;

// > 0 when c lies left of the line from a to b (seen from above).
double Cross(const KzVector& a, const KzVector& b, const KzVector& c) {
    // The value is the length of a-b times the distance of c from that line: a (0,0), b (2,0), c
    // (1,3) gives 2 * 3 - 0 * 1 = 6. Tolerances on it therefore have to grow with the edge.
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

double Distance2D(const KzVector& a, const KzVector& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

KzPlane ReadPlane(KzByteReader& in) {
    KzPlane plane;
    plane.a = KzReadF64(in);
    plane.b = KzReadF64(in);
    plane.c = KzReadF64(in);
    plane.d = KzReadF64(in);
    return plane;
}

void DefaultDebugText(const char* text) {
    PlatDebugText(text);
}

} // namespace

KzRegionManager::KzRegionManager() : debugText(DefaultDebugText) {}

// A null debugText silences the messages.
void KzRegionManager::Debug(const std::string& text) const {
    if (debugText != nullptr) {
        debugText((text + "\n").c_str());
    }
}

void KzRegionManager::Clear() {
    vertices.clear();
    regions.clear();
    edges.clear();
    entries.clear();
}

void KzRegionManager::LoadRoom(int32_t room) {
    // Rooms 681 and 691 share the maps of 680 and 690.
    if (room == 681 || room == 691) {
        room -= 1;
    }
    // The old map goes before anything can fail, so a room without a map ends up with empty tables
    // instead of the regions of the room before.
    Clear();
    // Region file 900 is the overland map's polygons, not a room map.
    if (gKzResourceMgr == nullptr || room == kOverlandRegions) {
        Debug("No region map for room " + std::to_string(room));
        return;
    }
    int32_t size = 0;
    // The deleter matches a block allocated with operator new and also runs when the throw below
    // leaves the function.
    std::unique_ptr<uint8_t, void (*)(uint8_t*)> block(nullptr, [](uint8_t* p) { ::operator delete(p); });
    try {
        block.reset(static_cast<uint8_t*>(gKzResourceMgr->Load(
            kKzResRegionMap, room, &size, {kMaxBlockSize, "KzRegionManager::LoadRoom"})));
    } catch (const Kz::ResNotFound&) {
        // A missing map is tolerated and leaves the room empty, whereas a map that is found but
        // refused by LoadBlock is fatal.
        Debug("No region map for room " + std::to_string(room));
        return;
    }
    std::string error;
    if (!LoadBlock(block.get(), static_cast<size_t>(size), error)) {
        throw Kz::Fatal("KzRegionManager::LoadRoom", error.c_str());
    }
}

// On false, error holds the reason and this manager's tables are as they were, because the parsing
// fills only the local next.
bool KzRegionManager::LoadBlock(const uint8_t* data, size_t size, std::string& error) {
    if (!KzCheckMagic(data, size, kHeaderSize, kMagic, "region map", error)) {
        return false;
    }
    KzByteReader in(data, size);
    in.Skip(4);
    const uint32_t version = in.U32();
    const uint32_t vertexCount = in.U32();
    const uint32_t regionCount = in.U32();
    const uint32_t edgeCount = in.U32();
    const uint32_t entryCount = in.U32();
    const uint32_t declared = in.U32();
    in.Skip(4);
    if (version != kVersion) {
        error = "region map version " + std::to_string(version) + " is not 1";
        return false;
    }
    // The counts are bounded before they are multiplied or used to size a table, so the sum below
    // cannot overflow and a damaged header cannot ask for a huge allocation.
    if (vertexCount > kMaxVertices || regionCount < 1 || regionCount > kMaxRegions || edgeCount > kMaxEdges ||
        entryCount > kMaxEntries) {
        error = "region map counts out of range";
        return false;
    }
    // One square region without entry points takes 32 + 4 * 16 + 96 + 4 * 16 = 256 bytes. Both the
    // declared and the real size must match exactly, so trailing bytes are refused too.
    const size_t expected = kHeaderSize + kVertexSize * vertexCount + kRegionSize * regionCount +
                            kEdgeSize * edgeCount + kEntrySize * entryCount;
    if (declared != expected || size != expected) {
        error = "region map size " + std::to_string(size) + " does not match its counts";
        return false;
    }

    KzRegionManager next;
    next.vertices.resize(vertexCount);
    for (KzVector& v : next.vertices) {
        v.x = KzReadF64(in);
        v.y = KzReadF64(in);
        if (!KzAllFinite({v.x, v.y})) {
            error = "region map vertex is not a finite number";
            return false;
        }
    }
    next.regions.resize(regionCount);
    std::vector<char> edgeUsed(edgeCount, 0);
    for (KzRegion& r : next.regions) {
        r.flags = in.U32();
        const uint32_t first = in.U32();
        const uint32_t count = in.U32();
        in.Skip(4);
        r.gravity = KzReadF64(in);
        r.friction = KzReadF64(in);
        r.floor = ReadPlane(in);
        r.ceiling = ReadPlane(in);
        // Testing first against edgeCount before subtracting keeps the unsigned difference from
        // wrapping. With 10 edges, first 8 and count 4, only 2 remain and the region is refused.
        if (count < kMinEdges || count > kMaxRegionEdges || first > edgeCount || count > edgeCount - first) {
            error = "region map region edges outside the edge table";
            return false;
        }
        r.firstEdge = static_cast<int32_t>(first);
        r.edgeCount = static_cast<int32_t>(count);
        // An edge record may belong to one region only, since CheckRegion writes its end vertex
        // from the order within that region; a second owner would overwrite it.
        for (uint32_t k = first; k < first + count; ++k) {
            if (edgeUsed[k] != 0) {
                error = "region map regions share edges";
                return false;
            }
            edgeUsed[k] = 1;
        }
        // CheckRegion looks at the outline but not at the planes, so a value that is not finite
        // has to be caught here before it reaches the height comparisons.
        if (!KzAllFinite({r.gravity, r.friction, r.floor.a, r.floor.b, r.floor.c, r.floor.d, r.ceiling.a,
                          r.ceiling.b, r.ceiling.c, r.ceiling.d})) {
            error = "region map region value is not a finite number";
            return false;
        }
    }
    next.edges.resize(edgeCount);
    for (KzRegionEdge& e : next.edges) {
        const uint32_t start = in.U32();
        e.neighbour = in.I32();
        e.triggerKind = in.I32();
        e.triggerValue = in.I32();
        // Only the vertex index is fatal here. A bad neighbour or trigger kind is left for Mend,
        // which can replace it with a harmless value.
        if (start >= vertexCount) {
            error = "region map edge vertex outside the vertex table";
            return false;
        }
        e.start = static_cast<int32_t>(start);
    }
    next.entries.resize(entryCount);
    for (KzLocation& l : next.entries) {
        l.position.x = KzReadF64(in);
        l.position.y = KzReadF64(in);
        l.position.z = KzReadF64(in);
        l.heading = KzReadF64(in);
        l.region = in.I32();
        in.Skip(4);
        if (!KzAllFinite({l.position.x, l.position.y, l.position.z, l.heading})) {
            error = "region map entry point is not a finite number";
            return false;
        }
    }
    if (!in.Ok()) {
        error = "region map is truncated";
        return false;
    }
    // This must finish for the whole map before Mend, which needs the end vertices to match twin
    // edges and the bounds to find the regions of entry points.
    for (int32_t r = 0; r < next.RegionCount(); ++r) {
        if (!next.CheckRegion(r, error)) {
            return false;
        }
    }
    // Handed over first so that the messages from Mend reach this manager's output; the event
    // receiver of this manager is not touched by a load.
    next.debugText = debugText;
    next.Mend();
    vertices = std::move(next.vertices);
    regions = std::move(next.regions);
    edges = std::move(next.edges);
    entries = std::move(next.entries);
    return true;
}

// Fills in what the file does not store, the end of each edge and the bounding box, and refuses
// outlines that the other methods could not walk through.
bool KzRegionManager::CheckRegion(int32_t r, std::string& error) {
    KzRegion& region = regions[static_cast<size_t>(r)];
    const int32_t n = region.edgeCount;
    for (int32_t k = 0; k < n; ++k) {
        // The modulo closes the ring: with four edges, edge 3 ends where edge 0 starts.
        edges[static_cast<size_t>(region.firstEdge + k)].end =
            edges[static_cast<size_t>(region.firstEdge + (k + 1) % n)].start;
    }
    double area = 0.0;
    const KzVector& origin = Vertex(Edge(region.firstEdge).start);
    region.minX = region.maxX = origin.x;
    region.minY = region.maxY = origin.y;
    for (int32_t k = 0; k < n; ++k) {
        const KzRegionEdge& e = Edge(region.firstEdge + k);
        const KzVector& a = Vertex(e.start);
        const KzVector& b = Vertex(e.end);
        // Adds up a fan of triangles from the first corner, giving twice the area. A unit square
        // yields 0 + 1 + 1 + 0 = 2.
        area += Cross(origin, a, b);
        region.minX = std::min(region.minX, a.x);
        region.maxX = std::max(region.maxX, a.x);
        region.minY = std::min(region.minY, a.y);
        region.maxY = std::max(region.maxY, a.y);
        // An edge of no length has no direction to slide along or pass through.
        const double length = Distance2D(a, b);
        if (!(length > 0.0)) {
            error = "region " + std::to_string(r) + " of the region map has an edge of no length";
            return false;
        }
        // Convex and anticlockwise: every corner lies left of (or on) every edge.
        const double scale = std::max(1.0, length);
        // The allowance grows with the square of the edge length, so rounding in large coordinates
        // does not reject a straight run of corners. Corners in line with the edge are accepted.
        for (int32_t j = 0; j < n; ++j) {
            if (Cross(a, b, Vertex(Edge(region.firstEdge + j).start)) < -1e-9 * scale * scale) {
                error = "region " + std::to_string(r) + " of the region map is not convex and anticlockwise";
                return false;
            }
        }
    }
    // Corners that all lie on one line pass the convexity test with cross products of 0, and are
    // caught here.
    if (!(area > 0.0)) {
        error = "region " + std::to_string(r) + " of the region map has no area";
        return false;
    }
    return true;
}

// Repairs faults a room can still be played with instead of refusing the map. Afterwards a
// neighbour is either -1 or the index of another region, which lets Move, LineOfSight and FindPath
// use it without a range check.
void KzRegionManager::Mend() {
    const std::string at = "Region map: region ";
    for (int32_t r = 0; r < RegionCount(); ++r) {
        KzRegion& region = regions[static_cast<size_t>(r)];
        for (int32_t k = region.firstEdge; k < region.firstEdge + region.edgeCount; ++k) {
            KzRegionEdge& e = edges[static_cast<size_t>(k)];
            if (e.neighbour != -1 && (e.neighbour < 0 || e.neighbour >= RegionCount() || e.neighbour == r)) {
                Debug(at + std::to_string(r) + " leads to region " + std::to_string(e.neighbour) +
                      ", taken as a wall");
                e.neighbour = -1;
            }
            if (e.triggerKind < kKzTriggerNone || e.triggerKind > kKzTriggerView) {
                Debug(at + std::to_string(r) + " has trigger kind " + std::to_string(e.triggerKind) +
                      ", taken as none");
                e.triggerKind = kKzTriggerNone;
            }
        }
        // A plane without a z term gives no height at a point. A region has to have some floor, so
        // it gets the default plane, while a ceiling can simply be switched off.
        if (region.floor.c == 0.0) {
            Debug(at + std::to_string(r) + " has a vertical floor plane, taken as level at 0");
            region.floor = KzPlane{};
        }
        if (region.ceiling.c == 0.0) {
            Debug(at + std::to_string(r) + " has a vertical ceiling plane, taken as none");
            region.hasCeiling = false;
        }
    }
    // A trigger on one side of a shared edge counts for both directions.
    for (int32_t r = 0; r < RegionCount(); ++r) {
        const KzRegion& region = regions[static_cast<size_t>(r)];
        // Needs the pass above to be complete, because it indexes regions by neighbour and
        // compares trigger kinds already put in range.
        for (int32_t k = region.firstEdge; k < region.firstEdge + region.edgeCount; ++k) {
            KzRegionEdge& e = edges[static_cast<size_t>(k)];
            if (e.neighbour < 0 || e.triggerKind != kKzTriggerNone) {
                continue;
            }
            const KzRegion& other = regions[static_cast<size_t>(e.neighbour)];
            for (int32_t j = other.firstEdge; j < other.firstEdge + other.edgeCount; ++j) {
                // Both regions run anticlockwise, so their common edge appears in opposite
                // directions: 5 to 6 in one is 6 to 5 in the other. The match is by vertex index,
                // not by position. If both sides carry a trigger, each keeps its own.
                const KzRegionEdge& twin = Edge(j);
                if (twin.neighbour == r && twin.start == e.end && twin.end == e.start &&
                    twin.triggerKind != kKzTriggerNone) {
                    e.triggerKind = twin.triggerKind;
                    e.triggerValue = twin.triggerValue;
                }
            }
        }
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        KzLocation& l = entries[i];
        if (l.region != -1 && (l.region < 0 || l.region >= RegionCount())) {
            Debug("Region map: entry point " + std::to_string(i) + " names region " +
                  std::to_string(l.region) + ", found from its position");
            l.region = -1;
        }
        // The region can still be -1 afterwards, when the point lies over no region at all.
        if (l.region == -1) {
            l.region = FindRegion(l.position);
        }
    }
}

// Returns 0 on success and 1 for an unknown entry, in which case the outputs are left alone.
// Outputs the caller does not want may be null.
int32_t KzRegionManager::GetEntryPoint(int32_t entry, KzVector* position, double* heading,
                                       int32_t* region) const {
    KzLocation l;
    if (!GetLocation(entry, l)) {
        return 1;
    }
    if (position != nullptr) {
        *position = l.position;
    }
    if (heading != nullptr) {
        *heading = l.heading;
    }
    if (region != nullptr) {
        *region = l.region;
    }
    return 0;
}

bool KzRegionManager::GetLocation(int32_t entry, KzLocation& out) const {
    if (entry < 0 || entry >= EntryCount()) {
        return false;
    }
    out = entries[static_cast<size_t>(entry)];
    return true;
}

// The bounding box rejects most far points cheaply; then the point must not lie right of any edge.
// Points on an edge count as inside, so a point on a shared edge belongs to both regions.
bool KzRegionManager::Contains(int32_t r, double x, double y) const {
    const KzRegion* region = Region(r);
    if (region == nullptr || x < region->minX || x > region->maxX || y < region->minY || y > region->maxY) {
        return false;
    }
    const KzVector p(x, y, 0.0);
    for (int32_t k = region->firstEdge; k < region->firstEdge + region->edgeCount; ++k) {
        if (Cross(Vertex(Edge(k).start), Vertex(Edge(k).end), p) < 0.0) {
            return false;
        }
    }
    return true;
}

// Regions may lie above one another, so of those containing x and y the one with the highest floor
// not above point.z + heightOffset wins. If all floors are higher, the lowest is taken. With
// floors at 0 and 5 and no offset, z = 3 gives the floor at 0, z = 6 the one at 5, and z = -1
// again the one at 0. Equal floors keep the lower index; -1 means no region is there.
int32_t KzRegionManager::FindRegion(const KzVector& point, double heightOffset) const {
    const double top = point.z + heightOffset;
    int32_t below = -1;
    double belowFloor = -std::numeric_limits<double>::infinity();
    int32_t lowest = -1;
    double lowestFloor = std::numeric_limits<double>::infinity();
    for (int32_t r = 0; r < RegionCount(); ++r) {
        if (!Contains(r, point.x, point.y)) {
            continue;
        }
        const double floor = PlaneHeight(r, point, false);
        if (floor <= top && floor > belowFloor) {
            below = r;
            belowFloor = floor;
        }
        if (floor < lowestFloor) {
            lowest = r;
            lowestFloor = floor;
        }
    }
    return below >= 0 ? below : lowest;
}

// Indexes without a check, so callers must have made sure that r is in the map.
double KzRegionManager::PlaneHeight(int32_t r, const KzVector& point, bool ceiling) const {
    const KzRegion& region = regions[static_cast<size_t>(r)];
    if (ceiling && !region.hasCeiling) {
        return kNoCeiling;
    }
    return (ceiling ? region.ceiling : region.floor).HeightAt(point.x, point.y);
}

// An unknown region is reported and answered with height 0 rather than treated as an error the
// caller has to handle.
double KzRegionManager::FloorHeight(int32_t region, const KzVector& point) const {
    if (Region(region) == nullptr) {
        Debug("FloorHeight: region " + std::to_string(region) + " is not in the map");
        return 0.0;
    }
    return PlaneHeight(region, point, false);
}

double KzRegionManager::RegionCeiling(int32_t region, const KzVector& point) const {
    if (Region(region) == nullptr) {
        Debug("RegionCeiling: region " + std::to_string(region) + " is not in the map");
        return kNoCeiling;
    }
    return PlaneHeight(region, point, true);
}

// Also gives 0 where no region lies under the point, which a caller cannot tell from a real floor
// at 0.
double KzRegionManager::GetFloorHeight(const KzVector& point) const {
    const int32_t region = FindRegion(point);
    return region < 0 ? 0.0 : PlaneHeight(region, point, false);
}

KzRegion* KzRegionManager::SetFlags(int32_t region, uint32_t set, uint32_t clear) {
    KzRegion* record = Region(region);
    if (record != nullptr) {
        // Clearing comes first, so a bit named in both masks ends up set.
        record->flags = (record->flags & ~clear) | set;
    }
    return record;
}

KzRegion* KzRegionManager::BlockRegion(int32_t region) {
    return SetFlags(region, kKzRegionBlock, 0);
}

// The hard block has to be cleared as well: IsPassable tests it first and for every mover, so the
// soft one would otherwise make no difference.
KzRegion* KzRegionManager::SoftBlockRegion(int32_t region) {
    return SetFlags(region, kKzRegionSoftBlock, kKzRegionBlock);
}

KzRegion* KzRegionManager::UnblockRegion(int32_t region) {
    return SetFlags(region, 0, kKzRegionSoftBlock | kKzRegionBlock);
}

// A hard block stops every mover, a soft block only those whose rules do not ignore it. An index
// outside the map counts as not passable.
bool KzRegionManager::IsPassable(int32_t region, const KzMoveRules& rules) const {
    const KzRegion* record = Region(region);
    if (record == nullptr || (record->flags & kKzRegionBlock) != 0) {
        return false;
    }
    return rules.ignoreSoftBlocks || (record->flags & kKzRegionSoftBlock) == 0;
}

// Finds the first edge that p leaves region r through when moving along d, with hit.t as the
// fraction of d used up by then. The region is convex, so the nearest line among the edges that d
// heads out of is the real way out; p is expected to lie inside or on the outline.
KzRegionManager::Hit KzRegionManager::Exit(int32_t r, const KzVector& p, const KzVector& d) const {
    const KzRegion& region = regions[static_cast<size_t>(r)];
    Hit hit;
    for (int32_t k = region.firstEdge; k < region.firstEdge + region.edgeCount; ++k) {
        const KzVector& a = Vertex(Edge(k).start);
        const KzVector& b = Vertex(Edge(k).end);
        const double toward = (b.x - a.x) * d.y - (b.y - a.y) * d.x;
        if (toward >= 0.0) {
            continue; // along the edge or inward
        }
        // Moving along d changes the cross product by toward per whole d, so it reaches 0 at this
        // fraction. For the edge (0,0) to (2,0), p (1,3) and d (0,-6), that is 6 / 12 = 0.5. A
        // point that rounding put just outside would give a negative fraction and is taken as
        // crossing at once.
        const double t = std::max(0.0, Cross(a, b, p) / -toward);
        if (t < hit.t) {
            hit.t = t;
            hit.edge = k;
        }
    }
    return hit;
}

// Walks the displacement region by region, in x and y only; the z of from is handed back
// unchanged. Here p is the point reached so far and d what is left to travel. The events fire
// while this runs, before MoveObject has stored the new position in the object.
KzMoveResult KzRegionManager::Move(KzWorldObject* object, const KzVector& from, int32_t region,
                                   const KzVector& displacement, const KzMoveRules& rules) {
    KzMoveResult result;
    if (Region(region) == nullptr) {
        // A stale or unset region is no error; it is looked up from the position.
        region = FindRegion(from);
    }
    KzVector p(from.x, from.y, 0.0);
    KzVector d(displacement.x, displacement.y, 0.0);
    // Off the map there are no walls to meet, so the displacement is applied whole.
    if (region < 0) {
        result.position = KzVector(p.x + d.x, p.y + d.y, from.z);
        return result;
    }
    // Every crossing or slide takes a step; the guard only stops a loop that
    // rounding could keep going.
    const int32_t steps = 4 * RegionCount() + 16;
    for (int32_t step = 0; step < steps && (d.x != 0.0 || d.y != 0.0); ++step) {
        const Hit hit = Exit(region, p, d);
        // Ending exactly on an edge does not cross it: the mover stays in the region it came from
        // and a trigger there waits for the next move.
        if (hit.t >= 1.0) {
            p = p.Add(d);
            break;
        }
        const KzRegionEdge& e = Edge(hit.edge);
        const KzVector at = p.Add(d.Multiply(hit.t));
        const KzVector rest = d.Multiply(1.0 - hit.t);
        // The new start lies right on the shared edge. It needs no nudge, since seen from the
        // neighbour the movement heads inward there and Exit skips that edge.
        if (e.neighbour >= 0 && IsPassable(e.neighbour, rules)) {
            region = e.neighbour;
            p = at;
            d = rest;
            if (e.triggerKind != kKzTriggerNone) {
                // Counted even when no events receiver is set or the rules do not allow the mover
                // to switch views.
                ++result.crossings;
                if (events != nullptr && e.triggerKind == kKzTriggerObject) {
                    events->OnObjectEvent(object, e.triggerValue);
                } else if (events != nullptr && rules.switchesViews) {
                    events->RequestView(e.triggerValue);
                }
            }
            continue;
        }
        // Reached for a true wall and also for an edge to a region the rules do not let the mover
        // enter. After several hits, wallEdge names the last one.
        result.blocked = true;
        result.wallEdge = hit.edge;
        const KzVector& a = Vertex(e.start);
        const KzVector& b = Vertex(e.end);
        const double length = Distance2D(a, b);
        // The division is fine because CheckRegion refuses edges of no length. Turning the
        // direction a quarter to the left gives the inward normal of an anticlockwise outline.
        const KzVector along((b.x - a.x) / length, (b.y - a.y) / length, 0.0);
        const KzVector inward(-along.y, along.x, 0.0);
        // Standing a little inside keeps rounding from placing the point beyond the wall on the
        // next step.
        p = at.Add(inward.Multiply(kWallGap));
        // Sliding keeps only the part of the rest that runs along the wall: for a wall along x, a
        // rest of (3,-4) becomes (3,0). In a corner the next wall cuts it down again. Without
        // sliding the zero displacement ends the loop.
        d = rules.slide ? along.Multiply(rest.Dot(along)) : KzVector();
    }
    result.position = KzVector(p.x, p.y, from.z);
    result.region = region;
    return result;
}

// Judges the line as seen from above. Only edges without a neighbour stop it; blocked regions,
// floors and ceilings do not. An empty map hides nothing, whereas a start outside a loaded map
// sees nothing.
bool KzRegionManager::LineOfSight(const KzVector& from, int32_t fromRegion, const KzVector& to) const {
    if (RegionCount() == 0) {
        return true;
    }
    int32_t region = Region(fromRegion) != nullptr ? fromRegion : FindRegion(from);
    if (region < 0) {
        return false;
    }
    KzVector p(from.x, from.y, 0.0);
    KzVector d(to.x - from.x, to.y - from.y, 0.0);
    const int32_t steps = 4 * RegionCount() + 16;
    for (int32_t step = 0; step < steps; ++step) {
        const Hit hit = Exit(region, p, d);
        if (hit.t >= 1.0) {
            return true;
        }
        const KzRegionEdge& e = Edge(hit.edge);
        if (e.neighbour < 0) {
            return false;
        }
        region = e.neighbour;
        p = p.Add(d.Multiply(hit.t));
        d = d.Multiply(1.0 - hit.t);
    }
    // The step guard ran out, which is answered as no sight.
    return false;
}

// On false the path is empty. The goal must be passable unless the mover is already in it, while
// the start is not tested, so a mover whose own region has been blocked can still walk out.
bool KzRegionManager::FindPath(const KzVector& from, int32_t fromRegion, const KzVector& to, int32_t toRegion,
                               const KzMoveRules& rules, std::vector<KzVector>& path) const {
    path.clear();
    const int32_t start = Region(fromRegion) != nullptr ? fromRegion : FindRegion(from);
    const int32_t goal = Region(toRegion) != nullptr ? toRegion : FindRegion(to);
    if (start < 0 || goal < 0 || (goal != start && !IsPassable(goal, rules))) {
        return false;
    }
    // A* over the regions; a region is reached at the midpoint of the edge
    // it was entered by.
    const size_t n = regions.size();
    // These tables are indexed by region: the shortest length found so far, how the region was
    // entered, and the point where that happened.
    std::vector<double> cost(n, std::numeric_limits<double>::infinity());
    std::vector<int32_t> via(n, -1); // the edge (of the previous region) it was entered by
    std::vector<int32_t> previous(n, -1);
    std::vector<KzVector> at(n);
    std::vector<char> done(n, 0);
    using Item = std::pair<double, int32_t>;
    // The comparison with greater puts the smallest sum of length so far and straight distance to
    // the goal on top.
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    cost[static_cast<size_t>(start)] = 0.0;
    at[static_cast<size_t>(start)] = from;
    open.push({Distance2D(from, to), start});
    while (!open.empty()) {
        const int32_t r = open.top().second;
        open.pop();
        // A region is queued again when a shorter way to it turns up, so older entries surface
        // later and are dropped here.
        if (done[static_cast<size_t>(r)] != 0) {
            continue;
        }
        done[static_cast<size_t>(r)] = 1;
        if (r == goal) {
            break;
        }
        const KzRegion& region = regions[static_cast<size_t>(r)];
        for (int32_t k = region.firstEdge; k < region.firstEdge + region.edgeCount; ++k) {
            const KzRegionEdge& e = Edge(k);
            if (e.neighbour < 0 || done[static_cast<size_t>(e.neighbour)] != 0 ||
                !IsPassable(e.neighbour, rules)) {
                continue;
            }
            const KzVector mid = Vertex(e.start).Add(Vertex(e.end)).Multiply(0.5);
            // Measuring through edge midpoints only estimates the final walk. PullTight shortens
            // the way inside the chosen chain of regions but does not try another chain.
            const double g = cost[static_cast<size_t>(r)] + Distance2D(at[static_cast<size_t>(r)], mid);
            if (g < cost[static_cast<size_t>(e.neighbour)]) {
                cost[static_cast<size_t>(e.neighbour)] = g;
                via[static_cast<size_t>(e.neighbour)] = k;
                previous[static_cast<size_t>(e.neighbour)] = r;
                at[static_cast<size_t>(e.neighbour)] = mid;
                open.push({g + Distance2D(mid, to), e.neighbour});
            }
        }
    }
    if (done[static_cast<size_t>(goal)] == 0) {
        return false;
    }
    std::vector<int32_t> portals;
    // Follows the chain back from the goal, hence the reversal below. When start and goal are the
    // same region the list stays empty and the path is just the target.
    for (int32_t r = goal; r != start; r = previous[static_cast<size_t>(r)]) {
        portals.push_back(via[static_cast<size_t>(r)]);
    }
    std::reverse(portals.begin(), portals.end());
    PullTight(from, portals, to, path);
    return true;
}

// Expects the edges in walking order. The path receives the corners where the way has to bend and
// then the target; the starting point is not included.
void KzRegionManager::PullTight(const KzVector& from, const std::vector<int32_t>& portals, const KzVector& to,
                                std::vector<KzVector>& path) const {
    // The funnel through the shared edges: seen walking through an edge of an
    // anticlockwise region, its end vertex is on the left.
    struct Portal {
        KzVector left, right;
        int32_t region; // entered through it
    };
    std::vector<Portal> gates;
    // The start and the target become gates of no width, so the loop handles both ends like any
    // other gate.
    gates.push_back({from, from, -1});
    for (int32_t k : portals) {
        const KzVector& left = Vertex(Edge(k).end);
        const KzVector& right = Vertex(Edge(k).start);
        const double length = Distance2D(left, right);
        // The gap is a fraction of the edge, at most half. An edge of length 2 is narrowed by
        // 0.0005 of its length at either end; one shorter than 0.002 shrinks to its midpoint
        // instead of turning inside out.
        const double gap = std::min(kCornerGap, length / 2.0) / length;
        gates.push_back({left.Add(right.Subtract(left).Multiply(gap)),
                         right.Add(left.Subtract(right).Multiply(gap)), Edge(k).neighbour});
    }
    gates.push_back({to, to, -1});
    auto same = [](const KzVector& a, const KzVector& b) { return Distance2D(a, b) < 1e-9; };
    auto corner = [&](const KzVector& c, int32_t region) {
        if (same(c, to) || (!path.empty() && same(c, path.back()))) {
            return; // the end comes last in any case
        }
        // The height is that of the floor in the region behind the gate, or the height of the
        // target where the gate leads to no region.
        KzVector p(c.x, c.y, to.z);
        if (Region(region) != nullptr) {
            p.z = PlaneHeight(region, p, false);
        }
        path.push_back(p);
    };
    // Side 0 is the right edge of the funnel, side 1 the left; sign turns
    // the tests of one into those of the other.
    KzVector apex = from;
    KzVector side[2] = {from, from};
    size_t sideAt[2] = {0, 0};
    for (size_t i = 1; i < gates.size(); ++i) {
        bool restarted = false;
        for (int s = 0; s < 2 && !restarted; ++s) {
            const double sign = s == 0 ? 1.0 : -1.0;
            const KzVector& p = s == 0 ? gates[i].right : gates[i].left;
            KzVector& mine = side[s];
            const KzVector& other = side[1 - s];
            // A negative value puts the new point outside the current side. Accepting it would let
            // the path cut through the wall at an earlier gate.
            if (sign * Cross(apex, mine, p) < 0.0) {
                continue; // widens the funnel
            }
            // The point narrows the funnel, or the side still sits on the apex and has no
            // direction to compare with.
            if (same(apex, mine) || sign * Cross(apex, other, p) < 0.0) {
                mine = p;
                sideAt[s] = i;
                continue;
            }
            // Crosses the other side: its point is a corner and the new apex.
            corner(other, gates[sideAt[1 - s]].region);
            apex = other;
            side[s] = apex;
            sideAt[s] = sideAt[1 - s];
            // Both sides now sit on the new apex. The scan goes back to that corner's gate, and
            // the loop increment resumes it at the gate after, since later gates were judged from
            // the old apex.
            i = sideAt[s];
            restarted = true;
        }
    }
    path.push_back(to);
}

// The previous pointer is overwritten without being freed, so a second call needs
// KzDestroyRegionManager in between.
void KzCreateRegionManager(KzGame&) {
    gKzRegionManager = new KzRegionManager;
}

void KzDestroyRegionManager(KzGame&) {
    delete gKzRegionManager;
    gKzRegionManager = nullptr;
}

namespace {

// v reflected about the plane of the unit normal n.
KzVector Reflect(const KzVector& v, const KzVector& n) {
    // Needs n of length 1, but its sign does not matter. For v (3,-4,0) and n (0,1,0) the dot
    // product is -4, and the result is (3,4,0).
    return v.Subtract(n.Multiply(2.0 * v.Dot(n)));
}

// Two objects at the same spot have no direction between them; the x axis then serves as one and
// avoids a division by zero.
KzVector Unit(const KzVector& v) {
    const double length = v.Length();
    return length > 0.0 ? v.Divide(length) : KzVector(1.0, 0.0, 0.0);
}

// Below this vertical speed (units per ms) a bounce on the floor ends.
constexpr double kRestSpeed = 1.0e-4;

} // namespace

// Moves across the floor first, then settles height against the floor and ceiling of the region
// reached, then tests other objects. A character is only placed, while a KzRegionContact also has
// its velocity bounced and its callbacks run. The velocity is not used to move the object: the
// caller passes the displacement.
void KzRegionManager::MoveObject(KzMobileObject& object, const KzVector& displacement,
                                 const std::vector<KzModelObject*>* others) {
    auto* character = dynamic_cast<KzCharacter*>(&object);
    KzRegionContact* contact = character == nullptr ? dynamic_cast<KzRegionContact*>(&object) : nullptr;
    const double restitution = contact != nullptr ? contact->restitution : 1.0;
    KzMoveRules rules;
    // Anything but a character stops at the wall, because its velocity is reflected below. For a
    // character MoveRules replaces this value along with the rest.
    rules.slide = character != nullptr;
    if (character != nullptr) {
        rules = character->MoveRules();
    }
    const KzMoveResult moved = Move(&object, object.position, object.region, displacement, rules);
    object.position.x = moved.position.x;
    object.position.y = moved.position.y;
    // Move leaves height alone, so the vertical part is added here and may put the object through
    // the floor or ceiling until the clamps below.
    object.position.z += displacement.z;
    object.region = moved.region;
    if (contact != nullptr && moved.blocked && moved.wallEdge >= 0) {
        const KzVector& a = Vertex(Edge(moved.wallEdge).start);
        const KzVector& b = Vertex(Edge(moved.wallEdge).end);
        // The right-hand normal of the edge: (0,0) to (2,0) gives (0,-2), shortened to (0,-1),
        // which points out of the region.
        const KzVector outward = Unit(KzVector(b.y - a.y, a.x - b.x, 0.0));
        object.velocity = Reflect(object.velocity, outward).Multiply(restitution);
        Debug("Projectile hits wall of region " + std::to_string(moved.region));
        contact->OnWall(moved.region, object.velocity);
    }
    const KzRegion* region = Region(object.region);
    if (region == nullptr) {
        return;
    }
    // Position.z is treated as the middle of the moving object, with this much below and above it.
    const double half = object.extents[1];
    const double floor = PlaneHeight(object.region, object.position, false);
    if (object.position.z - half < floor) {
        object.position.z = floor + half;
        if (contact != nullptr) {
            // Stays so when the object was not falling, for instance when it passed into a region
            // with a higher floor. It is lifted, but its velocity is not changed before the
            // callback.
            int32_t kind = KzRegionContact::kRising;
            if (object.velocity.z < 0.0) {
                object.velocity =
                    KzVector(object.velocity.x, object.velocity.y, -object.velocity.z).Multiply(restitution);
                kind = KzRegionContact::kFalling;
                // With restitution 0.5, a fall at 0.00015 comes back as 0.000075, below the limit,
                // and is cut to 0. Otherwise ever smaller bounces would go on.
                if (object.velocity.z < kRestSpeed) {
                    object.velocity.z = 0.0;
                    kind = KzRegionContact::kResting;
                }
            }
            contact->OnFloor(region->flags, kind, object.velocity);
        }
    }
    if (region->hasCeiling) {
        const double ceiling = PlaneHeight(object.region, object.position, true);
        if (object.position.z + half > ceiling) {
            // Where the gap is too low for the object the floor wins: floor 0, ceiling 3 and half
            // 2 give max(2, 1) = 2.
            object.position.z = std::max(floor + half, ceiling - half);
            if (contact != nullptr) {
                // Only a rising object is turned back, but the callback also runs for one the
                // ceiling came down on.
                if (object.velocity.z > 0.0) {
                    object.velocity.z = -object.velocity.z;
                    object.velocity = object.velocity.Multiply(restitution);
                }
                contact->OnCeiling(object.region, object.velocity);
            }
        }
    }
    if (contact == nullptr || others == nullptr) {
        return;
    }
    for (KzModelObject* other : *others) {
        if (other == nullptr || other == &object || other->solid == 0) {
            continue;
        }
        const KzVector apart = object.position.Subtract(other->position);
        if (auto* ch = dynamic_cast<KzCharacter*>(other)) {
            // Treated as upright cylinders: the horizontal distance must be below the sum of the
            // radii and the height ranges must overlap. A character's position.z is its lower end,
            // unlike the middle used for the moving object.
            const bool within = std::hypot(apart.x, apart.y) < object.extents[0] + ch->radius &&
                                object.position.z + half >= ch->position.z &&
                                object.position.z - half <= ch->position.z + ch->height;
            if (contact->hitsCharacters != 0 && within) {
                // The direction is taken without z, so the vertical speed is scaled by the
                // restitution but not reversed.
                object.velocity =
                    Reflect(object.velocity, Unit(KzVector(apart.x, apart.y, 0.0))).Multiply(restitution);
                contact->OnCharacter(ch, object.velocity);
            }
        } else if (auto* mover = dynamic_cast<KzMobileObject*>(other)) {
            // Between two movers a plain sphere test is used, with extents[0] as the radius of
            // both.
            if (contact->hitsMovers != 0 && apart.Length() < object.extents[0] + mover->extents[0]) {
                auto* theirs = dynamic_cast<KzRegionContact*>(mover);
                // Restitutions of 0.5 and 0.8 leave 0.4 of the speed; a mover that is no
                // KzRegionContact counts as 1. Only the moving object is changed and told, not the
                // one it met.
                const double both = restitution * (theirs != nullptr ? theirs->restitution : 1.0);
                object.velocity = Reflect(object.velocity, Unit(apart)).Multiply(both);
                contact->OnMover(mover, object.velocity);
            }
        }
    }
}
