/*
 * Decodes a turned panorama picture and its depth map, and projects the visible part of that
 * cylinder onto the flat play area. The picture has to be decoded first, since the depth map takes
 * its size from it. The setters for rectangle, focal length, pan and zoom only mark the column
 * mapping stale; Map rebuilds it when Draw or a query next needs it. The wave is added on reading,
 * so that it can move without a rebuild.
 */
#include "game/rooms/host/KzPanoramaView.h"

#include "game/frame/KzByteReader.h"
#include "game/frame/KzSurface.h"
#include "game/ui/KzRunLength.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint8_t kMagic[4] = {'K', 'Z', 'P', 'N'};
constexpr uint32_t kVersion = 1;
constexpr size_t kHeaderSize = 40;
constexpr double kTwoPi = 6.283185307179586;
// The focal constant of the pictures: h/2 picture rows span a tangent of 1/k.
const double kFocalK = 4.0 / (3.0 * std::sin(3.141592653589793 / 8.0));

// Mixes two pixels by a weight 0-32 of the second, channel by channel.
template <int GreenBits> uint16_t iMix(uint16_t a, uint16_t b, int32_t w) {
    constexpr uint32_t redShift = 5 + GreenBits;
    constexpr uint32_t greenMask = (1u << GreenBits) - 1;
    const auto channel = [w](uint32_t x, uint32_t y) { return (x * (32 - w) + y * w) >> 5; };
    const uint32_t r = channel(a >> redShift, b >> redShift) & 31;
    const uint32_t g = channel((a >> 5) & greenMask, (b >> 5) & greenMask) & greenMask;
    const uint32_t bl = channel(a & 31, b & 31);
    return static_cast<uint16_t>((r << redShift) | (g << 5) | bl);
}

} // namespace

bool KzDecodePanorama(const uint8_t* data, size_t size, const uint16_t* palette, KzPanoramaPicture& picture,
                      std::string& error) {
    if (!KzCheckMagic(data, size, kHeaderSize, kMagic, "panorama", error)) {
        return false;
    }
    KzByteReader in(data, size);
    in.Skip(4);
    const uint32_t version = in.U32();
    const uint32_t columns = in.U32();
    const uint32_t rows = in.U32();
    double upper = 0.0;
    double lower = 0.0;
    in.Bytes(&upper, sizeof upper);
    in.Bytes(&lower, sizeof lower);
    const uint32_t flags = in.U32();
    const int32_t origin = in.I32();
    if (version != kVersion) {
        error = "panorama version " + std::to_string(version) + " is not 1";
        return false;
    }
    // Checked before anything is allocated or cast to signed: the limits hold the pixel buffer to
    // 8192 x 2048 x 2 bytes = 32 MiB.
    if (columns < 1 || columns > KzPanoramaPicture::kMostColumns || rows < 1 ||
        rows > KzPanoramaPicture::kMostRows) {
        error = "panorama of " + std::to_string(columns) + " x " + std::to_string(rows) + " pixels";
        return false;
    }
    // The finite tests come first because comparisons with a NaN are false and would let it
    // through. Upper above lower keeps the divisor in ColumnsPerRadian positive; the 1e-9 allows
    // for rounding in a full turn.
    if (!std::isfinite(upper) || !std::isfinite(lower) || upper <= lower || upper - lower > kTwoPi + 1e-9 ||
        std::fabs(upper) > 4 * kTwoPi) {
        error = "panorama angles out of range";
        return false;
    }
    if ((flags & ~(KzPanoramaPicture::kWraps | KzPanoramaPicture::kLimitedHeight)) != 0) {
        error = "unknown panorama flags";
        return false;
    }
    if (origin < 0 || origin >= static_cast<int32_t>(columns)) {
        error = "origin column outside the panorama";
        return false;
    }
    std::vector<uint16_t> pixels(static_cast<size_t>(columns) * rows, 0);
    // Each run-length row of the stream is one picture column.
    const KzRleTarget target{pixels.data(), static_cast<int32_t>(rows * 2), static_cast<int32_t>(rows),
                             static_cast<int32_t>(columns)};
    if (!DecodeRleImage16(data + kHeaderSize, size - kHeaderSize, target, palette)) {
        error = "panorama columns end early";
        return false;
    }
    // Written only now that every check has passed. The working copy is taken before pixels is
    // moved away; depth is not touched and still holds whatever it held.
    picture.columns = static_cast<int32_t>(columns);
    picture.rows = static_cast<int32_t>(rows);
    picture.upper = upper;
    picture.lower = lower;
    picture.flags = flags;
    picture.originColumn = origin;
    picture.working = pixels;
    picture.background = std::move(pixels);
    return true;
}

