// Controllers, controller states, trackers and the cursor tracker: how input
// devices that host-side drivers register pass buttons, positions and
// orientations to whoever listens.
//
// A driver creates a controller from a TVxControllerData and publishes values
// and reports through it; a host attaches Tracker objects to controllers and
// is notified when the tracker's merged state changes beyond its thresholds.
// A controller without a tracker of its own reports to the cursor tracker,
// which moves the system cursor and accumulates depth and rotation that the
// host fetches. Every call answers 1 for success and 0 after posting an
// error: -28387 for the controller calls, -28386 for trackers and the cursor
// tracker, -28473 "Invalid Object Class" for an object of another class.
//
// The calls take value types, so this header is read after VxMath.h has
// declared them: VxMath.h brings it in at its end, whichever of Vx.h and
// VxMath.h a file includes first.
#pragma once

#include "lib3d/core/Vx.h"

#ifdef VX_MATH_RECORDS_DEFINED
#ifndef VX_CONTROLLER_H
#define VX_CONTROLLER_H

enum VX_ENUM_TYPE(TVxObjectType) {
    kVxSharedTypeControllerState = VX_FOURCC('c', 't', 's', 't'),
    kVxSharedTypeTracker = VX_FOURCC('t', 'r', 'k', 'r'),
};

// A controller is a record of the library, not an object: it lives from
// VxController_New to VxController_Decommission. Calls on a decommissioned
// controller do nothing and answer 1 with empty results; calls with a handle
// the library never made (or one freed at shut-down) are refused.
typedef struct CrController CrController;
typedef CrController* TVxControllerRef;
typedef TVxSharedObject TVxTrackerObject;
typedef TVxSharedObject TVxControllerStateObject;

// Channel methods of a driver. On entry *dataSize holds the size of the
// buffer at data in bytes; the get method writes at most that many bytes and
// reports the size it wrote (0 for a channel without data). Their results
// are not read.
typedef TVxStatus (*TVxChannelGetMethod)(TVxControllerRef controller, TVxUns32 channel, void* data,
                                         TVxUns32* dataSize);
typedef TVxStatus (*TVxChannelSetMethod)(TVxControllerRef controller, TVxUns32 channel, const void* data,
                                         TVxUns32 dataSize);

typedef struct TVxControllerData {
    const char* signature; // copied; none or empty: the controller has no signature
    TVxUns32 valueCount;
    TVxUns32 channelCount;
    TVxChannelGetMethod channelGetMethod; // none: channels read as empty
    TVxChannelSetMethod channelSetMethod; // none: channel settings are dropped
} TVxControllerData;

// Called with the tracker's own object (none for the cursor tracker) and the
// controller whose report changed the tracker; the result is not read. A
// notification raised while the function runs becomes one more call after it
// returns. The function may release the tracker.
typedef TVxStatus (*TVxTrackerNotifyFunc)(TVxTrackerObject tracker, TVxControllerRef controller);

// Called without arguments whenever the cursor tracker noticed a change.
typedef TVxStatus (*TVxCursorTrackerNotifyFunc)(void);

// ---------------------------------------------------------------------------
// Controllers

// Whether a controller was created or decommissioned, or an activation
// changed, since the serial the caller holds; the serial is brought up to date.
VX_API TVxStatus VxController_GetListChanged(TVxBoolean* listChanged, TVxUns32* serialNumber);
// The controller after `controller` (the newest for none); none after the last.
VX_API TVxStatus VxController_Next(TVxControllerRef controller, TVxControllerRef* nextController);
VX_API TVxControllerRef VxController_New(const TVxControllerData* controllerData);
// Detaches the controller from its tracker (releasing the tracker object it
// held) and takes it out of the list.
VX_API TVxStatus VxController_Decommission(TVxControllerRef controller);
VX_API TVxStatus VxController_SetActivation(TVxControllerRef controller, TVxBoolean active);
VX_API TVxStatus VxController_GetActivation(TVxControllerRef controller, TVxBoolean* active);
// At most bufferSize - 1 characters of the signature and a terminating zero.
VX_API TVxStatus VxController_GetSignature(TVxControllerRef controller, char* signature, TVxUns32 bufferSize);
VX_API TVxStatus VxController_SetChannel(TVxControllerRef controller, TVxUns32 channel, const void* data,
                                         TVxUns32 dataSize);
// *dataSize: on entry the size of the buffer at data, on return the size the
// driver wrote; a reported size above the buffer's fails the call.
VX_API TVxStatus VxController_GetChannel(TVxControllerRef controller, TVxUns32 channel, void* data,
                                         TVxUns32* dataSize);
VX_API TVxStatus VxController_GetValueCount(TVxControllerRef controller, TVxUns32* valueCount);
// The controller takes over the caller's reference to the tracker (none
// makes it report to the cursor tracker) and releases the one it held.
VX_API TVxStatus VxController_SetTracker(TVxControllerRef controller, TVxTrackerObject tracker);
VX_API TVxStatus VxController_HasTracker(TVxControllerRef controller, TVxBoolean* hasTracker);
VX_API TVxStatus VxController_Track2DCursor(TVxControllerRef controller, TVxBoolean* track2DCursor);
VX_API TVxStatus VxController_Track3DCursor(TVxControllerRef controller, TVxBoolean* track3DCursor);
VX_API TVxStatus VxController_GetButtons(TVxControllerRef controller, TVxUns32* buttons);
VX_API TVxStatus VxController_SetButtons(TVxControllerRef controller, TVxUns32 buttons);
VX_API TVxStatus VxController_GetTrackerPosition(TVxControllerRef controller, Point3D* position);
VX_API TVxStatus VxController_SetTrackerPosition(TVxControllerRef controller, const Point3D* position);
VX_API TVxStatus VxController_MoveTrackerPosition(TVxControllerRef controller, const Vector3D* delta);
VX_API TVxStatus VxController_GetTrackerOrientation(TVxControllerRef controller, Quaternion* orientation);
VX_API TVxStatus VxController_SetTrackerOrientation(TVxControllerRef controller,
                                                    const Quaternion* orientation);
