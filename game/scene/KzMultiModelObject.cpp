/*
 * Adds a glide to the character script: PushMoveToPoint queues the atom and HandleMessage later
 * steps it on whichever character Controlled returns at that moment. StartBound binds a given
 * character first and starts the script only when one is then held.
 */
#include "game/scene/KzMultiModelObject.h"

#include "game/world/KzModelObject.h"
#include "game/world/KzMotionSteps.h"

uint32_t KzMultiModelObject::HandleMessage(KzScriptAtom* atom) {
    if (atom->code == kMove && atom->target.i == kGlide) {
        KzModelObject* bound = Controlled();
        // With no character left to move, the glide reports itself done instead of dereferencing
        // null.
        return bound != nullptr ? KzGlideStep(*atom, *bound) : kKzAtomDone;
    }
    return KzCharacterScript::HandleMessage(atom);
}

void KzMultiModelObject::StartWith(KzWorldObject* character) {
    Restart(character);
}

int32_t KzMultiModelObject::StartBound(KzWorldObject* character) {
    if (character != nullptr) {
        SetCharacter(character);
    }
    if (controlled.Get() == nullptr) {
        return 0;
    }
    Start();
    return 1;
}

KzScriptAtom* KzMultiModelObject::PushMoveToPoint(uint32_t cond, intptr_t delay, const KzVector* point,
                                                  int32_t ms) {
    return AddAtomAt(cond, delay, kMove, KzScriptInt(kGlide), point, ms);
}
