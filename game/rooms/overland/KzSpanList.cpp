/*
 * Keeps intervals of x per row and turns polygon outlines into them. AddSpan folds a finished
 * interval into sorted pairs, while AppendX collects loose crossings that SortRows must order
 * before the row is read or given to AddSpan. BuildPolygonSpans uses both: it gathers crossings in
 * a work list, sorts them and merges the pairs into the target. A row is allocated when first
 * written, or together with the others while the list is locked.
 */
#include "game/rooms/overland/KzSpanList.h"

#include "game/rooms/overland/KzPolygon.h"

#include <algorithm>
#include <cmath>

namespace {

// Rows, pair counts and x values are saved as int16.
constexpr int kMaxRows = 32767;
constexpr int kMaxPairs = 32767;

// Holds x at the int16 limits instead of letting it wrap: 40000 becomes 32767.
int16_t iX(int x) {
    return static_cast<int16_t>(std::clamp(x, -32768, 32767));
}

} // namespace

KzSpanList::KzSpanList(int rowCount) {
    Resize(rowCount);
}

void KzSpanList::Lock() {
    // Locks nest. The first one makes the rows; Resize makes those added while the lock is held.
    if (lockCount++ == 0) {
        for (size_t i = 0; i < rows.size(); ++i) {
            Make(static_cast<int>(i));
        }
    }
}

void KzSpanList::Unlock() {
    // An Unlock without a Lock is ignored, which keeps lockCount from going negative.
    if (lockCount == 0 || --lockCount > 0) {
        return;
    }
    for (std::unique_ptr<Line>& line : rows) {
        // A row with just a pending x has count 0 but must stay, or that crossing would be lost.
        if (line != nullptr && line->count == 0 && !line->half) {
            line.reset();
        }
    }
}

void KzSpanList::Resize(int rowCount) {
    const size_t old = rows.size();
    rows.resize(static_cast<size_t>(std::clamp(rowCount, 0, kMaxRows)));
    if (lockCount > 0) {
        for (size_t i = old; i < rows.size(); ++i) {
            Make(static_cast<int>(i));
        }
    }
}

// Does not check row; callers must have it within the list.
KzSpanList::Line& KzSpanList::Make(int row) {
    std::unique_ptr<Line>& line = rows[static_cast<size_t>(row)];
    if (line == nullptr) {
        line = std::make_unique<Line>();
    }
    return *line;
}

void KzSpanList::Grow(Line& line, int step) {
    // A grown row moves into an array of the larger capacity, as its saved
    // form records the capacity.
    line.capacity = static_cast<int16_t>(std::min(line.capacity + step, kMaxPairs));
    std::vector<int16_t> grown;
    // Capacity counts pairs and values holds single numbers, hence the factor 2. References to
    // line.values survive the swap, but pointers obtained from Row do not.
    grown.reserve(2 * static_cast<size_t>(line.capacity));
    grown.assign(line.values.begin(), line.values.end());
    line.values.swap(grown);
}

void KzSpanList::AppendX(int x, int row) {
    if (row < 0 || row >= RowCount()) {
        return;
    }
    Line& line = Make(row);
    // Room for a pair is checked when its first x arrives, so the second goes in unchecked. A row
    // at kMaxPairs drops both.
    if (line.half) {
        line.values.push_back(iX(x));
        line.half = false;
        ++line.count;
        return;
    }
    if (line.count >= line.capacity) {
        if (line.capacity >= kMaxPairs) {
            return;
        }
        Grow(line, 8);
    }
    line.values.push_back(iX(x));
    line.half = true;
}

