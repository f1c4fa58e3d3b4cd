// The view: its record, the loop (start, passes, end, cancel), idle and
// progress callbacks, flush, sync and end of frame, and the camera matrices
// it keeps between loops.
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/EiSceneLeaf.h"
#include "lib3d/core/EiSet.h"
#include "lib3d/core/math/EiMath.h"
#include "lib3d/view/EiDrawContext.h"
#include "lib3d/view/EiView.h"

namespace {

// Drives a view's frames between a renderer and a draw context. EiView_StartRendering takes the
// draw context and EiView_StartLoop begins the frame and its first pass; EiView_EndRendering goes
// through EiView_End, which starts another pass or leaves the loop. The flags inLoop, cancelled
// and framePending decide which calls are accepted, and framePending can outlive the loop until
// EiView_Sync or EiView_EndFrame clears it. The camera and light group are held separately for the
// passes, so setting new ones does not disturb a running loop.
ObjectClass* gViewClass = nullptr;

EiViewData* iData(Object* view) {
    return static_cast<EiViewData*>(EiObject_GetPrivate(view, gViewClass));
}

// Replaces a held reference with a new one on object (or null).
void iHold(Object** held, Object* object) {
    // The new reference is taken before the old one is disposed, so setting the object that is
    // already held cannot drop its last reference.
    Object* previous = *held;
    *held = EiShared_ShareOrNull(object);
    if (previous != nullptr) {
        EiObject_Dispose(previous);
    }
}

// Drops only the loop's references; the camera and light group set on the view stay for the next
// loop. Afterwards a matrix whose valid bit is set can still be read, but a missing one can no
// longer be computed.
void iReleasePassObjects(EiViewData* data) {
    EiObject_DisposeAndClear(&data->cameraRecord->passCamera);
    EiObject_DisposeAndClear(&data->cameraRecord->passLightGroup);
}

// Ends the loop: the renderer's reference goes to *renderer when given.
void iLeaveLoop(EiViewData* data, Object** renderer) {
    data->inLoop = kVxFalse;
    // The fields are cleared before the reference is given up, since the methods and leaf data are
    // only sure to last as long as the renderer.
    Object* loopRenderer = data->loopRenderer;
    data->loopRenderer = nullptr;
    data->loopMethods = nullptr;
    data->loopRendererData = nullptr;
    // Ownership moves to the caller without a new reference, so the caller must dispose it, as
    // EiView_EndRendering does.
    if (renderer != nullptr) {
        *renderer = loopRenderer;
    } else if (loopRenderer != nullptr) {
        EiObject_Dispose(loopRenderer);
    }
}

// The start of every pass: a fresh state level, the default attribute set,
// the pass camera in the first pass, the dirty state, then 'rdst'.
TVxStatus iStartPass(Object* view) {
    EiViewData* data = iData(view);
    // Levels left by an earlier pass are thrown away first. The level pushed next is the one
    // EiView_End pops, and the default attributes are submitted into it.
    EiViewState_Reset(view);
    if (!EiViewState_Push(view)) {
        data->inLoop = kVxFalse;
        return kVxFailure;
    }
    EiViewCameraRecord* record = data->cameraRecord;
    bool ok = data->defaultAttributeSet == nullptr || EiView_SubmitObject(view, data->defaultAttributeSet);
    // Later passes reuse the objects taken here, so one frame keeps the same camera and lights
    // even if the view's settings change between passes.
    if (ok && data->passCount == 0) {
        iHold(&record->passCamera, record->camera);
        iHold(&record->passLightGroup, record->lightGroup);
        if (record->passCamera != nullptr) {
            const TVxUns32 editIndex = EiShared_GetData(record->passCamera)->editIndex;
            // Matrices computed in earlier loops stay in use while the edit index is the same; a
            // different index clears all the valid bits at once.
            if (editIndex != record->cameraEditIndex) {
                record->cameraEditIndex = editIndex;
                record->matrixValid = 0;
            }
        }
    }
    // The flush comes first, and startPass is skipped if anything before it failed. The pass
    // camera and light group may be null here if none was set.
    ok = ok && EiView_FlushDirtyState(view) &&
         data->loopMethods->startPass(view, data->loopRendererData, record->passCamera,
                                      record->passLightGroup) == kVxSuccess;
    // The pop matches the push above. The loop renderer stays held, because both callers still
    // call its cancel method before they leave the loop.
    if (!ok) {
        EiViewState_Pop(view);
        iReleasePassObjects(data);
        data->inLoop = kVxFalse;
        return kVxFailure;
    }
    return kVxSuccess;
}

// A change of the view's settings first syncs a pending frame and is
// refused while a loop runs or a frame is still pending.
bool iMayChange(Object* view, const char* name) {
    EiViewData* data = iData(view);
    if (data->framePending && !EiView_Sync(view)) {
        return false;
    }
    // framePending is tested again because EiView_Sync returns success without ending the frame
    // while a loop runs. For an idle view with a pending frame, the sync clears the flag and the
    // change goes ahead.
    if (data->inLoop || data->framePending) {
        EiError_Post(kVxErrorViewChangedInLoop, name);
        return false;
    }
    return true;
}

// One of the camera matrices, computed from the pass camera when its bit is
// clear.
TVxStatus iCameraMatrix(Object* view, TVxUns32 bit, Matrix4x4 EiViewCameraRecord::*field,
                        TVxStatus (*compute)(Object*, Matrix4x4*), Matrix4x4* matrix) {
    // field is a pointer to a member, so one function serves several cached matrices; bit, field
    // and compute must belong to the same matrix.
    EiViewCameraRecord* record = iData(view)->cameraRecord;
    if (!(record->matrixValid & bit)) {
        // The camera matters only on a cache miss, so a matrix already computed can be read
        // between loops, when no pass camera is held.
        if (record->passCamera == nullptr) {
            EiError_Post(kVxErrorCameraNotSet, "Camera not set");
            return kVxFailure;
        }
        if (!compute(record->passCamera, &(record->*field))) {
            return kVxFailure;
        }
        // The bit is set only after compute succeeds, so a failed computation is tried again on
        // the next request.
        record->matrixValid |= bit;
    }
    // A null matrix just fills the cache.
    if (matrix != nullptr) {
        *matrix = record->*field;
    }
    return kVxSuccess;
}

// ---------------------------------------------------------------------------
// Class methods

TVxStatus iView_New(TVxObject view, void* privateData, const void* /*initData*/) {
    auto* data = static_cast<EiViewData*>(privateData);
    *data = EiViewData{};
    data->defaultAttributeSet = EiAttributeSet_NewDefault();
    if (data->defaultAttributeSet == nullptr) {
        return kVxFailure;
    }
    // The cleared block starts with no references and no valid matrix bits.
    auto* record = static_cast<EiViewCameraRecord*>(EiMem_AllocateClear(sizeof(EiViewCameraRecord)));
    if (record == nullptr || !EiViewState_New(view)) {
        EiMem_Free(record);
        EiObject_DisposeAndClear(&data->defaultAttributeSet);
        return kVxFailure;
    }
    // Stored only once everything has succeeded, so the failure path above never leaves the view
    // pointing at a freed record.
    data->cameraRecord = record;
    return kVxSuccess;
}

void iView_Delete(TVxObject view, void* privateData) {
    auto* data = static_cast<EiViewData*>(privateData);
    EiViewState_Delete(view);
    // A running loop is dropped without calling its renderer; its draw
    // context is let go, so that other views can use it.
    EiObject_DisposeAndClear(&data->loopRenderer);
    // Must come before the draw context is disposed below, while the view still holds its
    // reference.
    if (data->drawContext != nullptr) {
        EiDrawContext_Cancel(data->drawContext, view);
    }
    if (EiViewCameraRecord* record = data->cameraRecord) {
        EiObject_DisposeAndClear(&record->camera);
        EiObject_DisposeAndClear(&record->lightGroup);
        EiObject_DisposeAndClear(&record->passCamera);
        EiObject_DisposeAndClear(&record->passLightGroup);
        EiMem_Free(record);
        data->cameraRecord = nullptr;
    }
    EiObject_DisposeAndClear(&data->drawContext);
    EiObject_DisposeAndClear(&data->renderer);
    EiObject_DisposeAndClear(&data->defaultAttributeSet);
}

void iView_Unregister(TVxObjectClass, void*) {
    EiViewState_ExitSlots();
    gViewClass = nullptr;
}

TVxFunctionPointer iView_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iView_New);
    case kVxXMethodTypeObjectDelete:
        return EiMethod_From(&iView_Delete);
    case kVxXMethodTypeObjectClassUnregister:
        return EiMethod_From(&iView_Unregister);
    default:
        return nullptr;
    }
}

} // namespace

