// The writer of region maps (resource type 10; layout in the region-map
// format page) from a plain description of vertices, regions and entry points.
#pragma once

#include "game/world/KzRegionManager.h"

#include <cstdint>
#include <vector>

struct TvxRegionEdgeDesc {
    int32_t vertex = 0; // start vertex; the edge runs to the next edge's vertex
    int32_t neighbour = -1;
    int32_t triggerKind = kKzTriggerNone;
    int32_t triggerValue = 0;
};

struct TvxRegionDesc {
    uint32_t flags = 0;
    double gravity = 0.002;
    double friction = 0.5;
    KzPlane floor{0.0, 0.0, 1.0, 0.0};
    KzPlane ceiling{0.0, 0.0, 1.0, -10.0};
    std::vector<TvxRegionEdgeDesc> edges; // anticlockwise
};

struct TvxRegionMapDesc {
    std::vector<KzVector> vertices; // x and y count
    std::vector<TvxRegionDesc> regions;
    std::vector<KzLocation> entries;
};

std::vector<uint8_t> TvxWriteRegionMap(const TvxRegionMapDesc& map);
