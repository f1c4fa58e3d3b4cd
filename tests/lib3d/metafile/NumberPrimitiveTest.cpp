// Numbers, text tokens, line ends, comments and labels against hand-written bytes.
#include "lib3d/metafile/Label.h"
#include "MetafileFixture.h"

#include <cstdio>
#include <limits>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string_view>

namespace {

// Every number test runs over these three forms. Their values also serve as the form argument of
// OpenRead, OpenWrite and WrittenBy.
constexpr TVxUns32 kLE = kVxFileForm_BinaryLittle;
constexpr TVxUns32 kText = kVxFileForm_Text;
constexpr TVxUns32 kBE = kVxFileForm_BinaryBig;

// One value with its reader and writer behind a common signature, so that a single loop can check
// types of different widths. The three strings are the whole output expected for the value,
// including the blank that ends each text token.
struct NumberCase {
    const char* name;
    // Size in binary. The text form takes the same amount from the object's bytes left, however
    // many characters the token has.
    TVxUns32 size;
    std::function<TVxStatus(TVxFileObject)> write;
    // False means either a refused read or a wrong value, so the tests of refusals also look at
    // the error code where one is expected.
    std::function<bool(TVxFileObject)> readMatches; // reads one value and compares it
    std::string little, text, big;
};

// T is named at each call because the literals would otherwise make it int: 200 has to be a
// one-byte value here, with size 1. The lambdas copy the value and both functions, so the case
// stays usable after this call returns.
template <typename T, typename R, typename W>
NumberCase Case(const char* name, T value, R read, W write, std::string little, std::string text,
                std::string big) {
    return NumberCase{name,
                      TVxUns32(sizeof(T)),
                      [=](TVxFileObject f) { return write(value, f); },
                      [=](TVxFileObject f) {
                          // The comparison is of bits, which tells -0 from 0 and asks for the
                          // exact float instead of a near one.
                          T got{};
                          return read(&got, f) == 1 && std::memcmp(&got, &value, sizeof(T)) == 0;
                      },
                      little,
                      text,
                      big};
}

// In text a 64-bit value is two 32-bit tokens, high half first: 0x100000002 is "1 2 ". For a
// signed one only the high half carries the sign, so -2 is "-1 4294967294 ". In binary it is one
// eight-byte number, and little-endian therefore puts the low half first.
std::vector<NumberCase> Cases() {
    return {
        Case<TVxUns8>("Uns8", 200, EiUns8_Read, EiUns8_Write, Bytes({0xC8}), "200 ", Bytes({0xC8})),
        Case<TVxInt8>("Int8", -5, EiInt8_Read, EiInt8_Write, Bytes({0xFB}), "-5 ", Bytes({0xFB})),
        Case<TVxUns16>("Uns16", 0x1234, EiUns16_Read, EiUns16_Write, Bytes({0x34, 0x12}), "4660 ",
                       Bytes({0x12, 0x34})),
        Case<TVxInt16>("Int16", -2, EiInt16_Read, EiInt16_Write, Bytes({0xFE, 0xFF}), "-2 ",
                       Bytes({0xFF, 0xFE})),
        Case<TVxUns32>("Uns32", 0x01020304u, EiUns32_Read, EiUns32_Write, Bytes({4, 3, 2, 1}), "16909060 ",
                       Bytes({1, 2, 3, 4})),
        Case<TVxUns32>("Uns32Max", 4294967295u, EiUns32_Read, EiUns32_Write, Bytes({0xFF, 0xFF, 0xFF, 0xFF}),
                       "4294967295 ", Bytes({0xFF, 0xFF, 0xFF, 0xFF})),
        Case<TVxInt32>("Int32", -100000, EiInt32_Read, EiInt32_Write, Bytes({0x60, 0x79, 0xFE, 0xFF}),
                       "-100000 ", Bytes({0xFF, 0xFE, 0x79, 0x60})),
        Case<TVxUns64>("Uns64", TVxUns64(0x100000002ull), EiUns64_Read, EiUns64_Write,
                       Bytes({2, 0, 0, 0, 1, 0, 0, 0}), "1 2 ", Bytes({0, 0, 0, 1, 0, 0, 0, 2})),
        Case<TVxInt64>("Int64", TVxInt64(-2), EiInt64_Read, EiInt64_Write,
                       Bytes({0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), "-1 4294967294 ",
                       Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE})),
        Case<TVxFloat32>("Float32", 0.1f, EiFloat32_Read, EiFloat32_Write, Bytes({0xCD, 0xCC, 0xCC, 0x3D}),
                         "0.1 ", Bytes({0x3D, 0xCC, 0xCC, 0xCD})),
        Case<TVxFloat32>("Float32Large", -1234567.0f, EiFloat32_Read, EiFloat32_Write,
                         Bytes({0x38, 0xB4, 0x96, 0xC9}), "-1234567 ", Bytes({0xC9, 0x96, 0xB4, 0x38})),
        Case<TVxFloat64>("Float64", 0.1, EiFloat64_Read, EiFloat64_Write,
                         Bytes({0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F}), "0.10000000000000001 ",
                         Bytes({0x3F, 0xB9, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9A})),
    };
}

// Text of count tokens, each what print(bits, i, token) puts in token for
// the next of a run of pseudo-random bits (nothing where it answers false).
template <typename Print> std::string RandomTokens(uint32_t bits, int count, Print print) {
    std::string text;
    // The longest token comes from "%.20f" on the largest floats: a sign, 39 digits, the point, 20
    // decimals and the blank make 62 characters.
    char token[96];
    for (int i = 0; i < count; ++i) {
        // The step comes before the call, so print never gets the seed itself. Unsigned arithmetic
        // wraps at 32 bits, which makes the sequence the same on every run and platform.
        bits = bits * 1664525u + 1013904223u;
        // Where print answers false the token may be unset or left from an earlier turn, so it
        // must not be appended. Some tests answer false every time and use the loop only as a
        // source of bits.
        if (print(bits, i, token))
            text += token;
    }
    return text;
}

