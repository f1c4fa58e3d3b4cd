/*
 * Turns low commands into a motion or an animation, then advances that animation by elapsed time
 * and reports the frame commands it passes. Lengths and commands come from an index by animation
 * number, shared by all controllers, with defaults for animations that have no table. A command
 * that plays an animation sets lowCode; Update clears it when the animation runs out and returns
 * true that once, while Stop clears it without a report.
 */
#include "game/world/KzMotion.h"

#include <array>
#include <cmath>

namespace {

// The walk over commands stops only at kKzFrameEnd, so each row needs that entry among its four,
// leaving room for three real commands.
struct Table {
    int32_t animation;
    int32_t frames;
    std::array<KzFrameCommand, 4> commands;
};

// The animations whose frames ask for something, or whose length is not the
// default one.
constexpr Table kTables[] = {
    {kKzAnimIdle, 20, {{{0, kKzFrameEnd, 0}}}},
    {8, 12, {{{0, kKzFrameEnd, 0}}}}, // the jump
    {kKzAnimAttack, 10, {{{6, kKzFrameHit, 0}, {0, kKzFrameEnd, 0}}}},
    {kKzAnimHit, 6, {{{0, kKzFrameEnd, 0}}}},
    {kKzAnimDie, 16, {{{0, kKzFrameEnd, 0}}}},
    {kKzAnimKnockOut, 12, {{{0, kKzFrameEnd, 0}}}},
    {kKzAnimArrive, 10, {{{0, kKzFrameEnd, 0}}}},
    {kKzAnimLeave, 10, {{{0, kKzFrameEnd, 0}}}},
    {kKzAnimLieDown, 12, {{{0, kKzFrameEnd, 0}}}},
    {29, 14, {{{7, kKzFrameSound, 60010}, {0, kKzFrameEnd, 0}}}}, // bend to pick up
};

constexpr KzFrameCommand kNothing[] = {{0, kKzFrameEnd, 0}};

bool gPrepared = false;
std::array<const Table*, 256> gIndex{};

// The low commands that play an animation of their own.
int32_t AnimationOfCommand(int32_t code) {
    switch (code) {
    case 18:
        return kKzAnimKnockOut;
    case 24:
        return kKzAnimArrive;
    case 25:
        return kKzAnimLeave;
    default:
        return kKzAnimIdle;
    }
}

} // namespace

void KzFrameCommands::Prepare() {
    gIndex.fill(nullptr);
    for (const Table& t : kTables) {
        gIndex[static_cast<size_t>(t.animation)] = &t;
    }
    gPrepared = true;
}

bool KzFrameCommands::Prepared() {
    return gPrepared;
}

namespace {

// The animation's table (null for one without), preparing the index first.
const Table* FindTable(int32_t animation) {
    // Releasing only clears the flag, so a later lookup builds the index again.
    if (!gPrepared) {
        KzFrameCommands::Prepare();
    }
    return animation >= 0 && animation < 256 ? gIndex[static_cast<size_t>(animation)] : nullptr;
}

} // namespace

int32_t KzFrameCommands::Frames(int32_t animation) {
    const Table* t = FindTable(animation);
    return t != nullptr ? t->frames : kDefaultFrames;
}

const KzFrameCommand* KzFrameCommands::Commands(int32_t animation) {
    const Table* t = FindTable(animation);
    return t != nullptr ? t->commands.data() : kNothing;
}

void KzPrepareFrameCommands(KzGame&) {
    KzFrameCommands::Prepare();
}

void KzReleaseFrameCommands(KzGame&) {
    gPrepared = false;
}

void KzMotion::Play(int32_t anim, int32_t param) {
    animation = anim;
    animationParam = param;
    animationTime = 0.0;
}

void KzMotion::Stop() {
    animation = -1;
    animationTime = 0.0;
    movement = 0.0;
    lowCode = -1;
    // Stopping does not lift kNone, so IsAlive still gives 0 afterwards; a motion code from 1 to 5
    // replaces it.
    if (motion != kNone) {
        motion = 0;
    }
}

bool KzMotion::HandleLowCommand(const KzCommand& command) {
    const int32_t code = command.code;
    if (code == 28 && allowsStop == 0) {
        return false;
    }
    if (code == 0 || code == 28) {
        Stop();
        return true;
    }
    if (code >= 1 && code <= 5) {
        motion = code;
        // Code 1 outside mode 2 takes speeds[0]; codes 2 to 5, or any of the five in mode 2, take
        // speeds[1].
        movement = speeds[code >= 2 || mode == 2 ? 1 : 0];
        lowCode = -1;
        return true;
    }
    if (code == 27) {
        // The low half is the animation, the high half its parameter: 0x0002001D plays animation
        // 29 with 2. The unsigned cast keeps a set top bit from spreading in the shift.
        Play(command.argument & 0xFFFF, static_cast<int32_t>(static_cast<uint32_t>(command.argument) >> 16));
    } else {
        Play(AnimationOfCommand(code), 0);
    }
    if (code == 18) {
        motion = kNone;
        movement = 0.0;
    }
    lowCode = code;
    return true;
}

bool KzMotion::Update(double ms, KzMotionListener* listener, bool idleAllowed) {
    if (idleAllowed && idleCountdown > 0 && lowCode < 0 && movement == 0.0) {
        idleCountdown -= static_cast<int32_t>(ms);
        if (idleCountdown <= 0) {
            ++idleVariations;
            Play(kKzAnimIdle, 0);
            idleCountdown = idleReload;
        }
    }
    if (animation < 0) {
        return false;
    }
    const double length = static_cast<double>(KzFrameCommands::Frames(animation)) * KzFrameCommands::kFrameMs;
    const double before = animationTime;
    animationTime += ms * rate;
    if (listener != nullptr) {
        for (const KzFrameCommand* c = KzFrameCommands::Commands(animation); c->kind != kKzFrameEnd; ++c) {
            const double at = static_cast<double>(c->frame) * KzFrameCommands::kFrameMs;
            // The window includes its start but not its end, so no command fires twice. The
            // attack's hit at frame 6 lies at 300 ms: a step from 280 to 300 leaves it to the next
            // step.
            if (at >= before && at < animationTime) {
                listener->OnFrameCommand(animation, *c);
            }
        }
    }
    if (animationTime < length) {
        return false;
    }
    animation = -1;
    const bool ended = lowCode >= 0;
    lowCode = -1;
    return ended;
}
