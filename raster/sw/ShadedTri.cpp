// Gouraud-shaded triangle members for 32-bit, 24-bit and 8-bit indexed pixels.
#include "raster/sw/AxSwDrawRoutines.h"
#include "raster/sw/TriangleMembers.h"

#define AX_SW_SHADED(name, store, storeAlways, depth)                                                        \
    void AxSwRaster##name(const AxSwRaster& r, const AxSwVertexIn& a, const AxSwVertexIn& b,                 \
                          const AxSwVertexIn& c, uint32_t flags) {                                           \
        AxSwShadedTriangle<store, storeAlways, depth>(r, a, b, c, flags);                                    \
    }

AX_SW_SHADED(ShadedTri32Z, AxSwStore32, AxSwStore32, true)
AX_SW_SHADED(ShadedTri32NoZ, AxSwStore32, AxSwStore32, false)
AX_SW_SHADED(ShadedTri24Z, AxSwStore24, AxSwStore24, true)
AX_SW_SHADED(ShadedTri24NoZ, AxSwStore24, AxSwStore24, false)
AX_SW_SHADED(ShadedTri8Z, AxSwStore8, AxSwStore8, true)
AX_SW_SHADED(ShadedTri8NoZ, AxSwStore8, AxSwStore8, false)
// The undithered pair keeps the dithered store for its always-pass loop.
AX_SW_SHADED(ShadedTri8NdZ, AxSwStore8Nd, AxSwStore8, true)
AX_SW_SHADED(ShadedTri8NdNoZ, AxSwStore8Nd, AxSwStore8Nd, false)
