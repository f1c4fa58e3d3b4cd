// A file of the game, opened by its DOS-style path through the platform's
// file service (reads: the user root, then the install root; writes: the user
// root). A KzFile may be narrowed to a window (offset, length) inside a
// package, so that a packed resource reads as a file of its own: positions,
// Seek and the end of the file are then those of the window.
// Results follow the game's convention: 0 for success.
#pragma once

#include "platform/files/PlatFile.h"

#include <cstdint>
#include <functional>
#include <string>

class KzFile {
public:
    KzFile() = default;
    ~KzFile() = default;
    KzFile(const KzFile&) = delete;
    KzFile& operator=(const KzFile&) = delete;

    // write 0 opens an existing file for reading; write 1 opens it for
    // reading and writing in the user root; create 1 creates or truncates it
    // there. 0 when the file is open.
    int Open(const char* path, int write, int create);
    // The same for a host path the file service has already resolved (a file
    // on a CD volume).
    int OpenHost(const std::string& hostPath, int write, int create);
    // Takes over a host file that is already open (a new temporary file);
    // 0 when it is open.
    int Adopt(PlatFile&& open);
    // Narrows the open file to length bytes from offset and moves to the
    // window's start. 0 on success; 1 when the window does not lie inside the
    // file (the file is left as it was).
    int SetWindow(int32_t offset, int32_t length);

    // Reads exactly length bytes. 0 on success; 1 on failure or when fewer
    // bytes than that are left in the file or window (nothing is read then).
    int Read(int32_t length, void* buffer);
    // Writes length bytes; 0 on success. Writing never goes past a window.
    int Write(int32_t length, const void* buffer);
    // origin 0 the start, 1 the current position, 2 the end (of the window
    // when there is one). The new position, or -1 (position unchanged) when it
    // lies outside the file or window.
    int32_t Seek(int32_t offset, int origin);
    int32_t Tell() const { return position; }
    // Bytes in the file or window.
    int32_t Length() const;
    // Pushes what was written to the disk; 0 on success.
    int Sync() { return file.Sync() ? 0 : 1; }
    void Close();
    bool IsOpen() const { return file.IsOpen(); }

private:
    PlatFile file;
    int64_t windowStart = 0;
    int64_t windowLength = -1; // -1: no window, the whole file
    int32_t position = 0;
};

enum class KzReplaceResult { Written, NoPlace, NotCreated, NotWritten };

// Replaces the file at a DOS path under the user root in one step: write
// fills a new temporary file beside it (a PlatReplacement: a unique name,
// never a link) and returns 0 when it wrote everything; the file is then
// synced and renamed over the old one, and the folder synced. On any failure
// the temporary file goes and the old file stays as it was.
KzReplaceResult KzReplaceFile(const std::string& dosPath, const std::function<int(KzFile&)>& write);
