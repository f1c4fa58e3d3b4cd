// Value types of the Vexel 3D scene library and their mathematics: points,
// vectors, colours, matrices, quaternions, bounding boxes and spheres.
//
// Every component is a 32-bit float and angles are in radians. Matrices are
// row-major and transform row vectors: p' = p x M, the translation of an
// affine 4x4 in row 3, "A then B" is A x B.
//
// These functions work on records the caller owns, allocate nothing and run
// no entry guard: they may be called before VxInitialize and after VxExit.
// Inputs come by pointer; the result is written into the last record and
// that pointer is returned. The output may be one of the inputs unless a
// function says otherwise. Array strides are in bytes and are used rounded
// down to a multiple of 4.
#pragma once

#include "lib3d/core/Vx.h"

// ---------------------------------------------------------------------------
// Records

typedef struct Point2D {
    TVxFloat32 x, y;
} Point2D;
typedef struct Param2D {
    TVxFloat32 u, v;
} Param2D;
typedef struct Point3D {
    TVxFloat32 x, y, z;
} Point3D;
typedef struct RationalPoint3D {
    TVxFloat32 x, y, w;
} RationalPoint3D;
typedef struct RationalPoint4D {
    TVxFloat32 x, y, z, w;
} RationalPoint4D;
typedef struct Vector2D {
    TVxFloat32 x, y;
} Vector2D;
typedef struct Vector3D {
    TVxFloat32 x, y, z;
} Vector3D;
// Distance from the origin and angle from the +x axis.
typedef struct PolarPoint {
    TVxFloat32 r, theta;
} PolarPoint;
// Distance from the origin, angle in the xy plane from +x, angle from +z.
typedef struct SphericalPoint {
    TVxFloat32 rho, theta, phi;
} SphericalPoint;
typedef struct ColorRGB {
    TVxFloat32 r, g, b;
} ColorRGB;
typedef struct ColorARGB {
    TVxFloat32 a, r, g, b;
} ColorARGB;
// value[row][column].
typedef struct Matrix3x3 {
    TVxFloat32 value[3][3];
} Matrix3x3;
typedef struct Matrix4x4 {
    TVxFloat32 value[4][4];
} Matrix4x4;
// Scalar part first; a turn by angle t about the unit axis a is
// (cos t/2, a sin t/2).
typedef struct Quaternion {
    TVxFloat32 w, x, y, z;
} Quaternion;
// An empty bound (isEmpty non-zero) contains nothing; its other fields are
// meaningless.
typedef struct BoundingBox {
    Point3D min;
    Point3D max;
    TVxBoolean isEmpty;
} BoundingBox;
typedef struct BoundingSphere {
    Point3D origin;
    TVxFloat32 radius;
    TVxBoolean isEmpty;
} BoundingSphere;
// The plane a x + b y + c z + d = 0 with the unit normal (a, b, c).
typedef struct TVxPlaneEquation {
    Vector3D normal;
    TVxFloat32 constant;
} TVxPlaneEquation;

static_assert(sizeof(Point2D) == 8 && offsetof(Point2D, y) == 4, "fixed layout");
static_assert(sizeof(Param2D) == 8 && offsetof(Param2D, v) == 4, "fixed layout");
static_assert(sizeof(Point3D) == 12 && offsetof(Point3D, y) == 4 && offsetof(Point3D, z) == 8,
              "fixed layout");
static_assert(sizeof(RationalPoint3D) == 12 && offsetof(RationalPoint3D, w) == 8, "fixed layout");
static_assert(sizeof(RationalPoint4D) == 16 && offsetof(RationalPoint4D, z) == 8 &&
                  offsetof(RationalPoint4D, w) == 12,
              "fixed layout");
static_assert(sizeof(Vector2D) == 8 && offsetof(Vector2D, y) == 4, "fixed layout");
static_assert(sizeof(Vector3D) == 12 && offsetof(Vector3D, y) == 4 && offsetof(Vector3D, z) == 8,
              "fixed layout");
static_assert(sizeof(PolarPoint) == 8 && offsetof(PolarPoint, theta) == 4, "fixed layout");
static_assert(sizeof(SphericalPoint) == 12 && offsetof(SphericalPoint, theta) == 4 &&
                  offsetof(SphericalPoint, phi) == 8,
              "fixed layout");
static_assert(sizeof(ColorRGB) == 12 && offsetof(ColorRGB, g) == 4 && offsetof(ColorRGB, b) == 8,
              "fixed layout");
