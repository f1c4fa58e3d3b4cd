// The arithmetic of the vertex pipeline: mesh points to world, clip and
// device coordinates, texture coordinates over W, the point stages that
// hand out clip codes and emit and clip slots, the 4x4 product, and the
// same for the scratch vertices of single primitives. Each kernel copies
// the matrix it needs once and picks its loop once per call, so that the
// loops test nothing per point but a slot kind.
#include "irplugin/IRPipeline.h"

#include "irplugin/IRRenderer.h"

namespace {

// p x m for a point as the row vector (x, y, z, 1), affine (three columns).
Point3D iAffine(const Matrix4x4& m, const Point3D& p) {
    // The translation sits in row 3: with an identity upper part and v[3] = (5, 0, 0), the point
    // (1, 2, 3) becomes (6, 2, 3). The fourth column is not read, so a matrix with a perspective
    // part has to go through iToClip instead.
    const auto& v = m.value;
    return {p.x * v[0][0] + p.y * v[1][0] + p.z * v[2][0] + v[3][0],
            p.x * v[0][1] + p.y * v[1][1] + p.z * v[2][1] + v[3][1],
            p.x * v[0][2] + p.y * v[1][2] + p.z * v[2][2] + v[3][2]};
}

// The clip coordinates (X, Y, Z, W) of a point.
struct iClip {
    TVxFloat32 x, y, z, w;
};
// Keeps the fourth column as W and does not divide by it. The clip codes are taken from the
// undivided values, so division is left to the projection step that follows.
iClip iToClip(const Matrix4x4& m, const Point3D& p) {
    const auto& v = m.value;
    return {p.x * v[0][0] + p.y * v[1][0] + p.z * v[2][0] + v[3][0],
            p.x * v[0][1] + p.y * v[1][1] + p.z * v[2][1] + v[3][1],
            p.x * v[0][2] + p.y * v[1][2] + p.z * v[2][2] + v[3][2],
            p.x * v[0][3] + p.y * v[1][3] + p.z * v[2][3] + v[3][3]};
}

// (u, v) by the texture's uv transform when one is in effect.
template <bool kTransform> Param2D iUV(const Matrix3x3& m, const Param2D& uv) {
    // The choice is made at compile time, so the untransformed version never reads the matrix.
    // With a scale of 2 and v[2][0] = 0.5, u = 0.25 becomes 0.25 * 2 + 0.5 = 1.0.
    if constexpr (kTransform) {
        const auto& v = m.value;
        return {uv.u * v[0][0] + uv.v * v[1][0] + v[2][0], uv.u * v[0][1] + uv.v * v[1][1] + v[2][1]};
    } else {
        return uv;
    }
}

// Depends on currentMesh, which IRTriMesh_Prepare sets, so the kernels must run after it and while
// the mesh data is still alive.
const Point3D* iPoints(const IRRendererState* state) {
    return state->currentMesh->points;
}
// This and the accessors below return a bare base pointer with no check of the room behind it. The
// draw modes therefore reserve each array before they run a stage that writes to it.
IRWorldVertex* iWorld(const IRRendererState* state) {
    return IRArray_Data<IRWorldVertex>(state->worldVertices);
}
IRVertexSlot* iSlots(const IRRendererState* state) {
    return IRArray_Data<IRVertexSlot>(state->vertexSlots);
}
IRClipVertex* iClipVertices(const IRRendererState* state) {
    return IRArray_Data<IRClipVertex>(state->clipVertices);
}
IRClipCodes* iCodes(const IRRendererState* state) {
    return IRArray_Data<IRClipCodes>(state->clipCodes);
}
IRDeviceVertex* iDevice(const IRRendererState* state) {
    return IRArray_Data<IRDeviceVertex>(state->deviceVertices);
}

// The vertex normals of the current mesh, or null.
const Vector3D* iVertexNormals(const IRRendererState* state) {
    const TVxTriMeshAttributeData* entry =
        IRTriMesh_FindVertexAttribute(state->currentMesh, kVxAttributeTypeNormal);
    return entry != nullptr ? static_cast<const Vector3D*>(entry->data) : nullptr;
}

// Null when the mesh has no uv attribute that IRTriMesh_Prepare accepted. The uv kernels test for
// that once and then leave the uv fields as they stand.
const Param2D* iMeshUV(const IRRendererState* state) {
    return state->meshUV != nullptr ? static_cast<const Param2D*>(state->meshUV->data) : nullptr;
}

// Every point, or only those with a record (slot kind not 2).
template <bool kUsed> bool iVisit(const IRVertexSlot* slots, TVxUns32 i) {
    // With kUsed false the slots are not read at all, so such a loop may run while they still hold
    // the kinds of an earlier mesh. With kUsed true both emit and clip kinds count as used.
    if constexpr (kUsed) {
        return IRSlot_Kind(slots[i]) != kIRSlotNone;
    } else {
        return true;
    }
}

template <bool kUsed> void iPositionsNormals(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    const Matrix4x4 toWorld = state->localToWorld;
    const Matrix4x4 normals = state->localToWorldInverseTranspose;
    const Point3D* points = iPoints(state);
    const Vector3D* vertexNormals = iVertexNormals(state);
    const IRVertexSlot* slots = iSlots(state);
    IRWorldVertex* world = iWorld(state);
    for (TVxUns32 i = first; i < first + count; ++i) {
        if (iVisit<kUsed>(slots, i)) {
            world[i].position = iAffine(toWorld, points[i]);
            // Normals go through the inverse transpose because a non-uniform scale would otherwise
            // tilt them off the surface, and are normalised because the matrix can change their
            // length. A mesh without normals gets zero vectors, so that no normal from an earlier
            // mesh stays in the array.
            world[i].normal = vertexNormals != nullptr
                                  ? IRVector_Normalised(IRNormal_Transform(normals, vertexNormals[i]))
                                  : Vector3D{0, 0, 0};
        }
    }
}

// Only the two specialisations below have a body. A further record type needs its own, or the
// kernels instantiated with it will not build.
template <typename Record> Record* iEmitRecords(const IRRendererState* state);
template <> TAxTexturedVertex* iEmitRecords(const IRRendererState* state) {
    return IRArray_Data<TAxTexturedVertex>(state->texturedVertices);
}
template <> TAxShadedVertex* iEmitRecords(const IRRendererState* state) {
    return IRArray_Data<TAxShadedVertex>(state->shadedVertices);
}

// Record i belongs to point i, with no slot lookup. That fits only a mesh whose points are all
// emitted in their own order.
template <typename Record> void iProjectDirect(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    const Matrix4x4 toFrustum = state->localToFrustum;
    const TVxFloat32 sx = state->currentRegionContext->scaleX;
    const TVxFloat32 sy = state->currentRegionContext->scaleY;
    const Point3D* points = iPoints(state);
    Record* records = iEmitRecords<Record>(state);
    for (TVxUns32 i = first; i < first + count; ++i) {
        const iClip c = iToClip(toFrustum, points[i]);
        // The projection gets a bare float pointer to x, and the device and work vertices are
        // passed the same way. The fields it fills must therefore follow x in the same order in
        // each of these types.
        IRProject_Point(c.x, c.y, c.z, c.w, sx, sy, &records[i].x);
    }
}

// Only a point of kind 0 names an emit record.
template <typename Record> void iProjectUsed(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    const Matrix4x4 toFrustum = state->localToFrustum;
    const TVxFloat32 sx = state->currentRegionContext->scaleX;
    const TVxFloat32 sy = state->currentRegionContext->scaleY;
    const Point3D* points = iPoints(state);
    const IRVertexSlot* slots = iSlots(state);
    Record* records = iEmitRecords<Record>(state);
    for (TVxUns32 i = first; i < first + count; ++i) {
        // Point 7 with an emit slot of index 3 is written to records[3]. The index of a clip slot
        // counts in a different array, so using it here would overwrite some other point's record.
        if (IRSlot_Kind(slots[i]) == kIRSlotEmit) {
            const iClip c = iToClip(toFrustum, points[i]);
            IRProject_Point(c.x, c.y, c.z, c.w, sx, sy, &records[IRSlot_Index(slots[i])].x);
        }
    }
}

// The device array is indexed by point and not by slot index, so this loop needs only the slot
// kinds, and no slot numbering has to come first.
template <bool kUsed> void iProjectDevice(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    const Matrix4x4 toFrustum = state->localToFrustum;
    const TVxFloat32 sx = state->currentRegionContext->scaleX;
    const TVxFloat32 sy = state->currentRegionContext->scaleY;
    const Point3D* points = iPoints(state);
    const IRVertexSlot* slots = iSlots(state);
    IRDeviceVertex* device = iDevice(state);
    for (TVxUns32 i = first; i < first + count; ++i) {
        if (iVisit<kUsed>(slots, i)) {
            const iClip c = iToClip(toFrustum, points[i]);
            IRProject_Point(c.x, c.y, c.z, c.w, sx, sy, &device[i].x);
        }
    }
}

template <bool kTransform> void iUVEmit(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    const Param2D* uvs = iMeshUV(state);
    if (uvs == nullptr) {
        return;
    }
    const Matrix3x3 m = state->uvTransform;
    TAxTexturedVertex* records = iEmitRecords<TAxTexturedVertex>(state);
    for (TVxUns32 i = first; i < first + count; ++i) {
        const Param2D uv = iUV<kTransform>(m, uvs[i]);
        // Reads the wInverse that projection left in the record, so the projection of the same
        // points must come first. With u = 0.5 and wInverse = 0.25 the record gets 0.125. A large
        // u times a large 1/W can leave the float range, hence the pass through IRPipeline_Finite.
        records[i].uDivW = IRPipeline_Finite(uv.u * records[i].wInverse);
        records[i].vDivW = IRPipeline_Finite(uv.v * records[i].wInverse);
    }
}

template <bool kTransform> void iUVEmitUsed(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    const Param2D* uvs = iMeshUV(state);
    if (uvs == nullptr) {
        return;
    }
    const Matrix3x3 m = state->uvTransform;
    const IRVertexSlot* slots = iSlots(state);
    TAxTexturedVertex* records = iEmitRecords<TAxTexturedVertex>(state);
    for (TVxUns32 i = first; i < first + count; ++i) {
        if (IRSlot_Kind(slots[i]) == kIRSlotEmit) {
            // The record is found through the slot index but the uv through the point index,
            // because the emit array is compacted while the mesh's uv array is not.
            TAxTexturedVertex& record = records[IRSlot_Index(slots[i])];
            const Param2D uv = iUV<kTransform>(m, uvs[i]);
            record.uDivW = IRPipeline_Finite(uv.u * record.wInverse);
            record.vDivW = IRPipeline_Finite(uv.v * record.wInverse);
        }
    }
}

template <bool kTransform, bool kUsed>
void iUVDevice(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    const Param2D* uvs = iMeshUV(state);
    if (uvs == nullptr) {
        return;
    }
    const Matrix3x3 m = state->uvTransform;
    const IRVertexSlot* slots = iSlots(state);
    IRDeviceVertex* device = iDevice(state);
    for (TVxUns32 i = first; i < first + count; ++i) {
        // Must visit no point that iProjectDevice skipped, since the wInverse used here would then
        // be an old one. Both pick kUsed by the same culling test.
        if (iVisit<kUsed>(slots, i)) {
            const Param2D uv = iUV<kTransform>(m, uvs[i]);
            device[i].uDivW = IRPipeline_Finite(uv.u * device[i].wInverse);
            device[i].vDivW = IRPipeline_Finite(uv.v * device[i].wInverse);
        }
    }
}

bool iCulled(const IRRendererState* state) {
    return state->backfacingStyle == kVxBackfacingStyleCulled;
}

} // namespace

