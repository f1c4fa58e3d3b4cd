// Core trackers: the merged buttons, position and orientation that one or
// more controllers report, thresholds that decide when the owner is
// notified, serials for readers, and a queue of the last ten time-stamped
// samples.
#include "lib3d/view/CrCore.h"

#include "lib3d/core/EiMemory.h"
#include "lib3d/core/math/EiMath.h"

#include "platform/clock/PlatClock.h"

#include <cmath>
#include <new>

namespace {

// How long a delete from another thread waits for a running notification.
constexpr TVxUns32 kNotifyWaitMs = 1000;

const Quaternion kIdentity = {1.0f, 0.0f, 0.0f, 0.0f};

void iFree(CrTracker* tracker) {
    tracker->~CrTracker();
    EiMem_FreeRaw(tracker);
}

// Calls the notify function; a notification raised while it runs (by any
// report to this tracker, from any thread) becomes one more call after it
// returns. A report that finds the loop running leaves its request in
// notifyAgain and, should the loop have ended meanwhile, runs the loop
// itself, so that no request is lost between the loop's last look and its
// end. A delete of the tracker from inside the function leaves the free to
// this loop.
void iNotify(CrTracker* tracker, CrController* controller) {
    if (tracker->notifyFunc == nullptr) {
        return;
    }
    for (;;) {
        TVxUns32 idle = kCrNotifyIdle;
        if (tracker->notifyState.compare_exchange_strong(idle, kCrNotifyRunning)) {
            break;
        }
        tracker->notifyAgain.store(1);
        // Still running (or being deleted): the loop sees the request.
        if (tracker->notifyState.load() != kCrNotifyIdle) {
            return;
        }
    }
    tracker->notifyThread.store(std::this_thread::get_id());
    for (;;) {
        do {
            tracker->notifyAgain.store(0);
            tracker->notifyFunc(tracker->owner, controller);
            if (tracker->notifyState.load() == kCrNotifyRunningDeletePending) {
                iFree(tracker);
                return;
            }
        } while (tracker->notifyAgain.load() != 0);
        TVxUns32 running = kCrNotifyRunning;
        if (!tracker->notifyState.compare_exchange_strong(running, kCrNotifyIdle)) {
            iFree(tracker); // deleted from another thread while the last call ran
            return;
        }
        // A request that came after the last look: run again unless another
        // report has started the loop itself.
        TVxUns32 idle = kCrNotifyIdle;
        if (tracker->notifyAgain.load() == 0 ||
            !tracker->notifyState.compare_exchange_strong(idle, kCrNotifyRunning)) {
            return;
        }
        tracker->notifyThread.store(std::this_thread::get_id());
    }
}

TVxFloat32 iLengthSquared(TVxFloat32 x, TVxFloat32 y, TVxFloat32 z) {
    return x * x + y * y + z * z;
}

CrTrackerSample* iNextSlot(CrTracker* tracker, CrTrackerSample* slot) {
    return slot + 1 == tracker->queue + kCrSampleCount ? tracker->queue : slot + 1;
}

bool iQueueEmpty(const CrTracker* tracker) {
    return tracker->writeSlot == tracker->readSlot;
}

CrTrackerSample iTakeOldest(CrTracker* tracker) {
    const CrTrackerSample sample = *tracker->readSlot;
    if (tracker->writeSlot == nullptr) {
        tracker->writeSlot = tracker->readSlot; // it was full
    }
    tracker->readSlot = iNextSlot(tracker, tracker->readSlot);
    return sample;
}

// The read both position and orientation share: nothing while the caller's
// serial is current; otherwise the movement since the last read goes out on
// its own (with a delta output) or joins the stored value (without one).
template <typename Value, typename Delta, typename Fold>
void iRead(Value& stored, Delta& storedDelta, const Delta& noDelta, TVxUns32 storedSerial, Value* out,
           Delta* delta, TVxBoolean* changed, TVxUns32* serial, Fold fold) {
    if (serial != nullptr && *serial == storedSerial) {
        if (changed != nullptr) {
            *changed = kVxFalse;
        }
        return;
    }
    if (delta != nullptr) {
        *delta = storedDelta;
    } else {
        fold(stored, storedDelta);
    }
    if (out != nullptr) {
        *out = stored;
    }
    storedDelta = noDelta;
    if (changed != nullptr) {
        *changed = kVxTrue;
    }
    if (serial != nullptr) {
        *serial = storedSerial;
    }
}

} // namespace

CrTracker* CrTracker_New(TVxObject owner, TVxTrackerNotifyFunc notifyFunc) {
    void* block = EiMem_AllocateRaw(sizeof(CrTracker));
    if (block == nullptr) {
        return nullptr;
    }
    auto* tracker = new (block) CrTracker{};
    tracker->checkMark = kCrTrackerMark;
    tracker->owner = owner;
    tracker->notifyFunc = notifyFunc;
    tracker->active = 1;
    CrTracker_SetNotifyThresholds(tracker, 0.0f, 0.0f);
    tracker->positionSerial = 1;
    tracker->orientation = kIdentity;
    tracker->orientationDelta = kIdentity;
    tracker->orientationSerial = 1;
    tracker->writeSlot = tracker->queue;
    tracker->readSlot = tracker->queue;
    return tracker;
}