TVxStatus EiView_RegisterClass() {
    gViewClass = EiObjectHierarchy_RegisterClassByType(0, kVxObjectTypeView, "View", iView_MetaHandler,
                                                       nullptr, 0, sizeof(EiViewData));
    // Both steps must succeed; the state slots are set up on the new class, and iView_Unregister
    // takes them down again.
    return gViewClass != nullptr && EiViewState_InitSlots(gViewClass) ? kVxSuccess : kVxFailure;
}

ObjectClass* EiView_GetClass() {
    return gViewClass;
}

EiViewData* EiView_GetData(Object* view) {
    return iData(view);
}

TVxBoolean EiView_Check(Object* view) {
    return EiObject_CheckView(view);
}

// ---------------------------------------------------------------------------
// Loops

TVxStatus EiView_StartLoop(Object* view, Object* renderer) {
    EiViewData* data = iData(view);
    // A loop started inside a running one would drop it without its end,
    // leaving its draw context taken.
    if (data->inLoop && !data->cancelled) {
        EiError_Post(kVxErrorViewChangedInLoop, "EiView_StartLoop");
        return kVxFailure;
    }
    // The renderer was already told of the cancel by EiView_Cancel, so only the view's own
    // leftovers are cleared here, as EiView_End would have done.
    if (data->cancelled) {
        // A loop that was cancelled and never ended.
        EiObject_DisposeAndClear(&data->loopRenderer);
        EiViewState_Reset(view);
        iReleasePassObjects(data);
        data->inLoop = kVxFalse;
        data->cancelled = kVxFalse;
        data->loopMethods = nullptr;
        data->loopRendererData = nullptr;
    }
    data->passCount = 0;
    // The reference keeps the renderer alive for the whole loop, which the methods and leaf data
    // fetched below rely on. The renderer may differ from the one set on the view.
    iHold(&data->loopRenderer, renderer);
    data->loopMethods = EiRendererClass_GetData(renderer->theClass);
    data->loopRendererData = EiRenderer_GetLeafData(renderer);
    // Set before startFrame, so that a call to EiView_Cancel or EiView_IdleProgress from inside it
    // is not refused as outside a loop.
    data->inLoop = kVxTrue;
    data->progressPhase = kEiProgressNone;
    if (data->loopMethods->startFrame(view, data->loopRendererData, data->drawContext) == kVxSuccess) {
        if (iStartPass(view)) {
            return kVxSuccess;
        }
        // The renderer's cancel is called only when its startFrame succeeded; a failed startFrame
        // goes straight to leaving the loop.
        data->loopMethods->cancel(view, data->loopRendererData);
        if (data->drawContext != nullptr) {
            EiDrawContext_Cancel(data->drawContext, view);
        }
    }
    iLeaveLoop(data, nullptr);
    return kVxFailure;
}

