// DrawContext: the base of every drawing target. It keeps the settings all
// targets share (clearing, pane, mask, double buffering), the list of draw
// regions that its concrete class builds, and the validation flags that tell
// a renderer what changed since it last looked.
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiSet.h"
#include "lib3d/core/EiShader.h"
#include "lib3d/core/math/EiMath.h"
#include "lib3d/view/EiDrawContext.h"

#include <cstring>

namespace {

// Null until EiDrawContext_RegisterClass has run. It is the key for finding both the per-object
// record and the per-class method table, so registration has to come before any other use of a
// draw context.
ObjectClass* gDrawContextClass = nullptr;

// Does no checking: the object must already be known to be a draw context. The exports make sure
// of that through EiDrawContext_Check; the internal callers are trusted to pass the right kind.
EiDrawContextData* iData(Object* drawContext) {
    return static_cast<EiDrawContextData*>(EiObject_GetPrivate(drawContext, gDrawContextClass));
}

// The table is looked up through the object's own class, so each concrete kind is reached by its
// own hooks although the key is the base class.
const EiDrawContextClassData* iMethods(Object* drawContext) {
    return EiDrawContextClass_GetData(drawContext->theClass);
}

// Level 2 of the type path holds the concrete kind, below the shared type and the draw-context
// type.
bool iIsPixmap(const Object* drawContext) {
    return EiObject_GetTypeAt(drawContext, 2) == kVxDrawContextTypePixmap;
}

// 'dcup' when the class has one, then 'dcvl'.
TVxStatus iUpdateAndValidate(Object* drawContext) {
    const EiDrawContextClassData* methods = iMethods(drawContext);
    // The update hook is optional and runs first; when it fails, validation is skipped, so
    // validate does not run on a target that could not be updated.
    if (methods->update != nullptr && !methods->update(drawContext)) {
        return kVxFailure;
    }
    // Called without a null test because iDrawContext_Register refuses a concrete class that has
    // no validate method.
    return methods->validate(drawContext);
}

// Resolves the hooks once per class into the class's private table, so that later calls are a
// plain pointer call. A hook the class does not supply is stored as null, and callers test for
// that, except for validate.
TVxStatus iDrawContext_Register(TVxObjectClass objectClass, void* classPrivate) {
    auto* methods = static_cast<EiDrawContextClassData*>(classPrivate);
    const auto look = [objectClass](TVxMethodType code) {
        return EiMethod_As<EiDrawContextMethod>(EiObjectClass_GetMethod(objectClass, code));
    };
    methods->update = look(kEiMethodTypeDrawContextUpdate);
    methods->validate = look(kEiMethodTypeDrawContextValidate);
    methods->sync = look(kEiMethodTypeDrawContextSync);
    methods->flush = look(kEiMethodTypeDrawContextFlush);
    // Stored as a generic function pointer, without the cast to EiDrawContextMethod that the
    // neighbouring hooks get.
    methods->surface = EiObjectClass_GetMethod(objectClass, kEiMethodTypeDrawContextSurface);
    methods->endFrame = look(kEiMethodTypeDrawContextEndFrame);
    // This hook needs its own type because it also takes the region and the requested services, as
    // iRegionStart of the surface kind shows.
    methods->regionStart = EiMethod_As<EiDrawContextRegionStartMethod>(
        EiObjectClass_GetMethod(objectClass, kEiMethodTypeDrawContextRegionStart));
    // The base class passes through here too and has no validate method of its own, so the demand
    // applies only to classes deeper than level 2.
    if (objectClass->depth > 2 && methods->validate == nullptr) {
        EiError_Post(kVxErrorInternalError, "DrawContext registration failed!");
        return kVxFailure;
    }
    return kVxSuccess;
}

TVxStatus iDrawContext_New(TVxObject object, void* privateData, const void* initData) {
    // The record is cleared before anything can fail, so every failure return below leaves an
    // empty region list and no mask state.
    auto* data = static_cast<EiDrawContextData*>(privateData);
    *data = EiDrawContextData{};
    if (initData == nullptr) {
        EiError_Post(kVxErrorNullParameter, nullptr);
        return kVxFailure;
    }
    // Whatever the concrete kind, the creation data is read here as a plain DrawContextData.
    const auto* from = static_cast<const DrawContextData*>(initData);
    data->pane = from->pane;
    data->paneState = from->paneState;
    // A pixmap ignores the requested state, the same rule iSetDoubleBufferState applies later.
    data->doubleBufferState = iIsPixmap(object) ? kVxFalse : from->doubleBufferState;
    // The caller's mask is read only when its state is on; otherwise it may be left unfilled. The
    // state itself is stored after the copy, so a failed copy never leaves the mask switched on.
    if (from->maskState && !EiBitmap_Copy(&from->mask, &data->mask)) {
        return kVxFailure;
    }
    data->maskState = from->maskState;
    // A new context reports everything as changed, so the first renderer to look at it builds all
    // its state from scratch.
    data->validationFlags = kVxXDrawContextValidationAll;
    data->clearImageColor = from->clearImageColor;
    data->clearImageMethod = from->clearImageMethod;
    return kVxSuccess;
}

// The base frees the regions although the concrete class built them, so a kind's own delete hook
// must not free them as well. The surface kind's hook is empty for that reason among others.
void iDrawContext_Delete(TVxObject, void* privateData) {
    auto* data = static_cast<EiDrawContextData*>(privateData);
    EiBitmap_Empty(&data->mask);
    EiDrawRegion_DeleteAll(data->regions);
    data->regions = nullptr;
}

TVxFunctionPointer iDrawContext_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectClassRegister:
        return EiMethod_From(&iDrawContext_Register);
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iDrawContext_New);
    case kVxXMethodTypeObjectDelete:
        return EiMethod_From(&iDrawContext_Delete);
    default:
        return nullptr;
    }
}

} // namespace

