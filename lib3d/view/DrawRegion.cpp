// Draw regions: the rectangles of device memory that renderers walk
// through. A region goes started (optionally with access to its image),
// ended, then synced (presented when double-buffered); a cancel moves a
// started region straight to ended. The word-array bit masks live here too.
#include "lib3d/core/EiContainers.h"
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/math/EiMath.h"
#include "lib3d/view/EiDrawContext.h"

#include <cstring>

namespace {

// The regions that exist, so that a handle from outside is checked before
// anything reads it.
EiPointerSet gRegions;

// EiDrawRegion_Start uses this to choose when to clear: before the start hook for a surface, after
// it for other contexts.
bool iIsSurface(const VxXDrawRegion* region) {
    return EiObject_IsType(region->drawContext, kVxDrawContextTypeDDSurface) != 0;
}

const EiDrawContextData* iContext(const VxXDrawRegion* region) {
    return EiDrawContext_GetData(region->drawContext);
}

} // namespace

VxXDrawRegion* EiDrawRegion_New(Object* drawContext) {
    // Zeroed memory gives the defaults that aren't set below: no hooks, no image, no next region,
    // offsets of 0 and isActive off. The callers of the start, end, flush and release hooks test
    // for null because of this.
    auto* region = static_cast<VxXDrawRegion*>(EiMem_AllocateClear(sizeof(VxXDrawRegion)));
    if (region == nullptr) {
        return nullptr;
    }
    // Registration comes before any other setup. A region that cannot be registered is freed at
    // once, since iCheck would reject its handle in the exported functions.
    if (!gRegions.Insert(region)) {
        EiMem_Free(region);
        return nullptr;
    }
    region->drawContext = drawContext;
    region->clipFlags = kVxXDrawRegionClipAll;
    // Scales have to start at 1. The zero left by the cleared allocation would collapse
    // coordinates onto a single point.
    region->deviceScaleX = 1;
    region->deviceScaleY = 1;
    region->windowScaleX = 1;
    region->windowScaleY = 1;
    EiMatrix4x4_SetIdentity(&region->deviceTransform);
    return region;
}

TVxStatus EiDrawRegion_Start(VxXDrawRegion* region, TVxUns32 services, TVxXDrawRegionDescriptor** descriptor,
                             void** image) {
    if (image != nullptr) {
        services |= kEiDrawRegionServicesImageAccess;
    }
    // This flag is what lets EiDrawRegion_End present the region on a double-buffered context.
    // Neither End nor SyncAll resets it; EiDrawRegion_Release does.
    if (services & kEiDrawRegionServicesImageAccess) {
        region->flushPending = kVxTrue;
    }
    // The class's own start method is optional and goes first. If it refuses, no hook has run and
    // the started, ended and imageAccess flags are still as they were.
    const EiDrawContextClassData* methods = EiDrawContextClass_GetData(region->drawContext->theClass);
    if (methods->regionStart != nullptr && !methods->regionStart(region, services)) {
        return kVxFailure;
    }
    const EiDrawContextData* context = iContext(region);
    // The caller's flag alone is not enough: with a clear method of 0 on the context, a start that
    // asks for clearing leaves the image as it is and still succeeds.
    const bool clear = (services & kVxXDrawRegionServicesClearBuffer) && context->clearImageMethod != 0;
    const bool surface = iIsSurface(region);
    // A surface is cleared before its start hook locks it.
    if (surface && clear && !region->clearHook(region, &context->clearImageColor)) {
        return kVxFailure;
    }
    // The start hook runs before region->image is read below, so a hook that locks memory can
    // still supply the address.
    if (region->startHook != nullptr && !region->startHook(region)) {
        return kVxFailure;
    }
    if (image != nullptr) {
        *image = region->image;
        // A caller that asked for the image cannot go on without one, so the start fails here,
        // before the region is marked started. The caller's pointer has already been set to null
        // by then.
        if (region->image == nullptr) {
            region->imageAccess = kVxFalse;
            return kVxFailure;
        }
        region->imageAccess = kVxTrue;
    } else {
        // Clearing this keeps EiDrawRegion_SyncAll from presenting the region on the strength of
        // an earlier image access.
        region->imageAccess = kVxFalse;
    }
    region->started = kVxTrue;
    region->ended = kVxFalse;
    // A descriptor that was put here beforehand is kept; otherwise the region hands out its own,
    // and later starts reuse the same pointer.
    if (region->handedOut == nullptr) {
        region->handedOut = &region->descriptor;
    }
    if (descriptor != nullptr) {
        *descriptor = region->handedOut;
    }
    // Contexts other than surfaces are cleared last, once the start hook has run, and the result
    // of the clear becomes the result of the whole start.
    if (!surface && clear) {
        return region->clearHook(region, &context->clearImageColor);
    }
    return kVxSuccess;
}

