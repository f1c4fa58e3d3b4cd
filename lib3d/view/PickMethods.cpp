// The pick methods of the geometry classes, one window-point and one
// window-rectangle method per class: each tests its geometry against the
// running pick with the geometric tests of PickGeometry.cpp and offers its
// hits to the pick. Geometry without a method here is picked through its
// decomposition.
#include "lib3d/core/EiAttributeSet.h"
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/EiSceneLeaf.h"
#include "lib3d/core/EiSet.h"
#include "lib3d/core/math/EiMath.h"
#include "lib3d/geometry/EiFullDecomp.h"
#include "lib3d/view/EiPick.h"

#include <algorithm>
#include <cmath>

namespace {

// ---------------------------------------------------------------------------
// What every method starts with

// The window point of the running pick, or why there is none: off the pane
// (no hit, result 1) or no picking loop (result 0).
struct iPointQuery {
    // Filled by iBeginPoint and usable only after it answers kGoOn. The pick methods do not
    // release these two pointers.
    EiPickData* pick = nullptr;
    EiWindowPointPickData* kind = nullptr;
    Point2D point{};
};
// The rectangle counterpart of iPointQuery, filled by iBeginRect under the same rule.
struct iRectQuery {
    EiPickData* pick = nullptr;
    EiWindowRectPickData* kind = nullptr;
    Area rect{};
};

// Keeps "nothing to test" apart from "cannot work": the first ends a pick method with success, the
// second with failure.
enum class iBegin { kGoOn, kNothing, kFailed };

iBegin iBeginPoint(Object* view, iPointQuery* query) {
    Object* pick = nullptr;
    // A method called while the view has no pick cannot do its work, which is the one case
    // reported as a failure.
    if (!EiView_GetPick(view, &pick) || pick == nullptr) {
        return iBegin::kFailed;
    }
    void* kind = nullptr;
    EiPick_GetKindData(pick, kVxPickTypeWindowPoint, &query->pick, &kind);
    query->kind = static_cast<EiWindowPointPickData*>(kind);
    // The null test has to come first, as the kind data is read to get the point. After kGoOn,
    // callers may therefore use query.kind without a test of their own.
    if (query->kind == nullptr || !EiPickPrivate_GetWindowPoint(query->kind, &query->point)) {
        return iBegin::kNothing;
    }
    return iBegin::kGoOn;
}

iBegin iBeginRect(Object* view, iRectQuery* query) {
    Object* pick = nullptr;
    if (!EiView_GetPick(view, &pick) || pick == nullptr) {
        return iBegin::kFailed;
    }
    void* kind = nullptr;
    EiPick_GetKindData(pick, kVxPickTypeWindowRect, &query->pick, &kind);
    query->kind = static_cast<EiWindowRectPickData*>(kind);
    // Same order as for the point: the kind data is checked before the rectangle is taken from it.
    if (query->kind == nullptr || !EiPickPrivate_GetWindowRect(query->kind, &query->rect)) {
        return iBegin::kNothing;
    }
    return iBegin::kGoOn;
}

// Meant for the two answers that end a method early; the callers deal with kGoOn before they get
// here.
TVxStatus iResultOf(iBegin begin) {
    return begin == iBegin::kFailed ? kVxFailure : kVxSuccess;
}

Point3D iTransform(const Point3D& p, const Matrix4x4& m) {
    Point3D result;
    EiPoint3D_Transform(&p, &m, &result);
    return result;
}

// Drops the window depth. Depth is judged separately with EiPick_IsPointOutsideDepth.
Point2D iWindow(const Point3D& p, const Matrix4x4& localToWindow) {
    const Point3D w = iTransform(p, localToWindow);
    return {w.x, w.y};
}

TVxFloat32 iDistance(const Point3D& a, const Point3D& b) {
    return EiPoint3D_Distance(&a, &b);
}

// The matrices that take a local hit back and a local normal out.
struct iNormalSpace {
    // Set once both matrices have been read; until then their contents are undefined.
    bool fetched = false;
    Matrix4x4 worldToLocal;
    // Normals need the inverse transpose to stay perpendicular under uneven scaling. Stretching x
    // by 2 turns the surface direction (1, -1, 0) into (2, -1, 0) and the normal (1, 1, 0) into
    // (0.5, 1, 0): their product is still 0.
    Matrix4x4 inverseTranspose;
};

// Called at each hit that needs it but reads the view only the first time, so a pick without such
// hits does not pay for the matrices. A failure leaves fetched false.
bool iFetchNormalSpace(Object* view, iNormalSpace* space) {
    if (space->fetched) {
        return true;
    }
    if (!EiView_GetWorldToLocalMatrixState(view, &space->worldToLocal) ||
        !EiView_GetLocalToWorldInverseTransposeMatrixState(view, &space->inverseTranspose)) {
        return false;
    }
    space->fetched = true;
    return true;
}

// The two details that need the hit in local space, and so the matrices of iNormalSpace.
bool iWantsNormalOrUV(const EiPickData* pick) {
    return (pick->mask & (kVxPickDetailMaskNormal | kVxPickDetailMaskUV)) != 0;
}

// Stores a local normal taken out to world space.
void iSetLocalNormal(EiPickData* pick, TVxHitData* hit, const iNormalSpace& space, const Vector3D& local) {
    Vector3D world;
    EiVector3D_Transform(&local, &space.inverseTranspose, &world);
    EiHitData_SetNormal(pick, hit, &world);
}

// ---------------------------------------------------------------------------
// The shared triangle tests

// The window-point test of one triangle: the pick point inside its window
// projection, then the world ray through it in the depth range. A triangle
// reaching behind the eye has no usable projection; the ray alone decides.
bool iPointHitsTriangle(const iPointQuery& query, const Point3D local[3], const Matrix4x4& localToFrustum,
                        const Matrix4x4& localToWindow, const Matrix4x4& localToWorld,
                        const Matrix4x4& worldToFrustum, Point3D* hit) {
    // Computes just w, from the fourth column of the matrix, and stops at the first corner that is
    // not in front of the eye.
    bool inFront = true;
    for (TVxUns32 k = 0; k < 3 && inFront; ++k) {
        const auto& m = localToFrustum.value;
        const Point3D& p = local[k];
        inFront = p.x * m[0][3] + p.y * m[1][3] + p.z * m[2][3] + m[3][3] > 0;
    }
    if (inFront) {
        const Point2D window[3] = {iWindow(local[0], localToWindow), iWindow(local[1], localToWindow),
                                   iWindow(local[2], localToWindow)};
        // The cheap test comes first: most triangles are expected to end here, before the
        // transforms to world space below.
        if (!EiPick_IsPointInTriangle2D(&query.point, &window[0], &window[1], &window[2])) {
            return false;
        }
    }
    const Point3D world[3] = {iTransform(local[0], localToWorld), iTransform(local[1], localToWorld),
                              iTransform(local[2], localToWorld)};
    // A copy, because the intersection writes t into the ray it is given; the pick's own ray must
    // stay as it is for the next triangle.
    EiPickRayParameter ray{query.kind->ray.origin, query.kind->ray.direction, 0};
    // The ray and the hit are in world space, hence worldToFrustum. The hit may have been written
    // even when the answer is false, so it is valid only on true.
    return EiPick_IntersectRayTriangle(world, &ray, hit) && !EiPick_IsPointOutsideDepth(hit, &worldToFrustum);
}

// The window-rectangle test of one triangle: its visible part against the
// rectangle.
bool iRectHitsTriangle(const Area& rect, const Point3D* first, TVxUns32 stride,
                       const Matrix4x4& localToFrustum, const Matrix4x4& frustumToWindow) {
    // Most triangles lie wholly inside the frustum and need no clipping.
    RationalPoint4D clipped[kEiPickClippedMost];
    // Stays 3 while each corner seen so far is inside, and becomes 0 at the first one that is not,
    // which sends the triangle to the clipper.
    TVxUns32 count = 3;
    const auto& m = localToFrustum.value;
    for (TVxUns32 k = 0; k < 3 && count == 3; ++k) {
        const Point3D& p =
            *reinterpret_cast<const Point3D*>(reinterpret_cast<const TVxUns8*>(first) + size_t{stride} * k);
        const RationalPoint4D f{p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
                                p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
                                p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2],
                                p.x * m[0][3] + p.y * m[1][3] + p.z * m[2][3] + m[3][3]};
        // The same closed limits as the clipper's six planes. The extra w > 0 is there for the
        // division that follows.
        const bool inside =
            f.w > 0 && f.x >= -f.w && f.x <= f.w && f.y >= -f.w && f.y <= f.w && f.z <= 0 && f.z >= -f.w;
        if (!inside) {
            count = 0;
            break;
        }
        clipped[k] = {f.x / f.w, f.y / f.w, f.z / f.w, 0};
    }
    if (count == 0) {
        // Starts again from the original points and overwrites the corners already stored. Still 0
        // afterwards means that the triangle is not visible at all.
        count = EiPick_ClipTriangleInto(first, stride, &localToFrustum, clipped);
    }
    if (count == 0) {
        return false;
    }
    Point2D window[kEiPickClippedMost];
    // Starts inside out, so the first corner sets both the minimum and the maximum.
    Area box{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
    for (TVxUns32 i = 0; i < count; ++i) {
        const RationalPoint4D& f = clipped[i];
        // The corners are already divided by w, in both branches above, so only the frustum to
        // window step is left.
        window[i] = iWindow({f.x, f.y, f.z}, frustumToWindow);
        box = {{std::min(box.min.x, window[i].x), std::min(box.min.y, window[i].y)},
               {std::max(box.max.x, window[i].x), std::max(box.max.y, window[i].y)}};
    }
    // Rejects most misses without walking the outline. Boxes that merely touch go on to the exact
    // test, in keeping with the closed borders of EiPick_SegmentHitsRect.
    if (box.max.x < rect.min.x || box.min.x > rect.max.x || box.max.y < rect.min.y ||
        box.min.y > rect.max.y) {
        return false;
    }
    for (TVxUns32 j = 0; j < count; ++j) {
        if (EiPick_SegmentHitsRect(&window[j], &window[(j + 1) % count], &rect)) {
            return true;
        }
    }
    // No edge meets the rectangle, so it lies either wholly inside the outline or wholly outside,
    // and one of its corners decides for all.
    return EiPick_IsPointInPolygon2D(&rect.min, count, window) != 0;
}

// Records a rectangle hit (distance 0, common fields only).
TVxStatus iOfferRectHit(EiPickData* pick, Object* view) {
    TVxHitData* hit = nullptr;
    // Success with a null hit means that there is no record to fill in for this hit; that is not
    // an error.
    if (!EiPick_NewHit(pick, 0, 0, &hit)) {
        return kVxFailure;
    }
    if (hit != nullptr) {
        EiHitData_FillCommon(pick, hit, view);
    }
    return kVxSuccess;
}

// Runs the rectangle test over triangles until the first hit; corners(i, out)
// fills triangle i's three local points, or answers false to skip it.
template <typename Corners>
TVxStatus iRectOverTriangles(Object* view, TVxUns32 count, Corners corners, bool stopAtFirst = true) {
    iRectQuery query;
    const iBegin begin = iBeginRect(view, &query);
    if (begin != iBegin::kGoOn) {
        return iResultOf(begin);
    }
    Matrix4x4 frustumToWindow;
    Matrix4x4 localToFrustum;
    // No localToWindow is asked for: the triangle has to be clipped in the frustum first, and only
    // the visible part is taken on to the window.
    EiView_GetMatrices(view, nullptr, &frustumToWindow, nullptr, &localToFrustum, nullptr);
    for (TVxUns32 i = 0; i < count; ++i) {
        Point3D points[3];
        if (!corners(i, points)) {
            // A skipped triangle, such as one with an index out of range, does not end the pick
            // for the others.
            continue;
        }
        const int hit =
            iRectHitsTriangle(query.rect, points, sizeof(Point3D), localToFrustum, frustumToWindow);
        if (hit < 0) {
            return kVxFailure;
        }
        if (hit > 0) {
            if (!iOfferRectHit(query.pick, view)) {
                return kVxFailure;
            }
            // One hit is enough for most callers, since these hits carry nothing that tells one
            // triangle from another. Passing false offers a hit for each triangle touched.
            if (stopAtFirst) {
                return kVxSuccess;
            }
        }
    }
    return kVxSuccess;
}

// The window-point pattern of Triangle, TriMesh, Polyhedron and TriGrid:
// every triangle whose projection holds the point and whose plane the ray
// meets in the depth range offers a hit. corners(i, local[3]) gives its
// points (false to skip), fill(hit, localHit, i) adds the normal and uv.
template <typename Corners, typename Fill>
TVxStatus iPointOverTriangles(Object* view, TVxUns32 count, Corners corners, Fill fill) {
    iPointQuery query;
    const iBegin begin = iBeginPoint(view, &query);
    if (begin != iBegin::kGoOn) {
        return iResultOf(begin);
    }
    Matrix4x4 worldToFrustum;
    Matrix4x4 localToWorld;
    Matrix4x4 localToFrustum;
    Matrix4x4 localToWindow;
    // The window matrix serves the projection test, the world matrix the ray test, and
    // worldToFrustum the depth test of the hit.
    EiView_GetMatrices(view, &worldToFrustum, nullptr, &localToWorld, &localToFrustum, &localToWindow);
    iNormalSpace space;
    const Point3D& origin = query.kind->ray.origin;
    for (TVxUns32 i = 0; i < count; ++i) {
        Point3D local[3];
        if (!corners(i, local)) {
            continue;
        }
        Point3D x;
        if (!iPointHitsTriangle(query, local, localToFrustum, localToWindow, localToWorld, worldToFrustum,
                                &x)) {
            continue;
        }
        // Measured in world units from the ray's origin, as the ray and x are both in world space.
        const TVxFloat32 distance = iDistance(origin, x);
        TVxHitData* hit = nullptr;
        if (!EiPick_NewHit(query.pick, distance, 0, &hit)) {
            return kVxFailure;
        }
        if (hit == nullptr) {
            // The pick gave no record for this hit; a later triangle may still get one, so the
            // loop goes on.
            continue;
        }
        EiHitData_FillCommon(query.pick, hit, view);
        EiHitData_SetXYZ(query.pick, hit, &x);
        EiHitData_SetDistance(query.pick, hit, distance);
        // Done last and only for hits that have a record, because the matrices and the
        // interpolation are the costly part.
        if (iWantsNormalOrUV(query.pick)) {
            if (!iFetchNormalSpace(view, &space)) {
                return kVxFailure;
            }
            // Vertices, normals and uvs belong to local space, so the hit is taken back there
            // before its weights are computed.
            const Point3D localHit = iTransform(x, space.worldToLocal);
            if (!fill(query.pick, hit, space, localHit, i)) {
                return kVxFailure;
            }
        }
    }
    return kVxSuccess;
}

// Normal and uv of a hit on a triangle of vertex records.
void iFillFromTriangle(EiPickData* pick, TVxHitData* hit, const iNormalSpace& space, const Point3D& localHit,
                       const TVxTriangleData& triangle) {
    if (pick->mask & kVxPickDetailMaskNormal) {
        Vector3D normal;
        EiPick_GetTriangleHitNormal(&localHit, &triangle, &normal);
        iSetLocalNormal(pick, hit, space, normal);
    }
    if (pick->mask & kVxPickDetailMaskUV) {
        Param2D uv;
        // Missing uvs leave the hit without one; the pick itself does not fail for it.
        if (EiPick_GetTriangleHitUV(&localHit, &triangle, &uv)) {
            EiHitData_SetUV(pick, hit, &uv);
        }
    }
}

// Pick methods of geometry whose triangles are vertex records (points with
// their sets): triangleOf(i, &triangle) gives triangle i, or false to skip it.
template <typename TriangleOf>
TVxStatus iVertexTrianglesPoint(Object* view, TVxUns32 count, TriangleOf triangleOf) {
    // Both callbacks rebuild triangle i through triangleOf, so it must give the same triangle each
    // time it is asked. The record is a plain copy whose sets are borrowed: nothing is released
    // here, and triangleOf must not add references. Capturing it by reference works because the
    // loop finishes before this function returns.
    return iPointOverTriangles(
        view, count,
        [&triangleOf](TVxUns32 i, Point3D local[3]) {
            TVxTriangleData triangle;
            if (!triangleOf(i, &triangle)) {
                return false;
            }
            for (TVxUns32 k = 0; k < 3; ++k) {
                local[k] = triangle.vertices[k].point;
            }
            return true;
        },
        [&triangleOf](EiPickData* pick, TVxHitData* hit, const iNormalSpace& space, const Point3D& localHit,
                      TVxUns32 i) {
            TVxTriangleData triangle;
            // The answer can be ignored: fill runs only for an i whose corners were accepted
            // before.
            triangleOf(i, &triangle);
            iFillFromTriangle(pick, hit, space, localHit, triangle);
            return true;
        });
}

// The rectangle test needs only the points, so the sets in the record go unused. stopAtFirst is
// passed on to iRectOverTriangles unchanged.
template <typename TriangleOf>
TVxStatus iVertexTrianglesRect(Object* view, TVxUns32 count, TriangleOf triangleOf, bool stopAtFirst = true) {
    return iRectOverTriangles(
        view, count,
        [&triangleOf](TVxUns32 i, Point3D points[3]) {
            TVxTriangleData triangle;
            if (!triangleOf(i, &triangle)) {
                return false;
            }
            for (TVxUns32 k = 0; k < 3; ++k) {
                points[k] = triangle.vertices[k].point;
            }
            return true;
        },
        stopAtFirst);
}

// ---------------------------------------------------------------------------
// Point

TVxStatus iPoint_PickWindowPoint(Object*, const void* data, Object* view) {
    const auto* point = static_cast<const TVxPointData*>(data);
    iPointQuery query;
    const iBegin begin = iBeginPoint(view, &query);
    if (begin != iBegin::kGoOn) {
        return iResultOf(begin);
    }
    Matrix4x4 localToWorld;
    Matrix4x4 localToFrustum;
    Matrix4x4 localToWindow;
    EiView_GetMatrices(view, nullptr, nullptr, &localToWorld, &localToFrustum, &localToWindow);
    // Comes before the projection, since a point behind the eye has no meaningful window position.
    if (EiPick_IsPointOutsideDepth(&point->point, &localToFrustum)) {
        return kVxSuccess;
    }
    const Point2D window = iWindow(point->point, localToWindow);
    // The tolerance is in window units and the border counts as a hit. The negated form turns a
    // NaN distance into a miss.
    if (!(EiPoint2D_Distance(&query.point, &window) <= query.kind->vertexTolerance)) {
        return kVxSuccess;
    }
    const Point3D x = iTransform(point->point, localToWorld);
    // The distance reported is the one in the world from the ray's origin, not the window distance
    // that was just tested.
    const TVxFloat32 distance = iDistance(query.kind->ray.origin, x);
    TVxHitData* hit = nullptr;
    if (!EiPick_NewHit(query.pick, distance, 0, &hit)) {
        return kVxFailure;
    }
    if (hit != nullptr) {
        EiHitData_FillCommon(query.pick, hit, view);
        EiHitData_SetXYZ(query.pick, hit, &x);
        EiHitData_SetDistance(query.pick, hit, distance);
    }
    return kVxSuccess;
}

TVxStatus iPoint_PickWindowRect(Object*, const void* data, Object* view) {
    const auto* point = static_cast<const TVxPointData*>(data);
    iRectQuery query;
    const iBegin begin = iBeginRect(view, &query);
    if (begin != iBegin::kGoOn) {
        return iResultOf(begin);
    }
    Matrix4x4 localToFrustum;
    Matrix4x4 localToWindow;
    EiView_GetMatrices(view, nullptr, nullptr, nullptr, &localToFrustum, &localToWindow);
    if (EiPick_IsPointOutsideDepth(&point->point, &localToFrustum)) {
        return kVxSuccess;
    }
    const Point2D w = iWindow(point->point, localToWindow);
    const Area& r = query.rect;
    // The borders belong to the rectangle, as in EiPick_SegmentHitsRect.
    if (!(w.x >= r.min.x && w.x <= r.max.x && w.y >= r.min.y && w.y <= r.max.y)) {
        return kVxSuccess;
    }
    TVxHitData* hit = nullptr;
    // Does not use iOfferRectHit, because a point has one definite position that can be stored
    // along with the common fields.
    if (!EiPick_NewHit(query.pick, 0, 0, &hit)) {
        return kVxFailure;
    }
    if (hit != nullptr) {
        EiHitData_FillCommon(query.pick, hit, view);
        EiHitData_SetXYZFromLocal(query.pick, hit, view, &point->point);
    }
    return kVxSuccess;
}

// ---------------------------------------------------------------------------
// Line and PolyLine: segment i runs from vertex i to vertex i + 1

TVxStatus iSegments_PickWindowPoint(const TVxVertex3D* vertices, TVxUns32 segments, Object* view) {
    // Reads segments + 1 vertices, so the caller has to make sure that there are that many. Each
    // segment near enough offers a hit of its own.
    iPointQuery query;
    const iBegin begin = iBeginPoint(view, &query);
    if (begin != iBegin::kGoOn) {
        return iResultOf(begin);
    }
    Matrix4x4 worldToFrustum;
    Matrix4x4 localToWorld;
    Matrix4x4 localToFrustum;
    Matrix4x4 localToWindow;
    EiView_GetMatrices(view, &worldToFrustum, nullptr, &localToWorld, &localToFrustum, &localToWindow);
    const Point3D& origin = query.kind->ray.origin;
    const TVxFloat32 tolerance = query.kind->edgeTolerance;
    for (TVxUns32 i = 0; i < segments; ++i) {
        Point3D visible[2];
        // Clipping comes before projecting: an end behind the eye would land in a meaningless
        // place in the window. The visible ends are in local space, ready for both transforms
        // below.
        if (!EiPick_ClipSegment(&vertices[i].point, &vertices[i + 1].point, &localToFrustum, visible)) {
            continue;
        }
        const Point3D w0 = iTransform(visible[0], localToWorld);
        const Point3D w1 = iTransform(visible[1], localToWorld);
        const Point2D s0 = iWindow(visible[0], localToWindow);
        const Point2D s1 = iWindow(visible[1], localToWindow);
        TVxFloat32 t = 0;
        // For a segment that is almost a point in the window, the first test measures the distance
        // to s0 alone; the test against s1 covers the other end.
        const bool near = EiPick_PointToSegmentDistance2D(&s0, &s1, &query.point, &t) <= tolerance ||
                          EiPoint2D_Distance(&query.point, &s0) <= tolerance ||
                          EiPoint2D_Distance(&query.point, &s1) <= tolerance;
        if (!near) {
            continue;
        }
        Point3D x;
        // The window decides whether the segment is hit, the ray where: x is the place on the
        // visible part of the segment that is nearest to the ray in world space.
        if (!EiPick_ClosestPointOnSegmentToRay(&origin, &query.kind->ray.direction, &w0, &w1, &x)) {
            // A segment along the ray: its visible end nearer to the eye.
            x = iDistance(origin, w0) <= iDistance(origin, w1) ? w0 : w1;
        }
        // The position found is checked for depth once more, this time from world space.
        if (EiPick_IsPointOutsideDepth(&x, &worldToFrustum)) {
            continue;
        }
        const TVxFloat32 distance = iDistance(origin, x);
        TVxHitData* hit = nullptr;
        if (!EiPick_NewHit(query.pick, distance, 0, &hit)) {
            return kVxFailure;
        }
        if (hit != nullptr) {
            EiHitData_FillCommon(query.pick, hit, view);
            EiHitData_SetXYZ(query.pick, hit, &x);
            EiHitData_SetDistance(query.pick, hit, distance);
        }
    }
    return kVxSuccess;
}

TVxStatus iSegments_PickWindowRect(const TVxVertex3D* vertices, TVxUns32 segments, Object* view,
                                   bool stopAtFirst) {
    iRectQuery query;
    const iBegin begin = iBeginRect(view, &query);
    if (begin != iBegin::kGoOn) {
        return iResultOf(begin);
    }
    Matrix4x4 localToFrustum;
    Matrix4x4 localToWindow;
    // No world matrix is needed, as a rectangle hit on a segment carries no position or distance.
    EiView_GetMatrices(view, nullptr, nullptr, nullptr, &localToFrustum, &localToWindow);
    for (TVxUns32 i = 0; i < segments; ++i) {
        Point3D visible[2];
        if (!EiPick_ClipSegment(&vertices[i].point, &vertices[i + 1].point, &localToFrustum, visible)) {
            continue;
        }
        const Point2D s0 = iWindow(visible[0], localToWindow);
        const Point2D s1 = iWindow(visible[1], localToWindow);
        // The visible part is tested as a closed segment, so one lying wholly inside the rectangle
        // hits as well as one that crosses its border.
        if (!EiPick_SegmentHitsRect(&s0, &s1, &query.rect)) {
            continue;
        }
        if (!iOfferRectHit(query.pick, view)) {
            return kVxFailure;
        }
        // Line passes true; PolyLine passes false and so offers one hit for each of its segments
        // that touches the rectangle.
        if (stopAtFirst) {
            break;
        }
    }
    return kVxSuccess;
}

TVxStatus iLine_PickWindowPoint(Object*, const void* data, Object* view) {
    return iSegments_PickWindowPoint(static_cast<const TVxLineData*>(data)->vertices, 1, view);
}

TVxStatus iLine_PickWindowRect(Object*, const void* data, Object* view) {
    return iSegments_PickWindowRect(static_cast<const TVxLineData*>(data)->vertices, 1, view, true);
}

TVxStatus iPolyLine_PickWindowPoint(Object*, const void* data, Object* view) {
    const auto* line = static_cast<const TVxPolyLineData*>(data);
    // The test keeps the unsigned subtraction from wrapping: without it, 0 vertices would become
    // 4294967295 segments. A single vertex gives no segment and no hit.
    return iSegments_PickWindowPoint(line->vertices, line->numVertices > 1 ? line->numVertices - 1 : 0, view);
}

TVxStatus iPolyLine_PickWindowRect(Object*, const void* data, Object* view) {
    const auto* line = static_cast<const TVxPolyLineData*>(data);
    // The same guard as in the point method; false asks for a hit from each segment.
    return iSegments_PickWindowRect(line->vertices, line->numVertices > 1 ? line->numVertices - 1 : 0, view,
                                    false);
}

// ---------------------------------------------------------------------------
// Triangle

void iCopyPoints(const TVxVertex3D* a, const TVxVertex3D* b, const TVxVertex3D* c, Point3D out[3]) {
    out[0] = a->point;
    out[1] = b->point;
    out[2] = c->point;
}

// A shallow copy: the attribute sets still belong to the geometry, which is what
// iVertexTrianglesPoint expects.
bool iTheTriangle(const TVxTriangleData* triangle, TVxTriangleData* out) {
    *out = *triangle;
    return true;
}

// A triangle is handled as a list of one, so the index is ignored and all of the hit, normal and
// uv logic is shared with the larger classes.
TVxStatus iTriangle_PickWindowPoint(Object*, const void* data, Object* view) {
    const auto* triangle = static_cast<const TVxTriangleData*>(data);
    return iVertexTrianglesPoint(
        view, 1, [triangle](TVxUns32, TVxTriangleData* out) { return iTheTriangle(triangle, out); });
}

TVxStatus iTriangle_PickWindowRect(Object*, const void* data, Object* view) {
    const auto* triangle = static_cast<const TVxTriangleData*>(data);
    return iVertexTrianglesRect(
        view, 1, [triangle](TVxUns32, TVxTriangleData* out) { return iTheTriangle(triangle, out); });
}

// ---------------------------------------------------------------------------
// Polygon

TVxStatus iPolygon_PickWindowPoint(Object*, const void* data, Object* view) {
    const auto* polygon = static_cast<const TVxPolygonData*>(data);
    iPointQuery query;
    const iBegin begin = iBeginPoint(view, &query);
    if (begin != iBegin::kGoOn) {
        return iResultOf(begin);
    }
    // Tested only after iBeginPoint, so that a missing pick is reported even for an empty polygon.
    if (polygon->numVertices == 0) {
        return kVxSuccess;
    }
    Matrix4x4 worldToFrustum;
    Matrix4x4 localToWorld;
    EiView_GetMatrices(view, &worldToFrustum, nullptr, &localToWorld, nullptr, nullptr);
    TVxPolygonData world;
    // The ray is in world space, so the polygon is taken there. The points are changed in a copy,
    // which leaves the geometry's data alone, and from here on each path has to reach
    // EiPolygon_EmptyData.
    if (!EiPolygon_CopyData(polygon, &world)) {
        return kVxFailure;
    }
    for (TVxUns32 i = 0; i < world.numVertices; ++i) {
        world.vertices[i].point = iTransform(world.vertices[i].point, localToWorld);
    }
    // The world copy carries no Normal of its own: its plane is its own.
    Object* held = world.polygonAttributeSet;
    // Only lent out of the record for now; the set goes back in before the copy is emptied.
    world.polygonAttributeSet = nullptr;
    EiPickRayParameter ray{query.kind->ray.origin, query.kind->ray.direction, 0};
    Point3D x;
    TVxStatus status = kVxSuccess;
    // A miss leaves status at success: only a hit that could not be recorded makes the method
    // fail.
    if (EiPick_IntersectRayPolygon(&world, &ray, &x) && !EiPick_IsPointOutsideDepth(&x, &worldToFrustum)) {
        TVxHitData* hit = nullptr;
        if (!EiPick_NewHit(query.pick, iDistance(query.kind->ray.origin, x), 0, &hit)) {
            status = kVxFailure;
        } else if (hit != nullptr) {
            EiHitData_FillCommon(query.pick, hit, view);
            EiHitData_SetXYZ(query.pick, hit, &x);
            EiHitData_SetDistance(query.pick, hit, ray.t);
            // Works from the original polygon, not the world copy: a stored normal is in local
            // space, so the computed one is taken there too and both go through the same
            // transform.
            if (query.pick->mask & kVxPickDetailMaskNormal) {
                Vector3D normal;
                if (polygon->polygonAttributeSet == nullptr ||
                    !EiAttributeSet_Get(polygon->polygonAttributeSet, kVxAttributeTypeNormal, &normal)) {
                    // The fallback when no normal is stored. The stride steps over whole vertex
                    // records, since the points are embedded in them.
                    EiPolygon_NewellNormal(polygon->numVertices, &polygon->vertices[0].point, &normal,
                                           sizeof(TVxVertex3D));
                }
                EiVector3D_Normalize(&normal, &normal);
                Matrix4x4 inverse;
                Matrix4x4 inverseTranspose;
                // Builds the inverse transpose from the localToWorld matrix already at hand, in
                // place of the iNormalSpace that the triangle classes use.
                EiMatrix4x4_Invert(&localToWorld, &inverse);
                EiMatrix4x4_Transpose(&inverse, &inverseTranspose);
                Vector3D out;
                EiVector3D_Transform(&normal, &inverseTranspose, &out);
                EiHitData_SetNormal(query.pick, hit, &out);
            }
            if (query.pick->mask & kVxPickDetailMaskUV) {
                TVxTriangleData* triangles = nullptr;
                TVxUns32 count = 0;
                // The world copy is cut up, so the triangles are in the same space as x. This
                // fails when a vertex has no attribute set, and the hit then simply has no uv.
                if (EiPolygon_ComputeTriangles(&world, &triangles, &count)) {
                    for (TVxUns32 i = 0; i < count; ++i) {
                        Param2D uv;
                        // The first triangle that holds the hit decides, and the search ends there
                        // whether or not it has uvs.
                        if (EiPick_IsPointInTriangle3D(&x, &triangles[i].vertices[0].point,
                                                       sizeof(TVxVertex3D), nullptr)) {
                            if (EiPick_GetTriangleHitUV(&x, &triangles[i], &uv)) {
                                EiHitData_SetUV(query.pick, hit, &uv);
                            }
                            break;
                        }
                    }
                    // Each triangle holds references to its vertices' sets, so each has to be
                    // emptied before the array itself is freed.
                    for (TVxUns32 i = 0; i < count; ++i) {
                        EiTriangle_EmptyData(&triangles[i]);
                    }
                    EiMem_Free(triangles);
                }
            }
        }
    }
    // Without this the reference to the set would be lost when the copy is emptied.
    world.polygonAttributeSet = held;
    EiPolygon_EmptyData(&world);
    return status;
}

TVxStatus iPolygon_PickWindowRect(Object*, const void* data, Object* view) {
    const auto* polygon = static_cast<const TVxPolygonData*>(data);
    const TVxUns32 n = polygon->numVertices;
    // Triangle i takes the vertices i, i + 1 and i + 2, the last one wrapping round. A polygon of
    // four gives 0-1-2, 1-2-3 and 2-3-0. Fewer than three vertices give no triangles, which also
    // keeps n - 1 from wrapping for n = 0.
    return iRectOverTriangles(view, n >= 3 ? n - 1 : 0, [polygon, n](TVxUns32 i, Point3D points[3]) {
        iCopyPoints(&polygon->vertices[i], &polygon->vertices[(i + 1) % n], &polygon->vertices[(i + 2) % n],
                    points);
        return true;
    });
}

// ---------------------------------------------------------------------------
// TriMesh

const TVxTriMeshAttributeData* iVertexArray(const TVxTriMeshData* mesh, TVxAttributeType type, bool last) {
    // A mesh may list a type more than once. With last false the first entry that has data wins,
    // with true the last one; entries without data are passed over either way. The normal lookup
    // asks for the first, the uv lookup for the last.
    const TVxTriMeshAttributeData* found = nullptr;
    for (TVxUns32 i = 0; i < mesh->numVertexAttributeTypes; ++i) {
        if (mesh->vertexAttributeTypes[i].attributeType == type &&
            mesh->vertexAttributeTypes[i].data != nullptr) {
            found = &mesh->vertexAttributeTypes[i];
            if (!last) {
                break;
            }
        }
    }
    return found;
}

// Checks the three indices before any point is read. A triangle with a bad index is skipped, not
// reported as an error.
bool iMeshCorners(const TVxTriMeshData* mesh, TVxUns32 i, Point3D local[3]) {
    const TVxUns32* index = mesh->triangles[i].pointIndices;
    if (index[0] >= mesh->numPoints || index[1] >= mesh->numPoints || index[2] >= mesh->numPoints) {
        return false;
    }
    local[0] = mesh->points[index[0]];
    local[1] = mesh->points[index[1]];
    local[2] = mesh->points[index[2]];
    return true;
}

TVxStatus iTriMesh_PickWindowPoint(Object*, const void* data, Object* view) {
    const auto* mesh = static_cast<const TVxTriMeshData*>(data);
    return iPointOverTriangles(
        view, mesh->triangles != nullptr ? mesh->numTriangles : 0,
        [mesh](TVxUns32 i, Point3D local[3]) { return iMeshCorners(mesh, i, local); },
        [mesh](EiPickData* pick, TVxHitData* hit, const iNormalSpace& space, const Point3D& localHit,
               TVxUns32 i) {
            Point3D local[3];
            // Accepted once already for this i, so the answer needs no test here.
            iMeshCorners(mesh, i, local);
            const TVxUns32* index = mesh->triangles[i].pointIndices;
            if (pick->mask & kVxPickDetailMaskNormal) {
                Vector3D normal;
                const TVxTriMeshAttributeData* normals = iVertexArray(mesh, kVxAttributeTypeNormal, false);
                TVxFloat32 weights[3];
                // The order matters: the weights are set only if the inside test succeeds, and
                // they are read only in this branch. Without a normal array, or with the hit
                // judged outside by rounding, the flat normal of the triangle is used.
                if (normals != nullptr &&
                    EiPick_IsPointInTriangle3D(&localHit, local, sizeof(Point3D), weights)) {
                    const auto* n = static_cast<const Vector3D*>(normals->data);
                    normal = {
                        n[index[0]].x * weights[0] + n[index[1]].x * weights[1] + n[index[2]].x * weights[2],
                        n[index[0]].y * weights[0] + n[index[1]].y * weights[1] + n[index[2]].y * weights[2],
                        n[index[0]].z * weights[0] + n[index[1]].z * weights[1] + n[index[2]].z * weights[2]};
                    EiVector3D_Normalize(&normal, &normal);
                } else {
                    EiPick_GetTriangleNormal(local, sizeof(Point3D), &normal);
                }
                iSetLocalNormal(pick, hit, space, normal);
            }
            if (pick->mask & kVxPickDetailMaskUV) {
                const TVxTriMeshAttributeData* uvs = iVertexArray(mesh, kVxAttributeTypeSurfaceUV, true);
                if (uvs != nullptr) {
                    const auto* values = static_cast<const Param2D*>(uvs->data);
                    // The mesh keeps uvs in an array, while EiPick_GetTriangleHitUV reads them
                    // from attribute sets, so a temporary triangle with three sets of its own is
                    // built. The braces make the sets null at the start.
                    TVxTriangleData triangle{};
                    bool made = true;
                    // Stops at the first set that cannot be made or filled; uv is then not asked
                    // for, and the hit stays without one.
                    for (TVxUns32 k = 0; k < 3 && made; ++k) {
                        triangle.vertices[k].point = local[k];
                        triangle.vertices[k].attributeSet = EiAttributeSet_New();
                        made = triangle.vertices[k].attributeSet != nullptr &&
                               EiAttributeSet_Add(triangle.vertices[k].attributeSet,
                                                  kVxAttributeTypeSurfaceUV, &values[index[k]]);
                    }
                    Param2D uv;
                    if (made && EiPick_GetTriangleHitUV(&localHit, &triangle, &uv)) {
                        EiHitData_SetUV(pick, hit, &uv);
                    }
                    // Runs whether or not all of the sets were made, so those created before a
                    // failure are released too.
                    for (TVxVertex3D& vertex : triangle.vertices) {
                        EiObject_DisposeAndClear(&vertex.attributeSet);
                    }
                }
            }
            // Neither a missing normal array nor a missing uv fails the pick.
            return true;
        });
}

TVxStatus iTriMesh_PickWindowRect(Object*, const void* data, Object* view) {
    const auto* mesh = static_cast<const TVxTriMeshData*>(data);
    // A null triangle array counts as no triangles, whatever numTriangles says. The first triangle
    // touched ends the test, as stopAtFirst is left at its default.
    return iRectOverTriangles(
        view, mesh->triangles != nullptr ? mesh->numTriangles : 0,
        [mesh](TVxUns32 i, Point3D points[3]) { return iMeshCorners(mesh, i, points); });
}

// ---------------------------------------------------------------------------
// Polyhedron

bool iPolyhedronTriangle(const TVxPolyhedronData* polyhedron, TVxUns32 i, TVxTriangleData* triangle) {
    // Joins shared vertices into one triangle record. The sets in it are borrowed from the
    // polyhedron. On false the record may be partly filled and must not be used.
    const TVxUns32* index = polyhedron->triangles[i].vertexIndices;
    for (TVxUns32 k = 0; k < 3; ++k) {
        if (index[k] >= polyhedron->numVertices) {
            return false;
        }
        triangle->vertices[k] = polyhedron->vertices[index[k]];
    }
    triangle->triangleAttributeSet = polyhedron->triangles[i].triangleAttributeSet;
    return true;
}

// Both arrays are tested here once, so iPolyhedronTriangle can index them without looking.
TVxUns32 iPolyhedronTriangles(const TVxPolyhedronData* polyhedron) {
    return polyhedron->triangles != nullptr && polyhedron->vertices != nullptr ? polyhedron->numTriangles : 0;
}

TVxStatus iPolyhedron_PickWindowPoint(Object*, const void* data, Object* view) {
    const auto* polyhedron = static_cast<const TVxPolyhedronData*>(data);
    return iVertexTrianglesPoint(
        view, iPolyhedronTriangles(polyhedron),
        [polyhedron](TVxUns32 i, TVxTriangleData* out) { return iPolyhedronTriangle(polyhedron, i, out); });
}

TVxStatus iPolyhedron_PickWindowRect(Object*, const void* data, Object* view) {
    const auto* polyhedron = static_cast<const TVxPolyhedronData*>(data);
    return iVertexTrianglesRect(
        view, iPolyhedronTriangles(polyhedron),
        [polyhedron](TVxUns32 i, TVxTriangleData* out) { return iPolyhedronTriangle(polyhedron, i, out); });
}

// ---------------------------------------------------------------------------
// TriGrid: cells row by row, two triangles each along alternating diagonals

bool iGridTriangle(const TVxTriGridData* grid, TVxUns32 i, TVxTriangleData* triangle) {
    // Keeps the divisions by cellsPerRow below from dividing by zero.
    if (grid->numColumns < 2) {
        return false;
    }
    const TVxUns32 cellsPerRow = grid->numColumns - 1;
    // Triangles 2k and 2k + 1 share cell k. With 3 columns, i = 5 is the second triangle of cell
    // 2, which is row 1, column 0: tl = 3, tr = 4, bl = 6, br = 7. Row plus column is odd, so its
    // vertices are 7, 3, 4.
    const TVxUns32 cell = i / 2;
    const TVxUns32 r = cell / cellsPerRow;
    const TVxUns32 c = cell % cellsPerRow;
    const TVxUns32 tl = c + r * grid->numColumns;
    const TVxUns32 tr = tl + 1;
    const TVxUns32 bl = tl + grid->numColumns;
    const TVxUns32 br = bl + 1;
    const bool second = (i & 1) != 0;
    TVxUns32 index[3];
    // Even cells are split from bl to tr, odd ones from br to tl. All four orders run the same way
    // round the cell, so the normals computed from neighbouring triangles point to the same side.
    if ((r + c) % 2 == 0) {
        index[0] = bl;
        index[1] = second ? tr : tl;
        index[2] = second ? br : tr;
    } else {
        index[0] = br;
        index[1] = second ? tl : bl;
        index[2] = second ? tr : tl;
    }
    for (TVxUns32 k = 0; k < 3; ++k) {
        triangle->vertices[k] = grid->vertices[index[k]];
    }
    // The facet sets are indexed by triangle, not by cell; a grid may have no such array at all.
    triangle->triangleAttributeSet =
        grid->facetAttributeSet != nullptr ? grid->facetAttributeSet[i] : nullptr;
    return true;
}

TVxUns32 iGridTriangles(const TVxTriGridData* grid) {
    // Less than two rows or columns make no cell, and the early return also keeps the unsigned
    // subtractions below from wrapping. Otherwise 3 rows and 4 columns give 2 * 2 * 3 = 12
    // triangles.
    if (grid->vertices == nullptr || grid->numRows < 2 || grid->numColumns < 2) {
        return 0;
    }
    return 2 * (grid->numRows - 1) * (grid->numColumns - 1);
}

TVxStatus iTriGrid_PickWindowPoint(Object*, const void* data, Object* view) {
    const auto* grid = static_cast<const TVxTriGridData*>(data);
    return iVertexTrianglesPoint(view, iGridTriangles(grid), [grid](TVxUns32 i, TVxTriangleData* out) {
        return iGridTriangle(grid, i, out);
    });
}

// Every triangle of a grid offers its hit.
TVxStatus iTriGrid_PickWindowRect(Object*, const void* data, Object* view) {
    const auto* grid = static_cast<const TVxTriGridData*>(data);
    return iVertexTrianglesRect(
        view, iGridTriangles(grid),
        [grid](TVxUns32 i, TVxTriangleData* out) { return iGridTriangle(grid, i, out); }, false);
}

// ---------------------------------------------------------------------------
// The full decomposition

bool iDecompCorners(const TVxFullDecompData* record, TVxUns32 i, Point3D local[3]) {
    // The vertices hold pointers to their points, so besides the index range a null point has to
    // be ruled out. Either one skips the triangle.
    const TVxUns32* index = record->triangles[i].vertexIndices;
    for (TVxUns32 k = 0; k < 3; ++k) {
        if (index[k] >= record->numVertices || record->vertices[index[k]].point == nullptr) {
            return false;
        }
        local[k] = *record->vertices[index[k]].point;
    }
    return true;
}

// The nearest triangle the ray meets; a later one only when strictly nearer.
TVxStatus iFullDecomp_PickWindowPoint(Object*, const void* data, Object* view) {
    const auto* record = static_cast<const TVxFullDecompData*>(data);
    iPointQuery query;
    const iBegin begin = iBeginPoint(view, &query);
    if (begin != iBegin::kGoOn) {
        return iResultOf(begin);
    }
    Matrix4x4 worldToFrustum;
    Matrix4x4 localToWorld;
    Matrix4x4 localToFrustum;
    Matrix4x4 localToWindow;
    EiView_GetMatrices(view, &worldToFrustum, nullptr, &localToWorld, &localToFrustum, &localToWindow);
    const Point3D& origin = query.kind->ray.origin;
    const TVxUns32 count =
        record->triangles != nullptr && record->vertices != nullptr ? record->numTriangles : 0;
    // Needed besides best, whose starting value of 0 would otherwise beat any real distance.
    bool found = false;
    TVxFloat32 best = 0;
    Point3D bestPoint{};
    TVxUns32 bestTriangle = 0;
    for (TVxUns32 i = 0; i < count; ++i) {
        Point3D local[3];
        if (!iDecompCorners(record, i, local)) {
            continue;
        }
        Point3D x;
        // The same test as in iPointOverTriangles, but the loop only remembers the best candidate,
        // so the whole object offers at most one hit.
        if (!iPointHitsTriangle(query, local, localToFrustum, localToWindow, localToWorld, worldToFrustum,
                                &x)) {
            continue;
        }
        const TVxFloat32 distance = iDistance(origin, x);
        // With equal distances the triangle with the lower index stays.
        if (!found || distance < best) {
            found = true;
            best = distance;
            bestPoint = x;
            bestTriangle = i;
        }
    }
    // Nothing was met, which is an ordinary result and not a failure.
    if (!found) {
        return kVxSuccess;
    }
    TVxHitData* hit = nullptr;
    if (!EiPick_NewHit(query.pick, best, 0, &hit)) {
        return kVxFailure;
    }
    if (hit == nullptr) {
        return kVxSuccess;
    }
    EiHitData_FillCommon(query.pick, hit, view);
    EiHitData_SetXYZ(query.pick, hit, &bestPoint);
    EiHitData_SetDistance(query.pick, hit, best);
    // Only the normal is looked at here; the uv bit of the mask has no effect for this class.
    if (query.pick->mask & kVxPickDetailMaskNormal) {
        iNormalSpace space;
        if (!iFetchNormalSpace(view, &space)) {
            return kVxFailure;
        }
        const Point3D localHit = iTransform(bestPoint, space.worldToLocal);
        const TVxFullDecompTriangle& triangle = record->triangles[bestTriangle];
        Point3D local[3];
        // bestTriangle passed this check in the loop, so the corners are known to be readable.
        iDecompCorners(record, bestTriangle, local);
        const TVxFullDecompVertex* corners[3] = {&record->vertices[triangle.vertexIndices[0]],
                                                 &record->vertices[triangle.vertexIndices[1]],
                                                 &record->vertices[triangle.vertexIndices[2]]};
        Vector3D normal;
        TVxFloat32 weights[3];
        // The direct normals are used only if all three corners have one and the hit is inside,
        // since the weights are undefined otherwise. The general rule in the else branch can mix
        // corner and face normals.
        if (corners[0]->normal != nullptr && corners[1]->normal != nullptr && corners[2]->normal != nullptr &&
            EiPick_IsPointInTriangle3D(&localHit, local, sizeof(Point3D), weights)) {
            normal = {0, 0, 0};
            for (TVxUns32 k = 0; k < 3; ++k) {
                normal = {normal.x + corners[k]->normal->x * weights[k],
                          normal.y + corners[k]->normal->y * weights[k],
                          normal.z + corners[k]->normal->z * weights[k]};
            }
        } else {
            // A temporary record for EiPick_GetTriangleHitNormal. Its sets are borrowed from the
            // decomposition, so nothing has to be released afterwards.
            TVxTriangleData data3{};
            for (TVxUns32 k = 0; k < 3; ++k) {
                data3.vertices[k] = {local[k], corners[k]->vertexAttributeSet};
            }
            data3.triangleAttributeSet = triangle.faceAttributeSet;
            EiPick_GetTriangleHitNormal(&localHit, &data3, &normal);
        }
        iSetLocalNormal(query.pick, hit, space, normal);
    }
    return kVxSuccess;
}

TVxStatus iFullDecomp_PickWindowRect(Object*, const void* data, Object* view) {
    const auto* record = static_cast<const TVxFullDecompData*>(data);
    const TVxUns32 count =
        record->triangles != nullptr && record->vertices != nullptr ? record->numTriangles : 0;
    // No uv or normal is involved, so the corners alone are enough; the first triangle that
    // touches the rectangle ends the test.
    return iRectOverTriangles(
        view, count, [record](TVxUns32 i, Point3D points[3]) { return iDecompCorners(record, i, points); });
}

// ---------------------------------------------------------------------------
// Marker and PixmapMarker: screen-aligned images at a projected location

// Where a marker's image lies in window pixels; false when the location is
// behind the eye or outside the depth range.
bool iMarkerBox(Object* view, const Point3D& location, TVxInt32 xOffset, TVxInt32 yOffset, TVxInt32* left,
                TVxInt32* top) {
    Matrix4x4 localToFrustum;
    Matrix4x4 localToWindow;
    EiView_GetMatrices(view, nullptr, nullptr, nullptr, &localToFrustum, &localToWindow);
    if (EiPick_IsPointOutsideDepth(&location, &localToFrustum)) {
        return false;
    }
    const Point2D w = iWindow(location, localToWindow);
    // Added as doubles, since a float could not hold a large offset exactly, then cut towards
    // zero: 10.7 with an offset of -4 gives 6. The range test has to come before the casts,
    // because converting a double that an integer type cannot hold is undefined; a NaN fails it as
    // well.
    const double x = std::trunc(double{w.x} + xOffset);
    const double y = std::trunc(double{w.y} + yOffset);
    // A box that no window coordinate can reach is no box.
    if (!(x > -2147483648.0 && x < 2147483647.0 && y > -2147483648.0 && y < 2147483647.0)) {
        return false;
    }
    *left = static_cast<TVxInt32>(x);
    *top = static_cast<TVxInt32>(y);
    return true;
}

// Half open: a box at 10 with width 4 holds 10 up to, but not including, 14. The sums are made in
// double because left + width can exceed 32 bits.
bool iInBox(TVxFloat32 x, TVxFloat32 y, TVxInt32 left, TVxInt32 top, TVxUns32 width, TVxUns32 height) {
    return x >= left && double{x} < static_cast<double>(left) + width && y >= top &&
           double{y} < static_cast<double>(top) + height;
}

// The box edges against the rectangle, or the rectangle's first corner on the box.
bool iRectTouchesBox(const Area& rect, TVxInt32 left, TVxInt32 top, TVxUns32 width, TVxUns32 height) {
    // The last pixel column, not the far border: left 10 and width 4 give 13. The width and height
    // must not be 0, which iMarkerRect checks beforehand.
    const auto right = static_cast<TVxFloat32>(static_cast<double>(left) + width - 1);
    const auto bottom = static_cast<TVxFloat32>(static_cast<double>(top) + height - 1);
    const Point2D corners[4] = {{static_cast<TVxFloat32>(left), static_cast<TVxFloat32>(top)},
                                {right, static_cast<TVxFloat32>(top)},
                                {right, bottom},
                                {static_cast<TVxFloat32>(left), bottom}};
    for (TVxUns32 i = 0; i < 4; ++i) {
        if (EiPick_SegmentHitsRect(&corners[i], &corners[(i + 1) % 4], &rect)) {
            return true;
        }
    }
    // No edge meets the rectangle, so it is either inside the box or clear of it, and one corner
    // tells which. A box inside the rectangle was already found by its edges.
    return iInBox(rect.min.x, rect.min.y, left, top, width, height);
}

// The pixels of a scan, clamped to the image and the drawn window.
struct iScan {
    // Both ends are included, so x1 < x0 or y1 < y0 means that there is nothing to scan. 64 bits
    // hold the sums of a signed position and an unsigned size.
    TVxInt64 x0, x1, y0, y1;
};

iScan iClampScan(TVxInt64 x0, TVxInt64 x1, TVxInt64 y0, TVxInt64 y1, TVxInt32 left, TVxInt32 top,
                 TVxUns32 width, TVxUns32 height, const TVxFloat32 extent[2]) {
    const TVxInt64 right = TVxInt64{left} + width - 1;
    const TVxInt64 bottom = TVxInt64{top} + height - 1;
    // The last whole number below e: 640 for 641, and 10 for 10.5.
    const auto lastBelow = [](TVxFloat32 e) { return static_cast<TVxInt64>(std::ceil(double{e})) - 1; };
    // Clamping to the box is what makes x - left and y - top valid pixel indices: not negative,
    // and below the width and height. The scans cast them to unsigned on that ground.
    return {std::max<TVxInt64>(x0, left), std::min({x1, right, lastBelow(extent[0])}),
            std::max<TVxInt64>(y0, top), std::min({y1, bottom, lastBelow(extent[1])})};
}

template <typename Opaque>
bool iScanPoint(const iPointQuery& query, TVxInt32 left, TVxInt32 top, TVxUns32 width, TVxUns32 height,
                const TVxFloat32 extent[2], Opaque opaque) {
    const TVxFloat32 t = query.kind->vertexTolerance;
    const Point2D& p = query.point;
    // A negative, infinite or NaN tolerance finds nothing, and is kept away from the integer casts
    // below.
    if (!(t >= 0) || !std::isfinite(t)) {
        return false;
    }
    // The square around the circle of the tolerance: for p.x = 10.5 and t = 2 the columns 8 to 12.
    // The distance test in the loop then cuts off the corners.
    const iScan scan =
        iClampScan(static_cast<TVxInt64>(std::trunc(double{p.x} - t)),
                   static_cast<TVxInt64>(std::trunc(double{p.x} + t)),
                   static_cast<TVxInt64>(std::trunc(double{p.y} - t)),
                   static_cast<TVxInt64>(std::trunc(double{p.y} + t)), left, top, width, height, extent);
    for (TVxInt64 y = scan.y0; y <= scan.y1; ++y) {
        for (TVxInt64 x = scan.x0; x <= scan.x1; ++x) {
            const Point2D pixel{static_cast<TVxFloat32>(x), static_cast<TVxFloat32>(y)};
            // A pixel is placed at its whole coordinates, not at its centre. With a tolerance of
            // 0, only a pixel whose coordinates equal the point exactly can hit.
            if (opaque(static_cast<TVxUns32>(x - left), static_cast<TVxUns32>(y - top)) &&
                EiPoint2D_Distance(&p, &pixel) <= t) {
                return true;
            }
        }
    }
    return false;
}

template <typename Opaque>
bool iScanRect(const Area& rect, TVxInt32 left, TVxInt32 top, TVxUns32 width, TVxUns32 height,
               const TVxFloat32 extent[2], Opaque opaque) {
    // Takes the pixels whose whole coordinates lie in the rectangle: 2.2 to 4.8 gives 3 and 4. A
    // rectangle between two pixels, such as 2.2 to 2.8, gives 3 to 2 and therefore nothing.
    const iScan scan =
        iClampScan(static_cast<TVxInt64>(std::ceil(double{rect.min.x})),
                   static_cast<TVxInt64>(std::floor(double{rect.max.x})),
                   static_cast<TVxInt64>(std::ceil(double{rect.min.y})),
                   static_cast<TVxInt64>(std::floor(double{rect.max.y})), left, top, width, height, extent);
    for (TVxInt64 y = scan.y0; y <= scan.y1; ++y) {
        for (TVxInt64 x = scan.x0; x <= scan.x1; ++x) {
            // One opaque pixel is enough; there is no distance test, because each scanned pixel is
            // within the rectangle.
            if (opaque(static_cast<TVxUns32>(x - left), static_cast<TVxUns32>(y - top))) {
                return true;
            }
        }
    }
    return false;
}

// A bitmap's bit, most significant first; rows the bitmap does not hold are clear.
bool iBitSet(const Bitmap& bitmap, TVxUns32 column, TVxUns32 row) {
    // Rows too short for the width make the whole bitmap clear. The product is taken in 64 bits so
    // that a large rowBytes cannot wrap and pass the test.
    if (bitmap.image == nullptr || row >= bitmap.height || column >= bitmap.width ||
        TVxUns64{bitmap.rowBytes} * 8 < bitmap.width) {
        return false;
    }
    // Column 10 is in byte 1 of its row, under the mask 0x80 >> 2 = 0x20.
    const TVxUns8 byte = bitmap.image[size_t{row} * bitmap.rowBytes + column / 8];
    return (byte & (0x80u >> (column & 7))) != 0;
}

template <typename Opaque>
TVxStatus iMarkerPoint(Object* view, const Point3D& location, TVxInt32 xOffset, TVxInt32 yOffset,
                       TVxUns32 width, TVxUns32 height, Opaque opaque) {
    iPointQuery query;
    const iBegin begin = iBeginPoint(view, &query);
    if (begin != iBegin::kGoOn) {
        return iResultOf(begin);
    }
    TVxInt32 left = 0;
    TVxInt32 top = 0;
    // From cheap to costly: the size, the projection, then the box. The point itself must be in
    // the box, so the tolerance bridges clear pixels within the image but does not reach out
    // beyond its edge.
    if (width == 0 || height == 0 || !iMarkerBox(view, location, xOffset, yOffset, &left, &top) ||
        !iInBox(query.point.x, query.point.y, left, top, width, height)) {
        return kVxSuccess;
    }
    Point2D origin;
    TVxFloat32 extent[2];
    EiPick_GetWindowExtent(view, &origin, extent);
    if (!iScanPoint(query, left, top, width, height, extent, opaque)) {
        return kVxSuccess;
    }
    TVxHitData* hit = nullptr;
    // A marker is an image on the screen: its hit has distance 0 and gets the common fields only,
    // no position.
    if (!EiPick_NewHit(query.pick, 0, 0, &hit)) {
        return kVxFailure;
    }
    if (hit != nullptr) {
        EiHitData_FillCommon(query.pick, hit, view);
    }
    return kVxSuccess;
}

template <typename Opaque>
TVxStatus iMarkerRect(Object* view, const Point3D& location, TVxInt32 xOffset, TVxInt32 yOffset,
                      TVxUns32 width, TVxUns32 height, Opaque opaque) {
    iRectQuery query;
    const iBegin begin = iBeginRect(view, &query);
    if (begin != iBegin::kGoOn) {
        return iResultOf(begin);
    }
    TVxInt32 left = 0;
    TVxInt32 top = 0;
    // The box test rejects a far rectangle before any pixel is read, and the zero test is what
    // allows iRectTouchesBox to subtract 1 from the sizes.
    if (width == 0 || height == 0 || !iMarkerBox(view, location, xOffset, yOffset, &left, &top) ||
        !iRectTouchesBox(query.rect, left, top, width, height)) {
        return kVxSuccess;
    }
    Point2D origin;
    TVxFloat32 extent[2];
    EiPick_GetWindowExtent(view, &origin, extent);
    // Touching the box is not yet a hit; at least one opaque pixel must lie in the rectangle.
    if (!iScanRect(query.rect, left, top, width, height, extent, opaque)) {
        return kVxSuccess;
    }
    return iOfferRectHit(query.pick, view);
}

TVxStatus iMarker_PickWindowPoint(Object*, const void* data, Object* view) {
    const auto* marker = static_cast<const TVxMarkerData*>(data);
    const Bitmap& bitmap = marker->bitmap;
    // The bitmap is borrowed by reference for the length of the call. Its size gives the box, its
    // set bits the parts that can be hit.
    return iMarkerPoint(view, marker->location, marker->xOffset, marker->yOffset, bitmap.width, bitmap.height,
                        [&bitmap](TVxUns32 column, TVxUns32 row) { return iBitSet(bitmap, column, row); });
}

TVxStatus iMarker_PickWindowRect(Object*, const void* data, Object* view) {
    const auto* marker = static_cast<const TVxMarkerData*>(data);
    const Bitmap& bitmap = marker->bitmap;
    // The same bit test as for the point, so both kinds of pick agree on which pixels belong to
    // the marker.
    return iMarkerRect(view, marker->location, marker->xOffset, marker->yOffset, bitmap.width, bitmap.height,
                       [&bitmap](TVxUns32 column, TVxUns32 row) { return iBitSet(bitmap, column, row); });
}

// A pixmap marker whose bytes cannot be read (no live Memory storage that
// holds every row) is tested by its box alone.
// Whether a pixel of the marker is opaque by its pixel type.
struct iPixmapOpacity {
    const StoragePixmap* pixmap;
    // Null when the pixels cannot be read; the operator then treats the whole image as opaque.
    const TVxUns8* bytes;
    TVxUns32 bytesPerPixel;

