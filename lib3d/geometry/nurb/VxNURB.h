// Public interface of the rational B-spline geometry classes, NURBCurve and
// NURBPatch: their data records and exported families. Included by
// VxGeometry.h.
//
// Control points are homogeneous: x, y and z are already multiplied by the
// weight w, and the point in space is (x/w, y/w, z/w). A curve of order n
// (degree n - 1) with numPoints control points has order + numPoints knots;
// its parameter runs over [knots[order - 1], knots[numPoints]].
//
// Records cross the interface by copy, as for every geometry class. Orders
// run from 2 to 15 for curves and from 2 to 11 in each direction for
// patches; there must be at least as many control points as the order; knots
// must be finite and non-decreasing. Data that does not fit, an accessor
// index outside its array and a knot value that would break the order are
// refused with kVxErrorInvalidParameter and change nothing.
//
// A renderer that does not draw a curve gets a PolyLine whose density follows
// the view's SubdivisionStyle; an object keeps it while the style (and, for
// WorldSpace and ScreenSpace, the matrix that maps the curve) stays the same.
// A patch is tessellated into Triangles on every submit, each vertex with its
// Normal, SurfaceUV (the knot values) and ShadingUV (0 to 1 over the domain).
// Under ScreenSpace, a view without a draw context divides every span, and
// every side of a patch cell, into 20 segments. The patch tessellation keeps
// working state of its own for the whole library, so only one runs at a time
// (as with the rest of the library, calls come from one thread).
#include "lib3d/geometry/VxGeometry.h" // when read first, the parent reads this header in its place

#ifndef VX_NURB_H
#define VX_NURB_H

typedef struct TVxNURBCurveData {
    TVxUns32 order;
    TVxUns32 numPoints;
    RationalPoint4D* controlPoints; // numPoints
    TVxFloat32* knots;              // order + numPoints
    TVxAttributeSet curveAttributeSet;
} TVxNURBCurveData;

// Trimmed patches are not supported: numTrimLoops must be 0 and trimLoops
// null (kVxErrorUnsupportedFunctionality otherwise).
typedef struct TVxNURBPatchData {
    TVxUns32 uOrder;
    TVxUns32 vOrder;
    TVxUns32 numRows;               // the v direction
    TVxUns32 numColumns;            // the u direction
    RationalPoint4D* controlPoints; // row r, column c at r * numColumns + c
    TVxFloat32* uKnots;             // uOrder + numColumns
    TVxFloat32* vKnots;             // vOrder + numRows
    TVxUns32 numTrimLoops;
    void* trimLoops;
    TVxAttributeSet patchAttributeSet;
} TVxNURBPatchData;

// ---------------------------------------------------------------------------
// NURBCurve

VX_API TVxGeometryObject VxNURBCurve_New(const TVxNURBCurveData* curveData);
VX_API TVxStatus VxNURBCurve_Submit(const TVxNURBCurveData* curveData, TVxViewObject view);
VX_API TVxStatus VxNURBCurve_SetData(TVxGeometryObject curve, const TVxNURBCurveData* curveData);
VX_API TVxStatus VxNURBCurve_GetData(TVxGeometryObject curve, TVxNURBCurveData* curveData);
VX_API TVxStatus VxNURBCurve_EmptyData(TVxNURBCurveData* curveData);
VX_API TVxStatus VxNURBCurve_SetControlPoint(TVxGeometryObject curve, TVxUns32 pointIndex,
                                             const RationalPoint4D* point4D);
VX_API TVxStatus VxNURBCurve_GetControlPoint(TVxGeometryObject curve, TVxUns32 pointIndex,
                                             RationalPoint4D* point4D);
VX_API TVxStatus VxNURBCurve_SetKnot(TVxGeometryObject curve, TVxUns32 knotIndex, TVxFloat32 knotValue);
VX_API TVxStatus VxNURBCurve_GetKnot(TVxGeometryObject curve, TVxUns32 knotIndex, TVxFloat32* knotValue);

// ---------------------------------------------------------------------------
// NURBPatch. New and Submit refuse a record with trim loops or a trim-loop
// count; SetData and EmptyData only one with trim loops, and a stored copy
// never has any.

VX_API TVxGeometryObject VxNURBPatch_New(const TVxNURBPatchData* patchData);
VX_API TVxStatus VxNURBPatch_Submit(const TVxNURBPatchData* patchData, TVxViewObject view);
VX_API TVxStatus VxNURBPatch_SetData(TVxGeometryObject patch, const TVxNURBPatchData* patchData);
VX_API TVxStatus VxNURBPatch_GetData(TVxGeometryObject patch, TVxNURBPatchData* patchData);
VX_API TVxStatus VxNURBPatch_EmptyData(TVxNURBPatchData* patchData);
VX_API TVxStatus VxNURBPatch_SetControlPoint(TVxGeometryObject patch, TVxUns32 rowIndex, TVxUns32 columnIndex,
                                             const RationalPoint4D* point4D);
VX_API TVxStatus VxNURBPatch_GetControlPoint(TVxGeometryObject patch, TVxUns32 rowIndex, TVxUns32 columnIndex,
                                             RationalPoint4D* point4D);
VX_API TVxStatus VxNURBPatch_SetUKnot(TVxGeometryObject patch, TVxUns32 knotIndex, TVxFloat32 knotValue);
VX_API TVxStatus VxNURBPatch_SetVKnot(TVxGeometryObject patch, TVxUns32 knotIndex, TVxFloat32 knotValue);
VX_API TVxStatus VxNURBPatch_GetUKnot(TVxGeometryObject patch, TVxUns32 knotIndex, TVxFloat32* knotValue);
VX_API TVxStatus VxNURBPatch_GetVKnot(TVxGeometryObject patch, TVxUns32 knotIndex, TVxFloat32* knotValue);

#endif
