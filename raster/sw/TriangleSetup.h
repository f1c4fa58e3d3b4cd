// The set-up and scan conversion that every triangle member shares: vertex
// order, area test, rows and coverage, the 14.18 edge walk, the walking
// direction and the values carried down the long edge. A member is a family
// object handed to AxSwWalkTriangle, which calls it once per covered row.
#pragma once

#include "raster/sw/AxSwRaster.h"

struct AxSwTriangle {
    const AxSwVertexIn* top;
    const AxSwVertexIn* mid;
    const AxSwVertexIn* bot;
    float dyMB, dyBT, dyMT; // yM - yB, yB - yT, yM - yT
    float dxBM, dxBT, dxMT; // xB - xM, xB - xT, xM - xT
    float inv;              // |1 / doubled area|
    int32_t sign;           // +1: the long edge is the left side
    float fracT, fracM;
    int32_t firstRow, midRow, lastRow;
    uint32_t longX, longStep;
    uint32_t upperX, upperStep;
    uint32_t lowerX, lowerStep;

    // Change per pixel in the walking direction of a value given at T, M, B.
    double PlaneStep(double vT, double vM, double vB) const {
        return inv * (vT * dyMB + vM * dyBT - vB * dyMT);
    }
};

// A value stepped as a 32-bit integer: along the long edge row by row, and
// along a row pixel by pixel.
struct AxSwLinear {
    uint32_t edge = 0;
    uint32_t rowStep = 0;
    uint32_t pixelStep = 0;

    void SkipRows(uint32_t n) { edge += n * rowStep; }
    void NextRow() { edge += rowStep; }
};

inline AxSwLinear AxSwMakeLinear(const AxSwTriangle& t, float vT, float vM, float vB) {
    const double height = t.dyBT;
    AxSwLinear l;
    l.pixelStep = AxSwTruncU(t.PlaneStep(vT, vM, vB));
    l.edge = AxSwTruncU(vT + t.fracT * (static_cast<double>(vB) - vT) / height);
    l.rowStep = AxSwTruncU((static_cast<double>(vB) - vT) / height);
    return l;
}

// Sorts the vertices, tests the area and works out the rows and edges.
// False when the triangle draws nothing.
inline bool AxSwSetUpTriangle(const AxSwVertexIn& p0, const AxSwVertexIn& p1, const AxSwVertexIn& p2,
                              AxSwTriangle& t) {
    const AxSwVertexIn* upper = &p1;
    const AxSwVertexIn* lower = &p0;
    if (p1.y > p0.y)
        std::swap(upper, lower);
    if (p2.y < upper->y) {
        t.top = &p2, t.mid = upper, t.bot = lower;
    } else if (p2.y < lower->y) {
        t.top = upper, t.mid = &p2, t.bot = lower;
    } else {
        t.top = upper, t.mid = lower, t.bot = &p2;
    }
    const float xT = t.top->x, yT = t.top->y, xM = t.mid->x, yM = t.mid->y, xB = t.bot->x, yB = t.bot->y;
    t.dyMB = yM - yB;
    t.dyBT = yB - yT;
    t.dyMT = yM - yT;
    t.dxBM = xB - xM;
    t.dxBT = xB - xT;
    t.dxMT = xM - xT;
    const float area =
        static_cast<float>(static_cast<double>(t.dxMT) * t.dyBT - static_cast<double>(t.dxBT) * t.dyMT);
    if (area == 0.0f || area != area)
        return false;
    float inv = static_cast<float>(1.0 / area);
    t.sign = inv > 0.0f ? 1 : -1;
    t.inv = inv < 0.0f ? -inv : inv;

    t.firstRow = AxSwTrunc(yT + 0.5);
    t.fracT = static_cast<float>(t.firstRow + 0.5 - yT);
    t.midRow = AxSwTrunc(yM + 0.5);
    t.fracM = static_cast<float>(t.midRow + 0.5 - yM);
    if (!(yB - 0.5 >= 0.0))
        return false;
    t.lastRow = AxSwTrunc(yB - 0.5);
    if (t.lastRow < t.firstRow)
        return false;

    auto edge = [](float xP, float dx, float dy, float frac, uint32_t& start, uint32_t& step) {
        const double s = static_cast<double>(dx) / dy;
        step = AxSwTruncU(s * 262144.0);
        start = AxSwTruncU(xP * 262144.0 + frac * s * 262144.0);
    };
    edge(xT, t.dxBT, t.dyBT, t.fracT, t.longX, t.longStep);
    edge(xT, t.dxMT, t.dyMT, t.fracT, t.upperX, t.upperStep);
    edge(xM, t.dxBM, yB - yM, t.fracM, t.lowerX, t.lowerStep);
    // Left edges exclude a pixel whose point x + 0.75 they pass, right edges include it.
    if (t.sign > 0) {
        t.longX += 0x10000;
        t.upperX -= 0x30000;
        t.lowerX -= 0x30000;
    } else {
        t.longX -= 0x30000;
        t.upperX += 0x10000;
        t.lowerX += 0x10000;
    }
    return true;
}

