#include "tools/formats/TvxPackageWriter.h"

#include "game/frame/KzPackageFormat.h"
#include "game/frame/KzResourceNames.h"
#include "tools/formats/TvxByteWriter.h"

#include <algorithm>
#include <filesystem>

namespace {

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
        item.number = 0;
    } else if (item.number < 0 || item.number > kKzResMaxNumber) {
        error = "resource number " + std::to_string(item.number) + " out of range";
        return false;
    }
    return true;
}

std::string Describe(const TvxResourceItem& item) {
    return KzResourceIsNamed(item.type) ? KzResourceLoosePathNamed(item.type, item.name)
                                        : KzResourceLoosePath(item.type, item.number);
}

} // namespace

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
    for (size_t i = 1; i < items.size(); ++i) {
        if (KzComparePackageKey(items[i].type, items[i].number, items[i].name.c_str(), KeyOf(items[i - 1])) ==
            0) {
            error = "resource given twice: " + Describe(items[i]);
            return false;
        }
    }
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
        if (offset > UINT32_MAX) {
            error = "package larger than 4 GB";
            return false;
        }
    }
    for (const TvxResourceItem& item : items) {
        w.Bytes(item.bytes.data(), item.bytes.size());
    }
    w.PatchU32(12, static_cast<uint32_t>(w.Size()));
    out = std::move(w.bytes);
    return true;
}

bool TvxCollectLooseFiles(const std::string& folder, std::vector<TvxResourceItem>& items,
                          std::vector<std::string>& skipped, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        error = "no such folder: " + folder;
        return false;
    }
    std::vector<fs::path> typeFolders;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        if (entry.is_directory()) {
            typeFolders.push_back(entry.path());
        }
    }
    std::sort(typeFolders.begin(), typeFolders.end());
    for (const fs::path& typeFolder : typeFolders) {
        const int type = KzResourceTypeOfExtension(typeFolder.filename().string());
        std::vector<fs::path> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(typeFolder, ec)) {
            if (entry.is_regular_file()) {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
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
            if (type < 0 || item.number < 0 || !CheckItem(item, why)) {
                skipped.push_back(file.string());
                continue;
            }
            if (!TvxReadFile(file.string(), item.bytes)) {
                error = "cannot read " + file.string();
                return false;
            }
            items.push_back(std::move(item));
        }
    }
    return true;
}

bool TvxWriteLooseFiles(const std::string& folder, const std::vector<TvxResourceItem>& items,
                        std::string& error) {
    for (TvxResourceItem item : items) {
        if (!CheckItem(item, error)) {
            return false;
        }
        std::string path = Describe(item).substr(5); // without "DATA\"
        std::replace(path.begin(), path.end(), '\\', '/');
        if (!TvxWriteFile(folder + "/" + path, item.bytes)) {
            error = "cannot write " + folder + "/" + path;
            return false;
        }
    }
    return true;
}