// The base has to be registered first, since the kinds are registered beneath its type. The chain
// stops at the first failure, so later kinds are then not registered at all.
TVxStatus EiDrawContext_RegisterClass() {
    gDrawContextClass = EiObjectHierarchy_RegisterClassByType(
        kVxObjectTypeShared, kVxSharedTypeDrawContext, "DrawContext", iDrawContext_MetaHandler, nullptr,
        sizeof(EiDrawContextClassData), sizeof(EiDrawContextData));
    return gDrawContextClass != nullptr && EiPixmapDrawContext_RegisterClass() &&
                   EiWin32DCDrawContext_RegisterClass() && EiDDSurfaceDrawContext_RegisterClass()
               ? kVxSuccess
               : kVxFailure;
}

TVxStatus EiDrawContext_RegisterClasses() {
    return EiDrawContext_RegisterClass();
}

ObjectClass* EiDrawContext_GetClass() {
    return gDrawContextClass;
}

EiDrawContextData* EiDrawContext_GetData(Object* drawContext) {
    return iData(drawContext);
}

// Takes a class rather than an object, which lets a caller reach the method table without having
// an instance.
EiDrawContextClassData* EiDrawContextClass_GetData(const ObjectClass* drawContextClass) {
    return static_cast<EiDrawContextClassData*>(
        EiObjectClass_GetClassPrivate(drawContextClass, gDrawContextClass));
}

// The handle is checked before theClass is read, because an invalid handle must not be
// dereferenced. An object of another class posts an error and gives false.
TVxBoolean EiDrawContext_Check(Object* drawContext) {
    if (!EiObject_CheckHandle(drawContext)) {
        return kVxFalse;
    }
    if (!EiObjectClass_IsType(drawContext->theClass, kVxSharedTypeDrawContext)) {
        EiError_Post(kVxErrorInvalidObjectClass, "Invalid Object Class");
        return kVxFalse;
    }
    return kVxTrue;
}

TVxObjectType EiDrawContext_GetType(const Object* drawContext) {
    return EiObject_GetTypeAt(drawContext, 2);
}

