// Transfers on an open file descriptor that the caller owns: positioning,
// whole-count reads and writes (a short count only at the end of the file or
// on an error) and the file size. Failures answer false and keep errno.
#pragma once

#include <cstdint>

enum class PlatSeekFrom { Start, Current, End };

bool PlatFd_Seek(int fd, int64_t offset, PlatSeekFrom from, int64_t* position);
bool PlatFd_Read(int fd, void* destination, uint32_t count, uint32_t* got);
bool PlatFd_Write(int fd, const void* source, uint32_t count, uint32_t* written);
bool PlatFd_Size(int fd, int64_t* size);
// Whether a path names a regular file (after links), with its device and
// inode; false for a directory, a FIFO, a device or a missing file.
bool PlatFd_RegularFileIdentity(const char* path, unsigned long long* device, unsigned long long* inode);
// Opens a regular file for reading, or for writing (created or truncated),
// without blocking on a FIFO or a device; -1 for anything else.
int PlatFd_OpenRegular(const char* path, bool write);
bool PlatFd_Close(int fd);

// The system's error number of the last failure on this thread.
int PlatFd_LastError();

// Test hook: faults on the transfers above, as a failing disk gives them.
// The transfer `nth` calls from now (0: the next one) of the given kind fails
// with EIO, or, when `shortTransfer` is set, moves half its bytes and then
// fails with ENOSPC (a full disk). Transient faults hit that one call;
// persistent ones every call from it on. Only one fault is armed at a time.
enum class PlatIoKind { Read, Write };
enum class PlatFaultMode { Transient, Persistent };
void PlatFd_InjectFault(PlatIoKind kind, int64_t nth, PlatFaultMode mode, bool shortTransfer = false);
// Disarms the hook; true when the armed fault had fired.
bool PlatFd_ClearFault();
// How many of count bytes a transfer of that kind may move under the armed
// fault (count when none hits it); counts the transfer. The transfers above
// ask it, and so may a test medium of another kind (a stream of its own).
uint32_t PlatFd_FaultAllows(PlatIoKind kind, uint32_t count);