class NumberPrimitive : public MetafileTest {
protected:
    // Reads the blank-separated tokens of text one value at a time, each
    // bit for bit what the C library's conversion of the token gives.
    template <typename T, typename Convert>
    void ExpectReadsAsTheCLibrary(const std::string& text, TVxStatus (*read)(T*, TVxFileObject),
                                  Convert convert) {
        OpenRead(text, kText);
        // Exactly one blank has to follow each token, the last one too: end + 1 steps over it, and
        // the loop stops when that lands on the terminating zero. Empty text reads nothing and
        // passes.
        for (const char* p = text.c_str(); *p != 0;) {
            char* end;
            const T expected = convert(p, &end);
            // The start value makes a read that answers 1 without storing anything show up as a
            // mismatch.
            T value = 42;
            ASSERT_EQ(read(&value, file), 1) << p;
            EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << std::string(p, size_t(end - p));
            p = end + 1;
        }
    }
};

TEST_F(NumberPrimitive, WritesTheExactBytesOfEachForm) {
    for (const NumberCase& c : Cases()) {
        EXPECT_EQ(WrittenBy(kLE, c.write), c.little) << c.name;
        EXPECT_EQ(WrittenBy(kText, c.write), c.text) << c.name;
        EXPECT_EQ(WrittenBy(kBE, c.write), c.big) << c.name;
    }
}

TEST_F(NumberPrimitive, ReadsEachFormAndConsumesTheBinarySize) {
    for (const NumberCase& c : Cases()) {
        for (auto [form, bytes] :
             {std::pair{kLE, c.little}, std::pair{kText, c.text}, std::pair{kBE, c.big}}) {
            OpenRead(bytes + "\n", form, 100);
            EXPECT_TRUE(c.readMatches(file)) << c.name << " form " << form;
            // The count goes down by the binary size in text as well: "4660 " is five characters
            // but leaves 98 of 100, and the two tokens of a 64-bit value leave 92.
            EXPECT_EQ(Data()->bytesLeft, 100 - c.size) << c.name;
        }
    }
}

// The limit is one less than the size, so a one-byte value gets 0. What the data holds does not
// matter, since the check has to come before the storage is touched. For the 64-bit values in text
// this also means that no first half is read or written, although 7 bytes would cover its four.
TEST_F(NumberPrimitive, TooFewBytesLeftInTheObjectIsRefusedBeforeReading) {
    for (const NumberCase& c : Cases()) {
        for (TVxUns32 form : {kLE, kText, kBE}) {
            OpenRead(c.little + c.text, form, c.size - 1);
            EXPECT_FALSE(c.readMatches(file)) << c.name;
            EXPECT_EQ(EiError_Get(), kVxErrorReadBeyondObjectData) << c.name;
            TVxUns32 at;
            // The place in the storage is still the start, so a refused read has consumed nothing.
            EiStorage_Tell(storage, &at);
            EXPECT_EQ(at, 0u) << c.name;
            OpenWrite(form, c.size - 1);
            EXPECT_EQ(c.write(file), 0) << c.name;
            EXPECT_EQ(EiError_Get(), kVxErrorWriteBeyondObjectSize) << c.name;
            EXPECT_EQ(Written(), "") << c.name;
        }
    }
}

TEST_F(NumberPrimitive, DataEndingInsideAValueFails) {
    for (const NumberCase& c : Cases()) {
        for (TVxUns32 form : {kLE, kBE}) {
            // One byte short of a whole value; for the one-byte types that is no data at all. The
            // failure comes from the storage here, not from the object's limit, and the error code
            // tells the two apart.
            OpenRead(c.little.substr(0, c.size - 1), form);
            EXPECT_FALSE(c.readMatches(file)) << c.name;
            EXPECT_EQ(EiError_Get(), kVxErrorStorageIOFailed) << c.name;
        }
        // For a 64-bit value it is the second token that lacks its end, so the read fails after a
        // good first half.
        OpenRead(c.text.substr(0, c.text.size() - 1), kText); // no blank ends the last token
        EXPECT_FALSE(c.readMatches(file)) << c.name;
    }
}

TEST_F(NumberPrimitive, UnknownFormReadsAndWritesNothing) {
    OpenRead(Bytes({1, 2, 3, 4}), 7);
    TVxUns32 v = 9;
    // A failed read leaves the destination as it was, here 9.
    EXPECT_EQ(EiUns32_Read(&v, file), 0);
    EXPECT_EQ(v, 9u);
    OpenWrite(3);
    EXPECT_EQ(EiUns32_Write(1, file), 0);
    // A comment belongs to the text form only. In any other form, even an unknown one, writing it
    // succeeds and puts nothing out, while a number is refused.
    EXPECT_EQ(EiComment_Write("binary-like", file), 1);
    EXPECT_EQ(Written(), "");
}

TEST_F(NumberPrimitive, TokenEndsBeforeAParenthesisWhichStaysUnread) {
    OpenRead("12)", kText);
    TVxInt32 v = 0;
    ASSERT_EQ(EiInt32_Read(&v, file), 1);
    EXPECT_EQ(v, 12);
    // With the parenthesis next there is no token to read. The read fails without passing over it,
    // so a caller can still find the parenthesis afterwards.
    EXPECT_EQ(EiInt32_Read(&v, file), 0);
    EXPECT_EQ(EiError_Get(), kVxErrorTextParse);
    EXPECT_EQ(NextChar(), ')');
}

