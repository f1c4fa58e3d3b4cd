#include "PlatInstance.h"

#include "platform/files/PlatFile.h"
#include "platform/files/PlatFileSystem.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The lock file of name in folder; empty when either leaves nothing usable.
std::string iLockPath(const std::string& folder, const std::string& name) {
    const std::string plain = PlatPlainName(name);
    return plain.empty() || folder.empty() ? std::string() : folder + "/" + plain + ".lock";
}

PlatLockState iUnusable(std::string* why, const std::string& text) {
    if (why != nullptr) {
        *why = text;
    }
    return PlatLockState::Unusable;
}

// Opens the lock file without waiting and keeps it only when it is a regular
// file; -1 with the reason otherwise.
int iOpenLock(const std::string& path, int flags, std::string* why) {
    const int file = ::open(path.c_str(), flags | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (file < 0) {
        const int error = errno;
        iUnusable(why, "the lock file " + path +
                           (error == ELOOP    ? std::string(" is a symbolic link")
                            : error == EISDIR ? std::string(" is not a regular file")
                                              : std::string(": ") + std::strerror(error)));
        errno = error;
        return -1;
    }
    struct stat st {};
    if (fstat(file, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(file);
        iUnusable(why, "the lock file " + path + " is not a regular file");
        return -1;
    }
    return file;
}

// Whether path still names the file open as file (a holder letting go
// removes its file, so a lock taken on a file no longer named is no lock).
bool iStillNamed(int file, const std::string& path) {
    struct stat open {};
    struct stat named {};
    return fstat(file, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

// How often a taker starts again when the file it locked was removed under
// it; each time another holder came and went in between.
constexpr int kMostRetries = 8;

// A folder that exists but is something else cannot hold lock files.
bool iIsFolderOrMissing(const std::string& folder) {
    struct stat st {};
    return ::stat(folder.c_str(), &st) != 0 ? errno == ENOENT : S_ISDIR(st.st_mode);
}

} // namespace

PlatInstanceLock::~PlatInstanceLock() {
    Release();
}

PlatLockState PlatInstanceLock::Acquire(const std::string& folder, const std::string& name,
                                        std::string* why) {
    Release();
    const std::string path = iLockPath(folder, name);
    if (path.empty()) {
        return iUnusable(why, "no lock file can be named \"" + name + "\"");
    }
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        return iUnusable(why, "the folder " + folder + " cannot be made: " + std::strerror(errno));
    }
    if (!PlatIsDirectory(folder)) {
        return iUnusable(why, folder + " is not a folder");
    }
    for (int attempt = 0; attempt < kMostRetries; ++attempt) {
        const int file = iOpenLock(path, O_RDWR | O_CREAT, why);
        if (file < 0) {
            return PlatLockState::Unusable;
        }
        if (flock(file, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(file);
            return error == EWOULDBLOCK ? PlatLockState::Held
                                        : iUnusable(why, "the lock file " + path +
                                                             " cannot be locked: " + std::strerror(error));
        }
        if (iStillNamed(file, path)) {
            fd = file;
            this->path = path;
            return PlatLockState::Free;
        }
        ::close(file);
    }
    return iUnusable(why, "the lock file " + path + " keeps being replaced");
}

void PlatInstanceLock::Release() {
    if (fd >= 0) {
        // Only while it is still held, and only the file this lock holds: a
        // taker that opened it meanwhile finds it unnamed and starts again.
        if (iStillNamed(fd, path)) {
            ::unlink(path.c_str());
        }
        path.clear();
        flock(fd, LOCK_UN);
        ::close(fd);
        fd = -1;
    }
}

PlatLockState PlatInstanceState(const std::string& folder, const std::string& name, std::string* why) {
    const std::string path = iLockPath(folder, name);
    if (path.empty()) {
        return iUnusable(why, "no lock file can be named \"" + name + "\"");
    }
    if (!iIsFolderOrMissing(folder)) {
        return iUnusable(why, folder + " is not a folder");
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) {
        return PlatLockState::Free;
    }
    const int file = iOpenLock(path, O_RDONLY, why);
    if (file < 0) {
        return PlatLockState::Unusable;
    }
    const bool held = flock(file, LOCK_SH | LOCK_NB) != 0;
    ::close(file);
    return held ? PlatLockState::Held : PlatLockState::Free;
}