// Needs rows that are already sorted and disjoint, since both searches below stop at the first
// pair that fails. The list is lengthened to y1 even if the interval then proves empty.
void KzSpanList::AddSpan(int x0, int y0, int x1, int y1) {
    if (y1 > RowCount()) {
        Resize(y1);
    }
    const int16_t left = iX(x0);
    const int16_t right = iX(x1);
    if (left >= right) {
        return;
    }
    for (int y = std::max(y0, 0); y < std::min(y1, RowCount()); ++y) {
        Line& line = Make(y);
        std::vector<int16_t>& v = line.values;
        // An unpaired x is set aside so that v holds whole pairs, and is put back on both ways out
        // of the loop body.
        const int16_t pending = line.half ? v.back() : 0;
        if (line.half) {
            v.pop_back();
        }
        // The pairs [first, last) overlap or touch the new interval and fold
        // into it.
        size_t first = 0;
        // Strict here and <= in the next loop, so touching pairs fold too. Row 2,5, 8,10, 20,30
        // plus [5, 8): first is 0 and last is 2, the new pair is 2,10 and count becomes 3 - 2 + 1
        // = 2.
        while (first < static_cast<size_t>(line.count) && v[2 * first + 1] < left) {
            ++first;
        }
        size_t last = first;
        int16_t newLeft = left, newRight = right;
        while (last < static_cast<size_t>(line.count) && v[2 * last] <= right) {
            newLeft = std::min(newLeft, v[2 * last]);
            newRight = std::max(newRight, v[2 * last + 1]);
            ++last;
        }
        // A fold needs no more pairs than the row already has; a separate interval needs one more,
        // and is dropped when the row is at its limit.
        if (first == last && line.count >= line.capacity) {
            if (line.capacity >= kMaxPairs) {
                if (line.half) {
                    v.push_back(pending);
                }
                continue;
            }
            Grow(line, 4);
        }
        v.erase(v.begin() + static_cast<ptrdiff_t>(2 * first), v.begin() + static_cast<ptrdiff_t>(2 * last));
        const int16_t pair[2] = {newLeft, newRight};
        v.insert(v.begin() + static_cast<ptrdiff_t>(2 * first), pair, pair + 2);
        line.count = static_cast<int16_t>(line.count - (last - first) + 1);
        if (line.half) {
            v.push_back(pending);
        }
    }
}

// Row does not count a pending half, so that is left out, and AddSpan drops pairs of no width.
void KzSpanList::Merge(const KzSpanList& other) {
    for (int y = 0; y < other.RowCount(); ++y) {
        const KzSpanRow row = other.Row(y);
        for (int i = 0; i < row.count; ++i) {
            AddSpan(row.pairs[2 * i], y, row.pairs[2 * i + 1], y + 1);
        }
    }
}

// Sorting a row as a whole pairs its crossings anew by neighbours, which is the even-odd rule: 7,
// 3, 1, 9 becomes [1, 3) and [7, 9).
void KzSpanList::SortRows() {
    for (std::unique_ptr<Line>& line : rows) {
        if (line != nullptr) {
            std::sort(line->values.begin(), line->values.end());
        }
    }
}

void KzSpanList::AddRectangle(const KzRect& rect) {
    if (rect.bottom > RowCount()) {
        Resize(rect.bottom);
    }
    for (int y = 0; y < RowCount(); ++y) {
        AppendX(rect.left, y);
        AppendX(rect.right, y);
    }
    SortRows();
}

KzSpanRow KzSpanList::Row(int row) const {
    if (row < 0 || row >= RowCount() || rows[static_cast<size_t>(row)] == nullptr) {
        return {};
    }
    const Line& line = *rows[static_cast<size_t>(row)];
    // A view into the row's own storage, to be used before that row is changed or freed.
    return {line.count, line.values.data()};
}

// Must agree with Save: 6 bytes for the two counts and the end mark, then 6 per existing row and 4
// per pair. A single row of two pairs takes 6 + 6 + 8 = 20. A pending half is in neither.
size_t KzSpanList::SaveSize() const {
    size_t size = 6;
    for (const std::unique_ptr<Line>& line : rows) {
        if (line != nullptr) {
            size += 6 + 4 * static_cast<size_t>(line->count);
        }
    }
    return size;
}

void KzSpanList::Save(KzByteWriter& out) const {
    out.I16(static_cast<int16_t>(rows.size()));
    out.I16(static_cast<int16_t>(std::min(lockCount, 32767)));
    for (size_t i = 0; i < rows.size(); ++i) {
        const Line* line = rows[i].get();
        if (line == nullptr) {
            continue;
        }
        out.I16(static_cast<int16_t>(i));
        out.I16(line->capacity);
        out.I16(line->count);
        for (int p = 0; p < 2 * line->count; ++p) {
            out.I16(line->values[static_cast<size_t>(p)]);
        }
    }
    out.I16(static_cast<int16_t>(rows.size()));
}