bool KzDecodePanoramaDepth(const uint8_t* data, size_t size, KzPanoramaPicture& picture, std::string& error) {
    const int32_t w = picture.columns;
    const int32_t h = picture.rows;
    if (w < 1 || h < 1) {
        error = "no panorama for the depth map";
        return false;
    }
    // The coding runs down each column; decoded row by row, then turned into
    // the picture's column layout. Every decoded sample is a multiple of 257,
    // so a 1 left over marks a map that its stream did not fill.
    constexpr uint16_t kUnset = 1;
    std::vector<uint16_t> rowMajor(static_cast<size_t>(w) * h, kUnset);
    const KzRleTarget target{rowMajor.data(), w * 2, w, h};
    if (!DecodeRleDepthColumns(data, size, target) ||
        std::find(rowMajor.begin(), rowMajor.end(), kUnset) != rowMajor.end()) {
        error = "depth map does not cover its panorama of " + std::to_string(w) + " x " + std::to_string(h);
        return false;
    }
    std::vector<uint16_t> depth(rowMajor.size());
    for (int32_t row = 0; row < h; ++row) {
        for (int32_t column = 0; column < w; ++column) {
            // In a map of 4 columns and 3 rows, row 1 of column 2 moves from index 1 x 4 + 2 = 6
            // to index 2 x 3 + 1 = 7.
            depth[static_cast<size_t>(column) * h + row] = rowMajor[static_cast<size_t>(row) * w + column];
        }
    }
    picture.depth = std::move(depth);
    return true;
}

KzPanoramaView::KzPanoramaView(KzPanoramaPicture* picture, KzSurface* frame, const KzRect& area, double focal)
    : picture(picture), frame(frame), area(area), focal(focal) {}

void KzPanoramaView::SetRect(const KzRect& rect) {
    area = rect;
    mapped = false;
}

void KzPanoramaView::SetFocalLength(double value) {
    focal = value;
    mapped = false;
}

void KzPanoramaView::SetPan(int32_t column, int32_t newTilt) {
    if (column != pan || newTilt != tilt) {
        pan = column;
        tilt = newTilt;
        mapped = false;
    }
}

void KzPanoramaView::SetZoom(double value) {
    // Zoom scales f, by which Map and VisibleImageRect divide, so zero, negative and non-finite
    // values are ignored and the old zoom stays.
    if (std::isfinite(value) && value > 0.0 && value != zoom) {
        zoom = value;
        mapped = false;
    }
}

void KzPanoramaView::SetWave(double amplitude, double cycles, double speed) {
    // The mapping stays valid, since WaveOffset reads these values on each call; the phase runs on
    // from where it was.
    waveAmplitude = amplitude;
    waveCycles = cycles;
    waveSpeed = speed;
}

void KzPanoramaView::SetDrawMode(int32_t value) {
    if (value >= 0 && value <= 5) {
        mode = value;
    }
}

void KzPanoramaView::Advance(int32_t ms) {
    if ((mode & 1) != 0) {
        wavePhase = std::fmod(wavePhase + waveSpeed * ms * kTwoPi / 1000.0 * 16.0, kTwoPi);
    }
}

