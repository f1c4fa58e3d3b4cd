// Triangle meshes against the spy engine: the road each kind of mesh takes,
// what the fast draw modes, the emitters, the general, by-triangle and edge
// paths hand the draw context, and the fallback roads when memory runs
// short. The rig's matrices are the identity (positions are clip
// coordinates with W = 1) and its camera sits at the origin, so a grid at
// z = -0.5 facing +z faces the eye.
#include "tests/irplugin/IRTestSupport.h"
#include "tests/irplugin/PipelineRig.h"
#include "tests/irplugin/TestMeshes.h"

#include "irplugin/IRMemory.h"
#include "irplugin/IRTriMesh.h"
#include "irplugin/IRVertexLight.h"

#include "lib3d/core/EiError.h"

#include <bit>

namespace {

using TriMeshTest = IRTest;

// A grid of n x n points across [-0.5, 0.5] at z = -0.5.
TestMesh Grid(TVxUns32 n = 3) {
    // The step is 1 over the n - 1 gaps: 0.5 for 3 points, 1/6 for 7. A single point would divide
    // by zero.
    return TestMesh::Grid(n, -0.5f, -0.5f, 1.0f / float(n - 1), -0.5f);
}

// One copy of n for each point the mesh has now, so points added afterwards would have no normal.
// The vector is not normalised here.
std::vector<Vector3D> Normals(const TestMesh& m, Vector3D n = {0, 0, 1}) {
    return std::vector<Vector3D>(m.points.size(), n);
}

// Runs the steps of a submission up to the choice, without drawing. The box must not refuse the
// mesh; a refusal fails the calling test here.
IRTriMeshPath Choose(PipelineRig& rig, TVxTriMeshData& mesh, TVxUns8* clipNeed = nullptr) {
    IRTriMesh_Prepare(rig.State(), &mesh);
    TVxUns8 need = 0;
    EXPECT_TRUE(IRTriMesh_BoxClipNeed(rig.State(), &mesh, &need));
    if (clipNeed != nullptr) {
        *clipNeed = need;
    }
    return IRTriMesh_ChoosePath(rig.State(), &mesh, need);
}

// With 39 points the box is not used to refuse: the call succeeds with 0xFF, meaning that any
// plane may need clipping. The fortieth point turns the same box into a refusal.
TEST_F(TriMeshTest, TheBoundingBoxRefusesOnlyMeshesOfFortyPointsOrMore) {
    PipelineRig rig;
    // Wholly beyond the yon plane: z < -W.
    TestMesh beyond = TestMesh::Grid(7, -0.5f, -0.5f, 0.1f, -3);
    // Grid made 49 points. Cutting them to 39 leaves the old triangles with indices past the end,
    // so they give way to one triangle that uses points 0, 1 and 7.
    beyond.points.resize(39);
    beyond.triangles.clear();
    beyond.triangles.push_back({{0, 1, 7}});
    TVxUns8 need = 0;
    EXPECT_TRUE(IRTriMesh_BoxClipNeed(rig.State(), &beyond.Data(), &need));
    EXPECT_EQ(need, 0xFF);
    EXPECT_EQ(IRTriMesh_ChoosePath(rig.State(), &beyond.Data(), need), kIRTriMeshCornersClipped);
    // The new point lies within the box the mesh already has, x and y from -0.5 to 0.1 at z = -3,
    // so the box needs no update and the count is all that changes.
    beyond.points.push_back({0, 0, -3});
    EXPECT_FALSE(IRTriMesh_BoxClipNeed(rig.State(), &beyond.Data(), &need));
    // An empty box says nothing about where the points are, so the mesh is kept and any plane may
    // need clipping, even at 40 points.
    beyond.box.isEmpty = kVxTrue;
    EXPECT_TRUE(IRTriMesh_BoxClipNeed(rig.State(), &beyond.Data(), &need));
    EXPECT_EQ(need, 0xFF);
    // Inside: no clip need; across the right plane: that plane.
    TestMesh inside = Grid(7);
    EXPECT_TRUE(IRTriMesh_BoxClipNeed(rig.State(), &inside.Data(), &need));
    EXPECT_EQ(need, 0);
    TestMesh across = TestMesh::Grid(7, 0, -0.5f, 0.1f, -0.5f);
    across.points.push_back({3, 0, -0.5f});
    // The box now reaches x = 3 where W is 1, while y and z stay inside, so the right plane is the
    // single bit expected.
    across.Bound();
    EXPECT_TRUE(IRTriMesh_BoxClipNeed(rig.State(), &across.Data(), &need));
    EXPECT_EQ(need, kIRClipRight);
}

// The 49 points are enough for the box to refuse the mesh. The submission still reports success: a
// mesh out of sight is no error.
TEST_F(TriMeshTest, TheSubmitDrawsNothingOfAMeshBeyondYon) {
    TestMesh beyond = TestMesh::Grid(7, -0.5f, -0.5f, 0.1f, -1e6f);
    SpyEngines::AcceptMemory(0);
    const std::vector<SpyCall> calls =
        TestSubmitFrame([&](Object* view) { EXPECT_EQ(VxTriMesh_Submit(&beyond.Data(), view), kVxSuccess); });
    for (const SpyCall& call : calls) {
        EXPECT_NE(call.slot, kAxSlot_BindShadedVertices);
        EXPECT_NE(call.slot, kAxSlot_FillShadedTriangle);
    }
}

// Three UV sets of different values show which one Prepare picks. Shading UV is added first and
// surface UV last, so the answer 0.2 cannot come from simply taking the last entry of either kind.
TEST_F(TriMeshTest, ShadingUVWinsOverSurfaceUVAndALaterEntryOverAnEarlierOne) {
    PipelineRig rig;
    TestMesh m = Grid();
    const std::vector<Param2D> a(m.points.size(), {0.1f, 0.1f}), b(m.points.size(), {0.2f, 0.2f}),
        c(m.points.size(), {0.3f, 0.3f});
    m.AddVertex(kVxAttributeTypeShadingUV, a);
    m.AddVertex(kVxAttributeTypeShadingUV, b);
    m.AddVertex(kVxAttributeTypeSurfaceUV, c);
    IRTriMesh_Prepare(rig.State(), &m.Data());
    ASSERT_NE(rig.State()->meshUV, nullptr);
    EXPECT_EQ(static_cast<const Param2D*>(rig.State()->meshUV->data)->u, 0.2f);
}

TEST_F(TriMeshTest, ThePathFollowsTheMeshAndTheStyles) {
    IRTextureEntry clampsV{};
    // u keeps its zero value, the one the wrapping case uses for both directions, so the two
    // boundaries differ.
    clampsV.vBoundary = kVxShaderUVBoundaryClamp;
    IRTextureEntry wraps{};
    int shaderStandIn = 0;
    // The address of a local integer gives a shader that is not null. It serves for choosing a
    // path and must not reach a draw.
    const auto fakeShader = reinterpret_cast<TVxShaderObject>(&shaderStandIn);
    struct Case {
        const char* name;
        std::function<void(IRRendererState*, TestMesh*)> setUp;
        IRTriMeshPath path;
    };
    // Takes the number of normals from the points the mesh has at the time of the call, so a case
    // must not add points after it.
    const auto vertexNormals = [](TestMesh* m) { m->AddVertex(kVxAttributeTypeNormal, Normals(*m)); };
    const Case cases[] = {
        {"plain, inside", [](IRRendererState*, TestMesh*) {}, kIRTriMeshCornersAll},
        {"plain, culled",
         [](IRRendererState* s, TestMesh*) { s->backfacingStyle = kVxBackfacingStyleCulled; },
         kIRTriMeshCornersCulled},
        {"plain, flipped",
         [](IRRendererState* s, TestMesh*) { s->backfacingStyle = kVxBackfacingStyleFlipped; },
         kIRTriMeshCornersAll},
        {"plain, across", [](IRRendererState*, TestMesh* m) { m->points[0].x = 3; },
         kIRTriMeshCornersClipped},
        {"vertex normals, Vertex",
         [&](IRRendererState* s, TestMesh* m) {
             // Smooth shading from vertex normals gives a point the same colour in whichever
             // triangle uses it, which is what lets the triangles share one record per point.
             vertexNormals(m);
             s->interpolationStyle = kVxInterpolationStyleVertex;
         },
         kIRTriMeshShared},
        {"vertex normals, Vertex, culled",
         [&](IRRendererState* s, TestMesh* m) {
             vertexNormals(m);
             s->interpolationStyle = kVxInterpolationStyleVertex;
             s->backfacingStyle = kVxBackfacingStyleCulled;
         },
         kIRTriMeshSharedCulled},
        {"vertex normals, Vertex, across",
         [&](IRRendererState* s, TestMesh* m) {
             vertexNormals(m);
             s->interpolationStyle = kVxInterpolationStyleVertex;
             m->points[0].x = 3;
         },
         kIRTriMeshSharedClipped},
        {"vertex normals, Vertex, across, culled",
         [&](IRRendererState* s, TestMesh* m) {
             vertexNormals(m);
             s->interpolationStyle = kVxInterpolationStyleVertex;
             s->backfacingStyle = kVxBackfacingStyleCulled;
             m->points[0].x = 3;
         },
         kIRTriMeshSharedClippedCulled},
        {"vertex normals, Vertex, flipped",
         [&](IRRendererState* s, TestMesh* m) {
             // Under Flipped the normal used depends on which way a triangle faces, so one shared
             // record cannot serve two triangles that face opposite ways.
             vertexNormals(m);
             s->interpolationStyle = kVxInterpolationStyleVertex;
             s->backfacingStyle = kVxBackfacingStyleFlipped;
         },
         kIRTriMeshGeneral},
        {"vertex normals, Vertex, across, flipped",
         [&](IRRendererState* s, TestMesh* m) {
             vertexNormals(m);
             s->interpolationStyle = kVxInterpolationStyleVertex;
             s->backfacingStyle = kVxBackfacingStyleFlipped;
             m->points[0].x = 3;
         },
         kIRTriMeshGeneral},
        {"vertex normals, Pixel",
         [&](IRRendererState* s, TestMesh* m) {
             vertexNormals(m);
             // The style two above None. Even with vertex normals it takes the corner records, as
             // sharing belongs to the Vertex style.
             s->interpolationStyle = kVxInterpolationStyleNone + 2;
         },
         kIRTriMeshCornersAll},
        {"vertex normals, Vertex, per-triangle colours",
         [&](IRRendererState* s, TestMesh* m) {
             vertexNormals(m);
             s->interpolationStyle = kVxInterpolationStyleVertex;
             // A colour per triangle means that a point may need several colours, one for each
             // triangle around it, so the corners get records of their own. The zeroed colours do
             // not matter here.
             m->AddTriangle(kVxAttributeTypeDiffuseColor, std::vector<ColorRGB>(m->triangles.size()));
         },
         kIRTriMeshCornersAll},
        {"a texture clamping in v only",
         [&](IRRendererState* s, TestMesh* m) {
             // A texture takes part when the mesh has UVs and the state has both a texture and a
             // shader, so the two texture cases set all three. They differ in the v boundary
             // alone.
             m->AddVertex(kVxAttributeTypeSurfaceUV, std::vector<Param2D>(m->points.size()));
             s->currentTexture = &clampsV;
             s->activeTextureShader = fakeShader;
         },
         kIRTriMeshGeneral},
        {"a wrapping texture",
         [&](IRRendererState* s, TestMesh* m) {
             m->AddVertex(kVxAttributeTypeSurfaceUV, std::vector<Param2D>(m->points.size()));
             s->currentTexture = &wraps;
             s->activeTextureShader = fakeShader;
         },
         kIRTriMeshCornersAll},
        {"no depth buffer", [](IRRendererState* s, TestMesh*) { s->contextHints = kAxContext_NoDepthBuffer; },
         kIRTriMeshGeneral},
        {"a triangle HighlightState entry",
         [](IRRendererState*, TestMesh* m) {
             m->AddTriangle(kVxAttributeTypeHighlightState, std::vector<TVxUns32>(m->triangles.size()));
         },
         kIRTriMeshGeneral},
        {"per-triangle surface shaders, edges",
         [](IRRendererState* s, TestMesh* m) {
             // The mesh has an edge list too and the fill style is Edges, so this case also fixes
             // the precedence: shaders per triangle win over the edge path.
             m->AddTriangle(kVxAttributeTypeSurfaceShader, std::vector<TVxShaderObject>(m->triangles.size()));
             m->MakeEdges();
             s->fillStyle = kVxFillStyleEdges;
         },
         kIRTriMeshByTriangle},
        {"Edges with an edge list",
         [](IRRendererState* s, TestMesh* m) {
             // The edge path needs both the list and a fill style of Edges or Points. The last two
             // cases drop the list and fall back to the general path.
             m->MakeEdges();
             s->fillStyle = kVxFillStyleEdges;
         },
         kIRTriMeshEdges},
        {"Points with an edge list",
         [](IRRendererState* s, TestMesh* m) {
             m->MakeEdges();
             s->fillStyle = kVxFillStylePoints;
         },
         kIRTriMeshEdges},
        {"Edges without an edge list",
         [](IRRendererState* s, TestMesh*) { s->fillStyle = kVxFillStyleEdges; }, kIRTriMeshGeneral},
        {"Points without an edge list",
         [](IRRendererState* s, TestMesh*) { s->fillStyle = kVxFillStylePoints; }, kIRTriMeshGeneral},
    };
    for (const Case& c : cases) {
        PipelineRig rig;
        // The grid has 49 points, enough for its box to be judged. The 9 points of the default
        // grid would report a clip need of 0xFF, and the inside cases would come out as clipped.
        TestMesh m = Grid(7);
        c.setUp(rig.State(), &m);
        // Comes after setUp because some cases move point 0 to x = 3; with the old box the mesh
        // would still count as inside.
        m.Bound();
        EXPECT_EQ(Choose(rig, m.Data()), c.path) << c.name;
    }
}

// A copy of the mesh's data gets a false point count, while its arrays keep their 9 points. That
// works as long as the mesh is not drawn.
TEST_F(TriMeshTest, AMeshWithMorePointsThanASlotIndexesTakesTheGeneralPath) {
    PipelineRig rig;
    TestMesh m = Grid();
    m.AddVertex(kVxAttributeTypeNormal, Normals(m));
    rig.State()->interpolationStyle = kVxInterpolationStyleVertex;
    TVxTriMeshData data = m.Data();
    IRTriMesh_Prepare(rig.State(), &data);
    // Passes a clip need of 0 directly, since so small a mesh would get 0xFF from the box test and
    // land in the clipped mode.
    EXPECT_EQ(IRTriMesh_ChoosePath(rig.State(), &data, 0), kIRTriMeshShared);
    // Only the count is read by the choice.
    data.numPoints = kIRSlotIndexLimit + 1;
    EXPECT_EQ(IRTriMesh_ChoosePath(rig.State(), &data, 0), kIRTriMeshGeneral);
    // The largest count, together with a clip need, checks that the limit test does not wrap
    // around and take the count for a small one.
    data.numPoints = UINT32_MAX;
    EXPECT_EQ(IRTriMesh_ChoosePath(rig.State(), &data, kIRClipLeft), kIRTriMeshGeneral);
}

// ---------------------------------------------------------------------------
// Drawing

// Draws a mesh by a road inside a call of the library, as the submit does.
TVxStatus Draw(PipelineRig& rig, TestMesh& m, IRTriMeshPath path) {
    EiAPIGuard call;
    IRTriMesh_Prepare(rig.State(), &m.Data());
    // The path is the caller's and is not checked against ChoosePath, so a test can force a mode
    // that the state would not lead to, such as all corners under culling.
    return IRTriMesh_Draw(rig.State(), &m.Data(), path);
}

// The slots of the recorded calls in the order they were made, which lets a test compare a whole
// draw at once.
std::vector<int32_t> Slots() {
    std::vector<int32_t> slots;
    for (const SpyCall& call : SpyEngines::calls) {
        slots.push_back(call.slot);
    }
    return slots;
}

// A grid of 4 x 4 points has 16 points and 2 x 3 x 3 = 18 triangles. The shared modes bind 16
// vertices, one per point; the corner modes bind 18 x 3 = 54.
TEST_F(TriMeshTest, AFastModeHandsTheMeshOverInOneBindAndOneFill) {
    for (const IRTriMeshPath path :
         {kIRTriMeshShared, kIRTriMeshSharedCulled, kIRTriMeshSharedClipped, kIRTriMeshSharedClippedCulled,
          kIRTriMeshCornersAll, kIRTriMeshCornersCulled, kIRTriMeshCornersClipped}) {
        // The calls are recorded for the whole spy and not per rig, so what the last path left has
        // to go before the slots are compared.
        SpyEngines::ClearCalls();
        PipelineRig rig;
        TestMesh m = Grid(4);
        m.AddVertex(kVxAttributeTypeNormal, Normals(m));
        rig.State()->interpolationStyle = kVxInterpolationStyleVertex;
        ASSERT_EQ(Draw(rig, m, path), kVxSuccess);
        EXPECT_EQ(Slots(), (std::vector<int32_t>{kAxSlot_BindShadedVertices, kAxSlot_FillShadedMesh}))
            << path;
        const std::vector<SpyCall> fill = SpyEngines::Calls(kAxSlot_FillShadedMesh);
        ASSERT_EQ(fill.size(), 1u);
        EXPECT_EQ(fill[0].tag, 18) << path;
        // Relies on the order of the path values: the four shared modes come before the corner
        // modes.
        const bool shared = path <= kIRTriMeshSharedClippedCulled;
        EXPECT_EQ(SpyEngines::Calls(kAxSlot_BindShadedVertices)[0].tag, shared ? 16 : 54) << path;
    }
}

// One failed allocation stops the fast mode, and the general path then draws. Two failures stop
// the general path as well, which leaves the path that draws triangle by triangle. The status is
// success and 18 triangles arrive both times.
TEST_F(TriMeshTest, WhenMemoryRunsShortTheGeneralPathThenTheByTrianglePathDrawsTheMesh) {
    for (const int32_t failures : {1, 2}) {
        SpyEngines::ClearCalls();
        PipelineRig rig;
        TestMesh m = Grid(4);
        m.AddVertex(kVxAttributeTypeNormal, Normals(m));
        rig.State()->interpolationStyle = kVxInterpolationStyleVertex;
        // Armed after the rig and the mesh are built, so that the allocations that fail are those
        // of the draw.
        IRMem_FailAllocationAfter(0, failures);
        EXPECT_EQ(Draw(rig, m, kIRTriMeshShared), kVxSuccess);
        // Switches the failures off again before the checks and the next round allocate anything.
        IRMem_FailAllocationAfter(-1);
        EXPECT_EQ(SpyTriangles().size(), 18u) << failures;
        EXPECT_TRUE(SpyEngines::Calls(kAxSlot_FillShadedMesh).empty());
        // The by-triangle path reserves nothing.
        EXPECT_EQ(rig.State()->texturedVertices.capacity == 0, failures == 2);
    }
}

// A grid of two triangles: the lower right one faces the eye, the upper
// left one (its corners turned around) faces away.
TestMesh FrontAndBack() {
    TestMesh m;
    m.points = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}};
    // Corners that run counterclockwise as the eye sees them face it. For 0, 1, 2 the cross
    // product of (1, 0, 0) and (1, 1, 0) is (0, 0, 1); for 0, 3, 2 that of (0, 1, 0) and (1, 1, 0)
    // is (0, 0, -1).
    m.triangles = {{{0, 1, 2}}, {{0, 3, 2}}};
    m.Bound();
    return m;
}

