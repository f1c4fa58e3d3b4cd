// Which span loops the triangle members run: the portable scalar loops, which
// are the reference, or the vector loops of the processor's instruction set
// (SSE2 on every x86-64, AVX2 where the processor and system offer it). Every
// path gives the same pixels. The choice is made once, from the processor.
#pragma once

#include <cstdint>

enum class AxSwSpanPath : int32_t { kScalar, kSse2, kAvx2 };

extern AxSwSpanPath gAxSwSpanPath;

inline AxSwSpanPath AxSwCurrentSpanPath() {
    return gAxSwSpanPath;
}

// The widest path this processor runs.
AxSwSpanPath AxSwBestSpanPath();

// Test seam: runs the given path, or the best one the processor has when it
// lacks that one. Returns the path now in use.
AxSwSpanPath AxSwUseSpanPath(AxSwSpanPath path);
