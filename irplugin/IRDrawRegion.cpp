// The region component: rasteriser draw contexts per draw region, rebuilt
// at a frame start when a setting, a rasteriser notice or the draw context
// asks for it, and the walk over the regions one pass each.
#include "irplugin/IRDrawRegion.h"

#include "irplugin/IRRenderer.h"

namespace {

// The dispose routine given with every region word: the renderer owns the
// contexts, so the library has nothing to free.
void iKeepWord(void*) {}

// The word itself travels in the pointer's bits. Nothing may dereference the result; iRegionWord
// turns it back into a number.
void* iWordAsPrivate(TVxUns32 word) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(word));
}

// A region's word; one that does not fit 32 bits is not one of ours.
TVxUns32 iRegionWord(TVxDrawRegion region) {
    void* word = nullptr;
    if (!VxXDrawRegion_GetRendererPrivate(region, &word)) {
        return kIRRegionWordNone;
    }
    const auto value = reinterpret_cast<uintptr_t>(word);
    return value <= UINT32_MAX ? static_cast<TVxUns32>(value) : kIRRegionWordNone;
}

// A failed query counts as inactive, so such a region is neither given a context nor drawn.
TVxBoolean iIsActive(TVxDrawRegion region) {
    TVxBoolean active = kVxFalse;
    return VxXDrawRegion_IsActive(region, &active) && active == kVxTrue ? kVxTrue : kVxFalse;
}

// A failed query reads as the end of the list, which ends the loops over the regions.
TVxDrawRegion iNext(TVxDrawRegion region) {
    TVxDrawRegion next = nullptr;
    return VxXDrawRegion_GetNextRegion(region, &next) ? next : nullptr;
}

// Float to integer toward zero, held to the 32-bit range (NaN gives 0).
TVxInt32 iTruncate(TVxFloat32 value) {
    // Only not-a-number differs from itself. It has to go first, since it would fail both range
    // tests below and reach the cast.
    if (!(value == value)) {
        return 0;
    }
    // 2147483520 is the largest float below 2^31. Converting a float outside the integer's range
    // is undefined in C++, so both ends are held before the cast; -3.7 becomes -3.
    if (value >= 2147483520.0f) {
        return INT32_MAX;
    }
    if (value <= -2147483648.0f) {
        return INT32_MIN;
    }
    return static_cast<TVxInt32>(value);
}

// The sum is formed in 64 bits, where two 32-bit values cannot overflow: 2147483647 + 10 is held
// at 2147483647.
TVxInt32 iAddHeld(TVxInt32 a, TVxInt32 b) {
    const int64_t sum = int64_t{a} + b;
    return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : static_cast<TVxInt32>(sum);
}

IREngineEntry* iEntries(IRRendererState* state) {
    return IRArray_Data<IREngineEntry>(state->engines);
}

// Makes region the current one and its word the current word.
void iSelect(IRRendererState* state, TVxDrawRegion region, TVxUns32 word) {
    // These four fields describe one selection and must change together. The context and entry
    // pointers lead into the engine arrays, so they must not outlive them.
    state->currentDrawRegion = region;
    state->currentRegionPrivate = word;
    state->currentRegionContext = IRDrawRegion_GetContext(state, word);
    state->currentEngineEntry = IRDrawRegion_GetEngineEntry(state, word >> 16);
}

// From region on, the first active region whose word names a context: a
// region without one is drawn by nobody, and the frame goes on with the next.
bool iSelectFrom(IRRendererState* state, TVxDrawRegion region) {
    // When no region qualifies, the state is left as it was. Callers therefore reset the current
    // region first, or the old selection would stay in force.
    for (; region != nullptr; region = iNext(region)) {
        if (!iIsActive(region)) {
            continue;
        }
        const TVxUns32 word = iRegionWord(region);
        if (IRDrawRegion_GetContext(state, word) != nullptr) {
            iSelect(state, region, word);
            return true;
        }
    }
    return false;
}

