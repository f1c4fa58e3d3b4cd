// The built-in WireFrame renderer: its private record, the drawing state
// that its geometry methods and raster routines share, the frame, pass and
// region cycle over the draw regions of the view's draw context, the colour
// packing of the ten region pixel types and the choice of raster routines.
#pragma once

#include "lib3d/core/EiObject.h"
#include "lib3d/view/EiDrawContext.h"

struct TVxWireFrameState;
// The marker clip record of the marker raster routines.
struct TVxWireFrameMarkerClip;

// Raster routines: points are four floats of which x and y are device pixel
// coordinates, placed inside the clip bounds by the caller; colour points at
// r, g, b floats. They post no errors and test no bounds.
typedef void (*TVxWireFrameLineRoutine)(TVxWireFrameState* state, const RationalPoint4D* a,
                                        const RationalPoint4D* b, const ColorRGB* color);
typedef void (*TVxWireFramePointRoutine)(TVxWireFrameState* state, const RationalPoint4D* point,
                                         const ColorRGB* color);
typedef void (*TVxWireFrameMarkerRoutine)(TVxWireFrameState* state, const RationalPoint4D* position,
                                          const TVxWireFrameMarkerClip* clip, const ColorRGB* color);

struct TVxWireFrameRoutines {
    TVxWireFrameLineRoutine line;
    TVxWireFramePointRoutine point;
    TVxWireFrameMarkerRoutine bitmapMarker;
    TVxWireFrameMarkerRoutine pixmapMarker;
};

// Flags of the drawing state.
enum : TVxUns32 {
    kEiWireFrameCullMask = 0x3,    // back faces culled (bit 0)
    kEiWireFrameClockwise = 0x400, // orientation Clockwise
};

// Back-face modes: 3 full-rank local-to-world, 2 flat land, below 2 no test.
enum : TVxUns32 { kEiWireFrameBackFacingFlat = 2, kEiWireFrameBackFacingFull = 3 };

struct TVxWireFrameState {
    TVxUns32 flags;
    Matrix4x4 localToWorld;
    Matrix4x4 localToFrustum;
    Matrix4x4 worldToFrustum;
    Matrix3x3 normalMatrix;
    Matrix4x4 frustumToDevice;
    Matrix4x4 localToDevice;  // the one matrix every geometry is transformed by
    TVxFloat32 clipBounds[6]; // xmin, xmax, ymin, ymax, zmin, zmax in device units, inclusive
    VxXDrawRegion* region;    // the region drawn in this pass, or none
    Object* drawContext;      // a reference for the frame
    TVxXDrawRegionDescriptor* descriptor;
    TVxUns8* imageBase;
    const TVxWireFrameRoutines* routines; // the plain or the masked set
    TVxCameraPlacement cameraPlacement;
    TVxObjectType cameraKind;
    RationalPoint4D eyePoint;       // camera location in local coordinates
    RationalPoint4D viewVector;     // towards the viewer, local coordinates
    RationalPoint4D cameraLocation; // w = 1
    RationalPoint4D viewDirection;  // towards the viewer, world coordinates, normalised
    TVxUns32 backFacingMode;
    TVxPlaneEquation flatLandPlane;
};

// Growable per-vertex scratch of a primitive: its 4D transforms and their
// outcodes; and the fixed blocks every primitive uses, its colour and plane.
struct TVxWireFrameVertexBuffers {
    TVxUns32 capacity;
    RationalPoint4D* points4D;
    TVxUns32* outcodes;
    ColorRGB color;
    TVxPlaneEquation plane;
};

// A transformed vertex of TriMesh and Polyhedron drawing.
struct TVxWireFrameVertex {
    RationalPoint4D position;
    TVxUns16 outcode;
};

typedef void (*EiWireFrameRoutineChooser)(struct TVxWireFramePrivate* wireFrame);

enum : TVxInt32 { kEiWireFrameIdleInterval = 5000 };

struct TVxWireFramePrivate {
    TVxInt32 idleCountdown;
    TVxWireFrameState state;
    Object* camera;
    TVxWireFrameVertexBuffers buffers;
    TVxBoolean matricesStale;
    EiWireFrameRoutineChooser chooseRoutines;
    TVxWireFrameRoutines plain;
    TVxWireFrameRoutines masked;
    TVxFillStyle fillStyle;
    Object* highlightStyle;
    TVxUns32 highlightState;
    ColorRGB currentColor;
    TVxUns32 vertexRecordCapacity;
    TVxWireFrameVertex* vertexRecords;
};

TVxStatus EiWireFrame_RegisterClass();
ObjectClass* EiWireFrame_GetClass();

// The geometry draw methods, by geometry type ('rdgm').
TVxFunctionPointer EiWireFrame_GeometryMetaHandler(TVxMethodType geometryType);

// Called first by every draw method: 1 draw, 0 the host cancelled at the
// idle check and nothing is drawn (the method then answers 1).
TVxBoolean EiWireFrame_IdleCheck(Object* view, TVxWireFramePrivate* wireFrame);
// At least count vertices of scratch; 0 leaves no buffers and capacity 0.
TVxStatus EiWireFrame_ReserveVertexBuffers(TVxWireFrameVertexBuffers* buffers, TVxUns32 count);
// The raster routines of the current region's pixel type.
void EiWireFrame_SelectRasterRoutines(TVxWireFramePrivate* wireFrame);
// The matrices and back-face references of a new local-to-world.
TVxStatus EiWireFrame_UpdateLocalToWorld(Object* view, void* wireFrame, const Matrix4x4* matrix);
TVxStatus EiWireFrame_GetNickNameString(unsigned char* buffer, TVxUns32 size, TVxUns32* count);

// The routines that draw nothing: what a region gets that cannot be drawn.
void EiWireFrame_NoLine(TVxWireFrameState*, const RationalPoint4D*, const RationalPoint4D*, const ColorRGB*);
void EiWireFrame_NoPoint(TVxWireFrameState*, const RationalPoint4D*, const ColorRGB*);
void EiWireFrame_NoBitmapMarker(TVxWireFrameState*, const RationalPoint4D*, const TVxWireFrameMarkerClip*,
                                const ColorRGB*);
void EiWireFrame_NoPixmapMarker(TVxWireFrameState*, const RationalPoint4D*, const TVxWireFrameMarkerClip*,
                                const ColorRGB*);

// ---------------------------------------------------------------------------
// Region pixel formats

// A colour of three floats (nominally 0 to 1, not clamped; each channel
// keeps the low bits of its field) as a pixel value of a region pixel type
// 1 to 10. Types 7 to 10 are palette indices: 0 below half luminance, else
// all ones. Type 3 holds blue, green, red in bits 16, 8 and 0.
TVxUns32 EiWireFrame_PackColor(const ColorRGB* color, TVxXDevicePixelType pixelType);

// Where pixel x of a row lies: the byte offset of its unit (the pixel, or
// for types 8 to 10 the 32-bit word that holds it) and, for those, the
// shift and mask of its field in the word as the processor reads it.
struct EiWireFramePixelAddress {
    TVxUns32 byteOffset;
    TVxUns32 shift;
    TVxUns32 mask;
};
EiWireFramePixelAddress EiWireFrame_PixelAddress(TVxUns32 x, TVxXDevicePixelType pixelType);
// The unit of a row: bytes of it hold pixels (1, or 8, 16, 32 indices of a
// word); none for a type outside 1 to 10.
struct EiWireFramePixelUnit {
    TVxUns32 bytes;
    TVxUns32 pixels;
};
EiWireFramePixelUnit EiWireFrame_PixelUnit(TVxXDevicePixelType pixelType);
