// Triangle-mesh submission: the bounding-box test, the mesh's fields of the
// renderer record, the choice of road and the fast draw modes, each a fixed
// sequence of pipeline stages over reserved arrays ending in one bind of
// the emit array and one indexed-mesh call.
#include "irplugin/IRTriMesh.h"

#include "irplugin/IRClip.h"
#include "irplugin/IRGeometry.h"
#include "irplugin/IRRenderer.h"
#include "irplugin/IRVertexLight.h"

namespace {

IRRendererState* iState(void* rendererPrivate) {
    return static_cast<IRRendererState*>(rendererPrivate);
}

bool iHasVertexAttribute(const TVxTriMeshData* mesh, TVxAttributeType type) {
    return IRTriMesh_FindVertexAttribute(mesh, type) != nullptr;
}
bool iHasTriangleAttribute(const TVxTriMeshData* mesh, TVxAttributeType type) {
    return IRTriMesh_FindTriangleAttribute(mesh, type) != nullptr;
}

// The material types: ambient coefficient, diffuse, specular, specular
// control, transparency and highlight state.
bool iHasMaterial(const TVxTriMeshData* mesh, bool (*has)(const TVxTriMeshData*, TVxAttributeType)) {
    // The lookup comes in as a function, so one list of types serves both vertex and triangle
    // attributes. The first type found ends the search.
    for (const TVxAttributeType type : {kVxAttributeTypeAmbientCoefficient, kVxAttributeTypeDiffuseColor,
                                        kVxAttributeTypeSpecularColor, kVxAttributeTypeSpecularControl,
                                        kVxAttributeTypeTransparencyColor, kVxAttributeTypeHighlightState}) {
        if (has(mesh, type)) {
            return true;
        }
    }
    return false;
}

// The emit and clip arrays of the mesh's output kind.
IRArray& iEmitArray(IRRendererState* state) {
    // Returns a reference into the renderer record, so a count set through it stays in the state.
    // It relies on the textured flag that IRTriMesh_Prepare sets.
    return state->textured ? state->texturedVertices : state->shadedVertices;
}
IRArray& iClipArray(IRRendererState* state) {
    return state->textured ? state->texturedClipVertices : state->shadedClipVertices;
}

// The size is taken as 64 bits, so that sums and products such as three records a triangle can be
// passed without wrapping first.
bool iReserve(IRArray& array, TVxUns64 n) {
    return IRPipeline_Reserve(&array, n) != 0;
}

void iRun(IRRendererState* state, TVxUns32 stage, TVxUns32 count) {
    IRPipeline_RunStage(state, stage, 0, count);
}

// Every point's slot kind 2, its index bits kept.
void iResetSlots(IRRendererState* state, TVxUns32 points) {
    // The slot array outlives a mesh, so marks from the last one would otherwise make points look
    // used in this one.
    IRVertexSlot* slots = IRArray_Data<IRVertexSlot>(state->vertexSlots);
    for (TVxUns32 i = 0; i < points; ++i) {
        slots[i] = IRSlot_WithKind(slots[i], kIRSlotNone);
    }
}

// The colours of the first count emit records clamped.
void iClamp(IRRendererState* state, TVxUns32 count) {
    if (state->textured) {
        IRColor_ClampTextured(IRArray_Data<TAxTexturedVertex>(state->texturedVertices), count);
    } else {
        IRColor_ClampShaded(IRArray_Data<TAxShadedVertex>(state->shadedVertices), count);
    }
}

// One bind of the emit array and one indexed-mesh call.
TVxStatus iBindAndFill(IRRendererState* state, TVxUns32 vertices, TVxUns32 triangles) {
    // The triangle list holds indexes into the bound array, so the bind must come before the fill.
    // Since this returns success, a draw mode can fail only in a reservation, before anything has
    // been drawn. That is what allows IRTriMesh_Draw to start again on the general road.
    TAxDrawContext* context = state->currentRegionContext->drawContext;
    const auto* list = IRArray_Data<TAxIndexedTriangle>(state->triangles);
    if (state->textured) {
        context->bindTexturedVertices(context, vertices,
                                      IRArray_Data<TAxTexturedVertex>(state->texturedVertices));
        context->fillTexturedMesh(context, triangles, list);
    } else {
        context->bindShadedVertices(context, vertices, IRArray_Data<TAxShadedVertex>(state->shadedVertices));
        context->fillShadedMesh(context, triangles, list);
    }
    return kVxSuccess;
}

// With neither culling nor clipping, record i is point i and the mesh's own indexes stay valid, so
// no slots are needed and the whole list is drawn.
TVxStatus iDrawShared(IRRendererState* state, const TVxTriMeshData* mesh) {
    const TVxUns32 p = mesh->numPoints, t = mesh->numTriangles;
    if (!iReserve(state->worldVertices, p) || !iReserve(state->triangles, t) ||
        !iReserve(iEmitArray(state), p)) {
        return kVxFailure;
    }
    iRun(state, kIRStageProjectShadeAll, p);
    iRun(state, kIRStageFlagTriangles, t);
    return iBindAndFill(state, p, t);
}

// Draws only the points and triangles that survive culling. The faces are classified from world
// positions first, so that projection and shading are spent on used points alone.
TVxStatus iDrawSharedCulled(IRRendererState* state, const TVxTriMeshData* mesh) {
    const TVxUns32 p = mesh->numPoints, t = mesh->numTriangles;
    if (!iReserve(state->worldVertices, p) || !iReserve(state->triangles, t) ||
        !iReserve(state->faceClasses, t) || !iReserve(state->vertexSlots, p) ||
        !iReserve(iEmitArray(state), p)) {
        return kVxFailure;
    }
    iRun(state, kIRStageWorldPositionsResetSlots, p);
    iRun(state, kIRStageCullBackFaces, t);
    // Must stand between the culling stage, which decides the slot kinds, and the projection,
    // which writes through the slot indexes. It also sets the emitVertexCount used below.
    IRStage_AssignUsedSlots(state, 0, p);
    iRun(state, kIRStageProjectShadeUsed, p);
    IRStage_EmitFront(state, 0, t);
    iClamp(state, state->emitVertexCount);
    return iBindAndFill(state, state->emitVertexCount, state->insideTriangleCount);
}

// The room the clipper of the crossing triangles may need, and the counts
// it starts from: the points' arrays counted to the mesh's points, the list
// to the inside triangles, the emit and clip arrays to their records.
bool iReserveForClipping(IRRendererState* state, TVxUns32 points) {
    // Ten entries are allowed for each crossing triangle, in 64 bits so that the product cannot
    // wrap. With 100 points, 3 crossing triangles and 5 clip records, the clip codes need room for
    // 100 + 30 + 5 = 135 and the clip array for 35.
    const TVxUns64 extra = TVxUns64{10} * state->crossingTriangleCount;
    const TVxUns64 clipped = state->clipVertexCount;
    if (!iReserve(state->clipCodes, points + extra + clipped) ||
        !iReserve(state->clipVertices, points + extra + clipped) ||
        !iReserve(state->vertexSlots, points + extra + clipped) ||
        !iReserve(iClipArray(state), extra + clipped) ||
        !iReserve(iEmitArray(state), state->emitVertexCount + extra) ||
        !iReserve(state->triangles, state->insideTriangleCount + extra)) {
        return false;
    }
    // What clipping adds goes behind these counts. A count set too low would let new entries
    // overwrite the mesh's own, and one set too high would leave unset entries in what is drawn.
    state->clipVertices.count = state->vertexSlots.count = state->clipCodes.count = points;
    iEmitArray(state).count = state->emitVertexCount;
    iClipArray(state).count = state->clipVertexCount;
    state->triangles.count = state->insideTriangleCount;
    return true;
}

// The clipped modes end alike: the emit array's records clamped, bound,
// and the list's entries filled.
TVxStatus iClampBindAndFillCounts(IRRendererState* state) {
    // Read after clipping, so that it takes in the records clipping appended; emitVertexCount
    // covers only the inside points of the mesh.
    const TVxUns32 vertices = iEmitArray(state).count;
    iClamp(state, vertices);
    return iBindAndFill(state, vertices, state->triangles.count);
}

TVxStatus iDrawSharedClipped(IRRendererState* state, const TVxTriMeshData* mesh) {
    const TVxUns32 p = mesh->numPoints, t = mesh->numTriangles;
    // The triangle list is left out here because its size depends on how many triangles cross a
    // plane, which is known only after classification.
    if (!iReserve(state->worldVertices, p) || !iReserve(state->vertexSlots, p) ||
        !iReserve(state->clipVertices, p) || !iReserve(state->clipCodes, p) ||
        !iReserve(iEmitArray(state), p) || !iReserve(state->faceClasses, t)) {
        return kVxFailure;
    }
    IRStage_ClipCodesProject(state, 0, p);
    // All points being inside means the packed records are in point order, record i for point i.
    // The mesh can then be drawn like an unclipped one, with the projection already done and only
    // shading left.
    if (state->emitVertexCount == p) {
        if (!iReserve(state->triangles, t)) {
            return kVxFailure;
        }
        state->triangles.count = t;
        iEmitArray(state).count = p;
        iRun(state, kIRStageShadeAll, p);
        iRun(state, kIRStageFlagTriangles, t);
        return iBindAndFill(state, p, t);
    }
    IRStage_ClassifyTriangles(state, 0, t);
    // 200 inside and 8 crossing triangles ask for 200 + 80 = 280 entries. Both counts come from
    // the classification just above.
    if (!iReserve(state->triangles,
                  TVxUns64{state->insideTriangleCount} + 10 * TVxUns64{state->crossingTriangleCount})) {
        return kVxFailure;
    }
    // Runs after classification, since only marked outside points get a clip index, and before the
    // next reservation, which reads the clipVertexCount set here.
    IRStage_AssignSlots(state, 0, p);
    if (!iReserveForClipping(state, p)) {
        return kVxFailure;
    }
    iRun(state, kIRStageShadeUsed, p);
    iRun(state, kIRStageFlagEmitInside, t);
    // Goes last because the inside triangles must already fill the front of the list, and the
    // clipped pieces are added behind them.
    IRStage_ClipCrossing(state, 0, t);
    return iClampBindAndFillCounts(state);
}

TVxStatus iDrawSharedClippedCulled(IRRendererState* state, const TVxTriMeshData* mesh) {
    const TVxUns32 p = mesh->numPoints, t = mesh->numTriangles;
    if (!iReserve(state->worldVertices, p) || !iReserve(state->vertexSlots, p) ||
        !iReserve(state->clipVertices, p) || !iReserve(state->clipCodes, p) ||
        !iReserve(iEmitArray(state), p) || !iReserve(state->faceClasses, t) ||
        !iReserve(state->triangles, t)) {
        return kVxFailure;
    }
    // This sets the kind of every slot afresh, so it has to come before the culling stage. In the
    // other order it would wipe out the marks of the points that front-facing triangles need.
    IRStage_ClipCodesProject(state, 0, p);
    iRun(state, kIRStageWorldPositions, p);
    iRun(state, kIRStageCullClassify, t);
    IRStage_AssignSlots(state, 0, p);
    // The clip array must have its room before the shading stage, because used points outside the
    // view are given records there. Its size is known only now that the slots are assigned.
    if (!iReserve(iClipArray(state), state->clipVertexCount) ||
        !iReserve(iEmitArray(state), state->emitVertexCount)) {
        return kVxFailure;
    }
    iClipArray(state).count = state->clipVertexCount;
    iEmitArray(state).count = state->emitVertexCount;
    // Normals are transformed at this late point, since only the points that survived culling need
    // them; the earlier stage made just the world positions.
    iRun(state, kIRStageShadeUsedNormals, p);
    iRun(state, kIRStageEmitInside, t);
    // Emit records and list entries are already written here, so this second reservation depends
    // on IRPipeline_Reserve keeping an array's contents when it grows.
    if (!iReserveForClipping(state, p)) {
        return kVxFailure;
    }
    IRStage_ClipCrossing(state, 0, t);
    return iClampBindAndFillCounts(state);
}

// What every corner mode reserves: world vertices, slots, face normals and
// classes, three emit records a triangle, device vertices and the list.
bool iReserveCorners(IRRendererState* state, const TVxTriMeshData* mesh) {
    const TVxUns32 p = mesh->numPoints, t = mesh->numTriangles;
    // Corners are not shared between triangles, so 1,000 triangles take 3,000 emit records however
    // few points they have. The device vertices stay one per point, and the corners are made from
    // them.
    return iReserve(state->worldVertices, p) && iReserve(state->vertexSlots, p) &&
           iReserve(state->faceNormals, t) && iReserve(state->faceClasses, t) &&
           iReserve(iEmitArray(state), 3 * TVxUns64{t}) && iReserve(state->deviceVertices, p) &&
           iReserve(state->triangles, t);
}

// Both counts are read after the triangles are emitted. Passing the mesh's own counts instead
// would draw records of triangles that were dropped.
TVxStatus iEmitAndFill(IRRendererState* state, const TVxTriMeshData* mesh) {
    IRTriMesh_EmitTriangles(state, mesh);
    return iBindAndFill(state, state->emitVertexCount, state->insideTriangleCount);
}

TVxStatus iDrawCornersClipped(IRRendererState* state, const TVxTriMeshData* mesh) {
    const TVxUns32 p = mesh->numPoints, t = mesh->numTriangles;
    if (!iReserve(state->clipVertices, p) || !iReserve(state->clipCodes, p) ||
        !iReserveCorners(state, mesh)) {
        return kVxFailure;
    }
    iResetSlots(state, p);
    iRun(state, kIRStageWorldVertices, p);
    iRun(state, kIRStageClipCodesDevice, p);
    iRun(state, kIRStageFaceNormalsCullClassify, t);
    // Texture coordinates are divided using the wInverse of the device vertices, so this follows
    // their projection. It also follows the face stage, because under culling IRUV_Device visits
    // only the points marked as used.
    if (state->textured) {
        iRun(state, kIRStageDeviceUV, p);
    }
    return iEmitAndFill(state, mesh);
}

TVxStatus iDrawCornersCulled(IRRendererState* state, const TVxTriMeshData* mesh) {
    if (!iReserveCorners(state, mesh)) {
        return kVxFailure;
    }
    iResetSlots(state, mesh->numPoints);
    iRun(state, kIRStageWorldVertices, mesh->numPoints);
    // The projection that follows visits only marked points under culling, so the faces must be
    // classified first. Swapping the two would leave the device vertices of this mesh unwritten.
    iRun(state, kIRStageFaceNormalsCull, mesh->numTriangles);
    iRun(state, kIRStageProjectDevice, mesh->numPoints);
    return iEmitAndFill(state, mesh);
}

// Without culling every point is projected and given its uv, whatever the
// slot kinds an earlier mesh left. Under culling the projection would read
// the slots before the face stage has marked them, so that style takes the
// culled mode.
TVxStatus iDrawCornersAll(IRRendererState* state, const TVxTriMeshData* mesh) {
    if (state->backfacingStyle == kVxBackfacingStyleCulled) {
        return iDrawCornersCulled(state, mesh);
    }
    if (!iReserveCorners(state, mesh)) {
        return kVxFailure;
    }
    // No slots are reset here, because outside the culled style the projection ignores their
    // kinds.
    iRun(state, kIRStageWorldProjectDevice, mesh->numPoints);
    iRun(state, kIRStageFaceNormalsCull, mesh->numTriangles);
    return iEmitAndFill(state, mesh);
}

typedef TVxStatus (*iDrawMode)(IRRendererState*, const TVxTriMeshData*);
// Indexed directly by IRTriMeshPath, so the order must follow the values of that enumeration. A
// new path needs its entry at the matching place.
constexpr iDrawMode kiDrawModes[] = {
    iDrawShared,     iDrawSharedCulled,  iDrawSharedClipped,  iDrawSharedClippedCulled,
    iDrawCornersAll, iDrawCornersCulled, iDrawCornersClipped,
};

} // namespace

