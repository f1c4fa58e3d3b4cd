// roomcheck TVX5 DATA-ROOT ROOMS-FOLDER...: the completeness run of the room
// data. Every room the manifests of the folders describe whose scene module
// the data set holds (DATA-ROOT/WDATA/ROOMS) is entered in TVX5, headless,
// and visited: every view, every hot spot and character clicked in look and
// act mode, at least 600 frames, left by its first exit. Prints a line a
// room (ok, its faults, or skipped for a module not built) and ends with
// status 1 when a room failed.
#include "tools/formats/TvxByteWriter.h"
#include "tools/roomcheck/TvxRoomCheck.h"
#include "tools/rooms/TvxRoomSet.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

int Run(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: roomcheck TVX5 DATA-ROOT ROOMS-FOLDER...\n");
        return 2;
    }
    std::vector<TvxRoomManifest> manifests;
    std::vector<std::string> errors;
    if (!TvxReadRoomManifests(std::vector<std::string>(argv + 3, argv + argc), manifests, errors)) {
        for (const std::string& e : errors) {
            std::fprintf(stderr, "roomcheck: %s\n", e.c_str());
        }
        return 1;
    }
    TvxRoomCheckSetup setup;
    setup.tvx5 = argv[1];
    setup.dataRoot = argv[2];
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("roomcheck-" + std::to_string(getpid()));
    setup.scratch = scratch.string();
    int failed = 0;
    for (const TvxRoomVisit& visit : TvxRoomVisits(manifests)) {
        if (!TvxModuleBuilt(setup.dataRoot, visit.module)) {
            std::printf("room %d: skipped, module %d is not built\n", visit.room, visit.module);
            continue;
        }
        const std::vector<std::string> faults = TvxCheckRoom(setup, visit);
        for (const std::string& f : faults) {
            std::printf("%s\n", f.c_str());
        }
        if (faults.empty()) {
            std::printf("room %d: ok\n", visit.room);
        }
        std::fflush(stdout);
        failed += faults.empty() ? 0 : 1;
    }
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    return failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    return TvxRunTool("roomcheck", Run, argc, argv);
}
