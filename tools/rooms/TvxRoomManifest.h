// A room manifest: the text that describes the rooms of one scene module
// (docs/formats/room-manifest.md), read into plain records. Reading checks
// the words of every statement and what one statement names of another
// (geometry, surfaces, regions, views, rooms of the module); what needs the
// assembled geometry (an entry point outside every region, a trigger line on
// no edge) is checked where the rooms are built (TvxRoomBuilder).
#pragma once

#include "game/frame/KzVector.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Where a statement stands, for the messages that name it.
struct TvxManifestPlace {
    std::string file;
    int line = 0;
};
// "file:line".
std::string TvxPlaceText(const TvxManifestPlace& place);

// A surface of the room's pictures: its base colour, of which the palette
// holds 32 shades (surface s owns entries 32 s to 32 s + 31).
struct TvxManifestSurface {
    std::string name;
    std::array<uint8_t, 3> rgb{};
};

enum class TvxGeometryKind { Wall, Panel, Box, Patch };

// Named geometry the cameras see: a vertical wall from (x0, y0)
// to (x1, y1), a panel on a wall (from u0 to u1 along it, measured from its
// first point), an upright box, or a flat patch lying at height z.
struct TvxManifestGeometry {
    TvxGeometryKind kind = TvxGeometryKind::Wall;
    std::string name;
    TvxManifestPlace at;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0; // wall ends; box and patch corners
    double z0 = 0, z1 = 0;                 // bottom and top (box, wall, panel); a patch's height in z0
    double u0 = 0, u1 = 0;                 // a panel's extent along its wall
    int wall = -1;                         // a panel's wall (index into the room's geometry)
    int surface = -1;                      // -1: a panel takes its wall's
    double shade = 1.0;
    // Walls: where fmod(z, period) < band the shade is multiplied by factor.
    double stripePeriod = 0.0, stripeBand = 0.0, stripeFactor = 1.0;
};

// A numbered region of the region map: a convex polygon with its floor (level
// at floor0, or rising from floor0 to floor1 across the polygon along x or
// y), ceiling, flags and movement values.
struct TvxManifestRegion {
    int number = -1;
    TvxManifestPlace at;
    std::vector<std::array<double, 2>> points;
    double floor0 = 0.0, floor1 = 0.0;
    int slopeAxis = -1; // -1 level, 0 along x, 1 along y
    bool hasCeiling = false;
    double ceiling = 0.0;
    uint32_t flags = 0;
    double gravity = -1.0; // -1: the room's
    double friction = -1.0;
    int surface = -1; // -1: the room's floor surface (the first one)
    double shade = 1.0;
    // A cell of a grid: its column and row there, for the checker.
    int grid = -1, column = 0, row = 0;
};

// A grid of square cells that makes regions first + r x cols + c.
struct TvxManifestGrid {
    int first = 0, cols = 0, rows = 0;
    double cell = 0.0, x0 = 0.0, y0 = 0.0;
    double checker = 1.0; // the shade of the cells whose column + row is odd
    TvxManifestPlace at;
};

struct TvxManifestTrigger {
    int32_t kind = 0; // 1 object event, 2 camera view
    int32_t value = 0;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    TvxManifestPlace at;
};

// Two regions whose shared edge is a wall.
struct TvxManifestSeal {
    int a = 0, b = 0;
    TvxManifestPlace at;
};

// An entry point at (x, y), height above the floor there; or distance in
// front of a wall or panel (on the side of the regions), facing it unless a
// heading is given.
struct TvxManifestEntry {
    int number = 0;
    double x = 0, y = 0, height = 0;
    bool hasHeading = false;
    double heading = 0.0;
    int before = -1; // geometry index
    double distance = 0.0;
    TvxManifestPlace at;
};

struct TvxManifestGraphic {
    int index = 0;
    bool missing = false; // counted by the camera record, not written
    int on = -1;          // geometry index
    double insetAlong = 0.0, insetZ = 0.0;
    std::vector<int> shades; // one frame per shade, 0-31
    int delay = 120;
    TvxManifestPlace at;
};

// Twinkle points of a view: count points spread over named geometry,
// or one world point.
struct TvxManifestTwinkle {
    int on = -1; // geometry index; -1: the point
    int count = 1;
    KzVector point;
    TvxManifestPlace at;
};

