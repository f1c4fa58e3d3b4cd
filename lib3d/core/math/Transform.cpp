// Points and vectors transformed by matrices, one at a time and in strided
// arrays. Row vectors: p' = p x M.
#include "lib3d/core/math/Components.h"
#include "lib3d/core/math/EiMath.h"

#include <cmath>

namespace {

// (x, y, z, w) x M in full.
inline RationalPoint4D iProduct4(TVxFloat32 x, TVxFloat32 y, TVxFloat32 z, TVxFloat32 w, const Matrix4x4& m) {
    // All four sums are built from arguments passed by value and returned as a new record, so a
    // caller may write the result over the point it came from. Row 3 holds the translation and is
    // scaled by w: with w = 1 it is added in full, with w = 0 it drops out.
    const auto& v = m.value;
    return {x * v[0][0] + y * v[1][0] + z * v[2][0] + w * v[3][0],
            x * v[0][1] + y * v[1][1] + z * v[2][1] + w * v[3][1],
            x * v[0][2] + y * v[1][2] + z * v[2][2] + w * v[3][2],
            x * v[0][3] + y * v[1][3] + z * v[2][3] + w * v[3][3]};
}

// (x, y, z, 1) x M, divided by the resulting w.
inline Point3D iTransformPoint(const Point3D& p, const Matrix4x4& m) {
    // The point enters with w = 1 so that row 3 moves it. With a last column of (0, 0, 0, 1) the
    // resulting w is 1 and the division changes nothing; with (0, 0, 0, 2) each coordinate is
    // halved. The matrix must not take the point to w = 0.
    const RationalPoint4D h = iProduct4(p.x, p.y, p.z, 1.0f, m);
    return {h.x / h.w, h.y / h.w, h.z / h.w};
}

// (x, y, 1) x M, divided by the resulting w; for Point2D and Param2D alike.
template <class T> T* iTransform2D(const T* point, const Matrix3x3* matrix, T* result) {
    const auto p = iLoad(point);
    const auto& v = matrix->value;
    // Row 2 is added unscaled because the third component is taken as 1. With row 2 = (5, 7, 1)
    // under an identity block, (1, 2) gives x = 6, y = 9, w = 1. All three are finished before
    // iStore runs, so result may be the same record as point.
    const TVxFloat32 x = p[0] * v[0][0] + p[1] * v[1][0] + v[2][0];
    const TVxFloat32 y = p[0] * v[0][1] + p[1] * v[1][1] + v[2][1];
    const TVxFloat32 w = p[0] * v[0][2] + p[1] * v[1][2] + v[2][2];
    return iStore(result, iComponents<T>{x / w, y / w});
}

// Each element is read whole before its result is written, so the arrays
// may be one and the same; the matrix is copied so that no store can alter it.
template <class In, class Out, class M, class Op>
TVxStatus iTransformArray(const In* points, const M* matrix, Out* results, TVxUns32 count, TVxUns32 inStride,
                          TVxUns32 outStride, Op op) {
    const M m = *matrix;
    const char* in = reinterpret_cast<const char*>(points);
    char* out = reinterpret_cast<char*>(results);
    // The steps are added to char pointers, so they count bytes, and input and output may be
    // spaced differently. For an in-place call the two must be equal and no smaller than an output
    // record, or a store could reach an element not yet read.
    const TVxUns32 inStep = iWordStride(inStride);
    const TVxUns32 outStep = iWordStride(outStride);
    for (TVxUns32 i = 0; i < count; ++i, in += inStep, out += outStep) {
        const In point = *reinterpret_cast<const In*>(in);
        *reinterpret_cast<Out*>(out) = op(point, m);
    }
    return kVxSuccess;
}

} // namespace

// Uses only the upper-left 3x3 block: a direction has no position, so row 3 (the translation) is
// left out and nothing is divided by w. A pure translation returns the vector unchanged. Result
// may be the same record as vector.
Vector3D* EiVector3D_Transform(const Vector3D* vector, const Matrix4x4* matrix, Vector3D* result) {
    const Vector3D a = *vector;
    const auto& v = matrix->value;
    *result = {a.x * v[0][0] + a.y * v[1][0] + a.z * v[2][0], a.x * v[0][1] + a.y * v[1][1] + a.z * v[2][1],
               a.x * v[0][2] + a.y * v[1][2] + a.z * v[2][2]};
    return result;
}

Point3D* EiPoint3D_Transform(const Point3D* point, const Matrix4x4* matrix, Point3D* result) {
    *result = iTransformPoint(*point, *matrix);
    return result;
}

// Takes w from the point and leaves the product undivided, unlike EiPoint3D_Transform;
// EiRationalPoint4D_To3D is the step that goes back to three coordinates.
RationalPoint4D* EiRationalPoint4D_Transform(const RationalPoint4D* point, const Matrix4x4* matrix,
                                             RationalPoint4D* result) {
    *result = iProduct4(point->x, point->y, point->z, point->w, *matrix);
    return result;
}

void EiRationalPoint4D_TransformCopy(const RationalPoint4D* point, const Matrix4x4* matrix,
                                     RationalPoint4D* result) {
    EiRationalPoint4D_Transform(point, matrix, result);
}

