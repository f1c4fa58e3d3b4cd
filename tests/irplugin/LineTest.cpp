// Lines, polylines and points against the spy engine, and the lighting of
// single vertices they use. The rig's matrices are the identity, so vertex
// positions are clip coordinates with W = 1 and the camera sits at the
// origin.
#include "tests/irplugin/IRTestSupport.h"
#include "tests/irplugin/PipelineRig.h"

#include "irplugin/IRLightVertex.h"
#include "irplugin/IRLine.h"

#include "lib3d/core/EiError.h"

#include <cmath>
#include <functional>

namespace {

using LineTest = IRTest;

// The three test colours each have one channel at 1 and the others at 0, so a single channel in a
// plotted vertex tells which source its colour came from.
const ColorRGB kRed = {1, 0, 0};
const ColorRGB kBlue = {0, 0, 1};
const ColorRGB kGreen = {0, 1, 0};

std::vector<TVxVertex3D> Vertices(const std::vector<Point3D>& points,
                                  const std::vector<TVxAttributeSet>& sets = {}) {
    std::vector<TVxVertex3D> v;
    for (size_t i = 0; i < points.size(); ++i) {
        // The list of sets may be shorter than the points; vertices past its end get no attribute
        // set and take the colour of their segment or the one in effect.
        v.push_back({points[i], i < sets.size() ? sets[i] : nullptr});
    }
    return v;
}

// Arguments are the state, the number of vertices, the vertices, and one attribute set for each
// segment, or null when no segment has its own.
typedef void (*Emitter)(IRRendererState*, TVxUns32, const TVxVertex3D*, const TVxAttributeSet*);

// Runs an emitter as the submit does: work vertices reserved, world
// positions set for the lit variants, inside a call of the library.
void Emit(PipelineRig& rig, Emitter emit, const std::vector<TVxVertex3D>& v,
          const std::vector<TVxAttributeSet>& segments = {}) {
    EiAPIGuard call;
    IRRendererState* s = rig.State();
    // The room has to be there before the world positions are written into it. A failed assertion
    // leaves just this helper, so the calling test would go on and find no lines.
    ASSERT_TRUE(IRArray_Reserve(&s->workVertices, static_cast<TVxUns32>(v.size())));
    IRWorkVertex_ToWorld(static_cast<TVxUns32>(v.size()), v.data(), &s->localToWorld,
                         IRArray_Data<IRWorkVertex>(s->workVertices));
    // An empty vector is passed as null, since the emitter takes null to mean no segment sets.
    // Otherwise the array needs one entry fewer than there are vertices.
    emit(s, static_cast<TVxUns32>(v.size()), v.data(), segments.empty() ? nullptr : segments.data());
}

// The spy's record is shared and grows until ClearCalls, so a test that emits more than once
// clears it in between.
std::vector<SpyCall> Lines() {
    return SpyEngines::Calls(kAxSlot_PlotLine);
}

TEST_F(LineTest, ALineInsideIsOnePlotOfItsProjectedEnds) {
    PipelineRig rig(64, 48);
    Emit(rig, IRLine_EmitUnlitFlat, Vertices({{-0.5f, 0, -0.5f}, {0.5f, 0.5f, -0.25f}}));
    const std::vector<SpyCall> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    const IRWorkVertex* work = IRArray_Data<IRWorkVertex>(rig.State()->workVertices);
    const float sx = rig.State()->currentRegionContext->scaleX;
    const float sy = rig.State()->currentRegionContext->scaleY;
    // The projection is (x / w + 1) * scaleX and (y / w - 1) * scaleY. With w = 1, x = -0.5 gives
    // 0.5 * sx and y = 0 gives -1 * sy.
    EXPECT_EQ(lines[0].vertices[0].x, 0.5f * sx);
    EXPECT_EQ(lines[0].vertices[0].y, -1.0f * sy);
    EXPECT_EQ(lines[0].vertices[1].x, 1.5f * sx);
    // Depth is the negated z: -0.25 becomes 0.25, growing from 0 at the hither plane to 1 at yon.
    EXPECT_EQ(lines[0].vertices[1].z, 0.25f);
    // The emitter leaves the device position in the work vertex, and the plot uses that same
    // value.
    EXPECT_EQ(lines[0].vertices[1].x, work[1].device.x);
}

TEST_F(LineTest, ALineLeavingOnTheRightEndsOnTheRegionsEdgeWithItsColourInterpolated) {
    PipelineRig rig(64, 48);
    rig.State()->interpolationStyle = kVxInterpolationStyleVertex;
    TestSets sets;
    Emit(rig, IRLine_EmitUnlitInterpolated,
         Vertices({{0, 0, -0.5f}, {2, 0, -0.5f}}, {sets.Diffuse(kBlue), sets.Diffuse(kRed)}));
    const std::vector<SpyCall> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    const float sx = rig.State()->currentRegionContext->scaleX;
    const TAxTexturedVertex& a = lines[0].vertices[0];
    const TAxTexturedVertex& n = lines[0].vertices[1];
    // The cut end has x = w = 1, which projects to (1 + 1) * sx, the right edge. The untouched end
    // keeps its pure blue.
    EXPECT_EQ(n.x, 2 * sx);
    EXPECT_EQ(a.blue, 1.0f);
    // X = W at t = 0.5.
    EXPECT_EQ(n.red, 0.5f);
    EXPECT_EQ(n.blue, 0.5f);
}

TEST_F(LineTest, PlanesDropOrKeepALine) {
    struct Case {
        const char* name;
        Point3D a, b;
        size_t lines;
    };
    // A point exactly on a plane counts as inside, so the line at x = -1 is kept. An end in front
    // of the hither plane is cut off, not a reason to drop the line. A NaN coordinate drops it
    // whole, so no NaN reaches the engine.
    const Case cases[] = {
        {"both ends beyond the top", {0, 2, -0.5f}, {0.5f, 3, -0.5f}, 0},
        {"lying on the left plane", {-1, -0.5f, -0.5f}, {-1, 0.5f, -0.5f}, 1},
        {"one end before the hither plane", {0, 0, -0.5f}, {0, 0, 0.5f}, 1},
        {"not finite", {0, 0, -0.5f}, {NAN, 0, -0.5f}, 0},
    };
    for (const Case& c : cases) {
        // The record outlives the rig of the previous case, so it is emptied before each new one.
        SpyEngines::ClearCalls();
        PipelineRig rig;
        Emit(rig, IRLine_EmitUnlitFlat, Vertices({c.a, c.b}));
        EXPECT_EQ(Lines().size(), c.lines) << c.name;
    }
}

TEST_F(LineTest, YonIsCutBeforeLeft) {
    PipelineRig rig(64, 48);
    // From inside to beyond both the left and the yon plane.
    Emit(rig, IRLine_EmitUnlitFlat, Vertices({{0, 0, -0.5f}, {-3, 0, -3}}));
    const std::vector<SpyCall> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    // The cut at Z = -W: t = 0.5 / 2.5 from the inside end; the cut lies
    // inside the left plane, so it is the line's end.
    const float t = static_cast<float>(0.5 / 2.5);
    // This gives x = -0.6. It is written as a blend of both ends, and w is blended and divided out
    // although it is 1, because the exact comparison below leaves no room for a different
    // rounding.
    const float x = -3 * t + 0 * (1 - t);
    const float w = 1 * t + 1 * (1 - t);
    const float sx = rig.State()->currentRegionContext->scaleX;
    EXPECT_EQ(lines[0].vertices[1].x, (x * (1 / w) + 1) * sx);
    // Depth at the yon cut is exactly 1, the far limit.
    EXPECT_EQ(lines[0].vertices[1].z, 1.0f);
}

TEST_F(LineTest, APolylineOfPointsPlotsItsInnerVerticesTwiceAndSkipsThoseOutside) {
    PipelineRig rig;
    rig.State()->fillStyle = kVxFillStylePoints;
    Emit(rig, IRLine_EmitUnlitFlat,
         Vertices({{-0.5f, 0, -0.5f}, {0, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.75f, 0, -0.5f}}));
    // Each segment plots both its ends: three segments give six points, so the two inner vertices
    // appear twice.
    EXPECT_EQ(SpyEngines::Calls(kAxSlot_PlotPoint).size(), 6u);
    EXPECT_TRUE(Lines().empty());
    SpyEngines::ClearCalls();
    Emit(rig, IRLine_EmitUnlitFlat,
         Vertices({{-0.5f, 0, -0.5f}, {0, 0, -0.5f}, {5, 0, -0.5f}, {0.75f, 0, -0.5f}}));
    // With the third vertex outside at x = 5, the first segment plots two points and the other two
    // plot one each. A cut end gives no point where the line crosses the edge.
    EXPECT_EQ(SpyEngines::Calls(kAxSlot_PlotPoint).size(), 4u);
}

TEST_F(LineTest, SegmentAndVertexColoursTakeTheirTurn) {
    TestSets sets;
    // The first segment has no set and falls back to the colour in effect; the second brings its
    // own red.
    const std::vector<TVxAttributeSet> segments = {nullptr, sets.Diffuse(kRed)};
    // The state holds a pointer to this colour, so it is declared outside the blocks and outlives
    // both rigs.
    const ColorRGB inEffect = {0.5f, 0.5f, 0.5f};
    const std::vector<Point3D> points = {{-0.5f, 0, -0.5f}, {0, 0, -0.5f}, {0.5f, 0, -0.5f}};
    // Flat: the segment's colour; the vertex's is not read.
    {
        PipelineRig rig;
        rig.State()->diffuseColor = &inEffect;
        Emit(rig, IRLine_EmitUnlitFlat, Vertices(points, {nullptr, nullptr, sets.Diffuse(kGreen)}), segments);
        const std::vector<SpyCall> lines = Lines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].vertices[1].red, 0.5f);
        EXPECT_EQ(lines[1].vertices[0].red, 1.0f);
        EXPECT_EQ(lines[1].vertices[1].red, 1.0f);
        // Red with no green shows that the green set on the last vertex was ignored by the flat
        // emitter.
        EXPECT_EQ(lines[1].vertices[1].green, 0.0f);
    }
    // Interpolated: the vertex's own colour at its end.
    SpyEngines::ClearCalls();
    {
        PipelineRig rig;
        rig.State()->diffuseColor = &inEffect;
        rig.State()->interpolationStyle = kVxInterpolationStyleVertex;
        Emit(rig, IRLine_EmitUnlitInterpolated, Vertices(points, {nullptr, nullptr, sets.Diffuse(kGreen)}),
             segments);
        const std::vector<SpyCall> lines = Lines();
        ASSERT_EQ(lines.size(), 2u);
        // The middle vertex has no colour of its own, so this end takes the segment's red. The
        // last vertex has one, and it wins over the segment's at that end.
        EXPECT_EQ(lines[1].vertices[0].red, 1.0f);
        EXPECT_EQ(lines[1].vertices[1].red, 0.0f);
        EXPECT_EQ(lines[1].vertices[1].green, 1.0f);
    }
}