// On kVxViewStatusRetraverse the loop is still running and the caller must submit the scene again
// and call this once more. On the other results of a running loop it is over, and the renderer's
// reference goes out. Outside a loop *renderer is not written, so the caller should set it to null
// first.
TVxViewStatus EiView_End(Object* view, Object** renderer) {
    EiViewData* data = iData(view);
    if (!data->inLoop) {
        EiError_Post(kVxErrorViewNotInLoop, "EiView_End");
        return kVxViewStatusError;
    }
    TVxViewStatus status;
    // A cancelled loop never reaches endPass and does not mark a frame as pending.
    if (data->cancelled) {
        EiViewState_Reset(view);
        iReleasePassObjects(data);
        data->cancelled = kVxFalse;
        status = kVxViewStatusCancelled;
    } else {
        // Raised before endPass, so a call to EiView_EndFrame from inside it finds a frame to end.
        data->framePending = kVxTrue;
        status = data->loopMethods->endPass(view, data->loopRendererData);
        // A retraverse keeps the pass objects, because iStartPass takes them only when passCount
        // is 0.
        if (status != kVxViewStatusRetraverse) {
            iReleasePassObjects(data);
        }
        // Popped only after endPass, which still runs with the state of the pass in place.
        EiViewState_Pop(view);
        if (status == kVxViewStatusRetraverse) {
            ++data->passCount;
            if (iStartPass(view)) {
                if (renderer != nullptr) {
                    *renderer = nullptr;
                }
                return kVxViewStatusRetraverse;
            }
            // iStartPass has already undone its own work; the renderer still has to be told that
            // the frame is dropped.
            data->loopMethods->cancel(view, data->loopRendererData);
            status = kVxViewStatusError;
        } else if (status == kVxViewStatusDone && data->loopMethods->sync == nullptr &&
                   !EiView_EndFrame(view)) {
            // A renderer without a sync method has its frame ended at once, and this is the result
            // if that fails. With a sync method the frame stays pending until EiView_Sync.
            status = kVxViewStatusError;
        }
    }
    // Comes after EiView_EndFrame, which compares the loop renderer with the view's own to choose
    // how the frame ends.
    iLeaveLoop(data, renderer);
    return status;
}

