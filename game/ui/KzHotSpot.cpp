/*
 * Tests points against polygons and builds lists of such polygons from a resource. The list
 * constructor walks the resource twice: the first pass just proves that the counts fit the size,
 * the second creates the nodes, so a damaged resource fails before any node exists. FindAt scans
 * in list order and stops at its first hit, so an earlier record wins where polygons overlap.
 */
#include "game/ui/KzHotSpot.h"

#include "game/frame/KzByteReader.h"
#include "game/frame/KzExceptions.h"
#include "game/frame/KzResourceMgr.h"
#include "game/frame/KzResourceNames.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

[[noreturn]] void iDamaged(int32_t number, const std::string& why) {
    KzFatal("Damaged hot-spot resource", ("hot spots " + std::to_string(number) + ": " + why).c_str());
}

// P and Q are not both above and not both below the row.
bool iStraddles(int32_t py, int32_t qy, int32_t y) {
    // Touching the row counts as straddling: for y 5, the pairs (3, 8) and (5, 9) give true, (3,
    // 4) gives false.
    return !((py < y && qy < y) || (py > y && qy > y));
}

} // namespace

KzHotSpot::KzHotSpot(int32_t count, int32_t key) : key(key) {
    // A negative count becomes 0, and 0 leaves points null, which the destructor's delete[]
    // accepts.
    capacity = std::max(count, 0);
    points = capacity > 0 ? new KzPoint[static_cast<size_t>(capacity)] : nullptr;
}

KzHotSpot::~KzHotSpot() {
    delete[] points;
    Unlink();
}

int32_t KzHotSpot::SetEnabled(int32_t on) {
    // The other flag bits stay. Contains tests disabled, not this bit, so FindAt still reports a
    // hot spot whose bit 0 is clear.
    flags = on != 0 ? flags | 1 : flags & ~1;
    return on;
}

void KzHotSpot::AddPoint(const KzPoint& point) {
    if (pointCount >= capacity) {
        return;
    }
    if (pointCount == 0) {
        // Merging with the initial all-zero box would pull the origin into the bounds.
        box = KzRect{point.x, point.y, point.x, point.y};
    } else {
        box = KzRect{std::min(box.left, point.x), std::min(box.top, point.y), std::max(box.right, point.x),
                     std::max(box.bottom, point.y)};
    }
    points[pointCount++] = point;
}

// Counts the edges crossing the point's row on each side; the point is inside when both counts are
// odd. In the square (0,0) (10,0) (10,10) (0,10), the point (5,5) has one crossing at 0 and one at
// 10, so the result is 1.
int32_t KzHotSpot::Contains(const KzPoint& point) const {
    const int32_t n = pointCount;
    const int32_t x = point.x;
    const int32_t y = point.y;
    if (disabled != 0 || n <= 2) {
        return 0;
    }
    // Points on the maximum edges of the box are outside.
    if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) {
        return 0;
    }
    int32_t left = 0;
    int32_t right = 0;
    for (int32_t i = 0; i < n; ++i) {
        const KzPoint& p = points[(i + n - 1) % n];
        const KzPoint& c = points[i];
        int64_t crossing = 0;
        if (p.y == y && c.y == y) {
            // A horizontal edge on the row: on it is on the border.
            if (x >= std::min(p.x, c.x) && x <= std::max(p.x, c.x)) {
                return 1;
            }
            continue;
        }
        if (p.y == y) {
            continue; // its vertex counted as the current vertex of the previous edge
        }
        if (c.y == y) {
            // A vertex on the row counts once when the polygon passes through
            // the row there; a horizontal run after it is looked past.
            const KzPoint& next = points[(i + 1) % n];
            const KzPoint& beyond = next.y == y ? points[(i + 2) % n] : next;
            // A peak that just touches the row, such as y values 2, 5, 2 on row 5, is left out;
            // counting it once would flip the parity.
            if (!iStraddles(p.y, beyond.y, y)) {
                continue;
            }
            crossing = c.x;
        } else if ((p.y < y && y < c.y) || (c.y < y && y < p.y)) {
            // The product is formed in 64 bits so that large coordinates cannot overflow it. From
            // (0,0) to (10,4), row 2 gives 0 + 2 * 10 / 4 = 5.
            crossing = p.x + static_cast<int64_t>(y - p.y) * (c.x - p.x) / (c.y - p.y);
        } else {
            continue;
        }
        if (crossing == x) {
            return 1;
        }
        (crossing < x ? left : right) += 1;
    }
    return (left & 1) != 0 && (right & 1) != 0 ? 1 : 0;
}

