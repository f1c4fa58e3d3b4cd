// The facing test and the triangle classes of the triangle stages.
#include "tests/irplugin/IRTestSupport.h"
#include "tests/irplugin/PipelineRig.h"

#include "irplugin/IRClip.h"

#include <limits>

namespace {

using FacingTest = IRTest;

// The back-facing flag slot 2 writes for a one-triangle mesh, with the
// world positions from slot 8.
TVxUns32 FlagOf(PipelineRig& rig) {
    IRRendererState* state = rig.State();
    // Both stages run afresh on each call, positions of all points before the flag of triangle 0,
    // so a test may change the state between two calls on one rig and read the new flag.
    IRPipeline_RunStage(state, kIRStageWorldPositions, 0, rig.Mesh().numPoints);
    IRPipeline_RunStage(state, kIRStageFlagTriangles, 0, 1);
    return IRArray_Data<TAxIndexedTriangle>(state->triangles)[0].triangleFlags;
}

// Seen from the camera at the origin (perspective) or along -z (orthographic).
void SetCamera(PipelineRig& rig, bool perspective) {
    rig.State()->perspective = perspective ? kVxTrue : kVxFalse;
    rig.State()->viewDirection = {0, 0, -1};
}

// The edges (1, 0, 0) and (0, 1, 0) give the normal (0, 0, 1), which points from z = -2 towards
// the origin, so this triangle faces both cameras.
const std::vector<Point3D> kFront = {{0, 0, -2}, {1, 0, -2}, {0, 1, -2}}; // counter-clockwise seen from +z

// Corners 0 and 1 coincide, so one edge is zero and the computed normal has no direction; such a
// triangle must count as front-facing.
TEST_F(FacingTest, ADegenerateTriangleFacesTheCameraOfEitherKind) {
    for (const bool perspective : {true, false}) {
        PipelineRig rig;
        rig.SetMesh({{0, 0, -2}, {0, 0, -2}, {1, 1, -2}}, {{{0, 1, 2}}});
        SetCamera(rig, perspective);
        EXPECT_EQ(FlagOf(rig), 0u) << perspective;
    }
}

// Every ordered comparison with a NaN is false, so the outcome hangs on which way round each
// camera's test is put; negating one would change the flag expected here.
TEST_F(FacingTest, ANormalThatIsNotANumberFacesAwayOnlyUnderPerspective) {
    for (const bool perspective : {true, false}) {
        PipelineRig rig;
        rig.SetMesh(kFront, {{{0, 1, 2}}});
        const float nan = std::numeric_limits<float>::quiet_NaN();
        rig.AddTriangleAttribute<Vector3D>(kVxAttributeTypeNormal, {{nan, nan, nan}});
        SetCamera(rig, perspective);
        EXPECT_EQ(FlagOf(rig), perspective ? 1u : 0u);
    }
}

// The last step leaves the style clockwise and adds the normal (0, 0, 1): the flag returns to 0
// because a supplied normal is taken as it is.
TEST_F(FacingTest, ClockwiseOrientationTurnsComputedNormalsOnly) {
    PipelineRig rig;
    rig.SetMesh(kFront, {{{0, 1, 2}}});
    EXPECT_EQ(FlagOf(rig), 0u);
    rig.State()->orientationStyle = kVxOrientationStyleClockwise;
    EXPECT_EQ(FlagOf(rig), 1u);
    rig.AddTriangleAttribute<Vector3D>(kVxAttributeTypeNormal, {{0, 0, 1}});
    EXPECT_EQ(FlagOf(rig), 0u);
}

TEST_F(FacingTest, ACrossingBackFaceIsDiscardedWhenCulledAndMarkedOtherwise) {
    for (const TVxBackfacingStyle style : {kVxBackfacingStyleCulled, kVxBackfacingStyleBoth}) {
        PipelineRig rig;
        IRRendererState* state = rig.State();
        // Clockwise from the camera, one corner beyond the right plane.
        rig.SetMesh({{0, 0, -0.5f}, {0, 0.5f, -0.5f}, {3, 0, -0.5f}}, {{{0, 1, 2}}});
        state->backfacingStyle = style;
        IRPipeline_RunStage(state, kIRStageWorldVertices, 0, 3);
        IRPipeline_RunStage(state, kIRStageClipCodesDevice, 0, 3);
        IRPipeline_RunStage(state, kIRStageFaceNormalsCullClassify, 0, 1);
        // The discard replaces the other bits instead of joining them, and the triangle is then
        // left out of the crossing count.
        const TVxUns8 expected =
            style == kVxBackfacingStyleCulled ? kIRFaceDiscard : kIRFaceBack | kIRFaceCrossing;
        EXPECT_EQ(IRArray_Data<TVxUns8>(state->faceClasses)[0], expected);
        EXPECT_EQ(state->crossingTriangleCount, style == kVxBackfacingStyleCulled ? 0u : 1u);
    }
}

TEST_F(FacingTest, ACornerBeyondAPlaneWithTwoOnItCrossesButDrawsNothing) {
    PipelineRig rig;
    IRRendererState* state = rig.State();
    // Of this triangle only the edge at x = 1 lies within the right plane, so clipping leaves no
    // area.
    rig.SetMesh({{2, 0, -0.5f}, {1, 0.5f, -0.5f}, {1, -0.5f, -0.5f}}, {{{0, 1, 2}}});
    IRStage_ClipCodesProject(state, 0, 3);
    IRStage_ClassifyTriangles(state, 0, 1);
    EXPECT_EQ(IRArray_Data<TVxUns8>(state->faceClasses)[0], kIRFaceCrossing);
    IRStage_AssignSlots(state, 0, 3);
    // The stages are called directly here, so the test itself sets the array counts from the
    // totals of the slot stage before clipping adds to them.
    state->shadedVertices.count = state->emitVertexCount;
    state->shadedClipVertices.count = state->clipVertexCount;
    IRStage_ClipCrossing(state, 0, 1);
    EXPECT_EQ(state->triangles.count, 0u);
    EXPECT_EQ(state->clipVertices.count, 3u);
}

} // namespace
