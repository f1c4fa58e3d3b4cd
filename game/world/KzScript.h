// A timed scene: a fixed-capacity list of atoms, stepped once per frame while
// it is in the game's list of running scripts. Every due atom goes to the
// step callback first (when one is set), else to its own action. The script
// deletes itself once every atom is done, after its completion record ran.
//
// Scene modules call the operations by slot, so they are declared in slot
// order 0-134; slots without an operation of their own are held by
// placeholders. Every push takes the start condition and the delay word
// first and returns the new atom (its handle for kKzAfterAtom).
//
// Where the values of a pushed atom go (target, value 1-4) is written beside
// each push; the actions installed by other subsystems read them from there.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/frame/KzList.h"
#include "game/frame/KzPools.h"
#include "game/frame/KzRoomTarget.h"
#include "game/frame/KzVector.h"
#include "game/world/KzScriptAtom.h"

#include <cstdint>

class KzWorldObject;

// What running scripts step by: the list they are linked into, the frame
// time and the random numbers. The game object's by default.
class KzScriptRunner {
public:
    virtual ~KzScriptRunner() = default;
    virtual KzList& Running() = 0;
    virtual int32_t FrameTime() = 0;
    virtual int32_t RandomInclusive(int32_t n) = 0;
};

// Replaces the runner (null: the game object again); returns the previous one.
KzScriptRunner* KzSetScriptRunner(KzScriptRunner* runner);
KzScriptRunner& KzCurrentScriptRunner();

// Steps every running script once (the game's per-frame script step).
void KzRunScripts(KzList& running);
// Deletes every script still running (room teardown).
void KzDeleteScripts(KzList& running);
// An object is going: the running scripts' atoms let go of it, so that none
// acts on it later (an atom that names it as its target or its object ends
// without acting).
void KzForgetScriptObject(const KzWorldObject* object);

// The loop action: re-arms the atoms from the one in its target up to itself.
uint32_t KzRestartAtoms(KzScriptAtom& atom);

// fn(atom) -> state, for the step callback and the call actions.
using KzScriptCallback = uint32_t (*)(KzScriptAtom* atom);
using KzScriptValueCallback = uint32_t (*)(KzScriptAtom* atom, int32_t value);

#define KZ_SCRIPT_SLOT(n)                                                                                    \
    virtual void Slot##n() {}

class KzScript : public KzListNode {
public:
    KZ_POOL_OPERATORS(KzScriptPool())

    enum Kind : int32_t { kPlain = 0, kModelMotion = 1, kCharacter = 2 };

    explicit KzScript(int32_t capacity);
    // Slot 0: cancels and frees the atoms, leaves the running scripts.
    ~KzScript() override;
    // Slot 1 Unlink (of the list node).
    // Slot 2: links into the running scripts and runs a first step.
    virtual void Start();
    // Slot 3: releases the atoms waiting for the key (kKzOnSignal), then
    // runs a step.
    virtual void Signal(int32_t key);
    // Slot 4: every atom finished (started ones through their action's cancel,
    // which lets a fading sound go), the completion record run when asked, and
    // the script ends.
    virtual void CancelAll(int32_t callCompletion);
    KZ_SCRIPT_SLOT(5)
    KZ_SCRIPT_SLOT(6)
    KZ_SCRIPT_SLOT(7)
    KZ_SCRIPT_SLOT(8)
    // Slot 9: one step; 0 when the script has ended (it is gone then).
    virtual int32_t Run(int32_t flag);
    // Slot 10
    virtual void SetCallback(KzScriptCallback fn);
    KZ_SCRIPT_SLOT(11)
    // Slot 12: the default handling of a due atom: its own action.
    virtual uint32_t HandleMessage(KzScriptAtom* atom);
    KZ_SCRIPT_SLOT(13)
    // Slot 14: repeat mode of the atom added last (of the atom being run, when
    // called from its step): 0 none, kKzRepeatCount value times,
    // kKzRepeatForever again value ms (0: its own delay) after each run.
    virtual void SetRepeat(uint32_t mode, int32_t value);
    // Slot 15: target and values 1-4 as given.
    virtual KzScriptAtom* AddAtom(uint32_t cond, intptr_t delay, int32_t code, KzScriptValue target,
                                  KzScriptValue v1, KzScriptValue v2, KzScriptValue v3, KzScriptValue v4);

