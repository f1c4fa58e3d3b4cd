// The script that directs one character for a scene module, as the engine
// interface's CreateMultiModelObject [13] makes it: the character script
// (slots 0-213) with the operations the rooms call it by. Most are inline
// over the character script's slots; the two it adds follow them (214-215).
//
// Its atoms act on the character bound when they run: 0-26 as script
// actions, 102 swings it, 103 circles it, 108 adopts the character held in a
// variable, and 99 with the glide mode moves it to a point.
#pragma once

#include "game/scene/KzCharacterScript.h"

#include <cstdint>

class KzMultiModelObject : public KzCharacterScript {
public:
    static constexpr int32_t kGlide = 2; // the mode of action 99 that glides to a point

    KzMultiModelObject(int32_t capacity, KzWorldObject* character) : KzCharacterScript(capacity, character) {}

    // Slot 12: the glide, the rest as the character script.
    uint32_t HandleMessage(KzScriptAtom* atom) override;
    // Slot 135: binds the character first when one is given, then starts.
    void StartWith(KzWorldObject* character) override;

    // Slot 214: the same; 1 when the script started (it has a character to
    // act on), else 0 and it stays idle.
    virtual int32_t StartBound(KzWorldObject* character);
    // Slot 215: the character glides to the point in a straight line over ms
    // (at once for 0) and its region is looked up there.
    virtual KzScriptAtom* PushMoveToPoint(uint32_t cond, intptr_t delay, const KzVector* point, int32_t ms);

    void BindCharacter(KzWorldObject* character) { SetCharacter(character); }
    // Code 108 with mode 1: the character held in the variable when it runs.
    KzScriptAtom* PushAdoptCharacter(uint32_t cond, intptr_t delay, KzWorldObject** var) {
        return PushRebindPartOf(cond, delay, var);
    }
    // Command 27 with the animation and its parameter (-1 keeps it running).
    KzScriptAtom* PushAnimation(uint32_t cond, intptr_t delay, int32_t anim, int32_t param) {
        return PushAction0(cond, delay, anim, param);
    }
    KzScriptAtom* AddAnimateSelf(uint32_t cond, intptr_t delay, int32_t animation, int32_t v) {
        return PushAction0(cond, delay, animation, v);
    }
    // Command 270: the character turns toward the object; waits.
    KzScriptAtom* PushCommand270(uint32_t cond, intptr_t delay, KzWorldObject* object) {
        return AddFaceObject(cond, delay, nullptr, object);
    }
    // Action 7: placed at the entry point's position at once.
    KzScriptAtom* PushPlaceAtEntryPoint(uint32_t cond, intptr_t delay, int32_t entry) {
        return AddPlaceAtEntryPosition(cond, delay, nullptr, entry);
    }
    // A swing of the character by the vector (its amplitude on each axis),
    // one swing every ms, from phase (radians); it runs for the follow-up
    // value's ms (0: until the script ends) and then takes the follow-up
    // state; d is unused.
    KzScriptAtom* AddMoveStep(uint32_t cond, intptr_t delay, uint32_t followState, int32_t followValue,
                              const KzVector* vector, int32_t ms, int32_t phase, int32_t d) {
        (void)d;
        return PushOscillate(cond, delay, followState, followValue, vector, ms, phase);
    }
};
