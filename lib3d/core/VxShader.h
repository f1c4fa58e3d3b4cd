// Public interface of shaders, textures and the image records (bitmap,
// storage pixmap, mipmap) that textures, markers and draw contexts pass
// around. Included by Vx.h.
#pragma once

#include "lib3d/core/Vx.h"
struct Matrix3x3;

enum : TVxObjectType {
    kVxShapeTypeShader = VxFourCC("shdr"),
    kVxShaderTypeIllumination = VxFourCC("ilsh"),
    kVxShaderTypeSurface = VxFourCC("sush"),
    kVxIlluminationTypePhong = VxFourCC("phil"),
    kVxIlluminationTypeLambert = VxFourCC("lmil"),
    kVxIlluminationTypeNULL = VxFourCC("nuil"),
    kVxSurfaceShaderTypeTexture = VxFourCC("txsu"),
    kVxSharedTypeTexture = VxFourCC("txtr"),
    kVxTextureTypePixmap = VxFourCC("txpm"),
    kVxTextureTypeMipmap = VxFourCC("txmm"),
};

typedef TVxUns32 TVxShaderUVBoundary;
enum : TVxShaderUVBoundary { kVxShaderUVBoundaryWrap = 0, kVxShaderUVBoundaryClamp = 1 };

typedef TVxUns32 TVxPixelType;
enum : TVxPixelType {
    kVxPixelTypeRGB32 = 0,
    kVxPixelTypeARGB32 = 1,
    kVxPixelTypeRGB16 = 2,
    kVxPixelTypeARGB16 = 3
};

typedef TVxUns32 TVxEndian;
enum : TVxEndian { kVxEndianBig = 0, kVxEndianLittle = 1 };

// ---------------------------------------------------------------------------
// Image records

// One bit per pixel. An image the library makes is one block of height rows
// of (width + 7) / 8 bytes, rounded up to a multiple of 4, followed by the
// guard word kVxBitmapGuard.
struct Bitmap {
    TVxUns8* image;
    TVxUns32 width;
    TVxUns32 height;
    TVxUns32 rowBytes;
    TVxEndian bitOrder;
};
enum : TVxUns32 { kVxBitmapGuard = 0x626D6170u };

struct StoragePixmap {
    TVxStorageObject image;
    TVxUns32 width;
    TVxUns32 height;
    TVxUns32 rowBytes;
    TVxUns32 pixelSize; // bits per pixel
    TVxPixelType pixelType;
    TVxEndian bitOrder;
    TVxEndian byteOrder;
};

struct MipmapImage {
    TVxUns32 width;
    TVxUns32 height;
    TVxUns32 rowBytes;
    TVxUns32 offset; // of the level's first byte in the image
};

enum : TVxUns32 { kVxMipmapMaxLevels = 32 };

// Level 0 is the full-size image.
struct Mipmap {
    TVxStorageObject image;
    TVxBoolean useMipmapping;
    TVxPixelType pixelType;
    TVxEndian bitOrder;
    TVxEndian byteOrder;
    TVxUns32 reserved;
    MipmapImage mipmaps[kVxMipmapMaxLevels];
};

// Frees an image made by the library; an image without the guard word is the
// caller's and is kept (warning -28275). 1.
VX_API TVxStatus VxBitmap_Empty(Bitmap* bitmap);
// The byte size of a 1-bit image whose rows are padded to whole bytes: height
// times width / 8 rounded up; 0 (with kVxErrorInvalidParameter) when that
// does not fit in 32 bits.
VX_API TVxUns32 VxBitmap_GetImageSize(TVxUns32 width, TVxUns32 height);

// ---------------------------------------------------------------------------
// Shaders

VX_API TVxObjectType VxShader_GetType(TVxShaderObject shader);
VX_API TVxStatus VxShader_SetUVTransform(TVxShaderObject shader, const Matrix3x3* uvTransform);
VX_API TVxStatus VxShader_GetUVTransform(TVxShaderObject shader, Matrix3x3* uvTransform);
VX_API TVxStatus VxShader_SetUBoundary(TVxShaderObject shader, TVxShaderUVBoundary boundary);
VX_API TVxStatus VxShader_SetVBoundary(TVxShaderObject shader, TVxShaderUVBoundary boundary);
VX_API TVxStatus VxShader_GetUBoundary(TVxShaderObject shader, TVxShaderUVBoundary* boundary);
VX_API TVxStatus VxShader_GetVBoundary(TVxShaderObject shader, TVxShaderUVBoundary* boundary);

VX_API TVxObjectType VxSurfaceShader_GetType(TVxShaderObject shader);
VX_API TVxObjectType VxIlluminationShader_GetType(TVxShaderObject shader);

VX_API TVxShaderObject VxTextureShader_New(TVxTextureObject texture);
VX_API TVxStatus VxTextureShader_GetTexture(TVxShaderObject shader, TVxTextureObject* texture);
VX_API TVxStatus VxTextureShader_SetTexture(TVxShaderObject shader, TVxTextureObject texture);

VX_API TVxShaderObject VxPhongIllumination_New(void);
VX_API TVxShaderObject VxLambertIllumination_New(void);
VX_API TVxShaderObject VxNULLIllumination_New(void);

// ---------------------------------------------------------------------------
// Textures

VX_API TVxObjectType VxTexture_GetType(TVxTextureObject texture);
VX_API TVxStatus VxTexture_GetWidth(TVxTextureObject texture, TVxUns32* width);
VX_API TVxStatus VxTexture_GetHeight(TVxTextureObject texture, TVxUns32* height);

VX_API TVxTextureObject VxPixmapTexture_New(const StoragePixmap* pixmap);
// The caller receives a new reference to the image storage.
VX_API TVxStatus VxPixmapTexture_GetPixmap(TVxTextureObject texture, StoragePixmap* pixmap);
VX_API TVxStatus VxPixmapTexture_SetPixmap(TVxTextureObject texture, const StoragePixmap* pixmap);

VX_API TVxTextureObject VxMipmapTexture_New(const Mipmap* mipmap);
VX_API TVxStatus VxMipmapTexture_GetMipmap(TVxTextureObject texture, Mipmap* mipmap);
VX_API TVxStatus VxMipmapTexture_SetMipmap(TVxTextureObject texture, const Mipmap* mipmap);