TVxStatus EiView_StartRendering(Object* view) {
    EiViewData* data = iData(view);
    if (data->renderer == nullptr) {
        EiError_Post(kVxErrorRendererMissing, "VxView_StartRendering");
        return kVxFailure;
    }
    if (data->drawContext == nullptr) {
        EiError_Post(kVxErrorDrawContextMissing, "VxView_StartRendering");
        return kVxFailure;
    }
    // The draw context is taken before the renderer starts, and its status is returned unchanged
    // if it cannot be.
    const TVxStatus started = EiDrawContext_Start(data->drawContext, view);
    if (started != kVxSuccess) {
        return started;
    }
    if (!EiView_StartLoop(view, data->renderer)) {
        // A failed frame start must not leave the draw context taken.
        EiDrawContext_Release(data->drawContext, view);
        return kVxFailure;
    }
    return kVxSuccess;
}

// Callers repeat their submissions for as long as this returns kVxViewStatusRetraverse; the draw
// context stays taken in between.
TVxViewStatus EiView_EndRendering(Object* view) {
    EiViewData* data = iData(view);
    Object* renderer = nullptr;
    TVxViewStatus status = EiView_End(view, &renderer);
    if (status == kVxViewStatusDone && data->drawContext != nullptr &&
        !EiDrawContext_EndFrame(data->drawContext, view)) {
        status = kVxViewStatusError;
    }
    // Errors, including a failed EiDrawContext_EndFrame, give the draw context back. A cancelled
    // loop needs nothing here, as EiView_Cancel has already let it go.
    if (status == kVxViewStatusError && data->drawContext != nullptr) {
        EiDrawContext_Release(data->drawContext, view);
    }
    // Disposed last, so the renderer outlives the draw context's end of frame.
    if (renderer != nullptr) {
        EiObject_Dispose(renderer);
    }
    return status;
}

TVxStatus EiView_Cancel(Object* view) {
    EiViewData* data = iData(view);
    if (!data->inLoop) {
        EiError_Post(kVxErrorViewNotInLoop, "EiView_Cancel");
        return kVxFailure;
    }
    if (data->cancelled) {
        return kVxSuccess;
    }
    // Set before the renderer is called, so a nested cancel returns early and the renderer hears
    // of it once. inLoop stays set, and EiView_End must still be called to finish the loop.
    data->cancelled = kVxTrue;
    data->loopMethods->cancel(view, data->loopRendererData);
    return data->drawContext != nullptr ? EiDrawContext_Cancel(data->drawContext, view) : kVxSuccess;
}

