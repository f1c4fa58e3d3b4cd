// The exported view functions: the entry guard and the check of the view
// handle, then the internal operation.
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiObject.h"
#include "lib3d/core/EiSceneLeaf.h"
#include "lib3d/core/EiSet.h"
#include "lib3d/core/EiStyle.h"
#include "lib3d/view/EiView.h"

namespace {

// Runs body only when the library guard is up and the handle is a live view; otherwise the
// caller's own failure value comes back and body is never called. The guard is a local, so it
// stays in force until body has returned. Most exports here reach their EiView operation through
// this function, by way of iCall, iEnd, iGet or iSubmit.
template <typename R, typename F> R iWithView(R failure, Object* view, F body) {
    EiAPIGuard guard;
    // The guard is tested first, so the handle is not looked at when entry to the library was
    // refused.
    if (!guard || !EiView_Check(view)) {
        return failure;
    }
    return body();
}

// The plain form, for operations that answer with a TVxStatus: a refused guard or a bad view gives
// kVxFailure.
template <typename F> TVxStatus iCall(Object* view, F body) {
    return iWithView<TVxStatus>(kVxFailure, view, body);
}

// The calls that end a rendering or bounding loop answer with a TVxViewStatus, so a bad view must
// give kVxViewStatusError here, not the kVxFailure of the other type.
template <typename F> TVxViewStatus iEnd(Object* view, F body) {
    return iWithView<TVxViewStatus>(kVxViewStatusError, view, body);
}

// A getter: its out pointer must be there.
template <typename T, typename F> TVxStatus iGet(Object* view, T* out, F body) {
    // The view is checked before the out pointer. With a bad view and a null pointer together, the
    // call fails on the view and kVxErrorNullParameter is not posted from here.
    return iCall(view, [&]() -> TVxStatus {
        if (out == nullptr) {
            EiError_Post(kVxErrorNullParameter, nullptr);
            return kVxFailure;
        }
        return body();
    });
}

// A setter's object: null, or a live object of the family.
bool iOptional(Object* object, TVxObjectType type) {
    // Null passes without a type check and goes on to the EiView setter as a valid argument. An
    // object of the wrong type stops the call before the setter runs, so the view keeps what it
    // had.
    return object == nullptr || EiObject_CheckType(object, type);
}

// Submits of an object of a family.
TVxStatus iSubmit(Object* object, Object* view, TVxObjectType type) {
    // Exports take the object first and the view second, while EiView_SubmitObject takes them the
    // other way round; the swap happens here. The object's type is looked at only after the view
    // has passed.
    return iCall(view, [&] {
        return EiObject_CheckType(object, type) ? EiView_SubmitObject(view, object) : kVxFailure;
    });
}

} // namespace

// There is no view to check yet, so the guard is used directly. A refused guard gives null, as the
// return type is an object and not a status.
VX_API TVxViewObject VxView_New(void) {
    EiAPIGuard guard;
    return guard ? EiObjectHierarchy_NewObject(EiView_GetClass(), nullptr) : nullptr;
}

VX_API TVxStatus VxView_SetRendererByType(TVxViewObject view, TVxObjectType rendererType) {
    return iCall(view, [&] { return EiView_SetRendererByType(view, rendererType); });
}

VX_API TVxStatus VxView_SetRenderer(TVxViewObject view, TVxRendererObject renderer) {
    return iCall(view, [&] {
        return iOptional(renderer, kVxSharedTypeRenderer) ? EiView_SetRenderer(view, renderer) : kVxFailure;
    });
}

VX_API TVxStatus VxView_GetRenderer(TVxViewObject view, TVxRendererObject* renderer) {
    return iGet(view, renderer, [&] { return EiView_GetRenderer(view, renderer); });
}

VX_API TVxStatus VxView_SetDrawContext(TVxViewObject view, TVxDrawContextObject drawContext) {
    return iCall(view, [&] {
        return iOptional(drawContext, kVxSharedTypeDrawContext) ? EiView_SetDrawContext(view, drawContext)
                                                                : kVxFailure;
    });
}

// An object obtained this way carries a reference that the caller has to dispose of; iHints_New in
// ViewHints.cpp does so with the draw context it gets from the same EiView operation.
VX_API TVxStatus VxView_GetDrawContext(TVxViewObject view, TVxDrawContextObject* drawContext) {
    return iGet(view, drawContext, [&] { return EiView_GetDrawContext(view, drawContext); });
}

VX_API TVxStatus VxView_SetCamera(TVxViewObject view, TVxCameraObject camera) {
    return iCall(view, [&] {
        return iOptional(camera, kVxShapeTypeCamera) ? EiView_SetCamera(view, camera) : kVxFailure;
    });
}

VX_API TVxStatus VxView_GetCamera(TVxViewObject view, TVxCameraObject* camera) {
    return iGet(view, camera, [&] { return EiView_GetCamera(view, camera); });
}

