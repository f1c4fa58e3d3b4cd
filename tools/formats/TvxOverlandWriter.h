// The writers of the overland map's two resources: the region file (type 10,
// number 900; docs/formats/overland-regions.md) and the 8-bit map picture
// (type 4, number 9000; docs/formats/overland-picture.md).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct TvxOverlandPolygonDesc {
    int16_t id = 0;
    int16_t terrain = 0; // a character: '*' and '.' mean terrain to the map
    int16_t flags = 0;
    std::vector<std::array<int16_t, 2>> points; // x, y in map pixels
};

std::vector<uint8_t> TvxWriteOverlandRegions(const std::vector<TvxOverlandPolygonDesc>& polygons);

struct TvxOverlandPictureDesc {
    int32_t width = 0; // a multiple of 4
    int32_t height = 0;
    std::vector<std::array<uint8_t, 3>> palette; // red, green, blue; 1 to 256 colours
    std::vector<uint8_t> pixels;                 // width x height indices, top row first
};

// The picture as an uncompressed 8-bit bottom-up bitmap; empty when the
// description does not fit the format (width not a multiple of 4, more than
// 256 colours, pixels and size apart).
std::vector<uint8_t> TvxWriteOverlandPicture(const TvxOverlandPictureDesc& picture);
