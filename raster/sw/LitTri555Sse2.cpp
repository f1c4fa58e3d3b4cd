// The SSE2 path of the lit textured 5-5-5 members.
#include "raster/sw/TexturedVector.h"

#if AX_SW_VECTORS
AX_SW_LIT555(AX_SW_TEXTURED_SSE2)
#endif