void iWaitIdleAll(IRRendererState* state) {
    for (TVxUns32 e = 0; e < state->engines.count; ++e) {
        const IRArray& contexts = iEntries(state)[e].regionContexts;
        for (TVxUns32 i = 0; i < contexts.count; ++i) {
            TAxDrawContext* context = IRArray_Data<IRRegionContext>(contexts)[i].drawContext;
            context->waitIdle(context);
        }
    }
}

// Each rasteriser context is deleted before the array that holds its pointer is freed, and the
// engine list goes last because it holds those arrays. The caller must have let go of the cache's
// textures first.
void iDeleteContexts(IRRendererState* state) {
    for (TVxUns32 e = 0; e < state->engines.count; ++e) {
        IRArray& contexts = iEntries(state)[e].regionContexts;
        for (TVxUns32 i = 0; i < contexts.count; ++i) {
            IRRegionContext& context = IRArray_Data<IRRegionContext>(contexts)[i];
            AxDrawContextDelete(context.drawContext);
            context.drawContext = nullptr;
        }
        IRArray_Free(&contexts);
    }
    IRArray_Free(&state->engines);
    // With no owner, the next validation rebuilds. This also covers a rebuild that fails halfway,
    // since the owner is set again only after the last region.
    state->contextsOwner = nullptr;
    // The current pointers led into the arrays just freed.
    IRDrawRegion_ResetCurrent(state);
}

// The rasteriser pixel type of a pixmap region: its descriptor's pixel
// type and pixel size together; 0 for a pair the rasteriser cannot draw.
TVxUns32 iMemoryPixelType(const TVxXDrawRegionDescriptor& descriptor) {
    // Type and size must both match: RGB32 with 32 bits gives ARGB32, but RGB32 with 16 bits gives
    // 0. The formats with and without alpha share one rasteriser type at 16 and at 32 bits.
    struct iPair {
        TVxXDevicePixelType type;
        TVxUns32 bits;
        TVxUns32 rasterType;
    };
    static constexpr iPair kPairs[] = {
        {kVxXDevicePixelTypeRGB16, 16, kAxPixel_ARGB1555},
        {kVxXDevicePixelTypeARGB16, 16, kAxPixel_ARGB1555},
        {kVxXDevicePixelTypeRGB32, 32, kAxPixel_ARGB32},
        {kVxXDevicePixelTypeARGB32, 32, kAxPixel_ARGB32},
        {kVxXDevicePixelTypeRGB24, 24, kAxPixel_RGB24},
        {kVxXDevicePixelTypeRGB16_565, 16, kAxPixel_RGB565},
    };
    for (const iPair& pair : kPairs) {
        if (pair.type == descriptor.pixelType && pair.bits == descriptor.pixelSize) {
            return pair.rasterType;
        }
    }
    return 0;
}

