// One open file of the host, owned by value: the file service hands out host
// paths and PlatFile does the reading and writing on them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class PlatOpenMode {
    Read,      // existing file, reading only
    ReadWrite, // existing file, reading and writing
    Create,    // created or truncated, reading and writing
};

class PlatFile {
public:
    PlatFile() = default;
    ~PlatFile();
    PlatFile(const PlatFile&) = delete;
    PlatFile& operator=(const PlatFile&) = delete;
    PlatFile(PlatFile&& other) noexcept;
    PlatFile& operator=(PlatFile&& other) noexcept;

    bool Open(const std::string& hostPath, PlatOpenMode mode);
    void Close();
    bool IsOpen() const { return fd >= 0; }

    // Reads up to count bytes; returns the number read (0 at the end) or -1.
    int64_t Read(void* buffer, int64_t count);
    // Writes all count bytes; returns false when not all of them went out.
    bool Write(const void* buffer, int64_t count);
    // origin 0 start, 1 current position, 2 end. Returns the new position, or
    // -1 (position unchanged) when it would fall before the start.
    int64_t Seek(int64_t offset, int origin);
    int64_t Tell() const;
    int64_t Size() const;
    // Pushes written data to the disk.
    bool Sync();

private:
    int fd = -1;
};

// Reads a whole host file; false when it cannot be read.
bool PlatReadWholeFile(const std::string& hostPath, std::vector<uint8_t>& out);

// Replaces a host file in one step: the data goes to a temporary file beside
// it, is synced and renamed over the old one, so a crash mid-write leaves the
// old file whole.
bool PlatWriteFileAtomically(const std::string& hostPath, const void* data, int64_t size);

bool PlatFileExists(const std::string& hostPath);
bool PlatIsDirectory(const std::string& hostPath);
bool PlatRemoveFile(const std::string& hostPath);
// Renames a host file over another in one step.
bool PlatRenameFile(const std::string& from, const std::string& to);
