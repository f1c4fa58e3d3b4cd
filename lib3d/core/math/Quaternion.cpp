// Quaternions: construction from angles, axes, matrices and vector pairs,
// products, normalisation, interpolation, and the rotation of vectors and
// points. q turns v into q (0, v) conj(q), which agrees with the row-vector
// matrix of q.
#include "lib3d/core/EiError.h"
#include "lib3d/core/math/Components.h"
#include "lib3d/core/math/EiMath.h"

#include <cmath>

namespace {

// The components come in by value, so callers may pass ones read from q itself. The scalar part w
// comes first.
Quaternion* iSet(Quaternion* q, TVxFloat32 w, TVxFloat32 x, TVxFloat32 y, TVxFloat32 z) {
    *q = {w, x, y, z};
    return q;
}

// The Hamilton product a b.
Quaternion iHamilton(const Quaternion& a, const Quaternion& b) {
    // Order matters: the x unit times the y unit gives z = 1, while swapping them gives z = -1.
    // Since vectors are turned as q (0, v) conj(q), the product a b applies b first and then a.
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + b.w * a.x + a.y * b.z - a.z * b.y,
            a.w * b.y + b.w * a.y + a.z * b.x - a.x * b.z, a.w * b.z + b.w * a.z + a.x * b.y - a.y * b.x};
}

// Uses half the angle because q enters the rotation twice, once on each side of the vector. The
// axis must have unit length for the result to have it. A quarter turn about z gives w and z of
// about 0.7071 and zeros for x and y.
Quaternion iAboutAxis(TVxFloat32 x, TVxFloat32 y, TVxFloat32 z, TVxFloat32 angle) {
    const TVxFloat32 s = std::sin(0.5f * angle);
    return {std::cos(0.5f * angle), x * s, y * s, z * s};
}

// The rightmost factor acts first, so the turn runs about x, then y, then z, as in the matrix
// built by iRotationXYZ.
Quaternion* iRotateXYZ(Quaternion* q, TVxFloat32 xAngle, TVxFloat32 yAngle, TVxFloat32 zAngle) {
    const Quaternion qx = iAboutAxis(1.0f, 0.0f, 0.0f, xAngle);
    const Quaternion qy = iAboutAxis(0.0f, 1.0f, 0.0f, yAngle);
    const Quaternion qz = iAboutAxis(0.0f, 0.0f, 1.0f, zAngle);
    *q = iHamilton(qz, iHamilton(qy, qx));
    return q;
}

// q (0, v) conj(q), the vector part.
Vector3D iRotate(TVxFloat32 x, TVxFloat32 y, TVxFloat32 z, const Quaternion& q) {
    // The conjugate equals the inverse for a unit quaternion. With any other length the vector is
    // also scaled by the squared length: a quaternion of length 2 makes it four times as long.
    const Quaternion conjugate = {q.w, -q.x, -q.y, -q.z};
    const Quaternion s = iHamilton(q, iHamilton({0.0f, x, y, z}, conjugate));
    return {s.x, s.y, s.z};
}

// Gives the same rotation, because the two minus signs cancel in q (0, v) conj(q). It differs when
// quaternions are interpolated or compared.
Quaternion iNegated(const Quaternion& q) {
    return {-q.w, -q.x, -q.y, -q.z};
}

} // namespace

// ---------------------------------------------------------------------------
// Internal forms

Quaternion* EiQuaternion_SetIdentity(Quaternion* quaternion) {
    return iSet(quaternion, 1.0f, 0.0f, 0.0f, 0.0f);
}

// Returns the conjugate, which is the inverse as long as the quaternion has unit length. Nothing
// is normalised here.
Quaternion* EiQuaternion_Invert(const Quaternion* quaternion, Quaternion* result) {
    const Quaternion q = *quaternion;
    return iSet(result, q.w, -q.x, -q.y, -q.z);
}

TVxFloat32 EiQuaternion_Dot(const Quaternion* q1, const Quaternion* q2) {
    return q1->w * q2->w + q1->x * q2->x + q1->y * q2->y + q1->z * q2->z;
}

