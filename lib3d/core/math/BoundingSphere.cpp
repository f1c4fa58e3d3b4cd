// Bounding spheres: copy, set, union with a sphere or a point, and a sphere
// around an array of points.
#include "lib3d/core/math/Components.h"
#include "lib3d/core/math/EiMath.h"

#include <cmath>
#include <cstring>

namespace {

// Finds the smallest sphere around both by spanning a diameter between their outermost points. The
// result may be either input, since both are read before it is written.
BoundingSphere* iUnion(const BoundingSphere& s1, const BoundingSphere& s2, BoundingSphere* result) {
    if (s1.isEmpty && s2.isEmpty) {
        result->isEmpty = kVxTrue;
        return result;
    }
    if (s1.isEmpty || s2.isEmpty) {
        *result = s1.isEmpty ? s2 : s1;
        return result;
    }
    Vector3D u;
    EiPoint3D_Subtract(&s1.origin, &s2.origin, &u);
    if (EiVector3D_Normalize(&u, &u) == nullptr) {
        // Origins too close to give a direction: the larger sphere holds the
        // smaller one.
        *result = s1.radius > s2.radius ? s1 : s2;
        return result;
    }
    Vector3D offset;
    Point3D far1;
    Point3D far2;
    // The direction u runs from s2 to s1, so far1 is the end of s1 away from s2, and far2 the end
    // of s2 away from s1. For radius 1 at x = 0 and at x = 4 they lie at -1 and 5, giving centre 2
    // and radius 3.
    EiPoint3D_Vector3D_Add(&s1.origin, EiVector3D_Scale(&u, s1.radius, &offset), &far1);
    EiPoint3D_Vector3D_Add(&s2.origin, EiVector3D_Scale(&u, -s2.radius, &offset), &far2);
    Point3D center;
    EiPoint3D_RRatio(&far1, &far2, 1.0f, 1.0f, &center);
    const TVxFloat32 radiusSquared = EiPoint3D_DistanceSquared(&far1, &center);
    // Half the span is (distance + both radii) / 2, which is no more than a sphere's own radius
    // exactly when that sphere already holds the other. With distance 2 and radii 1 and 5 it is 4,
    // so the larger sphere is kept as it is. Comparing squares saves the root unless a new sphere
    // is built.
    if (radiusSquared <= s2.radius * s2.radius) {
        *result = s2;
    } else if (radiusSquared <= s1.radius * s1.radius) {
        *result = s1;
    } else {
        *result = {center, std::sqrt(radiusSquared), kVxFalse};
    }
    return result;
}

// The pair of points farthest apart (compared by `search`) gives the first
// sphere, which then grows over every other point (placed by `position`).
template <class T, class Search, class Position>
BoundingSphere* iSetFromPoints(BoundingSphere* sphere, const T* points, TVxUns32 count, TVxUns32 stride,
                               Search search, Position position) {
    if (count == 0) {
        sphere->isEmpty = kVxTrue;
        return sphere;
    }
    TVxUns32 first = 0;
    TVxUns32 second = 0;
    TVxFloat32 best = 0.0f;
    // Compares every pair, so the work grows with the square of the count: 1000 points take 499500
    // comparisons.
    for (TVxUns32 i = 0; i < count; ++i) {
        const Point3D a = search(*iElementAt(points, i, stride));
        for (TVxUns32 j = i + 1; j < count; ++j) {
            const Point3D b = search(*iElementAt(points, j, stride));
            const TVxFloat32 d = EiPoint3D_DistanceSquared(&a, &b);
            // The strict test keeps the earliest of equal pairs. With one point, or all points in
            // the same place, both indices stay 0 and the result is a sphere of radius 0 there.
            if (d > best) {
                best = d;
                first = i;
                second = j;
            }
        }
    }
    const Point3D a = position(*iElementAt(points, first, stride));
    const Point3D b = position(*iElementAt(points, second, stride));
    Point3D origin;
    EiPoint3D_RRatio(&a, &b, 1.0f, 1.0f, &origin);
    TVxFloat32 radius = 0.5f * EiPoint3D_Distance(&a, &b);
    for (TVxUns32 k = 0; k < count; ++k) {
        // These two points span the starting sphere, and growing never uncovers what was inside,
        // so they need no test.
        if (k == first || k == second) {
            continue;
        }
        const Point3D p = position(*iElementAt(points, k, stride));
        const TVxFloat32 distanceSquared = EiPoint3D_DistanceSquared(&origin, &p);
        if (distanceSquared > radius * radius) {
            // The new sphere runs through p and the old sphere's far side.
            const TVxFloat32 d = std::sqrt(distanceSquared);
            // The new diameter reaches from the old far side to p, a length of radius + d. With
            // radius 2 and d = 4 the new radius is 3.
            const TVxFloat32 grown = 0.5f * (d + radius);
            EiPoint3D_RRatio(&origin, &p, grown, d - grown, &origin);
            radius = grown;
        }
    }
    *sphere = {origin, radius, kVxFalse};
    return sphere;
}

Point3D iAsIs(const Point3D& point) {
    return point;
}
// Leaves w out, so the search for the farthest pair costs no divisions.
Point3D iStoredXYZ(const RationalPoint4D& point) {
    return {point.x, point.y, point.z};
}

} // namespace

VX_API BoundingSphere* VxBoundingSphere_Copy(const BoundingSphere* sphere, BoundingSphere* result) {
    std::memmove(result, sphere, sizeof(BoundingSphere));
    return result;
}

VX_API BoundingSphere* VxBoundingSphere_Set(BoundingSphere* sphere, const Point3D* origin, TVxFloat32 radius,
                                            TVxBoolean isEmpty) {
    *sphere = {*origin, radius, isEmpty};
    return sphere;
}

VX_API BoundingSphere* VxBoundingSphere_Union(const BoundingSphere* s1, const BoundingSphere* s2,
                                              BoundingSphere* result) {
    return iUnion(*s1, *s2, result);
}

VX_API BoundingSphere* VxBoundingSphere_UnionPoint3D(const BoundingSphere* sphere, const Point3D* point,
                                                     BoundingSphere* result) {
    // A point is a sphere of radius 0, so a point inside leaves the sphere unchanged, and an empty
    // sphere becomes the point with radius 0.
    return iUnion(*sphere, {*point, 0.0f, kVxFalse}, result);
}

VX_API BoundingSphere* VxBoundingSphere_UnionRationalPoint4D(const BoundingSphere* sphere,
                                                             const RationalPoint4D* point,
                                                             BoundingSphere* result) {
    return iUnion(*sphere, {iDividedByW(*point), 0.0f, kVxFalse}, result);
}

VX_API BoundingSphere* VxBoundingSphere_SetFromPoints3D(BoundingSphere* sphere, const Point3D* points,
                                                        TVxUns32 count, TVxUns32 stride) {
    return iSetFromPoints(sphere, points, count, stride, iAsIs, iAsIs);
}

VX_API BoundingSphere* VxBoundingSphere_SetFromRationalPoints4D(BoundingSphere* sphere,
                                                                const RationalPoint4D* points, TVxUns32 count,
                                                                TVxUns32 stride) {
    // The pair is chosen by stored coordinates but placed after division by w, so it need not be
    // the farthest pair in space. It only seeds the sphere; the growing pass tests the divided
    // points.
    return iSetFromPoints(sphere, points, count, stride, iStoredXYZ, iDividedByW);
}
