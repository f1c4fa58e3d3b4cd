// A memory draw target for the drawing-routine tests: colour and depth
// buffers fenced by guard bytes, an inverse colour map for 8-bit pixels, and
// textures built from texel lists.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "raster/sw/AxSwRaster.h"

// A target's pixels start 64 bytes into their vector and stop 64 bytes before its end. A write up
// to 64 bytes outside them lands in the same vector, where GuardsIntact sees the changed byte.
constexpr size_t kGuard = 64;
constexpr uint8_t kGuardByte = 0xA5;

// The cell byte the test map gives each 4-bit colour cell.
inline uint8_t CellByte(uint32_t cell) {
    // The 32-bit product wraps and its top byte is kept, which spreads neighbouring cells: cell 0
    // gives 0x00, cell 1 gives 0x9E, cell 2 gives 0x3C. With 4096 cells and 256 byte values,
    // different cells can share a byte.
    return static_cast<uint8_t>((cell * 2654435761u) >> 24);
}

// ras holds raw pointers into colour, depth and map. A copy of the struct would still draw into
// the source's buffers, and a vector that reallocates would leave ras pointing at its old storage.
struct TestTarget {
    int32_t width, height, pixelBytes, pixelType;
    std::vector<uint8_t> colour, depth, map;
    AxSwRaster ras;

    TestTarget(int32_t w, int32_t h, int32_t type, int32_t depthBytes = 0, uint32_t clear = 0)
        : width(w), height(h), pixelType(type) {
        pixelBytes = type == kAxSwPixel_Indexed8 ? 1
                     : type == kAxSwPixel_RGB24  ? 3
                     : (type == 3 || type == 4)  ? 4
                                                 : 2;
        colour.assign(kGuard * 2 + size_t(w) * h * pixelBytes, kGuardByte);
        // The vector starts as guard bytes throughout, and this loop turns just the pixels into
        // the clear value. Set can run this early because it works from colour, width and
        // pixelBytes, not from ras, which is filled in below.
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                Set(x, y, clear);
        // The 4096 cell bytes sit at offset 1024, one for each 12-bit cell number; the 1024 bytes
        // before them stay zero.
        map.assign(5120, 0);
        for (uint32_t c = 0; c < 4096; ++c)
            map[1024 + c] = CellByte(c);
        ras.pixels = colour.data() + kGuard;
        ras.rowBytes = w * pixelBytes;
        ras.width = w;
        ras.height = h;
        ras.pixelBytes = pixelBytes;
        ras.pixelType = type;
        ras.inverseMap = map.data();
        ras.palettised = type == kAxSwPixel_Indexed8;
        if (depthBytes) {
            depth.assign(kGuard * 2 + size_t(w) * h * depthBytes, kGuardByte);
            // All ones is the largest depth, so an untouched entry reads back through Depth as
            // 0xFFFF or 0xFFFFFFFF. With depthBytes 0 this block is skipped and the depth vector
            // stays empty.
            std::memset(depth.data() + kGuard, 0xFF, size_t(w) * h * depthBytes);
            ras.depthBuffer = depth.data() + kGuard;
            ras.depthBytes = depthBytes;
            ras.depthTest = 1;
        }
    }

    uint8_t* At(int32_t x, int32_t y) {
        return ras.pixels + size_t(y) * ras.rowBytes + size_t(x) * pixelBytes;
    }
    uint32_t Get(int32_t x, int32_t y) {
        // The zero start matters for pixels under 4 bytes: on a little-endian machine a 3-byte
        // pixel fills the low bytes and the top byte stays 0.
        uint32_t v = 0;
        std::memcpy(&v, At(x, y), pixelBytes);
        return v;
    }
    void Set(int32_t x, int32_t y, uint32_t v) {
        std::memcpy(colour.data() + kGuard + (size_t(y) * width + x) * pixelBytes, &v, pixelBytes);
    }
    uint32_t Depth(int32_t x, int32_t y) {
        uint32_t v = 0;
        std::memcpy(&v, ras.depthBuffer + (size_t(y) * width + x) * ras.depthBytes, ras.depthBytes);
        return v;
    }
    void FillDepth(uint32_t v) {
        for (int32_t i = 0; i < width * height; ++i)
            std::memcpy(ras.depthBuffer + size_t(i) * ras.depthBytes, &v, ras.depthBytes);
    }
    bool GuardsIntact() const {
        auto fenced = [](const std::vector<uint8_t>& b) {
            if (b.empty())
                return true;
            // One pass checks both fences: i = 0 looks at the first and last bytes, i = 63 at
            // bytes 63 and size - 64.
            for (size_t i = 0; i < kGuard; ++i)
                if (b[i] != kGuardByte || b[b.size() - 1 - i] != kGuardByte)
                    return false;
            return true;
        };
        return fenced(colour) && fenced(depth);
    }
    // The pixels that differ from `clear`, as rows of '#' and '.'.
    std::string Coverage(uint32_t clear) {
        std::string s;
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x)
                s += Get(x, y) == clear ? '.' : '#';
            s += '\n';
        }
        return s;
    }
};