// Adds to the flags already pending; bits raised earlier stay set until a frame ends or the flags
// are cleared.
void EiDrawContext_Invalidated(Object* drawContext, TVxXDrawContextValidation flags) {
    iData(drawContext)->validationFlags |= flags;
}

// Marks the target itself as new even when its size happens to be equal. The surface kind relies
// on this: either flag makes its validation rebuild the region, so swapping one 640 by 480 surface
// for another is still noticed.
void EiDrawContext_DeviceReplaced(Object* drawContext) {
    EiDrawContext_Invalidated(drawContext,
                              kVxXDrawContextValidationDevice | kVxXDrawContextValidationDeviceSize);
}

// The common body of the kinds' constructors. The guard is held for the whole creation, and null
// is returned when the guard refuses, the data is missing or the object cannot be made.
Object* EiDrawContext_NewOfKind(ObjectClass* kindClass, const void* contextData) {
    EiAPIGuard guard;
    if (!guard) {
        return nullptr;
    }
    if (contextData == nullptr) {
        EiError_Post(kVxErrorNullParameter, nullptr);
        return nullptr;
    }
    Object* drawContext = EiObjectHierarchy_NewObject(kindClass, contextData);
    if (drawContext != nullptr) {
        EiDrawContext_DeviceReplaced(drawContext);
    }
    return drawContext;
}

// ---------------------------------------------------------------------------
// What the view calls

TVxStatus EiDrawContext_Start(Object* drawContext, Object* view) {
    EiDrawContextData* data = iData(drawContext);
    // Any holder blocks the start, even the same view, so a view cannot nest two frames on one
    // context. The holder gives it up through EndFrame, Cancel or Release.
    if (data->viewInUse != nullptr) {
        return kVxFailure;
    }
    data->viewInUse = view;
    if (!iUpdateAndValidate(drawContext)) {
        // A failed validation must not keep the context taken for good.
        data->viewInUse = nullptr;
        return kVxFailure;
    }
    return kVxSuccess;
}

// Gives the context up before the class hook runs. A class with its own endFrame hook takes over
// the rest entirely: the flags are cleared here only when there is no hook.
TVxStatus EiDrawContext_EndFrame(Object* drawContext, Object* view) {
    EiDrawContext_Release(drawContext, view);
    const EiDrawContextClassData* methods = iMethods(drawContext);
    if (methods->endFrame != nullptr) {
        return methods->endFrame(drawContext);
    }
    iData(drawContext)->validationFlags = 0;
    return kVxSuccess;
}

// A view that does not hold the context changes nothing, and still gets success.
TVxStatus EiDrawContext_Cancel(Object* drawContext, Object* view) {
    EiDrawContextData* data = iData(drawContext);
    // Only the loop that holds the context may cancel its regions.
    if (data->viewInUse == view) {
        data->viewInUse = nullptr;
        EiDrawRegion_CancelAll(data->regions);
    }
    return kVxSuccess;
}

// Does nothing when another view holds the context, so a late release cannot take it away from its
// present holder.
void EiDrawContext_Release(Object* drawContext, Object* view) {
    EiDrawContextData* data = iData(drawContext);
    if (data->viewInUse == view) {
        data->viewInUse = nullptr;
    }
}

// The class hook goes first and its failure stops the flush. The regions are then flushed only
// under double buffering; without it there is no back image to bring forward and the call
// succeeds.
TVxStatus EiDrawContext_Flush(Object* drawContext) {
    const EiDrawContextClassData* methods = iMethods(drawContext);
    if (methods->flush != nullptr && !methods->flush(drawContext)) {
        return kVxFailure;
    }
    const EiDrawContextData* data = iData(drawContext);
    return data->doubleBufferState ? EiDrawRegion_FlushAll(data->regions) : kVxSuccess;
}

