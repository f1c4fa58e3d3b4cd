// The start-up files as the game reads them from disk: the input is written
// as "Tvx5.CFG" and as the profile "WDATA\Tvx5.PRF" in a scratch install
// and user root, then read as at start. A profile that loads must come back
// unchanged through the profile writer and the loader (the check word is set
// so mutated fields reach the field checks).
#include "game/frame/KzCrc32.h"
#include "game/frame/KzProfile.h"
#include "platform/files/PlatFileSystem.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string gRoot;

void Put(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* shm = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    gRoot = std::string(shm) + "/tvx-config-fuzz-" + std::to_string(getpid());
    std::filesystem::create_directories(gRoot + "/user/WDATA");
    PlatFileSystem::Current().SetInstallRoot(gRoot);
    PlatFileSystem::Current().SetUserRoot(gRoot + "/user");
    std::atexit([] { std::filesystem::remove_all(gRoot); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    Put(gRoot + "/Tvx5.CFG", bytes);
    uint8_t config = 0;
    std::string why;
    if (KzReadConfig(config, &why) == KzConfigState::Loaded && (size == 0 || config != data[0])) {
        std::abort();
    }
    if (size == KzProfile::kFileSize) {
        const uint32_t crc = KzCrc32(bytes.data(), size - 4);
        for (int i = 0; i < 4; ++i) {
            bytes[size - 4 + i] = uint8_t(crc >> (8 * i));
        }
    }
    Put(gRoot + "/user/WDATA/Tvx5.PRF", bytes);
    KzProfile first;
    if (KzLoadProfile(first) != KzProfileState::Loaded) {
        return 0;
    }
    KzProfile again;
    uint8_t written[KzProfile::kFileSize];
    uint8_t reread[KzProfile::kFileSize];
    first.Encode(written);
    if (KzSaveProfile(first) != 0 || KzLoadProfile(again) != KzProfileState::Loaded) {
        std::abort();
    }
    again.Encode(reread);
    if (std::memcmp(written, reread, sizeof written) != 0) {
        std::abort();
    }
    return 0;
}
