#include "game/world/KzMultiModelObject.h"

uint32_t KzMultiModelObject::HandleMessage(KzScriptAtom* atom) {
    if (atom->code == kAdoptCharacter) {
        auto** var = static_cast<KzWorldObject**>(atom->target.p);
        if (var != nullptr && atom->value[1].i == 1) {
            character = *var;
        }
        return kKzAtomDone;
    }
    atom->target.p = character.Get();
    return KzScript::HandleMessage(atom);
}

void KzMultiModelObject::StartWith(KzWorldObject* bound) {
    if (bound != nullptr) {
        character = bound;
    }
    Start();
}

int32_t KzMultiModelObject::StartBound(KzWorldObject* bound) {
    if (bound != nullptr) {
        character = bound;
    }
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
