// One timed step of a script: a start condition and a delay word, an action
// code with its target and four values, and the state the step is in.
//
// The values are eight bytes each and read as int32, double or address by the
// action; on a 64-bit machine addresses keep their full width, and so does the
// delay word, which may hold the handle of another atom.
#pragma once

#include "game/frame/KzExceptions.h"

#include <cstdint>

class KzScript;
class KzScriptAtom;

// One eight-byte value of an atom.
union KzScriptValue {
    int32_t i;
    double d;
    void* p;
    intptr_t w;
};
static_assert(sizeof(KzScriptValue) == 8);

inline KzScriptValue KzScriptInt(int32_t v) {
    KzScriptValue value{};
    value.i = v;
    return value;
}
inline KzScriptValue KzScriptPtr(const void* p) {
    KzScriptValue value{};
    value.p = const_cast<void*>(p);
    return value;
}
inline KzScriptValue KzScriptDouble(double d) {
    KzScriptValue value{};
    value.d = d;
    return value;
}

// State words. A state below kKzAtomRunning, once the atom has run, is a
// countdown in ms.
inline constexpr uint32_t kKzAtomRunning = 0x20000000; // asked again every frame
inline constexpr uint32_t kKzAtomFinished = 0x80000000;
inline constexpr uint32_t kKzAtomWaiting = 0xb0000000; // until Complete() is called
inline constexpr uint32_t kKzAtomDone = 1;             // an action's answer: finished

// Start conditions (the first argument of every push).
inline constexpr uint32_t kKzFromStart = 0;
inline constexpr uint32_t kKzAfterPrevious = 0xC0000000;   // previous atom completed, plus the delay
inline constexpr uint32_t kKzWithPrevious = 0xE0000000;    // previous atom started, plus the delay
inline constexpr uint32_t kKzDetached = 0x04000000;        // holds no later atom back
inline constexpr uint32_t kKzOnSignal = 0x90000000;        // KzScript::Signal(delay)
inline constexpr uint32_t kKzAfterAtom = 0xA0000000;       // the atom whose handle is the delay has finished
inline constexpr uint32_t kKzOnHeightCrossed = 0xA8000000; // target height crossed delay / 10

// Repeat modes.
inline constexpr uint32_t kKzRepeatCount = 0x80000000;
inline constexpr uint32_t kKzRepeatForever = 0x90000000;

// The actions the atom carries out itself run through one table, by code
// 0-98. Actions that direct characters, sounds, pages, effects or the game
// state are installed by the subsystems that own those; an action answers the
// atom's new state (kKzAtomDone, kKzAtomRunning, kKzAtomWaiting or a
// countdown).
using KzScriptAction = uint32_t (*)(KzScriptAtom& atom);

// Base action codes.
enum KzScriptCode : int32_t {
    kKzActAnimate = 0,
    kKzActWalkToEntryPosition = 1,
    kKzActApproach = 2,
    kKzActWalkToEntryPoint = 3,
    kKzActGoToEntry = 4,
    kKzActGoToTarget = 5,
    kKzActGoToEntryPoint = 6,
    kKzActPlaceAtEntryPosition = 7,
    kKzActPlaceAtEntry = 8,
    kKzActSetRegion = 9,
    kKzActSetProperty0 = 10,
    kKzActFaceEntry = 11,
    kKzActSendProperty17 = 12,
    kKzActCommandPriority = 13,
    kKzActFaceHeading = 14,
    kKzActFaceObject = 15,
    kKzActStop = 16,
    kKzActCommand = 17,
    kKzActSetMotion = 18,
    kKzActSendProperty17B = 19,
    kKzActNotice = 20,
    kKzActCastSpell = 21,
    kKzActSetTarget = 22,
    kKzActClearTarget = 23,
    kKzActActorGlow = 24,
    kKzActAttackPattern = 25,
    kKzActHideModel = 27,
    kKzActShowModel = 28,
    kKzActHidePart = 29,
    kKzActShowPart = 30,
    kKzActAnimateModel = 34,
    kKzActPartTint = 35,
    kKzActObjectGlow = 36,
    kKzActViewLightFade = 37,
    kKzActAnimateGraphic = 38,
    kKzActAnimateToFrame = 39,
    kKzActSay = 40,
    kKzActTalkerSay = 41,
    kKzActMessagePage = 42,
    kKzActPlaySound = 43,
    kKzActPlaySample = 44,
    kKzActFadeSound = 45,
    kKzActReplaySound = 46,
    kKzActPreloadAnimation = 47,
    kKzActPreloadSound = 48,
    kKzActBlockInput = 49,
    kKzActUnblockInput = 50,
    kKzActHoldRoom = 51,
    kKzActRunScript = 52,
    kKzActCall = 55,
    kKzActCallWithValue = 56,
    kKzActWaitUntil = 57,
    kKzActDelay = 60,
    kKzActSetFlag = 61,
    kKzActClearFlag = 62,
    kKzActSetInt = 64,
    kKzActRoomChange = 65,
    kKzActParticles = 66,
    kKzActConversation = 67,
    kKzActDeleteObject = 68,
    kKzActObjectSlot2 = 69,
    kKzActMovingEffect = 70,
    kKzActInterfaceValue = 71,
    kKzActNarration = 72,
    kKzActLineEffectB = 73,
    kKzActEndLineEffect = 74,
    kKzActFaceEntryAndAnimate = 75,
    kKzActReleaseModel = 78,
    kKzActInterpolateDouble = 81,
    // Codes of the pushes that the rooms' scenes add: a loop back, the end
    // of the script, a projectile, objects made and removed when due, and an
    // animated picture's frame range.
    kKzActRestart = 82,
    kKzActCancel = 83,
    kKzActProjectile = 84,
    kKzActCreateType4 = 85,
    kKzActCreateWorldItem = 86,
    kKzActRemoveWorldObject = 87,
    kKzActFrameRange = 88,
    kKzActRegionBits = 94,
    kKzActLineEffect = 96,
    kKzActInterpolateHeight = 98,
    kKzLastBaseAction = 98,
    // Beyond the atom's own: a circle round a point or an object, which the
    // scripts bound to one object carry out (KzMotionSteps.h).
    kKzActCircle = 103,
};

