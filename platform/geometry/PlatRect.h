// A rectangle in the platform's own order (left, top, right, bottom), as the
// display, surface and device-context services take it; right and bottom are
// exclusive.
#pragma once

#ifdef __cplusplus
#include <cstdint>
#else
#include <assert.h>
#include <stdint.h>
#endif

typedef struct PlatRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
} PlatRect;
static_assert(sizeof(PlatRect) == 16, "fixed layout");

#ifdef __cplusplus
// The common part of two rectangles; empty (right <= left or bottom <= top) when they do not meet.
inline PlatRect PlatIntersectRect(const PlatRect& a, const PlatRect& b) {
    return {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
            a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
}

inline bool PlatRectIsEmpty(const PlatRect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}
#endif
