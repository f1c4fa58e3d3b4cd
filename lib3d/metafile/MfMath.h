// The values that the composite primitives read and write beyond the library's
// value types (points, vectors, colours, matrices, quaternions): the tangents.
// The 1-bit image record is the core's Bitmap (lib3d/core/VxShader.h).
#pragma once

#include "lib3d/core/math/VxMath.h"
#include "lib3d/metafile/MfCore.h"

struct Tangent2D {
    Vector3D uTangent, vTangent;
};
struct Tangent3D {
    Vector3D uTangent, vTangent, wTangent;
};

// The composites read and write these records as plain runs of floats.
static_assert(sizeof(Point2D) == 8 && sizeof(Vector2D) == 8);
static_assert(sizeof(Point3D) == 12 && sizeof(Vector3D) == 12 && sizeof(RationalPoint3D) == 12);
static_assert(sizeof(RationalPoint4D) == 16 && sizeof(ColorRGB) == 12 && sizeof(ColorARGB) == 16);
static_assert(sizeof(Quaternion) == 16 && sizeof(Matrix3x3) == 36 && sizeof(Matrix4x4) == 64);
static_assert(sizeof(Tangent2D) == 24 && sizeof(Tangent3D) == 36);
