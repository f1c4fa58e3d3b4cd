// spk: builds, lists and extracts resource packages.
//   spk build PACKAGE FOLDER    packs FOLDER/<EXT>/<file> (the "DATA\" layout)
//   spk list PACKAGE            one line per resource: path, offset, length
//   spk extract PACKAGE FOLDER  writes every resource as a loose file
#include "game/frame/KzPackageFormat.h"
#include "game/frame/KzResourceNames.h"
#include "tools/formats/TvxByteWriter.h"
#include "tools/formats/TvxPackageWriter.h"

#include <cstdio>
#include <string>

namespace {

// Returns 2 for a wrong command line, which sets it apart from the 1 that Fail gives when a
// command was understood but did not work.
int Usage() {
    std::fprintf(stderr, "usage: spk build PACKAGE FOLDER | spk list PACKAGE | spk extract PACKAGE FOLDER\n");
    return 2;
}

int Fail(const std::string& text) {
    std::fprintf(stderr, "spk: %s\n", text.c_str());
    return 1;
}

// Hands back the package's bytes along with its entries, because an entry holds only an offset and
// a length into them; Extract needs both. On failure the error already names the path, so callers
// pass it straight to Fail.
bool ReadPackage(const std::string& path, std::vector<uint8_t>& bytes, std::vector<KzPackageEntry>& entries,
                 std::string& error) {
    std::string why;
    if (!TvxReadFile(path, bytes, &why)) {
        error = "cannot read " + path + ": " + why;
        return false;
    }
    // The whole package is in memory, so the same size serves for both size arguments.
    if (!KzParsePackageDirectory(bytes.data(), bytes.size(), bytes.size(), entries, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// The type decides which field identifies a resource: the name for named types, the number for the
// others.
std::string PathOf(const KzPackageEntry& e) {
    return KzResourceIsNamed(e.type) ? KzResourceLoosePathNamed(e.type, e.name)
                                     : KzResourceLoosePath(e.type, e.number);
}

int Build(const std::string& package, const std::string& folder) {
    std::vector<TvxResourceItem> items;
    std::vector<std::string> skipped;
    std::string error;
    // Files with unsuitable names do not stop the build: they are reported on stderr and the rest
    // is packed, with exit code 0.
    if (!TvxCollectLooseFiles(folder, items, skipped, error)) {
        return Fail(error);
    }
    for (const std::string& file : skipped) {
        std::fprintf(stderr, "spk: skipped %s (not a resource file name)\n", file.c_str());
    }
    std::vector<uint8_t> bytes;
    // The package is put together in memory first, so an error in collecting or packing leaves an
    // existing file at the target path as it was. The items are moved from and must not be used
    // afterwards.
    if (!TvxWritePackage(std::move(items), bytes, error)) {
        return Fail(error);
    }
    if (!TvxWriteFile(package, bytes)) {
        return Fail("cannot write " + package);
    }
    return 0;
}

int List(const std::string& package) {
    std::vector<uint8_t> bytes;
    std::vector<KzPackageEntry> entries;
    std::string error;
    if (!ReadPackage(package, bytes, entries, error)) {
        return Fail(error);
    }
    for (const KzPackageEntry& e : entries) {
        // A path longer than 24 characters is printed whole and pushes its two numbers to the
        // right.
        std::printf("%-24s %10u %10u\n", PathOf(e).c_str(), e.offset, e.length);
    }
    return 0;
}

int Extract(const std::string& package, const std::string& folder) {
    std::vector<uint8_t> bytes;
    std::vector<KzPackageEntry> entries;
    std::string error;
    if (!ReadPackage(package, bytes, entries, error)) {
        return Fail(error);
    }
    std::vector<TvxResourceItem> items;
    for (const KzPackageEntry& e : entries) {
        TvxResourceItem item;
        item.type = e.type;
        item.number = e.number;
        item.name = e.name;
        // Copies the half-open range from offset to offset plus length: offset 100 with length 20
        // gives bytes 100 to 119.
        item.bytes.assign(bytes.begin() + e.offset, bytes.begin() + e.offset + e.length);
        items.push_back(std::move(item));
    }
    if (!TvxWriteLooseFiles(folder, items, error)) {
        return Fail(error);
    }
    return 0;
}

} // namespace

int Run(int argc, char** argv) {
    // Without arguments the command is empty, matches nothing and ends in the usage text. The
    // counts include the program's name and the command, so 4 means two operands; a surplus
    // argument also leads to the usage text.
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "build" && argc == 4) {
        return Build(argv[2], argv[3]);
    }
    if (command == "list" && argc == 3) {
        return List(argv[2]);
    }
    if (command == "extract" && argc == 4) {
        return Extract(argv[2], argv[3]);
    }
    return Usage();
}

int main(int argc, char** argv) {
    return TvxRunTool("spk", Run, argc, argv);
}
