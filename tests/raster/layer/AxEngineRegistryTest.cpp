/*
 * Exercises the engine registry through its public calls: registration, the choice of a first
 * engine, the walk over the rest, enabling and disabling by ids, and replacement by a newer
 * revision. The engines are the software engine, an engine file expected to be loaded before any
 * test body runs, and fakes that RegisterFake adds from inside the program. Most tests set up a
 * clean preference folder, register fakes whose feature bits decide the ranking, and compare ids
 * rather than pointers. No test unregisters an engine, so the exact lists expected from a walk
 * hold only if no other test has left its fakes registered in the same process.
 */
#include "LayerTestSupport.h"

#include "platform/modules/PlatModule.h"

#include <dlfcn.h>

#include <vector>

namespace {

// Nothing here opens this file or the next one: the tests only ask whether they are loaded. The
// newer file lies in another folder and is opened by the last test itself.
const std::string kEngineFile = std::string(TVX_RUNTIME_DIR) + "/TESTENG.VLT";
const std::string kSameRevisionFile = std::string(TVX_RUNTIME_DIR) + "/TESTSAME.VLT";
const std::string kNewerFile = std::string(TVX_TEST_DIR) + "/libveltnewer.so";

// RTLD_NOLOAD yields a handle only for a file that is already loaded and never loads it. A
// successful call still adds a reference, so the dlclose is needed: without it the query would
// keep the file loaded and the unload check in the last test could not pass.
bool IsLoaded(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) {
        return false;
    }
    dlclose(handle);
    return true;
}

// Gives null if the file is not loaded or has no such symbol. The reference taken here is dropped
// before returning, so the pointer is good only while something else keeps the file loaded.
template <typename F> F FileFunction(const std::string& path, const char* name) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) {
        return nullptr;
    }
    auto f = reinterpret_cast<F>(dlsym(handle, name));
    dlclose(handle);
    return f;
}

uint32_t pixmap[16 * 16];
// A row is 16 pixels of 4 bytes, hence 64.
const TAxDevice kMemory32 = MemoryDevice(kAxPixel_ARGB32, pixmap, 16, 16, 64);

// Collects the ids in the order a caller would meet the engines. The guard stops after 32 steps,
// so a walk that never reached null would fail its comparison instead of hanging.
std::vector<EngineIds> Walk(const TAxDevice* device) {
    std::vector<EngineIds> seen;
    TAxEngine* e = AxDeviceGetFirstEngine(device);
    for (int guard = 0; e != nullptr && guard < 32; ++guard) {
        seen.push_back(IdsOf(e));
        e = AxDeviceGetNextEngine(device, e);
    }
    return seen;
}

TEST(AxEngineRegistry, SoftwareEngineIsChosenForMemoryPixmap) {
    UseFreshPreferences();
    TAxEngine* engine = AxDeviceGetFirstEngine(&kMemory32);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(IdsOf(engine), kSoftwareIds);
    uint32_t word = 0;
    EXPECT_EQ(AxEngineGestalt(engine, kAxQuery_Revision, &word), kAxErr_None);
    EXPECT_EQ(word, 3u);
    EXPECT_EQ(AxEngineGestalt(engine, kAxQuery_OptionalFeatures, &word), kAxErr_None);
    EXPECT_EQ(word, 0x1E003u);
    EXPECT_EQ(AxEngineGestalt(engine, kAxQuery_VendorNameLength, &word), kAxErr_None);
    // 15 counts the characters of the name without the terminating zero.
    EXPECT_EQ(word, 15u);
    char name[32] = {};
    EXPECT_EQ(AxEngineGestalt(engine, kAxQuery_VendorName, name), kAxErr_None);
    EXPECT_STREQ(name, "Orvane Software");
    // A value no query above returns, to show that a refused selector leaves the response
    // untouched.
    word = 0xABCD;
    EXPECT_EQ(AxEngineGestalt(engine, 9, &word), kAxErr_BadSelector);
    EXPECT_EQ(word, 0xABCDu);
}

