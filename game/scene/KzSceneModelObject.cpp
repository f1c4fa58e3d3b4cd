/*
 * Runs a script of motions on one world object. The push methods append atoms, and Run hands their
 * actions to HandleMessage, which passes general codes to the base script and sends this class's
 * own motions to Step. The object is held in link and controlled, and a KzType4Object also points
 * back through its controller, so changes of target go through SetTarget. Times are in ms and
 * speeds are per ms. Tuning and rescaling atoms hold a pointer into another atom, which must still
 * exist when they run.
 */
#include "game/scene/KzSceneModelObject.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzMath.h"
#include "game/scene/KzMovingEffect.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzMobileObject.h"
#include "game/world/KzMotionSteps.h"
#include "game/world/KzRegionManager.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kFirstOwnCode = 37; // below it the actions act on the controlled object

// A period of 250 ms gives 0.004 per ms; a period of 0 gives a rate of 0, meaning no motion, where
// the division would give infinity.
double iRate(int32_t periodMs) {
    return periodMs != 0 ? 1.0 / periodMs : 0.0;
}

// RandomSigned(n): 0 to n - 1, negated at random, in tenths.
double iRandomSigned(int32_t n) {
    if (gKzGame == nullptr || n <= 0) {
        return 0.0;
    }
    const int32_t v = gKzGame->Random(n);
    // With n = 50 a draw of 37 gives 3.7 or -3.7, and the largest size is 4.9.
    return (gKzGame->RandomInclusive(1) != 0 ? -v : v) * 0.1;
}

// A value from a raw word: an int, or a double that is finite.
double iFinite(double v) {
    // NaN and infinity become 0, which keeps them out of the casts to int in PushRandomMove and
    // PushTint, where they would be undefined behaviour.
    return std::isfinite(v) ? v : 0.0;
}

} // namespace

// A null object is accepted; this class's own motions then complete at once until a target is set.
KzSceneModelObject::KzSceneModelObject(int32_t capacity, KzWorldObject* object) : KzScript(capacity) {
    kind = kModelMotion;
    SetTarget(object);
}

// The back pointer is cleared only while it still names this script, since another script may have
// taken the object over.
KzSceneModelObject::~KzSceneModelObject() {
    if (auto* type4 = dynamic_cast<KzType4Object*>(link.Get());
        type4 != nullptr && type4->controller == this) {
        type4->controller = nullptr;
    }
}

KzModelObject* KzSceneModelObject::Controlled() const {
    return dynamic_cast<KzModelObject*>(controlled.Get());
}

// The old object is released before the new one is taken. A controller the new object already had
// is simply replaced, which is why the release compares with this first. Null leaves the script
// without an object.
void KzSceneModelObject::SetTarget(KzWorldObject* object) {
    if (auto* old = dynamic_cast<KzType4Object*>(link.Get());
        old != nullptr && old != object && old->controller == this) {
        old->controller = nullptr;
    }
    link = object;
    controlled = object;
    if (auto* type4 = dynamic_cast<KzType4Object*>(object)) {
        type4->controller = this;
    }
}

// A null object keeps the present target and just starts the script.
void KzSceneModelObject::StartWith(KzWorldObject* object) {
    if (object != nullptr) {
        SetTarget(object);
    }
    Start();
}

// For a mobile object the velocity is derived from what the script did to its position: from 10 to
// 14 in a step of 20 ms is 0.2 per ms.
int32_t KzSceneModelObject::Run(int32_t flag) {
    auto* moving = dynamic_cast<KzMobileObject*>(link.Get());
    if (moving == nullptr) {
        return KzScript::Run(flag);
    }
    stepStart = moving->position;
    const int32_t result = KzScript::Run(flag);
    // The script may have ended (and gone) in its step.
    if (result != 0 && link.Get() == moving && stepTime > 0) {
        moving->velocity = moving->position.Subtract(stepStart).Divide(stepTime);
    }
    return result;
}

