// The library layer and the exports of controllers: each export runs the
// entry guard and one or more core operations, and posts -28387 naming both
// operations when a core operation fails.
#include "lib3d/view/EiController.h"
#include "lib3d/view/EiViewCall.h"

#include "lib3d/core/EiClassSeams.h"

namespace {

// Passes controller calls on to the core and turns its integer results into TVxStatus. The
// EiController_ functions take no entry guard, while the VxController_ exports see to entry before
// they reach the core, mostly through iCall. Tracker changes carry the real work: the core stores
// a bare tracker pointer, and the reference that keeps the tracker object alive is managed here.
// Detaching therefore goes through EiController_SetTracker, and it has to happen before a
// controller is decommissioned.
TVxStatus iCheck(const char* operation, TVxInt32 result) {
    return EiCore_Check(kVxErrorControllerCoreFailed, "EiController_", "CrController_", operation, result);
}

// An export over one core operation of the same name.
template <typename F> TVxStatus iCall(const char* operation, F core) {
    // The core operation is a callable so that it runs only after the guard has let the call in.
    EiAPIGuard guard;
    return guard ? iCheck(operation, core()) : kVxFailure;
}

// EiController_SetTracker runs several core operations, so the full name of the one that failed is
// passed in.
TVxStatus iSetTrackerCheck(const char* coreOperation, TVxInt32 result) {
    return EiCore_CheckNamed(kVxErrorControllerCoreFailed, "EiController_SetTracker", coreOperation, result);
}

} // namespace

TVxStatus EiController_Init() {
    return CrLibrary_Init() == kCrOk ? kVxSuccess : kVxFailure;
}

// EiController_DecommissionAll belongs before this: the core frees its records without disposing
// of tracker objects.
TVxStatus EiController_Exit() {
    return CrLibrary_Exit() == kCrOk ? kVxSuccess : kVxFailure;
}

void EiController_DecommissionAll() {
    CrController* controller = nullptr;
    // Asks for the head each time instead of stepping on, because a decommissioned controller has
    // no successor and the walk would stop after one.
    while (CrController_Next(nullptr, &controller) == kCrOk && controller != nullptr) {
        // The tracker reference goes first, as a decommission by the driver does.
        EiController_SetTracker(controller, nullptr);
        CrController_Decommission(controller);
    }
}

TVxStatus EiController_GetChannelCount(CrController* controller, TVxUns32* count) {
    return iCheck("GetChannelCount", CrController_GetChannelCount(controller, count));
}

// On entry size holds the capacity of data, on return the bytes delivered. It is set to 0 if the
// controller has no get method or the method reports more than fits.
TVxStatus EiController_GetChannel(CrController* controller, TVxUns32 channel, void* data, TVxUns32* size) {
    return iCheck("GetChannel", CrController_GetChannel(controller, channel, data, size));
}

TVxStatus EiController_SetChannel(CrController* controller, TVxUns32 channel, const void* data,
                                  TVxUns32 size) {
    return iCheck("SetChannel", CrController_SetChannel(controller, channel, data, size));
}

// Takes over the caller's reference to tracker when it succeeds; a null tracker detaches. The
// reference held for the previous tracker is disposed of on the way.
TVxStatus EiController_SetTracker(CrController* controller, Object* tracker) {
    CrTracker* current = nullptr;
    // Also stops an unknown controller before any reference is touched.
    if (!iSetTrackerCheck("CrController_GetTracker", CrController_GetTracker(controller, &current))) {
        return kVxFailure;
    }
    // Found before the old reference goes, which may free the object.
    CrTracker* next = tracker != nullptr ? EiTracker_GetCoreTracker(tracker) : nullptr;
    if (current != nullptr) {
        TVxObject owner = nullptr;
        if (!iSetTrackerCheck("CrTracker_GetTrackerObject", CrTracker_GetTrackerObject(current, &owner))) {
            return kVxFailure;
        }
        // Setting the same tracker twice brings a second reference, which is dropped so that one
        // remains.
        if (next == current) {
            // The controller keeps the one reference it holds.
            EiObject_Dispose(tracker);
            return kVxSuccess;
        }
        // Freeing the object detaches it from every controller first.
        EiObject_Dispose(owner);
    }
    // If the old tracker is still attached, the core first reports its buttons as released.
    return iSetTrackerCheck("CrController_SetTracker", CrController_SetTracker(controller, next));
}

