/*
 * Works out how many frames a span of milliseconds owes, then has the stored callback fill that
 * many zeroed samples.
 */
#include "PlatAudio.h"

#include <utility>

bool PlatNullAudio::Start(Callback callback) {
    pull = std::move(callback);
    return static_cast<bool>(pull);
}

std::vector<int16_t> PlatNullAudio::Render(int ms) {
    if (ms <= 0) {
        return {};
    }
    renderedMs += ms;
    // Two 10 ms calls give 220 and then 221 frames, because the lost half frame is carried over.
    const int64_t total = renderedMs * kRate / 1000;
    const auto frames = static_cast<int>(total - renderedFrames);
    renderedFrames = total;
    std::vector<int16_t> samples(static_cast<size_t>(frames) * kChannels, 0);
    if (pull && frames > 0) {
        pull(samples.data(), frames);
    }
    return samples;
}
