// Submit dispatch: every object submitted to a view reaches the loop
// renderer through its method record. State objects are recorded in the view
// state and handed to the renderer's submit method at once; before a camera,
// a light or a geometry the changed state goes to the update methods first.
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiSet.h"
#include "lib3d/view/EiView.h"

namespace {

// The running, uncancelled loop's record, or null: outside a loop after
// posting the operation's name, in a cancelled loop without a post (the
// caller then answers as if it had done its work).
const TVxRendererClassData* iLoop(Object* view, const char* name, bool* cancelled) {
    // The returned record pointer doubles as the go-ahead for the callers: null means stop, and
    // the cancelled flag then tells them whether to answer success or failure.
    const EiViewData* data = EiView_GetData(view);
    *cancelled = false;
    // Tested before the cancel flag, so a call outside a loop is an error even if the view still
    // has its cancelled mark set.
    if (!data->inLoop) {
        EiError_Post(kVxErrorViewNotInLoop, name);
        return nullptr;
    }
    if (data->cancelled) {
        *cancelled = true;
        return nullptr;
    }
    return data->loopMethods;
}

// The state objects: their slot first, then the renderer's submit method.
TVxStatus iSubmitState(Object* view, const char* name, TVxXRendererSubmitMethod TVxRendererClassData::*method,
                       ObjectClass* objectClass, Object* object, const void* data) {
    bool cancelled = false;
    const TVxRendererClassData* methods = iLoop(view, name, &cancelled);
    if (methods == nullptr) {
        // Cancellation counts as success so that scene code which stops at the first failure does
        // not mistake it for an error.
        return cancelled ? kVxSuccess : kVxFailure;
    }
    // A failure here returns before the renderer sees the object. In the other direction there is
    // no undo: if the renderer's method fails below, the slot keeps the new object.
    if (!EiView_SetState(view, objectClass, object, data)) {
        return kVxFailure;
    }
    // The member pointer selects one entry of the record, so a single body serves styles,
    // attribute sets, shaders and transforms.
    const TVxXRendererSubmitMethod submit = methods->*method;
    // A missing entry is not an error, because the state is already recorded in the view and can
    // still reach the renderer through the update methods.
    return submit != nullptr ? submit(view, EiView_GetLoopRendererPrivate(view), objectClass, object, data)
                             : kVxSuccess;
}

// Cameras and lights: nothing at all for a renderer without the method.
TVxStatus iSubmitDrawn(Object* view, const char* name, TVxXRendererSubmitMethod TVxRendererClassData::*method,
                       ObjectClass* objectClass, Object* object, const void* data) {
    bool cancelled = false;
    const TVxRendererClassData* methods = iLoop(view, name, &cancelled);
    if (methods == nullptr) {
        return cancelled ? kVxSuccess : kVxFailure;
    }
    // Looked up before the flush, so a renderer without this method leaves the changed state
    // pending for the next camera, light or geometry that is drawn.
    const TVxXRendererSubmitMethod submit = methods->*method;
    if (submit == nullptr) {
        return kVxSuccess;
    }
    // The flush must precede the submit call, otherwise the renderer would handle the object with
    // state from before the latest changes.
    if (!EiView_FlushDirtyState(view)) {
        return kVxFailure;
    }
    return submit(view, EiView_GetLoopRendererPrivate(view), objectClass, object, data);
}

} // namespace

TVxStatus EiView_SubmitObject(Object* view, Object* object) {
    bool cancelled = false;
    const TVxRendererClassData* methods = iLoop(view, "EiView_SubmitObject", &cancelled);
    if (methods == nullptr) {
        return cancelled ? kVxSuccess : kVxFailure;
    }
    // The entry is called without a null test, so a renderer's record must supply submitObject.
    // The object goes over without a class or data pointer, and no state is flushed here.
    return methods->submitObject(view, EiView_GetLoopRendererPrivate(view), object);
}

TVxStatus EiView_SubmitStyle(Object* view, ObjectClass* styleClass, Object* style, const void* data) {
    // The quoted name serves only as the text of the error posted outside a loop; the member
    // pointer is what routes the call.
    return iSubmitState(view, "EiView_SubmitStyle", &TVxRendererClassData::submitStyle, styleClass, style,
                        data);
}

TVxStatus EiView_SubmitAttributeSet(Object* view, ObjectClass* setClass, Object* set, const void* data) {
    return iSubmitState(view, "EiView_SubmitAttributeSet", &TVxRendererClassData::submitAttributeSet,
                        setClass, set, data);
}

