// The resource sources and the packages found in them. Sources are searched in
// a fixed order: the install folder on disk, the Install CD ("KZ5_INSTALL"),
// the Game CD ("KZ5_GAME"); in each, the packages "DATA\*.spk" in name order
// and then the loose files under "DATA\". The index reads every package's
// directory when it scans; a damaged package ends the program with Kz::Fatal.
#pragma once

#include "game/frame/KzPackageFormat.h"

#include <cstdint>
#include <string>
#include <vector>

class PlatClock;
class PlatDialogs;
class PlatFileSystem;

// Where a resource was found: a host file and, inside a package, its window.
struct KzResourceLocation {
    std::string hostPath;
    bool inPackage = false;
    uint32_t offset = 0;
    uint32_t length = 0;
};

class KzPackageIndex {
public:
    static constexpr const char* kInstallVolume = "KZ5_INSTALL";
    static constexpr const char* kGameVolume = "KZ5_GAME";
    static constexpr uint32_t kAskIntervalMs = 12000;

    explicit KzPackageIndex(PlatFileSystem& files) : files(files) {}

    // The message boxes and clock that WaitForPackages uses.
    void SetServices(PlatDialogs* dialogs, PlatClock* clock);

    // Reads the directories of all packages of all sources present now.
    void Scan();
    int PackageCount() const { return static_cast<int>(packages.size()); }

    // 1 when packages are reachable. While none is, the player is asked for
    // the Game CD (or the Install CD once the Game CD is in); after Retry the
    // sources are looked at again for up to 12000 ms before asking again.
    // 0 when the player cancels.
    int WaitForPackages();

    // The first match in search order; name is used by the named types.
    bool Find(int type, int32_t number, const char* name, KzResourceLocation& where) const;

private:
    struct Package {
        int source = 0;
        std::string hostPath;
        std::vector<KzPackageEntry> entries;
    };

    void ReadPackage(int source, const std::string& hostPath);
    // The host path of a loose file of a source, or empty.
    std::string FindLoose(int source, const std::string& dosPath) const;

    PlatFileSystem& files;
    PlatDialogs* dialogs = nullptr;
    PlatClock* clock = nullptr;
    std::vector<Package> packages; // in search order
};
