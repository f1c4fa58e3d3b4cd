/*
 * Tests resource lookup against real files: packages and loose files are written to folders, a
 * KzResourceMgr is built over them, and what Load, LoadNamed and Open return or throw is compared
 * with what was written. Sources sets up the folders, Item and WritePackage fill them, and Block
 * owns what a load returns. Order matters: a test that expects a package to be found at once
 * writes it before it constructs the manager. The KzPackageIndex tests start without packages and
 * use scripted dialogs to follow the wait for a CD. The last test reads the sample data set
 * instead of a scratch folder.
 */
#include "game/frame/KzExceptions.h"
#include "game/frame/KzFile.h"
#include "game/frame/KzResourceMgr.h"
#include "game/frame/KzResourceNames.h"
#include "platform/clock/PlatClock.h"
#include "platform/dialogs/PlatDialogs.h"
#include "platform/files/PlatFileSystem.h"
#include "tests/platform/TestFolder.h"
#include "tools/formats/TvxByteWriter.h"
#include "tools/formats/TvxPackageWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

namespace {

// Load returns a raw block that the caller must free. The deleter calls ::operator delete
// directly, because a delete expression on a void pointer is undefined.
struct HeapBlock {
    void operator()(void* block) const { ::operator delete(block); }
};
using Block = std::unique_ptr<void, HeapBlock>;

// Takes its length from the size Load reported, so the resource bytes need no terminating zero.
std::string Text(const Block& block, int32_t size) {
    return std::string(static_cast<const char*>(block.get()), size);
}

TvxResourceItem Item(int type, int32_t number, const std::string& bytes, const std::string& name = "") {
    return TvxResourceItem{type, number, name, std::vector<uint8_t>(bytes.begin(), bytes.end())};
}

// An ASSERT_ macro returns only from the function it stands in. After a failure here the calling
// test runs on, with the failure recorded.
void WritePackage(const std::string& path, std::vector<TvxResourceItem> items) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(TvxWritePackage(std::move(items), bytes, error)) << error;
    ASSERT_TRUE(TvxWriteFile(path, bytes));
}

void WriteText(const std::string& path, const std::string& text) {
    ASSERT_TRUE(TvxWriteFile(path, std::vector<uint8_t>(text.begin(), text.end())));
}

// An install folder, a user folder and the two CD volumes in a scratch folder.
class Sources {
public:
    // The CD volumes are plain folders, so a test puts a disc in or takes it out by creating or
    // removing files below them.
    Sources() {
        files.SetInstallRoot(scratch / "install");
        files.SetUserRoot(scratch / "user");
        files.SetVolume(KzPackageIndex::kInstallVolume, scratch / "install-cd");
        files.SetVolume(KzPackageIndex::kGameVolume, scratch / "game-cd");
    }
    std::string Install(const std::string& path) const { return scratch / ("install/" + path); }
    std::string InstallCd(const std::string& path) const { return scratch / ("install-cd/" + path); }
    std::string GameCd(const std::string& path) const { return scratch / ("game-cd/" + path); }

    ScratchFolder scratch;
    PlatFileSystem files;
};

TEST(KzResourceMgr, LoadsFromAPackageWithItsSize) {
    Sources s;
    WritePackage(s.Install("DATA/MAIN.SPK"), {Item(7, 160, "interface texts"), Item(4, 9000, "map")});
    KzResourceMgr mgr(s.files, nullptr, nullptr);
    int32_t size = -1;
    Block block(mgr.Load(7, 160, &size));
    EXPECT_EQ(Text(block, size), "interface texts");
    // The size argument may be left out. The length is then unknown to the caller, so just the
    // three bytes that were written are compared.
    Block map(mgr.Load(4, 9000));
    EXPECT_EQ(std::memcmp(map.get(), "map", 3), 0);
}

