// The controller core: one list of controllers, newest first, with a serial
// that changes whenever the list or an activation changes, and the reports
// of each controller to its tracker (or to the cursor tracker).
//
// A decommissioned controller leaves the list but its record stays, inert,
// until the core shuts down (which also takes every controller still
// registered), so that a host's stale handle and a
// ControllerState made for it read a record that says "decommissioned"
// instead of freed memory. Every operation first checks that its handle is a
// record of the core.
#include "lib3d/view/CrCore.h"

#include "lib3d/core/EiMemory.h"

#include <algorithm>
#include <cstring>

namespace {

struct iCore {
    CrController* head;    // live controllers, newest first
    CrController* retired; // decommissioned ones, kept until shut-down
    TVxUns32 listSerial;
    CrTracker* cursorTracker;
    CrCursorPredicate tracks2D;
    CrCursorPredicate tracks3D;
    bool initialized;
};

iCore gCore = {};

bool iIsIn(const CrController* list, const CrController* controller) {
    for (; list != nullptr; list = list->next) {
        if (list == controller) {
            return true;
        }
    }
    return false;
}

// Compares pointers only, so that nothing unknown is ever read.
bool iKnown(const CrController* controller) {
    return controller != nullptr && (iIsIn(gCore.head, controller) || iIsIn(gCore.retired, controller));
}

bool iUsable(const CrController* controller) {
    return controller->decommissioned == 0;
}

// The controller's own tracker, or the cursor tracker when it has none.
CrTracker* iTrackerOf(const CrController* controller) {
    return controller->tracker != nullptr ? controller->tracker : gCore.cursorTracker;
}

// Reports to an active tracker only, and only for an active controller: a
// deactivated controller leaves its last buttons held in the tracker.
void iReportButtons(CrController* controller, TVxUns32 buttons) {
    CrTracker* tracker = iTrackerOf(controller);
    TVxBoolean trackerActive = kVxFalse;
    if (!iUsable(controller) || controller->active == 0 || tracker == nullptr ||
        CrTracker_GetActivation(tracker, &trackerActive) != kCrOk || trackerActive == 0) {
        return;
    }
    const TVxUns32 old = controller->buttons;
    controller->buttons = buttons;
    CrTracker_ChangeButtons(tracker, controller, buttons, buttons ^ old);
}

void iFreeRecord(CrController* controller) {
    EiMem_FreeRaw(controller->signature);
    EiMem_FreeRaw(controller->values);
    EiMem_FreeRaw(controller);
}

// A query of a field (read only once the handle is known) that reads 0 on a
// decommissioned controller.
template <typename T, typename F> TVxInt32 iGetField(CrController* controller, T* out, F field) {
    if (!iKnown(controller)) {
        return kCrUnknownController;
    }
    if (out != nullptr) {
        *out = iUsable(controller) ? static_cast<T>(field()) : T{};
    }
    return kCrOk;
}

// A report of a usable and active controller that reaches a tracker.
template <typename F> TVxInt32 iToTracker(CrController* controller, F report) {
    if (!iKnown(controller)) {
        return kCrUnknownController;
    }
    CrTracker* tracker = iTrackerOf(controller);
    if (iUsable(controller) && controller->active != 0 && tracker != nullptr) {
        report(tracker);
    }
    return kCrOk;
}

} // namespace

TVxInt32 CrLibrary_Init() {
    if (gCore.initialized) {
        return kCrInitializedTwice;
    }
    // Without memory for the cursor tracker the core goes on without one.
    CrCursorTracker_Init();
    gCore.initialized = true;
    return kCrOk;
}

TVxInt32 CrLibrary_Exit() {
    if (!gCore.initialized) {
        return kCrExitedTwice;
    }
    gCore.initialized = false;
    CrCursorTracker_Exit();
    // The library layer has decommissioned every controller by now; any
    // left, and the retired records, go with the core.
    while (gCore.head != nullptr) {
        CrController* next = gCore.head->next;
        iFreeRecord(gCore.head);
        gCore.head = next;
    }
    while (gCore.retired != nullptr) {
        CrController* next = gCore.retired->next;
        iFreeRecord(gCore.retired);
        gCore.retired = next;
    }
    return kCrOk;
}

