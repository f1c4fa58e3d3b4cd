// The 640 x 480 frame surface of 16-bit pixels that all software drawing goes
// into. Locks nest: the pixel pointer and the pitch are valid from the first
// Lock to the matching last Unlock. Scene modules read the fields directly, so
// their order is fixed.
#pragma once

#include <cstdint>

class PlatDisplay;

class KzSurface {
public:
    void Lock();
    void Unlock();
    bool IsLocked() const { return lockCount > 0; }

    // The display whose frame surface this is (null: none, Lock gives null).
    void Attach(PlatDisplay* display);

    uint16_t* pixels = nullptr;
    int32_t pitch = 0; // bytes per row
    int32_t width = 640;
    int32_t height = 480;
    int32_t lockCount = 0;

private:
    PlatDisplay* display = nullptr;
};

// Holds a lock of a surface for a scope.
class KzSurfaceLock {
public:
    explicit KzSurfaceLock(KzSurface& surface) : surface(surface) { surface.Lock(); }
    ~KzSurfaceLock() { surface.Unlock(); }
    KzSurfaceLock(const KzSurfaceLock&) = delete;
    KzSurfaceLock& operator=(const KzSurfaceLock&) = delete;

private:
    KzSurface& surface;
};