static_assert(sizeof(ColorARGB) == 16 && offsetof(ColorARGB, r) == 4 && offsetof(ColorARGB, b) == 12,
              "fixed layout");
static_assert(sizeof(Matrix3x3) == 36, "fixed layout");
static_assert(sizeof(Matrix4x4) == 64, "fixed layout");
static_assert(sizeof(Quaternion) == 16 && offsetof(Quaternion, x) == 4 && offsetof(Quaternion, z) == 12,
              "fixed layout");
static_assert(sizeof(BoundingBox) == 28 && offsetof(BoundingBox, max) == 12 &&
                  offsetof(BoundingBox, isEmpty) == 24,
              "fixed layout");
static_assert(sizeof(BoundingSphere) == 20 && offsetof(BoundingSphere, radius) == 12 &&
                  offsetof(BoundingSphere, isEmpty) == 16,
              "fixed layout");
static_assert(sizeof(TVxPlaneEquation) == 16 && offsetof(TVxPlaneEquation, constant) == 12, "fixed layout");

// Headers whose records hold these types (such as the geometry data records)
// test this: Vx.h, read from the top of this file, reaches them before the
// records above exist.
#define VX_MATH_RECORDS_DEFINED 1

// ---------------------------------------------------------------------------
// Setting: the arguments are stored in field order.

VX_API Point2D* VxPoint2D_Set(Point2D* point, TVxFloat32 x, TVxFloat32 y);
VX_API Param2D* VxParam2D_Set(Param2D* param, TVxFloat32 u, TVxFloat32 v);
VX_API Point3D* VxPoint3D_Set(Point3D* point, TVxFloat32 x, TVxFloat32 y, TVxFloat32 z);
VX_API RationalPoint3D* VxRationalPoint3D_Set(RationalPoint3D* point, TVxFloat32 x, TVxFloat32 y,
                                              TVxFloat32 w);
VX_API RationalPoint4D* VxRationalPoint4D_Set(RationalPoint4D* point, TVxFloat32 x, TVxFloat32 y,
                                              TVxFloat32 z, TVxFloat32 w);
VX_API Vector2D* VxVector2D_Set(Vector2D* vector, TVxFloat32 x, TVxFloat32 y);
VX_API Vector3D* VxVector3D_Set(Vector3D* vector, TVxFloat32 x, TVxFloat32 y, TVxFloat32 z);
VX_API PolarPoint* VxPolarPoint_Set(PolarPoint* point, TVxFloat32 r, TVxFloat32 theta);
VX_API SphericalPoint* VxSphericalPoint_Set(SphericalPoint* point, TVxFloat32 rho, TVxFloat32 theta,
                                            TVxFloat32 phi);
VX_API ColorRGB* VxColorRGB_Set(ColorRGB* color, TVxFloat32 r, TVxFloat32 g, TVxFloat32 b);
VX_API ColorARGB* VxColorARGB_Set(ColorARGB* color, TVxFloat32 a, TVxFloat32 r, TVxFloat32 g, TVxFloat32 b);

// ---------------------------------------------------------------------------
// Conversions

// (x, y, 1)
VX_API RationalPoint3D* VxPoint2D_To3D(const Point2D* point, RationalPoint3D* result);
VX_API Vector3D* VxVector2D_To3D(const Vector2D* vector, Vector3D* result);
// (x/w, y/w)
VX_API Point2D* VxRationalPoint3D_To2D(const RationalPoint3D* point, Point2D* result);
// (x/z, y/z)
VX_API Vector2D* VxVector3D_To2D(const Vector3D* vector, Vector2D* result);
// (x, y, z, 1)
VX_API RationalPoint4D* VxPoint3D_To4D(const Point3D* point, RationalPoint4D* result);
// (x, y, z) times 1/w
VX_API Point3D* VxRationalPoint4D_To3D(const RationalPoint4D* point, Point3D* result);

// ---------------------------------------------------------------------------
// Arithmetic, component by component