TEST_F(NumberPrimitive, BlanksAndCommentsBeforeANumberAreSkipped) {
    // The comment holds a parenthesis and ends in a carriage return and line feed. It runs to the
    // end of its line, so that parenthesis must not end the search for a token.
    OpenRead("  \t# a comment ) here\r\n# another\n  42 -7\n", kText);
    TVxInt32 a = 0, b = 0;
    ASSERT_EQ(EiInt32_Read(&a, file), 1);
    ASSERT_EQ(EiInt32_Read(&b, file), 1);
    EXPECT_EQ(a, 42);
    EXPECT_EQ(b, -7);
}

TEST_F(NumberPrimitive, TokenOf1024CharactersIsReadAnd1025Fails) {
    // Room for the longest accepted token and its terminating zero, since the read copies the
    // token here.
    char token[1100];
    OpenRead(std::string(1024, '7') + " ", kText);
    ASSERT_EQ(EiText_ReadToken(file, "%s", token), 1);
    EXPECT_EQ(std::string(token), std::string(1024, '7'));
    OpenRead(std::string(1025, '7') + " ", kText);
    EXPECT_EQ(EiText_ReadToken(file, "%s", token), 0);
    EXPECT_EQ(EiError_Get(), kVxErrorTextParse);
}

// 300 is 256 + 44 and is stored as 44. The low eight bits of -129 are 0x7F, which gives 127.
// Out-of-range text is cut to the type and not reported.
TEST_F(NumberPrimitive, EightBitTextKeepsTheLowBitsOfTheNumber) {
    OpenRead("300 -129 ", kText);
    TVxUns8 u = 0;
    TVxInt8 s = 0;
    ASSERT_EQ(EiUns8_Read(&u, file), 1);
    ASSERT_EQ(EiInt8_Read(&s, file), 1);
    EXPECT_EQ(u, 44);
    EXPECT_EQ(s, 127);
}

TEST_F(NumberPrimitive, FloatTokensScanAsTheRunTimeLibraryScansThem) {
    // Where no number can be scanned, as in "." or "e5", the read answers 1 and the 42 set before
    // it stays. A valid start is enough: "1.5abc" gives 1.5. Too large a number becomes an
    // infinity, and 1e-46, less than half the smallest subnormal, becomes 0.
    const std::pair<const char*, float> cases[] = {{"1e ", 1},
                                                   {"-.5 ", -0.5f},
                                                   {"1.5abc ", 1.5f},
                                                   {"0x1p3 ", 8},
                                                   {"0x ", 42},
                                                   {". ", 42},
                                                   {"-1e50 ", -HUGE_VALF},
                                                   {"e5 ", 42},
                                                   {"+1.5 ", 1.5f},
                                                   {"1.5e+ ", 1.5f},
                                                   {"1e-46 ", 0},
                                                   {"1.4e-45 ", 1.4e-45f},
                                                   {"3.4028235e38 ", 3.4028235e38f},
                                                   {"3.5e38 ", HUGE_VALF},
                                                   {"1. ", 1},
                                                   {"123456789012345678901234567890 ", 1.2345679e29f},
                                                   {"1.5-3 ", 1.5f},
                                                   {"-0 ", -0.0f}};
    for (auto [token, expected] : cases) {
        OpenRead(token, kText);
        TVxFloat32 f = 42;
        EXPECT_EQ(EiFloat32_Read(&f, file), 1) << token;
        EXPECT_EQ(f, expected) << token;
        // Starts at 42 like the value read, so that a token the scan cannot convert leaves both
        // sides equal.
        float scanned = 42;
        std::sscanf(token, "%f", &scanned);
        EXPECT_EQ(f, scanned) << token;
        // The first read has consumed the token, so the file is opened again for the double. The
        // table's values are for floats only; -1e50 is finite as a double, and only the scan is
        // compared here.
        OpenRead(token, kText);
        TVxFloat64 d = 42;
        EXPECT_EQ(EiFloat64_Read(&d, file), 1) << token;
        double scannedDouble = 42;
        std::sscanf(token, "%lf", &scannedDouble);
        EXPECT_EQ(d, scannedDouble) << token;
    }
}

// Floats of every magnitude, in fixed and scientific forms and with more
// digits than a float holds, read as the C library reads them.
TEST_F(NumberPrimitive, FloatTextOfEveryMagnitudeReadsAsTheCLibraryReadsIt) {
    const std::string text = RandomTokens(12345, 3000, [](uint32_t bits, int i, char* token) {
        float f;
        // Random bits taken as a float spread evenly over the exponents, which a random number in
        // a range would not do. Bits that make an infinity or a NaN give no token.
        std::memcpy(&f, &bits, sizeof f);
        static const char* const kForms[] = {"%.9g ", "%.3e ", "%.20f ", "%.25g "};
        return std::isfinite(f) && std::snprintf(token, 96, kForms[i % 4], double(f)) > 0;
    });
    ExpectReadsAsTheCLibrary(text, EiFloat32_Read,
                             [](const char* p, char** end) { return std::strtof(p, end); });
}

