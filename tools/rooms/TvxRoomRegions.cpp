/*
 * Turns a room's region polygons into a map of linked convex regions and places the room's entry
 * points on the floor. Outlines are turned anticlockwise and their corners pooled, then each edge
 * is split where a pooled corner lies on it, so that neighbours hold the same edge in opposite
 * directions and find each other by the reversed pair. Regions, vertices and edges refer to each
 * other by index, and the scene's floors must stand in the same order as the room's regions.
 * Faults are gathered as text, and work stops early where a later step needs sound input.
 */
#include "tools/rooms/TvxRoomRegions.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace {

// Added to a region's highest corner when it gives no ceiling: floors at 0 and 2 put the ceiling
// at 12.
constexpr double kDefaultHeadroom = 10.0;

using iPoint = std::array<double, 2>;

// Positive when c lies left of the line from a to b. The size is the length of ab times c's
// distance from the line, which is why callers scale their tolerances by the length.
double iCross(const iPoint& a, const iPoint& b, const iPoint& c) {
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

// Signed area by the shoelace sum: positive for anticlockwise corners, negative for clockwise. An
// empty list gives 0, as the loop never reaches the division by its size.
double iArea(const std::vector<iPoint>& p) {
    double twice = 0.0;
    for (size_t i = 0; i < p.size(); ++i) {
        const iPoint& a = p[i];
        const iPoint& b = p[(i + 1) % p.size()];
        twice += a[0] * b[1] - b[0] * a[1];
    }
    return twice / 2.0;
}

// The corners anticlockwise, or the reason they make no region.
bool iOutline(const TvxManifestRegion& r, std::vector<iPoint>& out, std::string& error) {
    out = r.points;
    const double area = iArea(out);
    // Written as a negated test so that an area that is not a number is refused too.
    if (!(std::abs(area) > 1e-9)) {
        error = "region " + std::to_string(r.number) + " has no area";
        return false;
    }
    // With one winding for all regions, a shared edge runs opposite ways in its two regions; the
    // overlap and neighbour searches rest on that.
    if (area < 0.0) {
        std::reverse(out.begin(), out.end());
    }
    for (size_t i = 0; i < out.size(); ++i) {
        const iPoint& a = out[i];
        const iPoint& b = out[(i + 1) % out.size()];
        const iPoint& c = out[(i + 2) % out.size()];
        const double length = std::hypot(b[0] - a[0], b[1] - a[1]);
        if (length < 1e-6) {
            error = "region " + std::to_string(r.number) + " has two corners in one place";
            return false;
        }
        // A right turn beyond rounding breaks convexity. Corners in a straight run give about 0
        // and pass.
        if (iCross(a, b, c) < -1e-9 * length * length) {
            error = "region " + std::to_string(r.number) + " is not convex";
            return false;
        }
    }
    return true;
}

// Corners that regions share are found by their place to a ten-millionth.
struct iVertices {
    std::map<std::pair<long long, long long>, int> index;
    std::vector<iPoint> points;

    // Gives the index of the corner at this place, adding it if new. The first point seen keeps
    // its exact coordinates for later ones that round to the same key.
    int Of(const iPoint& p) {
        const std::pair<long long, long long> key{std::llround(p[0] * 1e7), std::llround(p[1] * 1e7)};
        const auto [at, added] = index.emplace(key, static_cast<int>(points.size()));
        if (added) {
            points.push_back(p);
        }
        return at->second;
    }
};

// Whether p lies on the segment from a to b, strictly between its ends
// (along gives its place from 0 to 1).
bool iBetween(const iPoint& a, const iPoint& b, const iPoint& p, double& along) {
    const double ex = b[0] - a[0];
    const double ey = b[1] - a[1];
    const double length2 = ex * ex + ey * ey;
    // The edge must have a length, which iOutline has made sure of. From (0,0) to (4,0), the point
    // (1,0) gives 0.25.
    along = ((p[0] - a[0]) * ex + (p[1] - a[1]) * ey) / length2;
    const double off = iCross(a, b, p);
    // Dividing the cross product by the length gives the distance, so the point may stand 1e-7 off
    // the line. Leaving out both ends keeps the edge's own corners from being added twice.
    return std::abs(off) <= 1e-7 * std::sqrt(length2) && along > 1e-9 && along < 1.0 - 1e-9;
}

// Whether the segment from p to q lies on the line from a to b, within its ends.
bool iOnLine(const iPoint& a, const iPoint& b, const iPoint& p, const iPoint& q) {
    const double length = std::hypot(b[0] - a[0], b[1] - a[1]);
    const double tolerance = 1e-7 * length;
    for (const iPoint* x : {&p, &q}) {
        if (std::abs(iCross(a, b, *x)) > tolerance * length) {
            return false;
        }
        // Not divided by the length, so it runs from 0 to the length squared and the tolerance is
        // multiplied by the length to match. The order of p and q does not matter.
        const double along = ((*x)[0] - a[0]) * (b[0] - a[0]) + ((*x)[1] - a[1]) * (b[1] - a[1]);
        if (along < -tolerance * length || along > length * length + tolerance * length) {
            return false;
        }
    }
    return true;
}

} // namespace

