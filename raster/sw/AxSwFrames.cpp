// Frames of the software engine: beginFrame brings the depth buffer and the
// pixels to their starting contents (copied from another context, left to the
// caller's buffer set-up notice, or cleared) and locks a surface; finishFrame
// presents a window context's back buffer, calls the notices and unlocks.
#include "raster/sw/AxSwEngine.h"

#include "platform/gdi/PlatGdi.h"
#include "platform/surface/PlatSurface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The caller's dirty rectangle (relative to the context, null for all of it),
// clipped to the context.
TAxRect iRelativeDirty(const AxSwContext* sw, const TAxRect* d) {
    if (d == nullptr) {
        return {0, sw->width, 0, sw->height};
    }
    // Only the outer sides are clamped here, so a rectangle wholly outside comes out reversed and
    // is collapsed below. With width 100, a left of 120 and right of 150 give 120 and 100, then
    // 120 and 120: empty, but still beyond the context, so users of the result must test for
    // emptiness before addressing pixels.
    TAxRect r{std::max(d->left, 0), std::min(d->right, sw->width), std::max(d->top, 0),
              std::min(d->bottom, sw->height)};
    if (r.right < r.left) {
        r.right = r.left;
    }
    if (r.bottom < r.top) {
        r.bottom = r.top;
    }
    return r;
}

// Shifts r from context to device coordinates. With deviceRect.left at 50, a span of 10 to 30 is
// stored as 60 to 80; iLock and iPresent subtract deviceRect again to get back to context
// positions.
void iSetDirty(AxSwContext* sw, const TAxRect& r) {
    sw->dirtyRect = {sw->deviceRect.left + r.left, sw->deviceRect.left + r.right, sw->deviceRect.top + r.top,
                     sw->deviceRect.top + r.bottom};
}

// A background state as an 8-bit channel: the state times 255.99, truncated.
uint32_t iChannel(const AxSwContext* sw, int32_t tag) {
    const float v = AxSwStateFloat(sw, tag) * 255.99f;
    // Written as a negated comparison so that NaN also yields 0; converting NaN or a negative
    // float to unsigned is undefined.
    if (!(v > 0.0f)) {
        return 0;
    }
    return v >= 255.0f ? 255u : static_cast<uint32_t>(v);
}

uint32_t iClearPixel(const AxSwContext* sw) {
    const uint32_t a = iChannel(sw, kAxState_BackgroundAlpha), r = iChannel(sw, kAxState_BackgroundRed),
                   g = iChannel(sw, kAxState_BackgroundGreen), b = iChannel(sw, kAxState_BackgroundBlue);
    switch (sw->pixelBytes) {
    case 4:
        return a << 24 | r << 16 | g << 8 | b;
    case 3:
        return r << 16 | g << 8 | b;
    case 2:
        if (sw->pixelType == kAxPixel_RGB565) {
            return (r >> 3) << 11 | (g >> 3) << 6 | (b >> 3);
        }
        return (a >= 128 ? 0x8000u : 0u) | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
    default:
        // The inverse map is indexed by the top four bits of each channel: 255, 128, 0 gives 15 *
        // 256 + 8 * 16 + 0 = cell 3968 of 4096.
        return sw->inverseMap != nullptr ? sw->inverseMap->cells[(r >> 4) * 256 + (g >> 4) * 16 + (b >> 4)]
                                         : 0u;
    }
}

// Writes `pixel` into `count` pixels of `bytes` bytes from p.
void iFillPixels(uint8_t* p, int32_t count, int32_t bytes, uint32_t pixel) {
    const auto address = reinterpret_cast<uintptr_t>(p);
    // The alignment tests matter because AxSwFillPattern writes the low half first at an address
    // that is 2 modulo 4, which would shift a 4-byte pixel by half its size. Such addresses take
    // the per-pixel loop below.
    if (bytes == 4 && address % 4 == 0) {
        AxSwFillPattern(p, static_cast<size_t>(count) * 4, pixel);
    } else if (bytes == 2 && address % 2 == 0) {
        // With the pixel in both halves, it makes no difference which half a 2-byte head or tail
        // write takes.
        AxSwFillPattern(p, static_cast<size_t>(count) * 2, pixel | pixel << 16);
    } else if (bytes == 1) {
        std::memset(p, static_cast<int>(pixel & 0xFF), static_cast<size_t>(count));
    } else {
        // Lowest byte first, so a 3-byte pixel 0x102030 is stored as 30 20 10.
        const uint8_t b[4] = {static_cast<uint8_t>(pixel), static_cast<uint8_t>(pixel >> 8),
                              static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 24)};
        for (int32_t i = 0; i < count; ++i) {
            std::memcpy(p + static_cast<size_t>(i) * bytes, b, static_cast<size_t>(bytes));
        }
    }
}

