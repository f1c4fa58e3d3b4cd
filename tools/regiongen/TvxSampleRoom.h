// The sample start room (room 250): a walled yard of 8 x 5 cells of 4 units
// seen by two cameras, described by its manifest
// (tools/regiongen/250-yard.txt), which the sample data set builds
// and this library holds, so that tests set the same yard up under other
// room numbers.
#pragma once

#include "tools/formats/TvxPackageWriter.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kTvxSampleRoom = 250;
// Keys of the hot spots: the door in the back wall and the window beside it.
constexpr int32_t kTvxSampleDoorKey = 11;
constexpr int32_t kTvxSampleWindowKey = 12;
// Every surface of a room's pictures has 32 shades in its palette.
constexpr int kTvxShades = 32;

// Every resource of the yard (types 2, 3, 4, 5, 8, the first view's two
// background graphics of type 6 (a third is missing) and, with a map, 10),
// numbered for the given room (the same yard for any number).
bool TvxSampleRoomResources(std::vector<TvxResourceItem>& items, std::string& error,
                            int32_t room = kTvxSampleRoom, bool withMap = true);
