// The message compiler on any source text. Its oracle: whatever it compiles
// must load, as the game's message reader and message tree take it.
#include "game/frame/KzMessageFormat.h"
#include "game/frame/KzMessageTree.h"
#include "tools/formats/TvxMessageCompiler.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    std::vector<uint8_t> out;
    std::string error;
    int fileNumber = 0;
    if (!TvxCompileMessages(source, out, fileNumber, error)) {
        return 0;
    }
    KzMessageFileView view;
    if (!KzParseMessageFile(out.data(), out.size(), view, error) || view.fileNumber != fileNumber) {
        std::abort();
    }
    KzMessageTree tree(fileNumber, out.data(), out.size());
    return 0;
}