VX_API Vector2D* VxPoint2D_Subtract(const Point2D* p1, const Point2D* p2, Vector2D* result);
VX_API Vector2D* VxParam2D_Subtract(const Param2D* p1, const Param2D* p2, Vector2D* result);
VX_API Vector3D* VxPoint3D_Subtract(const Point3D* p1, const Point3D* p2, Vector3D* result);
VX_API Point2D* VxPoint2D_Vector2D_Add(const Point2D* point, const Vector2D* vector, Point2D* result);
VX_API Param2D* VxParam2D_Vector2D_Add(const Param2D* param, const Vector2D* vector, Param2D* result);
VX_API Point3D* VxPoint3D_Vector3D_Add(const Point3D* point, const Vector3D* vector, Point3D* result);
VX_API Point2D* VxPoint2D_Vector2D_Subtract(const Point2D* point, const Vector2D* vector, Point2D* result);
VX_API Param2D* VxParam2D_Vector2D_Subtract(const Param2D* param, const Vector2D* vector, Param2D* result);
VX_API Point3D* VxPoint3D_Vector3D_Subtract(const Point3D* point, const Vector3D* vector, Point3D* result);
VX_API Vector2D* VxVector2D_Add(const Vector2D* v1, const Vector2D* v2, Vector2D* result);
VX_API Vector3D* VxVector3D_Add(const Vector3D* v1, const Vector3D* v2, Vector3D* result);
VX_API Vector2D* VxVector2D_Subtract(const Vector2D* v1, const Vector2D* v2, Vector2D* result);
VX_API Vector3D* VxVector3D_Subtract(const Vector3D* v1, const Vector3D* v2, Vector3D* result);
VX_API Vector2D* VxVector2D_Scale(const Vector2D* vector, TVxFloat32 scalar, Vector2D* result);
VX_API Vector3D* VxVector3D_Scale(const Vector3D* vector, TVxFloat32 scalar, Vector3D* result);
VX_API Vector2D* VxVector2D_Negate(const Vector2D* vector, Vector2D* result);
VX_API Vector3D* VxVector3D_Negate(const Vector3D* vector, Vector3D* result);

// ---------------------------------------------------------------------------
// Measures and products

VX_API TVxFloat32 VxPoint2D_Distance(const Point2D* p1, const Point2D* p2);
VX_API TVxFloat32 VxPoint2D_DistanceSquared(const Point2D* p1, const Point2D* p2);
VX_API TVxFloat32 VxParam2D_Distance(const Param2D* p1, const Param2D* p2);
VX_API TVxFloat32 VxParam2D_DistanceSquared(const Param2D* p1, const Param2D* p2);
VX_API TVxFloat32 VxPoint3D_Distance(const Point3D* p1, const Point3D* p2);
VX_API TVxFloat32 VxPoint3D_DistanceSquared(const Point3D* p1, const Point3D* p2);
// The rational forms measure over every field, w included, without dividing.
VX_API TVxFloat32 VxRationalPoint3D_Distance(const RationalPoint3D* p1, const RationalPoint3D* p2);
VX_API TVxFloat32 VxRationalPoint3D_DistanceSquared(const RationalPoint3D* p1, const RationalPoint3D* p2);
VX_API TVxFloat32 VxRationalPoint4D_Distance(const RationalPoint4D* p1, const RationalPoint4D* p2);
VX_API TVxFloat32 VxRationalPoint4D_DistanceSquared(const RationalPoint4D* p1, const RationalPoint4D* p2);
VX_API TVxFloat32 VxVector2D_Length(const Vector2D* vector);
VX_API TVxFloat32 VxVector3D_Length(const Vector3D* vector);
VX_API TVxFloat32 VxVector2D_Dot(const Vector2D* v1, const Vector2D* v2);
VX_API TVxFloat32 VxVector3D_Dot(const Vector3D* v1, const Vector3D* v2);
// v1.x v2.y - v1.y v2.x
VX_API TVxFloat32 VxVector2D_Cross(const Vector2D* v1, const Vector2D* v2);
VX_API Vector3D* VxVector3D_Cross(const Vector3D* v1, const Vector3D* v2, Vector3D* result);
// (p2 - p1) x (p3 - p2): the unnormalised normal of the triangle p1 p2 p3.
VX_API Vector3D* VxPoint3D_CrossProductTri(const Point3D* p1, const Point3D* p2, const Point3D* p3,
                                           Vector3D* result);

// ---------------------------------------------------------------------------
// Ratios and weighted sums

// (r1 p1 + r2 p2) / (r1 + r2), field by field.
VX_API Point2D* VxPoint2D_RRatio(const Point2D* p1, const Point2D* p2, TVxFloat32 r1, TVxFloat32 r2,
                                 Point2D* result);
