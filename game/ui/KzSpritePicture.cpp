/*
 * Checks a picture held in memory, from its header through the cel table and cels down to the
 * single frames, before anything walks it. KzCheckPicture finds the cels and hands each one to
 * iCheckCel, which measures plain frames by their size and sends the others to iCheckRleFrame. The
 * first failure ends the check with a reason in why. KzSkipRleRow steps through a row by the same
 * rules but tests no bounds, so its row must have passed the check.
 */
#include "game/ui/KzSpritePicture.h"

#include <algorithm>

namespace {

using L = KzPictureLayout;

// Walks height run-length rows from offset at; each must end inside the
// block with at most width pixels.
bool iCheckRleFrame(const uint8_t* data, size_t size, size_t at, int32_t width, int32_t height,
                    std::string& why) {
    for (int32_t row = 0; row < height; ++row) {
        int32_t pixels = 0;
        for (;;) {
            if (at >= size) {
                why = "a run-length row runs past the end";
                return false;
            }
            // The count is signed: 0 ends the row, a negative one is followed by that many single
            // pixels, a positive one by one byte that stands for the whole run. The bytes 5, 7,
            // -2, 1, 2, 0 make 7 pixels. A row may end short of the width.
            const int8_t count = static_cast<int8_t>(data[at++]);
            if (count == 0) {
                break;
            }
            const size_t bytes = count < 0 ? static_cast<size_t>(-count) : 1;
            if (bytes > size - at) {
                why = "a run-length row runs past the end";
                return false;
            }
            at += bytes;
            pixels += count < 0 ? -count : count;
            if (pixels > width) {
                why = "a run-length row is wider than its cel";
                return false;
            }
        }
    }
    return true;
}

// Needs the cel's header to lie inside the block, which KzCheckPicture has tested; otherwise the
// subtraction for the frame table would wrap round.
bool iCheckCel(const uint8_t* data, size_t size, int32_t format, size_t cel, std::string& why) {
    const KzCelView view(data + cel);
    const int32_t width = view.Width();
    const int32_t height = view.Height();
    const int32_t frames = view.FrameCount();
    if (width < 0 || height < 0 || width > L::kMaxSide || height > L::kMaxSide) {
        why = "a cel size outside 0-4096";
        return false;
    }
    const bool plain = format == kKzPicturePlain || format == kKzPicturePlainDepth;
    if ((plain || format == kKzPictureRleSaved) && width % 4 != 0) {
        why = "a cel width that is not a multiple of 4";
        return false;
    }
    if (frames < 0 || static_cast<uint64_t>(frames) * 4 > size - cel - L::kCelHeader) {
        why = "a frame table outside the picture";
        return false;
    }
    for (int32_t f = 0; f < frames; ++f) {
        // Frame offsets count from the cel's own start and may be negative, so the sum is made in
        // 64 bits and tested at both ends.
        const int64_t at =
            static_cast<int64_t>(cel) + KzReadI32(data + cel + L::kCelHeader + 4 * static_cast<size_t>(f));
        // An offset equal to the size passes here, but then only a frame without any bytes gets
        // through the tests below.
        if (at < 0 || at > static_cast<int64_t>(size)) {
            why = "a frame offset outside the picture";
            return false;
        }
        if (plain) {
            const uint64_t bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) *
                                   (format == kKzPicturePlainDepth ? 2u : 1u);
            if (bytes > size - static_cast<size_t>(at)) {
                why = "a plain frame runs past the end";
                return false;
            }
        } else if (!iCheckRleFrame(data, size, static_cast<size_t>(at), width, height, why)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool KzCheckPicture(const uint8_t* data, size_t size, int32_t& celCount, std::string& why) {
    // The count stays 0 unless the whole picture passes.
    celCount = 0;
    if (data == nullptr || size < L::kCelTable + 4) {
        why = "shorter than a picture header with one cel";
        return false;
    }
    const int32_t format = KzReadI32(data);
    if (format < kKzPicturePlain || format > kKzPictureRleSaved) {
        why = "format " + std::to_string(format) + " is not 0-4";
        return false;
    }
    // The table ends where the first cel record begins.
    size_t tableEnd = size;
    int32_t count = 0;
    for (size_t at = L::kCelTable; at < tableEnd; at += 4, ++count) {
        if (at + 4 > size) {
            why = "the cel table is cut short";
            return false;
        }
        const int32_t offset = KzReadI32(data + at);
        // An offset has to lie past its own table entry and leave room for a cel header.
        if (offset < 0 || static_cast<size_t>(offset) < at + 4 || static_cast<size_t>(offset) > size ||
            size - static_cast<size_t>(offset) < L::kCelHeader) {
            why = "cel " + std::to_string(count) + " lies outside the picture";
            return false;
        }
        // The table stores no count, so the lowest offset so far marks its end: a first cel 8
        // bytes past the table's start means two entries of 4 bytes.
        tableEnd = std::min(tableEnd, static_cast<size_t>(offset));
    }
    for (int32_t cel = 0; cel < count; ++cel) {
        const size_t offset =
            static_cast<size_t>(KzReadI32(data + L::kCelTable + 4 * static_cast<size_t>(cel)));
        if (!iCheckCel(data, size, format, offset, why)) {
            why = "cel " + std::to_string(cel) + ": " + why;
            return false;
        }
    }
    celCount = count;
    return true;
}

// Returns the byte after the row's closing 0, which is where the next row begins; calling it n
// times from a frame's start leads to row n. A change to the run format has to be made here and in
// iCheckRleFrame alike.
const uint8_t* KzSkipRleRow(const uint8_t* p) {
    for (;;) {
        const int8_t count = static_cast<int8_t>(*p++);
        if (count == 0) {
            return p;
        }
        p += count < 0 ? -count : 1;
    }
}
