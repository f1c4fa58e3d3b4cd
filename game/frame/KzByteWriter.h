// Little-endian writing into a growing byte block, the counterpart of
// KzByteReader for the formats the game writes itself (saved games, world
// object states, character files). Doubles travel as their IEEE-754 bits.
#pragma once

#include "game/frame/KzByteReader.h"

#include <bit>
#include <cstdint>
#include <vector>

class KzByteWriter {
public:
    void U8(uint8_t v) { bytes.push_back(v); }
    void U16(uint16_t v) { Put(v, 2); }
    void U32(uint32_t v) { Put(v, 4); }
    void U64(uint64_t v) { Put(v, 8); }
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
    void F64(double v) { U64(std::bit_cast<uint64_t>(v)); }
    void Bytes(const void* data, size_t count) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + count);
    }
    // Overwrites a 32-bit word written earlier (a length known only later).
    void PatchU32(size_t at, uint32_t v) {
        for (size_t i = 0; i < 4; ++i) {
            bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
        }
    }

    size_t Size() const { return bytes.size(); }
    const std::vector<uint8_t>& Data() const { return bytes; }
    std::vector<uint8_t>& Data() { return bytes; }

private:
    void Put(uint64_t v, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
    }

    std::vector<uint8_t> bytes;
};

// The 64-bit reads that KzByteReader leaves to its users.
inline uint64_t KzReadU64(KzByteReader& in) {
    const uint64_t low = in.U32();
    return low | static_cast<uint64_t>(in.U32()) << 32;
}
inline double KzReadF64(KzByteReader& in) {
    return std::bit_cast<double>(KzReadU64(in));
}
