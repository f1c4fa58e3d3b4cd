/*
 * Saves and loads a small running game through KzSaveGame and checks that a file either restores
 * it exactly or is refused with nothing changed. The SavedGame fixture registers providers for the
 * state block, the slots and the world; Play alters all three by round number, and Snapshot
 * encodes them in memory so that two moments can be compared byte by byte. Tests save, play on and
 * load, then look at the reset count: one after a good load, zero after a refused one. Others
 * damage files, rearrange sections, make reads and writes fail, or plant links.
 */
#include "game/frame/KzFile.h"
#include "game/frame/KzSaveGame.h"
#include "game/frame/KzSectionFile.h"
#include "game/world/Kz2DObject.h"
#include "game/world/KzItemObject.h"
#include "game/world/KzStateObject.h"
#include "game/world/KzWorldMgr.h"
#include "game/world/KzWorldSave.h"

#include "platform/fdio/PlatFd.h"
#include "platform/files/PlatFile.h"
#include "platform/files/PlatFileSystem.h"
#include "tests/platform/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

namespace {

// A running game as far as saved games reach: its state block, state slots
// and world, with the providers of each and a reset that counts its calls.
class SavedGame : public ::testing::Test {
protected:
    void SetUp() override {
        PlatFileSystem::Current().SetUserRoot(folder / "user");
        std::filesystem::create_directories(folder / "user");
        // The provider gets the address of the pointer, not of the block itself, so stateHolder
        // has to live as long as save uses it.
        save.AddProvider(KzGameStateProvider(&stateHolder));
        save.AddProvider(KzStateSlotsProvider(&slots));
        save.AddProvider(KzWorldSaveProvider(&world));
        // The callback is a plain function without captures, so the fixture travels as the void
        // pointer and is cast back inside.
        save.SetReset([](void* self) { ++static_cast<SavedGame*>(self)->resets; }, this);
        Play(1);
    }

    // Changes the game in a way every part of the file notices.
    void Play(int32_t round) {
        // Reset comes first because it would wipe the flag and other values set below. Round 1
        // then gives day 4 and flag 11.
        state.Reset(35);
        state.SetFlag(10 + round, true);
        state.day = 3 + round;
        state.timeOfDay = 1000.5 * round;
        state.kept1532 = 0x11223344;
        slots.Reserve(101, 4);
        slots.Entry(101, 2)->chosen = round;
        slots.Reserve(997, 1);
        slots.Entry(997, 0)->available = -round;
        // The object number depends on the round, so items of different rounds stand side by side:
        // round 1 makes object 101 with quantity 7, round 2 object 102 with quantity 14.
        world.CreateItem(250, 100 + round, 101191, 2, 7 * round, 0);
        world.AddObject(780, new KzStateObject(524, round), 0);
    }

    std::vector<uint8_t> FileBytes(const std::string& dosPath) const {
        std::vector<uint8_t> bytes;
        PlatReadWholeFile(PlatFileSystem::Current().FindForRead(dosPath), bytes);
        return bytes;
    }
    // Writes the bytes as they are, without KzSaveGame, so a test can plant a broken file.
    void WriteBytes(const std::string& dosPath, const std::vector<uint8_t>& bytes) const {
        ASSERT_TRUE(PlatWriteFileAtomically(PlatFileSystem::Current().PathForWrite(dosPath), bytes.data(),
                                            static_cast<int64_t>(bytes.size())));
    }
    // What the running game holds, as one saved image.
    std::vector<uint8_t> Snapshot() {
        // Encodes with the same section set that save uses, and touches neither the disk nor the
        // reset count. Equal snapshots mean that state, slots and world are all unchanged.
        KzSaveImage image;
        image.state = state;
        image.slots = slots;
        KzByteWriter out;
        world.Save(out);
        image.world = out.Data();
        return KzSaveGame::Encode(image, save.Sections());
    }

