// regiongen OUT [COLS ROWS]: writes a region map (resource type 10) to OUT:
// the sample test room, or a plain grid of COLS x ROWS cells of 10 units.
#include "tools/formats/TvxByteWriter.h"
#include "tools/regiongen/TvxTestRooms.h"

#include <cstdio>

namespace {

int Run(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: regiongen OUT [COLS ROWS]\n");
        return 2;
    }
    TvxRegionMapDesc map = TvxTestRoom();
    if (argc == 4) {
        long long cols = 0;
        long long rows = 0;
        if (!TvxParseNumber(argv[2], 1, 4096, cols) || !TvxParseNumber(argv[3], 1, 4096, rows) ||
            rows > 4096 / cols) {
            std::fprintf(stderr, "regiongen: a grid of 1 to 4096 cells\n");
            return 2;
        }
        map = TvxGridRoom(static_cast<int>(cols), static_cast<int>(rows), 10.0);
    }
    if (!TvxWriteFile(argv[1], TvxWriteRegionMap(map))) {
        std::fprintf(stderr, "regiongen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return TvxRunTool("regiongen", Run, argc, argv);
}
