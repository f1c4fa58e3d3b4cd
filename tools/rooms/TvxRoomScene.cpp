/*
 * Casts rays into a room and answers where its floors lie. A view turns a pixel into an angle and
 * a slope, Cast follows that ray to the nearest surface, and Colour packs surface and shade into a
 * byte that Palette's table resolves; Project goes the other way, from a point to the picture.
 * Geometry comes from one manifest and floors from another, and the constructor keeps one floor
 * for each region in the same order, so a floor's index is its region's place in the list.
 * Distances along a ray are horizontal, because the ray's level part has length one.
 */
#include "tools/rooms/TvxRoomScene.h"

#include "game/frame/KzMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Palette entries for each surface. A table of 256 has room for 8 surfaces, numbered 0 to 7.
constexpr int kShades = 32;
constexpr int32_t kDefaultRows = 208;
// The shades of a box's faces, so that its sides read apart.
constexpr double kBoxSideX = 0.85;
constexpr double kBoxSideY = 0.7;

// The floor plane of a region: level, or rising along x or y across it.
KzPlane iFloorPlane(const TvxManifestRegion& r) {
    // Planes are kept as a x + b y + c z + d = 0 with c at 1, which iHeight divides by.
    if (r.slopeAxis < 0) {
        return KzPlane{0.0, 0.0, 1.0, -r.floor0};
    }
    double low = std::numeric_limits<double>::max();
    double high = -low;
    for (const auto& p : r.points) {
        low = std::min(low, p[static_cast<size_t>(r.slopeAxis)]);
        high = std::max(high, p[static_cast<size_t>(r.slopeAxis)]);
    }
    // floor0 is the height at the low end of the axis and floor1 at the high end. Rising from 0 to
    // 2 between x 4 and 8 gives m 0.5, a -0.5 and d 2, so at x 6 the height is 1.
    const double m = (r.floor1 - r.floor0) / (high - low);
    // z = floor0 + m (axis - low)  <=>  -m axis + z + (m low - floor0) = 0
    KzPlane plane{0.0, 0.0, 1.0, m * low - r.floor0};
    (r.slopeAxis == 0 ? plane.a : plane.b) = -m;
    return plane;
}

// Exact on purpose of the grid lookup: a cell whose plane differs even in the last digit is
// treated as a floor of its own.
bool iSamePlane(const KzPlane& p, const KzPlane& q) {
    return p.a == q.a && p.b == q.b && p.c == q.c && p.d == q.d;
}

// Where the ray eye + s (dx, dy, t) meets a plane; 0 when it does not ahead.
double iMeet(const KzPlane& p, const KzVector& eye, double dx, double dy, double t) {
    const double along = p.a * dx + p.b * dy + p.c * t;
    // A ray parallel to the plane gives 0, and a plane behind the eye gives a negative value, so
    // callers must test for more than 0.
    if (along == 0.0) {
        return 0.0;
    }
    return -(p.a * eye.x + p.b * eye.y + p.c * eye.z + p.d) / along;
}

double iHeight(const KzPlane& p, double x, double y) {
    return -(p.a * x + p.b * y + p.d) / p.c;
}

// Convex polygons, anticlockwise or not; points on the border are inside.
bool iInPolygon(const std::vector<std::array<double, 2>>& points, double x, double y) {
    // A point inside a convex outline lies on the same side of each edge, whichever way it winds.
    // A cross product of 0 sets neither flag, which is what lets the border count as inside.
    bool left = false;
    bool right = false;
    for (size_t i = 0; i < points.size(); ++i) {
        const auto& a = points[i];
        const auto& b = points[(i + 1) % points.size()];
        const double cross = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
        left = left || cross > 0.0;
        right = right || cross < 0.0;
    }
    return !(left && right);
}

