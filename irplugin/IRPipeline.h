// The vertex pipeline's working arrays: grown on demand by the geometry
// that needs them and reused from geometry to geometry.
#pragma once

struct IRRendererState;

// All thirteen arrays empty, each with its element size.
void IRPipeline_New(IRRendererState* state);
void IRPipeline_Delete(IRRendererState* state);
