// Little-endian byte output for the data tools.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class TvxByteWriter {
public:
    void U8(uint8_t v) { bytes.push_back(v); }
    void U16(uint16_t v) { Put(v, 2); }
    void U32(uint32_t v) { Put(v, 4); }
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void Bytes(const void* data, size_t count) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + count);
    }
    // A text in a field of exactly count bytes, zero-padded (and cut).
    void Field(const std::string& text, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            U8(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
        }
    }
    void PatchU32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
        }
    }
    size_t Size() const { return bytes.size(); }

    std::vector<uint8_t> bytes;

private:
    void Put(uint32_t v, int count) {
        for (int i = 0; i < count; ++i) {
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
    }
};

// Whole-file helpers of the tools. TvxReadFile takes only a regular file of
// at most 2 GB and checks both before reading (the reason goes to why).
// TvxWriteFile makes the folders on the way and replaces the file in one step
// (a temporary file, synced and renamed), so a failed write leaves the old
// file whole and nothing else behind.
bool TvxReadFile(const std::string& path, std::vector<uint8_t>& out, std::string* why = nullptr);
bool TvxWriteFile(const std::string& path, const std::vector<uint8_t>& data);

// A whole decimal number from the command line within [min, max]; false for
// an empty text, anything after the digits, or a value out of range.
bool TvxParseNumber(const char* text, long long min, long long max, long long& value);

// Runs a tool's body; an exception that escapes it (no memory, a folder that
// cannot be walked) is reported as "<tool>: <what>" with exit status 1.
int TvxRunTool(const char* tool, int (*body)(int argc, char** argv), int argc, char** argv);
