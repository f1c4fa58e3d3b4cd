// 3x3 and 4x4 matrices: copies, identity, transposition, products,
// inversion by LU decomposition, determinants, the 3x3 adjoint, and the
// builders of translations, scales and rotations.
#include "lib3d/core/EiError.h"
#include "lib3d/core/math/Components.h"
#include "lib3d/core/math/EiMath.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace {

// Rows in the matrix type's value array, which equals its order since the matrices are square:
// nine entries in rows of three give 3, sixteen in rows of four give 4. The templates below take
// their loop bounds and array sizes from it, so one body serves both matrix types.
template <class M> inline constexpr int kiOrder = static_cast<int>(sizeof(M::value) / sizeof(M::value[0]));

// Builds the identity in a zero-initialised local, so the diagonal is all that has to be written
// before the whole matrix is assigned.
template <class M> M* iSetIdentity(M* matrix) {
    M identity{};
    for (int i = 0; i < kiOrder<M>; ++i) {
        identity.value[i][i] = 1.0f;
    }
    *matrix = identity;
    return matrix;
}

// memmove rather than memcpy, so result may be the source itself or overlap it.
template <class M> M* iCopy(const M* matrix, M* result) {
    std::memmove(result, matrix, sizeof(M));
    return result;
}

template <class M> M* iTranspose(const M* matrix, M* result) {
    // Reading from a copy lets result be the same matrix. Transposing in place without it would
    // read entries that had already been overwritten.
    const M source = *matrix;
    for (int i = 0; i < kiOrder<M>; ++i) {
        for (int j = 0; j < kiOrder<M>; ++j) {
            result->value[i][j] = source.value[j][i];
        }
    }
    return result;
}

// Entry [i][j] is row i of a times column j of b. With row vectors this means the product applies
// a first and b second, an order the rotation builders below depend on.
template <class M> M* iMultiply(const M* a, const M* b, M* result) {
    constexpr int n = kiOrder<M>;
    // The product is gathered in a local because callers such as iRotationXYZ and iAboutPoint pass
    // the same matrix as a and result.
    M product;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            TVxFloat32 sum = 0.0f;
            for (int k = 0; k < n; ++k) {
                sum += a->value[i][k] * b->value[k][j];
            }
            product.value[i][j] = sum;
        }
    }
    *result = product;
    return result;
}

// Crout's LU decomposition with implicit partial pivoting, in place. The
// rows end in pivot order (index[j] is the row swapped with row j) and
// `sign` is the parity of the swaps. false for a singular matrix.
template <class M> bool iDecompose(M& a, int (&index)[kiOrder<M>], TVxFloat32& sign) {
    constexpr int n = kiOrder<M>;
    // Reciprocal of each row's largest magnitude, used to compare pivot candidates relative to
    // their own row. A candidate 2 in a row whose largest entry is 10 rates 0.2 and loses to a 1
    // in a row whose largest is 1.
    TVxFloat32 scale[n];
    for (int i = 0; i < n; ++i) {
        TVxFloat32 largest = 0.0f;
        for (int j = 0; j < n; ++j) {
            largest = std::fmax(largest, std::fabs(a.value[i][j]));
        }
        // A row of zeros means the matrix is singular, and its reciprocal could not be formed.
        // sign and index are not set on this path, so callers must look at the return value first.
        if (largest == 0.0f) {
            return false;
        }
        scale[i] = 1.0f / largest;
    }
    sign = 1.0f;
    // Works column by column. By the time column j is reached, the columns to its left hold
    // finished factors, and the sums below read those.
    for (int j = 0; j < n; ++j) {
        // Entries above the diagonal belong to the upper factor and need no division.
        for (int i = 0; i < j; ++i) {
            TVxFloat32 sum = a.value[i][j];
            for (int k = 0; k < i; ++k) {
                sum -= a.value[i][k] * a.value[k][j];
            }
            a.value[i][j] = sum;
        }
        TVxFloat32 best = 0.0f;
        int pivotRow = j;
        // Entries on and below the diagonal are reduced but not yet divided, because the pivot
        // among them is still to be chosen.
        for (int i = j; i < n; ++i) {
            TVxFloat32 sum = a.value[i][j];
            for (int k = 0; k < j; ++k) {
                sum -= a.value[i][k] * a.value[k][j];
            }
            a.value[i][j] = sum;
            // On ties the later row wins.
            const TVxFloat32 figure = scale[i] * std::fabs(sum);
            if (figure >= best) {
                best = figure;
                pivotRow = i;
            }
        }
        if (pivotRow != j) {
            // Whole rows are swapped, including the multipliers already stored to the left, so
            // that the lower factor stays in step with the row order.
            std::swap(a.value[pivotRow], a.value[j]);
            sign = -sign;
            // The old row j now sits at pivotRow and takes its scale along. scale[j] can stay
            // stale, as later columns search for pivots below row j.
            scale[pivotRow] = scale[j];
        }
        index[j] = pivotRow;
        // The test is for an exact zero, so a very small pivot still counts as invertible. On
        // failure the matrix is left partly factored, which is why callers hand in a copy.
        if (a.value[j][j] == 0.0f) {
            return false;
        }
        if (j != n - 1) {
            // Dividing by the pivot gives the multipliers of the lower factor. Its diagonal of
            // ones is implied and not stored, since the diagonal holds the upper factor's pivots.
            for (int i = j + 1; i < n; ++i) {
                a.value[i][j] /= a.value[j][j];
            }
        }
    }
    return true;
}