TVxStatus EiDrawContext_Sync(Object* drawContext) {
    const EiDrawContextClassData* methods = iMethods(drawContext);
    TVxStatus status = methods->sync != nullptr ? methods->sync(drawContext) : kVxSuccess;
    const EiDrawContextData* data = iData(drawContext);
    if (data->doubleBufferState) {
        status = EiDrawRegion_SyncAll(data->regions);
    }
    return status;
}

// Drops what the regions hold and flags everything as changed, but keeps the region list attached,
// unlike iDrawContext_Delete, which also resets it.
TVxStatus EiDrawContext_Invalidate(Object* drawContext) {
    EiDrawContextData* data = iData(drawContext);
    data->validationFlags = kVxXDrawContextValidationAll;
    EiDrawRegion_ReleaseAll(data->regions);
    return kVxSuccess;
}

// Builds the map from the -1 to 1 frustum square to window pixels, with y turned over so that it
// grows downwards. For a 640 by 480 device the scales are 320 and -240 and the offsets 320 and
// 240: x = -1 gives 0, x = 1 gives 640, y = 1 gives 0 and y = -1 gives 480.
TVxStatus EiDrawContext_GetFrustumToWindow(Object* drawContext, Matrix4x4* matrix) {
    // The device size is written during validation, as in the surface kind's iValidate, so reading
    // it earlier could give zero or an outdated size.
    if (!iUpdateAndValidate(drawContext)) {
        return kVxFailure;
    }
    const EiDrawContextData* data = iData(drawContext);
    TVxFloat32 width = static_cast<TVxFloat32>(data->deviceWidth);
    TVxFloat32 height = static_cast<TVxFloat32>(data->deviceHeight);
    if (data->paneState) {
        // Both pane edges count as inside: a pane from 10 to 109 is 100 wide. The matrix is
        // relative to the pane's corner; the corner itself comes from EiDrawContext_GetPaneOrigin.
        width = data->pane.max.x - data->pane.min.x + 1;
        height = data->pane.max.y - data->pane.min.y + 1;
    }
    EiMatrix4x4_SetIdentity(matrix);
    matrix->value[0][0] = width * 0.5f;
    matrix->value[1][1] = height * -0.5f;
    matrix->value[3][0] = width * 0.5f;
    matrix->value[3][1] = height * 0.5f;
    return kVxSuccess;
}

// Gives the size of the whole device even when a pane is on, unlike
// EiDrawContext_GetFrustumToWindow, which uses the pane's size.
TVxStatus EiDrawContext_GetWindowSize(Object* drawContext, TVxUns32* width, TVxUns32* height) {
    if (!iUpdateAndValidate(drawContext)) {
        return kVxFailure;
    }
    const EiDrawContextData* data = iData(drawContext);
    *width = static_cast<TVxUns32>(data->deviceWidth);
    *height = static_cast<TVxUns32>(data->deviceHeight);
    return kVxSuccess;
}

// With the pane off the origin is 0, 0, whatever rectangle is still stored.
TVxStatus EiDrawContext_GetPaneOrigin(Object* drawContext, Point2D* origin) {
    if (!iUpdateAndValidate(drawContext)) {
        return kVxFailure;
    }
    const EiDrawContextData* data = iData(drawContext);
    *origin = data->paneState ? data->pane.min : Point2D{0, 0};
    return kVxSuccess;
}

// Returns the head of the list without validating. For the surface kind it is null until the first
// validation has built the region.
VxXDrawRegion* EiDrawContext_GetDrawRegion(Object* drawContext) {
    return iData(drawContext)->regions;
}

// There is one set of flags per context, shared by everyone who draws to it, so clearing them
// hides pending changes from any other reader.
TVxStatus EiDrawContext_ClearValidationFlags(Object* drawContext) {
    iData(drawContext)->validationFlags = 0;
    return kVxSuccess;
}

// This getter and those below it skip the guard, the object check and the null test that the
// exported versions make, so they are for callers inside the library that already hold a valid
// context.
TVxStatus EiDrawContext_GetPane(Object* drawContext, Area* pane) {
    *pane = iData(drawContext)->pane;
    return kVxSuccess;
}