TVxStatus EiView_IdleProgress(Object* view, TVxUns32 current, TVxUns32 completed) {
    EiViewData* data = iData(view);
    if (data->cancelled) {
        return kVxSuccess;
    }
    // A pending frame counts too, since a renderer with a sync method may still have work left
    // after the loop ends.
    if (!data->inLoop && !data->framePending) {
        EiError_Post(kVxErrorViewNotInLoop, "VxView_IdleProgress");
        return kVxFailure;
    }
    // A progress method takes the place of the idle method; the idle method is called only when no
    // progress method is set.
    if (data->progressMethod != nullptr) {
        // Keeps the fraction sensible: 5 of 3 becomes 5 of 5, and 0 of 0 becomes 0 of 1, so the
        // method never gets a total of zero.
        if (completed < current) {
            completed = current;
        }
        if (completed == 0) {
            completed = 1;
        }
        const auto report = [&](TVxUns32 value) {
            // A zero return from the method asks for a cancel.
            if (data->progressMethod(view, data->progressData, value, completed) == 0) {
                EiView_Cancel(view);
                return false;
            }
            return true;
        };
        if (data->progressPhase == kEiProgressNone) {
            // The first report of a loop always begins at zero: 3 of 10 calls the method with 0
            // and then 3, while 0 of 10 calls it once. If the zero report cancels, the second is
            // skipped.
            if ((current == 0 || report(0)) && report(current)) {
                data->progressPhase = kEiProgressReporting;
            }
        } else if (data->progressPhase == kEiProgressReporting && current != 0) {
            // Reaching the total ends the reports until the next loop starts or a new progress
            // method is set. A current of 0 in this phase is not reported.
            if (report(current) && current == completed) {
                data->progressPhase = kEiProgressDone;
            }
        }
    } else if (data->idleMethod != nullptr && data->idleMethod(view, data->idleData) == 0) {
        EiView_Cancel(view);
    }
    return data->cancelled ? kVxFailure : kVxSuccess;
}

TVxStatus EiView_Flush(Object* view) {
    EiViewData* data = iData(view);
    if (!data->inLoop) {
        EiError_Post(kVxErrorViewNotInLoop, "VxView_Flush");
        return kVxFailure;
    }
    if (data->cancelled) {
        return kVxSuccess;
    }
    if (data->drawContext == nullptr) {
        EiError_Post(kVxErrorDrawContextMissing, "VxView_Flush: No Draw Context");
        return kVxFailure;
    }
    const TVxXRendererFlushFrameMethod flush = data->loopMethods->flushFrame;
    // flushFrame is optional. When present it runs before the draw context's flush, and its
    // failure keeps the draw context from being flushed.
    if (flush != nullptr && !flush(view, data->loopRendererData, data->drawContext)) {
        return kVxFailure;
    }
    return EiDrawContext_Flush(data->drawContext);
}

TVxStatus EiView_Sync(Object* view) {
    EiViewData* data = iData(view);
    if (data->renderer == nullptr) {
        EiError_Post(kVxErrorRendererMissing, "VxView_Sync: No Renderer");
        return kVxFailure;
    }
    if (data->drawContext == nullptr) {
        EiError_Post(kVxErrorDrawContextMissing, "VxView_Sync: No Draw Context");
        return kVxFailure;
    }
    // Only a warning: the call succeeds but a pending frame stays pending, so success alone does
    // not prove that the frame has ended.
    if (data->inLoop) {
        EiWarning_Post(kVxWarningViewInUse, "VxView_Sync - View is in use");
        return kVxSuccess;
    }
    if (!data->framePending) {
        return kVxSuccess;
    }
    // The methods come from the view's own renderer, because loopMethods was cleared when the loop
    // ended.
    const TVxRendererClassData* methods = EiRendererClass_GetData(data->renderer->theClass);
    if (methods->sync != nullptr &&
        !methods->sync(view, EiRenderer_GetLeafData(data->renderer), data->drawContext)) {
        return kVxFailure;
    }
    return EiView_EndFrame(view);
}

TVxStatus EiView_EndFrame(Object* view) {
    EiViewData* data = iData(view);
    // Set when EiView_End calls this, and null when EiView_Sync does, as the loop is over by then.
    Object* loop = data->loopRenderer;
    if (loop == nullptr && data->renderer == nullptr) {
        EiError_Post(kVxErrorRendererMissing, "VxXView_EndFrame: No Renderer");
        return kVxFailure;
    }
    if (loop != nullptr && loop != data->renderer) {
        // A loop of another kind ends its frame without the draw context.
        data->framePending = kVxFalse;
        return kVxSuccess;
    }
    Object* renderer = loop != nullptr ? loop : data->renderer;
    // The draw context is synced only for a renderer without a sync method. If that fails,
    // framePending stays set and a later EiView_Sync can try again. With no frame pending the
    // end-frame method is not called.
    if (data->framePending) {
        if (EiRendererClass_GetData(renderer->theClass)->sync == nullptr && data->drawContext != nullptr &&
            !EiDrawContext_Sync(data->drawContext)) {
            return kVxFailure;
        }
        if (data->endFrameMethod != nullptr) {
            data->endFrameMethod(view, data->endFrameData);
        }
    }
    data->framePending = kVxFalse;
    return kVxSuccess;
}

