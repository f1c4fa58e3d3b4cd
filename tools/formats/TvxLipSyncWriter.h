// The writer of lip-sync tracks (resource type 15, addressed by the line's
// speech name with the first letter 's'; layout in docs/formats/lip-sync.md).
#pragma once

#include <cstdint>
#include <vector>

// From a tick (1/60 s since the line began) on, the portrait shows a frame.
struct TvxMouthChange {
    int16_t tick = 0;
    int16_t frame = 0;
};

// The track's words: the unread word 0, a pair per change, then the end
// marker -1 (left off with endMarker false, for tests of a cut track).
std::vector<uint8_t> TvxWriteLipSync(const std::vector<TvxMouthChange>& changes, bool endMarker = true);