// The state changes before the end hook runs, so the region counts as ended even when the hook or
// the flush fails.
TVxStatus EiDrawRegion_End(VxXDrawRegion* region) {
    region->ended = kVxTrue;
    region->started = kVxFalse;
    if (region->endHook != nullptr && !region->endHook(region)) {
        return kVxFailure;
    }
    // Presenting here needs three things: image access was requested, the context is
    // double-buffered and there is a flush hook. Success clears imageAccess, so a later
    // EiDrawRegion_SyncAll does not present the same image twice. After a failed flush the flag
    // stays set, and SyncAll tries again if the region is active.
    if (region->flushPending && iContext(region)->doubleBufferState && region->flushHook != nullptr) {
        if (region->flushHook(region) != kVxSuccess) {
            return kVxFailure;
        }
        region->imageAccess = kVxFalse;
    }
    return kVxSuccess;
}

TVxBoolean EiDrawRegion_IsActive(const VxXDrawRegion* region) {
    return region->isActive;
}

VxXDrawRegion* EiDrawRegion_GetNextRegion(const VxXDrawRegion* region) {
    return region->next;
}

TVxUns32 EiDrawRegion_GetClipFlags(const VxXDrawRegion* region) {
    return region->clipFlags;
}

Bitmap* EiDrawRegion_GetClipMask(const VxXDrawRegion* region) {
    return region->descriptor.clipMask;
}

TVxFloat32 EiDrawRegion_GetDeviceOffsetX(const VxXDrawRegion* region) {
    return region->deviceOffsetX;
}

TVxFloat32 EiDrawRegion_GetDeviceOffsetY(const VxXDrawRegion* region) {
    return region->deviceOffsetY;
}

TVxFloat32 EiDrawRegion_GetWindowScaleX(const VxXDrawRegion* region) {
    return region->windowScaleX;
}

TVxFloat32 EiDrawRegion_GetWindowScaleY(const VxXDrawRegion* region) {
    return region->windowScaleY;
}

// The pointer leads into the region itself, so writes through it change the region, and it must
// not be used after EiDrawRegion_Delete.
Matrix4x4* EiDrawRegion_GetDeviceTransform(VxXDrawRegion* region) {
    return &region->deviceTransform;
}

// Gives up what the region holds but keeps the region itself, its hooks and its clip mask. An
// image the region does not own is left alone. An imageRelease hook replaces the plain free
// entirely, so resetting region->image is then up to the hook.
void EiDrawRegion_Release(VxXDrawRegion* region) {
    if (region->ownsImage && region->image != nullptr) {
        if (region->imageRelease != nullptr) {
            region->imageRelease(region);
        } else {
            EiMem_Free(region->image);
            region->image = nullptr;
        }
    }
    // The delete method gets the pointer first, and then both fields are cleared, so a second
    // release, such as the one inside EiDrawRegion_Delete, does not dispose of the same data
    // again.
    if (region->rendererPrivate != nullptr) {
        if (region->rendererPrivateDelete != nullptr) {
            region->rendererPrivateDelete(region->rendererPrivate);
        }
        region->rendererPrivate = nullptr;
        region->rendererPrivateDelete = nullptr;
    }
    region->flushPending = kVxFalse;
}

void EiDrawRegion_ReleaseAll(VxXDrawRegion* first) {
    for (VxXDrawRegion* region = first; region != nullptr; region = region->next) {
        EiDrawRegion_Release(region);
    }
}

// Release comes first because it still needs the region's fields and hooks. The handle leaves
// gRegions before the memory is freed, so iCheck rejects it from then on. A predecessor's next
// pointer is not adjusted; whoever owns the list must drop or relink it.
void EiDrawRegion_Delete(VxXDrawRegion* region) {
    EiDrawRegion_Release(region);
    region->drawContext = nullptr;
    EiMem_Free(region->descriptor.clipMask);
    gRegions.Erase(region);
    EiMem_Free(region);
}

