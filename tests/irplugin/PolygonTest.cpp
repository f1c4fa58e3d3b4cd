// Triangle and polygon submission against the spy engine: what reaches the
// point, line and triangle slots for each style, facing and texture case.
#include "tests/irplugin/IRTestSupport.h"
#include "tests/irplugin/PipelineRig.h"

#include "irplugin/IRPolygon.h"
#include "irplugin/IRTextureCache.h"

#include "lib3d/core/EiError.h"

#include <bit>
#include <cmath>
#include <functional>
#include <numbers>

namespace {

using PolygonTest = IRTest;

// Under the rig's identity matrices the eye is on the positive z side, so a normal of +z faces it.
// Draw uses this when a test does not care about facing.
const Vector3D kTowardsEye = {0, 0, 1};

// Vertex records at z = -0.5 in clip space (the rig's matrices are the identity).
std::vector<TVxVertex3D> Vertices(const std::vector<std::pair<float, float>>& xy,
                                  const std::vector<TVxAttributeSet>& sets = {}) {
    std::vector<TVxVertex3D> v;
    for (size_t i = 0; i < xy.size(); ++i) {
        // The list of sets may be shorter than the list of points. Vertices past its end get a
        // null set and so carry no attributes of their own.
        v.push_back({{xy[i].first, xy[i].second, -0.5f}, i < sets.size() ? sets[i] : nullptr});
    }
    return v;
}

// Inside a call of the library, as a submit is: the attribute sets are
// read through the library's extension calls.
TVxStatus Draw(PipelineRig& rig, const std::vector<TVxVertex3D>& v, const Vector3D& normal = kTowardsEye) {
    EiAPIGuard call;
    return IRPolygon_Draw(rig.State(), static_cast<TVxUns32>(v.size()), v.data(), &normal);
}

// Reads the work vertices left by the last Draw. Index k matches the submitted vertex k in the fan
// test, where the whole polygon lies inside the view. The reference points into the rig's own
// array, so use it before drawing again.
const IRWorkVertex& WorkVertex(PipelineRig& rig, TVxUns32 k) {
    return IRArray_Data<IRWorkVertex>(rig.State()->workVertices)[k];
}

// Compares position and inverse w exactly, without a tolerance, because the engine should receive
// the very values of the work vertices. Colours are not compared.
bool SameDevice(const TAxTexturedVertex& a, const TAxTexturedVertex& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.wInverse == b.wInverse;
}

// W is 1 here, so the right plane is at x = 1 and x values of 2, 3 and 4 are all beyond it. The
// log must be wholly empty, with no state calls either.
TEST_F(PolygonTest, ATriangleWhollyRightOfTheViewDrawsNothing) {
    PipelineRig rig;
    EXPECT_EQ(Draw(rig, Vertices({{2, 0}, {3, 0.5f}, {4, -0.5f}})), kVxSuccess);
    EXPECT_TRUE(SpyEngines::calls.empty());
}

// The corners lie at radius 0.5, inside the view, so clipping neither adds nor removes a vertex.
// Six corners give 6 - 2 = 4 triangles: (0, 1, 2), (0, 2, 3), (0, 3, 4) and (0, 4, 5).
TEST_F(PolygonTest, APolygonIsAFanAroundItsFirstVertex) {
    PipelineRig rig;
    std::vector<std::pair<float, float>> hexagon;
    for (int k = 0; k < 6; ++k) {
        const float angle = float(k) * std::numbers::pi_v<float> / 3;
        hexagon.emplace_back(0.5f * std::cos(angle), 0.5f * std::sin(angle));
    }
    EXPECT_EQ(Draw(rig, Vertices(hexagon)), kVxSuccess);
    const std::vector<SpyCall> drawn = SpyTriangles();
    ASSERT_EQ(drawn.size(), 4u);
    for (TVxUns32 i = 0; i < 4; ++i) {
        EXPECT_EQ(drawn[i].slot, kAxSlot_FillShadedTriangle);
        EXPECT_EQ(drawn[i].value, 0u);
        EXPECT_TRUE(SameDevice(drawn[i].vertices[0], WorkVertex(rig, 0).device)) << i;
        EXPECT_TRUE(SameDevice(drawn[i].vertices[1], WorkVertex(rig, i + 1).device)) << i;
        EXPECT_TRUE(SameDevice(drawn[i].vertices[2], WorkVertex(rig, i + 2).device)) << i;
    }
}

// A triangle seen from behind: its normal points away from the eye.
const std::vector<std::pair<float, float>> kTriangle = {{0, 0}, {0.5f, 0}, {0, 0.5f}};
const Vector3D kAway = {0, 0, -1};

TEST_F(PolygonTest, BackFacesAreRemovedOrFlippedUnderPerspective) {
    struct Case {
        TVxBackfacingStyle backfacing;
        TVxOrientationStyle orientation;
        size_t drawn;
        // The flags word passed to the triangle slot: 1 for a flipped back face, 0 otherwise.
        TVxUns32 flags;
    };
    const Case cases[] = {
        {kVxBackfacingStyleBoth, kVxOrientationStyleCounterClockwise, 1, 0},
        {kVxBackfacingStyleCulled, kVxOrientationStyleCounterClockwise, 0, 0},
        {kVxBackfacingStyleFlipped, kVxOrientationStyleCounterClockwise, 1, 1},
        // Clockwise turns the normal first: the triangle faces the eye.
        {kVxBackfacingStyleCulled, kVxOrientationStyleClockwise, 1, 0},
    };
    for (const Case& c : cases) {
        // The call log is shared by all rigs, so without this a case would also count the
        // triangles of the cases before it.
        SpyEngines::ClearCalls();
        PipelineRig rig;
        rig.State()->backfacingStyle = c.backfacing;
        rig.State()->orientationStyle = c.orientation;
        // A light towards the eye lights only a normal turned towards it.
        IRLightRecord light{};
        light.kind = kVxLightTypeDirectional;
        light.color = {1, 1, 1};
        light.vector = {0, 0, 1};
        rig.SetLights({light});
        EXPECT_EQ(Draw(rig, Vertices(kTriangle), kAway), kVxSuccess);
        const std::vector<SpyCall> drawn = SpyTriangles();
        ASSERT_EQ(drawn.size(), c.drawn) << c.backfacing;
        if (c.drawn == 1) {
            EXPECT_EQ(drawn[0].value, c.flags);
            // The submitted normal points away from the light, a dot product of -1, and gives no
            // red. Flipping or clockwise orientation turns it to +z, the product becomes 1 and red
            // is 0.5.
            const bool lit = c.flags == 1 || c.orientation == kVxOrientationStyleClockwise;
            EXPECT_EQ(drawn[0].vertices[0].red, lit ? 0.5f : 0.0f) << c.backfacing << " " << c.orientation;
        }
    }
}

TEST_F(PolygonTest, VerticesOnTheTopAndLeftPlanesLandOnTheRegionsEdges) {
    PipelineRig rig(64, 48);
    // Y = W and X = -W in clip space.
    Draw(rig, Vertices({{0, 1}, {-1, 0}, {0, 0}}));
    const std::vector<SpyCall> drawn = SpyTriangles();
    ASSERT_EQ(drawn.size(), 1u);
    // Compares the bits rather than the value, since -0.0 equals 0.0 as a float but has its sign
    // bit set. The vertex at y = 1 must give exactly +0 in y, and the one at x = -1 exactly +0 in
    // x.
    EXPECT_EQ(std::bit_cast<uint32_t>(drawn[0].vertices[0].y), 0u);
    EXPECT_EQ(std::bit_cast<uint32_t>(drawn[0].vertices[1].x), 0u);
}

TEST_F(PolygonTest, LambertWithoutLightsGivesTheAmbientTerm) {
    PipelineRig rig;
    const ColorRGB diffuse = {0.8f, 0.6f, 0.4f};
    // The state keeps a pointer to the colour, so the local has to outlive the Draw call.
    rig.State()->diffuseColor = &diffuse;
    rig.State()->ambientCoefficient = 0.5f;
    rig.SetLights({}, {0.5f, 0.25f, 1});
    Draw(rig, Vertices(kTriangle));
    const std::vector<SpyCall> drawn = SpyTriangles();
    ASSERT_EQ(drawn.size(), 1u);
    const TAxTexturedVertex& v = drawn[0].vertices[2];
    // Red is 0.8 * (0.5 * 0.5) = 0.2. The brackets follow the order of multiplication, which
    // matters because the floats are compared exactly.
    EXPECT_EQ(v.red, 0.8f * (0.5f * 0.5f));
    EXPECT_EQ(v.green, 0.6f * (0.25f * 0.5f));
    EXPECT_EQ(v.blue, 0.4f * (1.0f * 0.5f));
    EXPECT_EQ(v.alpha, 0.0f); // the engine does not blend
}

IRTextureEntry ClampedTexture() {
    // Fields not set here stay zero. The bounds of 1 make the texture cover the square from 0 to 1
    // in u and v.
    IRTextureEntry entry{};
    entry.uBoundary = entry.vBoundary = kVxShaderUVBoundaryClamp;
    entry.uMax = entry.vMax = 1;
    return entry;
}

// Reduces the logged triangles to their slot numbers in drawing order, so a case can tell textured
// from shaded ones with a single comparison.
std::vector<int32_t> TriangleSlots() {
    std::vector<int32_t> slots;
    for (const SpyCall& call : SpyTriangles()) {
        slots.push_back(call.slot);
    }
    return slots;
}

// Each case draws the same four-cornered polygon, hence two triangles, and changes one condition.
// When a condition fails the polygon is still drawn, but through the shaded slot.
TEST_F(PolygonTest, TexturingNeedsABoundTextureCoordinatesOnEveryVertexAndNoHighlight) {
    struct Case {
        const char* name;
        std::vector<std::pair<float, float>> uv; // (-1, -1): none
        TVxUns32 highlightState;
        std::vector<int32_t> slots;
    };
    const Case cases[] = {
        {"inside the square",
         {{0, 0}, {1, 0}, {0, 1}, {0.5f, 0.5f}},
         0,
         {kAxSlot_FillTexturedTriangle, kAxSlot_FillTexturedTriangle}},
        {"the second vertex lacks uv",
         {{0, 0}, {-1, -1}, {0, 1}, {0.5f, 0.5f}},
         0,
         {kAxSlot_FillShadedTriangle, kAxSlot_FillShadedTriangle}},
        {"highlighted",
         {{0, 0}, {1, 0}, {0, 1}, {0.5f, 0.5f}},
         1,
         {kAxSlot_FillShadedTriangle, kAxSlot_FillShadedTriangle}},
        {"wholly beyond u = 1",
         {{1.5f, 0}, {2, 0}, {1.25f, 1}, {3, 0.5f}},
         0,
         {kAxSlot_FillShadedTriangle, kAxSlot_FillShadedTriangle}},
    };
    for (const Case& c : cases) {
        SpyEngines::ClearCalls();
        PipelineRig rig;
        IRTextureEntry entry = ClampedTexture();
        // Both the entry and the attribute sets are locals of this loop pass that the draw reaches
        // by pointer, so they must stay alive until it returns.
        rig.State()->currentTexture = &entry;
        rig.State()->highlightState = c.highlightState;
        TestSets sets;
        std::vector<TVxAttributeSet> vertexSets;
        for (const auto& [u, v] : c.uv) {
            // Looks at u alone: a negative u gives the vertex a null set, which is how a case
            // leaves out the coordinates.
            vertexSets.push_back(u < 0 ? nullptr : sets.UV(u, v));
        }
        Draw(rig, Vertices({{0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}}, vertexSets));
        // One vertex without coordinates turns off texturing for the whole polygon. In the second
        // case vertex 1 lacks them, yet the triangle (0, 2, 3), which does not use it, is shaded
        // too.
        EXPECT_EQ(TriangleSlots(), c.slots) << c.name;
    }
}

TEST_F(PolygonTest, EdgesDrawEveryEdgeAndPointsOnlyTheInsideVertices) {
    PipelineRig rig;
    rig.State()->fillStyle = kVxFillStyleEdges;
    // The third vertex has x = 2, beyond the right plane at x = 1; the other three are inside.
    const auto quad = Vertices({{0, 0}, {0.5f, 0}, {2, 0.5f}, {0, 0.5f}});
    Draw(rig, quad);
    const std::vector<SpyCall> lines = SpyEngines::Calls(kAxSlot_PlotLine);
    // Edges are clipped one by one. Cutting the quad as a polygon would give five sides, the extra
    // one running along the right plane.
    ASSERT_EQ(lines.size(), 4u);
    // The two edges to the vertex beyond the right plane end on it.
    EXPECT_EQ(lines[1].vertices[1].x, rig.State()->currentRegionContext->scaleX * 2);
    // The plane x = 1 lands at (1 + 1) * scaleX. This edge starts at the outside vertex, yet its
    // clipped end is expected as the second vertex of the call, as for the edge before it.
    EXPECT_EQ(lines[2].vertices[1].x, rig.State()->currentRegionContext->scaleX * 2);
    SpyEngines::ClearCalls();
    rig.State()->fillStyle = kVxFillStylePoints;
    Draw(rig, quad);
    // A point has nothing to clip, so the vertex at x = 2 is simply left out and three of the four
    // remain.
    EXPECT_EQ(SpyEngines::Calls(kAxSlot_PlotPoint).size(), 3u);
    EXPECT_TRUE(SpyTriangles().empty());
}

// The triangles of one frame's submits.
std::vector<SpyCall> SubmitFrame(const std::function<void(Object*)>& submit) {
    // Goes through a whole frame and the public submit calls, unlike Draw, which hands vertices
    // straight to the polygon code.
    TestSubmitFrame(submit);
    return SpyTriangles();
}

TEST_F(PolygonTest, TheSubmitMethodsDrawTrianglesAndPolygons) {
    // The camera at (0, 0, 10) sees x and y up to about 10 at the origin.
    const TVxTriangleData right = {{{{20, 0, 0}, nullptr}, {{30, 1, 0}, nullptr}, {{25, -1, 0}, nullptr}},
                                   nullptr};
    // With x from 20 to 30 the triangle is far outside the visible 10, so the submit succeeds and
    // still draws nothing.
    EXPECT_TRUE(
        SubmitFrame([&](Object* view) { EXPECT_EQ(VxTriangle_Submit(&right, view), kVxSuccess); }).empty());
    TVxVertex3D square[] = {
        {{-1, -1, 0}, nullptr}, {{1, -1, 0}, nullptr}, {{1, 1, 0}, nullptr}, {{-1, 1, 0}, nullptr}};
    const TVxPolygonData polygon = {4, square, nullptr};
    const std::vector<SpyCall> drawn =
        SubmitFrame([&](Object* view) { EXPECT_EQ(VxPolygon_Submit(&polygon, view), kVxSuccess); });
    ASSERT_EQ(drawn.size(), 2u);
    // The square faces the eye: its corners straddle the region's centre.
    EXPECT_LT(drawn[0].vertices[0].x, 32.0f);
    // The first fan triangle is (0, 1, 2), so its second vertex is the corner at x = 1 and falls
    // to the right of the centre.
    EXPECT_GT(drawn[0].vertices[1].x, 32.0f);
    EXPECT_EQ(drawn[0].value, 0u);
}

} // namespace
