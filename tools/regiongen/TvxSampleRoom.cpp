#include "tools/regiongen/TvxSampleRoom.h"

#include "game/frame/KzMath.h"
#include "game/frame/KzResourceNames.h"
#include "tools/formats/TvxPictureWriter.h"
#include "tools/formats/TvxRoomWriter.h"
#include "tools/regiongen/TvxTestRooms.h"

#include <algorithm>
#include <cmath>

namespace {

// The pictures' focal constant: half a picture's rows span a tangent of 1/k.
const double kFocalK = 4.0 / (3.0 * std::sin(KzMath::pi / 8.0));
constexpr double kWidth = kTvxSampleRoomCols * kTvxSampleRoomCell;
constexpr double kDepth = kTvxSampleRoomRows * kTvxSampleRoomCell;

enum iSurface : int { kFloor, kBlocked, kWall, kDoor, kWindow, kSky, kGrass, kSurfaces };
// Base colours of the surfaces; each has 32 shades in the palette.
constexpr uint8_t kColours[kSurfaces][3] = {{176, 132, 84}, {120, 40, 32},   {150, 160, 176}, {96, 60, 30},
                                            {80, 150, 220}, {110, 170, 230}, {70, 130, 60}};

struct iCamera {
    int32_t camera;
    KzVector position;
    double centre; // the heading the panorama is centred on
    double range;  // the angle it spans
    int32_t columns;
    int32_t rows;
    int32_t wave;
    double nearDistance;
    double farDistance;
};
constexpr double kDepthScale = 150.0;
const iCamera kCameras[] = {
    {0, {16.0, -70.0, 15.0}, KzMath::halfPi, 1.6, 1152, 416, 0, 70.0, 95.0},
    {1, {-56.0, 10.0, 13.0}, 0.0, 1.4, 1024, 416, 1, 58.0, 90.0},
};

struct iHit {
    double distance = 1e30; // horizontal distance from the camera
    int surface = kSky;
    double shade = 1.0;
};

// The first surface a ray from the camera meets: the yard's floor (cells in
// a checker, the blocked cell dark red), the back and side walls with a door
// and a window in the back wall, grass outside, the sky above.
iHit iCast(const KzVector& eye, double angle, double t) {
    const double dx = std::cos(angle);
    const double dy = std::sin(angle);
    iHit hit;
    auto consider = [&](double s, int surface, double shade) {
        if (s > 0.0 && s < hit.distance) {
            hit = iHit{s, surface, shade};
        }
    };
    // Walls: y = kDepth (back), x = 0 and x = kWidth (sides).
    const auto wall = [&](double s, double along, double lo, double hi, bool back) {
        const double z = eye.z + t * s;
        if (s <= 0.0 || z < 0.0 || z > kTvxSampleWallHeight || along < lo || along > hi) {
            return;
        }
        int surface = kWall;
        if (back && along > 4.0 && along < 10.0 && z < 8.0) {
            surface = kDoor;
        } else if (back && along > 20.0 && along < 26.0 && z > 4.0 && z < 8.0) {
            surface = kWindow;
        }
        const double stripe = std::fmod(z, 2.0) < 0.2 ? 0.75 : 1.0;
        consider(s, surface, (back ? 1.0 : 0.8) * stripe);
    };
    if (dy != 0.0) {
        const double s = (kDepth - eye.y) / dy;
        wall(s, eye.x + dx * s, 0.0, kWidth, true);
    }
    if (dx != 0.0) {
        const double s0 = (0.0 - eye.x) / dx;
        wall(s0, eye.y + dy * s0, 0.0, kDepth, false);
        const double s1 = (kWidth - eye.x) / dx;
        wall(s1, eye.y + dy * s1, 0.0, kDepth, false);
    }
    if (t < 0.0) {
        const double s = -eye.z / t;
        const double x = eye.x + dx * s;
        const double y = eye.y + dy * s;
        if (x >= 0.0 && x <= kWidth && y >= 0.0 && y <= kDepth) {
            const int col = std::min(static_cast<int>(x / kTvxSampleRoomCell), kTvxSampleRoomCols - 1);
            const int row = std::min(static_cast<int>(y / kTvxSampleRoomCell), kTvxSampleRoomRows - 1);
            const bool blocked = col == 4 && row == 2;
            consider(s, blocked ? kBlocked : kFloor, (col + row) % 2 == 0 ? 1.0 : 0.8);
        } else {
            consider(s, kGrass, 0.9);
        }
    }
    if (hit.surface == kSky) {
        hit.shade = std::clamp(0.7 + t, 0.5, 1.0);
    }
    return hit;
}

std::array<std::array<uint8_t, 3>, 256> iPalette() {
    std::array<std::array<uint8_t, 3>, 256> palette{};
    for (int s = 0; s < kSurfaces; ++s) {
        for (int k = 0; k < kTvxShades; ++k) {
            const double level = (k + 1) / static_cast<double>(kTvxShades);
            for (int c = 0; c < 3; ++c) {
                palette[static_cast<size_t>(s * kTvxShades + k)][c] =
                    static_cast<uint8_t>(std::lround(kColours[s][c] * level));
            }
        }
    }
    return palette;
}

// The column and row of a world point in a camera's panorama.
void iProject(const iCamera& cam, double upper, const KzVector& p, double& column, double& row) {
    const KzVector v = p.Subtract(cam.position);
    const double angle = std::atan2(v.y, v.x);
    column = (upper - angle) * cam.columns / cam.range - 1.0;
    const double flat = std::sqrt(v.x * v.x + v.y * v.y);
    row = cam.rows / 2.0 - cam.rows / 2.0 * kFocalK * v.z / flat;
}

// A hot spot over a rectangle of the back wall (x from lo to hi, z from
// bottom to top), given as the game reads them: x = columns - column - 1,
// y = row.
TvxHotSpotDesc iWallSpot(const iCamera& cam, double upper, int32_t key, double lo, double hi, double bottom,
                         double top) {
    TvxHotSpotDesc spot;
    spot.key = static_cast<int16_t>(key);
    const double corners[4][2] = {{lo, bottom}, {hi, bottom}, {hi, top}, {lo, top}};
    for (const auto& c : corners) {
        double column = 0.0;
        double row = 0.0;
        iProject(cam, upper, KzVector(c[0], kDepth, c[1]), column, row);
        spot.points.push_back({static_cast<int16_t>(std::lround(cam.columns - column - 1)),
                               static_cast<int16_t>(std::lround(row))});
    }
    return spot;
}

// A background graphic over a rectangle of the back wall (x from lo to hi, z
// from bottom to top): one cel whose frames light the surface's colour in
// turn from one shade to the next, looping.
bool iWallGraphic(const iCamera& cam, double upper, const std::array<std::array<uint8_t, 3>, 256>& palette,
                  double lo, double hi, double bottom, double top, int surface,
                  const std::vector<int>& shades, std::vector<uint8_t>& out, std::string& error) {
    double left = 1e9, right = -1e9, high = 1e9, low = -1e9;
    for (const double along : {lo, hi}) {
        for (const double z : {bottom, top}) {
            double column = 0.0;
            double row = 0.0;
            iProject(cam, upper, KzVector(along, kDepth, z), column, row);
            const double x = cam.columns - column - 1;
            left = std::min(left, x), right = std::max(right, x);
            high = std::min(high, row), low = std::max(low, row);
        }
    }
    TvxPictureDesc picture;
    for (size_t i = 0; i < palette.size(); ++i) {
        const auto& c = palette[i];
        picture.palette[i] = static_cast<uint16_t>(((c[0] >> 3) << 10) | ((c[1] >> 3) << 5) | (c[2] >> 3));
    }
    TvxCelDesc cel;
    cel.x = static_cast<int32_t>(std::lround(left));
    cel.y = static_cast<int32_t>(std::lround(high));
    cel.width = (static_cast<int32_t>(std::lround(right - left)) + 3) & ~3;
    cel.height = (static_cast<int32_t>(std::lround(low - high)) + 3) & ~3;
    cel.delay = 120;
    cel.flags = 0x02;
    for (const int shade : shades) {
        std::vector<uint8_t> frame(static_cast<size_t>(cel.width) * cel.height);
        for (int32_t y = 0; y < cel.height; ++y) {
            for (int32_t x = 0; x < cel.width; ++x) {
                // A frame of the darker shade round the lit middle.
                const bool rim = x < 2 || y < 2 || x >= cel.width - 2 || y >= cel.height - 2;
                frame[static_cast<size_t>(y) * cel.width + x] =
                    static_cast<uint8_t>(surface * kTvxShades + (rim ? shade / 2 : shade));
            }
        }
        cel.frames.push_back(std::move(frame));
    }
    picture.cels.push_back(std::move(cel));
    return TvxWriteTurnedPicture(picture, out, error);
}

} // namespace

