/*
 * These tests start and stop the library themselves, because the balance of VxInitialize and
 * VxExit is what most of them check. An environment variable chooses how the test plug-in behaves,
 * and helpers then ask whether its module is loaded and whether its class answers. The last group
 * makes allocations fail and checks that each step backs out and can be repeated. The library is
 * global to the process, so a test must leave it shut down for the next.
 */
#include "TestSupport.h"

#include "lib3d/core/EiMemory.h"

#include <cstdlib>
#include <string>

namespace {

bool PluginLoaded() {
    return TestModuleLoaded(TestPathBesideLibrary("VX3DTEST.vxx"));
}

// Returns 0 both when the plug-in's class is not registered and when it has no such method, so 0
// means no answer. The method's address lies in the plug-in, so it can be called only while the
// module is loaded.
int CallPluginAnswer() {
    TVxObjectType type = 0;
    if (!VxObjectHierarchy_GetTypeFromString("VxTestPluginClass", &type)) {
        return 0;
    }
    TVxObjectClass objectClass = VxXObjectHierarchy_FindClassByType(type);
    TVxFunctionPointer answer = VxXObjectClass_GetMethod(objectClass, VxFourCC("tans"));
    return answer != nullptr ? reinterpret_cast<int (*)()>(answer)() : 0;
}

// Sets the mode for one scope and removes it at the end, so it cannot leak into a later test. It
// must be created before VxInitialize, since plug-ins are loaded during start-up. A null mode
// means that the variable is not set at all.
class PluginMode {
public:
    explicit PluginMode(const char* mode) {
        if (mode != nullptr) {
            setenv("VX3DTEST_PLUGIN", mode, 1);
        } else {
            unsetenv("VX3DTEST_PLUGIN");
        }
    }
    ~PluginMode() { unsetenv("VX3DTEST_PLUGIN"); }
};

// Every successful start needs its own exit. With two starts, the first exit only lowers the count
// and Survivor stays registered; the second tears everything down, and a third has nothing to
// match and fails.
TEST(StartUp, InitializeNestsAndLastExitTearsDown) {
    ASSERT_EQ(VxIsInitialized(), kVxFalse);
    ASSERT_EQ(VxInitialize(), kVxSuccess);
    ASSERT_EQ(VxInitialize(), kVxSuccess);
    TVxObjectType type = 0;
    ASSERT_NE(VxXObjectHierarchy_RegisterClass(0, &type, "Survivor", nullptr, nullptr, 0, 0), nullptr);
    EXPECT_EQ(VxExit(), kVxSuccess);
    EXPECT_EQ(VxIsInitialized(), kVxTrue);
    EXPECT_EQ(VxObjectHierarchy_IsNameRegistered("Survivor"), kVxTrue);
    EXPECT_EQ(VxExit(), kVxSuccess);
    EXPECT_EQ(VxIsInitialized(), kVxFalse);
    EXPECT_EQ(VxExit(), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorNotInitialized);
    // A fresh start has only the library's own classes.
    ASSERT_EQ(VxInitialize(), kVxSuccess);
    EXPECT_EQ(VxObjectHierarchy_IsNameRegistered("Survivor"), kVxFalse);
    EXPECT_EQ(VxObjectHierarchy_IsTypeRegistered(kVxObjectTypeShared), kVxTrue);
    EXPECT_EQ(VxExit(), kVxSuccess);
}

TEST(StartUp, VersionNumbers) {
    TestLibrary library;
    ASSERT_TRUE(library.Ok());
    TVxUns32 major = 0;
    TVxUns32 minor = 0;
    TVxUns32 release = 0;
    ASSERT_EQ(VxGetVersion(&major, &minor), kVxSuccess);
    ASSERT_EQ(VxGetReleaseVersion(&release), kVxSuccess);
    EXPECT_EQ(major, 1u);
    EXPECT_EQ(minor, 5u);
    EXPECT_EQ(release, 0x01548000u);
}

// A class whose 'unrg' tries to start and end the library while the last
// VxExit tears the class tree down.
TVxStatus gInitDuringExit = kVxSuccess;
// These start as success, so the failures expected later can only come from the callback having
// run.
TVxStatus gExitDuringExit = kVxSuccess;
TVxError gErrorAfterInit = 0;
// Runs inside VxExit, so results are kept in globals for the test to check afterwards. The error
// is read between the two calls, because the refused VxExit could post one of its own.
void ReenteringUnregister(TVxObjectClass, void*) {
    gInitDuringExit = VxInitialize();
    gErrorAfterInit = TestLastError();
    gExitDuringExit = VxExit();
}
TVxFunctionPointer ReenteringMeta(TVxMethodType m) {
    return m == kVxXMethodTypeObjectClassUnregister
               ? reinterpret_cast<TVxFunctionPointer>(&ReenteringUnregister)
               : nullptr;
}

// The outer exit must succeed and finish even though a class tries to restart and stop the library
// in the middle of it.
TEST(StartUp, InitializeAndExitDuringShutDownAreRefused) {
    ASSERT_EQ(VxInitialize(), kVxSuccess);
    TVxObjectType type = 0;
    ASSERT_NE(VxXObjectHierarchy_RegisterClass(0, &type, "Reentering", ReenteringMeta, nullptr, 0, 0),
              nullptr);
    EXPECT_EQ(VxExit(), kVxSuccess);
    EXPECT_EQ(gInitDuringExit, kVxFailure);
    EXPECT_EQ(gErrorAfterInit, kVxErrorAlreadyShuttingDown);
    EXPECT_EQ(gExitDuringExit, kVxFailure);
    EXPECT_EQ(VxIsInitialized(), kVxFalse);
}

// A leftover object makes VxExit report failure, but the shut-down is still carried through. The
// object's memory is not released with its class, which is why the test frees it.
TEST(StartUp, ClassesLeftWithObjectsAreFreedAtShutDown) {
    ASSERT_EQ(VxInitialize(), kVxSuccess);
    TVxObjectType type = 0;
    TVxObjectClass objectClass = VxXObjectHierarchy_RegisterClass(0, &type, "Leaky", nullptr, nullptr, 0, 0);
    ASSERT_NE(objectClass, nullptr);
    TVxObject object = VxXObjectHierarchy_NewObject(objectClass, nullptr);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(VxExit(), kVxFailure);
    EXPECT_EQ(VxIsInitialized(), kVxFalse);
    free(object); // the host's leak, released here to keep the test clean
}

// A record needs both a function and an id other than zero. Lambdas without captures convert to
// plain function pointers, which is what the record stores.
TEST(Plugins, RegistrationRecordsAreChecked) {
    const TVxXSharedLibraryInfo noFunction{nullptr, 1};
    EXPECT_EQ(VxXSharedLibrary_Register(&noFunction), kVxFailure);
    const TVxXSharedLibraryInfo noId{[]() -> TVxStatus { return kVxSuccess; }, 0};
    EXPECT_EQ(VxXSharedLibrary_Register(&noId), kVxFailure);
    EXPECT_EQ(VxXSharedLibrary_Register(nullptr), kVxFailure);
    EXPECT_EQ(VxXSharedLibrary_Unregister(12345), kVxFailure);
}

// Works without starting the library, since registering only fills the table.
TEST(Plugins, TableHoldsAtMost255Registrations) {
    const auto registerNothing = []() -> TVxStatus { return kVxSuccess; };
    TVxUns32 accepted = 0;
    for (TVxLibraryId id = 1; id <= 300; ++id) {
        const TVxXSharedLibraryInfo info{registerNothing, 0x1000 + id};
        // Adding up the statuses counts the accepted records, which relies on success being 1 and
        // failure 0. Of 300 attempts 255 are accepted and 45 are refused.
        accepted += VxXSharedLibrary_Register(&info);
    }
    EXPECT_EQ(accepted, kVxXSharedLibraryMaxRegistrations);
    // The table outlives this test, so it is emptied again to leave room for plug-ins. Results are
    // ignored because the ids that were refused are not in it.
    for (TVxLibraryId id = 1; id <= 300; ++id) {
        VxXSharedLibrary_Unregister(0x1000 + id);
    }
}

// The plug-in stays loaded through the inner exit and goes only with the last one, the same
// nesting that classes follow.
TEST(Plugins, PluginClassIsFoundByCodeAndUnloadedAtExit) {
    PluginMode mode("class");
    ASSERT_EQ(VxInitialize(), kVxSuccess);
    EXPECT_TRUE(PluginLoaded());
    EXPECT_EQ(CallPluginAnswer(), 42);
    ASSERT_EQ(VxInitialize(), kVxSuccess);
    EXPECT_EQ(VxExit(), kVxSuccess);
    EXPECT_TRUE(PluginLoaded());
    EXPECT_EQ(VxExit(), kVxSuccess);
    EXPECT_FALSE(PluginLoaded());
}

TEST(Plugins, ClassRegisteredWhileLoadingKeepsThePlugin) {
    PluginMode mode("attach");
    ASSERT_EQ(VxInitialize(), kVxSuccess);
    EXPECT_TRUE(PluginLoaded());
    EXPECT_EQ(CallPluginAnswer(), 42);
    EXPECT_EQ(VxExit(), kVxSuccess);
    EXPECT_FALSE(PluginLoaded());
}

TEST(Plugins, PluginWithoutClassesIsUnloadedAfterTheScan) {
    // The cast gives both list elements the same type; nullptr next to a string literal would not
    // let the compiler deduce one.
    for (const char* name : {static_cast<const char*>(nullptr), "refuse"}) {
        PluginMode mode(name);
        ASSERT_EQ(VxInitialize(), kVxSuccess);
        EXPECT_EQ(CallPluginAnswer(), 0);
        EXPECT_EQ(VxObjectHierarchy_IsNameRegistered("VxTestPluginClass"), kVxFalse);
        EXPECT_EQ(VxExit(), kVxSuccess);
        EXPECT_FALSE(PluginLoaded());
    }
}

// A plug-in is held by its classes, so removing the last one unloads the module at once, while the
// library is still running. From then on no pointer into the plug-in may be used.
TEST(Plugins, UnregisteringTheLastClassUnloadsThePlugin) {
    PluginMode mode("class");
    ASSERT_EQ(VxInitialize(), kVxSuccess);
    TVxObjectType type = 0;
    ASSERT_EQ(VxObjectHierarchy_GetTypeFromString("VxTestPluginClass", &type), kVxSuccess);
    EXPECT_EQ(VxObjectClass_Unregister(VxXObjectHierarchy_FindClassByType(type)), kVxSuccess);
    EXPECT_FALSE(PluginLoaded());
    EXPECT_EQ(VxExit(), kVxSuccess);
}

TEST(Plugins, EntryOfAnUnloadedPluginDoesNotSurviveShutDown) {
    // The plug-in does not unregister itself when it is unloaded; the next
    // start must not call into the file that went away.
    PluginMode mode("forgetful");
    // The second round is the real check: it loads the plug-in afresh and must find a working
    // answer, not an entry left from the first.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(VxInitialize(), kVxSuccess);
        EXPECT_EQ(CallPluginAnswer(), 42);
        EXPECT_EQ(VxExit(), kVxSuccess);
        EXPECT_FALSE(PluginLoaded());
    }
}

