/*
 * Encodes 16-bit or 0x00RRGGBB pixels as PNG files and reads such files back, with libpng working
 * on memory buffers. Both writers check their arguments and pass iWriteRgbPng a callback that
 * produces one row at a time; the finished bytes are written to the file at the end. The reader
 * loads the file first and feeds libpng from that buffer. libpng reports errors by jumping back to
 * the setjmp point, so the vectors in use are declared before it.
 */
#include "PlatPng.h"

#include "platform/files/PlatFile.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

// Repeating the top bits keeps both ends of a channel exact: 31 becomes (31 << 3) | (31 >> 2) =
// 248 | 7 = 255, and 0 stays 0. In RGB565, 0xFFE0 splits into 31, 63 and 0 and gives 0xFFFF00.
uint32_t PlatPixelToRgb(uint16_t pixel, PlatPixelFormat format) {
    uint32_t r, g, b;
    if (format == PlatPixelFormat::RGB555) {
        // Bit 15 is masked off here and has no effect on the colour.
        r = (pixel >> 10) & 31;
        g = (pixel >> 5) & 31;
        b = pixel & 31;
        g = (g << 3) | (g >> 2);
    } else {
        r = (pixel >> 11) & 31;
        g = (pixel >> 5) & 63;
        b = pixel & 31;
        g = (g << 2) | (g >> 4);
    }
    r = (r << 3) | (r >> 2);
    b = (b << 3) | (b >> 2);
    return (r << 16) | (g << 8) | b;
}

namespace {

// Writes width x height pixels as an 8-bit RGB PNG; rowRgb(y, out) gives row
// y as 0x00RRGGBB words.
// The image is encoded in memory and then replaces the file in one step, so
// a full disk leaves the old file whole.
template <typename RowRgb>
bool iWriteRgbPng(const std::string& hostPath, int width, int height, RowRgb rowRgb) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        // Also reached with png null, which the destroy call accepts.
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<uint8_t> encoded;
    std::vector<uint32_t> rgb(static_cast<size_t>(width));
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    // A libpng error in the encoding below returns here with a nonzero value. The file at hostPath
    // has not been touched by then.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    // Output is appended to encoded; the flush callback is empty because a vector has nothing to
    // flush.
    png_set_write_fn(
        png, &encoded,
        [](png_structp p, png_bytep data, png_size_t length) {
            auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            out->insert(out->end(), data, data + length);
        },
        [](png_structp) {});
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        rowRgb(y, rgb.data());
        for (int x = 0; x < width; ++x) {
            row[static_cast<size_t>(x) * 3] = static_cast<png_byte>(rgb[x] >> 16);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>(rgb[x] >> 8);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(rgb[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return PlatWriteFileAtomically(hostPath, encoded.data(), static_cast<int64_t>(encoded.size()));
}

} // namespace

bool PlatWritePng(const std::string& hostPath, const uint16_t* pixels, int width, int height, int pitchBytes,
                  PlatPixelFormat format) {
    // The pitch may exceed the row, and the padding is then skipped, but it may not fall short: a
    // width of 100 needs at least 200 bytes.
    if (pixels == nullptr || width <= 0 || height <= 0 || pitchBytes < width * 2) {
        return false;
    }
    const auto* base = reinterpret_cast<const uint8_t*>(pixels);
    return iWriteRgbPng(hostPath, width, height, [&](int y, uint32_t* rgb) {
        const auto* src = reinterpret_cast<const uint16_t*>(base + static_cast<size_t>(y) * pitchBytes);
        for (int x = 0; x < width; ++x) {
            rgb[x] = PlatPixelToRgb(src[x], format);
        }
    });
}

bool PlatWriteRgbPng(const std::string& hostPath, const uint32_t* rgb, int width, int height) {
    if (rgb == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    return iWriteRgbPng(hostPath, width, height, [&](int y, uint32_t* row) {
        std::copy_n(rgb + static_cast<size_t>(y) * width, width, row);
    });
}

bool PlatReadPng(const std::string& hostPath, std::vector<uint32_t>& rgb, int& width, int& height) {
    // The file is read whole first, so a pipe or device in its place is
    // refused instead of blocking or running on without end.
    struct iSource {
        std::vector<uint8_t> bytes;
        size_t at = 0;
    } source;
    if (!PlatReadWholeFile(hostPath, source.bytes, kPlatPngMaxFileSize)) {
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    std::vector<png_byte> row;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, [](png_structp p, png_bytep data, png_size_t length) {
        auto* in = static_cast<iSource*>(png_get_io_ptr(p));
        // at never passes the size, so the subtraction cannot wrap, whereas at + length could.
        if (length > in->bytes.size() - in->at) {
            // Does not return: it jumps to the setjmp above, so the copy below runs only with
            // enough bytes left.
            png_error(p, "file ends early");
        }
        std::memcpy(data, in->bytes.data() + in->at, length);
        in->at += length;
    });
    // Set before the header is read, so a larger width or height fails in png_read_info, ahead of
    // the allocations sized from them.
    png_set_user_limits(png, 8192, 8192);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    const int depth = png_get_bit_depth(png, info);
    const int type = png_get_color_type(png, info);
    // No conversion is asked of libpng, so only files whose rows already hold 3 or 4 bytes per
    // pixel are taken. Palette, grey, 16-bit and interlaced images are refused.
    if (depth != 8 || (type != PNG_COLOR_TYPE_RGB && type != PNG_COLOR_TYPE_RGBA) ||
        png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    const size_t channels = type == PNG_COLOR_TYPE_RGB ? 3 : 4;
    row.resize(w * channels);
    // rgb changes from here on, while width and height are set only on success, so the outputs
    // belong together only when the result is true.
    rgb.assign(static_cast<size_t>(w) * h, 0);
    for (png_uint_32 y = 0; y < h; ++y) {
        png_read_row(png, row.data(), nullptr);
        for (png_uint_32 x = 0; x < w; ++x) {
            const png_byte* p = &row[x * channels];
            // A fourth byte, alpha, is dropped and not blended: bytes 0x12, 0x34, 0x56 give
            // 0x00123456.
            rgb[static_cast<size_t>(y) * w + x] = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
        }
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}
