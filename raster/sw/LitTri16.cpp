// Lit textured triangle members for 16-bit pixels. The dithered members add
// the ordered offset on both span paths, the undithered ones on the per-pixel
// path only. The 5-6-5 members with depth test every pixel of their per-pixel
// path on the high half of its depth; the 5-5-5 ones test as the 32-bit
// members do. Their vector paths are built in LitTri555Avx2.cpp and the like.
#include "raster/sw/AxSwDrawRoutines16.h"
#include "raster/sw/Store16.h"
#include "raster/sw/TexturedMembers.h"
#include "raster/sw/TriangleMembers.h"

AX_SW_LIT555(AX_SW_TEXTURED_MEMBER)
AX_SW_LIT565(AX_SW_TEXTURED_MEMBER)