// Solves LU x = b in place with the factors of iDecompose.
template <class M> void iSolve(const M& a, const int (&index)[kiOrder<M>], TVxFloat32 (&b)[kiOrder<M>]) {
    constexpr int n = kiOrder<M>;
    // Index of the first nonzero entry met so far, or -1. Terms before it would multiply zeros, so
    // forward substitution skips them. This pays off for the unit columns iInvert passes in.
    int firstNonZero = -1;
    for (int i = 0; i < n; ++i) {
        // Replays the row swap of step i on b while substituting. With index[0] equal to 2, b[2]
        // is taken as the value for row 0 and the old b[0] moves to b[2].
        const int row = index[i];
        TVxFloat32 sum = b[row];
        b[row] = b[i];
        if (firstNonZero >= 0) {
            for (int j = firstNonZero; j < i; ++j) {
                sum -= a.value[i][j] * b[j];
            }
        } else if (sum != 0.0f) {
            firstNonZero = i;
        }
        b[i] = sum;
    }
    // Back substitution runs from the last row up, because each row needs the unknowns to its
    // right. The division relies on iDecompose having returned true, which rules out a zero on the
    // diagonal.
    for (int i = n - 1; i >= 0; --i) {
        TVxFloat32 sum = b[i];
        for (int j = i + 1; j < n; ++j) {
            sum -= a.value[i][j] * b[j];
        }
        b[i] = sum / a.value[i][i];
    }
}

// Factors a copy once, then solves for one column of the inverse at a time. A singular matrix
// posts a warning under operationName and returns nullptr with result untouched. The answer is
// built in a local, so result may be the input.
template <class M> M* iInvert(const M* matrix, M* result, const char* operationName) {
    constexpr int n = kiOrder<M>;
    M work = *matrix;
    int index[n];
    TVxFloat32 sign;
    if (!iDecompose(work, index, sign)) {
        EiWarning_Post(kVxWarningNonInvertibleMatrix,
                       EiError_Format("%s: Non-invertible matrix", operationName));
        return nullptr;
    }
    M inverse;
    for (int c = 0; c < n; ++c) {
        TVxFloat32 column[n] = {};
        // Column c of the inverse is the solution x of A x = e, where e has a 1 in place c and
        // zeros elsewhere.
        column[c] = 1.0f;
        iSolve(work, index, column);
        for (int r = 0; r < n; ++r) {
            inverse.value[r][c] = column[r];
        }
    }
    *result = inverse;
    return result;
}

// The turn about coordinate axis `axis` (0 x, 1 y, 2 z): a positive angle
// takes the next axis towards the one after it.
Matrix4x4 iRotation(int axis, TVxFloat32 angle) {
    // The remainder wraps the axes round: for axis 1 (y), a is 2 and b is 0, so z turns towards x.
    const int a = (axis + 1) % 3;
    const int b = (axis + 2) % 3;
    const TVxFloat32 c = std::cos(angle);
    const TVxFloat32 s = std::sin(angle);
    Matrix4x4 m;
    iSetIdentity(&m);
    m.value[a][a] = c;
    // The positive sine stands in row a because vectors are rows multiplied from the left. For
    // axis 2 and a quarter turn, (1, 0, 0) becomes row 0, which is (0, 1, 0).
    m.value[a][b] = s;
    m.value[b][a] = -s;
    m.value[b][b] = c;
    return m;
}