TEST(AxEngineRegistry, SoftwareEngineComesFirstInTheList) {
    UseFreshPreferences();
    // With no device the file engine's kind-1 bit gives it no precedence, so the software engine
    // is at the front.
    const auto all = Walk(nullptr);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front(), kSoftwareIds);
}

TEST(AxEngineRegistry, EngineFileBesideTheLayerRegistersAtLoad) {
    UseFreshPreferences();
    ASSERT_TRUE(IsLoaded(kEngineFile));
    // The registration ran in the file's load-time constructor; this export only reports the
    // result stored then.
    const auto startup = FileFunction<TAxErr (*)()>(kEngineFile, "TestEngineStartupResult");
    ASSERT_NE(startup, nullptr);
    EXPECT_EQ(startup(), kAxErr_None);
    // Its optional-feature bit makes it the immediate choice for a kind-1 device.
    const TAxDevice kind1 = Kind1Device();
    EXPECT_EQ(IdsOf(AxDeviceGetFirstEngine(&kind1)), kFileEngineIds);
    // It refuses memory pixmaps, so they go to the software engine alone.
    EXPECT_EQ(Walk(&kMemory32), std::vector<EngineIds>{kSoftwareIds});
}

TEST(AxEngineRegistry, SecondRegistrationThatIsNotNewerIsRefused) {
    UseFreshPreferences();
    // The file registers the same getter with the same ids and revision. An equal revision is not
    // enough to replace an engine.
    const auto again = FileFunction<TAxErr (*)()>(kEngineFile, "TestEngineRegisterAgain");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again(), kAxErr_NotNewer);
}

TEST(AxEngineRegistry, RefusedEngineFileIsUnloadedAgain) {
    // This depends on IsLoaded not loading anything: a plain dlopen would bring the file in and
    // make the check fail by itself.
    EXPECT_FALSE(IsLoaded(kSameRevisionFile));
}

// The kind-1 rule makes the file engine the first choice. The next call starts again at the head
// of the list, giving the software engine and then the fake, and passes over the file engine so
// that it is not seen twice.
TEST(AxEngineRegistry, NextEngineStartsAtHeadAndSkipsFirstChoice) {
    UseFreshPreferences();
    const TAxDevice kind1 = Kind1Device();
    ASSERT_EQ(RegisterFake(0, {.vendor = 0x51, .engine = 1}), kAxErr_None);
    const auto seen = Walk(&kind1);
    EXPECT_EQ(seen, (std::vector<EngineIds>{kFileEngineIds, kSoftwareIds, {0x51, 1}}));
}

// The score is the number of bits set, not the value: 0x3 and 0x30 both count two, so the earlier
// engine keeps the lead although 0x30 is larger, and 0x7 with three bits then beats both. Engine 4
// has eight bits but refuses the memory device. With a null device it wins, although its check
// would refuse that too, so the ranking does not ask the check there.
TEST(AxEngineRegistry, MostFastFeaturesWinAndTiesGoToTheEarlier) {
    UseFreshPreferences();
    ASSERT_EQ(RegisterFake(0, {.vendor = 0x52, .engine = 1, .fast = 0x3}), kAxErr_None);
    ASSERT_EQ(RegisterFake(1, {.vendor = 0x52, .engine = 2, .fast = 0x30}), kAxErr_None);
    EXPECT_EQ(IdsOf(AxDeviceGetFirstEngine(&kMemory32)), (EngineIds{0x52, 1}));
    ASSERT_EQ(RegisterFake(2, {.vendor = 0x52, .engine = 3, .fast = 0x7}), kAxErr_None);
    EXPECT_EQ(IdsOf(AxDeviceGetFirstEngine(&kMemory32)), (EngineIds{0x52, 3}));
    // A refusing engine is not considered, whatever it scores.
    ASSERT_EQ(RegisterFake(3, {.vendor = 0x52, .engine = 4, .fast = 0xFF, .acceptsDevices = false}),
              kAxErr_None);
    EXPECT_EQ(IdsOf(AxDeviceGetFirstEngine(&kMemory32)), (EngineIds{0x52, 3}));
    // Without a device every enabled engine counts.
    EXPECT_EQ(IdsOf(AxDeviceGetFirstEngine(nullptr)), (EngineIds{0x52, 4}));
}