// Borrowed, not a new reference, and null once the loop has been left.
Object* EiView_GetLoopRenderer(Object* view) {
    return iData(view)->loopRenderer;
}

void* EiView_GetLoopRendererPrivate(Object* view) {
    return iData(view)->loopRendererData;
}

const TVxRendererClassData* EiView_GetLoopMethods(Object* view) {
    return view != nullptr ? iData(view)->loopMethods : nullptr;
}

// ---------------------------------------------------------------------------
// Settings

TVxStatus EiView_SetRenderer(Object* view, Object* renderer) {
    if (!iMayChange(view, "EiView_SetRenderer")) {
        return kVxFailure;
    }
    EiViewData* data = iData(view);
    if (renderer != nullptr) {
        // Done before anything changes, so a failure leaves the old renderer in place.
        if (data->drawContext != nullptr && EiDrawContext_Invalidate(data->drawContext) != kVxSuccess) {
            return kVxFailure;
        }
        EiRenderer_SetView(renderer, view);
    }
    iHold(&data->renderer, renderer);
    return kVxSuccess;
}

TVxStatus EiView_SetRendererByType(Object* view, TVxObjectType type) {
    EiViewData* data = iData(view);
    // Asking for the type already in use succeeds even during a loop, because nothing is replaced.
    if (data->renderer != nullptr && EiRenderer_GetType(data->renderer) == type) {
        return kVxSuccess;
    }
    Object* renderer = EiRenderer_NewFromType(type);
    if (renderer == nullptr) {
        return kVxFailure;
    }
    const TVxStatus status = EiView_SetRenderer(view, renderer);
    // Drops the reference from creation. On success the view holds its own; on failure this lets
    // the unused renderer go.
    EiObject_Dispose(renderer);
    return status;
}

TVxStatus EiView_SetDrawContext(Object* view, Object* drawContext) {
    if (!iMayChange(view, "EiView_SetDrawContext")) {
        return kVxFailure;
    }
    EiViewData* data = iData(view);
    if (drawContext == data->drawContext) {
        return kVxSuccess;
    }
    iHold(&data->drawContext, drawContext);
    // Invalidation is needed only once both a context and a renderer are set, so whichever of the
    // two arrives second triggers it.
    if (drawContext != nullptr && data->renderer != nullptr &&
        EiDrawContext_Invalidate(drawContext) != kVxSuccess) {
        return kVxFailure;
    }
    return kVxSuccess;
}

TVxStatus EiView_SetIdleMethod(Object* view, TVxViewIdleMethod method, const void* idleData) {
    if (!iMayChange(view, "VxView_SetIdleMethod")) {
        return kVxFailure;
    }
    iData(view)->idleMethod = method;
    // Kept as a plain pointer, so the data must stay valid for as long as the method is set.
    iData(view)->idleData = idleData;
    return kVxSuccess;
}

TVxStatus EiView_SetIdleProgressMethod(Object* view, TVxViewIdleProgressMethod method, const void* idleData) {
    if (!iMayChange(view, "VxView_SetIdleProgressMethod")) {
        return kVxFailure;
    }
    EiViewData* data = iData(view);
    data->progressMethod = method;
    data->progressData = idleData;
    // A new method starts over, so its first report begins at zero even if the old one had
    // finished.
    data->progressPhase = kEiProgressNone;
    return kVxSuccess;
}

TVxStatus EiView_SetEndFrameMethod(Object* view, TVxViewEndFrameMethod method, void* endFrameData) {
    if (!iMayChange(view, "VxView_SetEndFrameMethod")) {
        return kVxFailure;
    }
    iData(view)->endFrameMethod = method;
    iData(view)->endFrameData = endFrameData;
    return kVxSuccess;
}

