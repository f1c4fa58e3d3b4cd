// The view services of EiSceneSeams.h, answered by the recording view.
#include "tests/lib3d/core/groups/RecordingView.h"

#include "lib3d/core/EiSceneSeams.h"

namespace {

// Answers the calls that scene objects make of a view, and records them for the tests to read.
// StartPass opens the bottom level through the transform slot's init method. Each push then adds
// an unopened level, and the first transform submitted there opens it by combining itself with the
// nearest opened level below. State lookups go to the innermost opened level, so a level without a
// transform shows the outer matrix. The submit, push and pop calls fail outside the loop.
RecordingView::Level* iOpenLevel(RecordingView* view) {
    for (size_t i = view->levels.size(); i-- > 0;) {
        if (view->levels[i].opened) {
            return &view->levels[i];
        }
    }
    return nullptr;
}

// A transform class that declares no view-state method of its own uses
// Transform's, as the view framework gives the slot's methods to the leaves.
template <typename F> F iStateMethod(ObjectClass* objectClass, TVxMethodType code) {
    TVxFunctionPointer method = EiObjectClass_GetMethod(objectClass, code);
    if (method == nullptr) {
        method = EiObjectClass_GetMethod(EiTransform_GetClass(), code);
    }
    return EiMethod_As<F>(method);
}

// True tells the caller to stop and return failure; the error has been posted by then, so the
// caller posts none.
bool iOutside(RecordingView* view, const char* name) {
    if (!view->inLoop) {
        EiError_Post(kVxErrorViewNotInLoop, name);
        return true;
    }
    return false;
}

} // namespace

RecordingView::RecordingView() = default;

RecordingView::~RecordingView() {
    // Releases the camera reference that the view holds.
    SetCamera(nullptr);
}

void RecordingView::StartPass() {
    // Drops whatever levels an earlier pass left behind. The recorded calls, the counters and the
    // failure settings aren't touched, so they run on across passes.
    levels.assign(1, Level{});
    // Opened before the init method runs, so that a state lookup made from inside it already finds
    // this level.
    levels[0].opened = true;
    iStateMethod<TVxXViewStateInitMethod>(EiTransform_GetClass(),
                                          kVxXMethodTypeViewStateInit)(Handle(), &levels[0].state);
}

void RecordingView::SetCamera(Object* newCamera) {
    if (camera != nullptr) {
        EiObject_Dispose(camera);
    }
    // The view takes a reference of its own; the caller still has to dispose of the one it holds.
    camera = newCamera != nullptr ? EiShared_GetReference(newCamera) : nullptr;
}

Matrix4x4 RecordingView::LocalToWorld() {
    Matrix4x4 m;
    if (!EiView_GetLocalToWorldMatrixState(Handle(), &m)) {
        VxMatrix4x4_SetIdentity(&m);
    }
    return m;
}

TVxStatus EiView_SubmitObject(Object* handle, Object* object) {
    RecordingView* view = RecordingView::From(handle);
    if (iOutside(view, "EiView_SubmitObject")) {
        return kVxFailure;
    }
    // A negative count never fails. With 2, two submits pass and bring it down to 0; the third and
    // all later ones then fail, unrecorded and with no error posted.
    if (view->failSubmitAfter == 0) {
        return kVxFailure;
    }
    if (view->failSubmitAfter > 0) {
        --view->failSubmitAfter;
    }
    // Recorded before the object's own submit method runs, so whatever that method submits in turn
    // comes later in the list.
    view->calls.push_back(std::string("submit ") + object->theClass->name);
    // Groups show up in calls but not in submitted, which keeps that list to the objects
    // themselves.
    if (EiClass_TypeAt(object->theClass, 2) != kVxShapeTypeGroup) {
        view->submitted.push_back(object);
    }
    auto submit = EiMethod_As<TVxXObjectSubmitMethod>(object->theClass->methodCache[kEiCacheSubmit]);
    // A class without a submit method counts as submitted.
    return submit != nullptr ? submit(object, handle) : kVxSuccess;
}

TVxStatus EiView_SubmitTransform(Object* handle, ObjectClass* transformClass, Object* transform,
                                 const void* data) {
    RecordingView* view = RecordingView::From(handle);
    if (iOutside(view, "EiView_SubmitTransform")) {
        return kVxFailure;
    }
    view->calls.push_back(std::string("transform ") + transformClass->name +
                          (transform == nullptr ? " data" : ""));
    // Needs a started pass, as the list of levels is empty before that. The reference holds only
    // while no level is added.
    RecordingView::Level& top = view->levels.back();
    TVxStatus result;
    if (!top.opened) {
        auto push = iStateMethod<TVxXViewStatePushMethod>(transformClass, kVxXMethodTypeViewStatePush);
        // The bottom level is opened by StartPass and can't be popped, so there is an open level
        // to start from.
        result = push(handle, &iOpenLevel(view)->state, &top.state, transformClass, transform, data);
        // After a failed push method the level stays unopened, and lookups keep going to the outer
        // one.
        top.opened = result == kVxSuccess;
    } else {
        // A further transform in the same level changes its state in place; the outer level keeps
        // its own matrix for the pop.
        auto submit = iStateMethod<TVxXViewStateSubmitMethod>(transformClass, kVxXMethodTypeViewStateSubmit);
        result = submit(handle, &top.state, transformClass, transform, data);
    }
    if (result == kVxSuccess && view->matrixMask != 0) {
        auto update = iStateMethod<TVxXViewStateUpdateMethod>(transformClass, kVxXMethodTypeViewStateUpdate);
        result = update(handle, &top.state);
    }
    return result;
}