bool KzSpanList::Restore(KzByteReader& in) {
    const int16_t rowCount = in.I16();
    const int16_t locks = in.I16();
    if (!in.Ok() || rowCount < 0 || locks < 0) {
        return false;
    }
    std::vector<std::unique_ptr<Line>> loaded(static_cast<size_t>(rowCount));
    int previous = -1;
    for (;;) {
        const int16_t index = in.I16();
        if (!in.Ok()) {
            return false;
        }
        // The end mark is the row count itself, which no row index reaches.
        if (index == rowCount) {
            break;
        }
        const int16_t capacity = in.I16();
        const int16_t count = in.I16();
        // Indices must rise, which rules out a row given twice, and the pairs must be present in
        // full before any are read.
        if (!in.Ok() || index <= previous || index >= rowCount || count < 0 || capacity < count ||
            !in.Has(4 * static_cast<size_t>(count))) {
            return false;
        }
        previous = index;
        auto line = std::make_unique<Line>();
        line->capacity = capacity;
        line->count = count;
        line->values.reserve(2 * static_cast<size_t>(capacity));
        for (int p = 0; p < count; ++p) {
            const int16_t x0 = in.I16();
            const int16_t x1 = in.I16();
            // Pairs stay sorted and disjoint, as every reader of a row expects.
            if (x1 <= x0 || (!line->values.empty() && x0 <= line->values.back())) {
                return false;
            }
            line->values.push_back(x0);
            line->values.push_back(x1);
        }
        loaded[static_cast<size_t>(index)] = std::move(line);
    }
    rows = std::move(loaded);
    lockCount = locks;
    // A locked list promises that its rows exist, so those absent from the block are made here.
    if (lockCount > 0) {
        for (size_t i = 0; i < rows.size(); ++i) {
            Make(static_cast<int>(i));
        }
    }
    return true;
}

void BuildPolygonSpans(KzSpanList* dst, const KzPolygon* polygon, const KzRect* extra) {
    if (dst == nullptr || polygon == nullptr) {
        return;
    }
    // Rows start at y 0 and end before the bottom; AppendX ignores crossings outside them.
    KzSpanList work(extra != nullptr ? extra->bottom : polygon->y1);
    if (extra != nullptr) {
        // With the rectangle's sides in the row, even-odd pairing yields what lies outside the
        // polygon: sides 0 and 100 with crossings 30 and 60 give [0, 30) and [60, 100).
        work.AddRectangle(*extra);
    }
    work.Lock();
    const std::vector<KzPolygonPoint>& points = polygon->Points();
    const size_t n = points.size();
    // The vertical direction before the first edge is the closing edge's, or
    // that of the last edge before it that is not level.
    int previousDirection = 0;
    for (size_t i = n; i-- > 0 && previousDirection == 0;) {
        const int dy = points[(i + 1) % n].y - points[i].y;
        previousDirection = (dy > 0) - (dy < 0);
    }
    for (size_t i = 0; i < n; ++i) {
        const KzPolygonPoint& a = points[i];
        const KzPolygonPoint& b = points[(i + 1) % n];
        const int dy = b.y - a.y;
        // Passing over a level edge leaves previousDirection alone, so a turn is judged between
        // the sloping edges on either side of it. It also keeps a zero out of the division below.
        if (dy == 0) {
            continue;
        }
        const int direction = dy > 0 ? 1 : -1;
        const double step = static_cast<double>(b.x - a.x) / std::abs(dy);
        double x = a.x;
        // A vertex where the edges turn (a peak or a trough) adds no crossing;
        // one they pass through adds exactly one.
        bool skip = direction != previousDirection;
        // Row b.y is left to the next edge, so a shared vertex is handled once. In the square (0,
        // 0), (10, 0), (10, 10), (0, 10) the right side skips row 0 and puts 10 in rows 1 to 9,
        // the left side skips row 10 and puts 0 in rows 9 to 1: [0, 10) in rows 1 to 9.
        for (int y = a.y; y != b.y; y += direction) {
            if (!skip) {
                work.AppendX(static_cast<int>(std::trunc(x)), y);
            }
            skip = false;
            x += step;
        }
        previousDirection = direction;
    }
    work.SortRows();
    // Forms a union: intervals already in dst stay, and overlapping ones fold together.
    dst->Merge(work);
    work.Unlock();
}
