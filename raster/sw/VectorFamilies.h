// The triangle families with vector span loops, once for SSE2 and once for
// AVX2 (see SpanVectors.h), for the member bodies to choose from.
#pragma once

#include <array>
#include <limits>

#include "raster/sw/SpanVectors.h"
#include "raster/sw/Store16.h"
#include "raster/sw/TriangleFamilies.h"

// The stores the vector span loops write: 16-bit and 32-bit pixels. The
// members of other stores draw on the scalar loops on every path.
template <class Store> constexpr bool kAxSwVectorStore = false;
template <class Layout, bool kDither> constexpr bool kAxSwVectorStore<AxSwStore16<Layout, kDither>> = true;
template <> constexpr bool kAxSwVectorStore<AxSwStore32> = true;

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