// The order of the tests matters: each range is handled before the next comparison, and what
// remains after kHeight and kRetarget goes to Step.
uint32_t KzSceneModelObject::HandleMessage(KzScriptAtom* atom) {
    // A base action no subsystem has installed completes at once.
    if (atom->code < kHeight && KzScriptAtom::GetAction(atom->code) == nullptr) {
        return kKzAtomDone;
    }
    if (atom->code < kFirstOwnCode) {
        // The target is filled in when the atom runs, so an action pushed before a retarget still
        // acts on the object controlled at that moment.
        atom->target.p = controlled.Get();
        return KzScript::HandleMessage(atom);
    }
    if (atom->code < kHeight) {
        return KzScript::HandleMessage(atom);
    }
    if (atom->code == kHeight) {
        // For the height action the target field holds the profile, so the object travels in the
        // second value instead.
        atom->value[1].p = controlled.Get();
        return KzScript::HandleMessage(atom);
    }
    if (atom->code == kRetarget) {
        if (atom->target.p != nullptr) {
            SetTarget(static_cast<KzWorldObject*>(atom->target.p));
        }
        // The pointer is read when the atom runs, so the caller may fill it in after the push. It
        // is handled second and therefore wins over a direct target; if it leads to null, the
        // script loses its object.
        if (auto** from = static_cast<KzWorldObject**>(atom->value[0].p)) {
            SetTarget(*from);
        }
        return kKzAtomDone;
    }
    KzModelObject* object = Controlled();
    // Without a model object a motion counts as done, so the script can move on instead of waiting
    // for it.
    if (object == nullptr) {
        return kKzAtomDone;
    }
    return Step(*atom, *object, static_cast<double>(stepTime));
}