// A ray against a wall along an axis: the wall stands at `at` across the
// axis the ray moves by `across` on, from a0 to a1 along the other one.
// Where it meets it: the distance s and the place u from a0.
bool iAxisWall(double at, double eyeAcross, double across, double eyeAlong, double along, double a0,
               double a1, double& s, double& u) {
    if (across == 0.0) {
        return false;
    }
    // May be zero or negative for a wall behind the eye; the caller sorts that out.
    s = (at - eyeAcross) / across;
    const double met = eyeAlong + along * s;
    if (met < std::min(a0, a1) || met > std::max(a0, a1)) {
        return false;
    }
    // Measured from a0 whichever way the wall runs: from 6 to 2, a meeting at 5 gives 1.
    u = a1 > a0 ? met - a0 : a0 - met;
    return true;
}

// Keeps the nearest hit ahead of the eye. At equal distances the one considered first stays.
void iConsider(TvxRayHit& hit, double s, int surface, double shade, int geometry) {
    if (s > 0.0 && s < hit.distance) {
        hit = TvxRayHit{s, surface, shade, geometry};
    }
}

} // namespace

// About 3.484. Half the rows times this is the number of rows for a slope of 1.
double TvxFocalConstant() {
    return 4.0 / (3.0 * std::sin(KzMath::pi / 8.0));
}

// The row count must be settled first, as the default column count follows from it. That default
// makes a column's angle equal to a row's slope: a range of pi/2 with 208 rows gives 569 columns.
TvxViewGeometry::TvxViewGeometry(const TvxManifestView& view)
    : position(view.position), facing(view.facing), range(view.range) {
    rows = view.rows > 0 ? view.rows : kDefaultRows;
    columns =
        view.columns > 0
            ? view.columns
            : std::clamp(static_cast<int32_t>(std::lround(range * rows * TvxFocalConstant() / 2.0)), 1, 8192);
    // Angles grow anticlockwise, so upper is the left edge of the picture, where column 0 starts.
    upper = facing + range / 2.0;
    lower = facing - range / 2.0;
}

// The angle through the middle of a column. With range 1 and 4 columns, column 0 lies 0.125 below
// upper.
double TvxViewGeometry::ColumnAngle(int32_t column) const {
    return upper - (column + 0.5) * range / columns;
}

// The slope through the middle of a row, positive above the horizon. Of 208 rows, row 0 gives
// 103.5 / (104 * 3.484), about 0.286.
double TvxViewGeometry::RowTangent(int32_t row) const {
    return (rows / 2.0 - (row + 0.5)) / (rows / 2.0 * TvxFocalConstant());
}

bool TvxViewGeometry::Project(const KzVector& point, double& column, double& row) const {
    const KzVector v = point.Subtract(position);
    const double flat = std::sqrt(v.x * v.x + v.y * v.y);
    // A point straight above or below the eye has no direction, and the row would divide by zero.
    if (flat < 1e-9) {
        return false;
    }
    double angle = std::atan2(v.y, v.x);
    // Measured round from the facing, so a view looking west sees both sides
    // of the turn at pi.
    if (angle - facing > KzMath::pi) {
        // One turn is enough while the facing lies between -pi and pi. Facing 3.0, a point at -3.1
        // becomes 3.183, a little to the left.
        angle -= KzMath::twoPi;
    } else if (angle - facing < -KzMath::pi) {
        angle += KzMath::twoPi;
    }
    column = (upper - angle) * columns / range - 1.0;
    // The inverse of RowTangent: the horizon lies at half the rows, and higher points get smaller
    // rows.
    row = rows / 2.0 - rows / 2.0 * TvxFocalConstant() * v.z / flat;
    return true;
}

bool TvxViewGeometry::SpotPoint(const KzVector& point, double& x, double& y) const {
    double column = 0.0;
    if (!Project(point, column, y)) {
        return false;
    }
    // Undoes the 1 that Project takes off, so x counts from the right edge: 0 at the lower angle,
    // columns at the upper.
    x = columns - column - 1;
    return true;
}

