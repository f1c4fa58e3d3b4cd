// The model compiler's reader on any text. Its oracle: whatever it reads and
// the writers take must load as the game's model and animation readers take
// them.
#include "game/scene/KzModelData.h"
#include "tools/formats/TvxModelWriter.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Whether the text asks for textures or animations so large that making
// them (legitimately, up to a resource's 2 GB) would exhaust the harness.
bool iAsksForHugeData(std::string_view text) {
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word;
        long long a = 0, b = 0, c = 0;
        words >> word;
        if (word == "texture" && words >> a >> b && (a > 2048 || b > 2048)) {
            return true;
        }
        if (word == "animation" && words >> a >> b >> c && b > 4096) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (iAsksForHugeData(std::string_view(reinterpret_cast<const char*>(data), size))) {
        return 0;
    }
    TvxModelSource model;
    std::vector<TvxAnimationSource> animations;
    std::string error;
    if (!TvxParseModelSource(std::string_view(reinterpret_cast<const char*>(data), size), model, animations,
                             error)) {
        return 0;
    }
    std::vector<uint8_t> bytes;
    if (TvxWriteModel(model, bytes, error)) {
        KzModelData back;
        if (!back.Read(bytes.data(), bytes.size(), error)) {
            std::abort();
        }
    }
    for (const TvxAnimationSource& animation : animations) {
        bytes.clear();
        if (TvxWriteAnimation(animation, bytes, error)) {
            KzAnimationData back;
            if (!back.Read(bytes.data(), bytes.size(), error)) {
                std::abort();
            }
        }
    }
    return 0;
}
