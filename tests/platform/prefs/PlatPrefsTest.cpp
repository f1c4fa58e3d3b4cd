/*
 * Tests 32-bit preference words stored as Name=value lines, one text file per key, below a list of
 * root folders. KeyFile turns a key into a path; WriteWord and ReadWord work on that file, and
 * WriteFile plants raw text in it to try the parser. Each test names its own root for FreshRoot,
 * so it does not see the files of the others.
 */
#include "platform/prefs/PlatPrefs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace {

const char* kKey = "Software\\Orvane\\Vexel3D Velt\\1.5";

// Removes and remakes the folder, so nothing from an earlier run can be read back. The name goes
// into a shell command between single quotes and must not contain one.
std::string FreshRoot(const std::string& name) {
    const std::string root = std::string(TVX_TEST_DIR) + "/prefs-" + name;
    std::system(("rm -rf '" + root + "'").c_str());
    mkdir(root.c_str(), 0755);
    return root;
}

void WriteFile(const std::string& root, const std::string& text) {
    const std::string file = PlatPrefs::KeyFile(root, kKey);
    // A fresh root lacks the key's folders and an ofstream does not make them. The quotes keep the
    // space in the path from splitting it.
    std::system(("mkdir -p '" + file.substr(0, file.rfind('/')) + "'").c_str());
    std::ofstream(file, std::ios::binary) << text;
}

TEST(PlatPrefs, KeyBecomesAFileBelowTheRoot) {
    // The leading "Software" is dropped, the middle parts become folders, and ".conf" is added
    // after the whole last part, dot included.
    EXPECT_EQ(PlatPrefs::KeyFile("/r", kKey), "/r/Orvane/Vexel3D Velt/1.5.conf");
    // An empty path is the refusal. The cases are no key, nothing below the first part, a parent
    // step, an empty part, a slash within a part, a lone dot and a leading backslash.
    for (const char* bad : {"", "Software", "Software\\..\\x", "A\\\\B", "A\\b/c", "A\\.", "\\A"}) {
        EXPECT_EQ(PlatPrefs::KeyFile("/r", bad), "") << bad;
    }
}

TEST(PlatPrefs, WrittenWordsReadBack) {
    const std::string root = FreshRoot("roundtrip");
    const PlatPrefs prefs({root});
    EXPECT_FALSE(prefs.ReadWord(kKey, "VendorID"));
    ASSERT_TRUE(prefs.WriteWord(kKey, "VendorID", 7));
    ASSERT_TRUE(prefs.WriteWord(kKey, "EngineID", 0xFFFFFFFF));
    // The second write replaces the 7 and must keep the EngineID line written in between.
    ASSERT_TRUE(prefs.WriteWord(kKey, "VendorID", 9));
    EXPECT_EQ(prefs.ReadWord(kKey, "VendorID"), 9u);
    EXPECT_EQ(prefs.ReadWord(kKey, "EngineID"), 0xFFFFFFFFu);
    // The equals sign divides name from value in the file, so a name holding one could not be read
    // back.
    EXPECT_FALSE(prefs.WriteWord(kKey, "Bad=Name", 1));
}

TEST(PlatPrefs, WriteLeavesAFileItCannotReadAsItIs) {
    const std::string root = FreshRoot("unreadable");
    // One byte past 64 KiB, 65537 in all, is already too long to read. Writing anyway would lose
    // the lines that could not be carried over.
    const std::string big(64 * 1024 + 1, '#');
    WriteFile(root, big);
    const PlatPrefs prefs({root});
    EXPECT_FALSE(prefs.WriteWord(kKey, "VendorID", 7));
    std::ifstream in(PlatPrefs::KeyFile(root, kKey), std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, big);
}

