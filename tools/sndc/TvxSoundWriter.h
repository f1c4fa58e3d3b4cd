// Writes sound resources (docs/formats/sound.md) from PCM frames, reads PCM
// WAVE files, and makes the generated tones of the sample data set.
#pragma once

#include "tools/formats/TvxPackageWriter.h"

#include <cstdint>
#include <string>
#include <vector>

struct TvxPcm {
    int channels = 1;          // 1 or 2
    int bits = 16;             // 8 (unsigned) or 16 (signed, little-endian)
    int rate = 22050;          // 11025 or 22050
    std::vector<uint8_t> data; // whole frames, channels interleaved
};

// The sound resource of the frames; false with a reason for a form the game
// does not play or data that is not whole frames.
bool TvxWriteSound(const TvxPcm& pcm, std::vector<uint8_t>& out, std::string& error);

// The frames of a RIFF WAVE file of plain PCM (format 1). Other chunks are
// skipped; false with a reason for anything else or a damaged file.
bool TvxReadWav(const uint8_t* data, size_t size, TvxPcm& out, std::string& error);

// A tone of the given form: the partials (frequency in Hz, amplitude 0..1)
// summed for ms milliseconds, with an envelope: attack and release in ms
// (0: none; whole cycles then loop without a click).
struct TvxPartial {
    double frequency;
    double amplitude;
};
TvxPcm TvxTone(int channels, int bits, int rate, int ms, const std::vector<TvxPartial>& left,
               const std::vector<TvxPartial>& right, int attackMs, int releaseMs);

// The sounds of the sample data set: effects, the start screen's ambience
// and the title music.
std::vector<TvxResourceItem> TvxSampleSounds();

// The spoken lines of the sample data set: for each a speech sound (type 14)
// and a lip-sync track (type 15), named from the line's speech name.
std::vector<TvxResourceItem> TvxSampleSpeech();
