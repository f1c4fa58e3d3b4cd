/*
 * Implements a palette and a drawing surface held in ordinary memory. Pixels sit in one byte
 * vector and are read and written as raw values, which a device context turns into RGB through the
 * format's masks or a copy of the attached palette. A lock and a device context exclude each
 * other, and a fill is refused while either is out, so each must be given back before the next
 * operation. Most surface operations also consult a planted fault, and where that check stands
 * among the others decides which calls use the fault up.
 */
#include "PlatSurface.h"

#include "platform/gdi/PlatGdi.h"

#include <bit>
#include <cstring>

PlatMemoryPalette::PlatMemoryPalette() {
    for (uint32_t i = 0; i < 256; ++i) {
        table[i] = {0, 0, 0, 0};
    }
}

// The flags argument is ignored. Testing first before subtracting keeps 256 - first from wrapping:
// first 250 allows a count of 6 but not 7, and first 256 allows only an empty read.
PlatResult PlatMemoryPalette::GetEntries(uint32_t, uint32_t first, uint32_t count,
                                         PlatPaletteEntry* entries) {
    if (failReads) {
        return kPlatErr_Generic;
    }
    if (entries == nullptr || first > 256 || count > 256 - first) {
        return kPlatErr_InvalidParams;
    }
    std::memcpy(entries, table + first, count * sizeof(PlatPaletteEntry));
    return kPlat_Ok;
}

// An index past 255 is silently ignored, and the entry's flags byte is reset to 0.
void PlatMemoryPalette::SetEntry(uint32_t index, uint8_t red, uint8_t green, uint8_t blue) {
    if (index < 256) {
        table[index] = {red, green, blue, 0};
    }
}

const char* PlatSurfaceResultName(PlatResult result) {
    static const struct {
        PlatResult result;
        const char* name;
    } kNames[] = {
        {kPlatErr_Unsupported, "DDERR_UNSUPPORTED"},
        {kPlatErr_Generic, "DDERR_GENERIC"},
        {kPlatErr_InvalidParams, "DDERR_INVALIDPARAMS"},
        {kPlatErr_InvalidClipList, "DDERR_INVALIDCLIPLIST"},
        {kPlatErr_InvalidObject, "DDERR_INVALIDOBJECT"},
        {kPlatErr_InvalidRect, "DDERR_INVALIDRECT"},
        {kPlatErr_NoAlphaHardware, "DDERR_NOALPHAHW"},
        {kPlatErr_NoClipList, "DDERR_NOCLIPLIST"},
        {kPlatErr_NoMirrorHardware, "DDERR_NOMIRRORHW"},
        {kPlatErr_NoRasterOpHardware, "DDERR_NORASTEROPHW"},
        {kPlatErr_NoRotationHardware, "DDERR_NOROTATIONHW"},
        {kPlatErr_NoStretchHardware, "DDERR_NOSTRETCHHW"},
        {kPlatErr_NoDepthBufferHardware, "DDERR_NOZBUFFERHW"},
        {kPlatErr_SurfaceBusy, "DDERR_SURFACEBUSY"},
        {kPlatErr_SurfaceLost, "DDERR_SURFACELOST"},
        {kPlatErr_NoBlitHardware, "DDERR_NOBLTHW"},
        {kPlatErr_NoRasterOpsHardware, "DDERR_NODDROPSHW"},
    };
    for (const auto& entry : kNames) {
        if (entry.result == result) {
            return entry.name;
        }
    }
    return nullptr;
}

