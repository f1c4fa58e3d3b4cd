// Integer, floating-point and label primitives: one generic body per direction,
// with the binary size, byte order and text formats of each value type.
#include "lib3d/metafile/Framing.h"
#include "lib3d/metafile/Label.h"
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/Storage.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <type_traits>
#include <cinttypes>
#include <cmath>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "binary form 0 is the host's own byte order");

namespace {

template <typename T> TVxStatus iBinary_Read(const TVxFileData* file, T* value) {
    unsigned char bytes[sizeof(T)];
    TVxStorageData* data = EiStorage_Private(file->storage);
    if (data->current != nullptr && data->current + sizeof(T) <= data->limit) {
        std::memcpy(bytes, data->current, sizeof(T));
        data->current += sizeof(T);
    } else if (EiStorage_Read(file->storage, sizeof(T), bytes) == 0) {
        return 0;
    }
    if (file->form == kVxFileForm_BinaryBig)
        std::reverse(bytes, bytes + sizeof(T));
    std::memcpy(value, bytes, sizeof(T));
    return 1;
}

// Bytes put into the storage's buffer while they fit, else written through it.
TVxStatus iStorage_Put(const TVxFileData* file, const void* bytes, size_t size) {
    TVxStorageData* data = EiStorage_Private(file->storage);
    if (data->buffer != nullptr && size <= size_t(data->buffer + data->bufferSize - data->current)) {
        std::memcpy(data->current, bytes, size);
        data->current += size;
        return 1;
    }
    return EiStorage_Write(file->storage, TVxUns32(size), bytes);
}

template <typename T> TVxStatus iBinary_Write(const TVxFileData* file, const T& value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    if (file->form == kVxFileForm_BinaryBig)
        std::reverse(bytes, bytes + sizeof(T));
    return iStorage_Put(file, bytes, sizeof(T));
}

// Text is scanned into a Scanned value (wider for the 8-bit types) that starts
// from the destination, so a token that converts nothing leaves it as it was.
template <typename T, typename Scanned = T>
TVxStatus iNumber_Read(T* value, TVxFileObject file, const char* scanFormat) {
    TVxFileData* data = EiFile_Private(file);
    if (!EiFile_IsKnownForm(data) || EiFile_TakeForRead(data, sizeof(T)) == 0)
        return 0;
    if (data->form != kVxFileForm_Text)
        return iBinary_Read(data, value);
    TVxStorageData* storage = EiStorage_Private(data->storage);
    if constexpr (std::is_integral_v<Scanned>) {
        int64_t read;
        if (EiText_ReadBufferedInteger(storage, &read)) {
            *value = T(Scanned(uint64_t(read)));
            return 1;
        }
    } else if (Scanned read; EiText_ReadBufferedFloat(storage, &read)) {
        *value = read;
        return 1;
    }
    Scanned scanned = Scanned(*value);
    if (EiText_ReadToken(file, scanFormat, &scanned) == 0)
        return 0;
    *value = T(scanned);
    return 1;
}

// Whether a float's spacing lies below that of seven significant digits at
// its decimal exponent: then no two seven-digit decimals share its rounding
// interval, and the one its fewest digits give is the one nearest to it,
// which is what "%.7g" writes.
bool iSevenDigitsAreNearest(float value, int exponent) {
    if (value == 0)
        return true;
    // The powers of ten from 10^-51 to 10^32, the spacings of seven digits
    // at the decimal exponents of floats.
    static const auto kPowers = [] {
        std::array<double, 84> powers{};
        for (int i = 0; i < int(powers.size()); ++i)
            powers[size_t(i)] = std::pow(10.0, i - 51);
        return powers;
    }();
    const int index = exponent - 6 + 51;
    if (index < 0 || index >= int(kPowers.size()))
        return false;
    const double spacing = kPowers[size_t(index)];
    // The float's spacing, 2 to the power of its binary exponent less 23
    // (2^-149 for the subnormals), made as a double from the exponent bits.
    const int biased = int(std::bit_cast<uint32_t>(value) >> 23 & 0xFF);
    const double ulp = std::bit_cast<double>(uint64_t(std::max(biased, 1) - 150 + 1023) << 52);
    return ulp < spacing;
}

// count digits with the decimal exponent of the first laid out in fixed
// form, as "%g" lays them out: "0.000ddd" below 1, else the digits (zeros
// after them up to the point) and the rest after a point.
__attribute__((optimize("no-tree-loop-distribute-patterns"))) char* iLayFixed(char* out, const char* digits,
                                                                              int count, int exponent) {
    if (exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        for (int i = -1; i > exponent; --i)
            *out++ = '0';
        for (int i = 0; i < count; ++i)
            *out++ = digits[i];
        return out;
    }
    for (int i = 0; i <= exponent; ++i)
        *out++ = i < count ? digits[i] : '0';
    if (count > exponent + 1) {
        *out++ = '.';
        for (int i = exponent + 1; i < count; ++i)
            *out++ = digits[i];
    }
    return out;
}

// A finite float as "%.7g" writes it, from its fewest digits that read back
// to it (std::to_chars' shortest form), laid out as "%g" lays out at least
// seven digits: fixed while the exponent lies from -4 to below that many
// digits, else in scientific form, with no trailing zeros. A float that
// seven digits do not give back gets the eight or nine it needs. Null where
// "%.7g" itself must be asked (seven digits read back, but another
// seven-digit decimal lies nearer the float than its fewest digits do).
// The digits are few: the compiler is kept from moving them by library calls.
__attribute__((optimize("no-tree-loop-distribute-patterns"))) char* iShortestFloat(char* out, float value) {
    char scientific[32] = {};
    const char* end =
        std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific).ptr;
    // The scientific form is "d", or "d.ddd", then "e", the exponent's sign
    // and its two digits (a float's exponent has two).
    const char* body = scientific + (scientific[0] == '-');
    const char* e = end - 4;
    if (*e != 'e')
        for (e = body + 1; *e != 'e'; ++e) {
        }
    const int count = body[1] == '.' ? int(e - body) - 1 : 1;
    // At most nine digits: the ones after the point are moved in one piece.
    char digits[17];
    digits[0] = body[0];
    std::memcpy(digits + 1, body + 2, 16);
    const char* exponentText = e + 1;
    int exponent = 0;
    std::from_chars(exponentText + (*exponentText == '+'), end, exponent);
    if (count <= 7 && !iSevenDigitsAreNearest(value, exponent))
        return nullptr;
    if (scientific[0] == '-')
        *out++ = '-';
    if (exponent < -4 || exponent >= std::max(count, 7)) {
        for (const char* p = body; p < end; ++p)
            *out++ = *p;
        return out;
    }
    return iLayFixed(out, digits, count, exponent);
}

