/*
 * Reads, writes and replaces whole files on a POSIX host. PlatFile owns one descriptor and moves
 * data through PlatFd_Read and PlatFd_Write, so a fault armed there reaches it too.
 * PlatWriteFileAtomically drives PlatReplacement: Begin opens a temporary file beside the target,
 * the data is written and synced, and Commit renames it over the target. If a step before the
 * rename fails, the destructor removes the temporary file. PlatReadWholeFile reads under a size
 * limit and asks PlatWhyUnreadable for the wording when the open fails.
 */
#include "PlatFile.h"

#include "platform/fdio/PlatFd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// Largest piece one descriptor transfer moves.
constexpr int64_t kTransferPiece = int64_t{1} << 30;

// The folder whose entry a rename changes: "a/b" gives "a", "/b" gives "/" and a bare "b" gives
// ".".
std::string iFolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".")
           : slash == 0               ? std::string("/")
                                      : path.substr(0, slash);
}

} // namespace

PlatFile::~PlatFile() {
    Close();
}

// The source is left at -1, so its destructor closes nothing.
PlatFile::PlatFile(PlatFile&& other) noexcept : fd(std::exchange(other.fd, -1)) {}

PlatFile& PlatFile::operator=(PlatFile&& other) noexcept {
    if (this != &other) {
        Close();
        fd = std::exchange(other.fd, -1);
    }
    return *this;
}

bool PlatFile::Open(const std::string& hostPath, PlatOpenMode mode) {
    // The file held so far is given up even when the new open fails.
    Close();
    if (hostPath.empty()) {
        return false;
    }
    int flags = O_CLOEXEC;
    switch (mode) {
    case PlatOpenMode::Read:
        flags |= O_RDONLY;
        break;
    case PlatOpenMode::ReadWrite:
        // The modes that can write refuse a symbolic link as the last part of the path; Read
        // follows it.
        flags |= O_RDWR | O_NOFOLLOW;
        break;
    case PlatOpenMode::Create:
        flags |= O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW;
        break;
    case PlatOpenMode::CreateNew:
        flags |= O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;
        break;
    }
    // Opened without waiting, so that a pipe or device in place of a file is
    // refused instead of blocking; only regular files are kept.
    fd = ::open(hostPath.c_str(), flags | O_NONBLOCK, 0644);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        Close();
        return false;
    }
    return true;
}

void PlatFile::Close() {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

int64_t PlatFile::Read(void* buffer, int64_t count) {
    if (fd < 0 || count < 0) {
        return -1;
    }
    int64_t done = 0;
    auto* out = static_cast<char*>(buffer);
    while (done < count) {
        // PlatFd_Read takes a 32-bit count, so large requests go in pieces: 2.5 GiB is read as 1,
        // 1 and 0.5 GiB.
        const auto piece = static_cast<uint32_t>(std::min(count - done, kTransferPiece));
        uint32_t got = 0;
        if (!PlatFd_Read(fd, out + done, piece, &got)) {
            // Bytes already read are not reported, and the file position may have moved.
            return -1;
        }
        done += got;
        // A short piece means the end of the file, so no further call is needed.
        if (got < piece) {
            break;
        }
    }
    return done;
}

bool PlatFile::Write(const void* buffer, int64_t count) {
    if (fd < 0 || count < 0) {
        return false;
    }
    int64_t done = 0;
    const auto* in = static_cast<const char*>(buffer);
    while (done < count) {
        const auto piece = static_cast<uint32_t>(std::min(count - done, kTransferPiece));
        uint32_t written = 0;
        if (!PlatFd_Write(fd, in + done, piece, &written)) {
            return false;
        }
        // PlatFd_Write answers true only for a full piece, so written equals piece here and the
        // loop always advances.
        done += written;
    }
    return true;
}

int64_t PlatFile::Seek(int64_t offset, int origin) {
    if (fd < 0) {
        return -1;
    }
    // Origins 0, 1 and 2 count from the start, the current position and the end; another value is
    // refused without moving the position.
    const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
    if (whence < 0) {
        return -1;
    }
    const off_t at = lseek(fd, static_cast<off_t>(offset), whence);
    return at < 0 ? -1 : static_cast<int64_t>(at);
}

int64_t PlatFile::Tell() const {
    if (fd < 0) {
        return -1;
    }
    const off_t at = lseek(fd, 0, SEEK_CUR);
    return at < 0 ? -1 : static_cast<int64_t>(at);
}

int64_t PlatFile::Size() const {
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) {
        return -1;
    }
    return static_cast<int64_t>(st.st_size);
}

bool PlatFile::Sync() {
    return fd >= 0 && fsync(fd) == 0;
}

