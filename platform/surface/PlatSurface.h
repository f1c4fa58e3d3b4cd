// Drawing surfaces and palettes handed in by a host: the surface description,
// the palette of a palettised surface, lock with wait and unlock, a device
// context on the surface's pixels, and the colour-fill blit.
// PlatMemorySurface and PlatMemoryPalette keep their pixels and entries in
// memory (tests, and hosts without a display of their own); each operation of
// a memory surface can be made to fail.
#pragma once

#include "platform/geometry/PlatRect.h"
#include "platform/system/PlatFault.h"

#include <cstdint>
#include <vector>

class PlatDC;

// Results of the surface and palette operations: 0 succeeds, negative values
// fail. The values are those that hosts' surfaces give; kPlatErr_NoPalette and
// kPlatErr_NotLocked are this layer's own.
using PlatResult = int32_t;
enum : PlatResult {
    kPlat_Ok = 0,
    kPlatErr_NoPalette = -2,
    kPlatErr_NotLocked = -4,
    kPlatErr_Unsupported = static_cast<PlatResult>(0x80004001u),
    kPlatErr_Generic = static_cast<PlatResult>(0x80004005u),
    kPlatErr_InvalidParams = static_cast<PlatResult>(0x80070057u),
    kPlatErr_InvalidClipList = static_cast<PlatResult>(0x8876006Eu),
    kPlatErr_InvalidObject = static_cast<PlatResult>(0x88760082u),
    kPlatErr_InvalidRect = static_cast<PlatResult>(0x88760096u),
    kPlatErr_NoAlphaHardware = static_cast<PlatResult>(0x887600B4u),
    kPlatErr_NoClipList = static_cast<PlatResult>(0x887600CDu),
    kPlatErr_NoMirrorHardware = static_cast<PlatResult>(0x887600FAu),
    kPlatErr_NoRasterOpHardware = static_cast<PlatResult>(0x88760118u),
    kPlatErr_NoRotationHardware = static_cast<PlatResult>(0x88760122u),
    kPlatErr_NoStretchHardware = static_cast<PlatResult>(0x88760136u),
    kPlatErr_NoDepthBufferHardware = static_cast<PlatResult>(0x88760154u),
    kPlatErr_SurfaceBusy = static_cast<PlatResult>(0x887601AEu), // locked, or its device context is out
    kPlatErr_SurfaceLost = static_cast<PlatResult>(0x887601C2u),
    kPlatErr_NoBlitHardware = static_cast<PlatResult>(0x8876023Fu),
    kPlatErr_NoRasterOpsHardware = static_cast<PlatResult>(0x88760240u),
};

// The name a failure result goes by ("DDERR_SURFACEBUSY"), or null for
// kPlat_Ok and the codes of this layer's own.
const char* PlatSurfaceResultName(PlatResult result);

// Which fields of a surface description are asked for or valid.
enum : uint32_t {
    kPlatSurfaceDesc_Caps = 0x1,
    kPlatSurfaceDesc_Height = 0x2,
    kPlatSurfaceDesc_Width = 0x4,
    kPlatSurfaceDesc_Pitch = 0x8,
    kPlatSurfaceDesc_PixelFormat = 0x1000,
};

enum : uint32_t {
    kPlatPixelFormat_AlphaPixels = 0x1, // the alpha mask holds an alpha channel
    kPlatPixelFormat_PaletteIndexed4 = 0x8,
    kPlatPixelFormat_PaletteIndexedTo8 = 0x10,
    kPlatPixelFormat_PaletteIndexed8 = 0x20,
    kPlatPixelFormat_RGB = 0x40,
    kPlatPixelFormat_PaletteIndexed1 = 0x800,
    kPlatPixelFormat_PaletteIndexed2 = 0x1000,
};

// Capabilities of a surface.
enum : uint32_t { kPlatSurfaceCaps_PrimarySurface = 0x200 }; // the surface the display shows

enum : uint32_t {
    kPlatLock_Wait = 0x1, // wait until the surface can be locked
};

enum : uint32_t {
    kPlatBlt_ColorFill = 0x1, // fill the destination with the effects record's fill colour
    kPlatBlt_Wait = 0x2,      // wait until the surface can take the blit
};