// The name of a parameterised case, from its description: the letters and
// digits of each word, the words capitalised ("5-5-5 opaque texel" gives
// "555OpaqueTexel").
struct AxSwCaseName {
    template <class Info> std::string operator()(const Info& info) const {
        std::string name;
        bool wordStart = true;
        for (const char* c = info.param.name; *c != '\0'; ++c) {
            const unsigned char ch = static_cast<unsigned char>(*c);
            if (std::isalnum(ch) == 0) {
                // A space starts a new word, while other punctuation is just dropped: "four-pixel
                // path" gives "FourpixelPath". GoogleTest wants unique names within a suite, so
                // two descriptions must differ in more than punctuation.
                wordStart = wordStart || ch == ' ';
                continue;
            }
            name += wordStart ? static_cast<char>(std::toupper(ch)) : static_cast<char>(ch);
            wordStart = false;
        }
        return name;
    }
};

inline AxSwVertexIn V(float x, float y, float r = 1, float g = 1, float b = 1, float z = 0.5f) {
    AxSwVertexIn v{};
    v.x = x, v.y = y, v.z = z, v.wInverse = 1;
    v.red = r, v.green = g, v.blue = b, v.alpha = 1;
    return v;
}

inline AxSwVertexIn TV(float x, float y, float u, float v, float z = 0.5f, float q = 1) {
    AxSwVertexIn t = V(x, y, 0, 0, 0, z);
    t.wInverse = q;
    // Stored already multiplied by q, so that dividing by wInverse gives the coordinate back: u =
    // 0.5 with q = 2 is stored as 1.0.
    t.uDivW = u * q;
    t.vDivW = v * q;
    return t;
}

// A texture of packed levels, level k 2^(lw - k) x 2^(lh - k) texels.
struct TestTexture {
    std::vector<std::vector<uint8_t>> levels;
    std::vector<int32_t> widths, heights;
    AxSwTexView view{};
    int32_t texelBytes;

    TestTexture(int32_t type, int32_t log2W, int32_t log2H, bool mips, uint32_t fill = 0) {
        texelBytes = (type == 3 || type == 4) ? 4 : 2;
        view.flags = mips ? 2 : 0;
        view.log2Width = log2W;
        view.log2Height = log2H;
        // Levels run down to a single texel: logarithms 3 and 2 give 3 + 1 = 4 levels, 8x4, 4x2,
        // 2x1 and 1x1.
        view.levelCount = mips ? std::max(log2W, log2H) + 1 : 1;
        view.pixelType = type;
        // The view reaches its texels through this address, so the texture must stay where it was
        // built; a copy's view would still read the source object.
        view.record = this;
        view.level = [](const void* rec, int32_t k) {
            auto* t = static_cast<const TestTexture*>(rec);
            return AxSwImageView{t->widths[k], t->heights[k], t->widths[k] * t->texelBytes,
                                 t->levels[k].data()};
        };
        for (int32_t k = 0; k < view.levelCount; ++k) {
            widths.push_back(1 << std::max(log2W - k, 0));
            heights.push_back(1 << std::max(log2H - k, 0));
            levels.emplace_back(size_t(widths.back()) * heights.back() * texelBytes);
            FillLevel(k, fill);
        }
    }
    void FillLevel(int32_t k, uint32_t v) {
        for (int32_t y = 0; y < heights[k]; ++y)
            for (int32_t x = 0; x < widths[k]; ++x)
                Set(k, x, y, v);
    }
    void Set(int32_t k, int32_t x, int32_t y, uint32_t v) {
        std::memcpy(levels[k].data() + (size_t(y) * widths[k] + x) * texelBytes, &v, texelBytes);
    }
};

// Coordinates, colours and depths meant to break a routine: specials (not a
// number, infinities, huge and tiny values) and values far outside the target.
inline float Hostile(std::mt19937& rng, float span) {
    static const float kSpecial[] = {std::numeric_limits<float>::quiet_NaN(),
                                     std::numeric_limits<float>::infinity(),
                                     -std::numeric_limits<float>::infinity(),
                                     1e30f,
                                     -1e30f,
                                     3e9f,
                                     -3e9f,
                                     8191.9f,
                                     8192.0f,
                                     65536.0f,
                                     -0.0f,
                                     1e-40f,
                                     std::numeric_limits<float>::max(),
                                     -std::numeric_limits<float>::max()};
    std::uniform_int_distribution<int> pick(0, 3);
    // Four equally likely kinds of value. With span 16 they are a special, -64 to 64, a million
    // either way, and an ordinary 0 to 16.
    switch (pick(rng)) {
    case 0:
        return kSpecial[std::uniform_int_distribution<size_t>(0, std::size(kSpecial) - 1)(rng)];
    case 1:
        return std::uniform_real_distribution<float>(-4 * span, 4 * span)(rng);
    case 2:
        return std::uniform_real_distribution<float>(-1e6f, 1e6f)(rng);
    default:
        return std::uniform_real_distribution<float>(0, span)(rng);
    }
}

inline AxSwVertexIn HostileVertex(std::mt19937& rng) {
    AxSwVertexIn v;
    // Walking the fields as an array relies on 16 floats lying end to end from x on. The first two
    // get span 16, the rest span 1.
    float* f = &v.x;
    for (int i = 0; i < 16; ++i)
        f[i] = Hostile(rng, i < 2 ? 16.0f : 1.0f);
    return v;
}
