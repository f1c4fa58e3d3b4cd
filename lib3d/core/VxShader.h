// Public interface of shaders, textures and the image records (bitmap,
// storage pixmap, mipmap) that textures, markers and draw contexts pass
// around. Included by Vx.h.
#include "lib3d/core/Vx.h" // when read first, the parent reads this header in its place

#ifndef VX_SHADER_H
#define VX_SHADER_H

typedef struct Matrix3x3 Matrix3x3;

enum VX_ENUM_TYPE(TVxObjectType) {
    kVxShapeTypeShader = VX_FOURCC('s', 'h', 'd', 'r'),
    kVxShaderTypeIllumination = VX_FOURCC('i', 'l', 's', 'h'),
    kVxShaderTypeSurface = VX_FOURCC('s', 'u', 's', 'h'),
    kVxIlluminationTypePhong = VX_FOURCC('p', 'h', 'i', 'l'),
    kVxIlluminationTypeLambert = VX_FOURCC('l', 'm', 'i', 'l'),
    kVxIlluminationTypeNULL = VX_FOURCC('n', 'u', 'i', 'l'),
    kVxSurfaceShaderTypeTexture = VX_FOURCC('t', 'x', 's', 'u'),
    kVxSharedTypeTexture = VX_FOURCC('t', 'x', 't', 'r'),
    kVxTextureTypePixmap = VX_FOURCC('t', 'x', 'p', 'm'),
    kVxTextureTypeMipmap = VX_FOURCC('t', 'x', 'm', 'm'),
};

typedef TVxUns32 TVxShaderUVBoundary;
enum VX_ENUM_TYPE(TVxShaderUVBoundary) { kVxShaderUVBoundaryWrap = 0, kVxShaderUVBoundaryClamp = 1 };

typedef TVxUns32 TVxPixelType;
enum VX_ENUM_TYPE(TVxPixelType) {
    kVxPixelTypeRGB32 = 0,
    kVxPixelTypeARGB32 = 1,
    kVxPixelTypeRGB16 = 2,
    kVxPixelTypeARGB16 = 3
};

typedef TVxUns32 TVxEndian;
enum VX_ENUM_TYPE(TVxEndian) { kVxEndianBig = 0, kVxEndianLittle = 1 };

// ---------------------------------------------------------------------------
// Image records

// One bit per pixel. An image the library makes is one block of height rows
// of (width + 7) / 8 bytes, rounded up to a multiple of 4, followed by the
// guard word kVxBitmapGuard.
typedef struct Bitmap {
    TVxUns8* image;
    TVxUns32 width;
    TVxUns32 height;
    TVxUns32 rowBytes;
    TVxEndian bitOrder;
} Bitmap;
enum VX_ENUM_TYPE(TVxUns32) { kVxBitmapGuard = 0x626D6170u };

typedef struct StoragePixmap {
    TVxStorageObject image;
    TVxUns32 width;
    TVxUns32 height;
    TVxUns32 rowBytes;
    TVxUns32 pixelSize; // bits per pixel
    TVxPixelType pixelType;
    TVxEndian bitOrder;
    TVxEndian byteOrder;
} StoragePixmap;

typedef struct MipmapImage {
    TVxUns32 width;
    TVxUns32 height;
    TVxUns32 rowBytes;
    TVxUns32 offset; // of the level's first byte in the image
} MipmapImage;

enum VX_ENUM_TYPE(TVxUns32) { kVxMipmapMaxLevels = 32 };

// Level 0 is the full-size image.
typedef struct Mipmap {
    TVxStorageObject image;
    TVxBoolean useMipmapping;
    TVxPixelType pixelType;
    TVxEndian bitOrder;
    TVxEndian byteOrder;
    TVxUns32 reserved;
    MipmapImage mipmaps[kVxMipmapMaxLevels];
} Mipmap;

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

#endif
