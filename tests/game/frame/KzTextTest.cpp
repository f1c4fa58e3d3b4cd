/*
 * Tables of inputs drive the text helpers through full, cut, empty and null cases. Results are
 * written into a guarded buffer, so a write past the stated size shows up even when the text
 * itself looks right. The lengths returned leave out the terminator.
 */
#include "game/frame/KzText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A destination of size bytes followed by guard bytes that must stay intact.
struct Buffer {
    // Everything is filled with the guard character, and the bytes from size onward must keep it.
    // The size must not exceed 64.
    explicit Buffer(std::size_t size) : size(size) { std::memset(bytes, '#', sizeof bytes); }
    bool GuardIntact() const {
        for (std::size_t i = size; i < sizeof bytes; ++i)
            if (bytes[i] != '#')
                return false;
        return true;
    }
    std::size_t size;
    char bytes[64];
};

TEST(KzText, CopyTextCutsAtTheBufferSize) {
    struct Case {
        const char* source;
        std::size_t size;
        const char* expected;
        std::int32_t length;
    };
    // The terminator counts towards the size: six letters need 7 bytes, and with 6 only "abcde"
    // fits.
    const Case cases[] = {
        {"abcdef", 16, "abcdef", 6}, {"abcdef", 7, "abcdef", 6}, {"abcdef", 6, "abcde", 5},
        {"abcdef", 1, "", 0},        {nullptr, 8, "", 0},        {"", 8, "", 0},
    };
    for (const Case& c : cases) {
        Buffer b(c.size);
        EXPECT_EQ(CopyText(c.source, b.bytes, c.size), c.length);
        EXPECT_STREQ(b.bytes, c.expected);
        EXPECT_TRUE(b.GuardIntact()) << c.size;
    }
    // With size 0 the whole array is guard, so not even a terminator may be written.
    Buffer none(0);
    EXPECT_EQ(CopyText("abc", none.bytes, 0), 0);
    EXPECT_TRUE(none.GuardIntact());
    EXPECT_EQ(TextLength("hello"), 5);
    EXPECT_EQ(TextLength(nullptr), 0);
}

TEST(KzText, NumbersToText) {
    struct Case {
        std::int32_t value;
        std::size_t size;
        const char* expected;
    };
    // INT32_MIN has no positive counterpart in 32 bits, so it cannot simply be negated and
    // printed. Text that does not fit keeps its leading characters: size 4 leaves "-12" of
    // "-12345".
    const Case cases[] = {
        {0, 16, "0"},
        {-12345, 16, "-12345"},
        {2147483647, 16, "2147483647"},
        {INT32_MIN, 16, "-2147483648"},
        {-12345, 4, "-12"},
        {7, 1, ""},
    };
    for (const Case& c : cases) {
        Buffer b(c.size);
        EXPECT_EQ(IntToText(c.value, b.bytes, c.size), static_cast<std::int32_t>(std::strlen(c.expected)));
        EXPECT_STREQ(b.bytes, c.expected);
        EXPECT_TRUE(b.GuardIntact());
    }
    char buffer[16];
    EXPECT_EQ(IntToTextBuffer(-8, buffer, sizeof buffer), buffer);
    EXPECT_STREQ(buffer, "-8");
    Buffer real(4);
    EXPECT_EQ(RealToText(0.5, real.bytes, real.size), 3);
    EXPECT_STREQ(real.bytes, "0.5");
    EXPECT_EQ(RealToText(12.0, real.bytes, real.size), 2);
    EXPECT_STREQ(real.bytes, "12");
    EXPECT_EQ(RealToText(3.14159, real.bytes, real.size), 3);
    EXPECT_STREQ(real.bytes, "3.1");
    EXPECT_TRUE(real.GuardIntact());
}