Matrix4x4 iTranslation(TVxFloat32 x, TVxFloat32 y, TVxFloat32 z) {
    Matrix4x4 m;
    iSetIdentity(&m);
    // The offsets go in the last row, where a row vector (x, y, z, 1) picks them up through its
    // final 1.
    m.value[3][0] = x;
    m.value[3][1] = y;
    m.value[3][2] = z;
    return m;
}

// Multiplies X, then Y, then Z from left to right, so a row vector is turned about x first and z
// last. iRotateXYZ in the quaternion code builds the same order.
Matrix4x4 iRotationXYZ(TVxFloat32 xAngle, TVxFloat32 yAngle, TVxFloat32 zAngle) {
    Matrix4x4 m = iRotation(0, xAngle);
    const Matrix4x4 ry = iRotation(1, yAngle);
    const Matrix4x4 rz = iRotation(2, zAngle);
    iMultiply(&m, &ry, &m);
    return *iMultiply(&m, &rz, &m);
}

// T(-origin) x rotation x T(origin): the rotation about the point origin.
Matrix4x4* iAboutPoint(const Matrix4x4& rotation, const Point3D& origin, Matrix4x4* result) {
    Matrix4x4 m = iTranslation(-origin.x, -origin.y, -origin.z);
    const Matrix4x4 back = iTranslation(origin.x, origin.y, origin.z);
    iMultiply(&m, &rotation, &m);
    return iMultiply(&m, &back, result);
}

// Sets the upper 3x3 of an identity matrix from a 3x3 block.
Matrix4x4* iSetUpper3x3(Matrix4x4* matrix, const TVxFloat32 (&block)[3][3]) {
    // The matrix is reset before block is read, so block must not lie inside it. The last row and
    // column keep their identity values, which leaves no translation.
    iSetIdentity(matrix);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            matrix->value[i][j] = block[i][j];
        }
    }
    return matrix;
}

} // namespace

// Takes the coordinate axis v leans on least, removes its part along v and normalises the rest. v
// must have unit length, otherwise the part removed is the wrong size. Its smallest component is
// then at most about 0.577, so the remainder is at least about 0.816 long and never near zero.
// Ties keep the earlier axis: (0, 0, 1) gives (1, 0, 0).
Vector3D EiVector3D_PerpendicularAxis(const Vector3D& v) {
    Vector3D axis = {1.0f, 0.0f, 0.0f};
    TVxFloat32 smallest = std::fabs(v.x);
    if (std::fabs(v.y) < smallest) {
        axis = {0.0f, 1.0f, 0.0f};
        smallest = std::fabs(v.y);
    }
    if (std::fabs(v.z) < smallest) {
        axis = {0.0f, 0.0f, 1.0f};
    }
    Vector3D along;
    EiVector3D_Scale(&v, EiVector3D_Dot(&axis, &v), &along);
    EiVector3D_Subtract(&axis, &along, &axis);
    EiVector3D_Normalize(&axis, &axis);
    return axis;
}

Matrix3x3* EiMatrix3x3_Copy(const Matrix3x3* matrix, Matrix3x3* result) {
    return iCopy(matrix, result);
}
Matrix4x4* EiMatrix4x4_Copy(const Matrix4x4* matrix, Matrix4x4* result) {
    return iCopy(matrix, result);
}
Matrix3x3* EiMatrix3x3_SetIdentity(Matrix3x3* matrix) {
    return iSetIdentity(matrix);
}
Matrix4x4* EiMatrix4x4_SetIdentity(Matrix4x4* matrix) {
    return iSetIdentity(matrix);
}
Matrix4x4* EiMatrix4x4_Transpose(const Matrix4x4* matrix, Matrix4x4* result) {
    return iTranspose(matrix, result);
}
Matrix3x3* EiMatrix3x3_Invert(const Matrix3x3* matrix, Matrix3x3* result) {
    return iInvert(matrix, result, "EiMatrix3x3_Invert");
}
Matrix4x4* EiMatrix4x4_Invert(const Matrix4x4* matrix, Matrix4x4* result) {
    return iInvert(matrix, result, "EiMatrix4x4_Invert");
}
Matrix4x4* EiMatrix4x4_Multiply(const Matrix4x4* a, const Matrix4x4* b, Matrix4x4* result) {
    return iMultiply(a, b, result);
}

