// fontgen FONT-FOLDER OUT-FOLDER: renders the eight text styles from the
// DejaVu fonts in FONT-FOLDER into OUT-FOLDER/FNT/00000N.FNT.
#include "tools/fontgen/TvxFontGen.h"
#include "tools/formats/TvxByteWriter.h"

#include <cstdio>

namespace {

int Run(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fontgen FONT-FOLDER OUT-FOLDER\n");
        return 2;
    }
    std::string error;
    if (!TvxGenerateFonts(argv[1], argv[2], error)) {
        std::fprintf(stderr, "fontgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return TvxRunTool("fontgen", Run, argc, argv);
}
