// Builders of test rooms for the region map: grids of square regions with
// blocks, triggers and entry points, for the tests, the benchmarks and the
// sample data set.
#pragma once

#include "tools/formats/TvxRegionWriter.h"

// The sides of a grid cell, in the order of its edges (anticlockwise).
enum TvxCellSide : int { kTvxSouth, kTvxEast, kTvxNorth, kTvxWest };

// cols x rows square cells of the given size from (0, 0); cell (c, r) is
// region r x cols + c, level floor at 0, ceiling at 10.
TvxRegionMapDesc TvxGridRoom(int cols, int rows, double cell);
// A trigger on one side of a cell (it counts for both directions).
void TvxSetTrigger(TvxRegionMapDesc& map, int cols, int col, int row, TvxCellSide side, int32_t kind,
                   int32_t value);
// An entry point at the centre of a cell (its region found by the game).
void TvxAddCellEntry(TvxRegionMapDesc& map, double cell, int col, int row, double heading);

// The sample test room (room 999): 5 x 3 cells of 10 units. The middle cell
// is blocked and the one south of it soft-blocked; entry 0 in the west cell
// of the middle row facing east, entry 1 in the east cell facing north; the
// edges between columns 3 and 4 carry object trigger 7, those between
// columns 0 and 1 view trigger 1.
constexpr int32_t kTvxTestRoom = 999;
constexpr int kTvxTestRoomCols = 5;
constexpr int kTvxTestRoomRows = 3;
constexpr double kTvxTestRoomCell = 10.0;
TvxRegionMapDesc TvxTestRoom();
