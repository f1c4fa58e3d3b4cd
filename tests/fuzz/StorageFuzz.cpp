// The primitive readers over the file-backed storages: the input's bytes
// after the header sit in a memory-backed file, read through Win32Storage
// over its descriptor or UnixStorage over a stream on it (the header's third
// byte picks which; the first two are as for the memory storage).
#include "MetafileReaders.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return VxInitialize() == 1 ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) {
        return 0;
    }
    const int fd = memfd_create("storage", MFD_CLOEXEC);
    if (fd < 0 || write(fd, data + 3, size - 3) != ssize_t(size - 3) || lseek(fd, 0, SEEK_SET) != 0) {
        std::abort();
    }
    const TVxUns32 content = TVxUns32(size - 3);
    if (data[2] & 1) {
        FILE* stream = fdopen(dup(fd), "rb");
        if (stream == nullptr) {
            std::abort();
        }
        ReadThroughFile(EiUnixStorage_New(stream), data[0], data[1], content);
        std::fclose(stream);
    } else {
        ReadThroughFile(EiWin32Storage_New(fd), data[0], data[1], content);
    }
    close(fd);
    return 0;
}