TEST(KzText, TextToIntNegatesOnEveryMinus) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    // Each minus flips the sign, even between digits, while the digits keep accumulating: "1-2"
    // collects 12 with one flip and gives -12, and "--5" flips twice and gives 5. Leading spaces
    // are skipped, another character ends the number, and values out of range stop at the limits.
    const Case cases[] = {
        {"123", 123},
        {"-45", -45},
        {"--5", 5},
        {"  7x9", 7},
        {"", 0},
        {nullptr, 0},
        {"x12", 0},
        {"1-2", -12},
        {"99999999999", INT32_MAX},
        {"-99999999999", INT32_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextToInt(c.text), c.value) << (c.text ? c.text : "null");
}

TEST(KzText, FormatTextReplacesTheFirstPlaceholder) {
    struct Case {
        const char* format;
        const char* argument;
        std::size_t size;
        const char* expected;
    };
    // Only the first placeholder is replaced, and a percent sign that starts none is copied as it
    // stands. A null argument inserts nothing. The size limits the finished text: with 10 bytes,
    // "Hello " leaves room for three letters of the name.
    const Case cases[] = {
        {"Hello %s!", "Bob", 32, "Hello Bob!"},
        {"%s and %d", "X", 32, "X and %d"},
        {"100% sure", "no", 32, "100% sure"},
        {"ends with %", "no", 32, "ends with %"},
        {"none", "x", 32, "none"},
        {"Hello %s!", "Bartholomew", 10, "Hello Bar"},
        {"Hello %s!", nullptr, 32, "Hello !"},
        {"ab%sd", "c", 4, "abc"},
    };
    for (const Case& c : cases) {
        Buffer b(c.size);
        EXPECT_EQ(FormatText(c.format, b.bytes, c.size, c.argument), b.bytes);
        EXPECT_STREQ(b.bytes, c.expected);
        EXPECT_TRUE(b.GuardIntact());
    }
    char out[32];
    EXPECT_STREQ(FormatInt("Gold: %d coins", out, sizeof out, -250), "Gold: -250 coins");
    EXPECT_EQ(CopyTextWithNumber("Room", 250, out, sizeof out), 7);
    EXPECT_STREQ(out, "Room250");
    // The cut may fall inside the number: 6 bytes hold "Room", the sign and the terminator.
    Buffer cut(6);
    EXPECT_EQ(CopyTextWithNumber("Room", -250, cut.bytes, cut.size), 5);
    EXPECT_STREQ(cut.bytes, "Room-");
    EXPECT_TRUE(cut.GuardIntact());
}

TEST(KzText, FindAndCopyUntilACharacter) {
    EXPECT_EQ(FindChar("a,b,c", ','), 1);
    EXPECT_EQ(FindChar("abc", ';'), -1);
    // The terminator is not found as a character of the text.
    EXPECT_EQ(FindChar("abc", 0), -1);
    EXPECT_EQ(FindChar(nullptr, 'a'), -1);
    char wide[16];
    EXPECT_EQ(CopyUntilChar("key=value", '=', wide, sizeof wide), 3);
    EXPECT_STREQ(wide, "key");
    EXPECT_EQ(CopyUntilChar("novalue", '=', wide, sizeof wide), -1);
    EXPECT_STREQ(wide, "novalue");
    Buffer b(3);
    // The result is the separator's position in the source, not the number of characters stored: 7
    // is returned although only "ke" fits. Without a separator the text is copied and the result
    // is -1.
    EXPECT_EQ(CopyUntilChar("keyword=1", '=', b.bytes, b.size), 7);
    EXPECT_STREQ(b.bytes, "ke");
    EXPECT_TRUE(b.GuardIntact());
}

TEST(KzText, CopyBytesCopiesExactlyCount) {
    Buffer b(5);
    // A zero byte inside the data does not stop the copy, hence memcmp below. All 5 bytes are
    // data, so an added terminator would hit the guard.
    EXPECT_EQ(CopyBytes("ab\0cdefg", b.bytes, 5), 5);
    EXPECT_EQ(std::memcmp(b.bytes, "ab\0cd", 5), 0);
    EXPECT_TRUE(b.GuardIntact());
    EXPECT_EQ(CopyBytes("x", b.bytes, -3), 0);
}

} // namespace
