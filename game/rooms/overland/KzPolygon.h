// The integer polygons drawn over the overland map picture: barriers, terrain
// areas, entrances to places and the areas already known. A set is loaded from
// the overland region file (resource type 10, number 900; layout in
// docs/formats/overland-regions.md) and searched by point and by id.
#pragma once

#include "game/frame/KzByteReader.h"
#include "game/frame/KzByteWriter.h"

#include <cstdint>
#include <string>
#include <vector>

struct KzPolygonPoint {
    int16_t x = 0;
    int16_t y = 0;
};

class KzPolygon {
public:
    // Flag bits with a fixed meaning: bits 1-3 keep the polygon out of every
    // search by point; bit 3 also makes it an open line (no closing edge in
    // the crossing test).
    static constexpr int16_t kHiddenFlags = 0x000E;
    static constexpr int16_t kOpenLine = 0x0008;
    // What DistanceToBorder answers when no edge is near.
    static constexpr int16_t kFarAway = 30000;

    KzPolygon() = default;
    KzPolygon(int16_t id, int16_t terrain, int16_t flags, std::vector<KzPolygonPoint> points);

    // The polygon's id when (x, y) lies inside, else 0. A polygon of two
    // points or fewer contains nothing; the bounding box's right and bottom
    // edges lie outside.
    int16_t Contains(int x, int y) const;
    // The 1-based index of the first edge the segment from..to crosses (a
    // touch of an endpoint counts), 0 when none. On a crossing bounce gets
    // the unit vector of to - from with its component along the edge turned
    // round, or (0, 0) when the segment has no length.
    int SegmentCrossing(const int from[2], const int to[2], double bounce[2]) const;
    // The distance from (x, y) to the nearest edge, truncated; kFarAway for
    // a polygon without points.
    int16_t DistanceToBorder(int x, int y) const;

    int16_t Id() const { return id; }
    int16_t Terrain() const { return terrain; }
    int16_t Flags() const { return flags; }
    void SetFlags(int16_t value) { flags = value; }
    const std::vector<KzPolygonPoint>& Points() const { return points; }
    int PointCount() const { return static_cast<int>(points.size()); }
    // Bounding box: x0, y0 inclusive, x1, y1 exclusive.
    int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;

private:
    int16_t id = 0;
    int16_t terrain = 0;
    int16_t flags = 0;
    std::vector<KzPolygonPoint> points;
};

class KzPolygonSet {
public:
    // The overland region file's resource number.
    static constexpr int32_t kResourceNumber = 900;

    // Appends the polygons of resource (10, 900); the name is not used. Does
    // nothing when the resource is missing; a damaged one throws Kz::Fatal
    // "Damaged overland region file" with the reason and leaves the set as
    // it was. Always false: callers ignore it.
    bool Load(const char* name);
    // Appends the polygons of a region file block; false with the reason and
    // nothing appended when a count does not fit the block.
    bool LoadBlock(const uint8_t* data, size_t size, std::string& error);

    // The first polygon in list order whose flag word, under the mask
    // select | 0x000E, equals select & want & 0xFFF1 and which contains the
    // point; null when none. FindNext goes on after the last match.
    KzPolygon* FindFirst(int x, int y, int select, int want);
    KzPolygon* FindNext();
    // The first polygon with that id, or null.
    KzPolygon* Find(int id);

    std::vector<KzPolygon>& Polygons() { return polygons; }
    const std::vector<KzPolygon>& Polygons() const { return polygons; }
    void Clear();

    // The saved flag words: an int16 count, then each polygon's flag word.
    size_t SaveSize() const { return 2 + 2 * polygons.size(); }
    void Save(KzByteWriter& out) const;
    // False, with nothing changed, when the count differs from the set's or
    // the block is short.
    bool Restore(KzByteReader& in);

private:
    KzPolygon* Search(size_t from);

    std::vector<KzPolygon> polygons;
    // The last search by point.
    int searchMask = 0;
    int searchWant = 0;
    int searchX = 0;
    int searchY = 0;
    size_t searchNext = 0;
};
