// Clipping of triangles and lines that cross the frustum, one plane at a
// time, and of textured triangles along the lines of a clamped texture's
// square. The triangle forms share one recursion and one table of cases:
// the mesh form appends new points and the inside pieces to the working
// arrays, so that they are drawn with the rest of the mesh; the draw form
// keeps its new vertices on the stack and draws every inside piece at once
// through slot 9 (textured) or slot 8 (shaded) of the current region.
// Pieces reach the draw context in the order the recursion makes them.
#pragma once

#include "irplugin/IRPipeline.h"

// The triangle stage over the crossing triangles of a classified mesh; it
// stops at the first triangle whose clipping could not grow an array, so
// the mesh is drawn with the pieces made so far. Before it runs, the
// counts of clipVertices, clipCodes and vertexSlots are the mesh's points,
// those of the emit and clip arrays the records handed out, and that of
// triangles the entries written.
void IRStage_ClipCrossing(IRRendererState* state, TVxUns32 first, TVxUns32 count);
// The mesh form on the triangle of points a, b, c; 0 when an array failed
// to grow (the pieces appended before stay).
TVxStatus IRClip_MeshTriangle(IRRendererState* state, TVxUns32 a, TVxUns32 b, TVxUns32 c, TVxUns32 flags);

// The draw form on three scratch vertices with their clip coordinates,
// codes and device records (inside ones projected).
void IRClip_DrawTriangle(IRRendererState* state, const IRWorkVertex* p, const IRWorkVertex* q,
                         const IRWorkVertex* r, TVxUns32 flags, TVxBoolean textured);
// A triangle textured with a clamped texture, split along the texture's
// square first: the pieces inside it drawn textured, the rest shaded, each
// clipped to the frustum when it still crosses it.
void IRClip_DrawTexturedTriangle(IRRendererState* state, const IRWorkVertex* p, const IRWorkVertex* q,
                                 const IRWorkVertex* r, TVxUns32 flags);
// The draw form on a triangle of mesh points whose rasteriser records the
// caller has filled (textured or shaded by the flag); the colours are
// clamped to [0, 0.99999] on the way.
TVxStatus IRClip_EmitTriangle(IRRendererState* state, TVxUns32 a, TVxUns32 b, TVxUns32 c, const void* recordA,
                              const void* recordB, const void* recordC, TVxBoolean textured, TVxUns32 flags);

// Draws the part of the segment a-b inside the frustum through slot 7.
void IRLine_DrawClipped(IRRendererState* state, const IRWorkVertex* a, const IRWorkVertex* b);

// Where the edge from F (t = 0) to S (t = 1) meets a plane, worked out in
// double precision: X = W or Y = W (c the plane's coordinate), X = -W,
// Y = -W or Z = -W, and Z = 0. A zero (or not-a-number) numerator or
// denominator gives 0.
TVxFloat32 IRClip_PositiveParameter(TVxFloat32 cF, TVxFloat32 cS, TVxFloat32 wF, TVxFloat32 wS);
TVxFloat32 IRClip_NegativeParameter(TVxFloat32 cF, TVxFloat32 cS, TVxFloat32 wF, TVxFloat32 wS);
TVxFloat32 IRClip_HitherParameter(TVxFloat32 zF, TVxFloat32 zS);