// The vector points from the surface to the light, so (0, 0, 1) fully lights a face whose normal
// is +z. It is stored as given and should have unit length.
IRLightRecord Directional(Vector3D toLight, ColorRGB color = {1, 1, 1}) {
    IRLightRecord light{};
    light.kind = kVxLightTypeDirectional;
    light.color = color;
    light.vector = toLight;
    return light;
}

// Both triangles are wound to face away. The draw succeeds and still makes its fill call, but with
// a count of 0.
TEST_F(TriMeshTest, AllBackFacingUnderCulledAppendsNothing) {
    PipelineRig rig;
    TestMesh m = FrontAndBack();
    m.triangles = {{{0, 3, 2}}, {{0, 2, 1}}};
    rig.State()->backfacingStyle = kVxBackfacingStyleCulled;
    ASSERT_EQ(Draw(rig, m, kIRTriMeshCornersCulled), kVxSuccess);
    EXPECT_EQ(rig.State()->insideTriangleCount, 0u);
    EXPECT_EQ(rig.State()->emitVertexCount, 0u);
    EXPECT_EQ(SpyEngines::Calls(kAxSlot_FillShadedMesh)[0].tag, 0);
}

// The emitted records of the last corner-mode draw.
const TAxShadedVertex* Shaded(PipelineRig& rig) {
    // Points into the state's own array, so it holds until the next draw or the end of the rig.
    // Triangle t has its corners at 3t to 3t + 2 when no triangle was dropped.
    return IRArray_Data<TAxShadedVertex>(rig.State()->shadedVertices);
}
const TAxTexturedVertex* Textured(PipelineRig& rig) {
    // Takes the place of the shaded records when the mesh is drawn with a texture.
    return IRArray_Data<TAxTexturedVertex>(rig.State()->texturedVertices);
}