// The eight decimal digits of value (below 10^8), first digit first, as
// eight bytes: halves of four digits, quarters of two, then single digits,
// each split by a product and a shift in lanes that cannot carry into the
// next one.
uint64_t iEightDigits(uint32_t value) {
    uint64_t x = uint64_t(value / 10000) | uint64_t(value % 10000) << 32;
    uint64_t hundreds = ((x * 10486) >> 20) & 0x0000007F0000007Fu;
    x = hundreds | (x - hundreds * 100) << 16;
    const uint64_t tens = ((x * 103) >> 10) & 0x000F000F000F000Fu;
    return tens | (x - tens * 10) << 8;
}

// The nearest decimal of 7 + level digits (with the decimal exponent of its
// first digit) of a float, laid out as "%g" lays out its digits without the
// trailing zeros: fixed from 10^-4 to below that many digits, else in
// scientific form. Null where digits is not of that many digits, or ends in
// a zero at eight or nine (fewer digits would then do).
//
// The fixed form is laid out with stores of a fixed size from the digits
// held in registers (each store takes bytes stored at once, so none waits
// for pieces stored apart): up to 18 bytes past out are written, in the
// room a number has; the length is what counts.
char* iLayNearestDigits(char* out, bool negative, uint64_t digits, int level, int exponent) {
    const int wanted = 7 + level;
    // Nine digits, the shorter counts with zeros after them; the count is
    // nine less the zeros at the end (only seven digits may end in them).
    const uint64_t nine = digits * (level == 0 ? 100 : level == 1 ? 10 : 1);
    if (nine - 100000000 >= 900000000)
        return nullptr;
    const uint64_t rest = iEightDigits(uint32_t(nine % 100000000));
    const int count = 9 - std::countl_zero(rest) / 8;
    if (level > 0 && count != wanted)
        return nullptr;
    // The nine digits as text, the first eight in head and the last in last.
    const uint64_t ascii = rest + 0x3030303030303030u;
    const uint64_t head = (ascii << 8) | uint64_t('0' + nine / 100000000);
    const char last = char(ascii >> 56);
    *out = '-';
    out += negative;
    if (exponent >= -4 && exponent < wanted) {
        if (exponent < 0) {
            // "0.", the zeros after the point, then the digits.
            std::memcpy(out, "0.0000", 6);
            char* at = out + 1 - exponent;
            std::memcpy(at, &head, 8);
            at[8] = last;
            return at + count;
        }
        // The digits up to the point, the point, then the rest of them.
        std::memcpy(out, &head, 8);
        out[8] = last;
        const unsigned __int128 all = (unsigned __int128)(uint8_t(last)) << 64 | head;
        const uint64_t after = uint64_t(all >> (8 * (exponent + 1)));
        std::memcpy(out + exponent + 2, &after, 8);
        out[exponent + 1] = '.';
        return out + (count > exponent + 1 ? count + 1 : exponent + 1);
    }
    char text[9];
    std::memcpy(text, &head, 8);
    text[8] = last;
    *out++ = text[0];
    if (count > 1) {
        *out++ = '.';
        for (int i = 1; i < count; ++i)
            *out++ = text[i];
    }
    const int shown = exponent < 0 ? -exponent : exponent;
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    *out++ = char('0' + shown / 10);
    *out++ = char('0' + shown % 10);
    return out;
}