// ---------------------------------------------------------------------------
// Kernels

void IRXform_Positions(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    // Leaves the normals untouched. A culled mesh can have them filled later by
    // IRXform_NormalsUsed, when it is known which points are still in use.
    const Matrix4x4 toWorld = state->localToWorld;
    const Point3D* points = iPoints(state);
    IRWorldVertex* world = iWorld(state);
    for (TVxUns32 i = first; i < first + count; ++i) {
        world[i].position = iAffine(toWorld, points[i]);
    }
}

void IRXform_PositionsNormals(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    iPositionsNormals<false>(state, first, count);
}

void IRXform_PositionsNormalsUsed(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    iPositionsNormals<true>(state, first, count);
}

void IRXform_NormalsUsed(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    const Matrix4x4 normals = state->localToWorldInverseTranspose;
    const Vector3D* vertexNormals = iVertexNormals(state);
    const IRVertexSlot* slots = iSlots(state);
    IRWorldVertex* world = iWorld(state);
    for (TVxUns32 i = first; i < first + count; ++i) {
        // Takes emit and clip kinds alike, so points outside the view that a triangle still needs
        // get their normal too. The slot kinds must be settled before this runs.
        if (IRSlot_Kind(slots[i]) != kIRSlotNone) {
            world[i].normal = vertexNormals != nullptr
                                  ? IRVector_Normalised(IRNormal_Transform(normals, vertexNormals[i]))
                                  : Vector3D{0, 0, 0};
        }
    }
}