uint32_t KzSceneModelObject::Step(KzScriptAtom& atom, KzModelObject& object, double dt) {
    // State 0 marks an atom's first step, when starting values are saved in work for the formulas
    // below.
    const bool first = atom.state == 0;
    KzVector& p = object.position;
    const double a[3] = {atom.value[0].d, atom.value[1].d, atom.value[2].d};
    switch (atom.code) {
    case kMove: {
        if (first) {
            atom.work[0] = p.x, atom.work[1] = p.y, atom.work[2] = p.z;
        }
        // Mode 0 adds a constant velocity to the present position, so it mixes with other motions.
        // Mode 1 sets the position from the saved start, and mode 4 applies just the random part.
        // The move does not report completion by itself.
        const int32_t mode = atom.target.i;
        if (mode == 0) {
            p = p.Add(KzVector{a[0], a[1], a[2]}.Multiply(dt));
        } else if (mode == 1 || mode == 4) {
            if (mode == 1) {
                // Half the square of the time, for constant acceleration: 0.001 over 100 ms moves
                // 0.001 * 5000 = 5 units.
                const double h = atom.t * atom.t / 2.0;
                p = {atom.work[0] + a[0] * h, atom.work[1] + a[1] * h, atom.work[2] + a[2] * h};
            }
            // A random part of one frame's motion, always along (A1, A2, A3).
            double* k[3] = {&p.x, &p.y, &p.z};
            // Each axis draws its own fraction from 0 to just under 1, so 16384 gives half of a *
            // dt. In mode 1 the next step recomputes the position from the start, so this part
            // does not add up there.
            for (int i = 0; i < 3; ++i) {
                const int32_t r = gKzGame != nullptr ? gKzGame->RandomInclusive(32767) : 0;
                *k[i] += a[i] * dt * r / 32768.0;
            }
        }
        return kKzAtomRunning;
    }
    case kSpin: {
        if (first) {
            atom.work[0] = object.angleY, atom.work[1] = object.angleX, atom.work[2] = object.heading;
        }
        // Mode 0 adds a constant rate to the present angles, mode 1 accelerates from the saved
        // ones. The three values belong to angleY, angleX and heading, in the order PushSpin
        // stores them.
        if (atom.target.i == 0) {
            object.angleY += a[0] * dt;
            object.angleX += a[1] * dt;
            object.heading += a[2] * dt;
        } else if (atom.target.i == 1) {
            const double h = atom.t * atom.t / 2.0;
            object.angleY = atom.work[0] + a[0] * h;
            object.angleX = atom.work[1] + a[1] * h;
            object.heading = atom.work[2] + a[2] * h;
        }
        return kKzAtomRunning;
    }
    case kScale:
        return atom.Interpolate(&object.scale, dt);
    case kOscillate:
        return KzSwingStep(atom, object, dt);
    case kCircle:
        return KzCircleStep(atom, object, dt);
    case kChangeSpeed: {
        auto* mobile = dynamic_cast<KzMobileObject*>(&object);
        if (mobile == nullptr) {
            return kKzAtomDone;
        }
        const double rate = atom.value[0].d;
        // The change is in proportion to the speed: a rate of -0.001 with a 20 ms step multiplies
        // the velocity by 0.98.
        mobile->velocity = mobile->velocity.Multiply(1.0 + rate * dt);
        const double speed = mobile->velocity.Length();
        // Rate 0 leaves the velocity alone and waits until the speed has dropped below the
        // threshold; the rest is then cleared to exact zero.
        if (rate == 0.0) {
            if (speed < 0.00001) {
                mobile->velocity = {};
                return kKzAtomDone;
            }
            return kKzAtomRunning;
        }
        // Growing or slowing until the speed stored with the push.
        const double until = atom.value[3].d;
        // The sign of the rate decides which side of the limit ends the action, so a limit already
        // passed ends it on the first step.
        return (rate > 0.0 ? speed >= until : speed <= until) ? kKzAtomDone : kKzAtomRunning;
    }
    case kFall: {
        if (first) {
            atom.work[0] = p.x, atom.work[1] = p.y, atom.work[2] = p.z;
        }
        const double h = atom.t * atom.t / 2.0;
        // The position comes from the saved start and the total time, so the result does not
        // depend on frame length, and shifts made by other motions meanwhile are overwritten.
        p = {atom.work[0] + a[0] * h, atom.work[1] + a[1] * h, atom.work[2] + a[2] * h};
        return kKzAtomRunning;
    }
    case kRandomMove: {
        if (first) {
            // The maxima are whole tenths. The random state lives in members instead of the atom,
            // so the random moves of one script share it.
            const int32_t n[3] = {atom.value[1].i, atom.value[2].i, atom.value[3].i};
            double* d[3] = {&randomDelta.x, &randomDelta.y, &randomDelta.z};
            // The draw is a place around the origin of the random motion, not a step: drawing 3.0
            // while the offset is 1.0 gives a delta of 2.0. This keeps repeated moves within the
            // maxima. An axis with maximum 0 stays still.
            const double o[3] = {randomOffset.x, randomOffset.y, randomOffset.z};
            for (int i = 0; i < 3; ++i) {
                *d[i] = n[i] != 0 ? iRandomSigned(n[i]) - o[i] : 0.0;
            }
            // The comparison is signed: deltas of 2, -5 and 1 at speed 0.01 take 2 / 0.01 = 200
            // ms, and the other axes are fitted to that time.
            const double largest = std::max({randomDelta.x, randomDelta.y, randomDelta.z});
            randomDuration = randomLeft = largest / atom.value[0].d;
        }
        // A move of no length of time (speed 0, or no axis growing) is made
        // whole at once.
        if (!(randomDuration > 0.0) || !std::isfinite(randomDuration)) {
            p = p.Add(randomDelta);
            randomOffset = randomOffset.Add(randomDelta);
            randomLeft = 0.0;
            return kKzAtomDone;
        }
        // The last step is cut to the time left, so the shares add up to the whole delta and
        // randomLeft reaches exactly 0, which the test below relies on.
        const double step = std::min(dt, randomLeft);
        const KzVector part = randomDelta.Multiply(step / randomDuration);
        p = p.Add(part);
        randomOffset = randomOffset.Add(part);
        randomLeft -= step;
        return randomLeft == 0.0 ? kKzAtomDone : kKzAtomRunning;
    }
    case kRescaleCircle: {
        // The atom to change comes from the push; it is null when no matching circle was found,
        // and then there is nothing to do.
        auto* circle = static_cast<KzScriptAtom*>(atom.value[1].p);
        if (circle == nullptr) {
            return kKzAtomDone;
        }
        double& r = circle->target.d;
        double& omega = circle->value[3].d;
        const double goal = atom.value[0].d;
        if (first) {
            const double ms = atom.value[3].d;
            if (ms == 0.0) {
                // At once: the radius to reach, at the same speed round.
                omega = goal != 0.0 ? omega * r / goal : omega;
                r = goal;
                return kKzAtomDone;
            }
            // From here on the fourth value no longer holds the duration but the change of radius
            // per ms. The direction is saved so that later steps know which side of the goal
            // counts as arrived.
            atom.value[3].d = (goal - r) / ms;
            atom.work[0] = goal >= r ? 1.0 : -1.0;
        }
        const double delta = atom.value[3].d * dt;
        // A zero radius keeps its rate (there is no speed round to keep).
        if (r != 0.0) {
            // The rate is corrected before the radius changes, because the formula uses the old
            // radius: at radius 10 and rate 0.004 a delta of 0.5 gives 0.004 - 0.0004 * 0.5 =
            // 0.0038.
            omega = iFinite(omega - omega / r * delta);
        }
        r += delta;
        // A step may overshoot, so the radius is set to the exact goal on arrival.
        if (atom.work[0] > 0.0 ? r >= goal : r < goal) {
            r = goal;
            return kKzAtomDone;
        }
        return kKzAtomRunning;
    }
    default:
        return kKzAtomDone; // unknown here: done at once
    }
}

