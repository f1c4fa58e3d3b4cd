// The attribute, style, shader and matrix state: the values in effect for
// each geometry and the rasteriser states sent with it, against the spies.
#include "tests/irplugin/IRTestSupport.h"

#include "lib3d/core/EiShared.h"
#include "lib3d/metafile/StorageKinds.h"

#include <cstring>

namespace {

// Drives a view inside an open rendering loop: a test submits shaders, styles, attributes or
// matrices, draws a point, then compares the integer states spy 0 recorded or the fields of the
// renderer state. SetUp opens the loop and then clears the recorded calls, so a test sees what its
// own submissions cause. State is worked out when a geometry is drawn, which is why the checks
// follow a point and not the submit itself. TearDown ends a loop, so a test that ends the frame
// itself starts another before it returns.
class StateTest : public IRTest {
protected:
    void SetUp() override {
        IRTest::SetUp();
        SpyEngines::AcceptMemory(0);
        context = std::make_unique<TestRegionsContext>(std::vector<TestRegion>{TestRegion{}});
        view = std::make_unique<TestIRView>(context->Handle());
        // No default attributes: what the view gives is what the test submits.
        ASSERT_EQ(VxView_SetDefaultAttributeSet(view->Handle(), nullptr), kVxSuccess);
        ASSERT_EQ(VxView_StartRendering(view->Handle()), kVxSuccess);
        // Drops what starting the frame sent. Without this the last value of a tag could come from
        // the frame's set-up and not from the test's geometry.
        SpyEngines::ClearCalls();
    }
    void TearDown() override {
        if (view != nullptr) {
            VxView_EndRendering(view->Handle());
        }
        // The view goes before the context, since it was built over the context's handle.
        view.reset();
        context.reset();
    }
    Object* View() const { return view->Handle(); }
    IRRendererState* State() const { return view->State(); }
    // The last value sent for tag, or -1 when none was.
    int64_t LastIntState(int32_t tag) const {
        const std::vector<uint32_t> values = SpyEngines::IntStates(tag);
        // Widened to 64 bits so that -1 for "nothing sent" cannot be mistaken for a state value of
        // 0xFFFFFFFF.
        return values.empty() ? -1 : int64_t{values.back()};
    }

