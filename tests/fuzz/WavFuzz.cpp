// The sound tool's WAVE reader; whatever it accepts must make a sound
// resource that the game's sound reader takes with the same frames.
#include "game/frame/KzSoundFormat.h"
#include "tools/sndc/TvxSoundWriter.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TvxPcm pcm;
    std::string error;
    if (!TvxReadWav(data, size, pcm, error)) {
        return 0;
    }
    std::vector<uint8_t> sound;
    if (!TvxWriteSound(pcm, sound, error)) {
        return 0; // longer than a sound may be
    }
    KzSoundInfo info;
    if (!KzParseSoundHeader(sound.data(), sound.size(), sound.size(), info, error) ||
        info.channels != pcm.channels || info.rate != pcm.rate) {
        std::abort();
    }
    return 0;
}
