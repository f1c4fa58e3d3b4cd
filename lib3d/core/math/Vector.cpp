// Points and vectors: setting, converting, arithmetic, measures, weighted
// sums, normalising, and polar and spherical coordinates.
#include "lib3d/core/math/Components.h"
#include "lib3d/core/math/EiMath.h"

#include <cmath>
#include <cstdint>

namespace {

// Values go into the record in component order. A wrong number of them fails to compile, and the
// braces also reject a narrowing argument such as a double variable, so callers must pass
// TVxFloat32.
template <class T, class... Values> T* iSet(T* record, Values... values) {
    static_assert(sizeof...(Values) == kiComponentCount<T>);
    return iStore(record, iComponents<T>{values...});
}

// Applies op component by component. The operand types may differ, as in point plus vector, as
// long as they have as many components as the result; the check is on the count alone, not on what
// the types mean. The output is gathered in a local and stored last, so result may be either
// operand.
template <class R, class A, class B, class Op> R* iCombine(const A* a, const B* b, R* result, Op op) {
    static_assert(kiComponentCount<A> == kiComponentCount<R> && kiComponentCount<B> == kiComponentCount<R>);
    const auto x = iLoad(a);
    const auto y = iLoad(b);
    iComponents<R> out;
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = op(x[i], y[i]);
    }
    return iStore(result, out);
}

template <class R, class A, class B> R* iAdd(const A* a, const B* b, R* result) {
    return iCombine(a, b, result, [](TVxFloat32 p, TVxFloat32 q) { return p + q; });
}

// Order matters: b is taken from a, so subtracting two points gives the vector that leads from b
// to a. For a = (5, 5) and b = (2, 1) that is (3, 4).
template <class R, class A, class B> R* iSubtract(const A* a, const B* b, R* result) {
    return iCombine(a, b, result, [](TVxFloat32 p, TVxFloat32 q) { return p - q; });
}

template <class T> T* iScale(const T* record, TVxFloat32 scalar, T* result) {
    auto c = iLoad(record);
    for (TVxFloat32& value : c) {
        value *= scalar;
    }
    return iStore(result, c);
}

// Sums over every component the type has, so for a RationalPoint4D w takes part like x, y and z.
// (1, 2, 3) with (4, 5, 6) gives 4 + 10 + 18 = 32.
template <class T> TVxFloat32 iDot(const T* a, const T* b) {
    const auto x = iLoad(a);
    const auto y = iLoad(b);
    TVxFloat32 sum = 0.0f;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sum += x[i] * y[i];
    }
    return sum;
}

// Leaves out the square root, which is enough for comparing distances as long as the limit is
// squared too. (1, 2) and (4, 6) give 9 + 16 = 25, where iDistance gives 5.
template <class T> TVxFloat32 iDistanceSquared(const T* a, const T* b) {
    const auto x = iLoad(a);
    const auto y = iLoad(b);
    TVxFloat32 sum = 0.0f;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const TVxFloat32 d = x[i] - y[i];
        sum += d * d;
    }
    return sum;
}

template <class T> TVxFloat32 iDistance(const T* a, const T* b) {
    return std::sqrt(iDistanceSquared(a, b));
}

template <class T> TVxFloat32 iLength(const T* vector) {
    return std::sqrt(iDot(vector, vector));
}

// Scales by the reciprocal of the length. A vector shorter than kiMinimumLength has no dependable
// direction: it is copied to result unchanged and nullptr is returned. Callers therefore have to
// test the returned pointer, since result is filled in both cases and may hold a vector that is
// not of unit length.
template <class T> T* iNormalize(const T* vector, T* result) {
    const TVxFloat32 length = iLength(vector);
    if (length < kiMinimumLength) {
        iStore(result, iLoad(vector));
        return nullptr;
    }
    return iScale(vector, 1.0f / length, result);
}

// Blends the points by shares of r1 + r2, with r1 weighting p1 and r2 weighting p2, so a larger r2
// pulls the result towards p2. For r1 = 1 and r2 = 3 the shares are 0.25 and 0.75, and the
// coordinates 0 and 8 give 6. The two ratios must not add up to zero.
template <class T> T* iRRatio(const T* p1, const T* p2, TVxFloat32 r1, TVxFloat32 r2, T* result) {
    const TVxFloat32 sum = r1 + r2;
    const TVxFloat32 w1 = r1 / sum;
    const TVxFloat32 w2 = r2 / sum;
    return iCombine(p1, p2, result, [w1, w2](TVxFloat32 a, TVxFloat32 b) { return w1 * a + w2 * b; });
}