TEST_F(LineTest, AHighlightedSegmentTakesTheHighlightColour) {
    TestSets sets;
    PipelineRig rig;
    const TVxUns32 on = 1;
    const ColorRGB inEffect = {0.5f, 0.5f, 0.5f};
    rig.State()->diffuseColor = &inEffect;
    rig.State()->highlightSet = sets.Diffuse(kBlue);
    rig.State()->interpolationStyle = kVxInterpolationStyleVertex;
    rig.State()->illumination = kIRIlluminationLambert;
    // White ambient light and no other lights, so the lit result is the diffuse colour itself and
    // shows directly which one was used.
    rig.SetLights({}, {1, 1, 1});
    // Lit and interpolated: the highlight set's own colour, over the vertex's.
    Emit(rig, IRLine_EmitLitInterpolated, Vertices({{-0.5f, 0, -0.5f}, {0, 0, -0.5f}}, {sets.Diffuse(kRed)}),
         {sets.With(kVxAttributeTypeHighlightState, &on)});
    const std::vector<SpyCall> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].vertices[0].blue, 1.0f);
    EXPECT_EQ(lines[0].vertices[0].red, 0.0f);
    // The set was put into the state by hand, so it is taken out by hand before the rig's
    // destructor runs.
    rig.State()->highlightSet = nullptr;
}

