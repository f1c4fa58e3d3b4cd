// The panorama of a camera view: a pre-rendered cylindrical picture of the
// room around the camera, stored turned by a quarter (one picture column is
// one contiguous run of rows), with its depth map of the same size. The
// panorama view projects the visible part of the cylinder onto the flat play
// area: every screen column looks along its own angle from the view's centre
// (the column mapping), and its rows are the picture column's rows scaled by
// the cosine of that angle, so that models drawn with a pinhole camera of the
// same focal length line up with the background.
#pragma once

#include "game/frame/KzRect.h"

#include <cstdint>
#include <string>
#include <vector>

class KzSurface;

// A decoded panorama picture (resource type 4, docs/formats/panorama.md) and
// its depth map (type 5).
struct KzPanoramaPicture {
    static constexpr int32_t kMostColumns = 8192;
    static constexpr int32_t kMostRows = 2048;
    static constexpr uint32_t kWraps = 1;         // the picture goes all round
    static constexpr uint32_t kLimitedHeight = 2; // zoom stays within 1.03-1.2

    int32_t columns = 0;
    int32_t rows = 0;
    double upper = 0.0; // angle of column 0's edge, radians
    double lower = 0.0; // angle of the far edge of the last column
    uint32_t flags = 0;
    int32_t originColumn = 0; // picture column of background graphics' x = 0
    // Column c's rows start at c x rows, in the display's pixel format.
    std::vector<uint16_t> background;
    std::vector<uint16_t> working; // the background with the graphics drawn in
    std::vector<uint16_t> depth;   // 16-bit depth samples, the same layout

    bool Wraps() const { return (flags & kWraps) != 0; }
    bool LimitedHeight() const { return (flags & kLimitedHeight) != 0; }
    // Picture columns per radian.
    double ColumnsPerRadian() const { return columns / (upper - lower); }
};

// Decodes a panorama resource through a palette of 256 16-bit colours into
// picture (background and working picture). False with the reason when the
// bytes do not fit the format; picture is then left as it was.
bool KzDecodePanorama(const uint8_t* data, size_t size, const uint16_t* palette, KzPanoramaPicture& picture,
                      std::string& error);
// Decodes a depth-map resource (column-coded runs) into picture.depth; the
// map must cover exactly the picture's columns x rows. False with the reason.
bool KzDecodePanoramaDepth(const uint8_t* data, size_t size, KzPanoramaPicture& picture, std::string& error);

class KzPanoramaView {
public:
    // Focal: the horizontal projection scale at zoom 1 (screen half-width
    // units per unit of tangent).
    KzPanoramaView(KzPanoramaPicture* picture, KzSurface* frame, const KzRect& area, double focal);

    void SetRect(const KzRect& area);
    void SetFocalLength(double focal);
    // The picture column at the screen's centre (16.16) and a vertical shift
    // in picture rows (16.16).
    void SetPan(int32_t column, int32_t tilt);
    void SetZoom(double zoom);
    // A ripple of amplitude picture rows, cycles across the screen, moving at
    // speed cycles per second.
    void SetWave(double amplitude, double cycles, double speed);
    // 0 plain, 1 with the wave, 2 and 3 smooth (rows blended) in 5-5-5, 4 and
    // 5 smooth in 5-6-5, the odd ones with the wave. Others are ignored.
    void SetDrawMode(int32_t mode);
    // Advances the wave by ms of frame time.
    void Advance(int32_t ms);
    // Draws the play area (the frame surface must be locked); with spans,
    // only the rows from top[x] to bottom[x] - 1 of each screen column x of
    // the play area (none where top is not above bottom).
    void Draw(const int32_t* top = nullptr, const int32_t* bottom = nullptr);
    // The picture part that the play area shows this frame: columns as left
    // and right (right may pass the width for a wrapping picture), rows as
    // top and bottom.
    KzRect VisibleImageRect() const;

    // The column mapping of the current pan, zoom and rectangle: for a screen
    // column of the play area, the picture column it shows and the cosine of
    // its angle from the centre (planar depth = distance x cosine).
    int32_t PictureColumn(int32_t screenColumn) const;
    double ColumnCosine(int32_t screenColumn) const;
    // The picture row shown at a screen row of a screen column (before
    // clamping), and the wave's row offset of that column.
    double PictureRow(int32_t screenColumn, int32_t screenRow) const;
    // The same as the picture row of screen row 0 and the rows per screen
    // row, for walking a column.
    void RowMapping(int32_t screenColumn, double& row0, double& step) const;
    double WaveOffset(int32_t screenColumn) const;
    // The picture point (x the column, y the row) that a screen point of the
    // play area shows; x -1 outside the play area's columns.
    KzPoint ScreenToImage(const KzPoint& screen) const {
        return KzPoint{PictureColumn(screen.x), static_cast<int32_t>(PictureRow(screen.x, screen.y))};
    }

    double Focal() const { return focal; }
    double Zoom() const { return zoom; }
    int32_t Pan() const { return pan; }
    int32_t Tilt() const { return tilt; }
    int32_t DrawMode() const { return mode; }
    const KzRect& Rect() const { return area; }
    KzPanoramaPicture* Picture() const { return picture; }
    KzSurface* Target() const { return frame; }
    void SetTarget(KzSurface* surface) { frame = surface; }

private:
    void Map();

    KzPanoramaPicture* picture;
    KzSurface* frame;
    KzRect area;
    double focal;
    double zoom = 1.0;
    int32_t pan = 0;
    int32_t tilt = 0;
    int32_t mode = 0;
    double waveAmplitude = 0.0;
    double waveCycles = 0.0;
    double waveSpeed = 0.0;
    double wavePhase = 0.0;
    bool mapped = false;
    // Per screen column: picture column, cosine, row of screen row 0 and the
    // step per screen row (both in picture rows).
    std::vector<int32_t> mapColumn;
    std::vector<double> mapCosine;
    std::vector<double> mapRow0;
    std::vector<double> mapStep;
};