template <class T> T* iAffineComb(const T* points, const TVxFloat32* weights, TVxUns32 count, T* result) {
    TVxFloat32 weightSum = 0.0f;
    // The total has to be known before any point is added, hence two passes over the weights.
    // Weights 2 and 2 add up to 4, giving a factor of 0.25 and a share of 0.5 each. A total of
    // 1.00005 lies within the tolerance and is left unscaled.
    for (TVxUns32 i = 0; i < count; ++i) {
        weightSum += weights[i];
    }
    // Weights that already sum to one are taken as they are.
    const TVxFloat32 factor = std::fabs(1.0f - weightSum) > 0.0001f ? 1.0f / weightSum : 1.0f;
    // Starts from zero and collects in a local, so result may be one of the input points without
    // disturbing later terms. With count 0 nothing is added and zeros are stored.
    iComponents<T> sum{};
    for (TVxUns32 i = 0; i < count; ++i) {
        const auto point = iLoad(&points[i]);
        const TVxFloat32 weight = weights[i] * factor;
        for (std::size_t k = 0; k < sum.size(); ++k) {
            sum[k] += weight * point[k];
        }
    }
    return iStore(result, sum);
}

// An angle from atan2 moved into [0, 2 pi].
TVxFloat32 iFullTurnAngle(TVxFloat32 y, TVxFloat32 x) {
    // atan2 works in double and covers -pi to pi, with the signs of both arguments choosing the
    // quadrant; the result is then narrowed to float.
    TVxFloat32 theta = static_cast<TVxFloat32>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
    // The lower half plane comes back negative and is moved up by a full turn: -pi/2 becomes 3
    // pi/2.
    if (theta < 0.0f) {
        theta += kiTwoPi;
    }
    // Adding a full turn to a tiny negative angle, such as -1e-10, rounds to kiTwoPi itself, which
    // is why the upper end belongs to the range. The lower test also turns a negative zero into
    // plain 0.
    return theta <= 0.0f ? 0.0f : theta >= kiTwoPi ? kiTwoPi : theta;
}

// Components too small to give a stable angle are pushed out to 2^-23.
TVxFloat32 iAwayFromZero(TVxFloat32 c) {
    // An exact zero passes both tests and is returned as it is, so a point lying on an axis stays
    // there. The sign is kept for the rest: 1e-9 becomes +kiMinimumLength and -1e-9 becomes
    // -kiMinimumLength.
    if (c > 0.0f && c < kiMinimumLength) {
        return kiMinimumLength;
    }
    if (c < 0.0f && c > -kiMinimumLength) {
        return -kiMinimumLength;
    }
    return c;
}

} // namespace

// ---------------------------------------------------------------------------
// Setting

Point2D* EiPoint2D_Set(Point2D* point, TVxFloat32 x, TVxFloat32 y) {
    return iSet(point, x, y);
}
Param2D* EiParam2D_Set(Param2D* param, TVxFloat32 u, TVxFloat32 v) {
    return iSet(param, u, v);
}
Point3D* EiPoint3D_Set(Point3D* point, TVxFloat32 x, TVxFloat32 y, TVxFloat32 z) {
    return iSet(point, x, y, z);
}
Vector2D* EiVector2D_Set(Vector2D* vector, TVxFloat32 x, TVxFloat32 y) {
    return iSet(vector, x, y);
}
Vector3D* EiVector3D_Set(Vector3D* vector, TVxFloat32 x, TVxFloat32 y, TVxFloat32 z) {
    return iSet(vector, x, y, z);
}
RationalPoint4D* EiRationalPoint4D_Set(RationalPoint4D* point, TVxFloat32 x, TVxFloat32 y, TVxFloat32 z,
                                       TVxFloat32 w) {
    return iSet(point, x, y, z, w);
}

