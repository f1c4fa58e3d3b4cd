/*
 * Turns a list of resources into one package image, and moves such lists between memory and
 * folders of loose files. Packing and loose writing both pass each item through CheckItem first,
 * because it normalises names as well as refusing bad keys, and the comparing and path building
 * that follow rely on that. TvxCollectLooseFiles runs the same check but sets a failing file aside
 * instead of stopping. Its list can go straight to TvxWritePackage, which alone looks for
 * duplicate keys.
 */
#include "tools/formats/TvxPackageWriter.h"

#include "game/frame/KzPackageFormat.h"
#include "game/frame/KzResourceNames.h"
#include "tools/formats/TvxByteWriter.h"

#include "platform/files/PlatFile.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>

namespace {

// Builds an item's directory key; TvxWritePackage writes the offset and size itself. The type
// decides whether name or number is filled in. The copy stops at kKzResNameLength characters and
// adds no terminator, so the rest of the field keeps the entry's initial content.
KzPackageEntry KeyOf(const TvxResourceItem& item) {
    KzPackageEntry e;
    e.type = static_cast<uint16_t>(item.type);
    if (KzResourceIsNamed(item.type)) {
        e.flags = kKzPackageNamed;
        item.name.copy(e.name, kKzResNameLength);
    } else {
        e.number = item.number;
    }
    return e;
}

bool CheckItem(TvxResourceItem& item, std::string& error) {
    if (!KzResourceExtension(item.type)) {
        error = "unknown resource type " + std::to_string(item.type);
        return false;
    }
    if (KzResourceIsNamed(item.type)) {
        if (!KzResourceNormaliseName(item.name)) {
            error = "bad resource name \"" + item.name + "\"";
            return false;
        }
        // The key comparison is handed number and name together, so a named item must not bring a
        // stray number into it.
        item.number = 0;
    } else if (item.number < 0 || item.number > kKzResMaxNumber) {
        error = "resource number " + std::to_string(item.number) + " out of range";
        return false;
    }
    return true;
}

// The entries of folder of one kind (links followed), sorted. An entry whose
// kind cannot be told (a link loop, a vanished target) is an error, named.
bool ListEntries(const std::filesystem::path& folder, std::filesystem::file_type kind,
                 std::vector<std::filesystem::path>& out, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    // A failed open or increment leaves the iterator at its end with ec set, so the loop stops by
    // itself and the test of ec below tells a read error from a finished folder.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code statusError;
        const fs::file_status status = it->status(statusError);
        if (statusError) {
            error = "cannot read " + it->path().string() + ": " + statusError.message();
            return false;
        }
        if (status.type() == kind) {
            out.push_back(it->path());
        }
    }
    if (ec) {
        error = "cannot read folder " + folder.string() + ": " + ec.message();
        return false;
    }
    // Directory iteration has no fixed order; sorting makes the result depend on the folder's
    // content alone.
    std::sort(out.begin(), out.end());
    return true;
}

std::string Describe(const TvxResourceItem& item) {
    return KzResourceIsNamed(item.type) ? KzResourceLoosePathNamed(item.type, item.name)
                                        : KzResourceLoosePath(item.type, item.number);
}

} // namespace

// Works on its own copy of items, since it rewrites names and reorders them. The directory goes
// out first, with offsets worked out in advance, then the contents. out is assigned at the very
// end, so a failure leaves it untouched.
bool TvxWritePackage(std::vector<TvxResourceItem> items, std::vector<uint8_t>& out, std::string& error) {
    for (TvxResourceItem& item : items) {
        if (!CheckItem(item, error)) {
            return false;
        }
    }
    std::sort(items.begin(), items.end(), [](const TvxResourceItem& a, const TvxResourceItem& b) {
        const KzPackageEntry kb = KeyOf(b);
        return KzComparePackageKey(a.type, a.number, a.name.c_str(), kb) < 0;
    });
    // Sorting has put equal keys side by side, so comparing neighbours finds every duplicate,
    // including two spellings that CheckItem normalised to the same name.
    for (size_t i = 1; i < items.size(); ++i) {
        if (KzComparePackageKey(items[i].type, items[i].number, items[i].name.c_str(), KeyOf(items[i - 1])) ==
            0) {
            error = "resource given twice: " + Describe(items[i]);
            return false;
        }
    }
    // Contents start right behind the directory. If that place is D, two items of 10 and 20 bytes
    // get the offsets D and D + 10, and the sum ends at D + 30.
    uint64_t offset = kKzPackageHeaderSize + items.size() * kKzPackageEntrySize;
    TvxByteWriter w;
    w.Bytes(kKzPackageMagic, 4);
    w.U16(kKzPackageVersion);
    w.U16(kKzPackageEntrySize);
    w.U32(static_cast<uint32_t>(items.size()));
    w.U32(0); // total size, patched below
    for (const TvxResourceItem& item : items) {
        const KzPackageEntry e = KeyOf(item);
        w.U16(e.type);
        w.U16(e.flags);
        w.I32(e.number);
        w.Bytes(e.name, kKzResNameLength);
        w.U32(static_cast<uint32_t>(offset));
        w.U32(static_cast<uint32_t>(item.bytes.size()));
        offset += item.bytes.size();
        // The sum is kept in 64 bits and tested after each item, before the next entry narrows it
        // to 32 bits.
        if (offset > UINT32_MAX) {
            error = "package larger than 4 GB";
            return false;
        }
    }
    // Must follow the directory's order without padding, as the offsets were summed that way.
    for (const TvxResourceItem& item : items) {
        w.Bytes(item.bytes.data(), item.bytes.size());
    }
    // The magic, two 16-bit fields and the item count take 4 bytes each time, which puts the total
    // size at byte 12.
    w.PatchU32(12, static_cast<uint32_t>(w.Size()));
    out = std::move(w.bytes);
    return true;
}