// Expands along the first row. A singular matrix simply gives zero or a rounding residue, with no
// error posted, unlike the 4x4 form.
TVxFloat32 EiMatrix3x3_Determinant(const Matrix3x3* matrix) {
    const auto& m = matrix->value;
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

TVxFloat32 EiMatrix4x4_Determinant(const Matrix4x4* matrix) {
    // iDecompose overwrites its argument, so the factoring runs on a copy.
    Matrix4x4 work = *matrix;
    int index[4];
    TVxFloat32 sign;
    // A matrix found singular posts an error as well as returning 0, so a caller testing for
    // singularity this way also raises that error.
    if (!iDecompose(work, index, sign)) {
        EiError_Post(kVxErrorValueNotComputable,
                     EiError_Format("%s: Unable to compute determinant.", "EiMatrix4x4_Determinant"));
        return 0.0f;
    }
    // The determinant is the product of the pivots, as the lower factor has ones on its diagonal.
    // Each row swap reverses the sign, which sign makes up for.
    return sign * work.value[0][0] * work.value[1][1] * work.value[2][2] * work.value[3][3];
}

VX_API Matrix3x3* VxMatrix3x3_Copy(const Matrix3x3* matrix, Matrix3x3* result) {
    return iCopy(matrix, result);
}
VX_API Matrix4x4* VxMatrix4x4_Copy(const Matrix4x4* matrix, Matrix4x4* result) {
    return iCopy(matrix, result);
}
VX_API Matrix3x3* VxMatrix3x3_SetIdentity(Matrix3x3* matrix) {
    return iSetIdentity(matrix);
}
VX_API Matrix4x4* VxMatrix4x4_SetIdentity(Matrix4x4* matrix) {
    return iSetIdentity(matrix);
}
VX_API Matrix3x3* VxMatrix3x3_Transpose(const Matrix3x3* matrix, Matrix3x3* result) {
    return iTranspose(matrix, result);
}
VX_API Matrix4x4* VxMatrix4x4_Transpose(const Matrix4x4* matrix, Matrix4x4* result) {
    return iTranspose(matrix, result);
}
// Goes through the internal form, so a warning about a singular matrix carries the
// EiMatrix3x3_Invert name.
VX_API Matrix3x3* VxMatrix3x3_Invert(const Matrix3x3* matrix, Matrix3x3* result) {
    return EiMatrix3x3_Invert(matrix, result);
}
VX_API Matrix4x4* VxMatrix4x4_Invert(const Matrix4x4* matrix, Matrix4x4* result) {
    return EiMatrix4x4_Invert(matrix, result);
}
VX_API Matrix3x3* VxMatrix3x3_Multiply(const Matrix3x3* a, const Matrix3x3* b, Matrix3x3* result) {
    return iMultiply(a, b, result);
}
VX_API Matrix4x4* VxMatrix4x4_Multiply(const Matrix4x4* a, const Matrix4x4* b, Matrix4x4* result) {
    return iMultiply(a, b, result);
}
VX_API TVxFloat32 VxMatrix3x3_Determinant(const Matrix3x3* matrix) {
    return EiMatrix3x3_Determinant(matrix);
}
VX_API TVxFloat32 VxMatrix4x4_Determinant(const Matrix4x4* matrix) {
    return EiMatrix4x4_Determinant(matrix);
}

// result[i][j] is the cofactor of m[j][i]. The source is read whole first, so
// that a result laid over it still comes out right.
VX_API Matrix3x3* VxMatrix3x3_Adjoint(const Matrix3x3* matrix, Matrix3x3* result) {
    const Matrix3x3 source = *matrix;
    const auto& m = source.value;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // The 2x2 minor without row j and column i, in cyclic order so
            // that its sign is already the cofactor's.
            const int r0 = (j + 1) % 3, r1 = (j + 2) % 3;
            const int c0 = (i + 1) % 3, c1 = (i + 2) % 3;
            // For i = 0 and j = 1 the rows are 2, 0 and the columns 1, 2, giving m[2][1] * m[0][2]
            // - m[2][2] * m[0][1]. That is the plain minor negated, as the cofactor needs. Nothing
            // is divided, so singular matrices work too.
            result->value[i][j] = m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0];
        }
    }
    return result;
}

