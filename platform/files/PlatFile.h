// One open file of the host, owned by value: the file service hands out host
// paths and PlatFile does the reading and writing on them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Only regular files open; the writing modes never follow a symbolic link in
// the last component.
enum class PlatOpenMode {
    Read,      // existing file, reading only
    ReadWrite, // existing file, reading and writing
    Create,    // created or truncated, reading and writing
    CreateNew, // a new file only (never an existing one), reading and writing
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

// Why a host path cannot be read as a file of at most maxSize bytes ("no such
// file", "a folder", "larger than 1024 bytes", ...); empty when it can.
std::string PlatWhyUnreadable(const std::string& hostPath, int64_t maxSize);

// Reads a whole host file of at most maxSize bytes, checking its kind and
// size before reading anything; false when it cannot be read, with the
// reason in why when given.
bool PlatReadWholeFile(const std::string& hostPath, std::vector<uint8_t>& out, int64_t maxSize = INT64_MAX,
                       std::string* why = nullptr);

// A file written in place of another. Begin makes a new temporary file with a
// unique name in the target's folder (created exclusively, so never through a
// link or over a planted file) and opens it for the caller to fill; Commit,
// after the caller has written, synced and closed it, renames it over the
// target (a link at the target is replaced, not followed) and syncs the
// folder so the rename survives a power cut. A replacement that is dropped
// before its commit removes the temporary file: the old file stays whole.
class PlatReplacement {
public:
    PlatReplacement() = default;
    ~PlatReplacement();
    PlatReplacement(const PlatReplacement&) = delete;
    PlatReplacement& operator=(const PlatReplacement&) = delete;

    bool Begin(const std::string& hostPath, PlatFile& file);
    // syncFolder false: the caller syncs the folder once for many commits.
    bool Commit(bool syncFolder = true);

private:
    std::string target;
    std::string temporary;
};

// Replaces a host file in one step through a PlatReplacement, so a crash or a
// full disk mid-write leaves the old file whole and no temporary behind.
bool PlatWriteFileAtomically(const std::string& hostPath, const void* data, int64_t size);

// Pushes a folder's entries (a rename into it) to the disk.
bool PlatSyncFolder(const std::string& folder);
// Pushes everything written to the file system that holds the path to the
// disk: one wait for a batch of files instead of one per file.
bool PlatSyncFileSystem(const std::string& hostPath);

bool PlatFileExists(const std::string& hostPath);
bool PlatIsDirectory(const std::string& hostPath);
bool PlatRemoveFile(const std::string& hostPath);
// Renames a host file over another in one step.
bool PlatRenameFile(const std::string& from, const std::string& to);
