/*
 * Moves an object by one frame of a swing, a circle or a glide. In state 0 a step first stores
 * what it starts from in the atom's work area, and later steps work out the position from those
 * values instead of adding to the last position. The work area and the target field must therefore
 * stay untouched between the steps of one atom. Swing and circle share the rule for when they end,
 * while a glide ends on arrival.
 */
#include "game/world/KzMotionSteps.h"

#include "game/frame/KzMath.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzRegionManager.h"
#include "game/world/KzScriptAtom.h"

#include <algorithm>
#include <cmath>

namespace {

// A swing or circle with a duration (the follow-up value, ms) ends once it
// has run that long and takes the follow-up state (0: finished); without
// one it runs until the script ends it.
uint32_t iRunFor(const KzScriptAtom& atom) {
    // Asked after the object has moved, so the frame that reaches the duration still counts. With
    // a follow-up value of 500, the atom goes on at t 400 and ends at t 600.
    if (atom.followValue > 0 && atom.t >= atom.followValue) {
        return atom.followState == 0 ? kKzAtomDone : atom.followState;
    }
    return kKzAtomRunning;
}

} // namespace

uint32_t KzSwingStep(KzScriptAtom& atom, KzModelObject& object, double ms) {
    double* axis[3] = {&object.position.x, &object.position.y, &object.position.z};
    // The centre comes from the phase before this frame advances it; otherwise the object would
    // jump at the start. At x 100 with amplitude 10 and phase pi/2 the centre is 90.
    if (atom.state == 0) {
        const double s0 = std::sin(atom.target.d);
        for (int k = 0; k < 3; ++k) {
            atom.work[k] = *axis[k] - s0 * atom.value[k].d;
        }
    }
    atom.target.d += ms * atom.value[3].d * KzMath::twoPi;
    const double s = std::sin(atom.target.d);
    for (int k = 0; k < 3; ++k) {
        // An axis without amplitude is not written, so other code can still move the object along
        // it during the swing.
        if (atom.value[k].d != 0.0) {
            *axis[k] = atom.work[k] + s * atom.value[k].d;
        }
    }
    return iRunFor(atom);
}

uint32_t KzCircleStep(KzScriptAtom& atom, KzModelObject& object, double ms) {
    // Looked up on each step, so the circle follows a centre that moves. An object that is not a
    // model object counts as null too.
    const auto* centreObject =
        dynamic_cast<const KzModelObject*>(static_cast<KzWorldObject*>(atom.value[0].p));
    const double cx = centreObject != nullptr ? centreObject->position.x : atom.work[0];
    const double cy = centreObject != nullptr ? centreObject->position.y : atom.work[1];
    const double rate = atom.value[3].d;
    double& angle = atom.work[2];
    if (atom.state == 0) {
        const double dx = object.position.x - cx;
        const double dy = object.position.y - cy;
        // Without turning, the angle is kept relative to the centre's heading. A bearing of 2.0 at
        // heading 0.5 is stored as 1.5, and puts the object at 2.5 once the heading is 1.0.
        if (atom.value[2].d == -1.0) {
            angle =
                std::atan2(dy, dx) - (rate == 0.0 && centreObject != nullptr ? centreObject->heading : 0.0);
        } else {
            angle = atom.value[2].d;
        }
        if (atom.target.d == 0.0) {
            atom.target.d = std::hypot(dx, dy);
        }
    }
    double theta = angle;
    if (rate == 0.0 && centreObject != nullptr) {
        theta = angle + centreObject->heading;
    } else {
        angle += ms * KzMath::twoPi * rate;
        // One correction is enough only while a frame adds less than a full turn: 6.4 becomes
        // about 0.117.
        if (angle >= KzMath::twoPi) {
            angle -= KzMath::twoPi;
        } else if (angle < 0.0) {
            angle += KzMath::twoPi;
        }
        theta = angle;
    }
    if (atom.value[1].i != 0) {
        object.heading = rate > 0.0 ? theta + KzMath::halfPi : theta - KzMath::halfPi;
    } else {
        // Faces the centre, half a turn from the bearing; the branch keeps a theta within 0 to 2
        // pi in that range, so 4.0 gives about 0.858.
        object.heading = theta < KzMath::pi ? theta + KzMath::pi : theta - KzMath::pi;
    }
    object.position.x = cx + std::cos(theta) * atom.target.d;
    object.position.y = cy + std::sin(theta) * atom.target.d;
    return iRunFor(atom);
}

uint32_t KzGlideStep(KzScriptAtom& atom, KzModelObject& object) {
    if (atom.state == 0) {
        atom.work[0] = object.position.x;
        atom.work[1] = object.position.y;
        atom.work[2] = object.position.z;
    }
    const double duration = atom.value[3].i;
    // Capped at 1 so that a late frame does not overshoot the point, and set to 1 for no duration
    // to avoid dividing by zero. At t 250 of 1000 ms, a glide from x 10 to 50 stands at 20.
    const double f = duration > 0.0 ? std::min(1.0, atom.t / duration) : 1.0;
    object.position.x = atom.work[0] + (atom.value[0].d - atom.work[0]) * f;
    object.position.y = atom.work[1] + (atom.value[1].d - atom.work[1]) * f;
    object.position.z = atom.work[2] + (atom.value[2].d - atom.work[2]) * f;
    if (f < 1.0) {
        return kKzAtomRunning;
    }
    if (gKzRegionManager != nullptr) {
        const auto* ch = dynamic_cast<const KzCharacter*>(&object);
        object.region = gKzRegionManager->FindRegion(object.position, ch != nullptr ? -ch->partner : 0.0);
    }
    return kKzAtomDone;
}