VX_API Point2D* VxPoint2D_Set(Point2D* point, TVxFloat32 x, TVxFloat32 y) {
    return iSet(point, x, y);
}
VX_API Param2D* VxParam2D_Set(Param2D* param, TVxFloat32 u, TVxFloat32 v) {
    return iSet(param, u, v);
}
VX_API Point3D* VxPoint3D_Set(Point3D* point, TVxFloat32 x, TVxFloat32 y, TVxFloat32 z) {
    return iSet(point, x, y, z);
}
// The third value is w, not z: this type is a 2D point in homogeneous form, and
// VxRationalPoint3D_To2D divides by it.
VX_API RationalPoint3D* VxRationalPoint3D_Set(RationalPoint3D* point, TVxFloat32 x, TVxFloat32 y,
                                              TVxFloat32 w) {
    return iSet(point, x, y, w);
}
VX_API RationalPoint4D* VxRationalPoint4D_Set(RationalPoint4D* point, TVxFloat32 x, TVxFloat32 y,
                                              TVxFloat32 z, TVxFloat32 w) {
    return iSet(point, x, y, z, w);
}
VX_API Vector2D* VxVector2D_Set(Vector2D* vector, TVxFloat32 x, TVxFloat32 y) {
    return iSet(vector, x, y);
}
VX_API Vector3D* VxVector3D_Set(Vector3D* vector, TVxFloat32 x, TVxFloat32 y, TVxFloat32 z) {
    return iSet(vector, x, y, z);
}
// The angle is stored as given, without being brought into the [0, 2 pi] range that
// VxPoint2D_ToPolar produces.
VX_API PolarPoint* VxPolarPoint_Set(PolarPoint* point, TVxFloat32 r, TVxFloat32 theta) {
    return iSet(point, r, theta);
}
VX_API SphericalPoint* VxSphericalPoint_Set(SphericalPoint* point, TVxFloat32 rho, TVxFloat32 theta,
                                            TVxFloat32 phi) {
    return iSet(point, rho, theta, phi);
}

// ---------------------------------------------------------------------------
// Conversions

RationalPoint4D* EiPoint3D_To4D(const Point3D* point, RationalPoint4D* result) {
    return iSet(result, point->x, point->y, point->z, 1.0f);
}

void EiPoint3D_ToRationalPoint4D(const Point3D* point, RationalPoint4D* result) {
    EiPoint3D_To4D(point, result);
}

Point3D* EiRationalPoint4D_To3D(const RationalPoint4D* point, Point3D* result) {
    *result = iDividedByW(*point);
    return result;
}

VX_API RationalPoint3D* VxPoint2D_To3D(const Point2D* point, RationalPoint3D* result) {
    return iSet(result, point->x, point->y, 1.0f);
}
// Fills z with 1, the counterpart of VxVector3D_To2D, which divides by z. Going there and back
// keeps the vector: (3, 4) becomes (3, 4, 1) and then (3, 4) again.
VX_API Vector3D* VxVector2D_To3D(const Vector2D* vector, Vector3D* result) {
    return iSet(result, vector->x, vector->y, 1.0f);
}
// Divides by w, so (6, 4, 2) becomes (3, 2), and any non-zero multiple of that triple gives the
// same point. w must not be zero.
VX_API Point2D* VxRationalPoint3D_To2D(const RationalPoint3D* point, Point2D* result) {
    return iSet(result, point->x / point->w, point->y / point->w);
}
// Projects onto the plane z = 1 instead of dropping z: (6, 4, 2) becomes (3, 2). z must not be
// zero.
VX_API Vector2D* VxVector3D_To2D(const Vector3D* vector, Vector2D* result) {
    return iSet(result, vector->x / vector->z, vector->y / vector->z);
}
VX_API RationalPoint4D* VxPoint3D_To4D(const Point3D* point, RationalPoint4D* result) {
    return EiPoint3D_To4D(point, result);
}
VX_API Point3D* VxRationalPoint4D_To3D(const RationalPoint4D* point, Point3D* result) {
    return EiRationalPoint4D_To3D(point, result);
}

// ---------------------------------------------------------------------------
// Arithmetic

Vector2D* EiPoint2D_Subtract(const Point2D* p1, const Point2D* p2, Vector2D* result) {
    return iSubtract(p1, p2, result);
}
Vector3D* EiPoint3D_Subtract(const Point3D* p1, const Point3D* p2, Vector3D* result) {
    return iSubtract(p1, p2, result);
}
Point3D* EiPoint3D_Vector3D_Add(const Point3D* point, const Vector3D* vector, Point3D* result) {
    return iAdd(point, vector, result);
}
Vector3D* EiVector3D_Add(const Vector3D* v1, const Vector3D* v2, Vector3D* result) {
    return iAdd(v1, v2, result);
}
Vector3D* EiVector3D_Subtract(const Vector3D* v1, const Vector3D* v2, Vector3D* result) {
    return iSubtract(v1, v2, result);
}
Vector3D* EiVector3D_Scale(const Vector3D* vector, TVxFloat32 scalar, Vector3D* result) {
    return iScale(vector, scalar, result);
}
// Multiplying by -1 flips the sign of each component, so a component of 0 comes out as negative
// zero, which still compares equal to 0.
Vector3D* EiVector3D_Negate(const Vector3D* vector, Vector3D* result) {
    return iScale(vector, -1.0f, result);
}

