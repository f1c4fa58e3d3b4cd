/*
 * Builds and combines 3 by 3 matrices that act on column vectors, so a rotation's columns are the
 * turned axes. Inverse relies on Determinant and Scale and falls back to the identity when no
 * finite result exists.
 */
#include "game/frame/KzMatrix.h"

#include <cmath>

KzMatrix::KzMatrix() : KzMatrix(1, 0, 0, 0, 1, 0, 0, 0, 1) {}

KzMatrix::KzMatrix(double m00, double m01, double m02, double m10, double m11, double m12, double m20,
                   double m21, double m22)
    : m{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}} {}

KzMatrix KzMatrix::Identity() {
    return KzMatrix();
}

KzMatrix KzMatrix::RotationX(double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    // A quarter turn takes y to z; RotationY takes z to x, and RotationZ takes x to y.
    return {1, 0, 0, 0, c, -s, 0, s, c};
}

KzMatrix KzMatrix::RotationY(double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return {c, 0, s, 0, 1, 0, -s, 0, c};
}

KzMatrix KzMatrix::RotationZ(double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return {c, -s, 0, s, c, 0, 0, 0, 1};
}

KzMatrix KzMatrix::operator*(const KzMatrix& o) const {
    // The result is built apart from both operands, so a = a * b works. In the product, o acts on
    // a vector first.
    KzMatrix r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
        }
    }
    return r;
}

KzVector KzMatrix::Transform(const KzVector& v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

void KzMatrix::Scale(double s) {
    for (auto& row : m) {
        for (double& e : row)
            e *= s;
    }
}

double KzMatrix::Determinant() const {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

KzMatrix KzMatrix::Inverse() const {
    const double det = Determinant();
    // A singular matrix has no inverse; callers get the identity and no sign of failure.
    if (det == 0.0 || !std::isfinite(det)) {
        return Identity();
    }
    // Adjugate: the transposed cofactors.
    KzMatrix r(m[1][1] * m[2][2] - m[1][2] * m[2][1], m[0][2] * m[2][1] - m[0][1] * m[2][2],
               m[0][1] * m[1][2] - m[0][2] * m[1][1], m[1][2] * m[2][0] - m[1][0] * m[2][2],
               m[0][0] * m[2][2] - m[0][2] * m[2][0], m[0][2] * m[1][0] - m[0][0] * m[1][2],
               m[1][0] * m[2][1] - m[1][1] * m[2][0], m[0][1] * m[2][0] - m[0][0] * m[2][1],
               m[0][0] * m[1][1] - m[0][1] * m[1][0]);
    r.Scale(1.0 / det);
    // A tiny determinant can pass the first test and still overflow here. With 1e-105 along the
    // diagonal it is about 1e-315, whose reciprocal is infinite, so the identity is returned.
    for (const auto& row : r.m) {
        for (const double e : row) {
            if (!std::isfinite(e))
                return Identity();
        }
    }
    return r;
}