TEST(KzResourceMgr, SearchOrderIsDiskThenInstallCdThenGameCd) {
    // Each source holds the resource in a package and as a loose file, with
    // contents that name where they lie; one place after the other is taken away.
    Sources s;
    // Listed in the order the search has to reach them, and the index of a place is also the index
    // of its text in names. The last path is in lower case, so finding it calls for a lookup that
    // ignores case.
    const std::string places[] = {s.Install("DATA/A.SPK"),   s.Install("DATA/MSG/000005.MSG"),
                                  s.InstallCd("DATA/A.SPK"), s.InstallCd("DATA/MSG/000005.MSG"),
                                  s.GameCd("DATA/A.SPK"),    s.GameCd("DATA/msg/000005.msg")};
    const char* names[] = {"disk package",     "disk loose",      "install cd package",
                           "install cd loose", "game cd package", "game cd loose"};
    for (int i = 0; i < 6; ++i) {
        if (places[i].ends_with(".SPK")) {
            // The second item makes the lookup pick by number inside the package, not just take
            // the first entry of type 7.
            WritePackage(places[i], {Item(7, 5, names[i]), Item(7, 6, "other")});
        } else {
            WriteText(places[i], names[i]);
        }
    }
    for (int i = 0; i < 6; ++i) {
        // A new manager per round sees the files as they are now. In round 0 all six places exist
        // and "disk package" must win; its file is then removed, so round 1 has to fall back to
        // "disk loose", and so on down to the game CD.
        KzResourceMgr mgr(s.files, nullptr, nullptr);
        int32_t size = 0;
        Block block(mgr.Load(7, 5, &size));
        EXPECT_EQ(Text(block, size), names[i]);
        std::filesystem::remove(places[i]);
    }
    KzResourceMgr mgr(s.files, nullptr, nullptr);
    EXPECT_THROW(mgr.Load(7, 5), Kz::ResNotFound);
}

TEST(KzResourceMgr, PackagesOfOneSourceAreSearchedInNameOrder) {
    Sources s;
    WritePackage(s.Install("DATA/B.SPK"), {Item(2, 1, "from b")});
    // In ASCII 'B' is 66 and 'a' is 97, so plain byte order would search B.SPK first, and so would
    // the order of creation. Expecting "from a" therefore requires a name order that ignores case.
    WritePackage(s.Install("DATA/a.spk"), {Item(2, 1, "from a")});
    KzResourceMgr mgr(s.files, nullptr, nullptr);
    int32_t size = 0;
    Block block(mgr.Load(2, 1, &size));
    EXPECT_EQ(Text(block, size), "from a");
    EXPECT_EQ(mgr.Packages().PackageCount(), 2);
}

TEST(KzResourceMgr, MissingResourceNamesItsPath) {
    Sources s;
    KzResourceMgr mgr(s.files, nullptr, nullptr);
    struct Case {
        int type;
        int32_t number;
        const char* path;
    };
    // The type picks both folder and extension, and the number is padded to six digits, so 9000
    // becomes 009000. 60300 is above 32767 and would turn negative in a signed 16-bit number.
    const Case cases[] = {{4, 9000, "DATA\\PIC\\009000.PIC"},
                          {7, 0, "DATA\\MSG\\000000.MSG"},
                          {16, 60300, "DATA\\SND\\060300.SND"},
                          {0, 12, "DATA\\MDL\\000012.MDL"}};
    for (const Case& c : cases) {
        try {
            mgr.Load(c.type, c.number);
            // Reached only if Load returns instead of throwing; without it a missing exception
            // would pass unnoticed.
            ADD_FAILURE() << c.path;
        } catch (const Kz::ResNotFound& e) {
            EXPECT_STREQ(e.Path(), c.path);
        }
    }
    try {
        mgr.LoadNamed(15, "S0000D01.001", nullptr);
        ADD_FAILURE();
    } catch (const Kz::ResNotFound& e) {
        EXPECT_STREQ(e.Path(), "DATA\\LIP\\s0000d01.001");
    }
    // A negative number and a name that climbs out of the folder must end in the same exception as
    // a resource that is simply absent.
    EXPECT_THROW(mgr.Load(4, -1), Kz::ResNotFound);
    EXPECT_THROW(mgr.LoadNamed(15, "../../etc/pa", nullptr), Kz::ResNotFound);
    // Open answers a missing resource with null where Load throws, so its callers have to test the
    // pointer.
    EXPECT_EQ(mgr.Open(4, 9000), nullptr);
}

TEST(KzResourceMgr, LoadNamedLowerCasesTheName) {
    Sources s;
    WriteText(s.Install("DATA/LIP/s0000d01.001"), "track");
    // Here the resource is found by its name inside a package, while the track above is a loose
    // file. Both are stored in lower case and requested in upper case.
    WritePackage(s.GameCd("DATA/SPEECH.SPK"), {Item(14, 0, "speech", "a0000d01.001")});
    KzResourceMgr mgr(s.files, nullptr, nullptr);
    int32_t size = 0;
    Block track(mgr.LoadNamed(15, "S0000D01.001", &size));
    EXPECT_EQ(Text(track, size), "track");
    Block speech(mgr.LoadNamed(14, "A0000D01.001", &size));
    EXPECT_EQ(Text(speech, size), "speech");
}