void CrController_InstallCursorTracker(CrTracker* tracker, CrCursorPredicate tracks2D,
                                       CrCursorPredicate tracks3D) {
    gCore.cursorTracker = tracker;
    gCore.tracks2D = tracks2D;
    gCore.tracks3D = tracks3D;
}

CrController* CrController_New(const TVxControllerData* data) {
    if (data == nullptr) {
        return nullptr;
    }
    auto* controller = static_cast<CrController*>(EiMem_AllocateRaw(sizeof(CrController)));
    if (controller == nullptr) {
        return nullptr;
    }
    std::memset(controller, 0, sizeof *controller);
    controller->checkMark = kCrControllerMark;
    controller->valueCount = data->valueCount;
    controller->channelCount = data->channelCount;
    controller->channelGetMethod = data->channelGetMethod;
    controller->channelSetMethod = data->channelSetMethod;
    controller->active = 1;
    controller->valuesSerial = 1;
    if (data->signature != nullptr && data->signature[0] != '\0') {
        const size_t size = std::strlen(data->signature) + 1;
        controller->signature = static_cast<char*>(EiMem_AllocateRaw(size));
        if (controller->signature == nullptr) {
            iFreeRecord(controller);
            return nullptr;
        }
        std::memcpy(controller->signature, data->signature, size);
    }
    if (controller->valueCount != 0) {
        const size_t size = sizeof(TVxFloat32) * controller->valueCount;
        controller->values = static_cast<TVxFloat32*>(EiMem_AllocateRaw(size));
        if (controller->values == nullptr) {
            iFreeRecord(controller);
            return nullptr;
        }
        std::memset(controller->values, 0, size);
    }
    controller->next = gCore.head;
    gCore.head = controller;
    ++gCore.listSerial;
    return controller;
}

TVxInt32 CrController_Decommission(CrController* controller) {
    if (!iKnown(controller)) {
        return kCrUnknownController;
    }
    if (!iUsable(controller)) {
        return kCrOk;
    }
    controller->decommissioned = 1;
    ++gCore.listSerial;
    for (CrController** link = &gCore.head; *link != nullptr; link = &(*link)->next) {
        if (*link == controller) {
            *link = controller->next;
            break;
        }
    }
    EiMem_FreeRaw(controller->signature);
    EiMem_FreeRaw(controller->values);
    controller->signature = nullptr;
    controller->values = nullptr;
    controller->next = gCore.retired;
    gCore.retired = controller;
    return kCrOk;
}

TVxInt32 CrController_GetListChanged(TVxBoolean* changed, TVxUns32* serial) {
    if (changed == nullptr || serial == nullptr) {
        return kCrOk;
    }
    *changed = *serial != gCore.listSerial ? kVxTrue : kVxFalse;
    *serial = gCore.listSerial;
    return kCrOk;
}

TVxInt32 CrController_Next(CrController* controller, CrController** next) {
    if (controller != nullptr && !iKnown(controller)) {
        return kCrUnknownController;
    }
    // A retired record is in no list: nothing follows it.
    CrController* after = controller == nullptr ? gCore.head
                          : iUsable(controller) ? controller->next
                                                : nullptr;
    while (after != nullptr && !iUsable(after)) {
        after = after->next;
    }
    if (next != nullptr) {
        *next = after;
    }
    return kCrOk;
}

TVxInt32 CrController_SetActivation(CrController* controller, TVxBoolean active) {
    if (!iKnown(controller)) {
        return kCrUnknownController;
    }
    const TVxUns32 value = active != 0 ? 1 : 0;
    if (iUsable(controller) && controller->active != value) {
        controller->active = value;
        ++gCore.listSerial;
        // Reporting needs an active controller, so a deactivation reports nothing.
        iReportButtons(controller, value != 0 ? controller->buttons : 0);
    }
    return kCrOk;
}