void KzPanoramaView::Map() {
    if (mapped) {
        return;
    }
    const int32_t w = std::max(area.Width(), 0);
    const double cx = w / 2.0;
    const double cy = area.Height() / 2.0;
    const double f = focal * zoom;
    const double perRadian = picture->ColumnsPerRadian();
    const double half = picture->rows / 2.0;
    mapColumn.resize(static_cast<size_t>(w));
    mapCosine.resize(static_cast<size_t>(w));
    mapRow0.resize(static_cast<size_t>(w));
    mapStep.resize(static_cast<size_t>(w));
    for (int32_t x = 0; x < w; ++x) {
        // h runs from just above -1 to just below 1, taken at pixel centres. With 640 screen
        // columns, f = 1 and 4096 picture columns to the full turn, x = 639 gives an angle of
        // 0.7846, or 511.49 picture columns; a pan of column 3800 then leads to 4311, wrapped to
        // 215.
        const double h = (x + 0.5 - cx) / cx;
        const double a = std::atan(h / f);
        int32_t column = static_cast<int32_t>(std::floor(pan / 65536.0 + a * perRadian));
        if (picture->Wraps()) {
            // The remainder keeps a negative sign: -5 of 4096 stays -5 and becomes 4091. Without
            // wrapping, a column outside the picture is stored as it is, and Draw blacks it out.
            column %= picture->columns;
            column += column < 0 ? picture->columns : 0;
        }
        // The cosine shrinks the rows taken per screen row away from the centre. The step also
        // falls with f, so doubling the zoom about halves it at the centre and the picture appears
        // twice as tall.
        const double cosine = f / std::sqrt(f * f + h * h);
        // Rows of the picture per screen row at this column.
        const double step = half * kFocalK * cosine / (f * cx);
        mapColumn[x] = column;
        mapCosine[x] = cosine;
        mapStep[x] = step;
        // Screen row y lands on half + (y + 0.5 - cy) x step, so the middle of the screen shows
        // the middle of the picture, shifted by the tilt.
        mapRow0[x] = half + (0.5 - cy) * step + tilt / 65536.0;
    }
    mapped = true;
}

double KzPanoramaView::WaveOffset(int32_t x) const {
    if ((mode & 1) == 0 || area.Width() <= 0) {
        return 0.0;
    }
    return waveAmplitude * std::sin(kTwoPi * waveCycles * x / area.Width() + wavePhase);
}

// Besides the -1 for an x outside the play area, a picture that does not wrap can give a column
// below 0 or past its width, so test the result before indexing with it.
int32_t KzPanoramaView::PictureColumn(int32_t x) const {
    const_cast<KzPanoramaView*>(this)->Map();
    return x >= 0 && x < static_cast<int32_t>(mapColumn.size()) ? mapColumn[x] : -1;
}

double KzPanoramaView::ColumnCosine(int32_t x) const {
    const_cast<KzPanoramaView*>(this)->Map();
    return x >= 0 && x < static_cast<int32_t>(mapCosine.size()) ? mapCosine[x] : 1.0;
}

double KzPanoramaView::PictureRow(int32_t x, int32_t y) const {
    const_cast<KzPanoramaView*>(this)->Map();
    if (x < 0 || x >= static_cast<int32_t>(mapRow0.size())) {
        return -1.0;
    }
    return mapRow0[x] + y * mapStep[x] + WaveOffset(x);
}

void KzPanoramaView::RowMapping(int32_t x, double& row0, double& step) const {
    const_cast<KzPanoramaView*>(this)->Map();
    if (x < 0 || x >= static_cast<int32_t>(mapRow0.size())) {
        row0 = -1.0;
        step = 0.0;
        return;
    }
    row0 = mapRow0[x] + WaveOffset(x);
    step = mapStep[x];
}

