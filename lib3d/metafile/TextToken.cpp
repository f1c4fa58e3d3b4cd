// The token layer of the text form: blanks and comments, value tokens,
// formatted output and line ends.
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/Storage.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <charconv>
#include <cinttypes>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

constexpr TVxUns32 kMaxToken = 1024;
constexpr TVxUns32 kFormatBuffer = 1028;
constexpr TVxUns32 kMessageBuffer = 512;
constexpr int kMessageToken = 400; // how much of a token a message can show

// Numbers are read and written in the C locale whatever the process's locale,
// so that a file reads the same everywhere: the scans and prints of this
// file run with the C locale of the calling thread.
locale_t iCLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}

class iCLocaleScope {
public:
    iCLocaleScope() : previous(iCLocale() != locale_t(0) ? uselocale(iCLocale()) : locale_t(0)) {}
    ~iCLocaleScope() {
        if (previous != locale_t(0))
            uselocale(previous);
    }
    iCLocaleScope(const iCLocaleScope&) = delete;
    iCLocaleScope& operator=(const iCLocaleScope&) = delete;

private:
    locale_t previous;
};

// The formats the primitives scan.
enum class iFormat { String, Float, Double, U16, I16, U32, I32, Other };

static_assert(sizeof(SCNu32) == 2 && SCNu32[0] == 'u' && sizeof(SCNd32) == 2 && SCNd32[0] == 'd');
static_assert(sizeof(SCNu16) == 3 && SCNu16[0] == 'h' && SCNu16[1] == 'u' && SCNd16[1] == 'd');

iFormat iFormatOf(const char* format) {
    if (format[0] != '%')
        return iFormat::Other;
    const bool one = format[1] != 0 && format[2] == 0;
    switch (format[1]) {
    case 's':
        return one ? iFormat::String : iFormat::Other;
    case 'f':
        return one ? iFormat::Float : iFormat::Other;
    case 'u':
        return one ? iFormat::U32 : iFormat::Other;
    case 'd':
        return one ? iFormat::I32 : iFormat::Other;
    case 'l':
        return format[2] == 'f' && format[3] == 0 ? iFormat::Double : iFormat::Other;
    case 'h':
        if (format[2] != 0 && format[3] == 0)
            return format[2] == 'u' ? iFormat::U16 : format[2] == 'd' ? iFormat::I16 : iFormat::Other;
        return iFormat::Other;
    default:
        return iFormat::Other;
    }
}

// A plain decimal integer of at most 18 digits with an optional sign, stored
// as the formatted scan stores it (the value wrapped to the destination's
// width); false for any other token, which the scan itself then reads.
bool iScanDecimal(const char* token, iFormat kind, void* destination) {
    const char* p = token;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    int64_t value = 0;
    int digits = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        if (++digits > 18)
            return false;
        value = value * 10 + (*p - '0');
    }
    if (*p != 0 || digits == 0)
        return false;
    const uint64_t bits = uint64_t(negative ? -value : value);
    switch (kind) {
    case iFormat::U16:
        *static_cast<TVxUns16*>(destination) = TVxUns16(bits);
        return true;
    case iFormat::I16:
        *static_cast<TVxInt16*>(destination) = TVxInt16(bits);
        return true;
    case iFormat::U32:
        *static_cast<TVxUns32*>(destination) = TVxUns32(bits);
        return true;
    case iFormat::I32:
        *static_cast<TVxInt32*>(destination) = TVxInt32(bits);
        return true;
    default:
        return false;
    }
}

// Whether a token is a decimal number of the one form that std::from_chars
// and the C library's strtof read alike: led by a digit, a point or a minus,
// and made of digits, points, signs and exponent letters only (no "+" in
// front, no hexadecimal, infinity or NaN, which the C library reads alone).
bool iIsPlainDecimal(const char* token) {
    const char* p = token;
    if (*p == '-')
        ++p;
    if (!((*p >= '0' && *p <= '9') || *p == '.'))
        return false;
    for (; *p != 0; ++p)
        if (!((*p >= '0' && *p <= '9') || *p == '.' || *p == 'e' || *p == 'E' || *p == '-' || *p == '+'))
            return false;
    return true;
}

// A plain decimal converted by std::from_chars: exact, locale-free, and the
// value strtof or strtod gives for the same prefix. A value beyond the
// type's range, and every other token, is left to the C library.
template <typename T> bool iFromChars(const char* token, TVxUns32 length, void* destination) {
    if (!iIsPlainDecimal(token))
        return false;
    T value;
    const auto [end, error] = std::from_chars(token, token + length, value);
    if (error != std::errc() || end == token)
        return false;
    *static_cast<T*>(destination) = value;
    return true;
}

