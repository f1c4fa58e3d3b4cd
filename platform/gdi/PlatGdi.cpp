/*
 * Implements device contexts and bitmaps in plain memory, with drawing done by the processor. A
 * window or memory context owns one bitmap and points at the selected one, while selectedInto
 * points back from the bitmap; creating, selecting, resizing and deleting have to keep both ends
 * in step. A context made for a PlatPixelTarget passes its pixel calls on to that target instead.
 * GetRGB and SetRGB translate between the pixel layouts and 0xRRGGBB, and copies between different
 * layouts go through them. Many calls first consult a table of planted faults, so that a failure
 * can be provoked on demand.
 */
#include "PlatGdiObjects.h"
#include "PlatWindow.h" // PlatWindowFromDC is declared with the window system

#include "platform/system/PlatFault.h"

#include <algorithm>
#include <cstring>

namespace {

// One slot for each PlatGdiCall, indexed by its value; Count is the size of the table and not a
// slot.
PlatFault gFaults[static_cast<size_t>(PlatGdiCall::Count)];
uint64_t gWindowCopies = 0; // copies into windows' own device contexts

// Writes layout before the verdict is known, so the caller may use it only after true. The masks
// are read only for bit-field compression.
bool iLayoutFromBits(int bits, uint32_t compression, const uint32_t* masks, PlatPixelLayout& layout) {
    switch (bits) {
    case 8:
        layout = PlatPixelLayout::Indexed8;
        return compression == kPlatCompression_RGB;
    case 16:
        if (compression == kPlatCompression_BitFields) {
            if (masks[0] == 0xF800 && masks[1] == 0x7E0 && masks[2] == 0x1F) {
                layout = PlatPixelLayout::RGB565;
                return true;
            }
            layout = PlatPixelLayout::RGB555;
            return masks[0] == 0x7C00 && masks[1] == 0x3E0 && masks[2] == 0x1F;
        }
        layout = PlatPixelLayout::RGB555;
        return compression == kPlatCompression_RGB;
    case 24:
        layout = PlatPixelLayout::RGB24;
        return compression == kPlatCompression_RGB;
    case 32:
        layout = PlatPixelLayout::RGB32;
        return compression == kPlatCompression_RGB ||
               (compression == kPlatCompression_BitFields && masks[0] == 0xFF0000 && masks[1] == 0xFF00 &&
                masks[2] == 0xFF);
    default:
        return false;
    }
}

// Largest picture side the stand-in makes; keeps every size product far inside 32 bits.
constexpr int32_t kMaxSide = 16384;

// Zero is allowed and gives a bitmap without pixels.
bool iSideInRange(int32_t side) {
    return side >= 0 && side <= kMaxSide;
}

// A window's own bitmap: top-down rows of the display's layout, padded to 4 bytes.
std::unique_ptr<PlatBitmap> iWindowBitmap(const PlatDC* dc, int32_t width, int32_t height) {
    // Adding 3 and clearing the two low bits rounds up: 5 pixels of 16 bits take 10 bytes and get
    // a 12-byte row.
    const int32_t rowBytes = ((width * PlatLayoutBits(dc->layout) / 8) + 3) & ~3;
    return std::make_unique<PlatBitmap>(width, height, dc->layout, rowBytes, true);
}

// The right and bottom edges lie outside. GetRGB and SetRGB compute the pixel's address straight
// from x and y, so the pixel calls ask here first.
bool iInside(PlatBitmap* bitmap, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < bitmap->Width() && y < bitmap->Height();
}

} // namespace

// Indexes the table without a range test, so call must be below PlatGdiCall::Count.
bool PlatGdiFaultFires(PlatGdiCall call) {
    return gFaults[static_cast<size_t>(call)].Fires();
}

// A call outside the table is ignored silently.
void PlatGdiFailCall(PlatGdiCall call, int32_t skip, int32_t count) {
    if (call < PlatGdiCall::Count) {
        gFaults[static_cast<size_t>(call)].Plant(skip, count);
    }
}

void PlatGdiClearFaults() {
    for (PlatFault& fault : gFaults) {
        fault.Clear();
    }
}