TVxStatus EiDrawContext_GetPaneState(Object* drawContext, TVxBoolean* state) {
    *state = iData(drawContext)->paneState;
    return kVxSuccess;
}

TVxStatus EiDrawContext_GetMask(Object* drawContext, Bitmap* mask) {
    return EiBitmap_Copy(&iData(drawContext)->mask, mask);
}

TVxStatus EiDrawContext_GetMaskState(Object* drawContext, TVxBoolean* state) {
    *state = iData(drawContext)->maskState;
    return kVxSuccess;
}

TVxStatus EiDrawContext_GetClearImageColor(Object* drawContext, ColorARGB* color) {
    *color = iData(drawContext)->clearImageColor;
    return kVxSuccess;
}

TVxStatus EiDrawContext_GetClearImageMethod(Object* drawContext, TVxDrawContextClearImageMethod* method) {
    *method = iData(drawContext)->clearImageMethod;
    return kVxSuccess;
}

// ---------------------------------------------------------------------------
// Exported draw-context functions

namespace {

// The frame around every export that needs a context. The guard is a local, so it stays held until
// the body has returned, and the object is looked at only once the guard has been obtained. The
// failure value is a parameter because exports differ in what they return: VxDrawContext_GetType
// uses 0 where the others use kVxFailure.
template <typename R, typename F> R iWith(R failure, Object* drawContext, F body) {
    EiAPIGuard guard;
    if (!guard || !EiDrawContext_Check(drawContext)) {
        return failure;
    }
    return body();
}

// An export with a pointer argument that must be there.
template <typename F> TVxStatus iWithArgument(Object* drawContext, const void* argument, F body) {
    // The pointer is tested inside the frame, so a bad context is dealt with before a null
    // argument, and the body can rely on both being usable.
    return iWith<TVxStatus>(kVxFailure, drawContext, [&]() -> TVxStatus {
        if (argument == nullptr) {
            EiError_Post(kVxErrorNullParameter, nullptr);
            return kVxFailure;
        }
        return body(iData(drawContext));
    });
}

// The one place where the state changes after creation, so the pixmap rule and the change flag
// hold for both VxDrawContext_SetData and VxDrawContext_SetDoubleBufferState.
void iSetDoubleBufferState(Object* drawContext, TVxBoolean state) {
    EiDrawContextData* data = iData(drawContext);
    if (iIsPixmap(drawContext)) {
        data->doubleBufferState = kVxFalse; // a pixmap never double-buffers
        return;
    }
    // Setting the state it already has raises no flag, which spares a renderer needless work.
    if (data->doubleBufferState != state) {
        data->validationFlags |= kVxXDrawContextValidationDoubleBuffer;
    }
    data->doubleBufferState = state;
}

} // namespace

VX_API TVxObjectType VxDrawContext_GetType(TVxDrawContextObject drawContext) {
    return iWith<TVxObjectType>(0, drawContext, [&] { return EiDrawContext_GetType(drawContext); });
}

VX_API TVxStatus VxDrawContext_SetData(TVxDrawContextObject drawContext, const DrawContextData* contextData) {
    return iWithArgument(drawContext, contextData, [&](EiDrawContextData* data) {
        // Raised before the mask copy, which can fail after some settings have been replaced; a
        // renderer is then still told to look at everything again.
        data->validationFlags = kVxXDrawContextValidationAll;
        data->clearImageMethod = contextData->clearImageMethod;
        data->clearImageColor = contextData->clearImageColor;
        data->pane = contextData->pane;
        data->paneState = contextData->paneState;
        data->maskState = contextData->maskState;
        // The old mask goes even when the new data has its mask switched off, so none is left over
        // from the earlier settings.
        EiBitmap_Empty(&data->mask);
        if (contextData->maskState && !EiBitmap_Copy(&contextData->mask, &data->mask)) {
            return kVxFailure;
        }
        // Goes through the helper rather than a plain assignment, so that a pixmap stays
        // single-buffered whatever the data asks for.
        iSetDoubleBufferState(drawContext, contextData->doubleBufferState);
        return kVxSuccess;
    });
}

