/*
 * Writes resource packages and loose files and checks what the readers make of them. SamplePackage
 * builds five items out of order; the package tests parse its bytes through Parse, look entries
 * up, or spoil the bytes first and expect a refusal with no entries or an error text. The damage
 * table relies on the sorted order of those five entries. The last part works on real files in a
 * temporary folder and checks that a batch of loose files is replaced as a whole or not at all.
 */
#include "game/frame/KzPackageFormat.h"
#include "game/frame/KzResourceNames.h"
#include "tools/formats/TvxPackageWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace {

// Items of types 14 and 15 go by name with number 0; the other types used here go by number with
// an empty name.
TvxResourceItem Item(int type, int32_t number, std::string name, std::string bytes) {
    return TvxResourceItem{type, number, std::move(name), std::vector<uint8_t>(bytes.begin(), bytes.end())};
}

std::vector<uint8_t> SamplePackage() {
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(TvxWritePackage({Item(7, 160, "", "interface"), Item(4, 9000, "", "map"),
                                 Item(15, 0, "S0000D01.001", "track"), Item(7, 0, "", "default"),
                                 Item(14, 0, "a0000d01.001", "speech")},
                                out, error))
        << error;
    return out;
}

bool Parse(const std::vector<uint8_t>& bytes, std::vector<KzPackageEntry>& entries, std::string& error) {
    // The size goes in twice, as the bytes at hand and as the size of the whole package, because
    // the directory can be parsed without the rest of the package being loaded.
    return KzParsePackageDirectory(bytes.data(), bytes.size(), bytes.size(), entries, error);
}

// Writes the lowest byte first, the order the directory uses. The vector must already reach four
// bytes past the position, as nothing here checks or grows it.
void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

TEST(KzPackageFormat, WrittenPackageReadsBackSortedAndFindsEveryEntry) {
    const std::vector<uint8_t> bytes = SamplePackage();
    std::vector<KzPackageEntry> entries;
    std::string error;
    ASSERT_TRUE(Parse(bytes, entries, error)) << error;
    ASSERT_EQ(entries.size(), 5u);
    // Entries are sorted by type, then number: 4/9000, 7/0, 7/160, then the named ones of types 14
    // and 15. Lookups and the damage table below count on this order.
    EXPECT_EQ(entries[0].type, 4);
    EXPECT_EQ(entries[1].number, 0);
    EXPECT_EQ(entries[2].number, 160);
    EXPECT_STREQ(entries[4].name, "s0000d01.001"); // lower-cased by the writer

    struct Case {
        int type;
        int32_t number;
        const char* name;
        const char* bytes;
    };
    const Case cases[] = {{4, 9000, nullptr, "map"},
                          {7, 0, nullptr, "default"},
                          {7, 160, nullptr, "interface"},
                          {14, 0, "a0000d01.001", "speech"},
                          {15, 0, "s0000d01.001", "track"}};
    for (const Case& c : cases) {
        const KzPackageEntry* e = KzFindPackageEntry(entries, c.type, c.number, c.name);
        ASSERT_NE(e, nullptr) << c.bytes;
        // Offsets count from the start of the package, not from the end of the directory, so they
        // index the whole buffer directly.
        EXPECT_EQ(std::string(bytes.begin() + e->offset, bytes.begin() + e->offset + e->length), c.bytes);
    }
    EXPECT_EQ(KzFindPackageEntry(entries, 7, 161, nullptr), nullptr);
    EXPECT_EQ(KzFindPackageEntry(entries, 14, 0, "a0000d01.002"), nullptr);
    EXPECT_EQ(KzFindPackageEntry(entries, 16, 0, nullptr), nullptr);
}

