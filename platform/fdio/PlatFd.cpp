#include "platform/fdio/PlatFd.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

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
    auto* out = static_cast<char*>(destination);
    uint32_t done = 0;
    while (done < count) {
        const ssize_t n = read(fd, out + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *got = done;
            return false;
        }
        if (n == 0)
            break;
        done += uint32_t(n);
    }
    *got = done;
    return true;
}

bool PlatFd_Write(int fd, const void* source, uint32_t count, uint32_t* written) {
    const auto* in = static_cast<const char*>(source);
    uint32_t done = 0;
    while (done < count) {
        const ssize_t n = write(fd, in + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *written = done;
            return false;
        }
        done += uint32_t(n);
    }
    *written = done;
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