// Decimals of up to 17 digits that lie a hair from the halfway point of two
// floats (a double rounding there goes the wrong way), and the floats'
// own shortest and nine-digit texts, read as the C library reads them.
TEST_F(NumberPrimitive, FloatTextNearTheHalfwayOfTwoFloatsReadsAsTheCLibraryReadsIt) {
    const std::string text = RandomTokens(777, 4000, [](uint32_t bits, int i, char* token) {
        // Magnitudes from about 1e-12 to 1e12, both signs.
        const float f = std::ldexp(1.0f + float(bits >> 9) / 8388608.0f, int(bits % 80) - 40) *
                        (bits & 0x100 ? -1.0f : 1.0f);
        // A float has 24 significant bits and the midpoint of two neighbours needs 25, so the
        // double holds it exactly. Stepping towards 2 * f moves away from zero for either sign. A
        // decimal just beside the midpoint can round to the midpoint itself as a double, and
        // rounding that to a float may then pick the wrong neighbour.
        const double halfway = (double(f) + double(std::nextafter(f, 2 * f))) / 2;
        static const char* const kForms[] = {"%.17g ", "%.16g ", "%.9g ", "%.8e "};
        // Of every four tokens the third is the float itself and the others are the midpoint. The
        // expression for f keeps to separate bits: the upper 23 are the fraction over 2^23, bit 8
        // is the sign, and the remainder by 80 gives exponents from -40 to 39.
        return std::snprintf(token, 96, kForms[i % 4], i % 4 == 2 ? double(f) : halfway) > 0;
    });
    ExpectReadsAsTheCLibrary(text, EiFloat32_Read,
                             [](const char* p, char** end) { return std::strtof(p, end); });
    ExpectReadsAsTheCLibrary(text, EiFloat64_Read,
                             [](const char* p, char** end) { return std::strtod(p, end); });
}

// Integers of every length, signed or not, ended by each kind of byte that
// ends a token, read as the formatted scan reads them.
TEST_F(NumberPrimitive, IntegersOfEveryLengthReadAsTheScanReadsThem) {
    // Numbers are taken from the end of this string, so length 1 is "7" and length 4 is "0987", a
    // leading zero that must not mean octal. From 11 digits on most no longer fit 32 bits, and the
    // expected value is whatever the formatted scan makes of them.
    const std::string digits = "98765432109876543210987";
    for (size_t length = 1; length <= digits.size(); ++length)
        for (const char* sign : {"", "-", "+"})
            for (const char* after : {" ", "\t", "(", "#", ")"}) {
                const std::string number = sign + digits.substr(digits.size() - length);
                // The blanks behind the ending byte give NextChar something to find once that byte
                // has been consumed.
                OpenRead(number + after + "       ", kText);
                TVxUns32 u = 7;
                ASSERT_EQ(EiUns32_Read(&u, file), 1) << number;
                TVxUns32 scannedU = 7;
                std::sscanf(number.c_str(), "%u", &scannedU);
                EXPECT_EQ(u, scannedU) << number << after;
                // A blank or tab that ends a number is consumed with it, while a parenthesis or
                // comment sign stays. The tab shows this: the next character is a padding blank,
                // not the tab.
                EXPECT_EQ(NextChar(), after[0] == ' ' || after[0] == '\t' ? ' ' : after[0])
                    << number << after;
                // This time nothing follows the ending byte, so the token ends on the very last
                // byte of the data.
                OpenRead(number + after, kText);
                TVxInt16 i = 7;
                ASSERT_EQ(EiInt16_Read(&i, file), 1) << number;
                TVxInt16 scannedI = 7;
                std::sscanf(number.c_str(), "%hd", &scannedI);
                EXPECT_EQ(i, scannedI) << number << after;
            }
}

// An array read in text gives what reading its values one by one gives:
// the values, the answer, the object's bytes left and the place it stops,
// across comments, hexadecimal, the buffer's edges and an object too short.
TEST_F(NumberPrimitive, TextArraysReadAsTheirValuesOneByOne) {
    std::string text;
    // Every 97th value is followed by a comment with a number in it that must not be counted,
    // every 89th by a hexadecimal token, and the rest by a tab or blank in turn. Every third adds
    // two fractions, which an unsigned read takes only up to the point.
    for (int i = 0; i < 3000; ++i) {
        text += std::to_string(i * 7919 % 100003);
        text += i % 97 == 0 ? " # a comment 12\n" : i % 89 == 0 ? " 0x1F " : i % 2 ? "\t" : " ";
        if (i % 3 == 0)
            text += "0.333333343 -1.5e-7 ";
    }
    text += "x 5";
    struct Read {
        std::vector<TVxUns32> values;
        TVxStatus answer;
        TVxUns32 left;
        char next;
    };
    for (const TVxUns32 count : {5003u, 3999u, 200u}) {
        // The second limit covers 4000 values and two bytes more. With a count of 5003 the read
        // has to stop after the 4000th and leave those two bytes; the counts 3999 and 200 fit
        // within it.
        for (const TVxUns32 bytesLeft : {0xFFFFFFFFu, 4000u * 4 + 2}) {
            const auto read = [&](bool atOnce) {
                OpenRead(text, kText, bytesLeft);
                // Every place starts at 11, so comparing whole vectors also shows whether the
                // array read wrote past the point where it stopped.
                Read r{std::vector<TVxUns32>(count, 11), 1, 0, 0};
                if (atOnce)
                    r.answer = EiUns32Array_Read(count, r.values.data(), file);
                else
                    for (TVxUns32 i = 0; i < count && r.answer; ++i)
                        r.answer = EiUns32_Read(&r.values[i], file);
                r.left = Data()->bytesLeft;
                r.next = NextChar();
                return r;
            };
            const Read one = read(false), all = read(true);
            EXPECT_EQ(all.answer, one.answer) << count << " " << bytesLeft;
            EXPECT_EQ(all.left, one.left) << count << " " << bytesLeft;
            EXPECT_EQ(all.next, one.next) << count << " " << bytesLeft;
            // Compared as a plain truth, since a failed EXPECT_EQ would print thousands of values.
            EXPECT_TRUE(all.values == one.values) << count << " " << bytesLeft;
        }
    }
    OpenRead(text, kText);
    std::vector<TVxFloat32> one(4000), all(4000);
    for (TVxFloat32& f : one)
        ASSERT_EQ(EiFloat32_Read(&f, file), 1);
    OpenRead(text, kText);
    // The same text read as floats, where the fractions count in full. The comparison is again of
    // bits.
    ASSERT_EQ(EiFloat32Array_Read(TVxUns32(all.size()), all.data(), file), 1);
    EXPECT_EQ(std::memcmp(one.data(), all.data(), one.size() * sizeof(TVxFloat32)), 0);
}

