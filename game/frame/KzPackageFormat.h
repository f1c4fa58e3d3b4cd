// The resource package "*.spk": a header, a sorted directory of fixed-size
// entries and the resources' bytes (layout in docs/formats/package.md). These
// functions only check and decode; reading the file is the caller's business,
// so the same code serves the game and the package tool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint8_t kKzPackageMagic[4] = {'K', 'Z', 'P', 'K'};
constexpr uint16_t kKzPackageVersion = 1;
constexpr size_t kKzPackageHeaderSize = 16;
constexpr size_t kKzPackageEntrySize = 28;
constexpr uint16_t kKzPackageNamed = 1; // entry flag: addressed by name

struct KzPackageEntry {
    uint16_t type = 0;
    uint16_t flags = 0;
    int32_t number = 0;  // numbered types; 0 for named ones
    char name[13] = {};  // named types; lower case, zero-padded
    uint32_t offset = 0; // from the start of the package
    uint32_t length = 0;
};

// The order of the directory: type, then number, then name.
int KzComparePackageKey(int type, int32_t number, const char* name, const KzPackageEntry& entry);

// Checks the 16-byte header against the size of the whole file and gives the
// number of bytes from the start that hold header and directory.
bool KzPackageDirectorySize(const uint8_t* header, uint64_t fileSize, size_t& directoryEnd,
                            std::string& error);

// Decodes and checks the directory; data holds the first `available` bytes
// of the file (at least the directory). Entries must lie inside the file,
// after the directory, in strictly ascending order.
bool KzParsePackageDirectory(const uint8_t* data, size_t available, uint64_t fileSize,
                             std::vector<KzPackageEntry>& entries, std::string& error);

// Binary search of a checked directory; name is ignored for numbered types.
const KzPackageEntry* KzFindPackageEntry(const std::vector<KzPackageEntry>& entries, int type, int32_t number,
                                         const char* name);