TVxInt32 CrController_GetActivation(CrController* controller, TVxBoolean* active) {
    return iGetField(controller, active, [&] { return controller->active; });
}

TVxInt32 CrController_GetSignature(CrController* controller, char* signature, TVxUns32 size) {
    if (!iKnown(controller)) {
        return kCrUnknownController;
    }
    if (signature == nullptr || size == 0) {
        return kCrOk;
    }
    const char* text = iUsable(controller) && controller->signature != nullptr ? controller->signature : "";
    const size_t length = std::min<size_t>(std::strlen(text), size - 1);
    std::memcpy(signature, text, length);
    signature[length] = '\0';
    return kCrOk;
}

TVxInt32 CrController_SetChannel(CrController* controller, TVxUns32 channel, const void* data,
                                 TVxUns32 size) {
    if (!iKnown(controller)) {
        return kCrUnknownController;
    }
    if (iUsable(controller) && controller->channelSetMethod != nullptr) {
        controller->channelSetMethod(controller, channel, data, size);
    }
    return kCrOk;
}

TVxInt32 CrController_GetChannel(CrController* controller, TVxUns32 channel, void* data, TVxUns32* size) {
    if (!iKnown(controller)) {
        return kCrUnknownController;
    }
    if (size == nullptr) {
        return kCrOk;
    }
    const TVxUns32 capacity = *size;
    *size = 0;
    if (iUsable(controller) && controller->channelGetMethod != nullptr) {
        TVxUns32 reported = capacity;
        controller->channelGetMethod(controller, channel, data, &reported);
        if (reported > capacity) {
            return kCrChannelTooLarge;
        }
        *size = reported;
    }
    return kCrOk;
}

TVxInt32 CrController_GetValueCount(CrController* controller, TVxUns32* count) {
    return iGetField(controller, count, [&] { return controller->valueCount; });
}

TVxInt32 CrController_GetChannelCount(CrController* controller, TVxUns32* count) {
    return iGetField(controller, count, [&] { return controller->channelCount; });
}

TVxInt32 CrController_GetTracker(CrController* controller, CrTracker** tracker) {
    return iGetField(controller, tracker, [&] { return controller->tracker; });
}

TVxInt32 CrController_SetTracker(CrController* controller, CrTracker* tracker) {
    if (!iKnown(controller)) {
        return kCrUnknownController;
    }
    if (iUsable(controller) && controller->tracker != tracker) {
        // Release everything on the old tracker; the controller's buttons are
        // then 0 (when that report reached a tracker) and so is the first
        // report to the new one.
        iReportButtons(controller, 0);
        controller->tracker = tracker;
        iReportButtons(controller, controller->buttons);
    }
    return kCrOk;
}

TVxInt32 CrController_HasTracker(CrController* controller, TVxBoolean* hasTracker) {
    if (!iKnown(controller)) {
        return kCrUnknownController;
    }
    TVxBoolean active = kVxFalse;
    CrTracker* tracker = iTrackerOf(controller);
    if (iUsable(controller) && controller->active != 0 && tracker != nullptr) {
        CrTracker_GetActivation(tracker, &active);
    }
    if (hasTracker != nullptr) {
        *hasTracker = active;
    }
    return kCrOk;
}

namespace {

TVxInt32 iTrackCursor(CrController* controller, TVxBoolean* track, CrCursorPredicate predicate) {
    if (!iKnown(controller)) {
        return kCrUnknownController;
    }
    const bool drivesCursor =
        iUsable(controller) && controller->active != 0 && controller->tracker == nullptr;
    if (track != nullptr) {
        *track = drivesCursor && predicate != nullptr ? predicate() : kVxFalse;
    }
    return kCrOk;
}

} // namespace

TVxInt32 CrController_Track2DCursor(CrController* controller, TVxBoolean* track) {
    return iTrackCursor(controller, track, gCore.tracks2D);
}

TVxInt32 CrController_Track3DCursor(CrController* controller, TVxBoolean* track) {
    return iTrackCursor(controller, track, gCore.tracks3D);
}

