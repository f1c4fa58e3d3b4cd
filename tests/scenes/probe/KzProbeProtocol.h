// What the link probe's test and the probe module (STAGE998.DLL) share: the
// context a step runs with and the request through which the test lists the
// steps and runs them. The module's room takes a request through its
// OnMessage operation (kKzProbeRequest with a KzProbeRequest as its data).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

class KzGame;
class KzHero;
class KzRoomServices;

constexpr int32_t kKzProbeRequest = 0x9B0E;

// Objects of the start room that the test puts there for the steps, as the
// world data puts a room's own: a pictured object (a door) and a state
// object.
constexpr int32_t kKzProbeDoorId = 70;
constexpr int32_t kKzProbeStateId = 52;

enum KzProbeCommand : int32_t {
    kKzProbeCount = 1, // result: the number of steps the module holds
    kKzProbeName,      // index: a step; result: its name, a zero-terminated text in the module
    kKzProbeRun,       // index: a step, context: what it runs with; result: its failed checks
};

// What a step runs with: the running game, as the room finds it, and a way
// to let the game's clock run; what it found wrong goes to the log.
struct KzProbeContext {
    KzRoomServices* services = nullptr;
    KzGame* game = nullptr;
    KzHero* hero = nullptr;
    // Runs the game's frames for ms of its clock (set by the test).
    void (*advance)(void* self, int32_t ms) = nullptr;
    void* advanceSelf = nullptr;

    int32_t checks = 0;
    int32_t failures = 0;
    char log[8192] = {};

    void Advance(int32_t ms) {
        if (advance != nullptr) {
            advance(advanceSelf, ms);
        }
    }
    // One check of a step; a failed one is written to the log.
    bool Check(bool ok, const char* what, const char* file, int line) {
        ++checks;
        if (!ok) {
            ++failures;
            const size_t used = std::strlen(log);
            std::snprintf(log + used, sizeof log - used, "%s:%d: %s\n", file, line, what);
        }
        return ok;
    }
};

struct KzProbeRequest {
    int32_t command = 0;
    int32_t index = 0;
    KzProbeContext* context = nullptr;
    intptr_t result = 0;
};