TEST_F(LineTest, ALitSegmentAlongTheEyeGetsOnlyTheAmbientTerm) {
    PipelineRig rig;
    IRLightRecord light{};
    light.kind = kVxLightTypeDirectional;
    light.color = {1, 1, 1};
    // The light comes from the eye's side. A normal of (0, 0, 1) would add a full diffuse term, so
    // a wrongly chosen normal would show up as a brighter colour.
    light.vector = {0, 0, 1};
    rig.SetLights({light}, {0.5f, 0.5f, 0.5f});
    const ColorRGB diffuse = {0.8f, 0.6f, 0.4f};
    rig.State()->diffuseColor = &diffuse;
    rig.State()->ambientCoefficient = 0.5f;
    // From the eye's line of sight straight away from it.
    Emit(rig, IRLine_EmitLitFlat, Vertices({{0, 0, -0.25f}, {0, 0, -0.75f}}));
    const std::vector<SpyCall> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    // Ambient light 0.5 times coefficient 0.5 is 0.25, then times the diffuse colour. Both ends
    // get the same term.
    EXPECT_EQ(lines[0].vertices[0].red, 0.25f * 0.8f);
    EXPECT_EQ(lines[0].vertices[1].green, 0.25f * 0.6f);
}

// The calls of one slot in one frame's submits; the camera at (0, 0, 10)
// looks at the origin.
std::vector<SpyCall> SubmitFrame(const std::function<void(Object*)>& submit, int32_t slot) {
    TestSubmitFrame(submit);
    return SpyEngines::Calls(slot);
}