TVxStatus EiPoint3D_To3DTransformArray(const Point3D* points, const Matrix4x4* matrix, Point3D* results,
                                       TVxUns32 count, TVxUns32 inStride, TVxUns32 outStride) {
    return iTransformArray(points, matrix, results, count, inStride, outStride, iTransformPoint);
}

// Keeps the w that EiPoint3D_To3DTransformArray divides away, so a point that lands on w = 0 can
// still be represented. outStride has to leave room for four floats per result, not three.
TVxStatus EiPoint3D_To4DTransformArray(const Point3D* points, const Matrix4x4* matrix,
                                       RationalPoint4D* results, TVxUns32 count, TVxUns32 inStride,
                                       TVxUns32 outStride) {
    return iTransformArray(
        points, matrix, results, count, inStride, outStride,
        [](const Point3D& p, const Matrix4x4& m) { return iProduct4(p.x, p.y, p.z, 1.0f, m); });
}

// Multiplies by the matrix exactly as given and then rescales to length 1. No inverse or transpose
// is formed here, so a caller whose transform scales unevenly must pass a matrix already prepared
// for normals. The matrix comes first in this signature, before the input array.
void EiNormal_TransformArray(const Matrix3x3* matrix, const Vector3D* normals, Vector3D* results,
                             TVxUns32 count, TVxUns32 inStride, TVxUns32 outStride) {
    iTransformArray(normals, matrix, results, count, inStride, outStride,
                    [](const Vector3D& n, const Matrix3x3& m) {
                        const auto& v = m.value;
                        const Vector3D t = {n.x * v[0][0] + n.y * v[1][0] + n.z * v[2][0],
                                            n.x * v[0][1] + n.y * v[1][1] + n.z * v[2][1],
                                            n.x * v[0][2] + n.y * v[1][2] + n.z * v[2][2]};
                        // Dividing once and multiplying three times gives the unit vector: t = (3,
                        // 0, 4) has length 5 and becomes (0.6, 0, 0.8).
                        const TVxFloat32 inverseLength = 1.0f / std::sqrt(t.x * t.x + t.y * t.y + t.z * t.z);
                        return Vector3D{t.x * inverseLength, t.y * inverseLength, t.z * inverseLength};
                    });
}

// Row 2 and column 2 of the matrix are ignored, so a 2D direction is turned and scaled but not
// moved, whereas VxPoint2D_Transform adds row 2 and divides by w.
VX_API Vector2D* VxVector2D_Transform(const Vector2D* vector, const Matrix3x3* matrix, Vector2D* result) {
    const Vector2D a = *vector;
    const auto& v = matrix->value;
    *result = {a.x * v[0][0] + a.y * v[1][0], a.x * v[0][1] + a.y * v[1][1]};
    return result;
}

VX_API Point2D* VxPoint2D_Transform(const Point2D* point, const Matrix3x3* matrix, Point2D* result) {
    return iTransform2D(point, matrix, result);
}

VX_API Param2D* VxParam2D_Transform(const Param2D* param, const Matrix3x3* matrix, Param2D* result) {
    return iTransform2D(param, matrix, result);
}

VX_API Vector3D* VxVector3D_Transform(const Vector3D* vector, const Matrix4x4* matrix, Vector3D* result) {
    return EiVector3D_Transform(vector, matrix, result);
}

VX_API Point3D* VxPoint3D_Transform(const Point3D* point, const Matrix4x4* matrix, Point3D* result) {
    return EiPoint3D_Transform(point, matrix, result);
}

VX_API RationalPoint4D* VxRationalPoint4D_Transform(const RationalPoint4D* point, const Matrix4x4* matrix,
                                                    RationalPoint4D* result) {
    return EiRationalPoint4D_Transform(point, matrix, result);
}

VX_API TVxStatus VxPoint3D_To3DTransformArray(const Point3D* points, const Matrix4x4* matrix,
                                              Point3D* results, TVxUns32 count, TVxUns32 inStride,
                                              TVxUns32 outStride) {
    return EiPoint3D_To3DTransformArray(points, matrix, results, count, inStride, outStride);
}

VX_API TVxStatus VxPoint3D_To4DTransformArray(const Point3D* points, const Matrix4x4* matrix,
                                              RationalPoint4D* results, TVxUns32 count, TVxUns32 inStride,
                                              TVxUns32 outStride) {
    return EiPoint3D_To4DTransformArray(points, matrix, results, count, inStride, outStride);
}

// Feeds each point's own w into the product, where the Point3D arrays use 1. Elements with w = 0
// therefore ignore the translation row.
VX_API TVxStatus VxRationalPoint4D_To4DTransformArray(const RationalPoint4D* points, const Matrix4x4* matrix,
                                                      RationalPoint4D* results, TVxUns32 count,
                                                      TVxUns32 inStride, TVxUns32 outStride) {
    return iTransformArray(
        points, matrix, results, count, inStride, outStride,
        [](const RationalPoint4D& p, const Matrix4x4& m) { return iProduct4(p.x, p.y, p.z, p.w, m); });
}
