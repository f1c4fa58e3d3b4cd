#include "PlatFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

PlatFile::~PlatFile() {
    Close();
}

PlatFile::PlatFile(PlatFile&& other) noexcept : fd(std::exchange(other.fd, -1)) {}

PlatFile& PlatFile::operator=(PlatFile&& other) noexcept {
    if (this != &other) {
        Close();
        fd = std::exchange(other.fd, -1);
    }
    return *this;
}

bool PlatFile::Open(const std::string& hostPath, PlatOpenMode mode) {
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
        flags |= O_RDWR;
        break;
    case PlatOpenMode::Create:
        flags |= O_RDWR | O_CREAT | O_TRUNC;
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
        const ssize_t n = ::read(fd, out + done, static_cast<size_t>(count - done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (n == 0) {
            break;
        }
        done += n;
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
        const ssize_t n = ::write(fd, in + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A write that takes nothing will not take more on a retry.
        if (n <= 0) {
            return false;
        }
        done += n;
    }
    return true;
}

int64_t PlatFile::Seek(int64_t offset, int origin) {
    if (fd < 0) {
        return -1;
    }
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

bool PlatReadWholeFile(const std::string& hostPath, std::vector<uint8_t>& out) {
    PlatFile file;
    if (!file.Open(hostPath, PlatOpenMode::Read)) {
        return false;
    }
    const int64_t size = file.Size();
    if (size < 0) {
        return false;
    }
    out.resize(static_cast<size_t>(size));
    return file.Read(out.data(), size) == size;
}

bool PlatWriteFileAtomically(const std::string& hostPath, const void* data, int64_t size) {
    const std::string temp = hostPath + ".tmp";
    PlatFile file;
    if (!file.Open(temp, PlatOpenMode::Create)) {
        return false;
    }
    if (!file.Write(data, size) || !file.Sync()) {
        file.Close();
        ::unlink(temp.c_str());
        return false;
    }
    file.Close();
    if (!PlatRenameFile(temp, hostPath)) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool PlatFileExists(const std::string& hostPath) {
    struct stat st {};
    return !hostPath.empty() && stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool PlatIsDirectory(const std::string& hostPath) {
    struct stat st {};
    return !hostPath.empty() && stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PlatRemoveFile(const std::string& hostPath) {
    return ::unlink(hostPath.c_str()) == 0;
}

bool PlatRenameFile(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}
