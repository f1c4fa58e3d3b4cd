/*
 * Reads a region block into a list of polygons and answers point, segment and distance questions
 * about them. LoadBlock parses and appends; FindFirst stores the point and the flag test in the
 * set, and Search applies both and leaves its place in searchNext for FindNext. The list holds its
 * polygons by value, so a later load or Clear can invalidate the pointers that searches returned.
 * Save writes flag words without ids or points, so the same regions must be loaded before Restore.
 */
#include "game/rooms/overland/KzPolygon.h"

#include "game/frame/KzExceptions.h"
#include "game/frame/KzResourceMgr.h"
#include "game/frame/KzResourceNames.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The largest region file: 32767 polygons of 32767 points each would not fit
// in memory usefully; the counts themselves are checked against the block.
constexpr int32_t kMaxBlockSize = 16 * 1024 * 1024;
// Bytes before a polygon's points: id, terrain, flags, point count.
constexpr size_t kPolygonHeader = 8;

// Differences of int16 coordinates reach 65535, and a product of two such values, about 4.29e9,
// does not fit in 32 bits.
struct iVec {
    int64_t x;
    int64_t y;
};

iVec iSub(const KzPolygonPoint& a, const KzPolygonPoint& b) {
    return {int64_t{a.x} - b.x, int64_t{a.y} - b.y};
}

// The turn from p through q to r: +1 or -1 by side; for collinear points -1
// when r lies behind p, +1 when it lies beyond q and 0 when it lies between.
int iOrientation(const KzPolygonPoint& p, const KzPolygonPoint& q, const KzPolygonPoint& r) {
    const iVec a = iSub(q, p);
    const iVec b = iSub(r, p);
    // With p (0, 0) and q (10, 0), r (5, 3) gives 0 < 30 and so 1, while r (5, -3) gives -1. On
    // the line itself r (-1, 0) gives -1, r (5, 0) gives 0 and r (12, 0) gives 1.
    if (a.y * b.x < b.y * a.x) {
        return 1;
    }
    if (b.y * a.x < a.y * b.x) {
        return -1;
    }
    if (b.x * a.x < 0 || b.y * a.y < 0) {
        return -1;
    }
    return a.x * a.x + a.y * a.y < b.x * b.x + b.y * b.y ? 1 : 0;
}

double iLength(double x, double y) {
    return std::sqrt(x * x + y * y);
}

} // namespace

KzPolygon::KzPolygon(int16_t id, int16_t terrain, int16_t flags, std::vector<KzPolygonPoint> points)
    : id(id), terrain(terrain), flags(flags), points(std::move(points)) {
    // The parameter has been moved from, so this-> is needed to reach the filled member. Without
    // points the box stays all zero.
    if (this->points.empty()) {
        return;
    }
    int left = this->points[0].x, right = left, top = this->points[0].y, bottom = top;
    for (const KzPolygonPoint& p : this->points) {
        left = std::min<int>(left, p.x);
        right = std::max<int>(right, p.x);
        top = std::min<int>(top, p.y);
        bottom = std::max<int>(bottom, p.y);
    }
    // The largest x and y are the box's exclusive edges, so a point on the
    // polygon's right or bottom side lies outside it.
    x0 = static_cast<int16_t>(left);
    y0 = static_cast<int16_t>(top);
    x1 = static_cast<int16_t>(right);
    y1 = static_cast<int16_t>(bottom);
}

// Applies the even-odd rule: edges that cross the point's column at a greater y are counted, and
// an odd count means inside. An id of 0 cannot be told from a miss, so Search passes over such a
// polygon.
int16_t KzPolygon::Contains(int x, int y) const {
    if (points.size() <= 2 || x < x0 || x >= x1 || y < y0 || y >= y1) {
        return 0;
    }
    bool inside = false;
    const KzPolygonPoint* p = &points.back();
    for (const KzPolygonPoint& c : points) {
        // An end on the column itself counts as not left of it, so a vertex that two edges pass
        // through is counted once: for x 5 the edge from 2 to 5 counts, the edge from 5 to 9 does
        // not. Vertical edges never count.
        if ((p->x < x) != (c.x < x)) {
            const KzPolygonPoint& a = p->x < c.x ? *p : c;
            const KzPolygonPoint& b = p->x < c.x ? c : *p;
            // b.x - a.x is positive here, so the heights compare without a division. For (5, 5) in
            // the square (0, 0) to (10, 10), the side at y 10 gives -50 < 0 and flips inside; the
            // side at y 0 gives 50 < 0 and does not.
            if ((int64_t{b.x} - a.x) * (y - a.y) < (int64_t{b.y} - a.y) * (x - a.x)) {
                inside = !inside;
            }
        }
        p = &c;
    }
    return inside ? id : 0;
}