// The all-corners mode asked for under culling: after a mesh that marked no
// point as used, the front face still reaches the fill at the place the
// culled mode gives it.
TEST_F(TriMeshTest, TheAllCornersModeUnderCullingProjectsAsTheCulledMode) {
    // Holds a copy of the culled mode's records, since the rig that owns them is gone when the
    // second mode is compared with them.
    std::vector<TAxShadedVertex> expected;
    for (const IRTriMeshPath path : {kIRTriMeshCornersCulled, kIRTriMeshCornersAll}) {
        PipelineRig rig;
        rig.State()->backfacingStyle = kVxBackfacingStyleCulled;
        TestMesh m = FrontAndBack();
        // The same three points as the front face, wound to face away. This draw leaves the state
        // with no point in use, the condition the next draw starts from.
        m.triangles = {{{0, 2, 1}}};
        ASSERT_EQ(Draw(rig, m, kIRTriMeshCornersCulled), kVxSuccess);
        ASSERT_EQ(rig.State()->insideTriangleCount, 0u);
        m.triangles = {{{0, 1, 2}}};
        ASSERT_EQ(Draw(rig, m, path), kVxSuccess);
        ASSERT_EQ(rig.State()->insideTriangleCount, 1u) << path;
        ASSERT_EQ(rig.State()->emitVertexCount, 3u) << path;
        // The first pass is the culled mode and sets the reference; the second compares its
        // positions exactly, with no tolerance.
        if (expected.empty()) {
            expected.assign(Shaded(rig), Shaded(rig) + 3);
            continue;
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Shaded(rig)[i].x, expected[i].x) << i;
            EXPECT_EQ(Shaded(rig)[i].y, expected[i].y) << i;
            EXPECT_EQ(Shaded(rig)[i].z, expected[i].z) << i;
        }
    }
}