namespace {

// Palettised formats built here carry the RGB flag as well, so these bits, not the absence of RGB,
// tell whether a surface needs a palette.
constexpr uint32_t kPaletteFlags = kPlatPixelFormat_PaletteIndexed8 | kPlatPixelFormat_PaletteIndexedTo8 |
                                   kPlatPixelFormat_PaletteIndexed4 | kPlatPixelFormat_PaletteIndexed2 |
                                   kPlatPixelFormat_PaletteIndexed1;

// A non-zero alpha mask is what sets the AlphaPixels flag, so Format32 and FormatARGB32 differ
// just in that mask and flag.
PlatPixelFormat iRgbFormat(uint32_t bits, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha = 0) {
    return {sizeof(PlatPixelFormat),
            kPlatPixelFormat_RGB | (alpha != 0 ? kPlatPixelFormat_AlphaPixels : 0u),
            0,
            bits,
            red,
            green,
            blue,
            alpha};
}

PlatPixelFormat iPaletteFormat(uint32_t bits, uint32_t flag) {
    PlatPixelFormat f = iRgbFormat(bits, 0, 0, 0);
    f.flags |= flag;
    return f;
}

// One colour channel of a pixel value, widened to 8 bits by repeating its top bits.
uint32_t iUnpackChannel(uint32_t value, uint32_t mask) {
    if (mask == 0) {
        return 0;
    }
    // The shifts here and in iPackChannel take the mask's bits to be contiguous, with the bit
    // count as the channel's width.
    const int width = std::popcount(mask);
    uint32_t c = (value & mask) >> std::countr_zero(mask);
    if (width >= 8) {
        return c >> (width - 8);
    }
    uint32_t wide = 0;
    for (int filled = 0; filled < 8; filled += width) {
        wide = wide << width | c;
    }
    // The loop may overshoot 8 bits, so the surplus low bits are dropped. With 5 bits, two copies
    // make 10 and the shift is 2: 16 becomes 528, then 132, and 31 becomes 1023, then 255, so full
    // intensity stays full.
    return (wide >> (((8 + width - 1) / width) * width - 8)) & 0xFF;
}

// Narrows by keeping the top bits, which undoes iUnpackChannel: 132 in a 5-bit channel gives 132
// >> 3 = 16 again.
uint32_t iPackChannel(uint32_t c8, uint32_t mask) {
    if (mask == 0) {
        return 0;
    }
    const int width = std::popcount(mask);
    const uint32_t c = width >= 8 ? c8 << (width - 8) : c8 >> (8 - width);
    return (c << std::countr_zero(mask)) & mask;
}

} // namespace

// The pixels of a memory surface as a device context reaches them: colours
// packed by the format's masks, or matched against the palette.
class PlatMemorySurface::iPixels final : public PlatPixelTarget {
public:
    explicit iPixels(PlatMemorySurface& s) : surface(s) {}