VX_API Matrix3x3* VxMatrix3x3_SetTranslate(Matrix3x3* matrix, TVxFloat32 xTrans, TVxFloat32 yTrans) {
    iSetIdentity(matrix);
    // A 3x3 matrix acts here on 2D points as rows (x, y, 1), so the offsets belong in the last
    // row.
    matrix->value[2][0] = xTrans;
    matrix->value[2][1] = yTrans;
    return matrix;
}

VX_API Matrix3x3* VxMatrix3x3_SetScale(Matrix3x3* matrix, TVxFloat32 xScale, TVxFloat32 yScale) {
    iSetIdentity(matrix);
    matrix->value[0][0] = xScale;
    matrix->value[1][1] = yScale;
    return matrix;
}

// Moves origin to zero, turns, and moves back. With origin (1, 0) and a quarter turn, the point
// (2, 0) becomes (1, 0), then (0, 1), and ends at (1, 1).
VX_API Matrix3x3* VxMatrix3x3_SetRotateAboutPoint(Matrix3x3* matrix, const Point2D* origin,
                                                  TVxFloat32 angle) {
    const Point2D p = *origin;
    const TVxFloat32 c = std::cos(angle);
    const TVxFloat32 s = std::sin(angle);
    const Matrix3x3 rotation = {{{c, s, 0.0f}, {-s, c, 0.0f}, {0.0f, 0.0f, 1.0f}}};
    Matrix3x3 m;
    Matrix3x3 back;
    VxMatrix3x3_SetTranslate(&m, -p.x, -p.y);
    VxMatrix3x3_SetTranslate(&back, p.x, p.y);
    iMultiply(&m, &rotation, &m);
    return iMultiply(&m, &back, matrix);
}

VX_API Matrix4x4* VxMatrix4x4_SetTranslate(Matrix4x4* matrix, TVxFloat32 xTrans, TVxFloat32 yTrans,
                                           TVxFloat32 zTrans) {
    *matrix = iTranslation(xTrans, yTrans, zTrans);
    return matrix;
}

VX_API Matrix4x4* VxMatrix4x4_SetScale(Matrix4x4* matrix, TVxFloat32 xScale, TVxFloat32 yScale,
                                       TVxFloat32 zScale) {
    // The scale is about the coordinate origin. A zero factor is accepted but makes a matrix that
    // the invert functions turn down.
    iSetIdentity(matrix);
    matrix->value[0][0] = xScale;
    matrix->value[1][1] = yScale;
    matrix->value[2][2] = zScale;
    return matrix;
}

// Angles are in radians, as std::cos and std::sin take them. A positive angle turns y towards z.
VX_API Matrix4x4* VxMatrix4x4_SetRotate_X(Matrix4x4* matrix, TVxFloat32 angle) {
    *matrix = iRotation(0, angle);
    return matrix;
}

// A positive angle turns z towards x.
VX_API Matrix4x4* VxMatrix4x4_SetRotate_Y(Matrix4x4* matrix, TVxFloat32 angle) {
    *matrix = iRotation(1, angle);
    return matrix;
}

// A positive angle turns x towards y.
VX_API Matrix4x4* VxMatrix4x4_SetRotate_Z(Matrix4x4* matrix, TVxFloat32 angle) {
    *matrix = iRotation(2, angle);
    return matrix;
}

VX_API Matrix4x4* VxMatrix4x4_SetRotate_XYZ(Matrix4x4* matrix, TVxFloat32 xAngle, TVxFloat32 yAngle,
                                            TVxFloat32 zAngle) {
    *matrix = iRotationXYZ(xAngle, yAngle, zAngle);
    return matrix;
}

