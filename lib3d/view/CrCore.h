// The controller core under the controller, tracker and cursor-tracker
// exports: records allocated without error posting, operations that answer
// 0 for success or a small code. The library layer above it posts the
// errors.
#pragma once

#include "lib3d/view/VxController.h"

#include <atomic>
#include <thread>

// Codes of the core.
enum CrResult : TVxInt32 {
    kCrOk = 0,
    kCrUnknownController = 2, // a handle that is no controller of the core
    kCrInitializedTwice = 3,
    kCrExitedTwice = 4,
    kCrChannelTooLarge = 5, // a channel method reported more data than the buffer holds
    kCrNoMemory = 12,
    kCrNoDeltas = 13, // the cursor tracker does not track deltas
    kCrQueueEmpty = 14,
};

enum : TVxUns32 {
    kCrControllerMark = 0x63746C72u, // 'ctlr'
    kCrTrackerMark = 0x74726B72u,    // 'trkr'
    kCrButtonCount = 32,
    kCrSampleCount = 10,
};

struct CrTracker;

struct CrController {
    TVxUns32 checkMark;
    CrController* next;
    char* signature; // own copy, none when the driver gave none or an empty one
    TVxUns32 valueCount;
    TVxUns32 channelCount;
    TVxChannelGetMethod channelGetMethod;
    TVxChannelSetMethod channelSetMethod;
    TVxUns32 decommissioned;
    TVxUns32 active;
    CrTracker* tracker; // none: the controller reports to the cursor tracker
    TVxUns32 buttons;   // as last reported to a tracker
    TVxUns32 valuesSerial;
    TVxFloat32* values; // none when the value count is 0
};

struct CrTrackerSample {
    TVxUns32 timeStamp;
    TVxUns32 buttons;
    Point3D position;
    Quaternion orientation;
};

// Where a tracker's notify loop stands; a delete that comes while it runs is
// left to the loop, which frees the tracker once the function has returned.
enum CrNotifyState : TVxUns32 {
    kCrNotifyIdle = 0,
    kCrNotifyRunning = 1,
    kCrNotifyRunningDeletePending = 2,
};

struct CrTracker {
    TVxUns32 checkMark;
    TVxObject owner; // the Tracker object, none for the cursor tracker
    TVxTrackerNotifyFunc notifyFunc;
    TVxFloat32 positionThreshold;
    TVxFloat32 positionThresholdSquared;
    TVxFloat32 orientationThreshold;
    TVxFloat32 orientationThresholdCosine;
    std::atomic<TVxUns32> notifyState;
    std::atomic<std::thread::id> notifyThread; // the thread that runs the notify loop
    // Set by a report that finds the loop running on another thread (or
    // inside the notify function), so that the loop calls once more.
    std::atomic<TVxUns32> notifyAgain;
    TVxUns32 active;
    TVxUns32 pressCounts[kCrButtonCount];
    TVxUns32 buttons; // the buttons whose press count is non-zero
    TVxUns32 notifiedButtons;
    Point3D position;
    Vector3D positionDelta;
    TVxUns32 positionSerial;
    Quaternion orientation;
    Quaternion orientationDelta;
    TVxUns32 orientationSerial;
    CrTrackerSample* writeSlot; // none when the queue is full
    CrTrackerSample* readSlot;  // the oldest sample; the write slot when the queue is empty
    CrTrackerSample queue[kCrSampleCount];
};

// ---------------------------------------------------------------------------
// Controllers

TVxInt32 CrLibrary_Init();
// Frees every controller still registered, then the retired records.
TVxInt32 CrLibrary_Exit();

CrController* CrController_New(const TVxControllerData* data);
TVxInt32 CrController_Decommission(CrController* controller);
TVxInt32 CrController_GetListChanged(TVxBoolean* changed, TVxUns32* serial);
TVxInt32 CrController_Next(CrController* controller, CrController** next);
TVxInt32 CrController_SetActivation(CrController* controller, TVxBoolean active);
TVxInt32 CrController_GetActivation(CrController* controller, TVxBoolean* active);
TVxInt32 CrController_GetSignature(CrController* controller, char* signature, TVxUns32 size);
TVxInt32 CrController_SetChannel(CrController* controller, TVxUns32 channel, const void* data, TVxUns32 size);
TVxInt32 CrController_GetChannel(CrController* controller, TVxUns32 channel, void* data, TVxUns32* size);
TVxInt32 CrController_GetValueCount(CrController* controller, TVxUns32* count);
TVxInt32 CrController_GetChannelCount(CrController* controller, TVxUns32* count);
TVxInt32 CrController_GetTracker(CrController* controller, CrTracker** tracker);
TVxInt32 CrController_SetTracker(CrController* controller, CrTracker* tracker);
TVxInt32 CrController_HasTracker(CrController* controller, TVxBoolean* hasTracker);
TVxInt32 CrController_Track2DCursor(CrController* controller, TVxBoolean* track);
TVxInt32 CrController_Track3DCursor(CrController* controller, TVxBoolean* track);
TVxInt32 CrController_GetButtons(CrController* controller, TVxUns32* buttons);
TVxInt32 CrController_SetButtons(CrController* controller, TVxUns32 buttons);
TVxInt32 CrController_GetTrackerPosition(CrController* controller, Point3D* position);
TVxInt32 CrController_SetTrackerPosition(CrController* controller, const Point3D* position);
TVxInt32 CrController_MoveTrackerPosition(CrController* controller, const Vector3D* delta);
TVxInt32 CrController_GetTrackerOrientation(CrController* controller, Quaternion* orientation);
TVxInt32 CrController_SetTrackerOrientation(CrController* controller, const Quaternion* orientation);
TVxInt32 CrController_MoveTrackerOrientation(CrController* controller, const Quaternion* delta);
TVxInt32 CrController_SetValues(CrController* controller, const TVxFloat32* values, TVxUns32 count);
TVxInt32 CrController_GetValues(CrController* controller, TVxUns32 count, TVxFloat32* values,
                                TVxBoolean* changed, TVxUns32* serial);

