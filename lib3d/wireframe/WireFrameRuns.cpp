// The vertex runs of the wireframe drawing methods: closed outlines of
// faces, their vertices as pixels, runs of pixels and open strips. Each run
// is transformed to device coordinates, rejected whole when every vertex
// lies beyond one plane, clipped in homogeneous coordinates only when some
// vertex lies outside, and handed to the active raster routines.
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/math/EiMath.h"
#include "lib3d/wireframe/EiClip.h"
#include "lib3d/wireframe/EiWireFrameDraw.h"

#include <cmath>

namespace {

constexpr TVxUns32 kiStride4D = sizeof(RationalPoint4D);

// x within half a pixel of [low, high] (so that it rounds inside), held
// to the bounds.
bool iHold(TVxFloat32 value, TVxFloat32 low, TVxFloat32 high, TVxFloat32* held) {
    if (!(value >= low - 0.5f && value < high + 0.5f)) {
        return false;
    }
    *held = value < low ? low : value > high ? high : value;
    return true;
}

bool iOnRegion(const TVxWireFrameState* state, const RationalPoint4D* p, RationalPoint4D* out) {
    const TVxFloat32* bounds = state->clipBounds;
    *out = *p;
    return iHold(p->x, bounds[0], bounds[1], &out->x) && iHold(p->y, bounds[2], bounds[3], &out->y);
}

// The colour of a run's segment (or of its points, segment 0).
const ColorRGB* iRunColor(const TVxWireFramePrivate* wireFrame, const TVxWireFramePrimitive* primitive,
                          TVxUns32 segment) {
    return primitive->segmentColors != nullptr ? &primitive->segmentColors[segment]
                                               : EiWireFrame_RunColor(wireFrame, primitive);
}

// The front-face test of a face run: false when the face is not drawn.
bool iFront(const TVxWireFramePrivate* wireFrame, const TVxWireFramePrimitive* primitive,
            const Point3D* first) {
    const TVxWireFrameState* state = &wireFrame->state;
    if ((primitive->flags & kEiWireFramePrimitivePlane) == 0 || !EiWireFrame_Culling(state)) {
        return true;
    }
    const Vector3D& n = primitive->plane->normal;
    if (!(n.x * n.x + n.y * n.y + n.z * n.z >= 1e-10f)) {
        return false; // no direction to test: not drawn while culling
    }
    return !EiWireFrame_FacesAway(state, &n, first, kVxTrue);
}

// The run after its transform and outcodes: the vertices to draw, either
// the transformed ones (nothing outside) or the clipper's output with a
// flag each. Empty when the run lies wholly outside.
class iRun {
public:
    iRun(TVxWireFramePrivate* wireFrame, TVxWireFramePrimitive* primitive, const Point3D* locations,
         TVxUns32 count, TVxUns32 stride, TVxBoolean closed) {
        TVxWireFrameState* state = &wireFrame->state;
        EiPoint3D_To4DTransformArray(locations, &state->localToDevice, primitive->points4D, count, stride,
                                     kiStride4D);
        TVxUns32 orCodes = 0;
        TVxUns32 andCodes = 0;
        EiClip_ComputeOutcodes(primitive->points4D, primitive->outcodes, static_cast<TVxInt32>(count),
                               state->clipBounds, &orCodes, &andCodes, kiStride4D);
        if (andCodes != 0 || count == 0) {
            return;
        }
        if (orCodes == 0) {
            vertices = primitive->points4D;
            size = count;
            return;
        }
        // At most two output vertices for each input vertex.
        const size_t room = size_t{count} * 2;
        clipped = static_cast<RationalPoint4D*>(EiMem_Allocate(room * sizeof(RationalPoint4D)));
        flags = static_cast<TVxUns32*>(EiMem_Allocate(room * sizeof(TVxUns32)));
        if (clipped == nullptr || flags == nullptr) {
            return;
        }
        EiClip_ClipPolyline(primitive->points4D, kiStride4D, clipped, kiStride4D, nullptr, nullptr, 0,
                            nullptr, nullptr, 0, primitive->outcodes, flags, count, &size, state->clipBounds,
                            closed);
        vertices = clipped;
    }
    ~iRun() {
        EiMem_Free(clipped);
        EiMem_Free(flags);
    }
    iRun(const iRun&) = delete;
    iRun& operator=(const iRun&) = delete;

    TVxUns32 Size() const { return size; }
    bool Clipped() const { return clipped != nullptr; }
    RationalPoint4D* Vertices() const { return vertices; }
    // Whether the segment from vertex k to the next is drawn.
    bool Visible(TVxUns32 k) const { return flags == nullptr || (flags[k] & kEiClipVisible) != 0; }
    // The input segment that the piece from vertex k comes from.
    TVxUns32 Segment(TVxUns32 k) const { return flags == nullptr ? k : flags[k] & kEiClipSegmentMask; }
    void ProjectAndSnap() { EiWireFrame_ProjectAndSnap(vertices, size, kiStride4D); }

private:
    RationalPoint4D* vertices = nullptr;
    RationalPoint4D* clipped = nullptr;
    TVxUns32* flags = nullptr;
    TVxUns32 size = 0;
};

void iDrawPoints(TVxWireFramePrivate* wireFrame, const TVxWireFramePrimitive* primitive, const iRun& run) {
    const ColorRGB* color = iRunColor(wireFrame, primitive, 0);
    for (TVxUns32 k = 0; k < run.Size(); ++k) {
        if (run.Visible(k)) {
            EiWireFrame_DrawPixel(&wireFrame->state, &run.Vertices()[k], color);
        }
    }
}

} // namespace

