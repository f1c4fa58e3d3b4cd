/*
 * Runs the whole of KzMain on a headless host and judges it from outside, by its return value, the
 * message boxes shown, the files left in the user folder and the screen. Each test makes a new
 * KzHeadless and prepares its condition before the call, such as a held lock, a planted config
 * entry or a hook that throws. Ends that need the player's attention return 1 and show one box; a
 * normal end and the quiet autorun end return 0 without a box.
 */
#include "game/frame/KzTopLevel.h"

#include "KzGameFixture.h"

#include "game/frame/KzExceptions.h"
#include "platform/instance/PlatInstance.h"

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace {

TEST(KzTopLevel, RunsWritesTheDefaultProfileAndEndsWithZero) {
    KzHeadless host;
    host.WriteConfig();
    KzStartOptions options;
    // The frame limit ends the loop, as no hook here sets quit.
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
    // The lock object lives to the end of the test, so KzMain finds the name taken for its whole
    // run.
    ASSERT_EQ(first.Acquire(host.locks, "Tvx5Mutex"), PlatLockState::Free);
    EXPECT_EQ(KzMain(host.platform, KzGameHooks{}, KzStartOptions{}), 1);
    ASSERT_EQ(host.dialogs.ShownBoxes().size(), 1u);
    EXPECT_EQ(host.dialogs.ShownBoxes()[0].text, "Thornvale V is already running.");
}

TEST(KzTopLevel, RunningAutorunEndsSilently) {
    KzHeadless host;
    host.WriteConfig();
    PlatInstanceLock autorun;
    ASSERT_EQ(autorun.Acquire(host.locks, "Tvx5AutorunMutex"), PlatLockState::Free);
    // A held autorun lock gives 0 and no box, unlike a held instance lock, and the run ends before
    // a profile is written.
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
        // Opening the stream and dropping it at once leaves an empty file. It exists, so the
        // message is the read error and not the missing one.
        std::ofstream(host.dir / "install/Tvx5.CFG");
        EXPECT_EQ(KzMain(host.platform, KzGameHooks{}, KzStartOptions{}), 1);
        ASSERT_EQ(host.dialogs.ShownBoxes().size(), 1u);
        EXPECT_EQ(host.dialogs.ShownBoxes()[0].text, "Error reading config file.");
    }
}

