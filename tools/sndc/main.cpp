// sndc IN.wav OUT: writes the sound resource of a PCM WAVE file (8 or 16
// bits, mono or stereo, 11025 or 22050 Hz), e.g. into DATA\SND\060001.SND.
#include "tools/formats/TvxByteWriter.h"
#include "tools/sndc/TvxSoundWriter.h"

#include <cstdio>

namespace {

int Run(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sndc IN.wav OUT\n");
        return 2;
    }
    std::vector<uint8_t> wav;
    std::string why;
    if (!TvxReadFile(argv[1], wav, &why)) {
        std::fprintf(stderr, "sndc: cannot read %s: %s\n", argv[1], why.c_str());
        return 1;
    }
    TvxPcm pcm;
    std::vector<uint8_t> sound;
    std::string error;
    if (!TvxReadWav(wav.data(), wav.size(), pcm, error) || !TvxWriteSound(pcm, sound, error)) {
        std::fprintf(stderr, "sndc: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!TvxWriteFile(argv[2], sound)) {
        std::fprintf(stderr, "sndc: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return TvxRunTool("sndc", Run, argc, argv);
}
