// The geometry of one room as its cameras see it: the walls with their
// panels, the boxes and patches, the floors of the regions, the ground
// outside them and the sky. Every view's panorama and depth map are cast
// from it ray by ray, so the depth under a picture point is the distance to
// the same floor the region map gives there.
#pragma once

#include "game/frame/KzVector.h"
#include "game/world/KzRegionManager.h"
#include "tools/rooms/TvxRoomManifest.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The pictures' focal constant: half a picture's rows span a tangent of 1/k.
double TvxFocalConstant();

// What a ray meets first.
struct TvxRayHit {
    double distance = 1e30; // horizontal distance from the camera
    int surface = -1;       // -1: nothing (the sky)
    double shade = 1.0;
    int geometry = -1; // the named geometry met, or -1 (floor, ground, sky)
};

// One camera view's panorama: its size, its angles and the way world points
// land in it.
class TvxViewGeometry {
public:
    // The size and distances are worked out where the view leaves them out:
    // rows 208, columns for square pixels over the range.
    explicit TvxViewGeometry(const TvxManifestView& view);

    int32_t Columns() const { return columns; }
    int32_t Rows() const { return rows; }
    double Upper() const { return upper; }
    double Lower() const { return lower; }
    const KzVector& Position() const { return position; }
    // The angle and the rising tangent of the ray through a picture pixel's
    // centre.
    double ColumnAngle(int32_t column) const;
    double RowTangent(int32_t row) const;
    // The picture column and row (fractions) of a world point; false when it
    // lies behind or beside the camera (beyond half a turn from its facing).
    bool Project(const KzVector& point, double& column, double& row) const;
    // The point of a hot spot or a graphic's corner as the game reads them:
    // x = columns - column - 1, y = row.
    bool SpotPoint(const KzVector& point, double& x, double& y) const;
    // The stored column (0 at the upper angle) and row of the pixel that
    // shows a world point; false outside the picture.
    bool Pixel(const KzVector& point, int32_t& column, int32_t& row) const;
    // Whether a point lies ahead of the camera, at most margin radians beyond
    // the edges of its range.
    bool Sees(const KzVector& point, double margin) const;

private:
    KzVector position;
    double facing;
    double range;
    int32_t columns;
    int32_t rows;
    double upper;
    double lower;
};

class TvxRoomScene {
public:
    // room: the room's own description; regions: the room whose regions it
    // stands on (itself, or the room it takes them from).
    TvxRoomScene(const TvxManifestRoom& room, const TvxManifestRoom& regions);

    TvxRayHit Cast(const KzVector& eye, double angle, double tangent) const;
    // The 256 colours of the room's palette: 32 shades of each surface.
    std::array<std::array<uint8_t, 3>, 256> Palette() const;
    // The surface of the colour of a hit, as a palette index.
    static uint8_t Colour(const TvxRayHit& hit, int sky);

    // The corners of named geometry that outline it: four for a wall, panel
    // or patch (bottom and top along it, in order round the face), eight for
    // a box.
    std::vector<KzVector> Corners(int geometry) const;
    // A point of a wall or panel at along (from its wall's first point) and
    // height z.
    KzVector WallPoint(int geometry, double along, double z) const;
    // The region that holds (x, y) with its floor highest at or below z +
    // 0.5, else the one with the lowest floor there; -1 when none holds it.
    int RegionAt(double x, double y, double z) const;
    double FloorAt(int region, double x, double y) const;
    KzPlane FloorPlane(int region) const;
    // Whether a point lies on the named geometry, within tolerance.
    bool OnGeometry(int geometry, const KzVector& point, double tolerance) const;

private:
    struct Floor {
        KzPlane plane;
        std::vector<std::array<double, 2>> points;
        double minX, minY, maxX, maxY;
        int grid;        // >= 0: a grid cell on its grid's plane
        int column, row; // in its grid
        int surface;
        double shade;
    };
    struct Grid {
        TvxManifestGrid layout;
        KzPlane plane;
        std::vector<int> cells; // region per cell, -1 where a cell left the grid's floor
    };
    void ConsiderGeometry(const KzVector& eye, double dx, double dy, double t, TvxRayHit& hit) const;
    void ConsiderFloors(const KzVector& eye, double dx, double dy, double t, TvxRayHit& hit) const;
    bool Covered(double x, double y) const; // a region's floor lies over (x, y)
    static bool Inside(const Floor& f, double x, double y);

    const TvxManifestRoom& room;
    std::vector<Floor> floors;
    std::vector<Grid> grids;
};
