// The cursor tracker: the one core tracker without a Tracker object, which
// every controller without a tracker of its own reports to. Its notify
// function moves the system cursor through the platform's cursor hooks and,
// while the host asks for it, accumulates depth movement and rotation that
// the host fetches and clears.
#include "lib3d/view/CrCore.h"
#include "lib3d/view/EiViewCall.h"

#include "lib3d/core/math/EiMath.h"

#include "platform/cursors/PlatCursorHooks.h"

namespace {

// The scalar part w comes first, so this is the rotation that turns nothing.
const Quaternion kIdentity = {1.0f, 0.0f, 0.0f, 0.0f};

// Cursor positions are in points: 72 to the unit, y growing downwards.
constexpr TVxFloat32 kPointsPerUnit = 72.0f;

// Everything the cursor tracker remembers between notifications. The last position and orientation
// are baselines against which the next report is measured, while depth and rotation add up until
// the host fetches them.
struct iCursorTracker {
    CrTracker* tracker;
    TVxUns32 prepared;
    TVxBoolean trackDeltas;
    TVxCursorTrackerNotifyFunc hostNotify;
    std::atomic<TVxUns32> serial; // raised by every change noticed
    TVxUns32 positionSerial;      // of the cursor's own reads of its tracker
    TVxUns32 orientationSerial;
    Point3D lastPosition;
    // Kept only to compare with the reporting controller; it is never dereferenced here, so it may
    // outlive the controller it names.
    CrController* lastPositionController;
    Quaternion lastOrientation;
    CrController* lastOrientationController;
    TVxUns32 lastButtons;
    TVxFloat32 depth;
    Quaternion rotation;
    TVxBoolean rotated;
};

// The single instance behind both the notify function and the exports. Its tracker is null before
// CrCursorTracker_Init and after CrCursorTracker_Exit, which the predicates and iCursorNotify test
// for.
iCursorTracker gCursor = {};

TVxBoolean iTracks2D() {
    return gCursor.tracker != nullptr ? kVxTrue : kVxFalse;
}

TVxBoolean iTracks3D() {
    return gCursor.tracker != nullptr && gCursor.trackDeltas != 0 ? kVxTrue : kVxFalse;
}

void iClearAccumulators() {
    gCursor.depth = 0.0f;
    gCursor.rotation = kIdentity;
}

// Reads the position with its delta; returns whether a change was noticed.
bool iFollowPosition(CrController* controller, PlatCursorHooks& hooks) {
    Point3D position{};
    Vector3D delta{};
    TVxBoolean changed = kVxFalse;
    CrTracker_GetPosition(gCursor.tracker, &position, &delta, &changed, &gCursor.positionSerial);
    if (changed == 0) {
        return false;
    }
    bool noticed = false;
    // The cursor is placed only when the absolute x or y differs from the last report. Without
    // this test a report of pure relative movement or depth would pull the cursor back to the old
    // absolute position.
    if (position.x != gCursor.lastPosition.x || position.y != gCursor.lastPosition.y) {
        // Scales units to points and turns y over: a tracker position of (2, 3) puts the cursor at
        // (144, -216).
        hooks.PutCursor(position.x * kPointsPerUnit, position.y * -kPointsPerUnit);
        noticed = true;
    }
    if (delta.x != 0.0f || delta.y != 0.0f) {
        hooks.MoveCursor(delta.x, -delta.y);
        noticed = true;
    }
    if (gCursor.trackDeltas != 0) {
        // The same controller's absolute depth counts as movement too.
        TVxFloat32 depth = delta.z;
        // With a last z of 1, a new z of 1.5 and a delta of 0.25, the depth grows by 0.75. When
        // another controller reported last, its z is no baseline for this one, so only the delta
        // of 0.25 counts.
        if (controller == gCursor.lastPositionController) {
            depth = delta.z - gCursor.lastPosition.z + position.z;
        }
        if (depth != 0.0f) {
            gCursor.depth += depth;
            noticed = true;
        }
    }
    // Stored even when deltas are not tracked, so that tracking switched on later starts from the
    // current position and not from an old one.
    gCursor.lastPosition = position;
    gCursor.lastPositionController = controller;
    return noticed;
}

// Reads the orientation with its delta folded in.
bool iFollowOrientation(CrController* controller) {
    Quaternion orientation{};
    TVxBoolean changed = kVxFalse;
    CrTracker_GetOrientation(gCursor.tracker, &orientation, nullptr, &changed, &gCursor.orientationSerial);
    if (changed == 0) {
        return false;
    }
    bool noticed = false;
    // The first report after a change of controller only sets the baseline below; otherwise the
    // difference between how two devices are held would count as a turn.
    if (gCursor.trackDeltas != 0 && controller == gCursor.lastOrientationController) {
        Quaternion back{};
        Quaternion turn{};
        EiQuaternion_Invert(&gCursor.lastOrientation, &back);
        // Multiplying by the inverse of the last orientation leaves just the turn made since then.
        // For unit quaternions w is the cosine of half the angle, so an unchanged orientation
        // gives 1 and is skipped, while a quarter turn gives about 0.707 and is accumulated.
        EiQuaternion_Multiply(&orientation, &back, &turn);
        if (turn.w < 1.0f) {
            EiQuaternion_Multiply(&gCursor.rotation, &turn, &gCursor.rotation);
            gCursor.rotated = kVxTrue;
            noticed = true;
        }
    }
    gCursor.lastOrientation = orientation;
    gCursor.lastOrientationController = controller;
    return noticed;
}

// Called by the core tracker after a controller's report. It passes position and buttons on to the
// platform hooks, and raises the serial and calls the host only if something was noticed.
TVxStatus iCursorNotify(TVxTrackerObject /*owner*/, TVxControllerRef controller) {
    if (gCursor.tracker == nullptr) {
        return kVxSuccess;
    }
    PlatCursorHooks& hooks = PlatGetCursorHooks();
    bool noticed = iFollowPosition(controller, hooks);
    // The call stands on the left of the || so that it runs even when the position was already
    // noticed; the other way round, short-circuiting would skip the orientation and leave its
    // baseline stale.
    noticed = iFollowOrientation(controller) || noticed;
    TVxUns32 buttons = 0;
    CrTracker_GetButtons(gCursor.tracker, &buttons);
    // The hooks get the button state on every notification, but only a difference from the last
    // one counts as a change for the host.
    hooks.SetButtons(buttons);
    if (buttons != gCursor.lastButtons) {
        gCursor.lastButtons = buttons;
        noticed = true;
    }
    if (noticed) {
        // Raised before the host is called, so a host that fetches the deltas from inside its
        // notify function already sees a new serial.
        ++gCursor.serial;
        if (gCursor.hostNotify != nullptr) {
            gCursor.hostNotify();
        }
    }
    return kVxSuccess;
}

} // namespace

