// The AVX2 path of the cutout textured 32-bit members.
#include "raster/sw/TexturedVector.h"

#if AX_SW_VECTORS
AX_SW_CUTOUT32(AX_SW_TEXTURED_AVX2)
#endif
