// The atom's own actions: one table by action code. The actions built here
// need nothing beyond the world objects; the others are installed by the
// subsystems that own what they direct.
#include "game/world/KzScriptAtom.h"

#include "game/frame/KzMath.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzModelObject.h"
#include "game/world/KzRegionManager.h"
#include "game/world/KzScript.h"
#include "game/world/KzWorldHost.h"
#include "game/world/KzWorldMgr.h"

#include <array>
#include <cmath>

namespace {

// The target must have been stored as a KzWorldObject address, since a void pointer carries no
// type and the first cast takes it on trust. The dynamic cast then answers null for a null target
// and for world objects that are not models, so callers test one result for both.
KzModelObject* iModel(void* target) {
    return dynamic_cast<KzModelObject*>(static_cast<KzWorldObject*>(target));
}

// 7 and 8 at an entry point; 7 also at a point (values 1-3, value 4 the
// region, looked up there when below 0), the heading kept.
uint32_t iPlace(KzScriptAtom& atom) {
    KzModelObject* object = iModel(atom.target.p);
    if (object == nullptr) {
        return kKzAtomDone;
    }
    if (atom.atPoint && atom.code == kKzActPlaceAtEntryPosition) {
        // Comments count the values from 1 and the array from 0, so the point is value[0] to
        // value[2] and the region value[3]. A coordinate that is not finite leaves the object
        // where it stands, and the atom still finishes.
        const KzVector point{atom.value[0].d, atom.value[1].d, atom.value[2].d};
        if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) {
            return kKzAtomDone;
        }
        object->position = point;
        object->region = atom.value[3].i;
        // Without a region manager the negative region stays as given. A character passes its
        // negated partner to the lookup, any other object 0.
        if (object->region < 0 && gKzRegionManager != nullptr) {
            auto* ch = dynamic_cast<KzCharacter*>(object);
            object->region = gKzRegionManager->FindRegion(point, ch != nullptr ? -ch->partner : 0);
        }
        object->pendingEntry = -1;
        return kKzAtomDone;
    }
    // Only code 8 can ask for a turn; code 7 ignores value[1] and passes false.
    const bool turn = atom.code == kKzActPlaceAtEntry && atom.value[1].i != 0;
    object->PlaceAtEntry(atom.value[0].i, turn);
    return kKzAtomDone;
}

// The number is stored as it is, negative ones included; no lookup happens here.
uint32_t iSetRegion(KzScriptAtom& atom) {
    if (KzModelObject* object = iModel(atom.target.p)) {
        object->region = atom.value[0].i;
    }
    return kKzAtomDone;
}

uint32_t iShowModel(KzScriptAtom& atom) {
    if (KzModelObject* object = iModel(atom.target.p)) {
        // The flag is set even when no model is loaded; Show or Hide follows only if there is one.
        object->shown = atom.code == kKzActShowModel ? 1 : 0;
        if (object->model != nullptr) {
            if (object->shown != 0) {
                object->model->Show();
            } else {
                object->model->Hide();
            }
        }
    }
    return kKzAtomDone;
}

// Starts the other script; this atom completes when that one ends.
uint32_t iRunScript(KzScriptAtom& atom) {
    auto* other = static_cast<KzScript*>(atom.target.p);
    if (other == nullptr) {
        return kKzAtomDone;
    }
    // The link is set before Start, so it is already there for whatever runs inside that call.
    other->parentAtom = &atom;
    other->Start();
    // The target is read again after Start: if it has been cleared meanwhile the atom finishes at
    // once, otherwise it waits for a completion report.
    return atom.target.p == nullptr ? kKzAtomDone : kKzAtomWaiting;
}

uint32_t iCall(KzScriptAtom& atom) {
    // The callback's answer becomes the atom's state, so one that returns kKzAtomRunning is called
    // again on the next frame. A null callback finishes the atom.
    const auto fn = reinterpret_cast<KzScriptCallback>(atom.value[0].p);
    return fn != nullptr ? fn(&atom) : kKzAtomDone;
}

uint32_t iCallWithValue(KzScriptAtom& atom) {
    const auto fn = reinterpret_cast<KzScriptValueCallback>(atom.value[0].p);
    return fn != nullptr ? fn(&atom, atom.value[1].i) : kKzAtomDone;
}

uint32_t iWaitUntil(KzScriptAtom& atom) {
    const auto* var = static_cast<const int32_t*>(atom.target.p);
    if (var == nullptr) {
        return kKzAtomDone;
    }
    // The variable is read afresh on each run, so it must live as long as the atom can run. With
    // operator 3 and value 5, a variable of 4 keeps the atom running and 5 finishes it.
    const int32_t a = *var;
    const int32_t b = atom.value[1].i;
    bool holds = false;
    switch (atom.value[0].i) {
    case 0:
        holds = a == b;
        break;
    case 1:
        holds = a != b;
        break;
    case 2:
        holds = a > b;
        break;
    case 3:
        holds = a >= b;
        break;
    case 4:
        holds = a < b;
        break;
    case 5:
        holds = a <= b;
        break;
    // An unknown operator counts as fulfilled, so it cannot hold the script for ever.
    default:
        holds = true;
        break;
    }
    return holds ? kKzAtomDone : kKzAtomRunning;
}

