// A room's region map as a room load takes it, then the queries that walk
// what was loaded: entry points, region lookup, floor and ceiling heights,
// a path and a line of sight between the first two entry points.
#include "game/world/KzRegionManager.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KzRegionManager map;
    map.debugText = [](const char*) {};
    std::string error;
    if (!map.LoadBlock(data, size, error)) {
        return 0;
    }
    std::vector<KzLocation> places;
    for (int32_t entry = 0; entry < map.EntryCount() && places.size() < 4; ++entry) {
        KzLocation at;
        if (map.GetLocation(entry, at)) {
            places.push_back(at);
        }
    }
    for (const KzLocation& at : places) {
        const int32_t region = map.FindRegion(at.position);
        map.FloorHeight(region, at.position);
        map.RegionCeiling(region, at.position);
        map.GetFloorHeight(at.position);
    }
    if (places.size() >= 2) {
        std::vector<KzVector> path;
        map.FindPath(places[0].position, -1, places[1].position, -1, KzMoveRules{}, path);
        map.LineOfSight(places[0].position, -1, places[1].position);
    }
    return 0;
}