// The formatted scan of one token, with its answers: EOF for an empty token,
// 0 (destination kept) when nothing converts, 1 for a value. Plain decimals,
// floats (the bulk of most files) and words are converted directly;
// hexadecimal and other forms keep the scan's own rules.
int iScanToken(const char* token, TVxUns32 length, const char* format, void* destination) {
    if (token[0] == 0)
        return EOF;
    const iFormat kind = iFormatOf(format);
    if (kind == iFormat::String) {
        std::strcpy(static_cast<char*>(destination), token);
        return 1;
    }
    const bool floating = kind == iFormat::Float || kind == iFormat::Double;
    if (!floating && iScanDecimal(token, kind, destination))
        return 1;
    if ((kind == iFormat::Float && iFromChars<float>(token, length, destination)) ||
        (kind == iFormat::Double && iFromChars<double>(token, length, destination)))
        return 1;
    const bool hexadecimal = std::strpbrk(token, "xX") != nullptr;
    if (!floating || hexadecimal) {
        iCLocaleScope c;
        return std::sscanf(token, format, destination);
    }
    char* end;
    if (kind == iFormat::Float) {
        const float value = strtof_l(token, &end, iCLocale());
        if (end != token)
            *static_cast<float*>(destination) = value;
    } else {
        const double value = strtod_l(token, &end, iCLocale());
        if (end != token)
            *static_cast<double*>(destination) = value;
    }
    return end != token ? 1 : 0;
}

bool iEndsTokenUnread(TVxUns8 c) {
    return c == '#' || c == '(' || c == ')';
}

// A token that lies whole in the storage's buffer, ended by a blank (taken)
// or by one of "#()" (left), is copied out at once; false, with nothing
// taken, when it reaches the buffer's end, holds a NUL or is too long, for
// the byte-by-byte loop to read.
bool iTakeBufferedToken(TVxStorageData* data, char* token, TVxUns32* length, bool* endedUnread) {
    const TVxUns8* start = data->current;
    if (start == nullptr || start >= data->limit)
        return false;
    const TVxUns8* end = start + std::min<size_t>(size_t(data->limit - start), kMaxToken);
    const TVxUns8* p = start;
    while (p < end && *p != 0 && !EiText_IsBlank(*p) && !iEndsTokenUnread(*p))
        ++p;
    if (p == end || *p == 0)
        return false;
    *length = TVxUns32(p - start);
    std::memcpy(token, start, *length);
    *endedUnread = !EiText_IsBlank(*p);
    data->current = const_cast<TVxUns8*>(*endedUnread ? p : p + 1);
    return true;
}

TVxStatus iEndToken(char* token, TVxUns32 length, bool endedUnread, const char* format, void* destination) {
    token[length] = 0;
    if (iScanToken(token, length, format, destination) == EOF) {
        if (endedUnread) {
            char message[kMessageBuffer];
            std::snprintf(message, sizeof message, "Scanning %.16s from \"%.*s\"", format, kMessageToken,
                          token);
            EiError_Post(kVxErrorTextParse, message);
        }
        return 0;
    }
    return 1;
}

bool iIsDigit(TVxUns8 c) {
    return c >= '0' && c <= '9';
}

// Whether a byte ends a token: a blank (taken with it) or one of "#()" (left).
bool iEndsToken(TVxUns8 c) {
    return EiText_IsBlank(c) || iEndsTokenUnread(c);
}

// The start of the next token when only blanks lie before it in the buffer
// and the token's end lies there too; null for anything else (a comment, the
// buffer's end, a NUL), which the byte-by-byte path reads.
const TVxUns8* iBufferedStart(const TVxStorageData* data) {
    const TVxUns8* p = data->current;
    if (p == nullptr)
        return nullptr;
    while (p < data->limit && EiText_IsBlank(*p))
        ++p;
    return p < data->limit && *p != '#' ? p : nullptr;
}

// digits times ten to the scale, correctly rounded, for the decimals that
// convert exactly this way: digits of at most 2^53 (exact in a double)
// scaled by an exact power of ten, one correctly rounded double operation.
// A float is that double rounded once more, which is its own correct
// rounding unless the double lies exactly halfway between two floats (then
// false, as for every other decimal, for std::from_chars to read).
template <typename T> bool iExactDecimal(uint64_t digits, int scale, T* value) {
    if (digits > uint64_t(1) << 53 || scale < -22 || scale > 22)
        return false;
    double read = double(digits);
    read = scale < 0 ? read / kEiExactPowersOfTen[-scale] : read * kEiExactPowersOfTen[scale];
    if constexpr (sizeof(T) == 8) {
        *value = read;
    } else {
        constexpr uint64_t kBelowFloat = (uint64_t(1) << 29) - 1, kHalfway = uint64_t(1) << 28;
        if ((std::bit_cast<uint64_t>(read) & kBelowFloat) == kHalfway || !(std::fabs(read) <= FLT_MAX))
            return false;
        *value = float(read);
    }
    return true;
}