// Searches backwards, so with several atoms of one code the one added last is found; null if there
// is none. The push methods call it at push time, so atoms added later do not change their choice.
KzScriptAtom* KzSceneModelObject::FindLatestAtom(int32_t code) {
    for (int32_t i = Count() - 1; i >= 0; --i) {
        if (Atom(i)->code == code) {
            return Atom(i);
        }
    }
    return nullptr;
}

// The pushes.

KzScriptAtom* KzSceneModelObject::PushRetargetFrom(uint32_t cond, intptr_t delay, KzWorldObject** from) {
    // The address is kept and read when the atom runs, so the pointer variable must still exist
    // then.
    return AddAtom(cond, delay, kRetarget, KzScriptPtr(nullptr), KzScriptPtr(from), KzScriptInt(0),
                   KzScriptInt(0), KzScriptInt(0));
}

KzScriptAtom* KzSceneModelObject::PushRetarget(uint32_t cond, intptr_t delay, KzWorldObject* object) {
    return AddAtom(cond, delay, kRetarget, KzScriptPtr(object), KzScriptPtr(nullptr), KzScriptInt(0),
                   KzScriptInt(0), KzScriptInt(0));
}

// The arguments a1 to a4 are the atom's value[0] to value[3], which is the layout Step reads. A
// null result from AddAtom is passed on without a follow-up being set.
KzScriptAtom* KzSceneModelObject::PushAction(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv,
                                             int32_t code, KzScriptValue target, KzScriptValue a1,
                                             KzScriptValue a2, KzScriptValue a3, KzScriptValue a4) {
    KzScriptAtom* atom = AddAtom(cond, delay, code, target, a1, a2, a3, a4);
    if (atom != nullptr) {
        atom->SetFollowUp(fs, fv);
    }
    return atom;
}

// The vector fills the first three values, a4 the fourth, and param goes into the target field as
// a double. A null vector counts as zero.
KzScriptAtom* KzSceneModelObject::PushActionVectorParam(uint32_t cond, intptr_t delay, uint32_t fs,
                                                        int32_t fv, int32_t code, const KzVector* p,
                                                        double a4, double param) {
    const KzVector v = p != nullptr ? *p : KzVector{};
    return PushAction(cond, delay, fs, fv, code, KzScriptDouble(param), KzScriptDouble(v.x),
                      KzScriptDouble(v.y), KzScriptDouble(v.z), KzScriptDouble(a4));
}

// The same layout, but the caller chooses the type of the target field, as moves and spins keep an
// integer mode there.
KzScriptAtom* KzSceneModelObject::PushActionVector(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv,
                                                   int32_t code, const KzVector* p, KzScriptValue target,
                                                   double a4) {
    const KzVector v = p != nullptr ? *p : KzVector{};
    return PushAction(cond, delay, fs, fv, code, target, KzScriptDouble(v.x), KzScriptDouble(v.y),
                      KzScriptDouble(v.z), KzScriptDouble(a4));
}

