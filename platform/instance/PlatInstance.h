// Named locks that stand for the system-wide mutexes the game uses to refuse
// a second copy of itself: one advisory lock file per name in a folder. A
// lock goes with its holder, also when the holder dies. Lock files are opened
// so that nothing planted in their place can block (a pipe, a device) or be
// written through (a link): only a regular file serves as a lock. A holder
// that lets go removes its lock file (it leaves one only when it dies), and a
// taker keeps a lock only when its file is still the one the name names, so
// a file removed under it by the last holder is never taken for the lock.
#pragma once

#include <string>

enum class PlatLockState {
    Free,     // nobody holds the lock (Acquire: it is now ours)
    Held,     // another holder has it
    Unusable, // the folder or the lock file is not usable; the reason says why
};

class PlatInstanceLock {
public:
    PlatInstanceLock() = default;
    ~PlatInstanceLock();
    PlatInstanceLock(const PlatInstanceLock&) = delete;
    PlatInstanceLock& operator=(const PlatInstanceLock&) = delete;

    // Takes the lock of name in folder (making the folder when it is
    // missing); Free when it is now held here.
    PlatLockState Acquire(const std::string& folder, const std::string& name, std::string* why = nullptr);
    // Removes the lock file while the lock is still held, then lets go.
    void Release();
    bool Held() const { return fd >= 0; }

private:
    int fd = -1;
    std::string path;
};

// Whether someone holds the lock of name in folder now; a missing lock file
// or folder is Free.
PlatLockState PlatInstanceState(const std::string& folder, const std::string& name,
                                std::string* why = nullptr);
