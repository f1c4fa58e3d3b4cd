// A surface over memory, locked from the start, for drawing tests.
#pragma once

#include "game/frame/KzSurface.h"

#include <cstdint>
#include <vector>

struct MemorySurface {
    MemorySurface(int32_t width, int32_t height, uint16_t fill)
        : pixels(static_cast<size_t>(width) * height, fill) {
        // The surface borrows the vector's storage, so pixels must not be resized while it is in
        // use.
        surface.pixels = pixels.data();
        // The pitch is in bytes, two per pixel: a width of 10 gives 20.
        surface.pitch = width * 2;
        surface.width = width;
        surface.height = height;
        surface.lockCount = 1;
    }
    uint16_t& At(int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * surface.width + x]; }
    std::vector<uint16_t> pixels;
    KzSurface surface;
};
