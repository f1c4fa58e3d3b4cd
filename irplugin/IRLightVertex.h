// Lighting of single vertices, for lines, polylines and points: one routine
// per illumination, chosen once per primitive, writing the colour and alpha
// of one rasteriser record. Unlike the mesh lighting the caller supplies
// the normal and the view vector, the ambient light counts with the
// ambient coefficient, an engine that does not blend gets alpha 0 from the
// lit routines, and the colours are limited to [0, 1].
#pragma once

#include "lib3d/core/Vx.h"
#include "raster/Ax.h"

struct IRRendererState;

struct IRLightVertexInput {
    const Point3D* position; // world
    const Vector3D* normal;
    Vector3D view; // unit, from the vertex towards the eye
    TVxFloat32 ambientCoefficient;
    TVxFloat32 specularControl;
    const ColorRGB* diffuseColor;
    const ColorRGB* specularColor;
    const ColorRGB* transparencyColor;
};

// Each writes red, green, blue and alpha of the record and nothing else.
typedef void (*IRLightVertexRoutine)(const IRRendererState* state, const IRLightVertexInput* input,
                                     TAxTexturedVertex* vertex);
void IRLightVertex_Lambert(const IRRendererState* state, const IRLightVertexInput* input,
                           TAxTexturedVertex* vertex);
void IRLightVertex_Phong(const IRRendererState* state, const IRLightVertexInput* input,
                         TAxTexturedVertex* vertex);
// The diffuse colour as it is, and the transparency's alpha whatever the engine.
void IRLightVertex_Unlit(const IRRendererState* state, const IRLightVertexInput* input,
                         TAxTexturedVertex* vertex);

// Lambert for illumination 1, none for 2, Phong for any other value.
IRLightVertexRoutine IRLightVertex_For(TVxUns32 illumination);
