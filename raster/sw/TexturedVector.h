// The vector paths of the textured members, for the units that build them:
// each unit instantiates the paths of a few members for one instruction
// set, so that no unit takes long to build (see TriangleMembers.h).
#pragma once

#include "raster/sw/Store16.h"
#include "raster/sw/TexturedMembers.h"
#include "raster/sw/TriangleMembers.h"

#if AX_SW_VECTORS
template <class Store, AxSwTexFamily Fam, bool kDepth, bool kRepeatedHalf>
void AxSwTexturedAvx2(const AxSwRaster& ras, const AxSwVertexIn& p0, const AxSwVertexIn& p1,
                      const AxSwVertexIn& p2, uint32_t flags) {
    AxSwAvx2::DrawTextured<Store, Fam, kDepth, kRepeatedHalf>(ras, p0, p1, p2, flags);
}
template <class Store, AxSwTexFamily Fam, bool kDepth, bool kRepeatedHalf>
void AxSwTexturedSse2(const AxSwRaster& ras, const AxSwVertexIn& p0, const AxSwVertexIn& p1,
                      const AxSwVertexIn& p2, uint32_t flags) {
    AxSwSse2::DrawTextured<Store, Fam, kDepth, kRepeatedHalf>(ras, p0, p1, p2, flags);
}

// X-macros for the lists of TexturedMembers.h.
#define AX_SW_TEXTURED_PATH(path, name, family, store, depth, repeatedHalf)                                  \
    template void AxSwTextured##path<store, AxSwTexFamily::family, depth, repeatedHalf>(                     \
        const AxSwRaster&, const AxSwVertexIn&, const AxSwVertexIn&, const AxSwVertexIn&, uint32_t);
#define AX_SW_TEXTURED_AVX2(...) AX_SW_TEXTURED_PATH(Avx2, __VA_ARGS__)
#define AX_SW_TEXTURED_SSE2(...) AX_SW_TEXTURED_PATH(Sse2, __VA_ARGS__)
#endif