    std::unique_ptr<TestRegionsContext> context;
    std::unique_ptr<TestIRView> view;
};

// For each shader the first point must send the mode and the second must not repeat it. The NULL
// shader's mode of 0 has to be sent explicitly, because silence would read as -1.
TEST_F(StateTest, TheIlluminationShaderGivesTheTextureMode) {
    struct Case {
        Object* (*make)();
        int64_t mode;
    };
    for (const Case c : {Case{VxNULLIllumination_New, 0}, Case{VxLambertIllumination_New, 1},
                         Case{VxPhongIllumination_New, 3}}) {
        Object* shader = c.make();
        ASSERT_EQ(VxShader_Submit(shader, View()), kVxSuccess);
        // The test's reference goes before the point is drawn, so the draw depends on the
        // reference taken by the submit.
        VxObject_Dispose(shader);
        // Cleared for each case, or the count of one below would include the modes of earlier
        // cases.
        SpyEngines::ClearCalls();
        ASSERT_EQ(TestSubmitPoint(View()), kVxSuccess);
        EXPECT_EQ(LastIntState(kAxState_TextureMode), c.mode);
        // Sent once: the next geometry has nothing new to say about it.
        ASSERT_EQ(TestSubmitPoint(View()), kVxSuccess);
        EXPECT_EQ(SpyEngines::IntStates(kAxState_TextureMode).size(), 1u);
    }
}

// With the style on, a quality under 0.25 gives 1, from 0.25 to 0.75 with both ends included gives
// 2, and 0.9 gives 3. A negative quality falls in the lowest band. With the style off the result
// is 0 whatever the quality, as the case of 0.9 shows.
TEST_F(StateTest, TheAntiAliasQualityGivesTheSmoothing) {
    struct Case {
        TVxUns32 state;
        TVxFloat32 quality;
        int64_t smoothing;
    };
    for (const Case c : {Case{1, 0.2f, 1}, Case{1, 0.25f, 2}, Case{1, 0.75f, 2}, Case{1, 0.9f, 3},
                         Case{0, 0.9f, 0}, Case{1, -0.5f, 1}}) {
        const AntiAliasStyleData style{c.state, kVxAntiAliasModeMaskEdges, c.quality};
        ASSERT_EQ(VxAntiAliasStyle_Submit(&style, View()), kVxSuccess);
        // The cases 0.25 and 0.75 both expect 2. As the calls are cleared in between, the second
        // submit has to make the next point send the value again although it has not changed.
        SpyEngines::ClearCalls();
        ASSERT_EQ(TestSubmitPoint(View()), kVxSuccess);
        EXPECT_EQ(LastIntState(kAxState_Smoothing), c.smoothing) << c.state << " " << c.quality;
    }
}

// SetUp took the default attribute set away and nothing is submitted here, so these values can
// come from neither the view nor the geometry. The exact float comparisons hold because 0.5, 1 and
// 4 have exact binary forms.
TEST_F(StateTest, AGeometryWithoutAttributesGetsTheFallbacks) {
    ASSERT_EQ(TestSubmitPoint(View()), kVxSuccess);
    const IRRendererState* state = State();
    ASSERT_NE(state->diffuseColor, nullptr);
    EXPECT_EQ(state->diffuseColor->r, 0.5f);
    EXPECT_EQ(state->diffuseColor->g, 0.5f);
    EXPECT_EQ(state->diffuseColor->b, 0.5f);
    EXPECT_EQ(state->transparencyColor->r, 1.0f);
    EXPECT_EQ(state->specularControl, 4.0f);
    EXPECT_EQ(state->ambientCoefficient, 1.0f);
    EXPECT_EQ(state->highlightState, 0u);
    EXPECT_EQ(state->activeTextureShader, nullptr);
}

// Attributes are resolved one by one: the set carries just a red diffuse colour, so the green
// specular colour and the control of 9 still come from the view.
TEST_F(StateTest, AGeometrysOwnAttributesWinOverTheViews) {
    const ColorRGB viewDiffuse{0, 0, 1};
    const ColorRGB viewSpecular{0, 1, 0};
    const TVxFloat32 viewControl = 9;
    ASSERT_EQ(VxAttribute_Submit(kVxAttributeTypeDiffuseColor, &viewDiffuse, View()), kVxSuccess);
    ASSERT_EQ(VxAttribute_Submit(kVxAttributeTypeSpecularColor, &viewSpecular, View()), kVxSuccess);
    ASSERT_EQ(VxAttribute_Submit(kVxAttributeTypeSpecularControl, &viewControl, View()), kVxSuccess);
    Object* set = VxAttributeSet_New();
    const ColorRGB own{1, 0, 0};
    ASSERT_EQ(VxAttributeSet_Add(set, kVxAttributeTypeDiffuseColor, &own), kVxSuccess);
    ASSERT_EQ(TestSubmitPoint(View(), set), kVxSuccess);
    const IRRendererState* state = State();
    EXPECT_EQ(state->diffuseColor->r, 1.0f);
    EXPECT_EQ(state->diffuseColor->b, 0.0f);
    EXPECT_EQ(state->specularColor->g, 1.0f);
    EXPECT_EQ(state->specularControl, 9.0f);
    // The same view without the set is blue again: a geometry's own attributes must not leak into
    // the next one.
    ASSERT_EQ(TestSubmitPoint(View()), kVxSuccess);
    EXPECT_EQ(State()->diffuseColor->b, 1.0f);
    VxObject_Dispose(set);
}

// Submitting a highlight style changes nothing by itself. The first point keeps its red, and the
// highlight's green applies once the geometry's own set turns the highlight state on.
TEST_F(StateTest, AHighlightedGeometryTakesTheHighlightsAttributes) {
    Object* highlight = VxAttributeSet_New();
    const ColorRGB green{0, 1, 0};
    ASSERT_EQ(VxAttributeSet_Add(highlight, kVxAttributeTypeDiffuseColor, &green), kVxSuccess);
    ASSERT_EQ(VxHighlightStyle_Submit(highlight, View()), kVxSuccess);
    Object* set = VxAttributeSet_New();
    const ColorRGB red{1, 0, 0};
    ASSERT_EQ(VxAttributeSet_Add(set, kVxAttributeTypeDiffuseColor, &red), kVxSuccess);
    ASSERT_EQ(TestSubmitPoint(View(), set), kVxSuccess);
    EXPECT_EQ(State()->diffuseColor->r, 1.0f);
    const TVxUns32 on = 1;
    // The set is edited between two draws and still holds red. Green of 1 with red of 0 shows that
    // the highlight's colour replaces the geometry's own and is not mixed with it.
    ASSERT_EQ(VxAttributeSet_Add(set, kVxAttributeTypeHighlightState, &on), kVxSuccess);
    ASSERT_EQ(TestSubmitPoint(View(), set), kVxSuccess);
    EXPECT_EQ(State()->diffuseColor->g, 1.0f);
    EXPECT_EQ(State()->diffuseColor->r, 0.0f);
    VxObject_Dispose(set);
    VxObject_Dispose(highlight);
}

TEST_F(StateTest, ACSGObjectIdWaitsForAnEquation) {
    const TVxUns32 id = 77;
    ASSERT_EQ(VxAttribute_Submit(kIRAttributeTypeCSGId, &id, View()), kVxSuccess);
    ASSERT_EQ(TestSubmitPoint(View()), kVxSuccess);
    // A result of -1 means the tag was not sent at all, which differs from sending an id or an
    // equation of 0.
    EXPECT_EQ(LastIntState(kAxState_CsgObjectId), -1);
    EXPECT_EQ(LastIntState(kAxState_CsgEquation), -1);
    // Set during the frame: no rebuild, both sent with the next geometry.
    ASSERT_EQ(VxInteractiveRenderer_SetCSGEquation(view->Renderer(), 0x5A), kVxSuccess);
    ASSERT_EQ(TestSubmitPoint(View()), kVxSuccess);
    EXPECT_EQ(LastIntState(kAxState_CsgEquation), 0x5A);
    // The id was submitted before the equation and is not submitted again, so the renderer has to
    // keep it while CSG is off and send it once an equation exists.
    EXPECT_EQ(LastIntState(kAxState_CsgObjectId), 77);
    // Contexts stay in the list after deletion, so a size of 1 proves that setting the equation
    // replaced none.
    EXPECT_EQ(SpyEngines::contexts.size(), 1u);
    // A geometry's own id, while CSG is on.
    Object* set = VxAttributeSet_New();
    const TVxUns32 own = 12;
    ASSERT_EQ(VxAttributeSet_Add(set, kIRAttributeTypeCSGId, &own), kVxSuccess);
    ASSERT_EQ(TestSubmitPoint(View(), set), kVxSuccess);
    EXPECT_EQ(LastIntState(kAxState_CsgObjectId), 12);
    VxObject_Dispose(set);
}

// Unlike the texture mode, this state is repeated with each geometry even when it has not changed:
// three points give three values of 1.
TEST_F(StateTest, TheProjectionKindGoesWithEveryGeometry) {
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(TestSubmitPoint(View()), kVxSuccess);
    }
    EXPECT_EQ(SpyEngines::IntStates(kAxState_PerspectiveView), (std::vector<uint32_t>{1, 1, 1}));
    // The camera is changed between two frames, so the open loop has to be finished first.
    ASSERT_EQ(VxView_EndRendering(View()), kVxViewStatusDone);
    const TVxOrthographicCameraData data = {
        {{{0, 0, 10}, {0, 0, 0}, {0, 1, 0}}, {1, 100}, {{-1, 1}, 2, 2}}, -1, 1, 1, -1};
    Object* orthographic = VxOrthographicCamera_New(&data);
    ASSERT_EQ(VxView_SetCamera(View(), orthographic), kVxSuccess);
    // The view keeps the camera it was given, so the test's reference can go at once.
    VxObject_Dispose(orthographic);
    // Opens the loop that TearDown will end, and puts the new camera in effect.
    ASSERT_EQ(VxView_StartRendering(View()), kVxSuccess);
    SpyEngines::ClearCalls();
    ASSERT_EQ(TestSubmitPoint(View()), kVxSuccess);
    // One point sends one value, and 0 stands for the orthographic camera.
    EXPECT_EQ(SpyEngines::IntStates(kAxState_PerspectiveView), std::vector<uint32_t>{0});
}

