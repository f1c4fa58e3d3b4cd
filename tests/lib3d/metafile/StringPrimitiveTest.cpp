// Strings against hand-written bytes and text.
#include "MetafileFixture.h"

namespace {

constexpr TVxUns32 kLE = kVxFileForm_BinaryLittle;
constexpr TVxUns32 kText = kVxFileForm_Text;
constexpr TVxUns32 kBE = kVxFileForm_BinaryBig;

// Each test writes through Write and compares the exact bytes or text, or loads hand-made input
// with OpenRead and reads it into the members below. The optional last argument of OpenRead and
// OpenWrite is the object size that the string calls are held to.
class StringPrimitive : public MetafileTest {
protected:
    // The string is handed on as a C string, so an embedded NUL would end it early; inputs with a
    // NUL inside go through OpenRead instead.
    std::string Write(TVxUns32 form, const std::string& s) {
        return WrittenBy(form, [&](TVxFileObject f) { return EiString_Write(s.c_str(), f); });
    }
    char buffer[kVxStringBufferSize];
    TVxUns32 length = 0;
};

TEST_F(StringPrimitive, BinaryStringsAreNulTerminatedAndPaddedToFour) {
    // A string is a run of bytes, so both byte orders must give the same result. The NUL counts
    // before rounding up to four: "abc" takes 3 + 1 = 4 bytes, "abcd" 4 + 1 = 5 and so 8, and the
    // empty string 1 and so 4.
    for (TVxUns32 form : {kLE, kBE}) {
        EXPECT_EQ(Write(form, "abc"), std::string("abc\0", 4));
        EXPECT_EQ(Write(form, "abcd"), std::string("abcd\0\0\0\0", 8));
        EXPECT_EQ(Write(form, ""), std::string(4, '\0'));
    }
    OpenRead(std::string("abcd\0\0\0\0xyz\0", 12), kBE, 12);
    ASSERT_EQ(EiString_Read(buffer, &length, file), 1);
    EXPECT_EQ(std::string(buffer), "abcd");
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(Data()->bytesLeft, 4u);
    // The length pointer may be null when the caller wants the characters alone.
    ASSERT_EQ(EiString_Read(buffer, nullptr, file), 1);
    EXPECT_EQ(std::string(buffer), "xyz");
}

TEST_F(StringPrimitive, TextStringsAreQuotedWithEscapes) {
    EXPECT_EQ(Write(kText, "a\tb\"c\\d\n"), "\"a\\tb\\\"c\\\\d\\n\"\n\t");
    EXPECT_EQ(Write(kText, "\xE9t\xE9"), "\"\xE9t\xE9\"\n\t");
    // An escape the reader does not know, here \q, loses its backslash and keeps its letter, which
    // makes the ninth character.
    OpenRead("  \"a\\tb\\\"c\\\\d\\n\\q\" ", kText);
    ASSERT_EQ(EiString_Read(buffer, &length, file), 1);
    EXPECT_EQ(std::string(buffer), "a\tb\"c\\d\nq");
    EXPECT_EQ(length, 9u);
    EXPECT_EQ(Data()->bytesLeft, 0xFFFFFFFFu); // text strings take no accounting
}

TEST_F(StringPrimitive, TextStringOf1023IsWholeAnd1024IsCutWithAWarning) {
    EXPECT_EQ(Write(kText, std::string(1023, 's')), "\"" + std::string(1023, 's') + "\"\n\t");
    // Checked before the longer write, so that the warning below can only come from the 1024th
    // character.
    EXPECT_EQ(EiWarning_Get(), 0);
    EXPECT_EQ(Write(kText, std::string(1024, 's')), "\"" + std::string(1023, 's') + "\"\n\t");
    EXPECT_EQ(EiWarning_Get(), kVxWarningStringTooLong);
    // The 7 characters over the limit are dropped but still consumed up to the closing quote;
    // otherwise the 5 after it could not be read as the next value.
    OpenRead("\"" + std::string(1030, 'r') + "\" 5 ", kText);
    ASSERT_EQ(EiString_Read(buffer, &length, file), 1);
    EXPECT_EQ(length, 1023u);
    EXPECT_EQ(EiWarning_Get(), kVxWarningStringTooLong);
    TVxUns32 next = 0;
    ASSERT_EQ(EiUns32_Read(&next, file), 1);
    EXPECT_EQ(next, 5u);
}

TEST_F(StringPrimitive, LongBinaryStringIsCutButConsumedWhole) {
    // 1500 characters and their NUL round up to 1504 bytes, hence four NULs. The reader must step
    // over all 1504, not just the 1023 it keeps, to land on the 9.
    std::string data = std::string(1500, 'L') + std::string(4, '\0') + Bytes({0, 0, 0, 9});
    OpenRead(data, kBE, TVxUns32(data.size()));
    ASSERT_EQ(EiString_Read(buffer, &length, file), 1);
    EXPECT_EQ(length, 1023u);
    EXPECT_EQ(std::string(buffer), std::string(1023, 'L'));
    EXPECT_EQ(EiWarning_Get(), kVxWarningStringTooLong);
    TVxUns32 next = 0;
    ASSERT_EQ(EiUns32_Read(&next, file), 1);
    EXPECT_EQ(next, 9u);
}

TEST_F(StringPrimitive, BinaryStringOf1024OrMoreWritesItsFirst1023) {
    OpenWrite(kBE);
    // The call reports success although it posts an error, so the return value alone does not
    // reveal the cut.
    EXPECT_EQ(EiString_Write(std::string(2000, 'w').c_str(), file), 1);
    EXPECT_EQ(EiError_Get(), kVxErrorStringTooLong);
    EXPECT_EQ(Written(), std::string(1023, 'w') + '\0');
    TVxUns32 size = 0;
    EXPECT_EQ(EiString_GetSize(std::string(1024, 'w').c_str(), &size), 0);
    EXPECT_EQ(EiString_GetSize("abcd", &size), 1);
    EXPECT_EQ(size, 8u);
    // The extra bytes are added before rounding: 2 + 1 + 2 = 5 gives 8, where "ab" alone would
    // take 4.
    EXPECT_EQ(EiString_GetSizeWithExtra("ab", &size, 2), 1);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(Write(kBE, std::string(2000, 'w')).size(), 1024u);
}

TEST_F(StringPrimitive, UnterminatedOrTruncatedStringsAreRefused) {
    OpenRead("abcdefgh", kBE, 8); // no NUL inside the object
    EXPECT_EQ(EiString_Read(buffer, &length, file), 0);
    EXPECT_EQ(EiError_Get(), kVxErrorReadBeyondObjectData);
    // The string with its NUL fits in the 6 declared bytes, but its padded size of 8 does not.
    OpenRead(std::string("abcd\0", 5), kBE, 6); // padding runs past the object
    EXPECT_EQ(EiString_Read(buffer, &length, file), 0);
    EXPECT_EQ(EiError_Get(), kVxErrorReadBeyondObjectData);
    OpenRead("abc", kLE); // the data ends first
    EXPECT_EQ(EiString_Read(buffer, &length, file), 0);
    EXPECT_EQ(EiError_Get(), kVxErrorStorageIOFailed);
    OpenRead("abc", kText);
    EXPECT_EQ(EiString_Read(buffer, &length, file), 0);
    EXPECT_EQ(EiError_Get(), kVxErrorTextParse);
    OpenRead("\"abc", kText);
    EXPECT_EQ(EiString_Read(buffer, &length, file), 0);
    // A NUL between the quotes is refused even though a closing quote follows.
    OpenRead(std::string("\"ab\0c\" ", 7), kText);
    EXPECT_EQ(EiString_Read(buffer, &length, file), 0);
}

TEST_F(StringPrimitive, WritingPastTheDeclaredSizeIsRefused) {
    OpenWrite(kBE, 4);
    // The padded size of 8 is checked against the declared 4 before anything goes out, so no
    // partial string is left behind.
    EXPECT_EQ(EiString_Write("abcd", file), 0);
    EXPECT_EQ(EiError_Get(), kVxErrorWriteBeyondObjectSize);
    EXPECT_EQ(Written(), "");
    OpenWrite(kText, 3);
    EXPECT_EQ(EiString_Write("abcd", file), 0);
    EXPECT_EQ(EiError_Get(), kVxErrorWriteBeyondObjectSize);
}

TEST_F(StringPrimitive, UnboundedTextWriterKeepsLongStringsWhole) {
    OpenWrite(kText, 2000);
    EXPECT_EQ(EiString_WriteTextUnbounded(std::string(1500, 'u').c_str(), 1, file), 1);
    // 1504 is 1500 characters and a NUL rounded up to four.
    EXPECT_EQ(Data()->bytesLeft, 2000u - 1504u);
    EXPECT_EQ(Written(), "\"" + std::string(1500, 'u') + "\"\n\t");
    OpenWrite(kBE, 2000);
    EXPECT_EQ(EiString_WriteWhole(std::string(1500, 'u').c_str(), file), 1);
    EXPECT_EQ(Written().size(), 1504u);
}
} // namespace