    // Character commands; each waits until the command ends. Target: the
    // character.
    virtual KzScriptAtom* AddAnimate(uint32_t cond, intptr_t delay, KzWorldObject* ch, int32_t anim,
                                     int32_t variant); // 16: v1 anim | variant << 16
    virtual KzScriptAtom* AddWalkToEntryPosition(uint32_t cond, intptr_t delay, KzWorldObject* ch,
                                                 int32_t entry); // 17: v1 entry
    KZ_SCRIPT_SLOT(18)
    virtual KzScriptAtom* AddApproach(uint32_t cond, intptr_t delay, KzWorldObject* ch,
                                      KzWorldObject* other); // 19: v1 other
    KZ_SCRIPT_SLOT(20)
    virtual KzScriptAtom* AddWalkToEntryPositionFacing(uint32_t cond, intptr_t delay, KzWorldObject* ch,
                                                       int32_t entry); // 21: v1 entry, v2 -1
    KZ_SCRIPT_SLOT(22)
    virtual KzScriptAtom* AddWalkToTarget(uint32_t cond, intptr_t delay, KzWorldObject* ch,
                                          int32_t v); // 23: v1 v
    virtual KzScriptAtom* AddWalkToEntryFacing(uint32_t cond, intptr_t delay, KzWorldObject* ch,
                                               int32_t entry, int32_t turnAround); // 24
    // Placing at once. Target: the object.
    virtual KzScriptAtom* AddPlaceAtEntryPosition(uint32_t cond, intptr_t delay, KzWorldObject* object,
                                                  int32_t entry); // 25: v1 entry
    KZ_SCRIPT_SLOT(26)
    KZ_SCRIPT_SLOT(27)
    virtual KzScriptAtom* AddPlaceAtEntry(uint32_t cond, intptr_t delay, KzWorldObject* object, int32_t entry,
                                          int32_t turnAround); // 28: v1 entry, v2 turn
    virtual KzScriptAtom* AddClearRegion(uint32_t cond, intptr_t delay, KzWorldObject* object); // 29: v1 -1
    virtual KzScriptAtom* AddUpdateRegion(uint32_t cond, intptr_t delay,
                                          KzWorldObject* object); // 30: v1 -2 (look it up again)
    virtual KzScriptAtom* AddSetProperty0(uint32_t cond, intptr_t delay, KzWorldObject* ch,
                                          int32_t value); // 31: v1
    KZ_SCRIPT_SLOT(32)
    virtual KzScriptAtom* AddSendProperty17(uint32_t cond, intptr_t delay, KzWorldObject* object,
                                            int32_t value); // 33: v1
    KZ_SCRIPT_SLOT(34)
    virtual KzScriptAtom* AddFaceEntry(uint32_t cond, intptr_t delay, KzWorldObject* ch, int32_t entry,
                                       int32_t flag); // 35: v1 entry, v2 flag
    virtual KzScriptAtom* AddFaceHeading(uint32_t cond, intptr_t delay, KzWorldObject* ch,
                                         double heading); // 36: v1 (double)
    virtual KzScriptAtom* AddFaceObject(uint32_t cond, intptr_t delay, KzWorldObject* ch,
                                        KzWorldObject* object);                            // 37: v1 object
    virtual KzScriptAtom* AddStopAction(uint32_t cond, intptr_t delay, KzWorldObject* ch); // 38
    KZ_SCRIPT_SLOT(39)
    KZ_SCRIPT_SLOT(40)
    virtual KzScriptAtom* AddCommand(uint32_t cond, intptr_t delay, KzWorldObject* ch, int32_t command,
                                     KzWorldObject* object); // 41: v1 command, v2 object
    virtual KzScriptAtom* AddSetMotion(uint32_t cond, intptr_t delay, KzWorldObject* ch,
                                       int32_t motion); // 42: v1
    virtual KzScriptAtom* AddSendProperty17B(uint32_t cond, intptr_t delay, KzWorldObject* object,
                                             int32_t value); // 43: v1
    KZ_SCRIPT_SLOT(44)
    virtual KzScriptAtom* AddNoticeMessage(uint32_t cond, intptr_t delay, int32_t message, int32_t a,
                                           int32_t b); // 45: v1-v3
    KZ_SCRIPT_SLOT(46)
    // Scene models and parts. Target: the model object.
    virtual KzScriptAtom* AddHideModel(uint32_t cond, intptr_t delay, KzWorldObject* object); // 47
    virtual KzScriptAtom* AddShowModel(uint32_t cond, intptr_t delay, KzWorldObject* object); // 48
    virtual KzScriptAtom* AddHidePart(uint32_t cond, intptr_t delay, KzWorldObject* object,
                                      int32_t part); // 49: v1 part
    virtual KzScriptAtom* AddShowPart(uint32_t cond, intptr_t delay, KzWorldObject* object,
                                      int32_t part); // 50: v1 part
    KZ_SCRIPT_SLOT(51)
    // The hero's busy counter: + 1, and - n (n below 1 sets 0; never below 0).
    virtual KzScriptAtom* AddBlockInput(uint32_t cond, intptr_t delay);              // 52
    virtual KzScriptAtom* AddUnblockInput(uint32_t cond, intptr_t delay, int32_t n); // 53: v1 n
    KZ_SCRIPT_SLOT(54)
    KZ_SCRIPT_SLOT(55)
    // The current view's light colour toward rgb over ms, then exactly.
    virtual KzScriptAtom* AddViewLightFade(uint32_t cond, intptr_t delay, const KzVector& rgb,
                                           int32_t ms); // 56: v1-v3 rgb, v4 ms
    virtual KzScriptAtom* AddViewLightFadeScalar(uint32_t cond, intptr_t delay, double level,
                                                 int32_t ms); // 57
    // Target: the graphic; v1 flags 1 once, 2 loop, 8 backwards, 0 still.
    virtual KzScriptAtom* AddAnimateGraphic(uint32_t cond, intptr_t delay, void* graphic,
                                            int32_t flags); // 58
    KZ_SCRIPT_SLOT(59)
    // Target: the 2D object; v1 frame, v2 sound (0 none), v3 v; waits.
    virtual KzScriptAtom* AddAnimateToFrame(uint32_t cond, intptr_t delay, KzWorldObject* object,
                                            int32_t frame, int32_t sound, int32_t v); // 60
    // KzRoomServices::Say of a message of the tree as text (mode -1), with
    // the given text in place of the message's when there is one. Target: the
    // tree; v1 noun, v2 verb, v3 condition, v4 text; waits until it is said.
    virtual KzScriptAtom* AddSay(uint32_t cond, intptr_t delay, void* tree, int32_t noun, int32_t verb,
                                 int32_t condition, const char* text); // 61
    // KzRoomServices::TalkerSay of one message (null character: the room's
    // speaker of the message). Target: the character; v1 the tree, v2 noun |
    // verb << 16, v3 condition | sequence << 16, v4 text; waits until it is
    // said.
    virtual KzScriptAtom* AddTalkerSay(uint32_t cond, intptr_t delay, KzWorldObject* character, void* tree,
                                       int32_t noun, int32_t verb, int32_t condition, int32_t sequence,
                                       const char* text); // 62
    // Target: the tree; v1 noun, v2 verb, v3 condition, v4 sequence; waits until the page closes.
    virtual KzScriptAtom* AddMessagePage(uint32_t cond, intptr_t delay, void* tree, int32_t noun,
                                         int32_t verb, int32_t condition, int32_t sequence); // 63
    KZ_SCRIPT_SLOT(64)
    // v1 sound, v2 volume (double), v3 loops, v4 Sound** out (streamed); waits for the end.
    virtual KzScriptAtom* AddPlaySound(uint32_t cond, intptr_t delay, int32_t sound, double volume,
                                       int32_t loops, void** out); // 65
    virtual KzScriptAtom* AddPlaySample(uint32_t cond, intptr_t delay, int32_t sound, double volume,
                                        int32_t loops); // 66
    // Target: Sound**; v1 volume, v2 ms; waits.
    virtual KzScriptAtom* AddFadeSound(uint32_t cond, intptr_t delay, void** sound, double volume,
                                       int32_t ms); // 67
    virtual KzScriptAtom* AddReplaySound(uint32_t cond, intptr_t delay, void** sound, double volume,
                                         int32_t loops); // 68
    virtual KzScriptAtom* AddPreloadAnimation(uint32_t cond, intptr_t delay, KzWorldObject* object,
                                              int32_t animation);                        // 69
    virtual KzScriptAtom* AddPreloadSound(uint32_t cond, intptr_t delay, int32_t sound); // 70
    // Target: the other script; it is started and this atom waits for its end.
    virtual KzScriptAtom* AddRunScript(uint32_t cond, intptr_t delay, KzScript* other); // 71
    KZ_SCRIPT_SLOT(72)
    KZ_SCRIPT_SLOT(73)
    KZ_SCRIPT_SLOT(74)
    KZ_SCRIPT_SLOT(75)
    // fn(atom[, value]); an answer of 1 is done, others are taken as states.
    virtual KzScriptAtom* AddCallWithValue(uint32_t cond, intptr_t delay, KzScriptValueCallback fn,
                                           int32_t value);                             // 76
    virtual KzScriptAtom* AddCall(uint32_t cond, intptr_t delay, KzScriptCallback fn); // 77
    // Waits until *var op value: op 0 ==, 1 !=, 2 >, 3 >=, 4 <, 5 <=.
    virtual KzScriptAtom* AddWaitUntil(uint32_t cond, intptr_t delay, const int32_t* var, int32_t op,
                                       int32_t value); // 78
    // Does nothing; it only takes its delay.
    virtual KzScriptAtom* AddNoOp(uint32_t cond, intptr_t delay);                    // 79
    virtual KzScriptAtom* AddSetFlag(uint32_t cond, intptr_t delay, int32_t flag);   // 80: v1 flag
    virtual KzScriptAtom* AddClearFlag(uint32_t cond, intptr_t delay, int32_t flag); // 81: v1 flag
    KZ_SCRIPT_SLOT(82)
    KZ_SCRIPT_SLOT(83)
    // Target: int*; v1 value (v2 non-zero: stored as a byte).
    virtual KzScriptAtom* AddSetInt(uint32_t cond, intptr_t delay, int32_t* var, int32_t value); // 84
    // Target: the caster; v1 spell item, v2 flag, v3 target, v4 n.
    virtual KzScriptAtom* AddCastSpell(uint32_t cond, intptr_t delay, KzWorldObject* caster, int32_t spell,
                                       int32_t flag, KzWorldObject* target, int32_t n, int32_t v); // 85
    // v1 room, v2 view, v3 entry, v4 v.
    virtual KzScriptAtom* AddRoomChangeTo(uint32_t cond, intptr_t delay, const KzRoomTarget& target,
                                          int32_t v); // 86
    virtual KzScriptAtom* AddRoomChange(uint32_t cond, intptr_t delay, int32_t room, int32_t view,
                                        int32_t entry, int32_t v); // 87
    KZ_SCRIPT_SLOT(88)
    KZ_SCRIPT_SLOT(89)
    // Target: the point record; v1 colour (percent), v2 size (tenths), v3 kind, v4 count.
    virtual KzScriptAtom* AddParticles(uint32_t cond, intptr_t delay, const KzVector* point, int32_t colour,
                                       int32_t size, int32_t kind, int32_t count); // 90
    KZ_SCRIPT_SLOT(91)
    KZ_SCRIPT_SLOT(92)
    // Target: the tree; v1 noun, v2 verb, v3 condition, v4 callback (v in the work area); waits.
    virtual KzScriptAtom* AddConversation(uint32_t cond, intptr_t delay, void* tree, int32_t noun,
                                          int32_t verb, int32_t condition, KzCallbackFn callback,
                                          int32_t v); // 93
    KZ_SCRIPT_SLOT(94)
    KZ_SCRIPT_SLOT(95)
    KZ_SCRIPT_SLOT(96)
    KZ_SCRIPT_SLOT(97)
    KZ_SCRIPT_SLOT(98)
    KZ_SCRIPT_SLOT(99)
    // Target: KzWorldObject**; the object is deleted and the pointer cleared.
    virtual KzScriptAtom* AddDeleteObject(uint32_t cond, intptr_t delay, KzWorldObject** object); // 100
    KZ_SCRIPT_SLOT(101)
    KZ_SCRIPT_SLOT(102)
    KZ_SCRIPT_SLOT(103)
    KZ_SCRIPT_SLOT(104)
    virtual KzScriptAtom* AddSetTarget(uint32_t cond, intptr_t delay, KzWorldObject* ch,
                                       KzWorldObject* other);                               // 105: v1 other
    virtual KzScriptAtom* AddClearTarget(uint32_t cond, intptr_t delay, KzWorldObject* ch); // 106
    // Target: the object; v1 value, v2 index (-2: not stored).
    virtual KzScriptAtom* AddObjectSlot2(uint32_t cond, intptr_t delay, KzWorldObject* object, int32_t value,
                                         int32_t index); // 107
    KZ_SCRIPT_SLOT(108)
    KZ_SCRIPT_SLOT(109)
    KZ_SCRIPT_SLOT(110)
    KZ_SCRIPT_SLOT(111)
    KZ_SCRIPT_SLOT(112)
    KZ_SCRIPT_SLOT(113)
    // Moves *var to the target over ms with a profile (0 linear, 1
    // accelerating, 2 constant rate, 3 there and back); the atom then takes
    // the follow-up state (0: finished). Target field: the profile; v1 the
    // target value, v2 var, v4 ms.
    virtual KzScriptAtom* AddInterpolateDouble(uint32_t cond, intptr_t delay, uint32_t followState,
                                               int32_t followValue, double* var, double targetValue,
                                               int32_t profile, int32_t ms); // 114
    KZ_SCRIPT_SLOT(115)
    KZ_SCRIPT_SLOT(116)
    KZ_SCRIPT_SLOT(117)
    KZ_SCRIPT_SLOT(118)
    KZ_SCRIPT_SLOT(119)
    KZ_SCRIPT_SLOT(120)
    KZ_SCRIPT_SLOT(121)
    KZ_SCRIPT_SLOT(122)
    // Target: the object; v1 colour (hundredths, packed r | g << 8 | b << 16), v2 size, v3 life
    // (thousandths); waits.
    virtual KzScriptAtom* AddMovingEffect(uint32_t cond, intptr_t delay, KzWorldObject* object,
                                          int32_t colour, int32_t size, int32_t life);        // 123
    virtual KzScriptAtom* AddSetInterfaceValue(uint32_t cond, intptr_t delay, int32_t value); // 124
    // v1 region, v2 above 0 soft block, 0 unblock, below 0 block.
    virtual KzScriptAtom* AddSoftBlockRegion(uint32_t cond, intptr_t delay, int32_t region); // 125
    virtual KzScriptAtom* AddUnblockRegion(uint32_t cond, intptr_t delay, int32_t region);   // 126
    virtual KzScriptAtom* AddBlockRegion(uint32_t cond, intptr_t delay, int32_t region);     // 127
    // Target: the text (copied by the action).
    virtual KzScriptAtom* AddNarration(uint32_t cond, intptr_t delay, const char* text); // 128
    // Target: from point; v1 to point, v2 kind, v3 value (double).
    virtual KzScriptAtom* AddLineEffect(uint32_t cond, intptr_t delay, const KzVector* from,
                                        const KzVector* to, int32_t kind, double value); // 129
    virtual KzScriptAtom* AddLineEffectB(uint32_t cond, intptr_t delay, const KzVector* to, int32_t kind,
                                         double value);                    // 130
    virtual KzScriptAtom* AddEndLineEffect(uint32_t cond, intptr_t delay); // 131
    KZ_SCRIPT_SLOT(132)
    KZ_SCRIPT_SLOT(133)
    // The jump: target the character; v1 the entry point, v2 the height
    // (double); waits until it lands there.
    virtual KzScriptAtom* AddFaceEntryAndAnimate(uint32_t cond, intptr_t delay, KzWorldObject* ch,
                                                 int32_t entry, double value); // 134