TEST_F(NumberPrimitive, TokenThatIsNoNumberKeepsTheDestination) {
    OpenRead("abc ", kText);
    TVxUns32 v = 55;
    // A token that is there but is no number counts as read: the answer is 1 and the value stays
    // 55. A caller cannot tell this from the answer alone.
    EXPECT_EQ(EiUns32_Read(&v, file), 1);
    EXPECT_EQ(v, 55u);
}

TEST_F(NumberPrimitive, LineEndsAreNeverDoubledAndIndentOneTabPerLevel) {
    OpenWrite(kText);
    EXPECT_EQ(EiText_WriteNewLine(file), 1); // a fresh file starts at a line start
    EXPECT_EQ(EiUns32_Write(1, file), 1);
    EXPECT_EQ(EiText_WriteNewLine(file), 1);
    EXPECT_EQ(EiText_WriteNewLine(file), 1);
    // A line end is followed by one tab more than the indentation. The first, at 0, gives "\n\t";
    // the second adds nothing because the line is still empty. The comment then starts right there
    // and ends its own line, now at 2, with three tabs.
    Data()->indentation = 2;
    EXPECT_EQ(EiComment_Write("note", file), 1);
    EXPECT_EQ(Written(), "1 \n\t# note\n\t\t\t");
    OpenWrite(kBE);
    // In binary both calls answer 1 and write nothing, so code that writes objects can make them
    // whatever the form.
    EXPECT_EQ(EiComment_Write("note", file), 1);
    EXPECT_EQ(EiText_WriteNewLine(file), 1);
    EXPECT_EQ(Written(), "");
}

// A line written at once is what its values written one by one and a line
// end are, at every indentation and across the storage buffer's edges.
TEST_F(NumberPrimitive, LinesAtAnyIndentationAreTheirValuesOneByOne) {
    const TVxUns32 ints[12] = {0,      1,       22,       333,       4444,        55555,
                               666666, 7777777, 88888888, 999999999, 4294967295u, 7};
    const TVxFloat32 floats[12] = {0.1f, -1.0f / 3,  3.4028235e38f, 1e-30f, -0.0f,  2.5f,
                                   1e7f, 123456.79f, 1.4e-45f,      0.5f,   -7.25f, 1.0f / 7};
    // 255 is the largest value of the 8-bit field. With the one tab that comes on top, a line end
    // there has 256 tabs, a count that no longer fits eight bits.
    for (const TVxUns8 indentation : {0, 3, 255})
        for (const TVxUns32 count : {1u, 5u, 12u}) {
            const auto lines = [&](TVxFileObject f) {
                // Set inside the function that WrittenBy runs, so that both ways of writing start
                // from the same indentation.
                Data()->indentation = indentation;
                for (int line = 0; line < 150; ++line)
                    if (!EiUns32Line_Write(count, ints, f) || !EiFloat32Line_Write(count, floats, f))
                        return 0;
                return 1;
            };
            // The reference for the line functions: each value with its blank, then a line end. A
            // line function must therefore end its line itself, also when it holds a single value.
            const auto values = [&](TVxFileObject f) {
                Data()->indentation = indentation;
                for (int line = 0; line < 150; ++line) {
                    for (TVxUns32 i = 0; i < count; ++i)
                        if (!EiUns32_Write(ints[i], f))
                            return 0;
                    if (!EiText_WriteNewLine(f))
                        return 0;
                    for (TVxUns32 i = 0; i < count; ++i)
                        if (!EiFloat32_Write(floats[i], f))
                            return 0;
                    if (!EiText_WriteNewLine(f))
                        return 0;
                }
                return 1;
            };
            const std::string one = WrittenBy(kText, values), all = WrittenBy(kText, lines);
            EXPECT_EQ(all.size(), one.size()) << indentation << " " << count;
            EXPECT_TRUE(all == one) << indentation << " " << count;
        }
}

// Text numbers are what the formatted print writes in the C locale.
// A float that seven digits do not give back is written with the fewest
// digits that do, laid out as "%g" lays them out; the text reads back to it.
TEST_F(NumberPrimitive, TextFloatsThatSevenDigitsLoseGetTheDigitsTheyNeed) {
    // The layout follows "%g" at the number of digits used. 16777215 has exponent 7, below its 8
    // digits, and stays plain, while 123456789 has exponent 8 and turns scientific. At the small
    // end exponent -4 is still plain and -5 is not.
    const std::pair<float, const char*> cases[] = {
        {1.0f / 3, "0.33333334 "},         {-1.0f / 3, "-0.33333334 "}, {3.4028235e38f, "3.4028235e+38 "},
        {123456789.0f, "1.2345679e+08 "},  {1.0000001f, "1.0000001 "},  {0.00012345679f, "0.00012345679 "},
        {1.2345679e-5f, "1.2345679e-05 "}, {16777215.0f, "16777215 "},
    };
    for (const auto& [f, expected] : cases) {
        const std::string text =
            WrittenBy(kText, [f](TVxFileObject file) { return EiFloat32_Write(f, file); });
        EXPECT_EQ(text, expected) << f;
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), f) << text;
    }
}

