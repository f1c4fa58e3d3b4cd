// A PNG file through a scratch file, as stored test images are read.
#include "platform/display/PlatPng.h"

#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/tvx_fuzz_png_" + std::to_string(getpid()) + ".png";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    std::vector<uint32_t> rgb;
    int width = 0, height = 0;
    if (PlatReadPng(path, rgb, width, height) && rgb.size() != size_t(width) * size_t(height)) {
        __builtin_trap();
    }
    return 0;
}
