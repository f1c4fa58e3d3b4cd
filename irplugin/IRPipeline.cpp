// The vertex pipeline's working arrays.
#include "irplugin/IRPipeline.h"

#include "irplugin/IRRenderer.h"

namespace {

// Each array with the size of its element: world and clip vertices, clip
// codes, vertex slots, face normals, face classes, the textured and shaded
// emit and clip arrays of the rasteriser's vertex records, device vertices,
// indexed triangles and the scratch vertices of single primitives.
struct iWorkingArray {
    IRArray IRRendererState::*array;
    TVxUns32 elementSize;
};
constexpr iWorkingArray kiArrays[] = {
    {&IRRendererState::worldVertices, 24},
    {&IRRendererState::clipVertices, 24},
    {&IRRendererState::clipCodes, 4},
    {&IRRendererState::vertexSlots, 4},
    {&IRRendererState::faceNormals, 12},
    {&IRRendererState::faceClasses, 1},
    {&IRRendererState::texturedVertices, sizeof(TAxTexturedVertex)},
    {&IRRendererState::texturedClipVertices, sizeof(TAxTexturedVertex)},
    {&IRRendererState::shadedVertices, sizeof(TAxShadedVertex)},
    {&IRRendererState::shadedClipVertices, sizeof(TAxShadedVertex)},
    {&IRRendererState::deviceVertices, 24},
    {&IRRendererState::triangles, sizeof(TAxIndexedTriangle)},
    {&IRRendererState::workVertices, 120},
};

} // namespace

void IRPipeline_New(IRRendererState* state) {
    for (const iWorkingArray& working : kiArrays) {
        IRArray_Init(&(state->*working.array), working.elementSize);
    }
}

void IRPipeline_Delete(IRRendererState* state) {
    for (const iWorkingArray& working : kiArrays) {
        IRArray_Free(&(state->*working.array));
    }
}
