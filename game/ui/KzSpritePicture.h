// The picture resource (type 6) that sprites are made from, as laid out in
// docs/formats/picture.md: a format word, a 256-entry 5-5-5 palette, a table
// of cel offsets and the cel records with their frame tables and frames.
//
// A picture comes from outside, so it is checked whole before any sprite uses
// it: the cel table, every cel record, every frame offset and every frame's
// data against the size of the block. A checked picture can then be walked
// without further bounds tests: plain frames hold their width x height bytes
// (pairs with depth), and every run-length row ends with its 0 count inside
// the block after at most width pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// The five frame encodings.
enum KzPictureFormat : int32_t {
    kKzPicturePlain = 0,      // rows of palette indices
    kKzPicturePlainDepth = 1, // rows of {index, depth byte} pairs
    kKzPictureRle = 2,        // run-length rows, opaque
    kKzPictureRleKeyed = 3,   // run-length rows, index 255 transparent
    kKzPictureRleSaved = 4,   // run-length rows, index 255 from the saved background
};

struct KzPictureLayout {
    static constexpr size_t kPalette = 8;    // 256 uint16 entries
    static constexpr size_t kCelTable = 520; // int32 per cel
    static constexpr size_t kCelHeader = 28; // then the int32 frame offsets
    static constexpr int32_t kMaxSide = 4096;
    static constexpr uint8_t kKeyIndex = 255;
};

inline int32_t KzReadI32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4); // pictures are little-endian, as is every host we build for
    return static_cast<int32_t>(v);
}

// A cel record of a checked picture.
class KzCelView {
public:
    explicit KzCelView(const uint8_t* record) : record(record) {}
    int32_t X() const { return KzReadI32(record); }
    int32_t Y() const { return KzReadI32(record + 4); }
    int32_t Width() const { return KzReadI32(record + 8); }
    int32_t Height() const { return KzReadI32(record + 12); }
    int32_t FrameCount() const { return KzReadI32(record + 16); }
    int32_t Delay() const { return KzReadI32(record + 20); }
    int32_t Flags() const { return KzReadI32(record + 24); }
    // The data of frame n (0 <= n < FrameCount()).
    const uint8_t* Frame(int32_t n) const {
        return record + KzReadI32(record + KzPictureLayout::kCelHeader + 4 * static_cast<size_t>(n));
    }
    const uint8_t* Record() const { return record; }

private:
    const uint8_t* record;
};

// Checks a picture block; on success gives its cel count (the cel table runs
// from offset 520 up to the first cel record). On failure says why.
bool KzCheckPicture(const uint8_t* data, size_t size, int32_t& celCount, std::string& why);

// The position after one run-length row that starts at p (its 0 count
// included). Only for rows of a checked picture.
const uint8_t* KzSkipRleRow(const uint8_t* p);
