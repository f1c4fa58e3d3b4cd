// Device contexts over memory bitmaps. A window's device context draws into a
// memory bitmap of the display's format (the display back end shows it); memory
// device contexts hold a selected bitmap, such as a device-independent section
// whose pixels a caller writes directly. Bitmaps are copied between contexts
// with PlatBitBlt, through the destination's clip region. The device contexts
// and the window system share their state across the process (a shared
// library), so a planted fault reaches every library that draws. Every call can be
// made to fail from a test (PlatGdiFailCall).
#pragma once

#include "platform/geometry/PlatRect.h"

// The records, handles, constants and most calls are C as well as C++; the
// pixel layouts, the bitmap and region classes and the faults are C++.
// Constants are anonymous enums of the given type in C++ (PLAT_ENUM_TYPE) and
// plain int enums in C, with the same values.
#ifdef __cplusplus
#include <cstddef>
#include <cstdint>
#include <vector>
#define PLAT_ENUM_TYPE(type) : type
#define PLAT_EXTERN_C_BEGIN extern "C" {
#define PLAT_EXTERN_C_END }
#define PLAT_INLINE inline
#else
#include <assert.h>
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#define PLAT_ENUM_TYPE(type)
#define PLAT_EXTERN_C_BEGIN
#define PLAT_EXTERN_C_END
#define PLAT_INLINE static inline
#endif

enum PLAT_ENUM_TYPE(uint32_t) {
    kPlatCompression_RGB = 0,
    kPlatCompression_BitFields = 3, // 16- and 32-bit pixels with the masks after the header
};
enum PLAT_ENUM_TYPE(uint32_t) { kPlatDibColors_RGB = 0 };
enum PLAT_ENUM_TYPE(uint32_t) { kPlatCreateBitmap_Init = 4 }; // PlatCreateDIBitmap: fill from the given bits
enum PLAT_ENUM_TYPE(int32_t) { kPlatDeviceCaps_BitsPixel = 12 }; // PlatGetDeviceCaps index
enum PLAT_ENUM_TYPE(uint32_t) { kPlatRop_SourceCopy = 0x00CC0020, kPlatRop_SourceAnd = 0x008800C6 };

typedef struct PlatBitmapInfoHeader {
    uint32_t size; // 40
    int32_t width;
    int32_t height; // negative: rows run top-down
    uint16_t planes;
    uint16_t bitCount;
    uint32_t compression;
    uint32_t sizeImage;
    int32_t xPelsPerMeter;
    int32_t yPelsPerMeter;
    uint32_t colorsUsed;
    uint32_t colorsImportant;
} PlatBitmapInfoHeader;
static_assert(sizeof(PlatBitmapInfoHeader) == 40, "fixed layout");

// A header with the red, green and blue masks that follow it for kPlatCompression_BitFields.
typedef struct PlatBitmapInfo {
    PlatBitmapInfoHeader header;
    uint32_t masks[3];
} PlatBitmapInfo;

typedef struct PlatBitmapObject {
    int32_t type;
    int32_t width;
    int32_t height;
    int32_t widthBytes;
    uint16_t planes;
    uint16_t bitsPixel;
    void* bits;
} PlatBitmapObject;

// A colour as device contexts take and give it: red in bits 0-7, green 8-15,
// blue 16-23.
typedef uint32_t PlatColorRef;
#define kPlatColor_Invalid ((PlatColorRef)0xFFFFFFFFu)

typedef struct PlatDC PlatDC;
typedef struct PlatWindow PlatWindow;
typedef struct PlatBitmap PlatBitmap;
typedef struct PlatRegion PlatRegion;

// ---------------------------------------------------------------------------
// Calls of C as well as C++.

PLAT_EXTERN_C_BEGIN