// Must run before IRTriMesh_ChoosePath and before any stage, as both read the fields set here. The
// mesh is kept by pointer and not copied.
void IRTriMesh_Prepare(IRRendererState* state, const TVxTriMeshData* mesh) {
    state->currentMesh = mesh;
    // The record still holds the values of the previous mesh, so the texture fields are cleared
    // first and set again only if each condition below is met.
    state->textured = kVxFalse;
    state->textureClamps = kVxFalse;
    state->meshUV = nullptr;
    if (state->highlightState == 0 || state->highlightHasShader) {
        // Shading uv takes precedence and surface uv is used only when it is absent.
        state->meshUV = IRTriMesh_FindVertexAttribute(mesh, kVxAttributeTypeShadingUV);
        if (state->meshUV == nullptr) {
            state->meshUV = IRTriMesh_FindVertexAttribute(mesh, kVxAttributeTypeSurfaceUV);
        }
        const IRTextureEntry* texture = state->currentTexture;
        // Having uv is not enough: without an active shader and a texture the mesh is drawn with
        // shaded records, though meshUV stays set.
        if (state->meshUV != nullptr && state->activeTextureShader != nullptr && texture != nullptr) {
            state->textured = kVxTrue;
            // Clamping in just one direction is enough to set the flag, which then sends the mesh
            // to the general road.
            state->textureClamps = texture->uBoundary == kVxShaderUVBoundaryClamp ||
                                   texture->vBoundary == kVxShaderUVBoundaryClamp;
        }
    }
    state->vertexNormals = iHasVertexAttribute(mesh, kVxAttributeTypeNormal);
    state->vertexMaterialAttributes = iHasMaterial(mesh, iHasVertexAttribute);
    state->faceMaterialAttributes = iHasMaterial(mesh, iHasTriangleAttribute);
}

