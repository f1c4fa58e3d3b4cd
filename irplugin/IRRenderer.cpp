// The renderer class "InteractiveRenderer": registration, the method table,
// the object life cycle and the frame and pass methods, each a fixed
// composition of the region component and the scene component.
#include "irplugin/IRRenderer.h"

#include "irplugin/IRElements.h"
#include "irplugin/IRGeometry.h"
#include "irplugin/IRLibrary.h"
#include "irplugin/IRSettings.h"

#include <cstring>

namespace {

// Null until IRRenderer_Register has stored the class; IRRenderer_GetState relies on that to
// reject calls made earlier.
TVxObjectClass gRendererClass = nullptr;

IRRendererState* iState(void* rendererPrivate) {
    return static_cast<IRRendererState*>(rendererPrivate);
}

// Gives methods of differing signatures one type for the table. The pointer must be cast back to
// the method's real signature before it is called, so a method's parameters have to match what its
// method code calls for.
template <typename F> TVxFunctionPointer iMethod(F f) {
    return reinterpret_cast<TVxFunctionPointer>(f);
}

// ---------------------------------------------------------------------------
// Life cycle

TVxStatus iNew(TVxObject, void* rendererPrivate, const void*) {
    IRRendererState* state = iState(rendererPrivate);
    *state = IRRendererState{};
    // Both components set up their part on top of the freshly reset state, so the reset has to
    // come first.
    IRDrawRegion_New(state);
    IRScene_New(state);
    return kVxSuccess;
}

// Lets both components release what they hold in the state. The state block itself is not freed
// here.
void iDelete(TVxObject, void* rendererPrivate) {
    IRRendererState* state = iState(rendererPrivate);
    IRDrawRegion_Delete(state);
    IRScene_Delete(state);
}

// The copy starts afresh and takes the five settings through their setters,
// so that their side effects hold for it: CSG on, contexts to be made.
TVxStatus iDuplicate(TVxObject, const void* fromPrivate, TVxObject to, void* toPrivate) {
    // The target must be a working renderer before the setters run on it, since they act on its
    // state.
    if (!iNew(to, toPrivate, nullptr)) {
        return kVxFailure;
    }
    IRSettings_Copy(static_cast<const IRRendererState*>(fromPrivate), iState(toPrivate));
    return kVxSuccess;
}

// ---------------------------------------------------------------------------
// Frames and passes

TVxStatus iStartFrame(TVxViewObject, void* rendererPrivate, TVxDrawContextObject drawContext) {
    IRRendererState* state = iState(rendererPrivate);
    // The scene goes first, and the region is not started if the scene fails.
    return IRScene_StartFrame(state) && IRDrawRegion_StartFrame(state, drawContext) ? kVxSuccess : kVxFailure;
}

TVxStatus iStartPass(TVxViewObject view, void* rendererPrivate, TVxCameraObject camera,
                     TVxGroupObject lightGroup) {
    IRRendererState* state = iState(rendererPrivate);
    // The reverse of the frame's order: the region starts rendering first, and the scene reads the
    // camera and lights only after that has succeeded.
    return IRDrawRegion_RenderStart(state, view) && IRScene_StartPass(state, camera, lightGroup) ? kVxSuccess
                                                                                                 : kVxFailure;
}

TVxViewStatus iEndPass(TVxViewObject view, void* rendererPrivate) {
    IRRendererState* state = iState(rendererPrivate);
    // Both components are ended before either result is looked at, so a failed scene does not
    // leave the region's pass open.
    const TVxViewStatus scene = IRScene_EndPass(state);
    const TVxViewStatus region = IRDrawRegion_EndPass(state, view);
    const auto failed = [](TVxViewStatus s) {
        return s == kVxViewStatusError || s == kVxViewStatusCancelled;
    };
    // Failure outranks a further traversal, and the scene's failure outranks the region's. A scene
    // asking to retraverse with a cancelled region gives cancelled; a scene that is done with a
    // region asking to retraverse gives retraverse.
    if (failed(scene)) {
        return scene;
    }
    if (failed(region)) {
        return region;
    }
    return scene == kVxViewStatusRetraverse || region == kVxViewStatusRetraverse ? kVxViewStatusRetraverse
                                                                                 : kVxViewStatusDone;
}

TVxStatus iFlush(TVxViewObject, void* rendererPrivate, TVxDrawContextObject) {
    // The draw context passed in is ignored here, whereas iSync hands its own on to the region.
    return IRDrawRegion_Flush(iState(rendererPrivate));
}

TVxStatus iSync(TVxViewObject, void* rendererPrivate, TVxDrawContextObject drawContext) {
    return IRDrawRegion_Sync(iState(rendererPrivate), drawContext);
}

void iCancel(TVxViewObject, void* rendererPrivate) {
    IRDrawRegion_Cancel(iState(rendererPrivate));
}

TVxStatus iGetNickname(unsigned char* buffer, TVxUns32 size, TVxUns32* length) {
    return IRRenderer_CopyNickname(IRLibrary_LoadString(kIRStringNickname), buffer, size, length);
}

// ---------------------------------------------------------------------------
// The method tables handed out for the library's update and draw lookups

TVxFunctionPointer iGeometryMethods(TVxMethodType code) {
    // This and the four below are second-level lookups: IRRenderer_MetaHandler returns the
    // function itself, which is then asked for the method of a particular geometry, matrix,
    // shader, style or attribute code.
    return IRGeometry_Methods(code);
}
TVxFunctionPointer iMatrixMethods(TVxMethodType code) {
    return IRState_MatrixMethods(code);
}
TVxFunctionPointer iShaderMethods(TVxMethodType code) {
    return IRState_ShaderMethods(code);
}
TVxFunctionPointer iStyleMethods(TVxMethodType code) {
    return IRState_StyleMethods(code);
}
TVxFunctionPointer iAttributeMethods(TVxMethodType code) {
    return IRState_AttributeMethods(code);
}

struct iCodeMethod {
    TVxMethodType code;
    TVxFunctionPointer method;
};

// Searched from the top by IRRenderer_MetaHandler. A code listed here hides any answer the
// elements or settings might give for it.
const iCodeMethod kiMethods[] = {
    {kVxXMethodTypeObjectNew, iMethod(&iNew)},
    {kVxXMethodTypeObjectDelete, iMethod(&iDelete)},
    {kVxXMethodTypeObjectDuplicate, iMethod(&iDuplicate)},
    // A value, not a method: the class is interactive.
    {kVxXMethodTypeRendererIsInteractive, reinterpret_cast<TVxFunctionPointer>(uintptr_t{kVxTrue})},
    {kVxXMethodTypeRendererStartFrame, iMethod(&iStartFrame)},
    {kVxXMethodTypeRendererStartPass, iMethod(&iStartPass)},
    {kVxXMethodTypeRendererEndPass, iMethod(&iEndPass)},
    {kVxXMethodTypeRendererFlushFrame, iMethod(&iFlush)},
    {kVxXMethodTypeRendererSync, iMethod(&iSync)},
    {kVxXMethodTypeRendererCancel, iMethod(&iCancel)},
    {kVxXMethodTypeRendererNickNameString, iMethod(&iGetNickname)},
    {kVxXMethodTypeRendererGeometryMetaHandler, iMethod(&iGeometryMethods)},
    {kVxXMethodTypeRendererUpdateMatrix, iMethod(&iMatrixMethods)},
    {kVxXMethodTypeRendererUpdateShader, iMethod(&iShaderMethods)},
    {kVxXMethodTypeRendererUpdateStyle, iMethod(&iStyleMethods)},
    {kVxXMethodTypeRendererUpdateAttribute, iMethod(&iAttributeMethods)},
};

} // namespace

