/*
 * Turns DOS-style relative paths into host paths by walking one component at a time below a chosen
 * root. PlatSplitDosPath cuts and vets the path first, PlatFindEntry then swaps each component for
 * the spelling found on disk, and iJoin adds it to the path so far. Lookups through
 * iResolveExisting create nothing, while PathForWrite and MakeDirectory make missing folders under
 * the user root. Refusal and absence look the same to a caller: an empty string, an empty list or
 * false.
 */
#include "PlatFileSystem.h"

#include "PlatFile.h"

#include <dirent.h>
#include <pwd.h>
#include <unistd.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool iEqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        // tolower is defined only for EOF and unsigned char values, so a byte above 127 has to be
        // cast before the call.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::string iJoin(const std::string& folder, const std::string& name) {
    if (folder.empty()) {
        return name;
    }
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Walks the components below root, matching each without regard to case.
std::string iResolveExisting(const std::string& root, std::string_view dosPath) {
    std::vector<std::string> parts;
    // An empty root stops here, because iJoin would otherwise yield a path relative to the current
    // folder.
    if (root.empty() || !PlatSplitDosPath(dosPath, parts)) {
        return {};
    }
    std::string at = root;
    for (const std::string& part : parts) {
        const std::string entry = PlatFindEntry(at, part);
        if (entry.empty()) {
            return {};
        }
        at = iJoin(at, entry);
    }
    // Needed for a path without components, where root itself is the answer and nothing has
    // checked it yet, and for a dangling link, whose name readdir still reports.
    struct stat st {};
    return stat(at.c_str(), &st) == 0 ? at : std::string();
}

bool iMakeFolder(const std::string& path) {
    return ::mkdir(path.c_str(), 0755) == 0 || (errno == EEXIST && PlatIsDirectory(path));
}

// Makes the folders from the top down: "/home/u/tvx5" tries "/home", "/home/u" and then the whole
// path. Results on the way are not tested, since a missing parent makes the last call fail too.
bool iMakeRoot(const std::string& root) {
    if (root.empty()) {
        return false;
    }
    for (size_t slash = root.find('/', 1); slash != std::string::npos; slash = root.find('/', slash + 1)) {
        iMakeFolder(root.substr(0, slash));
    }
    return iMakeFolder(root);
}

} // namespace

PlatFileSystem& PlatFileSystem::Current() {
    static PlatFileSystem files;
    return files;
}

// Keeps one entry per label, compared without case, so the lookups can stop at their first match.
// Setting a label again replaces only its folder.
void PlatFileSystem::SetVolume(const std::string& label, std::string folder) {
    for (auto& [name, dir] : volumes) {
        if (iEqualNoCase(name, label)) {
            dir = std::move(folder);
            return;
        }
    }
    volumes.emplace_back(label, std::move(folder));
}

// The whole path is tried under one root and then under the other, so a user folder "DATA" does
// not hide files that exist only in the install root's "DATA".
std::string PlatFileSystem::FindForRead(std::string_view dosPath) const {
    std::string found = iResolveExisting(userRoot, dosPath);
    return found.empty() ? iResolveExisting(installRoot, dosPath) : found;
}

std::string PlatFileSystem::FindInInstall(std::string_view dosPath) const {
    return iResolveExisting(installRoot, dosPath);
}

std::string PlatFileSystem::PathForWrite(std::string_view dosPath) const {
    std::vector<std::string> parts;
    // Has to be read from the raw path, because PlatSplitDosPath drops a trailing separator.
    const bool namesAFolder = !dosPath.empty() && (dosPath.back() == '\\' || dosPath.back() == '/');
    // The root is made last in this chain, so a refused path leaves nothing behind on the disk.
    if (namesAFolder || !PlatSplitDosPath(dosPath, parts) || parts.empty() || !iMakeRoot(userRoot)) {
        return {};
    }
    std::string at = userRoot;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string entry = PlatFindEntry(at, parts[i]);
        at = iJoin(at, entry.empty() ? parts[i] : entry);
        // The last component is left for the caller to create; only the folders before it are made
        // here.
        if (i + 1 < parts.size() && !iMakeFolder(at)) {
            return {};
        }
    }
    return PlatIsDirectory(at) ? std::string() : at;
}

std::string PlatFileSystem::FindOnVolume(const std::string& label, std::string_view dosPath) const {
    for (const auto& [name, dir] : volumes) {
        if (iEqualNoCase(name, label)) {
            return iResolveExisting(dir, dosPath);
        }
    }
    return {};
}

bool PlatFileSystem::VolumeAvailable(const std::string& label) const {
    for (const auto& [name, dir] : volumes) {
        if (iEqualNoCase(name, label)) {
            // Asked of the host on each call, so a volume whose folder disappears after SetVolume
            // stops being available.
            return PlatIsDirectory(dir);
        }
    }
    return false;
}

