// Markers of the wireframe renderer: a bitmap or pixmap of fixed screen
// size put with its first pixel at the projected location moved by whole
// pixel offsets, cut to the clip bounds and handed to the marker routine.
#include "lib3d/core/math/EiMath.h"
#include "lib3d/wireframe/EiWireFrameDraw.h"
#include "lib3d/wireframe/EiWireFrameRaster.h"

#include <cmath>

namespace {

// The first visible column of an image of size pixels from start, and the
// columns cut at either end; false when none is visible.
bool iCut(double start, TVxUns32 size, TVxFloat32 low, TVxFloat32 high, TVxInt32* first, TVxInt32* skipLow,
          TVxInt32* skipHigh) {
    const double last = start + size - 1;
    if (size == 0 || size > 0x7FFFFFFFu || last < low || start > high) {
        return false;
    }
    const double from = start < low ? low : start;
    *first = static_cast<TVxInt32>(from);
    *skipLow = static_cast<TVxInt32>(from - start);
    *skipHigh = last > high ? static_cast<TVxInt32>(last - high) : 0;
    return true;
}

} // namespace

void EiWireFrame_PlaceMarker(TVxWireFrameState* state, const Point3D* location, TVxInt32 xOffset,
                             TVxInt32 yOffset, TVxUns32 width, TVxUns32 height, const void* source,
                             TVxWireFrameMarkerRoutine routine, const ColorRGB* color) {
    RationalPoint4D p;
    const RationalPoint4D local = {location->x, location->y, location->z, 1};
    EiRationalPoint4D_TransformCopy(&local, &state->localToDevice, &p);
    // A location behind the eye or not finite has no place on the region.
    if (!(p.w > 0)) {
        return;
    }
    const TVxFloat32 r = 1 / p.w;
    const TVxFloat32 z = p.z * r;
    const TVxFloat32 x = std::trunc(p.x * r + static_cast<TVxFloat32>(xOffset) + 0.5f);
    const TVxFloat32 y = std::trunc(p.y * r + static_cast<TVxFloat32>(yOffset) + 0.5f);
    const TVxFloat32* bounds = state->clipBounds;
    if (!std::isfinite(x) || !std::isfinite(y) || !(z >= bounds[4] && z <= bounds[5])) {
        return;
    }
    RationalPoint4D position = {0, 0, z, p.w};
    TVxInt32 column = 0;
    TVxInt32 row = 0;
    TVxWireFrameMarkerClip clip = {0, 0, 0, 0, source};
    if (!iCut(x, width, bounds[0], bounds[1], &column, &clip.skipLeft, &clip.skipRight) ||
        !iCut(y, height, bounds[2], bounds[3], &row, &clip.skipTop, &clip.skipBottom)) {
        return;
    }
    position.x = static_cast<TVxFloat32>(column);
    position.y = static_cast<TVxFloat32>(row);
    routine(state, &position, &clip, color);
}