    ScratchFolder folder;
    GameStateBlock state{};
    GameStateBlock* stateHolder = &state;
    KzStateSlots slots;
    KzWorldMgr world;
    // Declared after the state, slots and world that its providers point to, so it is destroyed
    // before them.
    KzSaveGame save;
    int resets = 0;
};

} // namespace

TEST_F(SavedGame, SaveLoadSaveGivesTheSameBytes) {
    const std::string path = KzSaveGame::SavePath("First");
    EXPECT_EQ(path, "Saved Games\\First.SAV");
    ASSERT_EQ(save.SaveTo(path), 0) << save.LastError();
    const std::vector<uint8_t> first = FileBytes(path);
    // The state block alone takes 1536 bytes, so a file that is no longer than that could not hold
    // the header and the other sections as well.
    ASSERT_GT(first.size(), 1536u);
    EXPECT_EQ(std::memcmp(first.data(), "KZ5P1.000 ", 10), 0);

    const GameStateBlock saved = state;
    // Moves the game away from what was saved; otherwise a load that did nothing would pass the
    // checks below.
    Play(2);
    ASSERT_EQ(save.LoadFrom(path), 0) << save.LastError();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(std::memcmp(&state, &saved, sizeof state), 0);
    EXPECT_EQ(slots.Entry(101, 2)->chosen, 1);
    // Round 2 had added item 102. A count of 2 shows that the load replaced the world instead of
    // merging into it.
    EXPECT_EQ(world.CountObjects(), 2);
    EXPECT_EQ(static_cast<KzItemObject*>(world.FindObject(250, 101))->quantity, 7);

    ASSERT_EQ(save.SaveTo(KzSaveGame::SavePath("Second")), 0);
    // Equal bytes also mean that nothing in the file depends on its name or on the time of saving.
    EXPECT_EQ(FileBytes(KzSaveGame::SavePath("Second")), first);
}

