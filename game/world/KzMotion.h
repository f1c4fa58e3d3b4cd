// The motion controller of a character: its current motion and mode, the
// low commands (codes below 256) it carries out, the animation it plays with
// that animation's frame commands, and the idle countdown.
#pragma once

#include "game/frame/KzCallback.h"

#include <cstdint>

// A character command: code and argument, an extra word and the record run
// when the command ends.
struct KzCommand {
    int32_t code = 0;
    int32_t argument = 0;
    intptr_t extra = 0;
    KzCallback* completion = nullptr;
};

// What a frame of an animation asks for.
enum KzFrameCommandKind : int32_t {
    kKzFrameEnd = 0,
    kKzFrameHit = 1,   // the blow of an attack lands
    kKzFrameSound = 2, // value: the sound
    kKzFrameStep = 3,  // a footstep
};

struct KzFrameCommand {
    int32_t frame;
    int32_t kind;
    int32_t value;
};

// The frame-command tables of the animations, prepared once at start-up
// (after the spell manager). An animation without a table of its own runs
// kDefaultFrames frames and asks for nothing.
class KzFrameCommands {
public:
    static constexpr int32_t kFrameMs = 50;
    static constexpr int32_t kDefaultFrames = 20;

    static void Prepare();
    static bool Prepared();
    // Frames of an animation, and its commands (ending with kKzFrameEnd).
    static int32_t Frames(int32_t animation);
    static const KzFrameCommand* Commands(int32_t animation);
};

class KzGame;
void KzPrepareFrameCommands(KzGame& game);
void KzReleaseFrameCommands(KzGame& game);

// Who hears the frame commands of the playing animation.
class KzMotionListener {
public:
    virtual ~KzMotionListener() = default;
    virtual void OnFrameCommand(int32_t animation, const KzFrameCommand& command) = 0;
};

// Animations the controller plays by itself.
enum KzMotionAnimation : int32_t {
    kKzAnimIdle = 1,
    kKzAnimAttack = 10,
    kKzAnimHit = 11,
    kKzAnimDie = 12,
    kKzAnimKnockOut = 13,
    kKzAnimArrive = 14,
    kKzAnimLeave = 15,
    kKzAnimLieDown = 16,
    kKzAnimTalk = 17,
};

class KzMotion {
public:
    static constexpr int32_t kNone = 0x8000; // no motion: lying dead or knocked out

    // Takes a low command at once; false when refused (a stop while the
    // controller allows none). Motion codes 1 to 5 set the movement speed.
    bool HandleLowCommand(const KzCommand& command);
    // Advances the animation by ms; true when the low command has just ended.
    // Idle variations run only when allowed.
    bool Update(double ms, KzMotionListener* listener, bool idleAllowed = true);
    // 0 when the motion is none or the health is gone.
    int32_t IsAlive(int32_t health) const { return motion != kNone && health > 0 ? 1 : 0; }
    bool Busy() const { return lowCode >= 0; }
    // Starts an animation of its table's length (param in the high half of
    // the command argument).
    void Play(int32_t animation, int32_t param);
    void Stop();

    int32_t motion = 0;
    int32_t mode = 0; // SetMotionMode; 2 runs
    double jumpHeight = 0.0;
    double movement = 0.0; // non-zero while moving (units per ms)
    double footOffset = 0.0;
    double rate = 1.0;                 // animation speed
    int32_t mark = 0;                  // 0 before a body is used
    double speeds[2] = {0.005, 0.012}; // walking and running, units per ms
    int32_t idleCountdown = 0;         // ms; 0: no idle variations
    int32_t idleReload = 0;
    int32_t allowsStop = 1;
    int32_t animation = -1;
    int32_t animationParam = 0;
    double animationTime = 0.0; // ms into it
    int32_t lowCode = -1;       // the low command running, -1 none
    int32_t idleVariations = 0; // started so far
};
