// Triangles and convex polygons, drawn one at a time outside the batched
// pipeline: transformed to clip space, dropped when wholly beyond one plane,
// projected, culled or flipped by the backfacing and orientation styles,
// lit (per vertex under a vertex interpolation style, once otherwise),
// given texture coordinates when a texture is bound, and emitted as a fan
// of triangles, as edges, or as points by the fill style.
#pragma once

#include "irplugin/IRPipeline.h"

struct IRTextureEntry;

// The submit methods of 'trng' and 'plyg' in the renderer's geometry table.
TVxStatus IRGeometry_SubmitTriangle(TVxViewObject view, void* rendererPrivate, TVxObject triangle,
                                    const void* triangleData);
TVxStatus IRGeometry_SubmitPolygon(TVxViewObject view, void* rendererPrivate, TVxObject polygon,
                                   const void* polygonData);

// Draws n vertex records (point, attribute set) with the face normal given
// in local coordinates. 0, with -28482 posted, when the work vertices
// cannot be reserved; everything else, drawn or not, gives 1.
TVxStatus IRPolygon_Draw(IRRendererState* state, TVxUns32 n, const TVxVertex3D* vertices,
                         const Vector3D* normal);

// The codes of texture coordinates against a clamped texture's square and
// their values over W: a coordinate beyond the square is marked outside and
// its value over W is that of the nearest bound, never left unwritten.
struct IRUVCodes {
    TVxUns8 outcode;
    TVxUns8 onEdge;
    TVxFloat32 uDivW, vDivW;
};
IRUVCodes IRUV_Codes(const IRTextureEntry* entry, TVxFloat32 u, TVxFloat32 v, TVxFloat32 invW);
// Stores u and v, their codes and their values over W into a work vertex.
void IRWorkVertex_SetUV(IRWorkVertex* vertex, const IRTextureEntry* entry, TVxFloat32 u, TVxFloat32 v);
