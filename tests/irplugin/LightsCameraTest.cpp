// Lights and camera in the renderer's own form, as each pass start leaves them.
#include "tests/irplugin/IRTestSupport.h"

#include <cmath>
#include <cstring>

namespace {

// Each test builds its lights or edits the camera, runs a frame through the view and checks the
// state the renderer is left with. FrameWith and Record both read that state from the same view,
// so Record shows the lights of the latest frame. The tests compare mostly with exact equality,
// because their inputs are chosen so that the arithmetic is exact.
class LightsCameraTest : public IRTest {
protected:
    void SetUp() override {
        IRTest::SetUp();
        SpyEngines::AcceptMemory(0);
        // The view is made on the context's handle, so the context has to exist first; TearDown
        // releases them in the opposite order.
        context = std::make_unique<TestRegionsContext>(std::vector<TestRegion>{TestRegion{}});
        view = std::make_unique<TestIRView>(context->Handle());
    }
    void TearDown() override {
        view.reset();
        context.reset();
    }
    // A frame lit by the lights (no group for none).
    const IRRendererState& FrameWith(const std::vector<Object*>& lights, bool withGroup = true) {
        // An empty list with withGroup true still makes a group, which is a different input from
        // no group at all. With withGroup false the list must be empty, since the loop adds to the
        // group without looking.
        Object* group = withGroup ? VxLightGroup_New() : nullptr;
        for (Object* light : lights) {
            VxGroup_AddObject(group, light);
            // The group keeps the light alive from here on. The caller's reference is used up, so
            // a light passed to FrameWith must not be used or disposed by the test afterwards.
            VxObject_Dispose(light);
        }
        EXPECT_EQ(VxView_SetLightGroup(view->Handle(), group), kVxSuccess);
        if (group != nullptr) {
            VxObject_Dispose(group);
        }
        // The state is filled in by the frame, so it is read after it. What is returned is a
        // reference to live state, not a snapshot: a later frame can change what an earlier
        // reference shows.
        view->Frame();
        return *view->State();
    }
    const IRLightRecord& Record(TVxUns32 i) const {
        // Needs a frame to have run and i below lightList.count; neither is checked here, so tests
        // assert the count first when they depend on it.
        return IRArray_Data<IRLightRecord>(view->State()->lightList)[i];
    }

