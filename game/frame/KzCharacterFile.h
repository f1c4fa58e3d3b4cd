// Character files: a hero exported to "Characters\*.CH5" and imported from
// "Imports" (or "Characters"). Our own format, in the framing of saved games
// (docs/formats/character-file.md): the hero's name, class flags, statistics
// 0-18 and 29 spell values, the statistics' own record when there is one,
// and the items the hero carries as {item number, quantity} pairs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct KzCharacterItem {
    int32_t item = 0;
    int32_t quantity = 0;
    bool operator==(const KzCharacterItem&) const = default;
};

// What a character file carries of a hero.
struct KzCharacterRecord {
    static constexpr int32_t kNameSize = 32;
    static constexpr int32_t kStatistics = 19; // 0-15 attributes, 16-18 the pools
    static constexpr int32_t kSpells = 29;
    static constexpr size_t kHeroStatsSize = 1096;

    char name[kNameSize] = {};
    int32_t classFlags = 0;
    int32_t statistics[kStatistics] = {};
    int32_t spells[kSpells] = {};
    std::vector<uint8_t> heroStats; // empty, or the statistics' own 1096 bytes
    std::vector<KzCharacterItem> items;
};

// Import results.
enum : int32_t {
    kKzImportFailed = 0,
    kKzImportRejected = -1, // one of our files, but not a character (a saved game)
    kKzImportOwnFormat = 5,
};

class KzCharacterFile {
public:
    static constexpr size_t kMostItems = 1000;
    static constexpr int32_t kMostFileSize = 1 << 20;

    // "Characters\name.CH5" with the name reduced to a plain file name;
    // empty when nothing usable is left.
    static std::string ExportPath(const std::string& name);
    static std::string ImportPath(const std::string& name);

    static std::vector<uint8_t> Encode(const KzCharacterRecord& record);
    // kKzImportOwnFormat with the record filled, else a failure status
    // (the record is then unusable).
    static int32_t Decode(const uint8_t* data, size_t size, KzCharacterRecord& record, std::string& error);

    // Writes through a temporary file renamed over the target (a DOS path
    // under the user root); 0 when written.
    static int32_t Export(const std::string& dosPath, const KzCharacterRecord& record);
};

class KzFile;

// Reads an open character file into stats and fills at most maxPairs {item,
// quantity} pairs, the last one 0 (a file carrying more items is refused).
// Returns the import status; stats and pairs are touched only on success.
// The caller closes the file.
int32_t ImportCharacter(KzFile& file, KzCharacterRecord& stats, int32_t* pairs, int32_t maxPairs);