TVxStatus EiView_SubmitShader(Object* view, ObjectClass* shaderClass, Object* shader, const void* data) {
    return iSubmitState(view, "EiView_SubmitShader", &TVxRendererClassData::submitShader, shaderClass, shader,
                        data);
}

TVxStatus EiView_SubmitTransform(Object* view, ObjectClass* transformClass, Object* transform,
                                 const void* data) {
    return iSubmitState(view, "EiView_SubmitTransform", &TVxRendererClassData::submitTransform,
                        transformClass, transform, data);
}

TVxStatus EiView_SubmitCamera(Object* view, ObjectClass* cameraClass, Object* camera, const void* data) {
    return iSubmitDrawn(view, "EiView_SubmitCamera", &TVxRendererClassData::submitCamera, cameraClass, camera,
                        data);
}

TVxStatus EiView_SubmitLight(Object* view, ObjectClass* lightClass, Object* light, const void* data) {
    return iSubmitDrawn(view, "EiView_SubmitLight", &TVxRendererClassData::submitLight, lightClass, light,
                        data);
}

TVxStatus EiView_SubmitGeometry(Object* view, ObjectClass* geometryClass, Object* geometry,
                                const void* data) {
    bool cancelled = false;
    const TVxRendererClassData* methods = iLoop(view, "EiView_SubmitGeometry", &cancelled);
    if (methods == nullptr) {
        return cancelled ? kVxSuccess : kVxFailure;
    }
    // Comes after the loop test, so a cancelled loop sends no updates. If an update fails, the
    // geometry is not submitted.
    if (!EiView_FlushDirtyState(view)) {
        return kVxFailure;
    }
    // Unlike cameras and lights, geometry has no optional path: submitGeometry must be present in
    // the record.
    return methods->submitGeometry(view, EiView_GetLoopRendererPrivate(view), geometryClass, geometry, data);
}

TVxStatus EiView_SubmitAttribute(Object* view, TVxAttributeType type, const void* data) {
    bool cancelled = false;
    // Only the loop test matters here, not the record. Running it first avoids building a set that
    // would have no use.
    if (iLoop(view, "EiView_SubmitAttribute", &cancelled) == nullptr) {
        return cancelled ? kVxSuccess : kVxFailure;
    }
    Object* set = EiAttributeSet_New();
    if (set == nullptr) {
        return kVxFailure;
    }
    // The attribute travels as a temporary one-element set through the ordinary object path, which
    // repeats the loop test. If the add fails, && skips the submission.
    const TVxStatus status =
        EiAttributeSet_Add(set, type, data) && EiView_SubmitObject(view, set) ? kVxSuccess : kVxFailure;
    // Reached on success and failure alike, so the reference made above is given up exactly once.
    EiObject_Dispose(set);
    return status;
}

TVxStatus EiView_BeginGroup(Object* view, Object* group, TVxGroupPosition* position, Object** object) {
    const EiViewData* data = EiView_GetData(view);
    // Tests the record directly instead of using iLoop, so the cancelled flag is not consulted and
    // group traversal still goes to the renderer. On failure both outputs are nulled, which leaves
    // the caller no stale position to follow.
    if (data->loopMethods == nullptr) {
        *position = nullptr;
        *object = nullptr;
        EiError_Post(kVxErrorViewNotInLoop, "EiView_BeginGroup");
        return kVxFailure;
    }
    return data->loopMethods->beginGroup(view, data->loopRendererData, group, position, object);
}

TVxStatus EiView_EndGroup(Object* view, Object* group, TVxGroupPosition* position, Object** object) {
    const EiViewData* data = EiView_GetData(view);
    if (data->loopMethods == nullptr) {
        *position = nullptr;
        *object = nullptr;
        EiError_Post(kVxErrorViewNotInLoop, "EiView_EndGroup");
        return kVxFailure;
    }
    return data->loopMethods->endGroup(view, data->loopRendererData, group, position, object);
}

TVxBoolean EiView_IsBoundingBoxVisible(Object* view, const BoundingBox* box) {
    bool cancelled = false;
    const TVxRendererClassData* methods = iLoop(view, "EiView_IsBoundingBoxVisible", &cancelled);
    if (methods == nullptr) {
        // False covers both a cancelled loop and a call outside one, so the cancelled flag goes
        // unread; only the second case posts an error.
        return kVxFalse;
    }
    return methods->isBoundingBoxVisible(view, EiView_GetLoopRendererPrivate(view), box);
}