// Edges are tried in point order and the first hit is returned, which need not be the one nearest
// to from. Without a hit bounce is not written.
int KzPolygon::SegmentCrossing(const int from[2], const int to[2], double bounce[2]) const {
    const size_t n = points.size();
    if (n < 2) {
        return 0;
    }
    // Holds an outlying coordinate at the int16 limit, where a bare cast would wrap it round to
    // the other side.
    const auto clampPoint = [](const int v[2]) {
        return KzPolygonPoint{static_cast<int16_t>(std::clamp(v[0], -32768, 32767)),
                              static_cast<int16_t>(std::clamp(v[1], -32768, 32767))};
    };
    const KzPolygonPoint f = clampPoint(from);
    const KzPolygonPoint t = clampPoint(to);
    const size_t edges = (flags & kOpenLine) != 0 ? n - 1 : n;
    for (size_t i = 0; i < edges; ++i) {
        const KzPolygonPoint& pi = points[i];
        const KzPolygonPoint& pj = points[(i + 1) % n];
        // They meet when neither has both ends strictly on one side of the other. The collinear
        // answers make overlaps work too: (0, 0)-(10, 0) meets the edge (5, 0)-(20, 0), as both
        // products are 0, but not (12, 0)-(20, 0), where the first is 1.
        if (iOrientation(f, t, pj) * iOrientation(f, t, pi) < 1 &&
            iOrientation(pi, pj, f) * iOrientation(pi, pj, t) <= 0) {
            const double vx = static_cast<double>(t.x) - f.x;
            const double vy = static_cast<double>(t.y) - f.y;
            double ex = static_cast<double>(pi.x) - pj.x;
            double ey = static_cast<double>(pi.y) - pj.y;
            const double edgeLength = iLength(ex, ey);
            ex = edgeLength > 0.0 ? ex / edgeLength : 0.0;
            ey = edgeLength > 0.0 ? ey / edgeLength : 0.0;
            const double along = vx * ex + vy * ey;
            // The edge vector enters twice, so its sign does not matter. Movement (3, 4) against a
            // level edge becomes (-3, 4), scaled to (-0.6, 0.8); an edge of no length leaves the
            // direction as it was.
            const double rx = vx - 2.0 * along * ex;
            const double ry = vy - 2.0 * along * ey;
            const double length = iLength(rx, ry);
            bounce[0] = length > 0.0 ? rx / length : 0.0;
            bounce[1] = length > 0.0 ? ry / length : 0.0;
            return static_cast<int>(i + 1);
        }
    }
    return 0;
}

int16_t KzPolygon::DistanceToBorder(int x, int y) const {
    // Starting at kFarAway and only ever falling, best stays within int16 for the cast at the end.
    double best = kFarAway;
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const KzPolygonPoint& pi = points[i];
        const KzPolygonPoint& pj = points[(i + 1) % n];
        const double c = iLength(static_cast<double>(pi.x) - x, static_cast<double>(pi.y) - y);
        const double d = iLength(static_cast<double>(pi.x) - pj.x, static_cast<double>(pi.y) - pj.y);
        double distance = c;
        // Long edges measure the height of the triangle (edge, point) while
        // the point lies roughly beside the edge; short ones the corner.
        if (d > 50.0) {
            const double e = iLength(static_cast<double>(pj.x) - x, static_cast<double>(pj.y) - y);
            // By the triangle inequality no point of the edge is nearer than c - d or e - d, so
            // this edge cannot improve on best.
            if (c - d > best || e - d > best) {
                continue;
            }
            if (c / d <= 10.0 && e / d <= 10.0) {
                const double s = (c + d + e) / 2.0;
                // Heron's formula gives the squared area, and the height is twice the area over d.
                // Edge (0, 0)-(100, 0) with point (50, 30) has area 1500 and height 30. Rounding
                // can bring the product just below zero near the edge's line; max keeps sqrt from
                // returning NaN.
                const double area2 = std::max(0.0, s * (s - d) * (s - e) * (s - c));
                distance = 2.0 * std::sqrt(area2) / d;
            } else {
                distance = std::max(c, e);
            }
        }
        best = std::min(best, distance);
    }
    return static_cast<int16_t>(best);
}

