// The sound output stream: 22050 frames a second of 16-bit stereo, pulled
// from the game's mixer through a callback that fills interleaved samples
// (left, right). The real back end calls it from its own audio thread; the
// null sink calls it only when the test asks for N milliseconds.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class PlatAudioOutput {
public:
    static constexpr int kRate = 22050;
    static constexpr int kChannels = 2;
    // Fills frames x kChannels samples.
    using Callback = std::function<void(int16_t* samples, int frames)>;

    virtual ~PlatAudioOutput() = default;
    // Starts pulling from the callback; false when the stream cannot start.
    virtual bool Start(Callback callback) = 0;
    // Stops; the callback is not called after Stop returns.
    virtual void Stop() = 0;
};

class PlatNullAudio : public PlatAudioOutput {
public:
    bool Start(Callback callback) override;
    void Stop() override { pull = nullptr; }
    // Pulls the next ms milliseconds. Frames are counted from the start, so
    // any run of calls yields floor(total ms x 22050 / 1000) frames in all.
    std::vector<int16_t> Render(int ms);

private:
    Callback pull;
    int64_t renderedMs = 0;
    int64_t renderedFrames = 0;
};

// The host's sound output (SDL2) on its default device, opened paused; null
// with the reason in error when there is no output or no device. Whatever
// the audio library writes to the error stream while it looks is held back,
// so that the caller can say it once.
std::unique_ptr<PlatAudioOutput> PlatOpenHostAudio(std::string& error);
