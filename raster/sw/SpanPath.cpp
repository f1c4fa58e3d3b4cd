/*
 * Probes the processor for the starting span path and caps later requests at what it supports.
 */
#include "raster/sw/SpanPath.h"

#include <algorithm>

AxSwSpanPath AxSwBestSpanPath() {
#if defined(__x86_64__)
    __builtin_cpu_init(); // also asked while globals are being set up
    return __builtin_cpu_supports("avx2") ? AxSwSpanPath::kAvx2 : AxSwSpanPath::kSse2;
#else
    return AxSwSpanPath::kScalar;
#endif
}

AxSwSpanPath gAxSwSpanPath = AxSwBestSpanPath();

AxSwSpanPath AxSwUseSpanPath(AxSwSpanPath path) {
    // Relies on the enumerators' ascending order: a kAvx2 request becomes kSse2 without AVX2.
    gAxSwSpanPath = std::min(path, AxSwBestSpanPath());
    return gAxSwSpanPath;
}
