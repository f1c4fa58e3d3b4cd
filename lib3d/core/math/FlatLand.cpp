// Rank factorisation of a 3x3 matrix and the flat-land plane: when a
// transform squashes space onto a plane, which plane that is and which
// local direction it collapses.
#include "lib3d/core/EiError.h"
#include "lib3d/core/math/Components.h"
#include "lib3d/core/math/EiMath.h"

#include <cmath>
#include <utility>

namespace {

// Elimination state: the matrix being factored with its bookkeeping.
struct iFactorState {
    TVxFloat32 (&m)[3][3];
    TVxInt32* permutation;
    TVxFloat32* sign;
    TVxFloat32 columnMax[3];

    // A pivot must be at least this fraction of its column's largest entry.
    bool Usable(TVxFloat32 x, int column) const {
        return columnMax[column] != 0.0f && std::fabs(x) / columnMax[column] >= 0.00001f;
    }

    void Swap(int i, int j) {
        std::swap(m[i], m[j]);
        std::swap(permutation[i], permutation[j]);
        *sign = -*sign;
    }

    // Brings the row with the largest magnitude in `column` (the first on
    // ties) to row 0.
    void PivotToTop(int column) {
        int best = 0;
        for (int r = 1; r < 3; ++r) {
            if (std::fabs(m[r][column]) > std::fabs(m[best][column])) {
                best = r;
            }
        }
        if (best != 0) {
            Swap(0, best);
        }
    }

    // The last pivot sits in column 2 of rows 1 and 2 (after a pivot in
    // row 0 and a vanished one in column 1): 2 usable pivots or 1.
    TVxInt32 FinishInColumn2(TVxInt32 rank) {
        if (std::fabs(m[1][2]) < std::fabs(m[2][2])) {
            Swap(1, 2);
        }
        if (Usable(m[1][2], 2)) {
            m[2][1] = m[2][2] / m[1][2];
            m[2][2] = 0.0f;
            return rank;
        }
        m[1][2] = m[2][1] = m[2][2] = 0.0f;
        return rank - 1;
    }
};

Vector3D iColumn(const Matrix4x4& m, int k) {
    return {m.value[0][k], m.value[1][k], m.value[2][k]};
}

} // namespace

void EiMatrix3x3_Factor(Matrix3x3* matrix, TVxInt32 permutation[3], TVxFloat32* sign, TVxInt32* rank) {
    auto& m = matrix->value;
    permutation[0] = 0;
    permutation[1] = 1;
    permutation[2] = 2;
    *sign = 1.0f;
    iFactorState s{m, permutation, sign, {}};
    for (int k = 0; k < 3; ++k) {
        s.columnMax[k] = std::fmax(std::fabs(m[0][k]), std::fmax(std::fabs(m[1][k]), std::fabs(m[2][k])));
    }
    TVxInt32 r = 3;
    s.PivotToTop(0);
    if (s.Usable(m[0][0], 0)) {
        for (int row = 1; row < 3; ++row) {
            const TVxFloat32 l = m[row][0] / m[0][0];
            m[row][0] = l;
            m[row][1] -= l * m[0][1];
            m[row][2] -= l * m[0][2];
        }
        if (std::fabs(m[1][1]) < std::fabs(m[2][1])) {
            s.Swap(1, 2);
        }
        if (s.Usable(m[1][1], 1)) {
            const TVxFloat32 l = m[2][1] / m[1][1];
            m[2][1] = l;
            m[2][2] -= l * m[1][2];
            if (!s.Usable(m[2][2], 2)) {
                r = 2;
                m[2][2] = 0.0f;
            }
        } else {
            m[1][1] = 0.0f;
            r = s.FinishInColumn2(r - 1);
        }
    } else {
        r -= 1;
        m[0][0] = 0.0f;
        s.PivotToTop(1);
        if (s.Usable(m[0][1], 1)) {
            for (int row = 1; row < 3; ++row) {
                const TVxFloat32 l = m[row][1] / m[0][1];
                m[row][0] = l;
                m[row][1] = 0.0f;
                m[row][2] -= l * m[0][2];
            }
            r = s.FinishInColumn2(r);
        } else {
            r -= 1;
            m[0][1] = m[1][1] = 0.0f;
            s.PivotToTop(2);
            if (s.Usable(m[0][2], 2)) {
                for (int row = 1; row < 3; ++row) {
                    m[row][0] = m[row][2] / m[0][2];
                    m[row][2] = 0.0f;
                }
                m[2][1] = 0.0f;
            } else {
                r -= 1;
                m[0][2] = m[1][0] = m[1][2] = m[2][0] = m[2][1] = m[2][2] = 0.0f;
            }
        }
    }
    *rank = r;
}

TVxStatus EiMatrix_ComputeFlatLand(const Matrix4x4* matrix, const Matrix3x3* factor, TVxBoolean orthographic,
                                   const RationalPoint4D* eyeDirection, const RationalPoint4D* eyePoint,
                                   RationalPoint4D* collapsed, TVxPlaneEquation* plane) {
    const auto& u = factor->value;
    int i = 0;
    while (i < 3 && u[0][i] == 0.0f) {
        ++i;
    }
    int j = i + 1;
    while (j < 3 && u[1][j] == 0.0f) {
        ++j;
    }
    if (i >= 3 || j >= 3) {
        EiWarning_Post(kVxWarningInternalInconsistency,
                       EiError_Format("%s: Two nonzero pivots not found", "EiMatrix_ComputeFlatLand"));
        return kVxFailure;
    }
    const Matrix4x4& m = *matrix;

    // Every image point lies in the plane of the factor's first two rows,
    // through the image of the origin.
    const Vector3D row0 = {u[0][0], u[0][1], u[0][2]};
    const Vector3D row1 = {0.0f, u[1][1], u[1][2]};
    const Vector3D translation = {m.value[3][0], m.value[3][1], m.value[3][2]};
    Vector3D n;
    EiVector3D_Cross(&row0, &row1, &n);
    EiVector3D_Normalize(&n, &n);
    TVxFloat32 d = -EiVector3D_Dot(&n, &translation);

    const Vector3D ci = iColumn(m, i);
    const Vector3D cj = iColumn(m, j);
    Vector3D direction;
    EiVector3D_Cross(&ci, &cj, &direction);
    EiVector3D_Normalize(&direction, &direction);
    TVxFloat32 w = 1.0f;

    Vector3D toward;
    if (orthographic) {
        toward = iVector(iDividedByW(*eyeDirection));
    } else {
        const Vector3D eye = iVector(iDividedByW(*eyePoint));
        EiVector3D_Subtract(&eye, &translation, &toward);
    }
    if (EiVector3D_Dot(&n, &toward) < 0.0f) {
        EiVector3D_Negate(&n, &n);
        d = -d;
    }

    // A mirrored image of the two columns flips the collapsed direction.
    Vector3D a;
    Vector3D b;
    Vector3D t;
    EiVector3D_Transform(&ci, &m, &a);
    EiVector3D_Transform(&cj, &m, &b);
    EiVector3D_Cross(&a, &b, &t);
    if (EiVector3D_Dot(&n, &t) < 0.0f) {
        EiVector3D_Negate(&direction, &direction);
        w = -w;
    }

    *collapsed = {direction.x, direction.y, direction.z, w};
    *plane = {n, d};
    return kVxSuccess;
}