void EiDrawRegion_DeleteAll(VxXDrawRegion* first) {
    for (VxXDrawRegion* region = first; region != nullptr;) {
        // The link must be read before the delete, which frees the memory that holds it.
        VxXDrawRegion* next = region->next;
        EiDrawRegion_Delete(region);
        region = next;
    }
}

// Flushes regions that are still being drawn, that is, active and started, without changing their
// state. A failure is remembered while the loop goes on, so one bad region does not hold back the
// others.
TVxStatus EiDrawRegion_FlushAll(VxXDrawRegion* first) {
    TVxStatus status = kVxSuccess;
    for (VxXDrawRegion* region = first; region != nullptr; region = region->next) {
        if (region->isActive && region->started && region->flushHook != nullptr &&
            !region->flushHook(region)) {
            status = kVxFailure;
        }
    }
    return status;
}

// Presents regions that were ended with image access and not already flushed by EiDrawRegion_End.
// For example, of two ended active regions with flush hooks, one started with an image address and
// one without, only the first is flushed. The ended mark is cleared on the whole list, including
// inactive regions, which readies it for the next round.
TVxStatus EiDrawRegion_SyncAll(VxXDrawRegion* first) {
    TVxStatus status = kVxSuccess;
    for (VxXDrawRegion* region = first; region != nullptr; region = region->next) {
        if (region->isActive == kVxTrue && region->ended == kVxTrue && region->imageAccess == kVxTrue &&
            region->flushHook != nullptr) {
            if (!region->flushHook(region)) {
                status = kVxFailure;
            }
            // Cleared even after a failed flush, so the next sync does not present this image
            // again; the failure is reported through the status alone.
            region->imageAccess = kVxFalse;
        }
        region->ended = kVxFalse;
    }
    return status;
}

TVxStatus EiDrawRegion_CancelAll(VxXDrawRegion* first) {
    for (VxXDrawRegion* region = first; region != nullptr; region = region->next) {
        if (region->isActive && region->started) {
            region->started = kVxFalse;
            region->ended = kVxTrue;
            // Without this, the next EiDrawRegion_SyncAll would find an ended region with image
            // access and present a half-drawn image.
            region->imageAccess = kVxFalse;
        }
    }
    return kVxSuccess;
}

// ---------------------------------------------------------------------------
// Bit masks

TVxUns32* EiBitMask_Resize(TVxUns32* mask, TVxUns32 oldCount, TVxUns32 newCount) {
    const TVxUns32 oldWords = EiBitMask_Words(oldCount);
    const TVxUns32 newWords = EiBitMask_Words(newCount);
    // Sizes are compared in words, not bits. Going from 40 to 60 bits stays at 2 words and returns
    // the same block, while 40 to 70 needs 3 words, so the block is reallocated and word 2 zeroed.
    // Bits inside the words that are kept do not change, even those past the new count.
    if (oldWords == newWords && mask != nullptr) {
        return mask;
    }
    auto* grown = static_cast<TVxUns32*>(EiMem_Reallocate(mask, sizeof(TVxUns32) * size_t{newWords}));
    if (grown == nullptr) {
        return nullptr;
    }
    if (newWords > oldWords) {
        memset(grown + oldWords, 0, sizeof(TVxUns32) * (newWords - oldWords));
    }
    return grown;
}

namespace {

// The index of the last word of count bits and how many of its bits count.
void iLastWord(TVxUns32 count, TVxUns32* last, TVxUns32* bits) {
    *last = (count - 1) / 32;
    *bits = count - 32 * *last;
}

// A full word needs its own case because shifting a 32-bit value by 32 is undefined in C++. With 8
// bits the result is 0xFF.
TVxUns32 iLowBits(TVxUns32 bits) {
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
}

} // namespace

void EiBitMask_SetLowBits(TVxUns32* mask, TVxUns32 count) {
    // A count of 0 must be handled apart, because count - 1 would wrap around and give a huge word
    // index. Word 0 is still written, so the mask needs at least one word even though
    // EiBitMask_Words(0) is 0.
    if (count == 0) {
        mask[0] = 0;
        return;
    }
    TVxUns32 last = 0;
    TVxUns32 bits = 0;
    iLastWord(count, &last, &bits);
    // With a count of 40, the last word is 1 and holds 8 bits: word 0 becomes all ones and word 1
    // becomes 0xFF. With 64, the last word is again 1 but holds 32 bits, so both are full.
    for (TVxUns32 i = 0; i < last; ++i) {
        mask[i] = 0xFFFFFFFFu;
    }
    mask[last] = iLowBits(bits);
}