// Starts the region for its device and describes the device; 0 when the
// region cannot be started or its device cannot be had (posted here).
TVxStatus iStartDevice(TVxDrawContextObject drawContext, TVxDrawRegion region, TAxDevice* device,
                       TVxUns32* drawFlags) {
    // Each kind of draw context starts its region in its own way, and the device is filled in only
    // after that start and the checks behind it succeed. The caller's draw flags change only for a
    // pixmap.
    TVxXDrawRegionDescriptor* descriptor = nullptr;
    switch (VxDrawContext_GetType(drawContext)) {
    case kVxDrawContextTypeWin32DC: {
        if (!VxXDrawRegion_Start(region, 0, &descriptor)) {
            return kVxFailure;
        }
        PlatDC* dc = nullptr;
        if (!VxWin32DCDrawContext_GetDC(drawContext, &dc) || dc == nullptr) {
            VxXError_Post(kVxErrorDrawContextDeviceUnavailable);
            return kVxFailure;
        }
        device->kind = kAxDevice_Win32DC;
        device->dc.deviceContext = dc;
        return kVxSuccess;
    }
    case kVxDrawContextTypeDDSurface: {
        if (!VxXDrawRegion_Start(region, kIRRegionServicesDontLock, &descriptor)) {
            return kVxFailure;
        }
        DDSurfaceDescriptor surface{};
        if (!VxDDSurfaceDrawContext_GetDirectDrawSurface(drawContext, &surface) ||
            surface.surface == nullptr) {
            VxXError_Post(kVxErrorDrawContextDeviceUnavailable);
            return kVxFailure;
        }
        device->kind = kAxDevice_DirectDrawSurface;
        device->surface = {1, surface.directDraw, 1, surface.surface};
        return kVxSuccess;
    }
    case kVxDrawContextTypePixmap: {
        void* image = nullptr;
        if (!VxXDrawRegion_StartAccessToImageBuffer(region, 0, &descriptor, &image) ||
            descriptor == nullptr) {
            return kVxFailure;
        }
        // The pair is checked before the device is described, so that 0 never reaches the
        // rasteriser as a pixel type.
        const TVxUns32 pixelType = iMemoryPixelType(*descriptor);
        if (pixelType == 0) {
            VxXError_Post(kVxErrorInvalidObjectType);
            return kVxFailure;
        }
        device->kind = kAxDevice_Memory;
        device->memory = {static_cast<int32_t>(descriptor->rowBytes), pixelType,
                          static_cast<int32_t>(descriptor->width), static_cast<int32_t>(descriptor->height),
                          image};
        // Memory is never double-buffered.
        *drawFlags &= ~kAxContext_DoubleBuffer;
        return kVxSuccess;
    }
    default:
        VxXError_Post(kVxErrorInvalidObjectType);
        return kVxFailure;
    }
}

// The region's rectangle on its device, in whole pixels.
TAxRect iDeviceRect(TVxDrawRegion region) {
    TVxFloat32 offsetX = 0, offsetY = 0, scaleX = 0, scaleY = 0;
    VxXDrawRegion_GetDeviceOffsetX(region, &offsetX);
    VxXDrawRegion_GetDeviceOffsetY(region, &offsetY);
    VxXDrawRegion_GetDeviceScaleX(region, &scaleX);
    VxXDrawRegion_GetDeviceScaleY(region, &scaleY);
    // Offset and size are truncated separately and then added: an offset of 10.7 with a scale of
    // 100.6 gives left 10 and right 110, not 111.
    const TVxInt32 left = iTruncate(offsetX);
    const TVxInt32 top = iTruncate(offsetY);
    return {left, iAddHeld(left, iTruncate(scaleX)), top, iAddHeld(top, iTruncate(scaleY))};
}

// The entry of an engine, appended when it is new; null when there is no
// room for another.
IREngineEntry* iEntryFor(IRRendererState* state, TAxEngine* engine, TVxUns32* index) {
    // An engine has one entry however many regions it draws, so regions on the same engine share
    // its list of contexts.
    for (TVxUns32 e = 0; e < state->engines.count; ++e) {
        if (iEntries(state)[e].engine == engine) {
            *index = e;
            return &iEntries(state)[e];
        }
    }
    // The limit matters only for a new engine; one already listed is found above even when the
    // list is full. The index has to fit the upper half of a region word.
    if (state->engines.count >= kIRRegionIndexLimit) {
        return nullptr;
    }
    auto* entry = static_cast<IREngineEntry*>(IRArray_Append(&state->engines));
    if (entry == nullptr) {
        return nullptr;
    }
    entry->engine = engine;
    IRArray_Init(&entry->regionContexts, sizeof(IRRegionContext));
    *index = state->engines.count - 1;
    return entry;
}

// A query that fails reads as 0, so a feature test on the result finds the feature absent.
TVxUns32 iGestalt(TAxEngine* engine, TVxUns32 selector) {
    TVxUns32 value = 0;
    return AxEngineGestalt(engine, selector, &value) == kAxErr_None ? value : 0;
}

} // namespace

