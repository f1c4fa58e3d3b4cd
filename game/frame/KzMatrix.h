// 3 x 3 matrices of doubles, applied to column vectors (Transform is
// matrix x vector). Rotations are right-handed: a positive angle turns
// counter-clockwise when seen from the positive end of the axis.
#pragma once

#include "game/frame/KzVector.h"

class KzMatrix {
public:
    // The identity.
    KzMatrix();
    // Nine elements given row by row.
    KzMatrix(double m00, double m01, double m02, double m10, double m11, double m12, double m20, double m21,
             double m22);

    static KzMatrix Identity();
    static KzMatrix RotationX(double angle);
    static KzMatrix RotationY(double angle);
    static KzMatrix RotationZ(double angle);

    // this x other
    KzMatrix operator*(const KzMatrix& other) const;
    KzMatrix& operator=(const KzMatrix& other) = default;
    KzMatrix(const KzMatrix& other) = default;
    KzVector Transform(const KzVector& v) const;
    // Multiplies every element by s, in place.
    void Scale(double s);
    double Determinant() const;

    // The adjugate divided by the determinant. A singular matrix (determinant
    // 0, or one so small that the quotient would not be finite) has no
    // inverse; the identity is returned instead, so that no infinity or NaN
    // reaches code that divides by or transforms with the result.
    KzMatrix Inverse() const;

    double At(int row, int column) const { return m[row][column]; }
    double& At(int row, int column) { return m[row][column]; }
    bool operator==(const KzMatrix&) const = default;

private:
    double m[3][3];
};
