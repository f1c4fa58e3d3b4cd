/*
 * Converts the player's profile between the in-memory struct and a fixed little-endian image
 * guarded by magic, version, size and checksum, and loads and saves that image. Loading finds the
 * file, reads it and passes the bytes to Decode; if that fails, the defaults are set and a save is
 * made, so the caller has usable values either way. Saving runs Encode and hands the whole buffer
 * to an atomic write. A separate reader fetches the one configuration byte and tells a missing
 * file from an unreadable one.
 */
#include "KzProfile.h"

#include "KzCrc32.h"
#include "KzFile.h"

#include "platform/files/PlatFile.h"
#include "platform/files/PlatFileSystem.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace {

constexpr uint8_t kMagic[4] = {'T', 'V', 'P', 'F'};
// Byte offsets: the header takes 12 bytes, the keys start at 12, the alternative keys at 12 + 46 =
// 58, the settings at 104 and end before 136, and the checksum fills the last four bytes from 188.
constexpr size_t kKeysAt = 12;
constexpr size_t kAltKeysAt = kKeysAt + 2 * KzProfile::kKeyCount;
constexpr size_t kSettingsAt = kAltKeysAt + 2 * KzProfile::kKeyCount;
constexpr size_t kChecksumAt = KzProfile::kFileSize - 4;
static_assert(kSettingsAt + 4 * KzProfile::kSettingCount <= kChecksumAt);

void iPut16(uint8_t* at, int16_t v) {
    // Shifting the unsigned form keeps the bytes well defined for negative codes: -1 is stored as
    // FF FF, and iGet16 turns that back into -1.
    const auto u = static_cast<uint16_t>(v);
    at[0] = static_cast<uint8_t>(u);
    at[1] = static_cast<uint8_t>(u >> 8);
}

void iPut32(uint8_t* at, uint32_t u) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<uint8_t>(u >> (8 * i));
    }
}

int16_t iGet16(const uint8_t* at) {
    return static_cast<int16_t>(at[0] | (at[1] << 8));
}

uint32_t iGet32(const uint8_t* at) {
    return uint32_t{at[0]} | (uint32_t{at[1]} << 8) | (uint32_t{at[2]} << 16) | (uint32_t{at[3]} << 24);
}

} // namespace

// The default bindings: arrows, keypad and letters as the keys page's
// Defaults button sets them.
const int16_t KzProfile::kDefaultKeys[kKeyCount] = {38, 40, -1, 37, 39, -1, -1, 65, 90,  16, 17, 70,
                                                    71, 68, 75, 80, 73, 69, 83, 67, 220, 84, 13};
const int16_t KzProfile::kDefaultAltKeys[kKeyCount] = {104, 101, 111, 100, 102, 103, 105, 33,  34, -1, -1, 97,
                                                       99,  98,  -1,  -1,  96,  -1,  -1,  110, -1, -1, -1};
const int32_t KzProfile::kDefaultSettings[kSettingCount] = {35, 100, 100, 100, 50, 1, 0, 0};

void KzProfile::SetDefaults() {
    std::copy(std::begin(kDefaultKeys), std::end(kDefaultKeys), keys);
    std::copy(std::begin(kDefaultAltKeys), std::end(kDefaultAltKeys), altKeys);
    std::copy(std::begin(kDefaultSettings), std::end(kDefaultSettings), settings);
}

void KzProfile::Encode(uint8_t out[kFileSize]) const {
    // Gives the unused bytes 136 to 187 a fixed value. The checksum covers them too, so equal
    // profiles encode to equal files.
    std::memset(out, 0, kFileSize);
    std::memcpy(out, kMagic, 4);
    iPut32(out + 4, kVersion);
    iPut32(out + 8, kFileSize);
    for (int i = 0; i < kKeyCount; ++i) {
        iPut16(out + kKeysAt + 2 * i, keys[i]);
        iPut16(out + kAltKeysAt + 2 * i, altKeys[i]);
    }
    for (int i = 0; i < kSettingCount; ++i) {
        iPut32(out + kSettingsAt + 4 * i, static_cast<uint32_t>(settings[i]));
    }
    // Has to come last, since the checksum covers all the bytes before it, header included.
    iPut32(out + kChecksumAt, KzCrc32(out, kChecksumAt));
}