// The fake accepts the device and has 16 fast bits against none for the file engine, yet the
// immediate bit decides before any scores are compared.
TEST(AxEngineRegistry, Kind1EngineIsReturnedAsSoonAsTheWalkReachesIt) {
    UseFreshPreferences();
    ASSERT_EQ(RegisterFake(0, {.vendor = 0x53, .engine = 1, .fast = 0xFFFF}), kAxErr_None);
    const TAxDevice kind1 = Kind1Device();
    EXPECT_EQ(IdsOf(AxDeviceGetFirstEngine(&kind1)), kFileEngineIds);
}

TEST(AxEngineRegistry, PreferredEngineWinsWhenEnabledAndAccepting) {
    const std::string root = UseFreshPreferences();
    ASSERT_EQ(RegisterFake(0, {.vendor = 0x54, .engine = 1, .fast = 0xFF}), kAxErr_None);
    ASSERT_EQ(RegisterFake(1, {.vendor = 0x54, .engine = 2, .fast = 0x1}), kAxErr_None);
    EXPECT_EQ(IdsOf(AxDeviceGetFirstEngine(&kMemory32)), (EngineIds{0x54, 1}));

    // The same folder that XDG_CONFIG_HOME names, so the words written here are the ones the
    // registry reads. They take effect at the next choice, with no new registration.
    const PlatPrefs prefs({root});
    const char* key = "Software\\Orvane\\Vexel3D Velt\\1.5";
    ASSERT_TRUE(prefs.WriteWord(key, "VendorID", 0x54));
    ASSERT_TRUE(prefs.WriteWord(key, "EngineID", 2));
    EXPECT_EQ(IdsOf(AxDeviceGetFirstEngine(&kMemory32)), (EngineIds{0x54, 2}));
    // The walk shows the first choice first, then every other engine once.
    EXPECT_EQ(Walk(&kMemory32), (std::vector<EngineIds>{{0x54, 2}, kSoftwareIds, {0x54, 1}}));

    // Refusing the device, or disabled, the preferred engine loses to the ranking.
    gFakes[1].acceptsDevices = false;
    // FakeCheck reads its slot at every call, so changing gFakes changes an engine that is already
    // registered.
    EXPECT_EQ(IdsOf(AxDeviceGetFirstEngine(&kMemory32)), (EngineIds{0x54, 1}));
    gFakes[1].acceptsDevices = true;
    ASSERT_EQ(AxEngineDisable(0x54, 2), kAxErr_None);
    EXPECT_EQ(IdsOf(AxDeviceGetFirstEngine(&kMemory32)), (EngineIds{0x54, 1}));
    ASSERT_EQ(AxEngineEnable(0x54, 2), kAxErr_None);

    // The preferred engine's device check sees a null device too.
    gFakes[1].checkSawNull = false;
    // The flag is sticky, hence the reset just before. Unlike the ranking, the preference path
    // asks the engine's check even when there is no device.
    EXPECT_EQ(IdsOf(AxDeviceGetFirstEngine(nullptr)), (EngineIds{0x54, 2}));
    EXPECT_TRUE(gFakes[1].checkSawNull);
}

