// Bounded little-endian reading of a byte block that came from outside. Every
// read checks what is left; a read past the end yields zero and marks the
// reader failed, so a parser checks Ok() once after a group of fields.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class KzByteReader {
public:
    KzByteReader(const uint8_t* data, size_t size) : data(data), size(size) {}

    bool Ok() const { return ok; }
    size_t Position() const { return position; }
    size_t Remaining() const { return size - position; }
    bool Has(size_t count) const { return count <= size - position; }

    uint8_t U8() { return static_cast<uint8_t>(Take(1)); }
    uint16_t U16() { return static_cast<uint16_t>(Take(2)); }
    uint32_t U32() { return static_cast<uint32_t>(Take(4)); }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32() { return std::bit_cast<float>(U32()); }
    double F64() { return std::bit_cast<double>(Take(8)); }

    // Copies count bytes out; on a short block the output is zeroed.
    void Bytes(void* out, size_t count) {
        if (count == 0) {
            return;
        }
        if (!Has(count)) {
            Fail();
            std::memset(out, 0, count);
            return;
        }
        std::memcpy(out, data + position, count);
        position += count;
    }
    void Skip(size_t count) {
        if (!Has(count)) {
            Fail();
            return;
        }
        position += count;
    }

private:
    uint64_t Take(size_t count) {
        if (!Has(count)) {
            Fail();
            return 0;
        }
        uint64_t value = 0;
        for (size_t i = 0; i < count; ++i) {
            value |= static_cast<uint64_t>(data[position + i]) << (8 * i);
        }
        position += count;
        return value;
    }
    void Fail() {
        ok = false;
        position = size;
    }

    const uint8_t* data;
    size_t size;
    size_t position = 0;
    bool ok = true;
};

// The common start of every format we define: at least a header's worth of
// bytes and the four-byte magic. `what` names the format in the error text.
inline bool KzCheckMagic(const uint8_t* data, size_t size, size_t headerSize, const uint8_t* magic,
                         const char* what, std::string& error) {
    if (size < headerSize) {
        error = std::string("shorter than a ") + what + " header";
        return false;
    }
    if (std::memcmp(data, magic, 4) != 0) {
        error = std::string("not a ") + what + " (bad magic)";
        return false;
    }
    return true;
}