VX_API Param2D* VxParam2D_RRatio(const Param2D* p1, const Param2D* p2, TVxFloat32 r1, TVxFloat32 r2,
                                 Param2D* result);
VX_API Point3D* VxPoint3D_RRatio(const Point3D* p1, const Point3D* p2, TVxFloat32 r1, TVxFloat32 r2,
                                 Point3D* result);
VX_API RationalPoint4D* VxRationalPoint4D_RRatio(const RationalPoint4D* p1, const RationalPoint4D* p2,
                                                 TVxFloat32 r1, TVxFloat32 r2, RationalPoint4D* result);
// The weighted sum of `count` consecutive records; weights whose sum is not
// within 0.0001 of 1 are divided by their sum. No records give all zeros.
VX_API Point2D* VxPoint2D_AffineComb(const Point2D* points, const TVxFloat32* weights, TVxUns32 count,
                                     Point2D* result);
VX_API Param2D* VxParam2D_AffineComb(const Param2D* params, const TVxFloat32* weights, TVxUns32 count,
                                     Param2D* result);
VX_API RationalPoint3D* VxRationalPoint3D_AffineComb(const RationalPoint3D* points, const TVxFloat32* weights,
                                                     TVxUns32 count, RationalPoint3D* result);
VX_API Point3D* VxPoint3D_AffineComb(const Point3D* points, const TVxFloat32* weights, TVxUns32 count,
                                     Point3D* result);
VX_API RationalPoint4D* VxRationalPoint4D_AffineComb(const RationalPoint4D* points, const TVxFloat32* weights,
                                                     TVxUns32 count, RationalPoint4D* result);

// ---------------------------------------------------------------------------
// Normalising: null when the vector is shorter than 2^-23 (the result then
// holds a copy of the vector).

VX_API Vector2D* VxVector2D_Normalize(const Vector2D* vector, Vector2D* result);
VX_API Vector3D* VxVector3D_Normalize(const Vector3D* vector, Vector3D* result);

// ---------------------------------------------------------------------------
// Transforms by a matrix. Vectors use the upper-left 2x2 or 3x3 only; points
// are extended by w = 1 and divided by the resulting w (which is not tested
// for zero).

VX_API Vector2D* VxVector2D_Transform(const Vector2D* vector, const Matrix3x3* matrix, Vector2D* result);
VX_API Point2D* VxPoint2D_Transform(const Point2D* point, const Matrix3x3* matrix, Point2D* result);
VX_API Param2D* VxParam2D_Transform(const Param2D* param, const Matrix3x3* matrix, Param2D* result);
VX_API Vector3D* VxVector3D_Transform(const Vector3D* vector, const Matrix4x4* matrix, Vector3D* result);
VX_API Point3D* VxPoint3D_Transform(const Point3D* point, const Matrix4x4* matrix, Point3D* result);
VX_API RationalPoint4D* VxRationalPoint4D_Transform(const RationalPoint4D* point, const Matrix4x4* matrix,
                                                    RationalPoint4D* result);

// Array transforms; each returns 1. The 3D-to-3D and 4D-to-4D forms may work
// in place.
VX_API TVxStatus VxPoint3D_To3DTransformArray(const Point3D* points, const Matrix4x4* matrix,
                                              Point3D* results, TVxUns32 count, TVxUns32 inStride,
                                              TVxUns32 outStride);
// (x, y, z, 1) x M, without division.
VX_API TVxStatus VxPoint3D_To4DTransformArray(const Point3D* points, const Matrix4x4* matrix,
                                              RationalPoint4D* results, TVxUns32 count, TVxUns32 inStride,
                                              TVxUns32 outStride);
VX_API TVxStatus VxRationalPoint4D_To4DTransformArray(const RationalPoint4D* points, const Matrix4x4* matrix,
                                                      RationalPoint4D* results, TVxUns32 count,
                                                      TVxUns32 inStride, TVxUns32 outStride);

// ---------------------------------------------------------------------------
// Polar and spherical coordinates. Angles come out in [0, 2 pi] (theta) and
// [0, pi] (phi). The polar conversions need separate input and output.

VX_API PolarPoint* VxPoint2D_ToPolar(const Point2D* point, PolarPoint* result);
VX_API Point2D* VxPolarPoint_ToPoint2D(const PolarPoint* polar, Point2D* result);
VX_API SphericalPoint* VxPoint3D_ToSpherical(const Point3D* point, SphericalPoint* result);
VX_API Point3D* VxSphericalPoint_ToPoint3D(const SphericalPoint* spherical, Point3D* result);