TvxRegionMapDesc TvxSampleRoomMap() {
    const int cols = kTvxSampleRoomCols;
    TvxRegionMapDesc map = TvxGridRoom(cols, kTvxSampleRoomRows, kTvxSampleRoomCell);
    map.regions[static_cast<size_t>(2 * cols + 4)].flags = kKzRegionBlock;
    map.regions[static_cast<size_t>(1 * cols + 4)].flags = kKzRegionSoftBlock;
    for (int row = 0; row < kTvxSampleRoomRows; ++row) {
        TvxSetTrigger(map, cols, 5, row, kTvxEast, kKzTriggerObject, 7);
        TvxSetTrigger(map, cols, 0, row, kTvxEast, kKzTriggerView, 1);
    }
    TvxAddCellEntry(map, kTvxSampleRoomCell, 1, 2, 0.0);
    TvxAddCellEntry(map, kTvxSampleRoomCell, 6, 3, KzMath::halfPi);
    TvxAddCellEntry(map, kTvxSampleRoomCell, 3, 4, -KzMath::halfPi);
    return map;
}

bool TvxSampleRoomResources(std::vector<TvxResourceItem>& items, std::string& error, int32_t room,
                            bool withMap) {
    const auto palette = iPalette();
    items.push_back(TvxResourceItem{kKzResRoom, room, "", TvxWriteRoomRecord(2, 0.0f)});
    if (withMap) {
        items.push_back(TvxResourceItem{kKzResRegionMap, room, "", TvxWriteRegionMap(TvxSampleRoomMap())});
    }
    for (const iCamera& cam : kCameras) {
        const int32_t view = room * 10 + cam.camera;
        TvxCameraDesc desc;
        desc.room = room;
        desc.camera = cam.camera;
        desc.wave = cam.wave;
        desc.position = cam.position;
        desc.depthScale = kDepthScale;
        desc.nearDistance = cam.nearDistance;
        desc.farDistance = cam.farDistance;
        desc.palette = palette;
        // The first view shows the window and the door lit in turn; its
        // third graphic is missing.
        desc.graphics = cam.camera == 0 ? 3 : 0;
        items.push_back(TvxResourceItem{kKzResCamera, view, "", TvxWriteCameraRecord(desc)});

        TvxPanoramaDesc pano;
        pano.columns = cam.columns;
        pano.rows = cam.rows;
        pano.upper = cam.centre + cam.range / 2.0;
        pano.lower = cam.centre - cam.range / 2.0;
        pano.indices.resize(static_cast<size_t>(cam.columns) * cam.rows);
        // Depth bytes row by row, as the depth writer takes them.
        std::vector<uint8_t> depth(pano.indices.size());
        for (int32_t c = 0; c < cam.columns; ++c) {
            const double angle = pano.upper - (c + 0.5) * cam.range / cam.columns;
            for (int32_t r = 0; r < cam.rows; ++r) {
                const double t = (cam.rows / 2.0 - (r + 0.5)) / (cam.rows / 2.0 * kFocalK);
                const iHit hit = iCast(cam.position, angle, t);
                const int shade =
                    std::clamp(static_cast<int>(hit.shade * (kTvxShades - 1)), 0, kTvxShades - 1);
                pano.indices[static_cast<size_t>(c) * cam.rows + r] =
                    static_cast<uint8_t>(hit.surface * kTvxShades + shade);
                const double d = std::min(hit.distance, kDepthScale);
                depth[static_cast<size_t>(r) * cam.columns + c] =
                    static_cast<uint8_t>(std::lround(d / kDepthScale * 255.0));
            }
        }
        TvxResourceItem picture{kKzResPicture, view, "", {}};
        if (!TvxWritePanorama(pano, picture.bytes, error)) {
            return false;
        }
        items.push_back(std::move(picture));
        items.push_back(
            TvxResourceItem{kKzResDepthMap, view, "", TvxWriteDepthColumns(depth, cam.columns, cam.rows)});
        std::vector<TvxHotSpotDesc> spots;
        if (cam.camera == 0) {
            spots.push_back(iWallSpot(cam, pano.upper, kTvxSampleDoorKey, 4.0, 10.0, 0.0, 8.0));
            spots.push_back(iWallSpot(cam, pano.upper, kTvxSampleWindowKey, 20.0, 26.0, 4.0, 8.0));
        }
        items.push_back(TvxResourceItem{kKzResHotSpots, view, "", TvxWriteHotSpots(spots)});
        if (cam.camera == 0) {
            TvxResourceItem window{kKzResSprite, view * 100, "", {}};
            TvxResourceItem door{kKzResSprite, view * 100 + 1, "", {}};
            if (!iWallGraphic(cam, pano.upper, palette, 20.0, 26.0, 4.0, 8.0, kWindow, {31, 24, 16, 24},
                              window.bytes, error) ||
                !iWallGraphic(cam, pano.upper, palette, 5.0, 9.0, 0.5, 7.5, kDoor, {31, 20}, door.bytes,
                              error)) {
                return false;
            }
            items.push_back(std::move(window));
            items.push_back(std::move(door));
        }
    }
    return true;
}