// Looks two levels deep: files lying directly in folder are passed over without a mention, as are
// folders inside a type folder. Items are appended to what the caller already has. A file whose
// folder or name gives no valid key lands in skipped, but one with a valid key that cannot be read
// ends the whole run.
bool TvxCollectLooseFiles(const std::string& folder, std::vector<TvxResourceItem>& items,
                          std::vector<std::string>& skipped, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        error = "no such folder: " + folder;
        return false;
    }
    std::vector<fs::path> typeFolders;
    if (!ListEntries(folder, fs::file_type::directory, typeFolders, error)) {
        return false;
    }
    for (const fs::path& typeFolder : typeFolders) {
        const int type = KzResourceTypeOfExtension(typeFolder.filename().string());
        std::vector<fs::path> files;
        if (!ListEntries(typeFolder, fs::file_type::regular, files, error)) {
            return false;
        }
        for (const fs::path& file : files) {
            TvxResourceItem item;
            item.type = type;
            const std::string name = file.filename().string();
            if (type >= 0 && KzResourceIsNamed(type)) {
                item.name = name;
            } else {
                item.number = KzResourceNumberOfFileName(type, name);
            }
            std::string why;
            // type is tested first, so CheckItem is not asked about an unknown one. A named item
            // still has its initial number 0 and passes the second test.
            if (type < 0 || item.number < 0 || !CheckItem(item, why)) {
                skipped.push_back(file.string());
                continue;
            }
            if (!TvxReadFile(file.string(), item.bytes, &why)) {
                error = "cannot read " + file.string() + ": " + why;
                return false;
            }
            items.push_back(std::move(item));
        }
    }
    return true;
}

bool TvxWriteLooseFiles(const std::string& folder, const std::vector<TvxResourceItem>& items,
                        std::string& error) {
    // Every file is written to a temporary beside its target first; one sync
    // of the file system then makes them all durable, and only then are they
    // renamed into place. A failure on the way leaves every old file whole.
    std::vector<std::unique_ptr<PlatReplacement>> written;
    std::set<std::string> folders;
    for (const TvxResourceItem& item : items) {
        // The key is checked (and its name normalised) on a copy without the
        // bytes, which are written as they are.
        TvxResourceItem key{item.type, item.number, item.name, {}};
        if (!CheckItem(key, error)) {
            return false;
        }
        std::string path = Describe(key).substr(5); // without "DATA\"
        // The type folder is cut out at the first slash below, so the separators must be turned
        // before that.
        std::replace(path.begin(), path.end(), '\\', '/');
        // The type folder is ours to make; one planted as a link would take
        // the files somewhere else.
        const std::filesystem::path typeFolder =
            std::filesystem::path(folder) / path.substr(0, path.find('/'));
        std::error_code ec;
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(typeFolder, ec))) {
            error = "refusing to write through the symbolic link " + typeFolder.string();
            return false;
        }
        const std::filesystem::path target = std::filesystem::path(folder) / path;
        std::filesystem::create_directories(target.parent_path(), ec);
        auto replacement = std::make_unique<PlatReplacement>();
        PlatFile file;
        if (!replacement->Begin(target.string(), file) ||
            !file.Write(item.bytes.data(), static_cast<int64_t>(item.bytes.size()))) {
            error = "cannot write " + target.string();
            return false;
        }
        file.Close();
        written.push_back(std::move(replacement));
        folders.insert(target.parent_path().string());
    }
    if (!written.empty() && !PlatSyncFileSystem(folder)) {
        error = "cannot sync the files written to " + folder;
        return false;
    }
    // The contents are already synced, so a rename cannot bring a half-written file into place.
    // Failing here leaves the files renamed so far new and the rest old.
    for (const auto& replacement : written) {
        if (!replacement->Commit(false)) {
            error = "cannot rename a file into " + folder;
            return false;
        }
    }
    // A rename changes the folder rather than the file, so folders need a sync of their own. The
    // set keeps it to one each: 200 files of one type cost a single sync.
    for (const std::string& f : folders) {
        if (!PlatSyncFolder(f)) {
            error = "cannot sync the folder " + f;
            return false;
        }
    }
    return true;
}
