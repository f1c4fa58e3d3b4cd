/*
 * Writes a region map as a 32-byte header followed by four packed arrays: vertices, regions, edges
 * and entry points. The edges of all regions share one array, and each region refers to its part
 * by first index and count. Counts and total size are worked out before anything is written,
 * because the header carries them. Indices are written as given, without a check.
 */
#include "tools/formats/TvxRegionWriter.h"

#include "tools/formats/TvxByteWriter.h"

#include <bit>

namespace {

// Writes the bit pattern as two 32-bit halves, low half first.
void F64(TvxByteWriter& w, double v) {
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    w.U32(static_cast<uint32_t>(bits));
    w.U32(static_cast<uint32_t>(bits >> 32));
}

void Plane(TvxByteWriter& w, const KzPlane& p) {
    F64(w, p.a);
    F64(w, p.b);
    F64(w, p.c);
    F64(w, p.d);
}

} // namespace

std::vector<uint8_t> TvxWriteRegionMap(const TvxRegionMapDesc& map) {
    uint32_t edgeCount = 0;
    for (const TvxRegionDesc& r : map.regions) {
        edgeCount += static_cast<uint32_t>(r.edges.size());
    }
    // Bytes per element as written below; a region is 4 integers, 2 doubles and 2 planes of 4
    // doubles, 16 + 16 + 64 = 96.
    const uint32_t size = 32 + 16 * static_cast<uint32_t>(map.vertices.size()) +
                          96 * static_cast<uint32_t>(map.regions.size()) + 16 * edgeCount +
                          40 * static_cast<uint32_t>(map.entries.size());
    TvxByteWriter w;
    w.Bytes("KZRM", 4);
    w.U32(1);
    w.U32(static_cast<uint32_t>(map.vertices.size()));
    w.U32(static_cast<uint32_t>(map.regions.size()));
    w.U32(edgeCount);
    w.U32(static_cast<uint32_t>(map.entries.size()));
    w.U32(size);
    w.U32(0);
    for (const KzVector& v : map.vertices) {
        F64(w, v.x);
        F64(w, v.y);
    }
    // Index of the region's first edge in the shared array: regions with 3 and 4 edges start at 0
    // and 3, a third at 7. The edge loop must keep the same region order.
    uint32_t first = 0;
    for (const TvxRegionDesc& r : map.regions) {
        w.U32(r.flags);
        w.U32(first);
        w.U32(static_cast<uint32_t>(r.edges.size()));
        w.U32(0);
        F64(w, r.gravity);
        F64(w, r.friction);
        Plane(w, r.floor);
        Plane(w, r.ceiling);
        first += static_cast<uint32_t>(r.edges.size());
    }
    for (const TvxRegionDesc& r : map.regions) {
        for (const TvxRegionEdgeDesc& e : r.edges) {
            w.I32(e.vertex);
            w.I32(e.neighbour);
            w.I32(e.triggerKind);
            w.I32(e.triggerValue);
        }
    }
    for (const KzLocation& l : map.entries) {
        F64(w, l.position.x);
        F64(w, l.position.y);
        F64(w, l.position.z);
        F64(w, l.heading);
        w.I32(l.region);
        w.U32(0);
    }
    return std::move(w.bytes);
}