// Nothing to do here: the waiting lies in the atom's start condition and delay word, which are
// over by the time the action runs.
uint32_t iDelay(KzScriptAtom&) {
    return kKzAtomDone;
}

uint32_t iSetInt(KzScriptAtom& atom) {
    if (atom.target.p == nullptr) {
        return kKzAtomDone;
    }
    // A nonzero value[1] writes a single byte and leaves its neighbours alone; 300 is then stored
    // as 44. Otherwise all four bytes are written.
    if (atom.value[1].i != 0) {
        *static_cast<uint8_t*>(atom.target.p) = static_cast<uint8_t>(atom.value[0].i);
    } else {
        *static_cast<int32_t*>(atom.target.p) = atom.value[0].i;
    }
    return kKzAtomDone;
}

void iDelete(KzWorldObject* object) {
    if (gKzWorldMgr != nullptr) {
        gKzWorldMgr->DeleteObject(object, 0);
    } else {
        delete object;
    }
}

uint32_t iDeleteObject(KzScriptAtom& atom) {
    auto** slot = static_cast<KzWorldObject**>(atom.target.p);
    if (slot != nullptr && *slot != nullptr) {
        // The target is the address of a pointer, not the object. The pointer is cleared before
        // the deletion, so code run by the destructor, or a later atom on the same slot, finds
        // null.
        KzWorldObject* object = *slot;
        *slot = nullptr;
        iDelete(object);
    }
    return kKzAtomDone;
}

// 78: target the link of a model script to the object it moves; that
// object is deleted (which may end the script itself).
uint32_t iReleaseModel(KzScriptAtom& atom) {
    const auto* link = static_cast<const KzObjectRef<KzWorldObject>*>(atom.target.p);
    if (KzWorldObject* object = link != nullptr ? link->Get() : nullptr) {
        // The atom may be gone once this returns, so nothing after it may touch the atom.
        iDelete(object);
    }
    return kKzAtomDone;
}

// 69: sets a free model going: the object's model starts its animation,
// and unless value 2 is -2 the object's state word takes it.
uint32_t iObjectSlot2(KzScriptAtom& atom) {
    auto* object = static_cast<KzWorldObject*>(atom.target.p);
    if (object == nullptr) {
        return kKzAtomDone;
    }
    // An object without a model skips the animation but can still take the state word below.
    if (KzModelObject* model = iModel(object); model != nullptr && model->model != nullptr) {
        model->model->Start();
    }
    if (atom.value[1].i != -2) {
        object->stateWord = atom.value[1].i;
    }
    return kKzAtomDone;
}

// 83: when due, the atom's own script is cancelled (value 1: with its
// completion record).
uint32_t iCancelScript(KzScriptAtom& atom) {
    if (atom.script != nullptr) {
        atom.script->CancelAll(atom.value[0].i);
    }
    return kKzAtomDone;
}

// Only profile 2 of Interpolate uses this step; the other profiles work from the atom's own time.
double iStepTime(const KzScriptAtom& atom) {
    return atom.script != nullptr ? atom.script->stepTime : 0.0;
}

uint32_t iInterpolateDouble(KzScriptAtom& atom) {
    auto* var = static_cast<double*>(atom.value[1].p);
    return var != nullptr ? atom.Interpolate(var, iStepTime(atom)) : kKzAtomDone;
}

// The object comes from value[1] because the target field holds the profile. An object that is not
// a model finishes the atom without its follow-up state.
uint32_t iInterpolateHeight(KzScriptAtom& atom) {
    KzModelObject* object = iModel(atom.value[1].p);
    return object != nullptr ? atom.Interpolate(&object->position.z, iStepTime(atom)) : kKzAtomDone;
}

std::array<KzScriptAction, kKzLastBaseAction + 1> iBuiltIns() {
    // Codes not listed below stay null until SetAction fills them.
    std::array<KzScriptAction, kKzLastBaseAction + 1> table{};
    table[kKzActPlaceAtEntryPosition] = iPlace;
    table[kKzActPlaceAtEntry] = iPlace;
    table[kKzActSetRegion] = iSetRegion;
    table[kKzActHideModel] = iShowModel;
    table[kKzActShowModel] = iShowModel;
    table[kKzActRunScript] = iRunScript;
    table[kKzActCall] = iCall;
    table[kKzActCallWithValue] = iCallWithValue;
    table[kKzActWaitUntil] = iWaitUntil;
    table[kKzActDelay] = iDelay;
    table[kKzActSetInt] = iSetInt;
    table[kKzActDeleteObject] = iDeleteObject;
    table[kKzActReleaseModel] = iReleaseModel;
    table[kKzActObjectSlot2] = iObjectSlot2;
    table[kKzActRestart] = KzRestartAtoms;
    table[kKzActCancel] = iCancelScript;
    table[kKzActInterpolateDouble] = iInterpolateDouble;
    table[kKzActInterpolateHeight] = iInterpolateHeight;
    return table;
}