// Plain Hamilton order, so q2 acts first. The exported VxQuaternion_Multiply takes its operands
// the other way round, and swapping one function for the other reverses the order of the turns.
Quaternion* EiQuaternion_Multiply(const Quaternion* q1, const Quaternion* q2, Quaternion* result) {
    *result = iHamilton(*q1, *q2);
    return result;
}

// Picks whichever of q1 and -q1 lies on the same side as q2, without changing the rotation. For q1
// = (1, 0, 0, 0) and a q2 with w = -0.9, the dot product is -0.9 and the result is (-1, 0, 0, 0).
// Doing this before interpolating gives the shorter way round.
Quaternion* EiQuaternion_MatchReflection(const Quaternion* q1, const Quaternion* q2, Quaternion* result) {
    const Quaternion q = *q1;
    // A NaN dot product takes the negated side too.
    *result = EiQuaternion_Dot(q1, q2) >= 0.0f ? q : iNegated(q);
    return result;
}

Quaternion* EiQuaternion_Normalize(const Quaternion* quaternion, Quaternion* result) {
    const Quaternion q = *quaternion;
    const TVxFloat32 lengthSquared = EiQuaternion_Dot(&q, &q);
    // The limit is compared with the squared length. Below it a warning is posted, result is not
    // written, and the input pointer is returned in place of result.
    if (lengthSquared < kiMinimumLength) {
        EiWarning_Post(kVxWarningZeroQuaternion,
                       EiError_Format("%s: quaternion is all zeros", "EiQuaternion_Normalize"));
        return const_cast<Quaternion*>(quaternion);
    }
    const TVxFloat32 inverseLength = 1.0f / std::sqrt(lengthSquared);
    return iSet(result, q.w * inverseLength, q.x * inverseLength, q.y * inverseLength, q.z * inverseLength);
}

// Reads the rotation from the upper 3x3 block. Each column is first divided by its length, and
// then the formula is chosen by which component is large enough to divide by. It inverts
// VxMatrix4x4_SetQuaternion, up to the sign of the whole quaternion.
Quaternion* EiQuaternion_SetMatrix(Quaternion* quaternion, const Matrix4x4* matrix) {
    const auto& m = matrix->value;
    static const char* const kMessages[3] = {"%s: X basis vector is zero-length",
                                             "%s: Y basis vector is zero-length",
                                             "%s: Z basis vector is zero-length"};
    TVxFloat32 n[3][3];
    for (int column = 0; column < 3; ++column) {
        const Vector3D c = {m[0][column], m[1][column], m[2][column]};
        const TVxFloat32 length = EiVector3D_Length(&c);
        // The negated test also catches a NaN length. The quaternion has not been touched at this
        // point.
        if (!(length > kiMinimumLength)) {
            EiError_Post(kVxErrorZeroLengthVector,
                         EiError_Format(kMessages[column], "EiQuaternion_SetMatrix"));
            return nullptr;
        }
        for (int row = 0; row < 3; ++row) {
            n[row][column] = m[row][column] / length;
        }
    }
    Quaternion q = {0.0f, 0.0f, 0.0f, 0.0f};
    // For a rotation this sum equals four times w squared. The identity gives 4, so w is 1 and the
    // differences below make x, y and z zero.
    const TVxFloat32 trace = 1.0f + n[0][0] + n[1][1] + n[2][2];
    if (trace > kiMinimumLength) {
        q.w = std::sqrt(trace / 4.0f);
        // Opposite entries differ by four times w times one component: [1][2] less [2][1] is 4wx.
        // Dividing by 4w leaves x, which is why w must not be near zero in this branch.
        q.x = (n[1][2] - n[2][1]) / (4.0f * q.w);
        q.y = (n[2][0] - n[0][2]) / (4.0f * q.w);
        q.z = (n[0][1] - n[1][0]) / (4.0f * q.w);
    } else if (const TVxFloat32 g = -(n[1][1] + n[2][2]); g > kiMinimumLength) {
        // Here w is close to zero, a turn of about 180 degrees, and g is twice x squared. Entry
        // [0][1] is then 2xy, so dividing by 2x yields y, and [0][2] yields z likewise.
        q.x = std::sqrt(g / 2.0f);
        q.y = n[0][1] / (2.0f * q.x);
        q.z = n[0][2] / (2.0f * q.x);
    } else if (1.0f - n[2][2] > kiMinimumLength) {
        // With w and x both negligible, 1 - n[2][2] is twice y squared. A half turn about y has
        // the diagonal -1, 1, -1, so this is 2 and y becomes 1.
        q.y = std::sqrt((1.0f - n[2][2]) / 2.0f);
        q.z = n[1][2] / (2.0f * q.y);
    } else {
        // With the other three components negligible, what remains is a half turn about z.
        q.z = 1.0f;
    }
    *quaternion = q;
    const TVxFloat32 lengthSquared = EiQuaternion_Dot(&q, &q);
    // Allows the squared length to be off by 0.05 either way, and a NaN fails as well. The
    // quaternion has already been stored by now, so callers must go by the nullptr and not by its
    // contents.
    if (!(lengthSquared >= 0.95f && lengthSquared <= 1.05f)) {
        EiError_Post(
            kVxErrorInternalError,
            EiError_Format("%s: matrix didn't turn into a unit-length quaternion", "EiQuaternion_SetMatrix"));
        return nullptr;
    }
    return quaternion;
}

