/*
 * Compiles tab-separated message text into the binary message format and reads it back through
 * KzParseMessageFile. The Compile helper feeds every test but the one for speech names, and it
 * turns a refused source into an empty vector. Bad sources must name their line; cut or damaged
 * binaries must be refused with an error text. The damage table counts bytes from the layout that
 * kSource compiles to, so a change to kSource can move its targets.
 */
#include "game/frame/KzMessageFormat.h"
#include "tools/formats/TvxMessageCompiler.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The lines are out of order on purpose, since the compiler has to sort them by noun and sequence.
// The columns are noun, verb, condition, sequence, talker, portrait cel, group kind, flags,
// references and text. The last line refers to itself as well as to a message of another noun.
const char kSource[] = "# test file\n"
                       "@file 42\n"
                       "2\t0\t0\t2\t5\t1\t-\t-\t-\tsecond\n"
                       "2\t0\t0\t1\t5\t0\t1\t-\t-\tfirst\n"
                       "1\t3\t7\t1\t-\t-\t-\tT\t2/0/0/1,1/3/7/1\tcaf\xc3\xa9\\n\\tdone\n";

std::vector<uint8_t> Compile(const std::string& source, std::string* error = nullptr) {
    std::vector<uint8_t> out;
    std::string why;
    int file = 0;
    const bool ok = TvxCompileMessages(source, out, file, why);
    // The reason is copied out on success too, so a caller's string is overwritten either way.
    if (error) {
        *error = why;
    }
    return ok ? out : std::vector<uint8_t>();
}

// A name is the prefix, two digits of file, three of noun, two of verb, a dot, two of condition
// and one of sequence. File 160 is 4 * 36 + 16, so "4g", and condition 57 is 36 + 21, so "1l".
// With the closing zero that fills 13 characters.
TEST(KzMessageFormat, SpeechNameSplitsKeysInBase36) {
    char name[13];
    KzMakeSpeechName(name, 's', 0, 13, 1, 0, 1);
    EXPECT_STREQ(name, "s0000d01.001");
    KzMakeSpeechName(name, 'a', 999, kKzMaxNoun, kKzMaxVerb, kKzMaxCondition, kKzMaxSequence);
    EXPECT_STREQ(name, "arrpa7zz.zzz");
    KzMakeSpeechName(name, 's', 160, 151, 0, 57, 1);
    EXPECT_STREQ(name, "s4g04700.1l1");
}

TEST(KzMessageFormat, CompiledSourceReadsBack) {
    const std::vector<uint8_t> bytes = Compile(kSource);
    ASSERT_FALSE(bytes.empty());
    KzMessageFileView view;
    std::string error;
    ASSERT_TRUE(KzParseMessageFile(bytes.data(), bytes.size(), view, error)) << error;
    EXPECT_EQ(view.fileNumber, 42);
    ASSERT_EQ(view.records.size(), 3u);
    const KzMessageFileRecord& first = view.records[0];
    EXPECT_EQ(first.noun, 1);
    EXPECT_EQ(first.flags, kKzMessageTerminal);
    // The two UTF-8 bytes of the accented letter become the single byte 0xE9, and the written
    // escapes become a real newline and tab.
    EXPECT_STREQ(view.Text(first), "caf\xe9\n\tdone");
    ASSERT_EQ(first.referenceCount, 2);
    char name[13];
    // References are stored as speech names, not as keys: 2/0/0/1 in file 42 becomes
    // "s1600200.001", as 42 is 36 + 6.
    KzMakeSpeechName(name, 's', 42, 2, 0, 0, 1);
    EXPECT_STREQ(view.Reference(first, 0), name);
    const KzMessageFileRecord& group = view.records[1];
    EXPECT_EQ(group.sequence, 1);
    EXPECT_EQ(group.groupKind, kKzGroupWrap);
    // The second line of the group gives "-" as its kind, which the compiler accepts beside the
    // first line's 1; only a different number is refused.
    EXPECT_EQ(group.sequenceCount, 2);
    EXPECT_EQ(group.talker, 5);
    EXPECT_STREQ(view.Text(view.records[2]), "second");
    EXPECT_EQ(view.records[2].portraitCel, 1);
}