// The same digits as below, found in exact integer arithmetic for the
// floats from 10^-4 to 2^24 (the common magnitudes, all laid out in fixed
// form): the float is m 2^-s, so its value in units of the ninth digit,
// m 10^(8 - exponent) 2^-s, is a whole number and a fraction of s bits, in
// 64 bits, and so are its distances to the nearest decimals of seven,
// eight and nine digits and its spacing (10^(8 - exponent) in units of
// 2^-s). The first of those decimals that lies less than half the spacing
// away reads back to the float and is written. Null where a
// distance is exactly a half digit or exactly half the spacing (the
// rounding then decides), for a power of two (its spacing below is half
// that above), and outside those magnitudes: the paths below write those.
char* iExactDigitsFloat(char* out, float value) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    const int biased = int(bits >> 23 & 0xFF);
    // Below 2^24 and from 2^-14 (the decimal exponent below is then -5 at
    // the least); not a power of two.
    if (biased < 127 - 14 || biased >= 127 + 24 || (bits & 0x7FFFFF) == 0)
        return nullptr;
    const uint64_t m = (bits & 0x7FFFFF) | 0x800000;
    const int s = 150 - biased; // 0 to 37
    // The decimal exponent from the binary one, one too small at worst.
    int exponent = ((biased - 127) * 78913) >> 18;
    if (exponent < -4)
        return nullptr;
    // m 10^(8 - exponent) < 2^24 10^12 < 2^64; one too many digits are
    // one fewer power of ten, which divides it exactly (8 - exponent >= 1).
    uint64_t scaled = m * kEiPowersOfTen[8 - exponent];
    const bool tooMany = (scaled >> s) >= 1000000000;
    scaled = tooMany ? scaled / 10 : scaled;
    exponent += tooMany;
    const uint64_t whole = scaled >> s, fraction = scaled & ((uint64_t(1) << s) - 1);
    const uint64_t spacing = kEiPowersOfTen[8 - exponent];
    uint64_t digits[3];
    bool readsBack[3], edge[3];
    for (int i = 0; i < 3; ++i) {
        const uint64_t unit = kEiPowersOfTen[2 - i];
        // The rest below the decimal of 7 + i digits, in units of 2^-s.
        const uint64_t rest = (whole % unit) << s | fraction, step = unit << s;
        const bool up = 2 * rest > step;
        const uint64_t distance = up ? step - rest : rest;
        digits[i] = whole / unit + up;
        readsBack[i] = 2 * distance < spacing;
        edge[i] = 2 * rest == step || 2 * distance == spacing;
    }
    const int level = int(!readsBack[0]) + int(!readsBack[0] & !readsBack[1]);
    if (edge[0] | ((level > 0) & edge[1]) | ((level > 1) & edge[2]) | !readsBack[level])
        return nullptr;
    return iLayNearestDigits(out, value < 0, digits[level], level, exponent);
}

