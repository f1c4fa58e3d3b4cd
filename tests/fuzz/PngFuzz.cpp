// A PNG file through a scratch file, as stored test images are read.
#include "game/frame/KzCrc32.h"
#include "platform/display/PlatPng.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// Every whole chunk gets its right CRC, so mutated chunks reach the decoder.
std::vector<uint8_t> WithChunkCrcs(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    for (size_t at = 8; at + 12 <= size;) {
        const size_t length =
            size_t(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
        if (length > size - at - 12) {
            break;
        }
        const uint32_t crc = KzCrc32(bytes.data() + at + 4, length + 4);
        for (int i = 0; i < 4; ++i) {
            bytes[at + 8 + length + i] = uint8_t(crc >> (24 - 8 * i));
        }
        at += length + 12;
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/tvx_fuzz_png_" + std::to_string(getpid()) + ".png";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return 0;
    }
    const std::vector<uint8_t> bytes = WithChunkCrcs(data, size);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    std::vector<uint32_t> rgb;
    int width = 0, height = 0;
    if (PlatReadPng(path, rgb, width, height) && rgb.size() != size_t(width) * size_t(height)) {
        __builtin_trap();
    }
    return 0;
}