TEST(KzResourceMgr, OpenGivesAWindowIntoThePackage) {
    Sources s;
    WritePackage(s.Install("DATA/MAIN.SPK"), {Item(4, 1, "first"), Item(4, 2, "second picture")});
    KzResourceMgr mgr(s.files, nullptr, nullptr);
    std::unique_ptr<KzFile> file(mgr.Open(4, 2));
    ASSERT_NE(file, nullptr);
    // "second picture" has 14 characters. Positions count from the start of the resource, not of
    // the package: seeking to the end gives 14, and 15 is refused with -1. Read returns 0 on
    // success.
    EXPECT_EQ(file->Length(), 14);
    char head[6] = {};
    EXPECT_EQ(file->Read(6, head), 0);
    EXPECT_EQ(std::string(head, 6), "second");
    EXPECT_EQ(file->Seek(0, 2), 14);
    EXPECT_NE(file->Read(1, head), 0); // the window ends with the resource
    EXPECT_EQ(file->Seek(15, 0), -1);
}

TEST(KzResourceMgr, TruncatedAndGarbagePackagesAreRejected) {
    Sources s;
    std::vector<uint8_t> good;
    std::string error;
    ASSERT_TRUE(TvxWritePackage({Item(7, 1, "one"), Item(7, 2, "two")}, good, error));
    std::vector<std::vector<uint8_t>> bad;
    // Takes prefixes of 0, 3, 6 and so on bytes, so the cuts are spread over the whole package.
    for (size_t size = 0; size < good.size(); size += 3) {
        bad.emplace_back(good.begin(), good.begin() + size);
    }
    // The fixed seed gives the same damaged packages on each run, so a failure can be repeated.
    std::mt19937 random(3);
    for (int i = 0; i < 20; ++i) {
        std::vector<uint8_t> junk = good;
        // 1 + random() % 255 lies between 1 and 255, so the XOR is never with zero and does change
        // the byte it hits. The next line strikes again at an offset from 4 to 43.
        junk[random() % junk.size()] ^= static_cast<uint8_t>(1 + random() % 255);
        junk[4 + random() % 40] ^= static_cast<uint8_t>(1 + random() % 255);
        bad.push_back(junk);
    }
    for (const auto& bytes : bad) {
        ASSERT_TRUE(TvxWriteFile(s.Install("DATA/BAD.SPK"), bytes));
        try {
            // The manager is built inside the try block, so a package refused during construction
            // is caught just like one refused by Load.
            KzResourceMgr mgr(s.files, nullptr, nullptr);
            // A flip inside the resource bytes leaves a valid package.
            int32_t size = 0;
            Block block(mgr.Load(7, 1, &size));
            EXPECT_EQ(size, 3);
        } catch (const Kz::Fatal& e) {
            EXPECT_STREQ(e.Message(), "Damaged resource package");
            EXPECT_NE(std::string(e.Detail()).find("BAD.SPK"), std::string::npos);
        }
    }
}

TEST(KzResourceMgr, ModelDataCallbacksLoadModelsAndAnimations) {
    Sources s;
    WritePackage(s.Install("DATA/MODELS.SPK"), {Item(0, 7, "MODL body"), Item(1, 7, "ANIM walk")});
    KzResourceMgr mgr(s.files, nullptr, nullptr);
    // The callbacks take no manager argument and reach it through this global. It has to be set
    // before the first call and cleared before mgr goes out of scope.
    gKzResourceMgr = &mgr;
    void* model = LoadModelData(0x4D4F444C, 7);
    void* animation = LoadModelData(0x414E494D, 7);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(std::memcmp(model, "MODL body", 9), 0);
    EXPECT_EQ(std::memcmp(animation, "ANIM walk", 9), 0);
    FreeModelData(model);
    FreeModelData(animation);
    // A tag other than the two above gives null, whereas a known tag with a missing number throws.
    EXPECT_EQ(LoadModelData(0x54455854, 7), nullptr);
    EXPECT_THROW(LoadModelData(0x4D4F444C, 8), Kz::ResNotFound);
    gKzResourceMgr = nullptr;
}

// Dialogs that put the Game CD in when asked for it, answering Retry.
class InsertingDialogs : public PlatScriptedDialogs {
public:
    InsertingDialogs(Sources& s, PlatManualClock& clock) : s(s), clock(clock) {}
    // The base call records the box for ShownBoxes, and its scripted answer is dropped. The
    // package is written before Retry is returned, so the next look at the CD can find it.
    int MessageBox(const std::string& text, const std::string& caption, PlatButtons buttons) override {
        PlatScriptedDialogs::MessageBox(text, caption, buttons);
        const uint32_t now = clock.Ticks();
        WritePackage(s.GameCd("DATA/GAME.SPK"), {Item(7, 0, "texts")});
        askedAt.push_back(now);
        return kPlatChoiceRetry;
    }
    // Held by reference, so the Sources and the clock must outlive the dialogs.
    Sources& s;
    PlatManualClock& clock;
    std::vector<uint32_t> askedAt;
};