// The software engine's ids are 0 and 0, so a vendor word of 0 with no engine word must not be
// read as a complete pair. The fake then wins on its two fast bits; once the second word exists,
// the pair names the software engine and the preference beats the score.
TEST(AxEngineRegistry, UnreadablePreferenceMeansNoPreference) {
    const std::string root = UseFreshPreferences();
    ASSERT_EQ(RegisterFake(0, {.vendor = 0x55, .engine = 1, .fast = 0x3}), kAxErr_None);
    const PlatPrefs prefs({root});
    const char* key = "Software\\Orvane\\Vexel3D Velt\\1.5";
    ASSERT_TRUE(prefs.WriteWord(key, "VendorID", 0));
    // No EngineID value: the software engine is not preferred.
    EXPECT_EQ(IdsOf(AxDeviceGetFirstEngine(&kMemory32)), (EngineIds{0x55, 1}));
    ASSERT_TRUE(prefs.WriteWord(key, "EngineID", 0));
    EXPECT_EQ(IdsOf(AxDeviceGetFirstEngine(&kMemory32)), kSoftwareIds);
}

TEST(AxEngineRegistry, EnableAndDisableFindEnginesByIds) {
    UseFreshPreferences();
    EXPECT_EQ(AxEngineEnable(0x1234, 0x5678), kAxErr_Failed);
    EXPECT_EQ(AxEngineDisable(0x1234, 0x5678), kAxErr_Failed);
    ASSERT_EQ(AxEngineDisable(0, 0), kAxErr_None);
    // With the software engine disabled only the file engine is left, and that refuses memory
    // pixmaps.
    EXPECT_EQ(AxDeviceGetFirstEngine(&kMemory32), nullptr);
    ASSERT_EQ(AxEngineEnable(0, 0), kAxErr_None);
    EXPECT_EQ(IdsOf(AxDeviceGetFirstEngine(&kMemory32)), kSoftwareIds);
}

// Bit i of the mask stands for method i in FakeGetter's table. Methods 10 to 13 deal with colour
// tables: an engine may lack all four (0x03FF), but lacking only number 12 leaves it disabled, as
// does lacking number 5, the texture detach. Registration succeeds in each case.
TEST(AxEngineRegistry, MissingMethodsLeaveTheEngineRegisteredButDisabled) {
    UseFreshPreferences();
    struct Case {
        uint32_t provided;
        bool enabled;
    };
    const Case cases[] = {
        {0x3FFF, true},                // everything
        {0x03FF, true},                // no colour tables at all
        {0x3FFF & ~(1u << 12), false}, // colour tables without the texture binding
        {0x3FFF & ~(1u << 5), false},  // a required method missing
    };
    // Serves as the engine id and, less one, as the fake's slot.
    uint32_t engineId = 1;
    for (const Case& c : cases) {
        // Each engine keeps its own fake: the getter answers from it for good.
        ASSERT_EQ(
            RegisterFake(static_cast<int>(engineId - 1),
                         {.vendor = 0x56, .engine = engineId, .fast = 0xFFFF, .providedMethods = c.provided}),
            kAxErr_None);
        // With 16 fast bits the new engine wins whenever it is enabled, so being chosen stands for
        // being enabled.
        const bool chosen = IdsOf(AxDeviceGetFirstEngine(&kMemory32)) == EngineIds{0x56, engineId};
        EXPECT_EQ(chosen, c.enabled) << "methods " << std::hex << c.provided;
        if (chosen) {
            // Ties go to the earlier engine, so one left enabled would hide the next case.
            AxEngineDisable(0x56, engineId);
        }
        ++engineId;
    }
}

TEST(AxEngineRegistry, EnablingAnIncompleteEngineNeverCallsAnEmptyMethod) {
    UseFreshPreferences();
    // 0x000F hands out methods 0 to 3 only: context creation and deletion, device check and
    // gestalt. Enabling by hand still succeeds, so the image calls below must notice the empty
    // methods themselves.
    ASSERT_EQ(RegisterFake(0, {.vendor = 0x57, .engine = 1, .fast = 0xFFFF, .providedMethods = 0x000F}),
              kAxErr_None);
    ASSERT_EQ(AxEngineEnable(0x57, 1), kAxErr_None);
    TAxEngine* engine = AxDeviceGetFirstEngine(&kMemory32);
    ASSERT_EQ(IdsOf(engine), (EngineIds{0x57, 1}));
    TAxTexture texture = nullptr;
    TAxImage level{1, 1, 4, pixmap};
    EXPECT_EQ(AxTextureNew(engine, 0, kAxPixel_ARGB32, &level, &texture), kAxErr_Unsupported);
    TAxColorTable table = nullptr;
    EXPECT_EQ(AxColorTableNew(engine, 0, pixmap, 0, &table), kAxErr_Unsupported);
    AxEngineDisable(0x57, 1);
}

