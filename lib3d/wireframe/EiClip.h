// Homogeneous clipping and projection: vertices transformed into device
// coordinates (x, y, z, w) are classified and clipped against the six planes
// of a clip box before any division by w, and only then projected. The
// wireframe renderer clips against a region's clip bounds; the pick tests of
// the view clip against the frustum box (-1, 1, -1, 1, -1, 0) with the same
// routines. They post nothing and allocate nothing.
#pragma once

#include "lib3d/core/math/VxMath.h"

// Clip bounds: xmin, xmax, ymin, ymax, zmin, zmax; plane j belongs to
// coordinate j / 2 and bound j.
enum : TVxUns32 { kEiClipBoundCount = 6 };

// Outcode bits: the planes a vertex lies outside of, and a vertex that no
// segment may use at all (a coordinate that is not finite, or w of 0 or
// below that no plane excludes), whose segments are never drawn.
enum : TVxUns32 {
    kEiClipXMin = 0x01,
    kEiClipXMax = 0x02,
    kEiClipYMin = 0x04,
    kEiClipYMax = 0x08,
    kEiClipZMin = 0x10,
    kEiClipZMax = 0x20,
    kEiClipPlanes = 0x3F,
    kEiClipUnusable = 0x40,
    kEiClipOutside = kEiClipPlanes | kEiClipUnusable,
};

// Output flag of the strip clipper: set when the segment from this output
// vertex to the next is drawn; the low 31 bits then hold the index of the
// input segment (vertex i to i + 1, the closing segment count - 1) that the
// piece comes from.
enum : TVxUns32 { kEiClipVisible = 0x80000000u, kEiClipSegmentMask = 0x7FFFFFFFu };

// The outcode of one vertex: planes by the six tests below, xmax and ymax
// and zmin as "not inside" so that a NaN lands outside.
TVxUns32 EiClip_ComputeOutcode(const RationalPoint4D* vertex, const TVxFloat32* bounds);

// codes[i] for each of count vertices (stride bytes apart), and the OR and
// AND of all codes (both 0 for no vertex). AND != 0: every vertex lies
// outside one same plane (or none is usable); OR == 0: nothing needs
// clipping.
void EiClip_ComputeOutcodes(const RationalPoint4D* vertices, TVxUns32* codes, TVxInt32 count,
                            const TVxFloat32* bounds, TVxUns32* orCodes, TVxUns32* andCodes, TVxUns32 stride);

// Clips a strip (or, with closed set and more than two vertices, a loop) of
// count vertices with their codes into at most 2 x count output vertices,
// divided by w (w = 1), each with its flag. Attributes A and B are optional
// three-float values per vertex, interpolated with the positions; an output
// pointer of none skips one. A caller drawing a strip draws output k to
// k + 1 where flag k is set; a loop also draws the last output vertex to the
// first when the last flag is set; points are the outputs whose flag is set.
void EiClip_ClipPolyline(const RationalPoint4D* source, TVxUns32 sourceStride, RationalPoint4D* destination,
                         TVxUns32 destinationStride, const TVxFloat32* attributeAIn,
                         TVxFloat32* attributeAOut, TVxUns32 attributeAStride, const TVxFloat32* attributeBIn,
                         TVxFloat32* attributeBOut, TVxUns32 attributeBStride, const TVxUns32* sourceCodes,
                         TVxUns32* flags, TVxUns32 count, TVxUns32* outCount, const TVxFloat32* bounds,
                         TVxBoolean closed);

// Results of the single-segment clipper.
enum : TVxUns32 { kEiClipSegmentHidden = 1, kEiClipSegmentVisible = 2 };

// Clips the segment a-b in place (still homogeneous: the caller divides by
// w). A coordinate that is not finite hides the segment.
TVxUns32 EiClip_ClipSegment(RationalPoint4D* a, RationalPoint4D* b, const TVxFloat32* bounds);

// Divides x, y and z by w (the largest float standing in for 1 / w when w
// is zero) and snaps x and y to 1/64 of a pixel; w keeps its value.
void EiWireFrame_ProjectAndSnap(RationalPoint4D* vertices, TVxUns32 count, TVxUns32 stride);
