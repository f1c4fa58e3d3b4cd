// Inside of the device-context stand-in, shared by the device contexts and
// the window model of this folder only.
#pragma once

#include "PlatGdi.h"

#include <memory>
#include <optional>

class PlatDC {
public:
    PlatDC(PlatPixelLayout l, bool isWindowDC) : layout(l), isWindow(isWindowDC) {}

    PlatPixelLayout layout;
    bool isWindow;
    std::unique_ptr<PlatBitmap> own; // a window's bitmap, or a memory context's stock bitmap
    PlatBitmap* selected = nullptr;
    std::optional<PlatRegion> clip;
    PlatWindow* window = nullptr;      // the window whose own context this is
    PlatPixelTarget* target = nullptr; // pixels reached through their owner instead of a bitmap
};

// Whether a planted fault makes this call of `call` fail.
bool PlatGdiFaultFires(PlatGdiCall call);
