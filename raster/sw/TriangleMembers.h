// The bodies of the triangle members: each runs its family on the span path
// in use (SpanPath.h), the scalar loops where the processor has no vectors
// or the store has no vector form.
#pragma once

#include "raster/sw/SpanPath.h"
#include "raster/sw/VectorFamilies.h"

template <class Store, class StoreAlways, bool kDepth>
void AxSwShadedTriangle(const AxSwRaster& ras, const AxSwVertexIn& p0, const AxSwVertexIn& p1,
                        const AxSwVertexIn& p2, uint32_t flags) {
#if AX_SW_VECTORS
    if constexpr (kAxSwVectorStore<Store>) {
        switch (AxSwCurrentSpanPath()) {
        case AxSwSpanPath::kAvx2:
            return AxSwAvx2::DrawShaded<Store, StoreAlways, kDepth>(ras, p0, p1, p2, flags);
        case AxSwSpanPath::kSse2:
            return AxSwSse2::DrawShaded<Store, StoreAlways, kDepth>(ras, p0, p1, p2, flags);
        case AxSwSpanPath::kScalar:
            break;
        }
    }
#endif
    AxSwDrawShaded<AxSwShadedRows, Store, StoreAlways, kDepth>(ras, p0, p1, p2, flags);
}

// The vector paths of a textured member. Each is built in a unit of its own
// (TexturedVector.h): built with the member, the paths of a family of eight
// members took a quarter of an hour and several gigabytes to compile.
template <class Store, AxSwTexFamily Fam, bool kDepth, bool kRepeatedHalf>
void AxSwTexturedAvx2(const AxSwRaster&, const AxSwVertexIn&, const AxSwVertexIn&, const AxSwVertexIn&,
                      uint32_t);
template <class Store, AxSwTexFamily Fam, bool kDepth, bool kRepeatedHalf>
void AxSwTexturedSse2(const AxSwRaster&, const AxSwVertexIn&, const AxSwVertexIn&, const AxSwVertexIn&,
                      uint32_t);

template <class Store, AxSwTexFamily Fam, bool kDepth, bool kRepeatedHalf = true>
void AxSwTexturedTriangle(const AxSwRaster& ras, const AxSwVertexIn& p0, const AxSwVertexIn& p1,
                          const AxSwVertexIn& p2, uint32_t flags) {
#if AX_SW_VECTORS
    if constexpr (kAxSwVectorStore<Store>) {
        switch (AxSwCurrentSpanPath()) {
        case AxSwSpanPath::kAvx2:
            return AxSwTexturedAvx2<Store, Fam, kDepth, kRepeatedHalf>(ras, p0, p1, p2, flags);
        case AxSwSpanPath::kSse2:
            return AxSwTexturedSse2<Store, Fam, kDepth, kRepeatedHalf>(ras, p0, p1, p2, flags);
        case AxSwSpanPath::kScalar:
            break;
        }
    }
#endif
    AxSwDrawTextured<AxSwTexRows, Store, Fam, kDepth, kRepeatedHalf>(ras, p0, p1, p2, flags);
}
