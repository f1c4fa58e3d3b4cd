// The vertex pipeline's stage table, its batches and its working arrays,
// and the per-batch stages, each a fixed list of kernels chosen once per
// call by what the mesh is drawn into.
#include "irplugin/IRPipeline.h"

#include "irplugin/IRRenderer.h"
#include "irplugin/IRVertexLight.h"

namespace {

// Each array with the size of its element: world and clip vertices, clip
// codes, vertex slots, face normals, face classes, the textured and shaded
// emit and clip arrays of the rasteriser's vertex records, device vertices,
// indexed triangles and the scratch vertices of single primitives.
struct iWorkingArray {
    // A pointer to member, so one table serves any renderer record. A working array without an
    // entry here is neither given its element size nor freed with the others.
    IRArray IRRendererState::*array;
    TVxUns32 elementSize;
};
// Each size must match the type the array is read as through IRArray_Data, since nothing in the
// array itself carries the type.
constexpr iWorkingArray kiArrays[] = {
    {&IRRendererState::worldVertices, sizeof(IRWorldVertex)},
    {&IRRendererState::clipVertices, sizeof(IRClipVertex)},
    {&IRRendererState::clipCodes, sizeof(IRClipCodes)},
    {&IRRendererState::vertexSlots, sizeof(IRVertexSlot)},
    {&IRRendererState::faceNormals, sizeof(Vector3D)},
    {&IRRendererState::faceClasses, sizeof(TVxUns8)},
    {&IRRendererState::texturedVertices, sizeof(TAxTexturedVertex)},
    {&IRRendererState::texturedClipVertices, sizeof(TAxTexturedVertex)},
    {&IRRendererState::shadedVertices, sizeof(TAxShadedVertex)},
    {&IRRendererState::shadedClipVertices, sizeof(TAxShadedVertex)},
    {&IRRendererState::deviceVertices, sizeof(IRDeviceVertex)},
    {&IRRendererState::triangles, sizeof(TAxIndexedTriangle)},
    {&IRRendererState::workVertices, sizeof(IRWorkVertex)},
};

// N is deduced from the braced list, so the kernel count cannot disagree with the kernels. The
// temporary array lives until the call returns, which is long enough because the batches run at
// once.
template <size_t N>
void iRun(IRRendererState* state, TVxUns32 first, TVxUns32 count, const IRKernel (&k)[N]) {
    IRPipeline_RunBatches(state, first, count, k, N);
}

// The colour clamps over the emit records of a batch (record i for point i).
void iClampTexturedRecords(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    // Point index and record index coincide only in the whole-range stages. Where emit indices are
    // handed out to the used points alone, first would not address the right record.
    IRColor_ClampTextured(IRArray_Data<TAxTexturedVertex>(state->texturedVertices) + first, count);
}
void iClampShadedRecords(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    IRColor_ClampShaded(IRArray_Data<TAxShadedVertex>(state->shadedVertices) + first, count);
}

// The transform kernel of slots 12 and 13.
IRKernel iWorldKernel(const IRRendererState* state) {
    // The choice depends on the mesh and not on the point, so it is made once per call. Without
    // vertex normals the normal fields of the world vertices are not written.
    return state->vertexNormals ? IRXform_PositionsNormals : IRXform_Positions;
}

// A shading stage: the transform, the projection when there is one, then
// by the mesh's output the texture coordinates, the lighting and, over the
// emit records of a whole range, the colour clamp. The list stages light
// the used points and leave the clamp to the draw mode.
void iShade(IRRendererState* state, TVxUns32 first, TVxUns32 count, IRKernel transform, IRKernel project,
            bool list) {
    // Five is the longest list: transform, projection, texture coordinates, lighting and clamp, as
    // IRStage_ProjectShadeAll builds for a textured mesh. A further step needs a larger array.
    IRKernel kernels[5];
    TVxUns32 n = 0;
    kernels[n++] = transform;
    if (project != nullptr) {
        kernels[n++] = project;
    }
    if (state->textured) {
        kernels[n++] = list ? IRUV_EmitUsed : IRUV_Emit;
        kernels[n++] = list ? IRVertexLight_TexturedList : IRVertexLight_TexturedRange;
        if (!list) {
            // Must follow the lighting kernel, whose colours it clamps. As a kernel of the same
            // batch it works on records that were just written.
            kernels[n++] = iClampTexturedRecords;
        }
    } else {
        kernels[n++] = list ? IRVertexLight_ShadedList : IRVertexLight_ShadedRange;
        if (!list) {
            kernels[n++] = iClampShadedRecords;
        }
    }
    IRPipeline_RunBatches(state, first, count, kernels, n);
}

// The position in this list is the slot number, so the order must follow the kIRStage constants of
// the header. All entries have the same type, so two swapped ones still compile and the draw modes
// would run the wrong stage.
constexpr IRStage kiStages[kIRStageCount] = {
    IRStage_ShadeAll,
    IRStage_ProjectShadeAll,
    IRStage_FlagTriangles,
    IRStage_WorldPositionsResetSlots,
    IRStage_ProjectShadeUsed,
    IRStage_CullBackFaces,
    IRStage_ShadeUsed,
    IRStage_FlagEmitInside,
    IRStage_WorldPositions,
    IRStage_ShadeUsedNormals,
    IRStage_CullClassify,
    IRStage_EmitInside,
    IRStage_WorldVertices,
    IRStage_WorldProjectDevice,
    IRStage_FaceNormalsCull,
    IRStage_ProjectDevice,
    IRStage_ClipCodesDevice,
    IRStage_DeviceUV,
    IRStage_FaceNormalsCullClassify,
};

const TVxTriMeshAttributeData* iFindAttribute(const TVxTriMeshAttributeData* entries, TVxUns32 count,
                                              TVxAttributeType type) {
    if (entries == nullptr) {
        return nullptr;
    }
    // Walks from the end so that the later of two entries of one type wins. An entry without data
    // is passed over: with the type at indices 0 and 2 and null data at 2, entry 0 is returned.
    // The test comes before the decrement, so a count of 0 reads nothing.
    for (TVxUns32 i = count; i-- > 0;) {
        if (entries[i].attributeType == type && entries[i].data != nullptr) {
            return &entries[i];
        }
    }
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// Table, batches, arrays

TVxStatus IRPipeline_InstallStages(IRRendererState* state) {
    for (TVxUns32 slot = 0; slot < kIRStageCount; ++slot) {
        state->stageTable[slot] = kiStages[slot];
    }
    return kVxSuccess;
}

void IRPipeline_RemoveStages(IRRendererState*) {}

void IRPipeline_RunStage(IRRendererState* state, TVxUns32 stage, TVxUns32 first, TVxUns32 count) {
    // A slot of 19 or more is ignored without a report. The range is handed over whole; splitting
    // it into batches is left to the stage.
    if (stage < kIRStageCount) {
        state->stageTable[stage](state, first, count);
    }
}

void IRPipeline_RunBatches(IRRendererState* state, TVxUns32 first, TVxUns32 count, const IRKernel* kernels,
                           TVxUns32 kernelCount) {
    for (TVxUns32 done = 0; done < count;) {
        // Comparing what is left, not done + 80, keeps the sum from wrapping near the 32-bit
        // limit. A count of 200 gives batches of 80, 80 and 40, and a count of 0 runs no kernel.
        const TVxUns32 batch = count - done < kIRBatchSize ? count - done : TVxUns32{kIRBatchSize};
        for (TVxUns32 k = 0; k < kernelCount; ++k) {
            // Kernels get absolute indices: with first 100, the second batch starts at 180.
            kernels[k](state, first + done, batch);
        }
        done += batch;
    }
}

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

TVxStatus IRPipeline_Reserve(IRArray* array, TVxUns64 n) {
    // The range is tested before the cast, because 2^32 + 1 would otherwise shrink to 1 and the
    // reservation would succeed with far too little room. No error is posted here, so that is up
    // to the caller.
    return n <= UINT32_MAX ? IRArray_Reserve(array, static_cast<TVxUns32>(n)) : kVxFailure;
}

const TVxTriMeshAttributeData* IRTriMesh_FindVertexAttribute(const TVxTriMeshData* mesh,
                                                             TVxAttributeType type) {
    return iFindAttribute(mesh->vertexAttributeTypes, mesh->numVertexAttributeTypes, type);
}

const TVxTriMeshAttributeData* IRTriMesh_FindTriangleAttribute(const TVxTriMeshData* mesh,
                                                               TVxAttributeType type) {
    return iFindAttribute(mesh->triangleAttributeTypes, mesh->numTriangleAttributeTypes, type);
}

const TVxTriMeshAttributeData* IRTriMesh_FindEdgeAttribute(const TVxTriMeshData* mesh,
                                                           TVxAttributeType type) {
    return iFindAttribute(mesh->edgeAttributeTypes, mesh->numEdgeAttributeTypes, type);
}

// ---------------------------------------------------------------------------
// Per-batch stages

void IRStage_ShadeAll(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    // The kernel with normals is used whatever vertexNormals says, unlike in the stages that go
    // through iWorldKernel. No projection runs here.
    iShade(state, first, count, IRXform_PositionsNormals, nullptr, false);
}

void IRStage_ProjectShadeAll(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    iShade(state, first, count, IRXform_PositionsNormals, IRProject_Direct, false);
}

void IRStage_ProjectShadeUsed(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    // The last argument picks the kernels for used points, so the points in use must be marked
    // before this stage runs.
    iShade(state, first, count, IRXform_NormalsUsed, IRProject_Used, true);
}

void IRStage_ShadeUsed(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    iShade(state, first, count, IRXform_PositionsNormalsUsed, nullptr, true);
}

void IRStage_WorldPositions(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    // A single call over the whole range, so the kernel may get far more than kIRBatchSize points
    // and must not rely on that limit.
    IRXform_Positions(state, first, count);
}

void IRStage_ShadeUsedNormals(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    iShade(state, first, count, IRXform_NormalsUsed, nullptr, true);
}

void IRStage_WorldVertices(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    iRun(state, first, count, {iWorldKernel(state)});
}

void IRStage_WorldProjectDevice(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    if (state->textured) {
        // The projection comes before IRUV_Device, which completes the same device records with
        // the texture coordinates over W.
        iRun(state, first, count, {iWorldKernel(state), IRProject_Device, IRUV_Device});
    } else {
        // uDivW and vDivW are left unwritten here. The array is reused between geometries, so they
        // may hold values of an earlier mesh and must not be read for an untextured one.
        iRun(state, first, count, {iWorldKernel(state), IRProject_Device});
    }
}

void IRStage_ProjectDevice(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    if (state->textured) {
        iRun(state, first, count, {IRProject_Device, IRUV_Device});
    } else {
        iRun(state, first, count, {IRProject_Device});
    }
}

void IRStage_DeviceUV(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    // Tests the mesh's own coordinates, not the textured flag, so a mesh without them makes the
    // stage do nothing. It runs no projection, so the device records must have been projected by
    // an earlier stage.
    if (state->meshUV != nullptr) {
        iRun(state, first, count, {IRUV_Device});
    }
}