TVxBoolean EiWireFrame_Culling(const TVxWireFrameState* state) {
    return (state->flags & kEiWireFrameCullMask) != 0 && state->backFacingMode >= kEiWireFrameBackFacingFlat
               ? kVxTrue
               : kVxFalse;
}

TVxBoolean EiWireFrame_FacesAway(const TVxWireFrameState* state, const Vector3D* normal, const Point3D* point,
                                 TVxBoolean nanFacesAway) {
    TVxFloat32 d = 0;
    if (state->cameraKind == kVxCameraTypeOrthographic ||
        state->backFacingMode == kEiWireFrameBackFacingFlat) {
        d = normal->x * state->viewVector.x + normal->y * state->viewVector.y +
            normal->z * state->viewVector.z;
    } else {
        d = normal->x * (state->eyePoint.x - point->x) + normal->y * (state->eyePoint.y - point->y) +
            normal->z * (state->eyePoint.z - point->z);
    }
    const bool away = d < 0 || (nanFacesAway && std::isnan(d));
    const bool clockwise = (state->flags & kEiWireFrameClockwise) != 0;
    return away != clockwise ? kVxTrue : kVxFalse;
}

void EiWireFrame_DrawSegment(TVxWireFrameState* state, const RationalPoint4D* a, const RationalPoint4D* b,
                             const ColorRGB* color) {
    RationalPoint4D from;
    RationalPoint4D to;
    if (iOnRegion(state, a, &from) && iOnRegion(state, b, &to)) {
        state->routines->line(state, &from, &to, color);
    }
}

void EiWireFrame_DrawPixel(TVxWireFrameState* state, const RationalPoint4D* point, const ColorRGB* color) {
    RationalPoint4D at;
    if (iOnRegion(state, point, &at)) {
        state->routines->point(state, &at, color);
    }
}

void EiWireFrame_DrawLoop(TVxWireFramePrivate* wireFrame, TVxWireFramePrimitive* primitive,
                          const Point3D* locations, TVxUns32 count, TVxUns32 stride) {
    if (count == 0 || !iFront(wireFrame, primitive, locations)) {
        return;
    }
    iRun run(wireFrame, primitive, locations, count, stride, kVxTrue);
    const TVxUns32 m = run.Size();
    if (m == 0) {
        return;
    }
    run.ProjectAndSnap();
    const RationalPoint4D* v = run.Vertices();
    const ColorRGB* color = iRunColor(wireFrame, primitive, 0);
    for (TVxUns32 k = 0; k + 1 < m; ++k) {
        if (run.Visible(k)) {
            EiWireFrame_DrawSegment(&wireFrame->state, &v[k], &v[k + 1], color);
        }
    }
    // The closing segment (one vertex alone draws itself).
    if (run.Visible(m - 1)) {
        EiWireFrame_DrawSegment(&wireFrame->state, &v[m - 1], &v[0], color);
    }
}

void EiWireFrame_DrawLoopPoints(TVxWireFramePrivate* wireFrame, TVxWireFramePrimitive* primitive,
                                const Point3D* locations, TVxUns32 count, TVxUns32 stride) {
    if (count == 0 || !iFront(wireFrame, primitive, locations)) {
        return;
    }
    iRun run(wireFrame, primitive, locations, count, stride, kVxTrue);
    run.ProjectAndSnap();
    iDrawPoints(wireFrame, primitive, run);
}

void EiWireFrame_DrawPointList(TVxWireFramePrivate* wireFrame, TVxWireFramePrimitive* primitive,
                               const Point3D* locations, TVxUns32 count, TVxUns32 stride) {
    iRun run(wireFrame, primitive, locations, count, stride, kVxFalse);
    run.ProjectAndSnap();
    iDrawPoints(wireFrame, primitive, run);
}

void EiWireFrame_DrawLineStrip(TVxWireFramePrivate* wireFrame, TVxWireFramePrimitive* primitive,
                               const Point3D* locations, TVxUns32 count, TVxUns32 stride) {
    iRun run(wireFrame, primitive, locations, count, stride, kVxFalse);
    const TVxUns32 m = run.Size();
    if (m == 0) {
        return;
    }
    // Unclipped strips are snapped to 64ths; the clipper's output is used
    // as it comes. Each piece takes the colour of the segment it is part of.
    if (!run.Clipped()) {
        run.ProjectAndSnap();
    }
    const RationalPoint4D* v = run.Vertices();
    for (TVxUns32 k = 0; k + 1 < m; ++k) {
        const TVxUns32 segment = run.Segment(k);
        if (run.Visible(k) && segment + 1 < count) {
            EiWireFrame_DrawSegment(&wireFrame->state, &v[k], &v[k + 1],
                                    iRunColor(wireFrame, primitive, segment));
        }
    }
}