// A lock path or user folder that cannot serve says what is wrong with it,
// never that the game is running already; nothing blocks on a planted pipe.
TEST(KzTopLevel, UnusableLockPlacesAreNamedNotTakenForASecondInstance) {
    // Each plant gets the folder that holds the lock files and spoils one place in it before the
    // start.
    struct Case {
        const char* name;
        void (*plant)(const std::string& user);
        const char* text;
    };
    const Case cases[] = {
        {"fifo at the autorun lock",
         [](const std::string& user) {
             // ASSERT_EQ is allowed here because the lambda returns void; a failure leaves the
             // lambda, not the test.
             ASSERT_EQ(mkfifo((user + "/Tvx5AutorunMutex.lock").c_str(), 0644), 0);
         },
         "Tvx5AutorunMutex.lock is not a regular file."},
        {"fifo at the instance lock",
         [](const std::string& user) { ASSERT_EQ(mkfifo((user + "/Tvx5Mutex.lock").c_str(), 0644), 0); },
         "Tvx5Mutex.lock is not a regular file."},
        {"folder at the instance lock",
         [](const std::string& user) { std::filesystem::create_directory(user + "/Tvx5Mutex.lock"); },
         "Tvx5Mutex.lock is not a regular file."},
        {"user root is a file",
         [](const std::string& user) {
             // The folder must go first, since a file cannot be created under a name that a folder
             // holds.
             std::filesystem::remove_all(user);
             std::ofstream(user) << "x";
         },
         "user is not a folder."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KzHeadless host;
        host.WriteConfig();
        // Comes after WriteConfig, so the config is in order and the lock place is the one thing
        // wrong.
        c.plant(host.locks);
        EXPECT_EQ(KzMain(host.platform, KzGameHooks{}, KzStartOptions{}), 1);
        ASSERT_EQ(host.dialogs.ShownBoxes().size(), 1u);
        const std::string& text = host.dialogs.ShownBoxes()[0].text;
        // Searching backwards from position 0 can match only there, so this tests how the text
        // begins. The named path may stand anywhere after it.
        EXPECT_EQ(text.rfind("Thornvale V cannot start: ", 0), 0u) << text;
        EXPECT_NE(text.find(c.text), std::string::npos) << text;
    }
}

// A config entry that is there but no readable one-byte file gives the read
// error with the reason, not "missing".
TEST(KzTopLevel, ConfigThatIsNoPlainFileSaysWhy) {
    struct Case {
        const char* name;
        void (*plant)(const std::string& config);
        const char* reason;
    };
    // The looping link points at itself, so following it never reaches a file.
    const Case cases[] = {
        {"folder", [](const std::string& config) { std::filesystem::create_directory(config); }, "a folder"},
        {"fifo", [](const std::string& config) { ASSERT_EQ(mkfifo(config.c_str(), 0644), 0); },
         "not a regular file"},
        {"link loop", [](const std::string& config) { std::filesystem::create_symlink(config, config); },
         "a symbolic link in a loop"},
        {"huge",
         [](const std::string& config) {
             std::ofstream(config) << "x";
             // 3 << 30 is 3221225472, more than a signed 32-bit number holds, so the constant
             // starts as a 64-bit one. Being sparse, the file takes almost no disk space.
             std::filesystem::resize_file(config, uint64_t{3} << 30); // sparse
         },
         "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KzHeadless host;
        // Stands in for WriteConfig: the planted entry takes the config file's own name.
        c.plant(host.dir / "install/Tvx5.CFG");
        EXPECT_EQ(KzMain(host.platform, KzGameHooks{}, KzStartOptions{}), 1);
        ASSERT_EQ(host.dialogs.ShownBoxes().size(), 1u);
        const std::string& text = host.dialogs.ShownBoxes()[0].text;
        // The line feed is part of the expected start, so the reason follows on a line of its own.
        EXPECT_EQ(text.rfind("Error reading config file.\n", 0), 0u) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    }
}

// Throws from inside the running game, through the room update hook, and checks that KzMain turns
// each error into one box and still takes the managers down.
TEST(KzTopLevel, FatalErrorsAreShownAndEndWithNonZero) {
    struct Case {
        void (*raise)(KzGame&);
        const char* text;
    };
    // The expected texts show how a box is put together: KzFatal's two strings are joined by a
    // line feed, while the room number 17 does not appear at all.
    const Case cases[] = {
        {[](KzGame&) { KzFatal("KzWorldMgr::CreateObject", "type 9"); }, "KzWorldMgr::CreateObject\ntype 9"},
        {[](KzGame&) { throw Kz::MemoryException(); }, "Memory Exception."},
        {[](KzGame&) { throw Kz::BadRoomNumber(17); }, "Bad room number."},
        {[](KzGame&) { throw Kz::ResNotFound("DATA\\000123.PIC"); },
         "Resource not found: DATA\\000123.PIC\nIt is in no resource package and no loose file of the user "
         "folder, "
         "the install folder or a CD."},
    };
    for (const Case& c : cases) {
        KzHeadless host;
        host.WriteConfig();
        KzGameHooks hooks;
        hooks.roomUpdate = c.raise;
        int destroyed = 0;
        // The factory lambdas capture nothing, so they reach the count through a static pointer,
        // which needs no capture. Its initialiser runs just once, so each pass has to set it
        // again.
        static int* counter = nullptr;
        counter = &destroyed;
        hooks.factories[kKzWorldMgr].create = [](KzGame&) {};
        hooks.factories[kKzWorldMgr].destroy = [](KzGame&) { ++*counter; };
        KzStartOptions options;
        // Ends the loop after ten frames should the hook fail to throw, so a failure cannot hang
        // the test.
        options.maxFrames = 10;
        EXPECT_EQ(KzMain(host.platform, hooks, options), 1);
        ASSERT_EQ(host.dialogs.ShownBoxes().size(), 1u);
        EXPECT_EQ(host.dialogs.ShownBoxes()[0].text, c.text);
        EXPECT_EQ(host.dialogs.ShownBoxes()[0].caption, "Thornvale V");
        EXPECT_EQ(destroyed, 1); // the managers still go
        // destroyed goes out of scope with this pass, and the static pointer would outlive it.
        counter = nullptr;
    }
}

TEST(KzTopLevel, DamagedProfileIsReplacedByTheDefaults) {
    KzHeadless host;
    host.WriteConfig();
    std::filesystem::create_directories(host.dir / "user/WDATA");
    std::ofstream(host.dir / "user/WDATA/Tvx5.PRF") << "broken";
    KzGameHooks hooks;
    // The checks run inside a frame because the game belongs to KzMain and cannot be reached after
    // it returns. Setting quit ends the loop, so no frame limit is needed.
    hooks.roomUpdate = [](KzGame& g) {
        // A damaged profile does not count as a first run, although its contents are the defaults.
        EXPECT_EQ(g.firstRun, 0);
        EXPECT_EQ(g.profile.keys[0], 38);
        g.quit = 1;
    };
    EXPECT_EQ(KzMain(host.platform, hooks, KzStartOptions{}), 0);
    // The full size in place of the six bytes of "broken" shows that the defaults were also
    // written back to the disk.
    EXPECT_EQ(std::filesystem::file_size(host.dir / "user/WDATA/Tvx5.PRF"), 192u);
}

} // namespace