// Looks at the path anew and names the first obstacle it finds. The answer is empty when there is
// none, which can happen after a failed open if the file has changed since, so the caller needs
// wording of its own for that case.
std::string PlatWhyUnreadable(const std::string& hostPath, int64_t maxSize) {
    struct stat st {};
    if (hostPath.empty() || ::stat(hostPath.c_str(), &st) != 0) {
        const int error = hostPath.empty() ? ENOENT : errno;
        if (error == ELOOP) {
            return "a symbolic link in a loop";
        }
        // stat follows links and lstat does not: when only lstat succeeds and finds a link, its
        // destination is missing or unreachable. The first error is already saved, as lstat can
        // change errno.
        struct stat link {};
        if (!hostPath.empty() && ::lstat(hostPath.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            return "a symbolic link that leads nowhere";
        }
        return error == ENOENT ? "no such file" : std::strerror(error);
    }
    if (S_ISDIR(st.st_mode)) {
        return "a folder, not a file";
    }
    if (!S_ISREG(st.st_mode)) {
        return "not a regular file (a pipe, socket or device)";
    }
    if (st.st_size > maxSize) {
        return "larger than " + std::to_string(maxSize) + " bytes";
    }
    if (::access(hostPath.c_str(), R_OK) != 0) {
        return std::strerror(errno);
    }
    return {};
}

bool PlatReadWholeFile(const std::string& hostPath, std::vector<uint8_t>& out, int64_t maxSize,
                       std::string* why) {
    auto fail = [&](std::string reason) {
        if (why != nullptr) {
            *why = std::move(reason);
        }
        return false;
    };
    PlatFile file;
    if (!file.Open(hostPath, PlatOpenMode::Read)) {
        const std::string reason = PlatWhyUnreadable(hostPath, maxSize);
        return fail(reason.empty() ? "cannot be opened" : reason);
    }
    // The size is checked on the open file, so what is read is what was checked.
    const int64_t size = file.Size();
    if (size < 0) {
        return fail(std::strerror(errno));
    }
    if (size > maxSize) {
        return fail("larger than " + std::to_string(maxSize) + " bytes");
    }
    out.resize(static_cast<size_t>(size));
    // A file that shrank after its size was taken fails here; one that grew is read up to the
    // measured size only.
    if (file.Read(out.data(), size) != size) {
        out.clear();
        return fail("cannot be read whole");
    }
    return true;
}

PlatReplacement::~PlatReplacement() {
    // A name is held here only from a successful Begin until the rename, so this removes the file
    // of an unfinished replacement.
    if (!temporary.empty()) {
        ::unlink(temporary.c_str());
    }
}

bool PlatReplacement::Begin(const std::string& hostPath, PlatFile& file) {
    // Lets one object be used again: the temporary file of an earlier unfinished round goes first.
    if (!temporary.empty()) {
        ::unlink(temporary.c_str());
        temporary.clear();
    }
    target = hostPath;
    if (hostPath.empty() || hostPath.back() == '/') {
        return false;
    }
    // Only a file (or a link, which is replaced, never followed) gives way:
    // a folder, a device or a pipe at the target is left alone.
    struct stat st {};
    if (::lstat(hostPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    // A name of this process's own, made exclusively: a leftover of a
    // crashed write or a file planted at a guessable name is never opened,
    // only stepped over to the next name.
    static std::atomic<uint32_t> counter{0};
    const auto stamp = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 64; ++attempt) {
        char suffix[48];
        // Process 812 with counter 3 and stamp 0x1f gives the suffix ".812-3-0000001f.tmp". Adding
        // it to the full path keeps the file in the target's folder, and a rename cannot cross
        // file systems.
        std::snprintf(suffix, sizeof suffix, ".%d-%u-%08x.tmp", static_cast<int>(::getpid()), counter++,
                      static_cast<unsigned>(stamp));
        const std::string name = hostPath + suffix;
        if (file.Open(name, PlatOpenMode::CreateNew)) {
            temporary = name;
            return true;
        }
        // Only a name already taken is worth another try with the next counter value.
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

bool PlatReplacement::Commit(bool syncFolder) {
    // If the rename fails, temporary stays set and the destructor still removes the file.
    if (temporary.empty() || !PlatRenameFile(temporary, target)) {
        return false;
    }
    // After the rename the temporary name is gone. A false result from the folder sync below
    // therefore means that the new file is in place but may not survive a power loss.
    temporary.clear();
    return !syncFolder || PlatSyncFolder(iFolderOf(target));
}

bool PlatWriteFileAtomically(const std::string& hostPath, const void* data, int64_t size) {
    PlatReplacement replacement;
    PlatFile file;
    // The data is synced before the rename, so the target's name does not come to stand for
    // contents the disk has yet to receive. On failure the file is closed first and then unlinked,
    // the reverse of the declarations above.
    if (!replacement.Begin(hostPath, file) || !file.Write(data, size) || !file.Sync()) {
        return false;
    }
    file.Close();
    return replacement.Commit();
}

bool PlatSyncFolder(const std::string& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        return false;
    }
    // Some file systems cannot sync a folder at all; their renames are as
    // durable as they get.
    const bool synced = fsync(dir) == 0 || errno == EINVAL;
    ::close(dir);
    return synced;
}

// Flushes the whole file system that holds the path, not just the one file; the path may also name
// a folder.
bool PlatSyncFileSystem(const std::string& hostPath) {
    const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::syncfs(fd) == 0;
    ::close(fd);
    return synced;
}

// stat follows links, so a link to a regular file counts as a file.
bool PlatFileExists(const std::string& hostPath) {
    struct stat st {};
    return !hostPath.empty() && stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool PlatIsDirectory(const std::string& hostPath) {
    struct stat st {};
    return !hostPath.empty() && stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Removes a symbolic link itself, not the file it leads to; a folder is refused.
bool PlatRemoveFile(const std::string& hostPath) {
    return ::unlink(hostPath.c_str()) == 0;
}

// An existing file at the new name is replaced in one step, which is what PlatReplacement::Commit
// relies on.
bool PlatRenameFile(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}
