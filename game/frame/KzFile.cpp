/*
 * Reads and writes a host file either whole or through a window, with offsets counted from the
 * window's start. The host file's own position is kept at windowStart + position, so a failed
 * transfer seeks back to restore that match. Most calls return 0 for success and 1 for failure,
 * while Seek returns the new position or -1. KzReplaceFile lends such a file to a callback and
 * commits the replacement only once the writing has succeeded.
 */
#include "KzFile.h"

#include "platform/files/PlatFileSystem.h"

#include <limits>
#include <utility>

int KzFile::Open(const char* path, int write, int create) {
    Close();
    if (path == nullptr) {
        return 1;
    }
    const PlatFileSystem& files = PlatFileSystem::Current();
    // Creating counts as writing even when write is 0, so both resolve to a writable place.
    const std::string host = write != 0 || create != 0 ? files.PathForWrite(path) : files.FindForRead(path);
    return OpenHost(host, write, create);
}

int KzFile::OpenHost(const std::string& hostPath, int write, int create) {
    Close();
    const PlatOpenMode mode = create != 0  ? PlatOpenMode::Create
                              : write != 0 ? PlatOpenMode::ReadWrite
                                           : PlatOpenMode::Read;
    if (!file.Open(hostPath, mode)) {
        return 1;
    }
    // Game files are addressed with 32-bit offsets; a larger file is not one.
    if (file.Size() > std::numeric_limits<int32_t>::max()) {
        file.Close();
        return 1;
    }
    return 0;
}

// Has to follow a successful open, since opening closes first and so drops the window.
int KzFile::SetWindow(int32_t offset, int32_t length) {
    const int64_t size = file.Size();
    // The sum is widened to 64 bits, so two large 32-bit values cannot wrap round and pass the
    // test.
    if (!file.IsOpen() || offset < 0 || length < 0 || int64_t{offset} + length > size) {
        return 1;
    }
    if (file.Seek(offset, 0) != offset) {
        return 1;
    }
    windowStart = offset;
    windowLength = length;
    position = 0;
    return 0;
}

int32_t KzFile::Length() const {
    if (!file.IsOpen()) {
        return 0;
    }
    return static_cast<int32_t>(windowLength >= 0 ? windowLength : file.Size());
}

int KzFile::Read(int32_t length, void* buffer) {
    if (!file.IsOpen() || length < 0 || (buffer == nullptr && length > 0)) {
        return 1;
    }
    // A read is all or nothing: at position 90 of 100, asking for 20 bytes fails and the position
    // stays at 90.
    if (int64_t{position} + length > Length()) {
        return 1;
    }
    const int64_t got = file.Read(buffer, length);
    if (got != length) {
        file.Seek(windowStart + position, 0);
        return 1;
    }
    position += length;
    return 0;
}

int KzFile::Write(int32_t length, const void* buffer) {
    if (!file.IsOpen() || length < 0 || (buffer == nullptr && length > 0)) {
        return 1;
    }
    const int64_t end = int64_t{position} + length;
    // A window cannot grow, so the write must fit inside it; a whole file may grow as long as
    // offsets still fit in 32 bits.
    if (end > std::numeric_limits<int32_t>::max() || (windowLength >= 0 && end > windowLength)) {
        return 1;
    }
    if (!file.Write(buffer, length)) {
        file.Seek(windowStart + position, 0);
        return 1;
    }
    position = static_cast<int32_t>(end);
    return 0;
}

int32_t KzFile::Seek(int32_t offset, int origin) {
    if (!file.IsOpen()) {
        return -1;
    }
    // Origins are 0 start, 1 current, 2 end; others give -1 and are refused. In a window of length
    // 100 at 500, offset -10 from the end gives position 90 and host offset 590.
    const int64_t base = origin == 0 ? 0 : origin == 1 ? position : origin == 2 ? Length() : -1;
    if (base < 0) {
        return -1;
    }
    const int64_t target = base + offset;
    // Positions past the end are refused: inside a window they would reach
    // the bytes of the next packed resource.
    if (target < 0 || target > Length()) {
        return -1;
    }
    if (file.Seek(windowStart + target, 0) < 0) {
        return -1;
    }
    position = static_cast<int32_t>(target);
    return position;
}

void KzFile::Close() {
    file.Close();
    windowStart = 0;
    // -1 means no window; 0 would be a valid empty one.
    windowLength = -1;
    position = 0;
}

// The position restarts at 0, so the file handed over should stand at its beginning.
int KzFile::Adopt(PlatFile&& open) {
    Close();
    file = std::move(open);
    return file.IsOpen() ? 0 : 1;
}

KzReplaceResult KzReplaceFile(const std::string& dosPath, const std::function<int(KzFile&)>& write) {
    const std::string host = PlatFileSystem::Current().PathForWrite(dosPath);
    if (host.empty()) {
        return KzReplaceResult::NoPlace;
    }
    PlatReplacement replacement;
    PlatFile temporary;
    KzFile file;
    if (!replacement.Begin(host, temporary) || file.Adopt(std::move(temporary)) != 0) {
        return KzReplaceResult::NotCreated;
    }
    // A nonzero result from the callback skips Sync, and either failure skips Commit. The
    // temporary is closed in every case before Commit may run.
    const bool written = write(file) == 0 && file.Sync() == 0;
    file.Close();
    if (!written || !replacement.Commit()) {
        return KzReplaceResult::NotWritten;
    }
    return KzReplaceResult::Written;
}
