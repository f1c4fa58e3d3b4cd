/*
 * Wraps POSIX descriptor calls so that reads and writes carry on after signals and partial
 * transfers. PlatFd_Read and PlatFd_Write first ask PlatFd_FaultAllows how much they may move,
 * which lets a test make a chosen call fail. The armed fault is kept per thread, so arming,
 * transferring and clearing belong on the same thread.
 */
#include "platform/fdio/PlatFd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The armed fault; countdown < 0 means none.
struct iFault {
    PlatIoKind kind = PlatIoKind::Read;
    int64_t countdown = -1;
    PlatFaultMode mode = PlatFaultMode::Transient;
    bool shortTransfer = false;
    bool fired = false;
};
thread_local iFault gFault;

} // namespace

// Counts calls of the armed kind and fires at countdown 0. With nth 2, two calls get their full
// count and the third is cut. A persistent fault then stays at 0 and cuts each later call as well.
uint32_t PlatFd_FaultAllows(PlatIoKind kind, uint32_t count) {
    iFault& f = gFault;
    if (f.countdown < 0 || f.kind != kind) {
        return count;
    }
    if (f.countdown > 0) {
        --f.countdown;
        return count;
    }
    // Stays set after a transient fault disarms itself, so PlatFd_ClearFault can still report it.
    f.fired = true;
    if (f.mode == PlatFaultMode::Transient) {
        f.countdown = -1;
    }
    return f.shortTransfer ? count / 2 : 0;
}

void PlatFd_InjectFault(PlatIoKind kind, int64_t nth, PlatFaultMode mode, bool shortTransfer) {
    // Replacing the whole struct drops an earlier fault and its fired mark; a negative nth arms
    // nothing.
    gFault = iFault{kind, nth < 0 ? -1 : nth, mode, shortTransfer, false};
}

bool PlatFd_ClearFault() {
    const bool fired = gFault.fired;
    gFault = iFault{};
    return fired;
}

bool PlatFd_Seek(int fd, int64_t offset, PlatSeekFrom from, int64_t* position) {
    const int whence = from == PlatSeekFrom::Start     ? SEEK_SET
                       : from == PlatSeekFrom::Current ? SEEK_CUR
                                                       : SEEK_END;
    const off_t at = lseek(fd, off_t(offset), whence);
    if (at < 0)
        return false;
    if (position != nullptr)
        *position = int64_t(at);
    return true;
}

bool PlatFd_Read(int fd, void* destination, uint32_t count, uint32_t* got) {
    const uint32_t allowed = PlatFd_FaultAllows(PlatIoKind::Read, count);
    auto* out = static_cast<char*>(destination);
    uint32_t done = 0;
    while (done < allowed) {
        const ssize_t n = read(fd, out + done, allowed - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *got = done;
            return false;
        }
        // The end of the file is no failure: the result is true with a smaller count in got.
        if (n == 0)
            break;
        done += uint32_t(n);
    }
    *got = done;
    if (allowed < count && done == allowed) {
        errno = EIO;
        return false;
    }
    return true;
}

bool PlatFd_Write(int fd, const void* source, uint32_t count, uint32_t* written) {
    const uint32_t allowed = PlatFd_FaultAllows(PlatIoKind::Write, count);
    const auto* in = static_cast<const char*>(source);
    uint32_t done = 0;
    while (done < allowed) {
        const ssize_t n = write(fd, in + done, allowed - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing will not take more on a retry.
        if (n <= 0) {
            *written = done;
            return false;
        }
        done += uint32_t(n);
    }
    *written = done;
    // A short fault on 100 bytes writes 50 and reports ENOSPC. With nothing allowed, as when a
    // count of 1 is halved to 0, it is EIO.
    if (allowed < count) {
        errno = allowed > 0 ? ENOSPC : EIO;
        return false;
    }
    return true;
}

bool PlatFd_Size(int fd, int64_t* size) {
    struct stat info;
    if (fstat(fd, &info) != 0)
        return false;
    *size = int64_t(info.st_size);
    return true;
}

int PlatFd_LastError() {
    return errno;
}

bool PlatFd_RegularFileIdentity(const char* path, unsigned long long* device, unsigned long long* inode) {
    struct stat st {};
    if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    *device = static_cast<unsigned long long>(st.st_dev);
    *inode = static_cast<unsigned long long>(st.st_ino);
    return true;
}

int PlatFd_OpenRegular(const char* path, bool write) {
    // O_NONBLOCK keeps the open from waiting for the other end of a FIFO; it is taken off below
    // once the file proves regular.
    const int flags = (write ? O_WRONLY | O_CREAT | O_TRUNC : O_RDONLY) | O_NONBLOCK | O_CLOEXEC;
    const int fd = ::open(path, flags, 0644);
    if (fd < 0) {
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        // Saved because close can overwrite errno. It is reported only for a regular file whose
        // flags could not be changed; otherwise the answer is EISDIR, for a FIFO or device as
        // well.
        const int saved = errno;
        ::close(fd);
        errno = S_ISREG(st.st_mode) ? saved : EISDIR;
        return -1;
    }
    return fd;
}

bool PlatFd_Close(int fd) {
    return ::close(fd) == 0;
}
