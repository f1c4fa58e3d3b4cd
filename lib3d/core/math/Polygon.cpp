// The Newell normal and the plane equation of a closed loop of vertices,
// shared by the polygon-like geometries.
#include "lib3d/core/math/Components.h"
#include "lib3d/core/math/EiMath.h"

#include <cmath>

void EiPolygon_NewellNormal(TVxUns32 count, const Point3D* vertices, Vector3D* normal, TVxUns32 stride) {
    Vector3D sum = {0.0f, 0.0f, 0.0f};
    // An empty loop has no last vertex to start from; its normal is zero.
    if (count > 0) {
        Point3D p = *iElementAt(vertices, count - 1, stride);
        for (TVxUns32 i = 0; i < count; ++i) {
            const Point3D c = *iElementAt(vertices, i, stride);
            sum.x += (p.y - c.y) * (p.z + c.z);
            sum.y += (p.z - c.z) * (p.x + c.x);
            sum.z += (p.x - c.x) * (p.y + c.y);
            p = c;
        }
    }
    *normal = sum;
}

TVxStatus EiPolygon_PlaneEquation(TVxUns32 count, const Point3D* vertices, TVxPlaneEquation* plane,
                                  TVxUns32 stride) {
    EiPolygon_NewellNormal(count, vertices, &plane->normal, stride);
    const Vector3D n = plane->normal;
    const TVxFloat32 lengthSquared = n.x * n.x + n.y * n.y + n.z * n.z;
    if (!(lengthSquared > 1e-12f)) {
        return kVxFailure;
    }
    const TVxFloat32 inverseLength = 1.0f / std::sqrt(lengthSquared);
    plane->normal = {n.x * inverseLength, n.y * inverseLength, n.z * inverseLength};
    const Point3D& first = *iElementAt(vertices, 0, stride);
    plane->constant = -(plane->normal.x * first.x + plane->normal.y * first.y + plane->normal.z * first.z);
    return kVxSuccess;
}
