/*
 * Wraps the dynamic loader. A PlatModule holds at most one dlopen handle, which Open replaces, a
 * move hands over and the destructor gives back. The free functions start from an address or a
 * folder instead: PlatModuleFile asks the loader which object contains an address,
 * PlatModuleFolder cuts that path to its directory, and PlatListFilesWithExtension can then
 * collect the files there.
 */
#include "PlatModule.h"

#include <dirent.h>
#include <dlfcn.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include <algorithm>
#include <utility>

PlatModule::~PlatModule() {
    Close();
}

// The source is left with a null handle, so its destructor does not close the object a second
// time.
PlatModule::PlatModule(PlatModule&& other) noexcept
    : handle(std::exchange(other.handle, nullptr)), path(std::move(other.path)),
      error(std::move(other.error)) {}

PlatModule& PlatModule::operator=(PlatModule&& other) noexcept {
    // Self-assignment must skip Close, which would give up the very handle being kept.
    if (this != &other) {
        Close();
        handle = std::exchange(other.handle, nullptr);
        path = std::move(other.path);
        error = std::move(other.error);
    }
    return *this;
}

bool PlatModule::Open(const std::string& file) {
    Close();
    path = file;
    // RTLD_LOCAL keeps each module's copies of shared helpers (the pooled heap,
    // the module framework) apart from the host's.
    handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        error = why != nullptr ? why : "cannot load module";
        return false;
    }
    error.clear();
    return true;
}

// Addresses taken with Symbol must not be used after this. The path and the last error keep their
// values.
void PlatModule::Close() {
    if (handle != nullptr) {
        dlclose(handle);
        handle = nullptr;
    }
}

void* PlatModule::Symbol(const char* name) const {
    if (handle == nullptr || name == nullptr) {
        return nullptr;
    }
    return dlsym(handle, name);
}

std::string PlatModuleFile(const void* addressInModule) {
    Dl_info info{};
    if (dladdr(addressInModule, &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    std::string file = info.dli_fname;
    if (file.find('/') == std::string::npos) {
        // The main program may report a bare name; resolve it through /proc.
        char buf[4096];
        // readlink adds no terminator, so the length it returns bounds the text.
        const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (n <= 0) {
            return {};
        }
        file.assign(buf, static_cast<size_t>(n));
    }
    char resolved[4096];
    if (realpath(file.c_str(), resolved) != nullptr) {
        file = resolved;
    }
    return file;
}

std::string PlatModuleFolder(const void* addressInModule) {
    const std::string file = PlatModuleFile(addressInModule);
    const size_t slash = file.rfind('/');
    // "/opt/game/a.so" gives "/opt/game", while "/a.so" keeps its slash and gives "/".
    return slash == std::string::npos ? std::string() : file.substr(0, slash == 0 ? 1 : slash);
}

std::vector<std::string> PlatListFilesWithExtension(const std::string& folder, const std::string& ext) {
    std::vector<std::string> found;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return found;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // A name must be longer than ext: a file called just ".so" is skipped, and the subtraction
        // below cannot wrap.
        if (name.size() <= ext.size() ||
            strcasecmp(name.c_str() + name.size() - ext.size(), ext.c_str()) != 0) {
            continue;
        }
        const std::string full = folder + "/" + name;
        struct stat st {};
        if (stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            found.push_back(full);
        }
    }
    closedir(dir);
    // readdir promises no order, so sorting makes the result repeatable.
    std::sort(found.begin(), found.end());
    return found;
}