// No draw context owns anything yet, so the first validation builds the contexts. A vendor id of
// -1 means no preference, and the engine id is then not looked at.
void IRDrawRegion_New(IRRendererState* state) {
    IRTextureCache_New(state);
    IRArray_Init(&state->engines, sizeof(IREngineEntry));
    state->contextHints = kAxContext_WideDepth;
    state->textureFilter = 2;
    state->preferredVendorId = -1;
    state->preferredEngineId = 0;
    state->doubleBufferBypass = kVxFalse;
    state->contextsOwner = nullptr;
    IRDrawRegion_ResetCurrent(state);
}

// A null region context tells RenderStart, EndPass, Flush and Cancel that there is nothing to draw
// on.
void IRDrawRegion_ResetCurrent(IRRendererState* state) {
    state->currentDrawRegion = nullptr;
    state->currentRegionContext = nullptr;
    state->currentEngineEntry = nullptr;
    state->currentRegionPrivate = kIRRegionWordNone;
}

// The cache goes first, while the engines its textures belong to still have their contexts; a
// rebuild keeps the same order.
void IRDrawRegion_Delete(IRRendererState* state) {
    IRTextureCache_Delete(state);
    iDeleteContexts(state);
}

IREngineEntry* IRDrawRegion_GetEngineEntry(IRRendererState* state, TVxUns32 engineIndex) {
    return IRArray_Find<IREngineEntry>(state->engines, engineIndex);
}

// The upper 16 bits of the word pick the engine and the lower 16 the context in its list:
// 0x00020005 is context 5 of engine 2.
IRRegionContext* IRDrawRegion_GetContext(IRRendererState* state, TVxUns32 word) {
    const IREngineEntry* entry = IRDrawRegion_GetEngineEntry(state, word >> 16);
    return entry != nullptr ? IRArray_Find<IRRegionContext>(entry->regionContexts, word & 0xFFFFu) : nullptr;
}

// Validation comes before the selection because it may replace the contexts and the regions'
// words. A frame with no drawable region still succeeds; the later calls then find no current
// context and do nothing on the rasteriser.
TVxStatus IRDrawRegion_StartFrame(IRRendererState* state, TVxDrawContextObject drawContext) {
    IRTextureCache_StartFrame(state);
    if (!IRDrawRegion_Validate(state, drawContext)) {
        return kVxFailure;
    }
    IRDrawRegion_ResetCurrent(state);
    if (!VxDrawContext_GetClearImageColor(drawContext, &state->clearColor)) {
        // Opaque black stands in when the draw context gives no clear colour.
        state->clearColor = {1, 0, 0, 0};
    }
    TVxDrawRegion first = nullptr;
    if (VxXDrawContext_GetDrawRegion(drawContext, &first)) {
        iSelectFrom(state, first);
    }
    return kVxSuccess;
}

TVxStatus IRDrawRegion_Validate(IRRendererState* state, TVxDrawContextObject drawContext) {
    TVxXDrawContextValidation flags = 0;
    VxXDrawContext_GetValidationFlags(drawContext, &flags);
    TVxDrawRegion first = nullptr;
    VxXDrawContext_GetDrawRegion(drawContext, &first);
    // The contexts are kept only if no notice or setting asked for a rebuild, no relevant
    // validation flag is set and they were built for this same draw context.
    if (state->rebuildRequested || (flags & kIRValidationRebuildMask) != 0 ||
        state->contextsOwner != drawContext) {
        // The old contexts may still be drawing, so they are waited for before their textures and
        // then they themselves are deleted.
        if (state->engines.count != 0) {
            iWaitIdleAll(state);
        }
        // The cache's rasteriser textures belong to the old engines.
        IRTextureCache_ReleaseAll(state);
        iDeleteContexts(state);
        // An inactive region is given the empty word as well. Its old word could otherwise name
        // one of the new contexts once the region becomes active.
        for (TVxDrawRegion region = first; region != nullptr; region = iNext(region)) {
            TVxUns32 word = kIRRegionWordNone;
            if (iIsActive(region) && !IRDrawRegion_NewVeltContext(state, drawContext, region, &word)) {
                return kVxFailure;
            }
            VxXDrawRegion_SetRendererPrivate(region, iWordAsPrivate(word), iKeepWord);
        }
        // Reached only when each active region went through. An earlier return leaves the owner
        // null and the request and validation flags standing, so the next frame tries again.
        state->contextsOwner = drawContext;
    } else {
        // EndPass ends the region it drew, so kept contexts need their regions started again for
        // the new frame. In a rebuild, iStartDevice has done this already.
        for (TVxDrawRegion region = first; region != nullptr; region = iNext(region)) {
            TVxXDrawRegionDescriptor* descriptor = nullptr;
            if (iIsActive(region)) {
                VxXDrawRegion_Start(region, kIRRegionServicesDontLock, &descriptor);
            }
        }
    }
    state->rebuildRequested = kVxFalse;
    VxXDrawContext_ClearValidationFlags(drawContext);
    return kVxSuccess;
}

