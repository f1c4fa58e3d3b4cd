// Triangle meshes: the submit method of 'tmsh', the choice of the road a
// mesh takes, and the roads themselves. The fast draw modes run a fixed
// sequence of pipeline stages and hand the mesh to the rasteriser in one
// bind and one indexed-mesh call; the general path draws triangle by
// triangle from per-vertex arrays, the by-triangle path needs no array at
// all (per-triangle surface shaders, and the last resort when memory runs
// short), and the edge path draws the Edges and Points fill styles from
// the mesh's edge list.
#pragma once

#include "lib3d/core/VxX.h"
#include "lib3d/geometry/VxGeometry.h"

struct IRRendererState;

// The submit method in the renderer's geometry table. 1 when drawn, or
// wholly outside the view by its bounding box; 0 when the attribute update
// failed or a path failed (the error posted by the routine that failed).
TVxStatus IRGeometry_SubmitTriMesh(TVxViewObject view, void* rendererPrivate, TVxObject triMesh,
                                   const void* triMeshData);

// The roads of a mesh.
enum IRTriMeshPath : TVxUns32 {
    kIRTriMeshShared,
    kIRTriMeshSharedCulled,
    kIRTriMeshSharedClipped,
    kIRTriMeshSharedClippedCulled,
    kIRTriMeshCornersAll,
    kIRTriMeshCornersCulled,
    kIRTriMeshCornersClipped,
    kIRTriMeshGeneral,
    kIRTriMeshByTriangle,
    kIRTriMeshEdges,
};

// The mesh's fields of the renderer record (current mesh, uv entry,
// textured, clamps, material and normal flags), from its attribute lists
// and the state in effect.
void IRTriMesh_Prepare(IRRendererState* state, const TVxTriMeshData* mesh);
// The bounding-box test of a mesh of 40 points or more whose box is not
// flagged empty: 0 when the box lies wholly outside one plane of the
// frustum; else 1 with the planes the box crosses in *clipNeed (all of them
// when there was no test).
TVxBoolean IRTriMesh_BoxClipNeed(const IRRendererState* state, const TVxTriMeshData* mesh, TVxUns8* clipNeed);
// The road of a prepared mesh. A mesh with more points than a vertex slot
// can index never takes a fast draw mode.
IRTriMeshPath IRTriMesh_ChoosePath(const IRRendererState* state, const TVxTriMeshData* mesh,
                                   TVxUns8 clipNeed);
// Draws a prepared mesh by a road; a fast draw mode that cannot reserve its
// arrays gives the mesh to the general path, which gives it to the
// by-triangle path when it cannot reserve its own.
TVxStatus IRTriMesh_Draw(IRRendererState* state, const TVxTriMeshData* mesh, IRTriMeshPath path);

// The corner modes' emitters: every kept triangle lit (once when flat, per
// corner when smooth) into three emit records of its own and one list
// entry, crossing triangles drawn at once through the clipper; the colours
// of the emitted records then clamped. Sets insideTriangleCount and
// emitVertexCount.
void IRTriMesh_EmitTriangles(IRRendererState* state, const TVxTriMeshData* mesh);

// The general path: the by-triangle path's result when its arrays cannot
// grow, else 1.
TVxStatus IRTriMesh_DrawGeneral(IRRendererState* state, const TVxTriMeshData* mesh);
// Needs no array; a triangle whose surface shader cannot be drawn with is
// drawn untextured. Always 1.
TVxStatus IRTriMesh_DrawByTriangle(IRRendererState* state, const TVxTriMeshData* mesh);
// 0 with -28482 posted when the face normals cannot be reserved, else 1;
// an edge whose work vertices cannot grow posts -28482 and is skipped.
TVxStatus IRTriMesh_DrawEdges(IRRendererState* state, const TVxTriMeshData* mesh);
