/*
 * Answers a memory query through sysconf and writes debug lines to standard error, ignoring null
 * text.
 */
#include "PlatSystem.h"

#include <unistd.h>

#include <cstdio>

uint64_t PlatAvailablePhysicalMemory() {
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf gives -1 on failure, which must not reach the unsigned product.
    if (pages <= 0 || pageSize <= 0) {
        return 0;
    }
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

void PlatDebugText(const char* text) {
    if (text != nullptr) {
        std::fprintf(stderr, "%s\n", text);
    }
}