bool KzProfile::Decode(const uint8_t* data, size_t size) {
    // The size test must precede the reads: the later terms index up to the last byte and rely on
    // the short circuit.
    if (data == nullptr || size != kFileSize || std::memcmp(data, kMagic, 4) != 0 ||
        iGet32(data + 4) != kVersion || iGet32(data + 8) != kFileSize ||
        iGet32(data + kChecksumAt) != KzCrc32(data, kChecksumAt)) {
        return false;
    }
    // Decoded into a local first, so a bad key code found halfway leaves this object as it was.
    KzProfile read{};
    for (int i = 0; i < kKeyCount; ++i) {
        read.keys[i] = iGet16(data + kKeysAt + 2 * i);
        read.altKeys[i] = iGet16(data + kAltKeysAt + 2 * i);
        if (read.keys[i] < -1 || read.altKeys[i] < -1) {
            return false;
        }
    }
    for (int i = 0; i < kSettingCount; ++i) {
        read.settings[i] = static_cast<int32_t>(iGet32(data + kSettingsAt + 4 * i));
    }
    *this = read;
    return true;
}

KzProfileState KzLoadProfile(KzProfile& profile) {
    KzProfileState state = KzProfileState::Missing;
    const std::string host = PlatFileSystem::Current().FindForRead(KzProfile::kPath);
    if (!host.empty()) {
        // One byte more than a profile so that an oversized file shows.
        std::array<uint8_t, KzProfile::kFileSize + 1> bytes{};
        PlatFile file;
        // A failed open gives -1, like a failed read. An oversized file yields 193 bytes here and
        // a truncated one fewer than 192; both fail Decode's size test.
        const int64_t got = file.Open(host, PlatOpenMode::Read) ? file.Read(bytes.data(), bytes.size()) : -1;
        if (got >= 0 && profile.Decode(bytes.data(), static_cast<size_t>(got))) {
            return KzProfileState::Loaded;
        }
        // The path was found, so a failure from here on counts as damage, not as a first run.
        state = KzProfileState::Damaged;
    }
    profile.SetDefaults();
    KzSaveProfile(profile);
    return state;
}

int KzSaveProfile(const KzProfile& profile) {
    uint8_t bytes[KzProfile::kFileSize];
    profile.Encode(bytes);
    const std::string host = PlatFileSystem::Current().PathForWrite(KzProfile::kPath);
    return !host.empty() && PlatWriteFileAtomically(host, bytes, sizeof bytes) ? 0 : 1;
}

KzConfigState KzReadConfig(uint8_t& value, std::string* why) {
    constexpr const char* kName = "Tvx5.CFG";
    const PlatFileSystem& files = PlatFileSystem::Current();
    std::string host = files.FindForRead(kName);
    if (host.empty()) {
        // An entry that does not resolve (a dangling link, a link loop) is
        // there but cannot be read.
        for (const std::string* root : {&files.UserRoot(), &files.InstallRoot()}) {
            // The user root is tried before the install root, and an empty root is skipped.
            const std::string entry = root->empty() ? std::string() : PlatFindEntry(*root, kName);
            if (!entry.empty()) {
                host = *root + "/" + entry;
                break;
            }
        }
        if (host.empty()) {
            return KzConfigState::Missing;
        }
    }
    // Runs before the open, so an entry that is no plain file is turned away with a reason instead
    // of being opened.
    const std::string problem = PlatWhyUnreadable(host, std::numeric_limits<int32_t>::max());
    if (!problem.empty()) {
        if (why != nullptr) {
            *why = host + ": " + problem;
        }
        return KzConfigState::Unreadable;
    }
    KzFile file;
    uint8_t byte = 0;
    // On this path why is left untouched; value changes only once the byte has been read.
    if (file.OpenHost(host, 0, 0) != 0 || file.Read(1, &byte) != 0) {
        return KzConfigState::Unreadable;
    }
    value = byte;
    return KzConfigState::Loaded;
}
