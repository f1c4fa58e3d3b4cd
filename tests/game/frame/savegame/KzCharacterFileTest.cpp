/*
 * Exports a hero to a character file, imports it again and checks that files which are damaged, of
 * another kind or too large for the caller's buffer are refused. The fixture points the current
 * file system at a scratch user folder and fills one hero record. Export or Write then puts a file
 * there, and Import opens it and passes it to ImportCharacter, whose result code the tests
 * compare.
 */
#include "game/frame/KzCharacterFile.h"
#include "game/frame/KzFile.h"
#include "game/frame/KzSaveGame.h"

#include "platform/files/PlatFile.h"
#include "platform/files/PlatFileSystem.h"
#include "tests/platform/TestFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

class CharacterFile : public ::testing::Test {
protected:
    // The user root belongs to the shared current file system, so it must be set before a test
    // builds or opens a path.
    void SetUp() override {
        PlatFileSystem::Current().SetUserRoot(folder / "user");
        std::filesystem::create_directories(folder / "user");
        std::strcpy(hero.name, "Aldric");
        hero.classFlags = 8;
        // Gives 3, 13, 23 and so on, a different value for each statistic, so that swapped or
        // shifted entries show up in the comparison.
        for (int32_t i = 0; i < KzCharacterRecord::kStatistics; ++i) {
            hero.statistics[i] = 10 * i + 3;
        }
        for (int32_t i = 0; i < KzCharacterRecord::kSpells; ++i) {
            hero.spells[i] = i % 3 == 0 ? 200 : 0;
        }
        hero.heroStats.assign(KzCharacterRecord::kHeroStatsSize, 0x5A);
        hero.items = {{101191, 250}, {101150, 1}, {101512, 1}};
    }
    // Puts arbitrary bytes where Import will look, without going through Export, so broken files
    // can be made.
    void Write(const std::string& dosPath, const std::vector<uint8_t>& bytes) const {
        ASSERT_TRUE(PlatWriteFileAtomically(PlatFileSystem::Current().PathForWrite(dosPath), bytes.data(),
                                            static_cast<int64_t>(bytes.size())));
    }

    // Opens the file as the hero creation page does and imports it.
    static int32_t Import(const std::string& dosPath, KzCharacterRecord& stats, int32_t* pairs,
                          int32_t maxPairs) {
        KzFile file;
        // A file that cannot be opened gives the same code as one with damaged content.
        if (file.Open(dosPath.c_str(), 0, 0) != 0) {
            return kKzImportFailed;
        }
        return ImportCharacter(file, stats, pairs, maxPairs);
    }

    ScratchFolder folder;
    KzCharacterRecord hero;
};

} // namespace

TEST_F(CharacterFile, ImportOfAnExportGivesTheSameHero) {
    const std::string path = KzCharacterFile::ExportPath("Aldric");
    EXPECT_EQ(path, "Characters\\Aldric.CH5");
    ASSERT_EQ(KzCharacterFile::Export(path, hero), 0);

    KzCharacterRecord imported;
    int32_t pairs[2 * 100];
    ASSERT_EQ(Import(path, imported, pairs, 100), kKzImportOwnFormat);
    EXPECT_STREQ(imported.name, "Aldric");
    EXPECT_EQ(imported.classFlags, 8);
    EXPECT_EQ(std::memcmp(imported.statistics, hero.statistics, sizeof hero.statistics), 0);
    EXPECT_EQ(std::memcmp(imported.spells, hero.spells, sizeof hero.spells), 0);
    EXPECT_EQ(imported.heroStats, hero.heroStats);
    // The items come back as a flat list of pairs closed by a single 0, so three items fill seven
    // integers.
    const int32_t expected[] = {101191, 250, 101150, 1, 101512, 1, 0};
    EXPECT_EQ(std::memcmp(pairs, expected, sizeof expected), 0);
}

TEST_F(CharacterFile, DamagedOrForeignFilesAreRefused) {
    const std::vector<uint8_t> good = KzCharacterFile::Encode(hero);
    std::vector<std::vector<uint8_t>> bad;
    // The cuts leave nothing, a few leading bytes, half the file, and the file without its last
    // byte.
    for (const size_t cut : {size_t{0}, size_t{4}, size_t{18}, good.size() / 2, good.size() - 1}) {
        bad.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    }
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    bad.push_back(longer);
    // Flips one bit in every 53rd byte, so the damage is spread over the file while its length
    // stays right.
    for (size_t at = 0; at < good.size(); at += 53) {
        std::vector<uint8_t> flipped = good;
        flipped[at] ^= 0x10;
        bad.push_back(flipped);
    }
    bad.push_back(std::vector<uint8_t>(good.size(), 0xEE));

    // These values act as markers: a refused import must leave the caller's record and pairs
    // alone.
    KzCharacterRecord untouched;
    untouched.classFlags = 77;
    int32_t pairs[4] = {1, 2, 3, 4};
    const std::string path = KzCharacterFile::ImportPath("Bad");
    for (const auto& bytes : bad) {
        Write(path, bytes);
        EXPECT_EQ(Import(path, untouched, pairs, 2), kKzImportFailed) << bytes.size();
    }
    EXPECT_EQ(untouched.classFlags, 77);
    EXPECT_EQ(pairs[0], 1);
    EXPECT_EQ(Import("Imports\\Missing.CH5", untouched, pairs, 2), kKzImportFailed);
}

TEST_F(CharacterFile, SavedGameOfferedAsAHeroIsRejected) {
    const std::string path = KzCharacterFile::ImportPath("Game");
    Write(path, KzSaveGame::Encode(KzSaveImage{}));
    KzCharacterRecord imported;
    int32_t pairs[2 * 100];
    // A saved game has a result code of its own, distinct from the one for damaged files.
    EXPECT_EQ(Import(path, imported, pairs, 100), kKzImportRejected);
}

TEST_F(CharacterFile, MoreItemsThanThePairsHoldIsRefused) {
    const std::string path = KzCharacterFile::ExportPath("Laden");
    ASSERT_EQ(KzCharacterFile::Export(path, hero), 0);
    KzCharacterRecord imported;
    // Three items need 2 * 3 + 1 = 7 integers because of the closing 0. Room for three pairs is
    // only 6, so the import is refused, while four pairs give 8 and suffice.
    int32_t pairs[2 * 3];
    EXPECT_EQ(Import(path, imported, pairs, 3), kKzImportFailed);
    int32_t enough[2 * 4];
    EXPECT_EQ(Import(path, imported, enough, 4), kKzImportOwnFormat);
}