// Turns about x, then y, then z, with lines parallel to the coordinate axes through origin as the
// axes, so origin itself stays where it is.
VX_API Matrix4x4* VxMatrix4x4_SetRotateAboutPoint(Matrix4x4* matrix, const Point3D* origin, TVxFloat32 xAngle,
                                                  TVxFloat32 yAngle, TVxFloat32 zAngle) {
    return iAboutPoint(iRotationXYZ(xAngle, yAngle, zAngle), *origin, matrix);
}

// Builds the axis-angle rotation and then shifts it to pass through origin. axis must have unit
// length, as it is not normalised here. For axis (0, 0, 1) the block reduces to the z rotation of
// iRotation: t * z * z + c is 1, and the sine stands at [0][1].
VX_API Matrix4x4* VxMatrix4x4_SetRotateAboutAxis(Matrix4x4* matrix, const Point3D* origin,
                                                 const Vector3D* axis, TVxFloat32 angle) {
    const TVxFloat32 c = std::cos(angle);
    const TVxFloat32 s = std::sin(angle);
    const TVxFloat32 t = 1.0f - c;
    const TVxFloat32 x = axis->x, y = axis->y, z = axis->z;
    const TVxFloat32 block[3][3] = {{t * x * x + c, t * x * y + s * z, t * x * z - s * y},
                                    {t * x * y - s * z, t * y * y + c, t * y * z + s * x},
                                    {t * x * z + s * y, t * y * z - s * x, t * z * z + c}};
    Matrix4x4 rotation;
    iSetUpper3x3(&rotation, block);
    return iAboutPoint(rotation, *origin, matrix);
}

// Works for unit vectors in three cases: a general turn about their cross product, the identity
// when they agree, and a half turn when they are opposite.
VX_API Matrix4x4* VxMatrix4x4_SetRotateVectorToVector(Matrix4x4* matrix, const Vector3D* v1,
                                                      const Vector3D* v2) {
    const Vector3D a = *v1;
    const Vector3D b = *v2;
    Vector3D n;
    // The product is taken as b x a, the reverse of the turning direction, and the signs of the s
    // terms in the block allow for that.
    EiVector3D_Cross(&b, &a, &n);
    const TVxFloat32 e = EiVector3D_Dot(&b, &a);
    const TVxFloat32 lengthSquared = EiVector3D_Dot(&n, &n);
    if (lengthSquared > kiMinimumLength) {
        const TVxFloat32 length = std::sqrt(lengthSquared);
        EiVector3D_Scale(&n, 1.0f / length, &n);
        const TVxFloat32 q = EiVector3D_Dot(&b, &b);
        // For unit vectors q is 1, t the cosine, s the sine and u one minus the cosine. Taking (1,
        // 0, 0) to (0, 1, 0) gives n = (0, 0, -1), t = 0, s = 1 and u = 1, so row 0 is (0, 1, 0),
        // the target.
        const TVxFloat32 t = e / q;
        const TVxFloat32 s = length / q;
        const TVxFloat32 u = 1.0f - e;
        const TVxFloat32 block[3][3] = {
            {t + u * n.x * n.x, u * n.x * n.y - s * n.z, u * n.x * n.z + s * n.y},
            {u * n.x * n.y + s * n.z, t + u * n.y * n.y, u * n.y * n.z - s * n.x},
            {u * n.x * n.z - s * n.y, u * n.y * n.z + s * n.x, t + u * n.z * n.z}};
        return iSetUpper3x3(matrix, block);
    }
    // Without a usable cross product the vectors are parallel or one has no length. Written as a
    // negation, the test also sends a zero or NaN dot product to the identity.
    if (!(e < 0.0f)) {
        return iSetIdentity(matrix);
    }
    // Opposite vectors: a half turn about an axis perpendicular to both.
    Vector3D m;
    // EiVector3D_PerpendicularAxis needs a unit vector.
    EiVector3D_Normalize(&b, &m);
    const Vector3D w = EiVector3D_PerpendicularAxis(m);
    const TVxFloat32 c[3] = {w.x, w.y, w.z};
    TVxFloat32 block[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Twice the outer product of the axis less the identity is a half turn. For b = (1, 0,
            // 0) the axis is (0, 1, 0) and the diagonal becomes -1, 1, -1, which takes (-1, 0, 0)
            // to b.
            block[i][j] = 2.0f * c[i] * c[j] - (i == j ? 1.0f : 0.0f);
        }
    }
    return iSetUpper3x3(matrix, block);
}
