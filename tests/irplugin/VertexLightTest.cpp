// Per-vertex lighting of mesh points: one point at the origin with its
// normal towards the eye at (0, 0, 1), lit under each illumination, material
// source, light list and engine blending, against the values the lighting
// model gives in single precision.
#include "tests/irplugin/IRTestSupport.h"
#include "tests/irplugin/PipelineRig.h"

#include "irplugin/IRVertexLight.h"

#include <cmath>
#include <functional>

namespace {

// Cases store the addresses of these colours in the renderer state, so they must outlive each
// lighting call. Namespace scope guarantees that, where a temporary would leave the state with a
// dangling pointer.
const ColorRGB kDiffuse = {0.8f, 0.6f, 0.4f};
const ColorRGB kSpecular = {0.5f, 0.25f, 0.125f};
const ColorRGB kOpaque = {1, 1, 1};
const ColorRGB kHalf = {0.5f, 0.5f, 0.5f};
constexpr float kAmbientCoefficient = 0.25f;

// The vector runs from the point towards the light: (0, 0, 1) meets the normal head-on with a
// diffuse cosine of 1, and (0, 0, -1) is a light behind the surface.
IRLightRecord Directional(Vector3D toLight) {
    IRLightRecord light{};
    light.kind = kVxLightTypeDirectional;
    light.color = {1, 1, 1};
    light.vector = toLight;
    return light;
}

IRLightRecord Point(Point3D at, TVxAttenuationType attenuation) {
    IRLightRecord light{};
    light.kind = kVxLightTypePoint;
    light.color = {1, 1, 1};
    // For a point light the same field holds a position, not a direction, so its length matters:
    // (0, 0, 2) puts the light at distance 2 from the origin.
    light.vector = {at.x, at.y, at.z};
    light.attenuation = attenuation;
    return light;
}

// A spot at (0, 0, 2) whose axis makes cos 0.8 with the way to the point.
IRLightRecord Spot(float cosHot, float cosOuter, TVxFallOffType fallOff = kVxFallOffTypeLinear) {
    IRLightRecord light{};
    light.kind = kVxLightTypeSpot;
    light.color = {1, 1, 1};
    light.vector = {0, 0, 2};
    // Unit length, and pointing away from the light. The way from (0, 0, 2) to the origin is (0,
    // 0, -1), and its dot product with this axis is 0.8.
    light.spotDirection = {0.6f, 0, -0.8f};
    light.cosHot = cosHot;
    light.cosOuter = cosOuter;
    // Scale and offset map the cosine linearly to 0 at cosOuter and 1 at cosHot. With 0.9 and 0.5
    // they are 2.5 and -1.25, so a cosine of 0.8 gives 0.75. The two cosines must differ, or this
    // divides by zero.
    light.spotScale = 1.0f / (cosHot - cosOuter);
    light.spotOffset = -cosOuter * light.spotScale;
    light.fallOff = fallOff;
    return light;
}

// The fall-off factor c (c k1 + k2) at c = 0.8.
float FallOff(const IRLightRecord& spot) {
    // The results are compared for exact equality, so regrouping these operations can change the
    // last bit and fail a case. With the hot edge at about 0.8 and the outer at 0.5 the bracket is
    // about 1 and the factor about 0.8, a visible step down from the full light at the hot edge.
    return 0.8f * (0.8f * spot.spotScale + spot.spotOffset);
}

ColorRGB Times(ColorRGB a, ColorRGB b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b};
}
ColorRGB Scale(ColorRGB a, float s) {
    return {a.r * s, a.g * s, a.b * s};
}
ColorRGB Plus(ColorRGB a, ColorRGB b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
// The weights add up to about 1, so a grey keeps its level: 0.5 in all channels gives about 0.5.
// Expected values call this function instead of using literals because its rounding must match
// too.
float AlphaOf(ColorRGB t) {
    return 0.33f * t.r + 0.33f * t.g + 0.34f * t.b;
}

// The illumination Id = Ka x A + d for a white light, per channel.
ColorRGB Lit(ColorRGB ambient, float d) {
    // An ambient of 0.5 gives 0.125, so one light met head-on makes 1.125. This holds only when
    // the light list is not empty: without lights the ambient counts in full, and red is 0.8 x 0.5
    // = 0.4 instead of 0.8 x 0.125 = 0.1.
    return Plus(Scale(ambient, kAmbientCoefficient), {d, d, d});
}

struct LightCase {
    const char* name;
    TVxUns32 illumination;
    bool perPointDiffuse; // the mesh carries DiffuseColor (0.1, 0.2, 0.3)
    std::vector<IRLightRecord> lights;
    ColorRGB ambient;
    TVxUns32 features; // the engine's optional-feature word
    // Runs after the common state is set, so it can override any of it; null leaves the defaults.
    std::function<void(IRRendererState*)> extra;
    ColorRGB colour;
    // -1 means that lighting must leave the record's alpha alone; any other value must be written
    // exactly.
    float alpha;
};

const ColorRGB kPerPoint = {0.1f, 0.2f, 0.3f};

// Lights that count are met head-on, with the eye on the normal, so the highlight cosine is 1 and
// no case needs to set an exponent. The spot cases fix both edges as inclusive: a cosine equal to
// the edge is inside, and moving the edge up by one float with nextafter puts the point outside.
// Colours are not clamped: Phong with one directional light expects red 0.8 x 1.125 + 0.5 = 1.4.
// Blending scales only the first term, giving about 0.95.
const LightCase kCases[] = {
    {"no lights: D x A, ambient coefficient unused",
     kIRIlluminationLambert,
     false,
     {},
     kHalf,
     0,
     nullptr,
     Times(kDiffuse, kHalf),
     AlphaOf(kOpaque)},
    {"no lights under Phong",
     kIRIlluminationPhong,
     false,
     {},
     {0, 0, 0},
     0,
     nullptr,
     {0, 0, 0},
     AlphaOf(kOpaque)},
    {"unlit gives the diffuse colour",
     kIRIlluminationNone,
     false,
     {Directional({0, 0, 1})},
     kHalf,
     0,
     nullptr,
     kDiffuse,
     -1},
    {"a light square to the normal adds nothing",
     kIRIlluminationLambert,
     false,
     {Directional({1, 0, 0})},
     kHalf,
     0,
     nullptr,
     Times(kDiffuse, Lit(kHalf, 0)),
     -1},
    {"a light behind adds nothing",
     kIRIlluminationLambert,
     false,
     {Directional({0, 0, -1}), Directional({0, 0, -1})},
     kHalf,
     0,
     nullptr,
     Times(kDiffuse, Lit(kHalf, 0)),
     -1},
    {"the single directional light",
     kIRIlluminationLambert,
     false,
     {Directional({0, 0, 1})},
     kHalf,
     0,
     [](IRRendererState* s) { s->singleDirectional = kVxTrue; },
     Times(kDiffuse, Lit(kHalf, 1)),
     -1},
    {"the hard outer edge lights",
     kIRIlluminationLambert,
     false,
     {Spot(0.9f, 0.8f, kVxFallOffTypeNone)},
     {0, 0, 0},
     0,
     nullptr,
     kDiffuse,
     -1},
    {"just outside the outer edge nothing",
     kIRIlluminationLambert,
     false,
     {Spot(0.9f, std::nextafter(0.8f, 1.0f), kVxFallOffTypeNone)},
     {0, 0, 0},
     0,
     nullptr,
     {0, 0, 0},
     -1},
    {"at the hot edge no fall-off",
     kIRIlluminationLambert,
     false,
     {Spot(0.8f, 0.5f)},
     {0, 0, 0},
     0,
     nullptr,
     kDiffuse,
     -1},
    {"just outside the hot edge about cos hot",
     kIRIlluminationLambert,
     false,
     {Spot(std::nextafter(0.8f, 1.0f), 0.5f)},
     {0, 0, 0},
     0,
     nullptr,
     Scale(kDiffuse, FallOff(Spot(std::nextafter(0.8f, 1.0f), 0.5f))),
     -1},
    {"attenuation 2 at distance 2 gives a quarter",
     kIRIlluminationPhong,
     false,
     {Point({0, 0, 2}, kVxAttenuationTypeInverseDistanceSquared)},
     {0, 0, 0},
     0,
     nullptr,
     Plus(Scale(kDiffuse, 0.25f), Scale(kSpecular, 0.25f)),
     -1},
    {"a highlight cosine of 1 gives the power 1",
     kIRIlluminationPhong,
     false,
     {Directional({0, 0, 1})},
     kHalf,
     0,
     nullptr,
     Plus(Times(kDiffuse, Lit(kHalf, 1)), kSpecular),
     -1},
    {"blending halves the diffuse term only",
     kIRIlluminationPhong,
     false,
     {Directional({0, 0, 1})},
     kHalf,
     0x10,
     [](IRRendererState* s) { s->transparencyColor = &kHalf; },
     Plus(Times(kDiffuse, Scale(Lit(kHalf, 1), AlphaOf(kHalf))), kSpecular),
     AlphaOf(kHalf)},
    {"per-point diffuse colours",
     kIRIlluminationLambert,
     true,
     {Directional({0, 0, 1})},
     kHalf,
     0x20,
     nullptr,
     Times(kPerPoint, Lit(kHalf, 1)),
     AlphaOf(kOpaque)},
    {"highlighted points ignore per-point colours",
     kIRIlluminationLambert,
     true,
     {Directional({0, 0, 1})},
     kHalf,
     0,
     [](IRRendererState* s) { s->highlightState = 1; },
     Times(kDiffuse, Lit(kHalf, 1)),
     -1},
};

class VertexLight : public IRTest, public testing::WithParamInterface<LightCase> {};

TEST_P(VertexLight, ThePointGetsTheModelsColourAndAlpha) {
    const LightCase& c = GetParam();
    PipelineRig rig(100, 100, c.features);
    IRRendererState* state = rig.State();
    rig.SetMesh({{0, 0, 0}});
    rig.AddVertexAttribute<Vector3D>(kVxAttributeTypeNormal, {{0, 0, 1}});
    if (c.perPointDiffuse) {
        rig.AddVertexAttribute<ColorRGB>(kVxAttributeTypeDiffuseColor, {kPerPoint});
        state->vertexMaterialAttributes = kVxTrue;
    }
    rig.SetLights(c.lights, c.ambient);
    state->cameraLocation = {0, 0, 1};
    state->illumination = c.illumination;
    state->diffuseColor = &kDiffuse;
    state->specularColor = &kSpecular;
    state->transparencyColor = &kOpaque;
    state->ambientCoefficient = kAmbientCoefficient;
    if (c.extra) {
        c.extra(state);
    }
    // Positions and normals are prepared first, over the same range that is lit below.
    IRXform_PositionsNormals(state, 0, 1);
    TAxShadedVertex& record = IRArray_Data<TAxShadedVertex>(state->shadedVertices)[0];
    record.alpha = -1; // not written unless said
    IRVertexLight_ShadedRange(state, 0, 1);
    EXPECT_EQ(record.red, c.colour.r);
    EXPECT_EQ(record.green, c.colour.g);
    EXPECT_EQ(record.blue, c.colour.b);
    EXPECT_EQ(record.alpha, c.alpha);
}

// GoogleTest accepts only letters, digits and underscores here and needs unique names, so two
// cases must differ in more than spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, VertexLight, testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p != 0; ++p) {
        // The cast matters because isalnum is undefined for negative char values.
        if (std::isalnum(static_cast<unsigned char>(*p))) {
            name += *p;
        }
    }
    return name;
});