TVxBoolean IRTriMesh_BoxClipNeed(const IRRendererState* state, const TVxTriMeshData* mesh,
                                 TVxUns8* clipNeed) {
    *clipNeed = 0xFF;
    // These meshes skip the test and keep a clipNeed of 0xFF, which counts as possibly crossing
    // every plane. A mesh of 39 points is handled this way, one of 40 is tested.
    if (mesh->bBox.isEmpty || mesh->numPoints < 40) {
        return kVxTrue;
    }
    const auto& m = state->localToFrustum.value;
    const Point3D& lo = mesh->bBox.min;
    const Point3D& hi = mesh->bBox.max;
    TVxUns8 all = 0xFF;
    TVxUns8 any = 0;
    for (TVxUns32 corner = 0; corner < 8; ++corner) {
        // The three low bits of the corner number choose the maximum for x, y and z. Corner 5,
        // binary 101, is (hi.x, lo.y, hi.z).
        const Point3D p = {corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z};
        const IRClipCodes codes = IRClip_Codes(p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
                                               p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
                                               p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2],
                                               p.x * m[0][3] + p.y * m[1][3] + p.z * m[2][3] + m[3][3]);
        // A bit left in all marks a plane that all eight corners lie beyond, and a bit in any one
        // that at least one corner lies beyond. Four corners with outcode 1 and four with 3 give
        // all = 1 and any = 3.
        all &= codes.outcode;
        any |= codes.outcode;
    }
    // A box wholly beyond one plane cannot hold a visible point, so the mesh is dropped. Corners
    // beyond different planes prove nothing, as the box may still span the view, and such a mesh
    // is kept.
    if ((all & kIRClipPlanes) != 0) {
        return kVxFalse;
    }
    *clipNeed = any;
    return kVxTrue;
}

