// The geometric tests that pick methods are built from: depth range and
// frustum clipping in homogeneous coordinates, window-space tests of points,
// segments, triangles and polygons, the pick ray against triangles and
// polygons, and the normal and uv at a triangle hit. Each boundary rule and
// tolerance is the one the pick methods rely on.
#include "lib3d/core/EiAttributeSet.h"
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/EiSceneLeaf.h"
#include "lib3d/core/math/EiMath.h"
#include "lib3d/view/EiDrawContext.h"
#include "lib3d/view/EiPick.h"
#include "lib3d/view/EiView.h"

#include <algorithm>
#include <cmath>

namespace {

// An absolute limit, not scaled to the operands. It is compared with edge components, dot
// products, cross product lengths and squared lengths alike, so how strict it is depends on the
// size of the coordinates passed in.
constexpr TVxFloat32 kiEpsilon = 1.1920929e-7f; // 2^-23
// Slack for a hit point that rounding has moved just off an edge: a weight of -0.000005 still
// counts as inside, -0.00002 does not. As a double it promotes the float weights it is compared
// with.
constexpr double kiInsideTolerance = 0.00001;
constexpr double kiPolygonParallel = 0.00001;

// The stride is in bytes, from one point to the next, so the same code walks a packed point array
// and points embedded in vertex records. Widening to size_t keeps the product from wrapping at 32
// bits.
const Point3D& iAt(const Point3D* first, TVxUns32 stride, TVxUns32 i) {
    return *reinterpret_cast<const Point3D*>(reinterpret_cast<const TVxUns8*>(first) + size_t{stride} * i);
}

// Row vector times matrix, with the translation in row 3. The result is left undivided by w,
// because the clippers need the sign of w and must handle points with w at or below 0.
RationalPoint4D iToFrustum(const Point3D& p, const Matrix4x4& m) {
    const auto& v = m.value;
    return {p.x * v[0][0] + p.y * v[1][0] + p.z * v[2][0] + v[3][0],
            p.x * v[0][1] + p.y * v[1][1] + p.z * v[2][1] + v[3][1],
            p.x * v[0][2] + p.y * v[1][2] + p.z * v[2][2] + v[3][2],
            p.x * v[0][3] + p.y * v[1][3] + p.z * v[2][3] + v[3][3]};
}

// d = b1 e1 + b2 e2 for a point in a triangle's plane; the branch on a
// vertical first edge keeps the divisions defined where they can be.
void iSolve(const Point2D& d, const Point2D& e1, const Point2D& e2, TVxFloat32* b1, TVxFloat32* b2) {
    // With e1.x taken as 0 the x equation holds b2 alone, and b1 then follows from y. For d (1,
    // 1), e1 (0, 4), e2 (2, 0): b2 = 1 / 2 = 0.5 and b1 = (1 - 0) / 4 = 0.25. A collapsed triangle
    // still divides by zero here; the callers' range comparisons are written so that a NaN or an
    // infinity fails them.
    if (std::fabs(e1.x) <= kiEpsilon) {
        *b2 = d.x / e2.x;
        *b1 = (d.y - e2.y * *b2) / e1.y;
    } else {
        *b2 = (e1.x * d.y - e1.y * d.x) / (e2.y * e1.x - e2.x * e1.y);
        *b1 = (d.x - e2.x * *b2) / e1.x;
    }
}

TVxFloat32 iComponent(const Point3D& p, TVxUns32 axis) {
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

// Crossings of the ray from p towards +x with the closed outline.
template <typename Vertex>
TVxBoolean iCrossingParity(TVxFloat32 px, TVxFloat32 py, TVxUns32 count, Vertex vertex) {
    // For the square (0,0) (4,0) (4,4) (0,4) and the point (1, 2), the right edge is crossed at x
    // = 4 and counts, the left one at x = 0 does not: one crossing, odd, so inside.
    TVxUns32 crossings = 0;
    for (TVxUns32 i = 0; i < count; ++i) {
        const Point2D a = vertex(i);
        // The modulo joins the last vertex to the first, so the outline need not repeat its first
        // vertex at the end.
        const Point2D b = vertex((i + 1) % count);
        const TVxFloat32 dy = b.y - a.y;
        // A horizontal edge has no single crossing and would divide by zero below. A repeated
        // vertex gives such an edge as well and drops out here.
        if (dy == 0) {
            continue;
        }
        const bool between = (py >= a.y && py <= b.y) || (py >= b.y && py <= a.y);
        if (!between) {
            continue;
        }
        const TVxFloat32 dx = b.x - a.x;
        const TVxFloat32 x = a.x + (py - a.y) / dy * dx;
        // Rounding can push the computed x past the ends of the edge; such a crossing is not
        // counted.
        const bool onEdge = (x >= a.x && x <= b.x) || (x >= b.x && x <= a.x);
        // Leaving out py == b.y makes a vertex at the point's height count with the edge that
        // starts there and not with the one that ends there. A crossing exactly at px counts, so
        // in the square above (4, 2) is inside, while (0, 2) gets two crossings and is outside.
        if (x >= px && onEdge && py != b.y) {
            ++crossings;
        }
    }
    return (crossings & 1) != 0 ? kVxTrue : kVxFalse;
}

// The parameter walk of segment clipping over N boundaries, given each
// boundary's value at the two ends (negative: outside; NaN counts as
// outside, so that nothing undefined is kept). False when nothing of the
// segment is left; else the kept range tIn..tOut and the ends' codes.
template <TVxUns32 N>
bool iClipWalk(const TVxFloat32 (&va)[N], const TVxFloat32 (&vb)[N], TVxUns32* codeA, TVxUns32* codeB,
               TVxFloat32* tIn, TVxFloat32* tOut) {
    *codeA = 0;
    *codeB = 0;
    // Bit i of a code stands for boundary i, so the two codes can be compared boundary by boundary
    // with plain bit operations.
    for (TVxUns32 i = 0; i < N; ++i) {
        *codeA |= !(va[i] >= 0) ? 1u << i : 0;
        *codeB |= !(vb[i] >= 0) ? 1u << i : 0;
    }
    *tIn = 0;
    *tOut = 1;
    // Both ends beyond the same boundary means the whole segment is. This exit also ensures that a
    // boundary handled below has just one end outside, which the division there depends on.
    if ((*codeA & *codeB) != 0) {
        return false;
    }
    for (TVxUns32 i = 0; i < N; ++i) {
        if (((*codeA | *codeB) & (1u << i)) == 0) {
            continue;
        }
        // The values change linearly along the segment, so this is where they reach 0. With va =
        // -1 and vb = 3, t = -1 / -4 = 0.25: A is outside, and the kept part starts a quarter of
        // the way along.
        const TVxFloat32 t = va[i] / (va[i] - vb[i]);
        if (*codeA & (1u << i)) {
            *tIn = std::max(*tIn, t);
        }
        if (*codeB & (1u << i)) {
            *tOut = std::min(*tOut, t);
        }
        // The segment would enter one boundary after it has left another, so it passes a corner
        // without touching the inside. Equal values are kept: a single touching point counts.
        if (!(*tOut >= *tIn)) {
            return false;
        }
    }
    return true;
}

// On false the normal must not be read; the callers keep a flag or fall back to another source.
bool iVertexNormal(Object* set, Vector3D* normal) {
    return set != nullptr && EiAttributeSet_Get(set, kVxAttributeTypeNormal, normal);
}

} // namespace

// Each output is optional and a null one is skipped. The caller's own localToFrustum and
// frustumToWindow, when asked for, are reused as the factors of localToWindow, so those two have
// to be filled before the last step.
void EiView_GetMatrices(Object* view, Matrix4x4* worldToFrustum, Matrix4x4* frustumToWindow,
                        Matrix4x4* localToWorld, Matrix4x4* localToFrustum, Matrix4x4* localToWindow) {
    if (worldToFrustum != nullptr) {
        EiView_GetWorldToFrustum(view, worldToFrustum);
    }
    if (frustumToWindow != nullptr) {
        EiView_GetFrustumToWindow(view, frustumToWindow);
    }
    if (localToWorld != nullptr) {
        EiView_GetLocalToWorldMatrixState(view, localToWorld);
    }
    if (localToFrustum != nullptr) {
        EiView_GetLocalToFrustumMatrixState(view, localToFrustum);
    }
    if (localToWindow != nullptr) {
        Matrix4x4 toFrustum;
        Matrix4x4 toWindow;
        if (localToFrustum != nullptr) {
            toFrustum = *localToFrustum;
        } else {
            EiView_GetLocalToFrustumMatrixState(view, &toFrustum);
        }
        if (frustumToWindow != nullptr) {
            toWindow = *frustumToWindow;
        } else {
            EiView_GetFrustumToWindow(view, &toWindow);
        }
        // Points are row vectors, so the matrix applied first stands on the left: local to
        // frustum, then frustum to window.
        EiMatrix4x4_Multiply(&toFrustum, &toWindow, localToWindow);
    }
}

// Looks at w and z alone. A point past the left, right, top or bottom of the frustum is not
// outside by this test, so a caller that cares about the sides has to test x and y itself.
TVxBoolean EiPick_IsPointOutsideDepth(const Point3D* point, const Matrix4x4* toFrustum) {
    const RationalPoint4D f = iToFrustum(*point, *toFrustum);
    // A NaN fails every comparison below, so it counts as outside too.
    return !(f.w > 0) || !(f.z <= 0) || !(f.z >= -1) ? kVxTrue : kVxFalse;
}

void EiPick_GetWindowExtent(Object* view, Point2D* paneOrigin, TVxFloat32 extent[2]) {
    *paneOrigin = {0, 0};
    // Set before anything can fail, so a view without a draw context, or one whose window size
    // cannot be had, gives an extent of 0 in both directions.
    extent[0] = extent[1] = 0;
    Object* drawContext = nullptr;
    EiView_GetDrawContext(view, &drawContext);
    if (drawContext == nullptr) {
        return;
    }
    TVxUns32 width = 0;
    TVxUns32 height = 0;
    EiDrawContext_GetPaneOrigin(drawContext, paneOrigin);
    if (EiDrawContext_GetWindowSize(drawContext, &width, &height)) {
        extent[0] = static_cast<TVxFloat32>(width) + 1;
        extent[1] = static_cast<TVxFloat32>(height) + 1;
    }
    // Gives back the reference obtained from the view. The early return above has nothing to give
    // back.
    EiObject_Dispose(drawContext);
}

// Clips the triangle against one frustum plane after another, each pass reading the polygon the
// previous one left. The corners come back divided by w, in order around the outline, and 0 means
// that nothing is visible. No memory is allocated, which suits callers that test many triangles.
TVxUns32 EiPick_ClipTriangleInto(const Point3D* first, TVxUns32 stride, const Matrix4x4* localToFrustum,
                                 RationalPoint4D points[kEiPickClippedMost]) {
    constexpr TVxUns32 kMost = kEiPickClippedMost;
    // Clipping a convex outline by a plane adds at most one corner, so three corners and six
    // planes make nine at most. The spare entries and the bounds on kept stop rounding from
    // writing past the end.
    RationalPoint4D buffers[2][kMost + 3];
    TVxUns32 count = 3;
    RationalPoint4D* in = buffers[0];
    RationalPoint4D* out = buffers[1];
    for (TVxUns32 i = 0; i < 3; ++i) {
        in[i] = iToFrustum(iAt(first, stride, i), *localToFrustum);
    }
    // Zero or more means inside the plane. Together the six planes ask for x and y within -w..w
    // and z within -w..0, the same limits that EiPick_ClipSegment uses.
    const auto inside = [](const RationalPoint4D& f, TVxUns32 plane) {
        switch (plane) {
        case 0:
            return f.w + f.x;
        case 1:
            return f.w - f.x;
        case 2:
            return f.w + f.y;
        case 3:
            return f.w - f.y;
        case 4:
            return -f.z;
        default:
            return f.w + f.z;
        }
    };
    for (TVxUns32 plane = 0; plane < 6 && count > 0; ++plane) {
        TVxUns32 kept = 0;
        for (TVxUns32 i = 0; i < count; ++i) {
            const RationalPoint4D& a = in[i];
            const RationalPoint4D& b = in[(i + 1) % count];
            const TVxFloat32 da = inside(a, plane);
            const TVxFloat32 db = inside(b, plane);
            const bool aIn = da >= 0;
            const bool bIn = db >= 0;
            // A corner lying on the plane is kept, so a triangle that only touches the frustum is
            // not lost at this step.
            if (aIn && kept < kMost + 3) {
                out[kept++] = a;
            }
            // The edge changes sides, so da and db differ and the division is defined. With da = 1
            // and db = -3, t = 0.25. The crossing is interpolated in all four coordinates, before
            // any division by w.
            if (aIn != bIn && kept < kMost + 3) {
                const TVxFloat32 t = da / (da - db);
                out[kept++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                               a.w + (b.w - a.w) * t};
            }
        }
        // Exchanges just the pointers: what this plane wrote is what the next one reads. After the
        // last pass the result is therefore in "in", not "out".
        std::swap(in, out);
        count = kept;
    }
    TVxUns32 n = 0;
    for (TVxUns32 i = 0; i < count && n < kMost; ++i) {
        // The division needs a positive w; a corner at the eye itself, with w of 0, is dropped.
        // The fourth field of a result is set to 0, so the points must not be divided again.
        if (in[i].w > 0) {
            points[n++] = {in[i].x / in[i].w, in[i].y / in[i].w, in[i].z / in[i].w, 0};
        }
    }
    return n;
}

// The allocating form of EiPick_ClipTriangleInto. The caller owns polygon->points and has to free
// them. An invisible triangle is a success with count 0 and a null pointer; failure means that
// memory ran out, and the polygon is then empty too.
TVxStatus EiPick_ClipTriangle(const Point3D* first, TVxUns32 stride, const Matrix4x4* localToFrustum,
                              EiPickClippedPolygon* polygon) {
    *polygon = EiPickClippedPolygon{0, nullptr};
    RationalPoint4D clipped[kEiPickClippedMost];
    const TVxUns32 count = EiPick_ClipTriangleInto(first, stride, localToFrustum, clipped);
    if (count == 0) {
        return kVxSuccess;
    }
    auto* points = static_cast<RationalPoint4D*>(EiMem_Allocate(sizeof(RationalPoint4D) * count));
    if (points == nullptr) {
        return kVxFailure;
    }
    for (TVxUns32 i = 0; i < count; ++i) {
        points[i] = clipped[i];
    }
    *polygon = EiPickClippedPolygon{count, points};
    return kVxSuccess;
}

// Decides in frustum space but answers in local space. The homogeneous coordinates are linear in
// the local point, so a parameter found there marks the same place between a and b. Failure means
// that nothing of the segment is visible, not that an error occurred.
TVxStatus EiPick_ClipSegment(const Point3D* a, const Point3D* b, const Matrix4x4* localToFrustum,
                             Point3D visible[2]) {
    const RationalPoint4D fa = iToFrustum(*a, *localToFrustum);
    const RationalPoint4D fb = iToFrustum(*b, *localToFrustum);
    const auto boundaries = [](const RationalPoint4D& f, TVxFloat32 v[6]) {
        v[0] = f.w + f.x;
        v[1] = f.w - f.x;
        v[2] = f.w + f.y;
        v[3] = f.w - f.y;
        v[4] = -f.z;
        v[5] = f.w + f.z;
    };
    TVxFloat32 va[6];
    TVxFloat32 vb[6];
    boundaries(fa, va);
    boundaries(fb, vb);
    TVxUns32 codeA = 0;
    TVxUns32 codeB = 0;
    TVxFloat32 tIn = 0;
    TVxFloat32 tOut = 1;
    if (!iClipWalk(va, vb, &codeA, &codeB, &tIn, &tOut)) {
        return kVxFailure;
    }
    const Vector3D d{b->x - a->x, b->y - a->y, b->z - a->z};
    // An end that is inside is copied as it stands instead of being recomputed, so clipping does
    // not disturb it by rounding.
    visible[0] = codeA == 0 ? *a : Point3D{a->x + d.x * tIn, a->y + d.y * tIn, a->z + d.z * tIn};
    visible[1] = codeB == 0 ? *b : Point3D{a->x + d.x * tOut, a->y + d.y * tOut, a->z + d.z * tOut};
    return kVxSuccess;
}

// The borders belong to the rectangle, and a segment wholly inside hits since both of its codes
// are 0. A rectangle of no size works too: for min = max = (2, 2) and the segment (0,0)-(4,4), tIn
// and tOut meet at 0.5, which is kept.
TVxBoolean EiPick_SegmentHitsRect(const Point2D* a, const Point2D* b, const Area* rect) {
    const auto boundaries = [rect](const Point2D& p, TVxFloat32 v[4]) {
        v[0] = p.x - rect->min.x;
        v[1] = rect->max.x - p.x;
        v[2] = p.y - rect->min.y;
        v[3] = rect->max.y - p.y;
    };
    TVxFloat32 va[4];
    TVxFloat32 vb[4];
    boundaries(*a, va);
    boundaries(*b, vb);
    TVxUns32 codeA = 0;
    TVxUns32 codeB = 0;
    TVxFloat32 tIn = 0;
    TVxFloat32 tOut = 1;
    return iClipWalk(va, vb, &codeA, &codeB, &tIn, &tOut) ? kVxTrue : kVxFalse;
}

// Finds the weights of b and c for the point; the winding of the triangle does not matter. For
// (0,0) (4,0) (0,4) and the point (1, 1) both are 0.25 and their sum 0.5, so it is inside. The
// lower limits have a tiny slack, the upper ones are exact.
TVxBoolean EiPick_IsPointInTriangle2D(const Point2D* point, const Point2D* a, const Point2D* b,
                                      const Point2D* c) {
    const Point2D d{point->x - a->x, point->y - a->y};
    const Point2D e1{b->x - a->x, b->y - a->y};
    const Point2D e2{c->x - a->x, c->y - a->y};
    TVxFloat32 b1 = 0;
    TVxFloat32 b2 = 0;
    iSolve(d, e1, e2, &b1, &b2);
    // Written as negated comparisons so that the NaN of a collapsed triangle is rejected.
    if (!(b2 >= -kiEpsilon) || !(b2 <= 1)) {
        return kVxFalse;
    }
    return b1 >= -kiEpsilon && b1 + b2 <= 1 ? kVxTrue : kVxFalse;
}

TVxBoolean EiPick_IsPointInPolygon2D(const Point2D* point, TVxUns32 count, const Point2D* vertices) {
    if (count == 0) {
        return kVxFalse;
    }
    return iCrossingParity(point->x, point->y, count, [vertices](TVxUns32 i) { return vertices[i]; });
}

// Ties go to z first, then to y: (1, 1, 0) gives axis 1, (1, 1, 1) gives axis 2. A zero vector
// gives axis 2 as well, so the axis is in range 0 to 2 whatever the input.
void EiPick_GetDominantAxis(const Vector3D* vector, TVxUns32* axis, TVxBoolean* negative) {
    const TVxFloat32 ax = std::fabs(vector->x);
    const TVxFloat32 ay = std::fabs(vector->y);
    const TVxFloat32 az = std::fabs(vector->z);
    if (ay >= ax) {
        *axis = ay > az ? 1 : 2;
    } else {
        *axis = ax > az ? 0 : 2;
    }
    const TVxFloat32 component = *axis == 0 ? vector->x : *axis == 1 ? vector->y : vector->z;
    *negative = component < 0 ? kVxTrue : kVxFalse;
}

// Drops one coordinate and keeps the other two in cyclic order: yz, zx or xy.
// EiPick_IsPointInPolygon3D picks its two axes in the same order.
void EiPick_ProjectPoint(const Point3D* point, TVxUns32 axis, Point2D* projected) {
    if (axis == 0) {
        *projected = {point->y, point->z};
    } else if (axis == 1) {
        *projected = {point->z, point->x};
    } else {
        *projected = {point->x, point->y};
    }
}

// The normal follows the vertex order by the right-hand rule: (0,0,0) (1,0,0) (0,1,0) gives (0, 0,
// 1). Taking the second edge from p1 rather than p0 does not change the cross product.
void EiPick_GetTriangleNormal(const Point3D* first, TVxUns32 stride, Vector3D* normal) {
    const Point3D& p0 = iAt(first, stride, 0);
    const Point3D& p1 = iAt(first, stride, 1);
    const Point3D& p2 = iAt(first, stride, 2);
    const Vector3D e1{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
    const Vector3D e2{p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
    EiVector3D_Cross(&e1, &e2, normal);
    EiVector3D_Normalize(normal, normal);
}

void EiPick_GetTrianglePlane(const Point3D* first, TVxUns32 stride, TVxPlaneEquation* plane) {
    EiPick_GetTriangleNormal(first, stride, &plane->normal);
    const Point3D& p0 = iAt(first, stride, 0);
    // Chosen so that normal . p + constant is 0 on the plane: a triangle at z = 5 facing +z has
    // the constant -5.
    plane->constant = -(plane->normal.x * p0.x + plane->normal.y * p0.y + plane->normal.z * p0.z);
}

// The point is taken to lie in the triangle's plane already; its distance from the plane is not
// tested. The weights belong to vertices 0, 1 and 2 in that order and are written only on a hit,
// which lets callers preset them with a fallback.
TVxBoolean EiPick_IsPointInTriangle3D(const Point3D* point, const Point3D* first, TVxUns32 stride,
                                      TVxFloat32 weights[3]) {
    Vector3D normal;
    EiPick_GetTriangleNormal(first, stride, &normal);
    TVxUns32 axis = 2;
    TVxBoolean negative = kVxFalse;
    // Dropping the largest component of the normal leaves the projection with the greatest area,
    // which keeps the divisions in iSolve away from zero.
    EiPick_GetDominantAxis(&normal, &axis, &negative);
    Point2D p;
    Point2D q0;
    Point2D q1;
    Point2D q2;
    EiPick_ProjectPoint(point, axis, &p);
    EiPick_ProjectPoint(&iAt(first, stride, 0), axis, &q0);
    EiPick_ProjectPoint(&iAt(first, stride, 1), axis, &q1);
    EiPick_ProjectPoint(&iAt(first, stride, 2), axis, &q2);
    TVxFloat32 b1 = 0;
    TVxFloat32 b2 = 0;
    iSolve({p.x - q0.x, p.y - q0.y}, {q1.x - q0.x, q1.y - q0.y}, {q2.x - q0.x, q2.y - q0.y}, &b1, &b2);
    const bool inside = b2 >= -kiInsideTolerance && b2 <= 1 + kiInsideTolerance && b1 >= -kiInsideTolerance &&
                        b1 + b2 <= 1 + kiInsideTolerance;
    if (inside && weights != nullptr) {
        weights[0] = 1 - b1 - b2;
        weights[1] = b1;
        weights[2] = b2;
    }
    return inside ? kVxTrue : kVxFalse;
}

// Projects the outline along the dominant axis of its plane and counts crossings, so concave
// polygons are handled too. Like the triangle test, it does not check that the point is in the
// plane.
TVxBoolean EiPick_IsPointInPolygon3D(const Point3D* point, const TVxPolygonData* polygon) {
    TVxPlaneEquation plane;
    if (polygon->numVertices == 0 || !EiPolygon_GetPlaneEquation(nullptr, polygon, &plane)) {
        return kVxFalse;
    }
    TVxUns32 axis = 2;
    TVxBoolean negative = kVxFalse;
    EiPick_GetDominantAxis(&plane.normal, &axis, &negative);
    const TVxUns32 a = (axis + 1) % 3;
    const TVxUns32 b = (axis + 2) % 3;
    const TVxVertex3D* vertices = polygon->vertices;
    return iCrossingParity(
        iComponent(*point, a), iComponent(*point, b), polygon->numVertices, [vertices, a, b](TVxUns32 i) {
            return Point2D{iComponent(vertices[i].point, a), iComponent(vertices[i].point, b)};
        });
}

TVxStatus EiPick_IntersectRayTriangle(const Point3D points[3], EiPickRayParameter* ray, Point3D* hit) {
    TVxPlaneEquation plane;
    EiPick_GetTrianglePlane(points, sizeof(Point3D), &plane);
    const TVxFloat32 denominator = EiVector3D_Dot(&plane.normal, &ray->direction);
    // The ray runs along the plane, or the normal is not a number. The negated form catches both.
    if (!(denominator < -kiEpsilon || denominator > kiEpsilon)) {
        return kVxFailure;
    }
    const Vector3D origin{ray->origin.x, ray->origin.y, ray->origin.z};
    // Solves normal . (origin + t direction) + constant = 0. With normal (0, 0, 1), constant -5,
    // the origin at 0 and direction (0, 0, 1), t = 5. The field is written before the tests below,
    // so it means something only on success.
    ray->t = -(EiVector3D_Dot(&plane.normal, &origin) + plane.constant) / denominator;
    // A plane through the ray's origin does not count here, whereas EiPick_IntersectRayPolygon
    // accepts t = 0.
    if (!(ray->t > 0)) {
        return kVxFailure;
    }
    *hit = {ray->origin.x + ray->t * ray->direction.x, ray->origin.y + ray->t * ray->direction.y,
            ray->origin.z + ray->t * ray->direction.z};
    // The inside test's boolean serves as the status. By now hit has been filled even if the
    // answer is a miss.
    return EiPick_IsPointInTriangle3D(hit, points, sizeof(Point3D), nullptr);
}

TVxStatus EiPick_IntersectRayPolygon(const TVxPolygonData* polygon, EiPickRayParameter* ray, Point3D* hit) {
    TVxPlaneEquation plane;
    if (polygon->numVertices == 0 || !EiPolygon_GetPlaneEquation(nullptr, polygon, &plane)) {
        return kVxFailure;
    }
    const TVxFloat32 denominator = EiVector3D_Dot(&plane.normal, &ray->direction);
    // A wider limit than for triangles, with the limit itself accepted as not parallel.
    if (!(denominator <= -kiPolygonParallel || denominator >= kiPolygonParallel)) {
        return kVxFailure;
    }
    const Vector3D origin{ray->origin.x, ray->origin.y, ray->origin.z};
    const TVxFloat32 t = -(EiVector3D_Dot(&plane.normal, &origin) + plane.constant) / denominator;
    if (!(t >= 0)) {
        return kVxFailure;
    }
    // Stored only once t is accepted; a parallel plane or one behind the origin leaves the
    // caller's ray as it was.
    ray->t = t;
    *hit = {ray->origin.x + t * ray->direction.x, ray->origin.y + t * ray->direction.y,
            ray->origin.z + t * ray->direction.z};
    return EiPick_IsPointInPolygon3D(hit, polygon);
}

// A segment of zero length has no direction: its nearest point is A.
TVxStatus EiPick_ClosestPointOnSegmentToRay(const Point3D* origin, const Vector3D* direction,
                                            const Point3D* a, const Point3D* b, Point3D* closest) {
    Vector3D e{b->x - a->x, b->y - a->y, b->z - a->z};
    const TVxFloat32 length = EiVector3D_Length(&e);
    if (!(length > 0)) {
        *closest = *a;
        return kVxSuccess;
    }
    e = {e.x / length, e.y / length, e.z / length};
    const Vector3D w{origin->x - a->x, origin->y - a->y, origin->z - a->z};
    Vector3D c;
    EiVector3D_Cross(&e, direction, &c);
    const TVxFloat32 cLength = EiVector3D_Length(&c);
    // The segment and the ray are parallel, so no point is nearest by this method. The failure
    // lets the caller choose an end itself.
    if (!(cLength > kiEpsilon)) {
        return kVxFailure;
    }
    const Matrix3x3 rows{{{w.x, w.y, w.z}, {direction->x, direction->y, direction->z}, {c.x, c.y, c.z}}};
    // Distance from a, along the unit vector e, to the nearest approach of the two lines. For a at
    // 0, e (1, 0, 0), direction (0, 0, -1) and origin (3, 1, 5), c is (0, 1, 0) and s is 3. The
    // ray counts as an endless line here: a place behind its origin is not ruled out.
    const TVxFloat32 s = EiMatrix3x3_Determinant(&rows) / (cLength * cLength);
    // Past either end the end point itself is copied, so the result does not leave the segment.
    if (s <= kiEpsilon) {
        *closest = *a;
    } else if (s >= length) {
        *closest = *b;
    } else {
        *closest = {a->x + e.x * s, a->y + e.y * s, a->z + e.z * s};
    }
    return kVxSuccess;
}

TVxFloat32 EiPick_PointToSegmentDistance2D(const Point2D* a, const Point2D* b, const Point2D* point,
                                           TVxFloat32* t) {
    const Vector2D d{a->x - point->x, a->y - point->y};
    const Vector2D e{b->x - a->x, b->y - a->y};
    const TVxFloat32 ee = e.x * e.x + e.y * e.y;
    // Compares the squared length, so segments shorter than about 0.00035 count as the point a.
    if (!(ee >= kiEpsilon)) {
        *t = 0;
        return std::sqrt(d.x * d.x + d.y * d.y);
    }
    // d points from the point to a, hence the minus sign. For a (0, 0), b (10, 0) and the point
    // (3, 4), u = 30 / 100 = 0.3 and the distance comes out as 4. Clamping u to 0..1 then makes
    // the nearer end answer for points beyond the segment.
    TVxFloat32 u = -(e.x * d.x + e.y * d.y) / ee;
    u = u < 0 ? 0 : u > 1 ? 1 : u;
    *t = u;
    const TVxFloat32 x = d.x + u * e.x;
    const TVxFloat32 y = d.y + u * e.y;
    return std::sqrt(x * x + y * y);
}

// Each corner uses its own normal if it has one, else the face normal; the face normal comes from
// the triangle's set or, failing that, from the geometry. The point must be in the same space as
// the vertices.
void EiPick_GetTriangleHitNormal(const Point3D* point, const TVxTriangleData* triangle, Vector3D* normal) {
    Vector3D normals[3];
    bool has[3];
    bool all = true;
    bool any = false;
    for (TVxUns32 i = 0; i < 3; ++i) {
        has[i] = iVertexNormal(triangle->vertices[i].attributeSet, &normals[i]);
        all = all && has[i];
        any = any || has[i];
    }
    Vector3D face{0, 0, 1};
    // The face normal is looked up only when some corner will need it.
    if (!all && !iVertexNormal(triangle->triangleAttributeSet, &face)) {
        EiPick_GetTriangleNormal(&triangle->vertices[0].point, sizeof(TVxVertex3D), &face);
    }
    if (!any) {
        *normal = face;
        return;
    }
    // Equal weights stand in if the test below finds the point outside and writes nothing, so the
    // normal is then the plain average.
    TVxFloat32 weights[3] = {1.0f / 3, 1.0f / 3, 1.0f / 3};
    EiPick_IsPointInTriangle3D(point, &triangle->vertices[0].point, sizeof(TVxVertex3D), weights);
    Vector3D sum{0, 0, 0};
    for (TVxUns32 i = 0; i < 3; ++i) {
        const Vector3D& n = has[i] ? normals[i] : face;
        sum = {sum.x + n.x * weights[i], sum.y + n.y * weights[i], sum.z + n.z * weights[i]};
    }
    // A blend of unit vectors is shorter than 1 where they differ, so the length has to be
    // restored.
    EiVector3D_Normalize(&sum, normal);
}

// Needs a uv at all three corners. Unlike the normal there is nothing to fall back on, so one
// missing value fails the call and leaves uv untouched.
TVxStatus EiPick_GetTriangleHitUV(const Point3D* point, const TVxTriangleData* triangle, Param2D* uv) {
    Param2D values[3];
    for (TVxUns32 i = 0; i < 3; ++i) {
        Object* set = triangle->vertices[i].attributeSet;
        if (set == nullptr || !EiAttributeSet_Get(set, kVxAttributeTypeSurfaceUV, &values[i])) {
            return kVxFailure;
        }
    }
    // As for the normal, a point judged outside gets the average of the corners.
    TVxFloat32 weights[3] = {1.0f / 3, 1.0f / 3, 1.0f / 3};
    EiPick_IsPointInTriangle3D(point, &triangle->vertices[0].point, sizeof(TVxVertex3D), weights);
    *uv = {values[0].u * weights[0] + values[1].u * weights[1] + values[2].u * weights[2],
           values[0].v * weights[0] + values[1].v * weights[1] + values[2].v * weights[2]};
    return kVxSuccess;
}
