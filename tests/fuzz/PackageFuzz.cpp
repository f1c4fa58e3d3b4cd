// A resource package as the index reads it: header, then the directory it
// announces, then lookups in the checked directory.
#include "game/frame/KzPackageFormat.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kKzPackageHeaderSize) {
        return 0;
    }
    std::string error;
    size_t directoryEnd = 0;
    if (!KzPackageDirectorySize(data, size, directoryEnd, error)) {
        return 0;
    }
    if (directoryEnd > size) {
        std::abort(); // the directory must lie inside the file
    }
    std::vector<uint8_t> directory(data, data + directoryEnd);
    std::vector<KzPackageEntry> entries;
    if (!KzParsePackageDirectory(directory.data(), directory.size(), size, entries, error)) {
        return 0;
    }
    for (const KzPackageEntry& e : entries) {
        if (uint64_t(e.offset) + e.length > size || e.offset < directoryEnd) {
            std::abort(); // every window must lie inside the file, after the directory
        }
        if (KzFindPackageEntry(entries, e.type, e.number, e.name) == nullptr) {
            std::abort();
        }
    }
    return 0;
}
