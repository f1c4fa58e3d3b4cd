/*
 * Builds a rotation quaternion from an axis and an angle, and expands a quaternion into a 3x3
 * matrix.
 */
#include "game/frame/KzQuaternion.h"

#include <cmath>

KzQuaternion KzQuaternion::FromAxisAngle(double angle, const KzVector& axis) {
    const double length = axis.Length();
    if (length == 0.0 || !std::isfinite(length)) {
        return {};
    }
    // Dividing by the length normalises the axis in the same step: angle pi about (0, 0, 2) gives
    // s = 0.5 and z = 1.
    const double s = std::sin(angle / 2.0) / length;
    return {std::cos(angle / 2.0), axis.x * s, axis.y * s, axis.z * s};
}

KzMatrix KzQuaternion::ToMatrix() const {
    const double xx = x * x, yy = y * y, zz = z * z;
    const double xy = x * y, xz = x * z, yz = y * z;
    const double wx = w * x, wy = w * y, wz = w * z;
    return {1 - 2 * (yy + zz), 2 * (xy - wz), 2 * (xz + wy), 2 * (xy + wz),    1 - 2 * (xx + zz),
            2 * (yz - wx),     2 * (xz - wy), 2 * (yz + wx), 1 - 2 * (xx + yy)};
}
