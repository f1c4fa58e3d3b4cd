// Points and lines: one routine each for every pixel format, undithered,
// with colour and depth stepped along the line.
#include <cmath>

#include "raster/sw/AxSwDrawRoutines.h"
#include "raster/sw/TriangleFamilies.h"

namespace {

// Draws points and lines through one pixel writer, with the store chosen once per call from the
// target's layout. A point is bounds-checked, depth-tested and written directly. A line is ordered
// along its longer axis, reduced to a range of pixel centres, given fixed-point starts and steps,
// and cut to the area on that axis; the loop then checks the other axis at each pixel. The value
// None means the target cannot be drawn, and both entry points return on it before touching
// memory.
enum class iStore { None, Idx8, RGB555, RGB565Point, RGB565Line, RGB24, RGB32 };

void iPut(const AxSwRaster& ras, iStore store, uint8_t* p, uint32_t r, uint32_t g, uint32_t b) {
    switch (store) {
    case iStore::Idx8:
        *p = AxSwInverse(ras.inverseMap, r, g, b);
        break;
    case iStore::RGB555:
        AxSwPut16(p, 0x8000u | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
        break;
    case iStore::RGB565Point:
        // A point keeps five green bits and leaves the sixth zero, so 255 is stored as 62; a line
        // keeps six and stores 63. This is why 5-6-5 has two stores.
        AxSwPut16(p, (r >> 3) << 11 | (g >> 3) << 6 | (b >> 3));
        break;
    case iStore::RGB565Line:
        AxSwPut16(p, (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
        break;
    case iStore::RGB24:
        AxSwPack24(p, r, g, b);
        break;
    case iStore::RGB32:
        AxSwPut32(p, 0xFF000000u | r << 16 | g << 8 | b);
        break;
    case iStore::None:
        break;
    }
}

iStore iPointStore(const AxSwRaster& ras) {
    switch (ras.pixelBytes) {
    case 1:
        return ras.inverseMap ? iStore::Idx8 : iStore::None;
    case 2:
        return ras.pixelType == kAxSwPixel_RGB565 ? iStore::RGB565Point : iStore::RGB555;
    case 3:
        return iStore::RGB24;
    case 4:
        return iStore::RGB32;
    default:
        return iStore::None;
    }
}

iStore iLineStore(const AxSwRaster& ras) {
    // Here the pixel type is checked before the size, and a 5-6-5 or 24-bit type whose pixel size
    // disagrees draws nothing.
    if (ras.pixelType == kAxSwPixel_RGB565)
        return ras.pixelBytes == 2 ? iStore::RGB565Line : iStore::None;
    if (ras.pixelType == kAxSwPixel_RGB24)
        return ras.pixelBytes == 3 ? iStore::RGB24 : iStore::None;
    switch (ras.pixelBytes) {
    case 1:
        return ras.inverseMap ? iStore::Idx8 : iStore::None;
    case 4:
        return iStore::RGB32;
    case 2:
        return iStore::RGB555;
    default:
        return iStore::None;
    }
}

uint32_t iPointChannel(float c) {
    // For 0 to 1 this runs from 0.1 to 255.9, so truncation yields 0 to 255 without a clamp.
    return AxSwTruncU(c * 255.8 + 0.1);
}

struct iLineEnd {
    float major, minor;
    const AxSwVertexIn* v;
};

template <class Depth>
void iLineLoop(const AxSwRaster& ras, iStore store, bool yMajor, int64_t from, int64_t to, int64_t minorPos,
               int64_t minorStep, uint32_t z, uint32_t dz, const uint32_t (&c)[3], const uint32_t (&dc)[3]) {
    uint32_t r = c[0], g = c[1], b = c[2];
    const int64_t minorLimit = yMajor ? ras.width : ras.height;
    for (int64_t i = from; i <= to; ++i) {
        // The shift rounds down, so a position of -0.5 gives -1 and is rejected instead of landing
        // on pixel 0.
        const int64_t m = minorPos >> 16;
        if (m >= 0 && m < minorLimit) {
            const int64_t x = yMajor ? m : i, y = yMajor ? i : m;
            uint8_t* zp = Depth::kBytes ? ras.DepthAt(x, y) : nullptr;
            if (Depth::Test(zp, z, false)) {
                Depth::Write(zp, z);
                iPut(ras, store, ras.Row(y) + x * ras.pixelBytes, (r >> 16) & 255, (g >> 16) & 255,
                     (b >> 16) & 255);
            }
        }
        // Steps are taken even for pixels that were not drawn, which keeps depth and colour
        // aligned with i. A falling value has its step stored modulo 2^32: -3 is 0xFFFFFFFD, and
        // the wrapping addition subtracts 3.
        z += dz;
        r += dc[0];
        g += dc[1];
        b += dc[2];
        minorPos += minorStep;
    }
}

} // namespace

void AxSwRasterPlotPoint(const AxSwRaster& ras, const AxSwVertexIn& v) {
    const iStore store = iPointStore(ras);
    // The bound is -1 and not 0 because truncation sends everything between -1 and 0 to pixel 0.
    // Not-a-number fails the comparisons.
    if (store == iStore::None || !(v.x > -1.0f && v.x < ras.width && v.y > -1.0f && v.y < ras.height))
        return;
    const int32_t x = AxSwTrunc(v.x), y = AxSwTrunc(v.y);
    if (ras.depthTest != 0 && ras.HasDepth()) {
        const uint32_t z = AxSwTruncU(AxSwDepthValue(v.z, kAxSwDepthBias));
        uint8_t* zp = ras.DepthAt(x, y);
        // Only the state 1 tests; other non-zero states write without testing.
        if (ras.depthTest == 1) {
            // Strictly nearer passes, equal depth fails. A 2-byte buffer compares only the top
            // half of z.
            const bool pass = ras.depthBytes == 4 ? z < AxSwGet32(zp) : (z >> 16) < AxSwGet16(zp);
            if (!pass)
                return;
        }
        if (ras.depthBytes == 4)
            AxSwPut32(zp, z);
        else
            AxSwPut16(zp, z >> 16);
    }
    iPut(ras, store, ras.Row(y) + int64_t{x} * ras.pixelBytes, iPointChannel(v.red), iPointChannel(v.green),
         iPointChannel(v.blue));
}

void AxSwRasterPlotLine(const AxSwRaster& ras, const AxSwVertexIn& a, const AxSwVertexIn& b) {
    const iStore store = iLineStore(ras);
    if (store == iStore::None)
        return;
    const float dx = b.x - a.x, dy = b.y - a.y;
    // An exact diagonal counts as y-major. The minor coordinate then moves at most one pixel per
    // step.
    const bool yMajor = std::fabs(dy) >= std::fabs(dx);
    const float majorDiff = yMajor ? dy : dx;
    const float length = std::fabs(majorDiff);
    // Rejects coincident ends, and not-a-number, before the division by length.
    if (!(length > 0.0f))
        return;
    const iLineEnd ea{yMajor ? a.y : a.x, yMajor ? a.x : a.y, &a};
    const iLineEnd eb{yMajor ? b.y : b.x, yMajor ? b.x : b.y, &b};
    // The ends are swapped if needed so that the major coordinate always rises, whichever way the
    // caller gave them.
    const iLineEnd& s = majorDiff > 0.0f ? ea : eb;
    const iLineEnd& e = majorDiff > 0.0f ? eb : ea;
    const float w = e.minor - s.minor;
    // The range covers pixels whose centres lie after the start and up to the end: 2.3 to 5.8
    // gives pixels 2 to 5. A start exactly on a centre, such as 2.5, begins at pixel 3.
    const int32_t first = AxSwTrunc(s.major + 0.5);
    // Distance from the start vertex to the first pixel's centre, 0.2 for a start at 2.3; it moves
    // the starting depth to that centre.
    const double frac = first + 0.5 - s.major;
    // Must precede the truncation, which would turn an end at 0.2 (-0.3 after the subtraction)
    // into pixel 0.
    if (!(e.major - 0.5 >= 0.0))
        return;
    const int32_t last = AxSwTrunc(e.major - 0.5);
    if (last < first)
        return;
    const float inv = 1.0f / length;

    const float zs = AxSwDepthValue(s.v->z, kAxSwDepthBias), ze = AxSwDepthValue(e.v->z, kAxSwDepthBias);
    const double dzf = (static_cast<double>(ze) - zs) * inv;
    uint32_t z = AxSwTruncU(zs + frac * dzf);
    const uint32_t dz = AxSwTruncU(dzf);
    const float cs[3] = {AxSwColourValue(s.v->red), AxSwColourValue(s.v->green), AxSwColourValue(s.v->blue)};
    const float ce[3] = {AxSwColourValue(e.v->red), AxSwColourValue(e.v->green), AxSwColourValue(e.v->blue)};
    uint32_t c[3], dc[3];
    for (int k = 0; k < 3; ++k) {
        c[k] = AxSwTruncU(cs[k]);
        // Per-pixel step in 8.16: red rising from 0 to 1 over 10 pixels advances about 25.58
        // channel units each time.
        dc[k] = AxSwTruncU((static_cast<double>(ce[k]) - cs[k]) * inv);
    }
    // The minor position keeps an index and a 16-bit fraction; with steps of at
    // most one pixel that is one 16.16 number.
    int64_t minorPos = AxSwTrunc(s.minor * 65536.0);
    // A minor change of 3 over a length of 10 gives 19660, about 0.3 of a pixel in 16.16.
    const int64_t minorStep = AxSwTrunc(static_cast<double>(w) * inv * 65536.0);

    // Cut the major range to the draw area, stepping past what lies before it.
    const int64_t majorLimit = yMajor ? ras.height : ras.width;
    const int64_t from = std::max<int64_t>(first, 0);
    const int64_t to = std::min<int64_t>(last, majorLimit - 1);
    if (from > to)
        return;
    // Counts the pixels cut off before the area: first = -3 gives 3. Multiplying the unsigned
    // steps wraps modulo 2^32 exactly as three separate additions would.
    const uint32_t skip = static_cast<uint32_t>(from - first);
    z += skip * dz;
    for (int k = 0; k < 3; ++k)
        c[k] += skip * dc[k];
    minorPos += int64_t{skip} * minorStep;

    const bool useDepth = ras.depthTest != 0 && ras.HasDepth();
    AxSwWithDepth<true>(ras, useDepth, [&](auto op) {
        iLineLoop<decltype(op)>(ras, store, yMajor, from, to, minorPos, minorStep, z, dz, c, dc);
    });
}
