// Trackers: merged buttons, thresholds, serials, the sample queue, and the
// notify function's re-entry and deletion.
#include "lib3d/view/CrCore.h"
#include "lib3d/view/VxController.h"

#include "tests/lib3d/view/ViewTestSupport.h"

#include <atomic>
#include <barrier>
#include <chrono>
#include <thread>

namespace {

// The depth rises on entry to the notify function and falls on exit, so a deepest value above 1
// would mean a call nested in another.
struct NotifyLog {
    int calls = 0;
    int depth = 0;
    int deepest = 0;
};
// The notify function is a plain function pointer without a context argument, so its results have
// to go through a static. Each test that uses the log resets it first.
NotifyLog& Log() {
    static NotifyLog log;
    return log;
}

TVxStatus CountNotify(TVxTrackerObject, TVxControllerRef) {
    ++Log().calls;
    return kVxSuccess;
}

TVxControllerRef NewController() {
    const TVxControllerData data = {"Tracked", 0, 0, nullptr, nullptr};
    return VxController_New(&data);
}

// The point starts at -1 so that a position of zero written by the tracker can be told from one it
// left alone. No serial is passed.
Point3D Position(TVxTrackerObject tracker) {
    Point3D p = {-1, -1, -1};
    VxTracker_GetPosition(tracker, &p, nullptr, nullptr, nullptr);
    return p;
}

// The body is a plain function pointer, so the lambdas in the table cannot capture anything.
struct Case {
    const char* name;
    void (*run)();
};
// GoogleTest finds this by its name and prints the case with it, instead of dumping the bytes of
// the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

const Case kTrackerCases[] = {
    {"ButtonsOfTwoControllersMerge",
     [] {
         TVxTrackerObject tracker = VxTracker_New(&CountNotify);
         TVxControllerRef a = NewController(), b = NewController();
         // SetTracker takes over the reference it is given. Each controller gets one of its own,
         // and the test keeps the original for its Dispose at the end.
         VxController_SetTracker(a, VxShared_GetReference(tracker));
         VxController_SetTracker(b, VxShared_GetReference(tracker));
         VxController_SetButtons(a, 0x1);
         VxController_SetButtons(b, 0x1); // the merged set does not change
         EXPECT_EQ(Log().calls, 1);
         // The second controller still holds the button, so the merged set stays 0x1 and nobody is
         // notified. Only the last release, below, clears it and brings the second call.
         VxController_SetButtons(a, 0x0);
         TVxUns32 buttons = 0;
         VxTracker_GetButtons(tracker, &buttons);
         EXPECT_EQ(buttons, 0x1u);
         EXPECT_EQ(Log().calls, 1);
         VxController_SetButtons(b, 0x0);
         VxTracker_GetButtons(tracker, &buttons);
         EXPECT_EQ(buttons, 0x0u);
         EXPECT_EQ(Log().calls, 2);
         VxController_Decommission(a);
         VxController_Decommission(b);
         VxObject_Dispose(tracker);
     }},
    {"ReleasingAButtonNobodyHoldsLeavesItsCountAtZero",
     [] {
         TVxTrackerObject tracker = VxTracker_New(nullptr);
         TVxUns32 buttons = 0;
         // The release comes with no press before it. Had the count gone to -1, the press and
         // release that follow would end at -1 again instead of 0.
         VxTracker_ChangeButtons(tracker, nullptr, 0x0, 0x1);
         VxTracker_ChangeButtons(tracker, nullptr, 0x1, 0x1);
         VxTracker_ChangeButtons(tracker, nullptr, 0x0, 0x1);
         VxTracker_GetButtons(tracker, &buttons);
         EXPECT_EQ(buttons, 0x0u);
         VxObject_Dispose(tracker);
     }},
    {"ThresholdOfTwoNotifiesOnTheThirdMove",
     [] {
         TVxTrackerObject tracker = VxTracker_New(&CountNotify);
         // The distance must exceed the threshold: after two steps it is 2, which is not more than
         // 2, and the third step makes it 3.
         VxTracker_SetNotifyThresholds(tracker, 2.0f, 0.0f);
         const Vector3D step = {1, 0, 0};
         VxTracker_MovePosition(tracker, nullptr, &step);
         VxTracker_MovePosition(tracker, nullptr, &step);
         EXPECT_EQ(Log().calls, 0);
         VxTracker_MovePosition(tracker, nullptr, &step);
         EXPECT_EQ(Log().calls, 1);
         Point3D position = {};
         Vector3D delta = {};
         TVxBoolean changed = 0;
         ASSERT_EQ(VxTracker_GetPosition(tracker, &position, &delta, &changed, nullptr), kVxSuccess);
         EXPECT_EQ(changed, 1);
         EXPECT_EQ(delta.x, 3.0f);
         EXPECT_EQ(position.x, 0.0f); // the delta went out on its own
         VxObject_Dispose(tracker);
     }},
    {"SettingTheSamePointNeverNotifies",
     [] {
         TVxTrackerObject tracker = VxTracker_New(&CountNotify);
         const Point3D p = {1, 2, 3};
         // The first call moves the point away from the start and notifies. The second is a move
         // of distance zero, which does not notify even without a threshold having been set.
         VxTracker_SetPosition(tracker, nullptr, &p);
         VxTracker_SetPosition(tracker, nullptr, &p);
         EXPECT_EQ(Log().calls, 1);
         // With threshold 0 an orientation notifies even when it is the same.
         const Quaternion q = {1, 0, 0, 0};
         VxTracker_SetOrientation(tracker, nullptr, &q);
         VxTracker_SetOrientation(tracker, nullptr, &q);
         EXPECT_EQ(Log().calls, 3);
         VxObject_Dispose(tracker);
     }},
    {"SerialOfTheLastReadReportsNoChange",
     [] {
         TVxTrackerObject tracker = VxTracker_New(nullptr);
         TVxUns32 serial = 0;
         TVxBoolean changed = 0;
         Point3D p = {};
         // A caller that starts with serial 0 has never read the tracker, so the first read
         // reports a change even though nobody has moved it. The read also stores the current
         // serial for the next call.
         VxTracker_GetPosition(tracker, &p, nullptr, &changed, &serial);
         EXPECT_EQ(changed, 1);
         p = {9, 9, 9};
         VxTracker_GetPosition(tracker, &p, nullptr, &changed, &serial);
         EXPECT_EQ(changed, 0);
         EXPECT_EQ(p.x, 9.0f); // left untouched
         const Point3D to = {4, 0, 0};
         VxTracker_SetPosition(tracker, nullptr, &to);
         VxTracker_GetPosition(tracker, &p, nullptr, &changed, &serial);
         EXPECT_EQ(changed, 1);
         EXPECT_EQ(p.x, 4.0f);
         VxObject_Dispose(tracker);
     }},
    {"EleventhSamplePushesOutTheFirst",
     [] {
         TVxTrackerObject tracker = VxTracker_New(nullptr);
         // The samples carry times 10 to 110 and their own number as buttons. The queue holds ten,
         // so the one at 10 is gone, and time 0 is nearest to the one at 20.
         for (TVxUns32 t = 1; t <= 11; ++t) {
             VxTracker_SetEventCoordinates(tracker, t * 10, t, nullptr, nullptr);
         }
         TVxUns32 buttons = 0;
         ASSERT_EQ(VxTracker_GetEventCoordinates(tracker, 0, &buttons, nullptr, nullptr), kVxSuccess);
         EXPECT_EQ(buttons, 2u); // the oldest left is the second
         VxObject_Dispose(tracker);
     }},
    {"LookupKeepsTheNearerSampleAndDropsTheOlderOnes",
     [] {
         TVxTrackerObject tracker = VxTracker_New(nullptr);
         const Point3D at = {5, 6, 7};
         VxTracker_SetEventCoordinates(tracker, 100, 1, nullptr, nullptr);
         VxTracker_SetEventCoordinates(tracker, 200, 2, &at, nullptr);
         VxTracker_SetEventCoordinates(tracker, 300, 3, nullptr, nullptr);
         TVxUns32 buttons = 0;
         Point3D position = {};
         // 240 is 40 away from the sample at 200 and 60 from the one at 300, so the earlier one
         // wins.
         ASSERT_EQ(VxTracker_GetEventCoordinates(tracker, 240, &buttons, &position, nullptr), kVxSuccess);
         EXPECT_EQ(buttons, 2u);
         EXPECT_EQ(position.z, 7.0f);
         // The same time gives another answer now, because a lookup also removes the sample it
         // returned. Reading is not repeatable.
         VxTracker_GetEventCoordinates(tracker, 240, &buttons, nullptr, nullptr);
         EXPECT_EQ(buttons, 3u); // 100 and 200 have left the queue
         VxTracker_SetEventCoordinates(tracker, 400, 4, nullptr, nullptr);
         VxTracker_SetEventCoordinates(tracker, 500, 5, nullptr, nullptr);
         VxTracker_GetEventCoordinates(tracker, 450, &buttons, nullptr, nullptr);
         EXPECT_EQ(buttons, 4u); // a tie goes to the earlier sample
         VxObject_Dispose(tracker);
     }},
    {"EmptyQueuePostsItsError",
     [] {
         TVxTrackerObject tracker = VxTracker_New(nullptr);
         // A value that must survive the failure: on an empty queue the outputs are not written.
         TVxUns32 buttons = 77;
         EXPECT_EQ(VxTracker_GetEventCoordinates(tracker, 5, &buttons, nullptr, nullptr), kVxFailure);
         EXPECT_EQ(buttons, 77u);
         EXPECT_TRUE(TestLastErrorIs(kVxErrorTrackerCoreFailed,
                                     "EiTracker_GetEventCoordinates: CrTracker_GetEventCoordinates failed."));
         VxObject_Dispose(tracker);
     }},
    {"NotifyThatMovesItsOwnTrackerIsCalledAgainAfterItReturns",
     [] {
         TVxTrackerObject tracker = VxTracker_New([](TVxTrackerObject self, TVxControllerRef) -> TVxStatus {
             NotifyLog& log = Log();
             ++log.calls;
             log.deepest = std::max(log.deepest, ++log.depth);
             // Only the first call moves the tracker, so the loop that repeats the call for a
             // change made meanwhile ends after the second one.
             if (log.calls == 1) {
                 const Vector3D step = {1, 0, 0};
                 VxTracker_MovePosition(self, nullptr, &step);
             }
             --log.depth;
             return kVxSuccess;
         });
         const Vector3D step = {1, 0, 0};
         VxTracker_MovePosition(tracker, nullptr, &step);
         EXPECT_EQ(Log().calls, 2);
         // The move made inside the function returned without calling it again; the second call
         // came only after the first was over.
         EXPECT_EQ(Log().deepest, 1);
         VxObject_Dispose(tracker);
     }},
    {"InactiveTrackerChangesNothingAndReadsZero",
     [] {
         TVxTrackerObject tracker = VxTracker_New(&CountNotify);
         const Point3D p = {1, 1, 1};
         VxTracker_SetPosition(tracker, nullptr, &p);
         VxTracker_SetActivation(tracker, kVxFalse);
         const Point3D q = {5, 5, 5};
         // The point is ignored, not kept for later: once the tracker is active again it reads 1,
         // the position from before, and the log still shows a single call.
         VxTracker_SetPosition(tracker, nullptr, &q);
         EXPECT_EQ(Position(tracker).x, 0.0f);
         VxTracker_SetActivation(tracker, kVxTrue);
         EXPECT_EQ(Position(tracker).x, 1.0f);
         EXPECT_EQ(Log().calls, 1);
         VxObject_Dispose(tracker);
     }},
};

class TrackerCases : public ::testing::TestWithParam<Case> {};

TEST_P(TrackerCases, Hold) {
    // The log is static and still holds the counts of the case before.
    Log() = {};
    TestLibrary library;
    ASSERT_TRUE(library.Ok());
    GetParam().run();
}

// The case name becomes part of the test's name, so it must be unique and contain only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Tracker, TrackerCases, ::testing::ValuesIn(kTrackerCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// A tracker that the last holder releases from inside its own notify
// function is freed once the function returns, without waiting.
TEST(Tracker, ReleasedFromInsideItsOwnNotifyIsFreedAfterItReturns) {
    TestLibrary library;
    Log() = {};
    TVxControllerRef controller = NewController();
    TVxTrackerObject tracker = VxTracker_New([](TVxTrackerObject self, TVxControllerRef c) -> TVxStatus {
        ++Log().calls;
        // Let go of the controller's reference, which is the last one.
        VxController_SetTracker(c, nullptr);
        (void)self;
        return kVxSuccess;
    });
    // The test gives its only reference away here, so the controller is the last holder and the
    // tracker must not be disposed of again at the end.
    VxController_SetTracker(controller, tracker);
    const auto start = std::chrono::steady_clock::now();
    VxController_SetButtons(controller, 0x1);
    const auto spent = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(Log().calls, 1);
    // A delete that waited for the running notification would be waiting for itself, and the time
    // it spent would show here.
    EXPECT_LT(spent, std::chrono::milliseconds(500));
    TVxUns32 buttons = 0;
    EXPECT_EQ(VxTracker_GetButtons(tracker, &buttons), kVxFailure); // the handle is dead now
    VxController_Decommission(controller);
}

// A delete from another thread while a notification outlasts the wait
// leaves the free to the notify loop instead of freeing under it.
TEST(Tracker, DeletedFromAnotherThreadDuringALongNotify) {
    TestLibrary library;
    // 0 is before the call, 1 inside it, and 2 lets it return. It is static because the lambda
    // must convert to a plain function pointer, and it is reset below because a static outlives
    // the test.
    static std::atomic<int> stage{0};
    stage = 0;
    TVxTrackerObject tracker = VxTracker_New([](TVxTrackerObject, TVxControllerRef) -> TVxStatus {
        stage = 1;
        while (stage != 2) {
            std::this_thread::yield();
        }
        return kVxSuccess;
    });
    std::thread notifier([&] { VxTracker_ChangeButtons(tracker, nullptr, 0x1, 0x1); });
    // The dispose must fall inside the call, so it waits until the notifier is known to be there.
    while (stage != 1) {
        std::this_thread::yield();
    }
    // The object is freed here; its core tracker lives until the loop ends.
    VxObject_Dispose(tracker);
    // Set only after the dispose has returned. A dispose that waited for the notification without
    // limit would hang the test here.
    stage = 2;
    notifier.join();
}

// Two threads report to one tracker at once, round after round: after each
// round the notify function has been called at least once since the last
// report of either thread. A report that comes while the other thread's
// call runs, just as that call's loop ends, must not be lost.
TEST(Tracker, ReportsFromTwoThreadsAreNeverLost) {
    TestLibrary library;
    static std::atomic<TVxUns32> reported{0};
    static std::atomic<TVxUns32> seen{0};
    reported = 0;
    seen = 0;
    // The test works on the core tracker directly, without an object around it, so the object
    // pointer is null.
    CrTracker* tracker = CrTracker_New(nullptr, [](TVxTrackerObject, TVxControllerRef) -> TVxStatus {
        seen.store(reported.load());
        return kVxSuccess;
    });
    ASSERT_NE(tracker, nullptr);
    constexpr int kRounds = 20000;
    // The first barrier makes the two reports overlap. The second makes sure both are finished
    // before the check, and the other thread then waits at the first one, so the count cannot rise
    // while it is being compared.
    std::barrier<> start(2);
    std::barrier<> done(2);
    int lost = 0;
    const auto report = [&](float x) {
        for (int round = 0; round < kRounds; ++round) {
            start.arrive_and_wait();
            // Counted before the report, so a notification caused by it is bound to see it.
            reported.fetch_add(1);
            // The point differs from the other thread's and from the one of the round before,
            // since setting an unchanged position would not notify.
            const Point3D p{x, float(round), 0};
            CrTracker_SetPosition(tracker, nullptr, &p);
            done.arrive_and_wait();
            // Only the thread with x 0 checks, so the plain int is never written by two threads.
            // If the last notification ran before the later report was counted, seen stays one
            // short and the round is lost.
            if (x == 0 && seen.load() != reported.load()) {
                ++lost;
            }
        }
    };
    std::thread other(report, 1.0f);
    report(0.0f);
    other.join();
    EXPECT_EQ(lost, 0);
    CrTracker_Delete(tracker);
}

TEST(Tracker, CallsCheckTheirObjectsClass) {
    TestLibrary library;
    // A controller state is a valid object of another class, so the call must fail on the class
    // check and not on a bad handle.
    TVxControllerStateObject state = VxControllerState_New(nullptr);
    TVxBoolean active = 0;
    EXPECT_EQ(VxTracker_GetActivation(state, &active), kVxFailure);
    EXPECT_TRUE(TestLastErrorIs(kVxErrorInvalidObjectClass, "Invalid Object Class"));
    VxObject_Dispose(state);
}

TEST(Tracker, CreationSurvivesEveryAllocationFailure) {
    TestLibrary library;
    // A null tracker tells the sweep that this run was cut short by a failed allocation; a
    // finished run disposes of its tracker, so nothing is carried into the next.
    TestSweepAllocationFailures([] {
        TVxTrackerObject tracker = VxTracker_New(nullptr);
        if (tracker == nullptr) {
            return false;
        }
        VxObject_Dispose(tracker);
        return true;
    });
}

} // namespace