TVxStatus EiView_SubmitLight(Object* handle, ObjectClass*, Object* light, const void*) {
    RecordingView* view = RecordingView::From(handle);
    if (iOutside(view, "EiView_SubmitLight")) {
        return kVxFailure;
    }
    view->lights.push_back(light);
    return kVxSuccess;
}

TVxStatus EiView_SubmitCamera(Object* handle, ObjectClass*, Object* camera, const void*) {
    RecordingView* view = RecordingView::From(handle);
    if (iOutside(view, "EiView_SubmitCamera")) {
        return kVxFailure;
    }
    view->cameras.push_back(camera);
    return kVxSuccess;
}

// The default group start of renderers: a display group that the running
// loop does not see is skipped.
TVxStatus EiView_BeginGroup(Object* handle, Object* group, TVxGroupPosition* position, Object** object) {
    RecordingView* view = RecordingView::From(handle);
    *position = nullptr;
    *object = nullptr;
    // Only display groups carry these state bits; other groups are walked regardless.
    if (EiObjectClass_IsType(group->theClass, kVxGroupTypeDisplay)) {
        TVxDisplayGroupState state = 0;
        EiDisplayGroup_GetState(group, &state);
        const TVxDisplayGroupState needed = view->loop == RecordingView::kDrawing
                                                ? kVxDisplayGroupStateMaskIsDrawn
                                                : kVxDisplayGroupStateMaskIsPicked;
        if (!(state & needed)) {
            // Success with a null object makes a hidden group look empty to the caller, not
            // failed.
            return kVxSuccess;
        }
    }
    return EiGroup_StartIterate(group, position, object, handle);
}

TVxStatus EiView_EndGroup(Object* handle, Object* group, TVxGroupPosition* position, Object** object) {
    return EiGroup_EndIterate(group, position, object, handle);
}

TVxStatus EiView_PushState(Object* handle) {
    RecordingView* view = RecordingView::From(handle);
    if (iOutside(view, "EiView_PushState")) {
        return kVxFailure;
    }
    if (view->failPushAfter == 0) {
        return kVxFailure;
    }
    if (view->failPushAfter > 0) {
        --view->failPushAfter;
    }
    // The state is left unfilled until a transform arrives, which is why opened starts false.
    view->levels.push_back({EiTransformState{}, false});
    // Counts the bottom level too, so one push in a pass gives 2. Pops don't lower it.
    view->deepest = std::max(view->deepest, view->levels.size());
    ++view->pushes;
    view->calls.push_back("push");
    return kVxSuccess;
}

TVxStatus EiView_PopState(Object* handle) {
    RecordingView* view = RecordingView::From(handle);
    if (iOutside(view, "EiView_PopState")) {
        return kVxFailure;
    }
    // The last level belongs to the pass, so only pushed levels can be popped.
    if (view->levels.size() < 2) {
        EiError_Post(kVxErrorStackUnderflow, "Popped once to many times.");
        return kVxFailure;
    }
    view->levels.pop_back();
    ++view->pops;
    view->calls.push_back("pop");
    return kVxSuccess;
}

void* EiView_GetStatePointer(Object* handle, ObjectClass*) {
    RecordingView::Level* level = iOpenLevel(RecordingView::From(handle));
    // Points into the vector of levels, so it's good only until the next push, pop or StartPass.
    return level != nullptr ? &level->state : nullptr;
}

TVxUns32 EiView_GetCameraEditIndex(Object* handle) {
    Object* camera = RecordingView::From(handle)->camera;
    return camera != nullptr ? EiShared_GetData(camera)->editIndex : 0;
}

TVxStatus EiView_GetWorldToCamera(Object* handle, Matrix4x4* worldToCamera) {
    Object* camera = RecordingView::From(handle)->camera;
    if (camera == nullptr) {
        EiError_Post(kVxErrorCameraNotSet, "Camera not set");
        return kVxFailure;
    }
    return EiCamera_GetWorldToView(camera, worldToCamera);
}

TVxStatus EiView_GetWorldToFrustum(Object* handle, Matrix4x4* worldToFrustum) {
    RecordingView* view = RecordingView::From(handle);
    // Counted even when the request fails, so a test can tell a kept matrix from one that was
    // asked for again.
    ++view->worldToFrustumRequests;
    if (view->camera == nullptr) {
        EiError_Post(kVxErrorCameraNotSet, "Camera not set");
        return kVxFailure;
    }
    return EiCamera_GetWorldToFrustum(view->camera, worldToFrustum);
}

TVxUns32 EiView_GetMatrixUpdateMask(Object* handle) {
    return RecordingView::From(handle)->matrixMask;
}

TVxStatus EiView_UpdateMatrix(Object* handle, TVxUns32 index, const Matrix4x4* matrix) {
    RecordingView::From(handle)->matrixUpdates.push_back(
        {index, matrix != nullptr ? std::optional<Matrix4x4>(*matrix) : std::nullopt});
    // The matrix is copied, as the caller's may be gone when the test looks; a null one is
    // recorded as having no value.
    return kVxSuccess;
}
