// The software engine's draw contexts: each device kind becomes a draw buffer
// (the caller's pixmap, a back buffer presented to a device context, or a
// surface locked per frame), with an optional depth buffer, the engine's
// methods in the slots and the initial states.
#include "raster/sw/AxSwEngine.h"
#include "raster/sw/AxSwTriangles.h"

#include "platform/gdi/PlatDisplayProbe.h"
#include "platform/gdi/PlatGdi.h"
#include "platform/surface/PlatSurface.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>

// Builds and tears down the engine side of a draw context, and holds the lookup tables and inverse
// colour maps that go with it. AxSwDrawContextNew checks the sizes, lets one of the three set-up
// helpers fill in the draw buffer, adds depth storage, registers the methods and then sets the
// initial states. A failure along the way goes through iReleaseTargets, which copes with a
// half-built record. Finished contexts are linked into a shared list, and AxSwDrawContextDelete
// takes them out again. For surfaces the pixel pointer stays null after set-up, because the
// address exists only during a lock.
alignas(32) uint8_t AxSwClampTable[kAxSwClampTableSize];
float AxSwSubpixelTable[kAxSwSubpixelTableSize];

namespace {

AxSwContext* gContexts = nullptr; // newest first
bool gTablesBuilt = false;

// A memory device: the context draws straight into the caller's pixmap, so
// the rectangle must lie inside it.
TAxErr iSetUpMemory(AxSwContext* sw, const TAxMemoryDevice& m, const TAxRect& rect) {
    sw->pixelType = m.pixelType;
    sw->pixelBytes = AxSwPixelBytes(m.pixelType);
    // A pixel size of 0 means AxSwPixelBytes does not know the type, so indexed memory targets are
    // refused here as well.
    if (sw->pixelBytes == 0 || m.baseAddress == nullptr || m.width < 0 || m.height < 0 || rect.left < 0 ||
        rect.top < 0 || rect.right > m.width || rect.bottom > m.height) {
        return kAxErr_BadParameter;
    }
    const int64_t rowSpan = static_cast<int64_t>(m.width) * sw->pixelBytes;
    // Row bytes may be negative for images stored bottom-up, so the test is on the magnitude. At
    // width 100 and 4 bytes a pixel the span is 400: -400 passes and 396 is refused. The 64-bit
    // casts keep both the product and the negation from overflowing.
    if (static_cast<int64_t>(m.rowBytes) < rowSpan && -static_cast<int64_t>(m.rowBytes) < rowSpan) {
        return kAxErr_BadParameter;
    }
    sw->rowBytes = m.rowBytes;
    // Points at the rectangle's top left pixel, so later drawing counts from 0,0. With left 10,
    // top 2, 4 bytes a pixel and 400 bytes a row, the offset is 40 + 800 = 840.
    sw->pixels = static_cast<uint8_t*>(m.baseAddress) + static_cast<ptrdiff_t>(rect.left) * sw->pixelBytes +
                 static_cast<ptrdiff_t>(m.rowBytes) * rect.top;
    return kAxErr_None;
}

// A device context: the engine draws into a device-independent back buffer of
// the context's size and presents it with a copy.
TAxErr iSetUpDC(AxSwContext* sw, PlatDC* dc) {
    if (dc == nullptr) {
        return kAxErr_BadParameter;
    }
    const int bits = PlatGetDeviceCaps(dc, kPlatDeviceCaps_BitsPixel);
    if (bits == 24) {
        sw->pixelType = kAxPixel_RGB24;
        sw->pixelBytes = 3;
    } else if (bits == 16) {
        sw->pixelType = AxSwProbe16BitFormat(dc);
        sw->pixelBytes = 2;
    } else {
        // Every depth other than 24 and 16, 8-bit displays included, gets a 32-bit back buffer;
        // only the palettised mark below tells an 8-bit display apart.
        sw->pixelType = kAxPixel_ARGB32;
        sw->pixelBytes = 4;
    }
    sw->palettised = bits == 8 ? 1 : 0;
    sw->windowTarget = 1;
    sw->deviceDC = dc;
    sw->memoryDC = PlatCreateCompatibleDC(dc);
    if (sw->memoryDC == nullptr) {
        return kAxErr_NoMemory;
    }
    PlatBitmapInfo info{};
    info.header.size = sizeof(PlatBitmapInfoHeader);
    info.header.width = sw->width;
    // A negative height makes the bitmap top-down, so row 0 is the first in memory and the
    // positive row bytes set below step downwards.
    info.header.height = -sw->height;
    info.header.planes = 1;
    info.header.bitCount = static_cast<uint16_t>(sw->pixelBytes * 8);
    // A 16-bit bitmap without masks is read as 5-5-5, so 5-6-5 must be spelled out. The
    // unrecognised kAxPixel_RGB555 matches neither branch and keeps that default, since info
    // starts zeroed.
    if (sw->pixelType == kAxPixel_RGB565) {
        info.header.compression = kPlatCompression_BitFields;
        info.masks[0] = 0xF800;
        info.masks[1] = 0x7E0;
        info.masks[2] = 0x1F;
    } else if (sw->pixelType == kAxPixel_ARGB1555) {
        info.header.compression = kPlatCompression_BitFields;
        info.masks[0] = 0x7C00;
        info.masks[1] = 0x3E0;
        info.masks[2] = 0x1F;
    }
    // Rows of a device-independent bitmap are padded to a multiple of 4 bytes. At 3 bytes a pixel
    // and width 3, 9 bytes become 12.
    sw->rowBytes = (sw->pixelBytes * sw->width + 3) & ~3;
    void* bitsAddress = nullptr;
    sw->dibSection = PlatCreateDIBSection(dc, &info, kPlatDibColors_RGB, &bitsAddress);
    if (sw->dibSection == nullptr || bitsAddress == nullptr) {
        return kAxErr_NoMemory;
    }
    sw->pixels = static_cast<uint8_t*>(bitsAddress);
    // The bitmap that was in the memory device context is kept, because it has to be selected back
    // before the section can be deleted. Null means the selection failed, and iReleaseTargets then
    // skips the step back.
    sw->previousBitmap = PlatSelectBitmap(sw->memoryDC, sw->dibSection);
    return sw->previousBitmap != nullptr ? kAxErr_None : kAxErr_NoMemory;
}

// A surface: its format decides the pixel type; the pixels are known only
// while a frame holds the lock.
TAxErr iSetUpSurface(AxSwContext* sw, const TAxSurfaceDevice& d, const TAxRect& rect) {
    sw->windowTarget = 0;
    if ((d.objectKind != 1 && d.objectKind != 2) || (d.surfaceKind != 1 && d.surfaceKind != 2) ||
        d.surface == nullptr) {
        return kAxErr_BadParameter;
    }
    // These fields are stored before the format is checked. A failure further down is still
    // harmless to the surface, as iReleaseTargets unlocks only when pixels is set, and this helper
    // never sets it.
    sw->ddObjectKind = d.objectKind;
    sw->ddObject = d.directDraw;
    sw->surfaceKind = d.surfaceKind;
    sw->surface = d.surface;
    PlatSurfaceDesc desc{};
    desc.size = sizeof desc;
    desc.flags = kPlatSurfaceDesc_PixelFormat;
    if (d.surface->GetSurfaceDesc(&desc) != kPlat_Ok ||
        (desc.pixelFormat.flags & kPlatPixelFormat_RGB) == 0) {
        return kAxErr_BadParameter;
    }
    // Where the surface tells its size, the rectangle must lie inside it.
    if ((desc.flags & kPlatSurfaceDesc_Width) != 0 && static_cast<int64_t>(rect.right) > desc.width) {
        return kAxErr_BadParameter;
    }
    if ((desc.flags & kPlatSurfaceDesc_Height) != 0 && static_cast<int64_t>(rect.bottom) > desc.height) {
        return kAxErr_BadParameter;
    }
    if (rect.left < 0 || rect.top < 0) {
        return kAxErr_BadParameter;
    }
    const PlatPixelFormat& f = desc.pixelFormat;
    switch (f.rgbBitCount) {
    case 8: {
        if ((f.flags & kPlatPixelFormat_PaletteIndexed8) == 0) {
            return kAxErr_BadParameter;
        }
        sw->pixelType = kAxPixel_Indexed8;
        sw->pixelBytes = 1;
        sw->palettised = 1;
        PlatPalette* palette = nullptr;
        PlatPaletteEntry entries[256];
        if (d.surface->GetPalette(&palette) != kPlat_Ok || palette == nullptr ||
            palette->GetEntries(0, 0, 256, entries) != kPlat_Ok) {
            return kAxErr_Palette;
        }
        uint32_t words[256];
        for (int i = 0; i < 256; ++i) {
            // Packs an entry as 0x00RRGGBB, the layout AxSwBuildInverseColorMap takes apart. Red
            // 255, green 128, blue 0 gives 0xFF8000.
            words[i] = static_cast<uint32_t>(entries[i].red) << 16 | entries[i].green << 8 | entries[i].blue;
        }
        // The map belongs to the context from here on, so an error after this point frees it
        // through iReleaseTargets.
        if (const TAxErr err = AxSwNewInverseMap(&sw->inverseMap); err != kAxErr_None) {
            return err;
        }
        return AxSwBuildInverseColorMap(words, sw->inverseMap);
    }
    case 16:
        sw->pixelBytes = 2;
        // The masks tell the two 16-bit layouts apart; any other red and green pair is refused
        // rather than drawn with the wrong shifts.
        if (f.redMask == 0x7C00 && f.greenMask == 0x3E0) {
            sw->pixelType = kAxPixel_ARGB1555;
        } else if (f.redMask == 0xF800 && f.greenMask == 0x7E0) {
            sw->pixelType = kAxPixel_RGB565;
        } else {
            return kAxErr_BadParameter;
        }
        return kAxErr_None;
    case 24:
        sw->pixelType = kAxPixel_RGB24;
        sw->pixelBytes = 3;
        return kAxErr_None;
    case 32:
        sw->pixelType = kAxPixel_ARGB32;
        sw->pixelBytes = 4;
        return kAxErr_None;
    default:
        return kAxErr_BadParameter;
    }
}

// Erases a method's signature so that different ones fit in one table. A caller has to cast back
// to the exact type before calling.
template <typename F> TAxMethod iMethod(F f) {
    return reinterpret_cast<TAxMethod>(f);
}

struct iSlotMethod {
    int32_t slot;
    TAxMethod method;
};

// The engine's own slots; 8 and 9 start with any method of the family, the
// initial states then choose the right ones. Vertex lists, binds and meshes
// are the layer's defaults.

void iReleaseTargets(AxSwContext* sw) {
    // A surface still locked by an unfinished frame is given back to its owner unlocked.
    if (sw->deviceKind == kAxDevice_DirectDrawSurface && sw->surface != nullptr && sw->pixels != nullptr) {
        // Cleared before the unlock because the address is not valid after it, and a second call
        // must not unlock again.
        sw->pixels = nullptr;
        sw->surface->Unlock(nullptr);
    }
    if (sw->dibSection != nullptr) {
        if (sw->previousBitmap != nullptr) {
            // GDI does not delete a bitmap that is still selected into a device context, so the
            // old one goes back first.
            PlatSelectBitmap(sw->memoryDC, sw->previousBitmap);
            sw->previousBitmap = nullptr;
        }
        // The order is bitmap first, then its device context, and each handle is cleared once its
        // object is gone so that a repeated call finds nothing to do.
        if (PlatDeleteObject(sw->dibSection)) {
            sw->dibSection = nullptr;
            if (sw->memoryDC != nullptr) {
                PlatDeleteDC(sw->memoryDC);
                sw->memoryDC = nullptr;
            }
        }
    } else if (sw->memoryDC != nullptr) {
        PlatDeleteDC(sw->memoryDC);
        sw->memoryDC = nullptr;
    }
    if (sw->inverseMap != nullptr) {
        AxSwDeleteInverseMap(sw->inverseMap);
        sw->inverseMap = nullptr;
    }
    if (sw->depthBuffer != nullptr) {
        // The stored pointer lies 4 bytes into the block, and free needs the address malloc
        // returned.
        std::free(sw->depthBuffer - 4);
        sw->depthBuffer = nullptr;
    }
}

} // namespace

