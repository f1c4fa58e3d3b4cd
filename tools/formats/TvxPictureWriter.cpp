/*
 * Lays out sprite pictures, run-coded depth maps and hot-spot lists as bytes, and converts
 * true-colour images into the indexed form the picture writer takes. TvxPictureFromImages feeds
 * pixels through one TvxPaletteBuilder and yields a description for TvxWritePicture.
 * TvxWriteTurnedPicture rotates a copy of its input, lets TvxWritePicture do the layout and then
 * corrects the sizes in the finished bytes, so it depends on that layout. Rows and depth maps
 * share one run encoder; the 0 count that ends a stream is added by its callers.
 */
#include "tools/formats/TvxPictureWriter.h"

#include "tools/formats/TvxByteWriter.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Where the table of cel offsets starts: two 4-byte fields and 256 palette entries of 2 bytes, 8 +
// 512 = 520. It must change with the header that TvxWritePicture writes.
constexpr size_t kCelTable = 520;

// Runs of 2 or more equal bytes become repeats (at most 127); the rest go out
// as literals of at most 128 bytes.
template <typename At> void iEncodeRuns(size_t count, At at, std::vector<uint8_t>& out) {
    size_t i = 0;
    while (i < count) {
        size_t same = 1;
        while (i + same < count && same < 127 && at(i + same) == at(i)) {
            ++same;
        }
        if (same >= 2) {
            out.push_back(static_cast<uint8_t>(same));
            out.push_back(at(i));
            i += same;
            continue;
        }
        size_t n = 0;
        // A literal grows until the next byte begins a pair, so that the pair can go out as a
        // repeat. The last byte has no successor and always joins.
        while (i + n < count && n < 128 && (i + n + 1 >= count || at(i + n + 1) != at(i + n))) {
            ++n;
        }
        n = n == 0 ? 1 : n;
        // The count is stored as a signed byte: 3 literals give 253, and the limit of 128 gives
        // 128, the lowest value a signed byte holds.
        out.push_back(static_cast<uint8_t>(-static_cast<int32_t>(n)));
        for (size_t k = 0; k < n; ++k) {
            out.push_back(at(i + k));
        }
        i += n;
    }
}

} // namespace

bool TvxWriteTurnedPicture(const TvxPictureDesc& picture, std::vector<uint8_t>& out, std::string& error) {
    if (picture.format != 0 && picture.format != 1) {
        error = "a turned picture has plain frames";
        return false;
    }
    const size_t bytesPer = picture.format == 1 ? 2 : 1;
    TvxPictureDesc turned = picture;
    for (size_t n = 0; n < turned.cels.size(); ++n) {
        TvxCelDesc& cel = turned.cels[n];
        // The height has to fit as well, because it becomes the row width after the turn and
        // TvxWritePicture wants that to be a multiple of 4.
        if (cel.width % 4 != 0 || cel.height % 4 != 0) {
            error = "cel " + std::to_string(n) + ": the sides are not multiples of 4";
            return false;
        }
        const auto w = static_cast<size_t>(cel.width);
        const auto h = static_cast<size_t>(cel.height);
        for (std::vector<uint8_t>& frame : cel.frames) {
            if (frame.size() != w * h * bytesPer) {
                break; // TvxWritePicture names the frame
            }
            std::vector<uint8_t> rows(frame.size());
            // A quarter turn anticlockwise: the right column, read downwards, becomes the top row.
            // With w = 4 and h = 8, target pixels 0 and 1 come from source pixels 3 and 7, and
            // target pixel 8, the start of row 1, from source pixel 2. Format 1 moves index and
            // depth byte together.
            for (size_t v = 0; v < w; ++v) {
                for (size_t u = 0; u < h; ++u) {
                    std::memcpy(&rows[(v * h + u) * bytesPer], &frame[(u * w + (w - 1 - v)) * bytesPer],
                                bytesPer);
                }
            }
            frame = std::move(rows);
        }
        // The product of the sides stays the same, so a frame of the wrong size is still caught by
        // TvxWritePicture.
        std::swap(cel.width, cel.height);
    }
    if (!TvxWritePicture(turned, out, error)) {
        return false;
    }
    // The records give the place and size of the unturned picture.
    for (size_t n = 0; n < picture.cels.size(); ++n) {
        uint32_t record = 0;
        std::memcpy(&record, &out[kCelTable + 4 * n], 4);
        const TvxCelDesc& cel = picture.cels[n];
        // x and y fill the first 8 bytes of a record, so the width is at 8 and the height at 12.
        // The turn did not touch x and y.
        for (const auto& [at, v] : {std::pair<size_t, int32_t>{8, cel.width}, {12, cel.height}}) {
            std::memcpy(&out[record + at], &v, 4);
        }
    }
    return true;
}