int PlatLayoutBits(PlatPixelLayout layout) {
    switch (layout) {
    case PlatPixelLayout::Indexed8:
        return 8;
    case PlatPixelLayout::RGB555:
    case PlatPixelLayout::RGB565:
        return 16;
    case PlatPixelLayout::RGB24:
        return 24;
    case PlatPixelLayout::RGB32:
        return 32;
    }
    return 32;
}

// The row size comes from the caller and must cover w pixels of the layout, because pixels are
// addressed by x within a row. It is widened before the multiplication, so the product is formed
// in size_t.
PlatBitmap::PlatBitmap(int32_t w, int32_t h, PlatPixelLayout l, int32_t rb, bool td)
    : width(w), height(h), layout(l), rowBytes(rb), topDown(td), pixels(static_cast<size_t>(rb) * h) {}

// Returns 0xRRGGBB for every layout. Short fields are stretched so that their largest value reads
// as 255, and writing the result back with SetRGB yields the same field again.
uint32_t PlatBitmap::GetRGB(int32_t x, int32_t y) {
    const uint8_t* p = Row(y) + static_cast<size_t>(x) * (PlatLayoutBits(layout) / 8);
    switch (layout) {
    case PlatPixelLayout::Indexed8: {
        // A byte is read as three bits of red, three of green and two of blue, with no colour
        // table: 0xE3 gives 0xFF00FF.
        const uint32_t r = (p[0] >> 5) & 7, g = (p[0] >> 2) & 7, b = p[0] & 3;
        return (r * 255 / 7) << 16 | (g * 255 / 7) << 8 | (b * 255 / 3);
    }
    case PlatPixelLayout::RGB555: {
        const uint32_t v = p[0] | p[1] << 8;
        const uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        // The top bits are repeated in the gap below: 31 becomes 248 | 7 = 255 and 16 becomes 128
        // | 4 = 132, which SetRGB's shift by 3 turns back into 16.
        return (r << 3 | r >> 2) << 16 | (g << 3 | g >> 2) << 8 | (b << 3 | b >> 2);
    }
    case PlatPixelLayout::RGB565: {
        const uint32_t v = p[0] | p[1] << 8;
        const uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
        return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
    }
    case PlatPixelLayout::RGB24:
        return static_cast<uint32_t>(p[2]) << 16 | p[1] << 8 | p[0];
    case PlatPixelLayout::RGB32:
        return (static_cast<uint32_t>(p[2]) << 16 | p[1] << 8 | p[0]);
    }
    return 0;
}

