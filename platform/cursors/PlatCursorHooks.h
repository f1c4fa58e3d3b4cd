// What the 3D library's cursor tracker asks of the system cursor: prepare
// tracking, put the cursor at a point, move it, and show the buttons held.
// The hooks installed at start do nothing; a host that drives the system
// cursor from 3D input devices, or a test that records the calls, installs
// its own.
#pragma once

#include <cstdint>

class PlatCursorHooks {
public:
    virtual ~PlatCursorHooks() = default;
    virtual void PrepareTracking() {}
    // Positions in points (1/72 inch), y growing downwards.
    virtual void PutCursor(float /*x*/, float /*y*/) {}
    virtual void MoveCursor(float /*dx*/, float /*dy*/) {}
    virtual void SetButtons(uint32_t /*buttons*/) {}
};

// The installed hooks.
PlatCursorHooks& PlatGetCursorHooks();
// Installs hooks, which must outlive their use; null puts back the ones that do nothing.
void PlatSetCursorHooks(PlatCursorHooks* hooks);
