// The player's profile "WDATA\Tvx5.PRF": the two sets of 23 key codes of the
// game actions and the eight settings, 192 bytes on disk (layout in
// docs/formats/profile.md). A missing profile means the first run; a missing
// or damaged one is replaced by the defaults. The file is always written whole
// through a temporary file, so a crash never leaves a broken profile behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct KzProfile {
    static constexpr int kKeyCount = 23;
    static constexpr int kSettingCount = 8;
    static constexpr int32_t kVersion = 18;
    static constexpr size_t kFileSize = 192;
    static constexpr const char* kPath = "WDATA\\Tvx5.PRF";

    // Settings by number.
    enum Setting : int {
        kDifficulty = 0,   // 0-100
        kVolumeGroup2 = 1, // per cent
        kVolumeGroup0 = 2,
        kVolumeGroup1 = 3,
        kDetail = 4,    // model draw quality; above 66 is high
        kLargeView = 5, // 1 the large view, 0 the framed one
        kSetting6 = 6,
        kCompass = 7,
    };

    int16_t keys[kKeyCount];    // first virtual-key code of each action; -1 none
    int16_t altKeys[kKeyCount]; // second code of each action; -1 none
    int32_t settings[kSettingCount];

    static const int16_t kDefaultKeys[kKeyCount];
    static const int16_t kDefaultAltKeys[kKeyCount];
    static const int32_t kDefaultSettings[kSettingCount];

    void SetDefaults();

    // The 192 bytes of the file.
    void Encode(uint8_t out[kFileSize]) const;
    // False, leaving the profile unchanged, for anything that is not a whole,
    // intact profile of this version.
    bool Decode(const uint8_t* data, size_t size);
};

enum class KzProfileState {
    Loaded,  // read from the file
    Missing, // no file: the first run; the defaults were written
    Damaged, // unreadable or not a profile; the defaults were written over it
};

// Reads the profile, replacing a missing or damaged one by the defaults on
// disk as well.
KzProfileState KzLoadProfile(KzProfile& profile);
// Writes the profile; 0 on success.
int KzSaveProfile(const KzProfile& profile);

// The configuration file "Tvx5.CFG": one byte. Its meaning is kept for the
// install and CD logic; nothing else reads it.
// Missing when neither root holds an entry of that name; Unreadable for
// anything that cannot be read as that byte, with the reason in why when the
// entry is no plain file (a folder, a pipe, a link loop, a huge file).
enum class KzConfigState { Loaded, Missing, Unreadable };
KzConfigState KzReadConfig(uint8_t& value, std::string* why = nullptr);
