/*
 * The writers share one bounded append that carries a running length, so several pieces can be
 * joined in one destination and the cut falls in the same place for each. Numbers are first
 * formatted in a small local buffer and then copied like other text. Helpers that look for a
 * character or parse a number only read their source.
 */
#include "game/frame/KzText.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// Appends text to destination at *length, cut at the buffer's end; keeps the
// terminator in place.
void Append(const char* text, char* destination, std::size_t size, std::size_t* length) {
    if (text == nullptr) {
        return;
    }
    // One byte stays free for the terminator: with a size of 4, "abcd" is cut to "abc" and the
    // terminator goes to index 3.
    while (*text != '\0' && *length + 1 < size) {
        destination[(*length)++] = *text++;
    }
    // Needs *length below size on entry, which the callers ensure by returning early for a size of
    // 0.
    destination[*length] = '\0';
}

std::int32_t Written(std::size_t length) {
    return static_cast<std::int32_t>(length);
}

} // namespace

std::int32_t TextLength(const char* text) {
    return text == nullptr ? 0 : Written(std::strlen(text));
}

std::int32_t CopyText(const char* source, char* destination, std::size_t size) {
    if (destination == nullptr || size == 0) {
        return 0;
    }
    std::size_t length = 0;
    // Terminated before the append, because Append leaves the destination untouched when the
    // source is null.
    destination[0] = '\0';
    Append(source, destination, size, &length);
    return Written(length);
}

std::int32_t CopyBytes(const void* source, void* destination, std::int32_t count) {
    if (source == nullptr || destination == nullptr || count <= 0) {
        return 0;
    }
    // memmove rather than memcpy, so the two ranges may overlap.
    std::memmove(destination, source, static_cast<std::size_t>(count));
    return count;
}

std::int32_t IntToText(std::int32_t value, char* buffer, std::size_t size) {
    // The longest value, "-2147483648", takes 11 characters and a terminator.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", static_cast<int>(value));
    return CopyText(digits, buffer, size);
}

char* IntToTextBuffer(std::int32_t value, char* buffer, std::size_t size) {
    IntToText(value, buffer, size);
    return buffer;
}

std::int32_t TextToInt(const char* text) {
    if (text == nullptr) {
        return 0;
    }
    while (*text == ' ' || *text == '\t')
        ++text;
    bool negative = false;
    std::int64_t magnitude = 0;
    // 2147483648, the magnitude of the lowest 32-bit value and one more than the highest, hence
    // the 64-bit type.
    constexpr std::int64_t kCap = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    // A minus sign counts anywhere in the run, not only in front: "--5" gives 5 and "1-2" gives
    // -12. The first other character ends the run.
    for (; *text == '-' || std::isdigit(static_cast<unsigned char>(*text)); ++text) {
        if (*text == '-') {
            negative = !negative;
        } else if (magnitude < kCap) {
            // Once the cap is reached further digits are passed over, so the magnitude stays below
            // 21474836480 however long the run is.
            magnitude = magnitude * 10 + (*text - '0');
        }
    }
    if (negative) {
        return magnitude >= kCap ? std::numeric_limits<std::int32_t>::min()
                                 : static_cast<std::int32_t>(-magnitude);
    }
    return magnitude >= kCap ? std::numeric_limits<std::int32_t>::max()
                             : static_cast<std::int32_t>(magnitude);
}

std::int32_t CopyTextWithNumber(const char* text, std::int32_t number, char* destination, std::size_t size) {
    if (destination == nullptr || size == 0) {
        return 0;
    }
    char digits[16];
    IntToText(number, digits, sizeof digits);
    std::size_t length = 0;
    destination[0] = '\0';
    Append(text, destination, size, &length);
    Append(digits, destination, size, &length);
    return Written(length);
}

std::int32_t RealToText(double value, char* buffer, std::size_t size) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%g", value);
    return CopyText(digits, buffer, size);
}

char* FormatText(const char* format, char* destination, std::size_t size, const char* argument) {
    if (destination == nullptr || size == 0) {
        return destination;
    }
    std::size_t length = 0;
    destination[0] = '\0';
    bool replaced = false;
    // With the argument "3", the format "%d of %d" gives "3 of %d". A percent sign without a
    // letter after it is copied as it stands, and a null argument just removes the placeholder.
    // The loop also ends once an inserted argument has filled the buffer.
    for (const char* f = format; f != nullptr && *f != '\0' && length + 1 < size; ++f) {
        if (!replaced && f[0] == '%' && std::isalpha(static_cast<unsigned char>(f[1]))) {
            Append(argument, destination, size, &length);
            replaced = true;
            // Steps over the percent sign; the loop's own increment then passes the letter.
            ++f;
            continue;
        }
        destination[length++] = *f;
        destination[length] = '\0';
    }
    return destination;
}

char* FormatInt(const char* format, char* destination, std::size_t size, std::int32_t value) {
    char digits[16];
    IntToText(value, digits, sizeof digits);
    return FormatText(format, destination, size, digits);
}

std::int32_t FindChar(const char* text, int character) {
    if (text == nullptr) {
        return -1;
    }
    for (std::int32_t i = 0; text[i] != '\0'; ++i) {
        // Only the low byte of character takes part in the comparison.
        if (text[i] == static_cast<char>(character))
            return i;
    }
    return -1;
}

// The result is the position in text even if the buffer was too small: "abcdef" up to 'e' with a
// size of 3 writes "ab" and returns 4.
std::int32_t CopyUntilChar(const char* text, int character, char* buffer, std::size_t size) {
    const std::int32_t at = FindChar(text, character);
    const std::int32_t count = at >= 0 ? at : TextLength(text);
    if (buffer != nullptr && size != 0) {
        const std::size_t n =
            static_cast<std::size_t>(count) < size ? static_cast<std::size_t>(count) : size - 1;
        // memcpy must not be given a null pointer even for zero bytes, so a null text, whose count
        // is 0, is replaced by an empty one.
        std::memcpy(buffer, text == nullptr ? "" : text, n);
        buffer[n] = '\0';
    }
    return at;
}