TEST_F(SavedGame, GameStateBlockTravelsByteForByte) {
    KzSaveImage image;
    auto* bytes = reinterpret_cast<uint8_t*>(&image.state);
    for (size_t i = 0; i < sizeof image.state; ++i) {
        // 7 is odd, so the pattern runs through all 256 byte values before it repeats, and a
        // shifted, swapped or dropped byte is noticed. Padding bytes are covered too.
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    const std::vector<uint8_t> file = KzSaveGame::Encode(image);
    KzSaveImage back;
    std::string error;
    ASSERT_TRUE(KzSaveGame::Decode(file.data(), file.size(), back, error)) << error;
    EXPECT_EQ(std::memcmp(&back.state, &image.state, sizeof image.state), 0);
}

TEST_F(SavedGame, EveryPartOfTheImageComesBack) {
    KzSaveImage image;
    image.heroStats.assign(KzSaveImage::kHeroStatsSize, 0x42);
    image.roomState = {1, 2, 3};
    image.overland = {9, 8};
    image.inventory.entries = {{101191, 40, 0, 0}, {101150, 1, 16, 1}};
    image.inventory.quick[3] = 101150;
    image.inventory.equipped[4] = 101191;
    // 1.5, -2.0 and 0.25 are exact in binary, so the position can be compared for equality.
    image.place = {735, 2, {1.5, -2.0, 0.25}, 3.0, 7, 1};
    const std::vector<uint8_t> file = KzSaveGame::Encode(image);
    KzSaveImage back;
    std::string error;
    ASSERT_TRUE(KzSaveGame::Decode(file.data(), file.size(), back, error)) << error;
    EXPECT_EQ(back.heroStats, image.heroStats);
    EXPECT_EQ(back.roomState, image.roomState);
    EXPECT_EQ(back.overland, image.overland);
    EXPECT_EQ(back.inventory.entries, image.inventory.entries);
    EXPECT_EQ(back.inventory.quick[3], 101150);
    EXPECT_EQ(back.inventory.equipped[4], 101191);
    EXPECT_EQ(back.place.room, 735);
    EXPECT_EQ(back.place.heroPosition, (KzVector{1.5, -2.0, 0.25}));
    EXPECT_EQ(back.place.onOverlandMap, 1);
}

TEST_F(SavedGame, HeroPoseThatIsNotFiniteIsRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // One number is bad in each pose, so each coordinate and the value after them must be checked
    // on its own.
    const KzSavedPlace poses[] = {
        {735, 2, {nan, 0.0, 0.0}, 0.0, 7, 0},
        {735, 2, {0.0, -inf, 0.0}, 0.0, 7, 0},
        {735, 2, {0.0, 0.0, inf}, 0.0, 7, 0},
        {735, 2, {0.0, 0.0, 0.0}, nan, 7, 0},
    };
    for (const KzSavedPlace& pose : poses) {
        KzSaveImage image;
        image.heroStats.assign(KzSaveImage::kHeroStatsSize, 0);
        image.place = pose;
        // Encode writes the bad number without complaint; the refusal has to come from Decode, and
        // the error text shows that it came for this reason.
        const std::vector<uint8_t> file = KzSaveGame::Encode(image);
        KzSaveImage back;
        std::string error;
        EXPECT_FALSE(KzSaveGame::Decode(file.data(), file.size(), back, error));
        EXPECT_NE(error.find("not a finite number"), std::string::npos) << error;
    }
}

TEST_F(SavedGame, DamagedFilesAreRefusedAndTheGameStaysAsItWas) {
    const std::string path = KzSaveGame::SavePath("Good");
    ASSERT_EQ(save.SaveTo(path), 0);
    const std::vector<uint8_t> good = FileBytes(path);
    Play(2);
    // Taken after round 2, while the damaged files derive from round 1, so even a partly applied
    // file would change the snapshot.
    const std::vector<uint8_t> before = Snapshot();

    std::vector<std::vector<uint8_t>> damaged;
    // The sections begin at byte 18: a cut at 17 leaves the header one byte short, and a cut at 18
    // leaves a whole header with nothing behind it.
    for (const size_t cut :
         {size_t{0}, size_t{3}, size_t{9}, size_t{17}, size_t{18}, good.size() / 2, good.size() - 1}) {
        damaged.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    }
    std::vector<uint8_t> longer = good;
    // Extra zeros at the end must be refused too, although the original bytes before them are
    // intact.
    longer.resize(good.size() + 100, 0);
    damaged.push_back(longer);
    for (size_t at = 0; at < good.size(); at += 37) {
        std::vector<uint8_t> flipped = good;
        // The bit moves along with the offset, for example bit 37 % 8 = 5 at byte 37, so the flips
        // do not all hit the same bit position.
        flipped[at] ^= static_cast<uint8_t>(1u << (at % 8));
        damaged.push_back(flipped);
    }
    std::vector<uint8_t> garbage(good.size());
    for (size_t i = 0; i < garbage.size(); ++i) {
        garbage[i] = static_cast<uint8_t>(i * 131 + 17);
    }
    damaged.push_back(garbage);

    const std::string bad = KzSaveGame::SavePath("Bad");
    for (const auto& bytes : damaged) {
        WriteBytes(bad, bytes);
        EXPECT_NE(save.LoadFrom(bad), 0) << bytes.size();
        EXPECT_FALSE(save.LastError().empty());
    }
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(SavedGame, SectionThatDoesNotFitItsOwnerIsRefused) {
    // A well-framed file whose world lists name an object type nobody makes.
    KzSaveImage image;
    KzByteWriter lists;
    lists.I32(1000);
    lists.U32(1);
    lists.I32(250);
    lists.U32(1);
    lists.I32(kKzCharacterType);
    lists.I32(5);
    lists.U32(0);
    image.world = lists.Data();
    // The list bytes are framed without a look at their meaning, so the refusal must come from the
    // world's own reader, and before the reset.
    const std::vector<uint8_t> file = KzSaveGame::Encode(image, save.Sections());
    WriteBytes(KzSaveGame::SavePath("Odd"), file);
    const std::vector<uint8_t> before = Snapshot();
    EXPECT_NE(save.LoadFrom(KzSaveGame::SavePath("Odd")), 0);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(SavedGame, FileHoldsExactlyTheSectionsOfTheProviders) {
    // Sections form a bit mask, one bit for each tag, so sets can be joined with | and reduced
    // with & ~.
    const uint32_t ours = save.Sections();
    EXPECT_EQ(ours,
              KzSaveGame::SectionOf("GSTB") | KzSaveGame::SectionOf("SLOT") | KzSaveGame::SectionOf("WRLD"));
    ASSERT_EQ(save.SaveTo(KzSaveGame::SavePath("Ours")), 0);
    KzSaveImage image;
    std::string error;
    uint32_t found = 0;
    const std::vector<uint8_t> file = FileBytes(KzSaveGame::SavePath("Ours"));
    // The optional last argument receives the mask of the sections found in the file.
    ASSERT_TRUE(KzSaveGame::Decode(file.data(), file.size(), image, error, &found)) << error;
    EXPECT_EQ(found, ours);

    // A section nobody in this game reads, or one it lacks, refuses the file.
    const struct {
        uint32_t sections;
        const char* why;
    } cases[] = {
        {ours | KzSaveGame::SectionOf("INVT"), "section INVT has no reader in this game"},
        {KzSaveGame::AllSections(), "section HERO has no reader in this game"},
        {ours & ~KzSaveGame::SectionOf("SLOT"), "section SLOT missing"},
        {0, "section GSTB missing"},
    };
    const std::vector<uint8_t> before = Snapshot();
    for (const auto& c : cases) {
        // The image was decoded from a good save, so the section mask is the only thing wrong with
        // the file.
        WriteBytes(KzSaveGame::SavePath("Odd"), KzSaveGame::Encode(image, c.sections));
        // The load must fail in both directions: a section without a reader would be lost, and a
        // missing one would leave part of the game from before the load.
        EXPECT_NE(save.LoadFrom(KzSaveGame::SavePath("Odd")), 0) << c.why;
        EXPECT_NE(save.LastError().find(c.why), std::string::npos) << save.LastError();
    }
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(Snapshot(), before);

    // A provider names one section, and each section has one provider.
    KzSaveProvider stray;
    stray.tag = "XYZW";
    // Neither refusal may leave a trace: the section mask is the same afterwards.
    EXPECT_FALSE(save.AddProvider(stray));
    EXPECT_FALSE(save.AddProvider(KzGameStateProvider(&stateHolder)));
    EXPECT_EQ(save.Sections(), ours);
}

TEST(KzSaveGameSections, UnknownTwiceOrOutOfOrderSectionsAreRefused) {
    KzSaveImage image;
    const std::vector<uint8_t> good = KzSaveGame::Encode(image, KzSaveGame::SectionOf("GSTB"));
    // The body is one section: its tag, its length and 1536 bytes.
    std::vector<uint8_t> body(good.begin() + 18, good.end());
    // Puts a newly made header before the sections, so that Decode gets past the framing and has
    // to judge the sections themselves.
    auto frame = [](const std::vector<uint8_t>& sections) {
        KzByteWriter part;
        part.Bytes(sections.data(), sections.size());
        return KzFrameSections(part);
    };
    std::vector<uint8_t> twice = body;
    twice.insert(twice.end(), body.begin(), body.end());
    std::vector<uint8_t> unknown = body;
    // Overwrites only the four tag bytes; the length and content behind them stay valid.
    std::copy_n("ABCD", 4, unknown.begin());
    const std::vector<uint8_t> hero = KzSaveGame::Encode(image, KzSaveGame::SectionOf("HERO"));
    // HERO belongs after GSTB, so with HERO in front it is GSTB that gets reported. One message
    // covers both a repeated and a misplaced section.
    std::vector<uint8_t> backwards(hero.begin() + 18, hero.end());
    backwards.insert(backwards.end(), body.begin(), body.end());
    const struct {
        std::vector<uint8_t> sections;
        const char* why;
    } cases[] = {
        {twice, "section GSTB out of order or twice"},
        {unknown, "section ABCD is unknown"},
        {backwards, "section GSTB out of order or twice"},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> file = frame(c.sections);
        KzSaveImage back;
        std::string error;
        EXPECT_FALSE(KzSaveGame::Decode(file.data(), file.size(), back, error)) << c.why;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}

// The files in the folder of a saved game, by name.
std::vector<std::string> iFolderEntries(const std::string& host) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(host).parent_path())) {
        names.push_back(entry.path().filename().string());
    }
    // A directory iterator gives its entries in no fixed order, so they are sorted to be
    // comparable.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(SavedGame, InterruptedSaveLeavesThePreviousOne) {
    const std::string path = KzSaveGame::SavePath("Slot");
    ASSERT_EQ(save.SaveTo(path), 0);
    const std::vector<uint8_t> previous = FileBytes(path);

    // A save of a later state stops after half its bytes: what it leaves is
    // a temporary file beside the save.
    Play(2);
    const std::vector<uint8_t> next = Snapshot();
    const std::string host = PlatFileSystem::Current().FindForRead(path);
    const std::string leftover = host + ".1-0-00000000.tmp";
    {
        // The inner scope closes the stream, so the half file is on disk before the checks below.
        std::ofstream partial(leftover, std::ios::binary);
        partial.write(reinterpret_cast<const char*>(next.data()),
                      static_cast<std::streamsize>(next.size() / 2));
    }
    EXPECT_EQ(FileBytes(path), previous);
    ASSERT_EQ(save.LoadFrom(path), 0) << save.LastError();
    // Round 1 set the day to 3 + 1 = 4. Finding it again shows that the load took the old save and
    // not the leftover.
    EXPECT_EQ(state.day, 4);

    // The next save goes through beside the leftover, which it never opens.
    Play(3);
    ASSERT_EQ(save.SaveTo(path), 0);
    EXPECT_NE(FileBytes(path), previous);
    EXPECT_EQ(std::filesystem::file_size(leftover), next.size() / 2);
    // The two entries are the save and the leftover, so the new save has left no temporary file of
    // its own.
    EXPECT_EQ(iFolderEntries(host).size(), 2u);
}

// Every write of a save fails in turn, once or for good, outright or after
// half its bytes (a full disk): the save reports the failure, the old file
// stays byte for byte, and no temporary file is left.
TEST_F(SavedGame, EveryFailedWriteKeepsTheOldFile) {
    const std::string path = KzSaveGame::SavePath("Kept");
    ASSERT_EQ(save.SaveTo(path), 0);
    const std::string host = PlatFileSystem::Current().FindForRead(path);
    int failures = 0;
    for (const PlatFaultMode mode : {PlatFaultMode::Transient, PlatFaultMode::Persistent}) {
        for (const bool shortWrite : {false, true}) {
            // There is no upper limit because the number of writes is not known here. nth rises
            // until the fault is no longer reached, and the break below ends the loop.
            for (int64_t nth = 0;; ++nth) {
                SCOPED_TRACE(testing::Message() << "write " << nth << (shortWrite ? " short" : ""));
                // Read again in each round, since the last save of the preceding sweep went
                // through and replaced the file.
                const std::vector<uint8_t> previous = FileBytes(path);
                // Changes the game before each save, so a file that was wrongly replaced would
                // differ from the previous bytes.
                Play(static_cast<int32_t>(nth) + 2);
                PlatFd_InjectFault(PlatIoKind::Write, nth, mode, shortWrite);
                const int32_t result = save.SaveTo(path);
                // A false result means the save finished without reaching write nth, so it must
                // have succeeded. The call also removes the fault before the files are read.
                if (!PlatFd_ClearFault()) {
                    EXPECT_EQ(result, 0); // every write of the save has failed once
                    break;
                }
                ++failures;
                EXPECT_NE(result, 0);
                EXPECT_EQ(FileBytes(path), previous);
                EXPECT_EQ(iFolderEntries(host), std::vector<std::string>{"Kept.SAV"});
            }
        }
    }
    // Two modes times two kinds of failure make four sweeps, and on average each must have hit at
    // least one write.
    EXPECT_GE(failures, 4);
}

// Every read of a load fails in turn, once or for good: the load is refused
// and the running game is left as it was (no reset, nothing applied).
TEST_F(SavedGame, EveryFailedReadLeavesTheGameAsItWas) {
    const std::string path = KzSaveGame::SavePath("Read");
    ASSERT_EQ(save.SaveTo(path), 0);
    // The file holds round 1, so the running game has to differ from it for an early change to be
    // noticed.
    Play(5);
    int sweeps = 0;
    for (const PlatFaultMode mode : {PlatFaultMode::Transient, PlatFaultMode::Persistent}) {
        for (const bool shortRead : {false, true}) {
            // Taken anew for each sweep, because the sweep before ended in a successful load that
            // changed the game.
            const std::vector<uint8_t> running = Snapshot();
            resets = 0;
            for (int64_t nth = 0;; ++nth) {
                SCOPED_TRACE(testing::Message() << "read " << nth << (shortRead ? " short" : ""));
                PlatFd_InjectFault(PlatIoKind::Read, nth, mode, shortRead);
                const int32_t result = save.LoadFrom(path);
                if (!PlatFd_ClearFault()) {
                    EXPECT_EQ(result, 0) << save.LastError();
                    EXPECT_EQ(resets, 1);
                    // A load that succeeded at nth 0 would mean that no read had been made to
                    // fail.
                    EXPECT_GT(nth, 0);
                    ++sweeps;
                    break;
                }
                EXPECT_NE(result, 0);
                EXPECT_EQ(resets, 0);
                EXPECT_EQ(Snapshot(), running);
            }
        }
    }
    EXPECT_EQ(sweeps, 4);
}

// Links planted where a save's temporary file might go (or at the save
// itself) are never written through: the save stays inside the user root.
TEST_F(SavedGame, PlantedLinksAreNotFollowed) {
    const std::string path = KzSaveGame::SavePath("Slot");
    ASSERT_EQ(save.SaveTo(path), 0);
    const std::string host = PlatFileSystem::Current().FindForRead(path);
    const std::string outside = folder / "outside.bin";
    std::ofstream(outside) << "precious";
    // The first link sits at a likely temporary name, the second one below at the save itself.
    std::filesystem::create_symlink(outside, host + ".tmp");
    ASSERT_EQ(save.SaveTo(path), 0);
    std::filesystem::remove(host);
    std::filesystem::create_symlink(outside, host);
    Play(2);
    ASSERT_EQ(save.SaveTo(path), 0);
    // The save replaces the directory entry instead of opening it, so the link disappears and its
    // target keeps its text.
    EXPECT_FALSE(std::filesystem::is_symlink(host)); // the link was replaced by the save
    std::ifstream in(outside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
    ASSERT_EQ(save.LoadFrom(path), 0) << save.LastError();
}

TEST(KzSaveGamePath, NamesFromOutsideStayInTheFolder) {
    // Only the part after the last backslash is kept, and the folder and extension are added
    // around it. An empty name gives an empty path, not a file called just ".SAV".
    EXPECT_EQ(KzSaveGame::SavePath("..\\..\\evil"), "Saved Games\\evil.SAV");
    EXPECT_EQ(KzSaveGame::SavePath(""), "");
}