    bool operator()(TVxUns32 column, TVxUns32 row) const {
        const TVxPixelType type = pixmap->pixelType;
        // Other pixel types have no opaque pixel at all, so such a marker is not hit. This comes
        // before any byte is read, because bytesPerPixel is no more than a default for them.
        if (type != kVxPixelTypeRGB32 && type != kVxPixelTypeARGB32 && type != kVxPixelTypeRGB16 &&
            type != kVxPixelTypeARGB16) {
            return false;
        }
        // The RGB types carry no alpha, so their pixels are opaque without a look at the data.
        if (bytes == nullptr || type == kVxPixelTypeRGB32 || type == kVxPixelTypeRGB16) {
            return true;
        }
        const TVxUns8* pixel = bytes + size_t{row} * pixmap->rowBytes + size_t{column} * bytesPerPixel;
        // With the low byte first, the alpha of a 32-bit pixel is its fourth byte, and the single
        // alpha bit of a 16-bit pixel is the top bit of its second byte. Any alpha other than 0
        // counts as opaque, however faint.
        return type == kVxPixelTypeARGB32 ? pixel[3] != 0 : (pixel[1] & 0x80) != 0;
    }
};

iPixmapOpacity iOpacityOf(const TVxPixmapMarkerData* marker) {
    const TVxPixelType type = marker->pixmap.pixelType;
    const TVxUns32 bytesPerPixel = type == kVxPixelTypeRGB32 || type == kVxPixelTypeARGB32 ? 4 : 2;
    // The result points to the marker's own pixmap and bytes, so it must not outlive the marker
    // data.
    return {&marker->pixmap, EiStoragePixmap_GetBytes(&marker->pixmap, bytesPerPixel), bytesPerPixel};
}

TVxStatus iPixmapMarker_PickWindowPoint(Object*, const void* data, Object* view) {
    const auto* marker = static_cast<const TVxPixmapMarkerData*>(data);
    const iPixmapOpacity opacity = iOpacityOf(marker);
    // Only the four known types come here; for others the bytes do not matter, since
    // iPixmapOpacity refuses them in the scan below.
    if (opacity.bytes == nullptr &&
        (marker->pixmap.pixelType == kVxPixelTypeRGB32 || marker->pixmap.pixelType == kVxPixelTypeRGB16 ||
         marker->pixmap.pixelType == kVxPixelTypeARGB32 || marker->pixmap.pixelType == kVxPixelTypeARGB16)) {
        // Without readable pixels the marker is its box: any point on it hits.
        iPointQuery query;
        const iBegin begin = iBeginPoint(view, &query);
        if (begin != iBegin::kGoOn) {
            return iResultOf(begin);
        }
        TVxInt32 left = 0;
        TVxInt32 top = 0;
        const StoragePixmap& pixmap = marker->pixmap;
        // The box alone decides: neither the tolerance nor the window extent plays a part, unlike
        // in iMarkerPoint.
        if (pixmap.width == 0 || pixmap.height == 0 ||
            !iMarkerBox(view, marker->position, marker->xOffset, marker->yOffset, &left, &top) ||
            !iInBox(query.point.x, query.point.y, left, top, pixmap.width, pixmap.height)) {
            return kVxSuccess;
        }
        TVxHitData* hit = nullptr;
        if (!EiPick_NewHit(query.pick, 0, 0, &hit)) {
            return kVxFailure;
        }
        if (hit != nullptr) {
            EiHitData_FillCommon(query.pick, hit, view);
        }
        return kVxSuccess;
    }
    // Reached with readable pixels, or with a type that has no opaque pixel and so ends without a
    // hit.
    return iMarkerPoint(view, marker->position, marker->xOffset, marker->yOffset, marker->pixmap.width,
                        marker->pixmap.height, opacity);
}

TVxStatus iPixmapMarker_PickWindowRect(Object*, const void* data, Object* view) {
    const auto* marker = static_cast<const TVxPixmapMarkerData*>(data);
    // Needs no branch of its own for unreadable pixels: iPixmapOpacity then answers true for a
    // known type, so each scanned pixel of the box counts.
    return iMarkerRect(view, marker->position, marker->xOffset, marker->yOffset, marker->pixmap.width,
                       marker->pixmap.height, iOpacityOf(marker));
}

// ---------------------------------------------------------------------------
// The table the geometry classes ask

struct iPickMethods {
    // The key of the row; the two methods after it share one signature, so they can be swapped by
    // mistake without an error from the compiler.
    TVxObjectType geometryType;
    EiGeometryPickMethod windowPoint;
    EiGeometryPickMethod windowRect;
};

// One row for each geometry type, searched from the top. A new class needs its row here before its
// methods can be found.
constexpr iPickMethods kiPickMethods[] = {
    {kVxGeometryTypePoint, iPoint_PickWindowPoint, iPoint_PickWindowRect},
    {kVxGeometryTypeLine, iLine_PickWindowPoint, iLine_PickWindowRect},
    {kVxGeometryTypePolyLine, iPolyLine_PickWindowPoint, iPolyLine_PickWindowRect},
    {kVxGeometryTypeTriangle, iTriangle_PickWindowPoint, iTriangle_PickWindowRect},
    {kVxGeometryTypePolygon, iPolygon_PickWindowPoint, iPolygon_PickWindowRect},
    {kVxGeometryTypeTriMesh, iTriMesh_PickWindowPoint, iTriMesh_PickWindowRect},
    {kVxGeometryTypePolyhedron, iPolyhedron_PickWindowPoint, iPolyhedron_PickWindowRect},
    {kVxGeometryTypeTriGrid, iTriGrid_PickWindowPoint, iTriGrid_PickWindowRect},
    {kVxGeometryTypeMarker, iMarker_PickWindowPoint, iMarker_PickWindowRect},
    {kVxGeometryTypePixmapMarker, iPixmapMarker_PickWindowPoint, iPixmapMarker_PickWindowRect},
    {kVxGeometryTypeFullDecomp, iFullDecomp_PickWindowPoint, iFullDecomp_PickWindowRect},
};

} // namespace

