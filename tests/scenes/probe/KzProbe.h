// The link probe: a scene module, built exactly as the game's own are, whose
// steps call what the rooms call on the engine's objects, by the names and
// slots the rooms are built against. In the Release tree it does not link
// when one of those calls is not reachable from a module; the test loads it
// into the running game and runs every step there.
//
// A step is one engine area, in a source file of its own (Probe<Area>.cpp),
// and registers itself:
//
//     KZ_PROBE_STEP(Sounds) {
//         Sound* sound = probe.services->CreateSound(60001, 0);
//         KZ_PROBE_CHECK(sound != nullptr);
//         ...
//     }
//
// The body runs with `probe`, the step's KzProbeContext. A step makes the
// objects it needs through the engine interface and lets them go again, so
// that each runs in a game as a room would find it.
#pragma once

#include "scenes/framework/KzModule.h"
#include "tests/scenes/probe/KzProbeProtocol.h"

// One registered step; the module keeps them in a list sorted by name.
class KzProbeStep {
public:
    using RunFn = void (*)(KzProbeContext& probe);

    KzProbeStep(const char* name, RunFn run);

    // The step of that place in the list, or null.
    static const KzProbeStep* At(int32_t index);
    static int32_t Count();

    const char* const name;
    const RunFn run;

private:
    KzProbeStep* next = nullptr;
};

#define KZ_PROBE_STEP(area)                                                                                  \
    static void KzProbeRun##area(KzProbeContext& probe);                                                     \
    static KzProbeStep gKzProbeStep##area{#area, KzProbeRun##area};                                          \
    static void KzProbeRun##area([[maybe_unused]] KzProbeContext& probe)

// A check inside a step: false is logged with the place, and the step goes on.
#define KZ_PROBE_CHECK(condition) probe.Check(static_cast<bool>(condition), #condition, __FILE__, __LINE__)
