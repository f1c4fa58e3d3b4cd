#include "tools/picc/TvxSampleOverland.h"

#include "game/frame/KzResourceNames.h"
#include "tools/formats/TvxPictureWriter.h"
#include "tools/picc/TvxCanvas.h"

#include <algorithm>

namespace {

// Flag bits of the region file: solid places, hidden from point searches,
// terrain (land) and water.
constexpr int16_t kSolid = 0x0001;
constexpr int16_t kHidden = 0x0002;
constexpr int16_t kLandFlag = 0x0010;
constexpr int16_t kWaterFlag = 0x0020;

TvxOverlandPolygonDesc iBox(int16_t id, int16_t terrain, int16_t flags, int16_t x0, int16_t y0, int16_t x1,
                            int16_t y1) {
    return TvxOverlandPolygonDesc{id, terrain, flags, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}};
}

// The places' regions west to east along the south of the land, with the
// two the tests walk to near the middle.
constexpr int16_t kPlaceRegions[] = {89, 83, 74, 88, 39, 81, 80, 79, 78, 82, 23, 91, 87, 84, 85, 92, 86, 40};

// Palette indices of the picture.
enum : uint8_t { kSea, kForest, kPlains, kLake, kMountain, kPlace, kRoad, kColours };
constexpr std::array<uint8_t, 3> kRgb[kColours] = {
    {16, 32, 96},    {24, 96, 40},  {150, 170, 70},  {40, 90, 200},
    {128, 120, 112}, {160, 96, 48}, {200, 180, 130},
};

} // namespace

std::vector<TvxOverlandPolygonDesc> TvxSampleOverlandRegions() {
    std::vector<TvxOverlandPolygonDesc> r;
    // Places first: a search by point finds them before the land around.
    r.push_back(iBox(90, 0, kSolid, 400, 400, 440, 440));
    r.push_back(iBox(76, 0, kSolid, 600, 200, 640, 240));
    int16_t x = 60;
    for (const int16_t id : kPlaceRegions) {
        r.push_back(iBox(id, 0, kSolid, x, 840, static_cast<int16_t>(x + 32), 872));
        x = static_cast<int16_t>(x + 64);
    }
    r.push_back(iBox(54, 0, kSolid | kHidden, 1100, 300, 1140, 340));
    r.push_back(iBox(77, 0, kSolid | kHidden, 1100, 400, 1140, 440));
    r.push_back(iBox(57, 0, kHidden, 700, 500, 720, 520));
    // The mountains, which the mount does not cross.
    r.push_back(iBox(67, 0, kSolid, 850, 600, 950, 700));
    // Terrain: forest, plains and the lake.
    r.push_back(iBox(2, '*', kLandFlag, 20, 20, 640, 940));
    r.push_back(iBox(8, '.', kLandFlag, 640, 20, 1000, 940));
    r.push_back(iBox(13, '~', kWaterFlag, 1000, 20, 1260, 940));
    // The stage barriers and the areas the map shows lit.
    r.push_back(iBox(68, 0, kHidden, 100, 100, 700, 900));
    r.push_back(iBox(69, 0, kHidden, 60, 60, 1220, 910));
    r.push_back(iBox(70, 0, kHidden, 40, 40, 1240, 920));
    r.push_back(iBox(59, 0, kHidden, 30, 30, 1250, 930));
    r.push_back(iBox(61, 0, kHidden, 300, 680, 380, 760));
    r.push_back(iBox(62, 0, kHidden, 500, 300, 520, 400));
    r.push_back(iBox(35, 0, kHidden, 20, 20, 500, 500));
    for (const int16_t id : {20, 21, 22, 28}) {
        r.push_back(iBox(id, 0, kHidden, 20, 20, 1260, 940));
    }
    // The whole land.
    r.push_back(iBox(56, 0, 0, 20, 20, 1260, 940));
    return r;
}

TvxOverlandPictureDesc TvxSampleOverlandPicture() {
    TvxOverlandPictureDesc picture;
    picture.width = kTvxOverlandWidth;
    picture.height = kTvxOverlandHeight;
    picture.palette.assign(std::begin(kRgb), std::end(kRgb));
    picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height, kSea);
    const auto fill = [&](int x0, int y0, int x1, int y1, uint8_t c) {
        for (int y = std::max(y0, 0); y < std::min(y1, picture.height); ++y) {
            std::fill_n(&picture.pixels[static_cast<size_t>(y) * picture.width + x0],
                        std::min(x1, picture.width) - x0, c);
        }
    };
    fill(20, 20, 640, 940, kForest);
    fill(640, 20, 1000, 940, kPlains);
    fill(1000, 20, 1260, 940, kLake);
    fill(850, 600, 950, 700, kMountain);
    // A road across the land, every place on it.
    fill(20, 476, 1000, 484, kRoad);
    for (const TvxOverlandPolygonDesc& p : TvxSampleOverlandRegions()) {
        if ((p.flags & kSolid) != 0 && (p.flags & kHidden) == 0 && p.id != 67) {
            fill(p.points[0][0], p.points[0][1], p.points[2][0], p.points[2][1], kPlace);
        }
    }
    return picture;
}

bool TvxSampleOverlandResources(std::vector<TvxResourceItem>& items, std::string& error) {
    items.push_back(
        TvxResourceItem{kKzResRegionMap, 900, "", TvxWriteOverlandRegions(TvxSampleOverlandRegions())});
    std::vector<uint8_t> picture = TvxWriteOverlandPicture(TvxSampleOverlandPicture());
    if (picture.empty()) {
        error = "the sample overland picture does not fit its format";
        return false;
    }
    items.push_back(TvxResourceItem{kKzResPicture, 9000, "", std::move(picture)});
    // One hot spot: the lake, which the map names when looked at.
    items.push_back(
        TvxResourceItem{kKzResHotSpots, 9000, "",
                        TvxWriteHotSpots({{5, 1, {{1000, 20}, {1260, 20}, {1260, 940}, {1000, 940}}}})});
    // A place's marker: a flag on a pole, grey while unknown, red once known.
    for (int32_t n = 900000; n <= 900017; ++n) {
        std::vector<TvxCanvas> cels;
        for (const uint32_t colour : {0x808080u, 0xD02020u}) {
            TvxCanvas c(16, 20);
            c.Fill(2, 0, 4, 20, 0x402010);
            c.Fill(4, 1, 14, 8, colour);
            cels.push_back(std::move(c));
        }
        std::vector<TvxCelImages> images;
        for (TvxCanvas& c : cels) {
            images.push_back(TvxCel(0, 0, {std::move(c)}));
        }
        if (!TvxAddPicture(items, n, 4, images, error)) {
            return false;
        }
    }
    return true;
}
