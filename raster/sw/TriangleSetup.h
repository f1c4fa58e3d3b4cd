// The set-up and scan conversion that every triangle member shares: vertex
// order, area test, rows and coverage, the 14.18 edge walk, the walking
// direction and the values carried down the long edge. A member is a family
// object whose WalkRows walks the triangle's rows, calling the family once per
// covered row.
#pragma once

#include "raster/sw/AxSwRaster.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Edge positions are 14.18 fixed point: pixel column = position >> 18,
// rounding toward minus infinity. They are kept in 64 bits: a context may be
// 32767 pixels wide, and 32767 x 2^18 is near 2^33; sums wrap harmlessly at
// 2^64, far beyond any column a row is cut to.
constexpr int kAxSwEdgeShift = 18;
constexpr double kAxSwEdgeOne = 1 << kAxSwEdgeShift;
constexpr uint64_t kAxSwEdgeFraction = (uint64_t{1} << kAxSwEdgeShift) - 1;
// A pixel p is covered when xLeft < p + 0.75 <= xRight: the left edge moves
// right by a quarter pixel, the right edge left by three quarters, once.
constexpr uint64_t kAxSwLeftInset = uint64_t{1} << (kAxSwEdgeShift - 2);
constexpr uint64_t kAxSwRightInset = 3 * kAxSwLeftInset;
// A span's first pixel lies 0 to 32 thirty-seconds of a pixel from the long
// edge: its distance index f is the edge fraction's top 5 bits.
constexpr int kAxSwDistanceShift = kAxSwEdgeShift - 5;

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
    uint64_t longX, longStep; // 14.18, two's complement in 64 bits
    uint64_t upperX, upperStep;
    uint64_t lowerX, lowerStep;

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

#if defined(__SSE2__)
// AxSwTruncU of two doubles of -2^31 - 1 < v < 2^32, in the low two lanes:
// from 2^31 on, v - 2^31 is exact and truncates to trunc(v) - 2^31, whose
// top bit is then set again.
inline __m128i AxSwTruncU2(__m128d v) {
    const __m128d top = _mm_set1_pd(2147483648.0);
    const __m128d upper = _mm_cmpge_pd(v, top);
    const __m128i i = _mm_cvttpd_epi32(_mm_sub_pd(v, _mm_and_pd(upper, top)));
    const __m128i flip = _mm_shuffle_epi32(_mm_castpd_si128(upper), _MM_SHUFFLE(3, 3, 2, 0));
    return _mm_xor_si128(i, _mm_and_si128(flip, _mm_set1_epi32(static_cast<int32_t>(0x80000000u))));
}
#endif

// The linears of n values given at T, M, B: v[k] = {vT, vM, vB}. Where the
// processor has vectors of doubles, two values go side by side through the
// same operations in the same order as AxSwMakeLinear, so the results are
// the same; a conversion outside the range AxSwTruncU2 takes (depths run up
// to 2^32) takes AxSwTruncU's way.
template <int n>
inline void AxSwMakeLinears(const AxSwTriangle& t, const float (&v)[n][3], AxSwLinear (&l)[n]) {
    int k = 0;
#if defined(__SSE2__)
    const __m128d height = _mm_set1_pd(t.dyBT), inv = _mm_set1_pd(t.inv), frac = _mm_set1_pd(t.fracT);
    const __m128d dyMB = _mm_set1_pd(t.dyMB), dyMT = _mm_set1_pd(t.dyMT);
    const __m128d low = _mm_set1_pd(-2147483649.0), high = _mm_set1_pd(4294967296.0);
    for (; k + 1 < n; k += 2) {
        const __m128d vT = _mm_setr_pd(v[k][0], v[k + 1][0]), vM = _mm_setr_pd(v[k][1], v[k + 1][1]),
                      vB = _mm_setr_pd(v[k][2], v[k + 1][2]);
        const __m128d d = _mm_sub_pd(vB, vT);
        const __m128d pixel = _mm_mul_pd(
            inv, _mm_sub_pd(_mm_add_pd(_mm_mul_pd(vT, dyMB), _mm_mul_pd(vM, height)), _mm_mul_pd(vB, dyMT)));
        const __m128d edge = _mm_add_pd(vT, _mm_div_pd(_mm_mul_pd(frac, d), height));
        const __m128d row = _mm_div_pd(d, height);
        const __m128d within =
            _mm_and_pd(_mm_and_pd(_mm_cmpgt_pd(pixel, low), _mm_cmplt_pd(pixel, high)),
                       _mm_and_pd(_mm_and_pd(_mm_cmpgt_pd(edge, low), _mm_cmplt_pd(edge, high)),
                                  _mm_and_pd(_mm_cmpgt_pd(row, low), _mm_cmplt_pd(row, high))));
        if (_mm_movemask_pd(within) != 3) {
            l[k] = AxSwMakeLinear(t, v[k][0], v[k][1], v[k][2]);
            l[k + 1] = AxSwMakeLinear(t, v[k + 1][0], v[k + 1][1], v[k + 1][2]);
            continue;
        }
        alignas(16) uint32_t out[3][4];
        _mm_store_si128(reinterpret_cast<__m128i*>(out[0]), AxSwTruncU2(pixel));
        _mm_store_si128(reinterpret_cast<__m128i*>(out[1]), AxSwTruncU2(edge));
        _mm_store_si128(reinterpret_cast<__m128i*>(out[2]), AxSwTruncU2(row));
        for (int j = 0; j < 2; ++j) {
            l[k + j].pixelStep = out[0][j];
            l[k + j].edge = out[1][j];
            l[k + j].rowStep = out[2][j];
        }
    }
#endif
    for (; k < n; ++k)
        l[k] = AxSwMakeLinear(t, v[k][0], v[k][1], v[k][2]);
}

