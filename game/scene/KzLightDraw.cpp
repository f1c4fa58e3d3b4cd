/*
 * Adds glows, rings and soft lines of light straight to the 16-bit frame, testing the depth map
 * per pixel. A painter's Begin captures the view and the frame buffer; Glow and Line then move
 * world points to camera space, reject or cut what lies before the near limit, project, clip and
 * hand over to the template for the pixel format. Weights and colours are fixed point, scaled so
 * that a weight of 256 at intensity 1 adds a full channel of 31. Begin has to succeed before each
 * use, since the view and buffer pointers are taken there.
 */
#include "game/scene/KzLightDraw.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzPixel.h"
#include "game/scene/KzWorldView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Light of one weight added to a pixel, per format.
template <typename F> void iAddLight(uint16_t& pixel, int32_t w, const KzLightColour& light) {
    // A channel of 0.5 is stored as 3968, so weight 256 adds 3968 * 256 >> 16 = 15. The sum stops
    // at 31 instead of spilling into the next channel.
    const int r = std::min(KzRedOf<F>(pixel) + ((w * light.c[0]) >> 16), 31);
    const int g = std::min(KzGreenOf<F>(pixel) + ((w * light.c[1]) >> 16), 31);
    const int b = std::min(KzBlueOf(pixel) + ((w * light.c[2]) >> 16), 31);
    pixel = KzPackPixel<F>(r, g, b);
}

// The line's walk, written once for both directions: `major` runs along the
// longer axis, `minor` is carried in 8.8 fixed point. Plot(major, minor, w)
// gets the pixel and its weight.
template <typename Plot>
void iWalkLine(int32_t a1, int32_t b1, double d1, int32_t a2, int32_t b2, double d2, int32_t majorLimit,
               int32_t minorLimit, int32_t f, Plot plot) {
    // The walk only runs upwards, so the ends are swapped together with their depths.
    if (a2 < a1) {
        std::swap(a1, a2);
        std::swap(b1, b2);
        std::swap(d1, d2);
    }
    // Must not be 0, as it divides below; iLine calls only with a longer axis of at least one
    // pixel.
    const int32_t steps = a2 - a1;
    // 64 bits keep far-off coordinates times 256 from overflowing.
    const int64_t minorStep = (static_cast<int64_t>(b2 - b1) * 256) / steps;
    const double depthStep = (d2 - d1) / steps;
    int64_t minor = static_cast<int64_t>(b1) * 256;
    double depth = d1;
    int32_t a = a1;
    // Pixels before the edge are skipped in one jump, with minor and depth moved equally far, so
    // the visible part keeps its slope and depth.
    if (a < 0) {
        const int32_t skipped = std::min(-a, steps);
        minor += minorStep * skipped;
        depth += depthStep * skipped;
        a += skipped;
    }
    const int32_t end = std::min(a2, majorLimit);
    for (; a < end; ++a, minor += minorStep, depth += depthStep) {
        const int64_t centre = minor >> 8;
        const int32_t at = KzTruncClamped(depth, 1 << 30);
        for (int64_t b = std::max<int64_t>(centre - 2, 0); b <= std::min<int64_t>(centre + 2, minorLimit - 1);
             ++b) {
            // f is 256 times the cosine of the slope and turns the distance along the minor axis
            // into the distance from the line. On a level line f is 256: the centre gets 320, its
            // neighbours 64, and two pixels away the weight is negative and dropped. At 45 degrees
            // f is 181 and the neighbours get 139.
            const int32_t w = 320 - static_cast<int32_t>((std::llabs(minor - b * 256) * f) >> 8);
            if (w > 0) {
                plot(a, static_cast<int32_t>(b), at, w);
            }
        }
    }
}