TEST(PlatPrefs, UserRootComesBeforeTheMachineRoot) {
    const std::string user = FreshRoot("user"), machine = FreshRoot("machine");
    WriteFile(machine, "VendorID=5\nEngineID=6\n");
    const PlatPrefs prefs({user, machine});
    // The user root has no file for the key yet, so the search goes on to the next root.
    EXPECT_EQ(prefs.ReadWord(kKey, "EngineID"), 6u);
    // Once the user's file holds the key, the machine's is not looked at.
    WriteFile(user, "VendorID=1\n");
    EXPECT_EQ(prefs.ReadWord(kKey, "VendorID"), 1u);
    // The machine's file still says EngineID=6; merging the files value by value would wrongly
    // give that.
    EXPECT_FALSE(prefs.ReadWord(kKey, "EngineID"));
}

TEST(PlatPrefs, ValuesThatAreNotWordsGiveNothing) {
    const std::string root = FreshRoot("values");
    struct Case {
        const char* text;
        std::optional<uint32_t> expected;
    };
    // Blanks around name and value and a closing carriage return are ignored. A minus sign wraps
    // to 32 bits, so -1 gives 0xFFFFFFFF, while -2147483649 is one below the lowest signed word
    // and gives nothing.
    const Case cases[] = {
        {"VendorID=12", 12u},
        {"  VendorID =  0x1F  \r", 0x1Fu},
        {"# comment\n\nVendorID=4294967295", 0xFFFFFFFFu},
        {"VendorID=-1", 0xFFFFFFFFu},
        {"VendorID=4294967296", std::nullopt}, // longer than a word
        {"VendorID=-2147483649", std::nullopt},
        {"VendorID=12abc", std::nullopt},
        {"VendorID=", std::nullopt},
        {"VendorID", std::nullopt},
        {"VendorID=0x", std::nullopt},
        {"VendorID=+5", std::nullopt},
        {"\xff\xfe\x01garbage", std::nullopt},
    };
    const PlatPrefs prefs({root});
    for (const Case& c : cases) {
        WriteFile(root, c.text);
        EXPECT_EQ(prefs.ReadWord(kKey, "VendorID"), c.expected) << c.text;
    }
}

TEST(PlatPrefs, OversizedFileIsNotRead) {
    const std::string root = FreshRoot("oversized");
    // The value stands in the first 11 bytes, so reading just the start would find it. An
    // oversized file is refused whole.
    WriteFile(root, "VendorID=3\n" + std::string(70000, '#'));
    EXPECT_FALSE(PlatPrefs({root}).ReadWord(kKey, "VendorID"));
}

// A pipe in place of a preference file is neither read (it would block)
// nor replaced.
TEST(PlatPrefs, PipeInPlaceOfTheFileIsLeftAlone) {
    const std::string root = FreshRoot("pipe");
    const std::string file = PlatPrefs::KeyFile(root, kKey);
    std::system(("mkdir -p '" + file.substr(0, file.rfind('/')) + "'").c_str());
    ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
    const PlatPrefs prefs({root});
    EXPECT_FALSE(prefs.ReadWord(kKey, "VendorID"));
    EXPECT_FALSE(prefs.WriteWord(kKey, "VendorID", 7));
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // Writing a new file and renaming it into place would have left a regular file here.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(PlatPrefs, SystemRootsFollowTheEnvironment) {
    const std::string root = FreshRoot("system");
    setenv("XDG_CONFIG_HOME", root.c_str(), 1);
    ASSERT_TRUE(PlatPrefs::System().WriteWord(kKey, "VendorID", 3));
    // Reading through an explicit root shows which folder System() wrote to.
    EXPECT_EQ(PlatPrefs({root}).ReadWord(kKey, "VendorID"), 3u);
    setenv("XDG_CONFIG_HOME", "relative/path", 1); // ignored: falls back to $HOME/.config
    setenv("HOME", root.c_str(), 1);
    ASSERT_TRUE(PlatPrefs::System().WriteWord(kKey, "EngineID", 4));
    EXPECT_EQ(PlatPrefs({root + "/.config"}).ReadWord(kKey, "EngineID"), 4u);
}

} // namespace