// Goes through the library's submit calls and a real view, where the tests above call the emitters
// directly; it checks the count and the side of the image, not exact pixels.
TEST_F(LineTest, TheSubmitMethodsDrawLinesAndPolylines) {
    const TVxLineData line = {{{{-1, 0, 0}, nullptr}, {{1, 0, 0}, nullptr}}, nullptr};
    const std::vector<SpyCall> one = SubmitFrame(
        [&](Object* view) { EXPECT_EQ(VxLine_Submit(&line, view), kVxSuccess); }, kAxSlot_PlotLine);
    ASSERT_EQ(one.size(), 1u);
    // The ends at x = -1 and x = 1 have to land on opposite sides of column 32.
    EXPECT_LT(one[0].vertices[0].x, 32.0f);
    EXPECT_GT(one[0].vertices[1].x, 32.0f);
    TVxVertex3D three[] = {{{-1, 0, 0}, nullptr}, {{0, 1, 0}, nullptr}, {{1, 0, 0}, nullptr}};
    const TVxPolyLineData polyLine = {3, three, nullptr, nullptr};
    EXPECT_EQ(SubmitFrame([&](Object* view) { EXPECT_EQ(VxPolyLine_Submit(&polyLine, view), kVxSuccess); },
                          kAxSlot_PlotLine)
                  .size(),
              2u);
}

// The point submit on the rig, inside a call of the library; the view is
// not read while the idle countdown runs.
TVxStatus SubmitPoint(PipelineRig& rig, const Point3D& at) {
    EiAPIGuard call;
    rig.State()->idleCountdown = 1000;
    const TVxPointData point = {at, nullptr};
    return IRGeometry_SubmitPoint(nullptr, rig.State(), nullptr, &point);
}

