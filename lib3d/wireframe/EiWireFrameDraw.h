// The drawing side of the wireframe renderer: the vertex runs that its
// geometry methods hand on, the prologue and colour rules they share, the
// last check before the raster routines and the back-face test.
#pragma once

#include "lib3d/wireframe/EiWireFrame.h"

// A vertex run handed to the run routines below.
enum : TVxUns32 {
    kEiWireFramePrimitiveColor = 0x4, // color holds the primitive's colour
    kEiWireFramePrimitivePlane = 0x8, // plane holds the primitive's plane
};

struct TVxWireFramePrimitive {
    TVxUns32 flags;
    RationalPoint4D* points4D;     // room for the run's transformed vertices
    TVxUns32* outcodes;            // and their codes
    const ColorRGB* segmentColors; // one per segment of a polyline, or none
    const TVxPlaneEquation* plane;
    const ColorRGB* color;
};

// The run routines (locations stride bytes apart, in local coordinates).
// A closed outline of a face after the back-face test, its vertices as
// pixels after the same test, a run of pixels, an open strip of segments.
void EiWireFrame_DrawLoop(TVxWireFramePrivate* wireFrame, TVxWireFramePrimitive* primitive,
                          const Point3D* locations, TVxUns32 count, TVxUns32 stride);
void EiWireFrame_DrawLoopPoints(TVxWireFramePrivate* wireFrame, TVxWireFramePrimitive* primitive,
                                const Point3D* locations, TVxUns32 count, TVxUns32 stride);
void EiWireFrame_DrawPointList(TVxWireFramePrivate* wireFrame, TVxWireFramePrimitive* primitive,
                               const Point3D* locations, TVxUns32 count, TVxUns32 stride);
void EiWireFrame_DrawLineStrip(TVxWireFramePrivate* wireFrame, TVxWireFramePrimitive* primitive,
                               const Point3D* locations, TVxUns32 count, TVxUns32 stride);

// The last step before the raster routines: points in device coordinates
// reach the active line or point routine only when x and y are finite and
// round to a pixel inside the clip bounds (they are then held to the
// bounds); anything else is not drawn.
void EiWireFrame_DrawSegment(TVxWireFrameState* state, const RationalPoint4D* a, const RationalPoint4D* b,
                             const ColorRGB* color);
void EiWireFrame_DrawPixel(TVxWireFrameState* state, const RationalPoint4D* point, const ColorRGB* color);

// Whether a face with this normal, through this point (local coordinates),
// faces away from the viewer under the state's orientation; the caller has
// checked that culling is on and the back-face mode allows a test. A NaN
// product counts as facing away when nanFacesAway is set.
TVxBoolean EiWireFrame_FacesAway(const TVxWireFrameState* state, const Vector3D* normal, const Point3D* point,
                                 TVxBoolean nanFacesAway);
// Whether back faces are culled now (BackfacingStyle Culled and a
// back-face mode of 2 or more).
TVxBoolean EiWireFrame_Culling(const TVxWireFrameState* state);

// The start of every geometry method: the idle check, a region to draw
// into, the region's clip flags (all clipped: nothing drawn, the point
// method answering 0) and vertex buffers for count vertices. False when the
// method ends here with *result.
enum EiWireFrameClipCheck { kEiWireFrameClipNoCheck, kEiWireFrameClipCheck, kEiWireFrameClipCheckPoint };
TVxBoolean EiWireFrame_Prologue(Object* view, TVxWireFramePrivate* wireFrame, EiWireFrameClipCheck check,
                                TVxUns32 count, TVxStatus* result);
// The highlight style's DiffuseColor into color when highlight is 1 and
// the style has one.
TVxBoolean EiWireFrame_HighlightColor(const TVxWireFramePrivate* wireFrame, TVxUns32 highlight,
                                      ColorRGB* color);
// A run's own colour when it has one, else the renderer's current colour.
const ColorRGB* EiWireFrame_RunColor(const TVxWireFramePrivate* wireFrame,
                                     const TVxWireFramePrimitive* primitive);

// A marker's image of width x height pixels (its Bitmap or StoragePixmap),
// its first pixel at the device position of the location moved by the
// offsets (whole pixels), cut to the clip bounds and handed to the routine
// with the colour; nothing for a location behind the eye, outside the
// depth bounds, or an image with no row or column on the region.
void EiWireFrame_PlaceMarker(TVxWireFrameState* state, const Point3D* location, TVxInt32 xOffset,
                             TVxInt32 yOffset, TVxUns32 width, TVxUns32 height, const void* source,
                             TVxWireFrameMarkerRoutine routine, const ColorRGB* color);

// TriMesh and Polyhedron: their vertices transformed and classified once,
// then their edge lists (or every triangle's edges) drawn edge by edge.
TVxStatus EiWireFrame_DrawTriMesh(Object* view, void* rendererPrivate, Object* object, const void* data);
TVxStatus EiWireFrame_DrawPolyhedron(Object* view, void* rendererPrivate, Object* object, const void* data);