// One of two vertices, a when first is set, b otherwise, by a mask rather
// than a branch: the order of a stream's triangles is random, and a
// mispredicted branch costs more than the whole sort.
inline const AxSwVertexIn* AxSwPick(bool first, const AxSwVertexIn* a, const AxSwVertexIn* b) {
    const uintptr_t x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
    return reinterpret_cast<const AxSwVertexIn*>(y ^ ((x ^ y) & (uintptr_t{0} - first)));
}

// Set-up stage 1, sort: T, M, B by ascending y, stable in the order P1, P0,
// P2: P0 goes above P1 only when P1.y > P0.y, P2 above a vertex only when its
// y is strictly smaller.
inline void AxSwSortVertices(const AxSwVertexIn& p0, const AxSwVertexIn& p1, const AxSwVertexIn& p2,
                             AxSwTriangle& t) {
    const bool swapped = p1.y > p0.y;
    const AxSwVertexIn* const upper = AxSwPick(swapped, &p0, &p1);
    const AxSwVertexIn* const lower = AxSwPick(swapped, &p1, &p0);
    // P2 above the upper vertex: P2, upper, lower; else above the lower
    // one: upper, P2, lower; else upper, lower, P2.
    const bool aboveUpper = p2.y < upper->y;
    const bool aboveLower = aboveUpper | (p2.y < lower->y);
    t.top = AxSwPick(aboveUpper, &p2, upper);
    t.mid = AxSwPick(aboveUpper, upper, AxSwPick(aboveLower, &p2, lower));
    t.bot = AxSwPick(aboveLower, lower, &p2);
}

// Stage 2, area: A = (xM - xT)(yB - yT) - (xB - xT)(yM - yT); inv = |1 / A|,
// and A > 0 puts M right of the long edge T->B, which is then the left side.
// False for a zero or not-a-number area.
inline bool AxSwTriangleArea(AxSwTriangle& t) {
    const float xT = t.top->x, yT = t.top->y, xM = t.mid->x, yM = t.mid->y, xB = t.bot->x, yB = t.bot->y;
    t.dyMB = yM - yB;
    t.dyBT = yB - yT;
    t.dyMT = yM - yT;
    t.dxBM = xB - xM;
    t.dxBT = xB - xT;
    t.dxMT = xM - xT;
    const float area =
        AxSwRoundToFloat(static_cast<double>(t.dxMT) * t.dyBT - static_cast<double>(t.dxBT) * t.dyMT);
    if (area == 0.0f || area != area)
        return false;
    const float inv = AxSwRoundToFloat(1.0 / area);
    t.sign = inv > 0.0f ? 1 : -1;
    t.inv = inv < 0.0f ? -inv : inv;
    return true;
}

// Stage 3, rows: row r is drawn when yT < r + 0.5 <= yB, that is from
// trunc(yT + 0.5) to trunc(yB - 0.5); frac is how far below a vertex the
// centre of its first row lies. False when no row centre is covered.
inline bool AxSwTriangleRows(AxSwTriangle& t) {
    const float yT = t.top->y, yM = t.mid->y, yB = t.bot->y;
    t.firstRow = AxSwTruncHalf(yT, 0.5);
    t.fracT = AxSwRoundToFloat(t.firstRow + 0.5 - yT);
    t.midRow = AxSwTruncHalf(yM, 0.5);
    t.fracM = AxSwRoundToFloat(t.midRow + 0.5 - yM);
    if (!(yB - 0.5 >= 0.0))
        return false;
    t.lastRow = AxSwTruncHalf(yB, -0.5);
    return t.lastRow >= t.firstRow;
}

// The side insets of the edges, once their positions are worked out.
inline void AxSwEdgeInsets(AxSwTriangle& t) {
    if (t.sign > 0) {
        t.longX += kAxSwLeftInset;
        t.upperX -= kAxSwRightInset;
        t.lowerX -= kAxSwRightInset;
    } else {
        t.longX -= kAxSwRightInset;
        t.upperX += kAxSwLeftInset;
        t.lowerX += kAxSwLeftInset;
    }
}

// Stage 4, edges: an edge P->Q crosses its first row centre at
// xP + frac * s and moves s = (xQ - xP) / (yQ - yP) a row, both in 14.18;
// then the side insets.
inline void AxSwTriangleEdges(AxSwTriangle& t) {
    auto edge = [](float xP, float dx, float dy, float frac, uint64_t& start, uint64_t& step) {
        const double s = static_cast<double>(dx) / dy;
        step = AxSwTrunc64(s * kAxSwEdgeOne);
        start = AxSwTrunc64(xP * kAxSwEdgeOne + frac * s * kAxSwEdgeOne);
    };
    edge(t.top->x, t.dxBT, t.dyBT, t.fracT, t.longX, t.longStep);
    edge(t.top->x, t.dxMT, t.dyMT, t.fracT, t.upperX, t.upperStep);
    edge(t.mid->x, t.dxBM, t.bot->y - t.mid->y, t.fracM, t.lowerX, t.lowerStep);
    AxSwEdgeInsets(t);
}

// Sorts the vertices, tests the area and works out the rows and edges.
// False when the triangle draws nothing.
inline bool AxSwSetUpTriangle(const AxSwVertexIn& p0, const AxSwVertexIn& p1, const AxSwVertexIn& p2,
                              AxSwTriangle& t) {
    AxSwSortVertices(p0, p1, p2, t);
    if (!AxSwTriangleArea(t) || !AxSwTriangleRows(t))
        return false;
    AxSwTriangleEdges(t);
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

// The row walk of the scalar families; each family walks itself through
// its WalkRows (see TriangleWalk.inc).
namespace AxSwScalar {
#include "raster/sw/TriangleWalk.inc"
} // namespace AxSwScalar