// The check asks for the general group type. VxViewHints_SetLightGroup is narrower and accepts
// only kVxGroupTypeLight, so a group accepted here may be refused there.
VX_API TVxStatus VxView_SetLightGroup(TVxViewObject view, TVxGroupObject lightGroup) {
    return iCall(view, [&] {
        return iOptional(lightGroup, kVxShapeTypeGroup) ? EiView_SetLightGroup(view, lightGroup) : kVxFailure;
    });
}

VX_API TVxStatus VxView_GetLightGroup(TVxViewObject view, TVxGroupObject* lightGroup) {
    return iGet(view, lightGroup, [&] { return EiView_GetLightGroup(view, lightGroup); });
}

VX_API TVxStatus VxView_SetDefaultAttributeSet(TVxViewObject view, TVxAttributeSet attributeSet) {
    return iCall(view, [&] {
        return iOptional(attributeSet, kVxSetTypeAttribute)
                   ? EiView_SetDefaultAttributeSet(view, attributeSet)
                   : kVxFailure;
    });
}

VX_API TVxStatus VxView_GetDefaultAttributeSet(TVxViewObject view, TVxAttributeSet* attributeSet) {
    return iGet(view, attributeSet, [&] { return EiView_GetDefaultAttributeSet(view, attributeSet); });
}

// Neither the method nor its data pointer is checked here; both go on as given, null included. The
// same holds for the progress and end-of-frame methods below.
VX_API TVxStatus VxView_SetIdleMethod(TVxViewObject view, TVxViewIdleMethod idleMethod,
                                      const void* idleData) {
    return iCall(view, [&] { return EiView_SetIdleMethod(view, idleMethod, idleData); });
}

VX_API TVxStatus VxView_SetIdleProgressMethod(TVxViewObject view, TVxViewIdleProgressMethod idleMethod,
                                              const void* idleData) {
    return iCall(view, [&] { return EiView_SetIdleProgressMethod(view, idleMethod, idleData); });
}

VX_API TVxStatus VxView_SetEndFrameMethod(TVxViewObject view, TVxViewEndFrameMethod endFrame,
                                          void* endFrameData) {
    return iCall(view, [&] { return EiView_SetEndFrameMethod(view, endFrame, endFrameData); });
}

VX_API TVxStatus VxView_StartRendering(TVxViewObject view) {
    return iCall(view, [&] { return EiView_StartRendering(view); });
}

// Goes through iEnd, so a caller that loops on the returned view status gets the error status for
// a bad view, and not a number from another type.
VX_API TVxViewStatus VxView_EndRendering(TVxViewObject view) {
    return iEnd(view, [&] { return EiView_EndRendering(view); });
}

VX_API TVxStatus VxView_Cancel(TVxViewObject view) {
    return iCall(view, [&] { return EiView_Cancel(view); });
}

VX_API TVxStatus VxView_Flush(TVxViewObject view) {
    return iCall(view, [&] { return EiView_Flush(view); });
}

VX_API TVxStatus VxView_Sync(TVxViewObject view) {
    return iCall(view, [&] { return EiView_Sync(view); });
}

VX_API TVxStatus VxXView_IdleProgress(TVxViewObject view, TVxUns32 current, TVxUns32 completed) {
    // The guard is built with kExtension, which iWithView cannot do because it builds a plain one.
    // That is why the check of guard and view is written out here, in the same order.
    EiAPIGuard guard(EiAPIGuard::kExtension);
    if (!guard || !EiView_Check(view)) {
        return kVxFailure;
    }
    return EiView_IdleProgress(view, current, completed);
}

VX_API TVxStatus VxXView_EndFrame(TVxViewObject view) {
    return iCall(view, [&] { return EiView_EndFrame(view); });
}

VX_API TVxStatus VxView_StartBoundingBox(TVxViewObject view, TVxComputeBounds computeBounds) {
    return iCall(view, [&] { return EiView_StartBoundingBox(view, computeBounds); });
}

// Only the view is checked at this level; result goes on to EiView_EndBoundingBox as it came. The
// sphere version below works the same way.
VX_API TVxViewStatus VxView_EndBoundingBox(TVxViewObject view, BoundingBox* result) {
    return iEnd(view, [&] { return EiView_EndBoundingBox(view, result); });
}

VX_API TVxStatus VxView_StartBoundingSphere(TVxViewObject view, TVxComputeBounds computeBounds) {
    return iCall(view, [&] { return EiView_StartBoundingSphere(view, computeBounds); });
}

VX_API TVxViewStatus VxView_EndBoundingSphere(TVxViewObject view, BoundingSphere* result) {
    return iEnd(view, [&] { return EiView_EndBoundingSphere(view, result); });
}

VX_API TVxStatus VxView_GetWorldToFrustumMatrixState(TVxViewObject view, Matrix4x4* matrix) {
    return iCall(view, [&] { return EiView_GetWorldToFrustum(view, matrix); });
}

