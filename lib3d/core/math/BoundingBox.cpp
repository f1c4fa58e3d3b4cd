// Axis-aligned bounding boxes: copy, set, union with a box or a point, and
// the box of an array of points.
#include "lib3d/core/math/Components.h"
#include "lib3d/core/math/EiMath.h"

#include <algorithm>
#include <cstring>

namespace {

// The box of the points, each turned into a Point3D by `position`.
template <class T, class Position>
BoundingBox* iSetFromPoints(BoundingBox* box, const T* points, TVxUns32 count, TVxUns32 stride,
                            Position position) {
    // Only the flag is reset. The first point then overwrites both corners, and with a count of 0
    // the box stays empty with its old corners still in it.
    box->isEmpty = kVxTrue;
    for (TVxUns32 i = 0; i < count; ++i) {
        const Point3D p = position(*iElementAt(points, i, stride));
        // The box is both input and result, which works because the union reads it before storing.
        EiBoundingBox_UnionPoint3D(box, &p, box);
    }
    return box;
}

} // namespace

// Widens the box just enough to hold the point: (0, 0, 0) to (1, 1, 1) with the point (2, -1, 0.5)
// becomes (0, -1, 0) to (2, 1, 1). An empty box becomes the point itself, whatever its corners
// held.
BoundingBox* EiBoundingBox_UnionPoint3D(const BoundingBox* box, const Point3D* point, BoundingBox* result) {
    const Point3D p = *point;
    if (box->isEmpty) {
        *result = {p, p, kVxFalse};
        return result;
    }
    const Point3D low = box->min;
    const Point3D high = box->max;
    *result = {{std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)},
               {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)},
               kVxFalse};
    return result;
}

VX_API BoundingBox* VxBoundingBox_Copy(const BoundingBox* box, BoundingBox* result) {
    // A memmove, unlike a memcpy, allows the result to be the box itself.
    std::memmove(result, box, sizeof(BoundingBox));
    return result;
}

// The corners are stored as given, without sorting, so the caller must pass a min that is no
// greater than max on each axis.
VX_API BoundingBox* VxBoundingBox_Set(BoundingBox* box, const Point3D* min, const Point3D* max,
                                      TVxBoolean isEmpty) {
    *box = {*min, *max, isEmpty};
    return box;
}

VX_API BoundingBox* VxBoundingBox_Union(const BoundingBox* b1, const BoundingBox* b2, BoundingBox* result) {
    if (b1->isEmpty && b2->isEmpty) {
        // Only the flag is written; the corners of the result keep their former values and mean
        // nothing.
        result->isEmpty = kVxTrue;
        return result;
    }
    // The box that is not empty is taken whole, so that leftover corners of the empty one never
    // reach the comparisons below.
    if (b1->isEmpty || b2->isEmpty) {
        *result = b1->isEmpty ? *b2 : *b1;
        return result;
    }
    const BoundingBox a = *b1;
    const BoundingBox b = *b2;
    *result = {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y), std::min(a.min.z, b.min.z)},
               {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y), std::max(a.max.z, b.max.z)},
               kVxFalse};
    return result;
}

VX_API BoundingBox* VxBoundingBox_UnionPoint3D(const BoundingBox* box, const Point3D* point,
                                               BoundingBox* result) {
    return EiBoundingBox_UnionPoint3D(box, point, result);
}

VX_API BoundingBox* VxBoundingBox_UnionRationalPoint4D(const BoundingBox* box, const RationalPoint4D* point,
                                                       BoundingBox* result) {
    // The point (2, 4, 6, 2) counts as (1, 2, 3). A w of 0 gives infinite or NaN coordinates, so w
    // must not be zero.
    const Point3D p = iDividedByW(*point);
    return EiBoundingBox_UnionPoint3D(box, &p, result);
}

VX_API BoundingBox* VxBoundingBox_SetFromPoints3D(BoundingBox* box, const Point3D* points, TVxUns32 count,
                                                  TVxUns32 stride) {
    return iSetFromPoints(box, points, count, stride, [](const Point3D& p) { return p; });
}

VX_API BoundingBox* VxBoundingBox_SetFromRationalPoints4D(BoundingBox* box, const RationalPoint4D* points,
                                                          TVxUns32 count, TVxUns32 stride) {
    // Each point is divided by its own w before it is compared, so the box encloses the projected
    // points and not the stored x, y and z.
    return iSetFromPoints(box, points, count, stride, iDividedByW);
}