TEST_F(LineTest, APointFacesTheEyeAndOneBeyondTheHitherPlaneIsNotDrawn) {
    PipelineRig rig;
    IRLightRecord light{};
    light.kind = kVxLightTypeDirectional;
    light.color = {1, 1, 1};
    light.vector = {0.6f, 0, 0.8f};
    // No ambient colour is given, so the diffuse term stands alone in the result.
    rig.SetLights({light});
    rig.State()->illumination = kIRIlluminationLambert;
    ASSERT_EQ(SubmitPoint(rig, {0, 0, -0.5f}), kVxSuccess);
    std::vector<SpyCall> points = SpyEngines::Calls(kAxSlot_PlotPoint);
    ASSERT_EQ(points.size(), 1u);
    // The normal is the way to the eye, (0, 0, 1): N . L = 0.8 (no ambient
    // light), times the diffuse colour in effect.
    EXPECT_FLOAT_EQ(points[0].vertices[0].red, 0.8f * rig.State()->diffuseColor->r);
    SpyEngines::ClearCalls();
    // Just past the hither plane at z = 0. Being out of view is no error: the submit succeeds and
    // plots nothing.
    EXPECT_EQ(SubmitPoint(rig, {0, 0, 0.001f}), kVxSuccess);
    EXPECT_TRUE(SpyEngines::Calls(kAxSlot_PlotPoint).empty());
}

TEST_F(LineTest, APolylineOfOneVertexDrawsNothing) {
    PipelineRig rig;
    EiAPIGuard call;
    rig.State()->idleCountdown = 1000;
    TVxVertex3D one[] = {{{0, 0, -0.5f}, nullptr}};
    // One vertex makes no segment. The submit has to accept this and succeed, without plotting a
    // lone point in place of a line.
    const TVxPolyLineData polyLine = {1, one, nullptr, nullptr};
    EXPECT_EQ(IRGeometry_SubmitPolyLine(nullptr, rig.State(), nullptr, &polyLine), kVxSuccess);
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(SpyEngines::Calls(kAxSlot_PlotPoint).empty());
}

// ---------------------------------------------------------------------------
// Lighting of single vertices: a vertex at (0, 0, -1) facing the eye.

struct Single {
    Point3D position = {0, 0, -1};
    Vector3D normal = {0, 0, 1};
    ColorRGB diffuse = {0.8f, 0.6f, 0.4f};
    ColorRGB specular = {1, 1, 1};
    ColorRGB transparency = {0.5f, 0.5f, 0.5f};
    // The result points at this object's members, so the Single has to outlive it, and a member
    // changed before the call is seen by the routine. The arguments are the ambient coefficient
    // and the specular exponent.
    IRLightVertexInput Input(float ka, float n) const {
        return {&position, &normal, {0, 0, 1}, ka, n, &diffuse, &specular, &transparency};
    }
};

TAxTexturedVertex Light(PipelineRig& rig, IRLightVertexRoutine routine, const IRLightVertexInput& in) {
    TAxTexturedVertex out{};
    // A value no routine would produce by chance; finding it again after the call proves that the
    // field was left alone.
    out.diffuseRed = 0.125f; // not written
    routine(rig.State(), &in, &out);
    EXPECT_EQ(out.diffuseRed, 0.125f);
    return out;
}

TEST_F(LineTest, WithoutLightsTheLitRoutinesGiveTheAmbientTimesTheCoefficientTimesTheDiffuse) {
    for (IRLightVertexRoutine routine : {IRLightVertex_Lambert, IRLightVertex_Phong}) {
        PipelineRig rig;
        rig.SetLights({}, {0.5f, 0.25f, 1});
        const Single v;
        const TAxTexturedVertex out = Light(rig, routine, v.Input(0.5f, 4));
        // The ambient light is multiplied by the coefficient first and by the diffuse colour last.
        // The grouping matters, as the floats are compared exactly: 0.8 * 0.25 for red.
        EXPECT_EQ(out.red, 0.8f * (0.5f * 0.5f));
        EXPECT_EQ(out.green, 0.6f * (0.25f * 0.5f));
        EXPECT_EQ(out.blue, 0.4f * (1.0f * 0.5f));
        // The transparency of 0.5 does not reach alpha on this rig, just as with the non-blending
        // engine in AlphaFollowsTheEnginesBlending.
        EXPECT_EQ(out.alpha, 0.0f);
    }
}

