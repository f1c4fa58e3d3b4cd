// Shaders, textures and the operations on image records.
#pragma once

#include "lib3d/core/EiSet.h"
#include "lib3d/core/math/VxMath.h"

// Instance data of the Shader level.
struct EiShaderData {
    Matrix3x3* uvTransform; // null: identity
    TVxShaderUVBoundary uBoundary;
    TVxShaderUVBoundary vBoundary;
};

// Instance data of the Texture level.
struct EiTextureData {
    TVxUns32 width;
    TVxUns32 height;
};

TVxStatus EiShader_RegisterClass();
TVxStatus EiTexture_RegisterClass();

Object* EiTextureShader_New(Object* texture);
Object* EiPhongIllumination_New();
Object* EiLambertIllumination_New();
Object* EiNULLIllumination_New();
// The lights an illumination shader was read with: a light group (no
// reference for the caller), or null. The setter takes its own reference.
Object* EiIlluminationShader_GetLightGroup(Object* shader);
void EiIlluminationShader_SetLightGroup(Object* shader, Object* lightGroup);
Object* EiPixmapTexture_New(const StoragePixmap* pixmap);
Object* EiMipmapTexture_New(const Mipmap* mipmap);

// Image records. A bitmap image is freed only when the library made it:
// every part of the library makes bitmap images with EiBitmap_NewImage
// (size bytes, zeroed, then the guard word).
TVxUns8* EiBitmap_NewImage(TVxUns32 size);
TVxStatus EiBitmap_Empty(Bitmap* bitmap);
// Refuses (-28479) a source whose rowBytes is too small for its width or
// whose image would not fit the library's 32-bit sizes.
TVxStatus EiBitmap_Copy(const Bitmap* source, Bitmap* result);
TVxStatus EiStoragePixmap_Empty(StoragePixmap* pixmap);
// A copy over a new memory storage with rowBytes = width * 4; the source's
// rows must lie inside its memory storage's valid bytes.
TVxStatus EiStoragePixmap_ToPixmap(const StoragePixmap* source, StoragePixmap* result);
// The row copy of EiStoragePixmap_ToPixmap: height rows of the source block
// (validSize bytes) at the source's rowBytes into rows of width * 4 bytes of
// destination (destinationSize bytes). 0 after -28479 when either side is
// too small.
TVxStatus EiStoragePixmap_CopyRows(const StoragePixmap* source, const unsigned char* block,
                                   TVxUns32 validSize, unsigned char* destination, TVxUns32 destinationSize);