    bool GetRGB(int32_t x, int32_t y, uint32_t* rgb) override {
        if (!Inside(x, y)) {
            return false;
        }
        const uint32_t v = surface.PixelValue(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
        const PlatPixelFormat& f = surface.format;
        if (paletteSize != 0) {
            // A pixel value beyond the palette reads as entry 0 instead of running past the array.
            const PlatPaletteEntry& e = palette[v < paletteSize ? v : 0];
            *rgb = static_cast<uint32_t>(e.red) << 16 | e.green << 8 | e.blue;
        } else {
            *rgb = iUnpackChannel(v, f.redMask) << 16 | iUnpackChannel(v, f.greenMask) << 8 |
                   iUnpackChannel(v, f.blueMask);
        }
        return true;
    }

    // On a palettised surface the nearest entry is stored, so GetRGB may then report a different
    // colour from the one set.
    bool SetRGB(int32_t x, int32_t y, uint32_t rgb) override {
        if (!Inside(x, y)) {
            return false;
        }
        const uint32_t r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
        const PlatPixelFormat& f = surface.format;
        uint32_t v = 0;
        if (paletteSize != 0) {
            // The largest possible distance is 3 * 255 * 255 = 195075, so entry 0 always replaces
            // this start value. The strict comparison below lets the lowest index win among equal
            // entries.
            uint32_t best = 0xFFFFFFFFu;
            for (uint32_t i = 0; i < paletteSize; ++i) {
                const int dr = palette[i].red - static_cast<int>(r);
                const int dg = palette[i].green - static_cast<int>(g);
                const int db = palette[i].blue - static_cast<int>(b);
                const auto d = static_cast<uint32_t>(dr * dr + dg * dg + db * db);
                if (d < best) {
                    best = d;
                    v = i;
                }
            }
        } else {
            // Alpha bits are not set here, so writing a pixel clears them in formats that have an
            // alpha channel.
            v = iPackChannel(r, f.redMask) | iPackChannel(g, f.greenMask) | iPackChannel(b, f.blueMask);
        }
        surface.SetPixelValue(static_cast<uint32_t>(x), static_cast<uint32_t>(y), v);
        return true;
    }

    // Reads the palette a palettised surface matches against; false without one.
    bool TakePalette() {
        // Formats with no palette succeed too; paletteSize stays 0, which sends GetRGB and SetRGB
        // down the mask path.
        if ((surface.format.flags & kPaletteFlags) == 0) {
            return true;
        }
        const uint32_t bits = surface.format.rgbBitCount;
        // One entry for each value a pixel can hold: 4 bits give 16 entries, 1 bit gives 2, and 8
        // bits or more give 256.
        const uint32_t size = bits >= 8 ? 256u : 1u << bits;
        if (surface.attached == nullptr || surface.attached->GetEntries(0, 0, size, palette) != kPlat_Ok) {
            return false;
        }
        // Set only after a successful read. The entries are this object's own copy, so later
        // changes to the attached palette do not show until the next GetDC.
        paletteSize = size;
        return true;
    }

private:
    bool Inside(int32_t x, int32_t y) const {
        return x >= 0 && y >= 0 && static_cast<uint32_t>(x) < surface.width &&
               static_cast<uint32_t>(y) < surface.height;
    }

    PlatMemorySurface& surface;
    PlatPaletteEntry palette[256] = {};
    uint32_t paletteSize = 0;
};

PlatPixelFormat PlatMemorySurface::Format8() {
    return iPaletteFormat(8, kPlatPixelFormat_PaletteIndexed8);
}
// Three 5-bit channels leave the top bit of the 16 unused; Format1555 has the same colour masks
// and makes that bit alpha.
PlatPixelFormat PlatMemorySurface::Format555() {
    return iRgbFormat(16, 0x7C00, 0x3E0, 0x1F);
}
PlatPixelFormat PlatMemorySurface::Format565() {
    return iRgbFormat(16, 0xF800, 0x7E0, 0x1F);
}
PlatPixelFormat PlatMemorySurface::Format24() {
    return iRgbFormat(24, 0xFF0000, 0xFF00, 0xFF);
}
PlatPixelFormat PlatMemorySurface::Format32() {
    return iRgbFormat(32, 0xFF0000, 0xFF00, 0xFF);
}
PlatPixelFormat PlatMemorySurface::Format1555() {
    return iRgbFormat(16, 0x7C00, 0x3E0, 0x1F, 0x8000);
}
PlatPixelFormat PlatMemorySurface::Format4444() {
    return iRgbFormat(16, 0xF00, 0xF0, 0xF, 0xF000);
}
PlatPixelFormat PlatMemorySurface::FormatARGB32() {
    return iRgbFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u);
}
PlatPixelFormat PlatMemorySurface::Format4() {
    return iPaletteFormat(4, kPlatPixelFormat_PaletteIndexed4);
}
PlatPixelFormat PlatMemorySurface::Format2() {
    return iPaletteFormat(2, kPlatPixelFormat_PaletteIndexed2);
}
PlatPixelFormat PlatMemorySurface::Format1() {
    return iPaletteFormat(1, kPlatPixelFormat_PaletteIndexed1);
}

// Bits are rounded up to bytes, then to a multiple of 4: 5 pixels of 24 bits take 15 bytes and get
// a pitch of 16. The 64-bit product avoids overflow for wide rows. The vector's size uses the
// pitch member, so pitch must stay declared before pixels in the class. All pixels start as 0.
PlatMemorySurface::PlatMemorySurface(uint32_t w, uint32_t h, const PlatPixelFormat& f)
    : width(w), height(h), format(f),
      pitch(static_cast<int32_t>(((static_cast<uint64_t>(w) * f.rgbBitCount + 7) / 8 + 3) & ~uint64_t{3})),
      pixels(static_cast<size_t>(pitch) * h) {}

// A device context still out is taken down here, context first, because it was made on dcPixels.
PlatMemorySurface::~PlatMemorySurface() {
    if (dc != nullptr) {
        PlatDeleteDC(dc);
        delete dcPixels;
    }
}

