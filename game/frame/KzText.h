// Text helpers over zero-terminated byte texts. Every helper that writes takes
// the size of its destination in bytes and never writes past it: a text that
// does not fit is cut and still terminated (a size of 0 writes nothing). Null
// source texts read as empty. Results are the number of characters written,
// not counting the terminator, unless stated otherwise.
#pragma once

#include <cstddef>
#include <cstdint>

// Characters before the terminator; 0 for null.
std::int32_t TextLength(const char* text);

// Copies source into destination; returns the characters copied.
std::int32_t CopyText(const char* source, char* destination, std::size_t size);

// Copies exactly count bytes (no terminator is looked for or added); nothing
// for a count of 0 or less. Returns the bytes copied.
std::int32_t CopyBytes(const void* source, void* destination, std::int32_t count);

// Signed decimal text of value. IntToText returns the length written,
// IntToTextBuffer the buffer itself.
std::int32_t IntToText(std::int32_t value, char* buffer, std::size_t size);
char* IntToTextBuffer(std::int32_t value, char* buffer, std::size_t size);

// Decimal value of the leading run of digits and minus signs, after leading
// blanks; each minus sign negates. Values beyond 32 bits saturate.
std::int32_t TextToInt(const char* text);

// text followed by the signed decimal number.
std::int32_t CopyTextWithNumber(const char* text, std::int32_t number, char* destination, std::size_t size);

// Decimal text of a double with up to six significant digits ("0.5", "12",
// "1e+10").
std::int32_t RealToText(double value, char* buffer, std::size_t size);

// Copies format into destination, putting argument in place of its first
// placeholder ("%" and one letter); later placeholders stay as they are.
// Returns destination.
char* FormatText(const char* format, char* destination, std::size_t size, const char* argument);

// FormatText with the decimal text of value (at most 16 characters) as the
// argument.
char* FormatInt(const char* format, char* destination, std::size_t size, std::int32_t value);

// Index of the first occurrence of character in text, -1 when absent (the
// terminator is never found).
std::int32_t FindChar(const char* text, int character);

// Copies text up to (not including) the first occurrence of character into
// buffer; returns that position, or -1 when the character is absent (the whole
// text is then copied).
std::int32_t CopyUntilChar(const char* text, int character, char* buffer, std::size_t size);