// The starting vector goes straight into the atom's work fields; with a null start they are left
// as AddAtom made them.
KzScriptAtom* KzSceneModelObject::PushActionWithStart(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv,
                                                      int32_t code, const KzVector* start,
                                                      KzScriptValue target, KzScriptValue a1,
                                                      KzScriptValue a2) {
    KzScriptAtom* atom =
        PushAction(cond, delay, fs, fv, code, target, a1, a2, KzScriptInt(0), KzScriptInt(0));
    if (atom != nullptr && start != nullptr) {
        atom->work[0] = start->x, atom->work[1] = start->y, atom->work[2] = start->z;
    }
    return atom;
}

KzScriptAtom* KzSceneModelObject::PushMove(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv,
                                           const KzVector* v, int32_t mode, double a4) {
    return PushActionVector(cond, delay, fs, fv, kMove, v, KzScriptInt(mode), a4);
}

KzScriptAtom* KzSceneModelObject::PushChangeSpeed(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv,
                                                  double d, double rate) {
    // The limit speed d goes into the fourth value, where Step compares against it; the rate is
    // the first.
    return PushAction(cond, delay, fs, fv, kChangeSpeed, KzScriptInt(0), KzScriptDouble(rate), KzScriptInt(0),
                      KzScriptInt(0), KzScriptDouble(d));
}

KzScriptAtom* KzSceneModelObject::PushFall(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv,
                                           const KzVector* acceleration, double a4) {
    return PushActionVectorParam(cond, delay, fs, fv, kFall, acceleration, a4, 0.0);
}

KzScriptAtom* KzSceneModelObject::PushScaleTo(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv,
                                              double scale, int32_t profile, int32_t ms) {
    // The base interpolation reads its duration as a whole number of ms.
    return PushAction(cond, delay, fs, fv, kScale, KzScriptInt(profile), KzScriptDouble(scale),
                      KzScriptInt(0), KzScriptInt(0), KzScriptInt(ms));
}

KzScriptAtom* KzSceneModelObject::PushSpin(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv, double y,
                                           double x, double z, int32_t mode, double n) {
    // Mode 0 takes periods in ms.
    auto rate = [mode](double v) { return mode == 0 && v != 0.0 ? KzMath::twoPi / v : v; };
    const KzVector rates{rate(y), rate(x), rate(z)};
    return PushActionVector(cond, delay, fs, fv, kSpin, &rates, KzScriptInt(mode), n);
}

KzScriptAtom* KzSceneModelObject::PushRandomMove(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv,
                                                 const KzVector* maxima, double speed, KzScriptValue target) {
    randomDelta = {};
    const KzVector m = maxima != nullptr ? *maxima : KzVector{};
    // Step expects whole tenths, so 4.5 is stored as 45 and later draws sizes up to 4.4. The clamp
    // keeps the cast within the range of int32_t.
    auto tenths = [](double v) {
        return KzScriptInt(static_cast<int32_t>(std::clamp(10.0 * iFinite(v), -1e9, 1e9)));
    };
    return PushAction(cond, delay, fs, fv, kRandomMove, target, KzScriptDouble(speed), tenths(m.x),
                      tenths(m.y), tenths(m.z));
}

KzScriptAtom* KzSceneModelObject::PushCircleAround(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv,
                                                   const KzVector* centre, double radius, int32_t periodMs,
                                                   int32_t face, double startAngle) {
    // The radius sits in the target field and the centre in work. The start angle and the rate
    // then replace the integer zeros in the last two values; kRescaleCircle relies on finding
    // radius and rate in these places.
    KzScriptAtom* atom = PushActionWithStart(cond, delay, fs, fv, kCircle, centre, KzScriptDouble(radius),
                                             KzScriptPtr(nullptr), KzScriptInt(face));
    if (atom != nullptr) {
        atom->value[2].d = startAngle;
        atom->value[3].d = iRate(periodMs);
    }
    return atom;
}