bool TvxViewGeometry::Pixel(const KzVector& point, int32_t& column, int32_t& row) const {
    double c = 0.0;
    double r = 0.0;
    if (!Project(point, c, r)) {
        return false;
    }
    // Project's column is a column to the left of the one that shows the point.
    column = static_cast<int32_t>(std::floor(c + 1.0));
    row = static_cast<int32_t>(std::floor(r));
    return column >= 0 && column < columns && row >= 0 && row < rows;
}

// Tests the level angle alone, so a point above or below the picture still counts. The margin is
// in radians and widens both sides.
bool TvxViewGeometry::Sees(const KzVector& point, double margin) const {
    const KzVector v = point.Subtract(position);
    if (std::sqrt(v.x * v.x + v.y * v.y) < 1e-9) {
        return false;
    }
    const double off = std::remainder(std::atan2(v.y, v.x) - facing, KzMath::twoPi);
    return std::abs(off) <= range / 2.0 + margin;
}

// Grids are made first, then their planes, then the floors. The planes need their own pass because
// a grid's other cells may come before its first one in the list and are compared with it.
TvxRoomScene::TvxRoomScene(const TvxManifestRoom& room, const TvxManifestRoom& regions) : room(room) {
    for (const TvxManifestGrid& g : regions.grids) {
        Grid grid;
        grid.layout = g;
        grid.cells.assign(static_cast<size_t>(g.cols * g.rows), -1);
        grids.push_back(grid);
    }
    // A grid's floor is that of its first cell; a cell changed to another
    // floor is looked for as a polygon of its own.
    for (const TvxManifestRegion& r : regions.regions) {
        if (r.grid >= 0 && r.column == 0 && r.row == 0) {
            grids[static_cast<size_t>(r.grid)].plane = iFloorPlane(r);
        }
    }
    for (const TvxManifestRegion& r : regions.regions) {
        Floor f;
        f.plane = iFloorPlane(r);
        f.points = r.points;
        // Started inside out, so the first point sets both ends; a floor without points keeps a
        // box that nothing lies in.
        f.minX = f.minY = std::numeric_limits<double>::max();
        f.maxX = f.maxY = -f.minX;
        for (const auto& p : r.points) {
            f.minX = std::min(f.minX, p[0]);
            f.maxX = std::max(f.maxX, p[0]);
            f.minY = std::min(f.minY, p[1]);
            f.maxY = std::max(f.maxY, p[1]);
        }
        f.grid = -1;
        f.column = r.column;
        f.row = r.row;
        f.surface = r.surface >= 0 ? r.surface : 0;
        f.shade = r.shade;
        if (r.grid >= 0) {
            Grid& grid = grids[static_cast<size_t>(r.grid)];
            // Cells whose column and row add up to an odd number take the checker factor, like the
            // dark squares of a board.
            if ((r.column + r.row) % 2 != 0) {
                f.shade *= grid.layout.checker;
            }
            // A cell on the grid's plane is found by arithmetic later. Any other keeps grid at -1
            // and is searched as a polygon.
            if (iSamePlane(f.plane, grid.plane)) {
                f.grid = r.grid;
                // The size before the push below is the index this floor will get.
                grid.cells[static_cast<size_t>(r.row * grid.layout.cols + r.column)] =
                    static_cast<int>(floors.size());
            }
        }
        floors.push_back(std::move(f));
    }
}

// The bounding box goes first: it is cheap, and it refuses a floor without points, which
// iInPolygon alone would accept.
bool TvxRoomScene::Inside(const Floor& f, double x, double y) {
    return x >= f.minX && x <= f.maxX && y >= f.minY && y <= f.maxY && iInPolygon(f.points, x, y);
}

// Whether the ground is hidden here. A grid's whole rectangle counts, whatever its cells hold, so
// floors found through a grid need no test of their own.
bool TvxRoomScene::Covered(double x, double y) const {
    for (const Grid& g : grids) {
        const TvxManifestGrid& s = g.layout;
        if (x >= s.x0 && x <= s.x0 + s.cols * s.cell && y >= s.y0 && y <= s.y0 + s.rows * s.cell) {
            return true;
        }
    }
    for (const Floor& f : floors) {
        if (f.grid < 0 && Inside(f, x, y)) {
            return true;
        }
    }
    return false;
}

