// Writers of the room resources the game defines: the room record (type 2),
// the camera record of a view (type 3), the panorama picture (type 4) and the
// twinkle points of a view (type 13), as docs/formats/room-record.md,
// camera-record.md, panorama.md and twinkle-points.md give them.
#pragma once

#include "game/frame/KzVector.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

std::vector<uint8_t> TvxWriteRoomRecord(int32_t views, float compassAngle);

struct TvxCameraDesc {
    int32_t room = 0;
    int32_t camera = 0;
    int32_t graphics = 0;
    int32_t backgroundModel = 0; // 0: none
    // The pictures of the room's 2D objects over this view (at most 20).
    std::vector<int32_t> objectPictures;
    int32_t wave = 0;
    int32_t autoTint = 0;
    KzVector position;
    double depthScale = 1000.0;
    double nearDistance = 0.0;
    double farDistance = 100.0;
    std::array<std::array<uint8_t, 3>, 256> palette{}; // red, green, blue
};
std::vector<uint8_t> TvxWriteCameraRecord(const TvxCameraDesc& camera);

// A panorama of columns x rows palette indices, stored column by column
// (column c's rows from the top at c x rows).
struct TvxPanoramaDesc {
    int32_t columns = 0;
    int32_t rows = 0;
    double upper = 0.0;
    double lower = 0.0;
    uint32_t flags = 0; // 1 all round, 2 limited height
    int32_t originColumn = 0;
    std::vector<uint8_t> indices;
};
// False (with a reason) when the indices do not fill columns x rows.
bool TvxWritePanorama(const TvxPanoramaDesc& panorama, std::vector<uint8_t>& out, std::string& error);

// A twinkle point: a picture column (0 at the panorama's upper angle) and row.
struct TvxTwinklePoint {
    int32_t column = 0;
    int32_t row = 0;
};
// The twinkle points of a view: their count, then column and row of each.
std::vector<uint8_t> TvxWriteTwinkles(const std::vector<TvxTwinklePoint>& points);
