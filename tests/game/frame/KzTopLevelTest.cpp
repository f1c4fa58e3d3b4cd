#include "game/frame/KzTopLevel.h"

#include "KzGameFixture.h"

#include "game/frame/KzExceptions.h"
#include "platform/instance/PlatInstance.h"

#include <filesystem>

namespace {

TEST(KzTopLevel, RunsWritesTheDefaultProfileAndEndsWithZero) {
    KzHeadless host;
    host.WriteConfig();
    KzStartOptions options;
    options.maxFrames = 60;
    EXPECT_EQ(KzMain(host.platform, KzGameHooks{}, options), 0);
    EXPECT_EQ(std::filesystem::file_size(host.dir / "user/WDATA/Tvx5.PRF"), 192u);
    EXPECT_TRUE(host.dialogs.ShownBoxes().empty());
    EXPECT_EQ(host.display->Screen()[0], 0xFFDF);                   // the test pattern's white bar
    EXPECT_EQ(host.clock.Ticks(), 1000u + 59 * KzGame::kFrameTime); // the 60th frame starts there
}

TEST(KzTopLevel, SecondInstanceIsRefused) {
    KzHeadless host;
    host.WriteConfig();
    PlatInstanceLock first;
    ASSERT_TRUE(first.Acquire(host.locks, "Tvx5Mutex"));
    EXPECT_EQ(KzMain(host.platform, KzGameHooks{}, KzStartOptions{}), 1);
    ASSERT_EQ(host.dialogs.ShownBoxes().size(), 1u);
    EXPECT_EQ(host.dialogs.ShownBoxes()[0].text, "Thornvale V is already running.");
}

TEST(KzTopLevel, RunningAutorunEndsSilently) {
    KzHeadless host;
    host.WriteConfig();
    PlatInstanceLock autorun;
    ASSERT_TRUE(autorun.Acquire(host.locks, "Tvx5AutorunMutex"));
    EXPECT_EQ(KzMain(host.platform, KzGameHooks{}, KzStartOptions{}), 0);
    EXPECT_TRUE(host.dialogs.ShownBoxes().empty());
    EXPECT_FALSE(std::filesystem::exists(host.dir / "user/WDATA/Tvx5.PRF"));
}

TEST(KzTopLevel, ConfigFileMissingOrUnreadable) {
    {
        KzHeadless host;
        EXPECT_EQ(KzMain(host.platform, KzGameHooks{}, KzStartOptions{}), 1);
        ASSERT_EQ(host.dialogs.ShownBoxes().size(), 1u);
        EXPECT_EQ(host.dialogs.ShownBoxes()[0].text, "Config file missing.");
    }
    {
        KzHeadless host;
        std::ofstream(host.dir / "install/Tvx5.CFG");
        EXPECT_EQ(KzMain(host.platform, KzGameHooks{}, KzStartOptions{}), 1);
        ASSERT_EQ(host.dialogs.ShownBoxes().size(), 1u);
        EXPECT_EQ(host.dialogs.ShownBoxes()[0].text, "Error reading config file.");
    }
}

TEST(KzTopLevel, FatalErrorsAreShownAndEndWithNonZero) {
    struct Case {
        void (*raise)(KzGame&);
        const char* text;
    };
    const Case cases[] = {
        {[](KzGame&) { KzFatal("KzWorldMgr::CreateObject", "type 9"); }, "KzWorldMgr::CreateObject\ntype 9"},
        {[](KzGame&) { throw Kz::MemoryException(); }, "Memory Exception."},
        {[](KzGame&) { throw Kz::BadRoomNumber(17); }, "Bad room number."},
        {[](KzGame&) { throw Kz::ResNotFound("DATA\\000123.PIC"); }, "DATA\\000123.PIC"},
    };
    for (const Case& c : cases) {
        KzHeadless host;
        host.WriteConfig();
        KzGameHooks hooks;
        hooks.roomUpdate = c.raise;
        int destroyed = 0;
        static int* counter = nullptr;
        counter = &destroyed;
        hooks.factories[kKzWorldMgr].create = [](KzGame&) {};
        hooks.factories[kKzWorldMgr].destroy = [](KzGame&) { ++*counter; };
        KzStartOptions options;
        options.maxFrames = 10;
        EXPECT_EQ(KzMain(host.platform, hooks, options), 1);
        ASSERT_EQ(host.dialogs.ShownBoxes().size(), 1u);
        EXPECT_EQ(host.dialogs.ShownBoxes()[0].text, c.text);
        EXPECT_EQ(host.dialogs.ShownBoxes()[0].caption, "Thornvale V");
        EXPECT_EQ(destroyed, 1); // the managers still go
        counter = nullptr;
    }
}

TEST(KzTopLevel, DamagedProfileIsReplacedByTheDefaults) {
    KzHeadless host;
    host.WriteConfig();
    std::filesystem::create_directories(host.dir / "user/WDATA");
    std::ofstream(host.dir / "user/WDATA/Tvx5.PRF") << "broken";
    KzGameHooks hooks;
    hooks.roomUpdate = [](KzGame& g) {
        EXPECT_EQ(g.firstRun, 0);
        EXPECT_EQ(g.profile.keys[0], 38);
        g.quit = 1;
    };
    EXPECT_EQ(KzMain(host.platform, hooks, KzStartOptions{}), 0);
    EXPECT_EQ(std::filesystem::file_size(host.dir / "user/WDATA/Tvx5.PRF"), 192u);
}

} // namespace
