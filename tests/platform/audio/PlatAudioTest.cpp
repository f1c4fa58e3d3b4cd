/*
 * Renders the null audio device in steps of milliseconds and checks the frame counts, the sample
 * order and the silence.
 */
#include "platform/audio/PlatAudio.h"

#include <gtest/gtest.h>

namespace {

TEST(PlatNullAudio, RendersExactFrameCountsOverManyCalls) {
    PlatNullAudio audio;
    int64_t pulled = 0;
    int16_t next = 0;
    ASSERT_TRUE(audio.Start([&](int16_t* samples, int frames) {
        pulled += frames;
        for (int i = 0; i < frames * 2; ++i) {
            samples[i] = next++;
        }
    }));
    size_t total = 0;
    std::vector<int16_t> first = audio.Render(10);
    EXPECT_EQ(first.size(), 220u * 2); // 220.5 frames -> 220
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(first[439], 439);
    total += first.size();
    for (int i = 0; i < 99; ++i) {
        // The half frames carry over: 100 calls of 10 ms give 22050 frames, where 220 each would
        // give 22000.
        total += audio.Render(10).size();
    }
    EXPECT_EQ(total, 22050u * 2);
    EXPECT_EQ(pulled, 22050);
}

TEST(PlatNullAudio, SilentWithoutACallback) {
    PlatNullAudio audio;
    const auto samples = audio.Render(1000);
    // One second: 22050 frames of two samples.
    ASSERT_EQ(samples.size(), 44100u);
    EXPECT_EQ(samples[100], 0);
    EXPECT_TRUE(audio.Render(0).empty());
}

} // namespace