// The light comes from +z and the back face's own normal is -z. Under Both the product is -1 and
// the face stays black, as ambient is off. Under Flipped the normal is turned, the product is 1
// and the face is fully lit.
TEST_F(TriMeshTest, BackFacesAreLitByTheirOwnNormalUnlessFlipped) {
    for (const TVxBackfacingStyle style : {kVxBackfacingStyleBoth, kVxBackfacingStyleFlipped}) {
        PipelineRig rig;
        rig.SetLights({Directional({0, 0, 1})});
        const ColorRGB white = {1, 1, 1};
        rig.State()->diffuseColor = &white;
        rig.State()->ambientCoefficient = 0;
        rig.State()->backfacingStyle = style;
        TestMesh m = FrontAndBack();
        ASSERT_EQ(Draw(rig, m, kIRTriMeshCornersAll), kVxSuccess);
        ASSERT_EQ(rig.State()->insideTriangleCount, 2u);
        const auto* list = IRArray_Data<TAxIndexedTriangle>(rig.State()->triangles);
        // The flag marks the triangle that faces away. It is set under both styles, whether or not
        // the normal is turned for lighting.
        EXPECT_EQ(list[0].triangleFlags, 0u);
        EXPECT_EQ(list[1].triangleFlags, 1u);
        EXPECT_EQ(Shaded(rig)[0].red, kIRColorClampMax);
        // Record 3 is the first corner of the second triangle.
        EXPECT_EQ(Shaded(rig)[3].red, style == kVxBackfacingStyleFlipped ? kIRColorClampMax : 0.0f) << style;
    }
}

// The light falls straight on the face, so flat shading gives the diffuse part alone: 0.5 x 0.25 =
// 0.125. The white specular colour would show at once if a highlight were added.
TEST_F(TriMeshTest, PhongWithoutInterpolationHasNoHighlight) {
    PipelineRig rig;
    rig.SetLights({Directional({0, 0, 1}, {0.25f, 0.25f, 0.25f})});
    const ColorRGB grey = {0.5f, 0.5f, 0.5f};
    const ColorRGB white = {1, 1, 1};
    rig.State()->diffuseColor = &grey;
    rig.State()->specularColor = &white;
    rig.State()->ambientCoefficient = 0;
    rig.State()->illumination = kIRIlluminationPhong;
    TestMesh m = FrontAndBack();
    m.triangles.pop_back();
    m.AddVertex(kVxAttributeTypeNormal, Normals(m));
    ASSERT_EQ(Draw(rig, m, kIRTriMeshCornersAll), kVxSuccess);
    EXPECT_EQ(Shaded(rig)[0].red, 0.5f * 0.25f);
    // Smooth Phong adds the highlight of the light straight along the reflection.
    rig.State()->interpolationStyle = kVxInterpolationStyleVertex;
    ASSERT_EQ(Draw(rig, m, kIRTriMeshCornersAll), kVxSuccess);
    EXPECT_GT(Shaded(rig)[0].red, 0.5f * 0.25f + 0.01f);
}

// A specular control of 0 turns the highlight off on every road of a mesh,
// as it does for polygons: a light straight along the reflection adds no
// highlight, where pow(h, 0) would add the whole specular colour.
TEST_F(TriMeshTest, ASpecularControlOfZeroGivesNoHighlightOnAnyRoad) {
    for (const IRTriMeshPath path :
         {kIRTriMeshShared, kIRTriMeshCornersAll, kIRTriMeshGeneral, kIRTriMeshByTriangle}) {
        // -0.0 compares equal to 0 and has to switch the highlight off too. The control of 4
        // proves that the same setup does give a highlight when it is on.
        for (const float control : {0.0f, -0.0f, 4.0f}) {
            SpyEngines::ClearCalls();
            PipelineRig rig;
            rig.SetLights({Directional({0, 0, 1}, {0.25f, 0.25f, 0.25f})});
            const ColorRGB grey = {0.5f, 0.5f, 0.5f};
            const ColorRGB white = {1, 1, 1};
            rig.State()->diffuseColor = &grey;
            rig.State()->specularColor = &white;
            rig.State()->ambientCoefficient = 0;
            rig.State()->specularControl = control;
            rig.State()->illumination = kIRIlluminationPhong;
            rig.State()->interpolationStyle = kVxInterpolationStyleVertex;
            TestMesh m = FrontAndBack();
            m.triangles.pop_back();
            m.AddVertex(kVxAttributeTypeNormal, Normals(m));
            ASSERT_EQ(Draw(rig, m, path), kVxSuccess);
            // Starts at a value that fails both expectations below, should no branch set it.
            float red = -1;
            if (path == kIRTriMeshCornersAll) {
                // The result lies in a different place for each road: corner records stay in the
                // state, shared records are found through the bind call, and the two slower roads
                // pass their vertices with the triangles they draw.
                red = Shaded(rig)[0].red;
            } else if (path == kIRTriMeshShared) {
                const std::vector<SpyCall> bound = SpyEngines::Calls(kAxSlot_BindShadedVertices);
                ASSERT_EQ(bound.size(), 1u);
                red = static_cast<const TAxShadedVertex*>(bound[0].pointer)[0].red;
            } else {
                const std::vector<SpyCall> drawn = SpyTriangles();
                ASSERT_FALSE(drawn.empty());
                red = drawn[0].vertices[0].red;
            }
            SCOPED_TRACE(testing::Message() << "road " << path << " control " << control);
            if (control == 0) {
                EXPECT_EQ(red, 0.5f * 0.25f);
            } else {
                EXPECT_GT(red, 0.5f * 0.25f + 0.01f);
            }
        }
    }
}

