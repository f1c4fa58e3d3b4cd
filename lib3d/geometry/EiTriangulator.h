// The general-polygon triangulator: a planar polygon of one or more contours
// (outer boundaries, holes, islands, outlines that cross or touch) becomes
// triangles over the polygon's own vertices and new vertices where edges
// cross. The polygon is projected on the coordinate plane nearest its
// normal, crossings are resolved into simple loops, the loops are oriented
// by their nesting depth and a sweep in ascending v cuts triangles off
// monotone chains. GeneralPolygon decomposes through it, and so do the faces
// of a Mesh.
//
// Single-threaded: the triangulator keeps one workspace for the whole
// library and reuses it from call to call, so it must never be called from
// two threads at once, nor from inside a triangulation. A result stays valid
// until the next triangulation or EiTriangulator_Exit; callers copy what they
// keep.
#pragma once

#include "lib3d/geometry/EiGeometry.h"

enum : TVxUns32 {
    // Nodes (input vertices that survive, crossing and split copies) and
    // triangles of one triangulation; a polygon beyond either is refused.
    kEiTriangulatorMaxNodes = 32767,
    kEiTriangulatorMaxTriangles = 32767,
};

struct EiTriangulation {
    // Three vertex pointers per triangle, each into the polygon's own contour
    // arrays or to one of the new vertices below.
    TVxUns32 numTriangles;
    const TVxVertex3D* const* triangles;
    // Vertices made where edges cross, owned by the triangulator; their sets
    // are interpolated along their own edges.
    TVxUns32 numNewVertices;
    TVxVertex3D* const* newVertices;
    // 0 when the polygon was refused (kVxErrorInvalidParameter: too many
    // nodes or triangles, a coordinate that is not finite, a contour array
    // missing) or memory ran out; there are then no triangles.
    TVxBoolean complete;
};

// Triangulates the polygon; the previous result is released first. Contours
// of fewer than three distinct vertices contribute nothing.
const EiTriangulation* EiGeneralPolygon_Triangulate(const TVxGeneralPolygonData* data);

// Triangulates, then either gathers one Triangle per result triangle into a
// new GeometryBundle (gather set; the bundle goes to *bundle) or submits each
// in immediate mode to the view. Each triangle carries the polygon's set.
// 1 when every triangle went through, also when there are none; 0 when the
// triangulation was incomplete or a triangle could not be made or submitted.
TVxStatus EiGeneralPolygon_EmitTriangles(Object* polygon, const TVxGeneralPolygonData* data,
                                         TVxBoolean gather, Object** bundle, Object* view);

// The sweep's search for the chain a start vertex splits: among the open
// chains ordered by u (the default), through every open chain in turn (the
// reference the ordered search keeps to), or both, the linear one's chain
// being used and each search where the two differ counted.
enum EiSplitSearch : TVxUns32 { kEiSplitSearchOrdered, kEiSplitSearchLinear, kEiSplitSearchChecked };
void EiTriangulator_SetSplitSearch(EiSplitSearch search);
// The searches that differed since the last call.
TVxUns32 EiTriangulator_TakeSplitSearchDifferences();

// Frees the workspace and the last result. 1.
TVxStatus EiTriangulator_Exit();
