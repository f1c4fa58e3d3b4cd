// The region map of a room (resource type 10) assembled from its numbered
// regions: corners that regions share become one vertex; an edge that runs
// along an edge of another region, also where a corner of one lies part way
// along the other's edge, leads into that region unless the two are sealed;
// the triggers mark the edges on their lines; the entry points find the
// region they stand in and the floor they stand on.
#pragma once

#include "tools/formats/TvxRegionWriter.h"
#include "tools/rooms/TvxRoomManifest.h"
#include "tools/rooms/TvxRoomScene.h"

#include <string>
#include <vector>

// False, with one "file:line: reason" per fault, when a region is not a
// convex polygon with an area, two regions overlap along an edge, a seal
// names regions that share no edge, a trigger line runs along no edge or
// gives an edge a second trigger, an entry point lies outside every region
// or the entry numbers have a gap, or a ceiling lies below its floor.
bool TvxAssembleRegions(const TvxManifestRoom& room, const TvxRoomScene& scene, TvxRegionMapDesc& out,
                        std::vector<std::string>& errors);

// The position and heading of an entry point of the room (the one standing
// before geometry placed out in front of it); false with the reason when it
// has no place.
bool TvxPlaceEntry(const TvxManifestRoom& room, const TvxRoomScene& scene, const TvxManifestEntry& entry,
                   KzLocation& out, std::string& error);