TEST_F(LineTest, ASpecularControlOfZeroGivesNoHighlight) {
    PipelineRig rig;
    IRLightRecord light{};
    light.kind = kVxLightTypeDirectional;
    light.color = {1, 1, 1};
    light.vector = {0, 0, 1}; // straight along the reflection
    rig.SetLights({light});
    const Single v;
    // Zero needs a case of its own: anything to the power 0 is 1, which would add the full
    // specular colour everywhere. Here red stays at the diffuse 0.8.
    const TAxTexturedVertex none = Light(rig, IRLightVertex_Phong, v.Input(0, 0));
    EXPECT_EQ(none.red, 0.8f);
    const TAxTexturedVertex some = Light(rig, IRLightVertex_Phong, v.Input(0, 4));
    EXPECT_EQ(some.red, 1.0f); // 0.8 + 1, limited
    // Blue is 0.4 + 1 = 1.4 before the limit, so each channel is held to 1 separately.
    EXPECT_EQ(some.blue, 1.0f);
}

TEST_F(LineTest, AlphaFollowsTheEnginesBlending) {
    const Single v;
    for (const uint32_t features : {0x1E003u, 0x10u}) {
        PipelineRig rig(8, 8, features);
        rig.SetLights({}, {1, 1, 1});
        // Of the two feature sets, the second stands for an engine that blends.
        const bool blends = features == 0x10u;
        for (IRLightVertexRoutine routine : {IRLightVertex_Lambert, IRLightVertex_Phong}) {
            const TAxTexturedVertex out = Light(rig, routine, v.Input(1, 4));
            EXPECT_EQ(out.alpha, blends ? 0.5f : 0.0f) << features;
            // When the engine blends, the lit routines multiply the colour by the transparency as
            // well as writing it to alpha: 0.8 * 0.5. Without blending the colour stays whole and
            // alpha is 0.
            EXPECT_EQ(out.red, blends ? 0.8f * 0.5f : 0.8f) << features;
        }
        // The unlit routine does not look at the blending: it writes the transparency to alpha and
        // leaves the colour unscaled with both engines.
        const TAxTexturedVertex unlit = Light(rig, IRLightVertex_Unlit, v.Input(1, 4));
        EXPECT_EQ(unlit.alpha, 0.5f);
        EXPECT_EQ(unlit.red, 0.8f);
    }
}

TEST_F(LineTest, ASumAboveOneIsWrittenAsOneByTheLitRoutinesOnly) {
    PipelineRig rig;
    rig.SetLights({}, {1.5f, 1.5f, 1.5f});
    Single v;
    v.diffuse = {1, 1, 1.5f};
    for (IRLightVertexRoutine routine : {IRLightVertex_Lambert, IRLightVertex_Phong}) {
        // Red is 1.5 * 1 and blue 1.5 * 1.5 = 2.25 before the limit. The unlit routine below
        // passes its 1.5 on unchanged, so its callers have to cope with values above 1.
        const TAxTexturedVertex out = Light(rig, routine, v.Input(1, 0));
        EXPECT_EQ(out.red, 1.0f);
        EXPECT_EQ(out.blue, 1.0f);
    }
    EXPECT_EQ(Light(rig, IRLightVertex_Unlit, v.Input(1, 0)).blue, 1.5f);
}

TEST_F(LineTest, TheIlluminationChoosesTheRoutine) {
    EXPECT_EQ(IRLightVertex_For(kIRIlluminationLambert), IRLightVertex_Lambert);
    EXPECT_EQ(IRLightVertex_For(kIRIlluminationNone), IRLightVertex_Unlit);
    EXPECT_EQ(IRLightVertex_For(kIRIlluminationPhong), IRLightVertex_Phong);
    // A value outside the known ones falls through to the Phong routine instead of giving a null
    // pointer.
    EXPECT_EQ(IRLightVertex_For(7), IRLightVertex_Phong);
}

} // namespace