// The bitmap a window's device context draws into (what its window shows).
PlatBitmap* PlatWindowBitmap(PlatDC* dc);
// Gives a window's device context a new bitmap of width x height (cleared);
// false for a context that is not a window's or a side out of range.
bool PlatResizeWindowDC(PlatDC* dc, int32_t width, int32_t height);
// How many copies went into windows' own device contexts so far (a desktop
// shows its windows again only when this or the messages moved on).
uint64_t PlatWindowCopyCount(void);
// Records the window whose own context dc is (PlatWindowFromDC gives it back).
void PlatAttachWindowDC(PlatDC* dc, PlatWindow* window);

int PlatGetDeviceCaps(PlatDC* dc, int32_t index);
// A memory device context of dc's format, holding a 1 x 1 bitmap of its own until another is selected.
PlatDC* PlatCreateCompatibleDC(PlatDC* dc);
bool PlatDeleteDC(PlatDC* dc);

// A bitmap whose pixels the caller writes directly; *bits receives their
// address (rows padded to 4 bytes). Null, and *bits null, for a header that is
// not a 40-byte one of a supported layout or whose sides exceed 16384.
PlatBitmap* PlatCreateDIBSection(PlatDC* dc, const PlatBitmapInfo* info, uint32_t usage, void** bits);
// A bitmap in dc's own format of header's size. With kPlatCreateBitmap_Init in
// init it is filled from bits: 24- or 32-bit pixels laid out as info describes,
// rows padded to 4 bytes, which the caller guarantees are all there. Null when
// the header or the pixel layout is refused.
PlatBitmap* PlatCreateDIBitmap(PlatDC* dc, const PlatBitmapInfoHeader* header, uint32_t init,
                               const void* bits, const PlatBitmapInfo* info, uint32_t usage);
// Selects a bitmap into a memory device context and returns the one it displaces (null on failure).
PlatBitmap* PlatSelectBitmap(PlatDC* dc, PlatBitmap* bitmap);
// Fails while the bitmap is selected into a device context.
bool PlatDeleteObject(PlatBitmap* bitmap);

// Fills *object and returns the bytes written (0 on failure).
int PlatGetObject(PlatBitmap* bitmap, int32_t size, PlatBitmapObject* object);
// Copies up to count bytes of the bitmap's rows, top row first; returns the bytes copied.
int32_t PlatGetBitmapBits(PlatBitmap* bitmap, int32_t count, void* bits);

// The clip region of later copies into dc (a copy is kept); null removes it.
int PlatSelectClipRgn(PlatDC* dc, const PlatRegion* region);

// Copies w x h pixels from (sx, sy) of src's bitmap to (x, y) of dst's,
// clipped to both bitmaps and dst's clip region: byte for byte between
// bitmaps of one layout, converting the colour between two layouts. With
// kPlatRop_SourceAnd each destination colour is ANDed with the source's.
bool PlatBitBlt(PlatDC* dst, int32_t x, int32_t y, int32_t w, int32_t h, PlatDC* src, int32_t sx, int32_t sy,
                uint32_t rop);