KzHotSpotList::KzHotSpotList(int32_t number) {
    if (gKzResourceMgr == nullptr) {
        throw Kz::ResNotFound(KzResourceLoosePath(kKzResHotSpots, number).c_str());
    }
    int32_t size = 0;
    std::unique_ptr<void, KzResourceBlockFree> block(gKzResourceMgr->Load(kKzResHotSpots, number, &size));
    const auto* data = static_cast<const uint8_t*>(block.get());
    const size_t length = static_cast<size_t>(std::max(size, 0));
    // Every count is checked against the size before anything is built.
    KzByteReader check(data, length);
    const int16_t count = check.I16();
    if (!check.Ok() || count < 0) {
        iDamaged(number, "no record count");
    }
    for (int32_t r = 0; r < count; ++r) {
        // Key, an unread word and flags take 6 bytes, then come the point count and 4 bytes per
        // point: a triangle's record takes 20 bytes.
        check.Skip(6);
        const int16_t points = check.I16();
        if (!check.Ok() || points < 0 || !check.Has(static_cast<size_t>(points) * 4)) {
            iDamaged(number, "record " + std::to_string(r) + " runs past the end");
        }
        check.Skip(static_cast<size_t>(points) * 4);
    }
    KzByteReader in(data, length);
    in.Skip(2);
    for (int32_t r = 0; r < count; ++r) {
        const int16_t key = in.I16();
        in.Skip(2);
        const int16_t flags = in.I16();
        const int16_t points = in.I16();
        // No point data follows a zero count, so the reader already stands at the next record.
        if (points == 0) {
            continue;
        }
        auto* spot = new KzHotSpot(points, key);
        spot->flags = flags;
        // Appended before its points are read, so the list owns the node from here on.
        spots.Append(spot);
        for (int16_t i = 0; i < points; ++i) {
            const int16_t px = in.I16();
            const int16_t py = in.I16();
            spot->AddPoint(KzPoint{px, py});
        }
    }
}

KzHotSpot* KzHotSpotList::Find(int32_t key) {
    for (KzListNode* node = spots.First(); node != nullptr; node = node->Next()) {
        auto* spot = static_cast<KzHotSpot*>(node);
        if (spot->key == key) {
            return spot;
        }
    }
    return nullptr;
}

int32_t KzHotSpotList::FindAt(const KzPoint& point) {
    for (KzListNode* node = spots.First(); node != nullptr; node = node->Next()) {
        auto* spot = static_cast<KzHotSpot*>(node);
        if (spot->Contains(point) != 0) {
            return spot->key;
        }
    }
    return 0;
}

int32_t KzHotSpotList::AnyEnabledAt(const KzPoint& point) {
    for (KzListNode* node = spots.First(); node != nullptr; node = node->Next()) {
        auto* spot = static_cast<KzHotSpot*>(node);
        if ((spot->flags & 1) != 0 && spot->Contains(point) != 0) {
            return 1;
        }
    }
    return 0;
}

void ReleaseItemUse(void* object, KzCallbackArg itemUseSlot) {
    delete static_cast<KzListNode*>(object);
    if (itemUseSlot != 0) {
        *reinterpret_cast<void**>(itemUseSlot) = nullptr;
    }
}
