// Lit textured triangle members for 16-bit pixels. The dithered members add
// the ordered offset on both span paths, the undithered ones on the per-pixel
// path only. The 5-6-5 members with depth test every pixel of their per-pixel
// path on the high half of its depth; the 5-5-5 ones test as the 32-bit
// members do.
#include "raster/sw/AxSwDrawRoutines16.h"
#include "raster/sw/Store16.h"
#include "raster/sw/TriangleMembers.h"

#define AX_SW_LIT16_MEMBER(name, store, depth, repeatedHalf)                                                 \
    AX_SW_MEMBER16(name, (AxSwTexturedTriangle<store, AxSwTexFamily::Lit, depth, repeatedHalf>))

AX_SW_LIT16_MEMBER(LitTexTri555Z, AxSwStore555, true, true)
AX_SW_LIT16_MEMBER(LitTexTri555NoZ, AxSwStore555, false, true)
AX_SW_LIT16_MEMBER(LitTexTri555NdZ, AxSwStore555Nd, true, true)
AX_SW_LIT16_MEMBER(LitTexTri555NdNoZ, AxSwStore555Nd, false, true)
AX_SW_LIT16_MEMBER(LitTexTri565Z, AxSwStore565, true, false)
AX_SW_LIT16_MEMBER(LitTexTri565NoZ, AxSwStore565, false, false)
AX_SW_LIT16_MEMBER(LitTexTri565NdZ, AxSwStore565Nd, true, false)
AX_SW_LIT16_MEMBER(LitTexTri565NdNoZ, AxSwStore565Nd, false, false)