// Three sources are asked in turn: the table, the elements, then the settings. A null from the
// elements means the code is not theirs and the search goes on; the settings' answer is final,
// null or not.
TVxFunctionPointer IRRenderer_MetaHandler(TVxMethodType code) {
    for (const iCodeMethod& entry : kiMethods) {
        if (entry.code == code) {
            return entry.method;
        }
    }
    if (const TVxFunctionPointer method = IRElements_RendererMethod(code)) {
        return method;
    }
    return IRSettings_Method(code);
}

// The size given is that of the private block which iNew fills and iState casts to, so the state
// type can grow without a change here. The elements are registered only once the renderer class
// exists.
TVxStatus IRRenderer_Register() {
    gRendererClass = EiObjectHierarchy_RegisterClassByType(kVxSharedTypeRenderer, kVxRendererTypeInteractive,
                                                           "InteractiveRenderer", IRRenderer_MetaHandler,
                                                           nullptr, 0, sizeof(IRRendererState));
    return gRendererClass != nullptr && IRElements_Register() ? kVxSuccess : kVxFailure;
}

TVxObjectClass IRRenderer_GetClass() {
    return gRendererClass;
}

// Gives null with an error posted, both before registration and when the object yields no private
// data for this class. Callers must test the result before using it.
IRRendererState* IRRenderer_GetState(TVxRendererObject renderer) {
    void* state = gRendererClass != nullptr ? VxXObjectClass_GetPrivate(gRendererClass, renderer) : nullptr;
    if (state == nullptr) {
        VxXError_Post(kVxErrorInvalidObject);
    }
    return static_cast<IRRendererState*>(state);
}

TVxStatus IRRenderer_CopyNickname(const char* text, unsigned char* buffer, TVxUns32 size, TVxUns32* length) {
    *length = 0;
    // The module's string resource is read into a buffer of 256 bytes.
    const size_t loaded = text != nullptr ? strnlen(text, 255) : 0;
    // A missing string and an empty one are treated alike: the call fails with the length already
    // set to 0 and the buffer untouched.
    if (loaded < 1) {
        VxXError_Post(kVxErrorWindowsError);
        return kVxFailure;
    }
    // One byte is kept for the terminator. With 19 characters loaded and a size of 8, n is 7; with
    // a size of 20 all 19 fit. A size of 0 is handled apart because size - 1 would wrap round to a
    // huge unsigned value.
    const auto n = static_cast<TVxUns32>(size == 0 ? 0 : loaded < size - 1 ? loaded : size - 1);
    *length = n;
    // The length is reported even with a null buffer, though still limited by size. As n is at
    // most size - 1, the terminator lands inside the buffer; a size of 1 writes just the
    // terminator.
    if (buffer != nullptr && size >= 1) {
        memcpy(buffer, text, n);
        buffer[n] = 0;
    }
    return kVxSuccess;
}