VX_API TVxStatus VxDrawContext_GetData(TVxDrawContextObject drawContext, DrawContextData* contextData) {
    return iWithArgument(drawContext, contextData, [&](EiDrawContextData* data) {
        contextData->clearImageMethod = data->clearImageMethod;
        contextData->clearImageColor = data->clearImageColor;
        contextData->pane = data->pane;
        contextData->paneState = data->paneState;
        contextData->maskState = data->maskState;
        // The mask is copied out even while its state is off. If the copy fails, the fields above
        // have been written but doubleBufferState has not.
        if (!EiBitmap_Copy(&data->mask, &contextData->mask)) {
            return kVxFailure;
        }
        contextData->doubleBufferState = data->doubleBufferState;
        return kVxSuccess;
    });
}

VX_API TVxStatus VxDrawContext_SetClearImageColor(TVxDrawContextObject drawContext, const ColorARGB* color) {
    return iWithArgument(drawContext, color, [&](EiDrawContextData* data) {
        // This is a reference to the stored colour, not a copy, so the comparison must come before
        // the assignment below; after it, no change would ever be seen.
        const ColorARGB& old = data->clearImageColor;
        if (old.a != color->a || old.r != color->r || old.g != color->g || old.b != color->b) {
            data->validationFlags |= kVxXDrawContextValidationClearColor;
        }
        data->clearImageColor = *color;
        return kVxSuccess;
    });
}

VX_API TVxStatus VxDrawContext_GetClearImageColor(TVxDrawContextObject drawContext, ColorARGB* color) {
    return iWithArgument(drawContext, color, [&](EiDrawContextData* data) {
        *color = data->clearImageColor;
        return kVxSuccess;
    });
}

VX_API TVxStatus VxDrawContext_SetPane(TVxDrawContextObject drawContext, const Area* pane) {
    return iWithArgument(drawContext, pane, [&](EiDrawContextData* data) {
        data->pane = *pane;
        // A pane that is off does not affect drawing, so storing one raises no flag. Nothing is
        // lost, since VxDrawContext_SetPaneState raises the flag when the pane is switched on.
        if (data->paneState) {
            data->validationFlags |= kVxXDrawContextValidationPane;
        }
        return kVxSuccess;
    });
}

VX_API TVxStatus VxDrawContext_GetPane(TVxDrawContextObject drawContext, Area* pane) {
    return iWithArgument(drawContext, pane, [&](EiDrawContextData* data) {
        *pane = data->pane;
        return kVxSuccess;
    });
}

VX_API TVxStatus VxDrawContext_SetPaneState(TVxDrawContextObject drawContext, TVxBoolean state) {
    return iWith<TVxStatus>(kVxFailure, drawContext, [&] {
        EiDrawContextData* data = iData(drawContext);
        // Only exactly kVxTrue switches the pane on; any other value is stored as kVxFalse. This
        // keeps readers in agreement, since some compare with kVxTrue and others only test for
        // non-zero.
        data->paneState = state == kVxTrue ? kVxTrue : kVxFalse;
        data->validationFlags |= kVxXDrawContextValidationPane;
        return kVxSuccess;
    });
}

VX_API TVxStatus VxDrawContext_GetPaneState(TVxDrawContextObject drawContext, TVxBoolean* state) {
    return iWithArgument(drawContext, state, [&](EiDrawContextData* data) {
        *state = data->paneState;
        return kVxSuccess;
    });
}

VX_API TVxStatus VxDrawContext_SetClearImageMethod(TVxDrawContextObject drawContext,
                                                   TVxDrawContextClearImageMethod method) {
    return iWith<TVxStatus>(kVxFailure, drawContext, [&] {
        EiDrawContextData* data = iData(drawContext);
        data->clearImageMethod = method;
        // Flags the colour along with the method, and without comparing old and new, so a renderer
        // also picks the clear colour up again when the method is set.
        data->validationFlags |= kVxXDrawContextValidationClearMethod | kVxXDrawContextValidationClearColor;
        return kVxSuccess;
    });
}