// The cursor tracker that controllers without a tracker report to, with its
// two predicates; none clears them.
typedef TVxBoolean (*CrCursorPredicate)();
void CrController_InstallCursorTracker(CrTracker* tracker, CrCursorPredicate tracks2D,
                                       CrCursorPredicate tracks3D);

// ---------------------------------------------------------------------------
// Trackers

CrTracker* CrTracker_New(TVxObject owner, TVxTrackerNotifyFunc notifyFunc);
// Detaches every controller and frees the tracker; from inside the tracker's
// own notify function the free waits until the function has returned.
TVxInt32 CrTracker_Delete(CrTracker* tracker);
TVxInt32 CrTracker_SetNotifyThresholds(CrTracker* tracker, TVxFloat32 positionThreshold,
                                       TVxFloat32 orientationThreshold);
TVxInt32 CrTracker_GetNotifyThresholds(CrTracker* tracker, TVxFloat32* positionThreshold,
                                       TVxFloat32* orientationThreshold);
TVxInt32 CrTracker_SetActivation(CrTracker* tracker, TVxBoolean active);
TVxInt32 CrTracker_GetActivation(CrTracker* tracker, TVxBoolean* active);
TVxInt32 CrTracker_GetButtons(CrTracker* tracker, TVxUns32* buttons);
TVxInt32 CrTracker_ChangeButtons(CrTracker* tracker, CrController* controller, TVxUns32 buttons,
                                 TVxUns32 changedMask);
TVxInt32 CrTracker_GetPosition(CrTracker* tracker, Point3D* position, Vector3D* delta, TVxBoolean* changed,
                               TVxUns32* serial);
TVxInt32 CrTracker_SetPosition(CrTracker* tracker, CrController* controller, const Point3D* position);
TVxInt32 CrTracker_MovePosition(CrTracker* tracker, CrController* controller, const Vector3D* delta);
TVxInt32 CrTracker_GetOrientation(CrTracker* tracker, Quaternion* orientation, Quaternion* delta,
                                  TVxBoolean* changed, TVxUns32* serial);
TVxInt32 CrTracker_SetOrientation(CrTracker* tracker, CrController* controller,
                                  const Quaternion* orientation);
TVxInt32 CrTracker_MoveOrientation(CrTracker* tracker, CrController* controller, const Quaternion* delta);
TVxInt32 CrTracker_SetEventCoordinates(CrTracker* tracker, TVxUns32 timeStamp, TVxUns32 buttons,
                                       const Point3D* position, const Quaternion* orientation);
TVxInt32 CrTracker_GetEventCoordinates(CrTracker* tracker, TVxUns32 timeStamp, TVxUns32* buttons,
                                       Point3D* position, Quaternion* orientation);
TVxInt32 CrTracker_GetTrackerObject(CrTracker* tracker, TVxObject* owner);

// ---------------------------------------------------------------------------
// The cursor tracker

TVxInt32 CrCursorTracker_Init();
TVxInt32 CrCursorTracker_Exit();
TVxInt32 CrCursorTracker_PrepareTracking();
TVxInt32 CrCursorTracker_SetTrackDeltas(TVxBoolean trackDeltas);
TVxInt32 CrCursorTracker_GetAndClearDeltas(TVxFloat32* depth, Quaternion* orientation,
                                           TVxBoolean* hasOrientation, TVxBoolean* changed, TVxUns32* serial);
TVxInt32 CrCursorTracker_SetNotifyFunc(TVxCursorTrackerNotifyFunc notifyFunc);
TVxInt32 CrCursorTracker_GetNotifyFunc(TVxCursorTrackerNotifyFunc* notifyFunc);