// The effects of a blit; `size` must be sizeof(PlatBltFx).
struct PlatBltFx {
    uint32_t size;
    uint32_t fillColor; // a pixel value in the destination's own format
};

struct PlatColorKey {
    uint32_t low;
    uint32_t high;
};

struct PlatPixelFormat {
    uint32_t size;
    uint32_t flags; // kPlatPixelFormat_...
    uint32_t fourCC;
    uint32_t rgbBitCount;
    uint32_t redMask;
    uint32_t greenMask;
    uint32_t blueMask;
    uint32_t alphaMask;
};
static_assert(sizeof(PlatPixelFormat) == 32);

// The description a surface fills in; `size` must be sizeof(PlatSurfaceDesc).
struct PlatSurfaceDesc {
    uint32_t size;
    uint32_t flags; // kPlatSurfaceDesc_...
    uint32_t height;
    uint32_t width;
    int32_t pitch; // bytes from one row to the next
    uint32_t backBufferCount;
    uint32_t mipMapCount;
    uint32_t alphaBitDepth;
    uint32_t reserved;
    void* surface; // the locked pixels (Lock only)
    PlatColorKey destOverlayKey;
    PlatColorKey destBlitKey;
    PlatColorKey sourceOverlayKey;
    PlatColorKey sourceBlitKey;
    PlatPixelFormat pixelFormat;
    uint32_t caps;
};

struct PlatPaletteEntry {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t flags;
};
static_assert(sizeof(PlatPaletteEntry) == 4);

class PlatPalette {
public:
    virtual ~PlatPalette() = default;
    virtual PlatResult GetEntries(uint32_t flags, uint32_t first, uint32_t count,
                                  PlatPaletteEntry* entries) = 0;
};

// The object that made a surface; a host hands it in beside the surface.
class PlatDirectDraw {
public:
    virtual ~PlatDirectDraw() = default;
};

class PlatSurface {
public:
    virtual ~PlatSurface() = default;
    virtual PlatResult GetSurfaceDesc(PlatSurfaceDesc* desc) = 0;
    // The palette attached to the surface; it stays the surface's.
    virtual PlatResult GetPalette(PlatPalette** palette) = 0;
    // Locks rect (the whole surface when null); desc->surface receives the
    // address of the rect's first pixel and desc->pitch the row distance.
    virtual PlatResult Lock(const PlatRect* rect, PlatSurfaceDesc* desc, uint32_t flags, void* event) = 0;
    virtual PlatResult Unlock(const PlatRect* rect) = 0;
    // A device context on the surface's pixels, for PlatGetPixel and
    // PlatSetPixel; the surface cannot be locked until ReleaseDC.
    virtual PlatResult GetDC(PlatDC** dc) = 0;
    virtual PlatResult ReleaseDC(PlatDC* dc) = 0;
    // Only the colour fill (kPlatBlt_ColorFill, no source) of rect, the whole
    // surface when null.
    virtual PlatResult Blt(const PlatRect* rect, PlatSurface* source, const PlatRect* sourceRect,
                           uint32_t flags, const PlatBltFx* fx) = 0;
};

class PlatMemoryPalette final : public PlatPalette {
public:
    PlatMemoryPalette();
    PlatResult GetEntries(uint32_t flags, uint32_t first, uint32_t count, PlatPaletteEntry* entries) override;

    void SetEntry(uint32_t index, uint8_t red, uint8_t green, uint8_t blue);
    void FailReads(bool fail) { failReads = fail; }

private:
    PlatPaletteEntry table[256];
    bool failReads = false;
};

// A planted failure of one surface operation and the result it gives.
class PlatSurfaceFault {
public:
    // The next `count` calls fail with `result` (a negative count: every call);
    // kPlat_Ok clears the fault.
    void Plant(PlatResult failure, int32_t count) {
        result = failure;
        fault.Plant(0, failure == kPlat_Ok ? 0 : count);
    }
    // Asked once by every call: its planted failure, or kPlat_Ok.
    PlatResult Take() { return fault.Fires() ? result : kPlat_Ok; }

private:
    PlatResult result = kPlat_Ok;
    PlatFault fault;
};