using VertexLightTest = IRTest;

// One record passes through three lighting calls, and the order matters: red must keep its -1
// through the first two, and only the Phong call at the end overwrites it.
TEST_F(VertexLightTest, TexturedRecordsTakeFactorsAndPhongAlsoTheColour) {
    PipelineRig rig;
    IRRendererState* state = rig.State();
    rig.SetMesh({{0, 0, 0}});
    rig.AddVertexAttribute<Vector3D>(kVxAttributeTypeNormal, {{0, 0, 1}});
    state->cameraLocation = {0, 0, 1};
    state->diffuseColor = &kDiffuse;
    state->specularColor = &kSpecular;
    state->ambientCoefficient = kAmbientCoefficient;
    IRXform_PositionsNormals(state, 0, 1);
    TAxTexturedVertex& record = IRArray_Data<TAxTexturedVertex>(state->texturedVertices)[0];
    record.red = -1;
    rig.SetLights({}, kHalf);
    IRVertexLight_TexturedRange(state, 0, 1);
    // Without lights the factor already includes the material colour, 0.8 x 0.5 = 0.4.
    EXPECT_EQ(record.diffuseRed, kDiffuse.r * kHalf.r);
    EXPECT_EQ(record.highlightRed, 0.0f);
    EXPECT_EQ(record.red, -1.0f);
    rig.SetLights({Directional({0, 0, 1})}, kHalf);
    state->illumination = kIRIlluminationLambert;
    IRVertexLight_TexturedRange(state, 0, 1);
    // With a light the factor is the illumination alone, 1.125, not multiplied by the diffuse
    // green of 0.6.
    EXPECT_EQ(record.diffuseGreen, Lit(kHalf, 1).g);
    EXPECT_EQ(record.red, -1.0f);
    state->illumination = kIRIlluminationPhong;
    IRVertexLight_TexturedRange(state, 0, 1);
    EXPECT_EQ(record.highlightBlue, kSpecular.b);
    EXPECT_EQ(record.red, kDiffuse.r * Lit(kHalf, 1).r + kSpecular.r);
}

