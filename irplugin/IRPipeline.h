// The vertex pipeline: the records it works on, its 19-slot stage table,
// the batches of 80 points its point stages run their kernels over, and the
// thirteen working arrays it keeps in the renderer record, grown on demand
// and reused from geometry to geometry.
//
// A mesh flows through a fixed sequence of stages chosen by its draw mode.
// Stages and kernels cannot fail and never grow an array: their caller
// reserves every index a stage can write before it runs (per-point arrays
// for the mesh's points, per-triangle arrays for its triangles, the emit
// array for the points or three records per triangle, and the clipper's
// extra room); only the mesh clipper grows arrays, by steps of 20.
// Single primitives (polygons, lines, points, markers) keep their vertices
// in IRWorkVertex records instead.
#pragma once

#include "irplugin/IRArray.h"
#include "irplugin/IRMath.h"

#include "lib3d/core/Vx.h"
#include "raster/Ax.h"

#include <bit>
#include <limits>

struct IRRendererState;

// ---------------------------------------------------------------------------
// Records

// World position and unit world normal of a mesh point; the normal is
// written only by the kernels that transform normals.
struct IRWorldVertex {
    Point3D position;
    Vector3D normal;
};
static_assert(sizeof(IRWorldVertex) == 24);

// Clip coordinates (the point times localToFrustum) and texture u, v.
struct IRClipVertex {
    TVxFloat32 x, y, z, w;
    TVxFloat32 u, v;
};
static_assert(sizeof(IRClipVertex) == 24);

// The planes a vertex lies outside of and exactly on, and the texture
// square's lines it lies outside of and exactly on; a bit is never set in
// both words of a pair.
struct IRClipCodes {
    TVxUns8 outcode;
    TVxUns8 onPlane;
    TVxUns8 uvOutcode;
    TVxUns8 uvOnEdge;
};
static_assert(sizeof(IRClipCodes) == 4);

// Clip-code bits. A vertex whose coordinates are not all finite, or that
// would be projected with a W too small to divide by (the eye point), gets
// kIRClipUnclippable: no plane can cut it, so a triangle or line holding it
// is clipped against the other vertices' planes or dropped, and never
// projected.
enum : TVxUns8 {
    kIRClipRight = 0x01,  // X > W
    kIRClipLeft = 0x02,   // X < -W
    kIRClipTop = 0x04,    // Y > W
    kIRClipBottom = 0x08, // Y < -W
    kIRClipHither = 0x10, // Z > 0 (+0 and -0 are on the plane)
    kIRClipYon = 0x20,    // Z < -W
    kIRClipUnclippable = 0x40,
    kIRClipPlanes = 0x3F,
};

// Texture-square bits of uvOutcode and uvOnEdge (bounds 0 and 1).
enum : TVxUns8 {
    kIRUVAboveU = 0x01,
    kIRUVBelowU = 0x02,
    kIRUVAboveV = 0x04,
    kIRUVBelowV = 0x08,
};

// The smallest W a vertex inside the frustum is projected with: 1 / W and
// the texture coordinates over W stay finite.
inline constexpr TVxFloat32 kIRClipMinimumW = 0x1p-64f;

// A point's record: bits 0 to 7 the kind, bits 8 to 31 the index in the
// emit array (kind 0) or the clip array (kind 1); kind 2 has no record.
typedef TVxUns32 IRVertexSlot;
enum : TVxUns32 {
    kIRSlotEmit = 0,
    kIRSlotClip = 1,
    kIRSlotNone = 2,
    kIRSlotKindMask = 0xFF,
    kIRSlotIndexShift = 8,
    kIRSlotIndexLimit = 0xFFFFFF, // the largest index a slot holds
};
inline TVxUns32 IRSlot_Kind(IRVertexSlot slot) {
    return slot & kIRSlotKindMask;
}
inline TVxUns32 IRSlot_Index(IRVertexSlot slot) {
    return slot >> kIRSlotIndexShift;
}
inline IRVertexSlot IRSlot_Make(TVxUns32 kind, TVxUns32 index) {
    return index << kIRSlotIndexShift | kind;
}
// The kind replaced, the index bits kept.
inline IRVertexSlot IRSlot_WithKind(IRVertexSlot slot, TVxUns32 kind) {
    return (slot & ~TVxUns32{kIRSlotKindMask}) | kind;
}

// Triangle class bytes of faceClasses; 0 is a kept front-facing triangle.
enum : TVxUns8 {
    kIRFaceDiscard = 0x01,
    kIRFaceInside = 0x02,
    kIRFaceCrossing = 0x04,
    kIRFaceBack = 0x40,
};