template <typename F>
void iLine(const KzLightTarget& t, int32_t x1, int32_t y1, double d1, int32_t x2, int32_t y2, double d2,
           const KzLightColour& light) {
    const int32_t dx = std::abs(x2 - x1);
    const int32_t dy = std::abs(y2 - y1);
    const double length = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    // Walking the longer axis leaves no gaps, as the other moves at most one pixel per step. Equal
    // lengths take the second branch, and a line of no length draws nothing.
    if (dx > dy) {
        const int32_t f = static_cast<int32_t>(256.0 * dx / length);
        iWalkLine(x1, y1, d1, x2, y2, d2, t.width, t.height, f,
                  [&](int32_t x, int32_t y, int32_t at, int32_t w) {
                      if (t.Depth(x, y) >= at) {
                          iAddLight<F>(*t.Pixel(x, y), w, light);
                      }
                  });
    } else if (dy > 0) {
        const int32_t f = static_cast<int32_t>(256.0 * dy / length);
        // The axes trade places here, so the callback receives y before x.
        iWalkLine(y1, x1, d1, y2, x2, d2, t.height, t.width, f,
                  [&](int32_t y, int32_t x, int32_t at, int32_t w) {
                      if (t.Depth(x, y) >= at) {
                          iAddLight<F>(*t.Pixel(x, y), w, light);
                      }
                  });
    }
}

template <typename F>
void iShape(const KzLightTarget& t, const KzViewFrame& frame, KzLightShape shape, const KzVector& p,
            double size, double sharpness, const int32_t rect[4], int32_t depth, const KzLightColour& light) {
    const double halfWidth = frame.width * 0.5;
    const double halfHeight = frame.height * 0.5;
    const double pp = p.Dot(p);
    // Scales squared distance so that the edge of a glow, at distance size, is 256. Halfway out it
    // is 64, which leaves a weight of 192.
    const double perSize = 256.0 / (size * size);
    double uStart = (rect[0] - halfWidth) / halfWidth;
    double uStep = 1.0 / halfWidth;
    if (shape == kKzLightTallRing) {
        // Stepping u twice as fast squeezes the ring to half its width. For columns 100 to 140 the
        // start is that of column 80, so column 120 gets its own true u; the middle of rect must
        // therefore be the ring's centre.
        uStart = ((3.0 * rect[0] - rect[2]) * 0.5 - halfWidth) / halfWidth;
        uStep = 2.0 / halfWidth;
    }
    for (int32_t y = rect[1]; y < rect[3]; ++y) {
        // Divided by half the width, not the height, so that both axes share one scale.
        const double v = (y - halfHeight) / halfWidth;
        double u = uStart;
        for (int32_t x = rect[0]; x < rect[2]; ++x, u += uStep) {
            if (t.Depth(x, y) <= depth) {
                continue;
            }
            const KzVector d{u, v, frame.focal};
            const double along = d.Dot(p);
            // The squared distance from the centre p to the ray through this pixel, by Pythagoras.
            const double q = pp - along * along / d.Dot(d);
            double s = q * perSize;
            if (shape != kKzLightGlow) {
                // For a ring the weight peaks where s is 128, at about 0.71 of size, and falls off
                // on both sides. A higher sharpness makes the shell thinner.
                s = std::fabs((s - 128.0) * sharpness);
            }
            if (s < 256.0) {
                iAddLight<F>(*t.Pixel(x, y), 256 - static_cast<int32_t>(s), light);
            }
        }
    }
}

} // namespace

int32_t KzTruncClamped(double v, int32_t limit) {
    // The negated test also catches NaN, which becomes 0. Clamping comes before the cast because
    // converting a double outside the int32 range is undefined.
    if (!(v > -limit)) {
        return std::isnan(v) ? 0 : -limit;
    }
    return v < limit ? static_cast<int32_t>(v) : limit;
}

bool KzViewFrame::Begin(KzWorldView* shown) {
    view = shown;
    if (gKzGame == nullptr || view == nullptr) {
        return false;
    }
    const KzRect& r = gKzGame->viewRect;
    width = r.right - r.left;
    height = r.bottom - r.top;
    halfWidth = width / 2;
    halfHeight = height / 2;
    focal = view->focalFactor;
    // Maps the reference distance to 65535 in the depth map; with no such distance all depths
    // become 0.
    depthScale = view->camera.referenceDistance > 0.0 ? 65535.0 / view->camera.referenceDistance : 0.0;
    return width > 0 && height > 0;
}