void IRProject_Direct(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    // The same flag selects the array in iEmitArray, which the draw modes reserve. It must not
    // change between that reservation and this call.
    if (state->textured) {
        iProjectDirect<TAxTexturedVertex>(state, first, count);
    } else {
        iProjectDirect<TAxShadedVertex>(state, first, count);
    }
}

void IRProject_Used(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    if (state->textured) {
        iProjectUsed<TAxTexturedVertex>(state, first, count);
    } else {
        iProjectUsed<TAxShadedVertex>(state, first, count);
    }
}

void IRProject_Device(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    // Under culling this reads the slot kinds, so the faces must have been classified and their
    // points marked beforehand. Under the other styles every point in the range is projected.
    if (iCulled(state)) {
        iProjectDevice<true>(state, first, count);
    } else {
        iProjectDevice<false>(state, first, count);
    }
}

void IRUV_Emit(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    if (state->uvTransformInEffect) {
        iUVEmit<true>(state, first, count);
    } else {
        iUVEmit<false>(state, first, count);
    }
}

void IRUV_EmitUsed(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    // Needs the slot indexes as well as the kinds, and the wInverse of each record, so it comes
    // after both slot assignment and IRProject_Used.
    if (state->uvTransformInEffect) {
        iUVEmitUsed<true>(state, first, count);
    } else {
        iUVEmitUsed<false>(state, first, count);
    }
}