TVxStatus EiView_SetCamera(Object* view, Object* camera) {
    // Allowed during a loop, unlike the renderer: running passes use passCamera, and the new
    // camera is picked up by the first pass of the next loop.
    iHold(&iData(view)->cameraRecord->camera, camera);
    return kVxSuccess;
}

TVxStatus EiView_SetLightGroup(Object* view, Object* lightGroup) {
    iHold(&iData(view)->cameraRecord->lightGroup, lightGroup);
    return kVxSuccess;
}

TVxStatus EiView_SetDefaultAttributeSet(Object* view, Object* set) {
    // iStartPass reads this at every pass, so a set changed during a loop applies from the next
    // pass. Null means that no defaults are submitted.
    iHold(&iData(view)->defaultAttributeSet, set);
    return kVxSuccess;
}

// Hands out a new reference, or null if there is no renderer; the caller must dispose it. The
// getters below work the same way.
TVxStatus EiView_GetRenderer(Object* view, Object** renderer) {
    *renderer = EiShared_ShareOrNull(iData(view)->renderer);
    return kVxSuccess;
}

TVxStatus EiView_GetDrawContext(Object* view, Object** drawContext) {
    *drawContext = EiShared_ShareOrNull(iData(view)->drawContext);
    return kVxSuccess;
}

TVxStatus EiView_GetCamera(Object* view, Object** camera) {
    *camera = EiShared_ShareOrNull(iData(view)->cameraRecord->camera);
    return kVxSuccess;
}

TVxStatus EiView_GetLightGroup(Object* view, Object** lightGroup) {
    *lightGroup = EiShared_ShareOrNull(iData(view)->cameraRecord->lightGroup);
    return kVxSuccess;
}

TVxStatus EiView_GetDefaultAttributeSet(Object* view, Object** set) {
    *set = EiShared_ShareOrNull(iData(view)->defaultAttributeSet);
    return kVxSuccess;
}

// ---------------------------------------------------------------------------
// Camera matrices

TVxUns32 EiView_GetCameraEditIndex(Object* view) {
    // This is the index recorded at a loop's first pass, so edits made to the camera since then do
    // not show.
    return iData(view)->cameraRecord->cameraEditIndex;
}

TVxStatus EiView_GetWorldToCamera(Object* view, Matrix4x4* matrix) {
    return iCameraMatrix(view, kEiViewMatrixWorldToCamera, &EiViewCameraRecord::worldToCamera,
                         EiCamera_GetWorldToView, matrix);
}

TVxStatus EiView_GetWorldToFrustum(Object* view, Matrix4x4* matrix) {
    return iCameraMatrix(view, kEiViewMatrixWorldToFrustum, &EiViewCameraRecord::worldToFrustum,
                         EiCamera_GetWorldToFrustum, matrix);
}

TVxStatus EiView_GetFrustumToWorld(Object* view, Matrix4x4* matrix) {
    EiViewCameraRecord* record = iData(view)->cameraRecord;
    if (!(record->matrixValid & kEiViewMatrixFrustumToWorld)) {
        Matrix4x4 worldToFrustum;
        // Inverts the cached world-to-frustum matrix. Both bits are cleared together when the
        // camera changes, so the inverse cannot outlast its source. If the inversion fails, the
        // bit stays clear.
        if (!EiView_GetWorldToFrustum(view, &worldToFrustum) ||
            EiMatrix4x4_Invert(&worldToFrustum, &record->frustumToWorld) == nullptr) {
            return kVxFailure;
        }
        record->matrixValid |= kEiViewMatrixFrustumToWorld;
    }
    if (matrix != nullptr) {
        *matrix = record->frustumToWorld;
    }
    return kVxSuccess;
}

TVxStatus EiView_GetFrustumToWindow(Object* view, Matrix4x4* matrix) {
    Object* drawContext = iData(view)->drawContext;
    if (drawContext == nullptr) {
        EiError_Post(kVxErrorDrawContextMissing,
                     "Can't get frustum to window matrixwhen no draw context is present.");
        return kVxFailure;
    }
    // Asked of the draw context on each call and not cached here, since matrixValid follows only
    // the camera's edits.
    return EiDrawContext_GetFrustumToWindow(drawContext, matrix);
}
