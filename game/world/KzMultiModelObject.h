// A script bound to one character: its own pushes act on the bound
// character, which the atoms take as their target when they run (so that a
// later binding still reaches them). Code 108 adopts the character held in a
// variable as the bound one; every other code runs as a script action.
#pragma once

#include "game/world/KzScript.h"
#include "game/world/KzWorldObject.h"

class KzMultiModelObject : public KzScript {
public:
    static constexpr int32_t kAdoptCharacter = 108;

    KzMultiModelObject(int32_t capacity, KzWorldObject* character)
        : KzScript(capacity), character(character) {}

    uint32_t HandleMessage(KzScriptAtom* atom) override;

    void BindCharacter(KzWorldObject* bound) { character = bound; }
    // Binds first when a character is given, then starts the script.
    void StartWith(KzWorldObject* bound);
    // The same; 1 when the script started (it has a character to act on).
    int32_t StartBound(KzWorldObject* bound);

    KzScriptAtom* PushAdoptCharacter(uint32_t cond, intptr_t delay, KzWorldObject** var);
    KzScriptAtom* PushClearRegion(uint32_t cond, intptr_t delay);
    KzScriptAtom* PushAnimation(uint32_t cond, intptr_t delay, int32_t anim, int32_t param);
    KzScriptAtom* PushCommand270(uint32_t cond, intptr_t delay, KzWorldObject* object);
    KzScriptAtom* PushPlaceAtEntryPoint(uint32_t cond, intptr_t delay, int32_t entry);
    KzScriptAtom* AddAnimateSelf(uint32_t cond, intptr_t delay, int32_t animation, int32_t v);

    KzObjectRef<KzWorldObject> character; // null once the character is destroyed
};
