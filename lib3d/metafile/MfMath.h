// The value types that the composite primitives read and write: fixed groups
// of 32-bit floats in the order the library stores them, and the 1-bit image
// record. The layouts are the library's own value records.
#pragma once

#include "lib3d/metafile/MfCore.h"

struct Point2D {
    float x, y;
};
struct Vector2D {
    float x, y;
};
struct Point3D {
    float x, y, z;
};
struct Vector3D {
    float x, y, z;
};
struct RationalPoint3D {
    float x, y, w;
};
struct RationalPoint4D {
    float x, y, z, w;
};
struct ColorRGB {
    float r, g, b;
};
struct ColorARGB {
    float a, r, g, b;
};
struct Quaternion {
    float w, x, y, z;
};
struct Matrix3x3 {
    float value[3][3];
};
struct Matrix4x4 {
    float value[4][4];
};
struct Tangent2D {
    Vector3D uTangent, vTangent;
};
struct Tangent3D {
    Vector3D uTangent, vTangent, wTangent;
};

static_assert(sizeof(Point2D) == 8 && sizeof(Vector2D) == 8);
static_assert(sizeof(Point3D) == 12 && sizeof(Vector3D) == 12 && sizeof(RationalPoint3D) == 12);
static_assert(sizeof(RationalPoint4D) == 16 && sizeof(ColorRGB) == 12 && sizeof(ColorARGB) == 16);
static_assert(sizeof(Quaternion) == 16 && sizeof(Matrix3x3) == 36 && sizeof(Matrix4x4) == 64);
static_assert(sizeof(Tangent2D) == 24 && sizeof(Tangent3D) == 36);

// A 1-bit image; an image the library allocated carries the code VxFourCC("bmap") after its padded bytes.
struct Bitmap {
    unsigned char* image;
    TVxUns32 width;
    TVxUns32 height;
    TVxUns32 rowBytes;
    TVxUns32 bitOrder; // label type 19: 0 BigEndian, 1 LittleEndian
};