KzScriptAtom* KzSceneModelObject::PushCircleObject(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv,
                                                   KzWorldObject* centre, double radius, int32_t periodMs,
                                                   int32_t face, double startAngle) {
    KzScriptAtom* atom = PushCircleAround(cond, delay, fs, fv, nullptr, radius, periodMs, face, startAngle);
    if (atom != nullptr) {
        // The centre object replaces the null pointer in the first value; with no starting vector
        // given, no fixed centre is written to work.
        atom->value[0].p = centre;
    }
    return atom;
}

KzScriptAtom* KzSceneModelObject::PushOscillate(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv,
                                                const KzVector* amplitude, int32_t periodMs, double phase) {
    // The amplitude takes the first three values, the rate the fourth, and the phase the target
    // field.
    return PushActionVectorParam(cond, delay, fs, fv, kOscillate, amplitude, iRate(periodMs), phase);
}

// Pushes an interpolation that works directly on a field of another atom. Fields 0 to 3 are its
// values and 4 is its target; the field must be one that holds a double. Without an atom nothing
// is pushed and null is returned.
KzScriptAtom* KzSceneModelObject::Tune(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv,
                                       KzScriptAtom* atom, int field, double value, int32_t profile,
                                       int32_t ms) {
    if (atom == nullptr) {
        return nullptr;
    }
    double* var = field < 4 ? &atom->value[field].d : &atom->target.d;
    return AddInterpolateDouble(cond, delay, fs, fv, var, value, profile, ms);
}

// The numbers in these names count from 1 while the field index counts from 0, so value 1 is field
// 0.
KzScriptAtom* KzSceneModelObject::PushTuneLastValue1(uint32_t c, intptr_t d, uint32_t fs, int32_t fv,
                                                     int32_t code, double v, int32_t profile, int32_t ms) {
    return Tune(c, d, fs, fv, FindLatestAtom(code), 0, v, profile, ms);
}
KzScriptAtom* KzSceneModelObject::PushTuneValue1(uint32_t c, intptr_t d, uint32_t fs, int32_t fv,
                                                 KzScriptAtom* a, double v, int32_t profile, int32_t ms) {
    return Tune(c, d, fs, fv, a, 0, v, profile, ms);
}
KzScriptAtom* KzSceneModelObject::PushTuneLastValue2(uint32_t c, intptr_t d, uint32_t fs, int32_t fv,
                                                     int32_t code, double v, int32_t profile, int32_t ms) {
    return Tune(c, d, fs, fv, FindLatestAtom(code), 1, v, profile, ms);
}
KzScriptAtom* KzSceneModelObject::PushTuneValue2(uint32_t c, intptr_t d, uint32_t fs, int32_t fv,
                                                 KzScriptAtom* a, double v, int32_t profile, int32_t ms) {
    return Tune(c, d, fs, fv, a, 1, v, profile, ms);
}
KzScriptAtom* KzSceneModelObject::PushTuneLastValue3(uint32_t c, intptr_t d, uint32_t fs, int32_t fv,
                                                     int32_t code, double v, int32_t profile, int32_t ms) {
    return Tune(c, d, fs, fv, FindLatestAtom(code), 2, v, profile, ms);
}
KzScriptAtom* KzSceneModelObject::PushTuneValue3(uint32_t c, intptr_t d, uint32_t fs, int32_t fv,
                                                 KzScriptAtom* a, double v, int32_t profile, int32_t ms) {
    return Tune(c, d, fs, fv, a, 2, v, profile, ms);
}
KzScriptAtom* KzSceneModelObject::PushTuneLastPeriod(uint32_t c, intptr_t d, uint32_t fs, int32_t fv,
                                                     int32_t code, int32_t period, int32_t profile,
                                                     int32_t ms) {
    // The period is turned into a rate first, and the rate is what gets interpolated: going from
    // 1000 to 500 ms runs from 0.001 to 0.002, not evenly through the periods.
    return Tune(c, d, fs, fv, FindLatestAtom(code), 3, iRate(period), profile, ms);
}
KzScriptAtom* KzSceneModelObject::PushTunePeriod(uint32_t c, intptr_t d, uint32_t fs, int32_t fv,
                                                 KzScriptAtom* a, int32_t period, int32_t profile,
                                                 int32_t ms) {
    return Tune(c, d, fs, fv, a, 3, iRate(period), profile, ms);
}
KzScriptAtom* KzSceneModelObject::PushTuneLastParam(uint32_t c, intptr_t d, uint32_t fs, int32_t fv,
                                                    int32_t code, double v, int32_t profile, int32_t ms) {
    // Field 4 is the target field, which holds the radius for circles and the phase for
    // oscillations. For moves, spins and scalings it holds an integer instead, so this must not be
    // used on them.
    return Tune(c, d, fs, fv, FindLatestAtom(code), 4, v, profile, ms);
}
KzScriptAtom* KzSceneModelObject::PushTuneParam(uint32_t c, intptr_t d, uint32_t fs, int32_t fv,
                                                KzScriptAtom* a, double v, int32_t profile, int32_t ms) {
    return Tune(c, d, fs, fv, a, 4, v, profile, ms);
}