TEST_F(VertexLightTest, APointWithoutARecordWritesNothingAndTheNextReadsItsOwnData) {
    PipelineRig rig;
    IRRendererState* state = rig.State();
    rig.SetMesh({{0, 0, 0}, {0, 0, 0}});
    rig.AddVertexAttribute<Vector3D>(kVxAttributeTypeNormal, {{0, 0, 1}, {0, 0, 1}});
    rig.AddVertexAttribute<ColorRGB>(kVxAttributeTypeDiffuseColor, {{0.9f, 0.9f, 0.9f}, kPerPoint});
    state->vertexMaterialAttributes = kVxTrue;
    state->illumination = kIRIlluminationNone;
    // The list must not be empty, since a point without lights gets the diffuse colour times the
    // ambient. With a light and no illumination model the diffuse colour arrives unchanged and
    // shows which point it came from.
    rig.SetLights({Directional({0, 0, 1})});
    auto* slots = IRArray_Data<IRVertexSlot>(state->vertexSlots);
    // Point 0 has no record and point 1 writes to record 0, so point index and record index
    // differ.
    slots[0] = IRSlot_Make(kIRSlotNone, 0);
    slots[1] = IRSlot_Make(kIRSlotEmit, 0);
    IRXform_PositionsNormals(state, 0, 2);
    auto* records = IRArray_Data<TAxShadedVertex>(state->shadedVertices);
    records[1].red = -1;
    IRVertexLight_ShadedList(state, 0, 2);
    // Red 0.9 here would mean that the skipped point's colour was used for the next one.
    EXPECT_EQ(records[0].red, kPerPoint.r);
    // A change here would mean that the skipped point had used up a record.
    EXPECT_EQ(records[1].red, -1.0f);
}

} // namespace