void IRUV_Device(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    const bool transform = state->uvTransformInEffect != 0;
    // Four loops cover the two choices, so neither is tested per point. The culling choice has to
    // match the one in IRProject_Device, which wrote the wInverse values used here.
    if (iCulled(state)) {
        transform ? iUVDevice<true, true>(state, first, count) : iUVDevice<false, true>(state, first, count);
    } else {
        transform ? iUVDevice<true, false>(state, first, count)
                  : iUVDevice<false, false>(state, first, count);
    }
}

// ---------------------------------------------------------------------------
// Point stages

void IRStage_ClipCodesProject(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    // Stores clip coordinates and codes for each point, but packs the projected records of the
    // inside points without gaps. With four points of which point 1 is outside, records 0, 1 and 2
    // hold points 0, 2 and 3. IRStage_AssignSlots later counts in the same order and so arrives at
    // the same indexes.
    const Matrix4x4 toFrustum = state->localToFrustum;
    const TVxFloat32 sx = state->currentRegionContext->scaleX;
    const TVxFloat32 sy = state->currentRegionContext->scaleY;
    const Point3D* points = iPoints(state);
    const Param2D* uvs = state->textured ? iMeshUV(state) : nullptr;
    IRClipVertex* clip = iClipVertices(state);
    IRClipCodes* codes = iCodes(state);
    IRVertexSlot* slots = iSlots(state);
    // A float pointer and a stride let one loop serve both record types. If a record were 8 floats
    // long, record 3 would start 24 floats after the first.
    TVxFloat32* emit = state->textured ? &iEmitRecords<TAxTexturedVertex>(state)[first].x
                                       : &iEmitRecords<TAxShadedVertex>(state)[first].x;
    const size_t stride = state->textured ? sizeof(TAxTexturedVertex) / sizeof(TVxFloat32)
                                          : sizeof(TAxShadedVertex) / sizeof(TVxFloat32);
    // The count starts at zero and replaces emitVertexCount at the end instead of adding to it, so
    // one call has to cover all the points of the mesh.
    TVxUns32 e = 0;
    for (TVxUns32 i = first; i < first + count; ++i) {
        const iClip c = iToClip(toFrustum, points[i]);
        clip[i].x = c.x, clip[i].y = c.y, clip[i].z = c.z, clip[i].w = c.w;
        if (uvs != nullptr) {
            clip[i].u = uvs[i].u, clip[i].v = uvs[i].v;
        }
        const IRClipCodes made = IRClip_Codes(c.x, c.y, c.z, c.w);
        codes[i].outcode = made.outcode;
        codes[i].onPlane = made.onPlane;
        if (made.outcode == 0) {
            IRProject_Point(c.x, c.y, c.z, c.w, sx, sy, emit + e * stride);
            // Only the kind is set here and the old index bits stay, so the index means nothing
            // until IRStage_AssignSlots has run.
            slots[i] = IRSlot_WithKind(slots[i], kIRSlotEmit);
            ++e;
        } else {
            // An outside point counts as unused until a later stage marks it for a triangle that
            // needs it. Only marked ones receive a clip record.
            slots[i] = IRSlot_WithKind(slots[i], kIRSlotNone);
        }
    }
    // iDrawSharedClipped compares this with the number of points: if they are equal, nothing was
    // outside and clipping can be skipped.
    state->emitVertexCount = e;
}

