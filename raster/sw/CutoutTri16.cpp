// Cutout textured triangle members for 16-bit pixels. Every member dithers,
// with or without the no-dither flag, and tests every pixel on the high half
// of its depth.
#include "raster/sw/AxSwDrawRoutines16.h"
#include "raster/sw/Store16.h"
#include "raster/sw/TriangleMembers.h"

#define AX_SW_CUTOUT16_MEMBER(name, store, depth)                                                            \
    AX_SW_MEMBER16(name, (AxSwTexturedTriangle<store, AxSwTexFamily::Cutout, depth, false>))

AX_SW_CUTOUT16_MEMBER(CutoutTexTri555Z, AxSwStore555, true)
AX_SW_CUTOUT16_MEMBER(CutoutTexTri555NoZ, AxSwStore555, false)
AX_SW_CUTOUT16_MEMBER(CutoutTexTri555NdZ, AxSwStore555Nd, true)
AX_SW_CUTOUT16_MEMBER(CutoutTexTri555NdNoZ, AxSwStore555Nd, false)
AX_SW_CUTOUT16_MEMBER(CutoutTexTri565Z, AxSwStore565, true)
AX_SW_CUTOUT16_MEMBER(CutoutTexTri565NoZ, AxSwStore565, false)
AX_SW_CUTOUT16_MEMBER(CutoutTexTri565NdZ, AxSwStore565Nd, true)
AX_SW_CUTOUT16_MEMBER(CutoutTexTri565NdNoZ, AxSwStore565Nd, false)