TEST(AxEngineRegistry, IdentityErrorsAreReturnedAndRegisterNothing) {
    UseFreshPreferences();
    // Without method 3, the gestalt, the registry cannot learn the engine's ids, and the getter's
    // own error comes back to the caller.
    EXPECT_EQ(RegisterFake(0, {.vendor = 0x58, .engine = 1, .providedMethods = 0x3FFF & ~(1u << 3)}),
              kAxErr_Unsupported);
    EXPECT_EQ(FindEngine({0x58, 1}), nullptr);
}

TEST(AxEngineRegistry, NewerRevisionReplacesInPlace) {
    UseFreshPreferences();
    ASSERT_EQ(RegisterFake(0, {.vendor = 0x59, .engine = 1, .revision = 4}), kAxErr_None);
    TAxEngine* before = FindEngine({0x59, 1});
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(RegisterFake(1, {.vendor = 0x59, .engine = 1, .revision = 4}), kAxErr_NotNewer);
    EXPECT_EQ(RegisterFake(1, {.vendor = 0x59, .engine = 1, .revision = 5}), kAxErr_None);
    // Callers may hold engine pointers across a replacement: the old pointer stays valid and now
    // answers from slot 1.
    EXPECT_EQ(FindEngine({0x59, 1}), before);
    uint32_t revision = 0;
    EXPECT_EQ(AxEngineGestalt(before, kAxQuery_Revision, &revision), kAxErr_None);
    EXPECT_EQ(revision, 5u);
}

// An engine file replaced by a newer revision stays loaded while a context it
// made lives, that context is freed by its own code, and then the file goes.
TEST(AxEngineRegistry, ReplacedEngineFileStaysLoadedWhileItsContextLives) {
    UseFreshPreferences();
    const TAxDevice kind1 = Kind1Device();
    TAxEngine* engine = AxDeviceGetFirstEngine(&kind1);
    ASSERT_EQ(IdsOf(engine), kFileEngineIds);
    const TAxRect rect{0, 4, 0, 4};
    TAxDrawContext* context = nullptr;
    ASSERT_EQ(AxDrawContextNew(&kind1, &rect, nullptr, engine, 0, &context), kAxErr_None);
    // Points into the file that is about to be unloaded, so it must not be called after the
    // context is deleted.
    const auto live = FileFunction<int (*)()>(kEngineFile, "TestEngineLiveContexts");
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live(), 1);

    static PlatModule newer; // stays loaded: its engine is registered for good
    ASSERT_TRUE(newer.Open(kNewerFile)) << newer.LastError();
    const auto startup = newer.Function<TAxErr (*)()>("TestEngineStartupResult");
    ASSERT_NE(startup, nullptr);
    EXPECT_EQ(startup(), kAxErr_None);
    uint32_t revision = 0;
    EXPECT_EQ(AxEngineGestalt(engine, kAxQuery_Revision, &revision), kAxErr_None);
    // The engine pointer obtained before the replacement now answers from the newer file.
    EXPECT_EQ(revision, 2u);

    EXPECT_TRUE(IsLoaded(kEngineFile));
    AxDrawContextDelete(context);
    EXPECT_FALSE(IsLoaded(kEngineFile));
    const auto newerLive = newer.Function<int (*)()>("TestEngineLiveContexts");
    // Each file has its own counter. Had the old context been deleted by the newer file's code,
    // this would read -1.
    EXPECT_EQ(newerLive(), 0);
}

} // namespace
