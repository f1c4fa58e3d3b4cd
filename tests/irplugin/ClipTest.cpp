// The triangle clipper in its draw form (pieces drawn at once through the
// spy's triangle slots) and its mesh form (new points and pieces appended
// to the working arrays), and the texture-square split.
#include "tests/irplugin/IRTestSupport.h"
#include "tests/irplugin/PipelineRig.h"

#include "irplugin/IRClip.h"
#include "irplugin/IRMemory.h"
#include "irplugin/IRPolygon.h"
#include "irplugin/IRTextureCache.h"

namespace {

using ClipTest = IRTest;

// The red channel names a vertex: 1 P, 2 Q, 3 R; new vertices interpolate it.
struct Triangle {
    IRWorkVertex p, q, r;
};

void Draw(PipelineRig& rig, const Triangle& t) {
    IRClip_DrawTriangle(rig.State(), &t.p, &t.q, &t.r, 0, kVxFalse);
}

TEST_F(ClipTest, OneVertexBeyondTheRightPlaneGivesTwoPiecesCutExactlyOnIt) {
    PipelineRig rig(64, 48);
    const float right = rig.State()->currentRegionContext->scaleX * 2.0f;
    EXPECT_EQ(right, 64 - 0.01f);
    const Triangle t{rig.Work(0, 0, -0.5f, 1, 1), rig.Work(0.5f, 0.5f, -0.5f, 1, 2),
                     rig.Work(3, 0.25f, -0.5f, 1, 3)};
    Draw(rig, t);
    const std::vector<SpyCall> drawn = SpyTriangles();
    ASSERT_EQ(drawn.size(), 2u);
    // (Q, N, M) then (P, Q, N): N on P-R, M on Q-R.
    const std::vector<TAxTexturedVertex>& first = drawn[0].vertices;
    const std::vector<TAxTexturedVertex>& second = drawn[1].vertices;
    EXPECT_EQ(first[0].red, 2.0f);
    EXPECT_EQ(first[1].x, right);
    EXPECT_EQ(first[2].x, right);
    EXPECT_GT(first[1].red, 1.0f);
    EXPECT_LT(first[1].red, 3.0f);
    EXPECT_GT(first[2].red, 2.0f);
    EXPECT_EQ(second[0].red, 1.0f);
    EXPECT_EQ(second[1].red, 2.0f);
    EXPECT_EQ(second[2].x, right);
    EXPECT_EQ(second[2].red, first[1].red);
    EXPECT_EQ(drawn[0].slot, kAxSlot_FillShadedTriangle);
}

TEST_F(ClipTest, AVertexOnThePlaneKeepsItsPlaceAndOnePieceIsMade) {
    PipelineRig rig;
    const Triangle t{rig.Work(1, 0.5f, -0.5f, 1, 1), rig.Work(2, 0, -0.5f, 1, 2),
                     rig.Work(0, 0, -0.5f, 1, 3)};
    Draw(rig, t);
    const std::vector<SpyCall> drawn = SpyTriangles();
    ASSERT_EQ(drawn.size(), 1u);
    // (R, P, N) with N on R-Q.
    EXPECT_EQ(drawn[0].vertices[0].red, 3.0f);
    EXPECT_EQ(drawn[0].vertices[1].red, 1.0f);
    EXPECT_EQ(drawn[0].vertices[1].x, t.p.device.x);
    EXPECT_EQ(drawn[0].vertices[1].y, t.p.device.y);
    EXPECT_EQ(drawn[0].vertices[2].red, 2.5f);
}

TEST_F(ClipTest, TrianglesOnOrBeyondOnePlaneAreAcceptedOrDropped) {
    PipelineRig rig;
    // On the hither plane: inside.
    Draw(rig, {rig.Work(0, 0, 0), rig.Work(0.5f, 0, 0), rig.Work(0, 0.5f, -0.0f)});
    EXPECT_EQ(SpyTriangles().size(), 1u);
    SpyEngines::ClearCalls();
    // Beyond the top plane, one of them far across: dropped before any cut.
    Draw(rig, {rig.Work(0, 2, -0.5f), rig.Work(9, 1.5f, -0.5f), rig.Work(-9, 3, -0.5f)});
    EXPECT_TRUE(SpyTriangles().empty());
    // A corner beyond the right plane, two on it: dropped by the clipper.
    Draw(rig, {rig.Work(2, 0, -0.5f), rig.Work(1, 0.5f, -0.5f), rig.Work(1, -0.5f, -0.5f)});
    EXPECT_TRUE(SpyTriangles().empty());
}

TEST_F(ClipTest, EveryPieceLiesInsideTheRegion) {
    PipelineRig rig(64, 48);
    // Across yon and left together, and across every side plane.
    Draw(rig, {rig.Work(-3, 0, -2, 1), rig.Work(0.5f, 0.5f, -0.5f), rig.Work(0, -0.5f, -0.25f)});
    Draw(rig, {rig.Work(-5, -5, -0.5f), rig.Work(5, -5, -0.5f), rig.Work(0, 5, -0.5f)});
    const std::vector<SpyCall> drawn = SpyTriangles();
    EXPECT_GT(drawn.size(), 3u);
    for (const SpyCall& call : drawn) {
        for (const TAxTexturedVertex& v : call.vertices) {
            EXPECT_GE(v.x, 0.0f);
            EXPECT_LE(v.x, 64 - 0.01f);
            EXPECT_GE(v.y, 0.0f);
            EXPECT_LE(v.y, 48 - 0.01f);
            EXPECT_GE(v.z, 0.0f);
            EXPECT_LE(v.z, 1.0f);
        }
    }
}

// The inside pieces of a mesh that crosses the frustum, as the clipping
// draw mode that keeps back faces makes them.
void ClipMesh(PipelineRig& rig) {
    IRRendererState* state = rig.State();
    const TVxUns32 points = rig.Mesh().numPoints;
    const TVxUns32 triangles = rig.Mesh().numTriangles;
    IRStage_ClipCodesProject(state, 0, points);
    IRStage_ClassifyTriangles(state, 0, triangles);
    IRStage_AssignSlots(state, 0, points);
    IRStage_FlagEmitInside(state, 0, triangles);
    state->shadedVertices.count = state->emitVertexCount;
    state->shadedClipVertices.count = state->clipVertexCount;
    state->triangles.count = state->insideTriangleCount;
    IRStage_ClipCrossing(state, 0, triangles);
}

TEST_F(ClipTest, TheMeshFormCutsTheYonPlaneBeforeTheLeft) {
    PipelineRig rig;
    rig.SetMesh({{-3, 0, -2}, {0.5f, 0.5f, -0.5f}, {0, -0.5f, -0.25f}}, {{{0, 1, 2}}});
    ClipMesh(rig);
    const IRRendererState* state = rig.State();
    ASSERT_GT(state->clipVertices.count, 3u);
    const IRClipVertex& first = IRArray_Data<IRClipVertex>(state->clipVertices)[3];
    EXPECT_EQ(IRArray_Data<IRClipCodes>(state->clipCodes)[3].onPlane & kIRClipYon, kIRClipYon);
    EXPECT_EQ(first.z, -first.w);
    // Every piece names emit records only.
    ASSERT_GT(state->triangles.count, 0u);
    for (TVxUns32 i = 0; i < state->triangles.count; ++i) {
        const TAxIndexedTriangle& t = IRArray_Data<TAxIndexedTriangle>(state->triangles)[i];
        for (const TVxUns32 index : {t.index0, t.index1, t.index2}) {
            EXPECT_LT(index, state->shadedVertices.count);
        }
    }
}

TEST_F(ClipTest, AFailedGrowthKeepsThePiecesMadeSoFar) {
    PipelineRig rig;
    // Three triangles, each with one corner beyond the right plane: two pieces each.
    rig.SetMesh({{0, 0, -0.5f}, {0.5f, 0.5f, -0.5f}, {3, 0, -0.5f}, {0, -0.5f, -0.5f}, {-0.5f, 0, -0.5f}},
                {{{0, 1, 2}}, {{0, 3, 2}}, {{4, 1, 2}}});
    IRRendererState* state = rig.State();
    for (IRArray* array :
         {&state->clipVertices, &state->clipCodes, &state->vertexSlots, &state->shadedVertices}) {
        ASSERT_TRUE(IRArray_Reserve(array, 64));
    }
    IRArray_Free(&state->triangles);
    ASSERT_TRUE(IRArray_Reserve(&state->triangles, 3));
    IRMem_FailAllocationAfter(0);
    ClipMesh(rig);
    IRMem_FailAllocationAfter(-1);
    // The first triangle's pieces and the second's first piece; the list could not grow for the rest.
    EXPECT_EQ(state->triangles.count, 3u);
    EXPECT_EQ(state->crossingTriangleCount, 3u);
}

// A clamped texture's square, and a vertex at clip coordinates with u.
IRTextureEntry ClampedTexture() {
    IRTextureEntry entry{};
    entry.uBoundary = entry.vBoundary = kVxShaderUVBoundaryClamp;
    entry.uMin = entry.vMin = 0;
    entry.uMax = entry.vMax = 1;
    return entry;
}

IRWorkVertex Textured(PipelineRig& rig, const IRTextureEntry& entry, float x, float y, float u, float v) {
    IRWorkVertex w = rig.Work(x, y, -0.5f);
    IRWorkVertex_SetUV(&w, &entry, u, v);
    return w;
}

TEST_F(ClipTest, AClampedTextureIsSplitExactlyAtItsEdge) {
    PipelineRig rig;
    const IRTextureEntry entry = ClampedTexture();
    rig.State()->currentTexture = const_cast<IRTextureEntry*>(&entry);
    const IRWorkVertex p = Textured(rig, entry, -0.5f, 0, -0.5f, 0.5f);
    const IRWorkVertex q = Textured(rig, entry, 0.5f, 0, 0.5f, 0.5f);
    const IRWorkVertex r = Textured(rig, entry, 0, 0.5f, 0, 0.75f);
    EXPECT_EQ(p.uvOutcode, kIRUVBelowU);
    EXPECT_EQ(r.uvOnEdge, kIRUVBelowU);
    // The value over W of a coordinate beyond the square is the bound's.
    EXPECT_EQ(p.device.uDivW, 0.0f);
    IRClip_DrawTexturedTriangle(rig.State(), &p, &q, &r, 0);
    const std::vector<SpyCall> drawn = SpyTriangles();
    ASSERT_EQ(drawn.size(), 2u);
    // R lies on u = 0, so one cut on P-Q makes (Q, R, N) inside the square,
    // drawn textured, and (P, R, N) beyond it, drawn shaded.
    int textured = 0, shaded = 0;
    for (const SpyCall& call : drawn) {
        if (call.slot == kAxSlot_FillTexturedTriangle) {
            ++textured;
            for (const TAxTexturedVertex& v : call.vertices) {
                EXPECT_GE(v.uDivW, 0.0f);
            }
        } else {
            ++shaded;
        }
    }
    EXPECT_EQ(textured, 1);
    EXPECT_EQ(shaded, 1);
    // The new vertex lies on u = 0 exactly.
    const std::vector<TAxTexturedVertex>& t =
        drawn[0].slot == kAxSlot_FillTexturedTriangle ? drawn[0].vertices : drawn[1].vertices;
    EXPECT_EQ(std::count_if(t.begin(), t.end(), [](const TAxTexturedVertex& v) { return v.uDivW == 0.0f; }),
              2);
}

} // namespace