int32_t AxSwPixelBytes(uint32_t pixelType) {
    switch (pixelType) {
    case kAxPixel_RGB555:
    case kAxPixel_ARGB1555:
    case kAxPixel_RGB565:
        return 2;
    case kAxPixel_RGB32:
    case kAxPixel_ARGB32:
        return 4;
    case kAxPixel_RGB24:
        return 3;
    default:
        return 0;
    }
}

void AxSwInitTables() {
    if (gTablesBuilt) {
        return;
    }
    gTablesBuilt = true;
    for (int i = 0; i < kAxSwClampTableSize; ++i) {
        // Entries equal their index up to 255 and stay there: index 200 gives 200, index 300 gives
        // 255. A sum of colour parts can thus be clamped by a lookup, as long as it is not
        // negative and stays below the table size.
        AxSwClampTable[i] = static_cast<uint8_t>(i < 255 ? i : 255);
    }
    for (int i = 0; i < kAxSwSubpixelTableSize; ++i) {
        // Works out as (i + 0.5) / 128, the middle of each step: index 0 gives 0.00390625 and
        // index 31 gives 0.24609375.
        AxSwSubpixelTable[i] = static_cast<float>((i + 0.5) * 0.03125 * 0.25);
    }
}

TAxErr AxSwNewInverseMap(AxSwInverseMap** map) {
    if (map == nullptr) {
        return kAxErr_BadParameter;
    }
    *map = new (std::nothrow) AxSwInverseMap{};
    return *map != nullptr ? kAxErr_None : kAxErr_NoMemory;
}