// A finite float as "%.7g" writes it where those seven digits read back, or
// else as its fewest digits that do (eight or nine, the nearest of that
// many: std::to_chars' shortest form), where double arithmetic finds them
// for certain. Null for every other float, which the paths above write.
//
// The float's magnitude times a power of ten is its value in units of the
// last of seven digits (times ten and a hundred, of eight and nine):
// rounded, the nearest decimal of that many digits, unless it lies too near
// a half to tell. That decimal reads back to the float when it lies within
// half the float's spacing (scaled the same way) of it, unless the two
// distances are too near to tell. Each product is within a few 2^-53 of
// itself of the true value, below 10^-6 at nine digits. The three are
// found together, and the first that reads back taken.
// Eight digits are the fewest only if the nearest eight read back, which
// holds but where the float is a power of two (its rounding interval is
// narrower below it than above): those are written here only where seven
// digits read back, as the float read back from them tells.
char* iNearestDigitsFloat(char* out, float value) {
    const double magnitude = std::fabs(double(value));
    if (!(magnitude >= 1e-15 && magnitude < 1e15))
        return nullptr;
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    const int biased = int(bits >> 23 & 0xFF);
    const bool powerOfTwo = (bits & 0x7FFFFF) == 0;
    // The decimal exponent from the binary one (the floor of e log10 2),
    // one too small at worst: then the digits come out one too many. From
    // 10^-15 to 10^15 the shifts below lie within the exact powers.
    int exponent = ((biased - 127) * 78913) >> 18;
    const auto scale = [](double x, int shift) {
        return shift >= 0 ? x * kEiExactPowersOfTen[shift] : x / kEiExactPowersOfTen[-shift];
    };
    double scaled = scale(magnitude, 6 - exponent);
    if (scaled >= 9999999.5)
        scaled = scale(magnitude, 6 - ++exponent);
    // Half the float's spacing, 2 to the power of its binary exponent less 24.
    const double halfSpacing =
        scale(std::bit_cast<double>(uint64_t(biased - 151 + 1023) << 52), 6 - exponent);
    uint64_t digits[3];
    bool readsBack[3], unsure[3];
    for (int i = 0; i < 3; ++i) {
        const double tenth = kEiExactPowersOfTen[i];
        const double at = scaled * tenth, half = halfSpacing * tenth;
        const uint64_t whole = uint64_t(at);
        const double fraction = at - double(whole);
        const double distance = fraction > 0.5 ? 1 - fraction : fraction;
        digits[i] = whole + (fraction > 0.5);
        readsBack[i] = distance < half;
        unsure[i] = std::fabs(fraction - 0.5) < 1e-6 || std::fabs(distance - half) < 1e-6;
    }
    // The first count that reads back, and whether anything on the way is
    // unsure, without a branch on either.
    const int level = int(!readsBack[0]) + int(!readsBack[0] & !readsBack[1]);
    if (powerOfTwo) {
        float back;
        if (std::fabs(scaled - double(uint64_t(scaled)) - 0.5) < 1e-6 ||
            !EiText_ExactDecimal(digits[0], exponent - 6, &back) || back != float(magnitude))
            return nullptr;
        return iLayNearestDigits(out, value < 0, digits[0], 0, exponent);
    }
    const bool unsureOnTheWay =
        unsure[0] | ((level > 0) & unsure[1]) | ((level > 1) & unsure[2]) | !readsBack[level];
    if (unsureOnTheWay)
        return nullptr;
    return iLayNearestDigits(out, value < 0, digits[level], level, exponent);
}
// A number in text as the formatted print in the C locale writes it ("%u",
// "%d", "%.7g" and "%.17g"), followed by a blank; except a 32-bit float that
// "%.7g" would not give back, which gets the digits it needs (above).
// Room for one number and its blank.
constexpr size_t kNumberText = 48;