VX_API Vector2D* VxPoint2D_Subtract(const Point2D* p1, const Point2D* p2, Vector2D* result) {
    return iSubtract(p1, p2, result);
}
VX_API Vector2D* VxParam2D_Subtract(const Param2D* p1, const Param2D* p2, Vector2D* result) {
    return iSubtract(p1, p2, result);
}
VX_API Vector3D* VxPoint3D_Subtract(const Point3D* p1, const Point3D* p2, Vector3D* result) {
    return iSubtract(p1, p2, result);
}
VX_API Point2D* VxPoint2D_Vector2D_Add(const Point2D* point, const Vector2D* vector, Point2D* result) {
    return iAdd(point, vector, result);
}
VX_API Param2D* VxParam2D_Vector2D_Add(const Param2D* param, const Vector2D* vector, Param2D* result) {
    return iAdd(param, vector, result);
}
VX_API Point3D* VxPoint3D_Vector3D_Add(const Point3D* point, const Vector3D* vector, Point3D* result) {
    return iAdd(point, vector, result);
}
VX_API Point2D* VxPoint2D_Vector2D_Subtract(const Point2D* point, const Vector2D* vector, Point2D* result) {
    return iSubtract(point, vector, result);
}
// Moves the param against the vector and so undoes VxParam2D_Vector2D_Add, apart from float
// rounding.
VX_API Param2D* VxParam2D_Vector2D_Subtract(const Param2D* param, const Vector2D* vector, Param2D* result) {
    return iSubtract(param, vector, result);
}
VX_API Point3D* VxPoint3D_Vector3D_Subtract(const Point3D* point, const Vector3D* vector, Point3D* result) {
    return iSubtract(point, vector, result);
}
VX_API Vector2D* VxVector2D_Add(const Vector2D* v1, const Vector2D* v2, Vector2D* result) {
    return iAdd(v1, v2, result);
}
VX_API Vector3D* VxVector3D_Add(const Vector3D* v1, const Vector3D* v2, Vector3D* result) {
    return iAdd(v1, v2, result);
}
VX_API Vector2D* VxVector2D_Subtract(const Vector2D* v1, const Vector2D* v2, Vector2D* result) {
    return iSubtract(v1, v2, result);
}
VX_API Vector3D* VxVector3D_Subtract(const Vector3D* v1, const Vector3D* v2, Vector3D* result) {
    return iSubtract(v1, v2, result);
}
VX_API Vector2D* VxVector2D_Scale(const Vector2D* vector, TVxFloat32 scalar, Vector2D* result) {
    return iScale(vector, scalar, result);
}
VX_API Vector3D* VxVector3D_Scale(const Vector3D* vector, TVxFloat32 scalar, Vector3D* result) {
    return iScale(vector, scalar, result);
}
VX_API Vector2D* VxVector2D_Negate(const Vector2D* vector, Vector2D* result) {
    return iScale(vector, -1.0f, result);
}
VX_API Vector3D* VxVector3D_Negate(const Vector3D* vector, Vector3D* result) {
    return iScale(vector, -1.0f, result);
}

// ---------------------------------------------------------------------------
// Measures and products

TVxFloat32 EiPoint2D_Distance(const Point2D* p1, const Point2D* p2) {
    return iDistance(p1, p2);
}
TVxFloat32 EiPoint2D_DistanceSquared(const Point2D* p1, const Point2D* p2) {
    return iDistanceSquared(p1, p2);
}
TVxFloat32 EiPoint3D_Distance(const Point3D* p1, const Point3D* p2) {
    return iDistance(p1, p2);
}
TVxFloat32 EiPoint3D_DistanceSquared(const Point3D* p1, const Point3D* p2) {
    return iDistanceSquared(p1, p2);
}
TVxFloat32 EiVector2D_Length(const Vector2D* vector) {
    return iLength(vector);
}
TVxFloat32 EiVector3D_Length(const Vector3D* vector) {
    return iLength(vector);
}
TVxFloat32 EiVector2D_Dot(const Vector2D* v1, const Vector2D* v2) {
    return iDot(v1, v2);
}
TVxFloat32 EiVector3D_Dot(const Vector3D* v1, const Vector3D* v2) {
    return iDot(v1, v2);
}