// Unlike Tune, this pushes an atom even when the circle is null; that atom completes as soon as it
// runs. The duration is stored as a double because Step reads it that way.
KzScriptAtom* KzSceneModelObject::Rescale(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv,
                                          KzScriptAtom* atom, double radius, KzScriptValue target,
                                          int32_t ms) {
    return PushAction(cond, delay, fs, fv, kRescaleCircle, target, KzScriptDouble(radius), KzScriptPtr(atom),
                      KzScriptInt(0), KzScriptDouble(ms));
}

KzScriptAtom* KzSceneModelObject::PushRescaleLastCircle(uint32_t cond, intptr_t delay, uint32_t fs,
                                                        int32_t fv, int32_t code, double radius,
                                                        KzScriptValue target, int32_t ms) {
    return Rescale(cond, delay, fs, fv, FindLatestAtom(code), radius, target, ms);
}

KzScriptAtom* KzSceneModelObject::PushRescaleCircle(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv,
                                                    KzScriptAtom* atom, double radius, KzScriptValue target,
                                                    int32_t ms) {
    return Rescale(cond, delay, fs, fv, atom, radius, target, ms);
}

KzScriptAtom* KzSceneModelObject::PushPlaceAtLocation(uint32_t cond, intptr_t delay, int32_t location) {
    KzLocation where;
    // The location is looked up at push time, so the place is fixed from then on. An unknown
    // location pushes nothing and returns null.
    if (gKzRegionManager == nullptr || !gKzRegionManager->GetLocation(location, where)) {
        return nullptr;
    }
    return AddAtomAt(cond, delay, kKzActPlaceAtEntryPosition, KzScriptPtr(controlled.Get()), &where.position,
                     where.region);
}

KzScriptAtom* KzSceneModelObject::PushAction33At(uint32_t cond, intptr_t delay, int32_t value,
                                                 const KzVector* at) {
    return AddAtomAt(cond, delay, 33, KzScriptPtr(controlled.Get()), at, value);
}

KzScriptAtom* KzSceneModelObject::PushAction7At(uint32_t cond, intptr_t delay, const KzVector* at,
                                                int32_t region) {
    return AddAtomAt(cond, delay, kKzActPlaceAtEntryPosition, KzScriptPtr(controlled.Get()), at, region);
}

KzScriptAtom* KzSceneModelObject::PushHideModel(uint32_t cond, intptr_t delay) {
    // For codes below kFirstOwnCode HandleMessage writes the target again when the atom runs, so
    // the object named here does not tie the action to it.
    return Push(cond, delay, kKzActHideModel, controlled.Get());
}

KzScriptAtom* KzSceneModelObject::PushShowModel(uint32_t cond, intptr_t delay) {
    return Push(cond, delay, kKzActShowModel, controlled.Get());
}

KzScriptAtom* KzSceneModelObject::PushHidePart(uint32_t cond, intptr_t delay, int32_t part) {
    return Push(cond, delay, kKzActHidePart, controlled.Get(), part);
}