bool TvxPlaceEntry(const TvxManifestRoom& room, const TvxRoomScene& scene, const TvxManifestEntry& e,
                   KzLocation& out, std::string& error) {
    double x = e.x;
    double y = e.y;
    double heading = e.heading;
    if (e.before >= 0) {
        // In front of the middle of the wall or panel, on the side where the
        // regions are, facing it.
        const std::vector<KzVector> c = scene.Corners(e.before);
        const double ex = c[1].x - c[0].x;
        const double ey = c[1].y - c[0].y;
        const double length = std::hypot(ex, ey);
        const double mx = (c[0].x + c[1].x) / 2.0;
        const double my = (c[0].y + c[1].y) / 2.0;
        // (ey, -ex) points to the right of the foot line. For a wall from (0,0) to (4,0) and
        // distance 2 the middle is (2,0) and the step (0,-2), so the right side is tried at
        // (2,-2).
        const double nx = ey / length * e.distance;
        const double ny = -ex / length * e.distance;
        const bool right = scene.RegionAt(mx + nx, my + ny, c[0].z) >= 0;
        const bool left = scene.RegionAt(mx - nx, my - ny, c[0].z) >= 0;
        // Exactly one side must lie in a region, otherwise there is no telling which side is the
        // front.
        if (right == left) {
            error = right ? "both sides of \"" + room.geometry[static_cast<size_t>(e.before)].name +
                                "\" lie in regions: give the entry's place with at X Y"
                          : "entry " + std::to_string(e.number) + " before \"" +
                                room.geometry[static_cast<size_t>(e.before)].name +
                                "\" lies outside every region";
            return false;
        }
        x = right ? mx + nx : mx - nx;
        y = right ? my + ny : my - ny;
        // A heading from the manifest wins; otherwise the entry looks back at the middle of the
        // wall.
        if (!e.hasHeading) {
            heading = std::atan2(my - y, mx - x);
        }
    }
    const int region = scene.RegionAt(x, y, e.height);
    if (region < 0) {
        error = "entry " + std::to_string(e.number) + " at (" + std::to_string(x) + ", " + std::to_string(y) +
                ") lies outside every region";
        return false;
    }
    // The height counts from the floor under the entry, so on a slope the position follows the
    // plane at this very place.
    out.position = KzVector(x, y, scene.FloorAt(region, x, y) + e.height);
    out.heading = heading;
    out.region = region;
    return true;
}