PLAT_INLINE PlatColorRef PlatRgbToColorRef(uint32_t rgb) {
    return (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}
PLAT_INLINE uint32_t PlatColorRefToRgb(PlatColorRef color) {
    return PlatRgbToColorRef(color);
}

// The colour of one pixel of dc's bitmap; kPlatColor_Invalid outside it.
PlatColorRef PlatGetPixel(PlatDC* dc, int32_t x, int32_t y);
// Sets one pixel to the nearest colour the bitmap holds and returns that
// colour; kPlatColor_Invalid outside it.
PlatColorRef PlatSetPixel(PlatDC* dc, int32_t x, int32_t y, PlatColorRef color);

PLAT_EXTERN_C_END

// ---------------------------------------------------------------------------
// Calls and classes of C++.

#ifdef __cplusplus
// How a bitmap's pixels are laid out.
enum class PlatPixelLayout : uint8_t {
    Indexed8, // the 3-3-2 colour cube: red bits 5-7, green 2-4, blue 0-1
    RGB555,   // bit 15 carries no colour
    RGB565,
    RGB24, // bytes blue, green, red
    RGB32, // blue bits 0-7, green 8-15, red 16-23
};

int PlatLayoutBits(PlatPixelLayout layout);

class PlatBitmap {
public:
    PlatBitmap(int32_t width, int32_t height, PlatPixelLayout layout, int32_t rowBytes, bool topDown);

    int32_t Width() const { return width; }
    int32_t Height() const { return height; }
    PlatPixelLayout Layout() const { return layout; }
    int32_t RowBytes() const { return rowBytes; }
    uint8_t* Bits() { return pixels.data(); }
    // Row y counted from the top of the picture.
    uint8_t* Row(int32_t y) {
        return pixels.data() + static_cast<size_t>(topDown ? y : height - 1 - y) * rowBytes;
    }

    // The pixel at (x, y) as 0x00RRGGBB, and the reverse.
    uint32_t GetRGB(int32_t x, int32_t y);
    void SetRGB(int32_t x, int32_t y, uint32_t rgb);

private:
    friend bool PlatDeleteObject(PlatBitmap* bitmap);
    friend PlatBitmap* PlatSelectBitmap(PlatDC* dc, PlatBitmap* bitmap);
    friend bool PlatDeleteDC(PlatDC* dc);
    friend PlatDC* PlatCreateWindowDC(int32_t width, int32_t height, PlatPixelLayout layout);
    friend PlatDC* PlatCreateCompatibleDC(PlatDC* dc);
    friend bool PlatResizeWindowDC(PlatDC* dc, int32_t width, int32_t height);

    int32_t width;
    int32_t height;
    PlatPixelLayout layout;
    int32_t rowBytes;
    bool topDown;
    std::vector<uint8_t> pixels;
    PlatDC* selectedInto = nullptr;
    bool stock = false;
};

// A clip region: the union of its rectangles.
class PlatRegion {
public:
    PlatRegion() = default;
    explicit PlatRegion(const PlatRect& rect) { rects.push_back(rect); }
    void AddRect(const PlatRect& rect) { rects.push_back(rect); }
    bool Contains(int32_t x, int32_t y) const;

private:
    std::vector<PlatRect> rects;
};

// A window's device context over its own memory bitmap of width x height in
// `layout`; null for a side below 0 or above 16384.
PlatDC* PlatCreateWindowDC(int32_t width, int32_t height, PlatPixelLayout layout);

// Pixels that a device context reaches through their owner instead of a
// bitmap (the surface of a drawing surface): colours as 0x00RRGGBB.
class PlatPixelTarget {
public:
    virtual ~PlatPixelTarget() = default;
    virtual bool GetRGB(int32_t x, int32_t y, uint32_t* rgb) = 0;
    virtual bool SetRGB(int32_t x, int32_t y, uint32_t rgb) = 0;
};
// A device context whose pixel calls go to target, which must outlive it;
// deleted with PlatDeleteDC (which planted faults do not fail for it). It
// takes no bitmap and copies nothing.
PlatDC* PlatCreateTargetDC(PlatPixelTarget* target);

// ---------------------------------------------------------------------------
// Faults a test plants in the calls above.

enum class PlatGdiCall : uint8_t {
    WindowFromDC,
    GetClassLong,
    GetClientRect,
    CreateCompatibleDC,
    DeleteDC,
    GetDeviceCaps,
    CreateDIBSection,
    CreateDIBitmap,
    SelectBitmap,
    DeleteObject,
    GetObject,
    GetBitmapBits,
    BitBlt,
    GetPixel,
    SetPixel,
    Count,
};
// After `skip` more calls of `call` succeed, the next `count` fail as the
// call fails on bad arguments (a negative count: every later call).
void PlatGdiFailCall(PlatGdiCall call, int32_t skip = 0, int32_t count = 1);
void PlatGdiClearFaults();
#endif