void IRStage_ClipCodesDevice(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    const Matrix4x4 toFrustum = state->localToFrustum;
    const TVxFloat32 sx = state->currentRegionContext->scaleX;
    const TVxFloat32 sy = state->currentRegionContext->scaleY;
    const Point3D* points = iPoints(state);
    IRClipVertex* clip = iClipVertices(state);
    IRClipCodes* codes = iCodes(state);
    IRVertexSlot* slots = iSlots(state);
    IRDeviceVertex* device = iDevice(state);
    TVxUns32 inside = 0;
    for (TVxUns32 i = first; i < first + count; ++i) {
        const iClip c = iToClip(toFrustum, points[i]);
        clip[i].x = c.x, clip[i].y = c.y, clip[i].z = c.z, clip[i].w = c.w;
        const IRClipCodes made = IRClip_Codes(c.x, c.y, c.z, c.w);
        codes[i].outcode = made.outcode;
        codes[i].onPlane = made.onPlane;
        // Outside points are projected as well, because the device array keeps one entry per
        // point. The count taken below is thus a number of inside points and not a position in a
        // packed array.
        IRProject_Point(c.x, c.y, c.z, c.w, sx, sy, &device[i].x);
        slots[i] = IRSlot_WithKind(slots[i], made.outcode != 0 ? kIRSlotNone : kIRSlotEmit);
        inside += made.outcode == 0 ? 1 : 0;
    }
    state->emitVertexCount = inside;
}

void IRStage_WorldPositionsResetSlots(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    IRVertexSlot* slots = iSlots(state);
    for (TVxUns32 i = first; i < first + count; ++i) {
        // Clears the marks of the previous mesh before the culling stage sets new ones. Without
        // this, points used only by an earlier mesh would still be given emit records.
        slots[i] = IRSlot_WithKind(slots[i], kIRSlotNone);
    }
    IRXform_Positions(state, first, count);
}

void IRStage_AssignSlots(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    const IRClipCodes* codes = iCodes(state);
    IRVertexSlot* slots = iSlots(state);
    TVxUns32 e = 0;
    TVxUns32 c = 0;
    for (TVxUns32 i = first; i < first + count; ++i) {
        // Each inside point takes an index, even one that no triangle uses, because
        // IRStage_ClipCodesProject has already packed a record for it. Skipping it would shift the
        // index of every inside point after it.
        if (codes[i].outcode == 0) {
            slots[i] = IRSlot_Make(kIRSlotEmit, e++);
        } else if (IRSlot_Kind(slots[i]) != kIRSlotNone) {
            slots[i] = IRSlot_Make(kIRSlotClip, c++);
        }
    }
    // Only the clip count is stored, since emitVertexCount already holds the number of inside
    // points.
    state->clipVertexCount = c;
}