// The first row with the type settles the answer. Null means that there is no method, either
// because the type has no row or because the pick is neither of the two window kinds, and the
// caller has to allow for it.
TVxFunctionPointer EiGeometryPick_GetMethod(TVxObjectType geometryType, TVxObjectType pickType) {
    for (const iPickMethods& entry : kiPickMethods) {
        if (entry.geometryType != geometryType) {
            continue;
        }
        if (pickType == kVxPickTypeWindowPoint) {
            // The method leaves as a generic function pointer, so it has to be turned back into an
            // EiGeometryPickMethod before it is called.
            return EiMethod_From(entry.windowPoint);
        }
        if (pickType == kVxPickTypeWindowRect) {
            return EiMethod_From(entry.windowRect);
        }
        return nullptr;
    }
    return nullptr;
}

// Gives code outside this unit the same triangle test that the rectangle methods use. The points
// are local, and the stride is the number of bytes from one point to the next.
TVxBoolean EiPick_TriangleHitsWindowRect(const Area* rect, const Point3D* first, TVxUns32 stride,
                                         const Matrix4x4* localToFrustum, const Matrix4x4* frustumToWindow) {
    return iRectHitsTriangle(*rect, first, stride, *localToFrustum, *frustumToWindow) ? kVxTrue : kVxFalse;
}

