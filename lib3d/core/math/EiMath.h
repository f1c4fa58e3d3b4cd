// Internal forms of the value mathematics, for the library's own code. They
// take the same arguments and give the same results as their Vx namesakes;
// the ones without a Vx namesake are described here.
#pragma once

#include "lib3d/core/math/VxMath.h"

// ---------------------------------------------------------------------------
// Points, vectors and colours

Point2D* EiPoint2D_Set(Point2D* point, TVxFloat32 x, TVxFloat32 y);
Param2D* EiParam2D_Set(Param2D* param, TVxFloat32 u, TVxFloat32 v);
Point3D* EiPoint3D_Set(Point3D* point, TVxFloat32 x, TVxFloat32 y, TVxFloat32 z);
Vector2D* EiVector2D_Set(Vector2D* vector, TVxFloat32 x, TVxFloat32 y);
Vector3D* EiVector3D_Set(Vector3D* vector, TVxFloat32 x, TVxFloat32 y, TVxFloat32 z);
RationalPoint4D* EiRationalPoint4D_Set(RationalPoint4D* point, TVxFloat32 x, TVxFloat32 y, TVxFloat32 z,
                                       TVxFloat32 w);
ColorRGB* EiColorRGB_Set(ColorRGB* color, TVxFloat32 r, TVxFloat32 g, TVxFloat32 b);

RationalPoint4D* EiPoint3D_To4D(const Point3D* point, RationalPoint4D* result);
// (x, y, z, 1), without a returned value.
void EiPoint3D_ToRationalPoint4D(const Point3D* point, RationalPoint4D* result);
Point3D* EiRationalPoint4D_To3D(const RationalPoint4D* point, Point3D* result);

Vector2D* EiPoint2D_Subtract(const Point2D* p1, const Point2D* p2, Vector2D* result);
Vector3D* EiPoint3D_Subtract(const Point3D* p1, const Point3D* p2, Vector3D* result);
Point3D* EiPoint3D_Vector3D_Add(const Point3D* point, const Vector3D* vector, Point3D* result);
Vector3D* EiVector3D_Add(const Vector3D* v1, const Vector3D* v2, Vector3D* result);
Vector3D* EiVector3D_Subtract(const Vector3D* v1, const Vector3D* v2, Vector3D* result);
Vector3D* EiVector3D_Scale(const Vector3D* vector, TVxFloat32 scalar, Vector3D* result);
Vector3D* EiVector3D_Negate(const Vector3D* vector, Vector3D* result);

TVxFloat32 EiPoint2D_Distance(const Point2D* p1, const Point2D* p2);
TVxFloat32 EiPoint2D_DistanceSquared(const Point2D* p1, const Point2D* p2);
TVxFloat32 EiPoint3D_Distance(const Point3D* p1, const Point3D* p2);
TVxFloat32 EiPoint3D_DistanceSquared(const Point3D* p1, const Point3D* p2);
TVxFloat32 EiVector2D_Length(const Vector2D* vector);
TVxFloat32 EiVector3D_Length(const Vector3D* vector);
TVxFloat32 EiVector2D_Dot(const Vector2D* v1, const Vector2D* v2);
TVxFloat32 EiVector3D_Dot(const Vector3D* v1, const Vector3D* v2);
Vector3D* EiVector3D_Cross(const Vector3D* v1, const Vector3D* v2, Vector3D* result);
Vector3D* EiPoint3D_CrossProductTri(const Point3D* p1, const Point3D* p2, const Point3D* p3,
                                    Vector3D* result);

Point3D* EiPoint3D_RRatio(const Point3D* p1, const Point3D* p2, TVxFloat32 r1, TVxFloat32 r2,
                          Point3D* result);
Point3D* EiPoint3D_AffineComb(const Point3D* points, const TVxFloat32* weights, TVxUns32 count,
                              Point3D* result);

Vector3D* EiVector3D_Normalize(const Vector3D* vector, Vector3D* result);
// The same over all four fields x, y, z and w.
RationalPoint4D* EiVector4_Normalize(const RationalPoint4D* vector, RationalPoint4D* result);

Vector3D* EiVector3D_Transform(const Vector3D* vector, const Matrix4x4* matrix, Vector3D* result);
Point3D* EiPoint3D_Transform(const Point3D* point, const Matrix4x4* matrix, Point3D* result);
RationalPoint4D* EiRationalPoint4D_Transform(const RationalPoint4D* point, const Matrix4x4* matrix,
                                             RationalPoint4D* result);
// The 4D transform without a returned value; the point may be the result.
void EiRationalPoint4D_TransformCopy(const RationalPoint4D* point, const Matrix4x4* matrix,
                                     RationalPoint4D* result);
TVxStatus EiPoint3D_To3DTransformArray(const Point3D* points, const Matrix4x4* matrix, Point3D* results,
                                       TVxUns32 count, TVxUns32 inStride, TVxUns32 outStride);
