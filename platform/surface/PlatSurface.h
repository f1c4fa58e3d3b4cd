// Drawing surfaces and palettes handed in by a host: the surface description,
// the palette of an 8-bit surface, lock with wait and unlock. PlatMemorySurface
// and PlatMemoryPalette keep their pixels and entries in memory (tests, and
// hosts without a display of their own).
#pragma once

#include "platform/geometry/PlatRect.h"

#include <cstdint>
#include <vector>

// Results of the surface and palette operations: 0 succeeds, negative values fail.
using PlatResult = int32_t;
enum : PlatResult {
    kPlat_Ok = 0,
    kPlatErr_InvalidParams = -1,
    kPlatErr_NoPalette = -2,
    kPlatErr_SurfaceBusy = -3, // already locked
    kPlatErr_NotLocked = -4,
    kPlatErr_SurfaceLost = -5,
    kPlatErr_Generic = -6,
};

// Which fields of a surface description are asked for or valid.
enum : uint32_t {
    kPlatSurfaceDesc_Height = 0x2,
    kPlatSurfaceDesc_Width = 0x4,
    kPlatSurfaceDesc_Pitch = 0x8,
    kPlatSurfaceDesc_PixelFormat = 0x1000,
};

enum : uint32_t {
    kPlatPixelFormat_PaletteIndexed8 = 0x20,
    kPlatPixelFormat_RGB = 0x40,
};

enum : uint32_t {
    kPlatLock_Wait = 0x1, // wait until the surface can be locked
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

class PlatMemorySurface final : public PlatSurface {
public:
    // A surface of width x height pixels in `format`, rows padded to a multiple of 4 bytes.
    PlatMemorySurface(uint32_t width, uint32_t height, const PlatPixelFormat& format);

    // The formats a display offers.
    static PlatPixelFormat Format8();
    static PlatPixelFormat Format555();
    static PlatPixelFormat Format565();
    static PlatPixelFormat Format24();
    static PlatPixelFormat Format32();

    PlatResult GetSurfaceDesc(PlatSurfaceDesc* desc) override;
    PlatResult GetPalette(PlatPalette** palette) override;
    PlatResult Lock(const PlatRect* rect, PlatSurfaceDesc* desc, uint32_t flags, void* event) override;
    PlatResult Unlock(const PlatRect* rect) override;

    void AttachPalette(PlatPalette* palette) { attached = palette; }
    // The next locks fail with `result` (kPlat_Ok stops that).
    void FailLocks(PlatResult result) { lockFailure = result; }
    void FailUnlocks(PlatResult result) { unlockFailure = result; }
    void FailDescription(PlatResult result) { descFailure = result; }

    uint8_t* Pixels() { return pixels.data(); }
    int32_t Pitch() const { return pitch; }
    bool IsLocked() const { return locked; }
    int LockCount() const { return lockCount; }
    const PlatRect& LastLockRect() const { return lastLock; }

private:
    uint32_t width;
    uint32_t height;
    PlatPixelFormat format;
    int32_t pitch;
    std::vector<uint8_t> pixels;
    PlatPalette* attached = nullptr;
    bool locked = false;
    int lockCount = 0;
    PlatRect lastLock{};
    PlatResult lockFailure = kPlat_Ok;
    PlatResult unlockFailure = kPlat_Ok;
    PlatResult descFailure = kPlat_Ok;
};