// Cuts the polygon into a fan around vertex 0. On success the caller owns the array: each triangle
// has to be emptied with EiTriangle_EmptyData and the array then freed. On failure the outputs are
// null and 0.
TVxStatus EiPolygon_ComputeTriangles(const TVxPolygonData* polygon, TVxTriangleData** triangles,
                                     TVxUns32* count) {
    *triangles = nullptr;
    *count = 0;
    const TVxUns32 n = polygon->numVertices;
    if (n < 3) {
        EiError_Post(kVxErrorInternalError, "EiPolygon_ComputeTriangles: numVertices < 3");
        return kVxFailure;
    }
    const Point3D& first = polygon->vertices[0].point;
    const Point3D& last = polygon->vertices[n - 1].point;
    // An exact comparison: a last vertex that repeats the first would add a triangle without area.
    // Five vertices give three triangles when open and two when closed.
    const bool closed = first.x == last.x && first.y == last.y && first.z == last.z;
    const TVxUns32 made = closed ? n - 3 : n - 2;
    // Three vertices of which the last repeats the first leave no triangle. That is a success with
    // a null array, so callers must go by the count.
    if (made == 0) {
        return kVxSuccess;
    }
    // Cleared memory, so that a triangle filled only in part can be emptied by the cleanup below;
    // it also leaves each triangleAttributeSet null.
    auto* array = static_cast<TVxTriangleData*>(EiMem_AllocateClear(sizeof(TVxTriangleData) * made));
    if (array == nullptr) {
        return kVxFailure;
    }
    for (TVxUns32 i = 0; i < made; ++i) {
        // Triangle i is 0, i + 1, i + 2, which keeps the winding of the polygon.
        const TVxUns32 index[3] = {0, i + 1, i + 2};
        for (TVxUns32 k = 0; k < 3; ++k) {
            Object* set = polygon->vertices[index[k]].attributeSet;
            // A vertex without a set fails the whole call. The cleanup runs up to and including
            // triangle i, as some of its corners may already hold references.
            if (set == nullptr) {
                for (TVxUns32 j = 0; j <= i; ++j) {
                    EiTriangle_EmptyData(&array[j]);
                }
                EiMem_Free(array);
                return kVxFailure;
            }
            // Each corner takes a reference of its own, and a vertex used by several triangles is
            // referenced once for each of them. That is why the triangles are emptied one by one.
            array[i].vertices[k] = {polygon->vertices[index[k]].point, EiShared_GetReference(set)};
        }
    }
    *triangles = array;
    *count = made;
    return kVxSuccess;
}
