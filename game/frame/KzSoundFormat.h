// The sound resource (type 16 for effects, music and ambience, type 14 for
// speech): a short header and PCM frames of 8 or 16 bits, mono or stereo, at
// 11025 or 22050 Hz (layout in docs/formats/sound.md). Sounds are converted to
// the mixer's own form when they are loaded or streamed: 22050 Hz, 16-bit,
// stereo, interleaved left and right.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr uint8_t kKzSoundMagic[4] = {'K', 'Z', 'S', 'N'};
constexpr uint16_t kKzSoundVersion = 1;
constexpr size_t kKzSoundHeaderSize = 16;
constexpr int32_t kKzSoundRate = 22050;
// Longest sound a header may announce: one hour at the higher rate.
constexpr uint32_t kKzSoundMaxFrames = 22050u * 3600u;
// The largest sound: the most frames at 16 bits in stereo.
constexpr int32_t kKzSoundMaxSize = kKzSoundHeaderSize + kKzSoundMaxFrames * 4;

struct KzSoundInfo {
    int channels = 1; // 1 or 2
    int bits = 16;    // 8 (unsigned) or 16 (signed)
    int rate = kKzSoundRate;
    uint32_t frames = 0; // source frames
    size_t FrameBytes() const { return static_cast<size_t>(channels * bits / 8); }
    size_t DataBytes() const { return FrameBytes() * frames; }
    // Frames of the mixer's form that the whole sound becomes.
    size_t OutputFrames() const { return static_cast<size_t>(frames) * (rate == kKzSoundRate ? 1 : 2); }
};

// Checks the header at data (header bytes at least) against the size of the
// whole resource. False with a reason for anything that is not a whole sound
// of this version.
bool KzParseSoundHeader(const uint8_t* data, size_t size, uint64_t resourceSize, KzSoundInfo& out,
                        std::string& error);

// Turns source frames into the mixer's form, in pieces as they arrive. At
// 11025 Hz each source frame gives two: the midpoint from the previous frame,
// then the frame itself (the first frame's predecessor is itself).
class KzSoundConverter {
public:
    explicit KzSoundConverter(const KzSoundInfo& info) : info(info) {}
    // Starts again from the sound's first frame.
    void Reset() { started = false; }
    // Converts frames source frames from src; out takes up to 2 x frames
    // stereo frames. The number of stereo frames written.
    size_t Convert(const uint8_t* src, size_t frames, int16_t* out);
    // Output frames per source frame: 1 or 2.
    int Factor() const { return info.rate == kKzSoundRate ? 1 : 2; }

private:
    KzSoundInfo info;
    bool started = false;
    int32_t previousLeft = 0;
    int32_t previousRight = 0;
};