class KzScriptAtom {
public:
    KzScriptAtom() = default;
    KzScriptAtom(const KzScriptAtom&) = delete;
    KzScriptAtom& operator=(const KzScriptAtom&) = delete;

    // Slot 0
    virtual ~KzScriptAtom() = default;
    // Slot 1: the atom's own action (codes 0-98); any other code, or one no
    // subsystem has installed, is fatal.
    virtual uint32_t Execute();
    // Slot 2: moves *p toward value 1 over value 4 ms with the profile held
    // in the target field (0 linear, 1 accelerating, 2 constant rate, 3 there
    // and back); answers running until it arrives, then the follow-up state.
    virtual uint32_t Interpolate(double* p, double frameMs);
    // Slot 3: the state the atom takes when an interpolation arrives (0:
    // finished) and a value kept with it.
    virtual void SetFollowUp(uint32_t state, int32_t value);

    // A waiting atom's completion report (a command, sound, page or fade has
    // ended): the atom is finished.
    void Complete();

    static void SetAction(int32_t code, KzScriptAction action);
    static KzScriptAction GetAction(int32_t code);
    // What cancelling leaves to an action's owner for an atom that has started
    // and not finished (a fade lets its sound go).
    static void SetCancel(int32_t code, void (*cancel)(KzScriptAtom& atom));
    void Cancel();

    bool IsFinished() const { return started && state == kKzAtomFinished; }
    bool HasStarted() const { return started; }

    int32_t code = 0;
    uint32_t state = 0;
    double t = 0.0;         // ms since the atom first ran
    KzScriptValue target{}; // object, integer or double
    KzScriptValue value[4]{};
    double work[3] = {0.0, 0.0, 0.0};
    // Two further values that some pushes carry beside values 1-4 (a
    // command's heading or point).
    double extra[2] = {0.0, 0.0};
    uint32_t condition = 0;
    intptr_t delay = 0; // ms and jitter, a signal key or an atom handle
    uint32_t repeatMode = 0;
    int32_t repeatValue = 0;
    uint32_t followState = 0;
    int32_t followValue = 0;
    KzScript* script = nullptr;
    // Values 1-3 hold a point and value 4 an int (KzScript::AddAtomAt), for
    // the actions that take an entry point or a point.
    bool atPoint = false;

private:
    friend class KzScript;
    friend uint32_t KzRestartAtoms(KzScriptAtom& atom);
    bool started = false;
    bool armed = false;
    bool signalled = false;
    bool rearm = false;     // armed again once its present run is taken
    double armedFrom = 0.0; // script time its delay counts from at the earliest (a loop's restart)
    double dueAt = 0.0;
    double startedAt = 0.0;
    double finishedAt = 0.0;
    int32_t runsLeft = 0;
    double lastHeight = 0.0;
    bool heightKnown = false;
};
