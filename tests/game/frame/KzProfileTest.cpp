/*
 * Runs profile and config loading against real files in a scratch folder. The fixture points the
 * shared file system at that folder, and the tests plant or read raw bytes there to compare with
 * what the loader reports. A load that finds no usable profile must leave the defaults both in the
 * object and on disk.
 */
#include "game/frame/KzProfile.h"

#include "platform/files/PlatFileSystem.h"
#include "tests/platform/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class KzProfileTest : public ::testing::Test {
protected:
    // The file system object is shared, so its roots are set again before each test. Only the
    // install folder is created; the user folder stays absent so that saving has to create it.
    void SetUp() override {
        PlatFileSystem::Current().SetInstallRoot(dir / "install");
        PlatFileSystem::Current().SetUserRoot(dir / "user");
        std::filesystem::create_directories(dir / "install");
    }
    std::string ProfilePath() const { return dir / "user/WDATA/Tvx5.PRF"; }
    // A missing file yields an empty string, so callers check the size before they index.
    std::string ReadBytes() const {
        std::ifstream in(ProfilePath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void WriteBytes(const std::string& bytes) const {
        std::filesystem::create_directories(dir / "user/WDATA");
        std::ofstream(ProfilePath(), std::ios::binary) << bytes;
    }
    ScratchFolder dir;
};

TEST_F(KzProfileTest, MissingProfileIsFirstRunAndWritesTheDefaults) {
    KzProfile profile{};
    EXPECT_EQ(KzLoadProfile(profile), KzProfileState::Missing);
    EXPECT_EQ(profile.keys[0], 38);
    EXPECT_EQ(profile.altKeys[2], 111);
    EXPECT_EQ(profile.keys[22], 13);
    EXPECT_EQ(profile.settings[KzProfile::kDifficulty], 35);
    EXPECT_EQ(profile.settings[KzProfile::kLargeView], 1);
    const std::string bytes = ReadBytes();
    ASSERT_EQ(bytes.size(), 192u);
    EXPECT_EQ(bytes.substr(0, 4), "TVPF");
    // Byte 4 holds the version, which the damaged-file test lowers to 17.
    EXPECT_EQ(bytes[4], 18);
    // action 0's first code 38 at offset 12, its alternative 104 at 58
    EXPECT_EQ(static_cast<uint8_t>(bytes[12]), 38);
    // Codes take two bytes, low byte first: 23 actions fill 12 to 57, the alternatives start at 12
    // + 46 = 58, and the settings follow at 58 + 46 = 104.
    EXPECT_EQ(static_cast<uint8_t>(bytes[58]), 104);
    EXPECT_EQ(static_cast<uint8_t>(bytes[14]), 40);
    EXPECT_EQ(static_cast<uint8_t>(bytes[16]), 0xFF); // -1
    EXPECT_EQ(static_cast<uint8_t>(bytes[104]), 35);
}

TEST_F(KzProfileTest, SavedProfileLoadsBack) {
    KzProfile profile{};
    profile.SetDefaults();
    profile.keys[3] = 200;
    profile.settings[KzProfile::kDetail] = 90;
    ASSERT_EQ(KzSaveProfile(profile), 0);
    KzProfile read{};
    EXPECT_EQ(KzLoadProfile(read), KzProfileState::Loaded);
    EXPECT_EQ(read.keys[3], 200);
    EXPECT_EQ(read.settings[KzProfile::kDetail], 90);
    const std::filesystem::path folder = std::filesystem::path(ProfilePath()).parent_path();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1); // no temporary file stays
}

TEST_F(KzProfileTest, DamagedProfilesAreReplacedByTheDefaults) {
    KzProfile good{};
    good.SetDefaults();
    good.keys[0] = 77;
    uint8_t bytes[192];
    good.Encode(bytes);
    const std::string whole(reinterpret_cast<const char*>(bytes), sizeof bytes);
    std::string flipped = whole;
    // Offset 20 is the low byte of keys[4], since (20 - 12) / 2 = 4. The size, tag and version
    // remain valid, so the loader has to notice a single changed bit in the data.
    flipped[20] ^= 1;
    std::string oldVersion = whole;
    oldVersion[4] = 17;
    const std::string cases[] = {whole.substr(0, 100),   whole + "x", flipped, oldVersion,
                                 std::string(192, '\0'), "garbage",   ""};
    for (const std::string& bad : cases) {
        WriteBytes(bad);
        KzProfile profile{};
        EXPECT_EQ(KzLoadProfile(profile), KzProfileState::Damaged) << bad.size();
        // The default 38 shows that nothing of the rejected file, which held 77 here, was kept.
        EXPECT_EQ(profile.keys[0], 38);
        EXPECT_EQ(ReadBytes().size(), 192u);
        // The second load proves that the file was replaced by a valid one, not just reported.
        KzProfile again{};
        EXPECT_EQ(KzLoadProfile(again), KzProfileState::Loaded);
    }
}

TEST_F(KzProfileTest, DecodeRefusesKeyCodesBelowNone) {
    KzProfile profile{};
    profile.SetDefaults();
    // -1 is the lowest code allowed and means no key, so -2 is the first value to refuse. Encode
    // writes it unchecked.
    profile.keys[5] = -2;
    uint8_t bytes[192];
    profile.Encode(bytes);
    KzProfile read{};
    read.SetDefaults();
    EXPECT_FALSE(read.Decode(bytes, sizeof bytes));
    EXPECT_EQ(read.keys[5], -1);
}

TEST_F(KzProfileTest, ConfigFileStates) {
    uint8_t value = 0;
    EXPECT_EQ(KzReadConfig(value), KzConfigState::Missing);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // read. An existing but empty file is a different state from a missing one.
    std::ofstream(dir / "install/tvx5.cfg", std::ios::binary) << "";
    EXPECT_EQ(KzReadConfig(value), KzConfigState::Unreadable);
    std::ofstream(dir / "install/tvx5.cfg", std::ios::binary) << "\x03";
    EXPECT_EQ(KzReadConfig(value), KzConfigState::Loaded);
    EXPECT_EQ(value, 3);
}

} // namespace