// An unsigned number's decimal digits without leading zeros, as "%u"
// writes them: the last eight (or fewer) from one eight-digit split, the
// leading zeros shifted out and all of them stored at once (up to ten bytes
// past out are written, in the room a number has).
char* iLayUnsigned(char* out, TVxUns32 value) {
    if (value >= 100000000) {
        const TVxUns32 high = value / 100000000;
        if (high >= 10)
            *out++ = char('0' + high / 10);
        *out++ = char('0' + high % 10);
        const uint64_t ascii = iEightDigits(value % 100000000) + 0x3030303030303030u;
        std::memcpy(out, &ascii, 8);
        return out + 8;
    }
    const uint64_t digits = iEightDigits(value);
    // Leading zero digits are the zero bytes at the low end; zero itself keeps one.
    const int zeros = std::countr_zero(digits | uint64_t(1) << 56) / 8;
    const uint64_t ascii = (digits + 0x3030303030303030u) >> (8 * zeros);
    std::memcpy(out, &ascii, 8);
    return out + 8 - zeros;
}

template <typename T, typename Printed> char* iText_FormatNumber(char* text, Printed value) {
    std::to_chars_result end;
    if constexpr (std::is_floating_point_v<Printed>) {
        end.ptr = nullptr;
        if (sizeof(T) == 4 && std::isfinite(value) &&
            (end.ptr = iExactDigitsFloat(text, float(value))) == nullptr &&
            (end.ptr = iNearestDigitsFloat(text, float(value))) == nullptr)
            end.ptr = iShortestFloat(text, float(value));
        if (end.ptr == nullptr)
            end = std::to_chars(text, text + kNumberText - 1, value, std::chars_format::general,
                                sizeof(T) == 4 ? 7 : 17);
    } else if constexpr (std::is_same_v<Printed, TVxUns32>) {
        end.ptr = iLayUnsigned(text, value);
    } else {
        end = std::to_chars(text, text + kNumberText - 1, value);
    }
    *end.ptr++ = ' ';
    return end.ptr;
}

template <typename T, typename Printed> TVxStatus iText_WriteNumber(TVxFileData* data, Printed value) {
    char text[kNumberText];
    const char* end = iText_FormatNumber<T, Printed>(text, value);
    data->atLineStart = 0;
    return iStorage_Put(data, text, size_t(end - text));
}

template <typename T, typename Printed> TVxStatus iNumber_Write(T value, TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    if (!EiFile_IsKnownForm(data) || EiFile_TakeForWrite(data, sizeof(T)) == 0)
        return 0;
    if (data->form != kVxFileForm_Text)
        return iBinary_Write(data, value);
    return iText_WriteNumber<T>(data, Printed(value));
}

// The most numbers a line of the text form takes at once.
constexpr TVxUns32 kLineNumbers = 12;

// count numbers and a line end, as count one-value writes and
// EiText_WriteNewLine lay them out; in text with one take of the object's
// bytes and one put into the storage.
template <typename T, typename Printed>
TVxStatus iLine_Write(TVxUns32 count, const T* values, TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    if (data->form != kVxFileForm_Text || count == 0 || count > kLineNumbers ||
        uint64_t(count) * sizeof(T) > data->bytesLeft) {
        for (TVxUns32 i = 0; i < count; ++i)
            if (!iNumber_Write<T, Printed>(values[i], file))
                return 0;
        return EiText_WriteNewLine(file);
    }
    data->bytesLeft -= count * TVxUns32(sizeof(T));
    // Laid out straight in the storage's buffer where the longest line of
    // count numbers fits there, else here and then put.
    char line[kLineNumbers * kNumberText + 258]; // the numbers, a line end and up to 256 tabs
    const size_t longest = count * kNumberText + 2 + data->indentation;
    TVxStorageData* storage = EiStorage_Private(data->storage);
    const bool inBuffer = storage->buffer != nullptr &&
                          size_t(storage->buffer + storage->bufferSize - storage->current) >= longest;
    char* out = inBuffer ? reinterpret_cast<char*>(storage->current) : line;
    for (TVxUns32 i = 0; i < count; ++i)
        out = iText_FormatNumber<T, Printed>(out, values[i]);
    *out++ = char(data->newline);
    for (TVxUns32 i = 0; i <= data->indentation; ++i)
        *out++ = '\t';
    data->atLineStart = 1;
    if (inBuffer) {
        storage->current = reinterpret_cast<TVxUns8*>(out);
        return 1;
    }
    return iStorage_Put(data, line, size_t(out - line));
}