// serialNumber goes in as the caller's last serial and comes back as the current one: with 3
// passed and the list at 5, the answer is changed and 5, and the next call answers unchanged.
VX_API TVxStatus VxController_GetListChanged(TVxBoolean* listChanged, TVxUns32* serialNumber) {
    return iCall("GetListChanged", [&] { return CrController_GetListChanged(listChanged, serialNumber); });
}

// A null controller yields the newest one, and null comes back after the last.
VX_API TVxStatus VxController_Next(TVxControllerRef controller, TVxControllerRef* nextController) {
    return iCall("Next", [&] { return CrController_Next(controller, nextController); });
}

VX_API TVxControllerRef VxController_New(const TVxControllerData* controllerData) {
    EiAPIGuard guard;
    if (!guard) {
        return nullptr;
    }
    CrController* controller = CrController_New(controllerData);
    // The core signals failure by null alone, so a result code is chosen here for the post.
    iCheck("New", controller != nullptr ? kCrOk : kCrNoMemory);
    return controller;
}

VX_API TVxStatus VxController_Decommission(TVxControllerRef controller) {
    EiAPIGuard guard;
    // If the tracker cannot be detached the controller stays registered. Repeating the call on a
    // decommissioned controller succeeds and changes nothing.
    if (!guard || !EiController_SetTracker(controller, nullptr)) {
        return kVxFailure;
    }
    return iCheck("Decommission", CrController_Decommission(controller));
}

VX_API TVxStatus VxController_SetActivation(TVxControllerRef controller, TVxBoolean active) {
    return iCall("SetActivation", [&] { return CrController_SetActivation(controller, active); });
}

VX_API TVxStatus VxController_GetActivation(TVxControllerRef controller, TVxBoolean* active) {
    return iCall("GetActivation", [&] { return CrController_GetActivation(controller, active); });
}

// bufferSize counts the terminator, so a longer signature is cut: 10 characters into a buffer of 8
// leave 7 and the null.
VX_API TVxStatus VxController_GetSignature(TVxControllerRef controller, char* signature,
                                           TVxUns32 bufferSize) {
    return iCall("GetSignature",
                 [&] { return CrController_GetSignature(controller, signature, bufferSize); });
}

VX_API TVxStatus VxController_SetChannel(TVxControllerRef controller, TVxUns32 channel, const void* data,
                                         TVxUns32 dataSize) {
    EiAPIGuard guard;
    // EiController_SetChannel checks the result itself; going through iCall would check it twice.
    return guard ? EiController_SetChannel(controller, channel, data, dataSize) : kVxFailure;
}

VX_API TVxStatus VxController_GetChannel(TVxControllerRef controller, TVxUns32 channel, void* data,
                                         TVxUns32* dataSize) {
    EiAPIGuard guard;
    return guard ? EiController_GetChannel(controller, channel, data, dataSize) : kVxFailure;
}

VX_API TVxStatus VxController_GetValueCount(TVxControllerRef controller, TVxUns32* valueCount) {
    return iCall("GetValueCount", [&] { return CrController_GetValueCount(controller, valueCount); });
}

VX_API TVxStatus VxController_SetTracker(TVxControllerRef controller, TVxTrackerObject tracker) {
    // Detaching has no tracker object to hand to EiClassCall, so the guard is taken here.
    if (tracker == nullptr) {
        EiAPIGuard guard;
        return guard ? EiController_SetTracker(controller, nullptr) : kVxFailure;
    }
    return EiClassCall<TVxStatus>(kVxFailure, tracker, kVxSharedTypeTracker,
                                  [&] { return EiController_SetTracker(controller, tracker); });
}

