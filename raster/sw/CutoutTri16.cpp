// Cutout textured triangle members for 16-bit pixels. Every member dithers,
// with or without the no-dither flag, and tests every pixel on the high half
// of its depth. Their vector paths are built in CutoutTri555Avx2.cpp and the
// like.
#include "raster/sw/AxSwDrawRoutines16.h"
#include "raster/sw/Store16.h"
#include "raster/sw/TexturedMembers.h"
#include "raster/sw/TriangleMembers.h"

AX_SW_CUTOUT555(AX_SW_TEXTURED_MEMBER)
AX_SW_CUTOUT565(AX_SW_TEXTURED_MEMBER)