void TvxEncodeRleRow(const uint8_t* indices, size_t count, std::vector<uint8_t>& out) {
    iEncodeRuns(
        count, [indices](size_t k) { return indices[k]; }, out);
    out.push_back(0);
}

// Sizes below 0 count as 0. If depth is too short for the size, the result is just the end count.
// A run may carry on from the foot of one column to the top of the next.
std::vector<uint8_t> TvxWriteDepthColumns(const std::vector<uint8_t>& depth, int32_t width, int32_t rows) {
    std::vector<uint8_t> out;
    const size_t w = width > 0 ? static_cast<size_t>(width) : 0;
    const size_t h = rows > 0 ? static_cast<size_t>(rows) : 0;
    if (depth.size() >= w * h) {
        iEncodeRuns(
            w * h, [&](size_t k) { return depth[(k % h) * w + k / h]; }, out);
    }
    out.push_back(0);
    return out;
}

bool TvxWritePicture(const TvxPictureDesc& picture, std::vector<uint8_t>& out, std::string& error) {
    if (picture.format < 0 || picture.format > 4) {
        error = "the format is not 0-4";
        return false;
    }
    if (picture.cels.empty()) {
        error = "a picture needs a cel";
        return false;
    }
    const bool plain = picture.format <= 1;
    TvxByteWriter w;
    w.I32(picture.format);
    w.I32(0);
    for (uint16_t c : picture.palette) {
        w.U16(c);
    }
    for (size_t i = 0; i < picture.cels.size(); ++i) {
        w.I32(0); // patched below
    }
    for (size_t n = 0; n < picture.cels.size(); ++n) {
        const TvxCelDesc& cel = picture.cels[n];
        const std::string which = "cel " + std::to_string(n) + ": ";
        if (cel.width < 0 || cel.height < 0 || cel.width > 4096 || cel.height > 4096) {
            error = which + "a size outside 0-4096";
            return false;
        }
        if ((plain || picture.format == 4) && cel.width % 4 != 0) {
            error = which + "the width is not a multiple of 4";
            return false;
        }
        const size_t pixels = static_cast<size_t>(cel.width) * static_cast<size_t>(cel.height);
        const size_t frameBytes = picture.format == 1 ? 2 * pixels : pixels;
        const size_t record = w.Size();
        // Cel offsets count from the start of the resource, while the frame offsets below count
        // from the cel's own record.
        w.PatchU32(kCelTable + 4 * n, static_cast<uint32_t>(record));
        for (int32_t v : {cel.x, cel.y, cel.width, cel.height, static_cast<int32_t>(cel.frames.size()),
                          cel.delay, cel.flags}) {
            w.I32(v);
        }
        // The frame table follows seven 4-byte fields, at byte 28 of the record. With two frames
        // it ends at 36, which is then the first frame's offset.
        const size_t table = w.Size();
        for (size_t f = 0; f < cel.frames.size(); ++f) {
            w.I32(0);
        }
        for (size_t f = 0; f < cel.frames.size(); ++f) {
            const std::vector<uint8_t>& frame = cel.frames[f];
            // The row encoder gets a bare pointer and cannot check lengths, so this test must come
            // before it.
            if (frame.size() != frameBytes) {
                error = which + "frame " + std::to_string(f) + " holds " + std::to_string(frame.size()) +
                        " bytes instead of " + std::to_string(frameBytes);
                return false;
            }
            w.PatchU32(table + 4 * f, static_cast<uint32_t>(w.Size() - record));
            if (plain) {
                w.Bytes(frame.data(), frame.size());
            } else {
                // Each row is coded alone with its own end count, so no run crosses from one row
                // into the next.
                for (int32_t row = 0; row < cel.height; ++row) {
                    TvxEncodeRleRow(frame.data() + static_cast<size_t>(row) * cel.width,
                                    static_cast<size_t>(cel.width), w.bytes);
                }
            }
        }
    }
    out = std::move(w.bytes);
    return true;
}