IRTriMeshPath IRTriMesh_ChoosePath(const IRRendererState* state, const TVxTriMeshData* mesh,
                                   TVxUns8 clipNeed) {
    // The order of the tests matters: shaders on single triangles outrank everything else, and the
    // edge road is taken only for an unfilled mesh that has an edge list. An unfilled mesh without
    // one falls to the general road below.
    if (iHasTriangleAttribute(mesh, kVxAttributeTypeSurfaceShader)) {
        return kIRTriMeshByTriangle;
    }
    const bool filled = state->fillStyle == kVxFillStyleFilled;
    if (!filled && mesh->edges != nullptr) {
        return kIRTriMeshEdges;
    }
    // A slot indexes at most 16,777,215 emit or clip records.
    if (state->textureClamps || (state->contextHints & kAxContext_NoDepthBuffer) != 0 ||
        iHasTriangleAttribute(mesh, kVxAttributeTypeHighlightState) || !filled ||
        mesh->numPoints > kIRSlotIndexLimit) {
        return kIRTriMeshGeneral;
    }
    // One record can serve all the triangles around a point only if its colour does not depend on
    // the triangle. That takes vertex normals, interpolation by vertex and no material given per
    // triangle; otherwise each corner gets its own record.
    const bool shared = state->vertexNormals && state->interpolationStyle == kVxInterpolationStyleVertex &&
                        !state->faceMaterialAttributes;
    // A box wholly inside the view gives zero and allows the modes that compute no clip codes. A
    // small or boxless mesh arrives with 0xFF and so takes a clipping mode.
    const bool clip = clipNeed != 0;
    switch (state->backfacingStyle) {
    case kVxBackfacingStyleCulled:
        return shared ? (clip ? kIRTriMeshSharedClippedCulled : kIRTriMeshSharedCulled)
                      : (clip ? kIRTriMeshCornersClipped : kIRTriMeshCornersCulled);
    case kVxBackfacingStyleFlipped:
        // A corner record belongs to one triangle and can follow the way it faces, but a shared
        // one may lie between a front and a back face. Shared meshes therefore go the general road
        // in this style.
        return shared ? kIRTriMeshGeneral : clip ? kIRTriMeshCornersClipped : kIRTriMeshCornersAll;
    default:
        return shared ? (clip ? kIRTriMeshSharedClipped : kIRTriMeshShared)
                      : (clip ? kIRTriMeshCornersClipped : kIRTriMeshCornersAll);
    }
}