    // Pushes without a slot of their own: inline over AddAtom [15], so that
    // a scene module reaches them.
    KzScriptAtom* JumpTo(uint32_t cond, intptr_t delay, KzWorldObject* ch, int32_t entry, double height) {
        return AddFaceEntryAndAnimate(cond, delay, ch, entry, height);
    }
    // Target: the character; v1 entry, v2 turn (the fixed half turn); command 263; waits.
    KzScriptAtom* AddWalkToEntryPoint(uint32_t cond, intptr_t delay, KzWorldObject* ch, int32_t entry,
                                      int32_t turn) {
        return AddInts(cond, delay, kKzActWalkToEntryPoint, ch, entry, turn);
    }
    // Target: the character; v1 the priority of its current command.
    KzScriptAtom* AddSetCommandPriority(uint32_t cond, intptr_t delay, KzWorldObject* ch, int32_t priority) {
        return AddInts(cond, delay, kKzActCommandPriority, ch, priority);
    }
    // Target: the character; v1 the colour (hundredths, packed r | g << 8 |
    // b << 16), v2 the ms, v3 v.
    KzScriptAtom* AddActorGlow(uint32_t cond, intptr_t delay, KzWorldObject* ch, int32_t a, int32_t b,
                               int32_t c) {
        return AddInts(cond, delay, kKzActActorGlow, ch, a, b, c);
    }
    // Target: the character; v1-v3 the three words of property 7.
    KzScriptAtom* AddAttackPattern(uint32_t cond, intptr_t delay, KzWorldObject* ch, int32_t a, int32_t b,
                                   int32_t c) {
        return AddInts(cond, delay, kKzActAttackPattern, ch, a, b, c);
    }
    // Target: the model object; v1 the ms, v2 0 fade in, 1 fade out; waits.
    KzScriptAtom* AddAnimateModel(uint32_t cond, intptr_t delay, KzWorldObject* object, int32_t ms,
                                  int32_t out) {
        return AddInts(cond, delay, kKzActAnimateModel, object, ms, out);
    }
    // The room's save permission + 1 (hold) or - 1 (release): v1.
    KzScriptAtom* AddHoldRoom(uint32_t cond, intptr_t delay, int32_t step) {
        return AddInts(cond, delay, kKzActHoldRoom, nullptr, step);
    }