KzRect KzPanoramaView::VisibleImageRect() const {
    const_cast<KzPanoramaView*>(this)->Map();
    const int32_t w = static_cast<int32_t>(mapColumn.size());
    if (w == 0) {
        return KzRect{};
    }
    // The columns run from the left edge's to the right edge's without a
    // break; for a wrapping picture the right may pass the width.
    const double f = focal * zoom;
    const double a = std::atan(1.0 / f);
    const double perRadian = picture->ColumnsPerRadian();
    int32_t left = static_cast<int32_t>(std::floor(pan / 65536.0 - a * perRadian));
    int32_t right = static_cast<int32_t>(std::ceil(pan / 65536.0 + a * perRadian)) + 1;
    if (picture->Wraps()) {
        // Brings left into the picture and moves right by the same amount: with 4096 columns, -100
        // to 600 becomes 3996 to 4696.
        const int32_t shift = (left % picture->columns + picture->columns) % picture->columns - left;
        left += shift;
        right += shift;
    } else {
        left = std::clamp(left, 0, picture->columns);
        right = std::clamp(right, 0, picture->columns);
    }
    // The centre column has the largest step and so reaches farthest up and down. The full wave
    // amplitude is allowed for on both sides, whatever the draw mode.
    const double topRow = std::min(mapRow0[0], mapRow0[w / 2]) - std::fabs(waveAmplitude);
    const double bottomRow = mapRow0[w / 2] + area.Height() * mapStep[w / 2] + std::fabs(waveAmplitude);
    const int32_t top = std::clamp(static_cast<int32_t>(std::floor(topRow)), 0, picture->rows);
    const int32_t bottom = std::clamp(static_cast<int32_t>(std::ceil(bottomRow)) + 1, 0, picture->rows);
    return KzRect{left, top, right, bottom};
}

void KzPanoramaView::Draw(const int32_t* spanTop, const int32_t* spanBottom) {
    if (frame == nullptr || frame->pixels == nullptr || picture == nullptr || picture->working.empty()) {
        return;
    }
    Map();
    const int32_t w = static_cast<int32_t>(mapColumn.size());
    const int32_t h = area.Height();
    const int32_t rows = picture->rows;
    // The surface's pitch is in bytes, its pixels are 16-bit. Drawing is clipped to area only, so
    // area has to lie inside the frame.
    const int32_t pitch = frame->pitch / 2;
    uint16_t* const origin = frame->pixels + static_cast<ptrdiff_t>(area.top) * pitch + area.left;
    const bool smooth = mode >= 2;
    const bool is555 = mode == 2 || mode == 3;
    for (int32_t x = 0; x < w; ++x) {
        // Spans are limited to the play area; a column with an empty span keeps what the frame
        // held.
        const int32_t y0 = spanTop != nullptr ? std::max(spanTop[x], 0) : 0;
        const int32_t y1 = spanBottom != nullptr ? std::min(spanBottom[x], h) : h;
        if (y1 <= y0) {
            continue;
        }
        uint16_t* out = origin + static_cast<ptrdiff_t>(y0) * pitch + x;
        const int32_t column = mapColumn[x];
        if (column < 0 || column >= picture->columns) {
            for (int32_t y = y0; y < y1; ++y, out += pitch) {
                *out = 0;
            }
            continue;
        }
        const uint16_t* src = picture->working.data() + static_cast<size_t>(column) * rows;
        // 16.16 picture rows; the first and last rows are repeated beyond the
        // picture's edge only by the smooth modes' blend partner.
        const double first = mapRow0[x] + WaveOffset(x);
        const int64_t step = static_cast<int64_t>(mapStep[x] * 65536.0);
        int64_t row = static_cast<int64_t>(std::floor(first * 65536.0)) + step * y0;
        for (int32_t y = y0; y < y1; ++y, out += pitch, row += step) {
            // The shift rounds down, so half a row above the picture (-32768) gives -1 and is
            // blacked out; a division would give 0 and show the first row.
            const int64_t r = row >> 16;
            if (r < 0 || r >= rows) {
                *out = 0;
                continue;
            }
            if (!smooth) {
                *out = src[r];
                continue;
            }
            // The last row blends with itself, since src[rows] belongs to the next column or lies
            // past the end. Row 10.75 has the fraction 49152 and so weight 24: 8/32 of row 10 and
            // 24/32 of row 11.
            const uint16_t below = src[r + 1 < rows ? r + 1 : r];
            const auto weight = static_cast<int32_t>((row & 0xFFFF) >> 11);
            *out = is555 ? iMix<5>(src[r], below, weight) : iMix<6>(src[r], below, weight);
        }
    }
}
