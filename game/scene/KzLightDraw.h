// The drawing of light into the frame that particles and effects share: the
// view's projection of a camera-space point, and the opaque dot, the
// anti-aliased additive line and the additive disc and shells, each written
// once over the two pixel formats. Light adds per channel and saturates at
// 31; a weight of 256 adds the whole colour.
#pragma once

#include "game/frame/KzVector.h"

#include <cstdint>

class KzWorldView;

// Largest screen offset a projection keeps (beyond it a point is far off
// the view anyway); keeps every rectangle sum inside int32.
inline constexpr int32_t kKzScreenClamp = 1 << 24;
// Nearer than this in camera space nothing is drawn.
inline constexpr double kKzNearLimit = 5.0;

// A double truncated toward zero into -limit..limit; NaN gives 0.
int32_t KzTruncClamped(double v, int32_t limit = kKzScreenClamp);

// What a frame of particles and effects is drawn with: the current view's
// camera and the game's play area.
struct KzViewFrame {
    // False when there is no game or no view (nothing is shown then).
    bool Begin(KzWorldView* view);
    // Camera space of a world point.
    KzVector ToCamera(const KzVector& world) const;
    // Screen point of a camera-space point with z >= the near limit.
    void Project(const KzVector& camera, int32_t& sx, int32_t& sy) const;
    double Scale(double z) const { return focal * halfWidth / z; }

    KzWorldView* view = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t halfWidth = 0;
    int32_t halfHeight = 0;
    double focal = 1.0;
    double depthScale = 0.0; // 65535 / the camera's reference distance
};

// The locked frame and the depth map over the play area, in view
// coordinates.
struct KzLightTarget {
    // False while the frame surface is not locked or there is no depth map.
    bool Begin();

    uint16_t* frame = nullptr;
    int32_t framePitch = 0; // bytes
    const uint16_t* depth = nullptr;
    int32_t depthPitch = 0; // bytes
    int32_t width = 0;
    int32_t height = 0;
    bool is555 = true;

    uint16_t* Pixel(int32_t x, int32_t y) const {
        return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(frame) + y * framePitch) + x;
    }
    uint16_t Depth(int32_t x, int32_t y) const {
        return reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(depth) + y * depthPitch)[x];
    }
};

// Per channel light of a colour at an intensity: trunc(c x intensity x 7936)
// (31 x 256), clamped so that a weight times it stays inside int32.
struct KzLightColour {
    KzLightColour(const KzVector& colour, double intensity);
    int32_t c[3];
};

// An opaque pixel of colour x intensity (each channel at most 31) where the
// stored depth is greater than depth.
void KzDrawDot(const KzLightTarget& target, int32_t x, int32_t y, int32_t depth, const KzVector& colour,
               double intensity);
// The anti-aliased line from tail to head, its depth running linearly
// between the two; light goes where the stored depth is at least the
// line's. Nothing when both ends are the same pixel.
void KzDrawLightLine(const KzLightTarget& target, int32_t x1, int32_t y1, double depth1, int32_t x2,
                     int32_t y2, double depth2, const KzLightColour& light);

// The shapes of a light around a camera-space point.
enum KzLightShape : int32_t { kKzLightGlow, kKzLightRing, kKzLightTallRing };
// Screen rectangle (left, top, right, bottom) of a shape of radius size at
// the camera-space point, unclipped.
void KzLightShapeRect(const KzViewFrame& frame, KzLightShape shape, const KzVector& camera, double size,
                      double sharpness, int32_t rect[4]);
// Adds the shape's light to the pixels of rect (already clipped) where the
// stored depth is greater than depth.
void KzDrawLightShape(const KzLightTarget& target, const KzViewFrame& frame, KzLightShape shape,
                      const KzVector& camera, double size, double sharpness, const int32_t rect[4],
                      int32_t depth, const KzLightColour& light);

// Light drawn at world points of the current view, for effects: each call
// projects, clips, marks the screen rectangle dirty in the view and draws.
class KzLightPainter {
public:
    // False (and every call does nothing) without a view or a locked frame.
    bool Begin();
    // A glow of radius size (world units) around a point.
    void Glow(const KzVector& world, double size, const KzVector& colour, double intensity);
    // A line between two points, cut at the near limit.
    void Line(const KzVector& from, const KzVector& to, const KzLightColour& light);

    KzViewFrame frame;
    KzLightTarget target;

private:
    bool ready = false;
};
