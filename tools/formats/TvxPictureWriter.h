// Writers of the sprite picture resource (type 6, docs/formats/picture.md),
// of depth maps in the same run coding, and of hot-spot polygons (type 8,
// docs/formats/hot-spots.md), with the palette building that turns images
// into palette indices.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct TvxCelDesc {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t delay = 0; // ms per frame
    int32_t flags = 0; // animation flags
    // Each frame: width x height palette indices, rows top down; for format 1
    // {index, depth byte} pairs.
    std::vector<std::vector<uint8_t>> frames;
};

struct TvxPictureDesc {
    int32_t format = 0;                  // 0-4
    std::array<uint16_t, 256> palette{}; // 5-5-5 colours
    std::vector<TvxCelDesc> cels;
};

// Lays the picture out: the cel table, then each cel record followed by its
// frames. False (with a reason) for a format outside 0-4, no cels, a cel size
// outside 0-4096, a width that is not a multiple of 4 in formats 0, 1 and 4,
// or a frame of the wrong size.
bool TvxWritePicture(const TvxPictureDesc& picture, std::vector<uint8_t>& out, std::string& error);

// A picture that a room view shows in its background, whose pictures are
// stored turned by a quarter: the cels are given as they look (place, size
// and frames of the unturned picture) and their frames are written turned
// (row v holds what column width - 1 - v shows, top down), while the records
// keep the unturned place and size. Plain formats (0, 1) with both sides
// multiples of 4; false (with a reason) otherwise or as TvxWritePicture.
bool TvxWriteTurnedPicture(const TvxPictureDesc& picture, std::vector<uint8_t>& out, std::string& error);

// One run-length row of indices, ended by its 0 count.
void TvxEncodeRleRow(const uint8_t* indices, size_t count, std::vector<uint8_t>& out);

// A depth map in the run coding: one stream over the bytes column by column
// (column 0 top to bottom, then column 1, ...), ended by a 0 count. depth
// holds width x rows bytes, rows top down; each stands for the value x 257.
std::vector<uint8_t> TvxWriteDepthColumns(const std::vector<uint8_t>& depth, int32_t width, int32_t rows);

// Turns 0x00RRGGBB colours into palette indices, adding each new 5-5-5 colour
// to the palette. Pure magenta (0xFF00FF) is the key colour and becomes
// index 255 (transparent in keyed pictures); the other 255 entries take the
// colours in the order they are first met.
class TvxPaletteBuilder {
public:
    TvxPaletteBuilder();
    // False when the palette has no room for another colour.
    bool Index(uint32_t rgb, uint8_t& index);
    const std::array<uint16_t, 256>& Palette() const { return palette; }

private:
    std::array<uint16_t, 256> palette{};
    std::vector<int16_t> slot; // per 5-5-5 colour: its index, or -1
    int used = 0;
};

// A cel given as images: each frame width x height 0x00RRGGBB pixels, rows
// top down; format 1 also takes a depth byte per pixel of each frame.
struct TvxCelImages {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t delay = 0;
    int32_t flags = 0;
    std::vector<std::vector<uint32_t>> frames;
    std::vector<std::vector<uint8_t>> depth;
};

// A picture of the cels with one palette for all of them (see
// TvxPaletteBuilder). False (with a reason) for more than 255 colours or a
// frame of the wrong size.
bool TvxPictureFromImages(int32_t format, const std::vector<TvxCelImages>& cels, TvxPictureDesc& out,
                          std::string& error);

struct TvxHotSpotDesc {
    int16_t key = 0;
    int16_t flags = 1; // bit 0: enabled
    std::vector<std::array<int16_t, 2>> points;
};

// The hot-spot resource: an int16 count, then per hot spot its key, an
// unused int16, the flags, the point count and the points.
std::vector<uint8_t> TvxWriteHotSpots(const std::vector<TvxHotSpotDesc>& spots);