// Under Lambert the factor holds the light alone: green is 0.5 although the diffuse colour is pure
// red. Without illumination the factor is the diffuse colour itself, red at the clamp and green 0.
TEST_F(TriMeshTest, LitTexturedDiffuseFactorsLeaveTheDiffuseColourToTheTexture) {
    IRTextureEntry texture{};
    int shaderStandIn = 0;
    for (const TVxUns32 illumination : {kIRIlluminationLambert, kIRIlluminationNone}) {
        PipelineRig rig;
        rig.SetLights({Directional({0, 0, 1}, {0.5f, 0.5f, 0.5f})});
        const ColorRGB red = {1, 0, 0};
        rig.State()->diffuseColor = &red;
        rig.State()->ambientCoefficient = 0;
        rig.State()->illumination = illumination;
        rig.State()->currentTexture = &texture;
        rig.State()->activeTextureShader = reinterpret_cast<TVxShaderObject>(&shaderStandIn);
        TestMesh m = FrontAndBack();
        // A UV for each of the four points, without which the mesh would not count as textured. W
        // is 1 here, so u divided by W is still 0.5.
        m.AddVertex(kVxAttributeTypeSurfaceUV, std::vector<Param2D>(4, {0.5f, 0.5f}));
        ASSERT_EQ(Draw(rig, m, kIRTriMeshCornersAll), kVxSuccess);
        ASSERT_TRUE(rig.State()->textured);
        const TAxTexturedVertex& v = Textured(rig)[0];
        if (illumination == kIRIlluminationLambert) {
            EXPECT_EQ(v.diffuseGreen, 0.5f);
        } else {
            EXPECT_EQ(v.diffuseRed, kIRColorClampMax);
            EXPECT_EQ(v.diffuseGreen, 0.0f);
        }
        // What the emitter does not compute is white and opaque.
        EXPECT_EQ(v.red, 1.0f);
        EXPECT_EQ(v.blue, 1.0f);
        EXPECT_EQ(v.alpha, 1.0f);
        EXPECT_EQ(v.uDivW, 0.5f);
    }
}

// The triangle is lit by its own normal, +z, and the light stands straight above corner 0, so the
// angle takes nothing away. What is left of 0.5 is the attenuation times the cone's factor.
TEST_F(TriMeshTest, PointAndSpotLightsFollowTheirAttenuationAndCone) {
    struct Case {
        const char* name;
        IRLightRecord light;
        float red; // at corner 0, (-0.5, -0.5, -0.5), facing +z
    };
    IRLightRecord point{};
    point.kind = kVxLightTypePoint;
    point.color = {0.5f, 0.5f, 0.5f};
    // At distance 2 the inverse distance leaves 0.5 / 2 = 0.25 and the inverse square 0.5 / 4 =
    // 0.125.
    point.vector = {-0.5f, -0.5f, 1.5f}; // 2 straight above corner 0
    IRLightRecord spot = point;
    spot.kind = kVxLightTypeSpot;
    // The way from the light to corner 0 is (0, 0, -1), and its product with this direction is
    // 0.8. An outer cosine of 0.9 leaves the corner outside the cone, one of 0.8 puts it right on
    // the edge, and a hot cosine of 0.7 has it fully inside.
    spot.spotDirection = {0.6f, 0, -0.8f}; // cos 0.8 with the way to corner 0
    spot.fallOff = kVxFallOffTypeNone;
    // Takes the light by value, so the changes of one case do not reach the base light or the
    // other cases.
    const auto with = [](IRLightRecord l, auto change) {
        change(l);
        return l;
    };
    const Case cases[] = {
        {"no attenuation", point, 0.5f},
        {"inverse distance",
         with(point, [](IRLightRecord& l) { l.attenuation = kVxAttenuationTypeInverseDistance; }), 0.25f},
        {"inverse square",
         with(point, [](IRLightRecord& l) { l.attenuation = kVxAttenuationTypeInverseDistanceSquared; }),
         0.125f},
        {"an unknown code", with(point, [](IRLightRecord& l) { l.attenuation = 3; }), 0.5f},
        {"a cone that misses", with(spot, [](IRLightRecord& l) { l.cosHot = 0.95f, l.cosOuter = 0.9f; }),
         0.0f},
        {"on the outer cone without fall-off",
         with(spot, [](IRLightRecord& l) { l.cosHot = 0.9f, l.cosOuter = 0.8f; }), 0.5f},
        {"inside the hot cone",
         with(spot,
              [](IRLightRecord& l) { l.cosHot = 0.7f, l.cosOuter = 0.6f, l.fallOff = kVxFallOffTypeLinear; }),
         0.5f},
    };
    for (const Case& c : cases) {
        PipelineRig rig;
        IRLightRecord light = c.light;
        // The point lights leave both cosines at 0, where the division would be by zero. For 0.9
        // and 0.8 the scale is about 10 and the offset about -8.
        light.spotScale = light.cosHot != light.cosOuter ? 1 / (light.cosHot - light.cosOuter) : 0;
        light.spotOffset = -light.cosOuter * light.spotScale;
        rig.SetLights({light});
        const ColorRGB white = {1, 1, 1};
        rig.State()->diffuseColor = &white;
        rig.State()->ambientCoefficient = 0;
        TestMesh m = FrontAndBack();
        m.triangles.pop_back();
        ASSERT_EQ(Draw(rig, m, kIRTriMeshCornersAll), kVxSuccess);
        EXPECT_NEAR(Shaded(rig)[0].red, c.red, 1e-3) << c.name;
    }
}

// The mesh call can hold just the triangles that need no clipping. Two of the three cross the
// plane and go to the engine one by one first, and the fill at the end has a count of 1.
TEST_F(TriMeshTest, ACrossingTriangleIsDrawnByTheClipperBeforeTheMeshCall) {
    PipelineRig rig;
    TestMesh m = FrontAndBack();
    m.points[2].x = 3; // both triangles cross the right plane
    // Point 4 lies inside the view, so triangle 0, 1, 4 is the one that the mesh call keeps.
    m.points.push_back({-0.25f, -0.25f, -0.5f});
    m.triangles.push_back({{0, 1, 4}});
    ASSERT_EQ(Draw(rig, m, kIRTriMeshCornersClipped), kVxSuccess);
    const std::vector<int32_t> slots = Slots();
    // The clipper may cut a triangle into several, so the test fixes the first call and the last
    // two, not the total.
    ASSERT_GE(slots.size(), 3u);
    EXPECT_EQ(slots.front(), kAxSlot_FillShadedTriangle);
    EXPECT_EQ(slots[slots.size() - 2], kAxSlot_BindShadedVertices);
    EXPECT_EQ(slots.back(), kAxSlot_FillShadedMesh);
    EXPECT_EQ(rig.State()->insideTriangleCount, 1u);
    EXPECT_EQ(SpyEngines::Calls(kAxSlot_FillShadedMesh)[0].tag, 1);
}

// The value 0x3F7FFF58 is about 0.99999. Red at 1.5 comes down to it, and so does blue at exactly
// 1; green at -0.5 comes up to 0.
TEST_F(TriMeshTest, ShadedColoursAreClampedBelowOne) {
    PipelineRig rig;
    const ColorRGB bright = {1.5f, -0.5f, 1.0f};
    rig.State()->diffuseColor = &bright;
    rig.State()->illumination = kIRIlluminationNone;
    TestMesh m = FrontAndBack();
    ASSERT_EQ(Draw(rig, m, kIRTriMeshCornersAll), kVxSuccess);
    EXPECT_EQ(std::bit_cast<uint32_t>(Shaded(rig)[0].red), 0x3F7FFF58u);
    EXPECT_EQ(Shaded(rig)[0].green, 0.0f);
    EXPECT_EQ(Shaded(rig)[0].blue, kIRColorClampMax);
}