// Floats of every magnitude, the subnormals among them: the text is what
// "%.7g" prints wherever that reads back to the float, and always reads
// back to it.
TEST_F(NumberPrimitive, TextFloatsOfEveryMagnitudeAreTheFormattedPrintWhereItGivesThemBack) {
    std::vector<float> floats;
    RandomTokens(4242, 20000, [&](uint32_t bits, int i, char*) {
        float f;
        // The mask clears the eight exponent bits and keeps the sign and fraction, which leaves a
        // subnormal or a zero.
        bits = i % 5 == 0 ? bits & 0x807FFFFFu : bits; // every fifth a subnormal
        std::memcpy(&f, &bits, sizeof f);
        if (std::isfinite(f))
            floats.push_back(f);
        // Only the bits are wanted, so no token is ever added and the returned text is empty.
        return false;
    });
    const std::string text = WrittenBy(kText, [&](TVxFileObject file) {
        for (const float f : floats)
            if (!EiFloat32_Write(f, file))
                return 0;
        return 1;
    });
    const char* p = text.c_str();
    for (const float f : floats) {
        char* end;
        // The values are found again by walking the text in the order written. An assertion is
        // needed because after a wrong number p would no longer stand at the next one.
        ASSERT_EQ(std::strtof(p, &end), f) << p;
        char seven[64];
        std::snprintf(seven, sizeof seven, "%.7g", double(f));
        // Seven digits are expected only where they give the float back; elsewhere this test
        // checks just that the longer text does.
        if (std::strtof(seven, nullptr) == f)
            EXPECT_EQ(std::string(p, size_t(end - p)), seven) << f;
        p = end + 1;
    }
}

// Floats that seven digits do not give back are written with the fewest
// digits that do, laid out as "%g" lays out that many: the formatted print
// of that many digits wherever it reads back (it gives the nearest decimal
// of that many digits; only below a power of two may a farther one be the
// fewest). Random floats, the grid's coordinates, and the powers of two
// and their neighbours.
TEST_F(NumberPrimitive, TextFloatsSevenDigitsDoNotGiveBackAreTheirFewestDigits) {
    std::vector<float> floats;
    RandomTokens(9898, 20000, [&](uint32_t bits, int, char*) {
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (std::isfinite(f))
            floats.push_back(f);
        return false;
    });
    // Sums, quotients and products that are rounded to a float, so that most have no short
    // decimal.
    for (int k = 0; k < 3000; ++k)
        floats.insert(floats.end(), {float(k) * 0.1f - 3.3f, float(k) * 0.07f + 1.0f / 3.0f,
                                     float(k) / 977.0f, float(k) * 1e7f / 3.0f, float(k) * 1e-7f / 7.0f});
    // From the smallest normal power of two to the largest, in both signs. Below a power of two
    // the floats lie half as far apart as above it, so the decimals that read back to it reach
    // less far on that side. The two nextafter calls step towards zero and away from it.
    for (int e = -126; e < 128; ++e)
        for (const float f : {std::ldexp(1.0f, e), -std::ldexp(1.0f, e)})
            floats.insert(floats.end(), {f, std::nextafter(f, 0.0f), std::nextafter(f, 2 * f)});
    const std::string text = WrittenBy(kText, [&](TVxFileObject file) {
        for (const float f : floats)
            if (!EiFloat32_Write(f, file))
                return 0;
        return 1;
    });
    // The significant digits of a number's text, before any exponent.
    const auto significant = [](std::string_view number) {
        // Cutting at the exponent keeps its digits out. Zeros before the first other digit are
        // dropped and later ones kept, so 0.00012345679 gives 12345679 and compares equal to the
        // same digits in scientific form.
        number = number.substr(0, number.find('e'));
        std::string digits;
        for (const char c : number)
            if (std::isdigit(static_cast<unsigned char>(c)) && (c != '0' || !digits.empty()))
                digits += c;
        return digits;
    };
    const char* p = text.c_str();
    int longer = 0;
    for (const float f : floats) {
        char* end;
        ASSERT_EQ(std::strtof(p, &end), f) << p;
        const std::string written(p, size_t(end - p));
        p = end + 1;
        char printed[64];
        std::snprintf(printed, sizeof printed, "%.7g", double(f));
        // Seven digits are enough for this float, which the test before covers.
        if (std::strtof(printed, nullptr) == f)
            continue;
        // Counted so that the test cannot pass by skipping everything.
        ++longer;
        // to_chars without a precision gives the fewest digits that read back. It writes no
        // terminator, so one byte is held back for the zero stored where it stopped.
        char shortest[32];
        *std::to_chars(shortest, shortest + sizeof shortest - 1, f, std::chars_format::scientific).ptr = 0;
        const int fewest = int(significant(shortest).size());
        std::snprintf(printed, sizeof printed, "%.*g", fewest, double(f));
        // The formatted print takes the nearest decimal of that many digits. Where even that does
        // not read back, the layout has no printed model, and only the digits are compared with
        // those of to_chars.
        if (std::strtof(printed, nullptr) == f)
            EXPECT_EQ(written, printed) << f;
        else
            EXPECT_EQ(significant(written), significant(shortest)) << written;
    }
    // Most of the floats take the longer form (the test is about it).
    EXPECT_GT(longer, 20000);
}

