/*
 * Checks a package's header and directory and looks up entries in the result.
 * KzPackageDirectorySize needs just the header and tells where the directory ends;
 * KzParsePackageDirectory then needs the bytes up to there, not the resources behind them.
 * KzComparePackageKey defines the one order that the parser enforces and KzFindPackageEntry
 * searches by, so a change to it affects both.
 */
#include "game/frame/KzPackageFormat.h"

#include "game/frame/KzByteReader.h"
#include "game/frame/KzResourceNames.h"

#include <algorithm>
#include <cstring>

// Gives -1, 0 or 1 as the key comes before, matches or follows the entry. Type decides first; then
// named types compare only the name and other types only the number. A null name counts as empty.
int KzComparePackageKey(int type, int32_t number, const char* name, const KzPackageEntry& entry) {
    if (type != entry.type) {
        return type < entry.type ? -1 : 1;
    }
    if (KzResourceIsNamed(type)) {
        // The length limit is needed because a name may fill its whole field and then has no
        // ending zero.
        const int order = std::strncmp(name ? name : "", entry.name, kKzResNameLength);
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    if (number != entry.number) {
        return number < entry.number ? -1 : 1;
    }
    return 0;
}

bool KzPackageDirectorySize(const uint8_t* header, uint64_t fileSize, size_t& directoryEnd,
                            std::string& error) {
    // For a file shorter than a header the size is given as 0, so that the check does not count on
    // bytes that are not there.
    if (!KzCheckMagic(header, fileSize < kKzPackageHeaderSize ? 0 : kKzPackageHeaderSize,
                      kKzPackageHeaderSize, kKzPackageMagic, "package", error)) {
        return false;
    }
    KzByteReader in(header + 4, kKzPackageHeaderSize - 4);
    const uint16_t version = in.U16();
    const uint16_t entrySize = in.U16();
    const uint32_t count = in.U32();
    const uint32_t declaredSize = in.U32();
    if (version != kKzPackageVersion) {
        error = "unsupported package version " + std::to_string(version);
        return false;
    }
    if (entrySize != kKzPackageEntrySize) {
        error = "unexpected directory entry size " + std::to_string(entrySize);
        return false;
    }
    if (declaredSize != fileSize) {
        error = "package size " + std::to_string(fileSize) + " differs from its header (" +
                std::to_string(declaredSize) + ")";
        return false;
    }
    // Computed in 64 bits, so a damaged count cannot wrap to an end that seems to fit.
    const uint64_t end = kKzPackageHeaderSize + static_cast<uint64_t>(count) * kKzPackageEntrySize;
    if (end > fileSize) {
        error = "directory of " + std::to_string(count) + " entries does not fit the package";
        return false;
    }
    directoryEnd = static_cast<size_t>(end);
    return true;
}

namespace {

bool CheckEntry(const KzPackageEntry& e, uint64_t dataStart, uint64_t fileSize, std::string& error) {
    if (e.type >= kKzResTypeCount) {
        error = "unknown resource type " + std::to_string(e.type);
        return false;
    }
    const bool named = KzResourceIsNamed(e.type);
    if (e.flags != (named ? kKzPackageNamed : 0)) {
        error = "bad entry flags";
        return false;
    }
    if (named) {
        std::string name(e.name, strnlen(e.name, kKzResNameLength));
        const std::string given = name;
        // The bytes after the first zero must be zero too. The comparison stops at that zero and
        // would not notice them.
        for (size_t i = name.size(); i < kKzResNameLength; ++i) {
            if (e.name[i] != 0) {
                error = "name not zero-padded";
                return false;
            }
        }
        // The name must already be in its normal form: normalising works on the copy, and any
        // change to it means the stored spelling is refused.
        if (e.number != 0 || !KzResourceNormaliseName(name) || name != given) {
            error = "bad resource name";
            return false;
        }
    } else {
        if (e.number < 0 || e.number > kKzResMaxNumber) {
            error = "resource number out of range";
            return false;
        }
        for (char c : e.name) {
            if (c != 0) {
                error = "numbered entry with a name";
                return false;
            }
        }
    }
    // Data may not overlap the header or directory. The 64-bit sum matters for an offset such as
    // 4294967290 with length 10, which would wrap to 4 in 32 bits. An empty resource may sit right
    // at the end of the file.
    if (e.offset < dataStart || static_cast<uint64_t>(e.offset) + e.length > fileSize) {
        error = "resource bytes outside the package";
        return false;
    }
    return true;
}

} // namespace

bool KzParsePackageDirectory(const uint8_t* data, size_t available, uint64_t fileSize,
                             std::vector<KzPackageEntry>& entries, std::string& error) {
    entries.clear();
    size_t directoryEnd = 0;
    // The length test stands first because the call reads the header from data.
    if (available < kKzPackageHeaderSize || !KzPackageDirectorySize(data, fileSize, directoryEnd, error)) {
        if (available < kKzPackageHeaderSize) {
            error = "shorter than a package header";
        }
        return false;
    }
    // Here available is what the caller has read, while fileSize is the whole package, so the two
    // may differ.
    if (directoryEnd > available) {
        error = "directory truncated";
        return false;
    }
    const size_t count = (directoryEnd - kKzPackageHeaderSize) / kKzPackageEntrySize;
    KzByteReader in(data + kKzPackageHeaderSize, directoryEnd - kKzPackageHeaderSize);
    entries.resize(count);
    for (size_t i = 0; i < count; ++i) {
        KzPackageEntry& e = entries[i];
        e.type = in.U16();
        e.flags = in.U16();
        e.number = in.I32();
        in.Bytes(e.name, kKzResNameLength);
        e.offset = in.U32();
        e.length = in.U32();
        if (!in.Ok() || !CheckEntry(e, directoryEnd, fileSize, error)) {
            // CheckEntry leaves only the reason in error; the entry's position is put in front of
            // it here.
            error = "entry " + std::to_string(i) + ": " + (in.Ok() ? error : std::string("truncated"));
            entries.clear();
            return false;
        }
        // Equal keys are refused along with wrong order, so a lookup has at most one match.
        if (i > 0 && KzComparePackageKey(e.type, e.number, e.name, entries[i - 1]) <= 0) {
            error = "entry " + std::to_string(i) + ": directory not in ascending order";
            entries.clear();
            return false;
        }
    }
    return true;
}

// Requires the ascending order that the parser checks. The result points into entries and is lost
// when that vector changes; null means no such resource.
const KzPackageEntry* KzFindPackageEntry(const std::vector<KzPackageEntry>& entries, int type, int32_t number,
                                         const char* name) {
    const auto it = std::lower_bound(entries.begin(), entries.end(), 0, [&](const KzPackageEntry& e, int) {
        return KzComparePackageKey(type, number, name, e) > 0;
    });
    if (it == entries.end() || KzComparePackageKey(type, number, name, *it) != 0) {
        return nullptr;
    }
    return &*it;
}
