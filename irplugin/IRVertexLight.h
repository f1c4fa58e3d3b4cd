// Lighting of mesh points inside the vertex pipeline: four entry points,
// by output record (textured or shaded) and access (a range of emit records,
// or the records the points' slots name), each choosing once per call among
// its members by illumination, per-point material and the single
// directional light, so that no per-point loop tests them. The colour
// clamps bring shaded colours and textured diffuse and highlight factors
// into [0, 0.99999].
#pragma once

#include "lib3d/core/Vx.h"
#include "raster/Ax.h"

struct IRRendererState;

// Points [first, first + count), their world positions and unit normals
// already in worldVertices.
void IRVertexLight_TexturedRange(IRRendererState* state, TVxUns32 first, TVxUns32 count);
void IRVertexLight_TexturedList(IRRendererState* state, TVxUns32 first, TVxUns32 count);
void IRVertexLight_ShadedRange(IRRendererState* state, TVxUns32 first, TVxUns32 count);
void IRVertexLight_ShadedList(IRRendererState* state, TVxUns32 first, TVxUns32 count);

// By bit pattern: negative values (and -0) become +0, 1.0 and above (and
// positive infinity and not-a-number patterns) become 0.99999; alpha, and
// the colour of a textured record, are left alone.
void IRColor_ClampShaded(TAxShadedVertex* records, TVxUns32 count);
// The same for one value.
TVxFloat32 IRColor_Clamp(TVxFloat32 value);
void IRColor_ClampTextured(TAxTexturedVertex* records, TVxUns32 count);
// 0.99999, the largest value the clamps leave.
inline constexpr TVxFloat32 kIRColorClampMax = 0.99999f;