void EiBitMask_CopyBits(const TVxUns32* source, TVxUns32* destination, TVxUns32 count) {
    if (count == 0) {
        destination[0] = 0;
        return;
    }
    TVxUns32 last = 0;
    TVxUns32 bits = 0;
    iLastWord(count, &last, &bits);
    for (TVxUns32 i = 0; i < last; ++i) {
        destination[i] = source[i];
    }
    // The source may have stray bits past count, which are masked off here. With a count of 70,
    // word 2 keeps its low 6 bits through the mask 0x3F. Destination words after this one are not
    // touched.
    destination[last] = source[last] & iLowBits(bits);
}

// ---------------------------------------------------------------------------
// Exported draw-region functions

namespace {

// Only the pointer's value is looked up, so a stale or foreign handle is turned down without being
// read.
bool iCheck(const VxXDrawRegion* region) {
    if (region == nullptr || !gRegions.Contains(region)) {
        EiError_Post(kVxErrorInvalidObjectClass, "Invalid Object Class");
        return false;
    }
    return true;
}

// The guard, the region check and the out pointer, then the body.
template <typename T, typename F> TVxStatus iGet(TVxDrawRegion region, T* out, F body) {
    // The guard lives until the function returns, so both the check and the body run under it. The
    // region is tested before the out pointer: a bad region with a null out pointer posts the
    // invalid-class error. On failure the caller's variable is not written.
    EiAPIGuard guard;
    if (!guard || !iCheck(region)) {
        return kVxFailure;
    }
    if (out == nullptr) {
        EiError_Post(kVxErrorNullParameter, nullptr);
        return kVxFailure;
    }
    *out = body(region);
    return kVxSuccess;
}

// Shares the entry steps of iGet, but the body returns its own status and must test its own
// arguments.
template <typename F> TVxStatus iDo(TVxDrawRegion region, F body) {
    EiAPIGuard guard;
    if (!guard || !iCheck(region)) {
        return kVxFailure;
    }
    return body(region);
}

} // namespace

VX_API TVxStatus VxXDrawRegion_GetDeviceScaleX(TVxDrawRegion region, TVxFloat32* scale) {
    return iGet(region, scale, [](VxXDrawRegion* r) { return r->deviceScaleX; });
}
VX_API TVxStatus VxXDrawRegion_GetDeviceScaleY(TVxDrawRegion region, TVxFloat32* scale) {
    return iGet(region, scale, [](VxXDrawRegion* r) { return r->deviceScaleY; });
}
VX_API TVxStatus VxXDrawRegion_GetDeviceOffsetX(TVxDrawRegion region, TVxFloat32* offset) {
    return iGet(region, offset, [](VxXDrawRegion* r) { return r->deviceOffsetX; });
}
VX_API TVxStatus VxXDrawRegion_GetDeviceOffsetY(TVxDrawRegion region, TVxFloat32* offset) {
    return iGet(region, offset, [](VxXDrawRegion* r) { return r->deviceOffsetY; });
}
VX_API TVxStatus VxXDrawRegion_GetWindowScaleX(TVxDrawRegion region, TVxFloat32* scale) {
    return iGet(region, scale, [](VxXDrawRegion* r) { return r->windowScaleX; });
}
VX_API TVxStatus VxXDrawRegion_GetWindowScaleY(TVxDrawRegion region, TVxFloat32* scale) {
    return iGet(region, scale, [](VxXDrawRegion* r) { return r->windowScaleY; });
}
VX_API TVxStatus VxXDrawRegion_GetWindowOffsetX(TVxDrawRegion region, TVxFloat32* offset) {
    return iGet(region, offset, [](VxXDrawRegion* r) { return r->windowOffsetX; });
}
VX_API TVxStatus VxXDrawRegion_GetWindowOffsetY(TVxDrawRegion region, TVxFloat32* offset) {
    return iGet(region, offset, [](VxXDrawRegion* r) { return r->windowOffsetY; });
}
VX_API TVxStatus VxXDrawRegion_IsActive(TVxDrawRegion region, TVxBoolean* isActive) {
    return iGet(region, isActive, [](VxXDrawRegion* r) { return r->isActive; });
}
// The last region of a list yields null with a success status, which is how a caller walking the
// list knows to stop.
VX_API TVxStatus VxXDrawRegion_GetNextRegion(TVxDrawRegion region, TVxDrawRegion* nextRegion) {
    return iGet(region, nextRegion, [](VxXDrawRegion* r) { return r->next; });
}
VX_API TVxStatus VxXDrawRegion_GetDeviceTransform(TVxDrawRegion region, Matrix4x4** deviceTransform) {
    return iGet(region, deviceTransform, [](VxXDrawRegion* r) { return &r->deviceTransform; });
}
VX_API TVxStatus VxXDrawRegion_GetClipFlags(TVxDrawRegion region, TVxUns32* clipFlags) {
    return iGet(region, clipFlags, [](VxXDrawRegion* r) { return r->clipFlags; });
}
// Hands out the region's own bitmap pointer, not a copy; EiDrawRegion_Delete frees that bitmap.
VX_API TVxStatus VxXDrawRegion_GetClipMask(TVxDrawRegion region, Bitmap** clipMask) {
    return iGet(region, clipMask, [](VxXDrawRegion* r) { return r->descriptor.clipMask; });
}
VX_API TVxStatus VxXDrawRegion_GetRendererPrivate(TVxDrawRegion region, void** rendererPrivate) {
    return iGet(region, rendererPrivate, [](VxXDrawRegion* r) { return r->rendererPrivate; });
}
VX_API TVxStatus VxXDrawRegion_GetUseDefaultRendererFlag(TVxDrawRegion region, TVxBoolean* flag) {
    return iGet(region, flag, [](VxXDrawRegion* r) { return r->useDefaultRenderer; });
}

