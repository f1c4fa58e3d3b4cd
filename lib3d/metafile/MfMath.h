// The value types that the composite primitives read and write: fixed groups
// of 32-bit floats in the order the library stores them.
#pragma once

#include "lib3d/metafile/MfCore.h"

struct TVxPoint2D {
    float x, y;
};
struct TVxVector2D {
    float x, y;
};
struct TVxPoint3D {
    float x, y, z;
};
struct TVxVector3D {
    float x, y, z;
};
struct TVxRationalPoint3D {
    float x, y, w;
};
struct TVxRationalPoint4D {
    float x, y, z, w;
};
struct TVxColorRGB {
    float r, g, b;
};
struct TVxColorARGB {
    float a, r, g, b;
};
struct TVxQuaternion {
    float w, x, y, z;
};
struct TVxMatrix3x3 {
    float value[3][3];
};
struct TVxMatrix4x4 {
    float value[4][4];
};
struct TVxTangent2D {
    TVxVector3D uTangent, vTangent;
};
struct TVxTangent3D {
    TVxVector3D uTangent, vTangent, wTangent;
};

static_assert(sizeof(TVxPoint2D) == 8 && sizeof(TVxVector2D) == 8);
static_assert(sizeof(TVxPoint3D) == 12 && sizeof(TVxVector3D) == 12 && sizeof(TVxRationalPoint3D) == 12);
static_assert(sizeof(TVxRationalPoint4D) == 16 && sizeof(TVxColorRGB) == 12 && sizeof(TVxColorARGB) == 16);
static_assert(sizeof(TVxQuaternion) == 16 && sizeof(TVxMatrix3x3) == 36 && sizeof(TVxMatrix4x4) == 64);
static_assert(sizeof(TVxTangent2D) == 24 && sizeof(TVxTangent3D) == 36);

// A 1-bit image; an image the library allocated carries the code 'bmap' after its padded bytes.
struct TVxBitmap {
    unsigned char* image;
    TVxUns32 width;
    TVxUns32 height;
    TVxUns32 rowBytes;
    TVxUns32 bitOrder; // label type 19: 0 BigEndian, 1 LittleEndian
};