TVxStatus IRDrawRegion_NewVeltContext(IRRendererState* state, TVxDrawContextObject drawContext,
                                      TVxDrawRegion region, TVxUns32* word) {
    *word = kIRRegionWordNone;
    // A working copy: the device and the engine may change these flags for this region without
    // touching the hints in the state.
    TVxUns32 drawFlags = state->contextHints;
    TVxBoolean doubleBuffer = kVxFalse;
    TVxDrawContextClearImageMethod clearMethod = kVxClearMethodNone;
    VxDrawContext_GetDoubleBufferState(drawContext, &doubleBuffer);
    VxDrawContext_GetClearImageMethod(drawContext, &clearMethod);
    TAxDevice device{};
    if (!iStartDevice(drawContext, region, &device, &drawFlags)) {
        return kVxFailure;
    }
    TVxUns32 clipFlags = kVxXDrawRegionClipNone;
    VxXDrawRegion_GetClipFlags(region, &clipFlags);
    // Success with the empty word: iSelectFrom passes over this region, and the rebuild goes on
    // with the next.
    if (clipFlags == kVxXDrawRegionClipAll) {
        return kVxSuccess; // nothing of it is drawn: no context
    }
    const TAxRect rect = iDeviceRect(region);

    TAxEngine* engine = nullptr;
    TAxDrawContext* context = nullptr;
    TVxUns32 optional = 0;
    // An engine that refuses a context is handed back as the previous one, so the next search
    // starts behind it. The loop ends with a context or, when no engine is left there, with an
    // error.
    for (TAxEngine* previous = nullptr;; previous = engine) {
        TVxUns32 fast = 0;
        engine = IRDrawRegion_ChooseEngine(state, &device, &optional, &fast, previous);
        if (engine == nullptr) {
            VxXError_Post(kVxErrorNoRasterContext);
            return kVxFailure;
        }
        // The bypass needs both the setting and an engine that offers it. Otherwise double
        // buffering follows the draw context, except in memory.
        if (!(state->doubleBufferBypass == kVxTrue && (optional & kIRFeatureDoubleBufferBypass) != 0) &&
            doubleBuffer == kVxTrue && device.kind != kAxDevice_Memory) {
            drawFlags |= kAxContext_DoubleBuffer;
        }
        // The no-dither hint is passed on only to an engine that reports the feature; a failed
        // query drops it too.
        if ((iGestalt(engine, kAxQuery_OptionalFeatures) & kIRFeatureNoDither) == 0) {
            drawFlags &= ~kAxContext_NoDither;
        }
        if (AxDrawContextNew(&device, &rect, nullptr, engine, drawFlags, &context) == kAxErr_None &&
            context != nullptr) {
            break;
        }
        context = nullptr;
    }
    // No record holds the context yet, so this failure and the one below must delete it
    // themselves.
    if (context->version < kAxDrawContextVersion) {
        VxXError_Post(kVxErrorNoRasterContext);
        AxDrawContextDelete(context);
        return kVxFailure;
    }

    // The two indices make up the region's word: the third context of engine 1 gets 0x00010002.
    // Both lists are held to the same limit so that neither index runs into the other's half.
    TVxUns32 engineIndex = 0;
    IREngineEntry* entry = iEntryFor(state, engine, &engineIndex);
    auto* regionContext = entry != nullptr && entry->regionContexts.count < kIRRegionIndexLimit
                              ? static_cast<IRRegionContext*>(IRArray_Append(&entry->regionContexts))
                              : nullptr;
    if (regionContext == nullptr) {
        AxDrawContextDelete(context);
        return kVxFailure;
    }
    // Notice methods differ in their arguments but are registered under one type, hence the casts.
    // The state is passed as user data and must outlive the contexts.
    const auto rebuild = reinterpret_cast<TAxNoticeMethod>(&IRDrawRegion_OnRebuildNotice);
    context->setNotice(context, kAxNotice_Rebuild1, rebuild, state);
    context->setNotice(context, kAxNotice_Rebuild2, rebuild, state);
    // This notice is wanted only when the image is not cleared. Failing to set it is reported as a
    // warning, and the context is still used.
    if (clearMethod == kVxClearMethodNone &&
        context->setNotice(context, kAxNotice_BufferSetup,
                           reinterpret_cast<TAxNoticeMethod>(&IRDrawRegion_OnBufferSetup),
                           state) != kAxErr_None) {
        VxXWarning_Post(kVxWarningInternalInconsistency);
    }
    TVxFloat32 scaleX = 0, scaleY = 0;
    VxXDrawRegion_GetDeviceScaleX(region, &scaleX);
    VxXDrawRegion_GetDeviceScaleY(region, &scaleY);
    regionContext->drawContext = context;
    // Half the size, for coordinates from -1 to 1, with y turned over because device rows run
    // downward. A 640 by 480 region gives 319.995 and -239.995; the 0.01 keeps the full span just
    // under the region's size.
    regionContext->scaleX = (scaleX - 0.01f) * 0.5f;
    regionContext->scaleY = (scaleY - 0.01f) * -0.5f;
    regionContext->engineFeatures = optional;
    *word = engineIndex << 16 | (entry->regionContexts.count - 1);
    return kVxSuccess;
}

