// The triangle stages of the vertex pipeline: the face normal and facing
// test of each mesh triangle, its class against the frustum, and the
// triangles list drawn with the emit array. Culled meshes drop their back
// faces here; the other styles keep them with the back-facing flag, which
// reaches the rasteriser as the triangle's flags.
#include "irplugin/IRPipeline.h"

#include "irplugin/IRLightTerms.h"
#include "irplugin/IRRenderer.h"

namespace {

// What the stages read of the mesh and the arrays, gathered once a call.
struct iFaces {
    const TVxTriMeshTriangleData* triangles;
    const Vector3D* normals; // the mesh's triangle normals, or null
    Matrix4x4 normalMatrix;
    const IRWorldVertex* world;
    const IRClipCodes* codes;
    IRVertexSlot* slots;
    TVxUns8* classes;
    Vector3D* faceNormals;
    TAxIndexedTriangle* list;
    bool perspective;
    bool clockwise;
    Point3D eye;
    Vector3D viewDirection;
};

iFaces iFacesOf(IRRendererState* state) {
    const TVxTriMeshData* mesh = state->currentMesh;
    const TVxTriMeshAttributeData* normals = IRTriMesh_FindTriangleAttribute(mesh, kVxAttributeTypeNormal);
    return {mesh->triangles,
            normals != nullptr ? static_cast<const Vector3D*>(normals->data) : nullptr,
            state->localToWorldInverseTranspose,
            IRArray_Data<IRWorldVertex>(state->worldVertices),
            IRArray_Data<IRClipCodes>(state->clipCodes),
            IRArray_Data<IRVertexSlot>(state->vertexSlots),
            IRArray_Data<TVxUns8>(state->faceClasses),
            IRArray_Data<Vector3D>(state->faceNormals),
            IRArray_Data<TAxIndexedTriangle>(state->triangles),
            state->perspective != 0,
            state->orientationStyle == kVxOrientationStyleClockwise,
            state->cameraLocation,
            state->viewDirection};
}

// The face normal of triangle i: the mesh's own normal turned into world
// space (normalised only when asked, since the facing test needs only its
// direction), else the cross product of the edges a-b and b-c, normalised
// and turned by a clockwise orientation.
Vector3D iFaceNormal(const iFaces& f, TVxUns32 i, bool normalise) {
    if (f.normals != nullptr) {
        const Vector3D world = IRNormal_Transform(f.normalMatrix, f.normals[i]);
        return normalise ? IRVector_Normalised(world) : world;
    }
    const TVxUns32* corner = f.triangles[i].pointIndices;
    const Point3D& a = f.world[corner[0]].position;
    const Point3D& b = f.world[corner[1]].position;
    const Point3D& c = f.world[corner[2]].position;
    const Vector3D e1 = {b.x - a.x, b.y - a.y, b.z - a.z};
    const Vector3D e2 = {c.x - b.x, c.y - b.y, c.z - b.z};
    const Vector3D n = IRVector_Normalised(
        {e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x});
    return f.clockwise ? Vector3D{-n.x, -n.y, -n.z} : n;
}

// Back-facing: under a perspective camera when the normal does not point
// towards the eye from corner 0 (a normal that is not a number does not),
// under an orthographic one when it points along the view.
bool iBackFacing(const iFaces& f, TVxUns32 i, const Vector3D& n) {
    if (f.perspective) {
        const Point3D& a = f.world[f.triangles[i].pointIndices[0]].position;
        const Vector3D toEye = {f.eye.x - a.x, f.eye.y - a.y, f.eye.z - a.z};
        return !(IRVector_Dot(toEye, n) >= 0.0f);
    }
    return IRVector_Dot(f.viewDirection, n) > 0.0f;
}

bool iBackFacing(const iFaces& f, TVxUns32 i) {
    return iBackFacing(f, i, iFaceNormal(f, i, false));
}

// The corners' records become used (kind 0), their indices kept.
void iUseCorners(const iFaces& f, TVxUns32 i) {
    for (const TVxUns32 point : f.triangles[i].pointIndices) {
        f.slots[point] = IRSlot_WithKind(f.slots[point], kIRSlotEmit);
    }
}

// The class of a triangle by its corners' outcodes alone.
TVxUns8 iFrustumClass(const iFaces& f, TVxUns32 i) {
    const TVxUns32* corner = f.triangles[i].pointIndices;
    const TVxUns8 a = f.codes[corner[0]].outcode;
    const TVxUns8 b = f.codes[corner[1]].outcode;
    const TVxUns8 c = f.codes[corner[2]].outcode;
    if ((a | b | c) == 0) {
        return kIRFaceInside;
    }
    return (a & b & c) != 0 ? kIRFaceDiscard : kIRFaceCrossing;
}

// The list entry of triangle i with the emit indices of its corners.
TAxIndexedTriangle iEntry(const iFaces& f, TVxUns32 i, TVxUns32 flags) {
    const TVxUns32* corner = f.triangles[i].pointIndices;
    return {flags, IRSlot_Index(f.slots[corner[0]]), IRSlot_Index(f.slots[corner[1]]),
            IRSlot_Index(f.slots[corner[2]])};
}

} // namespace

