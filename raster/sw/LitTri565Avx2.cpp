// The AVX2 path of the lit textured 5-6-5 members.
#include "raster/sw/TexturedVector.h"

#if AX_SW_VECTORS
AX_SW_LIT565(AX_SW_TEXTURED_AVX2)
#endif