TVxInt32 CrTracker_Delete(CrTracker* tracker) {
    if (tracker == nullptr) {
        return kCrOk;
    }
    CrController* controller = nullptr;
    while (CrController_Next(controller, &controller) == kCrOk && controller != nullptr) {
        CrTracker* own = nullptr;
        if (CrController_GetTracker(controller, &own) == kCrOk && own == tracker) {
            CrController_SetTracker(controller, nullptr);
        }
    }
    if (tracker->notifyState.load() != kCrNotifyIdle) {
        // From another thread, give a running notification a while to end;
        // from inside the notify function itself nothing can end meanwhile.
        if (tracker->notifyThread.load() != std::this_thread::get_id()) {
            const std::unique_ptr<PlatClock> clock = PlatMakeSystemClock();
            const uint32_t start = clock->Ticks();
            while (tracker->notifyState.load() != kCrNotifyIdle && clock->Ticks() - start < kNotifyWaitMs) {
                clock->Yield();
            }
        }
        TVxUns32 running = kCrNotifyRunning;
        if (tracker->notifyState.compare_exchange_strong(running, kCrNotifyRunningDeletePending)) {
            return kCrOk; // the notify loop frees it once the function returns
        }
    }
    iFree(tracker);
    return kCrOk;
}

TVxInt32 CrTracker_SetNotifyThresholds(CrTracker* tracker, TVxFloat32 positionThreshold,
                                       TVxFloat32 orientationThreshold) {
    tracker->positionThreshold = positionThreshold;
    tracker->positionThresholdSquared = positionThreshold * positionThreshold;
    tracker->orientationThreshold = orientationThreshold;
    tracker->orientationThresholdCosine = std::cos(orientationThreshold);
    return kCrOk;
}

TVxInt32 CrTracker_GetNotifyThresholds(CrTracker* tracker, TVxFloat32* positionThreshold,
                                       TVxFloat32* orientationThreshold) {
    if (positionThreshold != nullptr) {
        *positionThreshold = tracker->positionThreshold;
    }
    if (orientationThreshold != nullptr) {
        *orientationThreshold = tracker->orientationThreshold;
    }
    return kCrOk;
}

TVxInt32 CrTracker_SetActivation(CrTracker* tracker, TVxBoolean active) {
    tracker->active = active != 0 ? 1 : 0;
    return kCrOk;
}

TVxInt32 CrTracker_GetActivation(CrTracker* tracker, TVxBoolean* active) {
    if (active != nullptr) {
        *active = static_cast<TVxBoolean>(tracker->active);
    }
    return kCrOk;
}

TVxInt32 CrTracker_GetButtons(CrTracker* tracker, TVxUns32* buttons) {
    if (buttons != nullptr) {
        *buttons = tracker->active != 0 ? tracker->notifiedButtons : 0;
    }
    return kCrOk;
}

TVxInt32 CrTracker_ChangeButtons(CrTracker* tracker, CrController* controller, TVxUns32 buttons,
                                 TVxUns32 changedMask) {
    if (changedMask != 0) {
        // Each button counts the controllers that hold it, so that one
        // controller's release leaves a button another still holds.
        TVxUns32 merged = 0;
        for (TVxUns32 bit = 0; bit < kCrButtonCount; ++bit) {
            const TVxUns32 mask = 1u << bit;
            TVxUns32& count = tracker->pressCounts[bit];
            if ((changedMask & mask) != 0) {
                if ((buttons & mask) != 0) {
                    ++count;
                } else if (count != 0) {
                    --count;
                }
            }
            if (count != 0) {
                merged |= mask;
            }
        }
        tracker->buttons = merged;
    }
    if (tracker->active != 0 && tracker->buttons != tracker->notifiedButtons) {
        tracker->notifiedButtons = tracker->buttons;
        iNotify(tracker, controller);
    }
    return kCrOk;
}

TVxInt32 CrTracker_SetPosition(CrTracker* tracker, CrController* controller, const Point3D* position) {
    if (tracker->active == 0 || position == nullptr) {
        return kCrOk;
    }
    const Point3D& p = tracker->position;
    const TVxFloat32 d = iLengthSquared(position->x - p.x, position->y - p.y, position->z - p.z);
    tracker->position = *position;
    if (d > tracker->positionThresholdSquared) {
        ++tracker->positionSerial;
        iNotify(tracker, controller);
    }
    return kCrOk;
}

TVxInt32 CrTracker_MovePosition(CrTracker* tracker, CrController* controller, const Vector3D* delta) {
    if (tracker->active == 0 || delta == nullptr) {
        return kCrOk;
    }
    Vector3D& d = tracker->positionDelta;
    d = {d.x + delta->x, d.y + delta->y, d.z + delta->z};
    // The delta builds up until it is read, not until it notifies.
    if (iLengthSquared(d.x, d.y, d.z) > tracker->positionThresholdSquared) {
        ++tracker->positionSerial;
        iNotify(tracker, controller);
    }
    return kCrOk;
}