bool TvxAssembleRegions(const TvxManifestRoom& room, const TvxRoomScene& scene, TvxRegionMapDesc& out,
                        std::vector<std::string>& errors) {
    // The list may already hold faults from elsewhere, so success means that the count has not
    // grown.
    const size_t before = errors.size();
    const auto fail = [&](const TvxManifestPlace& at, const std::string& why) {
        errors.push_back(TvxPlaceText(at) + ": " + why);
    };
    out = TvxRegionMapDesc();
    std::vector<std::vector<iPoint>> outlines(room.regions.size());
    iVertices vertices;
    for (size_t i = 0; i < room.regions.size(); ++i) {
        std::string why;
        if (!iOutline(room.regions[i], outlines[i], why)) {
            fail(room.regions[i].at, why);
            continue;
        }
        // Pool the corners of all outlines before any edge is split, or an edge would miss the
        // corners of regions that come later.
        for (const iPoint& p : outlines[i]) {
            vertices.Of(p);
        }
    }
    if (errors.size() != before) {
        return false;
    }
    // Each region's corners with the corners of others that lie on its edges.
    std::vector<std::vector<int>> rings(room.regions.size());
    for (size_t i = 0; i < outlines.size(); ++i) {
        const std::vector<iPoint>& o = outlines[i];
        for (size_t k = 0; k < o.size(); ++k) {
            const iPoint& a = o[k];
            const iPoint& b = o[(k + 1) % o.size()];
            // Only the edge's start goes in here; its end is the start of the next edge.
            rings[i].push_back(vertices.Of(a));
            std::vector<std::pair<double, int>> on;
            for (size_t v = 0; v < vertices.points.size(); ++v) {
                double along = 0.0;
                if (iBetween(a, b, vertices.points[v], along)) {
                    on.emplace_back(along, static_cast<int>(v));
                }
            }
            // Order the corners from a to b so the pieces follow one another. An edge from (0,0)
            // to (4,0) with corners at x 3 and 1 becomes 0 to 1, 1 to 3 and 3 to 4.
            std::sort(on.begin(), on.end());
            for (const auto& [along, v] : on) {
                rings[i].push_back(v);
            }
        }
        // Counted after splitting, so a plain square with many small neighbours can also go over
        // the limit.
        if (rings[i].size() > 64) {
            fail(room.regions[i].at, "region " + std::to_string(i) + " has more than 64 edges");
        }
    }
    std::map<std::pair<int, int>, std::pair<int, int>> edges; // (from, to) -> (region, edge)
    for (size_t i = 0; i < rings.size(); ++i) {
        for (size_t k = 0; k < rings[i].size(); ++k) {
            const std::pair<int, int> key{rings[i][k], rings[i][(k + 1) % rings[i].size()]};
            const auto [at, added] =
                edges.emplace(key, std::pair<int, int>{static_cast<int>(i), static_cast<int>(k)});
            // Two anticlockwise regions that run an edge in the same direction lie on the same
            // side of it, so they overlap.
            if (!added) {
                fail(room.regions[i].at, "regions " + std::to_string(at->second.first) + " and " +
                                             std::to_string(i) + " overlap");
            }
        }
    }
    if (errors.size() != before) {
        return false;
    }
    std::set<std::pair<int, int>> sealed;
    for (const TvxManifestSeal& s : room.seals) {
        // Smaller number first, so a seal matches whichever way round it was written.
        sealed.insert({std::min(s.a, s.b), std::max(s.a, s.b)});
    }
    std::set<std::pair<int, int>> sealUsed;
    // Copied in pool order, since the rings hold indices into this list.
    out.vertices.reserve(vertices.points.size());
    for (const iPoint& p : vertices.points) {
        out.vertices.push_back(KzVector(p[0], p[1], 0.0));
    }
    for (size_t i = 0; i < rings.size(); ++i) {
        const TvxManifestRegion& given = room.regions[i];
        TvxRegionDesc r;
        r.flags = given.flags;
        // A negative value means the region gives none and takes the room's.
        r.gravity = given.gravity >= 0.0 ? given.gravity : room.gravity;
        r.friction = given.friction >= 0.0 ? given.friction : room.friction;
        r.floor = scene.FloorPlane(static_cast<int>(i));
        double highest = -1e30;
        // A plane over a polygon is highest at one of its corners, so looking at the corners is
        // enough.
        for (const iPoint& p : outlines[i]) {
            highest = std::max(highest, scene.FloorAt(static_cast<int>(i), p[0], p[1]));
        }
        const double ceiling = given.hasCeiling ? given.ceiling : highest + kDefaultHeadroom;
        r.ceiling = KzPlane{0.0, 0.0, 1.0, -ceiling};
        if (ceiling <= highest) {
            fail(given.at, "the ceiling of region " + std::to_string(i) + " lies below its floor");
        }
        for (size_t k = 0; k < rings[i].size(); ++k) {
            TvxRegionEdgeDesc e;
            e.vertex = rings[i][k];
            // The neighbour across this edge holds it with its ends swapped.
            const auto twin = edges.find({rings[i][(k + 1) % rings[i].size()], rings[i][k]});
            if (twin != edges.end()) {
                const std::pair<int, int> pair{std::min<int>(static_cast<int>(i), twin->second.first),
                                               std::max<int>(static_cast<int>(i), twin->second.first)};
                if (sealed.count(pair) != 0) {
                    // A sealed edge leaves neighbour as it was initialised, and the pair is noted
                    // so that seals that matched nothing can be reported below.
                    sealUsed.insert(pair);
                } else {
                    e.neighbour = twin->second.first;
                }
            }
            r.edges.push_back(e);
        }
        out.regions.push_back(std::move(r));
    }
    for (const TvxManifestSeal& s : room.seals) {
        if (sealUsed.count({std::min(s.a, s.b), std::max(s.a, s.b)}) == 0) {
            fail(s.at, "regions " + std::to_string(s.a) + " and " + std::to_string(s.b) + " share no edge");
        }
    }
    for (const TvxManifestTrigger& t : room.triggers) {
        int marked = 0;
        for (size_t i = 0; i < rings.size(); ++i) {
            for (size_t k = 0; k < rings[i].size(); ++k) {
                const iPoint& p = vertices.points[static_cast<size_t>(rings[i][k])];
                const iPoint& q = vertices.points[static_cast<size_t>(rings[i][(k + 1) % rings[i].size()])];
                if (!iOnLine({t.x0, t.y0}, {t.x1, t.y1}, p, q)) {
                    continue;
                }
                TvxRegionEdgeDesc& e = out.regions[i].edges[k];
                // The same kind and value may mark an edge twice, so lines that repeat each other
                // do no harm.
                if (e.triggerKind != kKzTriggerNone &&
                    (e.triggerKind != t.kind || e.triggerValue != t.value)) {
                    fail(t.at, "an edge of region " + std::to_string(i) + " has a trigger already");
                }
                e.triggerKind = t.kind;
                e.triggerValue = t.value;
                // Counts split pieces. A line may cover part of a region's side if corners divide
                // it there, but a piece longer than the line is not marked. Both regions along a
                // shared edge get the mark.
                ++marked;
            }
        }
        if (marked == 0) {
            fail(t.at, "the trigger's line runs along no edge of a region");
        }
    }
    for (size_t n = 0; n < room.entries.size(); ++n) {
        const TvxManifestEntry& e = room.entries[n];
        // Entries must come in order of number, so an entry's place in the output is its number.
        // After one gap the later ones would fail too, hence the break.
        if (e.number != static_cast<int>(n)) {
            fail(e.at,
                 "entry " + std::to_string(n) + " is missing: entries are numbered from 0 without gaps");
            break;
        }
        KzLocation l;
        std::string why;
        if (!TvxPlaceEntry(room, scene, e, l, why)) {
            fail(e.at, why);
            continue;
        }
        out.entries.push_back(l);
    }
    return errors.size() == before;
}
