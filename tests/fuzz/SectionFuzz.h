// The files of the game's own framing carry a length and a check word over
// their body; a harness sets both so mutated bodies reach the section readers.
#pragma once
#include "game/frame/KzCrc32.h"

#include <cstdint>
#include <vector>

inline std::vector<uint8_t> KzFuzzFramed(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    constexpr size_t kHeader = 18;
    if (size >= kHeader) {
        const uint32_t length = uint32_t(size - kHeader);
        const uint32_t crc = KzCrc32(bytes.data() + kHeader, length);
        for (int i = 0; i < 4; ++i) {
            bytes[10 + i] = uint8_t(length >> (8 * i));
            bytes[14 + i] = uint8_t(crc >> (8 * i));
        }
    }
    return bytes;
}
