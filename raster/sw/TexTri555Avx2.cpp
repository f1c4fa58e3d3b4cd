// The AVX2 path of the plain textured 5-5-5 members.
#include "raster/sw/TexturedVector.h"

#if AX_SW_VECTORS
AX_SW_PLAIN555(AX_SW_TEXTURED_AVX2)
#endif
