/*
 * Steps value animators by chosen frame times and compares the values, the flags and the calls at
 * the end of the movement. A step moves the value by speed times frame time; at a limit the flags
 * decide whether it stops, starts over or turns round. Ends collects the source of each callback.
 * Step returns 1 while the animator exists and 0 once it has deleted itself, after which it must
 * not be touched.
 */
#include "game/frame/KzValueAnimator.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Ends {
    std::vector<void*> sources;
    static void Record(void* source, KzCallbackArg argument) {
        reinterpret_cast<Ends*>(argument)->sources.push_back(source);
    }
};

// Steps the animator n times by frameTime and returns the values after each.
std::vector<double> Steps(KzValueAnimator& a, int n, double frameTime) {
    std::vector<double> values;
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(a.Step(frameTime), 1);
        values.push_back(a.Value());
    }
    return values;
}

TEST(KzValueAnimator, RunStopsAtHighAndCallsBackOnce) {
    Ends ends;
    KzValueAnimator a;
    // 0.03125 * 8 = 0.25 a step. These numbers are exact in binary, so the values can be compared
    // with plain equality.
    a.Set(0.0, 1.0, 0.03125, KzValueAnimator::kRun);
    a.Callback().Set(Ends::Record, reinterpret_cast<KzCallbackArg>(&ends));
    EXPECT_EQ(Steps(a, 4, 8.0), (std::vector<double>{0.25, 0.5, 0.75, 1.0}));
    EXPECT_EQ(a.flags, 0u);
    EXPECT_FALSE(a.IsRunning());
    EXPECT_EQ(ends.sources, (std::vector<void*>{&a}));
    // Steps after the end neither move the value nor call back again.
    Steps(a, 2, 8.0);
    EXPECT_EQ(a.Value(), 1.0);
    EXPECT_EQ(ends.sources.size(), 1u);
}

TEST(KzValueAnimator, Modes) {
    struct Case {
        const char* name;
        std::uint32_t flags;
        std::vector<double> values; // from 0 towards 1, by 0.375 a step
        bool stops;
    };
    using V = KzValueAnimator;
    // After 0.75 the next step reaches 1.125. A loop drops the excess and restarts at 0, or with
    // reflect keeps it as 0.125; ping-pong stays at 1, or with reflect comes back to 0.875. The
    // final stop at 0 is exact even with reflect, where 0.125 - 0.375 would be -0.25.
    const Case cases[] = {
        {"loop", V::kLoop, {0.375, 0.75, 0.0, 0.375}, false},
        {"loop reflect", V::kLoop | V::kReflect, {0.375, 0.75, 0.125, 0.5}, false},
        {"ping-pong", V::kPingPong, {0.375, 0.75, 1.0, 0.625, 0.25, 0.0}, true},
        {"ping-pong reflect", V::kPingPong | V::kReflect, {0.375, 0.75, 0.875, 0.5, 0.125, 0.0}, true},
        {"ping-pong loop", V::kPingPong | V::kLoop, {0.375, 0.75, 1.0, 0.625, 0.25, 0.0, 0.375}, false},
    };
    for (const Case& c : cases) {
        Ends ends;
        KzValueAnimator a(0.0, 1.0, 0.375, c.flags);
        a.Callback().Set(Ends::Record, reinterpret_cast<KzCallbackArg>(&ends));
        EXPECT_EQ(Steps(a, static_cast<int>(c.values.size()), 1.0), c.values) << c.name;
        EXPECT_EQ(a.IsRunning(), !c.stops) << c.name;
        EXPECT_EQ(ends.sources.size(), c.stops ? 1u : 0u) << c.name;
    }
}

TEST(KzValueAnimator, DescendingFadeDeletesItselfWhenDone) {
    Ends ends;
    auto* a = new KzValueAnimator(0.0, 8.0, 0.01, KzValueAnimator::kRun);
    a->Callback().Set(Ends::Record, reinterpret_cast<KzCallbackArg>(&ends));
    // 0.01 * 1000 = 10 would overshoot, so the value is held at 8.
    EXPECT_EQ(a->Step(1000.0), 1);
    EXPECT_EQ(a->Value(), 8.0);
    // The finished run is set going again by its flags alone; it comes down from the value it has
    // reached, 8 - 0.01 * 400 = 4.
    a->flags = KzValueAnimator::kDescending | KzValueAnimator::kDeleteWhenDone;
    EXPECT_EQ(a->Step(400.0), 1);
    EXPECT_DOUBLE_EQ(a->Value(), 4.0);
    // The address is kept before the last step, as the object is gone after it. It is listed
    // twice, once for the way up and once for the way down.
    void* const was = a;
    EXPECT_EQ(a->Step(400.0), 0) << "deleted itself";
    EXPECT_EQ(ends.sources, (std::vector<void*>{was, was}));
}

TEST(KzValueAnimator, StoppedAnimatorDoesNotMove) {
    KzValueAnimator a(0.5, 1.0, 0.1, 0);
    EXPECT_EQ(a.Step(100.0), 1);
    EXPECT_EQ(a.Value(), 0.5);
    EXPECT_EQ(a.Low(), 0.5);
}

} // namespace
