// Software-engine contexts over memory pixmaps, device contexts and surfaces for the tests.
#pragma once

#include "platform/gdi/PlatGdi.h"
#include "platform/surface/PlatSurface.h"
#include "raster/Ax.h"
#include "raster/sw/AxSwContext.h"
#include "raster/sw/AxSwEngine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

// Points the preference directory at a path that should not exist, overwriting an existing value
// (the 1), before the engine is asked for. In that order, settings in the user's own
// XDG_CONFIG_HOME cannot change what a test draws.
inline TAxEngine* SoftwareEngine() {
    setenv("XDG_CONFIG_HOME", "/nonexistent-velt-test-prefs", 1);
    return AxDeviceGetFirstEngine(nullptr);
}

inline TAxDevice MemoryDevice(uint32_t pixelType, void* pixels, int32_t width, int32_t height,
                              int32_t rowBytes) {
    TAxDevice d{};
    d.kind = kAxDevice_Memory;
    d.memory = {rowBytes, pixelType, width, height, pixels};
    return d;
}

inline TAxDevice DCDevice(PlatDC* dc) {
    TAxDevice d{};
    d.kind = kAxDevice_Win32DC;
    d.dc.deviceContext = dc;
    return d;
}

inline TAxDevice SurfaceDevice(PlatSurface* surface) {
    TAxDevice d{};
    d.kind = kAxDevice_DirectDrawSurface;
    d.surface = {1, nullptr, 1, surface};
    return d;
}

// A pixmap with guard bytes around it, and a context drawing into it.
struct MemoryTarget {
    // The 64 extra bytes are 32 in front of the pixels and 32 behind. A 4 by 2 target of 4 bytes a
    // pixel has rows of 16 bytes, 32 bytes of pixels and a buffer of 96. The device holds a raw
    // pointer into the buffer, so bytes must not be resized while the context lives.
    MemoryTarget(uint32_t type, int32_t w, int32_t h, int32_t pixelBytes, uint32_t flags = 0,
                 const TAxRect* rect = nullptr)
        : width(w), height(h), rowBytes(w * pixelBytes),
          bytes(static_cast<size_t>(w * pixelBytes * h) + 64, 0xA5) {
        device = MemoryDevice(type, bytes.data() + 32, w, h, rowBytes);
        const TAxRect whole{0, w, 0, h};
        // The outcome is kept in result, not asserted, so that a test can also expect a refusal.
        // It must be checked before context is used.
        result = AxDrawContextNew(&device, rect != nullptr ? rect : &whole, nullptr, SoftwareEngine(), flags,
                                  &context);
    }
    ~MemoryTarget() { AxDrawContextDelete(context); }
    uint8_t* Pixels() { return bytes.data() + 32; }
    uint32_t Word32(int x, int y) {
        uint32_t v;
        // Copied out by memcpy, so the address needs no alignment for the wider type. The
        // coordinates are not checked against the target's size.
        std::memcpy(&v, Pixels() + y * rowBytes + x * 4, 4);
        return v;
    }
    uint16_t Word16(int x, int y) {
        uint16_t v;
        std::memcpy(&v, Pixels() + y * rowBytes + x * 2, 2);
        return v;
    }
    // Checks both guards in one pass, from the outer ends inward. Untouched pixels hold 0xA5 too,
    // and a stray write of that same value goes unnoticed.
    bool GuardsIntact() {
        for (size_t i = 0; i < 32; ++i) {
            if (bytes[i] != 0xA5 || bytes[bytes.size() - 1 - i] != 0xA5) {
                return false;
            }
        }
        return true;
    }
    AxSwContext* Sw() { return AxSwContextOf(context); }

    int32_t width, height, rowBytes;
    std::vector<uint8_t> bytes;
    TAxDevice device{};
    TAxDrawContext* context = nullptr;
    TAxErr result = -1;
};

inline void SetBackground(TAxDrawContext* c, float a, float r, float g, float b) {
    c->setFloatState(c, kAxState_BackgroundAlpha, a);
    c->setFloatState(c, kAxState_BackgroundRed, r);
    c->setFloatState(c, kAxState_BackgroundGreen, g);
    c->setFloatState(c, kAxState_BackgroundBlue, b);
}