void AxSwDeleteInverseMap(AxSwInverseMap* map) {
    delete map;
}

// Finds the nearest palette entry for each of the 4096 colours with 4 bits a channel, by trying
// all 256 entries. That is about a million comparisons, so it belongs in set-up and not in
// drawing.
TAxErr AxSwBuildInverseColorMap(const uint32_t palette[256], AxSwInverseMap* map) {
    for (int r = 0; r < 16; ++r) {
        for (int g = 0; g < 16; ++g) {
            for (int b = 0; b < 16; ++b) {
                uint32_t best = 0xFFFFFFFFu;
                int index = 0;
                for (int m = 0; m < 256; ++m) {
                    // Only the top 4 bits of each channel count. 0xFF8000 becomes 15, 8, 0.
                    const int dr = static_cast<int>((palette[m] >> 20) & 15) - r;
                    const int dg = static_cast<int>((palette[m] >> 12) & 15) - g;
                    const int db = static_cast<int>((palette[m] >> 4) & 15) - b;
                    const auto distance = static_cast<uint32_t>(dr * dr + dg * dg + db * db);
                    // The strict comparison lets the lowest index win a tie, so duplicate colours
                    // resolve to the first one. The largest possible distance is 3 * 225 = 675, so
                    // entry 0 always replaces the starting value.
                    if (distance < best) {
                        best = distance;
                        index = m;
                    }
                }
                // Red is the high digit of the cell number: 15, 8, 0 lands in cell 3840 + 128 =
                // 3968. Readers of the map must build the index the same way.
                map->cells[r * 256 + g * 16 + b] = static_cast<uint8_t>(index);
            }
        }
    }
    // The size comes from the field, because the palette parameter is really a pointer and its
    // sizeof would be a pointer's.
    std::memcpy(map->palette, palette, sizeof map->palette);
    return kAxErr_None;
}