VX_API TVxStatus VxDrawContext_GetClearImageMethod(TVxDrawContextObject drawContext,
                                                   TVxDrawContextClearImageMethod* method) {
    return iWithArgument(drawContext, method, [&](EiDrawContextData* data) {
        *method = data->clearImageMethod;
        return kVxSuccess;
    });
}

VX_API TVxStatus VxDrawContext_SetMask(TVxDrawContextObject drawContext, const Bitmap* mask) {
    return iWithArgument(drawContext, mask, [&](EiDrawContextData* data) {
        EiBitmap_Empty(&data->mask);
        if (!EiBitmap_Copy(mask, &data->mask)) {
            return kVxFailure;
        }
        // The surface kind counts this flag among those that rebuild its region. The mask's on/off
        // state is separate and is not changed here.
        data->validationFlags |= kVxXDrawContextValidationMask;
        return kVxSuccess;
    });
}

VX_API TVxStatus VxDrawContext_GetMask(TVxDrawContextObject drawContext, Bitmap* mask) {
    return iWithArgument(drawContext, mask,
                         [&](EiDrawContextData* data) { return EiBitmap_Copy(&data->mask, mask); });
}

VX_API TVxStatus VxDrawContext_SetMaskState(TVxDrawContextObject drawContext, TVxBoolean state) {
    return iWith<TVxStatus>(kVxFailure, drawContext, [&] {
        EiDrawContextData* data = iData(drawContext);
        data->maskState = state;
        // Raised in both directions, on and off; the stored mask is kept, so it can be switched
        // back on without being set again.
        data->validationFlags |= kVxXDrawContextValidationMask;
        return kVxSuccess;
    });
}

VX_API TVxStatus VxDrawContext_GetMaskState(TVxDrawContextObject drawContext, TVxBoolean* state) {
    return iWithArgument(drawContext, state, [&](EiDrawContextData* data) {
        *state = data->maskState;
        return kVxSuccess;
    });
}

VX_API TVxStatus VxDrawContext_SetDoubleBufferState(TVxDrawContextObject drawContext, TVxBoolean state) {
    return iWith<TVxStatus>(kVxFailure, drawContext, [&] {
        iSetDoubleBufferState(drawContext, state);
        return kVxSuccess;
    });
}

VX_API TVxStatus VxDrawContext_GetDoubleBufferState(TVxDrawContextObject drawContext, TVxBoolean* state) {
    return iWithArgument(drawContext, state, [&](EiDrawContextData* data) {
        *state = data->doubleBufferState;
        return kVxSuccess;
    });
}

// Hands out the context's own list, which the caller must not free. With no region built yet, the
// caller's pointer is set to null and the call reports failure, without posting an error.
VX_API TVxStatus VxXDrawContext_GetDrawRegion(TVxDrawContextObject drawContext, TVxDrawRegion* region) {
    return iWithArgument(drawContext, region, [&](EiDrawContextData* data) {
        *region = data->regions;
        return data->regions != nullptr ? kVxSuccess : kVxFailure;
    });
}

// Reading leaves the flags as they are; a renderer that has acted on them clears them separately
// with VxXDrawContext_ClearValidationFlags.
VX_API TVxStatus VxXDrawContext_GetValidationFlags(TVxDrawContextObject drawContext,
                                                   TVxXDrawContextValidation* flags) {
    return iWithArgument(drawContext, flags, [&](EiDrawContextData* data) {
        *flags = data->validationFlags;
        return kVxSuccess;
    });
}

VX_API TVxStatus VxXDrawContext_ClearValidationFlags(TVxDrawContextObject drawContext) {
    return iWith<TVxStatus>(kVxFailure, drawContext,
                            [&] { return EiDrawContext_ClearValidationFlags(drawContext); });
}
