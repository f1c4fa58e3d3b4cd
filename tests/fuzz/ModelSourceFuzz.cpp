// The model compiler's reader on any text. Its oracle: whatever it reads and
// the writers take must load as the game's model and animation readers take
// them.
#include "game/scene/KzModelData.h"
#include "tools/formats/TvxModelWriter.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