TEST_F(NumberPrimitive, TextNumbersPrintAsTheFormattedPrint) {
    // Seven digits give each finite value here back, so the plain "%.7g" text is expected. The
    // infinities and the NaN are written as the print spells them.
    const float floats[] = {0.1f,
                            -0.0f,
                            1e-45f,
                            9.575959e-07f,
                            123456.7f,
                            1e7f,
                            1.5e-5f,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    for (float f : floats) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.7g ", double(f));
        EXPECT_EQ(WrittenBy(kText, [f](TVxFileObject file) { return EiFloat32_Write(f, file); }), expected)
            << f;
    }
    // Doubles get 17 digits at all times, enough for any double to read back, without a search for
    // a shorter text.
    for (double d : {0.1, -2.25, 1e300, 5e-324}) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.17g ", d);
        EXPECT_EQ(WrittenBy(kText, [d](TVxFileObject file) { return EiFloat64_Write(d, file); }), expected)
            << d;
    }
    // The smallest signed value has no positive counterpart in its type, so a writer that negates
    // first has to do it in a wider or unsigned type. The same goes for -128 in eight bits, which
    // must also come out as a number and not as a character.
    EXPECT_EQ(WrittenBy(kText, [](TVxFileObject file) { return EiInt32_Write(INT32_MIN, file); }),
              "-2147483648 ");
    EXPECT_EQ(WrittenBy(kText, [](TVxFileObject file) { return EiUns32_Write(UINT32_MAX, file); }),
              "4294967295 ");
    EXPECT_EQ(WrittenBy(kText, [](TVxFileObject file) { return EiInt8_Write(-128, file); }), "-128 ");
}

// Unsigned numbers of every length, each digit at each place, and the
// edges of every length, alone and in lines: what "%u" prints.
TEST_F(NumberPrimitive, TextUnsignedNumbersOfEveryLengthAreTheFormattedPrint) {
    std::vector<TVxUns32> values = {0, 4294967295u, 4294967294u, 999999999, 1000000000, 99999999, 100000000};
    // Worked out in 64 bits so that values too large are dropped instead of wrapping. For the
    // power 1000000000 the candidates 9000000007 and 4500000000 go, while 999999999, 1000000001
    // and 2000000000 stay.
    for (uint64_t power = 1; power <= 1000000000; power *= 10)
        for (const uint64_t v :
             {power - 1, power, power + 1, 2 * power, 9 * power + 7, 4 * power + power / 2})
            if (v <= 4294967295u)
                values.push_back(TVxUns32(v));
    RandomTokens(777, 5000, [&](uint32_t bits, int i, char*) {
        // The shift takes turns from 0 to 31, which spreads the values over every length;
        // unshifted bits would nearly all have nine or ten digits.
        values.push_back(bits >> (i % 32));
        return false;
    });
    std::string expected;
    for (const TVxUns32 v : values)
        expected += std::to_string(v) + ' ';
    const std::string alone = WrittenBy(kText, [&](TVxFileObject file) {
        for (const TVxUns32 v : values)
            if (!EiUns32_Write(v, file))
                return 0;
        return 1;
    });
    EXPECT_TRUE(alone == expected);
    std::string lines;
    // Lines of three values, the last one shorter if the count does not divide by three. The
    // writing loop below must split the list the same way. The tab is the one that follows a line
    // end at indentation 0.
    for (size_t i = 0; i < values.size(); i += 3) {
        for (size_t j = i; j < std::min(values.size(), i + 3); ++j)
            lines += std::to_string(values[j]) + ' ';
        lines += "\n\t";
    }
    EXPECT_TRUE(
        WrittenBy(kText, [&](TVxFileObject file) {
            for (size_t i = 0; i < values.size(); i += 3)
                if (!EiUns32Line_Write(TVxUns32(std::min<size_t>(3, values.size() - i)), &values[i], file))
                    return 0;
            return 1;
        }) == lines);
}

// Sizes already a multiple of four stay as they are, zero included; 17 goes up to 20.
TEST_F(NumberPrimitive, SizePadRoundsUpToFour) {
    const std::pair<TVxUns32, TVxUns32> cases[] = {{0, 0}, {1, 4}, {3, 4}, {4, 4}, {5, 8}, {17, 20}};
    for (auto [in, out] : cases)
        EXPECT_EQ(EiSize_Pad(in), out) << in;
}

constexpr TVxUns32 kPlain = 19; // the bit orders, which start-up registers
// The bit-field mark is part of the type number, so the same combined value has to be used to
// register, write and read these labels.
constexpr TVxUns32 kBits = 23 | kVxLabelType_BitField;

class LabelPrimitive : public MetafileTest {
protected:
    // Registering a label twice is refused, so these assertions hold only if no label of an
    // earlier test is left over. The value 0 has a label of its own because no combination of the
    // bits can name it.
    void SetUp() override {
        MetafileTest::SetUp();
        ASSERT_EQ(EiLabel_Register(kBits, 1, "A"), 1);
        ASSERT_EQ(EiLabel_Register(kBits, 2, "B"), 1);
        ASSERT_EQ(EiLabel_Register(kBits, 4, "C"), 1);
        ASSERT_EQ(EiLabel_Register(kBits, 0, "None"), 1);
    }
    // Returns the destination whatever the answer was, so a test can check what a failed read
    // leaves there. It starts at -1, which none of the labels stands for.
    TVxInt32 ReadFrom(const std::string& text, TVxUns32 type, TVxStatus expected) {
        OpenRead(text, kText);
        TVxInt32 v = -1;
        EXPECT_EQ(EiLabel_ReadValue(type, &v, file), expected) << text;
        return v;
    }
};