// A 64-bit value is two numbers in text, the high word first.
template <typename T, typename High>
TVxStatus iWide_Read(T* value, TVxFileObject file, const char* highFormat) {
    TVxFileData* data = EiFile_Private(file);
    if (!EiFile_IsKnownForm(data) || EiFile_TakeForRead(data, 8) == 0)
        return 0;
    if (data->form != kVxFileForm_Text)
        return iBinary_Read(data, value);
    High high = High(*value >> 32);
    TVxUns32 low = TVxUns32(*value);
    if (EiText_ReadToken(file, highFormat, &high) == 0 || EiText_ReadToken(file, "%" SCNu32, &low) == 0)
        return 0;
    *value = T(uint64_t(TVxUns32(high)) << 32 | low);
    return 1;
}

template <typename T, typename High> TVxStatus iWide_Write(T value, TVxFileObject file, const char* format) {
    TVxFileData* data = EiFile_Private(file);
    if (!EiFile_IsKnownForm(data) || EiFile_TakeForWrite(data, 8) == 0)
        return 0;
    if (data->form != kVxFileForm_Text)
        return iBinary_Write(data, value);
    return EiText_WriteFormatted(file, format, High(value >> 32), TVxUns32(value));
}

bool iIsDigit(TVxUns8 c) {
    return c >= '0' && c <= '9';
}

constexpr TVxUns32 kLabelBuffer = 1026; // a whole 1024-character token and its NUL

} // namespace

TVxStatus EiBinary_ReadWord(TVxFileData* data, TVxUns32* value) {
    return iBinary_Read(data, value);
}

TVxStatus EiBinary_WriteWord(TVxFileData* data, TVxUns32 value) {
    return iBinary_Write(data, value);
}

TVxStatus EiUns8Line_Write(TVxUns32 count, const TVxUns8* values, TVxFileObject file) {
    return iLine_Write<TVxUns8, unsigned>(count, values, file);
}
TVxStatus EiUns16Line_Write(TVxUns32 count, const TVxUns16* values, TVxFileObject file) {
    return iLine_Write<TVxUns16, unsigned>(count, values, file);
}
TVxStatus EiUns32Line_Write(TVxUns32 count, const TVxUns32* values, TVxFileObject file) {
    return iLine_Write<TVxUns32, TVxUns32>(count, values, file);
}
TVxStatus EiFloat32Line_Write(TVxUns32 count, const TVxFloat32* values, TVxFileObject file) {
    return iLine_Write<TVxFloat32, double>(count, values, file);
}