uint8_t* iPixel(const AxSwContext* sw, int32_t x, int32_t y) {
    return sw->pixels + static_cast<ptrdiff_t>(y) * sw->rowBytes + static_cast<ptrdiff_t>(x) * sw->pixelBytes;
}

// Depth rows are packed to the context's width and do not follow rowBytes. At width 640 with
// 2-byte depths, the value for (3, 2) lies (2 * 640 + 3) * 2 = 2566 bytes in.
uint8_t* iDepth(const AxSwContext* sw, int32_t x, int32_t y) {
    return sw->depthBuffer + (static_cast<size_t>(y) * sw->width + x) * sw->depthBytes;
}

// The part of r that lies inside both contexts.
TAxRect iShared(const TAxRect& r, const AxSwContext* a, const AxSwContext* b) {
    // Left and top need no clamping because iRelativeDirty has already made them at least 0. Right
    // or bottom may end up below them when the other context is smaller, which is why the callers
    // test both spans.
    return {r.left, std::min({r.right, a->width, b->width}), r.top,
            std::min({r.bottom, a->height, b->height})};
}

void iStartDepth(AxSwContext* sw, const TAxRect& r, const AxSwContext* from) {
    if (sw->depthBuffer == nullptr) {
        return;
    }
    if (from != nullptr && from->depthBuffer != nullptr && from->depthBytes == sw->depthBytes) {
        const TAxRect s = iShared(r, sw, from);
        for (int32_t y = s.top; y < s.bottom && s.left < s.right; ++y) {
            std::memcpy(iDepth(sw, s.left, y), iDepth(from, s.left, y),
                        static_cast<size_t>(s.right - s.left) * sw->depthBytes);
        }
        // Depths of r outside the source context keep their old values; the fill below is not used
        // to complete a partial copy.
        return;
    }
    // No matching source: the farthest depth everywhere.
    for (int32_t y = r.top; y < r.bottom && r.left < r.right; ++y) {
        AxSwFillPattern(iDepth(sw, r.left, y), static_cast<size_t>(r.right - r.left) * sw->depthBytes,
                        0xFFFFFFFFu);
    }
}

void iCopyPixels(AxSwContext* sw, const TAxRect& r, const AxSwContext* from) {
    // Rows are copied as raw bytes without conversion. If the pixel sizes differ, nothing is
    // copied and the destination keeps what it held.
    if (from->pixels == nullptr || from->pixelBytes != sw->pixelBytes) {
        return;
    }
    const TAxRect s = iShared(r, sw, from);
    for (int32_t y = s.top; y < s.bottom && s.left < s.right; ++y) {
        // memmove, because two contexts may address the same memory and a row could then overlap
        // itself.
        std::memmove(iPixel(sw, s.left, y), iPixel(from, s.left, y),
                     static_cast<size_t>(s.right - s.left) * sw->pixelBytes);
    }
}

TAxDevice iBufferDescription(const AxSwContext* sw) {
    TAxDevice d{};
    d.kind = kAxDevice_Memory;
    d.memory = {sw->rowBytes, sw->pixelType, sw->width, sw->height, sw->pixels};
    return d;
}

// The notice gets the caller's own rectangle, unclipped and possibly null, not the stored
// dirtyRect. The buffer description is a local and is valid only during the call.
void iCallBufferNotice(TAxDrawContext* context, AxSwContext* sw, int32_t notice, const TAxRect* d) {
    if (sw->noticeMethod[notice] != nullptr) {
        const TAxDevice buffer = iBufferDescription(sw);
        reinterpret_cast<TAxBufferNotice>(sw->noticeMethod[notice])(context, &buffer, d,
                                                                    sw->noticeData[notice]);
    }
}