// Follows the right-hand rule: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and swapping the operands
// flips the sign. Parallel operands give zero. Both are read before the store, so result may be
// either of them.
Vector3D* EiVector3D_Cross(const Vector3D* v1, const Vector3D* v2, Vector3D* result) {
    const Vector3D a = *v1;
    const Vector3D b = *v2;
    return iSet(result, a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// Crosses the edges p1 to p2 and p2 to p3. This equals crossing the two edges that leave p1,
// because the extra part is the first edge crossed with itself, which is zero. The result is not
// normalised: its length is twice the triangle's area, and points on one line give zero. (0, 0,
// 0), (1, 0, 0), (0, 1, 0) give edges (1, 0, 0) and (-1, 1, 0) and the result (0, 0, 1), so it
// faces the side from which the points run counterclockwise.
Vector3D* EiPoint3D_CrossProductTri(const Point3D* p1, const Point3D* p2, const Point3D* p3,
                                    Vector3D* result) {
    Vector3D first;
    Vector3D second;
    iSubtract(p2, p1, &first);
    iSubtract(p3, p2, &second);
    return EiVector3D_Cross(&first, &second, result);
}

VX_API TVxFloat32 VxPoint2D_Distance(const Point2D* p1, const Point2D* p2) {
    return iDistance(p1, p2);
}
VX_API TVxFloat32 VxPoint2D_DistanceSquared(const Point2D* p1, const Point2D* p2) {
    return iDistanceSquared(p1, p2);
}
VX_API TVxFloat32 VxParam2D_Distance(const Param2D* p1, const Param2D* p2) {
    return iDistance(p1, p2);
}
VX_API TVxFloat32 VxParam2D_DistanceSquared(const Param2D* p1, const Param2D* p2) {
    return iDistanceSquared(p1, p2);
}
VX_API TVxFloat32 VxPoint3D_Distance(const Point3D* p1, const Point3D* p2) {
    return iDistance(p1, p2);
}
VX_API TVxFloat32 VxPoint3D_DistanceSquared(const Point3D* p1, const Point3D* p2) {
    return iDistanceSquared(p1, p2);
}
// Treats w as a third coordinate and does not divide by it. (1, 0, 1) and (2, 0, 2) are sqrt(2)
// apart here although both convert to the 2D point (1, 0); convert first when the distance between
// the projected points is wanted.
VX_API TVxFloat32 VxRationalPoint3D_Distance(const RationalPoint3D* p1, const RationalPoint3D* p2) {
    return iDistance(p1, p2);
}
VX_API TVxFloat32 VxRationalPoint3D_DistanceSquared(const RationalPoint3D* p1, const RationalPoint3D* p2) {
    return iDistanceSquared(p1, p2);
}
VX_API TVxFloat32 VxRationalPoint4D_Distance(const RationalPoint4D* p1, const RationalPoint4D* p2) {
    return iDistance(p1, p2);
}
VX_API TVxFloat32 VxRationalPoint4D_DistanceSquared(const RationalPoint4D* p1, const RationalPoint4D* p2) {
    return iDistanceSquared(p1, p2);
}
VX_API TVxFloat32 VxVector2D_Length(const Vector2D* vector) {
    return iLength(vector);
}
VX_API TVxFloat32 VxVector3D_Length(const Vector3D* vector) {
    return iLength(vector);
}
VX_API TVxFloat32 VxVector2D_Dot(const Vector2D* v1, const Vector2D* v2) {
    return iDot(v1, v2);
}
VX_API TVxFloat32 VxVector3D_Dot(const Vector3D* v1, const Vector3D* v2) {
    return iDot(v1, v2);
}
// Returns a single number, the z component the 3D cross product would have with both vectors in
// the xy plane. It is positive when v2 lies counterclockwise from v1, as with (1, 0) and (0, 1),
// which give 1, and zero when they are parallel.
VX_API TVxFloat32 VxVector2D_Cross(const Vector2D* v1, const Vector2D* v2) {
    return v1->x * v2->y - v1->y * v2->x;
}
VX_API Vector3D* VxVector3D_Cross(const Vector3D* v1, const Vector3D* v2, Vector3D* result) {
    return EiVector3D_Cross(v1, v2, result);
}
VX_API Vector3D* VxPoint3D_CrossProductTri(const Point3D* p1, const Point3D* p2, const Point3D* p3,
                                           Vector3D* result) {
    return EiPoint3D_CrossProductTri(p1, p2, p3, result);
}

// ---------------------------------------------------------------------------
// Ratios and weighted sums

Point3D* EiPoint3D_RRatio(const Point3D* p1, const Point3D* p2, TVxFloat32 r1, TVxFloat32 r2,
                          Point3D* result) {
    return iRRatio(p1, p2, r1, r2, result);
}
Point3D* EiPoint3D_AffineComb(const Point3D* points, const TVxFloat32* weights, TVxUns32 count,
                              Point3D* result) {
    return iAffineComb(points, weights, count, result);
}

VX_API Point2D* VxPoint2D_RRatio(const Point2D* p1, const Point2D* p2, TVxFloat32 r1, TVxFloat32 r2,
                                 Point2D* result) {
    return iRRatio(p1, p2, r1, r2, result);
}
VX_API Param2D* VxParam2D_RRatio(const Param2D* p1, const Param2D* p2, TVxFloat32 r1, TVxFloat32 r2,
                                 Param2D* result) {
    return iRRatio(p1, p2, r1, r2, result);
}
VX_API Point3D* VxPoint3D_RRatio(const Point3D* p1, const Point3D* p2, TVxFloat32 r1, TVxFloat32 r2,
                                 Point3D* result) {
    return iRRatio(p1, p2, r1, r2, result);
}
// Blends w along with x, y and z and divides by nothing, so the point that carries the larger w
// has more influence once the result is converted to 3D.
VX_API RationalPoint4D* VxRationalPoint4D_RRatio(const RationalPoint4D* p1, const RationalPoint4D* p2,
                                                 TVxFloat32 r1, TVxFloat32 r2, RationalPoint4D* result) {
    return iRRatio(p1, p2, r1, r2, result);
}
VX_API Point2D* VxPoint2D_AffineComb(const Point2D* points, const TVxFloat32* weights, TVxUns32 count,
                                     Point2D* result) {
    return iAffineComb(points, weights, count, result);
}
VX_API Param2D* VxParam2D_AffineComb(const Param2D* params, const TVxFloat32* weights, TVxUns32 count,
                                     Param2D* result) {
    return iAffineComb(params, weights, count, result);
}
VX_API RationalPoint3D* VxRationalPoint3D_AffineComb(const RationalPoint3D* points, const TVxFloat32* weights,
                                                     TVxUns32 count, RationalPoint3D* result) {
    return iAffineComb(points, weights, count, result);
}
VX_API Point3D* VxPoint3D_AffineComb(const Point3D* points, const TVxFloat32* weights, TVxUns32 count,
                                     Point3D* result) {
    return iAffineComb(points, weights, count, result);
}
// The same sum runs over all four components, w included, and the result stays homogeneous;
// weights are still scaled to a total of one.
VX_API RationalPoint4D* VxRationalPoint4D_AffineComb(const RationalPoint4D* points, const TVxFloat32* weights,
                                                     TVxUns32 count, RationalPoint4D* result) {
    return iAffineComb(points, weights, count, result);
}

// ---------------------------------------------------------------------------
// Normalising

Vector3D* EiVector3D_Normalize(const Vector3D* vector, Vector3D* result) {
    return iNormalize(vector, result);
}
// The length covers all four components, so w is scaled with the rest and this is not a division
// by w. (0, 3, 0, 4) becomes (0, 0.6, 0, 0.8). Too short an input gives nullptr, as in iNormalize.
RationalPoint4D* EiVector4_Normalize(const RationalPoint4D* vector, RationalPoint4D* result) {
    return iNormalize(vector, result);
}

VX_API Vector2D* VxVector2D_Normalize(const Vector2D* vector, Vector2D* result) {
    return iNormalize(vector, result);
}
VX_API Vector3D* VxVector3D_Normalize(const Vector3D* vector, Vector3D* result) {
    return iNormalize(vector, result);
}

// ---------------------------------------------------------------------------
// Polar and spherical coordinates

VX_API PolarPoint* VxPoint2D_ToPolar(const Point2D* point, PolarPoint* result) {
    // The origin has no direction, so its angle is fixed at 0. Negative zeros compare equal to 0
    // and are caught here too; atan2 would give pi for some of them.
    if (point->x == 0.0f && point->y == 0.0f) {
        return iSet(result, 0.0f, 0.0f);
    }
    // Both values are computed before the store. (0, -2) gives r = 2 and an angle of -pi/2, which
    // becomes 3 pi/2.
    return iSet(result, std::sqrt(point->x * point->x + point->y * point->y),
                iFullTurnAngle(point->y, point->x));
}

// The angle is in radians and need not be reduced to one turn, as sine and cosine repeat. A
// negative r lands on the opposite side of the origin.
VX_API Point2D* VxPolarPoint_ToPoint2D(const PolarPoint* polar, Point2D* result) {
    return iSet(result, polar->r * std::cos(polar->theta), polar->r * std::sin(polar->theta));
}

VX_API SphericalPoint* VxPoint3D_ToSpherical(const Point3D* point, SphericalPoint* result) {
    // The origin is answered first because rho would be 0 and the division for phi would have no
    // meaning.
    if (point->x == 0.0f && point->y == 0.0f && point->z == 0.0f) {
        return iSet(result, 0.0f, 0.0f, 0.0f);
    }
    // Very small components would vanish when squared: 1e-30 squared is below the float range.
    // Pushing them out keeps rho above zero for any point that gets past the test above, at the
    // price of a slight shift for points very near an axis.
    const Vector3D v = {iAwayFromZero(point->x), iAwayFromZero(point->y), iAwayFromZero(point->z)};
    const TVxFloat32 rho = iLength(&v);
    // On the z axis any theta would describe the same point, so 0 is chosen.
    const TVxFloat32 theta = v.x == 0.0f && v.y == 0.0f ? 0.0f : iFullTurnAngle(v.y, v.x);
    // phi is measured from the positive z axis: 0 straight up, pi/2 in the xy plane, pi straight
    // down. (0, 0, -3) gives rho = 3, theta = 0 and phi = pi.
    TVxFloat32 phi = static_cast<TVxFloat32>(std::acos(static_cast<double>(v.z / rho)));
    // Narrowing the double result to float may round it, so phi is held within [0, kiPi].
    phi = phi <= 0.0f ? 0.0f : phi >= kiPi ? kiPi : phi;
    return iSet(result, rho, theta, phi);
}

// Inverse of VxPoint3D_ToSpherical with the same axes: rho times sin(phi) is the distance from the
// z axis, and theta divides it between x and y. At phi = 0 that distance is 0 and theta no longer
// matters.
VX_API Point3D* VxSphericalPoint_ToPoint3D(const SphericalPoint* spherical, Point3D* result) {
    const TVxFloat32 rho = spherical->rho;
    const TVxFloat32 sinPhi = std::sin(spherical->phi);
    return iSet(result, rho * sinPhi * std::cos(spherical->theta), rho * sinPhi * std::sin(spherical->theta),
                rho * std::cos(spherical->phi));
}

// ---------------------------------------------------------------------------
// Float helpers

// Values beyond the integer range saturate and NaN gives 0, where a bare
// conversion would be undefined.
TVxInt32 EiFloat_Truncate(TVxFloat32 x) {
    // Only NaN differs from itself. The test comes first because NaN fails both range tests below
    // and would reach the cast.
    if (!(x == x)) {
        return 0;
    }
    // 2147483648 is 2^31, which a float holds exactly, while INT32_MAX would be rounded up to it.
    // The next float below is 2147483520, which fits, so whatever passes this test can be
    // converted at the top end.
    if (x >= 2147483648.0f) {
        return INT32_MAX;
    }
    if (x <= -2147483648.0f) {
        return INT32_MIN;
    }
    // The cast drops the fraction towards zero, so 2.7 gives 2 and -2.7 gives -2.
    return static_cast<TVxInt32>(x);
}
TVxInt32 EiFloat_Round(TVxFloat32 x) {
    return EiFloat_Truncate(x + 0.5f);
}
// t is not limited to [0, 1], so values outside it extrapolate along the same line: from 10 to 20,
// t = 0.25 gives 12.5 and t = 1.5 gives 25. With finite inputs t = 0 returns a exactly, while t =
// 1 may miss b by rounding.
TVxFloat32 EiFloat_Lerp(TVxFloat32 a, TVxFloat32 b, TVxFloat32 t) {
    return a + (b - a) * t;
}