    // Values 1-3 from a position, value 4 the int; the atom is marked as one
    // that carries a point.
    KzScriptAtom* AddAtomAt(uint32_t cond, intptr_t delay, int32_t code, KzScriptValue target,
                            const KzVector* position, int32_t value) {
        const KzVector at = position != nullptr ? *position : KzVector{};
        KzScriptAtom* atom = AddAtom(cond, delay, code, target, KzScriptDouble(at.x), KzScriptDouble(at.y),
                                     KzScriptDouble(at.z), KzScriptInt(value));
        atom->atPoint = true;
        return atom;
    }

    // The point forms of the walks and the placing. A region below 0 is
    // looked up at the point when the atom runs.
    // Command 260 to the point; waits.
    KzScriptAtom* WalkToPoint(uint32_t cond, intptr_t delay, KzWorldObject* ch, const KzVector& point) {
        return AddAtomAt(cond, delay, kKzActWalkToEntryPosition, KzScriptPtr(ch), &point, -1);
    }
    // Command 256 to the point; waits.
    KzScriptAtom* GoToPoint(uint32_t cond, intptr_t delay, KzWorldObject* ch, const KzVector& point,
                            int32_t region) {
        return AddAtomAt(cond, delay, kKzActGoToEntry, KzScriptPtr(ch), &point, region);
    }
    // Placed at the point at once, heading kept.
    KzScriptAtom* PlaceAtPoint(uint32_t cond, intptr_t delay, KzWorldObject* object, const KzVector& point,
                               int32_t region) {
        return AddAtomAt(cond, delay, kKzActPlaceAtEntryPosition, KzScriptPtr(object), &point, region);
    }