void TvxRoomScene::ConsiderGeometry(const KzVector& eye, double dx, double dy, double t,
                                    TvxRayHit& hit) const {
    const std::vector<TvxManifestGeometry>& all = room.geometry;
    for (size_t i = 0; i < all.size(); ++i) {
        const TvxManifestGeometry& g = all[i];
        if (g.kind == TvxGeometryKind::Wall) {
            // Walls along an axis are met the plain way, so that their
            // edges fall where the numbers say.
            double s = 0.0;
            double u = 0.0;
            if (g.y0 == g.y1) {
                if (!iAxisWall(g.y0, eye.y, dy, eye.x, dx, g.x0, g.x1, s, u)) {
                    continue;
                }
            } else if (g.x0 == g.x1) {
                if (!iAxisWall(g.x0, eye.x, dx, eye.y, dy, g.y0, g.y1, s, u)) {
                    continue;
                }
            } else {
                const double ex = g.x1 - g.x0;
                const double ey = g.y1 - g.y0;
                // Zero when the ray runs parallel to the wall. Otherwise s is the distance along
                // the ray and f the fraction along the wall, both from the same two equations.
                const double det = dx * ey - dy * ex;
                if (det == 0.0) {
                    continue;
                }
                const double wx = g.x0 - eye.x;
                const double wy = g.y0 - eye.y;
                s = (wx * ey - wy * ex) / det;
                const double f = (wx * dy - wy * dx) / det;
                if (f < 0.0 || f > 1.0) {
                    continue;
                }
                u = f * std::hypot(ex, ey);
            }
            // t is the rise for each unit of level distance, so the height follows straight from
            // s.
            const double z = eye.z + t * s;
            if (s <= 0.0 || z < g.z0 || z > g.z1) {
                continue;
            }
            int surface = g.surface;
            int named = static_cast<int>(i);
            // The search starts after the wall, so a panel must stand later in the list than its
            // wall. Where panels overlap, the first one wins.
            for (size_t j = i + 1; j < all.size(); ++j) {
                const TvxManifestGeometry& p = all[j];
                // A panel that reaches its wall's foot covers it down to it.
                if (p.kind == TvxGeometryKind::Panel && p.wall == static_cast<int>(i) && u > p.u0 &&
                    u < p.u1 && z < p.z1 && (p.z0 <= g.z0 || z > p.z0)) {
                    // A panel without a surface shows the wall's, but the hit still names the
                    // panel. Shade and stripes come from the wall either way.
                    surface = p.surface >= 0 ? p.surface : g.surface;
                    named = static_cast<int>(j);
                    break;
                }
            }
            // Stripes are counted from height 0, not from the wall's foot. With period 1 and band
            // 0.25, a height of 2.1 is in the stripe and 2.5 is not.
            const double stripe =
                g.stripePeriod > 0.0 && std::fmod(z, g.stripePeriod) < g.stripeBand ? g.stripeFactor : 1.0;
            iConsider(hit, s, surface, g.shade * stripe, named);
        } else if (g.kind == TvxGeometryKind::Box) {
            // The slabs of the box, each face shaded by its side.
            const double dir[3] = {dx, dy, t};
            const double o[3] = {eye.x, eye.y, eye.z};
            const double lo[3] = {g.x0, g.y0, g.z0};
            const double hi[3] = {g.x1, g.y1, g.z1};
            double enter = -1e30;
            double leave = 1e30;
            int face = -1;
            for (int a = 0; a < 3; ++a) {
                // A ray that runs along a slab can't cross its sides. If it starts outside, an
                // enter beyond any leave rules the box out.
                if (dir[a] == 0.0) {
                    if (o[a] < lo[a] || o[a] > hi[a]) {
                        enter = 1e30;
                    }
                    continue;
                }
                double s0 = (lo[a] - o[a]) / dir[a];
                double s1 = (hi[a] - o[a]) / dir[a];
                if (s0 > s1) {
                    std::swap(s0, s1);
                }
                // The slab entered last is the face the ray strikes.
                if (s0 > enter) {
                    enter = s0;
                    face = a;
                }
                leave = std::min(leave, s1);
            }
            // From inside the box enter is negative, so iConsider drops it and the box isn't seen
            // from within.
            if (enter <= leave && face >= 0) {
                const double side = face == 0 ? kBoxSideX : face == 1 ? kBoxSideY : 1.0;
                iConsider(hit, enter, g.surface, g.shade * side, static_cast<int>(i));
            }
        } else if (g.kind == TvxGeometryKind::Patch && t != 0.0) {
            // A patch lies level at z0, so a level ray never meets it; the test on t above also
            // keeps this division sound.
            const double s = (g.z0 - eye.z) / t;
            const double x = eye.x + dx * s;
            const double y = eye.y + dy * s;
            if (x >= g.x0 && x <= g.x1 && y >= g.y0 && y <= g.y1) {
                iConsider(hit, s, g.surface, g.shade, static_cast<int>(i));
            }
        }
    }
}

