// The stage table and its batches, and the transform, clip-code and
// projection stages and kernels, on a hand-made renderer record.
#include "tests/irplugin/IRTestSupport.h"
#include "tests/irplugin/PipelineRig.h"

#include <bit>
#include <cmath>
#include <limits>

namespace {

using PipelineTest = IRTest;

// Each stage is run directly on arrays filled by hand, and the arrays are then read back. The
// usual course is to build a rig, set a mesh, adjust the record's fields or slots, run one stage
// and check what was written and what was left alone. Values such as -7 are planted beforehand to
// reveal elements a stage must not touch. The rest covers the free functions beneath the stages:
// clip codes, work vertices, slot numbering, matrix products and array reservation.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Global because a kernel is a plain function pointer and has nowhere to carry a list; a test must
// clear it before each run.
std::vector<std::pair<TVxUns32, TVxUns32>> gBatches;
void RecordBatch(IRRendererState*, TVxUns32 first, TVxUns32 count) {
    gBatches.emplace_back(first, count);
}

TEST(IRPipeline, APerBatchStageRunsItsKernelsOverBatchesOf80) {
    struct Case {
        TVxUns32 count;
        std::vector<std::pair<TVxUns32, TVxUns32>> batches; // of the first kernel
    };
    // Starting at 5 shows that batches are offset by the first element: 81 elements become 80 from
    // 5 and 1 from 85. Exact multiples must not leave an empty batch at the end, and a count of 0
    // runs no kernel.
    const Case cases[] = {{0, {}}, {80, {{5, 80}}}, {81, {{5, 80}, {85, 1}}}, {160, {{5, 80}, {85, 80}}}};
    for (const Case& c : cases) {
        gBatches.clear();
        // The same kernel twice makes the order visible. Running one kernel over all batches first
        // would record 5, 85, 5, 85 instead of 5, 5, 85, 85. The state may be null because
        // RecordBatch does not read it.
        const IRKernel kernels[] = {RecordBatch, RecordBatch};
        IRPipeline_RunBatches(nullptr, 5, c.count, kernels, 2);
        // Each batch runs both kernels before the next batch starts.
        std::vector<std::pair<TVxUns32, TVxUns32>> expected;
        for (const auto& batch : c.batches) {
            expected.push_back(batch);
            expected.push_back(batch);
        }
        EXPECT_EQ(gBatches, expected) << c.count;
    }
}

// A mesh of three points with normals towards +z, seen from +z.
void SetLitTriangle(PipelineRig& rig) {
    rig.SetMesh({{0, 0, -2}, {1, 0, -2}, {0, 1, -2}}, {{{0, 1, 2}}});
    rig.AddVertexAttribute<Vector3D>(kVxAttributeTypeNormal, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
    // The rig does not derive this flag from the attribute, so it is set by hand.
    rig.State()->vertexNormals = kVxTrue;
}

TEST_F(PipelineTest, StageSlotZeroShadesAndSlotOneAlsoProjects) {
    PipelineRig rig;
    IRRendererState* state = rig.State();
    SetLitTriangle(rig);
    state->ambientColor = {0.5f, 0.5f, 0.5f};
    auto* emit = IRArray_Data<TAxShadedVertex>(state->shadedVertices);
    // Projection puts these points at 49.995 or beyond, so an x of -7 afterwards proves that no
    // projection took place.
    for (TVxUns32 i = 0; i < 3; ++i) {
        emit[i].x = -7;
    }
    IRPipeline_RunStage(state, kIRStageShadeAll, 0, 3);
    EXPECT_EQ(emit[1].x, -7.0f);
    EXPECT_EQ(emit[1].red, 0.25f); // diffuse 0.5 x ambient 0.5, no lights
    IRPipeline_RunStage(state, kIRStageProjectShadeAll, 0, 3);
    // (X / W + 1) x sx with X = W = 1 (identity matrices).
    EXPECT_EQ(emit[1].x, 2.0f * state->currentRegionContext->scaleX);
    EXPECT_EQ(emit[1].red, 0.25f);
}

TEST_F(PipelineTest, DeviceUVWithoutTextureCoordinatesLeavesTheDeviceVertices) {
    PipelineRig rig;
    IRRendererState* state = rig.State();
    rig.SetMesh({{0, 0, -0.5f}, {0.5f, 0, -0.5f}});
    auto* device = IRArray_Data<IRDeviceVertex>(state->deviceVertices);
    // The fourth value is 1/W = 0.5, by which the stage multiplies u and v; the last two are
    // markers for the untouched case.
    device[0] = device[1] = {1, 2, 3, 0.5f, -7, -7};
    IRPipeline_RunStage(state, kIRStageDeviceUV, 0, 2);
    EXPECT_EQ(device[1].uDivW, -7.0f);
    rig.AddVertexAttribute<Param2D>(kVxAttributeTypeSurfaceUV, {{0.25f, 0.5f}, {1, 1}});
    // Looked up after the attribute is added, because adding one rebuilds the table of entries.
    state->meshUV = IRTriMesh_FindVertexAttribute(&rig.Mesh(), kVxAttributeTypeSurfaceUV);
    IRPipeline_RunStage(state, kIRStageDeviceUV, 0, 2);
    // u = 0.25 x 0.5 and v = 0.5 x 0.5.
    EXPECT_EQ(device[0].uDivW, 0.125f);
    EXPECT_EQ(device[0].vDivW, 0.25f);
}

TEST_F(PipelineTest, DeviceProjectionSkipsUnusedPointsOnlyWhenCulled) {
    for (const TVxBackfacingStyle style :
         {kVxBackfacingStyleBoth, kVxBackfacingStyleCulled, kVxBackfacingStyleFlipped}) {
        // A new rig per style, so the device array starts from zeros and no result of the previous
        // style can be mistaken for this one.
        PipelineRig rig;
        IRRendererState* state = rig.State();
        rig.SetMesh({{0, 0, -0.5f}, {0.5f, 0, -0.5f}});
        state->backfacingStyle = style;
        auto* slots = IRArray_Data<IRVertexSlot>(state->vertexSlots);
        slots[0] = IRSlot_Make(kIRSlotEmit, 0);
        // Point 1 is marked as used by no triangle. With culling it keeps its -7; with the other
        // two styles it is projected like any other point.
        slots[1] = IRSlot_Make(kIRSlotNone, 0);
        auto* device = IRArray_Data<IRDeviceVertex>(state->deviceVertices);
        device[1].x = -7;
        IRPipeline_RunStage(state, kIRStageProjectDevice, 0, 2);
        EXPECT_EQ(device[1].x == -7.0f, style == kVxBackfacingStyleCulled) << style;
        // Point 0 is in use and lies at the centre, x = 49.995, so a value still at zero would
        // mean it was skipped.
        EXPECT_NE(device[0].x, 0.0f);
    }
}

// An outcode bit means strictly beyond a plane, and an onPlane bit means exactly on it, so the two
// never share a plane except where a point is unclippable or neither is set. With W = 1, x = 1 is
// inside and on the right plane, while x = 2 is outside it.
TEST(IRClipCodes, PlanesAreStrictAndEqualityIsOnThePlane) {
    struct Case {
        float x, y, z, w;
        TVxUns8 outcode, onPlane;
    };
    // The smallest positive float must already count as beyond the hither plane, so a tolerance or
    // a flush of denormals to zero would fail this case.
    const float tiny = std::numeric_limits<float>::denorm_min();
    const Case cases[] = {
        {0, 0, 0.0f, 1, 0, kIRClipHither},
        {0, 0, -0.0f, 1, 0, kIRClipHither},
        {0, 0, tiny, 1, kIRClipHither, 0},
        {1, 0, -0.5f, 1, 0, kIRClipRight},
        {-1, -1, -1, 1, 0, kIRClipLeft | kIRClipBottom | kIRClipYon},
        {2, -2, -3, 1, kIRClipRight | kIRClipBottom | kIRClipYon, 0},
        {0, 1.5f, -0.5f, 1, kIRClipTop, 0},
        // What no plane can cut: not finite, or the eye point itself.
        {kNaN, 0, -0.5f, 1, kIRClipUnclippable, 0},
        {0, 0, -0.5f, std::numeric_limits<float>::infinity(), kIRClipUnclippable, 0},
        {0, 0, 0, 0, kIRClipUnclippable, kIRClipPlanes},
        // W = 0 elsewhere is outside a plane and can be clipped.
        {1, 0, 0, 0, kIRClipRight, kIRClipTop | kIRClipBottom | kIRClipHither | kIRClipYon},
    };
    for (const Case& c : cases) {
        const IRClipCodes codes = IRClip_Codes(c.x, c.y, c.z, c.w);
        EXPECT_EQ(codes.outcode, c.outcode) << c.x << " " << c.y << " " << c.z << " " << c.w;
        EXPECT_EQ(codes.onPlane, c.onPlane) << c.x << " " << c.y << " " << c.z << " " << c.w;
    }
}

TEST_F(PipelineTest, APointOnTheRightPlaneProjectsToTheRegionsLastColumn) {
    PipelineRig rig(64, 48);
    IRRendererState* state = rig.State();
    rig.SetMesh({{3, 0, -1.5f}, {0, 0, 5}});
    // With the other entries those of the identity, W is this entry alone. The first point then
    // has X = W = 3 and sits exactly on the right plane.
    state->localToFrustum.value[3][3] = 3; // W = 3 for every point
    IRStage_ClipCodesDevice(state, 0, 2);
    const auto* codes = IRArray_Data<IRClipCodes>(state->clipCodes);
    EXPECT_EQ(codes[0].outcode, 0);
    EXPECT_EQ(codes[0].onPlane, kIRClipRight);
    // Compared exactly: the edge must give the width less 0.01 with no rounding from the division
    // by 3.
    EXPECT_EQ(IRArray_Data<IRDeviceVertex>(state->deviceVertices)[0].x, 64 - 0.01f);
    EXPECT_EQ(codes[1].outcode, kIRClipHither);
    // The second point has z = 5, in front of the hither plane, so it takes no emit number and the
    // count stays at 1.
    EXPECT_EQ(state->emitVertexCount, 1u);
    EXPECT_EQ(IRSlot_Kind(IRArray_Data<IRVertexSlot>(state->vertexSlots)[1]), kIRSlotNone);
}

TEST_F(PipelineTest, AWorkVertexOnTheLeftAndBottomPlanesLandsOnTheRegionsCorner) {
    PipelineRig rig(64, 48);
    // -W x 1/W would round; the edge placement does not.
    const IRWorkVertex v = rig.Work(-3, -3, -1, 3);
    EXPECT_EQ(v.onPlane, kIRClipLeft | kIRClipBottom);
    // The bits are compared because -0.0 would pass an ordinary comparison with 0.
    EXPECT_EQ(std::bit_cast<uint32_t>(v.device.x), 0u);
    EXPECT_EQ(v.device.y, 48 - 0.01f);
}

TEST_F(PipelineTest, WorkVertexClipCodesTellInsideOutsideAndCrossing) {
    PipelineRig rig;
    IRRendererState* state = rig.State();
    // Three is the longest list passed below; the function writes one work vertex per input point.
    ASSERT_TRUE(IRArray_Reserve(&state->workVertices, 3));
    auto* work = IRArray_Data<IRWorkVertex>(state->workVertices);
    const auto vertices = [](std::vector<Point3D> points) {
        std::vector<TVxVertex3D> v;
        for (const Point3D& p : points) {
            v.push_back({p, nullptr});
        }
        return v;
    };
    const auto left = vertices({{-2, 0, -0.5f}, {-3, 1, -0.5f}, {-5, -1, -0.5f}});
    // With the last argument false no clip codes are worked out: the result is 0 and the vertices
    // are projected although they all lie left of the region.
    EXPECT_EQ(IRWorkVertex_ClipCodes(state, 3, left.data(), work, kVxFalse), 0u);
    EXPECT_EQ(work[2].outcode, 0);
    EXPECT_NE(work[2].device.wInverse, 0.0f); // projected all the same
    // With codes asked for, 1 reports that all points are outside a common plane, so nothing needs
    // drawing.
    EXPECT_EQ(IRWorkVertex_ClipCodes(state, 3, left.data(), work, kVxTrue), 1u);
    const auto crossing = vertices({{0, 0, -0.5f}, {3, 0, -0.5f}});
    // One point inside and one beyond the right plane gives 2, the case that has to be clipped.
    EXPECT_EQ(IRWorkVertex_ClipCodes(state, 2, crossing.data(), work, kVxTrue), 2u);
}

TEST_F(PipelineTest, AssignSlotsNumbersInsidePointsAndUsedOutsidePoints) {
    PipelineRig rig;
    IRRendererState* state = rig.State();
    rig.SetMesh({{0, 0, -0.5f}, {5, 0, -0.5f}, {-5, 0, -0.5f}, {0.5f, 0, -0.5f}});
    auto* codes = IRArray_Data<IRClipCodes>(state->clipCodes);
    auto* slots = IRArray_Data<IRVertexSlot>(state->vertexSlots);
    // The codes are written by hand to match the positions, because this stage reads them and does
    // not compute them. Points 0 and 3 keep the zero that SetMesh left, meaning inside.
    codes[1].outcode = kIRClipRight;
    codes[2].outcode = kIRClipLeft;
    // The 9 is a placeholder that numbering must replace; the kind is what marks a point as used.
    slots[0] = IRSlot_Make(kIRSlotEmit, 9);
    slots[1] = IRSlot_Make(kIRSlotEmit, 9); // used by a crossing triangle
    slots[2] = IRSlot_Make(kIRSlotNone, 7);
    slots[3] = IRSlot_Make(kIRSlotEmit, 9);
    IRStage_AssignSlots(state, 0, 4);
    EXPECT_EQ(slots[0], IRSlot_Make(kIRSlotEmit, 0));
    EXPECT_EQ(slots[1], IRSlot_Make(kIRSlotClip, 0));
    // An outside point that no triangle uses is passed over entirely, so even its 7 remains.
    EXPECT_EQ(slots[2], IRSlot_Make(kIRSlotNone, 7));
    // Emit numbers are dense: point 3 gets 1, the next free number, not its own index. Clip
    // numbers run separately from 0.
    EXPECT_EQ(slots[3], IRSlot_Make(kIRSlotEmit, 1));
    EXPECT_EQ(state->clipVertexCount, 1u);
}

TEST(IRMatrix, MultiplyMayWriteOverEitherFactor) {
    Matrix4x4 a{}, b{};
    for (int i = 0; i < 16; ++i) {
        a.value[i / 4][i % 4] = float(i + 1);
        // Both factors hold small whole numbers, so every sum is exact in a float and can be
        // compared with equality.
        b.value[i / 4][i % 4] = float((i * 7) % 5 - 2);
    }
    Matrix4x4 product{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            for (int k = 0; k < 4; ++k) {
                product.value[i][j] += a.value[i][k] * b.value[k][j];
            }
        }
    }
    Matrix4x4 inA = a, inB = b;
    // Writing straight into a factor would overwrite elements that later sums still read. Each
    // call puts the result over a different factor, since a routine could protect one and not the
    // other.
    IRMatrix_Multiply(&inA, &b, &inA);
    IRMatrix_Multiply(&a, &inB, &inB);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(inA.value[i / 4][i % 4], product.value[i / 4][i % 4]) << i;
        EXPECT_EQ(inB.value[i / 4][i % 4], product.value[i / 4][i % 4]) << i;
    }
}

TEST_F(PipelineTest, ReservationsBeyond32BitsFail) {
    PipelineRig rig;
    IRArray* list = &rig.State()->triangles;
    // Cut down to 32 bits this count would be 19 and would appear to succeed, so the size must be
    // checked while it is still 64 bits wide.
    EXPECT_FALSE(IRPipeline_Reserve(list, TVxUns64{UINT32_MAX} + 20));
    EXPECT_FALSE(IRPipeline_Reserve(list, TVxUns64{UINT32_MAX} * 10 + 3));
    // A refused request must leave the array usable for an ordinary one.
    EXPECT_TRUE(IRPipeline_Reserve(list, 40));
    EXPECT_GE(list->capacity, 40u);
}

} // namespace