// Device coordinates of a mesh point in the per-corner draw modes; the
// texture fields are written for textured meshes only.
struct IRDeviceVertex {
    TVxFloat32 x, y, z, wInverse;
    TVxFloat32 uDivW, vDivW;
};
static_assert(sizeof(IRDeviceVertex) == 24);

// The scratch vertex of a single primitive. A shaded drawing call is handed
// the address of device, whose leading fields are a TAxShadedVertex.
struct IRWorkVertex {
    Point3D world;
    Vector3D normal;
    TVxFloat32 x, y, z, w; // clip coordinates
    TAxTexturedVertex device;
    TVxUns8 outcode;
    TVxUns8 onPlane;
    TVxUns8 uvOutcode;
    TVxUns8 uvOnEdge;
    TVxFloat32 u, v;
    TVxUns32 reserved; // keeps the record at 120 bytes, a multiple of 8
};
static_assert(sizeof(IRWorkVertex) == 120);

// ---------------------------------------------------------------------------
// Vectors

inline TVxFloat32 IRVector_Dot(const Vector3D& a, const Vector3D& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline Vector3D IRVector_Negated(const Vector3D& v) {
    return {-v.x, -v.y, -v.z};
}

// v over its length, by the table inverse square root: a zero vector stays zero.
inline Vector3D IRVector_Normalised(const Vector3D& v) {
    const TVxFloat32 s = IRMath_InvSqrt(IRVector_Dot(v, v));
    return {v.x * s, v.y * s, v.z * s};
}

// A normal (a row vector) by the upper-left 3x3 block of a matrix.
inline Vector3D IRNormal_Transform(const Matrix4x4& m, const Vector3D& n) {
    const auto& v = m.value;
    return {n.x * v[0][0] + n.y * v[1][0] + n.z * v[2][0], n.x * v[0][1] + n.y * v[1][1] + n.z * v[2][1],
            n.x * v[0][2] + n.y * v[1][2] + n.z * v[2][2]};
}

// ---------------------------------------------------------------------------
// Stages and kernels

// A stage or kernel over the range [first, first + count) of mesh points or
// mesh triangles.
typedef void (*IRStage)(IRRendererState* state, TVxUns32 first, TVxUns32 count);
typedef IRStage IRKernel;

enum : TVxUns32 {
    kIRStageCount = 19,
    kIRBatchSize = 80, // points of one batch: a batch's records stay in the cache
};

// The stage slots, as the draw modes name them.
enum : TVxUns32 {
    kIRStageShadeAll = 0,
    kIRStageProjectShadeAll = 1,
    kIRStageFlagTriangles = 2,
    kIRStageWorldPositionsResetSlots = 3,
    kIRStageProjectShadeUsed = 4,
    kIRStageCullBackFaces = 5,
    kIRStageShadeUsed = 6,
    kIRStageFlagEmitInside = 7,
    kIRStageWorldPositions = 8,
    kIRStageShadeUsedNormals = 9,
    kIRStageCullClassify = 10,
    kIRStageEmitInside = 11,
    kIRStageWorldVertices = 12,
    kIRStageWorldProjectDevice = 13,
    kIRStageFaceNormalsCull = 14,
    kIRStageProjectDevice = 15,
    kIRStageClipCodesDevice = 16,
    kIRStageDeviceUV = 17,
    kIRStageFaceNormalsCullClassify = 18,
};

// Fills stageTable in slot order; the scene set-up calls it once. Its
// counterpart releases nothing.
TVxStatus IRPipeline_InstallStages(IRRendererState* state);
void IRPipeline_RemoveStages(IRRendererState* state);
// Runs the stage of a slot at once on [first, first + count).
void IRPipeline_RunStage(IRRendererState* state, TVxUns32 stage, TVxUns32 first, TVxUns32 count);
// The batches of a per-batch stage: (count + 79) / 80 of them, each of 80
// points but the last; within a batch every kernel runs over the whole
// batch, in order, before the next batch starts.
void IRPipeline_RunBatches(IRRendererState* state, TVxUns32 first, TVxUns32 count, const IRKernel* kernels,
                           TVxUns32 kernelCount);

// All thirteen arrays empty, each with its element size.
void IRPipeline_New(IRRendererState* state);
void IRPipeline_Delete(IRRendererState* state);
// Room for n elements, where n is worked out in 64 bits by the caller (such
// as base + 10 x crossing + clipped): a count beyond 32 bits fails like a
// failed allocation.
TVxStatus IRPipeline_Reserve(IRArray* array, TVxUns64 n);

// The attribute entry of a type in a mesh's vertex or triangle list, or
// null; a type listed twice counts by its later entry.
const TVxTriMeshAttributeData* IRTriMesh_FindVertexAttribute(const TVxTriMeshData* mesh,
                                                             TVxAttributeType type);
const TVxTriMeshAttributeData* IRTriMesh_FindTriangleAttribute(const TVxTriMeshData* mesh,
                                                               TVxAttributeType type);
const TVxTriMeshAttributeData* IRTriMesh_FindEdgeAttribute(const TVxTriMeshData* mesh, TVxAttributeType type);

// The point stages of the table (transform, clip codes, projection, slots).
void IRStage_ShadeAll(IRRendererState* state, TVxUns32 first, TVxUns32 count);
void IRStage_ProjectShadeAll(IRRendererState* state, TVxUns32 first, TVxUns32 count);
void IRStage_WorldPositionsResetSlots(IRRendererState* state, TVxUns32 first, TVxUns32 count);
void IRStage_ProjectShadeUsed(IRRendererState* state, TVxUns32 first, TVxUns32 count);
void IRStage_ShadeUsed(IRRendererState* state, TVxUns32 first, TVxUns32 count);
void IRStage_WorldPositions(IRRendererState* state, TVxUns32 first, TVxUns32 count);
void IRStage_ShadeUsedNormals(IRRendererState* state, TVxUns32 first, TVxUns32 count);
void IRStage_WorldVertices(IRRendererState* state, TVxUns32 first, TVxUns32 count);
void IRStage_WorldProjectDevice(IRRendererState* state, TVxUns32 first, TVxUns32 count);
void IRStage_ProjectDevice(IRRendererState* state, TVxUns32 first, TVxUns32 count);
void IRStage_ClipCodesDevice(IRRendererState* state, TVxUns32 first, TVxUns32 count);
void IRStage_DeviceUV(IRRendererState* state, TVxUns32 first, TVxUns32 count);
// Outside the table: clip codes with the inside points projected into the
// emit array, packed in point order (emitVertexCount of them); the slots of
// a classified mesh (emit indices for inside points, clip indices for
// outside points of crossing triangles; clipVertexCount); and emit indices
// for the used points of a culled mesh (emitVertexCount).
void IRStage_ClipCodesProject(IRRendererState* state, TVxUns32 first, TVxUns32 count);
void IRStage_AssignSlots(IRRendererState* state, TVxUns32 first, TVxUns32 count);
void IRStage_AssignUsedSlots(IRRendererState* state, TVxUns32 first, TVxUns32 count);

// The triangle stages: facing, classes and the triangle list.
void IRStage_FlagTriangles(IRRendererState* state, TVxUns32 first, TVxUns32 count);
void IRStage_CullBackFaces(IRRendererState* state, TVxUns32 first, TVxUns32 count);
void IRStage_FlagEmitInside(IRRendererState* state, TVxUns32 first, TVxUns32 count);
void IRStage_CullClassify(IRRendererState* state, TVxUns32 first, TVxUns32 count);
void IRStage_EmitInside(IRRendererState* state, TVxUns32 first, TVxUns32 count);
void IRStage_FaceNormalsCull(IRRendererState* state, TVxUns32 first, TVxUns32 count);
void IRStage_FaceNormalsCullClassify(IRRendererState* state, TVxUns32 first, TVxUns32 count);
// Outside the table, over the whole mesh: triangle classes by clip codes
// alone (insideTriangleCount, crossingTriangleCount), and the kept front
// faces of a culled mesh written to the list (insideTriangleCount).
void IRStage_ClassifyTriangles(IRRendererState* state, TVxUns32 first, TVxUns32 count);
void IRStage_EmitFront(IRRendererState* state, TVxUns32 first, TVxUns32 count);

// The kernels of the point stages, one batch at a time.
void IRXform_Positions(IRRendererState* state, TVxUns32 first, TVxUns32 count);
void IRXform_PositionsNormals(IRRendererState* state, TVxUns32 first, TVxUns32 count);
void IRXform_PositionsNormalsUsed(IRRendererState* state, TVxUns32 first, TVxUns32 count);
void IRXform_NormalsUsed(IRRendererState* state, TVxUns32 first, TVxUns32 count);
void IRProject_Direct(IRRendererState* state, TVxUns32 first, TVxUns32 count);
void IRProject_Used(IRRendererState* state, TVxUns32 first, TVxUns32 count);
void IRProject_Device(IRRendererState* state, TVxUns32 first, TVxUns32 count);
void IRUV_Emit(IRRendererState* state, TVxUns32 first, TVxUns32 count);
void IRUV_EmitUsed(IRRendererState* state, TVxUns32 first, TVxUns32 count);
void IRUV_Device(IRRendererState* state, TVxUns32 first, TVxUns32 count);

// ---------------------------------------------------------------------------
// Single vertices

// out = a x b; out may be a or b.
void IRMatrix_Multiply(const Matrix4x4* a, const Matrix4x4* b, Matrix4x4* out);

// A value the rasteriser takes as it is: finite, else 0.
inline TVxFloat32 IRPipeline_Finite(TVxFloat32 value) {
    return value - value == 0.0f ? value : 0.0f;
}

// Held to [0, high]; not a number gives 0.
inline TVxFloat32 IRPipeline_Hold(TVxFloat32 value, TVxFloat32 high) {
    return value > 0.0f ? (value < high ? value : high) : 0.0f;
}

// The outside and on-plane codes of clip coordinates.
inline IRClipCodes IRClip_Codes(TVxFloat32 x, TVxFloat32 y, TVxFloat32 z, TVxFloat32 w) {
    const TVxFloat32 minusW = -w;
    auto outcode = static_cast<TVxUns8>((x > w ? kIRClipRight : 0) | (x < minusW ? kIRClipLeft : 0) |
                                        (y > w ? kIRClipTop : 0) | (y < minusW ? kIRClipBottom : 0) |
                                        (std::bit_cast<TVxInt32>(z) > 0 ? kIRClipHither : 0) |
                                        (z < minusW ? kIRClipYon : 0));
    const auto onPlane = static_cast<TVxUns8>(
        (x == w ? kIRClipRight : 0) | (x == minusW ? kIRClipLeft : 0) | (y == w ? kIRClipTop : 0) |
        (y == minusW ? kIRClipBottom : 0) | (z == 0.0f ? kIRClipHither : 0) | (z == minusW ? kIRClipYon : 0));
    // x - x is 0 for every finite x and not a number for the others.
    const bool finite = (x - x) + (y - y) + (z - z) + (w - w) == 0.0f;
    if (!finite || (outcode == 0 && !(w >= kIRClipMinimumW))) {
        outcode |= kIRClipUnclippable;
    }
    return {outcode, onPlane, 0, 0};
}

// The device x, y, z and 1/W of clip coordinates inside the frustum, by the
// region's scales (sx = (width - 0.01) / 2, sy = -(height - 0.01) / 2),
// into the first four floats of a device record. The results are held to
// the region's rectangle, to depths 0 to 1 and to a finite 1/W, so that no
// rounding hands the rasteriser a point outside its buffer.
inline void IRProject_Point(TVxFloat32 x, TVxFloat32 y, TVxFloat32 z, TVxFloat32 w, TVxFloat32 sx,
                            TVxFloat32 sy, TVxFloat32* device) {
    const TVxFloat32 invW = 1.0f / w;
    device[0] = IRPipeline_Hold((x * invW + 1.0f) * sx, sx * 2.0f);
    device[1] = IRPipeline_Hold((y * invW - 1.0f) * sy, sy * -2.0f);
    device[2] = IRPipeline_Hold(-(z * invW), 1.0f);
    device[3] = IRPipeline_Hold(invW, std::numeric_limits<TVxFloat32>::max());
}

// As IRProject_Point, with a point on a side plane placed exactly on that
// edge of the region whatever the division gives: x 0 on the left plane,
// 2 sx on the right, y 0 on the top, -2 sy on the bottom.
inline void IRProject_Placed(TVxFloat32 x, TVxFloat32 y, TVxFloat32 z, TVxFloat32 w, TVxUns8 onPlane,
                             TVxFloat32 sx, TVxFloat32 sy, TVxFloat32* device) {
    IRProject_Point(x, y, z, w, sx, sy, device);
    if (onPlane & kIRClipLeft) {
        device[0] = 0.0f;
    } else if (onPlane & kIRClipRight) {
        device[0] = sx * 2.0f;
    }
    if (onPlane & kIRClipTop) {
        device[1] = 0.0f;
    } else if (onPlane & kIRClipBottom) {
        device[1] = sy * -2.0f;
    }
}

// World positions of count vertex records (point, attribute set) by the matrix.
void IRWorkVertex_ToWorld(TVxUns32 count, const TVxVertex3D* vertices, const Matrix4x4* matrix,
                          IRWorkVertex* work);
// Clip coordinates of each vertex into its work vertex, with codes when
// computeCodes is set (else both words 0), and the inside ones projected.
// 0: every vertex inside (or no codes computed); 1: every vertex outside
// one common plane; 2: the primitive crosses the frustum.
TVxUns32 IRWorkVertex_ClipCodes(IRRendererState* state, TVxUns32 count, const TVxVertex3D* vertices,
                                IRWorkVertex* work, TVxBoolean computeCodes);
// Device x, y, z and 1/W, a vertex on a side plane placed exactly on the
// region's edge.
void IRWorkVertex_Project(IRWorkVertex* vertex, TVxFloat32 sx, TVxFloat32 sy);