KzScriptAtom* KzSceneModelObject::PushShowPart(uint32_t cond, intptr_t delay, int32_t part) {
    return Push(cond, delay, kKzActShowPart, controlled.Get(), part);
}

KzScriptAtom* KzSceneModelObject::PushAction31(uint32_t cond, intptr_t delay, int32_t value) {
    return Push(cond, delay, 31, controlled.Get(), value);
}

KzScriptAtom* KzSceneModelObject::PushNoAction(uint32_t cond, intptr_t delay) {
    return Push(cond, delay, kNoAction, nullptr);
}

KzScriptAtom* KzSceneModelObject::PushAction32(uint32_t cond, intptr_t delay, int32_t value) {
    return Push(cond, delay, 32, controlled.Get(), value);
}

KzScriptAtom* KzSceneModelObject::PushFadeIn(uint32_t cond, intptr_t delay, int32_t ms, double level) {
    // Fading in and fading out share one action code; the second value tells them apart, 0 here
    // and 1 in PushFadeOut.
    return AddAtom(cond, delay, kKzActAnimateModel, KzScriptPtr(controlled.Get()), KzScriptInt(ms),
                   KzScriptInt(0), KzScriptDouble(level), KzScriptInt(0));
}

KzScriptAtom* KzSceneModelObject::PushFadeOut(uint32_t cond, intptr_t delay, int32_t ms, double level) {
    return AddAtom(cond, delay, kKzActAnimateModel, KzScriptPtr(controlled.Get()), KzScriptInt(ms),
                   KzScriptInt(1), KzScriptDouble(level), KzScriptInt(0));
}

KzScriptAtom* KzSceneModelObject::PushAction36(uint32_t cond, intptr_t delay, const KzVector* at,
                                               int32_t value) {
    const KzVector v = at != nullptr ? *at : KzVector{};
    return AddAtom(cond, delay, 36, KzScriptPtr(controlled.Get()), KzScriptDouble(v.x), KzScriptDouble(v.y),
                   KzScriptDouble(v.z), KzScriptInt(value));
}

KzScriptAtom* KzSceneModelObject::PushTint(uint32_t cond, intptr_t delay, const KzVector* colour, double a3,
                                           double a, double b, int32_t periodMs) {
    const KzVector c = colour != nullptr ? *colour : KzVector{};
    // Each channel is cut to whole hundredths and limited to one byte, so the largest strength
    // that fits is 2.55.
    auto hundredths = [](double v) {
        return static_cast<int32_t>(std::clamp(100.0 * iFinite(v), 0.0, 255.0));
    };
    // The limit of 32767 keeps the shifted half of the range from reaching the sign bit.
    auto thousandths = [](double v) {
        return static_cast<int32_t>(std::clamp(1000.0 * iFinite(v), 0.0, 32767.0));
    };
    // The colour (1.0, 0.5, 0) packs as 100, 50 and 0, which is 0x643200. A range of 0.25 to 1.0
    // packs as (250 << 16) + 1000.
    const int32_t packed = (hundredths(c.x) << 16) + (hundredths(c.y) << 8) + hundredths(c.z);
    const int32_t range = (thousandths(a) << 16) + thousandths(b);
    return AddAtom(cond, delay, kKzActPartTint, KzScriptPtr(controlled.Get()), KzScriptInt(packed),
                   KzScriptInt(range), KzScriptDouble(a3), KzScriptDouble(iRate(periodMs)));
}

KzScriptAtom* KzSceneModelObject::PushAction78(uint32_t cond, intptr_t delay) {
    // The address of link is passed, not the object it holds, so a later SetTarget shows through
    // it. It is valid only as long as this script object exists.
    return Push(cond, delay, 78, &link);
}

KzScriptAtom* KzSceneModelObject::PushHeightTo(uint32_t cond, intptr_t delay, double height, int32_t profile,
                                               int32_t ms) {
    // The layout differs from the other actions: profile in the target field, height first, then
    // the object, which HandleMessage refreshes at run time, and the duration last.
    return AddAtom(cond, delay, kHeight, KzScriptInt(profile), KzScriptDouble(height),
                   KzScriptPtr(controlled.Get()), KzScriptInt(0), KzScriptInt(ms));
}