void IRStage_FlagTriangles(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    const iFaces f = iFacesOf(state);
    for (TVxUns32 i = first; i < first + count; ++i) {
        const TVxUns32* corner = f.triangles[i].pointIndices;
        f.list[i] = {iBackFacing(f, i) ? 1u : 0u, corner[0], corner[1], corner[2]};
    }
}

void IRStage_CullBackFaces(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    const iFaces f = iFacesOf(state);
    for (TVxUns32 i = first; i < first + count; ++i) {
        if (iBackFacing(f, i)) {
            f.classes[i] = kIRFaceBack;
        } else {
            f.classes[i] = 0;
            iUseCorners(f, i);
        }
    }
}

void IRStage_EmitFront(IRRendererState* state, TVxUns32, TVxUns32) {
    const iFaces f = iFacesOf(state);
    TVxUns32 written = 0;
    for (TVxUns32 i = 0; i < state->currentMesh->numTriangles; ++i) {
        if (f.classes[i] == 0) {
            f.list[written++] = iEntry(f, i, 0);
        }
    }
    state->insideTriangleCount = written;
}

void IRStage_ClassifyTriangles(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    const iFaces f = iFacesOf(state);
    TVxUns32 inside = 0;
    TVxUns32 crossing = 0;
    for (TVxUns32 i = first; i < first + count; ++i) {
        const TVxUns8 c = iFrustumClass(f, i);
        f.classes[i] = c;
        if (c == kIRFaceInside) {
            ++inside;
        } else if (c == kIRFaceCrossing) {
            iUseCorners(f, i);
            ++crossing;
        }
    }
    state->insideTriangleCount = inside;
    state->crossingTriangleCount = crossing;
}

void IRStage_FlagEmitInside(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    const iFaces f = iFacesOf(state);
    TVxUns32 k = first;
    for (TVxUns32 i = first; i < first + count; ++i) {
        const TVxUns8 c = f.classes[i];
        if ((c & (kIRFaceInside | kIRFaceCrossing)) == 0) {
            continue;
        }
        const bool back = iBackFacing(f, i);
        if (back) {
            f.classes[i] = c | kIRFaceBack;
        }
        if (c & kIRFaceInside) {
            f.list[k++] = iEntry(f, i, back ? 1u : 0u);
        }
    }
}

void IRStage_CullClassify(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    const iFaces f = iFacesOf(state);
    for (TVxUns32 i = first; i < first + count; ++i) {
        if (iBackFacing(f, i)) {
            f.classes[i] = kIRFaceDiscard;
            continue;
        }
        f.classes[i] = iFrustumClass(f, i);
        if (f.classes[i] == kIRFaceCrossing) {
            iUseCorners(f, i);
        }
    }
}

void IRStage_EmitInside(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    const iFaces f = iFacesOf(state);
    TVxUns32 k = first;
    TVxUns32 crossing = 0;
    for (TVxUns32 i = first; i < first + count; ++i) {
        if (f.classes[i] & kIRFaceInside) {
            f.list[k++] = iEntry(f, i, 0);
        } else if (f.classes[i] & kIRFaceCrossing) {
            ++crossing;
        }
    }
    state->insideTriangleCount = k - first;
    state->crossingTriangleCount = crossing;
}

void IRStage_FaceNormalsCull(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    const iFaces f = iFacesOf(state);
    const bool culled = state->backfacingStyle == kVxBackfacingStyleCulled;
    for (TVxUns32 i = first; i < first + count; ++i) {
        const Vector3D n = iFaceNormal(f, i, true);
        const bool back = iBackFacing(f, i, n);
        f.faceNormals[i] = n;
        if (culled && back) {
            f.classes[i] = kIRFaceDiscard;
        } else {
            f.classes[i] = back ? kIRFaceInside | kIRFaceBack : kIRFaceInside;
            iUseCorners(f, i);
        }
    }
}

void IRStage_FaceNormalsCullClassify(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    const iFaces f = iFacesOf(state);
    const bool culled = state->backfacingStyle == kVxBackfacingStyleCulled;
    TVxUns32 inside = 0;
    TVxUns32 crossing = 0;
    for (TVxUns32 i = first; i < first + count; ++i) {
        const Vector3D n = iFaceNormal(f, i, true);
        f.faceNormals[i] = n;
        const TVxUns8 back = iBackFacing(f, i, n) ? kIRFaceBack : 0;
        if (back && culled) {
            f.classes[i] = kIRFaceDiscard;
            continue;
        }
        const TVxUns8 c = iFrustumClass(f, i);
        if (c == kIRFaceDiscard) {
            f.classes[i] = kIRFaceDiscard;
        } else if (c == kIRFaceInside) {
            f.classes[i] = back | kIRFaceInside;
            ++inside;
        } else {
            f.classes[i] = back | kIRFaceCrossing;
            iUseCorners(f, i);
            ++crossing;
        }
    }
    state->insideTriangleCount = inside;
    state->crossingTriangleCount = crossing;
}