VX_API TVxStatus VxXDrawRegion_SetUseDefaultRendererFlag(TVxDrawRegion region, TVxBoolean flag) {
    return iDo(region, [flag](VxXDrawRegion* r) {
        r->useDefaultRenderer = flag;
        return kVxSuccess;
    });
}

VX_API TVxStatus VxXDrawRegion_SetRendererPrivate(TVxDrawRegion region, void* rendererPrivate,
                                                  TVxXDrawRegionRendererPrivateDeleteMethod deleteMethod) {
    return iDo(region, [&](VxXDrawRegion* r) -> TVxStatus {
        // Data without a delete method is refused because EiDrawRegion_Release would drop the
        // pointer with nobody to free it. Passing null for both is accepted and detaches the data.
        if (rendererPrivate != nullptr && deleteMethod == nullptr) {
            EiError_Post(kVxErrorNullParameter, "VxXDrawRegion_SetRendererPrivate: no dispose method");
            return kVxFailure;
        }
        r->rendererPrivate = rendererPrivate;
        r->rendererPrivateDelete = deleteMethod;
        return kVxSuccess;
    });
}

VX_API TVxStatus VxXDrawRegion_Start(TVxDrawRegion region, TVxUns32 services,
                                     TVxXDrawRegionDescriptor** descriptor) {
    return iDo(region, [&](VxXDrawRegion* r) -> TVxStatus {
        // The internal image-access bit is stripped from the caller's flags, so a plain start
        // cannot set flushPending through it.
        return EiDrawRegion_Start(r, services & ~kEiDrawRegionServicesImageAccess, descriptor, nullptr);
    });
}

VX_API TVxStatus VxXDrawRegion_StartAccessToImageBuffer(TVxDrawRegion region, TVxUns32 services,
                                                        TVxXDrawRegionDescriptor** descriptor, void** image) {
    return iDo(region, [&](VxXDrawRegion* r) -> TVxStatus {
        // The null test belongs here because EiDrawRegion_Start takes a null image as a plain
        // start and would succeed without handing out an address.
        if (image == nullptr) {
            EiError_Post(kVxErrorNullParameter, nullptr);
            return kVxFailure;
        }
        return EiDrawRegion_Start(r, services, descriptor, image);
    });
}

VX_API TVxStatus VxXDrawRegion_End(TVxDrawRegion region) {
    return iDo(region, [](VxXDrawRegion* r) { return EiDrawRegion_End(r); });
}
