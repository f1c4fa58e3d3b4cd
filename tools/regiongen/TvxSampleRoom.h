// The sample start room (room 250): a walled yard of 8 x 5 cells of 4 units
// seen by two cameras, with its room record, camera records, panoramas and
// depth maps ray-cast from the same geometry, the hot spots of both views
// and its region map. Everything a room of the game needs but its module.
#pragma once

#include "tools/formats/TvxPackageWriter.h"
#include "tools/formats/TvxRegionWriter.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kTvxSampleRoom = 250;
constexpr int kTvxSampleRoomCols = 8;
constexpr int kTvxSampleRoomRows = 5;
constexpr double kTvxSampleRoomCell = 4.0;
constexpr double kTvxSampleWallHeight = 10.0;
// Keys of the hot spots: the door in the back wall and the window beside it.
constexpr int32_t kTvxSampleDoorKey = 11;
constexpr int32_t kTvxSampleWindowKey = 12;
// The palette indices the floor, walls and sky start at (32 shades each).
constexpr int kTvxShades = 32;

// The region map: the middle cell (4, 2) blocked, the one south of it soft
// blocked, object trigger 7 on the east sides of column 5, view trigger 1 on
// the east sides of column 0; entries 0 (1, 2) facing east, 1 (6, 3) facing
// north, 2 (3, 4) facing south.
TvxRegionMapDesc TvxSampleRoomMap();

// Every resource of the room (types 2, 3, 4, 5, 8, the first view's two
// background graphics of type 6 (a third is missing) and, with a map, 10),
// numbered for the given room (the same yard for any number).
bool TvxSampleRoomResources(std::vector<TvxResourceItem>& items, std::string& error,
                            int32_t room = kTvxSampleRoom, bool withMap = true);