TVxStatus EiPoint3D_To4DTransformArray(const Point3D* points, const Matrix4x4* matrix,
                                       RationalPoint4D* results, TVxUns32 count, TVxUns32 inStride,
                                       TVxUns32 outStride);
// Each normal n becomes n x M, scaled to unit length (a zero normal gives
// non-finite components).
void EiNormal_TransformArray(const Matrix3x3* matrix, const Vector3D* normals, Vector3D* results,
                             TVxUns32 count, TVxUns32 inStride, TVxUns32 outStride);

// x truncated toward zero.
TVxInt32 EiFloat_Truncate(TVxFloat32 x);
// x + 0.5 truncated toward zero: -1.3 gives 0, 2.5 gives 3.
TVxInt32 EiFloat_Round(TVxFloat32 x);
// a + (b - a) t
TVxFloat32 EiFloat_Lerp(TVxFloat32 a, TVxFloat32 b, TVxFloat32 t);

// ---------------------------------------------------------------------------
// Matrices

Matrix3x3* EiMatrix3x3_Copy(const Matrix3x3* matrix, Matrix3x3* result);
Matrix4x4* EiMatrix4x4_Copy(const Matrix4x4* matrix, Matrix4x4* result);
Matrix3x3* EiMatrix3x3_SetIdentity(Matrix3x3* matrix);
Matrix4x4* EiMatrix4x4_SetIdentity(Matrix4x4* matrix);
Matrix4x4* EiMatrix4x4_Transpose(const Matrix4x4* matrix, Matrix4x4* result);
Matrix3x3* EiMatrix3x3_Invert(const Matrix3x3* matrix, Matrix3x3* result);
Matrix4x4* EiMatrix4x4_Invert(const Matrix4x4* matrix, Matrix4x4* result);
Matrix4x4* EiMatrix4x4_Multiply(const Matrix4x4* a, const Matrix4x4* b, Matrix4x4* result);
TVxFloat32 EiMatrix3x3_Determinant(const Matrix3x3* matrix);
TVxFloat32 EiMatrix4x4_Determinant(const Matrix4x4* matrix);

// The Newell normal of the closed loop of `count` Point3D vertices `stride`
// bytes apart: not normalised, its length twice the loop's area, pointing
// where the loop runs counter-clockwise.
void EiPolygon_NewellNormal(TVxUns32 count, const Point3D* vertices, Vector3D* normal, TVxUns32 stride);
// The loop's plane with a unit normal: 1, or 0 for a degenerate loop (the
// normal then holds the raw Newell sums and the constant is untouched).
TVxStatus EiPolygon_PlaneEquation(TVxUns32 count, const Point3D* vertices, TVxPlaneEquation* plane,
                                  TVxUns32 stride);

// Rank-revealing elimination of a 3x3 in place: the rows in pivot order with
// their multipliers below each pivot and vanished pivots set to 0, the input
// row now in each row, the sign of the row exchanges and the rank (3 to 0).
// An entry counts as a pivot only when it reaches 0.00001 of its column's
// largest magnitude.
void EiMatrix3x3_Factor(Matrix3x3* matrix, TVxInt32 permutation[3], TVxFloat32* sign, TVxInt32* rank);
// For a matrix whose upper 3x3 has rank 2 (`factor` from EiMatrix3x3_Factor):
// the plane everything lands in, its normal facing the eye, and the local
// direction the matrix collapses (w = 1, or -1 when the flattened image is
// seen mirrored). The eye is `eyeDirection` when `orthographic`, else
// `eyePoint`. 0 after warning -28300 when the factor has fewer than two
// pivots, with neither output written.
TVxStatus EiMatrix_ComputeFlatLand(const Matrix4x4* matrix, const Matrix3x3* factor, TVxBoolean orthographic,
                                   const RationalPoint4D* eyeDirection, const RationalPoint4D* eyePoint,
                                   RationalPoint4D* collapsed, TVxPlaneEquation* plane);

// ---------------------------------------------------------------------------
// Quaternions

Quaternion* EiQuaternion_SetIdentity(Quaternion* quaternion);
Quaternion* EiQuaternion_Invert(const Quaternion* quaternion, Quaternion* result);
Quaternion* EiQuaternion_Normalize(const Quaternion* quaternion, Quaternion* result);
TVxFloat32 EiQuaternion_Dot(const Quaternion* q1, const Quaternion* q2);
// The Hamilton product in written order, q1 q2 (the reverse of
// VxQuaternion_Multiply); the result may be either input.
Quaternion* EiQuaternion_Multiply(const Quaternion* q1, const Quaternion* q2, Quaternion* result);
Quaternion* EiQuaternion_MatchReflection(const Quaternion* q1, const Quaternion* q2, Quaternion* result);
Quaternion* EiQuaternion_SetMatrix(Quaternion* quaternion, const Matrix4x4* matrix);

// ---------------------------------------------------------------------------
// Bounds

BoundingBox* EiBoundingBox_UnionPoint3D(const BoundingBox* box, const Point3D* point, BoundingBox* result);
