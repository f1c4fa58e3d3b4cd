// The Tracker class: a shared object that owns one core tracker, and the
// exports that reach it. Each export checks its object is a Tracker and posts
// -28386 naming both operations when the core operation fails.
#include "lib3d/view/EiController.h"
#include "lib3d/view/EiViewCall.h"

#include "lib3d/core/EiClassSeams.h"

namespace {

// Binds tracker objects to the CrTracker behind each one. Registration stores the class in
// gTrackerClass, which both creation and the private data lookup need, so it has to run before any
// export. VxTracker_New sends the notify function through the init data to iTracker_New, which
// makes the core. The other exports wrap their arguments in a lambda and go through iCall, which
// fetches the core and turns its result into a TVxStatus. Thresholds, buttons and samples all live
// in the core.
struct iTrackerData {
    CrTracker* core;
};

ObjectClass* gTrackerClass = nullptr;

// initData points to a variable that holds the function pointer, not to the function itself, hence
// the cast and the dereference. A null function is valid: the core then skips notification.
TVxStatus iTracker_New(TVxObject object, void* privateData, const void* initData) {
    const TVxTrackerNotifyFunc notify =
        initData != nullptr ? *static_cast<const TVxTrackerNotifyFunc*>(initData) : nullptr;
    auto* data = static_cast<iTrackerData*>(privateData);
    // The core stores the object as a plain owner pointer and passes it back as the first argument
    // of the notify function.
    data->core = CrTracker_New(object, notify);
    if (data->core == nullptr) {
        EiError_Post(kVxErrorTrackerCoreFailed, "iTracker_New: CrTracker_New failed.");
        return kVxFailure;
    }
    return kVxSuccess;
}

void EiTracker_Delete(TVxObject /*object*/, void* privateData) {
    auto* data = static_cast<iTrackerData*>(privateData);
    // The core first detaches itself from controllers that still use it. If a notification is
    // running on another thread this can block for up to 1000 ms; called from inside the notify
    // function, it leaves the free to the notify loop.
    CrTracker_Delete(data->core);
    data->core = nullptr;
}

void iTracker_Unregister(TVxObjectClass /*objectClass*/, void* /*classPrivate*/) {
    gTrackerClass = nullptr;
}

TVxFunctionPointer iTracker_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iTracker_New);
    case kVxXMethodTypeObjectDelete:
        return EiMethod_From(&EiTracker_Delete);
    case kVxXMethodTypeObjectClassUnregister:
        return EiMethod_From(&iTracker_Unregister);
    default:
        return nullptr;
    }
}

// An export on a Tracker over one core operation of the same name.
template <typename F> TVxStatus iCall(TVxTrackerObject tracker, const char* operation, F core) {
    return EiClassCall<TVxStatus>(kVxFailure, tracker, kVxSharedTypeTracker, [&] {
        // The core operation runs while the arguments are evaluated, so EiCore_Check gets a
        // finished result code.
        return EiCore_Check(kVxErrorTrackerCoreFailed, "EiTracker_", "CrTracker_", operation,
                            core(EiTracker_GetCoreTracker(tracker)));
    });
}

} // namespace

TVxStatus EiTracker_RegisterClasses() {
    gTrackerClass =
        EiObjectHierarchy_RegisterClassByType(kVxObjectTypeShared, kVxSharedTypeTracker, "Tracker",
                                              iTracker_MetaHandler, nullptr, 0, sizeof(iTrackerData));
    return gTrackerClass != nullptr ? kVxSuccess : kVxFailure;
}

// Makes no type check of its own, so the caller must know the object is a Tracker, as iCall does.
// The pointer is borrowed and ends with the object.
CrTracker* EiTracker_GetCoreTracker(Object* tracker) {
    return static_cast<iTrackerData*>(EiObject_GetPrivate(tracker, gTrackerClass))->core;
}

VX_API TVxTrackerObject VxTracker_New(TVxTrackerNotifyFunc notifyFunc) {
    EiAPIGuard guard;
    return guard ? EiObjectHierarchy_NewObject(gTrackerClass, &notifyFunc) : nullptr;
}

VX_API TVxStatus VxTracker_SetNotifyThresholds(TVxTrackerObject tracker, TVxFloat32 positionThreshold,
                                               TVxFloat32 orientationThreshold) {
    return iCall(tracker, "SetNotifyThresholds", [&](CrTracker* t) {
        return CrTracker_SetNotifyThresholds(t, positionThreshold, orientationThreshold);
    });
}

VX_API TVxStatus VxTracker_GetNotifyThresholds(TVxTrackerObject tracker, TVxFloat32* positionThreshold,
                                               TVxFloat32* orientationThreshold) {
    return iCall(tracker, "GetNotifyThresholds", [&](CrTracker* t) {
        return CrTracker_GetNotifyThresholds(t, positionThreshold, orientationThreshold);
    });
}