TEST_F(TriMeshTest, AlphaAndItsScalingFollowTheEnginesBlending) {
    // The second value is the one the test expects blending from; the first does not contain its
    // bit.
    for (const uint32_t features : {0x1E003u, 0x20u}) {
        PipelineRig rig(100, 100, features);
        rig.SetLights({Directional({0, 0, 1}, {0.5f, 0.5f, 0.5f})});
        const ColorRGB half = {0.5f, 0.5f, 0.5f};
        const ColorRGB white = {1, 1, 1};
        rig.State()->diffuseColor = &white;
        rig.State()->transparencyColor = &half;
        rig.State()->ambientCoefficient = 0;
        TestMesh m = FrontAndBack();
        ASSERT_EQ(Draw(rig, m, kIRTriMeshCornersAll), kVxSuccess);
        const bool blends = features == 0x20u;
        // A transparency of 0.5 becomes the alpha when the engine blends, and the colour is scaled
        // by it: 0.5 x 0.5 = 0.25. Without blending the alpha is 1 and the colour stays at 0.5.
        EXPECT_EQ(Shaded(rig)[0].alpha, blends ? 0.5f : 1.0f);
        EXPECT_EQ(Shaded(rig)[0].red, blends ? 0.25f : 0.5f);
    }
}

// Points are red and triangles blue, yet all six corners come out in the state's green. A
// highlight on the whole mesh sets aside both kinds of colour attribute, and the Vertex style too.
TEST_F(TriMeshTest, AHighlightedMeshIsLitFlatWithTheValuesInEffect) {
    PipelineRig rig;
    const ColorRGB green = {0, 1, 0};
    rig.State()->diffuseColor = &green;
    rig.State()->illumination = kIRIlluminationNone;
    rig.State()->interpolationStyle = kVxInterpolationStyleVertex;
    rig.State()->highlightState = 1;
    TestMesh m = FrontAndBack();
    m.AddVertex(kVxAttributeTypeDiffuseColor, std::vector<ColorRGB>(4, {1, 0, 0}));
    m.AddTriangle(kVxAttributeTypeDiffuseColor, std::vector<ColorRGB>(2, {0, 0, 1}));
    ASSERT_EQ(Draw(rig, m, kIRTriMeshCornersAll), kVxSuccess);
    for (TVxUns32 k = 0; k < 6; ++k) {
        EXPECT_EQ(Shaded(rig)[k].green, kIRColorClampMax) << k;
        EXPECT_EQ(Shaded(rig)[k].red, 0.0f) << k;
    }
}

// The mesh has colours on its points and on its triangles. Flat shading takes the triangle's:
// record 1 has the first triangle's green, record 5 the second's blue. Smooth shading takes the
// point's.
TEST_F(TriMeshTest, SmoothKindsReadThePointsValuesFlatKindsTheTriangles) {
    for (const TVxInterpolationStyle interpolation :
         {kVxInterpolationStyleNone, kVxInterpolationStyleVertex}) {
        PipelineRig rig;
        rig.State()->illumination = kIRIlluminationNone;
        rig.State()->interpolationStyle = interpolation;
        TestMesh m = FrontAndBack();
        m.AddVertex(kVxAttributeTypeDiffuseColor,
                    std::vector<ColorRGB>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}});
        m.AddTriangle(kVxAttributeTypeDiffuseColor, std::vector<ColorRGB>{{0, 0.5f, 0}, {0, 0, 0.5f}});
        ASSERT_EQ(Draw(rig, m, kIRTriMeshCornersAll), kVxSuccess);
        const TAxShadedVertex* v = Shaded(rig);
        if (interpolation == kVxInterpolationStyleNone) {
            EXPECT_EQ(v[1].green, 0.5f);
            EXPECT_EQ(v[5].blue, 0.5f);
        } else {
            EXPECT_EQ(v[1].green, kIRColorClampMax);
            EXPECT_EQ(v[4].red, kIRColorClampMax); // the second triangle's corner 1 is point 3
            EXPECT_EQ(v[4].green, kIRColorClampMax);
        }
    }
}

// ---------------------------------------------------------------------------
// The general path

TEST_F(TriMeshTest, TheGeneralPathCopiesCornerZeroWithoutInterpolation) {
    PipelineRig rig;
    rig.SetLights({Directional({0, 0, 1})});
    rig.State()->ambientCoefficient = 0;
    TestMesh m = FrontAndBack();
    m.triangles.pop_back();
    m.AddVertex(kVxAttributeTypeNormal,
                std::vector<Vector3D>{{0, 0, 1}, {0.6f, 0, 0.8f}, {0.8f, 0, 0.6f}, {0, 0, 1}});
    ASSERT_EQ(Draw(rig, m, kIRTriMeshGeneral), kVxSuccess);
    std::vector<SpyCall> drawn = SpyTriangles();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].vertices[1].red, drawn[0].vertices[0].red);
    EXPECT_EQ(drawn[0].vertices[2].red, drawn[0].vertices[0].red);
    // With interpolation each corner is lit with its own normal.
    SpyEngines::ClearCalls();
    rig.State()->interpolationStyle = kVxInterpolationStyleVertex;
    ASSERT_EQ(Draw(rig, m, kIRTriMeshGeneral), kVxSuccess);
    drawn = SpyTriangles();
    ASSERT_EQ(drawn.size(), 1u);
    // Corner 2 has a normal further from the light than corner 1: 0.6 against 0.8.
    EXPECT_LT(drawn[0].vertices[2].red, drawn[0].vertices[1].red);
}

// The general path goes triangle by triangle, so two triangles give 2 x 3 = 6 lines although the
// diagonal is the same edge. For points it gives six corners, less the one moved out of view: 5.
TEST_F(TriMeshTest, TheGeneralPathDrawsSharedEdgesTwiceAndPointsOncePerCorner) {
    PipelineRig rig;
    TestMesh m = FrontAndBack();
    rig.State()->fillStyle = kVxFillStyleEdges;
    ASSERT_EQ(Draw(rig, m, kIRTriMeshGeneral), kVxSuccess);
    EXPECT_EQ(SpyEngines::Calls(kAxSlot_PlotLine).size(), 6u);
    SpyEngines::ClearCalls();
    rig.State()->fillStyle = kVxFillStylePoints;
    m.points[3].x = -3; // outside: not plotted
    ASSERT_EQ(Draw(rig, m, kIRTriMeshGeneral), kVxSuccess);
    EXPECT_EQ(SpyEngines::Calls(kAxSlot_PlotPoint).size(), 5u);
}

// At W = 1, y = -1 lies exactly on the bottom plane and must count as inside. From the top at y =
// 1 it is two units down, hence -2 times the scale. Width and height differ, so using the wrong
// scale would show.
TEST_F(TriMeshTest, AVertexOnTheBottomPlaneLandsOnTheBottomEdge) {
    PipelineRig rig(64, 48);
    TestMesh m = FrontAndBack();
    m.points[0].y = -1;
    m.points[1].y = -1;
    m.triangles.pop_back();
    ASSERT_EQ(Draw(rig, m, kIRTriMeshGeneral), kVxSuccess);
    const std::vector<SpyCall> drawn = SpyTriangles();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].vertices[0].y, -2 * rig.State()->currentRegionContext->scaleY);
}

// The state per triangle marks the second triangle alone. The first keeps the state's diffuse
// colour, the second gets the highlight's blue and none of the other colour's red.
TEST_F(TriMeshTest, TheGeneralPathDrawsHighlightedTrianglesInTheHighlightColour) {
    TestSets sets;
    PipelineRig rig;
    rig.State()->illumination = kIRIlluminationNone;
    const ColorRGB blue = {0, 0, 1};
    rig.State()->highlightSet = sets.Diffuse(blue);
    rig.State()->highlightDiffuseColor = &blue;
    TestMesh m = FrontAndBack();
    m.AddTriangle(kVxAttributeTypeHighlightState, std::vector<TVxUns32>{0, 1});
    ASSERT_EQ(Draw(rig, m, kIRTriMeshGeneral), kVxSuccess);
    const std::vector<SpyCall> drawn = SpyTriangles();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].vertices[0].blue, rig.State()->diffuseColor->b);
    EXPECT_EQ(drawn[1].vertices[0].blue, 1.0f);
    EXPECT_EQ(drawn[1].vertices[0].red, 0.0f);
    // The state merely borrows the set, so it is taken out again before the objects of the test
    // go.
    rig.State()->highlightSet = nullptr;
}