TVxStatus IRTriMesh_Draw(IRRendererState* state, const TVxTriMeshData* mesh, IRTriMeshPath path) {
    switch (path) {
    case kIRTriMeshGeneral:
        return IRTriMesh_DrawGeneral(state, mesh);
    case kIRTriMeshByTriangle:
        return IRTriMesh_DrawByTriangle(state, mesh);
    case kIRTriMeshEdges:
        return IRTriMesh_DrawEdges(state, mesh);
    default:
        // A fast mode that could not reserve its arrays yields a false status, and the mesh is
        // then drawn the general way. The caller sees a failure only if that road fails too.
        return kiDrawModes[path](state, mesh) ? kVxSuccess : IRTriMesh_DrawGeneral(state, mesh);
    }
}

TVxStatus IRGeometry_SubmitTriMesh(TVxViewObject view, void* rendererPrivate, TVxObject, const void* data) {
    IRRendererState* state = iState(rendererPrivate);
    const auto* mesh = static_cast<const TVxTriMeshData*>(data);
    TVxBoolean draw = kVxFalse;
    // Comes first because it also settles whether there is anything to draw, and the box test
    // below depends on the state's matrices.
    if (!IRGeometry_Begin(view, state, mesh->triMeshAttributeSet,
                          iHasTriangleAttribute(mesh, kVxAttributeTypeHighlightState), &draw)) {
        return kVxFailure;
    }
    TVxUns8 clipNeed = 0;
    // A mesh that is not to be drawn, or whose box is out of view, counts as success, since
    // leaving it out is the right result. The box test is not run when draw is false.
    if (!draw || !IRTriMesh_BoxClipNeed(state, mesh, &clipNeed)) {
        return kVxSuccess;
    }
    // IRTriMesh_ChoosePath reads the clamp, normal and material flags set here, so swapping the
    // two calls would choose by the previous mesh's flags.
    IRTriMesh_Prepare(state, mesh);
    const IRTriMeshPath path = IRTriMesh_ChoosePath(state, mesh, clipNeed);
    // The edge styles read the highlight copies of the edges' highlight state.
    if (path != kIRTriMeshByTriangle && state->fillStyle != kVxFillStyleFilled &&
        !IRState_UpdateForGeometry(state, view, mesh->triMeshAttributeSet,
                                   IRTriMesh_FindEdgeAttribute(mesh, kVxAttributeTypeHighlightState) !=
                                       nullptr)) {
        return kVxFailure;
    }
    return IRTriMesh_Draw(state, mesh, path);
}
