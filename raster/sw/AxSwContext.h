// The software engine's record behind each draw context, and the tables every
// software drawing routine shares. The drawing routines read the draw-buffer
// fields and the state words of this record directly.
#pragma once

#include "raster/Ax.h"

#include <bit>
#include <cstdint>

class PlatBitmap;
struct AxSwTexture;

enum : int32_t {
    kAxSwStateCount = 14, // state tags 0 to 13 are stored
    kAxSwNoticeCount = 5, // notices 0 to 4
};

// Palette of an 8-bit target and, per 4-bit colour cell (r, g, b each 0..15),
// the nearest palette index at cells[r * 256 + g * 16 + b].
struct AxSwInverseMap {
    uint32_t palette[256]; // 0x00RRGGBB
    uint8_t cells[4096];
};
static_assert(sizeof(AxSwInverseMap) == 5120);

struct AxSwContext {
    AxSwContext* next;                // the engine's contexts, newest first
    TAxDrawContext* drawContext;      // the owning draw context
    int32_t lockFailed;               // the surface lock of the current frame failed
    uint32_t flags;                   // context flags; kAxContext_Cache implies kAxContext_DoubleBuffer
    uint32_t deviceKind;              // 0 memory, 2 device context, 3 surface
    uintptr_t state[kAxSwStateCount]; // one word per tag: ints as they are, floats as their bits, the texture
                                      // as its address
    TAxRect deviceRect;               // the context rectangle in device coordinates
    int32_t width;
    int32_t height;
    int32_t pixelBytes; // 1, 2, 3 or 4
    int32_t rowBytes;
    uint8_t* pixels;            // the context's top-left pixel; null while there is nothing to draw into
    int32_t palettised;         // the target itself has 8 bits a pixel: dithers are widened
    int32_t windowTarget;       // a device-context target presented from a back buffer
    PlatDC* memoryDC;           // holds the back buffer
    PlatBitmap* dibSection;     // the back buffer
    PlatBitmap* previousBitmap; // what selecting the back buffer displaced from memoryDC
    PlatDC* deviceDC;           // the caller's device context
    PlatRegion* clipRegion;     // clip of presents, or null
    int32_t ddObjectKind;
    PlatDirectDraw* ddObject; // stored, not used
    int32_t surfaceKind;
    PlatSurface* surface;
    int32_t depthBytes;   // 0 (no depth buffer), 2 or 4
    uint8_t* depthBuffer; // element (x, y) at (y * width + x) * depthBytes
    TAxNoticeMethod noticeMethod[kAxSwNoticeCount];
    void* noticeData[kAxSwNoticeCount];
    uint32_t pixelType;         // of the draw buffer
    TAxRect dirtyRect;          // the frame's dirty rectangle in device coordinates
    AxSwInverseMap* inverseMap; // 8-bit palettised surfaces only
    int32_t frameBegun;         // 1 from creation and each beginFrame, 0 from each finishFrame
};

inline AxSwContext* AxSwContextOf(const TAxDrawContext* context) {
    return static_cast<AxSwContext*>(context->engineContext);
}

// Every drawing routine returns at once when this is false: a surface whose
// lock failed (or that is not locked, between frames) has no pixels to touch.
inline bool AxSwCanDraw(const AxSwContext* sw) {
    return sw->pixels != nullptr;
}

inline uint32_t AxSwStateInt(const AxSwContext* sw, int32_t tag) {
    return static_cast<uint32_t>(sw->state[tag]);
}
inline float AxSwStateFloat(const AxSwContext* sw, int32_t tag) {
    return std::bit_cast<float>(static_cast<uint32_t>(sw->state[tag]));
}
inline AxSwTexture* AxSwStateTexture(const AxSwContext* sw) {
    return reinterpret_cast<AxSwTexture*>(sw->state[kAxState_Texture]);
}

// Entry i = min(i, 255); the first byte lies on a 32-byte boundary, so a dither
// offset of 2, 4, 6, 8, 16 or 24 can be applied by an XOR of the address.
enum : int32_t { kAxSwClampTableSize = 797, kAxSwSubpixelTableSize = 32 };
extern uint8_t AxSwClampTable[kAxSwClampTableSize];
// Entry i = (i + 0.5) / 128.
extern float AxSwSubpixelTable[kAxSwSubpixelTableSize];

// Builds both tables the first time it runs; later calls do nothing.
void AxSwInitTables();