// ---------------------------------------------------------------------------
// Exports

VX_API Quaternion* VxQuaternion_Set(Quaternion* quaternion, TVxFloat32 w, TVxFloat32 x, TVxFloat32 y,
                                    TVxFloat32 z) {
    return iSet(quaternion, w, x, y, z);
}

VX_API Quaternion* VxQuaternion_SetIdentity(Quaternion* quaternion) {
    return EiQuaternion_SetIdentity(quaternion);
}

VX_API Quaternion* VxQuaternion_Copy(const Quaternion* quaternion, Quaternion* result) {
    *result = *quaternion;
    return result;
}

// Takes the magnitude of w because (-1, 0, 0, 0) is the same rotation as (1, 0, 0, 0). The other
// three components must lie within kiMinimumLength of zero.
VX_API TVxBoolean VxQuaternion_IsIdentity(const Quaternion* quaternion) {
    const Quaternion& q = *quaternion;
    return std::fabs(q.w) >= 1.0f - kiMinimumLength && std::fabs(q.x) <= kiMinimumLength &&
                   std::fabs(q.y) <= kiMinimumLength && std::fabs(q.z) <= kiMinimumLength
               ? kVxTrue
               : kVxFalse;
}

VX_API Quaternion* VxQuaternion_Invert(const Quaternion* quaternion, Quaternion* result) {
    return EiQuaternion_Invert(quaternion, result);
}

VX_API Quaternion* VxQuaternion_Normalize(const Quaternion* quaternion, Quaternion* result) {
    return EiQuaternion_Normalize(quaternion, result);
}

VX_API TVxFloat32 VxQuaternion_Dot(const Quaternion* q1, const Quaternion* q2) {
    return EiQuaternion_Dot(q1, q2);
}

// Passes the operands on in reverse, so the result turns by q1 first and q2 second. That matches
// VxMatrix4x4_Multiply, where the left matrix acts first on a row vector. The product is complete
// before it is stored, so result may be either operand.
VX_API Quaternion* VxQuaternion_Multiply(const Quaternion* q1, const Quaternion* q2, Quaternion* result) {
    *result = iHamilton(*q2, *q1);
    return result;
}

// axis is used as given and must have unit length; angle is in radians.
VX_API Quaternion* VxQuaternion_SetRotateAboutAxis(Quaternion* quaternion, const Vector3D* axis,
                                                   TVxFloat32 angle) {
    *quaternion = iAboutAxis(axis->x, axis->y, axis->z, angle);
    return quaternion;
}

