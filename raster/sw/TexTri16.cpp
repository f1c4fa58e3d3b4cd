// Plain textured triangle members for 16-bit pixels. 16-bit texels become
// pixels by shifts and masks; 32-bit texels are dithered only in the
// four-pixel path of the dithered members with depth. The 5-5-5 undithered
// member with depth tests every pixel of its per-pixel path on the high half
// of its depth; the others test as the 32-bit members do. Their vector paths
// are built in TexTri555Avx2.cpp and the like.
#include "raster/sw/AxSwDrawRoutines16.h"
#include "raster/sw/Store16.h"
#include "raster/sw/TexturedMembers.h"
#include "raster/sw/TriangleMembers.h"

AX_SW_PLAIN555(AX_SW_TEXTURED_MEMBER)
AX_SW_PLAIN565(AX_SW_TEXTURED_MEMBER)
