// msgc SOURCE OUT: compiles a message text source into a message file.
#include "tools/formats/TvxByteWriter.h"
#include "tools/formats/TvxMessageCompiler.h"

#include <cstdio>
#include <string>

namespace {

// Returns 2 for a wrong argument count and 1 when reading, compiling or writing fails; argc is 3
// because the program name counts too.
int Run(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: msgc SOURCE OUT\n");
        return 2;
    }
    std::vector<uint8_t> source;
    std::string why;
    if (!TvxReadFile(argv[1], source, &why)) {
        std::fprintf(stderr, "msgc: cannot read %s: %s\n", argv[1], why.c_str());
        return 1;
    }
    std::vector<uint8_t> out;
    std::string error;
    int fileNumber = 0;
    // A view into the bytes of source, not a copy: source must stay alive and unresized until
    // compiling ends.
    const std::string_view text(reinterpret_cast<const char*>(source.data()), source.size());
    if (!TvxCompileMessages(text, out, fileNumber, error)) {
        std::fprintf(stderr, "msgc: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // Reached only after a successful compile, so a faulty source leaves an existing OUT as it
    // was.
    if (!TvxWriteFile(argv[2], out)) {
        std::fprintf(stderr, "msgc: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return TvxRunTool("msgc", Run, argc, argv);
}
