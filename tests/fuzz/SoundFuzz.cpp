// A sound resource as the sound manager loads it: the header is checked
// against the resource's size and the frames converted to the mixer's form.
#include "game/frame/KzSoundFormat.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KzSoundInfo info;
    std::string error;
    if (size < kKzSoundHeaderSize || !KzParseSoundHeader(data, size, size, info, error)) {
        return 0;
    }
    if (kKzSoundHeaderSize + info.DataBytes() > size) {
        __builtin_trap(); // the header promised frames the resource does not hold
    }
    KzSoundConverter converter(info);
    std::vector<int16_t> out(2 * 2 * 256);
    const uint8_t* src = data + kKzSoundHeaderSize;
    for (uint32_t done = 0; done < info.frames;) {
        const uint32_t n = std::min<uint32_t>(256, info.frames - done);
        converter.Convert(src + size_t(done) * info.FrameBytes(), n, out.data());
        done += n;
    }
    return 0;
}