// ---------------------------------------------------------------------------
// Push and pop

TVxStatus EiView_PushState(Object* view) {
    bool cancelled = false;
    const TVxRendererClassData* methods = iLoop(view, "EiView_PushState", &cancelled);
    if (methods == nullptr) {
        return cancelled ? kVxSuccess : kVxFailure;
    }
    if (!EiViewState_Push(view)) {
        return kVxFailure;
    }
    // The view's stack is pushed first, so the renderer's method already runs at the new depth. A
    // null entry counts as success.
    if (methods->push != nullptr && methods->push(view, EiView_GetLoopRendererPrivate(view)) != kVxSuccess) {
        // Takes back the view's push when the renderer refuses, keeping both at the same depth.
        EiViewState_Pop(view);
        return kVxFailure;
    }
    return kVxSuccess;
}

TVxStatus EiView_PopState(Object* view) {
    bool cancelled = false;
    const TVxRendererClassData* methods = iLoop(view, "EiView_PopState", &cancelled);
    if (methods == nullptr) {
        return cancelled ? kVxSuccess : kVxFailure;
    }
    // The bottom entry must stay. At depth 2 a pop leaves 1; at depth 1 it is refused before
    // either side changes.
    if (EiViewState_GetDepth(view) < 2) {
        EiError_Post(kVxErrorStackUnderflow, "Popped once to many times.");
        return kVxFailure;
    }
    // The reverse of the push order: the renderer pops while the view still holds the inner state.
    // Its result is not read, so the view pops regardless.
    if (methods->pop != nullptr) {
        methods->pop(view, EiView_GetLoopRendererPrivate(view));
    }
    EiViewState_Pop(view);
    return kVxSuccess;
}

// ---------------------------------------------------------------------------
// Renderer updates that the transform and attribute-set states send

TVxUns32 EiView_GetMatrixUpdateMask(Object* view) {
    const TVxRendererClassData* methods = EiView_GetLoopMethods(view);
    // Without a loop record the mask is 0, meaning no matrix is asked for.
    return methods != nullptr ? methods->matrixUpdateMask : 0;
}

TVxStatus EiView_UpdateMatrix(Object* view, TVxUns32 index, const Matrix4x4* matrix) {
    const TVxRendererClassData* methods = EiView_GetLoopMethods(view);
    // The order matters: the index is checked before it is used on the table. An index equal to
    // kVxMatrixIndexCount already counts as nothing to do and answers success.
    if (methods == nullptr || index >= kVxMatrixIndexCount || methods->matrixUpdateTable[index] == nullptr) {
        return kVxSuccess;
    }
    return methods->matrixUpdateTable[index](view, EiView_GetLoopRendererPrivate(view), matrix);
}

const TVxUns32* EiView_GetAttributeUpdateMask(Object* view, TVxUns32* count) {
    const TVxRendererClassData* methods = EiView_GetLoopMethods(view);
    *count = methods != nullptr ? methods->attributeUpdateBitCount : 0;
    // Pointer and count come from the same record, or are null and 0 together, so a walk bounded
    // by the count does not touch a null pointer. The bits belong to the renderer; the caller only
    // reads them.
    return methods != nullptr ? methods->attributeUpdateBits : nullptr;
}

TVxStatus EiView_UpdateAttribute(Object* view, TVxUns32 slot, const void* value) {
    const TVxRendererClassData* methods = EiView_GetLoopMethods(view);
    if (methods == nullptr || methods->attributeUpdateTable == nullptr) {
        return kVxSuccess;
    }
    // The table holds untyped entries, so whatever is stored in it must really be a
    // TVxXRendererUpdateMethod; the cast cannot check that.
    auto update =
        reinterpret_cast<TVxXRendererUpdateMethod>(EiIndexTable_Get(methods->attributeUpdateTable, slot));
    // A slot without an entry is one the renderer does not follow, and answers success.
    return update != nullptr ? update(view, EiView_GetLoopRendererPrivate(view), value) : kVxSuccess;
}

TVxBoolean EiView_RendererSupportsGeometry(Object* view, ObjectClass* geometryClass) {
    const TVxRendererClassData* methods = EiView_GetLoopMethods(view);
    if (methods == nullptr || geometryClass == nullptr) {
        return kVxFalse;
    }
    // Support is decided by whether a method is found for the class; nothing is submitted or
    // flushed.
    return EiRendererClass_GetGeometryMethod(methods, geometryClass) != nullptr ? kVxTrue : kVxFalse;
}
