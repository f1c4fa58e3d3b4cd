/*
 * Draws five colour ramps, lets the display's format convert them and checks which 16-bit packing
 * came out. PlatProbeReadBack fills the buffer, and its return value goes with that buffer into
 * PlatProbeIs555 and PlatProbeIs565, which reject any other byte count. Both tests recompute the
 * expected word for each of the 256 columns.
 */
#include "PlatDisplayProbe.h"

#include "platform/system/PlatSystem.h"

#include <cstring>
#include <utility>

int32_t PlatProbeReadBack(PlatDC* dc, uint8_t* buffer, int32_t bufferBytes) {
    constexpr int32_t kWidth = 256, kRows = 5;
    PlatBitmapInfo info{};
    info.header.size = sizeof(PlatBitmapInfoHeader);
    info.header.width = kWidth;
    info.header.height = kRows;
    info.header.planes = 1;
    info.header.bitCount = 24;
    info.header.sizeImage = kWidth * kRows * 3;
    // Bottom row first: black and white, grey, blue, green, red ramps.
    uint8_t bits[kWidth * kRows * 3];
    for (int32_t i = 0; i < kWidth; ++i) {
        const auto v = static_cast<uint8_t>(i);
        const uint8_t bw = (i & 1) != 0 ? 255 : 0;
        // Each triple is blue, green, red. The source is stored bottom row first, so the last
        // triple, the red ramp, becomes row 0 of the buffer and black and white become row 4.
        const uint8_t rows[kRows][3] = {{bw, bw, bw}, {v, v, v}, {v, 0, 0}, {0, v, 0}, {0, 0, v}};
        for (int32_t row = 0; row < kRows; ++row) {
            std::memcpy(bits + (row * kWidth + i) * 3, rows[row], 3);
        }
    }
    PlatBitmap* bitmap =
        PlatCreateDIBitmap(dc, &info.header, kPlatCreateBitmap_Init, bits, &info, kPlatDibColors_RGB);
    if (bitmap == nullptr) {
        PlatDebugText("CreateDIBitmap failed");
        return 0;
    }
    PlatBitmapObject object{};
    int32_t read = 0;
    if (PlatGetObject(bitmap, sizeof object, &object) != 0) {
        // At 16 bits this is 5 * 512 * 1 = 2560 bytes; a 32-bit bitmap needs 5120 and does not fit
        // a buffer of kPlatProbeBytes.
        const auto size = static_cast<uint16_t>(object.height * object.widthBytes * object.planes);
        if (size <= bufferBytes) {
            read = PlatGetBitmapBits(bitmap, size, buffer);
        }
    }
    PlatDeleteObject(bitmap);
    return read;
}

namespace {

// Rows are 512 bytes apart with no padding, and each word has its low byte first.
uint32_t iWord(const uint8_t* buffer, int row, int i) {
    const uint8_t* p = buffer + (row * 256 + i) * 2;
    return static_cast<uint32_t>(p[0] | p[1] << 8);
}

bool iWithinStep(uint32_t value, uint32_t expected, uint32_t step) {
    return value == expected || value == expected + step;
}

} // namespace

bool PlatProbeIs555(const uint8_t* buffer, int32_t bytes) {
    if (buffer == nullptr || bytes != kPlatProbeBytes) {
        return false;
    }
    for (uint32_t i = 0; i < 256; ++i) {
        // Five bits remain of eight: column 100 gives 12, so red may be 0x3000 or 0x3400.
        const uint32_t base = i >> 3;
        if (!iWithinStep(iWord(buffer, 0, i) & 0x7FFF, base * 0x400, 0x400) ||
            !iWithinStep(iWord(buffer, 1, i) & 0x7FFF, base * 0x20, 0x20) ||
            !iWithinStep(iWord(buffer, 2, i) & 0x7FFF, base, 1)) {
            return false;
        }
        const uint32_t grey = iWord(buffer, 3, i), expected = base * 0x421;
        // Each grey field is compared alone, since one may be a step up while the others are not.
        for (const auto& [mask, step] :
             {std::pair{0x7C00u, 0x400u}, std::pair{0x3E0u, 0x20u}, std::pair{0x1Fu, 1u}}) {
            if (!iWithinStep(grey & mask, expected & mask, step)) {
                return false;
            }
        }
        if (i == 0) {
            continue;
        }
        // The mask 0x7BDE clears the lowest bit of each field, so a black column may read 0x0421,
        // while a white one must be 0x7FFF.
        const uint32_t bw = iWord(buffer, 4, i), want = (i & 1) != 0 ? 0x7FFFu : 0u;
        if ((bw & 0x7FFF) != want && (bw & 0x7BDE) != want) {
            return false;
        }
    }
    return true;
}

bool PlatProbeIs565(const uint8_t* buffer, int32_t bytes) {
    if (buffer == nullptr || bytes != kPlatProbeBytes) {
        return false;
    }
    for (uint32_t i = 0; i < 256; ++i) {
        const uint32_t k = i >> 3;
        // Green has a sixth bit, set when the lower three bits of i reach 4: column 100 gives 12 *
        // 0x841 + 0x20 = 0x632C, whose green field is 25, or 100 >> 2.
        const uint32_t grey = k * 0x841 + ((i & 7) >= 4 ? 0x20u : 0u);
        if (iWord(buffer, 0, i) != k * 0x800 || iWord(buffer, 1, i) != (i >> 2) * 0x20 ||
            iWord(buffer, 2, i) != k || iWord(buffer, 3, i) != grey ||
            iWord(buffer, 4, i) != ((i & 1) != 0 ? 0xFFFFu : 0u)) {
            return false;
        }
    }
    return true;
}