// ---------------------------------------------------------------------------
// The edge path

TEST_F(TriMeshTest, ABoundaryEdgeUnderCulledIsDrawnOnlyWhenItsTriangleFacesTheEye) {
    PipelineRig rig;
    rig.State()->fillStyle = kVxFillStyleEdges;
    rig.State()->backfacingStyle = kVxBackfacingStyleCulled;
    TestMesh m = FrontAndBack();
    m.triangles.pop_back();
    m.MakeEdges();
    ASSERT_EQ(Draw(rig, m, kIRTriMeshEdges), kVxSuccess);
    EXPECT_EQ(SpyEngines::Calls(kAxSlot_PlotLine).size(), 3u);
    SpyEngines::ClearCalls();
    // Turning the triangle around changes the facing of its edges' neighbour, so the edge list is
    // built again to match.
    m.triangles[0] = {{0, 2, 1}};
    m.MakeEdges();
    ASSERT_EQ(Draw(rig, m, kIRTriMeshEdges), kVxSuccess);
    EXPECT_TRUE(SpyEngines::Calls(kAxSlot_PlotLine).empty());
    // Both: every edge.
    rig.State()->backfacingStyle = kVxBackfacingStyleBoth;
    ASSERT_EQ(Draw(rig, m, kIRTriMeshEdges), kVxSuccess);
    EXPECT_EQ(SpyEngines::Calls(kAxSlot_PlotLine).size(), 3u);
}

// The mesh has two triangles, so 7 is past the end and INT32_MIN far below the start. Neither may
// be used as an index. With no triangle known to face the eye, Culled drops the edge.
TEST_F(TriMeshTest, EdgeTrianglesOutsideTheMeshCountAsMissing) {
    PipelineRig rig;
    rig.State()->fillStyle = kVxFillStyleEdges;
    rig.State()->backfacingStyle = kVxBackfacingStyleCulled;
    TestMesh m = FrontAndBack();
    m.MakeEdges();
    for (TVxTriMeshEdgeData& e : m.edges) {
        e.triangleIndices[0] = 7;
        e.triangleIndices[1] = INT32_MIN;
    }
    ASSERT_EQ(Draw(rig, m, kIRTriMeshEdges), kVxSuccess);
    EXPECT_TRUE(SpyEngines::Calls(kAxSlot_PlotLine).empty());
}

// The square has four sides and a diagonal. Each of the 5 edges plots both its ends, which makes
// 10 points for 4 vertices.
TEST_F(TriMeshTest, PointsOfTheEdgePathPlotAVertexOncePerEdge) {
    PipelineRig rig;
    rig.State()->fillStyle = kVxFillStylePoints;
    TestMesh m = FrontAndBack();
    m.MakeEdges();
    ASSERT_EQ(m.edges.size(), 5u);
    ASSERT_EQ(Draw(rig, m, kIRTriMeshEdges), kVxSuccess);
    EXPECT_EQ(SpyEngines::Calls(kAxSlot_PlotPoint).size(), 10u);
}

// With no lights and a white ambient light, the colour of an end equals its ambient coefficient,
// so the line's reds show directly which coefficient was used.
TEST_F(TriMeshTest, AnAmbientCoefficientOfZeroCountsAsUnset) {
    PipelineRig rig;
    rig.State()->fillStyle = kVxFillStyleEdges;
    rig.State()->interpolationStyle = kVxInterpolationStyleVertex;
    rig.SetLights({}, {1, 1, 1});
    const ColorRGB white = {1, 1, 1};
    rig.State()->diffuseColor = &white;
    rig.State()->ambientCoefficient = 0.5f;
    TestMesh m = FrontAndBack();
    m.triangles.pop_back();
    m.MakeEdges();
    // Point 0 holds the 0 under test and point 1 a real value, so a single edge shows both the
    // fallback and the override.
    m.AddVertex(kVxAttributeTypeAmbientCoefficient, std::vector<float>{0, 0.25f, 0, 0});
    ASSERT_EQ(Draw(rig, m, kIRTriMeshEdges), kVxSuccess);
    const std::vector<SpyCall> lines = SpyEngines::Calls(kAxSlot_PlotLine);
    ASSERT_EQ(lines.size(), 3u);
    // The first edge runs from point 0 (unset: the geometry's 0.5) to 1.
    EXPECT_EQ(lines[0].vertices[0].red, 0.5f);
    EXPECT_EQ(lines[0].vertices[1].red, 0.25f);
}

// The first entry marks edge 0 and the second kind marks point 2. Edge 0 turns blue at both ends
// although neither of its points is marked; edge 1 turns blue at its marked end alone.
TEST_F(TriMeshTest, AnEdgeHighlightColoursBothEndsAndAVertexHighlightOnlyItsOwn) {
    PipelineRig rig;
    rig.State()->fillStyle = kVxFillStyleEdges;
    rig.State()->interpolationStyle = kVxInterpolationStyleVertex;
    rig.State()->illumination = kIRIlluminationNone;
    const ColorRGB blue = {0, 0, 1};
    rig.State()->highlightDiffuseColor = &blue;
    TestMesh m = FrontAndBack();
    m.triangles.pop_back();
    m.MakeEdges();
    m.AddEdge(kVxAttributeTypeHighlightState, std::vector<TVxUns32>{1, 0, 0});
    m.AddVertex(kVxAttributeTypeHighlightState, std::vector<TVxUns32>{0, 0, 1, 0});
    ASSERT_EQ(Draw(rig, m, kIRTriMeshEdges), kVxSuccess);
    const std::vector<SpyCall> lines = SpyEngines::Calls(kAxSlot_PlotLine);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].vertices[0].blue, 1.0f);
    EXPECT_EQ(lines[0].vertices[1].blue, 1.0f);
    // Edge 1 runs from point 1 to point 2, which alone is highlighted.
    EXPECT_NE(lines[1].vertices[0].red, 0.0f);
    EXPECT_EQ(lines[1].vertices[1].blue, 1.0f);
    EXPECT_EQ(lines[1].vertices[1].red, 0.0f);
}

} // namespace