// Narrow layouts cut off the low bits without rounding, so a colour may read back changed. In
// 5-6-5, 0x808080 is stored as 0x8410.
void PlatBitmap::SetRGB(int32_t x, int32_t y, uint32_t rgb) {
    uint8_t* p = Row(y) + static_cast<size_t>(x) * (PlatLayoutBits(layout) / 8);
    const uint32_t r = (rgb >> 16) & 255, g = (rgb >> 8) & 255, b = rgb & 255;
    uint32_t v = 0;
    switch (layout) {
    case PlatPixelLayout::Indexed8:
        p[0] = static_cast<uint8_t>((r >> 5) << 5 | (g >> 5) << 2 | (b >> 6));
        return;
    case PlatPixelLayout::RGB555:
        v = (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
        break;
    case PlatPixelLayout::RGB565:
        v = (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
        break;
    case PlatPixelLayout::RGB24:
        p[0] = static_cast<uint8_t>(b);
        p[1] = static_cast<uint8_t>(g);
        p[2] = static_cast<uint8_t>(r);
        return;
    case PlatPixelLayout::RGB32:
        p[0] = static_cast<uint8_t>(b);
        p[1] = static_cast<uint8_t>(g);
        p[2] = static_cast<uint8_t>(r);
        // GetRGB does not read the fourth byte; clearing it gives each written pixel a fixed value
        // there.
        p[3] = 0;
        return;
    }
    // Both 16-bit layouts end here and are stored low byte first, the order GetRGB reads: 0x8410
    // becomes the bytes 0x10, 0x84.
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// A point counts when at least one rectangle holds it; left and top belong to a rectangle, right
// and bottom do not. A region without rectangles contains nothing.
bool PlatRegion::Contains(int32_t x, int32_t y) const {
    return std::any_of(rects.begin(), rects.end(), [&](const PlatRect& r) {
        return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    });
}

// The caller gets a context to release through PlatDeleteDC, or null when a side is negative or
// above kMaxSide.
PlatDC* PlatCreateWindowDC(int32_t width, int32_t height, PlatPixelLayout layout) {
    if (!iSideInRange(width) || !iSideInRange(height)) {
        return nullptr;
    }
    // The context has to exist before its bitmap, because iWindowBitmap takes the layout from it.
    auto* dc = new PlatDC(layout, true);
    dc->own = iWindowBitmap(dc, width, height);
    dc->own->selectedInto = dc;
    dc->selected = dc->own.get();
    return dc;
}

bool PlatResizeWindowDC(PlatDC* dc, int32_t width, int32_t height) {
    if (dc == nullptr || !dc->isWindow || !iSideInRange(width) || !iSideInRange(height)) {
        return false;
    }
    // Destroys the old bitmap with its picture, which is not carried over. Pointers from an
    // earlier PlatWindowBitmap end here, and selected has to be set again below.
    dc->own = iWindowBitmap(dc, width, height);
    dc->own->selectedInto = dc;
    dc->selected = dc->own.get();
    return true;
}

uint64_t PlatWindowCopyCount() {
    return gWindowCopies;
}

PlatWindow* PlatWindowFromDC(PlatDC* dc) {
    if (PlatGdiFaultFires(PlatGdiCall::WindowFromDC) || dc == nullptr) {
        return nullptr;
    }
    return dc->window;
}

// Passing a null window detaches the context, which PlatDeleteDC requires before it will free it.
void PlatAttachWindowDC(PlatDC* dc, PlatWindow* window) {
    if (dc != nullptr && dc->isWindow) {
        dc->window = window;
    }
}

// The bitmap still belongs to the context: the pointer is good until the next resize or until the
// context is deleted.
PlatBitmap* PlatWindowBitmap(PlatDC* dc) {
    return dc != nullptr && dc->isWindow ? dc->own.get() : nullptr;
}

// Only the bits per pixel can be asked for; any other index gives 0, as does a context with a
// target.
int PlatGetDeviceCaps(PlatDC* dc, int32_t index) {
    if (PlatGdiFaultFires(PlatGdiCall::GetDeviceCaps) || dc == nullptr || dc->target != nullptr ||
        index != kPlatDeviceCaps_BitsPixel) {
        return 0;
    }
    return PlatLayoutBits(dc->layout);
}

PlatDC* PlatCreateCompatibleDC(PlatDC* dc) {
    if (PlatGdiFaultFires(PlatGdiCall::CreateCompatibleDC)) {
        return nullptr;
    }
    auto* memory = new PlatDC(dc != nullptr ? dc->layout : PlatPixelLayout::RGB32, false);
    // A fresh memory context starts with a bitmap of one pixel, whose 4-byte row is enough for any
    // layout. It keeps selected from being null, which PlatSelectBitmap counts on when it hands
    // back the previous one.
    memory->own = std::make_unique<PlatBitmap>(1, 1, memory->layout, 4, true);
    // Marks the bitmap as owned by the context, so PlatDeleteObject will not free it a second
    // time.
    memory->own->stock = true;
    memory->own->selectedInto = memory;
    memory->selected = memory->own.get();
    return memory;
}

// Sets up no bitmap: PlatGetPixel and PlatSetPixel go to the target, and PlatSelectBitmap refuses
// such a context.
PlatDC* PlatCreateTargetDC(PlatPixelTarget* target) {
    if (target == nullptr) {
        return nullptr;
    }
    auto* dc = new PlatDC(PlatPixelLayout::RGB32, false);
    dc->target = target;
    return dc;
}

bool PlatDeleteDC(PlatDC* dc) {
    // A window's own context goes with its window. A surface's context is
    // given back through its surface, so planted faults leave it alone.
    if (dc == nullptr || dc->window != nullptr ||
        (dc->target == nullptr && PlatGdiFaultFires(PlatGdiCall::DeleteDC))) {
        return false;
    }
    // Frees the caller's bitmap from the context before the context dies. Otherwise selectedInto
    // would dangle and PlatDeleteObject would go on refusing the bitmap.
    if (dc->selected != nullptr) {
        dc->selected->selectedInto = nullptr;
    }
    delete dc;
    return true;
}

// Makes a bitmap in the layout the header asks for, whatever the context, which is not used. The
// address put in bits is the bitmap's own memory and ends with it.
PlatBitmap* PlatCreateDIBSection(PlatDC*, const PlatBitmapInfo* info, uint32_t usage, void** bits) {
    // Cleared first, so that every failure below leaves the caller with null.
    if (bits != nullptr) {
        *bits = nullptr;
    }
    if (PlatGdiFaultFires(PlatGdiCall::CreateDIBSection) || info == nullptr || usage != kPlatDibColors_RGB) {
        return nullptr;
    }
    const PlatBitmapInfoHeader& h = info->header;
    PlatPixelLayout layout{};
    if (h.size != sizeof(PlatBitmapInfoHeader) || h.planes != 1 ||
        !iLayoutFromBits(h.bitCount, h.compression, info->masks, layout)) {
        return nullptr;
    }
    // The sign of the height gives only the row order: -5 means five rows, top row first.
    const int32_t height = h.height < 0 ? -h.height : h.height;
    if (h.width < 0 || h.width > kMaxSide || h.height < -kMaxSide || height > kMaxSide) {
        return nullptr;
    }
    const int32_t rowBytes = ((h.width * h.bitCount / 8) + 3) & ~3;
    auto* bitmap = new PlatBitmap(h.width, height, layout, rowBytes, h.height < 0);
    if (bits != nullptr) {
        *bits = bitmap->Bits();
    }
    return bitmap;
}

// Makes a bitmap in the context's layout and, when asked, fills it by converting the source
// picture. The size comes from header, while the pixel format and the row order of the source come
// from info.
PlatBitmap* PlatCreateDIBitmap(PlatDC* dc, const PlatBitmapInfoHeader* header, uint32_t init,
                               const void* bits, const PlatBitmapInfo* info, uint32_t usage) {
    if (PlatGdiFaultFires(PlatGdiCall::CreateDIBitmap) || dc == nullptr || dc->target != nullptr ||
        header == nullptr || usage != kPlatDibColors_RGB) {
        return nullptr;
    }
    const int32_t height = header->height < 0 ? -header->height : header->height;
    if (header->size != sizeof(PlatBitmapInfoHeader) || header->width < 0 || header->width > kMaxSide ||
        header->height < -kMaxSide || height > kMaxSide) {
        return nullptr;
    }
    // Device-dependent rows are whole 16-bit words.
    const int32_t rowBytes = ((header->width * PlatLayoutBits(dc->layout) / 8) + 1) & ~1;
    auto* bitmap = new PlatBitmap(header->width, height, dc->layout, rowBytes, true);
    // Without the flag neither bits nor info is looked at.
    if ((init & kPlatCreateBitmap_Init) == 0) {
        return bitmap;
    }
    if (bits == nullptr || info == nullptr || info->header.planes != 1 ||
        (info->header.bitCount != 24 && info->header.bitCount != 32) ||
        info->header.compression != kPlatCompression_RGB) {
        delete bitmap;
        return nullptr;
    }
    const int32_t pixelBytes = info->header.bitCount / 8;
    // Source rows are padded to 4 bytes although the new bitmap's are padded to 2: three pixels of
    // 24 bits take 9 bytes and the next row starts at 12.
    const int32_t sourceRow = ((header->width * pixelBytes) + 3) & ~3;
    const bool sourceTopDown = info->header.height < 0;
    const auto* source = static_cast<const uint8_t*>(bits);
    for (int32_t y = 0; y < height; ++y) {
        // For a bottom-up source of 5 rows, row 0 of the bitmap is read from source row 4.
        const uint8_t* row = source + static_cast<size_t>(sourceTopDown ? y : height - 1 - y) * sourceRow;
        for (int32_t x = 0; x < header->width; ++x) {
            const uint8_t* p = row + static_cast<size_t>(x) * pixelBytes;
            bitmap->SetRGB(x, y, static_cast<uint32_t>(p[2]) << 16 | p[1] << 8 | p[0]);
        }
    }
    return bitmap;
}

// A bitmap can be in one context at a time, and a window's context keeps its own. The previous
// bitmap is returned so that the caller can select it again or delete it.
PlatBitmap* PlatSelectBitmap(PlatDC* dc, PlatBitmap* bitmap) {
    if (PlatGdiFaultFires(PlatGdiCall::SelectBitmap) || dc == nullptr || bitmap == nullptr || dc->isWindow ||
        dc->target != nullptr || (bitmap->selectedInto != nullptr && bitmap->selectedInto != dc)) {
        return nullptr;
    }
    PlatBitmap* previous = dc->selected;
    // This has to come before the next line: when the same bitmap is selected again, the reverse
    // order would leave it marked as free while still in use.
    previous->selectedInto = nullptr;
    bitmap->selectedInto = dc;
    dc->selected = bitmap;
    return previous;
}

// A bitmap still selected in a context is refused, since the context would be left pointing at
// freed memory.
bool PlatDeleteObject(PlatBitmap* bitmap) {
    if (PlatGdiFaultFires(PlatGdiCall::DeleteObject) || bitmap == nullptr ||
        bitmap->selectedInto != nullptr) {
        return false;
    }
    if (bitmap->stock) {
        return true; // a context's own bitmap goes with the context
    }
    delete bitmap;
    return true;
}

int PlatGetObject(PlatBitmap* bitmap, int32_t size, PlatBitmapObject* object) {
    if (PlatGdiFaultFires(PlatGdiCall::GetObject) || bitmap == nullptr || object == nullptr ||
        size < static_cast<int32_t>(sizeof(PlatBitmapObject))) {
        return 0;
    }
    object->type = 0;
    object->width = bitmap->Width();
    object->height = bitmap->Height();
    // The distance between rows with padding, which may be more than the width times the pixel
    // size.
    object->widthBytes = bitmap->RowBytes();
    object->planes = 1;
    object->bitsPixel = static_cast<uint16_t>(PlatLayoutBits(bitmap->Layout()));
    // Points at the live pixels, so it is valid only as long as the bitmap.
    object->bits = bitmap->Bits();
    return static_cast<int>(sizeof(PlatBitmapObject));
}

// Copies rows from 0 on with their padding and returns the bytes written, which may be fewer than
// count.
int32_t PlatGetBitmapBits(PlatBitmap* bitmap, int32_t count, void* bits) {
    if (PlatGdiFaultFires(PlatGdiCall::GetBitmapBits) || bitmap == nullptr || bits == nullptr || count <= 0) {
        return 0;
    }
    auto* out = static_cast<uint8_t*>(bits);
    int32_t copied = 0;
    for (int32_t y = 0; y < bitmap->Height() && copied < count; ++y) {
        // The last row may be cut short: with 512-byte rows and a count of 1000, the second copy
        // takes 488 bytes.
        const int32_t n = std::min(bitmap->RowBytes(), count - copied);
        std::memcpy(out + copied, bitmap->Row(y), static_cast<size_t>(n));
        copied += n;
    }
    return copied;
}

// A null region lifts the clipping, whereas a region without rectangles blocks every pixel of a
// copy. The region is assigned by value, so later changes to the caller's do not reach the
// context.
int PlatSelectClipRgn(PlatDC* dc, const PlatRegion* region) {
    if (dc == nullptr) {
        return 0;
    }
    if (region == nullptr) {
        dc->clip.reset();
    } else {
        dc->clip = *region;
    }
    return 1;
}

// Copies a rectangle, or combines it by AND, converting between layouts where needed. Parts
// outside either bitmap are skipped, and the call still returns true when nothing at all overlaps.
bool PlatBitBlt(PlatDC* dst, int32_t x, int32_t y, int32_t w, int32_t h, PlatDC* src, int32_t sx, int32_t sy,
                uint32_t rop) {
    if (PlatGdiFaultFires(PlatGdiCall::BitBlt) || dst == nullptr || src == nullptr ||
        (rop != kPlatRop_SourceCopy && rop != kPlatRop_SourceAnd) || dst->selected == nullptr ||
        src->selected == nullptr) {
        return false;
    }
    const bool combine = rop == kPlatRop_SourceAnd;
    if (dst->isWindow) {
        // Counted before any clipping, so a copy that changes no pixel counts too.
        ++gWindowCopies;
    }
    PlatBitmap& to = *dst->selected;
    PlatBitmap& from = *src->selected;
    // The columns that lie inside both bitmaps.
    const int32_t first = std::max({0, -x, -sx});
    // With x = -3, sx = 2, w = 10, a target 20 wide and a source 8 wide, first is 3 and last is
    // min(10, 23, 6) = 6: source columns 5 to 7 land in columns 0 to 2.
    const int32_t last = std::min({w, to.Width() - x, from.Width() - sx});
    const bool sameLayout = to.Layout() == from.Layout();
    const size_t pixelBytes = static_cast<size_t>(PlatLayoutBits(to.Layout()) / 8);
    for (int32_t j = 0; j < h; ++j) {
        const int32_t ty = y + j, fy = sy + j;
        if (ty < 0 || ty >= to.Height() || fy < 0 || fy >= from.Height()) {
            continue;
        }
        // Whole rows can be moved only when no pixel needs a test or a conversion. The check of
        // first against last also keeps a negative span from turning into a huge size; memmove
        // allows the spans to overlap when both contexts are the same.
        if (sameLayout && !dst->clip && !combine && first < last) {
            std::memmove(to.Row(ty) + static_cast<size_t>(x + first) * pixelBytes,
                         from.Row(fy) + static_cast<size_t>(sx + first) * pixelBytes,
                         static_cast<size_t>(last - first) * pixelBytes);
            continue;
        }
        for (int32_t i = first; i < last; ++i) {
            const int32_t tx = x + i, fx = sx + i;
            if (dst->clip && !dst->clip->Contains(tx, ty)) {
                continue;
            }
            if (combine) {
                // The AND works on 8-bit colour channels and not on stored bits, so it also works
                // across layouts: white in the source keeps the target's colour and black clears
                // it.
                to.SetRGB(tx, ty, to.GetRGB(tx, ty) & from.GetRGB(fx, fy));
            } else if (sameLayout) {
                // Moving the raw bytes keeps what GetRGB drops, such as bit 15 of a 5-5-5 pixel.
                std::memmove(to.Row(ty) + static_cast<size_t>(tx) * pixelBytes,
                             from.Row(fy) + static_cast<size_t>(fx) * pixelBytes, pixelBytes);
            } else {
                to.SetRGB(tx, ty, from.GetRGB(fx, fy));
            }
        }
    }
    return true;
}

// kPlatColor_Invalid stands for a planted fault, a missing context and a point outside the bitmap
// alike.
PlatColorRef PlatGetPixel(PlatDC* dc, int32_t x, int32_t y) {
    if (PlatGdiFaultFires(PlatGdiCall::GetPixel) || dc == nullptr) {
        return kPlatColor_Invalid;
    }
    uint32_t rgb = 0;
    if (dc->target != nullptr) {
        return dc->target->GetRGB(x, y, &rgb) ? PlatRgbToColorRef(rgb) : kPlatColor_Invalid;
    }
    if (dc->selected == nullptr || !iInside(dc->selected, x, y)) {
        return kPlatColor_Invalid;
    }
    return PlatRgbToColorRef(dc->selected->GetRGB(x, y));
}

// Returns the colour as it reads back after storing, not the one passed in: 0x808080 on a 5-6-5
// bitmap returns 0x848284.
PlatColorRef PlatSetPixel(PlatDC* dc, int32_t x, int32_t y, PlatColorRef color) {
    if (PlatGdiFaultFires(PlatGdiCall::SetPixel) || dc == nullptr) {
        return kPlatColor_Invalid;
    }
    // Only the three colour bytes count; the top byte of color is dropped before the conversion.
    const uint32_t rgb = PlatColorRefToRgb(color & 0xFFFFFF);
    uint32_t set = 0;
    if (dc->target != nullptr) {
        return dc->target->SetRGB(x, y, rgb) && dc->target->GetRGB(x, y, &set) ? PlatRgbToColorRef(set)
                                                                               : kPlatColor_Invalid;
    }
    if (dc->selected == nullptr || !iInside(dc->selected, x, y)) {
        return kPlatColor_Invalid;
    }
    dc->selected->SetRGB(x, y, rgb);
    return PlatRgbToColorRef(dc->selected->GetRGB(x, y));
}
