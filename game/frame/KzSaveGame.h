// Saved games ("Saved Games\*.SAV" and the autosave "DATA\Autosave.KZ5").
// A saved game is built from an image that every subsystem fills with its
// part (the game-state block, the hero's statistics, the per-message state
// slots, the world lists, the current room's state block, the inventory, the
// overland map and where play stands). The file layout is ours: magic "KZ5P",
// version "1.000 ", a length and CRC-32 of the body, then tagged sections in a
// fixed order, each with its length (docs/formats/saved-game.md).
//
// Each section has one owner, its provider, and a file holds exactly the
// sections of the providers the running game has: a section without a
// provider, or a provider without its section, refuses the file.
//
// Loading reads and checks the whole file, and every subsystem checks its
// part, before anything in the running game changes; only then is the game
// reset and the image applied, provider by provider in the order they were
// added. Writing goes to a temporary file beside the target, which is
// renamed over it once complete.
#pragma once

#include "game/frame/GameStateBlock.h"
#include "game/frame/KzStateSlots.h"
#include "game/frame/KzVector.h"

#include <cstdint>
#include <string>
#include <vector>

class KzFile;

struct KzSavedItem {
    int32_t item = 0;
    int32_t count = 0;
    int32_t owner = 0;
    int32_t enchanted = 0;
    bool operator==(const KzSavedItem&) const = default;
};

struct KzSavedInventory {
    static constexpr int32_t kQuickSlots = 9;
    static constexpr int32_t kEquipSlots = 5;
    std::vector<KzSavedItem> entries; // in list order
    int32_t quick[kQuickSlots] = {};  // item ids, 0 empty
    int32_t equipped[kEquipSlots] = {};
};

// Where play stands: the room and camera view, the hero's place in it, and
// whether the hero was on the overland map.
struct KzSavedPlace {
    int32_t room = 0;
    int32_t view = 0;
    KzVector heroPosition;
    double heroHeading = 0.0;
    int32_t heroRegion = -1;
    int32_t onOverlandMap = 0;
};

struct KzSaveImage {
    static constexpr size_t kHeroStatsSize = 1096;
    static constexpr size_t kMostRoomState = 176;
    static constexpr size_t kMostOverland = 65536;

    GameStateBlock state{};
    std::vector<uint8_t> heroStats; // empty, or the statistics' own 1096 bytes
    KzStateSlots slots;
    std::vector<uint8_t> world;     // the world manager's lists
    std::vector<uint8_t> roomState; // 0-176 bytes
    KzSavedInventory inventory;
    std::vector<uint8_t> overland; // the overland map's own state
    KzSavedPlace place;
};

// A subsystem's share of saving and loading: the section it owns (its tag),
// and how it fills and takes its part of the image. check may not change the
// game; apply runs after the reset, once every check has passed.
struct KzSaveProvider {
    const char* tag = "";
    void (*gather)(void* context, KzSaveImage& image) = nullptr;
    bool (*check)(void* context, const KzSaveImage& image, std::string& error) = nullptr;
    void (*apply)(void* context, const KzSaveImage& image) = nullptr;
    void* context = nullptr;
};

// The providers of the game-state block (through the pointer to wherever it
// is held at the time) and of the state slots.
KzSaveProvider KzGameStateProvider(GameStateBlock* const* block);
KzSaveProvider KzStateSlotsProvider(KzStateSlots* slots);

class KzSaveGame {
public:
    static constexpr size_t kMostFileSize = 16u << 20;

    // The set of sections (bit n for the n-th in file order) a tag names, 0
    // for a tag that is none.
    static uint32_t SectionOf(const char* tag);
    static uint32_t AllSections();

    // The whole file for an image, with the sections of the set.
    static std::vector<uint8_t> Encode(const KzSaveImage& image, uint32_t sections = AllSections());
    // Reads a whole file into an image; false with a reason for anything
    // that does not fit the format (the image is then unusable). The set of
    // sections found goes to found when given.
    static bool Decode(const uint8_t* data, size_t size, KzSaveImage& image, std::string& error,
                       uint32_t* found = nullptr);
    // The path of a named save, reduced to a plain name: "Saved Games\name.SAV".
    static std::string SavePath(const std::string& name);

    // Adds the owner of a section; false (nothing added) for a tag that is
    // no section or one that has its provider already.
    bool AddProvider(const KzSaveProvider& provider);
    // The owner of a section goes (its subsystem is shut down).
    void RemoveProvider(const char* tag);
    // The sections of the providers.
    uint32_t Sections() const { return sections; }
    // What the game resets before a loaded image is applied.
    void SetReset(void (*fn)(void* context), void* context) {
        reset = fn;
        resetContext = context;
    }

    // Gathers the image from the providers and writes it to an open file.
    // 0 when written.
    int32_t Save(KzFile& file);
    // Reads, checks, resets the game and applies; 0 when loaded. Nothing in
    // the game changes when the file is refused (LastError says why).
    int32_t Load(KzFile& file);
    // Writes through a temporary file renamed over the target (a DOS path under
    // the user root). 0 when written; the old file is intact otherwise.
    int32_t SaveTo(const std::string& dosPath);
    int32_t LoadFrom(const std::string& dosPath);

    const std::string& LastError() const { return lastError; }

private:
    std::vector<KzSaveProvider> providers;
    uint32_t sections = 0;
    void (*reset)(void*) = nullptr;
    void* resetContext = nullptr;
    std::string lastError;
};
