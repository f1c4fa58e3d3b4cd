// The token layer of the text form: blanks and comments, value tokens,
// formatted output and line ends.
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/Storage.h"

#include <algorithm>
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
    int64_t magnitude = 0;
    int digits = 0;
    for (; p < data->limit && iIsDigit(*p); ++p) {
        if (++digits > 18)
            return false;
        magnitude = magnitude * 10 + (*p - '0');
    }
    if (digits == 0 || p >= data->limit || !iEndsToken(*p))
        return false;
    *value = negative ? -magnitude : magnitude;
    iTakeThrough(data, p);
    return true;
}

template <typename T> bool EiText_ReadBufferedFloat(TVxStorageData* data, T* value) {
    const TVxUns8* start = iBufferedStart(data);
    if (start == nullptr)
        return false;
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
