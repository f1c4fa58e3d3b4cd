/*
 * Locates game resources in packages and loose files across three sources. Scan rebuilds the
 * package list source by source and ReadPackage appends to it, so the list stays grouped by rising
 * source number, which Find needs. Find sees the packages as the last scan left them, but looks up
 * loose files afresh on each call. WaitForPackages repeats Scan until the list holds something or
 * the player gives up.
 */
#include "game/frame/KzPackageIndex.h"

#include "game/frame/KzExceptions.h"
#include "game/frame/KzFile.h"
#include "game/frame/KzResourceNames.h"
#include "platform/clock/PlatClock.h"
#include "platform/dialogs/PlatDialogs.h"
#include "platform/files/PlatFileSystem.h"
#include "platform/modules/PlatModule.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

constexpr int kSourceCount = 3;
// Source 0 is the disk; the others are volumes by label.
const char* const kVolumeOfSource[kSourceCount] = {nullptr, KzPackageIndex::kInstallVolume,
                                                   KzPackageIndex::kGameVolume};
constexpr uint32_t kPollMs = 500;

// Callers carry on without a return after this call, so KzFatal must not come back.
[[noreturn]] void Damaged(const std::string& hostPath, const std::string& reason) {
    KzFatal("Damaged resource package", (hostPath + ": " + reason).c_str());
}

} // namespace

void KzPackageIndex::SetServices(PlatDialogs* dialogService, PlatClock* clockService) {
    dialogs = dialogService;
    clock = clockService;
}

void KzPackageIndex::Scan() {
    // Starting from nothing drops the packages of a disc that has since been taken out.
    packages.clear();
    for (int source = 0; source < kSourceCount; ++source) {
        std::vector<std::string> hostPaths;
        if (source == 0) {
            for (const std::string& name : files.List("DATA", "*.spk")) {
                const std::string host = files.FindForRead("DATA\\" + name);
                if (!host.empty()) {
                    hostPaths.push_back(host);
                }
            }
        } else {
            const std::string folder = files.FindOnVolume(kVolumeOfSource[source], "DATA");
            if (!folder.empty()) {
                hostPaths = PlatListFilesWithExtension(folder, ".spk");
            }
        }
        // Name order without regard to case, whichever folder listing they came from.
        std::sort(hostPaths.begin(), hostPaths.end(), [](const std::string& pathA, const std::string& pathB) {
            // Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole path is
            // compared.
            const std::string_view a = std::string_view(pathA).substr(pathA.rfind('/') + 1);
            const std::string_view b = std::string_view(pathB).substr(pathB.rfind('/') + 1);
            return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
                // tolower is undefined for negative values, which a plain char above 127 can have;
                // hence the casts.
                return std::tolower(static_cast<unsigned char>(x)) <
                       std::tolower(static_cast<unsigned char>(y));
            });
        });
        for (const std::string& host : hostPaths) {
            ReadPackage(source, host);
        }
    }
}

void KzPackageIndex::ReadPackage(int source, const std::string& hostPath) {
    KzFile file;
    if (file.OpenHost(hostPath, 0, 0) != 0) {
        Damaged(hostPath, "cannot be opened");
    }
    const int32_t size = file.Length();
    uint8_t header[kKzPackageHeaderSize] = {};
    std::string error;
    size_t directoryEnd = 0;
    // The signed comparison also turns away a negative length, and it comes first so that a short
    // file is never read.
    if (size < static_cast<int32_t>(kKzPackageHeaderSize) || file.Read(sizeof header, header) != 0) {
        Damaged(hostPath, "shorter than a package header");
    }
    if (!KzPackageDirectorySize(header, static_cast<uint64_t>(size), directoryEnd, error)) {
        Damaged(hostPath, error);
    }
    // The parser counts from the start of the file, so the header already read is copied in front
    // of the entries. With two entries directoryEnd is 16 + 2 x 28 = 72 and 56 bytes remain to be
    // read. The copy needs directoryEnd to be at least 16.
    std::vector<uint8_t> directory(directoryEnd);
    std::copy(header, header + kKzPackageHeaderSize, directory.begin());
    const int32_t rest = static_cast<int32_t>(directoryEnd - kKzPackageHeaderSize);
    if (rest > 0 && file.Read(rest, directory.data() + kKzPackageHeaderSize) != 0) {
        Damaged(hostPath, "directory cannot be read");
    }
    Package package;
    package.source = source;
    package.hostPath = hostPath;
    if (!KzParsePackageDirectory(directory.data(), directory.size(), static_cast<uint64_t>(size),
                                 package.entries, error)) {
        Damaged(hostPath, error);
    }
    packages.push_back(std::move(package));
}

// Source 0 has a null volume label, so it must not reach FindOnVolume.
std::string KzPackageIndex::FindLoose(int source, const std::string& dosPath) const {
    return source == 0 ? files.FindForRead(dosPath) : files.FindOnVolume(kVolumeOfSource[source], dosPath);
}

bool KzPackageIndex::Find(int type, int32_t number, const char* name, KzResourceLocation& where) const {
    const bool named = KzResourceIsNamed(type);
    const std::string dosPath =
        named ? KzResourceLoosePathNamed(type, name ? name : "") : KzResourceLoosePath(type, number);
    // Runs on across the sources and is not reset. With packages of sources 0, 0 and 2, source 0
    // uses up indexes 0 and 1, source 1 has only its loose files, and source 2 starts at index 2.
    size_t next = 0;
    for (int source = 0; source < kSourceCount; ++source) {
        for (; next < packages.size() && packages[next].source == source; ++next) {
            if (const KzPackageEntry* e = KzFindPackageEntry(packages[next].entries, type, number, name)) {
                where = KzResourceLocation{packages[next].hostPath, true, e->offset, e->length};
                return true;
            }
        }
        const std::string host = FindLoose(source, dosPath);
        if (!host.empty()) {
            where = KzResourceLocation{host, false, 0, 0};
            return true;
        }
    }
    return false;
}

int KzPackageIndex::WaitForPackages() {
    for (;;) {
        Scan();
        if (!packages.empty()) {
            return 1;
        }
        // With no way to ask the player, the single scan above decides.
        if (!dialogs) {
            return 0;
        }
        const bool gameCdIn = files.VolumeAvailable(kGameVolume);
        const char* text =
            gameCdIn ? "Please insert the Thornvale V Install CD." : "Please insert the Thornvale V Game CD.";
        if (dialogs->MessageBox(text, "Thornvale V", PlatButtons::RetryCancel) == kPlatChoiceCancel) {
            return 0;
        }
        // Without a clock there is no timed wait: one new scan, then the question again.
        if (!clock) {
            continue;
        }
        // A drive takes a while to mount a new disc: keep looking for a
        // while before asking again.
        const uint32_t until = clock->Ticks() + kAskIntervalMs;
        // The signed difference stays right when the tick counter wraps: from 4294963200, until
        // becomes 7904, and the subtraction still gives 12000.
        while (static_cast<int32_t>(until - clock->Ticks()) > 0) {
            Scan();
            if (!packages.empty()) {
                return 1;
            }
            // Pausing 500 ms between scans makes about 24 of them in the 12000 ms.
            clock->SleepUntil(clock->Ticks() + kPollMs);
        }
    }
}