void IRStage_AssignUsedSlots(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    IRVertexSlot* slots = iSlots(state);
    TVxUns32 e = 0;
    for (TVxUns32 i = first; i < first + count; ++i) {
        // Numbers the marked points in ascending order: marks on points 2, 5 and 6 give the
        // indexes 0, 1 and 2 and a count of 3. No record exists yet at this time, so unused points
        // can be left out, unlike in IRStage_AssignSlots.
        if (IRSlot_Kind(slots[i]) == kIRSlotEmit) {
            slots[i] = IRSlot_Make(kIRSlotEmit, e++);
        }
    }
    state->emitVertexCount = e;
}

// ---------------------------------------------------------------------------
// Single vertices

void IRMatrix_Multiply(const Matrix4x4* a, const Matrix4x4* b, Matrix4x4* out) {
    // With b copied whole and each row of a read before that row of out is written, out may be the
    // same matrix as a or b. Points are row vectors, so the product applies a first and b second.
    const Matrix4x4 right = *b;
    const auto& m = right.value;
    for (int i = 0; i < 4; ++i) {
        const TVxFloat32 row[4] = {a->value[i][0], a->value[i][1], a->value[i][2], a->value[i][3]};
        for (int j = 0; j < 4; ++j) {
            out->value[i][j] = row[0] * m[0][j] + row[1] * m[1][j] + row[2] * m[2][j] + row[3] * m[3][j];
        }
    }
}

void IRWorkVertex_ToWorld(TVxUns32 count, const TVxVertex3D* vertices, const Matrix4x4* matrix,
                          IRWorkVertex* work) {
    // Writes only the world position, from whichever matrix the caller passes. The clip fields of
    // the work vertices are left for IRWorkVertex_ClipCodes.
    const Matrix4x4 m = *matrix;
    for (TVxUns32 k = 0; k < count; ++k) {
        work[k].world = iAffine(m, vertices[k].point);
    }
}

TVxUns32 IRWorkVertex_ClipCodes(IRRendererState* state, TVxUns32 count, const TVxVertex3D* vertices,
                                IRWorkVertex* work, TVxBoolean computeCodes) {
    const Matrix4x4 toFrustum = state->localToFrustum;
    const TVxFloat32 sx = state->currentRegionContext->scaleX;
    const TVxFloat32 sy = state->currentRegionContext->scaleY;
    TVxUns8 any = 0;
    TVxUns8 all = 0xFF;
    for (TVxUns32 k = 0; k < count; ++k) {
        IRWorkVertex& w = work[k];
        const iClip c = iToClip(toFrustum, vertices[k].point);
        w.x = c.x, w.y = c.y, w.z = c.z, w.w = c.w;
        // Without computeCodes each outcode is zero, so all the vertices are projected and the
        // result is 0, as if everything were inside.
        const IRClipCodes made = computeCodes ? IRClip_Codes(c.x, c.y, c.z, c.w) : IRClipCodes{};
        w.outcode = made.outcode;
        w.onPlane = made.onPlane;
        any |= made.outcode;
        all &= made.outcode;
        // A vertex outside keeps whatever its device fields held before, so they must not be read
        // unless its outcode is zero.
        if (made.outcode == 0) {
            IRWorkVertex_Project(&w, sx, sy);
        }
    }
    // 0 means all inside, 1 that all share an outside bit, and 2 that the primitive is mixed.
    // Outcodes 1, 1, 3 give all = 1 and so 1, while 1, 2, 0 give all = 0 and so 2. Testing any
    // first makes a count of zero return 0, although all is still 0xFF then.
    return any == 0 ? 0 : all != 0 ? 1 : 2;
}

void IRWorkVertex_Project(IRWorkVertex* vertex, TVxFloat32 sx, TVxFloat32 sy) {
    // Works from the clip coordinates and onPlane bits stored in the vertex, so these must be
    // filled in before the call.
    IRProject_Placed(vertex->x, vertex->y, vertex->z, vertex->w, vertex->onPlane, sx, sy, &vertex->device.x);
}
