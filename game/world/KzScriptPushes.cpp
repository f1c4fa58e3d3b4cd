// The push operations: each appends one atom of a base action with its
// values where the action reads them.
#include "game/world/KzScript.h"

using A = KzScriptAtom;
using O = KzWorldObject;

// Both numbers share value 1: the variant in the upper 16 bits, the animation in the lower.
// Animation 5 with variant 2 gives 0x20005. The animation is not masked, so it must lie in 0 to
// 0xFFFF, or it would disturb the variant. The shift is done unsigned so that a negative variant
// is well defined.
A* KzScript::AddAnimate(uint32_t c, intptr_t d, O* ch, int32_t anim, int32_t variant) {
    return Push(c, d, kKzActAnimate, ch, anim | static_cast<int32_t>(static_cast<uint32_t>(variant) << 16));
}
A* KzScript::AddWalkToEntryPosition(uint32_t c, intptr_t d, O* ch, int32_t entry) {
    return Push(c, d, kKzActWalkToEntryPosition, ch, entry);
}
// Built with AddAtom because value 1 is an address and needs all eight bytes; the Push calls in
// this file pass plain integers as values.
A* KzScript::AddApproach(uint32_t c, intptr_t d, O* ch, O* other) {
    return AddAtom(c, d, kKzActApproach, KzScriptPtr(ch), KzScriptPtr(other), KzScriptInt(0), KzScriptInt(0),
                   KzScriptInt(0));
}
// Value 2 is fixed at -1 here, where AddWalkToEntryFacing hands on the caller's choice under a
// different code.
A* KzScript::AddWalkToEntryPositionFacing(uint32_t c, intptr_t d, O* ch, int32_t entry) {
    return Push(c, d, kKzActGoToEntry, ch, entry, -1);
}
A* KzScript::AddWalkToTarget(uint32_t c, intptr_t d, O* ch, int32_t v) {
    return Push(c, d, kKzActGoToTarget, ch, v);
}
A* KzScript::AddWalkToEntryFacing(uint32_t c, intptr_t d, O* ch, int32_t entry, int32_t turnAround) {
    return Push(c, d, kKzActGoToEntryPoint, ch, entry, turnAround);
}
// Carried out by iPlace, which never asks for a turn under this code.
A* KzScript::AddPlaceAtEntryPosition(uint32_t c, intptr_t d, O* object, int32_t entry) {
    return Push(c, d, kKzActPlaceAtEntryPosition, object, entry);
}
// Any nonzero turnAround makes iPlace ask for the turn.
A* KzScript::AddPlaceAtEntry(uint32_t c, intptr_t d, O* object, int32_t entry, int32_t turnAround) {
    return Push(c, d, kKzActPlaceAtEntry, object, entry, turnAround);
}
// iSetRegion writes the -1 straight into the object's region.
A* KzScript::AddClearRegion(uint32_t c, intptr_t d, O* object) {
    return Push(c, d, kKzActSetRegion, object, -1);
}
// Same action as AddClearRegion, but -2 is what ends up in the region field; the action itself
// looks nothing up.
A* KzScript::AddUpdateRegion(uint32_t c, intptr_t d, O* object) {
    return Push(c, d, kKzActSetRegion, object, -2);
}
A* KzScript::AddSetProperty0(uint32_t c, intptr_t d, O* ch, int32_t value) {
    return Push(c, d, kKzActSetProperty0, ch, value);
}
A* KzScript::AddSendProperty17(uint32_t c, intptr_t d, O* object, int32_t value) {
    return Push(c, d, kKzActSendProperty17, object, value);
}
A* KzScript::AddFaceEntry(uint32_t c, intptr_t d, O* ch, int32_t entry, int32_t flag) {
    return Push(c, d, kKzActFaceEntry, ch, entry, flag);
}
// The heading is stored as a double, so the action must read the d member; the i member would give
// only part of its bits.
A* KzScript::AddFaceHeading(uint32_t c, intptr_t d, O* ch, double heading) {
    return AddAtom(c, d, kKzActFaceHeading, KzScriptPtr(ch), KzScriptDouble(heading), KzScriptInt(0),
                   KzScriptInt(0), KzScriptInt(0));
}
// Both objects are held by address, so both must still exist when the atom runs.
A* KzScript::AddFaceObject(uint32_t c, intptr_t d, O* ch, O* object) {
    return AddAtom(c, d, kKzActFaceObject, KzScriptPtr(ch), KzScriptPtr(object), KzScriptInt(0),
                   KzScriptInt(0), KzScriptInt(0));
}
A* KzScript::AddStopAction(uint32_t c, intptr_t d, O* ch) {
    return Push(c, d, kKzActStop, ch);
}
// The command number is value 1 and the object's address value 2.
A* KzScript::AddCommand(uint32_t c, intptr_t d, O* ch, int32_t command, O* object) {
    return AddAtom(c, d, kKzActCommand, KzScriptPtr(ch), KzScriptInt(command), KzScriptPtr(object),
                   KzScriptInt(0), KzScriptInt(0));
}
A* KzScript::AddSetMotion(uint32_t c, intptr_t d, O* ch, int32_t motion) {
    return Push(c, d, kKzActSetMotion, ch, motion);
}
// Same layout as AddSendProperty17, under a code of its own, so the two can have different actions
// installed.
A* KzScript::AddSendProperty17B(uint32_t c, intptr_t d, O* object, int32_t value) {
    return Push(c, d, kKzActSendProperty17B, object, value);
}
// There is no target; the three numbers fill values 1 to 3.
A* KzScript::AddNoticeMessage(uint32_t c, intptr_t d, int32_t message, int32_t a, int32_t b) {
    return Push(c, d, kKzActNotice, nullptr, message, a, b);
}
// Shares iShowModel with AddShowModel; the code alone decides which way it goes.
A* KzScript::AddHideModel(uint32_t c, intptr_t d, O* object) {
    return Push(c, d, kKzActHideModel, object);
}
A* KzScript::AddShowModel(uint32_t c, intptr_t d, O* object) {
    return Push(c, d, kKzActShowModel, object);
}
A* KzScript::AddHidePart(uint32_t c, intptr_t d, O* object, int32_t part) {
    return Push(c, d, kKzActHidePart, object, part);
}
A* KzScript::AddShowPart(uint32_t c, intptr_t d, O* object, int32_t part) {
    return Push(c, d, kKzActShowPart, object, part);
}
// Passes a fixed 1, whereas AddUnblockInput lets the caller give the number.
A* KzScript::AddBlockInput(uint32_t c, intptr_t d) {
    return Push(c, d, kKzActBlockInput, nullptr, 1);
}
A* KzScript::AddUnblockInput(uint32_t c, intptr_t d, int32_t n) {
    return Push(c, d, kKzActUnblockInput, nullptr, n);
}
// The three colour parts take values 1 to 3 as doubles, which leaves value 4 for the time. They
// are copied now, so the caller's vector may go away afterwards.
A* KzScript::AddViewLightFade(uint32_t c, intptr_t d, const KzVector& rgb, int32_t ms) {
    return AddAtom(c, d, kKzActViewLightFade, KzScriptPtr(nullptr), KzScriptDouble(rgb.x),
                   KzScriptDouble(rgb.y), KzScriptDouble(rgb.z), KzScriptInt(ms));
}
// One level serves all three parts: 0.5 becomes {0.5, 0.5, 0.5}.
A* KzScript::AddViewLightFadeScalar(uint32_t c, intptr_t d, double level, int32_t ms) {
    return AddViewLightFade(c, d, KzVector{level, level, level}, ms);
}
// The graphic is no world object and travels as a bare address, so the action must know its real
// type.
A* KzScript::AddAnimateGraphic(uint32_t c, intptr_t d, void* graphic, int32_t flags) {
    return Push(c, d, kKzActAnimateGraphic, graphic, flags);
}
A* KzScript::AddAnimateToFrame(uint32_t c, intptr_t d, O* object, int32_t frame, int32_t sound, int32_t v) {
    return Push(c, d, kKzActAnimateToFrame, object, frame, sound, v);
}
// Only the address of the text goes into the atom, so the characters must stay valid until it has
// run.
A* KzScript::AddSay(uint32_t c, intptr_t d, void* tree, int32_t noun, int32_t verb, int32_t condition,
                    const char* text) {
    return AddAtom(c, d, kKzActSay, KzScriptPtr(tree), KzScriptInt(noun), KzScriptInt(verb),
                   KzScriptInt(condition), KzScriptPtr(text));
}
A* KzScript::AddTalkerSay(uint32_t c, intptr_t d, O* character, void* tree, int32_t noun, int32_t verb,
                          int32_t condition, int32_t sequence, const char* text) {
    // Seven arguments must fit a target and four values, so two numbers share one integer. The low
    // one is masked, so a negative one cannot spill into the high half: low 2 and high 3 give
    // 0x30002, low -1 and high 3 give 0x3FFFF. Each number keeps only its lower 16 bits.
    const auto pair = [](int32_t low, int32_t high) {
        return static_cast<int32_t>((static_cast<uint32_t>(low) & 0xFFFF) | static_cast<uint32_t>(high)
                                                                                << 16);
    };
    return AddAtom(c, d, kKzActTalkerSay, KzScriptPtr(character), KzScriptPtr(tree),
                   KzScriptInt(pair(noun, verb)), KzScriptInt(pair(condition, sequence)), KzScriptPtr(text));
}
// With no text to carry, the sequence gets value 4 for itself and nothing needs packing as in
// AddTalkerSay.
A* KzScript::AddMessagePage(uint32_t c, intptr_t d, void* tree, int32_t noun, int32_t verb, int32_t condition,
                            int32_t sequence) {
    return Push(c, d, kKzActMessagePage, tree, noun, verb, condition, sequence);
}
// Value 4 holds the address of the caller's pointer, which must stay valid as long as the action
// may use it.
A* KzScript::AddPlaySound(uint32_t c, intptr_t d, int32_t sound, double volume, int32_t loops, void** out) {
    return AddAtom(c, d, kKzActPlaySound, KzScriptPtr(nullptr), KzScriptInt(sound), KzScriptDouble(volume),
                   KzScriptInt(loops), KzScriptPtr(out));
}
// Laid out like AddPlaySound, but with null in value 4, so there is no place to hand a sound back.
A* KzScript::AddPlaySample(uint32_t c, intptr_t d, int32_t sound, double volume, int32_t loops) {
    return AddAtom(c, d, kKzActPlaySample, KzScriptPtr(nullptr), KzScriptInt(sound), KzScriptDouble(volume),
                   KzScriptInt(loops), KzScriptPtr(nullptr));
}
// The target is the address of the caller's variable, not the sound in it, so a sound stored there
// after this push can still be found when the atom runs. The variable must outlive the atom.
A* KzScript::AddFadeSound(uint32_t c, intptr_t d, void** sound, double volume, int32_t ms) {
    return AddAtom(c, d, kKzActFadeSound, KzScriptPtr(sound), KzScriptDouble(volume), KzScriptInt(ms),
                   KzScriptInt(0), KzScriptInt(0));
}
// Laid out like AddFadeSound, except that value 2 is a loop count and not a time.
A* KzScript::AddReplaySound(uint32_t c, intptr_t d, void** sound, double volume, int32_t loops) {
    return AddAtom(c, d, kKzActReplaySound, KzScriptPtr(sound), KzScriptDouble(volume), KzScriptInt(loops),
                   KzScriptInt(0), KzScriptInt(0));
}
A* KzScript::AddPreloadAnimation(uint32_t c, intptr_t d, O* object, int32_t animation) {
    return Push(c, d, kKzActPreloadAnimation, object, animation);
}
A* KzScript::AddPreloadSound(uint32_t c, intptr_t d, int32_t sound) {
    return Push(c, d, kKzActPreloadSound, nullptr, sound);
}
// If this atom is cancelled before it starts, Cancel deletes the other script, unless that has an
// owner or is this very script. An unowned script must therefore come from new, and nobody else
// may delete it.
A* KzScript::AddRunScript(uint32_t c, intptr_t d, KzScript* other) {
    return Push(c, d, kKzActRunScript, other);
}
// The function goes in value 1 and its argument in value 2, where iCallWithValue reads them.
A* KzScript::AddCallWithValue(uint32_t c, intptr_t d, KzScriptValueCallback fn, int32_t value) {
    return AddAtom(c, d, kKzActCallWithValue, KzScriptPtr(nullptr),
                   KzScriptPtr(reinterpret_cast<const void*>(fn)), KzScriptInt(value), KzScriptInt(0),
                   KzScriptInt(0));
}
// What the function returns becomes the atom's state, so it should answer kKzAtomDone when it has
// nothing to wait for.
A* KzScript::AddCall(uint32_t c, intptr_t d, KzScriptCallback fn) {
    return AddAtom(c, d, kKzActCall, KzScriptPtr(nullptr), KzScriptPtr(reinterpret_cast<const void*>(fn)),
                   KzScriptInt(0), KzScriptInt(0), KzScriptInt(0));
}
// The operators are 0 equal, 1 not equal, 2 greater, 3 greater or equal, 4 less, 5 less or equal,
// with the variable on the left. Operator 2 with value 0 waits until the variable is above 0. The
// const is dropped only to fit the target field; iWaitUntil does not write through it.
A* KzScript::AddWaitUntil(uint32_t c, intptr_t d, const int32_t* var, int32_t op, int32_t value) {
    return Push(c, d, kKzActWaitUntil, const_cast<int32_t*>(var), op, value);
}
// Finishes as soon as it is due, which makes it a pure pause or a mark that later atoms can
// follow.
A* KzScript::AddNoOp(uint32_t c, intptr_t d) {
    return Push(c, d, kKzActDelay, nullptr);
}
A* KzScript::AddSetFlag(uint32_t c, intptr_t d, int32_t flag) {
    return Push(c, d, kKzActSetFlag, nullptr, flag);
}
A* KzScript::AddClearFlag(uint32_t c, intptr_t d, int32_t flag) {
    return Push(c, d, kKzActClearFlag, nullptr, flag);
}
// The variable is written when the atom runs, not now, so it must still exist then.
A* KzScript::AddSetInt(uint32_t c, intptr_t d, int32_t* var, int32_t value) {
    return Push(c, d, kKzActSetInt, var, value);
}
A* KzScript::AddCastSpell(uint32_t c, intptr_t d, O* caster, int32_t spell, int32_t flag, O* target,
                          int32_t n, int32_t v) {
    A* atom = AddAtom(c, d, kKzActCastSpell, KzScriptPtr(caster), KzScriptInt(spell), KzScriptInt(flag),
                      KzScriptPtr(target), KzScriptInt(n));
    // The target and all four values are taken, so the last number goes into work[0] as a double,
    // which holds any int32 exactly.
    atom->work[0] = v;
    return atom;
}
// The fields are copied at the push, so later changes to the target do not reach the atom.
A* KzScript::AddRoomChangeTo(uint32_t c, intptr_t d, const KzRoomTarget& target, int32_t v) {
    return AddRoomChange(c, d, target.room, target.view, target.entry, v);
}
A* KzScript::AddRoomChange(uint32_t c, intptr_t d, int32_t room, int32_t view, int32_t entry, int32_t v) {
    return Push(c, d, kKzActRoomChange, nullptr, room, view, entry, v);
}
// The point is held by address, so the action can see where it lies when the atom runs; it must
// not be a temporary.
A* KzScript::AddParticles(uint32_t c, intptr_t d, const KzVector* point, int32_t colour, int32_t size,
                          int32_t kind, int32_t count) {
    return Push(c, d, kKzActParticles, const_cast<KzVector*>(point), colour, size, kind, count);
}
A* KzScript::AddConversation(uint32_t c, intptr_t d, void* tree, int32_t noun, int32_t verb,
                             int32_t condition, KzCallbackFn callback, int32_t v) {
    A* atom = AddAtom(c, d, kKzActConversation, KzScriptPtr(tree), KzScriptInt(noun), KzScriptInt(verb),
                      KzScriptInt(condition), KzScriptPtr(reinterpret_cast<const void*>(callback)));
    // As in AddCastSpell, work[0] takes the number that no longer fits, since the callback fills
    // value 4.
    atom->work[0] = v;
    return atom;
}
// Takes the address of the caller's pointer; iDeleteObject sets that pointer to null and does
// nothing if it is null already.
A* KzScript::AddDeleteObject(uint32_t c, intptr_t d, O** object) {
    return Push(c, d, kKzActDeleteObject, object);
}
A* KzScript::AddSetTarget(uint32_t c, intptr_t d, O* ch, O* other) {
    return AddAtom(c, d, kKzActSetTarget, KzScriptPtr(ch), KzScriptPtr(other), KzScriptInt(0), KzScriptInt(0),
                   KzScriptInt(0));
}
A* KzScript::AddClearTarget(uint32_t c, intptr_t d, O* ch) {
    return Push(c, d, kKzActClearTarget, ch);
}
// iObjectSlot2 reads only value 2, so it is index that becomes the object's state word, with -2
// leaving the word alone; value 1 goes unread there.
A* KzScript::AddObjectSlot2(uint32_t c, intptr_t d, O* object, int32_t value, int32_t index) {
    return Push(c, d, kKzActObjectSlot2, object, value, index);
}
A* KzScript::AddInterpolateDouble(uint32_t c, intptr_t d, uint32_t followState, int32_t followValue,
                                  double* var, double targetValue, int32_t profile, int32_t ms) {
    // The profile sits in the target field and the variable's address in value 2, as Interpolate
    // and iInterpolateDouble expect; value 3 is not used.
    A* atom = AddAtom(c, d, kKzActInterpolateDouble, KzScriptInt(profile), KzScriptDouble(targetValue),
                      KzScriptPtr(var), KzScriptInt(0), KzScriptInt(ms));
    // With followState 0 the atom finishes on arrival. Another state is taken over instead: 500,
    // for example, is a countdown of 500 ms.
    atom->SetFollowUp(followState, followValue);
    return atom;
}
A* KzScript::AddMovingEffect(uint32_t c, intptr_t d, O* object, int32_t colour, int32_t size, int32_t life) {
    return Push(c, d, kKzActMovingEffect, object, colour, size, life);
}
A* KzScript::AddSetInterfaceValue(uint32_t c, intptr_t d, int32_t value) {
    return Push(c, d, kKzActInterfaceValue, nullptr, value);
}
// The three region pushes share one code and differ in value 2: 1 here, 0 to unblock, -1 for the
// full block.
A* KzScript::AddSoftBlockRegion(uint32_t c, intptr_t d, int32_t region) {
    return Push(c, d, kKzActRegionBits, nullptr, region, 1);
}
A* KzScript::AddUnblockRegion(uint32_t c, intptr_t d, int32_t region) {
    return Push(c, d, kKzActRegionBits, nullptr, region, 0);
}
A* KzScript::AddBlockRegion(uint32_t c, intptr_t d, int32_t region) {
    return Push(c, d, kKzActRegionBits, nullptr, region, -1);
}
// The text's address is the target itself, and as in AddSay the characters are not copied.
A* KzScript::AddNarration(uint32_t c, intptr_t d, const char* text) {
    return Push(c, d, kKzActNarration, const_cast<char*>(text));
}
// Both end points are held by address and must outlive the atom; the kind is value 2 and the
// double value 3.
A* KzScript::AddLineEffect(uint32_t c, intptr_t d, const KzVector* from, const KzVector* to, int32_t kind,
                           double value) {
    return AddAtom(c, d, kKzActLineEffect, KzScriptPtr(from), KzScriptPtr(to), KzScriptInt(kind),
                   KzScriptDouble(value), KzScriptInt(0));
}
// The start point is left null, and the other values keep the places they have in AddLineEffect.
A* KzScript::AddLineEffectB(uint32_t c, intptr_t d, const KzVector* to, int32_t kind, double value) {
    return AddAtom(c, d, kKzActLineEffectB, KzScriptPtr(nullptr), KzScriptPtr(to), KzScriptInt(kind),
                   KzScriptDouble(value), KzScriptInt(0));
}
// Carries neither target nor values, so the atom itself does not say which effect is meant.
A* KzScript::AddEndLineEffect(uint32_t c, intptr_t d) {
    return Push(c, d, kKzActEndLineEffect, nullptr);
}
// Value 1 is an integer and value 2 a double, so the action must read each through the matching
// member.
A* KzScript::AddFaceEntryAndAnimate(uint32_t c, intptr_t d, O* ch, int32_t entry, double value) {
    return AddAtom(c, d, kKzActFaceEntryAndAnimate, KzScriptPtr(ch), KzScriptInt(entry),
                   KzScriptDouble(value), KzScriptInt(0), KzScriptInt(0));
}