VX_API Quaternion* VxQuaternion_SetRotateX(Quaternion* quaternion, TVxFloat32 angle) {
    *quaternion = iAboutAxis(1.0f, 0.0f, 0.0f, angle);
    return quaternion;
}

VX_API Quaternion* VxQuaternion_SetRotateY(Quaternion* quaternion, TVxFloat32 angle) {
    *quaternion = iAboutAxis(0.0f, 1.0f, 0.0f, angle);
    return quaternion;
}

VX_API Quaternion* VxQuaternion_SetRotateZ(Quaternion* quaternion, TVxFloat32 angle) {
    *quaternion = iAboutAxis(0.0f, 0.0f, 1.0f, angle);
    return quaternion;
}

VX_API Quaternion* VxQuaternion_SetRotate_X(Quaternion* quaternion, TVxFloat32 angle) {
    return VxQuaternion_SetRotateX(quaternion, angle);
}

VX_API Quaternion* VxQuaternion_SetRotate_Y(Quaternion* quaternion, TVxFloat32 angle) {
    return VxQuaternion_SetRotateY(quaternion, angle);
}

VX_API Quaternion* VxQuaternion_SetRotate_Z(Quaternion* quaternion, TVxFloat32 angle) {
    return VxQuaternion_SetRotateZ(quaternion, angle);
}

VX_API Quaternion* VxQuaternion_SetRotateXYZ(Quaternion* quaternion, TVxFloat32 xAngle, TVxFloat32 yAngle,
                                             TVxFloat32 zAngle) {
    return iRotateXYZ(quaternion, xAngle, yAngle, zAngle);
}

// Differs from VxQuaternion_SetRotateXYZ in that a null quaternion posts an error and returns
// nullptr.
VX_API Quaternion* VxQuaternion_SetRotate_XYZ(Quaternion* quaternion, TVxFloat32 xAngle, TVxFloat32 yAngle,
                                              TVxFloat32 zAngle) {
    if (quaternion == nullptr) {
        EiError_Post(kVxErrorNullParameter, "quaternion");
        return nullptr;
    }
    return iRotateXYZ(quaternion, xAngle, yAngle, zAngle);
}

VX_API Quaternion* VxQuaternion_SetMatrix(Quaternion* quaternion, const Matrix4x4* matrix) {
    return EiQuaternion_SetMatrix(quaternion, matrix);
}

// Expects unit vectors and uses the direction h halfway between them. The dot product of h and v2
// is the cosine of half the angle, and their cross product is the axis times its sine. From (1, 0,
// 0) to (0, 1, 0), h is about (0.7071, 0.7071, 0), giving w and z of about 0.7071, a quarter turn
// about z.
VX_API Quaternion* VxQuaternion_SetRotateVectorToVector(Quaternion* quaternion, const Vector3D* v1,
                                                        const Vector3D* v2) {
    const Vector3D b = *v2;
    Vector3D h;
    EiVector3D_Add(v1, &b, &h);
    if (EiVector3D_Normalize(&h, &h) == nullptr) {
        // Opposite vectors: any axis perpendicular to them gives a half turn.
        h = EiVector3D_PerpendicularAxis(b);
    }
    Vector3D axis;
    EiVector3D_Cross(&h, &b, &axis);
    // In the opposite case h is perpendicular to b, so w comes out as about 0 and the cross
    // product has unit length, which is a half turn.
    return iSet(quaternion, EiVector3D_Dot(&h, &b), axis.x, axis.y, axis.z);
}

VX_API Quaternion* VxQuaternion_MatchReflection(const Quaternion* q1, const Quaternion* q2,
                                                Quaternion* result) {
    return EiQuaternion_MatchReflection(q1, q2, result);
}