class PlatMemorySurface final : public PlatSurface {
public:
    // A surface of width x height pixels in `format`, rows padded to a
    // multiple of 4 bytes. Pixels of fewer than 8 bits are packed from the
    // most significant bits of each byte.
    PlatMemorySurface(uint32_t width, uint32_t height, const PlatPixelFormat& format);
    ~PlatMemorySurface() override;

    // The formats a display offers.
    static PlatPixelFormat Format8();
    static PlatPixelFormat Format555();
    static PlatPixelFormat Format565();
    static PlatPixelFormat Format24();
    static PlatPixelFormat Format32();
    // Further formats of surfaces a host may hand in.
    static PlatPixelFormat Format1555();
    static PlatPixelFormat Format4444();
    static PlatPixelFormat FormatARGB32();
    static PlatPixelFormat Format4(); // palettised 4, 2 and 1 bits
    static PlatPixelFormat Format2();
    static PlatPixelFormat Format1();

    PlatResult GetSurfaceDesc(PlatSurfaceDesc* desc) override;
    PlatResult GetPalette(PlatPalette** palette) override;
    PlatResult Lock(const PlatRect* rect, PlatSurfaceDesc* desc, uint32_t flags, void* event) override;
    PlatResult Unlock(const PlatRect* rect) override;
    // The device context of a palettised surface matches colours against the
    // attached palette; without one GetDC fails with kPlatErr_NoPalette.
    PlatResult GetDC(PlatDC** dc) override;
    PlatResult ReleaseDC(PlatDC* dc) override;
    PlatResult Blt(const PlatRect* rect, PlatSurface* source, const PlatRect* sourceRect, uint32_t flags,
                   const PlatBltFx* fx) override;

    void AttachPalette(PlatPalette* palette) { attached = palette; }
    void SetCaps(uint32_t surfaceCaps) { caps = surfaceCaps; }
    // The next `count` calls fail with `result` (every call when negative;
    // kPlat_Ok stops that).
    void FailLocks(PlatResult result, int32_t count = -1) { lockFault.Plant(result, count); }
    void FailUnlocks(PlatResult result, int32_t count = -1) { unlockFault.Plant(result, count); }
    void FailDescription(PlatResult result, int32_t count = -1) { descFault.Plant(result, count); }
    void FailGetDC(PlatResult result, int32_t count = -1) { getDCFault.Plant(result, count); }
    void FailReleaseDC(PlatResult result, int32_t count = -1) { releaseDCFault.Plant(result, count); }
    void FailBlts(PlatResult result, int32_t count = -1) { bltFault.Plant(result, count); }

    uint8_t* Pixels() { return pixels.data(); }
    int32_t Pitch() const { return pitch; }
    // The value of the pixel at (x, y) in the surface's own format.
    uint32_t PixelValue(uint32_t x, uint32_t y) const;
    void SetPixelValue(uint32_t x, uint32_t y, uint32_t value);
    bool IsLocked() const { return locked; }
    int LockCount() const { return lockCount; }
    const PlatRect& LastLockRect() const { return lastLock; }
    int BltCount() const { return bltCount; }

private:
    class iPixels;
    friend class iPixels;

    void Describe(PlatSurfaceDesc* desc) const;
    // rect, or the whole surface for none; false when it does not lie inside.
    bool Area(const PlatRect* rect, PlatRect* area) const;

    uint32_t width;
    uint32_t height;
    PlatPixelFormat format;
    int32_t pitch;
    uint32_t caps = 0;
    std::vector<uint8_t> pixels;
    PlatPalette* attached = nullptr;
    bool locked = false;
    int lockCount = 0;
    int bltCount = 0;
    PlatRect lastLock{};
    iPixels* dcPixels = nullptr; // while a device context is out
    PlatDC* dc = nullptr;
    PlatSurfaceFault lockFault;
    PlatSurfaceFault unlockFault;
    PlatSurfaceFault descFault;
    PlatSurfaceFault getDCFault;
    PlatSurfaceFault releaseDCFault;
    PlatSurfaceFault bltFault;
};
