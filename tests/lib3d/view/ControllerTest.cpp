// Controllers and controller states, with a driver double whose channels
// hold bytes.
#include "lib3d/view/CrCore.h"

#include "tests/lib3d/view/ViewTestSupport.h"

#include <cstring>
#include <map>
#include <vector>

namespace {

// A driver of one controller: channels of bytes, the calls of its set
// method, and the buffer sizes its get method was handed.
struct Driver {
    // Looking up a channel that was never filled creates it empty, so Get reports 0 bytes for it.
    std::map<TVxUns32, std::vector<unsigned char>> channels;
    // One entry per Set call, in call order; a reset, which comes with null data, is kept as an
    // empty vector.
    std::vector<std::pair<TVxUns32, std::vector<unsigned char>>> sets;
    // The value of *size on entry to each Get call, that is, the room the caller offered.
    std::vector<TVxUns32> capacities;
    TVxUns32 overstate = 0; // reported beyond what was written

    // The driver methods are plain functions that receive only the controller, so they find their
    // test's driver through this one shared pointer. It holds a single driver at a time, which
    // must stay alive for as long as its controllers can be called.
    static Driver*& Current() {
        static Driver* driver = nullptr;
        return driver;
    }
    // The size goes both ways: on entry it is the buffer's room, on return the number of bytes
    // reported. Three bytes offered room for 256 give 3; 256 bytes with an overstate of 1 write
    // 256 but report 257. The write itself never exceeds the offered room.
    static TVxStatus Get(TVxControllerRef, TVxUns32 channel, void* data, TVxUns32* size) {
        Driver& d = *Current();
        d.capacities.push_back(*size);
        const std::vector<unsigned char>& bytes = d.channels[channel];
        const TVxUns32 n = std::min<TVxUns32>(static_cast<TVxUns32>(bytes.size()), *size);
        // An empty vector's data() may be null, and memcpy must not be given a null pointer even
        // for zero bytes.
        if (n != 0) {
            std::memcpy(data, bytes.data(), n);
        }
        *size = n + d.overstate;
        return kVxSuccess;
    }
    // Only logs the call and leaves channels as they are, so a test sees exactly what the library
    // sent and a later Get still returns the original bytes.
    static TVxStatus Set(TVxControllerRef, TVxUns32 channel, const void* data, TVxUns32 size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        Current()->sets.push_back({channel, bytes != nullptr ? std::vector<unsigned char>(bytes, bytes + size)
                                                             : std::vector<unsigned char>()});
        return kVxSuccess;
    }
};

// Also repoints Driver::Current, to null when no driver is given. With more than one controller in
// a test, the driver of the last one made is the one the methods reach. Without a driver both
// methods are null.
TVxControllerRef NewController(const char* signature = "Test Device", TVxUns32 values = 2,
                               TVxUns32 channels = 0, Driver* driver = nullptr) {
    Driver::Current() = driver;
    const TVxControllerData data = {signature, values, channels, driver != nullptr ? &Driver::Get : nullptr,
                                    driver != nullptr ? &Driver::Set : nullptr};
    return VxController_New(&data);
}

// Counts the notifications of trackers and keeps the buttons they saw.
struct Notices {
    int count = 0;
    TVxUns32 buttons = 0;
};
// Shared by the whole program and never reset, so a test compares counts from before and after
// instead of expecting an absolute number.
Notices& Seen() {
    static Notices notices;
    return notices;
}
TVxStatus CountNotify(TVxTrackerObject tracker, TVxControllerRef) {
    ++Seen().count;
    VxTracker_GetButtons(tracker, &Seen().buttons);
    return kVxSuccess;
}

TVxUns32 TrackerButtons(TVxTrackerObject tracker) {
    // Starts at a value that no test sets, so a call that wrote nothing cannot pass for one that
    // reported no buttons.
    TVxUns32 buttons = 0xDEAD;
    EXPECT_EQ(VxTracker_GetButtons(tracker, &buttons), kVxSuccess);
    return buttons;
}

// The run member is a plain function pointer, so the lambdas in the table cannot capture anything.
// The name becomes part of the test's name and must be unique and made of letters, digits or
// underscores.
struct Case {
    const char* name;
    void (*run)();
};
// GoogleTest finds this by argument lookup and prints the name instead of the struct's raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Each entry runs from Hold with its own library object. An ASSERT inside an entry leaves that
// entry only, skipping its remaining clean-up.
const Case kControllerCases[] = {
    {"ListChangedOncePerChange",
     [] {
         TVxBoolean changed = 0;
         TVxUns32 serial = 0;
         // Brings the serial up to date first, so the next answer reflects only the creation of c.
         VxController_GetListChanged(&changed, &serial);
         TVxControllerRef c = NewController();
         ASSERT_EQ(VxController_GetListChanged(&changed, &serial), kVxSuccess);
         EXPECT_EQ(changed, 1);
         VxController_GetListChanged(&changed, &serial);
         EXPECT_EQ(changed, 0);
         // A new controller is active, so this is a real change and counts as a change of the
         // list.
         VxController_SetActivation(c, kVxFalse);
         VxController_GetListChanged(&changed, &serial);
         EXPECT_EQ(changed, 1);
         VxController_SetActivation(c, kVxFalse); // no change
         VxController_GetListChanged(&changed, &serial);
         EXPECT_EQ(changed, 0);
         // Counts as a change even though the controller was already inactive.
         VxController_Decommission(c);
         VxController_GetListChanged(&changed, &serial);
         EXPECT_EQ(changed, 1);
     }},
    {"NextGivesTheNewestFirst",
     [] {
         // The declarators are initialised from left to right, so c is the newest.
         TVxControllerRef a = NewController(), b = NewController(), c = NewController();
         TVxControllerRef next = nullptr;
         // A null start asks for the first controller in the list.
         VxController_Next(nullptr, &next);
         EXPECT_EQ(next, c);
         VxController_Next(c, &next);
         EXPECT_EQ(next, b);
         VxController_Next(b, &next);
         EXPECT_EQ(next, a);
         // Taking out the middle one must join its neighbours: after c comes a.
         VxController_Decommission(b);
         VxController_Next(c, &next);
         EXPECT_EQ(next, a);
         VxController_Next(a, &next);
         EXPECT_EQ(next, nullptr);
         VxController_Decommission(a);
         VxController_Decommission(c);
     }},
    {"SignatureIsCutToTheBufferLessOne",
     [] {
         TVxControllerRef c = NewController("Spaceball 4000");
         // Room for six characters: five of the signature and the terminator, so "Spaceball 4000"
         // becomes "Space".
         char text[6] = "xxxxx";
         ASSERT_EQ(VxController_GetSignature(c, text, sizeof text), kVxSuccess);
         EXPECT_STREQ(text, "Space");
         TVxControllerRef empty = NewController("");
         VxController_GetSignature(empty, text, sizeof text);
         EXPECT_STREQ(text, "");
         VxController_Decommission(c);
         // Filled again so that the empty answer below has to be written by the call on the
         // decommissioned controller.
         std::strcpy(text, "xx");
         VxController_GetSignature(c, text, sizeof text);
         EXPECT_STREQ(text, "");
         VxController_Decommission(empty);
     }},
    {"GetValuesReportsChangesBySerial",
     [] {
         TVxControllerRef c = NewController(nullptr, 2);
         const TVxFloat32 in[2] = {1.5f, -2.0f};
         TVxFloat32 out[2] = {};
         TVxBoolean changed = 0;
         // The caller keeps the serial between calls. GetValues compares it with the controller's
         // own, reports whether they differ and updates it, so the second fetch with no set in
         // between reports no change.
         TVxUns32 serial = 0;
         VxController_SetValues(c, in, 2);
         ASSERT_EQ(VxController_GetValues(c, 2, out, &changed, &serial), kVxSuccess);
         EXPECT_EQ(changed, 1);
         EXPECT_EQ(out[1], -2.0f);
         VxController_GetValues(c, 2, out, &changed, &serial);
         EXPECT_EQ(changed, 0);
         VxController_SetValues(c, nullptr, 0); // counts although it copies nothing
         VxController_GetValues(c, 2, out, &changed, &serial);
         EXPECT_EQ(changed, 1);
         VxController_Decommission(c);
     }},
    {"SetValuesCopiesNoMoreThanTheValueCount",
     [] {
         TVxControllerRef c = NewController(nullptr, 2);
         const TVxFloat32 in[3] = {1.0f, 2.0f, 3.0f};
         // The nines show what was written: the controller holds two values, so the third input is
         // dropped and out[2] is left alone although room for three was offered.
         TVxFloat32 out[3] = {9.0f, 9.0f, 9.0f};
         TVxBoolean changed = 0;
         TVxUns32 serial = 0;
         VxController_SetValues(c, in, 3);
         VxController_GetValues(c, 3, out, &changed, &serial);
         EXPECT_EQ(out[0], 1.0f);
         EXPECT_EQ(out[1], 2.0f);
         EXPECT_EQ(out[2], 9.0f);
         VxController_Decommission(c);
     }},
    {"DeactivationKeepsButtonsHeldAndReactivationReportsThemUnchanged",
     [] {
         TVxTrackerObject tracker = VxTracker_New(&CountNotify);
         TVxControllerRef c = NewController();
         VxController_SetTracker(c, tracker);
         VxController_SetButtons(c, 0x1);
         EXPECT_EQ(TrackerButtons(tracker), 0x1u);
         // The count so far, since the notices of earlier cases stay in it.
         const int before = Seen().count;
         VxController_SetActivation(c, kVxFalse);
         // Deactivation sends no release: the tracker goes on showing button 0x1 as held.
         EXPECT_EQ(TrackerButtons(tracker), 0x1u);
         VxController_SetButtons(c, 0x2); // an inactive controller reports nothing
         EXPECT_EQ(TrackerButtons(tracker), 0x1u);
         VxController_SetActivation(c, kVxTrue); // the remembered 0x1 again, changed mask 0
         EXPECT_EQ(TrackerButtons(tracker), 0x1u);
         // Deactivating, the ignored report of 0x2 and reactivating brought no notification
         // between them.
         EXPECT_EQ(Seen().count, before);
         VxController_Decommission(c);
     }},
    {"MovingToAnotherTrackerReleasesHeldButtons",
     [] {
         TVxTrackerObject first = VxTracker_New(nullptr);
         TVxTrackerObject second = VxTracker_New(nullptr);
         TVxControllerRef c = NewController();
         VxController_SetTracker(c, first);
         VxController_SetButtons(c, 0x5);
         EXPECT_EQ(TrackerButtons(first), 0x5u);
         VxShared_GetReference(first); // ours, to look at it after the controller lets it go
         // The held 0x5 is released in the old tracker and not pressed in the new one, and the
         // controller's own buttons drop to 0 as well.
         VxController_SetTracker(c, second);
         EXPECT_EQ(TrackerButtons(first), 0x0u);
         EXPECT_EQ(TrackerButtons(second), 0x0u);
         TVxUns32 buttons = 0xDEAD;
         VxController_GetButtons(c, &buttons);
         EXPECT_EQ(buttons, 0u);
         VxObject_Dispose(first);
         VxController_Decommission(c);
     }},
    {"Track2DCursorIsZeroWithATrackerOfItsOwn",
     [] {
         TVxControllerRef c = NewController();
         TVxBoolean track = 0;
         VxController_Track2DCursor(c, &track);
         EXPECT_EQ(track, 1);
         // With no tracker of its own the controller drives the 2D cursor at once, but counts as
         // driving the 3D cursor only while track deltas are switched on.
         VxController_Track3DCursor(c, &track);
         EXPECT_EQ(track, 0);
         VxCursorTracker_SetTrackDeltas(kVxTrue);
         VxController_Track3DCursor(c, &track);
         EXPECT_EQ(track, 1);
         VxCursorTracker_SetTrackDeltas(kVxFalse);
         // A tracker of its own takes the controller away from the system cursor.
         VxController_SetTracker(c, VxTracker_New(nullptr));
         VxController_Track2DCursor(c, &track);
         EXPECT_EQ(track, 0);
         TVxBoolean has = 0;
         VxController_HasTracker(c, &has);
         EXPECT_EQ(has, 1);
         VxController_Decommission(c);
     }},
    {"StateRestoresOnlyTheChannelsThatHeldData",
     [] {
         // Channel 1 is left empty between two filled ones. Saving reads all three and resets each
         // with no data; restoring must then write 0 and 2 and skip 1, which read as zero bytes.
         Driver driver;
         driver.channels[0] = {1, 2, 3};
         driver.channels[2] = {7};
         TVxControllerRef c = NewController(nullptr, 0, 3, &driver);
         TVxControllerStateObject state = VxControllerState_New(c);
         ASSERT_NE(state, nullptr);
         ASSERT_EQ(VxControllerState_SaveAndReset(state), kVxSuccess);
         ASSERT_EQ(driver.sets.size(), 3u); // every channel reset with no data
         for (TVxUns32 channel = 0; channel < 3; ++channel) {
             EXPECT_EQ(driver.sets[channel].first, channel);
             EXPECT_TRUE(driver.sets[channel].second.empty());
         }
         EXPECT_EQ(driver.capacities, std::vector<TVxUns32>(3, 256u)); // the buffer's size is handed over
         // Forgets the three resets, so the count below covers only the restore.
         driver.sets.clear();
         ASSERT_EQ(VxControllerState_Restore(state), kVxSuccess);
         ASSERT_EQ(driver.sets.size(), 2u);
         EXPECT_EQ(driver.sets[0].first, 0u);
         EXPECT_EQ(driver.sets[0].second, (std::vector<unsigned char>{1, 2, 3}));
         EXPECT_EQ(driver.sets[1].first, 2u);
         EXPECT_EQ(driver.sets[1].second, (std::vector<unsigned char>{7}));
         VxObject_Dispose(state);
         VxController_Decommission(c);
     }},
};

class ControllerCases : public ::testing::TestWithParam<Case> {};

TEST_P(ControllerCases, Hold) {
    TestLibrary library;
    // The library object lives until after the case has run, so each case makes and decommissions
    // its controllers while it exists.
    ASSERT_TRUE(library.Ok());
    GetParam().run();
}

INSTANTIATE_TEST_SUITE_P(Controller, ControllerCases, ::testing::ValuesIn(kControllerCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// A decommissioned controller's record stays, inert, until shut-down: every
// call on it, and on a ControllerState made for it, answers safely.
TEST(Controller, CallsOnADecommissionedControllerDoNothing) {
    TestLibrary library;
    Driver driver;
    driver.channels[0] = {1};
    TVxControllerRef c = NewController("Gone", 2, 1, &driver);
    TVxTrackerObject tracker = VxTracker_New(nullptr);
    VxController_SetTracker(c, tracker);
    // Made while the controller is still in use, so that it holds a handle whose controller is
    // decommissioned afterwards.
    TVxControllerStateObject state = VxControllerState_New(c);
    ASSERT_EQ(VxController_Decommission(c), kVxSuccess);
    // Decommissioning twice is allowed and reports success.
    EXPECT_EQ(VxController_Decommission(c), kVxSuccess);
    TestLastError(); // read, so that only what follows counts

    // Neither 0 nor 1, so the checks can tell a written answer from an untouched variable.
    TVxBoolean flag = 7;
    TVxUns32 count = 7;
    EXPECT_EQ(VxController_GetActivation(c, &flag), kVxSuccess);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(VxController_SetActivation(c, kVxFalse), kVxSuccess);
    EXPECT_EQ(VxController_GetValueCount(c, &count), kVxSuccess);
    EXPECT_EQ(count, 0u);
    const TVxFloat32 values[2] = {1.0f, 2.0f};
    EXPECT_EQ(VxController_SetValues(c, values, 2), kVxSuccess);
    TVxFloat32 out[2] = {5.0f, 5.0f};
    TVxUns32 serial = 0;
    EXPECT_EQ(VxController_GetValues(c, 2, out, &flag, &serial), kVxSuccess);
    EXPECT_EQ(flag, 0);
    // Success with nothing copied: the output keeps its fives.
    EXPECT_EQ(out[0], 5.0f);
    EXPECT_EQ(VxController_SetButtons(c, 1), kVxSuccess);
    EXPECT_EQ(VxController_SetTracker(c, nullptr), kVxSuccess);
    Point3D position = {1, 1, 1};
    EXPECT_EQ(VxController_SetTrackerPosition(c, &position), kVxSuccess);
    EXPECT_EQ(VxController_GetTrackerPosition(c, &position), kVxSuccess);
    // The get writes the origin, although setting (1, 1, 1) just before reported success.
    EXPECT_EQ(position.x, 0.0f);
    // Starts as c, so the null below must have been written by the call.
    TVxControllerRef next = c;
    EXPECT_EQ(VxController_Next(c, &next), kVxSuccess);
    EXPECT_EQ(next, nullptr);
    // Drops whatever the earlier calls sent to the driver; the state's calls below must not reach
    // it at all.
    driver.sets.clear();
    EXPECT_EQ(VxControllerState_SaveAndReset(state), kVxSuccess);
    EXPECT_EQ(VxControllerState_Restore(state), kVxSuccess);
    EXPECT_TRUE(driver.sets.empty());
    EXPECT_EQ(TestLastError(), kVxErrorNone);
    VxObject_Dispose(state);
}

// A driver that never decommissions its controllers: the last exit does it,
// releasing their trackers, so that nothing outlives the library and the
// next start begins with no controller.
TEST(Controller, ControllersLeftRegisteredGoWithTheLastExit) {
    // Declared outside the block, because the controllers are still registered when the library
    // exits at the block's end and their methods lead to this driver.
    Driver driver;
    {
        TestLibrary library;
        ASSERT_TRUE(library.Ok());
        // The handle is dropped on purpose: nobody decommissions this controller before the exit.
        NewController("Left", 2, 1, &driver);
        TVxControllerRef tracked = NewController("Tracked", 0, 0, &driver);
        VxController_SetTracker(tracked, VxTracker_New(nullptr));
        // Started after the controllers were made, so the check below shows that an inner start
        // keeps the list. At the block's end it is destroyed before the outer library, which makes
        // the outer exit the last one.
        TestLibrary nested; // an inner start and exit leave them
        TVxControllerRef first = nullptr;
        ASSERT_EQ(VxController_Next(nullptr, &first), kVxSuccess);
        EXPECT_EQ(first, tracked);
    }
    TestLibrary library;
    TVxControllerRef first = nullptr;
    ASSERT_EQ(VxController_Next(nullptr, &first), kVxSuccess);
    EXPECT_EQ(first, nullptr);
}

TEST(Controller, HandlesTheLibraryNeverMadeAreRefused) {
    TestLibrary library;
    // A zeroed record that VxController_New never returned: calls must report failure instead of
    // using it as a controller.
    CrController fake{};
    TVxUns32 buttons = 0;
    EXPECT_EQ(VxController_GetButtons(&fake, &buttons), kVxFailure);
    EXPECT_TRUE(TestLastErrorIs(kVxErrorControllerCoreFailed,
                                "EiController_GetButtons: CrController_GetButtons failed."));
    EXPECT_EQ(VxController_SetButtons(nullptr, 1), kVxFailure);
    // Creating the state does not check the handle. The failure comes when saving first asks for
    // the channel count, as the error text shows.
    TVxControllerStateObject state = VxControllerState_New(&fake);
    EXPECT_EQ(VxControllerState_SaveAndReset(state), kVxFailure);
    EXPECT_TRUE(TestLastErrorIs(kVxErrorControllerCoreFailed,
                                "EiController_GetChannelCount: CrController_GetChannelCount failed."));
    VxObject_Dispose(state);
}

// The library reads a channel into a 256-byte buffer: a driver that reports
// more than that is refused before anything is saved.
TEST(Controller, ChannelReportingMoreThanItsBufferIsRefused) {
    TestLibrary library;
    Driver driver;
    // Exactly fills the library's buffer, so with the overstate of 1 the driver reports 257 bytes.
    driver.channels[0] = std::vector<unsigned char>(256, 0xAB);
    driver.overstate = 1;
    TVxControllerRef c = NewController(nullptr, 0, 1, &driver);
    TVxControllerStateObject state = VxControllerState_New(c);
    EXPECT_EQ(VxControllerState_SaveAndReset(state), kVxFailure);
    EXPECT_TRUE(TestLastErrorIs(kVxErrorControllerCoreFailed,
                                "EiController_GetChannel: CrController_GetChannel failed."));
    EXPECT_TRUE(driver.sets.empty()); // the channel was not reset either
    driver.sets.clear();
    // After the refused save there is nothing to restore, which counts as success and sends the
    // driver nothing.
    EXPECT_EQ(VxControllerState_Restore(state), kVxSuccess);
    EXPECT_TRUE(driver.sets.empty());

    unsigned char buffer[16];
    // The room on entry and the byte count on return: 16 is handed on to the driver and 2 comes
    // back.
    TVxUns32 size = sizeof buffer;
    driver.channels[0] = {1, 2};
    driver.overstate = 0;
    ASSERT_EQ(VxController_GetChannel(c, 0, buffer, &size), kVxSuccess);
    EXPECT_EQ(size, 2u);
    EXPECT_EQ(driver.capacities.back(), 16u);
    VxObject_Dispose(state);
    VxController_Decommission(c);
}

TEST(Controller, ControllerStateCallsCheckTheirObjectsClass) {
    TestLibrary library;
    TVxTrackerObject tracker = VxTracker_New(nullptr);
    EXPECT_EQ(VxControllerState_Restore(tracker), kVxFailure);
    EXPECT_TRUE(TestLastErrorIs(kVxErrorInvalidObjectClass, "Invalid Object Class"));
    TVxControllerRef c = NewController();
    TVxControllerStateObject state = VxControllerState_New(c);
    // The reverse mix-up: a controller state is refused where a tracker is expected. Neither
    // object was attached to the controller, so the test disposes both itself.
    EXPECT_EQ(VxController_SetTracker(c, state), kVxFailure);
    VxObject_Dispose(state);
    VxObject_Dispose(tracker);
    VxController_Decommission(c);
}

TEST(Controller, CreationSurvivesEveryAllocationFailure) {
    TestLibrary library;
    TestSweepAllocationFailures([] {
        TVxControllerRef c = NewController("Signature", 4);
        // A null controller means that creation failed and left nothing to decommission. One that
        // was made is decommissioned before the next attempt, so no attempt leaves a controller
        // behind.
        if (c == nullptr) {
            return false;
        }
        VxController_Decommission(c);
        return true;
    });
}

} // namespace
