/*
 * Queues atoms for a bound character and carries them out when the script delivers them. The
 * pushes leave the target null, and HandleMessage supplies the character bound at that moment. The
 * motion codes go to the shared step functions with the bound object, and codes not handled here
 * go on to KzScript.
 */
#include "game/world/KzMultiModelObject.h"

#include "game/world/KzModelObject.h"
#include "game/world/KzMotionSteps.h"

uint32_t KzMultiModelObject::HandleMessage(KzScriptAtom* atom) {
    // Null when nothing is bound or the bound object is not a model object; the motions then count
    // as done at once, so the script does not wait on them.
    auto* bound = dynamic_cast<KzModelObject*>(character.Get());
    switch (atom->code) {
    case kAdoptCharacter:
        // The variable is read when the atom runs, not when it is pushed, so it must still exist
        // then and may be filled in meanwhile.
        if (auto** var = static_cast<KzWorldObject**>(atom->target.p);
            var != nullptr && atom->value[1].i == 1) {
            character = *var;
        }
        return kKzAtomDone;
    case kGlide:
        return bound != nullptr ? KzGlideStep(*atom, *bound) : kKzAtomDone;
    case kSwing:
        return bound != nullptr ? KzSwingStep(*atom, *bound, stepTime) : kKzAtomDone;
    case kCircle:
        return bound != nullptr ? KzCircleStep(*atom, *bound, stepTime) : kKzAtomDone;
    default:
        // Replaces whatever target the atom carried.
        atom->target.p = character.Get();
        return KzScript::HandleMessage(atom);
    }
}

void KzMultiModelObject::StartWith(KzWorldObject* bound) {
    // Null keeps the earlier binding; the script starts even if there is none.
    if (bound != nullptr) {
        character = bound;
    }
    Start();
}

int32_t KzMultiModelObject::StartBound(KzWorldObject* bound) {
    if (bound != nullptr) {
        character = bound;
    }
    // Tested after binding, so a character bound earlier is enough to start.
    if (character == nullptr) {
        return 0;
    }
    Start();
    return 1;
}

KzScriptAtom* KzMultiModelObject::PushAdoptCharacter(uint32_t cond, intptr_t delay, KzWorldObject** var) {
    return Push(cond, delay, kAdoptCharacter, var, 0, 1);
}

KzScriptAtom* KzMultiModelObject::PushClearRegion(uint32_t cond, intptr_t delay) {
    return Push(cond, delay, kKzActSetRegion, nullptr, -1);
}

KzScriptAtom* KzMultiModelObject::PushAnimation(uint32_t cond, intptr_t delay, int32_t anim, int32_t param) {
    return AddAnimate(cond, delay, nullptr, anim, param);
}

KzScriptAtom* KzMultiModelObject::PushCommand270(uint32_t cond, intptr_t delay, KzWorldObject* object) {
    return AddFaceObject(cond, delay, nullptr, object);
}

KzScriptAtom* KzMultiModelObject::PushPlaceAtEntryPoint(uint32_t cond, intptr_t delay, int32_t entry) {
    return AddPlaceAtEntryPosition(cond, delay, nullptr, entry);
}

KzScriptAtom* KzMultiModelObject::AddAnimateSelf(uint32_t cond, intptr_t delay, int32_t animation,
                                                 int32_t v) {
    return AddAnimate(cond, delay, nullptr, animation, v);
}

KzScriptAtom* KzMultiModelObject::AddMoveStep(uint32_t cond, intptr_t delay, uint32_t followState,
                                              int32_t followValue, const KzVector* vector, int32_t ms,
                                              int32_t phase, int32_t) {
    // The period becomes a rate: 2000 ms gives 0.0005 swings per ms. With ms at 0 or below the
    // rate is 0, the phase stands still and the swing holds the object in place. The phase is an
    // int, so it can only be whole radians.
    const KzVector amplitude = vector != nullptr ? *vector : KzVector();
    KzScriptAtom* atom = AddAtom(cond, delay, kSwing, KzScriptDouble(phase), KzScriptDouble(amplitude.x),
                                 KzScriptDouble(amplitude.y), KzScriptDouble(amplitude.z),
                                 KzScriptDouble(ms > 0 ? 1.0 / ms : 0.0));
    atom->SetFollowUp(followState, followValue);
    return atom;
}

KzScriptAtom* KzMultiModelObject::PushMoveToPoint(uint32_t cond, intptr_t delay, const KzVector* point,
                                                  int32_t ms) {
    // The point fills the first three values and ms the fourth, where KzGlideStep reads them.
    return AddAtomAt(cond, delay, kGlide, KzScriptPtr(nullptr), point, ms);
}