TEST(KzPackageFormat, WriterRefusesBadItems) {
    // Names are compared after lower-casing, so the two spellings in the second row collide.
    // Numbers stop at 999999, the most that six digits in a loose file name can show. Types end at
    // 17. A name has at most 12 characters and, since it also becomes part of a file path, may
    // hold neither a slash nor be "..".
    const std::vector<std::vector<TvxResourceItem>> cases = {
        {Item(7, 1, "", "a"), Item(7, 1, "", "b")},
        {Item(14, 0, "A0000000.000", "a"), Item(14, 0, "a0000000.000", "b")},
        {Item(18, 1, "", "a")},
        {Item(-1, 1, "", "a")},
        {Item(4, -1, "", "a")},
        {Item(4, 1000000, "", "a")},
        {Item(15, 0, "", "a")},
        {Item(15, 0, "much-too-long-name", "a")},
        {Item(15, 0, "bad/name", "a")},
        {Item(15, 0, "..", "a")},
    };
    for (const auto& items : cases) {
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_FALSE(TvxWritePackage(items, out, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(KzPackageFormat, EveryTruncationIsRejected) {
    const std::vector<uint8_t> bytes = SamplePackage();
    for (size_t size = 0; size < bytes.size(); ++size) {
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + size);
        std::vector<KzPackageEntry> entries;
        std::string error;
        EXPECT_FALSE(Parse(cut, entries, error)) << size;
        EXPECT_FALSE(error.empty());
        // A refusal has to leave the list empty, so that a caller never sees part of a directory.
        EXPECT_TRUE(entries.empty());
    }
}

TEST(KzPackageFormat, BytesBeyondTheDeclaredSizeAreRejected) {
    std::vector<uint8_t> bytes = SamplePackage();
    bytes.push_back(0);
    std::vector<KzPackageEntry> entries;
    std::string error;
    EXPECT_FALSE(Parse(bytes, entries, error));
    EXPECT_NE(error.find("differs from its header"), std::string::npos);
}

TEST(KzPackageFormat, GarbageIsRejected) {
    std::mt19937 random(5);
    for (int round = 0; round < 200; ++round) {
        // Sizes run from 0 to 299, so some inputs are shorter than a header. The fixed seed
        // repeats the same bytes on every run, which makes a failing round easy to find again.
        std::vector<uint8_t> bytes(random() % 300);
        for (uint8_t& b : bytes) {
            b = static_cast<uint8_t>(random());
        }
        if (bytes.size() >= 4 && round % 2 == 0) {
            std::memcpy(bytes.data(), kKzPackageMagic, 4); // get past the magic half of the time
        }
        std::vector<KzPackageEntry> entries;
        std::string error;
        EXPECT_FALSE(Parse(bytes, entries, error));
    }
}

TEST(KzPackageFormat, DamagedDirectoryIsRejected) {
    const size_t entry0 = kKzPackageHeaderSize;
    struct Case {
        const char* what;
        void (*damage)(std::vector<uint8_t>&, size_t);
    };
    // An entry is 28 bytes: type at 0, flags at 2, number at 4, name at 8, offset at 20, length at
    // 24. The huge count times 28 is 0x1C0000000, and the huge length added to an offset also
    // passes 32 bits, so both need wider sums to be caught. Number 9000 in the second entry puts
    // it after 7/160. A zero at name position 5 is refused because more characters follow it.
    const Case cases[] = {
        {"huge entry count", [](std::vector<uint8_t>& b, size_t) { PutU32(b, 8, 0x10000000); }},
        {"size field",
         [](std::vector<uint8_t>& b, size_t) { PutU32(b, 12, static_cast<uint32_t>(b.size() + 1)); }},
        {"version", [](std::vector<uint8_t>& b, size_t) { b[4] = 2; }},
        {"entry size", [](std::vector<uint8_t>& b, size_t) { b[6] = 27; }},
        {"length past the end", [](std::vector<uint8_t>& b, size_t e) { PutU32(b, e + 24, 0xFFFFFFF0u); }},
        {"offset inside directory", [](std::vector<uint8_t>& b, size_t e) { PutU32(b, e + 20, 20); }},
        {"unknown type", [](std::vector<uint8_t>& b, size_t e) { b[e] = 18; }},
        {"flags", [](std::vector<uint8_t>& b, size_t e) { b[e + 2] = 1; }},
        {"number range", [](std::vector<uint8_t>& b, size_t e) { PutU32(b, e + 4, 1000000); }},
        {"name on numbered", [](std::vector<uint8_t>& b, size_t e) { b[e + 8] = 'x'; }},
        {"order", [](std::vector<uint8_t>& b, size_t e) { PutU32(b, e + 28 + 4, 9000); }},
        {"name padding", [](std::vector<uint8_t>& b, size_t e) { b[e + 4 * 28 + 8 + 5] = 0; }},
        {"name character", [](std::vector<uint8_t>& b, size_t e) { b[e + 4 * 28 + 8] = '/'; }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = SamplePackage();
        c.damage(bytes, entry0);
        std::vector<KzPackageEntry> entries;
        std::string error;
        EXPECT_FALSE(Parse(bytes, entries, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(KzPackageFormat, DirectoryBiggerThanTheGivenBytesIsRejected) {
    const std::vector<uint8_t> bytes = SamplePackage();
    std::vector<KzPackageEntry> entries;
    std::string error;
    // The stated package size is right, but the bytes at hand stop 10 into the first 28-byte
    // entry. The parser has to check the directory against what it was given, or it would read
    // past the end.
    EXPECT_FALSE(
        KzParsePackageDirectory(bytes.data(), kKzPackageHeaderSize + 10, bytes.size(), entries, error));
}

TEST(KzResourceNames, LoosePathsAndFileNames) {
    EXPECT_EQ(KzResourceLoosePath(4, 9000), "DATA\\PIC\\009000.PIC");
    EXPECT_EQ(KzResourceLoosePath(17, 3), "DATA\\FNT\\000003.FNT");
    EXPECT_EQ(KzResourceLoosePathNamed(15, "s0000d01.001"), "DATA\\LIP\\s0000d01.001");
    // A file name counts only with exactly six digits and the extension of its type, in either
    // case. The answer -1 means no number, since 0 is a valid one, and type 14 gives it even for
    // six digits because its files go by name.
    EXPECT_EQ(KzResourceNumberOfFileName(4, "009000.pic"), 9000);
    EXPECT_EQ(KzResourceNumberOfFileName(4, "009000.MSG"), -1);
    EXPECT_EQ(KzResourceNumberOfFileName(4, "9000.PIC"), -1);
    EXPECT_EQ(KzResourceNumberOfFileName(4, "00900x.PIC"), -1);
    EXPECT_EQ(KzResourceNumberOfFileName(14, "000001.SPE"), -1);
    EXPECT_EQ(KzResourceTypeOfExtension("rgn"), 10);
    EXPECT_EQ(KzResourceTypeOfExtension("XYZ"), -1);
}

} // namespace

namespace {

std::vector<std::filesystem::path> FilesUnder(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        // Folders are left out, so the one that blocks a file later does not show up in the list.
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no fixed order; sorting lets the test use positions and compare two
    // listings.
    std::sort(files.begin(), files.end());
    return files;
}

std::string Text(const std::filesystem::path& file) {
    // Binary mode keeps line ends as they are, and a file that cannot be opened reads as an empty
    // string.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Loose files go into place together: when one of a batch cannot be written,
// every file already there keeps its old bytes and no temporary is left.
TEST(KzLooseFiles, ABatchThatFailsLeavesEveryOldFileWhole) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "loose-batch";
    // Clears what a run that stopped halfway may have left, which would upset the file counts.
    std::filesystem::remove_all(dir);
    std::string error;
    ASSERT_TRUE(
        TvxWriteLooseFiles(dir.string(), {Item(7, 160, "", "old a"), Item(7, 161, "", "old b")}, error))
        << error;
    const std::vector<std::filesystem::path> before = FilesUnder(dir);
    ASSERT_EQ(before.size(), 2U);
    EXPECT_EQ(Text(before[0]), "old a");

    // A folder where the third file should go.
    const std::filesystem::path blocked =
        before[1].parent_path() / before[1].filename().string().replace(3, 3, "162");
    // The second file name starts with 000161, so replacing three characters from index 3 gives
    // the path of number 162. The first two items of the batch could be written; only the third
    // meets the folder.
    std::filesystem::create_directory(blocked);
    EXPECT_FALSE(TvxWriteLooseFiles(
        dir.string(), {Item(7, 160, "", "new a"), Item(7, 161, "", "new b"), Item(7, 162, "", "new c")},
        error));
    EXPECT_EQ(FilesUnder(dir), before) << "no temporary left";
    EXPECT_EQ(Text(before[0]), "old a");
    EXPECT_EQ(Text(before[1]), "old b");

    // With the folder gone the same path can be written. This batch leaves out 161, which stays in
    // place, so three files are expected at the end.
    std::filesystem::remove(blocked);
    ASSERT_TRUE(
        TvxWriteLooseFiles(dir.string(), {Item(7, 160, "", "new a"), Item(7, 162, "", "new c")}, error))
        << error;
    EXPECT_EQ(Text(before[0]), "new a");
    EXPECT_EQ(FilesUnder(dir).size(), 3U);
    std::filesystem::remove_all(dir);
}

} // namespace
