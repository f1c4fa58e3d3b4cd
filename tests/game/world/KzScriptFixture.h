// Scripts on a manual clock: each Frame() advances every running script by a
// fixed frame time; random draws come from a queue the test fills.
#pragma once

#include "game/world/KzScript.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

class KzManualRunner : public KzScriptRunner {
public:
    KzManualRunner() { previous = KzSetScriptRunner(this); }
    ~KzManualRunner() override {
        KzDeleteScripts(running);
        KzSetScriptRunner(previous);
    }
    KzList& Running() override { return running; }
    int32_t FrameTime() override { return frameTime; }
    int32_t RandomInclusive(int32_t n) override {
        if (draws.empty()) {
            return 0;
        }
        const int32_t v = draws.front();
        draws.pop_front();
        return v < n ? v : n;
    }
    void Frame() {
        now += frameTime;
        KzRunScripts(running);
    }

    KzList running;
    int32_t frameTime = 20;
    int32_t now = 0;
    std::deque<int32_t> draws;

private:
    KzScriptRunner* previous;
};

// One run of a marked atom: its tag and the runner's time.
struct KzMarkRun {
    int32_t tag;
    int32_t at;
    bool operator==(const KzMarkRun&) const = default;
};

inline void PrintTo(const KzMarkRun& r, std::ostream* os) {
    *os << "{" << r.tag << " at " << r.at << "}";
}

// Records at which time (of the runner) each room action ran.
class KzScriptTiming : public ::testing::Test {
protected:
    static constexpr int32_t kMark = 120; // a room code, handled by the callback

    void SetUp() override { current = this; }
    void TearDown() override { current = nullptr; }

    static uint32_t Callback(KzScriptAtom* atom) {
        if (atom->code != kMark) {
            return atom->Execute();
        }
        current->runs.push_back({atom->value[0].i, current->runner.now});
        return current->answer;
    }
    KzScript* NewScript(int32_t capacity = 16) {
        auto* script = new KzScript(capacity);
        script->SetCallback(Callback);
        return script;
    }
    KzScriptAtom* Mark(KzScript* s, uint32_t cond, intptr_t delay, int32_t tag) {
        return s->AddAtom(cond, delay, kMark, KzScriptInt(0), KzScriptInt(tag), KzScriptInt(0),
                          KzScriptInt(0), KzScriptInt(0));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            runner.Frame();
        }
    }

public:
    using Run = KzMarkRun;
    KzManualRunner runner;
    std::vector<Run> runs;
    uint32_t answer = kKzAtomDone;
    static inline KzScriptTiming* current = nullptr;
};