VX_API TVxStatus VxView_GetFrustumToWindowMatrixState(TVxViewObject view, Matrix4x4* matrix) {
    return iGet(view, matrix, [&] { return EiView_GetFrustumToWindow(view, matrix); });
}

VX_API TVxStatus VxView_GetLocalToWorldMatrixState(TVxViewObject view, Matrix4x4* matrix) {
    return iGet(view, matrix, [&] { return EiView_GetLocalToWorldMatrixState(view, matrix); });
}

// ---------------------------------------------------------------------------
// Submits, push and pop

VX_API TVxStatus VxObject_Submit(TVxObject object, TVxViewObject view) {
    // The widest type check of the submits: any shared object passes. The typed submits below call
    // the same helper and differ only in the family they demand, so a style given to
    // VxGeometry_Submit fails while it passes here.
    return iSubmit(object, view, kVxObjectTypeShared);
}

VX_API TVxStatus VxStyle_Submit(TVxStyleObject style, TVxViewObject view) {
    return iSubmit(style, view, kVxShapeTypeStyle);
}

VX_API TVxStatus VxShader_Submit(TVxShaderObject shader, TVxViewObject view) {
    return iSubmit(shader, view, kVxShapeTypeShader);
}

VX_API TVxStatus VxGeometry_Submit(TVxObject geometry, TVxViewObject view) {
    return iSubmit(geometry, view, kVxShapeTypeGeometry);
}

VX_API TVxStatus VxAttributeSet_Submit(TVxAttributeSet attributeSet, TVxViewObject view) {
    return iSubmit(attributeSet, view, kVxSetTypeAttribute);
}

// An attribute is a type number with a data pointer, not an object, so there is no family to check
// and iSubmit does not fit. Type and data go on unchecked.
VX_API TVxStatus VxAttribute_Submit(TVxAttributeType attributeType, const void* data, TVxViewObject view) {
    return iCall(view, [&] { return EiView_SubmitAttribute(view, attributeType, data); });
}

VX_API TVxStatus VxPush_Submit(TVxViewObject view) {
    return iCall(view, [&] { return EiView_PushState(view); });
}

VX_API TVxStatus VxPop_Submit(TVxViewObject view) {
    return iCall(view, [&] { return EiView_PopState(view); });
}

// Calls iWithView directly because the failure value has to be a TVxBoolean. A result of kVxFalse
// therefore means either that the box is not visible or that the view or box was unusable; only
// the null box posts an error from here.
VX_API TVxBoolean VxView_IsBoundingBoxVisible(TVxViewObject view, const BoundingBox* box) {
    return iWithView<TVxBoolean>(kVxFalse, view, [&]() -> TVxBoolean {
        if (box == nullptr) {
            EiError_Post(kVxErrorNullParameter, nullptr);
            return kVxFalse;
        }
        return EiView_IsBoundingBoxVisible(view, box);
    });
}

// ---------------------------------------------------------------------------
// State queries

#define VX_VIEW_STYLE_STATE(Name, Type)                                                                      \
    VX_API TVxStatus VxView_Get##Name##State(TVxViewObject view, Type* value) {                              \
        return iGet(view, value, [&] { return EiView_Get##Name##State(view, value); });                      \
    }

// Each line below makes one exported getter. BackfacingStyle, for example, gives
// VxView_GetBackfacingStyleState, which calls EiView_GetBackfacingStyleState through iGet with a
// TVxBackfacingStyle pointer. A new state needs one more line and an EiView function named to the
// same pattern.
VX_VIEW_STYLE_STATE(BackfacingStyle, TVxBackfacingStyle)
VX_VIEW_STYLE_STATE(InterpolationStyle, TVxInterpolationStyle)
VX_VIEW_STYLE_STATE(FillStyle, TVxFillStyle)
VX_VIEW_STYLE_STATE(HighlightStyle, TVxAttributeSet)
VX_VIEW_STYLE_STATE(SubdivisionStyle, SubdivisionStyleData)
VX_VIEW_STYLE_STATE(OrientationStyle, TVxOrientationStyle)
VX_VIEW_STYLE_STATE(ReceiveShadowsStyle, TVxBoolean)
VX_VIEW_STYLE_STATE(PickIDStyle, TVxUns32)
VX_VIEW_STYLE_STATE(PickPartsStyle, TVxPickParts)
VX_VIEW_STYLE_STATE(AntiAliasStyle, AntiAliasStyleData)

#undef VX_VIEW_STYLE_STATE

VX_API TVxStatus VxView_GetAttributeSetState(TVxViewObject view, TVxAttributeSet* attributeSet) {
    return iGet(view, attributeSet, [&] { return EiView_GetAttributeSetState(view, attributeSet); });
}

VX_API TVxStatus VxView_GetAttributeState(TVxViewObject view, TVxAttributeType attributeType, void* data) {
    // The data pointer has no type, so iGet can check only that it is not null. The caller must
    // supply room for a value of the given attribute type.
    return iGet(view, data, [&] { return EiView_GetAttributeState(view, attributeType, data); });
}