KzVector KzViewFrame::ToCamera(const KzVector& world) const {
    // The eye is subtracted before the rotation, which turns about the origin. Needs the view set
    // by Begin.
    return view->rotation.Transform(world.Subtract(view->camera.eye));
}

void KzViewFrame::Project(const KzVector& camera, int32_t& sx, int32_t& sy) const {
    const double k = Scale(camera.z);
    sx = KzTruncClamped(k * camera.x) + halfWidth;
    sy = KzTruncClamped(k * camera.y) + halfHeight;
}

bool KzLightTarget::Begin() {
    if (gKzGame == nullptr || gKzGame->surface.pixels == nullptr || gKzGame->depthMap == nullptr) {
        return false;
    }
    const KzGame& game = *gKzGame;
    const KzRect& r = game.viewRect;
    framePitch = game.surface.pitch;
    // The pitch counts bytes, hence the byte pointer for the rows. The frame pointer is moved to
    // the view's corner, while the depth map is taken to begin there already.
    frame =
        reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(game.surface.pixels) + r.top * framePitch) +
        r.left;
    depth = game.depthMap;
    depthPitch = game.depthPitch;
    width = r.right - r.left;
    height = r.bottom - r.top;
    is555 = game.is555 != 0;
    return width > 0 && height > 0;
}

KzLightColour::KzLightColour(const KzVector& colour, double intensity) {
    // 31 x 65536 keeps 320 (the largest weight) times it inside int32.
    constexpr int32_t kLimit = 31 * 65536;
    const double channels[3] = {colour.x, colour.y, colour.z};
    for (int i = 0; i < 3; ++i) {
        // 7936 is 31 * 256, which matches the >> 16 in iAddLight. Negative light becomes 0, so
        // light never darkens a pixel.
        c[i] = std::max(KzTruncClamped(channels[i] * intensity * 7936.0, kLimit), 0);
    }
}

void KzDrawDot(const KzLightTarget& t, int32_t x, int32_t y, int32_t depth, const KzVector& colour,
               double intensity) {
    if (t.Depth(x, y) <= depth) {
        return;
    }
    const auto channel = [intensity](double c) {
        // A dot replaces the pixel instead of adding to it, so its colour is scaled straight to 0
        // to 31.
        return std::clamp(KzTruncClamped(c * intensity * 31.0), 0, 31);
    };
    const int r = channel(colour.x), g = channel(colour.y), b = channel(colour.z);
    *t.Pixel(x, y) = t.is555 ? KzPackPixel<KzPixel555>(r, g, b) : KzPackPixel<KzPixel565>(r, g, b);
}

void KzDrawLightLine(const KzLightTarget& t, int32_t x1, int32_t y1, double d1, int32_t x2, int32_t y2,
                     double d2, const KzLightColour& light) {
    if (t.is555) {
        iLine<KzPixel555>(t, x1, y1, d1, x2, y2, d2, light);
    } else {
        iLine<KzPixel565>(t, x1, y1, d1, x2, y2, d2, light);
    }
}

void KzLightShapeRect(const KzViewFrame& frame, KzLightShape shape, const KzVector& camera, double size,
                      double sharpness, int32_t rect[4]) {
    int32_t sx = 0, sy = 0;
    frame.Project(camera, sx, sy);
    const double k = frame.Scale(camera.z);
    if (shape == kKzLightGlow) {
        const int32_t r = KzTruncClamped(size * k);
        // Right and bottom are exclusive, hence the extra 1: a radius of 50 gives 101 columns.
        rect[0] = sx - r, rect[1] = sy - r, rect[2] = sx + r + 1, rect[3] = sy + r + 1;
        return;
    }
    // The distance at which the shell's weight reaches 0.
    const int32_t r = KzTruncClamped(std::sqrt(0.5 + 1.0 / sharpness) * size * k);
    const int32_t across = shape == kKzLightTallRing ? r >> 1 : r;
    rect[0] = sx - across - 1, rect[1] = sy - r - 1, rect[2] = sx + across + 2, rect[3] = sy + r + 2;
}