TVxStatus EiUns8_Read(TVxUns8* value, TVxFileObject file) {
    return iNumber_Read<TVxUns8, TVxUns16>(value, file, "%" SCNu16);
}
TVxStatus EiUns8_Write(TVxUns8 value, TVxFileObject file) {
    return iNumber_Write<TVxUns8, unsigned>(value, file);
}
TVxStatus EiInt8_Read(TVxInt8* value, TVxFileObject file) {
    return iNumber_Read<TVxInt8, TVxInt16>(value, file, "%" SCNd16);
}
TVxStatus EiInt8_Write(TVxInt8 value, TVxFileObject file) {
    return iNumber_Write<TVxInt8, int>(value, file);
}
TVxStatus EiUns16_Read(TVxUns16* value, TVxFileObject file) {
    return iNumber_Read(value, file, "%" SCNu16);
}
TVxStatus EiUns16_Write(TVxUns16 value, TVxFileObject file) {
    return iNumber_Write<TVxUns16, unsigned>(value, file);
}
TVxStatus EiInt16_Read(TVxInt16* value, TVxFileObject file) {
    return iNumber_Read(value, file, "%" SCNd16);
}
TVxStatus EiInt16_Write(TVxInt16 value, TVxFileObject file) {
    return iNumber_Write<TVxInt16, int>(value, file);
}
TVxStatus EiUns32_Read(TVxUns32* value, TVxFileObject file) {
    return iNumber_Read(value, file, "%" SCNu32);
}
TVxStatus EiUns32_Write(TVxUns32 value, TVxFileObject file) {
    return iNumber_Write<TVxUns32, TVxUns32>(value, file);
}
TVxStatus EiInt32_Read(TVxInt32* value, TVxFileObject file) {
    return iNumber_Read(value, file, "%" SCNd32);
}
TVxStatus EiInt32_Write(TVxInt32 value, TVxFileObject file) {
    return iNumber_Write<TVxInt32, TVxInt32>(value, file);
}
TVxStatus EiUns64_Read(TVxUns64* value, TVxFileObject file) {
    return iWide_Read<TVxUns64, TVxUns32>(value, file, "%" SCNu32);
}
TVxStatus EiUns64_Write(TVxUns64 value, TVxFileObject file) {
    return iWide_Write<TVxUns64, TVxUns32>(value, file, "%" PRIu32 " %" PRIu32 " ");
}
TVxStatus EiInt64_Read(TVxInt64* value, TVxFileObject file) {
    return iWide_Read<TVxInt64, TVxInt32>(value, file, "%" SCNd32);
}
TVxStatus EiInt64_Write(TVxInt64 value, TVxFileObject file) {
    return iWide_Write<TVxInt64, TVxInt32>(value, file, "%" PRId32 " %" PRIu32 " ");
}
TVxStatus EiFloat32_Read(TVxFloat32* value, TVxFileObject file) {
    return iNumber_Read(value, file, "%f");
}
TVxStatus EiFloat32_Write(TVxFloat32 value, TVxFileObject file) {
    return iNumber_Write<TVxFloat32, double>(value, file);
}
TVxStatus EiFloat64_Read(TVxFloat64* value, TVxFileObject file) {
    return iNumber_Read(value, file, "%lf");
}
TVxStatus EiFloat64_Write(TVxFloat64 value, TVxFileObject file) {
    return iNumber_Write<TVxFloat64, double>(value, file);
}

TVxStatus EiLabel_ReadValue(TVxUns32 labelType, TVxInt32* value, TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    if (!EiFile_IsKnownForm(data) || EiFile_TakeForRead(data, 4) == 0)
        return 0;
    if (data->form != kVxFileForm_Text)
        return iBinary_Read(data, value);
    const TVxUns8 next = EiText_SkipBlanks(data->storage);
    if (next == 0)
        return 0;
    if (iIsDigit(next))
        return EiText_ReadToken(file, "%" SCNd32, value) && EiLabel_IsRegistered(labelType, *value);
    char label[kLabelBuffer];
    if (!(labelType & kVxLabelType_BitField)) {
        if (EiText_ReadToken(file, "%s", label) == 0)
            return 0;
        return EiLabel_FindValue(labelType, label, value);
    }
    TVxInt32 combined = 0;
    TVxStorageData* storage = EiStorage_Private(data->storage);
    for (;;) {
        TVxInt32 part;
        if (EiText_ReadToken(file, "%s", label) == 0 || EiLabel_FindValue(labelType, label, &part) == 0)
            return 0;
        combined |= part;
        const TVxUns8 c = EiText_SkipBlanks(data->storage);
        if (c == 0)
            return 0;
        if (c != '|')
            break;
        EiStorage_NextByte(data->storage, storage);
    }
    *value = combined;
    return 1;
}

TVxStatus EiLabel_WriteValue(TVxUns32 labelType, TVxInt32 value, TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    if (!EiFile_IsKnownForm(data) || EiFile_TakeForWrite(data, 4) == 0)
        return 0;
    if (data->form != kVxFileForm_Text)
        return iBinary_Write(data, value);
    if (value == 0 || !(labelType & kVxLabelType_BitField)) {
        const char* name = EiLabel_FindName(labelType, value);
        return name != nullptr && EiText_WriteFormatted(file, "%s ", name);
    }
    bool first = true;
    for (TVxUns32 bit = 0; bit < 32; ++bit) {
        const TVxUns32 part = TVxUns32(value) & (1u << bit);
        if (part == 0)
            continue;
        const char* name = EiLabel_FindName(labelType, TVxInt32(part));
        if (name == nullptr || EiText_WriteFormatted(file, first ? "%s " : "| %s ", name) == 0)
            return 0;
        first = false;
    }
    return EiText_WriteNewLine(file);
}