// ---------------------------------------------------------------------------
// Colours

VX_API ColorRGB* VxColorRGB_Add(const ColorRGB* c1, const ColorRGB* c2, ColorRGB* result);
VX_API ColorRGB* VxColorRGB_Subtract(const ColorRGB* c1, const ColorRGB* c2, ColorRGB* result);
VX_API ColorRGB* VxColorRGB_Scale(const ColorRGB* color, TVxFloat32 scale, ColorRGB* result);
// Each channel into [0, 1]; a NaN channel becomes 0.
VX_API ColorRGB* VxColorRGB_Clamp(const ColorRGB* color, ColorRGB* result);
// c1 + (c2 - c1) t, t not clamped.
VX_API ColorRGB* VxColorRGB_Lerp(const ColorRGB* c1, const ColorRGB* c2, TVxFloat32 t, ColorRGB* result);
// accumulator += color; returns the accumulator.
VX_API ColorRGB* VxColorRGB_Accumulate(const ColorRGB* color, ColorRGB* accumulator);
// (77 r + 151 g + 28 b) / 256 through `luminance`, which is returned.
VX_API TVxFloat32* VxColorRGB_Luminance(const ColorRGB* color, TVxFloat32* luminance);

// ---------------------------------------------------------------------------
// Matrices

// Copy, source and result may overlap.
VX_API Matrix3x3* VxMatrix3x3_Copy(const Matrix3x3* matrix, Matrix3x3* result);
VX_API Matrix4x4* VxMatrix4x4_Copy(const Matrix4x4* matrix, Matrix4x4* result);
VX_API Matrix3x3* VxMatrix3x3_SetIdentity(Matrix3x3* matrix);
VX_API Matrix4x4* VxMatrix4x4_SetIdentity(Matrix4x4* matrix);
VX_API Matrix3x3* VxMatrix3x3_Transpose(const Matrix3x3* matrix, Matrix3x3* result);
VX_API Matrix4x4* VxMatrix4x4_Transpose(const Matrix4x4* matrix, Matrix4x4* result);
// The inverse, or null after warning -28273 (non-invertible matrix) with the
// result left untouched.
VX_API Matrix3x3* VxMatrix3x3_Invert(const Matrix3x3* matrix, Matrix3x3* result);
VX_API Matrix4x4* VxMatrix4x4_Invert(const Matrix4x4* matrix, Matrix4x4* result);
// The classical adjoint: M x adj(M) = det(M) I.
VX_API Matrix3x3* VxMatrix3x3_Adjoint(const Matrix3x3* matrix, Matrix3x3* result);
// a x b
VX_API Matrix3x3* VxMatrix3x3_Multiply(const Matrix3x3* a, const Matrix3x3* b, Matrix3x3* result);
VX_API Matrix4x4* VxMatrix4x4_Multiply(const Matrix4x4* a, const Matrix4x4* b, Matrix4x4* result);

// Builders for 2D points: translation in row 2.
VX_API Matrix3x3* VxMatrix3x3_SetTranslate(Matrix3x3* matrix, TVxFloat32 xTrans, TVxFloat32 yTrans);
VX_API Matrix3x3* VxMatrix3x3_SetScale(Matrix3x3* matrix, TVxFloat32 xScale, TVxFloat32 yScale);
VX_API Matrix3x3* VxMatrix3x3_SetRotateAboutPoint(Matrix3x3* matrix, const Point2D* origin, TVxFloat32 angle);

// Builders for 3D points. A positive angle turns +y towards +z (about x),
// +z towards +x (about y) and +x towards +y (about z).
VX_API Matrix4x4* VxMatrix4x4_SetTranslate(Matrix4x4* matrix, TVxFloat32 xTrans, TVxFloat32 yTrans,
                                           TVxFloat32 zTrans);
VX_API Matrix4x4* VxMatrix4x4_SetScale(Matrix4x4* matrix, TVxFloat32 xScale, TVxFloat32 yScale,
                                       TVxFloat32 zScale);
