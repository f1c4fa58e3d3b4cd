// A script bound to one character: its own pushes act on the bound
// character, which the atoms take as their target when they run (so that a
// later binding still reaches them). Code 108 adopts the character held in a
// variable as the bound one; 102 swings the character, 103 circles it round a
// point and 99 glides it to a point (KzMotionSteps.h); every other code runs
// as a script action.
#pragma once

#include "game/world/KzScript.h"
#include "game/world/KzWorldObject.h"

class KzMultiModelObject : public KzScript {
public:
    static constexpr int32_t kAdoptCharacter = 108;
    static constexpr int32_t kGlide = 99;
    static constexpr int32_t kSwing = 102;
    static constexpr int32_t kCircle = kKzActCircle;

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
    // A swing of the character by the vector (its amplitude on each axis),
    // one swing every ms, from phase (radians); the atom takes the follow-up
    // state and value; d is unused.
    KzScriptAtom* AddMoveStep(uint32_t cond, intptr_t delay, uint32_t followState, int32_t followValue,
                              const KzVector* vector, int32_t ms, int32_t phase, int32_t d);
    // The character glides to the point in ms.
    KzScriptAtom* PushMoveToPoint(uint32_t cond, intptr_t delay, const KzVector* point, int32_t ms);

    KzObjectRef<KzWorldObject> character; // null once the character is destroyed
};
