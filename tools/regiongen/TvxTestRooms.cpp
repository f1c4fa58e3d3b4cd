/*
 * Builds region maps in memory: a grid of square cells first, then flags, triggers and entry
 * points laid over it by column and row. A cell's edges stand in the order of TvxCellSide, so a
 * side serves directly as an edge index, and TvxSetTrigger must be given the column count the grid
 * was made with.
 */
#include "tools/regiongen/TvxTestRooms.h"

#include "game/frame/KzMath.h"

TvxRegionMapDesc TvxGridRoom(int cols, int rows, double cell) {
    TvxRegionMapDesc map;
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= cols; ++c) {
            map.vertices.push_back(KzVector(c * cell, r * cell, 0.0));
        }
    }
    // A row has cols + 1 vertices: with 5 columns, vertex (2, 1) is 1 * 6 + 2 = 8.
    auto vertex = [cols](int c, int r) { return r * (cols + 1) + c; };
    auto region = [cols, rows](int c, int r) {
        // Beyond the grid there is no neighbour, which -1 stands for on the outer edges.
        return c < 0 || r < 0 || c >= cols || r >= rows ? -1 : r * cols + c;
    };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            TvxRegionDesc d;
            d.edges = {{vertex(c, r), region(c, r - 1)},
                       {vertex(c + 1, r), region(c + 1, r)},
                       {vertex(c + 1, r + 1), region(c, r + 1)},
                       {vertex(c, r + 1), region(c - 1, r)}};
            map.regions.push_back(d);
        }
    }
    return map;
}

void TvxSetTrigger(TvxRegionMapDesc& map, int cols, int col, int row, TvxCellSide side, int32_t kind,
                   int32_t value) {
    TvxRegionEdgeDesc& e =
        map.regions[static_cast<size_t>(row * cols + col)].edges[static_cast<size_t>(side)];
    e.triggerKind = kind;
    e.triggerValue = value;
}

void TvxAddCellEntry(TvxRegionMapDesc& map, double cell, int col, int row, double heading) {
    KzLocation l;
    l.position = KzVector((col + 0.5) * cell, (row + 0.5) * cell, 0.0);
    l.heading = heading;
    l.region = -1;
    map.entries.push_back(l);
}

TvxRegionMapDesc TvxTestRoom() {
    const int cols = kTvxTestRoomCols;
    TvxRegionMapDesc map = TvxGridRoom(cols, kTvxTestRoomRows, kTvxTestRoomCell);
    // With 5 columns this is region 1 * 5 + 2 = 7, and the soft block below is region 2.
    map.regions[static_cast<size_t>(1 * cols + 2)].flags = kKzRegionBlock;
    map.regions[static_cast<size_t>(0 * cols + 2)].flags = kKzRegionSoftBlock;
    for (int row = 0; row < kTvxTestRoomRows; ++row) {
        TvxSetTrigger(map, cols, 3, row, kTvxEast, kKzTriggerObject, 7);
        TvxSetTrigger(map, cols, 0, row, kTvxEast, kKzTriggerView, 1);
    }
    TvxAddCellEntry(map, kTvxTestRoomCell, 0, 1, 0.0);
    TvxAddCellEntry(map, kTvxTestRoomCell, 4, 1, KzMath::halfPi);
    return map;
}
