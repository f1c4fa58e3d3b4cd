// Gouraud-shaded triangle members for 16-bit pixels. The undithered members
// with depth keep the dithered store for their always-pass loop.
#include "raster/sw/AxSwDrawRoutines16.h"
#include "raster/sw/Store16.h"
#include "raster/sw/TriangleMembers.h"

#define AX_SW_SHADED16_MEMBER(name, store, storeAlways, depth)                                               \
    AX_SW_MEMBER16(name, (AxSwShadedTriangle<store, storeAlways, depth>))

AX_SW_SHADED16_MEMBER(ShadedTri555Z, AxSwStore555, AxSwStore555, true)
AX_SW_SHADED16_MEMBER(ShadedTri555NoZ, AxSwStore555, AxSwStore555, false)
AX_SW_SHADED16_MEMBER(ShadedTri555NdZ, AxSwStore555Nd, AxSwStore555, true)
AX_SW_SHADED16_MEMBER(ShadedTri555NdNoZ, AxSwStore555Nd, AxSwStore555Nd, false)
AX_SW_SHADED16_MEMBER(ShadedTri565Z, AxSwStore565, AxSwStore565, true)
AX_SW_SHADED16_MEMBER(ShadedTri565NoZ, AxSwStore565, AxSwStore565, false)
AX_SW_SHADED16_MEMBER(ShadedTri565NdZ, AxSwStore565Nd, AxSwStore565, true)
AX_SW_SHADED16_MEMBER(ShadedTri565NdNoZ, AxSwStore565Nd, AxSwStore565Nd, false)