struct TvxManifestView {
    int camera = 0;
    KzVector position;
    double facing = 0.0, range = 0.0;                                  // radians
    int columns = 0, rows = 0;                                         // 0: worked out
    double nearDistance = -1.0, farDistance = -1.0, depthScale = -1.0; // -1: worked out
    bool wave = false, tint = false, allRound = false;
    int backgroundModel = 0; // the view's 3D background model (0: none)
    std::vector<TvxManifestGraphic> graphics;
    std::vector<TvxManifestTwinkle> twinkles;
    bool twinkleResource = false; // a twinkle statement was given (none writes an empty one)
    TvxManifestPlace at;
};

struct TvxManifestSpot {
    int noun = 0;
    int on = -1;            // geometry index
    std::vector<int> views; // empty: every view that sees the geometry
    bool enabled = true;
    TvxManifestPlace at;
};

struct TvxManifestExit {
    int room = 0, view = 0, entry = 0;
    int noun = 0; // the hot spot that leads out (0: none named)
    TvxManifestPlace at;
};

struct TvxManifestRoom {
    int number = 0;
    TvxManifestPlace at;
    int uses = 0;      // the record, views and regions of that room
    int regionsOf = 0; // the regions of that room, with a record and views of its own
    double compass = 0.0;
    double gravity = 0.002, friction = 0.5;
    std::vector<TvxManifestSurface> surfaces;
    int sky = -1;
    int ground = -1;
    double groundShade = 1.0, groundHeight = 0.0;
    std::vector<TvxManifestGeometry> geometry;
    std::vector<TvxManifestGrid> grids;
    std::vector<TvxManifestRegion> regions; // by number once read
    std::vector<TvxManifestTrigger> triggers;
    std::vector<TvxManifestSeal> seals;
    std::vector<TvxManifestEntry> entries; // by number once read
    std::vector<TvxManifestView> views;    // by camera once read
    std::vector<TvxManifestSpot> spots;
    std::vector<TvxManifestExit> exits;

    // The geometry of that name, or -1.
    int FindGeometry(std::string_view name) const;
    int FindSurface(std::string_view name) const;
};

struct TvxMessageUse {
    int file = 0;
    std::vector<int> talkers; // whose lines are spoken
    TvxManifestPlace at;
};

enum class TvxPictureKind { Picture, Overlay, Object };

// A sprite picture of the module (resource type 6): cels of frames drawn as
// plain colours; an overlay is keyed, an object (2D object) is a room view's
// graphic, stored turned, placed at a point or over geometry of a view.
struct TvxManifestPicture {
    TvxPictureKind kind = TvxPictureKind::Picture;
    int number = 0;
    int format = 0;
    int x = 0, y = 0, width = 16, height = 16;
    int cels = 1, frames = 1, delay = 100, flags = 0;
    int room = 0, view = 0, on = -1; // an object over geometry of a room's view
    TvxManifestPlace at;
};

// A model (made of one box per part, stacked) with its animations: index i
// is animation base + i, of the given frames of rest poses.
struct TvxManifestModel {
    int number = 0;
    int base = 0;
    std::vector<int> parts;
    std::vector<std::array<int, 2>> animations; // index, frames
    TvxManifestPlace at;
};

// A sound by number: a short tone, or (music, ambience, loop) whole cycles
// that repeat without a click.
struct TvxManifestSound {
    int number = 0;
    int ms = 300;
    bool loop = false;
    TvxManifestPlace at;
};

struct TvxManifestMovie {
    int number = 0;
    TvxManifestPlace at;
};

struct TvxRoomManifest {
    std::string file;
    int module = 0;
    TvxManifestPlace at;
    std::vector<TvxManifestRoom> rooms;
    std::vector<TvxMessageUse> messages;
    std::vector<TvxManifestPicture> pictures;
    std::vector<TvxManifestModel> models;
    std::vector<TvxManifestSound> sounds;
    std::vector<TvxManifestMovie> movies;

    const TvxManifestRoom* FindRoom(int number) const;
};

// Reads a manifest; false with one "file:line: reason" entry per fault.
bool TvxParseRoomManifest(std::string_view text, const std::string& file, TvxRoomManifest& out,
                          std::vector<std::string>& errors);
