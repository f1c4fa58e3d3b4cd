/*
 * Writes overland data in two independent forms: polygons as a plain run of 16-bit values, and a
 * picture as an uncompressed 8-bit BMP file. Each function builds its bytes in a local writer and
 * returns them.
 */
#include "tools/formats/TvxOverlandWriter.h"

#include "tools/formats/TvxByteWriter.h"

// Each list is preceded by its count, so a reader can walk the variable-length polygons in order
// without offsets.
std::vector<uint8_t> TvxWriteOverlandRegions(const std::vector<TvxOverlandPolygonDesc>& polygons) {
    TvxByteWriter w;
    w.I16(static_cast<int16_t>(polygons.size()));
    for (const TvxOverlandPolygonDesc& p : polygons) {
        w.I16(p.id);
        w.I16(p.terrain);
        w.I16(p.flags);
        w.I16(static_cast<int16_t>(p.points.size()));
        for (const std::array<int16_t, 2>& point : p.points) {
            w.I16(point[0]);
            w.I16(point[1]);
        }
    }
    return std::move(w.bytes);
}

std::vector<uint8_t> TvxWriteOverlandPicture(const TvxOverlandPictureDesc& picture) {
    const size_t colours = picture.palette.size();
    // BMP rows are padded to four bytes; accepting only such widths lets rows go out unpadded. An
    // unsuitable picture gives an empty result.
    if (picture.width <= 0 || picture.width % 4 != 0 || picture.height <= 0 || colours == 0 ||
        colours > 256 ||
        picture.pixels.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height)) {
        return {};
    }
    // File header, info header and palette: 1078 with 256 colours.
    const uint32_t pixelsAt = 14 + 40 + 4 * static_cast<uint32_t>(colours);
    const uint32_t pixelBytes = static_cast<uint32_t>(picture.pixels.size());
    TvxByteWriter w;
    w.U16(0x4D42); // "BM"
    w.U32(pixelsAt + pixelBytes);
    w.U32(0);
    w.U32(pixelsAt);
    w.U32(40);
    w.I32(picture.width);
    w.I32(picture.height);
    w.U16(1); // planes
    w.U16(8); // bits per pixel
    w.U32(0); // no compression
    w.U32(pixelBytes);
    w.U32(2835); // 72 dots per inch, both ways
    w.U32(2835);
    w.U32(static_cast<uint32_t>(colours));
    w.U32(0); // every colour matters
    for (const std::array<uint8_t, 3>& c : picture.palette) {
        // BMP palettes store blue first.
        w.U8(c[2]);
        w.U8(c[1]);
        w.U8(c[0]);
        w.U8(0);
    }
    // A positive height means bottom row first.
    for (int32_t y = picture.height - 1; y >= 0; --y) {
        w.Bytes(&picture.pixels[static_cast<size_t>(y) * static_cast<size_t>(picture.width)],
                static_cast<size_t>(picture.width));
    }
    return std::move(w.bytes);
}
