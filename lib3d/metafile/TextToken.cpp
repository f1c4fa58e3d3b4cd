// The token layer of the text form: blanks and comments, value tokens,
// formatted output and line ends.
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/Storage.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr TVxUns32 kMaxToken = 1024;
constexpr TVxUns32 kFormatBuffer = 1028;
constexpr TVxUns32 kMessageBuffer = 512;
constexpr int kMessageToken = 400; // how much of a token a message can show

// The formatted scan of one token. Floats, the bulk of most files, are converted
// directly, with the scan's answers: EOF for an empty token, 0 (destination
// kept) when nothing converts. Hexadecimal forms keep the scan's own rules.
int iScanToken(const char* token, const char* format, void* destination) {
    const bool isFloat = std::strcmp(format, "%f") == 0;
    const bool isDouble = !isFloat && std::strcmp(format, "%lf") == 0;
    if ((!isFloat && !isDouble) || std::strpbrk(token, "xX") != nullptr)
        return std::sscanf(token, format, destination);
    if (token[0] == 0)
        return EOF;
    char* end;
    if (isFloat) {
        const float value = std::strtof(token, &end);
        if (end != token)
            *static_cast<float*>(destination) = value;
    } else {
        const double value = std::strtod(token, &end);
        if (end != token)
            *static_cast<double*>(destination) = value;
    }
    return end != token ? 1 : 0;
}

bool iEndsTokenUnread(TVxUns8 c) {
    return c == '#' || c == '(' || c == ')';
}

} // namespace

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
    token[length] = 0;
    if (iScanToken(token, format, destination) == EOF) {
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

TVxStatus EiText_WriteFormatted(TVxFileObject file, const char* format, ...) {
    TVxFileData* data = EiFile_Private(file);
    data->atLineStart = 0;
    char text[kFormatBuffer];
    va_list values;
    va_start(values, format);
    const int n = std::vsnprintf(text, sizeof text, format, values);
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