// Every start of the library begins afresh, the cursor's preparation too: a
// host that starts the library again may have installed other hooks.
TVxInt32 CrCursorTracker_Init() {
    gCursor.prepared = 0;
    // Starts at 1 so that a host whose own serial starts at 0 finds its first fetch changed.
    gCursor.serial = 1;
    gCursor.positionSerial = 0;
    gCursor.orientationSerial = 0;
    // With no last controller, a controller's first report after a start is not measured against a
    // position left over from an earlier run.
    gCursor.lastPositionController = nullptr;
    gCursor.lastOrientationController = nullptr;
    gCursor.lastButtons = 0;
    gCursor.trackDeltas = kVxFalse;
    gCursor.hostNotify = nullptr;
    iClearAccumulators();
    gCursor.tracker = CrTracker_New(nullptr, iCursorNotify);
    if (gCursor.tracker == nullptr) {
        return kCrNoMemory;
    }
    // Done last, once the tracker exists and the state is set up, because controllers can report
    // to it from here on.
    CrController_InstallCursorTracker(gCursor.tracker, iTracks2D, iTracks3D);
    return kCrOk;
}

TVxInt32 CrCursorTracker_Exit() {
    // Controllers must be detached from the cursor tracker before it is deleted, or they could go
    // on reporting to freed memory.
    CrController_InstallCursorTracker(nullptr, nullptr, nullptr);
    if (gCursor.tracker != nullptr) {
        CrTracker_Delete(gCursor.tracker);
        gCursor.tracker = nullptr;
    }
    return kCrOk;
}

TVxInt32 CrCursorTracker_PrepareTracking() {
    // The platform hook runs at most once per start of the library, however often the host asks.
    if (gCursor.prepared == 0) {
        PlatGetCursorHooks().PrepareTracking();
        gCursor.prepared = 1;
    }
    return kCrOk;
}

