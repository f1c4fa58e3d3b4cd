// The settings of the interactive renderer and their extension methods.
#include "irplugin/IRSettings.h"

#include "irplugin/IRRenderer.h"

namespace {

// Keeps the renderer's settings in its record and answers the method codes through which the
// library sets and reads them. A setter entry reaches the record through iWith and calls the
// matching public setter, which stores the value and leaves a mark for later work:
// rebuildRequested, a dirty bit, or both. Nothing here touches a rasteriser context itself. The
// read entries take the stored value straight from the record.
constexpr TVxUns32 kiHintsNeverKept = kAxContext_DoubleBuffer | kAxContext_Cache;

// The record of the renderer and every out argument, or 0 with the error posted.
template <typename F, typename... Out> TVxStatus iWith(TVxRendererObject renderer, F body, Out*... out) {
    // The record is looked up before the out arguments are tested, so a renderer without one fails
    // with the error IRRenderer_GetState posts, whatever the pointers are.
    IRRendererState* state = IRRenderer_GetState(renderer);
    if (state == nullptr) {
        return kVxFailure;
    }
    // With no out arguments, as in the setters, the fold over an empty pack is false and the test
    // drops out. With two, one null pointer refuses the call before either is written.
    if (((out == nullptr) || ...)) {
        VxXError_Post(kVxErrorNullParameter);
        return kVxFailure;
    }
    body(state);
    return kVxSuccess;
}

TVxStatus iSetCSGEquation(TVxRendererObject renderer, TVxUns32 equation) {
    return iWith(renderer, [&](IRRendererState* s) { IRSettings_SetCSGEquation(s, equation); });
}
TVxStatus iGetCSGEquation(TVxRendererObject renderer, TVxUns32* equation) {
    return iWith(
        renderer, [&](IRRendererState* s) { *equation = s->csgEquation; }, equation);
}
TVxStatus iSetPreferences(TVxRendererObject renderer, TVxInt32 vendorId, TVxInt32 engineId) {
    return iWith(renderer, [&](IRRendererState* s) { IRSettings_SetPreferences(s, vendorId, engineId); });
}
TVxStatus iGetPreferences(TVxRendererObject renderer, TVxInt32* vendorId, TVxInt32* engineId) {
    // The pointers go in twice: captured by the body that writes them, and as trailing arguments
    // so that iWith tests them before the body runs.
    return iWith(
        renderer,
        [&](IRRendererState* s) {
            *vendorId = s->preferredVendorId;
            *engineId = s->preferredEngineId;
        },
        vendorId, engineId);
}
TVxStatus iSetDoubleBufferBypass(TVxRendererObject renderer, TVxBoolean bypass) {
    return iWith(renderer, [&](IRRendererState* s) { IRSettings_SetDoubleBufferBypass(s, bypass); });
}
TVxStatus iGetDoubleBufferBypass(TVxRendererObject renderer, TVxBoolean* bypass) {
    return iWith(
        renderer, [&](IRRendererState* s) { *bypass = s->doubleBufferBypass; }, bypass);
}
TVxStatus iSetTextureFilter(TVxRendererObject renderer, TVxUns32 filter) {
    return iWith(renderer, [&](IRRendererState* s) { IRSettings_SetTextureFilter(s, filter); });
}
TVxStatus iGetTextureFilter(TVxRendererObject renderer, TVxUns32* filter) {
    return iWith(
        renderer, [&](IRRendererState* s) { *filter = s->textureFilter; }, filter);
}
TVxStatus iSetContextHints(TVxRendererObject renderer, TVxUns32 hints) {
    return iWith(renderer, [&](IRRendererState* s) { IRSettings_SetContextHints(s, hints); });
}
TVxStatus iGetContextHints(TVxRendererObject renderer, TVxUns32* hints) {
    return iWith(
        renderer, [&](IRRendererState* s) { *hints = s->contextHints; }, hints);
}

// The cast drops the signature, so the caller has to call the pointer with the exact parameters
// that belong to its method code.
template <typename F> TVxFunctionPointer iMethod(F f) {
    return reinterpret_cast<TVxFunctionPointer>(f);
}

} // namespace

void IRSettings_SetCSGEquation(IRRendererState* state, TVxUns32 equation) {
    state->csgEquation = equation;
    state->dirtyFlags |= kIRDirtyCSGEquation;
    // Storing any equation, 0 included, switches CSG on, and no setter here switches it off. From
    // then on the object ids are sent to the context as well.
    state->csgEnabled = kVxTrue;
}

void IRSettings_SetPreferences(IRRendererState* state, TVxInt32 vendorId, TVxInt32 engineId) {
    state->preferredVendorId = vendorId;
    state->preferredEngineId = engineId;
    state->rebuildRequested = kVxTrue;
}

void IRSettings_SetDoubleBufferBypass(IRRendererState* state, TVxBoolean bypass) {
    state->doubleBufferBypass = bypass;
    state->rebuildRequested = kVxTrue;
}

void IRSettings_SetTextureFilter(IRRendererState* state, TVxUns32 filter) {
    state->textureFilter = filter;
    state->rebuildRequested = kVxTrue;
    // The rebuild takes effect at a frame start; the dirty bit also has iSendDirtyState send the
    // filter with the next geometry that has a region context.
    state->dirtyFlags |= kIRDirtyTextureFilter;
}

void IRSettings_SetContextHints(IRRendererState* state, TVxUns32 hints) {
    // Bits are dropped silently, so a read can differ from what was set: 0xD is stored, and read
    // back, as 0x1.
    state->contextHints = hints & ~kiHintsNeverKept;
    state->rebuildRequested = kVxTrue;
}

// Going through the setters also leaves the rebuild request and the dirty bits on the target,
// which a plain copy of the fields would not do.
void IRSettings_Copy(const IRRendererState* from, IRRendererState* to) {
    IRSettings_SetCSGEquation(to, from->csgEquation);
    IRSettings_SetPreferences(to, from->preferredVendorId, from->preferredEngineId);
    IRSettings_SetDoubleBufferBypass(to, from->doubleBufferBypass);
    IRSettings_SetTextureFilter(to, from->textureFilter);
    IRSettings_SetContextHints(to, from->contextHints);
}

TVxFunctionPointer IRSettings_Method(TVxMethodType code) {
    switch (code) {
    case kVxXMethodTypeInteractiveSetCSGEquation:
        return iMethod(&iSetCSGEquation);
    case kVxXMethodTypeInteractiveGetCSGEquation:
        return iMethod(&iGetCSGEquation);
    case kVxXMethodTypeInteractiveSetPreferences:
        return iMethod(&iSetPreferences);
    case kVxXMethodTypeInteractiveGetPreferences:
        return iMethod(&iGetPreferences);
    case kVxXMethodTypeInteractiveSetDoubleBufferBypass:
        return iMethod(&iSetDoubleBufferBypass);
    case kVxXMethodTypeInteractiveGetDoubleBufferBypass:
        return iMethod(&iGetDoubleBufferBypass);
    case kVxXMethodTypeInteractiveSetVeltTextureFilter:
        return iMethod(&iSetTextureFilter);
    case kVxXMethodTypeInteractiveGetVeltTextureFilter:
        return iMethod(&iGetTextureFilter);
    case kVxXMethodTypeInteractiveSetVeltContextHints:
        return iMethod(&iSetContextHints);
    case kVxXMethodTypeInteractiveGetVeltContextHints:
        return iMethod(&iGetContextHints);
    default:
        return nullptr;
    }
}