void TvxRoomScene::ConsiderFloors(const KzVector& eye, double dx, double dy, double t, TvxRayHit& hit) const {
    // Grid cells first, found from their column and row as a cell's lower
    // edges belong to it (the last cells' upper edges too).
    for (const Grid& g : grids) {
        // One plane serves the whole grid, so a single meeting point finds the cell without going
        // through them all.
        const double s = iMeet(g.plane, eye, dx, dy, t);
        if (s <= 0.0 || s >= hit.distance) {
            continue;
        }
        const double x = eye.x + dx * s;
        const double y = eye.y + dy * s;
        const TvxManifestGrid& layout = g.layout;
        if (x < layout.x0 || x > layout.x0 + layout.cols * layout.cell || y < layout.y0 ||
            y > layout.y0 + layout.rows * layout.cell) {
            continue;
        }
        // The far border belongs to the last cell: with 4 columns of size 2, an offset of 8 gives
        // 4, which is brought back to 3.
        const int col = std::min(static_cast<int>((x - layout.x0) / layout.cell), layout.cols - 1);
        const int row = std::min(static_cast<int>((y - layout.y0) / layout.cell), layout.rows - 1);
        const int cell = g.cells[static_cast<size_t>(row * layout.cols + col)];
        // A cell holding -1 has no floor on the grid's plane; if it has one at another height, the
        // loop below finds it.
        if (cell >= 0) {
            const Floor& f = floors[static_cast<size_t>(cell)];
            iConsider(hit, s, f.surface, f.shade, -1);
        }
    }
    for (const Floor& f : floors) {
        if (f.grid >= 0) {
            continue;
        }
        const double s = iMeet(f.plane, eye, dx, dy, t);
        if (s > 0.0 && s < hit.distance && Inside(f, eye.x + dx * s, eye.y + dy * s)) {
            iConsider(hit, s, f.surface, f.shade, -1);
        }
    }
    // The ground is drawn last and only outside the floors, so a pit below ground height isn't
    // covered over by it.
    if (room.ground >= 0 && t != 0.0) {
        const double s = (room.groundHeight - eye.z) / t;
        if (s > 0.0 && s < hit.distance && !Covered(eye.x + dx * s, eye.y + dy * s)) {
            iConsider(hit, s, room.ground, room.groundShade, -1);
        }
    }
}

