// Rows of x intervals that scan-convert polygons: the overland map keeps the
// area the party has seen as one, which its picture draws in full colour.
// Each row holds sorted, disjoint pairs [x0, x1); a row built by AppendX
// holds raw crossings that become pairs once SortRows has ordered them.
#pragma once

#include "game/frame/KzByteReader.h"
#include "game/frame/KzByteWriter.h"
#include "game/frame/KzRect.h"

#include <cstdint>
#include <memory>
#include <vector>

class KzPolygon;

struct KzSpanRow {
    int count = 0;                  // pairs
    const int16_t* pairs = nullptr; // x0, x1, x0, x1, ...
};

class KzSpanList {
public:
    explicit KzSpanList(int rows = 0);

    // While locked every row exists; the last Unlock frees the empty ones.
    void Lock();
    void Unlock();
    // Makes the list rows rows long (rows past the end go).
    void Resize(int rows);
    int RowCount() const { return static_cast<int>(rows.size()); }

    // Adds a crossing to a row: it completes the pending half pair or starts
    // one. Rows outside the list are ignored.
    void AppendX(int x, int row);
    // Adds [x0, x1) to rows y0 .. y1 - 1 of a list at least y1 rows long,
    // merged with the intervals it overlaps or touches. Rows before row 0
    // and empty intervals are ignored.
    void AddSpan(int x0, int y0, int x1, int y1);
    // Adds every pair of the other list.
    void Merge(const KzSpanList& other);
    // Orders the x values of every row.
    void SortRows();
    // Appends left and right to every row of a list at least bottom rows
    // long, then sorts the rows.
    void AddRectangle(const KzRect& rect);

    // The pairs of a row; none for an absent row or one outside the list.
    KzSpanRow Row(int row) const;

    // The saved rows: int16 row count, int16 lock count, per existing row its
    // int16 index, int16 capacity, int16 pair count and the pairs, then the
    // row count again.
    size_t SaveSize() const;
    void Save(KzByteWriter& out) const;
    // Rebuilds the rows; false, with the list unchanged, when a count, index
    // or pair does not fit.
    bool Restore(KzByteReader& in);

private:
    struct Line {
        int16_t capacity = 0; // in pairs
        int16_t count = 0;    // complete pairs
        bool half = false;    // values holds one more, unpaired x
        std::vector<int16_t> values;
    };

    Line& Make(int row);
    static void Grow(Line& line, int step);

    std::vector<std::unique_ptr<Line>> rows;
    int lockCount = 0;
};

// Scan-converts a polygon into dst: every row it covers gets the x intervals
// between its edge crossings. With extra, that rectangle's crossings are
// added to every row first (and the work list is that rectangle's height).
void BuildPolygonSpans(KzSpanList* dst, const KzPolygon* polygon, const KzRect* extra);