VX_API Matrix4x4* VxMatrix4x4_SetRotate_X(Matrix4x4* matrix, TVxFloat32 angle);
VX_API Matrix4x4* VxMatrix4x4_SetRotate_Y(Matrix4x4* matrix, TVxFloat32 angle);
VX_API Matrix4x4* VxMatrix4x4_SetRotate_Z(Matrix4x4* matrix, TVxFloat32 angle);
// About x first, then y, then z.
VX_API Matrix4x4* VxMatrix4x4_SetRotate_XYZ(Matrix4x4* matrix, TVxFloat32 xAngle, TVxFloat32 yAngle,
                                            TVxFloat32 zAngle);
VX_API Matrix4x4* VxMatrix4x4_SetRotateAboutPoint(Matrix4x4* matrix, const Point3D* origin, TVxFloat32 xAngle,
                                                  TVxFloat32 yAngle, TVxFloat32 zAngle);
// The axis is used as given, not normalised (a longer axis also scales).
VX_API Matrix4x4* VxMatrix4x4_SetRotateAboutAxis(Matrix4x4* matrix, const Point3D* origin,
                                                 const Vector3D* axis, TVxFloat32 angle);
// The turn taking the unit vector v1 to the unit vector v2.
VX_API Matrix4x4* VxMatrix4x4_SetRotateVectorToVector(Matrix4x4* matrix, const Vector3D* v1,
                                                      const Vector3D* v2);
// The matrix of the quaternion as it stands (a non-unit one also scales).
VX_API Matrix4x4* VxMatrix4x4_SetQuaternion(Matrix4x4* matrix, const Quaternion* quaternion);

VX_API TVxFloat32 VxMatrix3x3_Determinant(const Matrix3x3* matrix);
// 0 after error -28480 (value not computable) for a singular matrix.
VX_API TVxFloat32 VxMatrix4x4_Determinant(const Matrix4x4* matrix);

// ---------------------------------------------------------------------------
// Quaternions

VX_API Quaternion* VxQuaternion_Set(Quaternion* quaternion, TVxFloat32 w, TVxFloat32 x, TVxFloat32 y,
                                    TVxFloat32 z);
VX_API Quaternion* VxQuaternion_SetIdentity(Quaternion* quaternion);
VX_API Quaternion* VxQuaternion_Copy(const Quaternion* quaternion, Quaternion* result);
// 1 within 2^-23 of (1, 0, 0, 0) or (-1, 0, 0, 0).
VX_API TVxBoolean VxQuaternion_IsIdentity(const Quaternion* quaternion);
// The conjugate (w, -x, -y, -z), not divided by the squared length.
VX_API Quaternion* VxQuaternion_Invert(const Quaternion* quaternion, Quaternion* result);
// Unit length; an all-zero quaternion posts warning -28272 and the source
// pointer is returned with the result untouched.
VX_API Quaternion* VxQuaternion_Normalize(const Quaternion* quaternion, Quaternion* result);
VX_API TVxFloat32 VxQuaternion_Dot(const Quaternion* q1, const Quaternion* q2);
// The rotation q1 followed by q2 (the Hamilton product q2 q1).
VX_API Quaternion* VxQuaternion_Multiply(const Quaternion* q1, const Quaternion* q2, Quaternion* result);
// The axis is used as given, not normalised.
VX_API Quaternion* VxQuaternion_SetRotateAboutAxis(Quaternion* quaternion, const Vector3D* axis,
                                                   TVxFloat32 angle);
VX_API Quaternion* VxQuaternion_SetRotateX(Quaternion* quaternion, TVxFloat32 angle);
VX_API Quaternion* VxQuaternion_SetRotateY(Quaternion* quaternion, TVxFloat32 angle);
VX_API Quaternion* VxQuaternion_SetRotateZ(Quaternion* quaternion, TVxFloat32 angle);
VX_API Quaternion* VxQuaternion_SetRotate_X(Quaternion* quaternion, TVxFloat32 angle);
VX_API Quaternion* VxQuaternion_SetRotate_Y(Quaternion* quaternion, TVxFloat32 angle);
VX_API Quaternion* VxQuaternion_SetRotate_Z(Quaternion* quaternion, TVxFloat32 angle);
// About x, then y, then z.
VX_API Quaternion* VxQuaternion_SetRotateXYZ(Quaternion* quaternion, TVxFloat32 xAngle, TVxFloat32 yAngle,
                                             TVxFloat32 zAngle);
// The same; a null quaternion posts error -28481 and gives null.
VX_API Quaternion* VxQuaternion_SetRotate_XYZ(Quaternion* quaternion, TVxFloat32 xAngle, TVxFloat32 yAngle,
                                              TVxFloat32 zAngle);