// One covered row, cut to the draw area: the span's pixels from its long-edge
// end are x0, x0 + dir, ...; `skip` pixels of it lie before x0 outside the
// area, `count` are drawn; f is the first pixel's distance index.
struct AxSwSpan {
    int32_t y;
    int32_t x0;
    int32_t count;
    int32_t dir;
    uint32_t f;
    uint32_t skip;
};

// Walks the rows of a set-up triangle, cut to the draw area, and hands each
// covered row to the family: fam.SkipRows(n) before the first drawn row,
// fam.Span(span) per row with pixels, fam.NextRow() after every row.
template <class Family> void AxSwWalkTriangle(const AxSwRaster& ras, const AxSwTriangle& t, Family& fam) {
    const int64_t first = t.firstRow;
    const int64_t last = std::min<int64_t>(t.lastRow, static_cast<int64_t>(ras.height) - 1);
    const int64_t start = std::max<int64_t>(first, 0);
    if (start > last)
        return;
    const uint32_t skipped = static_cast<uint32_t>(start - first);
    uint32_t longX = t.longX + skipped * t.longStep;
    uint32_t shortX = t.upperX + skipped * t.upperStep;
    uint32_t shortStep = t.upperStep;
    if (t.midRow >= first && t.midRow < start) {
        shortX = t.lowerX + static_cast<uint32_t>(start - t.midRow) * t.lowerStep;
        shortStep = t.lowerStep;
    }
    fam.SkipRows(skipped);
    for (int64_t r = start; r <= last; ++r) {
        if (r == t.midRow) {
            shortX = t.lowerX;
            shortStep = t.lowerStep;
        }
        const uint32_t left = t.sign > 0 ? longX : shortX;
        const uint32_t right = t.sign > 0 ? shortX : longX;
        const int32_t firstPx = static_cast<int32_t>(left) >> 18;
        const int32_t lastPx = static_cast<int32_t>(right) >> 18;
        if (lastPx >= firstPx) {
            const int32_t lo = std::max(firstPx, 0);
            const int32_t hi = std::min(lastPx, ras.width - 1);
            if (lo <= hi) {
                AxSwSpan s;
                s.y = static_cast<int32_t>(r);
                s.count = hi - lo + 1;
                if (t.sign > 0) {
                    s.dir = 1;
                    s.x0 = lo;
                    s.skip = static_cast<uint32_t>(lo - firstPx);
                    s.f = ((static_cast<uint32_t>(firstPx + 1) << 18) - left) >> 13;
                } else {
                    s.dir = -1;
                    s.x0 = hi;
                    s.skip = static_cast<uint32_t>(lastPx - hi);
                    s.f = (right & 0x3FFFFu) >> 13;
                }
                fam.Span(s);
            }
        }
        longX += t.longStep;
        shortX += shortStep;
        fam.NextRow();
    }
}