// ---------------------------------------------------------------------------
// Allocation failure

TEST(AllocationFailure, PostsOutOfMemoryAndReturnsNull) {
    TestLibrary library;
    ASSERT_TRUE(library.Ok());
    TVxObjectType type = 0;
    TVxObjectClass objectClass =
        VxXObjectHierarchy_RegisterClass(0, &type, "Allocated", nullptr, nullptr, 0, 0);
    ASSERT_NE(objectClass, nullptr);
    // Zero makes the very next allocation fail, and -1 turns this off again. The check that the
    // failure fired proves that the null result came from it.
    EiMem_FailAllocationAfter(0);
    EXPECT_EQ(VxXObjectHierarchy_NewObject(objectClass, nullptr), nullptr);
    EXPECT_EQ(EiMem_InjectedFailureFired(), kVxTrue);
    EXPECT_EQ(TestLastError(), kVxErrorOutOfMemory);
    EiMem_FailAllocationAfter(-1);
    EXPECT_EQ(VxObjectClass_Unregister(objectClass), kVxSuccess);
}

TEST(AllocationFailure, StartUpFailsCleanly) {
    // The lambda returns true only when start-up went through, and false when an allocation
    // failure stopped it. In that case the library must count as not started, so no VxExit is due.
    TestSweepAllocationFailures([] {
        if (!VxInitialize()) {
            EXPECT_EQ(VxIsInitialized(), kVxFalse);
            return false;
        }
        // Shut-down needs no memory: it succeeds whatever failed before.
        EXPECT_EQ(VxExit(), kVxSuccess);
        return true;
    });
}

