// Internal side of the rational B-spline classes: the evaluator that both
// tessellators share, what the curve and the patch classes offer the rest of
// the library, and the subdivision helpers they have in common.
//
// The evaluator works on caller arrays and fixed working buffers sized for
// the supported orders; it neither allocates nor posts. Control points are
// homogeneous (x, y, z already times w) and all arithmetic is in 32-bit
// floats. A span of order n is given by its n consecutive control points and
// its local knots k[0 .. 2n - 3]; its own interval is [k[n - 2], k[n - 1]].
// For the span over the global knot interval [knots[i], knots[i + 1]] the
// points start at index i - n + 1 and the local knots at i - n + 2.
#pragma once

#include "lib3d/core/EiStyle.h"
#include "lib3d/geometry/EiGeometry.h"

// ---------------------------------------------------------------------------
// Orders

enum : TVxUns32 {
    kEiNURBMinOrder = 2,
    kEiNURBCurveMaxOrder = 15,
    kEiNURBPatchMaxOrder = 11,
    // The Bézier net of the largest patch piece.
    kEiNURBPatchMaxNet = kEiNURBPatchMaxOrder * kEiNURBPatchMaxOrder,
};

// ---------------------------------------------------------------------------
// Evaluation. Every routine answers 0, writing nothing, for an order outside
// the supported range.

// The first index i in 0 .. numKnots - 2 with knots[i] <= t < knots[i + 1],
// or -1 when no interval holds t (the knots must be non-decreasing).
TVxInt32 EiNURB_FindKnotSpan(const TVxFloat32* knots, TVxUns32 numKnots, TVxFloat32 t);

// The homogeneous point of a span at t (de Boor); local knots that coincide
// at some level give that level's interpolation the weight 0.
TVxStatus EiNURB_EvaluateCurvePoint(const RationalPoint4D* points, TVxUns32 order, const TVxFloat32* knots,
                                    TVxFloat32 t, RationalPoint4D* point);
// The point and the two points A, B of the level before the last: the
// derivative there is (order - 1) (B - A) / (k[n - 1] - k[n - 2]). For order 2,
// A and B are the control points.
TVxStatus EiNURB_EvaluateSpan(const RationalPoint4D* points, TVxUns32 order, const TVxFloat32* knots,
                              TVxFloat32 t, RationalPoint4D* a, RationalPoint4D* point, RationalPoint4D* b);
// As EiNURB_EvaluateSpan, with A1 and B1: the points of the legs before A and
// B at the span's start and end knots, which give the second derivative.
TVxStatus EiNURB_EvaluateSpanSecondOrder(const RationalPoint4D* points, TVxUns32 order,
                                         const TVxFloat32* knots, TVxFloat32 t, RationalPoint4D* a1,
                                         RationalPoint4D* a, RationalPoint4D* point, RationalPoint4D* b,
                                         RationalPoint4D* b1);

// One knot-span cell of a patch: the orders, the row stride (the patch's
// numColumns), the local knots of the cell's u and v spans and its
// uOrder x vOrder block of control points (u fastest, rows a stride apart).
struct EiNURBPatchPiece {
    TVxUns32 uOrder;
    TVxUns32 vOrder;
    TVxUns32 stride;
    const TVxFloat32* uKnots;
    const TVxFloat32* vKnots;
    const RationalPoint4D* points;
};

// A surface point and its unit normal.
struct EiNURBPatchSample {
    Point3D position;
    Vector3D normal;
};
static_assert(sizeof(EiNURBPatchSample) == 24, "six floats");

// The exact partial derivatives of the rational surface of a piece.
struct EiNURBPatchDerivatives {
    Vector3D uu, vv, uv, u, v;
};
TVxStatus EiNURBPatch_EvaluateDerivatives(const EiNURBPatchPiece* piece, TVxFloat32 u, TVxFloat32 v,
                                          EiNURBPatchDerivatives* derivatives);

// count samples at (u, v + k dv), k = 0 .. count - 1, the parameter being the
// running float sum. The normal is Tu x Tv of the unscaled tangents; where
// either vanishes (a collapsed edge such as a pole) it comes from the exact
// derivatives.
TVxStatus EiNURBPatch_EvaluatePointsAndNormals(const EiNURBPatchPiece* piece, TVxFloat32 u, TVxFloat32 v,
                                               TVxFloat32 dv, TVxUns32 count, EiNURBPatchSample* samples);

// The Bézier points of a span, in place (order points, stride apart).
TVxStatus EiNURB_ExtractBezierSpan(RationalPoint4D* points, const TVxFloat32* knots, TVxUns32 order,
                                   TVxUns32 stride);
// The Bézier net of a piece (uOrder x vOrder points, u fastest).
TVxStatus EiNURBPatch_ExtractBezierNet(const EiNURBPatchPiece* piece,
                                       RationalPoint4D net[kEiNURBPatchMaxNet]);

// Segment counts from a subdivision tolerance, before the callers' clamps.
// The points are homogeneous and already mapped to world or frustum space;
// the screen forms take the frustum's 2 units to the smaller of the pixel
// width and height. A ratio that is not a number gives 0; one beyond the
// unsigned range gives the largest count.
TVxUns32 EiNURBCurve_WorldSegmentCount(const RationalPoint4D* points, TVxUns32 order, TVxFloat32 c1);
TVxUns32 EiNURBCurve_ScreenSegmentCount(const RationalPoint4D* points, TVxUns32 width, TVxUns32 height,
                                        TVxUns32 order, TVxFloat32 c1);
