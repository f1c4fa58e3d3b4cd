// The texture cache: texture shaders of the scene become images the
// rasteriser accepts (sizes cut to powers of two, a chain of smaller levels,
// texels in a rasteriser pixel type) with one rasteriser texture per engine
// in use. Entries are matched by the identity and edit index of the texture
// and its storage (shaders that share a texture share its entry), reused in
// place from frame to frame, and lose their rasteriser textures first when
// an engine runs out of texture memory.
#pragma once

#include "irplugin/IRArray.h"

#include "lib3d/core/VxX.h"
#include "raster/Ax.h"

struct IRRendererState;

enum : TVxUns32 { kIRTextureMaxLevels = 32 };

// The rasteriser texture of one engine in use.
struct IREngineTexture {
    TAxEngine* engine;
    TAxTexture texture; // null until realized
};

struct IRTextureEntry {
    TVxShaderUVBoundary uBoundary;
    TVxShaderUVBoundary vBoundary;
    // The clamp square of texture coordinates, written whenever the entry is built.
    TVxFloat32 uMin, vMin, uMax, vMax;
    TVxBoolean inUse;
    TVxUns32 idlePasses; // passes ended without the entry being used
    TVxBoolean realized; // every engine in use has its texture
    TVxBoolean usedThisFrame;
    TVxBoolean ownsPixels;
    TVxBoolean mipmapped; // the levels form a chain down to 1 x 1
    TVxUns32 pixelType;   // rasteriser pixel type of the levels
    TVxUns32 levelCount;
    TAxImage levels[kIRTextureMaxLevels];
    IRArray engineTextures; // IREngineTexture, in the order of the engines
    void* pixels;           // converted image data, or null
    TVxUns32 pixelBytes;    // bytes the levels cover: the size key of eviction
    TVxShaderObject shader; // the last shader bound with the entry, none once only the cache held it
    TVxUns32 shaderEditIndex;
    TVxTextureObject texture;
    TVxUns32 textureEditIndex;
    TVxStorageObject storage;
    TVxUns32 storageEditIndex;
};

void IRTextureCache_New(IRRendererState* state);
void IRTextureCache_Delete(IRRendererState* state);
// Releases every entry; the array keeps its capacity.
void IRTextureCache_ReleaseAll(IRRendererState* state);
void IRTextureCache_StartFrame(IRRendererState* state);
void IRTextureCache_EndPass(IRRendererState* state);

// Makes the shader's texture current (currentTexture and the UV transform).
// 0, with no current texture, when it cannot be drawn with: the geometry is
// then drawn untextured.
TVxStatus IRTexture_BindShader(IRRendererState* state, TVxShaderObject shader);
// The shader's entry, found or built, and realized; 1 with a null entry
// when it was built but could not be realized.
TVxStatus IRTextureCache_Lookup(IRRendererState* state, TVxShaderObject shader, IRTextureEntry** entry);
TVxStatus IRTextureCache_Realize(IRRendererState* state, IRTextureEntry* entry);
TVxStatus IRTexture_Bind(IRRendererState* state, IRTextureEntry* entry);
TVxStatus IRTextureCache_EvictOne(IRRendererState* state, const IRTextureEntry* requester);
void IRTexture_SetOnContexts(IRRendererState* state, IRTextureEntry* entry);
void IRTextureCache_ReleaseEntry(IRTextureEntry* entry);
void IRTextureCache_DeleteEngineTextures(IRTextureEntry* entry);

// Box-filter resampling of one image into another of the same texel
// layout; row bytes are the caller's, checked by the caller against the
// images' sizes. A destination with no rows or columns gets nothing.
typedef void (*IRTexelResampler)(TVxUns32 sourceWidth, TVxUns32 sourceHeight, TVxUns32 sourceRowBytes,
                                 const void* source, TVxUns32 destinationWidth, TVxUns32 destinationHeight,
                                 TVxUns32 destinationRowBytes, void* destination);
void IRTexel_ResampleARGB32(TVxUns32, TVxUns32, TVxUns32, const void*, TVxUns32, TVxUns32, TVxUns32, void*);
void IRTexel_ResampleRGB32(TVxUns32, TVxUns32, TVxUns32, const void*, TVxUns32, TVxUns32, TVxUns32, void*);
void IRTexel_ResampleARGB16(TVxUns32, TVxUns32, TVxUns32, const void*, TVxUns32, TVxUns32, TVxUns32, void*);
void IRTexel_ResampleRGB16(TVxUns32, TVxUns32, TVxUns32, const void*, TVxUns32, TVxUns32, TVxUns32, void*);