void iPresent(AxSwContext* sw, const TAxRect& r) {
    if (sw->deviceKind != kAxDevice_Win32DC || sw->deviceDC == nullptr || sw->memoryDC == nullptr) {
        return;
    }
    if (sw->clipRegion != nullptr) {
        PlatSelectClipRgn(sw->deviceDC, sw->clipRegion);
    }
    // r is in device coordinates while the memory DC starts at the context's corner: with
    // deviceRect.left at 50, a destination x of 60 reads from source x 10.
    PlatBitBlt(sw->deviceDC, r.left, r.top, r.right - r.left, r.bottom - r.top, sw->memoryDC,
               r.left - sw->deviceRect.left, r.top - sw->deviceRect.top, kPlatRop_SourceCopy);
}

bool iPresentsAtOnce(const AxSwContext* sw) {
    return sw->windowTarget == 1 && (sw->flags & kAxContext_DoubleBuffer) == 0 && sw->frameBegun == 1;
}

// Locks the frame's dirty part of a surface; pixels then address the context's top-left pixel.
TAxErr iLock(AxSwContext* sw) {
    // For a surface context, non-null pixels also means that a lock is held. AxSwFinishFrame
    // relies on the same rule, so pixels must be cleared whenever the surface is unlocked.
    if (sw->pixels != nullptr) {
        sw->pixels = nullptr;
        sw->surface->Unlock(nullptr); // a frame begun again without being finished
    }
    // PlatRect is ordered left, top, right, bottom, whereas TAxRect is left, right, top, bottom,
    // so the members are passed one by one.
    const PlatRect rect{sw->dirtyRect.left, sw->dirtyRect.top, sw->dirtyRect.right, sw->dirtyRect.bottom};
    PlatSurfaceDesc desc{};
    desc.size = sizeof desc;
    const PlatResult result = sw->surface->Lock(&rect, &desc, kPlatLock_Wait, nullptr);
    if (result != kPlat_Ok || desc.surface == nullptr) {
        // A lock that succeeded without giving an address is released again, and pixels stays null
        // as after any other failure.
        if (result == kPlat_Ok) {
            sw->surface->Unlock(nullptr);
        }
        sw->lockFailed = 1;
        return result != kPlat_Ok ? result : kPlatErr_Generic;
    }
    sw->rowBytes = desc.pitch;
    // Lock returns the address of the dirty corner, so this steps back to the context's corner.
    // For a dirty part 10 right and 5 down, with pitch 2560 and 4-byte pixels, it subtracts 5 *
    // 2560 + 40 = 12840 bytes. The result may lie outside the locked memory; only pixels in the
    // dirty part may be touched through it.
    sw->pixels = static_cast<uint8_t*>(desc.surface) -
                 static_cast<ptrdiff_t>(sw->dirtyRect.top - sw->deviceRect.top) * desc.pitch -
                 static_cast<ptrdiff_t>(sw->dirtyRect.left - sw->deviceRect.left) * sw->pixelBytes;
    return kAxErr_None;
}

} // namespace

// Fills n bytes, aligning to 8 first. The destination and n must be even, and the pattern must
// have equal halves unless the destination is a multiple of 4, since a 2-byte head restarts the
// pattern.
void AxSwFillPattern(void* destination, size_t n, uint32_t pattern) {
    auto* p = static_cast<uint8_t*>(destination);
    const auto low = static_cast<uint16_t>(pattern);
    // Short fills are handled apart because the head steps below can take 6 bytes; from 8 upward,
    // n cannot wrap below zero.
    if (n < 8) {
        if (n >= 4) {
            std::memcpy(p, &pattern, 4);
            p += 4;
            n -= 4;
        }
        if (n >= 2) {
            std::memcpy(p, &low, 2);
        }
        return;
    }
    if ((reinterpret_cast<uintptr_t>(p) & 2) != 0) {
        std::memcpy(p, &low, 2);
        p += 2;
        n -= 2;
    }
    if ((reinterpret_cast<uintptr_t>(p) & 4) != 0) {
        std::memcpy(p, &pattern, 4);
        p += 4;
        n -= 4;
    }
    const uint64_t twice = static_cast<uint64_t>(pattern) << 32 | pattern;
    for (size_t blocks = n / 8; blocks > 0; --blocks) {
        std::memcpy(p, &twice, 8);
        p += 8;
    }
    // n still includes the blocks, but they are multiples of 8 and leave these bits alone. Twelve
    // bytes from an address ending in 2 are written as 2, 4, no block, 4 and 2.
    if ((n & 4) != 0) {
        std::memcpy(p, &pattern, 4);
        p += 4;
    }
    if ((n & 2) != 0) {
        std::memcpy(p, &low, 2);
    }
}