// True only when the controller is active and its tracker, its own or else the cursor tracker, is
// active too.
VX_API TVxStatus VxController_HasTracker(TVxControllerRef controller, TVxBoolean* hasTracker) {
    return iCall("HasTracker", [&] { return CrController_HasTracker(controller, hasTracker); });
}

// Can be true only for an active controller without a tracker of its own.
VX_API TVxStatus VxController_Track2DCursor(TVxControllerRef controller, TVxBoolean* track2DCursor) {
    return iCall("Track2DCursor", [&] { return CrController_Track2DCursor(controller, track2DCursor); });
}

VX_API TVxStatus VxController_Track3DCursor(TVxControllerRef controller, TVxBoolean* track3DCursor) {
    return iCall("Track3DCursor", [&] { return CrController_Track3DCursor(controller, track3DCursor); });
}

VX_API TVxStatus VxController_GetButtons(TVxControllerRef controller, TVxUns32* buttons) {
    return iCall("GetButtons", [&] { return CrController_GetButtons(controller, buttons); });
}

// The new state is stored only if it reaches an active tracker. The tracker also gets the changed
// bits: from binary 011 to 110 they are 101.
VX_API TVxStatus VxController_SetButtons(TVxControllerRef controller, TVxUns32 buttons) {
    return iCall("SetButtons", [&] { return CrController_SetButtons(controller, buttons); });
}

// Gives the origin when there is no tracker. Unlike the setter, it also reads the tracker of an
// inactive controller.
VX_API TVxStatus VxController_GetTrackerPosition(TVxControllerRef controller, Point3D* position) {
    return iCall("GetTrackerPosition", [&] { return CrController_GetTrackerPosition(controller, position); });
}

// For an inactive controller, or one without a tracker, this succeeds and does nothing.
VX_API TVxStatus VxController_SetTrackerPosition(TVxControllerRef controller, const Point3D* position) {
    return iCall("SetTrackerPosition", [&] { return CrController_SetTrackerPosition(controller, position); });
}

VX_API TVxStatus VxController_MoveTrackerPosition(TVxControllerRef controller, const Vector3D* delta) {
    return iCall("MoveTrackerPosition", [&] { return CrController_MoveTrackerPosition(controller, delta); });
}

// Without a tracker the result is the identity rotation, (1, 0, 0, 0).
VX_API TVxStatus VxController_GetTrackerOrientation(TVxControllerRef controller, Quaternion* orientation) {
    return iCall("GetTrackerOrientation",
                 [&] { return CrController_GetTrackerOrientation(controller, orientation); });
}

VX_API TVxStatus VxController_SetTrackerOrientation(TVxControllerRef controller,
                                                    const Quaternion* orientation) {
    return iCall("SetTrackerOrientation",
                 [&] { return CrController_SetTrackerOrientation(controller, orientation); });
}

VX_API TVxStatus VxController_MoveTrackerOrientation(TVxControllerRef controller, const Quaternion* delta) {
    return iCall("MoveTrackerOrientation",
                 [&] { return CrController_MoveTrackerOrientation(controller, delta); });
}

// Copies no more than the controller holds: of 6 values given to a controller made for 4, the
// first 4 are stored.
VX_API TVxStatus VxController_SetValues(TVxControllerRef controller, const TVxFloat32* values,
                                        TVxUns32 valueCount) {
    return iCall("SetValues", [&] { return CrController_SetValues(controller, values, valueCount); });
}

// When nothing has changed, or the controller is inactive, values and serialNumber are left as
// they were. A null serialNumber makes an active controller's values count as changed on each
// call.
VX_API TVxStatus VxController_GetValues(TVxControllerRef controller, TVxUns32 valueCount, TVxFloat32* values,
                                        TVxBoolean* changed, TVxUns32* serialNumber) {
    return iCall("GetValues", [&] {
        return CrController_GetValues(controller, valueCount, values, changed, serialNumber);
    });
}