TAxErr AxSwDrawContextNew(TAxDrawContext* context, const TAxDevice* device, const TAxRect* rect,
                          const TAxClip* clip, uint32_t flags) {
    if (context == nullptr || device == nullptr || rect == nullptr) {
        return kAxErr_BadParameter;
    }
    // A cached context is also double buffered, and the stored flags show both, so later code can
    // test either one.
    if ((flags & kAxContext_Cache) != 0) {
        flags |= kAxContext_DoubleBuffer;
    }
    auto* sw = new (std::nothrow) AxSwContext{};
    if (sw == nullptr) {
        return kAxErr_NoMemory;
    }
    sw->frameBegun = 1;
    // Usable at any stage before the context is linked into the list: the record starts zeroed, so
    // iReleaseTargets frees only what has been made so far.
    auto fail = [sw](TAxErr err) {
        iReleaseTargets(sw);
        delete sw;
        return err;
    };
    if (clip != nullptr) {
        if (clip->kind != kAxClip_Region) {
            return fail(kAxErr_BadParameter);
        }
        sw->clipRegion = clip->region;
    }
    sw->flags = flags;
    sw->deviceKind = device->kind;
    // Widened before subtracting, since the difference of two extreme 32-bit edges would overflow.
    const int64_t width = static_cast<int64_t>(rect->right) - rect->left;
    const int64_t height = static_cast<int64_t>(rect->bottom) - rect->top;
    // Sizes whose buffers could not be addressed with 32-bit offsets are refused.
    if (width < 0 || height < 0 || width > 32767 || height > 32767) {
        return fail(kAxErr_BadParameter);
    }
    sw->width = static_cast<int32_t>(width);
    sw->height = static_cast<int32_t>(height);
    sw->deviceRect = *rect;
    sw->dirtyRect = *rect;
    // Stands as the answer for a device kind that none of the cases handles.
    TAxErr err = kAxErr_BadParameter;
    switch (device->kind) {
    case kAxDevice_Memory:
        err = iSetUpMemory(sw, device->memory, *rect);
        break;
    case kAxDevice_Win32DC:
        err = iSetUpDC(sw, device->dc.deviceContext);
        break;
    case kAxDevice_DirectDrawSurface:
        err = iSetUpSurface(sw, device->surface, *rect);
        break;
    default:
        break;
    }
    if (err != kAxErr_None) {
        return fail(err);
    }
    if ((flags & kAxContext_NoDepthBuffer) == 0) {
        sw->depthBytes = (flags & kAxContext_WideDepth) != 0 ? 4 : 2;
        // The extra 8 bytes leave 4 before and 4 after the depth values. For 640 by 480 at 2 bytes
        // this asks for 614408. The cast comes first so that the whole product is computed as
        // size_t.
        const size_t bytes = static_cast<size_t>(sw->depthBytes) * sw->width * sw->height + 8;
        auto* block = static_cast<uint8_t*>(std::malloc(bytes));
        if (block == nullptr) {
            return fail(kAxErr_NoMemory);
        }
        sw->depthBuffer = block + 4;
    }
    // Must come before the states below are set, because the setters receive only the layer's
    // context and reach this record through it.
    context->engineContext = sw;
    sw->drawContext = context;
    static const iSlotMethod kSlots[] = {
        {kAxSlot_SetFloatState, iMethod(&AxSwSetFloatState)},
        {kAxSlot_SetIntState, iMethod(&AxSwSetIntState)},
        {kAxSlot_SetPointerState, iMethod(&AxSwSetPointerState)},
        {kAxSlot_GetFloatState, iMethod(&AxSwGetFloatState)},
        {kAxSlot_GetIntState, iMethod(&AxSwGetIntState)},
        {kAxSlot_GetPointerState, iMethod(&AxSwGetPointerState)},
        {kAxSlot_PlotPoint, iMethod(&AxSwPlotPoint)},
        {kAxSlot_PlotLine, iMethod(&AxSwPlotLine)},
        {kAxSlot_FillShadedTriangle, iMethod(&AxSwShadedTri32Z)},
        {kAxSlot_FillTexturedTriangle, iMethod(&AxSwTexTri32Z)},
        {kAxSlot_BlitBitmap, iMethod(&AxSwBlitBitmap)},
        {kAxSlot_BeginFrame, iMethod(&AxSwBeginFrame)},
        {kAxSlot_FinishFrame, iMethod(&AxSwFinishFrame)},
        {kAxSlot_AbandonFrame, iMethod(&AxSwAbandonFrame)},
        {kAxSlot_PresentNow, iMethod(&AxSwPresentNow)},
        {kAxSlot_WaitIdle, iMethod(&AxSwWaitIdle)},
        {kAxSlot_SetNotice, iMethod(&AxSwSetNotice)},
        {kAxSlot_GetNotice, iMethod(&AxSwGetNotice)},
    };
    for (const iSlotMethod& s : kSlots) {
        if (AxRegisterDrawMethod(context, s.slot, s.method) != kAxErr_None) {
            // The record is about to be deleted, so the layer's context must not keep pointing at
            // it.
            context->engineContext = nullptr;
            return fail(kAxErr_NoMemory);
        }
    }
    // Comes after the registration because setting the depth test or the texture mode replaces the
    // placeholder methods in slots 8 and 9.
    AxSwSetIntState(context, kAxState_DepthTest, (flags & kAxContext_NoDepthBuffer) == 0 ? 1 : 0);
    AxSwSetIntState(context, kAxState_TextureMode, 0);
    // Relies on the background tags being consecutive numbers, as the loop over the integer tags
    // below does for its own range.
    for (int32_t tag = kAxState_BackgroundAlpha; tag <= kAxState_BackgroundBlue; ++tag) {
        AxSwSetFloatState(context, tag, 0.0f);
    }
    AxSwSetFloatState(context, kAxState_Float5, 1.0f);
    // This is 2 to the power -22, about 2.4e-7, which a float holds exactly.
    AxSwSetFloatState(context, kAxState_Float6, 1.0f / 4194304.0f);
    AxSwSetFloatState(context, kAxState_Float7, 1.0f);
    AxSwSetIntState(context, kAxState_Smoothing, 1);
    for (int32_t tag = kAxState_Int9; tag <= kAxState_TextureMode; ++tag) {
        AxSwSetIntState(context, tag, 0);
    }
    AxSwSetPointerState(context, kAxState_Texture, nullptr);
    AxSwInitTables();
    // Linked in last, so the list holds only complete contexts and the failure paths never have to
    // unlink one.
    sw->next = gContexts;
    gContexts = sw;
    return kAxErr_None;
}

TAxErr AxSwDrawContextDelete(void* record) {
    auto* sw = static_cast<AxSwContext*>(record);
    if (sw == nullptr) {
        return kAxErr_BadParameter;
    }
    iReleaseTargets(sw);
    // Walks the links rather than the records, so removing the first context needs no special
    // case.
    for (AxSwContext** link = &gContexts; *link != nullptr; link = &(*link)->next) {
        if (*link == sw) {
            *link = sw->next;
            break;
        }
    }
    delete sw;
    return kAxErr_None;
}

// ---------------------------------------------------------------- 16-bit probe

uint32_t AxSwProbe16BitFormat(PlatDC* dc) {
    uint8_t buffer[kPlatProbeBytes];
    const int32_t read = PlatProbeReadBack(dc, buffer, sizeof buffer);
    // The 5-5-5 test comes first and decides if it matches. The number of bytes read goes along
    // with the buffer so the tests know how much of it was filled.
    if (PlatProbeIs555(buffer, read)) {
        return kAxPixel_ARGB1555;
    }
    if (PlatProbeIs565(buffer, read)) {
        return kAxPixel_RGB565;
    }
    return kAxPixel_RGB555;
}
