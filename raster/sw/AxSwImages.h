// The software engine's textures, bitmaps and colour tables. The handles the
// layer hands out (TAxTexture, TAxBitmap, TAxColorTable) point at these.
#pragma once

#include "raster/Ax.h"

#include <cstdint>

struct AxSwColorTable {
    uint32_t kind;            // kAxColorTable_Indexed8 (256 entries) or kAxColorTable_Indexed4 (16)
    int32_t transparentFirst; // entry 0 was cleared to 0
    uint32_t* entries;        // laid out like kAxPixel_RGB32, alpha forced to 255
    AxSwColorTable* next;
};

// Level k is addressed by the drawing routines as an image of
// 2^(log2Width - k) by 2^(log2Height - k) texels (each at least 1) with packed
// rows, never by its width, height or rowBytes.
struct AxSwTexture {
    uint32_t flags;    // kAxTexture_MipLevels
    int32_t log2Width; // floor(log2(level 0 width))
    int32_t log2Height;
    int32_t levelCount;
    uint32_t pixelType; // 1 to 4 when drawable; 5 or 6 until a colour table is bound
    TAxImage* levels;   // direct-colour levels, or null for an indexed texture not yet bound
    AxSwTexture* next;
    int32_t ownsPixels;        // detached: the pixels are the engine's
    TAxImage* indexedLevels;   // the caller's indices (pixel types 5 and 6), else null
    uint32_t indexedPixelType; // 5 or 6 for an indexed texture, kept when binding changes pixelType
};

struct AxSwBitmap {
    uint32_t pixelType;    // becomes 3 or 4 when a colour table is bound
    TAxImage image;        // direct-colour pixels (for 5 and 6 null until bound)
    TAxImage indexedImage; // the caller's indices (pixel types 5 and 6), else pixels null
    AxSwBitmap* next;
    int32_t ownsPixels;
    uint32_t indexedPixelType; // 5 or 6 for an indexed bitmap
};

// Whether t is a texture of this engine that has not been deleted: the
// texture state may hold anything a caller set. Asked for every textured
// triangle, so the answer for the last texture asked is kept until a texture
// is made or deleted.
bool AxSwTextureIsLive(const AxSwTexture* t);

inline AxSwTexture* AxSwTextureOf(TAxTexture texture) {
    return reinterpret_cast<AxSwTexture*>(texture);
}
inline AxSwBitmap* AxSwBitmapOf(TAxBitmap bitmap) {
    return reinterpret_cast<AxSwBitmap*>(bitmap);
}
inline AxSwColorTable* AxSwColorTableOf(TAxColorTable table) {
    return reinterpret_cast<AxSwColorTable*>(table);
}