// The run of decimal digits at p, before limit, added to the digits read
// so far (digits times ten for each, plus its value) and counted; the run's
// end returned. Eight bytes are looked at a time where the buffer holds
// them: the digits among them found and converted together. A run of more
// than 19 digits leaves digits wrapped; the caller refuses it by its count.
const TVxUns8* iDigitRun(const TVxUns8* p, const TVxUns8* limit, uint64_t* digits, int* count) {
    constexpr uint64_t kZeros = 0x3030303030303030u, kHigh = 0xF0F0F0F0F0F0F0F0u, kSix = 0x0606060606060606u;
    while (limit - p >= 8) {
        uint64_t chunk;
        std::memcpy(&chunk, p, 8);
        // A byte is a digit when its high half is 3 and it stays so with 6
        // added; a carry out of a byte only reaches the bytes after it.
        const uint64_t other = ((chunk & kHigh) ^ kZeros) | (((chunk + kSix) & kHigh) ^ kZeros);
        const int n = other == 0 ? 8 : std::countr_zero(other) / 8;
        if (n == 0)
            return p;
        // The n digits moved to the top, zeros before them, and combined in
        // pairs, fours and eights (the first byte is the first digit).
        uint64_t value = (chunk - kZeros) << (8 * (8 - n));
        value = (value * 10 + (value >> 8)) & 0x00FF00FF00FF00FFu;
        value = (value * 100 + (value >> 16)) & 0x0000FFFF0000FFFFu;
        value = (value * 10000 + (value >> 32)) & 0xFFFFFFFFu;
        *digits = *digits * kEiPowersOfTen[n] + value;
        *count += n;
        p += n;
        if (n < 8)
            return p;
    }
    for (; p < limit && iIsDigit(*p); ++p, ++*count)
        *digits = *digits * 10 + TVxUns32(*p - '0');
    return p;
}

// A decimal token "-ddd.ddd" with an optional exponent that lies whole in
// [p, limit), ended by a blank or one of "#()", whose value converts in one
// rounding: the value stored and the token's end returned. Null, with
// nothing stored, for every other token, which std::from_chars reads.
template <typename T> const TVxUns8* iShortDecimal(const TVxUns8* p, const TVxUns8* limit, T* value) {
    const bool negative = p < limit && *p == '-';
    p += negative;
    uint64_t digits = 0;
    int count = 0, scale = 0;
    p = iDigitRun(p, limit, &digits, &count);
    if (p < limit && *p == '.') {
        const int whole = count;
        p = iDigitRun(p + 1, limit, &digits, &count);
        scale = whole - count;
    }
    if (count == 0 || count > 19)
        return nullptr;
    if (p < limit && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool below = p < limit && *p == '-';
        p += p < limit && (*p == '-' || *p == '+');
        int exponent = 0, exponentDigits = 0;
        for (; p < limit && iIsDigit(*p) && exponentDigits < 4; ++p, ++exponentDigits)
            exponent = exponent * 10 + (*p - '0');
        if (exponentDigits == 0)
            return nullptr;
        scale += below ? -exponent : exponent;
    }
    T read;
    if (p >= limit || !iEndsToken(*p) || !iExactDecimal(digits, scale, &read))
        return nullptr;
    *value = negative ? -read : read;
    return p;
}

// Past a token that ends at end: a blank ending it is taken, "#()" is left.
void iTakeThrough(TVxStorageData* data, const TVxUns8* end) {
    data->current = const_cast<TVxUns8*>(EiText_IsBlank(*end) ? end + 1 : end);
}

} // namespace

bool EiText_ReadBufferedInteger(TVxStorageData* data, int64_t* value) {
    const TVxUns8* p = iBufferedStart(data);
    if (p == nullptr)
        return false;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    uint64_t magnitude = 0;
    int digits = 0;
    p = iDigitRun(p, data->limit, &magnitude, &digits);
    if (digits == 0 || digits > 18 || p >= data->limit || !iEndsToken(*p))
        return false;
    *value = negative ? -int64_t(magnitude) : int64_t(magnitude);
    iTakeThrough(data, p);
    return true;
}