// The rotation part of the matrix (its columns normalised first), or null
// after error -28475 (a zero-length column) or -28500 (no unit quaternion).
VX_API Quaternion* VxQuaternion_SetMatrix(Quaternion* quaternion, const Matrix4x4* matrix);
// The turn taking the unit vector v1 to the unit vector v2.
VX_API Quaternion* VxQuaternion_SetRotateVectorToVector(Quaternion* quaternion, const Vector3D* v1,
                                                        const Vector3D* v2);
// q1 or -q1, whichever lies on q2's side.
VX_API Quaternion* VxQuaternion_MatchReflection(const Quaternion* q1, const Quaternion* q2,
                                                Quaternion* result);
// Component blend, then normalised; no sign matching.
VX_API Quaternion* VxQuaternion_InterpolateFast(const Quaternion* q1, const Quaternion* q2, TVxFloat32 t,
                                                Quaternion* result);
// Spherical interpolation; no sign matching.
VX_API Quaternion* VxQuaternion_InterpolateLinear(const Quaternion* q1, const Quaternion* q2, TVxFloat32 t,
                                                  Quaternion* result);
// q (0, v) conj(q); a non-unit q also scales by its squared length.
VX_API Vector3D* VxVector3D_TransformQuaternion(const Vector3D* vector, const Quaternion* quaternion,
                                                Vector3D* result);
VX_API Point3D* VxPoint3D_TransformQuaternion(const Point3D* point, const Quaternion* quaternion,
                                              Point3D* result);

// ---------------------------------------------------------------------------
// Bounding boxes and spheres

VX_API BoundingBox* VxBoundingBox_Copy(const BoundingBox* box, BoundingBox* result);
VX_API BoundingBox* VxBoundingBox_Set(BoundingBox* box, const Point3D* min, const Point3D* max,
                                      TVxBoolean isEmpty);
// The union of two empty boxes sets only the result's empty flag.
VX_API BoundingBox* VxBoundingBox_Union(const BoundingBox* b1, const BoundingBox* b2, BoundingBox* result);
VX_API BoundingBox* VxBoundingBox_UnionPoint3D(const BoundingBox* box, const Point3D* point,
                                               BoundingBox* result);
VX_API BoundingBox* VxBoundingBox_UnionRationalPoint4D(const BoundingBox* box, const RationalPoint4D* point,
                                                       BoundingBox* result);
// No points give an empty box.
VX_API BoundingBox* VxBoundingBox_SetFromPoints3D(BoundingBox* box, const Point3D* points, TVxUns32 count,
                                                  TVxUns32 stride);
VX_API BoundingBox* VxBoundingBox_SetFromRationalPoints4D(BoundingBox* box, const RationalPoint4D* points,
                                                          TVxUns32 count, TVxUns32 stride);

VX_API BoundingSphere* VxBoundingSphere_Copy(const BoundingSphere* sphere, BoundingSphere* result);
VX_API BoundingSphere* VxBoundingSphere_Set(BoundingSphere* sphere, const Point3D* origin, TVxFloat32 radius,
                                            TVxBoolean isEmpty);
VX_API BoundingSphere* VxBoundingSphere_Union(const BoundingSphere* s1, const BoundingSphere* s2,
                                              BoundingSphere* result);
VX_API BoundingSphere* VxBoundingSphere_UnionPoint3D(const BoundingSphere* sphere, const Point3D* point,
                                                     BoundingSphere* result);
VX_API BoundingSphere* VxBoundingSphere_UnionRationalPoint4D(const BoundingSphere* sphere,
                                                             const RationalPoint4D* point,
                                                             BoundingSphere* result);
// A sphere through the two points farthest apart, grown to hold the rest.
// No points give an empty sphere.
VX_API BoundingSphere* VxBoundingSphere_SetFromPoints3D(BoundingSphere* sphere, const Point3D* points,
                                                        TVxUns32 count, TVxUns32 stride);
VX_API BoundingSphere* VxBoundingSphere_SetFromRationalPoints4D(BoundingSphere* sphere,
                                                                const RationalPoint4D* points, TVxUns32 count,
                                                                TVxUns32 stride);

// The scene declarations of Vx.h hold these types: when this file is read
// first, they come in here.
#include "lib3d/core/VxScene.h"
// Controllers, controller states, trackers and the cursor tracker.
#include "lib3d/view/VxController.h"