// Unlike PathForWrite this creates the last component too and accepts a trailing separator. A path
// without components just makes the user root.
bool PlatFileSystem::MakeDirectory(std::string_view dosPath) const {
    std::vector<std::string> parts;
    if (!PlatSplitDosPath(dosPath, parts) || !iMakeRoot(userRoot)) {
        return false;
    }
    std::string at = userRoot;
    for (const std::string& part : parts) {
        const std::string entry = PlatFindEntry(at, part);
        at = iJoin(at, entry.empty() ? part : entry);
        if (!iMakeFolder(at)) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> PlatFileSystem::List(std::string_view dosFolder, std::string_view pattern) const {
    std::vector<std::string> names;
    for (const std::string* root : {&userRoot, &installRoot}) {
        const std::string folder = iResolveExisting(*root, dosFolder);
        DIR* dir = folder.empty() ? nullptr : opendir(folder.c_str());
        if (dir == nullptr) {
            continue;
        }
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (!PlatMatchPattern(pattern, name) || !PlatFileExists(iJoin(folder, name))) {
                continue;
            }
            // The user root is listed first, so its spelling wins: "a.sav" there keeps the install
            // root's "A.SAV" out of the list.
            const bool seen = std::any_of(names.begin(), names.end(),
                                          [&](const std::string& n) { return iEqualNoCase(n, name); });
            if (!seen) {
                names.push_back(name);
            }
        }
        closedir(dir);
    }
    // The order is by byte value, which puts "B.SAV" before "a.sav".
    std::sort(names.begin(), names.end());
    return names;
}

std::string PlatFileSystem::DefaultUserRoot() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/') {
        return std::string(data) + "/tvx5";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return std::string(home) + "/.local/share/tvx5";
    }
    // Without either variable the account's own home is used; never a folder
    // relative to wherever the game was started.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when the account has no entry, and only found tells the two apart.
    // The strings of entry lie in buffer, so the path is copied out before returning.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return std::string(found->pw_dir) + "/.local/share/tvx5";
    }
    // With an empty user root iMakeRoot fails, so PathForWrite and MakeDirectory refuse
    // everything.
    return {};
}

bool PlatSplitDosPath(std::string_view dosPath, std::vector<std::string>& parts) {
    parts.clear();
    std::string part;
    // Ends one component. Empty ones and "." vanish, so ".\DATA\\MOV" gives "DATA" and "MOV", and
    // a leading separator does not make a path absolute.
    auto finish = [&]() {
        if (part.empty() || part == ".") {
            part.clear();
            return true;
        }
        if (part == ".." || part.find(':') != std::string::npos) {
            return false;
        }
        parts.push_back(part);
        part.clear();
        return true;
    };
    for (const char c : dosPath) {
        if (c == '\\' || c == '/') {
            if (!finish()) {
                return false;
            }
        } else if (static_cast<unsigned char>(c) < 32) {
            // Without the cast, bytes from 128 up would be negative where char is signed and would
            // be refused here as well.
            return false;
        } else {
            part += c;
        }
    }
    // The last component has no separator after it, so it is still waiting to be checked and
    // stored.
    return finish();
}

std::string PlatPlainName(std::string_view outside) {
    const size_t cut = outside.find_last_of("/\\:");
    if (cut != std::string_view::npos) {
        outside.remove_prefix(cut + 1);
    }
    std::string name;
    for (const char c : outside) {
        const auto u = static_cast<unsigned char>(c);
        // The test for u < 32 comes before strchr, which would also find a zero byte, at the end
        // of its list.
        if (u < 32 || u == 127 || std::strchr("<>\"|?*", c) != nullptr) {
            continue;
        }
        name += c;
    }
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) {
        name.pop_back();
    }
    while (!name.empty() && name.front() == ' ') {
        name.erase(name.begin());
    }
    if (name.empty() || name.find_first_not_of('.') == std::string::npos) {
        return {};
    }
    return name;
}

// Walks both strings once and, on a mismatch, goes back to the latest star and lets it swallow one
// more character. For "*.SAV" and "A.B.SAV" the first dot matches but 'B' fails against 'S', so
// the star grows until it covers "A.B" and the rest fits.
bool PlatMatchPattern(std::string_view pattern, std::string_view name) {
    size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        // A star is a wildcard even where the name holds a star itself.
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || iEqualNoCase(pattern.substr(p, 1), name.substr(n, 1)))) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    // The name is used up, so only stars, which may stand for nothing, can be left over.
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

std::string PlatFindEntry(const std::string& folder, std::string_view name) {
    const std::string exact = iJoin(folder, std::string(name));
    struct stat st {};
    if (stat(exact.c_str(), &st) == 0) {
        return std::string(name);
    }
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return {};
    }
    std::string best;
    while (const dirent* entry = readdir(dir)) {
        const std::string candidate = entry->d_name;
        // Several entries may differ only in case; taking the smallest keeps the result
        // independent of readdir's order. For "save", "SAVE" wins over "Save".
        if (iEqualNoCase(candidate, name) && (best.empty() || candidate < best)) {
            best = candidate;
        }
    }
    closedir(dir);
    return best;
}