template <typename T> bool EiText_ReadBufferedFloat(TVxStorageData* data, T* value) {
    const TVxUns8* start = iBufferedStart(data);
    if (start == nullptr)
        return false;
    if (const TVxUns8* end = iShortDecimal(start, data->limit, value)) {
        iTakeThrough(data, end);
        return true;
    }
    const TVxUns8* end = start + std::min<size_t>(size_t(data->limit - start), kMaxToken);
    const TVxUns8* p = start + (*start == '-');
    if (p >= end || !(iIsDigit(*p) || *p == '.'))
        return false;
    while (p < end && (iIsDigit(*p) || *p == '.' || *p == 'e' || *p == 'E' || *p == '-' || *p == '+'))
        ++p;
    if (p >= end || !iEndsToken(*p))
        return false;
    T read;
    const auto* text = reinterpret_cast<const char*>(start);
    const auto [last, error] = std::from_chars(text, reinterpret_cast<const char*>(p), read);
    if (error != std::errc() || last == text)
        return false;
    *value = read;
    iTakeThrough(data, p);
    return true;
}

bool EiText_ExactDecimal(uint64_t digits, int scale, float* value) {
    return iExactDecimal(digits, scale, value);
}

template bool EiText_ReadBufferedFloat(TVxStorageData*, float*);
template bool EiText_ReadBufferedFloat(TVxStorageData*, double*);

TVxUns8 EiText_SkipBlanks(TVxStorageObject storage) {
    TVxStorageData* data = EiStorage_Private(storage);
    for (;;) {
        TVxUns8 c = EiStorage_NextByte(storage, data);
        if (c == 0)
            return 0;
        if (EiText_IsBlank(c))
            continue;
        if (c == '#') {
            do {
                c = EiStorage_NextByte(storage, data);
                if (c == 0)
                    return 0;
            } while (c != '\n' && c != '\r');
            continue;
        }
        EiStorage_StepBack(data);
        return c;
    }
}

TVxStatus EiText_ReadToken(TVxFileObject file, const char* format, void* destination) {
    TVxStorageObject storage = EiFile_Private(file)->storage;
    if (EiText_SkipBlanks(storage) == 0)
        return 0;
    TVxStorageData* data = EiStorage_Private(storage);
    char token[kMaxToken + 2];
    TVxUns32 length = 0;
    bool endedUnread = false;
    if (iTakeBufferedToken(data, token, &length, &endedUnread))
        return iEndToken(token, length, endedUnread, format, destination);
    for (;;) {
        const TVxUns8 c = EiStorage_NextByte(storage, data);
        if (c == 0)
            return 0;
        if (EiText_IsBlank(c))
            break;
        if (iEndsTokenUnread(c)) {
            EiStorage_StepBack(data);
            endedUnread = true;
            break;
        }
        token[length++] = char(c);
        if (length > kMaxToken) {
            token[length] = 0;
            char message[kMessageBuffer];
            std::snprintf(message, sizeof message, "Token \"%.*s\" exceeds max length, scanning %.16s",
                          kMessageToken, token, format);
            EiError_Post(kVxErrorTextParse, message);
            return 0;
        }
    }
    return iEndToken(token, length, endedUnread, format, destination);
}

TVxStatus EiText_WriteFormatted(TVxFileObject file, const char* format, ...) {
    TVxFileData* data = EiFile_Private(file);
    data->atLineStart = 0;
    char text[kFormatBuffer];
    va_list values;
    va_start(values, format);
    int n;
    {
        iCLocaleScope c;
        n = std::vsnprintf(text, sizeof text, format, values);
    }
    va_end(values);
    if (n < 0)
        return 0;
    // Longer text (only a long comment gets there) is cut to the buffer.
    const TVxUns32 length = TVxUns32(n) < kFormatBuffer ? TVxUns32(n) : kFormatBuffer - 1;
    return EiStorage_Write(data->storage, length, text);
}

TVxStatus EiText_WriteNewLine(TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    if (data->form != kVxFileForm_Text || data->atLineStart)
        return 1;
    TVxStorageData* storage = EiStorage_Private(data->storage);
    if (EiStorage_PutByte(data->storage, storage, data->newline) == 0)
        return 0;
    for (TVxUns32 i = 0; i <= data->indentation; ++i)
        if (EiStorage_PutByte(data->storage, storage, '\t') == 0)
            return 0;
    data->atLineStart = 1;
    return 1;
}

TVxStatus EiComment_Write(const char* text, TVxFileObject file) {
    if (EiFile_Private(file)->form != kVxFileForm_Text)
        return 1;
    return EiText_WriteFormatted(file, "# %s", text) && EiText_WriteNewLine(file);
}

TVxStatus EiStorage_WritePadding(TVxStorageObject storage, TVxUns32 count) {
    static const unsigned char zeros[4] = {0, 0, 0, 0};
    return count == 0 || EiStorage_Write(storage, count, zeros);
}

TVxStatus EiStorage_SkipPadding(TVxStorageObject storage, TVxUns32 count) {
    unsigned char padding[4];
    return count == 0 || EiStorage_Read(storage, count, padding);
}

TVxUns32 EiSize_Pad(TVxUns32 size) {
    return (size + 3u) & ~3u;
}