namespace {

// ---------------------------------------------------------------------------
// Through a view

// The textures the frame's triangles were drawn with, in order: the
// texture state each textured triangle met, null for a shaded one.
std::vector<const void*> TexturesOfTriangles(const std::vector<SpyCall>& calls) {
    // Replays the calls and keeps the last texture that was set. The pointers serve for comparing
    // and are not followed, as the frame is over by then.
    std::vector<const void*> textures;
    const void* current = nullptr;
    for (const SpyCall& call : calls) {
        if (call.slot == kAxSlot_SetPointerState && call.tag == kAxState_Texture) {
            current = call.pointer;
        } else if (call.slot == kAxSlot_FillTexturedTriangle) {
            textures.push_back(current);
        } else if (call.slot == kAxSlot_FillShadedTriangle) {
            textures.push_back(nullptr);
        }
    }
    return textures;
}

TEST_F(TriMeshTest, FaceShadersBindTheirOwnTextureTriangleByTriangle) {
    const TestTexture a = TestTexture::Pixmap(4, 4), b = TestTexture::Pixmap(8, 8);
    // A storage too short for its image: the shader cannot be drawn with.
    const TestTexture broken = TestTexture::Pixmap(4, 4, kVxPixelTypeARGB32, 0, 8);
    // Six triangles facing the camera at (0, 0, 10).
    TestMesh m = TestMesh::Grid(3, -2, -2, 2, 0);
    // The grid has eight triangles; keeping six matches the list of six shaders below, one for
    // each case.
    m.triangles.resize(6);
    // Textured drawing needs UVs; a single value at all points is enough, since the test looks at
    // the texture bound and not at pixels.
    m.AddVertex(kVxAttributeTypeSurfaceUV, std::vector<Param2D>(m.points.size(), {0.5f, 0.5f}));
    m.AddTriangle(
        kVxAttributeTypeSurfaceShader,
        std::vector<TVxShaderObject>{a.shader, b.shader, a.shader, nullptr, broken.shader, b.shader});
    // The texture must follow the triangle's shader both ways: a, b, then a again, and b again
    // after two triangles without a texture. A texture left bound from the triangle before would
    // show in the order.
    const std::vector<const void*> drawn = TexturesOfTriangles(
        TestSubmitFrame([&](Object* view) { EXPECT_EQ(VxTriMesh_Submit(&m.Data(), view), kVxSuccess); }));
    ASSERT_EQ(drawn.size(), 6u);
    EXPECT_NE(drawn[0], nullptr);
    EXPECT_NE(drawn[1], nullptr);
    EXPECT_NE(drawn[0], drawn[1]);
    EXPECT_EQ(drawn[2], drawn[0]);
    // A null shader with no texture of the geometry's own: untextured; so
    // is a shader that cannot be drawn with, and the mesh goes on.
    EXPECT_EQ(drawn[3], nullptr);
    EXPECT_EQ(drawn[4], nullptr);
    EXPECT_EQ(drawn[5], drawn[1]);
}

// Runs the real submission, so the path is the library's own choice and not forced. The counts
// cover the whole frame: a mesh split into parts would bind or fill more than once.
TEST_F(TriMeshTest, AMeshThroughAViewIsDrawnInOneBindAndOneFill) {
    TestMesh sphere = TestMesh::Round(8, 12, 2, 0, {0, 0, 0});
    const std::vector<SpyCall> calls =
        TestSubmitFrame([&](Object* view) { EXPECT_EQ(VxTriMesh_Submit(&sphere.Data(), view), kVxSuccess); });
    size_t binds = 0, fills = 0;
    for (const SpyCall& call : calls) {
        binds += call.slot == kAxSlot_BindShadedVertices ? 1 : 0;
        fills += call.slot == kAxSlot_FillShadedMesh ? 1 : 0;
    }
    EXPECT_EQ(binds, 1u);
    EXPECT_EQ(fills, 1u);
}

// Each case breaks one field of a valid mesh. The submission must fail, and the frame must reach
// its end without a single drawing call.
TEST_F(TriMeshTest, HostileMeshesInImmediateModeDrawNothing) {
    struct Case {
        const char* name;
        std::function<void(TVxTriMeshData*)> spoil;
    };
    // Static so that the lambda can take its address without a capture, which also keeps it alive
    // for the submission. Its points are valid; triangle 999 is not.
    static TVxTriMeshEdgeData badEdge = {{0, 1}, {0, 999}};
    const Case cases[] = {
        {"a point index at the count",
         [](TVxTriMeshData* d) { d->triangles[1].pointIndices[2] = d->numPoints; }},
        {"a point index far beyond",
         [](TVxTriMeshData* d) { d->triangles[0].pointIndices[0] = 0xFFFFFFFFu; }},
        {"an edge triangle out of range",
         [](TVxTriMeshData* d) {
             d->edges = &badEdge;
             d->numEdges = 1;
         }},
        {"counts no array backs",
         [](TVxTriMeshData* d) {
             // Three corners for each of so many triangles exceed 32 bits: 0x60000000 x 3 wraps
             // round to 0x20000000. The count must be refused before a size is worked out from it.
             d->numTriangles = 0x60000000u;
             d->triangles = nullptr;
         }},
        {"attribute types without entries", [](TVxTriMeshData* d) { d->numVertexAttributeTypes = 3; }},
        {"vertex attribute data missing",
         [](TVxTriMeshData* d) { d->vertexAttributeTypes[0].data = nullptr; }},
    };
    for (const Case& c : cases) {
        TestMesh m = TestMesh::Round(4, 6, 2, 0.5f, {0, 0, 0});
        // Copies the counts and pointers but not the arrays, so a case that changes an index
        // writes into m. That is why m is built anew for each case.
        TVxTriMeshData data = m.Data();
        std::vector<TVxTriMeshAttributeData> entries(
            data.vertexAttributeTypes, data.vertexAttributeTypes + data.numVertexAttributeTypes);
        // The attribute entries get a copy of their own, so the case that clears a data pointer
        // leaves the mesh's own entries as they were.
        data.vertexAttributeTypes = entries.data();
        // Matched by the case's name, so the text here and in the table must change together. The
        // pointer is cleared here and the case itself sets the count to 3.
        if (std::string(c.name) == "attribute types without entries") {
            data.vertexAttributeTypes = nullptr;
        }
        c.spoil(&data);
        const std::vector<SpyCall> calls = TestSubmitFrame(
            [&](Object* view) { EXPECT_EQ(VxTriMesh_Submit(&data, view), kVxFailure) << c.name; });
        for (const SpyCall& call : calls) {
            // Relies on the order of the slots: the first range runs from plotting a point to
            // blitting a bitmap, the second from binding shaded vertices to filling a textured
            // mesh. Other calls of the frame are allowed.
            EXPECT_TRUE(call.slot < kAxSlot_PlotPoint || call.slot > kAxSlot_BlitBitmap) << c.name;
            EXPECT_TRUE(call.slot < kAxSlot_BindShadedVertices || call.slot > kAxSlot_FillTexturedMesh)
                << c.name;
        }
    }
}

// One marker has a position that is not a number, the other an image its storage cannot hold.
// Neither may reach the bitmap call; the status the submissions return is not looked at.
TEST_F(TriMeshTest, HostileMarkersInImmediateModeDrawNothing) {
    const TVxUns8 bits[2] = {0xFF, 0xFF};
    // The bitmap itself is sound, 8 x 2 bits in rows of one byte, so the position is the reason
    // that nothing is drawn.
    const TVxMarkerData lost = {
        {NAN, 0, 0}, 0, 0, {const_cast<TVxUns8*>(bits), 8, 2, 1, kVxEndianBig}, nullptr};
    std::vector<TVxUns8> image(16);
    Object* storage = VxMemoryStorage_New(image.data(), 16);
    // Four rows of 16 bytes need 64 bytes, while the storage has 16.
    const TVxPixmapMarkerData shortStorage = {
        {0, 0, 0},
        0,
        0,
        {storage, 4, 4, 16, 32, kVxPixelTypeARGB32, kVxEndianLittle, kVxEndianLittle},
        nullptr};
    const std::vector<SpyCall> calls = TestSubmitFrame([&](Object* view) {
        VxMarker_Submit(&lost, view);
        VxPixmapMarker_Submit(&shortStorage, view);
    });
    for (const SpyCall& call : calls) {
        EXPECT_NE(call.slot, kAxSlot_BlitBitmap);
    }
    // Gives up the test's own reference once the frame that used the storage is done.
    VxObject_Dispose(storage);
}

} // namespace