TEST(AllocationFailure, ClassesAndObjectsFailCleanly) {
    TestLibrary library;
    ASSERT_TRUE(library.Ok());
    // The library is started outside the sweep, so failures hit only registration and object
    // creation. Each round must remove whatever it managed to create, or the next one would find
    // the names taken.
    TestSweepAllocationFailures([] {
        TVxObjectType parentType = 0;
        TVxObjectType childType = 0;
        TVxObjectClass parent = VxXObjectHierarchy_RegisterClass(kVxObjectTypeShared, &parentType,
                                                                 "SweepParent", nullptr, nullptr, 0, 0);
        if (parent == nullptr) {
            EXPECT_EQ(VxObjectHierarchy_IsNameRegistered("SweepParent"), kVxFalse);
            return false;
        }
        TVxObjectClass child =
            VxXObjectHierarchy_RegisterClass(parentType, &childType, "SweepChild", nullptr, nullptr, 0, 0);
        // A failed child registration and a failed object creation both end up as null here, so
        // one check of the error covers the two cases.
        TVxObject object = child != nullptr ? VxXObjectHierarchy_NewObject(child, nullptr) : nullptr;
        const bool ok = object != nullptr;
        if (!ok) {
            EXPECT_EQ(TestLastError(), kVxErrorOutOfMemory);
        }
        // Clean-up goes in reverse order of creation, because a class with live objects or
        // subclasses refuses to be unregistered.
        if (object != nullptr) {
            EXPECT_EQ(VxObject_Dispose(object), kVxSuccess);
        }
        if (child != nullptr) {
            EXPECT_EQ(VxObjectClass_Unregister(child), kVxSuccess);
        }
        EXPECT_EQ(VxObjectClass_Unregister(parent), kVxSuccess);
        return ok;
    });
}

} // namespace