TEST_F(StateTest, AnInverseTransposeWithoutAMatrixIsTheLocalToWorld) {
    // A different scale on each axis plus a translation in the last row, so that a transposed,
    // inverted or left-out matrix cannot compare equal by chance.
    const Matrix4x4 scale = {{{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {1, 2, 3, 1}}};
    IRRendererState* state = State();
    // The method table hands back an untyped method, which must be cast to the signature it is
    // called with. Calling the methods directly lets the test pass a null matrix.
    const auto localToWorld = reinterpret_cast<TVxXRendererUpdateMatrixMethod>(
        IRState_MatrixMethods(kVxXMethodTypeUpdateLocalToWorld));
    const auto inverseTranspose = reinterpret_cast<TVxXRendererUpdateMatrixMethod>(
        IRState_MatrixMethods(kVxXMethodTypeUpdateLocalToWorldInverseTranspose));
    ASSERT_EQ(localToWorld(View(), state, &scale), kVxSuccess);
    ASSERT_EQ(inverseTranspose(View(), state, nullptr), kVxSuccess);
    ASSERT_EQ(TestSubmitPoint(View()), kVxSuccess);
    // The bytes of the local to world matrix itself are expected. A real inverse transpose would
    // begin with 1/2 where this one has 2.
    EXPECT_EQ(memcmp(&state->localToWorldInverseTranspose, &scale, sizeof scale), 0);
    Matrix4x4 expected;
    // Built with the library's own multiply and in the order local to world, then world to
    // frustum, so the floats can be compared byte for byte.
    VxMatrix4x4_Multiply(&scale, &state->worldToFrustum, &expected);
    EXPECT_EQ(memcmp(&state->localToFrustum, &expected, sizeof expected), 0);
    // Drawing the point must leave neither bit set, or the next geometry would work the same
    // matrices out again.
    EXPECT_EQ(state->dirtyFlags & (kIRDirtyMatrices | kIRDirtyInverseTranspose), 0u);
}

TEST_F(StateTest, ACancelledFrameLetsItsTextureShadersGo) {
    // Four texels of 4 bytes make the 16 bytes of storage: two rows of 8 bytes in the pixmap
    // below.
    std::vector<TVxUns32> texels(4, 0xFF00FF00u);
    Object* storage = VxMemoryStorage_New(reinterpret_cast<const unsigned char*>(texels.data()), 16);
    const StoragePixmap pixmap{storage, 2, 2, 8, 32, kVxPixelTypeARGB32, kVxEndianLittle, kVxEndianLittle};
    Object* texture = VxPixmapTexture_New(&pixmap);
    Object* shader = VxTextureShader_New(texture);
    ASSERT_NE(shader, nullptr);
    // Reads the count afresh at each call. It is meaningful while the test holds its own
    // reference, which keeps the shader alive.
    const auto references = [shader] { return EiShared_GetData(shader)->referenceCount; };
    ASSERT_EQ(VxShader_Submit(shader, View()), kVxSuccess);
    ASSERT_EQ(TestSubmitPoint(View()), kVxSuccess);
    EXPECT_EQ(State()->activeTextureShader, shader);
    ASSERT_EQ(VxView_Cancel(View()), kVxSuccess);
    EXPECT_EQ(VxView_EndRendering(View()), kVxViewStatusCancelled);
    // No pass end ran: the renderer still holds the shader, and its cache.
    EXPECT_EQ(references(), 3);
    EXPECT_EQ(State()->surfaceTextureShader, shader);
    // The next frame lets the renderer's own reference go; the cache keeps
    // its entry while someone else holds the shader.
    view->Frame();
    EXPECT_EQ(State()->surfaceTextureShader, nullptr);
    // The test's reference and the cache's are left.
    EXPECT_EQ(references(), 2);
    // The frame above has already ended, so TearDown needs a new loop to end. The disposals that
    // follow happen inside it.
    ASSERT_EQ(VxView_StartRendering(View()), kVxSuccess);
    VxObject_Dispose(shader);
    VxObject_Dispose(texture);
    VxObject_Dispose(storage);
}

} // namespace