void KzDrawLightShape(const KzLightTarget& t, const KzViewFrame& frame, KzLightShape shape,
                      const KzVector& camera, double size, double sharpness, const int32_t rect[4],
                      int32_t depth, const KzLightColour& light) {
    if (t.is555) {
        iShape<KzPixel555>(t, frame, shape, camera, size, sharpness, rect, depth, light);
    } else {
        iShape<KzPixel565>(t, frame, shape, camera, size, sharpness, rect, depth, light);
    }
}

bool KzLightPainter::Begin() {
    // The target is only set up if the view is usable; when either fails, ready stays false and
    // Glow and Line do nothing.
    ready = frame.Begin(KzCurrentView()) && target.Begin();
    return ready;
}

void KzLightPainter::Glow(const KzVector& world, double size, const KzVector& colour, double intensity) {
    if (!ready || !(size > 0.0) || !(intensity > 0.0)) {
        return;
    }
    const KzVector camera = frame.ToCamera(world);
    if (!(camera.z >= kKzNearLimit)) {
        return;
    }
    int32_t rect[4];
    KzLightShapeRect(frame, kKzLightGlow, camera, size, 1.0, rect);
    rect[0] = std::max(rect[0], 0), rect[1] = std::max(rect[1], 0);
    rect[2] = std::min(rect[2], frame.width), rect[3] = std::min(rect[3], frame.height);
    // A glow wholly outside the view leaves an empty or inverted rectangle after clipping.
    if (rect[2] <= rect[0] || rect[3] <= rect[1]) {
        return;
    }
    frame.view->ClipSpan(rect[0], rect[1], rect[2], rect[3]);
    const int32_t depth = KzTruncClamped(camera.z * frame.depthScale, 1 << 30);
    KzDrawLightShape(target, frame, kKzLightGlow, camera, size, 1.0, rect, depth,
                     KzLightColour(colour, intensity));
}

void KzLightPainter::Line(const KzVector& from, const KzVector& to, const KzLightColour& light) {
    if (!ready) {
        return;
    }
    KzVector a = frame.ToCamera(from);
    KzVector b = frame.ToCamera(to);
    if (!(a.z >= kKzNearLimit) && !(b.z >= kKzNearLimit)) {
        return;
    }
    // The part behind the near limit is cut off.
    if (!(a.z >= kKzNearLimit)) {
        // Moves the hidden end along the line to the limit. With a limit of 1, b.z 3 and a.z -1,
        // the factor is 2 / 4, and the new z is 1. The divisor cannot be 0, since just one end is
        // behind.
        a = b.Add(a.Subtract(b).Multiply((b.z - kKzNearLimit) / (b.z - a.z)));
    } else if (!(b.z >= kKzNearLimit)) {
        b = a.Add(b.Subtract(a).Multiply((a.z - kKzNearLimit) / (a.z - b.z)));
    }
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    frame.Project(a, x1, y1);
    frame.Project(b, x2, y2);
    // The margin covers the two pixels the line spreads to either side; the far edges add 3
    // because they are exclusive.
    const int32_t left = std::max(std::min(x1, x2) - 2, 0), top = std::max(std::min(y1, y2) - 2, 0);
    const int32_t right = std::min(std::max(x1, x2) + 3, frame.width);
    const int32_t bottom = std::min(std::max(y1, y2) + 3, frame.height);
    if (right <= left || bottom <= top) {
        return;
    }
    frame.view->ClipSpan(left, top, right, bottom);
    // The ends go on unclipped, because iWalkLine clips as it walks and needs the full length for
    // its slope.
    KzDrawLightLine(target, x1, y1, a.z * frame.depthScale, x2, y2, b.z * frame.depthScale, light);
}