TEST(KzPackageIndex, WaitForPackagesAsksForTheGameCdUntilCancelled) {
    Sources s;
    PlatScriptedDialogs dialogs;
    PlatManualClock clock(1000);
    // Two Retry answers and a Cancel make three boxes but two waits. The clock therefore goes from
    // 1000 to 1000 plus two intervals, which shows that Cancel ends the wait without a further
    // delay.
    dialogs.QueueAnswer(kPlatChoiceRetry);
    dialogs.QueueAnswer(kPlatChoiceRetry);
    dialogs.QueueAnswer(kPlatChoiceCancel);
    KzResourceMgr mgr(s.files, &dialogs, &clock);
    EXPECT_EQ(mgr.Packages().WaitForPackages(), 0);
    ASSERT_EQ(dialogs.ShownBoxes().size(), 3u);
    EXPECT_EQ(dialogs.ShownBoxes()[0].text, "Please insert the Thornvale V Game CD.");
    EXPECT_EQ(dialogs.ShownBoxes()[0].buttons, PlatButtons::RetryCancel);
    EXPECT_EQ(clock.Ticks(), 1000u + 2 * KzPackageIndex::kAskIntervalMs);
}

TEST(KzPackageIndex, WaitForPackagesAsksForTheInstallCdWhenTheGameCdIsIn) {
    Sources s;
    // A DATA folder without a package is enough for the Game CD to count as inserted, so the
    // request turns to the Install CD.
    std::filesystem::create_directories(s.GameCd("DATA"));
    PlatScriptedDialogs dialogs;
    KzResourceMgr mgr(s.files, &dialogs, nullptr);
    EXPECT_EQ(mgr.Packages().WaitForPackages(), 0); // no answer queued: Cancel
    ASSERT_EQ(dialogs.ShownBoxes().size(), 1u);
    EXPECT_EQ(dialogs.ShownBoxes()[0].text, "Please insert the Thornvale V Install CD.");
}

TEST(KzPackageIndex, WaitForPackagesReturnsOnceTheCdIsIn) {
    Sources s;
    PlatManualClock clock;
    InsertingDialogs dialogs(s, clock);
    KzResourceMgr mgr(s.files, &dialogs, &clock);
    EXPECT_EQ(mgr.Packages().WaitForPackages(), 1);
    EXPECT_EQ(dialogs.askedAt.size(), 1u);
    int32_t size = 0;
    // This manager was built before the package existed, so the load works only if the wait took
    // the new package into its index.
    Block block(mgr.Load(7, 0, &size));
    EXPECT_EQ(Text(block, size), "texts");

    PlatScriptedDialogs none;
    // With the package in place from the start, the wait returns 1 without showing a box.
    KzResourceMgr ready(s.files, &none, &clock);
    EXPECT_EQ(ready.Packages().WaitForPackages(), 1);
    EXPECT_TRUE(none.ShownBoxes().empty());
}

TEST(KzResourceMgr, SampleDataSetHasEveryResourceInThePackageAndAsLooseFiles) {
    PlatFileSystem files;
    files.SetInstallRoot(TVX_SAMPLE_DATA_DIR);
    KzResourceMgr mgr(files, nullptr, nullptr);
    ASSERT_EQ(mgr.Packages().PackageCount(), 1);
    for (const auto& [type, number] :
         std::vector<std::pair<int, int>>{{7, 0}, {7, 101}, {7, 160}, {17, 0}, {17, 7}}) {
        // Find has to report the package copy even though a loose copy exists. The loose bytes are
        // then read separately and compared with what Load gives.
        KzResourceLocation where;
        ASSERT_TRUE(mgr.Packages().Find(type, number, nullptr, where)) << type << " " << number;
        EXPECT_TRUE(where.inPackage);
        const std::string loose = files.FindForRead(KzResourceLoosePath(type, number));
        ASSERT_FALSE(loose.empty());
        std::vector<uint8_t> looseBytes;
        ASSERT_TRUE(TvxReadFile(loose, looseBytes));
        int32_t size = 0;
        Block block(mgr.Load(type, number, &size));
        ASSERT_EQ(static_cast<size_t>(size), looseBytes.size());
        EXPECT_EQ(std::memcmp(block.get(), looseBytes.data(), looseBytes.size()), 0);
    }
    int32_t size = 0;
    Block track(mgr.LoadNamed(kKzResLipSync, "S0000D01.001", &size));
    // 24 bytes are twelve 16-bit values, so index 11 is the last one. Asserting the size first
    // keeps that read inside the block.
    ASSERT_EQ(size, 24);
    EXPECT_EQ(static_cast<const int16_t*>(track.get())[11], -1);
}

} // namespace
