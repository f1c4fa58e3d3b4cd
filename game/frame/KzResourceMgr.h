// The resource manager: every resource of the game by type number and
// resource number (or name, for speech sounds and lip-sync tracks), from
// packages or loose files on disk and the CDs (search order and naming in
// KzPackageIndex.h and KzResourceNames.h). It also serves the key sets of the
// player's profile, which the game object holds.
#pragma once

#include "game/frame/KzPackageIndex.h"
#include "game/frame/KzProfile.h"

#include <cstdint>

class KzFile;

// The largest resource a format allows and the text of the fatal error for a
// larger one, which is refused before any of it is read.
struct KzResourceLimit {
    int32_t maxSize = INT32_MAX;
    const char* refusal = "Error reading resource";
};

class KzResourceMgr {
public:
    // Scans the sources of the file service; dialogs and clock serve
    // WaitForPackages (either may be null: then nobody is asked).
    KzResourceMgr(PlatFileSystem& files, PlatDialogs* dialogs, PlatClock* clock);
    ~KzResourceMgr();
    KzResourceMgr(const KzResourceMgr&) = delete;
    KzResourceMgr& operator=(const KzResourceMgr&) = delete;

    // The whole resource in a new block from operator new, which the caller
    // frees with operator delete; its size in bytes goes to size when given.
    // Throws Kz::ResNotFound with the resource's path when it exists nowhere,
    // Kz::Fatal when it cannot be read or is larger than the limit.
    void* Load(int type, int32_t number, int32_t* size = nullptr, KzResourceLimit limit = {});
    // The same for a named type; the name is lower-cased first.
    void* LoadNamed(int type, const char* name, int32_t* size, KzResourceLimit limit = {});
    // A new file over the resource (a window into its package), which the
    // caller deletes; null when the resource exists nowhere.
    KzFile* Open(int type, int32_t number);

    KzPackageIndex& Packages() { return packages; }

    // Stores the 23 codes of the first or second key set in the profile and
    // writes the profile file; nothing without a profile.
    void SetKeys(const int16_t* codes);
    void SetAltKeys(const int16_t* codes);
    // Fills a new profile with the default keys and settings.
    static void DefaultProfile(KzProfile& profile) { profile.SetDefaults(); }

    KzProfile* profile = nullptr; // the game's profile
    int32_t streaming = 0;        // resources stream from CD; the hero may run only while clear

private:
    void* Read(const KzResourceLocation& where, const std::string& dosPath, int32_t* size,
               KzResourceLimit limit);

    KzPackageIndex packages;
};

// The deleter that frees a block Load or LoadNamed handed out, for holding
// one in a std::unique_ptr.
struct KzResourceBlockFree {
    void operator()(const void* block) const { ::operator delete(const_cast<void*>(block)); }
};

// The game's resource manager while it exists.
extern KzResourceMgr* gKzResourceMgr;

class KzGame;
// The manager's place in the game's start-up: the sources of the file
// service, the game's message boxes and clock for the CD requests, and the
// game's profile.
void KzCreateResourceMgr(KzGame& game);
void KzDestroyResourceMgr(KzGame& game);

// The load and release callbacks of the model library: 'MODL' (0x4D4F444C)
// loads resource type 0, 'ANIM' (0x414E494D) type 1, any other code gives
// null; Kz::ResNotFound passes through. The block's length goes to size when
// given. FreeModelData frees such a block.
void* LoadModelData(int32_t fourCC, int32_t number, int32_t* size = nullptr);
void FreeModelData(void* block);
