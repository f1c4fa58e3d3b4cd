// The run coding that pictures and depth maps share, and its two free
// decoders: one for run-length images through a palette (the panorama images
// of the room view), one for the column-ordered depth maps of room views.
//
// A stream of signed count bytes: n < 0 is followed by -n literal bytes, n > 0
// by one byte repeated n times, 0 ends a row (images) or the whole stream
// (depth maps).
//
// The streams come from resource files, so both decoders stop at the end of
// the given bytes and never write outside the target: pixels beyond a row's
// width and values beyond the map are dropped.
#pragma once

#include <cstddef>
#include <cstdint>

// A 16-bit target: pixel pointer, bytes from one row to the next, and its size.
struct KzRleTarget {
    uint16_t* pixels = nullptr;
    int32_t pitch = 0;
    int32_t width = 0;
    int32_t rows = 0;
};

// Decodes target.rows run-length rows from the top, each pixel palette[index]
// (256 entries). False when the stream ends before the last row has ended.
bool DecodeRleImage16(const uint8_t* data, size_t size, const KzRleTarget& target, const uint16_t* palette);

// Decodes one continuous stream into the map column by column: column 0 from
// top to bottom, then column 1, and so on; each byte v is stored as v x 257.
// Ends at a count of 0 or once the map is full. False when the bytes run out
// first.
bool DecodeRleDepthColumns(const uint8_t* data, size_t size, const KzRleTarget& target);
