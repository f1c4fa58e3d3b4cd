// yarddata SAMPLE-ROOT OUT-ROOT: the yard's data folder (KzYard.h) in
// OUT-ROOT, laid out as an install folder: the sample data set's package,
// configuration, profile and import folder (linked where the file system
// allows, else copied), the yard's resources as loose files under DATA and
// in the package DATA/0YARD.SPK, whose name sorts before the sample's, so
// that the game finds the yard's rooms there first. WDATA/ROOMS, where the
// build writes the yard's module, is left as it is.
#include "tests/scenes/yard/KzYard.h"

#include "tools/formats/TvxByteWriter.h"
#include "tools/formats/TvxPackageWriter.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// A file of the sample data set into the yard's, as a hard link when both
// lie on one file system.
bool iLink(const fs::path& from, const fs::path& to, std::string& error) {
    std::error_code failed;
    fs::create_directories(to.parent_path(), failed);
    fs::remove(to, failed);
    fs::create_hard_link(from, to, failed);
    if (failed) {
        fs::copy_file(from, to, failed);
    }
    if (failed) {
        error = "cannot copy " + from.string() + ": " + failed.message();
        return false;
    }
    return true;
}

int Run(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: yarddata SAMPLE-ROOT OUT-ROOT\n");
        return 2;
    }
    const fs::path sample = argv[1];
    const fs::path out = argv[2];
    std::error_code ignored;
    fs::remove_all(out / "DATA", ignored);
    fs::remove_all(out / "Imports", ignored);
    std::string error;
    for (const char* file : {"DATA/SAMPLE.SPK", "Tvx5.CFG", "WDATA/Tvx5.PRF"}) {
        if (!iLink(sample / file, out / file, error)) {
            std::fprintf(stderr, "yarddata: %s\n", error.c_str());
            return 1;
        }
    }
    for (const auto& entry : fs::directory_iterator(sample / "Imports", ignored)) {
        if (!iLink(entry.path(), out / "Imports" / entry.path().filename(), error)) {
            std::fprintf(stderr, "yarddata: %s\n", error.c_str());
            return 1;
        }
    }
    std::vector<TvxResourceItem> items;
    std::vector<uint8_t> package;
    if (!KzYardResources(items, error) || !TvxWriteLooseFiles((out / "DATA").string(), items, error) ||
        !TvxWritePackage(items, package, error)) {
        std::fprintf(stderr, "yarddata: %s\n", error.c_str());
        return 1;
    }
    if (!TvxWriteFile((out / "DATA/0YARD.SPK").string(), package)) {
        std::fprintf(stderr, "yarddata: cannot write into %s\n", out.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return TvxRunTool("yarddata", Run, argc, argv);
}