// Without a previous engine the search starts at the device's first, else just behind the previous
// one. The feature words are written only when an engine is returned.
TAxEngine* IRDrawRegion_ChooseEngine(IRRendererState* state, const TAxDevice* device, TVxUns32* optional,
                                     TVxUns32* fast, TAxEngine* previous) {
    AxEngineEnable(0, 0xFFFFFFFFu);
    TAxEngine* candidate =
        previous != nullptr ? AxDeviceGetNextEngine(device, previous) : AxDeviceGetFirstEngine(device);
    if (candidate == nullptr) {
        return nullptr;
    }
    TAxEngine* chosen = candidate;
    // The preferred engine must match in both vendor and engine id, and is looked for only from
    // the candidate on. If it is not there, the candidate is used, so a preference alone cannot
    // make the choice fail.
    if (state->preferredVendorId != -1) {
        for (TAxEngine* engine = candidate; engine != nullptr;
             engine = AxDeviceGetNextEngine(device, engine)) {
            if (iGestalt(engine, kAxQuery_VendorId) == static_cast<TVxUns32>(state->preferredVendorId) &&
                iGestalt(engine, kAxQuery_EngineId) == static_cast<TVxUns32>(state->preferredEngineId)) {
                chosen = engine;
                break;
            }
        }
    }
    *optional = iGestalt(chosen, kAxQuery_OptionalFeatures);
    *fast = iGestalt(chosen, kAxQuery_FastFeatures);
    return chosen;
}

