// The player's profile as it is read at start.
#include "game/frame/KzCrc32.h"
#include "game/frame/KzProfile.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KzProfile profile;
    profile.SetDefaults();
    // The check word is set so mutated fields reach the field checks.
    std::vector<uint8_t> bytes(data, data + size);
    if (size == KzProfile::kFileSize) {
        const uint32_t crc = KzCrc32(bytes.data(), size - 4);
        for (int i = 0; i < 4; ++i) {
            bytes[size - 4 + i] = uint8_t(crc >> (8 * i));
        }
    }
    if (profile.Decode(bytes.data(), bytes.size())) {
        uint8_t out[KzProfile::kFileSize];
        profile.Encode(out);
    }
    return 0;
}
