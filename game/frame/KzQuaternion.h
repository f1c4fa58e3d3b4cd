// Rotations as unit quaternions (w, x, y, z).
#pragma once

#include "game/frame/KzMatrix.h"
#include "game/frame/KzVector.h"

struct KzQuaternion {
    double w = 1.0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    // The rotation by angle (radians) about axis; the axis is normalised
    // first. A zero axis gives no rotation.
    static KzQuaternion FromAxisAngle(double angle, const KzVector& axis);
    // The rotation matrix of this (unit) quaternion, in KzMatrix's convention.
    KzMatrix ToMatrix() const;
};