// One slot for each of the 2^15 possible 5-5-5 colours.
TvxPaletteBuilder::TvxPaletteBuilder() : slot(32768, -1) {}

bool TvxPaletteBuilder::Index(uint32_t rgb, uint8_t& index) {
    // Tested on all 24 bits, before the reduction: 0xFE00FE shares magenta's 5-5-5 value but still
    // gets an ordinary entry.
    if ((rgb & 0xFFFFFF) == 0xFF00FF) {
        index = 255;
        return true;
    }
    // Keeps the top five bits of each channel: 0x123456 gives 2, 6 and 10, packed as 2250.
    const uint16_t c =
        static_cast<uint16_t>((((rgb >> 19) & 31) << 10) | (((rgb >> 11) & 31) << 5) | ((rgb >> 3) & 31));
    if (slot[c] < 0) {
        // Ordinary colours take 0 to 254, which keeps 255 for the key colour. A colour already met
        // still succeeds when the palette is full.
        if (used == 255) {
            return false;
        }
        slot[c] = static_cast<int16_t>(used);
        palette[static_cast<size_t>(used++)] = c;
    }
    index = static_cast<uint8_t>(slot[c]);
    return true;
}

bool TvxPictureFromImages(int32_t format, const std::vector<TvxCelImages>& cels, TvxPictureDesc& out,
                          std::string& error) {
    TvxPaletteBuilder palette;
    out = TvxPictureDesc{};
    out.format = format;
    for (size_t n = 0; n < cels.size(); ++n) {
        const TvxCelImages& images = cels[n];
        TvxCelDesc cel{images.x, images.y, images.width, images.height, images.delay, images.flags, {}};
        // A negative side counts as 0 here so that the product cannot wrap; TvxWritePicture
        // refuses such a cel later.
        const size_t pixels =
            static_cast<size_t>(std::max(images.width, 0)) * static_cast<size_t>(std::max(images.height, 0));
        for (size_t f = 0; f < images.frames.size(); ++f) {
            const std::vector<uint32_t>& rgb = images.frames[f];
            const bool withDepth = format == 1;
            // A missing depth map is treated like one of the wrong size, and is tested first so
            // that depth[f] exists when it is read.
            if (rgb.size() != pixels ||
                (withDepth && (f >= images.depth.size() || images.depth[f].size() != pixels))) {
                error = "cel " + std::to_string(n) + " frame " + std::to_string(f) + ": not " +
                        std::to_string(images.width) + " x " + std::to_string(images.height) + " pixels";
                return false;
            }
            std::vector<uint8_t> frame;
            frame.reserve(withDepth ? 2 * pixels : pixels);
            for (size_t i = 0; i < pixels; ++i) {
                uint8_t index = 0;
                if (!palette.Index(rgb[i], index)) {
                    error = "more than 255 colours";
                    return false;
                }
                frame.push_back(index);
                if (withDepth) {
                    frame.push_back(images.depth[f][i]);
                }
            }
            cel.frames.push_back(std::move(frame));
        }
        out.cels.push_back(std::move(cel));
    }
    // Taken last, since any frame may still add colours.
    out.palette = palette.Palette();
    return true;
}

// Both counts are stored as int16, so a caller must keep to 32767 spots and as many points per
// spot.
std::vector<uint8_t> TvxWriteHotSpots(const std::vector<TvxHotSpotDesc>& spots) {
    TvxByteWriter w;
    w.I16(static_cast<int16_t>(spots.size()));
    for (const TvxHotSpotDesc& spot : spots) {
        w.I16(spot.key);
        w.I16(0);
        w.I16(spot.flags);
        w.I16(static_cast<int16_t>(spot.points.size()));
        for (const auto& p : spot.points) {
            w.I16(p[0]);
            w.I16(p[1]);
        }
    }
    return std::move(w.bytes);
}
