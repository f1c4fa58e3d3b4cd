#include "PlatInstance.h"

#include "platform/files/PlatFileSystem.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The lock file of name in folder; empty when either leaves nothing usable.
std::string iLockPath(const std::string& folder, const std::string& name) {
    const std::string plain = PlatPlainName(name);
    return plain.empty() || folder.empty() ? std::string() : folder + "/" + plain + ".lock";
}

} // namespace

PlatInstanceLock::~PlatInstanceLock() {
    Release();
}

bool PlatInstanceLock::Acquire(const std::string& folder, const std::string& name) {
    Release();
    const std::string path = iLockPath(folder, name);
    if (path.empty()) {
        return false;
    }
    ::mkdir(folder.c_str(), 0755);
    const int file = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (file < 0) {
        return false;
    }
    if (flock(file, LOCK_EX | LOCK_NB) != 0) {
        ::close(file);
        return false;
    }
    fd = file;
    return true;
}

void PlatInstanceLock::Release() {
    if (fd >= 0) {
        flock(fd, LOCK_UN);
        ::close(fd);
        fd = -1;
    }
}

bool PlatInstanceExists(const std::string& folder, const std::string& name) {
    const std::string path = iLockPath(folder, name);
    if (path.empty()) {
        return false;
    }
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        return false;
    }
    const bool held = flock(file, LOCK_SH | LOCK_NB) != 0;
    ::close(file);
    return held;
}