    // The frames an animated picture (a KzGraphic) plays, first to last.
    KzScriptAtom* SetFrameRange(uint32_t cond, intptr_t delay, void* graphic, int32_t first, int32_t last) {
        return AddInts(cond, delay, kKzActFrameRange, graphic, first, last);
    }
    // When due, KzRoomServices::CreateType4Object(model, position, v, 0) and
    // the new object stored through out (which the room keeps and deletes).
    KzScriptAtom* CreateType4Object(uint32_t cond, intptr_t delay, KzWorldObject** out, int32_t model,
                                    const KzVector& position, int32_t v) {
        KzScriptAtom* atom = AddAtomAt(cond, delay, kKzActCreateType4, KzScriptPtr(out), &position, model);
        atom->extra[0] = v;
        return atom;
    }
    // When due, an object of the item at the entry point for every player.
    KzScriptAtom* CreateWorldItem(uint32_t cond, intptr_t delay, int32_t item, int32_t entry) {
        return AddInts(cond, delay, kKzActCreateWorldItem, nullptr, item, entry);
    }
    // When due, the object with the id leaves the current room for every player.
    KzScriptAtom* RemoveWorldObject(uint32_t cond, intptr_t delay, int32_t id) {
        return AddInts(cond, delay, kKzActRemoveWorldObject, nullptr, id);
    }
    // A line thrown from the hero's hand toward the point through the spell
    // manager (the cast line, ended by AddEndLineEffect), of a kind, at speed
    // units per 100 ms; the atom runs until it has arrived.
    KzScriptAtom* Projectile(uint32_t cond, intptr_t delay, const KzVector& point, int32_t kind,
                             double speed) {
        KzScriptAtom* atom = AddAtomAt(cond, delay, kKzActProjectile, KzScriptPtr(nullptr), &point, kind);
        atom->extra[0] = speed;
        return atom;
    }
    // When due, the atoms from first (an atom of this script before this
    // one) up to this one are armed again from their start conditions: a
    // loop. Any other first does nothing.
    KzScriptAtom* PushRestart(uint32_t cond, intptr_t delay, KzScriptAtom* first) {
        return AddAtom(cond, delay, kKzActRestart, KzScriptPtr(first), KzScriptInt(0), KzScriptInt(0),
                       KzScriptInt(0), KzScriptInt(0));
    }
    // AddSay of a message shown by a portrait of its own (the picture
    // `portrait`) over the room view shown when the atom runs: the talker's
    // mouth follows the line; without a view it is said as text.
    KzScriptAtom* AddPortraitSay(uint32_t cond, intptr_t delay, void* tree, int32_t noun, int32_t verb,
                                 int32_t condition, int32_t portrait) {
        KzScriptAtom* atom = AddSay(cond, delay, tree, noun, verb, condition, nullptr);
        if (atom != nullptr) {
            atom->extra[0] = portrait;
        }
        return atom;
    }
    // When due, the script is cancelled (CancelAll(callCompletion)).
    KzScriptAtom* PushCancel(uint32_t cond, intptr_t delay, int32_t callCompletion) {
        return AddInts(cond, delay, kKzActCancel, nullptr, callCompletion);
    }

