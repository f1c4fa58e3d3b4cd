// Plain textured triangle members for 16-bit pixels. 16-bit texels become
// pixels by shifts and masks; 32-bit texels are dithered only in the
// four-pixel path of the dithered members with depth. The 5-5-5 undithered
// member with depth tests every pixel of its per-pixel path on the high half
// of its depth; the others test as the 32-bit members do.
#include "raster/sw/AxSwDrawRoutines16.h"
#include "raster/sw/Store16.h"
#include "raster/sw/TriangleMembers.h"

#define AX_SW_TEX16_MEMBER(name, store, depth, repeatedHalf)                                                 \
    AX_SW_MEMBER16(name, (AxSwTexturedTriangle<store, AxSwTexFamily::Plain, depth, repeatedHalf>))

AX_SW_TEX16_MEMBER(TexTri555Z, AxSwStore555, true, true)
AX_SW_TEX16_MEMBER(TexTri555NoZ, AxSwStore555, false, true)
AX_SW_TEX16_MEMBER(TexTri555NdZ, AxSwStore555Nd, true, false)
AX_SW_TEX16_MEMBER(TexTri555NdNoZ, AxSwStore555Nd, false, true)
AX_SW_TEX16_MEMBER(TexTri565Z, AxSwStore565, true, true)
AX_SW_TEX16_MEMBER(TexTri565NoZ, AxSwStore565, false, true)
AX_SW_TEX16_MEMBER(TexTri565NdZ, AxSwStore565Nd, true, true)
AX_SW_TEX16_MEMBER(TexTri565NdNoZ, AxSwStore565Nd, false, true)
