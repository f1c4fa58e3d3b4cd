/*
 * Parses the yard's built-in manifest, builds its room under the caller's number and hands the
 * finished resources over, or gives back the first error.
 */
#include "tools/regiongen/TvxSampleRoom.h"

#include "tools/rooms/TvxRoomBuilder.h"
#include "tools/rooms/TvxRoomManifest.h"

extern const char* const kTvxYardManifest;

bool TvxSampleRoomResources(std::vector<TvxResourceItem>& items, std::string& error, int32_t room,
                            bool withMap) {
    TvxRoomManifest manifest;
    std::vector<std::string> errors;
    std::vector<TvxRoomItem> built;
    if (TvxParseRoomManifest(kTvxYardManifest, "tools/regiongen/250-yard.txt", manifest, errors)) {
        const TvxManifestRoom* yard = manifest.FindRoom(kTvxSampleRoom);
        if (yard == nullptr) {
            errors.push_back("the yard's manifest describes no room 250");
        } else {
            TvxBuildRoom(manifest, *yard, room, withMap, built, errors);
        }
    }
    // Errors from parsing and building both end here; items is still untouched, since the room was
    // built into a list of its own.
    if (!errors.empty()) {
        error = errors.front();
        return false;
    }
    for (TvxRoomItem& r : built) {
        items.push_back(std::move(r.item));
    }
    return true;
}
