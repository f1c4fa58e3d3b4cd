// Named locks that stand for the system-wide mutexes the game uses to refuse
// a second copy of itself: one advisory lock file per name in a folder. A
// lock goes with its holder, also when the holder dies.
#pragma once

#include <string>

class PlatInstanceLock {
public:
    PlatInstanceLock() = default;
    ~PlatInstanceLock();
    PlatInstanceLock(const PlatInstanceLock&) = delete;
    PlatInstanceLock& operator=(const PlatInstanceLock&) = delete;

    // Takes the lock of name in folder; false when another holder has it or
    // the lock file cannot be made.
    bool Acquire(const std::string& folder, const std::string& name);
    void Release();
    bool Held() const { return fd >= 0; }

private:
    int fd = -1;
};

// Whether someone holds the lock of name in folder now.
bool PlatInstanceExists(const std::string& folder, const std::string& name);