// Right and bottom are exclusive, and an empty rectangle within the bounds is accepted. The area
// is written even when the result is false, so callers must test the result before using it.
bool PlatMemorySurface::Area(const PlatRect* rect, PlatRect* area) const {
    const PlatRect whole{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
    *area = rect != nullptr ? *rect : whole;
    return area->left >= 0 && area->top >= 0 && area->right <= whole.right && area->bottom <= whole.bottom &&
           area->left <= area->right && area->top <= area->bottom;
}

// Coordinates are not checked; callers must keep them inside the surface.
uint32_t PlatMemorySurface::PixelValue(uint32_t x, uint32_t y) const {
    const uint8_t* row = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(pitch);
    const uint32_t bits = format.rgbBitCount;
    if (bits < 8) {
        const size_t bit = static_cast<size_t>(x) * bits;
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 starts at bit 12, so it is
        // byte 1 with a shift of 0, the low half.
        return (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
    }
    const size_t bytes = bits / 8;
    uint32_t value = 0;
    // Bytes are stored lowest first, so a 24-bit pixel lies in memory as blue, green, red. The
    // limit of 4 keeps the shift below 32.
    for (size_t i = 0; i < bytes && i < 4; ++i) {
        value |= static_cast<uint32_t>(row[x * bytes + i]) << (8 * i);
    }
    return value;
}

void PlatMemorySurface::SetPixelValue(uint32_t x, uint32_t y, uint32_t value) {
    uint8_t* row = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(pitch);
    const uint32_t bits = format.rgbBitCount;
    if (bits < 8) {
        const size_t bit = static_cast<size_t>(x) * bits;
        const uint32_t shift = 8 - bits - static_cast<uint32_t>(bit % 8);
        // Covers just this pixel's bits so that its neighbours in the byte survive. At 2 bits, x =
        // 1 has a shift of 4 and a mask of 0x30.
        const uint32_t mask = ((1u << bits) - 1) << shift;
        row[bit / 8] = static_cast<uint8_t>((row[bit / 8] & ~mask) | ((value << shift) & mask));
        return;
    }
    const size_t bytes = bits / 8;
    for (size_t i = 0; i < bytes && i < 4; ++i) {
        row[x * bytes + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

PlatResult PlatMemorySurface::GetSurfaceDesc(PlatSurfaceDesc* desc) {
    // The fault is taken before the argument check, so even a call with a bad description uses up
    // one planted failure. Lock does it the other way round.
    if (const PlatResult failure = descFault.Take(); failure != kPlat_Ok) {
        return failure;
    }
    if (desc == nullptr || desc->size != sizeof(PlatSurfaceDesc)) {
        return kPlatErr_InvalidParams;
    }
    Describe(desc);
    return kPlat_Ok;
}

// Fills only the fields named in flags and leaves the rest, including size and surface, as the
// caller had them.
void PlatMemorySurface::Describe(PlatSurfaceDesc* desc) const {
    desc->flags = kPlatSurfaceDesc_Caps | kPlatSurfaceDesc_Height | kPlatSurfaceDesc_Width |
                  kPlatSurfaceDesc_Pitch | kPlatSurfaceDesc_PixelFormat;
    desc->width = width;
    desc->height = height;
    desc->pitch = pitch;
    desc->pixelFormat = format;
    desc->caps = caps;
}

// Without a palette the caller's pointer is still written, as null, along with the failure.
PlatResult PlatMemorySurface::GetPalette(PlatPalette** palette) {
    if (palette == nullptr) {
        return kPlatErr_InvalidParams;
    }
    *palette = attached;
    return attached != nullptr ? kPlat_Ok : kPlatErr_NoPalette;
}

// The flags and event are ignored: a busy surface is refused at once, even when waiting is asked
// for.
PlatResult PlatMemorySurface::Lock(const PlatRect* rect, PlatSurfaceDesc* desc, uint32_t, void*) {
    if (desc == nullptr || desc->size != sizeof(PlatSurfaceDesc)) {
        return kPlatErr_InvalidParams;
    }
    if (const PlatResult failure = lockFault.Take(); failure != kPlat_Ok) {
        return failure;
    }
    // One lock covers the whole surface for this purpose: a second is refused even for a separate
    // rectangle.
    if (locked || dc != nullptr) {
        return kPlatErr_SurfaceBusy;
    }
    PlatRect r{};
    if (!Area(rect, &r)) {
        return kPlatErr_InvalidParams;
    }
    const size_t bytes = (format.rgbBitCount + 7) / 8;
    Describe(desc);
    desc->surface = pixels.data() + static_cast<size_t>(r.top) * static_cast<size_t>(pitch) +
                    static_cast<size_t>(r.left) * bytes;
    locked = true;
    // Only successful locks are counted and remembered.
    ++lockCount;
    lastLock = r;
    return kPlat_Ok;
}

PlatResult PlatMemorySurface::Unlock(const PlatRect*) {
    if (const PlatResult failure = unlockFault.Take(); failure != kPlat_Ok) {
        // A planted failure still ends the lock, so a repeated Unlock gives kPlatErr_NotLocked,
        // unless the fault fires again.
        locked = false;
        return failure;
    }
    if (!locked) {
        return kPlatErr_NotLocked;
    }
    locked = false;
    return kPlat_Ok;
}

PlatResult PlatMemorySurface::GetDC(PlatDC** out) {
    if (out == nullptr) {
        return kPlatErr_InvalidParams;
    }
    *out = nullptr;
    if (const PlatResult failure = getDCFault.Take(); failure != kPlat_Ok) {
        return failure;
    }
    if (locked || dc != nullptr) {
        return kPlatErr_SurfaceBusy;
    }
    auto* target = new iPixels(*this);
    // The target is stored in the surface only once its palette is read, so a failure here leaves
    // the surface free.
    if (!target->TakePalette()) {
        delete target;
        return kPlatErr_NoPalette;
    }
    dcPixels = target;
    // A non-null dc is what marks the surface busy for Lock, Blt and a second GetDC.
    dc = PlatCreateTargetDC(target);
    *out = dc;
    return kPlat_Ok;
}

PlatResult PlatMemorySurface::ReleaseDC(PlatDC* given) {
    // The null test matters when no context is out: dc is null then, and a null argument would
    // otherwise match it.
    if (given == nullptr || given != dc) {
        return kPlatErr_InvalidParams;
    }
    // A planted failure is reported, but the context is given back all the same.
    const PlatResult failure = releaseDCFault.Take();
    PlatDeleteDC(dc);
    delete dcPixels;
    dc = nullptr;
    dcPixels = nullptr;
    return failure;
}

PlatResult PlatMemorySurface::Blt(const PlatRect* rect, PlatSurface* source, const PlatRect*, uint32_t flags,
                                  const PlatBltFx* fx) {
    if (const PlatResult failure = bltFault.Take(); failure != kPlat_Ok) {
        return failure;
    }
    // Copying from another surface is refused before the effects record is looked at.
    if (source != nullptr || (flags & kPlatBlt_ColorFill) == 0) {
        return kPlatErr_Unsupported;
    }
    if (fx == nullptr || fx->size != sizeof(PlatBltFx)) {
        return kPlatErr_InvalidParams;
    }
    if (locked || dc != nullptr) {
        return kPlatErr_SurfaceBusy;
    }
    PlatRect r{};
    if (!Area(rect, &r)) {
        return kPlatErr_InvalidRect;
    }
    const uint32_t bits = format.rgbBitCount;
    // Shifting a 32-bit one by 32 is undefined, so full-width values skip the mask. For 16 bits,
    // 0x12345678 is cut to 0x5678.
    const uint32_t value = bits >= 32 ? fx->fillColor : fx->fillColor & ((1u << bits) - 1);
    for (int32_t y = r.top; y < r.bottom; ++y) {
        for (int32_t x = r.left; x < r.right; ++x) {
            SetPixelValue(static_cast<uint32_t>(x), static_cast<uint32_t>(y), value);
        }
    }
    // An empty rectangle fills nothing but still counts as a blit.
    ++bltCount;
    return kPlat_Ok;
}
