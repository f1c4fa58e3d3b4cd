// The triangle families with vector span loops, once for SSE2 and once for
// AVX2 (see SpanVectors.h), for the member bodies to choose from.
#pragma once

#include "raster/sw/SpanVectors.h"
#include "raster/sw/Store16.h"
#include "raster/sw/TriangleFamilies.h"

#if AX_SW_VECTORS
namespace AxSwSse2 {
#include "raster/sw/VectorSpans.inc"
} // namespace AxSwSse2

AX_SW_AVX2_BEGIN
namespace AxSwAvx2 {
#include "raster/sw/VectorSpans.inc"
} // namespace AxSwAvx2
AX_SW_AVX2_END
#endif
