// The sample overland map: a land of 1280 x 960 pixels with a forest ('*')
// in the west, plains ('.') in the middle and a lake in the east, the whole
// land (region 56), the stage barriers (59, 61, 62, 67-70, kept out of point
// searches but 67, the mountains), the places of the map table as small
// squares (the one of room 780, region 90, west of the middle; the arenas'
// rooms reach none), and the areas the lit map shows.
#pragma once

#include "tools/formats/TvxOverlandWriter.h"
#include "tools/formats/TvxPackageWriter.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kTvxOverlandWidth = 1280;
constexpr int32_t kTvxOverlandHeight = 960;

// The regions, in file order.
std::vector<TvxOverlandPolygonDesc> TvxSampleOverlandRegions();
// The map picture painted from the regions.
TvxOverlandPictureDesc TvxSampleOverlandPicture();
// The region file (10, 900), the map picture (4, 9000), the hot spots
// (8, 9000) and the place pictures (6, 900000-900017), two cels each (the
// place unknown and known).
bool TvxSampleOverlandResources(std::vector<TvxResourceItem>& items, std::string& error);