// The background colour is set before beginFrame so that it holds for the frame being started.
// Without a current context this succeeds and leaves the current view alone.
TVxStatus IRDrawRegion_RenderStart(IRRendererState* state, TVxViewObject view) {
    const IRRegionContext* current = state->currentRegionContext;
    if (current == nullptr) {
        return kVxSuccess;
    }
    state->currentView = view;
    TAxDrawContext* context = current->drawContext;
    const ColorARGB& color = state->clearColor;
    context->setFloatState(context, kAxState_BackgroundAlpha, color.a);
    context->setFloatState(context, kAxState_BackgroundRed, color.r);
    context->setFloatState(context, kAxState_BackgroundGreen, color.g);
    context->setFloatState(context, kAxState_BackgroundBlue, color.b);
    context->beginFrame(context, nullptr, nullptr);
    return kVxSuccess;
}

// Ends one region's pass and selects the next. Retraverse makes the caller submit the scene again
// for it: three drawable regions give Retraverse, Retraverse, Done.
TVxViewStatus IRDrawRegion_EndPass(IRRendererState* state, TVxViewObject view) {
    IRTextureCache_EndPass(state);
    const IRRegionContext* current = state->currentRegionContext;
    if (current == nullptr) {
        return kVxViewStatusDone;
    }
    // On an error here or below, the region is not ended and stays the current one until the next
    // frame start resets it.
    if (current->drawContext->finishFrame(current->drawContext, nullptr) != kAxErr_None) {
        return kVxViewStatusError;
    }
    TVxDrawContextObject drawContext = nullptr;
    if (!VxView_GetDrawContext(view, &drawContext) || drawContext == nullptr) {
        VxXError_Post(kVxErrorDrawContextMissing);
        return kVxViewStatusError;
    }
    VxXDrawRegion_End(state->currentDrawRegion);
    // The next region has to be fetched before the reset, which clears the current one.
    const TVxDrawRegion after = iNext(state->currentDrawRegion);
    IRDrawRegion_ResetCurrent(state);
    const bool another = iSelectFrom(state, after);
    // Gives back the reference obtained from the view above.
    VxObject_Dispose(drawContext);
    return another ? kVxViewStatusRetraverse : kVxViewStatusDone;
}

TVxStatus IRDrawRegion_Flush(IRRendererState* state) {
    const IRRegionContext* current = state->currentRegionContext;
    if (current == nullptr) {
        return kVxSuccess;
    }
    return current->drawContext->presentNow(current->drawContext) == kAxErr_None ? kVxSuccess : kVxFailure;
}

// Only the rasteriser's frame is dropped. The selection stays until the next frame start resets
// it.
void IRDrawRegion_Cancel(IRRendererState* state) {
    if (const IRRegionContext* current = state->currentRegionContext) {
        current->drawContext->abandonFrame(current->drawContext);
    }
}

// Waits only for the contexts named by this draw context's active regions, unlike iWaitIdleAll,
// which goes through the whole engine list. A region whose word names no context is passed over.
TVxStatus IRDrawRegion_Sync(IRRendererState* state, TVxDrawContextObject drawContext) {
    if (state->engines.count == 0) {
        return kVxSuccess;
    }
    TVxDrawRegion region = nullptr;
    VxXDrawContext_GetDrawRegion(drawContext, &region);
    for (; region != nullptr; region = iNext(region)) {
        if (!iIsActive(region)) {
            continue;
        }
        if (const IRRegionContext* context = IRDrawRegion_GetContext(state, iRegionWord(region))) {
            context->drawContext->waitIdle(context->drawContext);
        }
    }
    return kVxSuccess;
}

// Only a flag is set, because the rasteriser is still inside the context that gives the notice.
// Deleting the contexts waits for the next validation, at a frame start.
TAxErr IRDrawRegion_OnRebuildNotice(TAxDrawContext*, void* userData) {
    static_cast<IRRendererState*>(userData)->rebuildRequested = kVxTrue;
    return kAxErr_None;
}

// Reports success and changes nothing, neither the buffer nor the state.
TAxErr IRDrawRegion_OnBufferSetup(TAxDrawContext*, const TAxDevice*, const TAxRect*, void*) {
    return kAxErr_None;
}