std::array<KzScriptAction, kKzLastBaseAction + 1>& iActions() {
    // Built on first use, so a subsystem may install actions during static initialisation,
    // whatever the order of the source files. SetAction then overwrites single entries, built-in
    // ones included.
    static std::array<KzScriptAction, kKzLastBaseAction + 1> table = iBuiltIns();
    return table;
}

std::array<void (*)(KzScriptAtom&), kKzLastBaseAction + 1>& iCancels() {
    static std::array<void (*)(KzScriptAtom&), kKzLastBaseAction + 1> table{};
    return table;
}

} // namespace

void KzScriptAtom::SetCancel(int32_t actionCode, void (*cancel)(KzScriptAtom& atom)) {
    if (actionCode >= 0 && actionCode <= kKzLastBaseAction) {
        iCancels()[actionCode] = cancel;
    }
}

void KzScriptAtom::Cancel() {
    // A script this atom was still to run (the script is cancelled or
    // deleted before the atom came) is its to delete; one that runs
    // already, started from elsewhere, is left alone.
    if (!started && code == kKzActRunScript && target.p != nullptr) {
        auto* child = static_cast<KzScript*>(target.p);
        // Cleared first, so the atom keeps no address of a deleted script.
        target.p = nullptr;
        if (child != script && child->Owner() == nullptr) {
            delete child;
        }
    }
    if (started && state != kKzAtomFinished && code >= 0 && code <= kKzLastBaseAction &&
        iCancels()[code] != nullptr) {
        // The hook runs before the state is overwritten, so it still sees the state the atom was
        // in.
        iCancels()[code](*this);
    }
    // Marking it started makes IsFinished() true even for an atom that never ran, and a second
    // Cancel then does nothing.
    started = true;
    state = kKzAtomFinished;
    repeatMode = 0;
}

void KzScriptAtom::SetAction(int32_t actionCode, KzScriptAction action) {
    if (actionCode >= 0 && actionCode <= kKzLastBaseAction) {
        iActions()[actionCode] = action;
    }
}

KzScriptAction KzScriptAtom::GetAction(int32_t actionCode) {
    return actionCode >= 0 && actionCode <= kKzLastBaseAction ? iActions()[actionCode] : nullptr;
}

uint32_t KzScriptAtom::Execute() {
    const KzScriptAction action = GetAction(code);
    // Codes above 98, such as kKzActCircle, also end here, as GetAction answers null for them. The
    // call below relies on KzFatal not returning.
    if (action == nullptr) {
        KzFatal("KzScriptAtom::Execute()", "Undefined Script Action");
    }
    return action(*this);
}

uint32_t KzScriptAtom::Interpolate(double* p, double frameMs) {
    // work[1] marks that the start value has been taken; without it each frame would start again
    // from the value already moved.
    if (work[1] == 0.0) {
        work[0] = *p;
        work[1] = 1.0;
    }
    const double start = work[0];
    const double goal = value[0].d;
    const double duration = value[3].i;
    const int32_t profile = target.i;
    // The last frame sets the end value exactly, however far t has overshot. A duration of 0
    // arrives on the first call, and profile 3 ends back at its start.
    if (duration <= 0.0 || t >= duration) {
        *p = profile == 3 ? start : goal;
        return followState == 0 ? kKzAtomDone : followState;
    }
    const double f = t / duration;
    // From 10 to 20 over 1000 ms, at t = 500, profile 0 gives 15, profile 1 gives 12.5 and profile
    // 3 is at its peak of 20.
    switch (profile) {
    case 1:
        *p = start + (goal - start) * f * f;
        break;
    case 2: {
        // A fixed step per ms from wherever the value is now.
        const double step = (goal - start) * frameMs / duration;
        // The comparison below stops at the goal whether the value rises or falls. From 10 to 20
        // in 100 ms with 30 ms frames the step is 3: 13, 16, 19, then 20 instead of 22.
        const double next = *p + step;
        *p = (step >= 0.0) == (next >= goal) ? goal : next;
        break;
    }
    case 3:
        *p = start + (goal - start) * std::sin(KzMath::pi * f);
        break;
    default:
        *p = start + (goal - start) * f;
        break;
    }
    return kKzAtomRunning;
}

void KzScriptAtom::SetFollowUp(uint32_t newState, int32_t newValue) {
    // Interpolate answers with the state only; the value is merely kept beside it.
    followState = newState;
    followValue = newValue;
}

void KzScriptAtom::Complete() {
    // The atom does not change its own state here; it leaves that to the script, and without one
    // the report is dropped.
    if (script != nullptr) {
        script->ReportDone(this);
    }
}