VX_API TVxStatus VxController_MoveTrackerOrientation(TVxControllerRef controller, const Quaternion* delta);
// Copies at most the controller's value count; every call counts as a change.
VX_API TVxStatus VxController_SetValues(TVxControllerRef controller, const TVxFloat32* values,
                                        TVxUns32 valueCount);
// Copies the values only when they changed since the caller's serial.
VX_API TVxStatus VxController_GetValues(TVxControllerRef controller, TVxUns32 valueCount, TVxFloat32* values,
                                        TVxBoolean* changed, TVxUns32* serialNumber);

// ---------------------------------------------------------------------------
// Controller states: a controller's channel settings saved, reset and put back.

VX_API TVxControllerStateObject VxControllerState_New(TVxControllerRef controller);
VX_API TVxStatus VxControllerState_SaveAndReset(TVxControllerStateObject controllerState);
VX_API TVxStatus VxControllerState_Restore(TVxControllerStateObject controllerState);

// ---------------------------------------------------------------------------
// Trackers

VX_API TVxTrackerObject VxTracker_New(TVxTrackerNotifyFunc notifyFunc);
// A position change notifies when it is longer than positionThreshold, an
// orientation change when it turns by more than orientationThreshold radians.
VX_API TVxStatus VxTracker_SetNotifyThresholds(TVxTrackerObject tracker, TVxFloat32 positionThreshold,
                                               TVxFloat32 orientationThreshold);
VX_API TVxStatus VxTracker_GetNotifyThresholds(TVxTrackerObject tracker, TVxFloat32* positionThreshold,
                                               TVxFloat32* orientationThreshold);
VX_API TVxStatus VxTracker_SetActivation(TVxTrackerObject tracker, TVxBoolean active);
VX_API TVxStatus VxTracker_GetActivation(TVxTrackerObject tracker, TVxBoolean* active);
VX_API TVxStatus VxTracker_GetButtons(TVxTrackerObject tracker, TVxUns32* buttons);
VX_API TVxStatus VxTracker_ChangeButtons(TVxTrackerObject tracker, TVxControllerRef controller,
                                         TVxUns32 buttons, TVxUns32 buttonMask);
// With a delta output the movement since the last read is handed out on its
// own; without one it is folded into the position. Nothing is written when
// the serial given is the tracker's current one (changed 0).
VX_API TVxStatus VxTracker_GetPosition(TVxTrackerObject tracker, Point3D* position, Vector3D* delta,
                                       TVxBoolean* changed, TVxUns32* serialNumber);
VX_API TVxStatus VxTracker_SetPosition(TVxTrackerObject tracker, TVxControllerRef controller,
                                       const Point3D* position);
VX_API TVxStatus VxTracker_MovePosition(TVxTrackerObject tracker, TVxControllerRef controller,
                                        const Vector3D* delta);
VX_API TVxStatus VxTracker_GetOrientation(TVxTrackerObject tracker, Quaternion* orientation,
                                          Quaternion* delta, TVxBoolean* changed, TVxUns32* serialNumber);
VX_API TVxStatus VxTracker_SetOrientation(TVxTrackerObject tracker, TVxControllerRef controller,
                                          const Quaternion* orientation);
VX_API TVxStatus VxTracker_MoveOrientation(TVxTrackerObject tracker, TVxControllerRef controller,
                                           const Quaternion* delta);
// The last ten time-stamped samples; a lookup takes the sample nearest the
// time and drops it and every older one.
VX_API TVxStatus VxTracker_SetEventCoordinates(TVxTrackerObject tracker, TVxUns32 timeStamp, TVxUns32 buttons,
                                               const Point3D* position, const Quaternion* orientation);
VX_API TVxStatus VxTracker_GetEventCoordinates(TVxTrackerObject tracker, TVxUns32 timeStamp,
                                               TVxUns32* buttons, Point3D* position, Quaternion* orientation);

// ---------------------------------------------------------------------------
// The cursor tracker

VX_API TVxStatus VxCursorTracker_PrepareTracking(void);
// Non-zero: accumulate the depth and rotation the controllers report.
// Switching away from a non-zero value empties the accumulators.
VX_API TVxStatus VxCursorTracker_SetTrackDeltas(TVxBoolean trackDeltas);
// Hands out and empties the accumulated depth and rotation when they changed
// since the caller's serial; fails while track deltas is 0.
VX_API TVxStatus VxCursorTracker_GetAndClearDeltas(TVxFloat32* depth, Quaternion* orientation,
                                                   TVxBoolean* hasOrientation, TVxBoolean* changed,
                                                   TVxUns32* serialNumber);
VX_API TVxStatus VxCursorTracker_SetNotifyFunc(TVxCursorTrackerNotifyFunc notifyFunc);
VX_API TVxStatus VxCursorTracker_GetNotifyFunc(TVxCursorTrackerNotifyFunc* notifyFunc);

#endif
#endif
