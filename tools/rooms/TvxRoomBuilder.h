// The resources a room manifest describes: for every room with a record of
// its own the room record (type 2), and per view the camera record (3), the
// panorama (4) and depth map (5) cast from the room's geometry, the hot spots
// (8), the background graphics (6, view x 100 + k) and the twinkle points
// (13); the region map (10) of every room with regions of its own; and the
// module's pictures, overlays and 2D objects (6), models and animations (0,
// 1, through the model description form), sounds (16) and, for the spoken
// lines of its message files, a silent speech sound (14) and a lip-sync
// track (15) each.
#pragma once

#include "tools/formats/TvxPackageWriter.h"
#include "tools/rooms/TvxRoomManifest.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A resource and the statement that asks for it. Requests (sounds, models
// and their animations) may be made by several manifests; they are one
// resource when they agree.
struct TvxRoomItem {
    TvxResourceItem item;
    TvxManifestPlace at;
    bool request = false;
};

// The compiled message files by number, for the spoken lines.
using TvxMessageFiles = std::map<int, std::vector<uint8_t>>;

// The room's record, views and (with withMap) region map, numbered for the
// room `number` (its own number, or another for a copy of it). False with one
// "file:line: reason" per fault.
bool TvxBuildRoom(const TvxRoomManifest& manifest, const TvxManifestRoom& room, int32_t number, bool withMap,
                  std::vector<TvxRoomItem>& out, std::vector<std::string>& errors);

// Every resource of the manifest. messages may be null: then no speech is
// made and the message files are not looked up.
bool TvxBuildManifest(const TvxRoomManifest& manifest, const TvxMessageFiles* messages,
                      std::vector<TvxRoomItem>& out, std::vector<std::string>& errors);
