#include "PlatSurface.h"

#include <cstring>

PlatMemoryPalette::PlatMemoryPalette() {
    for (uint32_t i = 0; i < 256; ++i) {
        table[i] = {0, 0, 0, 0};
    }
}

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

void PlatMemoryPalette::SetEntry(uint32_t index, uint8_t red, uint8_t green, uint8_t blue) {
    if (index < 256) {
        table[index] = {red, green, blue, 0};
    }
}

namespace {

PlatPixelFormat iRgbFormat(uint32_t bits, uint32_t red, uint32_t green, uint32_t blue) {
    return {sizeof(PlatPixelFormat), kPlatPixelFormat_RGB, 0, bits, red, green, blue, 0};
}

} // namespace

PlatPixelFormat PlatMemorySurface::Format8() {
    PlatPixelFormat f = iRgbFormat(8, 0, 0, 0);
    f.flags |= kPlatPixelFormat_PaletteIndexed8;
    return f;
}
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

PlatMemorySurface::PlatMemorySurface(uint32_t w, uint32_t h, const PlatPixelFormat& f)
    : width(w), height(h), format(f),
      pitch(static_cast<int32_t>(((w * ((f.rgbBitCount + 7) / 8)) + 3) & ~3u)),
      pixels(static_cast<size_t>(pitch) * h) {}

PlatResult PlatMemorySurface::GetSurfaceDesc(PlatSurfaceDesc* desc) {
    if (descFailure != kPlat_Ok) {
        return descFailure;
    }
    if (desc == nullptr || desc->size != sizeof(PlatSurfaceDesc)) {
        return kPlatErr_InvalidParams;
    }
    desc->flags = kPlatSurfaceDesc_Height | kPlatSurfaceDesc_Width | kPlatSurfaceDesc_Pitch |
                  kPlatSurfaceDesc_PixelFormat;
    desc->width = width;
    desc->height = height;
    desc->pitch = pitch;
    desc->pixelFormat = format;
    return kPlat_Ok;
}

PlatResult PlatMemorySurface::GetPalette(PlatPalette** palette) {
    if (palette == nullptr) {
        return kPlatErr_InvalidParams;
    }
    *palette = attached;
    return attached != nullptr ? kPlat_Ok : kPlatErr_NoPalette;
}

PlatResult PlatMemorySurface::Lock(const PlatRect* rect, PlatSurfaceDesc* desc, uint32_t, void*) {
    if (desc == nullptr || desc->size != sizeof(PlatSurfaceDesc)) {
        return kPlatErr_InvalidParams;
    }
    if (lockFailure != kPlat_Ok) {
        return lockFailure;
    }
    if (locked) {
        return kPlatErr_SurfaceBusy;
    }
    const PlatRect whole{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
    const PlatRect r = rect != nullptr ? *rect : whole;
    if (r.left < 0 || r.top < 0 || r.right > whole.right || r.bottom > whole.bottom || r.left > r.right ||
        r.top > r.bottom) {
        return kPlatErr_InvalidParams;
    }
    const size_t bytes = (format.rgbBitCount + 7) / 8;
    GetSurfaceDesc(desc);
    desc->surface = pixels.data() + static_cast<size_t>(r.top) * static_cast<size_t>(pitch) +
                    static_cast<size_t>(r.left) * bytes;
    locked = true;
    ++lockCount;
    lastLock = r;
    return kPlat_Ok;
}

PlatResult PlatMemorySurface::Unlock(const PlatRect*) {
    if (unlockFailure != kPlat_Ok) {
        locked = false;
        return unlockFailure;
    }
    if (!locked) {
        return kPlatErr_NotLocked;
    }
    locked = false;
    return kPlat_Ok;
}