bool KzPolygonSet::Load(const char* /*name*/) {
    if (gKzResourceMgr == nullptr) {
        return false;
    }
    int32_t size = 0;
    // Owns the block, so it is freed on the throw below as well as on the normal return.
    std::unique_ptr<uint8_t, KzResourceBlockFree> block;
    try {
        block.reset(static_cast<uint8_t*>(gKzResourceMgr->Load(kKzResRegionMap, kResourceNumber, &size,
                                                               {kMaxBlockSize, "KzPolygonSet::Load"})));
    } catch (const Kz::ResNotFound&) {
        return false;
    }
    std::string error;
    if (!LoadBlock(block.get(), static_cast<size_t>(size), error)) {
        throw Kz::Fatal("Damaged overland region file", error.c_str());
    }
    return false;
}

// Parses into a separate list and appends at the end, so a block refused halfway leaves polygons
// untouched. Bytes after the last polygon are ignored.
bool KzPolygonSet::LoadBlock(const uint8_t* data, size_t size, std::string& error) {
    KzByteReader in(data, size);
    const int16_t count = in.I16();
    if (!in.Ok()) {
        error = "shorter than its polygon count";
        return false;
    }
    // Tested before reserve, so a damaged count cannot claim more room than the block justifies.
    // Two triangles take 2 + 2 * (8 + 12) = 42 bytes.
    if (count < 0 || static_cast<size_t>(count) * kPolygonHeader > in.Remaining()) {
        error = "polygon count " + std::to_string(count) + " does not fit the file";
        return false;
    }
    std::vector<KzPolygon> loaded;
    loaded.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int16_t id = in.I16();
        const int16_t terrain = in.I16();
        const int16_t flags = in.I16();
        const int16_t pointCount = in.I16();
        if (!in.Ok() || pointCount < 0 || !in.Has(4 * static_cast<size_t>(pointCount))) {
            error = "polygon " + std::to_string(i) + ": point count " + std::to_string(pointCount) +
                    " does not fit the file";
            return false;
        }
        std::vector<KzPolygonPoint> points(static_cast<size_t>(pointCount));
        for (KzPolygonPoint& p : points) {
            p.x = in.I16();
            p.y = in.I16();
        }
        loaded.emplace_back(id, terrain, flags, std::move(points));
    }
    polygons.insert(polygons.end(), std::make_move_iterator(loaded.begin()),
                    std::make_move_iterator(loaded.end()));
    return true;
}

KzPolygon* KzPolygonSet::FindFirst(int x, int y, int select, int want) {
    // The hidden bits are in the mask but cleared from the wanted value, so they must be 0. Select
    // 0x0011 with want 0x0010 gives mask 0x001F and value 0x0010: flags 0x0010 and 0x0030 match,
    // 0x0011 and 0x0012 do not.
    searchMask = select | KzPolygon::kHiddenFlags;
    searchWant = select & want & 0xFFF1;
    searchX = x;
    searchY = y;
    return Search(0);
}

// Needs a FindFirst before it. A set keeps one search at a time, so a FindFirst made inside a loop
// over FindNext replaces the outer search.
KzPolygon* KzPolygonSet::FindNext() {
    return Search(searchNext);
}

KzPolygon* KzPolygonSet::Search(size_t from) {
    for (size_t i = from; i < polygons.size(); ++i) {
        KzPolygon& polygon = polygons[i];
        if ((polygon.Flags() & searchMask) == searchWant && polygon.Contains(searchX, searchY) != 0) {
            searchNext = i + 1;
            return &polygon;
        }
    }
    // Parks the search at the end, so FindNext goes on returning null unless polygons are
    // appended.
    searchNext = polygons.size();
    return nullptr;
}

// Flags are not looked at, so polygons hidden from the point search are found here.
KzPolygon* KzPolygonSet::Find(int id) {
    const auto found =
        std::find_if(polygons.begin(), polygons.end(), [id](const KzPolygon& p) { return p.Id() == id; });
    return found != polygons.end() ? &*found : nullptr;
}

void KzPolygonSet::Clear() {
    polygons.clear();
    searchNext = 0;
}

void KzPolygonSet::Save(KzByteWriter& out) const {
    out.I16(static_cast<int16_t>(polygons.size()));
    for (const KzPolygon& polygon : polygons) {
        out.I16(polygon.Flags());
    }
}

bool KzPolygonSet::Restore(KzByteReader& in) {
    const int16_t count = in.I16();
    // All that can fail is tested before the first SetFlags. Words are matched to polygons by
    // position alone, so the list must have the order it was saved in.
    if (!in.Ok() || count < 0 || static_cast<size_t>(count) != polygons.size() ||
        !in.Has(2 * static_cast<size_t>(count))) {
        return false;
    }
    for (KzPolygon& polygon : polygons) {
        polygon.SetFlags(in.I16());
    }
    return true;
}