TAxErr AxSwBeginFrame(TAxDrawContext* context, const TAxRect* dirty, TAxDrawContext* initial) {
    AxSwContext* sw = AxSwContextOf(context);
    sw->lockFailed = 0;
    const TAxRect r = iRelativeDirty(sw, dirty);
    iSetDirty(sw, r);
    // Starting from itself keeps the depths and pixels: this returns before any fill, lock or
    // change to frameBegun.
    if (initial == context) {
        return kAxErr_None;
    }
    const AxSwContext* from = initial != nullptr ? AxSwContextOf(initial) : nullptr;
    iStartDepth(sw, r, from);
    if (sw->deviceKind == kAxDevice_DirectDrawSurface) {
        // The lock uses the dirtyRect stored above and must precede every pixel access. On failure
        // frameBegun is not set, though the depths have already been started.
        if (const TAxErr err = iLock(sw); err != kAxErr_None) {
            return err;
        }
    }
    // An initial context takes precedence over the set-up notice, and the notice over the clear,
    // so a caller with a notice must fill the background itself.
    if (from != nullptr) {
        iCopyPixels(sw, r, from);
    } else if (sw->noticeMethod[kAxNotice_BufferSetup] != nullptr) {
        iCallBufferNotice(context, sw, kAxNotice_BufferSetup, dirty);
    } else if (sw->pixels != nullptr) {
        const uint32_t pixel = iClearPixel(sw);
        for (int32_t y = r.top; y < r.bottom && r.left < r.right; ++y) {
            iFillPixels(iPixel(sw, r.left, y), r.right - r.left, sw->pixelBytes, pixel);
        }
    }
    sw->frameBegun = 1;
    return kAxErr_None;
}

TAxErr AxSwFinishFrame(TAxDrawContext* context, const TAxRect* dirty) {
    AxSwContext* sw = AxSwContextOf(context);
    iSetDirty(sw, iRelativeDirty(sw, dirty));
    // Must come before frameBegun is cleared, because iPresentsAtOnce requires an open frame.
    if (iPresentsAtOnce(sw)) {
        iPresent(sw, sw->dirtyRect);
    }
    sw->frameBegun = 0;
    // A surface that is not locked (its lock failed) has no pixels to hand on.
    const bool surface = sw->deviceKind == kAxDevice_DirectDrawSurface;
    const bool locked = !surface || sw->pixels != nullptr;
    // The notice runs while the pixels are still addressable and before the double-buffered blit,
    // so what it draws is presented too.
    if (locked) {
        iCallBufferNotice(context, sw, kAxNotice_BufferFinish, dirty);
    }
    if ((sw->flags & kAxContext_DoubleBuffer) != 0 && (sw->flags & kAxContext_Cache) == 0 &&
        sw->windowTarget == 1) {
        iPresent(sw, sw->dirtyRect);
    }
    if (surface) {
        sw->pixels = nullptr;
        // Without a lock, or when unlocking fails, the frame-done notice is skipped, yet the call
        // still reports success.
        if (!locked || sw->surface->Unlock(nullptr) != kPlat_Ok) {
            return kAxErr_None;
        }
    }
    if (sw->noticeMethod[kAxNotice_FrameDone] != nullptr) {
        reinterpret_cast<TAxContextNotice>(sw->noticeMethod[kAxNotice_FrameDone])(
            context, sw->noticeData[kAxNotice_FrameDone]);
    }
    return kAxErr_None;
}

// Shows the dirty rectangle of the open frame early; outside a frame, or with double buffering, it
// does nothing.
TAxErr AxSwPresentNow(TAxDrawContext* context) {
    AxSwContext* sw = AxSwContextOf(context);
    if (iPresentsAtOnce(sw)) {
        iPresent(sw, sw->dirtyRect);
    }
    return kAxErr_None;
}

TAxErr AxSwAbandonFrame(TAxDrawContext*) {
    return kAxErr_None;
}

TAxErr AxSwWaitIdle(TAxDrawContext*) {
    return kAxErr_None;
}