TEST_F(LabelPrimitive, StartUpRegistersTheLabelTablesOfEveryFormat) {
    const struct {
        TVxUns32 type;
        TVxInt32 value;
        const char* name;
    } cases[] = {
        {13, 1, "Y"},       {6, 2, "Flipped"},       {7, 1, "Edges"},
        {8, 2, "Pixel"},    {9, 2, "ScreenSpace"},   {10, 1, "Clockwise"},
        {12, 4, "Vertex"},  {21, 2, "Filled"},       {5, 1, "True"},
        {22, 0, "Off"},     {1, 2, "Database"},      {2, 4, "Interior"},
        {14, 1, "Exclude"}, {15, 3, "Cosine"},       {17, 1, "Clamp"},
        {18, 3, "ARGB16"},  {19, 1, "LittleEndian"}, {20, 4, "Edge20"},
    };
    for (const auto& c : cases) {
        const char* name = EiLabel_FindName(c.type, c.value);
        ASSERT_NE(name, nullptr) << c.type << " " << c.value;
        EXPECT_STREQ(name, c.name) << c.type;
    }
    // A type without labels gives null and not an empty name.
    EXPECT_EQ(EiLabel_FindName(3, 0), nullptr);
    EXPECT_EQ(EiLabel_Register(5, 1, "True"), 0);
    EXPECT_EQ(EiError_Get(), kVxErrorLabelRegisteredTwice);
    // The refused registration has left the first entry in place.
    EXPECT_STREQ(EiLabel_FindName(5, 1), "True");
}

TEST_F(LabelPrimitive, RegisteringANameOrValueTwiceIsRefused) {
    // The value 5 is free for this type, so the refusal is due to the name, which matches the
    // registered one without regard to case.
    EXPECT_EQ(EiLabel_Register(kPlain, 5, "bigendian"), 0);
    EXPECT_EQ(EiError_Get(), kVxErrorLabelRegisteredTwice);
    // Here the name is new and the value is taken. Either clash alone is enough, and the name
    // found for 1 stays the first.
    EXPECT_EQ(EiLabel_Register(kPlain, 1, "Other"), 0);
    EXPECT_EQ(EiLabel_FindName(kPlain, 1), std::string("LittleEndian"));
}

TEST_F(LabelPrimitive, WritesLabelsInTextAndValuesInBinary) {
    auto plain = [](TVxFileObject f) { return EiLabel_WriteValue(kPlain, 1, f); };
    EXPECT_EQ(WrittenBy(kText, plain), "LittleEndian ");
    EXPECT_EQ(WrittenBy(kLE, plain), Bytes({1, 0, 0, 0}));
    EXPECT_EQ(WrittenBy(kBE, plain), Bytes({0, 0, 0, 1}));
    // 5 is 1 + 4, so the labels of both bits are joined by a bar. A bit field with bits set also
    // ends its line, hence the line end and tab; the 0 below is written as a single label with
    // just its blank.
    EXPECT_EQ(WrittenBy(kText, [](TVxFileObject f) { return EiLabel_WriteValue(kBits, 5, f); }),
              "A | C \n\t");
    EXPECT_EQ(WrittenBy(kText, [](TVxFileObject f) { return EiLabel_WriteValue(kBits, 0, f); }), "None ");
    OpenWrite(kText);
    // Neither 7 nor the bit 8 has a label, and in text such a value is refused before anything is
    // written.
    EXPECT_EQ(EiLabel_WriteValue(kPlain, 7, file), 0);
    EXPECT_EQ(EiLabel_WriteValue(kBits, 8, file), 0);
    EXPECT_EQ(Written(), "");
}

TEST_F(LabelPrimitive, ReadsLabelsIgnoringCaseAndBitFieldsJoinedByBars) {
    EXPECT_EQ(ReadFrom("littleENDIAN ", kPlain, 1), 1);
    // An unknown word fails and leaves 0 in the destination, not the -1 it started with.
    EXPECT_EQ(ReadFrom("Huh ", kPlain, 0), 0);
    EXPECT_EQ(ReadFrom("1 ", kPlain, 1), 1);
    // A number may stand in place of a label, but only one that has a label is accepted. The 7 is
    // stored all the same, so the answer has to be checked before the value is used.
    EXPECT_EQ(ReadFrom("7 ", kPlain, 0), 7);
    EXPECT_EQ(ReadFrom("A | C )", kBits, 1), 5);
    // After the bar the blank may be missing, but before it one is needed to end the label: "A|C"
    // further down is taken as one token and matches nothing.
    EXPECT_EQ(ReadFrom("A |C\n)", kBits, 1), 5);
    EXPECT_EQ(ReadFrom("B)", kBits, 1), 2);
    ReadFrom("A|C )", kBits, 0);
    OpenRead(Bytes({0, 0, 0, 4}), kBE);
    TVxInt32 v = 0;
    EXPECT_EQ(EiLabel_ReadValue(kBits, &v, file), 1);
    EXPECT_EQ(v, 4);
}

TEST_F(LabelPrimitive, TooFewBytesLeftForALabelIsRefused) {
    // A label counts as four bytes of the object in text too, although "LittleEndian " has 13
    // characters. Three bytes left are therefore too few, for writing as for reading.
    OpenRead("LittleEndian ", kText, 3);
    TVxInt32 v = 0;
    EXPECT_EQ(EiLabel_ReadValue(kPlain, &v, file), 0);
    EXPECT_EQ(EiError_Get(), kVxErrorReadBeyondObjectData);
    OpenWrite(kText, 3);
    EXPECT_EQ(EiLabel_WriteValue(kPlain, 1, file), 0);
    EXPECT_EQ(EiError_Get(), kVxErrorWriteBeyondObjectSize);
}
} // namespace
