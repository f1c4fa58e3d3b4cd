/*
 * Turns mouth changes into 16-bit words in the order given; two changes with the end marker make
 * 12 bytes.
 */
#include "tools/formats/TvxLipSyncWriter.h"

#include "tools/formats/TvxByteWriter.h"

std::vector<uint8_t> TvxWriteLipSync(const std::vector<TvxMouthChange>& changes, bool endMarker) {
    TvxByteWriter w;
    w.I16(0);
    for (const TvxMouthChange& change : changes) {
        w.I16(change.tick);
        w.I16(change.frame);
    }
    if (endMarker) {
        w.I16(-1);
    }
    return std::move(w.bytes);
}