// Geometry goes before the floors, so where both are met at the same distance, such as a wall's
// foot, the geometry is kept.
TvxRayHit TvxRoomScene::Cast(const KzVector& eye, double angle, double tangent) const {
    const double dx = std::cos(angle);
    const double dy = std::sin(angle);
    TvxRayHit hit;
    ConsiderGeometry(eye, dx, dy, tangent, hit);
    ConsiderFloors(eye, dx, dy, tangent, hit);
    if (hit.surface < 0) {
        // Nothing was hit, so the shade follows the slope: 0.7 at the horizon, rising to 1 at
        // slope 0.3 and falling to 0.5 at -0.2.
        hit.shade = std::clamp(0.7 + tangent, 0.5, 1.0);
    }
    return hit;
}

// The index matches Palette's layout. Surface 2 at shade 0.5 gives 64 + 15 = 79. The sky surface
// stands in when nothing was hit.
uint8_t TvxRoomScene::Colour(const TvxRayHit& hit, int sky) {
    const int surface = hit.surface >= 0 ? hit.surface : sky;
    const int shade = std::clamp(static_cast<int>(hit.shade * (kShades - 1)), 0, kShades - 1);
    return static_cast<uint8_t>(surface * kShades + shade);
}

std::array<std::array<uint8_t, 3>, 256> TvxRoomScene::Palette() const {
    std::array<std::array<uint8_t, 3>, 256> palette{};
    for (size_t s = 0; s < room.surfaces.size(); ++s) {
        for (int k = 0; k < kShades; ++k) {
            // Counted from 1, so the darkest shade keeps a thirty-second of the colour and the
            // last shows it in full. A channel of 200 becomes 100 at k 15.
            const double level = (k + 1) / static_cast<double>(kShades);
            for (int c = 0; c < 3; ++c) {
                palette[s * kShades + static_cast<size_t>(k)][static_cast<size_t>(c)] =
                    static_cast<uint8_t>(std::lround(room.surfaces[s].rgb[static_cast<size_t>(c)] * level));
            }
        }
    }
    return palette;
}

// A point at a distance along the wall from its start. A panel is measured along its wall. Walls
// along an axis skip the division by length, so their coordinates stay exact.
KzVector TvxRoomScene::WallPoint(int geometry, double along, double z) const {
    const TvxManifestGeometry& g = room.geometry[static_cast<size_t>(geometry)];
    const TvxManifestGeometry& w =
        g.kind == TvxGeometryKind::Panel ? room.geometry[static_cast<size_t>(g.wall)] : g;
    if (w.y0 == w.y1) {
        return KzVector(w.x1 > w.x0 ? w.x0 + along : w.x0 - along, w.y0, z);
    }
    if (w.x0 == w.x1) {
        return KzVector(w.x0, w.y1 > w.y0 ? w.y0 + along : w.y0 - along, z);
    }
    const double length = std::hypot(w.x1 - w.x0, w.y1 - w.y0);
    return KzVector(w.x0 + (w.x1 - w.x0) * along / length, w.y0 + (w.y1 - w.y0) * along / length, z);
}

// Walls and panels give foot start, foot end, top end and top start. TvxPlaceEntry and OnGeometry
// pick corners by these places, so the order must hold.
std::vector<KzVector> TvxRoomScene::Corners(int geometry) const {
    const TvxManifestGeometry& g = room.geometry[static_cast<size_t>(geometry)];
    switch (g.kind) {
    case TvxGeometryKind::Wall: {
        const double length = std::hypot(g.x1 - g.x0, g.y1 - g.y0);
        return {WallPoint(geometry, 0.0, g.z0), WallPoint(geometry, length, g.z0),
                WallPoint(geometry, length, g.z1), WallPoint(geometry, 0.0, g.z1)};
    }
    case TvxGeometryKind::Panel:
        return {WallPoint(geometry, g.u0, g.z0), WallPoint(geometry, g.u1, g.z0),
                WallPoint(geometry, g.u1, g.z1), WallPoint(geometry, g.u0, g.z1)};
    case TvxGeometryKind::Patch:
        return {KzVector(g.x0, g.y0, g.z0), KzVector(g.x1, g.y0, g.z0), KzVector(g.x1, g.y1, g.z0),
                KzVector(g.x0, g.y1, g.z0)};
    case TvxGeometryKind::Box:
        break;
    }
    // A box gives eight corners: the lower four round its base, then the upper four in the same
    // order.
    std::vector<KzVector> corners;
    for (const double z : {g.z0, g.z1}) {
        corners.push_back(KzVector(g.x0, g.y0, z));
        corners.push_back(KzVector(g.x1, g.y0, z));
        corners.push_back(KzVector(g.x1, g.y1, z));
        corners.push_back(KzVector(g.x0, g.y1, z));
    }
    return corners;
}