TVxInt32 CrTracker_GetPosition(CrTracker* tracker, Point3D* position, Vector3D* delta, TVxBoolean* changed,
                               TVxUns32* serial) {
    if (tracker->active == 0) {
        if (position != nullptr) {
            *position = {0.0f, 0.0f, 0.0f};
        }
        if (delta != nullptr) {
            *delta = {0.0f, 0.0f, 0.0f};
        }
        if (changed != nullptr) {
            *changed = kVxFalse;
        }
        return kCrOk;
    }
    iRead(tracker->position, tracker->positionDelta, Vector3D{0.0f, 0.0f, 0.0f}, tracker->positionSerial,
          position, delta, changed, serial, [](Point3D& p, const Vector3D& d) {
              p = {p.x + d.x, p.y + d.y, p.z + d.z};
          });
    return kCrOk;
}

TVxInt32 CrTracker_SetOrientation(CrTracker* tracker, CrController* controller,
                                  const Quaternion* orientation) {
    if (tracker->active == 0 || orientation == nullptr) {
        return kCrOk;
    }
    // q and -q are one orientation: compare with the stored one on the same side.
    Quaternion stored;
    EiQuaternion_MatchReflection(&tracker->orientation, orientation, &stored);
    const TVxFloat32 d = EiQuaternion_Dot(&stored, orientation);
    tracker->orientation = *orientation;
    if (d <= tracker->orientationThresholdCosine) {
        ++tracker->orientationSerial;
        iNotify(tracker, controller);
    }
    return kCrOk;
}

TVxInt32 CrTracker_MoveOrientation(CrTracker* tracker, CrController* controller, const Quaternion* delta) {
    if (tracker->active == 0 || delta == nullptr) {
        return kCrOk;
    }
    EiQuaternion_Multiply(delta, &tracker->orientationDelta, &tracker->orientationDelta);
    if (tracker->orientationDelta.w <= tracker->orientationThresholdCosine) {
        ++tracker->orientationSerial;
        iNotify(tracker, controller);
    }
    return kCrOk;
}

TVxInt32 CrTracker_GetOrientation(CrTracker* tracker, Quaternion* orientation, Quaternion* delta,
                                  TVxBoolean* changed, TVxUns32* serial) {
    if (tracker->active == 0) {
        if (orientation != nullptr) {
            *orientation = kIdentity;
        }
        if (delta != nullptr) {
            *delta = kIdentity;
        }
        if (changed != nullptr) {
            *changed = kVxFalse;
        }
        return kCrOk;
    }
    iRead(tracker->orientation, tracker->orientationDelta, kIdentity, tracker->orientationSerial, orientation,
          delta, changed, serial,
          [](Quaternion& q, const Quaternion& d) { EiQuaternion_Multiply(&q, &d, &q); });
    return kCrOk;
}

TVxInt32 CrTracker_SetEventCoordinates(CrTracker* tracker, TVxUns32 timeStamp, TVxUns32 buttons,
                                       const Point3D* position, const Quaternion* orientation) {
    if (tracker->writeSlot == nullptr) {
        // Full: the newest sample takes the oldest one's place.
        tracker->writeSlot = tracker->readSlot;
        tracker->readSlot = iNextSlot(tracker, tracker->readSlot);
    }
    CrTrackerSample& sample = *tracker->writeSlot;
    sample.timeStamp = timeStamp;
    sample.buttons = buttons;
    sample.position = position != nullptr ? *position : Point3D{0.0f, 0.0f, 0.0f};
    sample.orientation = orientation != nullptr ? *orientation : kIdentity;
    tracker->writeSlot = iNextSlot(tracker, tracker->writeSlot);
    if (tracker->writeSlot == tracker->readSlot) {
        tracker->writeSlot = nullptr;
    }
    return kCrOk;
}

TVxInt32 CrTracker_GetEventCoordinates(CrTracker* tracker, TVxUns32 timeStamp, TVxUns32* buttons,
                                       Point3D* position, Quaternion* orientation) {
    if (iQueueEmpty(tracker)) {
        return kCrQueueEmpty;
    }
    // Keep the first sample whose successor is not nearer to the time (ties
    // go to the earlier); it and every sample before it leave the queue.
    // Sums wrap as 32-bit unsigned numbers.
    CrTrackerSample kept = iTakeOldest(tracker);
    while (!iQueueEmpty(tracker) && kept.timeStamp + tracker->readSlot->timeStamp < 2u * timeStamp) {
        kept = iTakeOldest(tracker);
    }
    if (buttons != nullptr) {
        *buttons = kept.buttons;
    }
    if (position != nullptr) {
        *position = kept.position;
    }
    if (orientation != nullptr) {
        *orientation = kept.orientation;
    }
    return kCrOk;
}

TVxInt32 CrTracker_GetTrackerObject(CrTracker* tracker, TVxObject* owner) {
    if (owner != nullptr) {
        *owner = tracker->owner;
    }
    return kCrOk;
}
