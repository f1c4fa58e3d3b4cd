// The SSE2 path of the plain and lit textured 32-bit members.
#include "raster/sw/TexturedVector.h"

#if AX_SW_VECTORS
AX_SW_TEXTURED32(AX_SW_TEXTURED_SSE2)
#endif
