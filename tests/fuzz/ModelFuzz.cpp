// A model ('MODL') or an animation ('ANIM') resource as the model library
// reads it; the first byte picks which. An animation that reads is walked
// entry by entry.
#include "game/scene/KzModelData.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    std::string error;
    if (data[0] & 1) {
        KzAnimationData animation;
        if (animation.Read(data + 1, size - 1, error)) {
            for (int32_t frame = 0; frame < animation.frames; ++frame) {
                for (int32_t slot = 0; slot < animation.slots; ++slot) {
                    animation.Entry(frame, slot);
                }
            }
        }
    } else {
        KzModelData model;
        model.Read(data + 1, size - 1, error);
    }
    return 0;
}