    // The atom's end, for actions that finish an atom later (a started script).
    void ReportDone(KzScriptAtom* atom);
    // The atoms let go of an object that is going.
    void ForgetObject(const void* object);

    int32_t Capacity() const { return capacity; }
    int32_t Count() const { return count; }
    KzScriptAtom* Atom(int32_t index) { return index >= 0 && index < count ? &atoms[index] : nullptr; }
    // The delay of a delay word, with its jitter drawn.
    static int32_t DelayOf(uint32_t word);

    int32_t kind = kPlain;
    int32_t stepTime = 0; // ms the current step advanced the script by
    KzCallback completion;
    KzScriptCallback callback = nullptr;
    // The atom of another script that waits for this one to end.
    KzScriptAtom* parentAtom = nullptr;

protected:
    // A plain push: target and int values.
    KzScriptAtom* Push(uint32_t cond, intptr_t delay, int32_t code, void* target, int32_t v1 = 0,
                       int32_t v2 = 0, int32_t v3 = 0, int32_t v4 = 0) {
        return AddInts(cond, delay, code, target, v1, v2, v3, v4);
    }
    // The same inline over AddAtom, for the pushes a module compiles.
    KzScriptAtom* AddInts(uint32_t cond, intptr_t delay, int32_t code, const void* target, int32_t v1 = 0,
                          int32_t v2 = 0, int32_t v3 = 0, int32_t v4 = 0) {
        return AddAtom(cond, delay, code, KzScriptPtr(target), KzScriptInt(v1), KzScriptInt(v2),
                       KzScriptInt(v3), KzScriptInt(v4));
    }

private:
    friend uint32_t KzRestartAtoms(KzScriptAtom& atom);
    // An atom armed again as before its first run, its delay counting from
    // now at the earliest.
    void Rearm(KzScriptAtom& atom);
    // Runs a due or running atom and takes its answer.
    void Perform(KzScriptAtom& atom);
    void Finish(KzScriptAtom& atom);
    void TakeAnswer(KzScriptAtom& atom, uint32_t answer);
    bool Arm(KzScriptAtom& atom, const KzScriptAtom* previous, bool holding);
    void End();

    KzScriptAtom* atoms;
    int32_t capacity;
    int32_t count = 0;
    double elapsed = 0.0;
    bool begun = false;
    int32_t depth = 0;  // nested steps (a callback signalling its own script)
    bool ended = false; // deletion waits until the outermost step returns
    KzScriptAtom* current = nullptr;
};

#undef KZ_SCRIPT_SLOT