// Picks the highest floor no more than 0.5 above z, or the lowest one if all are higher; -1 when
// no floor lies here. With floors at 0 and 3, z 1 gives the lower, z 2.6 the upper and z -2 the
// lower again. On a shared border at equal height the earlier region wins.
int TvxRoomScene::RegionAt(double x, double y, double z) const {
    int best = -1;
    double bestFloor = 0.0;
    int lowest = -1;
    double lowestFloor = 0.0;
    for (size_t i = 0; i < floors.size(); ++i) {
        const Floor& f = floors[i];
        if (!Inside(f, x, y)) {
            continue;
        }
        const double h = iHeight(f.plane, x, y);
        if (h <= z + 0.5 && (best < 0 || h > bestFloor)) {
            best = static_cast<int>(i);
            bestFloor = h;
        }
        if (lowest < 0 || h < lowestFloor) {
            lowest = static_cast<int>(i);
            lowestFloor = h;
        }
    }
    return best >= 0 ? best : lowest;
}

// The plane has no bounds, so a place outside the region still gives a height. The region must be
// a valid index, so callers check RegionAt's -1 first.
double TvxRoomScene::FloorAt(int region, double x, double y) const {
    return iHeight(floors[static_cast<size_t>(region)].plane, x, y);
}

KzPlane TvxRoomScene::FloorPlane(int region) const {
    return floors[static_cast<size_t>(region)].plane;
}

bool TvxRoomScene::OnGeometry(int geometry, const KzVector& p, double tolerance) const {
    const TvxManifestGeometry& g = room.geometry[static_cast<size_t>(geometry)];
    if (g.kind == TvxGeometryKind::Box) {
        const double inside = tolerance;
        const bool within = p.x >= g.x0 - inside && p.x <= g.x1 + inside && p.y >= g.y0 - inside &&
                            p.y <= g.y1 + inside && p.z >= g.z0 - inside && p.z <= g.z1 + inside;
        // Being within the box isn't enough: the point must also be near one of the six faces, so
        // the middle of a large box doesn't count.
        const double toFace = std::min({std::abs(p.x - g.x0), std::abs(p.x - g.x1), std::abs(p.y - g.y0),
                                        std::abs(p.y - g.y1), std::abs(p.z - g.z0), std::abs(p.z - g.z1)});
        return within && toFace <= tolerance;
    }
    if (g.kind == TvxGeometryKind::Patch) {
        return std::abs(p.z - g.z0) <= tolerance && p.x >= g.x0 - tolerance && p.x <= g.x1 + tolerance &&
               p.y >= g.y0 - tolerance && p.y <= g.y1 + tolerance;
    }
    const std::vector<KzVector> c = Corners(geometry);
    // Distance to the wall's plane, and the point's place along it.
    const double ex = c[1].x - c[0].x;
    const double ey = c[1].y - c[0].y;
    const double length = std::hypot(ex, ey);
    // Both values are divided by the length to become distances, so one tolerance serves across
    // the wall, along it and in height.
    const double along = ((p.x - c[0].x) * ex + (p.y - c[0].y) * ey) / length;
    const double off = std::abs((p.x - c[0].x) * ey - (p.y - c[0].y) * ex) / length;
    return off <= tolerance && along >= -tolerance && along <= length + tolerance &&
           p.z >= c[0].z - tolerance && p.z <= c[2].z + tolerance;
}