TVxInt32 CrController_GetButtons(CrController* controller, TVxUns32* buttons) {
    return iGetField(controller, buttons, [&] { return controller->buttons; });
}

TVxInt32 CrController_SetButtons(CrController* controller, TVxUns32 buttons) {
    if (!iKnown(controller)) {
        return kCrUnknownController;
    }
    if (iUsable(controller) && controller->active != 0) {
        iReportButtons(controller, buttons);
    }
    return kCrOk;
}

TVxInt32 CrController_GetTrackerPosition(CrController* controller, Point3D* position) {
    if (!iKnown(controller)) {
        return kCrUnknownController;
    }
    if (position == nullptr) {
        return kCrOk;
    }
    *position = {0.0f, 0.0f, 0.0f};
    CrTracker* tracker = iTrackerOf(controller);
    if (iUsable(controller) && tracker != nullptr) {
        // No delta output: the movement since the last read joins the position.
        CrTracker_GetPosition(tracker, position, nullptr, nullptr, nullptr);
    }
    return kCrOk;
}

TVxInt32 CrController_GetTrackerOrientation(CrController* controller, Quaternion* orientation) {
    if (!iKnown(controller)) {
        return kCrUnknownController;
    }
    if (orientation == nullptr) {
        return kCrOk;
    }
    *orientation = {1.0f, 0.0f, 0.0f, 0.0f};
    CrTracker* tracker = iTrackerOf(controller);
    if (iUsable(controller) && tracker != nullptr) {
        CrTracker_GetOrientation(tracker, orientation, nullptr, nullptr, nullptr);
    }
    return kCrOk;
}

TVxInt32 CrController_SetTrackerPosition(CrController* controller, const Point3D* position) {
    return iToTracker(controller, [&](CrTracker* t) { CrTracker_SetPosition(t, controller, position); });
}

TVxInt32 CrController_MoveTrackerPosition(CrController* controller, const Vector3D* delta) {
    return iToTracker(controller, [&](CrTracker* t) { CrTracker_MovePosition(t, controller, delta); });
}

TVxInt32 CrController_SetTrackerOrientation(CrController* controller, const Quaternion* orientation) {
    return iToTracker(controller,
                      [&](CrTracker* t) { CrTracker_SetOrientation(t, controller, orientation); });
}

TVxInt32 CrController_MoveTrackerOrientation(CrController* controller, const Quaternion* delta) {
    return iToTracker(controller, [&](CrTracker* t) { CrTracker_MoveOrientation(t, controller, delta); });
}

TVxInt32 CrController_SetValues(CrController* controller, const TVxFloat32* values, TVxUns32 count) {
    if (!iKnown(controller)) {
        return kCrUnknownController;
    }
    if (!iUsable(controller)) {
        return kCrOk;
    }
    const TVxUns32 n = std::min(count, controller->valueCount);
    if (values != nullptr && n != 0) {
        std::memcpy(controller->values, values, sizeof(TVxFloat32) * n);
    }
    // Counts as a change even when nothing was copied.
    ++controller->valuesSerial;
    return kCrOk;
}

TVxInt32 CrController_GetValues(CrController* controller, TVxUns32 count, TVxFloat32* values,
                                TVxBoolean* changed, TVxUns32* serial) {
    if (!iKnown(controller)) {
        return kCrUnknownController;
    }
    const bool unchanged = !iUsable(controller) || controller->active == 0 ||
                           (serial != nullptr && *serial == controller->valuesSerial);
    if (changed != nullptr) {
        *changed = unchanged ? kVxFalse : kVxTrue;
    }
    if (unchanged) {
        return kCrOk;
    }
    const TVxUns32 n = std::min(count, controller->valueCount);
    if (values != nullptr && n != 0) {
        std::memcpy(values, controller->values, sizeof(TVxFloat32) * n);
    }
    if (serial != nullptr) {
        *serial = controller->valuesSerial;
    }
    return kCrOk;
}