    std::unique_ptr<TestRegionsContext> context;
    std::unique_ptr<TestIRView> view;
};

Object* Ambient(TVxFloat32 brightness = 1, ColorRGB color = {1, 1, 1}, TVxBoolean on = kVxTrue) {
    const TVxLightData data{on, brightness, color};
    return VxAmbientLight_New(&data);
}

Object* Directional(Vector3D direction = {0, 0, -1}, ColorRGB color = {1, 1, 1}) {
    const TVxDirectionalLightData data{{kVxTrue, 1, color}, kVxFalse, direction};
    return VxDirectionalLight_New(&data);
}

Object* Point() {
    const TVxPointLightData data{
        {kVxTrue, 1, {1, 1, 1}}, kVxFalse, kVxAttenuationTypeInverseDistance, {1, 2, 3}};
    return VxPointLight_New(&data);
}

Object* Spot(TVxFloat32 hot, TVxFloat32 outer) {
    const TVxSpotLightData data{{kVxTrue, 2, {1, 0.5f, 0.25f}},
                                kVxFalse,
                                kVxAttenuationTypeNone,
                                {0, 0, 5},
                                {0, 0, -3},
                                hot,
                                outer,
                                kVxFallOffTypeCosine};
    return VxSpotLight_New(&data);
}

// The flag needs more than a single record. "ad" and "da" both give one record, yet the flag is
// set just for "ad", where the ambient light comes first. "Ad" also gives one record, but the
// ambient light that is off ahead of the directional one clears the flag.
TEST_F(LightsCameraTest, OneDirectionalLightAfterAmbientLightsTakesTheFastPath) {
    struct Case {
        const char* kinds; // a ambient, A ambient off, d directional, p point
        TVxUns32 records;
        TVxBoolean single;
    };
    for (const Case c :
         {Case{"ad", 1, kVxTrue}, Case{"da", 1, kVxFalse}, Case{"d", 1, kVxTrue}, Case{"adp", 2, kVxFalse},
          Case{"Ad", 1, kVxFalse}, Case{"aad", 1, kVxTrue}, Case{"dd", 2, kVxFalse}, Case{"", 0, kVxFalse}}) {
        std::vector<Object*> lights;
        for (const char* k = c.kinds; *k != 0; ++k) {
            lights.push_back(*k == 'a'   ? Ambient()
                             : *k == 'A' ? Ambient(1, {1, 1, 1}, kVxFalse)
                             : *k == 'd' ? Directional()
                                         : Point());
        }
        const IRRendererState& state = FrameWith(lights);
        // Ambient lights add no record: "aad" has three lights and a count of 1.
        EXPECT_EQ(state.lightList.count, c.records) << c.kinds;
        EXPECT_EQ(state.singleDirectional, c.single) << c.kinds;
    }
}

TEST_F(LightsCameraTest, RecordsHoldWhatTheLightingReads) {
    const IRRendererState& state = FrameWith({Ambient(0.5f, {1, 0.5f, 0}), Ambient(1, {0.25f, 0, 0}),
                                              Directional({0, 0, -2}, {0.5f, 1, 1}), Point(), Spot(0, 0.5f)});
    // Ambient lights are summed, each colour scaled by its brightness: red is 0.5 * 1 + 1 * 0.25 =
    // 0.75, green is 0.5 * 0.5 + 0 = 0.25.
    EXPECT_EQ(state.ambientColor.r, 0.75f);
    EXPECT_EQ(state.ambientColor.g, 0.25f);
    EXPECT_EQ(state.ambientColor.b, 0.0f);
    ASSERT_EQ(state.lightList.count, 3u);
    EXPECT_EQ(Record(0).kind, kVxLightTypeDirectional);
    EXPECT_EQ(Record(0).vector.x, 0.0f);
    // The direction (0, 0, -2) is brought to unit length and reversed, so the vector points
    // towards the light and can go straight into N . L.
    EXPECT_EQ(Record(0).vector.z, 1.0f);
    EXPECT_EQ(Record(0).attenuation, kVxAttenuationTypeNone);
    EXPECT_EQ(Record(1).kind, kVxLightTypePoint);
    // For a point light the same field holds the location, here (1, 2, 3), so a reader of vector
    // has to look at kind first.
    EXPECT_EQ(Record(1).vector.y, 2.0f);
    EXPECT_EQ(Record(1).attenuation, kVxAttenuationTypeInverseDistance);
    const IRLightRecord& spot = Record(2);
    // Brightness is already multiplied in: 2 * (1, 0.5, 0.25) gives (2, 1, 0.5), with no limit at
    // 1.
    EXPECT_EQ(spot.color.r, 2.0f);
    EXPECT_EQ(spot.color.b, 0.5f);
    // Unlike a directional light's vector, the spot's axis is brought to unit length but not
    // reversed: (0, 0, -3) becomes (0, 0, -1).
    EXPECT_EQ(spot.spotDirection.z, -1.0f);
    EXPECT_EQ(spot.cosHot, 1.0f);
    EXPECT_FLOAT_EQ(spot.cosOuter, std::cos(0.5f));
    // On its axis the spot factor is 1; at the outer angle it is 0.
    EXPECT_FLOAT_EQ(1.0f * spot.spotScale + spot.spotOffset, 1.0f);
    // Together the two conditions fix the pair: the scale is 1 / (1 - cos 0.5), about 8.17, and
    // the offset is 1 minus that, about -7.17. The scale also magnifies rounding, hence the
    // tolerance.
    EXPECT_NEAR(spot.cosOuter * spot.spotScale + spot.spotOffset, 0.0f, 1e-6f);
    EXPECT_EQ(spot.fallOff, kVxFallOffTypeCosine);
}

TEST_F(LightsCameraTest, NegativeLightIsANegativeNonZeroComponent) {
    struct Case {
        // A maker instead of a light, because FrameWith disposes what it is given; each case
        // creates its light when its turn comes.
        Object* (*make)();
        TVxBoolean negative;
    };
    const Case cases[] = {
        {[] {
             return Directional({0, 0, -1}, {-0.5f, 1, 1});
         },
         kVxTrue},
        {[] {
             return Directional({0, 0, -1}, {-0.0f, 1, 1});
         },
         kVxFalse},
        {[] { return Ambient(-1); }, kVxTrue},
        {[] {
             return Ambient(1, {0, -0.0f, 0});
         },
         kVxFalse},
    };
    for (const Case& c : cases) {
        // The test for negative is a comparison with zero, not a look at the sign bit: -0.0f
        // leaves the flag clear. A brightness of -1 sets it even with a white colour, so the
        // product is what counts.
        EXPECT_EQ(FrameWith({c.make()}).hasNegativeLight, c.negative);
    }
}

TEST_F(LightsCameraTest, DegenerateLightsGiveNoNaN) {
    // A cone whose edges coincide has a hard edge, with nothing divided by zero.
    const IRRendererState& state = FrameWith({Spot(0.3f, 0.3f)});
    ASSERT_EQ(state.lightList.count, 1u);
    // With scale 0 and offset 1 the factor is 1 for whatever cosine is put in.
    EXPECT_EQ(Record(0).spotScale, 0.0f);
    EXPECT_EQ(Record(0).spotOffset, 1.0f);
    // A directional light without a direction adds nothing.
    Object* pointless = Directional();
    const TVxDirectionalLightData zero{{kVxTrue, 1, {1, 1, 1}}, kVxFalse, {0, 0, 0}};
    EXPECT_EQ(VxDirectionalLight_SetData(pointless, &zero), kVxFailure); // stored, and refused
    const IRRendererState& after = FrameWith({pointless});
    EXPECT_EQ(after.lightList.count, 0u);
    EXPECT_EQ(after.singleDirectional, kVxFalse);
}

TEST_F(LightsCameraTest, APassWithoutLightsHasNoAmbientLight) {
    // A first frame with ambient light 1 makes the zeros below meaningful: they show that the old
    // sum was cleared, not that it was never set.
    EXPECT_EQ(FrameWith({Ambient()}).ambientColor.g, 1.0f);
    const IRRendererState& state = FrameWith({}, false);
    EXPECT_EQ(state.ambientColor.r, 0.0f);
    EXPECT_EQ(state.ambientColor.g, 0.0f);
    EXPECT_EQ(state.ambientColor.b, 0.0f);
    EXPECT_EQ(state.lightList.count, 0u);
}

TEST_F(LightsCameraTest, TheCameraIsReadAgainOnlyAfterAnEdit) {
    view->Frame();
    IRRendererState* state = view->State();
    EXPECT_EQ(state->perspective, kVxTrue);
    EXPECT_EQ(state->cameraLocation.z, 10.0f);
    // A marker value that no camera would give here. If the next frame read the camera again, it
    // would be overwritten.
    state->worldToFrustum.value[0][0] = 123;
    view->Frame();
    EXPECT_EQ(state->worldToFrustum.value[0][0], 123.0f);
    Object* camera = nullptr;
    // GetCamera hands out a reference, which is disposed once the edit is made. The view keeps the
    // same camera object, so the change has to be noticed from the edit, not from a new camera.
    ASSERT_EQ(VxView_GetCamera(view->Handle(), &camera), kVxSuccess);
    const TVxCameraPlacement placement{{0, 0, 20}, {0, 0, 0}, {0, 1, 0}};
    ASSERT_EQ(VxCamera_SetPlacement(camera, &placement), kVxSuccess);
    VxObject_Dispose(camera);
    view->Frame();
    EXPECT_NE(state->worldToFrustum.value[0][0], 123.0f);
    EXPECT_EQ(state->cameraLocation.z, 20.0f);
}

TEST_F(LightsCameraTest, AnOrthographicCameraLooksAlongItsViewDirection) {
    const TVxOrthographicCameraData data = {
        {{{0, 0, 10}, {0, 0, 0}, {0, 1, 0}}, {1, 100}, {{-1, 1}, 2, 2}}, -1, 1, 1, -1};
    Object* orthographic = VxOrthographicCamera_New(&data);
    ASSERT_EQ(VxView_SetCamera(view->Handle(), orthographic), kVxSuccess);
    view->Frame();
    const IRRendererState* state = view->State();
    EXPECT_EQ(state->perspective, kVxFalse);
    EXPECT_EQ(state->viewDirection.x, 0.0f);
    EXPECT_EQ(state->viewDirection.y, 0.0f);
    // Point of interest minus camera location, (0, 0, 0) - (0, 0, 10), left at its full length of
    // 10. Code that needs a unit vector must normalise it.
    EXPECT_EQ(state->viewDirection.z, -10.0f);
    Matrix4x4 expected;
    ASSERT_EQ(VxCamera_GetWorldToFrustum(orthographic, &expected), kVxSuccess);
    // Compared byte by byte: the renderer's matrix has to be the camera's own, not one that is
    // merely close.
    EXPECT_EQ(memcmp(&state->worldToFrustum, &expected, sizeof expected), 0);
    VxObject_Dispose(orthographic);
}

} // namespace