// Setting the value already in force does nothing, so a repeated request to track keeps what has
// been accumulated.
TVxInt32 CrCursorTracker_SetTrackDeltas(TVxBoolean trackDeltas) {
    if (trackDeltas == gCursor.trackDeltas) {
        return kCrOk;
    }
    if (gCursor.trackDeltas != 0) {
        // Switching away from tracking empties what was gathered under it.
        if (gCursor.tracker == nullptr) {
            return kCrNoMemory;
        }
        CrCursorTracker_PrepareTracking();
        iClearAccumulators();
        gCursor.rotated = kVxFalse;
    }
    gCursor.trackDeltas = trackDeltas;
    return kCrOk;
}

// Fails before writing any output while deltas are not tracked. Every output pointer may be null.
// A caller whose serial equals the current one, say 5 and 5, gets changed as false and its other
// outputs untouched; a caller that passes no serial is given the values each time.
TVxInt32 CrCursorTracker_GetAndClearDeltas(TVxFloat32* depth, Quaternion* orientation,
                                           TVxBoolean* hasOrientation, TVxBoolean* changed,
                                           TVxUns32* serial) {
    if (gCursor.trackDeltas == 0) {
        return kCrNoDeltas;
    }
    if (changed != nullptr) {
        *changed = kVxFalse;
    }
    // Copy again when a notification ran meanwhile, so that none is lost.
    TVxUns32 read = 0;
    do {
        read = gCursor.serial.load();
        if (serial != nullptr && *serial == read) {
            continue;
        }
        if (depth != nullptr) {
            *depth = gCursor.depth;
        }
        if (orientation != nullptr) {
            *orientation = gCursor.rotation;
        }
        if (hasOrientation != nullptr) {
            *hasOrientation = gCursor.rotated;
        }
        if (changed != nullptr) {
            *changed = kVxTrue;
        }
        if (serial != nullptr) {
            *serial = read;
        }
        iClearAccumulators();
    } while (gCursor.serial.load() != read);
    return kCrOk;
}

// There is one host function at a time: a new one replaces the old, and null stops the calls.
TVxInt32 CrCursorTracker_SetNotifyFunc(TVxCursorTrackerNotifyFunc notifyFunc) {
    gCursor.hostNotify = notifyFunc;
    return kCrOk;
}

TVxInt32 CrCursorTracker_GetNotifyFunc(TVxCursorTrackerNotifyFunc* notifyFunc) {
    if (notifyFunc != nullptr) {
        *notifyFunc = gCursor.hostNotify;
    }
    return kCrOk;
}

// ---------------------------------------------------------------------------
// Exports

namespace {

// Shared frame of the exports below. The core operation runs only if the guard is obtained;
// otherwise the result is kVxFailure and the core is not entered. The core's small code goes
// through EiCore_Check, which turns it into the status returned.
template <typename F> TVxStatus iCursorCall(const char* operation, F core) {
    EiAPIGuard guard;
    return guard ? EiCore_Check(kVxErrorTrackerCoreFailed, "EiCursorTracker_", "CrCursorTracker_", operation,
                                core())
                 : kVxFailure;
}

} // namespace

VX_API TVxStatus VxCursorTracker_PrepareTracking(void) {
    return iCursorCall("PrepareTracking", [] { return CrCursorTracker_PrepareTracking(); });
}

VX_API TVxStatus VxCursorTracker_SetTrackDeltas(TVxBoolean trackDeltas) {
    return iCursorCall("SetTrackDeltas", [&] { return CrCursorTracker_SetTrackDeltas(trackDeltas); });
}

VX_API TVxStatus VxCursorTracker_GetAndClearDeltas(TVxFloat32* depth, Quaternion* orientation,
                                                   TVxBoolean* hasOrientation, TVxBoolean* changed,
                                                   TVxUns32* serialNumber) {
    return iCursorCall("GetAndClearDeltas", [&] {
        return CrCursorTracker_GetAndClearDeltas(depth, orientation, hasOrientation, changed, serialNumber);
    });
}

VX_API TVxStatus VxCursorTracker_SetNotifyFunc(TVxCursorTrackerNotifyFunc notifyFunc) {
    return iCursorCall("SetNotifyFunc", [&] { return CrCursorTracker_SetNotifyFunc(notifyFunc); });
}

VX_API TVxStatus VxCursorTracker_GetNotifyFunc(TVxCursorTrackerNotifyFunc* notifyFunc) {
    return iCursorCall("GetNotifyFunc", [&] { return CrCursorTracker_GetNotifyFunc(notifyFunc); });
}