// Blends the four components in a straight line and brings the result back to unit length,
// avoiding trigonometry. The angular speed is therefore not quite even over t. The signs are taken
// as they come; use VxQuaternion_MatchReflection first for the shorter way round.
VX_API Quaternion* VxQuaternion_InterpolateFast(const Quaternion* q1, const Quaternion* q2, TVxFloat32 t,
                                                Quaternion* result) {
    const Quaternion a = *q1;
    const Quaternion b = *q2;
    iSet(result, EiFloat_Lerp(a.w, b.w, t), EiFloat_Lerp(a.x, b.x, t), EiFloat_Lerp(a.y, b.y, t),
         EiFloat_Lerp(a.z, b.z, t));
    // The return value is ignored on purpose of the contract with EiQuaternion_Normalize: if the
    // blend has almost no length, as halfway between q and -q, it posts its warning and result
    // keeps the blended values.
    EiQuaternion_Normalize(result, result);
    return result;
}

// Moves along the arc between two unit quaternions at an even rate. No sign matching is done, so a
// negative dot product leads the long way round.
VX_API Quaternion* VxQuaternion_InterpolateLinear(const Quaternion* q1, const Quaternion* q2, TVxFloat32 t,
                                                  Quaternion* result) {
    const Quaternion a = *q1;
    const Quaternion b = *q2;
    const TVxFloat32 d = EiQuaternion_Dot(&a, &b);
    constexpr TVxFloat32 kNearlyOne = 1.0f - kiMinimumLength;
    // Keeps d strictly inside the range of acos and sinTheta away from zero, which the divisions
    // below need. A NaN dot product lands here too. At t = 0.5 exactly the first quaternion is
    // returned.
    if (!(d > -kNearlyOne && d < kNearlyOne)) {
        // Nearly equal or nearly opposite: no arc to follow.
        *result = t > 0.5f ? b : a;
        return result;
    }
    const TVxFloat32 theta = std::acos(d);
    const TVxFloat32 sinTheta = std::sin(theta);
    // The weights are sines of the remaining and the covered part of the arc. With d = 0 and t =
    // 1/3, theta is 90 degrees, so s1 is sin 60, about 0.866, and s2 is sin 30, or 0.5. Their
    // squares add up to 1, so the length is kept.
    const TVxFloat32 s1 = std::sin((1.0f - t) * theta) / sinTheta;
    const TVxFloat32 s2 = std::sin(t * theta) / sinTheta;
    return iSet(result, a.w * s1 + b.w * s2, a.x * s1 + b.x * s2, a.y * s1 + b.y * s2, a.z * s1 + b.z * s2);
}

VX_API Vector3D* VxVector3D_TransformQuaternion(const Vector3D* vector, const Quaternion* quaternion,
                                                Vector3D* result) {
    *result = iRotate(vector->x, vector->y, vector->z, *quaternion);
    return result;
}

VX_API Point3D* VxPoint3D_TransformQuaternion(const Point3D* point, const Quaternion* quaternion,
                                              Point3D* result) {
    // The point turns about the coordinate origin, exactly as a vector would.
    const Vector3D r = iRotate(point->x, point->y, point->z, *quaternion);
    *result = {r.x, r.y, r.z};
    return result;
}

// Expands q (0, v) conj(q) into a row-vector matrix. The quaternion must have unit length, since
// the diagonal is simplified on that basis. With w and z of about 0.7071, [0][0] is 0 and [0][1]
// is 1, so x turns to y.
VX_API Matrix4x4* VxMatrix4x4_SetQuaternion(Matrix4x4* matrix, const Quaternion* quaternion) {
    const TVxFloat32 w = quaternion->w, x = quaternion->x, y = quaternion->y, z = quaternion->z;
    *matrix = {
        {{1.0f - 2.0f * y * y - 2.0f * z * z, 2.0f * x * y + 2.0f * w * z, 2.0f * x * z - 2.0f * w * y, 0.0f},
         {2.0f * x * y - 2.0f * w * z, 1.0f - 2.0f * x * x - 2.0f * z * z, 2.0f * y * z + 2.0f * w * x, 0.0f},
         {2.0f * x * z + 2.0f * w * y, 2.0f * y * z - 2.0f * w * x, 1.0f - 2.0f * x * x - 2.0f * y * y, 0.0f},
         {0.0f, 0.0f, 0.0f, 1.0f}}};
    return matrix;
}
