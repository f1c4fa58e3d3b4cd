// Plain, lit and cutout textured triangle members for 32-bit, 24-bit and
// 8-bit indexed pixels. The vector paths of the 32-bit members are built in
// TexTri32Avx2.cpp and the like; the others draw on the scalar loops.
#include "raster/sw/AxSwDrawRoutines.h"
#include "raster/sw/TexturedMembers.h"
#include "raster/sw/TriangleMembers.h"

AX_SW_TEXTURED32(AX_SW_TEXTURED_MEMBER)
AX_SW_CUTOUT32(AX_SW_TEXTURED_MEMBER)

#define AX_SW_TEXTURED(name, store, family, depth)                                                           \
    void AxSwRaster##name(const AxSwRaster& r, const AxSwVertexIn& a, const AxSwVertexIn& b,                 \
                          const AxSwVertexIn& c, uint32_t flags) {                                           \
        AxSwTexturedTriangle<store, AxSwTexFamily::family, depth>(r, a, b, c, flags);                        \
    }

AX_SW_TEXTURED(TexTri24Z, AxSwStore24, Plain, true)
AX_SW_TEXTURED(TexTri24NoZ, AxSwStore24, Plain, false)
AX_SW_TEXTURED(TexTri8Z, AxSwStore8, Plain, true)
AX_SW_TEXTURED(TexTri8NoZ, AxSwStore8, Plain, false)

AX_SW_TEXTURED(LitTexTri24Z, AxSwStore24, Lit, true)
AX_SW_TEXTURED(LitTexTri24NoZ, AxSwStore24, Lit, false)
AX_SW_TEXTURED(LitTexTri8Z, AxSwStore8, Lit, true)
AX_SW_TEXTURED(LitTexTri8NoZ, AxSwStore8, Lit, false)

AX_SW_TEXTURED(CutoutTexTri24Z, AxSwStore24, Cutout, true)
AX_SW_TEXTURED(CutoutTexTri24NoZ, AxSwStore24, Cutout, false)
AX_SW_TEXTURED(CutoutTexTri8Z, AxSwStore8, Cutout, true)
AX_SW_TEXTURED(CutoutTexTri8NoZ, AxSwStore8, Cutout, false)