TEST(KzMessageFormat, CompilerReportsTheBadLine) {
    struct Case {
        const char* source;
        const char* expected;
    };
    // Numeric limits are tried one step past the end where the name digits set them: sequence 36
    // and noun 32768. A missing "@file" is the one fault with no line to blame. The last row shows
    // that a reference has to match the sequence too, as 1/0/0/1 exists but 1/0/0/2 does not.
    const Case cases[] = {
        {"1\t0\t0\t1\t0\t0\t0\t-\t-\tx\n", "line 1"},
        {"@file 1000\n", "line 1"},
        {"@file 1\n@file 2\n", "line 2"},
        {"@file 1\n1\t0\t0\t1\t0\t0\t0\t-\t-\n", "line 2: a message line"},
        {"@file 1\n1\t0\t0\t0\t0\t0\t0\t-\t-\tx\n", "line 2: keys"},
        {"@file 1\n1\t0\t0\t36\t0\t0\t0\t-\t-\tx\n", "line 2: keys"},
        {"@file 1\n32768\t0\t0\t1\t0\t0\t0\t-\t-\tx\n", "line 2: keys"},
        {"@file 1\n1\t0\t0\t1\t70000\t0\t0\t-\t-\tx\n", "line 2: talker"},
        {"@file 1\n1\t0\t0\t1\t0\t0\t3\t-\t-\tx\n", "line 2: group kind"},
        {"@file 1\n1\t0\t0\t1\t0\t0\t0\tX\t-\tx\n", "line 2: flags"},
        {"@file 1\n1\t0\t0\t1\t0\t0\t0\t-\t1/0/0\tx\n", "line 2: a reference"},
        {"@file 1\n1\t0\t0\t1\t0\t0\t0\t-\t-\tbad \\q\n", "line 2: unknown escape"},
        {"@file 1\n1\t0\t0\t1\t0\t0\t0\t-\t-\t\xe2\x82\xac\n", "line 2: character outside"},
        {"@file 1\n1\t0\t0\t1\t0\t0\t0\t-\t-\ta\n1\t0\t0\t1\t0\t0\t0\t-\t-\tb\n", "line 3: the same keys"},
        {"@file 1\n1\t0\t0\t1\t0\t0\t0\t-\t-\ta\n1\t0\t0\t3\t0\t0\t-\t-\t-\tb\n", "line 3: sequences"},
        {"@file 1\n1\t0\t0\t1\t0\t0\t0\t-\t-\ta\n1\t0\t0\t2\t0\t0\t2\t-\t-\tb\n",
         "line 3: group kind differs"},
        {"# nothing\n", "no \"@file N\""},
        {"@file 1\n1\t0\t0\t1\t0\t0\t0\t-\t-\tends in \\\n", "line 2: a lone \\ at the end"},
        {"@file 1\n1\t0\t0\t1\t0\t0\t0\t-\t-\ta\n2\t0\t0\t1\t0\t0\t0\t-\t1/0/0/1,1/0/0/2\tb\n",
         "line 3: reference to 1/0/0/2, which is not in the file"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_TRUE(Compile(c.source, &error).empty()) << c.source;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.source << " gave: " << error;
    }
}

TEST(KzMessageFormat, FiftyOneReferencesAreRefused) {
    std::string refs;
    for (int i = 0; i < 51; ++i) {
        refs += (i ? "," : "") + std::to_string(i) + "/0/0/1";
    }
    std::string error;
    EXPECT_TRUE(Compile("@file 1\n1\t0\t0\t1\t0\t0\t0\t-\t" + refs + "\tx\n", &error).empty());
    EXPECT_NE(error.find("50"), std::string::npos);
}

TEST(KzMessageFormat, EveryTruncationAndGarbageIsRejected) {
    const std::vector<uint8_t> bytes = Compile(kSource);
    for (size_t size = 0; size < bytes.size(); ++size) {
        KzMessageFileView view;
        std::string error;
        EXPECT_FALSE(KzParseMessageFile(bytes.data(), size, view, error)) << size;
        EXPECT_TRUE(view.records.empty());
    }
    std::mt19937 random(9);
    for (int round = 0; round < 200; ++round) {
        std::vector<uint8_t> junk = bytes;
        for (int flips = 0; flips < 4; ++flips) {
            // The header stays whole so that the damage reaches the record checks. Adding 1 keeps
            // the XOR value from being zero, so each step changes its byte. A changed text letter
            // may still parse, so only a refusal is checked, for its error text.
            junk[kKzMessageHeaderSize + random() % (junk.size() - kKzMessageHeaderSize)] ^=
                static_cast<uint8_t>(1 + random() % 255);
        }
        KzMessageFileView view;
        std::string error;
        if (!KzParseMessageFile(junk.data(), junk.size(), view, error)) {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(KzMessageFormat, BytesBeyondTheDeclaredSizeAreRejected) {
    std::vector<uint8_t> bytes = Compile(kSource);
    bytes.push_back(0);
    KzMessageFileView view;
    std::string error;
    EXPECT_FALSE(KzParseMessageFile(bytes.data(), bytes.size(), view, error));
    EXPECT_NE(error.find("do not fit the file size"), std::string::npos);
}

TEST(KzMessageFormat, DamagedFieldsAreRejected) {
    const std::vector<uint8_t> good = Compile(kSource);
    const size_t r0 = kKzMessageHeaderSize;
    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
    };
    // Records are 32 bytes, in the order 1/3/7/1, 2/0/0/1, 2/0/0/2, with the 13-byte reference
    // names after them. Verb 3 with a high byte of 6 becomes 1539, above the limit of 1295. Noun 9
    // in the second record puts it after the third, and a count of 1 or 3 there disagrees with its
    // group of two.
    const Case cases[] = {
        {"version", 4, 9},
        {"file number", 7, 0x10},
        {"record count", 8, 4},
        {"declared size", 20, 0},
        {"sequence 0", r0 + 6, 0},
        {"verb range", r0 + 3, 0x06},
        {"group kind", r0 + 12, 3},
        {"sequence count", r0 + 14, 0},
        {"count below the group", r0 + 32 + 14, 1},
        {"count above the group", r0 + 32 + 14, 3},
        {"sequence gap", r0 + 64 + 6, 3},
        {"first record not sequence 1", r0 + 6, 2},
        {"flags", r0 + 16, 2},
        {"reference count", r0 + 18, 51},
        {"first reference", r0 + 20, 2},
        {"text offset", r0 + 27, 1},
        {"text length", r0 + 28, 3},
        {"order", r0 + 32, 9},
        {"reference character", r0 + 3 * 32 + 2, '/'},
        {"reference end", r0 + 3 * 32 + 12, 'x'},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        bytes[c.at] = c.value;
        KzMessageFileView view;
        std::string error;
        EXPECT_FALSE(KzParseMessageFile(bytes.data(), bytes.size(), view, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

} // namespace