// While inactive, the core ignores position and orientation reports and its getters give zeros or
// the identity, but button presses are still counted.
VX_API TVxStatus VxTracker_SetActivation(TVxTrackerObject tracker, TVxBoolean active) {
    return iCall(tracker, "SetActivation", [&](CrTracker* t) { return CrTracker_SetActivation(t, active); });
}

VX_API TVxStatus VxTracker_GetActivation(TVxTrackerObject tracker, TVxBoolean* active) {
    return iCall(tracker, "GetActivation", [&](CrTracker* t) { return CrTracker_GetActivation(t, active); });
}

VX_API TVxStatus VxTracker_GetButtons(TVxTrackerObject tracker, TVxUns32* buttons) {
    return iCall(tracker, "GetButtons", [&](CrTracker* t) { return CrTracker_GetButtons(t, buttons); });
}

// Only bits in buttonMask are acted on. If two controllers press bit 0 its count is 2; a release
// with buttons 0 and mask 1 leaves 1, so the button stays down.
VX_API TVxStatus VxTracker_ChangeButtons(TVxTrackerObject tracker, TVxControllerRef controller,
                                         TVxUns32 buttons, TVxUns32 buttonMask) {
    return iCall(tracker, "ChangeButtons",
                 [&](CrTracker* t) { return CrTracker_ChangeButtons(t, controller, buttons, buttonMask); });
}

// serialNumber is read and written: if it equals the stored serial, only changed is written. The
// stored serial starts at 1, so a caller starting from 0 gets a first read.
VX_API TVxStatus VxTracker_GetPosition(TVxTrackerObject tracker, Point3D* position, Vector3D* delta,
                                       TVxBoolean* changed, TVxUns32* serialNumber) {
    return iCall(tracker, "GetPosition", [&](CrTracker* t) {
        return CrTracker_GetPosition(t, position, delta, changed, serialNumber);
    });
}

VX_API TVxStatus VxTracker_SetPosition(TVxTrackerObject tracker, TVxControllerRef controller,
                                       const Point3D* position) {
    return iCall(tracker, "SetPosition",
                 [&](CrTracker* t) { return CrTracker_SetPosition(t, controller, position); });
}

VX_API TVxStatus VxTracker_MovePosition(TVxTrackerObject tracker, TVxControllerRef controller,
                                        const Vector3D* delta) {
    // Moves add up until read. With a threshold of 1, two moves of 0.6 along one axis give 0.36,
    // which is silent, then 1.44, which notifies.
    return iCall(tracker, "MovePosition",
                 [&](CrTracker* t) { return CrTracker_MovePosition(t, controller, delta); });
}

VX_API TVxStatus VxTracker_GetOrientation(TVxTrackerObject tracker, Quaternion* orientation,
                                          Quaternion* delta, TVxBoolean* changed, TVxUns32* serialNumber) {
    return iCall(tracker, "GetOrientation", [&](CrTracker* t) {
        return CrTracker_GetOrientation(t, orientation, delta, changed, serialNumber);
    });
}

VX_API TVxStatus VxTracker_SetOrientation(TVxTrackerObject tracker, TVxControllerRef controller,
                                          const Quaternion* orientation) {
    return iCall(tracker, "SetOrientation",
                 [&](CrTracker* t) { return CrTracker_SetOrientation(t, controller, orientation); });
}

VX_API TVxStatus VxTracker_MoveOrientation(TVxTrackerObject tracker, TVxControllerRef controller,
                                           const Quaternion* delta) {
    return iCall(tracker, "MoveOrientation",
                 [&](CrTracker* t) { return CrTracker_MoveOrientation(t, controller, delta); });
}

// Null position or orientation is stored as the origin or the identity. Samples are queued even
// while the tracker is inactive.
VX_API TVxStatus VxTracker_SetEventCoordinates(TVxTrackerObject tracker, TVxUns32 timeStamp, TVxUns32 buttons,
                                               const Point3D* position, const Quaternion* orientation) {
    return iCall(tracker, "SetEventCoordinates", [&](CrTracker* t) {
        return CrTracker_SetEventCoordinates(t, timeStamp, buttons, position, orientation);
    });
}

// Reading consumes samples. With stamps 10, 20 and 30 and a request for 24, 10+20 is below 48 so
// 20 replaces 10; 20+30 is not, so 20 is returned and 30 stays queued.
VX_API TVxStatus VxTracker_GetEventCoordinates(TVxTrackerObject tracker, TVxUns32 timeStamp,
                                               TVxUns32* buttons, Point3D* position,
                                               Quaternion* orientation) {
    return iCall(tracker, "GetEventCoordinates", [&](CrTracker* t) {
        return CrTracker_GetEventCoordinates(t, timeStamp, buttons, position, orientation);
    });
}
