// The cursor tracker: controllers without a tracker of their own move the
// system cursor through the platform's hooks and feed the depth and rotation
// accumulators.
#include "lib3d/view/CrCore.h"

#include "platform/cursors/PlatCursorHooks.h"

#include "tests/lib3d/view/ViewTestSupport.h"

#include <cmath>
#include <vector>

namespace {

// Records what the cursor tracker asks of the system cursor.
struct RecordingHooks : PlatCursorHooks {
    // Counts the calls, so a test can tell that preparation happened once and not at each switch.
    int prepared = 0;
    // Absolute cursor positions in the order they were requested; moves keeps the relative steps
    // apart from them.
    std::vector<std::pair<float, float>> puts;
    std::vector<std::pair<float, float>> moves;
    // The whole button mask of each call, not just the buttons that changed.
    std::vector<TVxUns32> buttons;
    void PrepareTracking() override { ++prepared; }
    void PutCursor(float x, float y) override { puts.push_back({x, y}); }
    void MoveCursor(float dx, float dy) override { moves.push_back({dx, dy}); }
    void SetButtons(uint32_t b) override { buttons.push_back(b); }
};

// The case lambdas capture nothing, so they reach the hooks of the running test through this
// pointer. The object is a local of Hold and may be used only while the case runs.
RecordingHooks*& Hooks() {
    static RecordingHooks* hooks = nullptr;
    return hooks;
}

// Kept outside the notify function because that is a plain function pointer with no context. Hold
// sets it back to 0 before each case.
int& HostNotices() {
    static int count = 0;
    return count;
}

// Has no values, channels or driver methods, and is given no tracker, so its reports go to the
// cursor tracker.
TVxControllerRef NewController() {
    const TVxControllerData data = {"Cursor", 0, 0, nullptr, nullptr};
    return VxController_New(&data);
}

void ReportPosition(TVxControllerRef controller, float x, float y, float z) {
    const Point3D p = {x, y, z};
    ASSERT_EQ(VxController_SetTrackerPosition(controller, &p), kVxSuccess);
}

// Takes the depth gathered since the last fetch and clears it, so two calls in a row do not give
// the same amount. The start value of -99 tells an unwritten result from a depth of 0.
TVxFloat32 TakeDepth() {
    TVxFloat32 depth = -99.0f;
    EXPECT_EQ(VxCursorTracker_GetAndClearDeltas(&depth, nullptr, nullptr, nullptr, nullptr), kVxSuccess);
    return depth;
}

// A unit quaternion in the order w, x, y, z, built from half the angle: a turn of 0.25 gives w =
// cos(0.125) and z = sin(0.125).
Quaternion TurnAboutZ(float radians) {
    return {std::cos(radians / 2), 0.0f, 0.0f, std::sin(radians / 2)};
}

// The run member is a plain function pointer, so entries share state with Hold only through
// Hooks() and HostNotices().
struct Case {
    const char* name;
    void (*run)();
};
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

const Case kCursorCases[] = {
    {"PositionPutsTheCursorInPoints",
     [] {
         TVxControllerRef c = NewController();
         ReportPosition(c, 1, 2, 0);
         ASSERT_EQ(Hooks()->puts.size(), 1u);
         // Positions are scaled by 72 and y is flipped: (1, 2) becomes (72, -144).
         EXPECT_EQ(Hooks()->puts[0], (std::pair<float, float>{72.0f, -144.0f}));
         EXPECT_TRUE(Hooks()->moves.empty());
         EXPECT_EQ(HostNotices(), 1);
         VxController_Decommission(c);
     }},
    {"MovesGoToTheCursorWithYUpwards",
     [] {
         TVxControllerRef c = NewController();
         const Vector3D step = {2, 3, 0};
         VxController_MoveTrackerPosition(c, &step);
         ASSERT_EQ(Hooks()->moves.size(), 1u);
         // Unlike a position, a move is not scaled; only its y changes sign.
         EXPECT_EQ(Hooks()->moves[0], (std::pair<float, float>{2.0f, -3.0f}));
         VxController_Decommission(c);
     }},
    {"DepthOfOneControllersPositionsAccumulates",
     [] {
         // Depth and rotation are gathered only while this is on.
         VxCursorTracker_SetTrackDeltas(kVxTrue);
         TVxControllerRef c = NewController(), other = NewController();
         ReportPosition(c, 0, 0, 5);
         EXPECT_EQ(TakeDepth(), 0.0f); // the first report has no earlier position of its controller
         ReportPosition(c, 0, 0, 8);
         // The difference between this controller's two positions, 8 - 5.
         EXPECT_EQ(TakeDepth(), 3.0f);
         // Another controller's first report contributes only its delta.
         const Vector3D step = {0, 0, 2};
         VxController_MoveTrackerPosition(other, &step);
         // Only the step of 2: the last position of c, 8, plays no part in the other controller's
         // depth.
         EXPECT_EQ(TakeDepth(), 2.0f);
         VxCursorTracker_SetTrackDeltas(kVxFalse);
         VxController_Decommission(c);
         VxController_Decommission(other);
     }},
    {"RotationThatChangesNothingAccumulatesNothing",
     [] {
         VxCursorTracker_SetTrackDeltas(kVxTrue);
         TVxControllerRef c = NewController();
         const Quaternion q = {1.0f, 0.0f, 0.0f, 0.0f};
         VxController_SetTrackerOrientation(c, &q);
         VxController_SetTrackerOrientation(c, &q); // notifies (threshold 0) but turns by nothing
         // All zeros, so the w of 1 below shows that the fetch wrote an identity rotation.
         Quaternion rotation = {};
         TVxBoolean rotated = 7;
         VxCursorTracker_GetAndClearDeltas(nullptr, &rotation, &rotated, nullptr, nullptr);
         EXPECT_EQ(rotated, 0);
         EXPECT_EQ(rotation.w, 1.0f);
         const Quaternion more = TurnAboutZ(0.25f);
         VxController_SetTrackerOrientation(c, &more);
         VxCursorTracker_GetAndClearDeltas(nullptr, &rotation, &rotated, nullptr, nullptr);
         EXPECT_EQ(rotated, 1);
         // The turn from the identity to 0.25 radians, hence the half angle of 0.125.
         EXPECT_NEAR(rotation.w, std::cos(0.125f), 1e-6f);
         EXPECT_NEAR(rotation.z, std::sin(0.125f), 1e-6f);
         VxCursorTracker_SetTrackDeltas(kVxFalse);
         VxController_Decommission(c);
     }},
    {"SerialOfTheLastFetchReportsNoChangeAndTheRotationFlagStays",
     [] {
         VxCursorTracker_SetTrackDeltas(kVxTrue);
         TVxControllerRef c = NewController();
         const Quaternion a = TurnAboutZ(0.2f), b = TurnAboutZ(0.4f);
         VxController_SetTrackerOrientation(c, &a);
         // The first orientation only gives a starting point; the turn from 0.2 to 0.4 radians is
         // what sets the rotation flag.
         VxController_SetTrackerOrientation(c, &b);
         TVxUns32 serial = 0;
         TVxBoolean changed = 0, rotated = 0;
         VxCursorTracker_GetAndClearDeltas(nullptr, nullptr, &rotated, &changed, &serial);
         EXPECT_EQ(changed, 1);
         EXPECT_EQ(rotated, 1);
         // Cleared by hand, so that the next fetch would show if it wrote the flag.
         rotated = 0;
         VxCursorTracker_GetAndClearDeltas(nullptr, nullptr, &rotated, &changed, &serial);
         EXPECT_EQ(changed, 0);
         EXPECT_EQ(rotated, 0); // untouched
         const Vector3D up = {0, 0, 1};
         // A change of depth alone renews the serial, so the following fetch writes its outputs
         // again.
         VxController_MoveTrackerPosition(c, &up);
         VxCursorTracker_GetAndClearDeltas(nullptr, nullptr, &rotated, &changed, &serial);
         EXPECT_EQ(changed, 1);
         EXPECT_EQ(rotated, 1); // the flag is not cleared by a fetch
         // Switching off and on again is what resets the rotation flag.
         VxCursorTracker_SetTrackDeltas(kVxFalse);
         VxCursorTracker_SetTrackDeltas(kVxTrue);
         VxCursorTracker_GetAndClearDeltas(nullptr, nullptr, &rotated, nullptr, nullptr);
         EXPECT_EQ(rotated, 0);
         VxCursorTracker_SetTrackDeltas(kVxFalse);
         VxController_Decommission(c);
     }},
    {"SwitchingTrackDeltasOffResetsTheAccumulators",
     [] {
         VxCursorTracker_SetTrackDeltas(kVxTrue);
         TVxControllerRef c = NewController();
         const Vector3D step = {0, 0, 4};
         VxController_MoveTrackerPosition(c, &step);
         VxCursorTracker_SetTrackDeltas(kVxTrue); // no switch
         VxCursorTracker_SetTrackDeltas(2);       // switching to another value resets too
         EXPECT_EQ(TakeDepth(), 0.0f);
         VxController_MoveTrackerPosition(c, &step);
         // Drops the depth of 4 gathered since the last fetch.
         VxCursorTracker_SetTrackDeltas(kVxFalse);
         VxCursorTracker_SetTrackDeltas(kVxTrue); // switching on keeps what is there: nothing
         EXPECT_EQ(TakeDepth(), 0.0f);
         EXPECT_EQ(Hooks()->prepared, 1); // prepared once only
         VxCursorTracker_SetTrackDeltas(kVxFalse);
         VxController_Decommission(c);
     }},
    {"FetchWithoutTrackDeltasPostsItsError",
     [] {
         // Track deltas were not switched on here, so the fetch fails and must leave this 5
         // untouched.
         TVxFloat32 depth = 5.0f;
         EXPECT_EQ(VxCursorTracker_GetAndClearDeltas(&depth, nullptr, nullptr, nullptr, nullptr), kVxFailure);
         EXPECT_EQ(depth, 5.0f);
         EXPECT_TRUE(
             TestLastErrorIs(kVxErrorTrackerCoreFailed,
                             "EiCursorTracker_GetAndClearDeltas: CrCursorTracker_GetAndClearDeltas failed."));
     }},
    {"ButtonsGoToTheCursorAndCountAsAChange",
     [] {
         TVxControllerRef c = NewController();
         VxController_SetButtons(c, 0x3);
         ASSERT_FALSE(Hooks()->buttons.empty());
         EXPECT_EQ(Hooks()->buttons.back(), 0x3u);
         EXPECT_EQ(HostNotices(), 1);
         TVxCursorTrackerNotifyFunc notify = nullptr;
         // Gives back the function that Hold installed.
         VxCursorTracker_GetNotifyFunc(&notify);
         EXPECT_NE(notify, nullptr);
         VxController_Decommission(c);
     }},
};

class CursorTrackerCases : public ::testing::TestWithParam<Case> {};

TEST_P(CursorTrackerCases, Hold) {
    RecordingHooks hooks;
    Hooks() = &hooks;
    // The hooks go in before the library starts and come out after it has ended, so they are in
    // place and alive for the library's whole lifetime, its start-up and exit included.
    PlatSetCursorHooks(&hooks);
    HostNotices() = 0;
    {
        TestLibrary library;
        ASSERT_TRUE(library.Ok());
        // Captures nothing, so it converts to the plain function pointer that the library takes.
        VxCursorTracker_SetNotifyFunc([]() -> TVxStatus {
            ++HostNotices();
            return kVxSuccess;
        });
        GetParam().run();
    }
    PlatSetCursorHooks(nullptr);
}

INSTANTIATE_TEST_SUITE_P(CursorTracker, CursorTrackerCases, ::testing::ValuesIn(kCursorCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(CursorTracker, StartUpWithoutMemoryGoesOnWithoutCursor) {
    TestLibrary library;
    ASSERT_TRUE(library.Ok());
    // The cursor tracker's start-up again, without memory for its tracker.
    CrCursorTracker_Exit();
    // Makes the very next allocation fail; -1 turns this off again, which must happen before a
    // controller is created below.
    EiMem_FailAllocationAfter(0);
    EXPECT_EQ(CrCursorTracker_Init(), kCrNoMemory);
    EiMem_FailAllocationAfter(-1);
    TVxControllerRef c = NewController();
    TVxBoolean track = 1;
    VxController_Track2DCursor(c, &track);
    // Without a cursor tracker the controller moves no cursor, even though it has no tracker of
    // its own.
    EXPECT_EQ(track, 0);
    ReportPosition(c, 1, 1, 1); // reports nowhere
    VxCursorTracker_SetTrackDeltas(kVxTrue);
    // Switching off is the call that fails without the tracker; the result of switching on is not
    // checked.
    EXPECT_EQ(VxCursorTracker_SetTrackDeltas(kVxFalse), kVxFailure);
    EXPECT_TRUE(TestLastErrorIs(kVxErrorTrackerCoreFailed,
                                "EiCursorTracker_SetTrackDeltas: CrCursorTracker_SetTrackDeltas failed."));
    VxController_Decommission(c);
}

} // namespace