void EiNURBPatch_WorldSegmentCounts(const RationalPoint4D* net, TVxUns32 uOrder, TVxUns32 vOrder,
                                    TVxFloat32 uTolerance, TVxFloat32 vTolerance, TVxUns32* uCount,
                                    TVxUns32* vCount);
void EiNURBPatch_ScreenSegmentCounts(const RationalPoint4D* net, TVxUns32 width, TVxUns32 height,
                                     TVxUns32 uOrder, TVxUns32 vOrder, TVxFloat32 uTolerance,
                                     TVxFloat32 vTolerance, TVxUns32* uCount, TVxUns32* vCount);

// ---------------------------------------------------------------------------
// Subdivision helpers

// The segments of a span (or of a cell side) under ScreenSpace when the view
// has no draw context to measure in.
enum : TVxUns32 { kEiNURBSegmentsWithoutPixels = 20 };

// c truncated toward zero and taken as unsigned, as a count typed by a user:
// not a number gives 0, a negative value or one beyond the unsigned range
// gives the largest count.
TVxUns32 EiNURB_TruncateCount(TVxFloat32 c);

// Posts a corrected subdivision value: "<caller>: Subdivision value must be
// <rule>. Using <value>".
void EiNURB_WarnSubdivision(TVxWarning code, const char* caller, const char* rule);
// Corrects the c1 of a WorldSpace (at least 0.00001) or ScreenSpace (at
// least 0.5) style, values that are not a number included, posting code;
// other methods are left as they are.
void EiNURB_CorrectTolerance(SubdivisionStyleData* style, TVxWarning code, const char* caller);

// What the counts of one tessellation are measured with: the validated
// style and, for WorldSpace, the view's local-to-world matrix; for
// ScreenSpace, the local-to-frustum matrix and the pixel size of the pane
// (the draw context's pane when it is active, else its device size), or a
// width of 0 when the view has no draw context to measure in, which counts
// kEiNURBSegmentsWithoutPixels and needs no matrix.
struct EiNURBMeasure {
    SubdivisionStyleData style;
    Matrix4x4 matrix;
    TVxUns32 width;
    TVxUns32 height;
};
// 0 when the matrix cannot be had, or for a method without a rule.
TVxStatus EiNURB_GetMeasure(Object* view, const SubdivisionStyleData* style, EiNURBMeasure* measure);
// Whether two measures give the same counts.
bool EiNURB_SameMeasure(const EiNURBMeasure* a, const EiNURBMeasure* b);

// Knots that are finite, non-decreasing and whose whole range is finite;
// else -28479 posted with the kind of knots named.
TVxStatus EiNURB_CheckKnots(const TVxFloat32* knots, TVxUns32 count, const char* kind);
// knots[index] = value, unless the index lies outside the count knots or
// the value would break that rule (-28479, nothing changed).
TVxStatus EiNURB_SetKnot(TVxFloat32* knots, TVxUns32 count, TVxUns32 index, TVxFloat32 value);
// *value = knots[index], unless the index lies outside the count knots.
TVxStatus EiNURB_GetKnot(const TVxFloat32* knots, TVxUns32 count, TVxUns32 index, TVxFloat32* value);

// Whether every control point has finite coordinates and a finite weight
// other than 0: a point of weight 0 lies at infinity, so the curve or
// patch reaches no finite point where it alone counts, and its bounds are
// not finite. EiNURB_CheckControlPoints posts the refusal for the kind of
// net ("control point").
bool EiNURB_ControlPointsUsable(const RationalPoint4D* points, size_t count);
TVxStatus EiNURB_CheckControlPoints(const RationalPoint4D* points, size_t count);

// Maps count homogeneous points by a matrix, in place.
void EiNURB_TransformPoints(RationalPoint4D* points, TVxUns32 count, const Matrix4x4* matrix);
// Hands each control point in space to the bounding loop alone, as the
// bounds of a curve or patch are those of its control net; the first
// failure fails.
TVxStatus EiNURB_BoundControlPoints(Object* view, const RationalPoint4D* points, size_t count);

// ---------------------------------------------------------------------------
// The classes

// The metafile reader's forms: EiNURBCurve_New adopts a record from the
// library allocator as it is; EiNURBPatch_New copies the record. Null when
// the object cannot be made (the record then stays the caller's).
Object* EiNURBCurve_New(TVxNURBCurveData* data);
TVxStatus EiNURBCurve_EmptyData(TVxNURBCurveData* data);
Object* EiNURBPatch_New(const TVxNURBPatchData* data);
TVxStatus EiNURBPatch_EmptyData(TVxNURBPatchData* data);

// Tessellates a patch into Triangles submitted to the view. The tessellation
// is single-threaded: its point accumulator and scratch triangle are static,
// so only one runs at a time. Triangles submitted before a failure stay
// submitted; everything else the tessellation made is released.
TVxStatus EiNURBPatch_Tesselate(Object* patch, const TVxNURBPatchData* data, Object* view);
