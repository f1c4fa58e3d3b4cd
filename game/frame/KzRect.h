// Integer screen geometry: KzPoint (x, y) and KzRect (left, top, right,
// bottom; right and bottom exclusive).
#pragma once

#include <algorithm>
#include <cstdint>

struct KzPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;

    // This point minus the other.
    KzPoint Difference(const KzPoint& other) const { return {x - other.x, y - other.y}; }
    void Assign(const KzPoint& other) { *this = other; }
    bool operator==(const KzPoint&) const = default;
};
static_assert(sizeof(KzPoint) == 8);

struct KzRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    std::int32_t Width() const { return right - left; }
    std::int32_t Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(const KzPoint& p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    // The smallest rectangle holding both; an empty one adds nothing.
    KzRect Union(const KzRect& other) const {
        if (other.IsEmpty())
            return *this;
        if (IsEmpty())
            return other;
        return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
                std::max(bottom, other.bottom)};
    }
    // The common part; empty (all zero) when they do not meet.
    KzRect Intersection(const KzRect& other) const {
        const KzRect r{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                       std::min(bottom, other.bottom)};
        return r.IsEmpty() ? KzRect{} : r;
    }
    bool operator==(const KzRect&) const = default;
};
static_assert(sizeof(KzRect) == 16);
