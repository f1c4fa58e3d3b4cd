/*
 * Expands run-length data into 16-bit pixels. iRuns walks the runs and knows nothing of the
 * target; each decoder gives it a put function that places one byte and does the clipping. The
 * image decoder calls iRuns once per row with a shared read pointer, the depth decoder once for
 * the whole map.
 */
#include "game/ui/KzRunLength.h"

namespace {

// Reads runs until a 0 count, handing each to put(byte) in order; false
// when the bytes run out first. put answers false to stop early.
template <typename Put> bool iRuns(const uint8_t*& p, const uint8_t* end, Put put) {
    while (p < end) {
        const int8_t count = static_cast<int8_t>(*p++);
        if (count == 0) {
            return true;
        }
        if (count < 0) {
            // A count of -128 gives n = 128, as the negation is done in int. The whole run must be
            // present before its first byte is handed out.
            const int32_t n = -count;
            if (end - p < n) {
                return false;
            }
            for (int32_t i = 0; i < n; ++i) {
                if (!put(p[i])) {
                    p += n;
                    return true;
                }
            }
            p += n;
        } else {
            if (p == end) {
                return false;
            }
            const uint8_t value = *p++;
            for (int32_t i = 0; i < count; ++i) {
                if (!put(value)) {
                    return true;
                }
            }
        }
    }
    return false;
}

uint16_t* iRow(const KzRleTarget& target, int32_t row) {
    // An odd pitch is rounded down to even, which keeps every row aligned for 16-bit pixels.
    const ptrdiff_t pitch = target.pitch & ~1;
    return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(target.pixels) + row * pitch);
}

} // namespace

bool DecodeRleImage16(const uint8_t* data, size_t size, const KzRleTarget& target, const uint16_t* palette) {
    if (data == nullptr || target.pixels == nullptr || palette == nullptr) {
        return false;
    }
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    for (int32_t row = 0; row < target.rows; ++row) {
        uint16_t* out = iRow(target, row);
        int32_t column = 0;
        const bool ended = iRuns(p, end, [&](uint8_t index) {
            if (column < target.width) {
                out[column] = palette[index];
            }
            // Surplus pixels are still consumed up to the row's 0 count, so the next row starts at
            // its own data.
            ++column;
            return true;
        });
        if (!ended) {
            return false;
        }
    }
    return true;
}

bool DecodeRleDepthColumns(const uint8_t* data, size_t size, const KzRleTarget& target) {
    if (data == nullptr || target.pixels == nullptr) {
        return false;
    }
    const int64_t total = static_cast<int64_t>(target.width) * target.rows;
    int64_t filled = 0;
    const uint8_t* p = data;
    return iRuns(p, data + size, [&](uint8_t value) {
        // This also catches an empty map, before rows is used as a divisor.
        if (filled >= total) {
            return false;
        }
        // With 100 rows, filled = 250 goes to column 2, row 50.
        const int32_t column = static_cast<int32_t>(filled / target.rows);
        const int32_t row = static_cast<int32_t>(filled % target.rows);
        // 257 is 0x101, so the byte fills both halves: 255 becomes 65535.
        iRow(target, row)[column] = static_cast<uint16_t>(value * 257);
        return ++filled < total;
    });
}
