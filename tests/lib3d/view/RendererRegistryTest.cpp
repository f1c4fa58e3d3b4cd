// Renderer classes: the method record and its required codes, the base
// defaults, the tables that follow classes registered later, the box
// visibility test, nicknames, the generic renderer and the exports.
#include "tests/lib3d/view/ViewTestSupport.h"

#include "lib3d/core/EiSceneLeaf.h"
#include "lib3d/geometry/EiGeometry.h"

namespace {

// GoogleTest builds a new fixture for each test, so library is constructed before SetUp and
// destroyed only after the test body's locals. The views, objects and classes a test makes
// therefore live wholly inside the library's lifetime. A failed assertion in SetUp skips the body.
class Renderers : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(library.Ok()); }
    TestLibrary library;
};

// Every code a test renderer answers besides the four a class needs.
std::set<TVxMethodType> AllButRequired() {
    // Passed as the options' without set, these 18 codes leave a class that answers just start
    // frame, start pass, end pass and cancel. A loop or submit code that the recorder learns to
    // answer must be added here too, or such a class would no longer be the smallest one that
    // registers.
    return {kVxXMethodTypeRendererModalConfigure,
            kVxXMethodTypeRendererGetConfigurationData,
            kVxXMethodTypeRendererSetConfigurationData,
            kVxXMethodTypeRendererFlushFrame,
            kVxXMethodTypeRendererSync,
            kVxXMethodTypeRendererPush,
            kVxXMethodTypeRendererPop,
            kVxXMethodTypeRendererIsBoundingBoxVisible,
            kVxXMethodTypeRendererSubmitObject,
            kVxXMethodTypeRendererBeginGroup,
            kVxXMethodTypeRendererEndGroup,
            kVxXMethodTypeRendererSubmitStyle,
            kVxXMethodTypeRendererSubmitAttributeSet,
            kVxXMethodTypeRendererSubmitShader,
            kVxXMethodTypeRendererSubmitTransform,
            kVxXMethodTypeRendererSubmitCamera,
            kVxXMethodTypeRendererSubmitLight,
            kVxXMethodTypeRendererSubmitGeometry};
}

TEST_F(Renderers, AClassWithoutOneOfTheFourRequiredCodesIsRefused) {
    // Each round leaves out a single code and keeps the other three, so a refusal can only be due
    // to the one that is missing.
    for (TVxMethodType missing : {kVxXMethodTypeRendererStartFrame, kVxXMethodTypeRendererStartPass,
                                  kVxXMethodTypeRendererEndPass, kVxXMethodTypeRendererCancel}) {
        // Registration happens in the constructor, and the object dies at the end of the round, so
        // its destructor also runs for a class that was never registered.
        TestRenderer refused(TestRendererOptions{.without = {missing}});
        EXPECT_EQ(refused.Class(), nullptr);
        EXPECT_EQ(EiError_Get(), kVxErrorMetaHandlerRequired);
        EXPECT_STREQ(TestLastErrorText(), "EiRendererClass_Register");
    }
}

// The base class fills in object submit, group walk, geometry submit and the
// box test; geometry it cannot draw goes to the decomposition fallback.
TEST_F(Renderers, AClassWithOnlyTheRequiredCodesDecomposesEveryGeometry) {
    TestView view(TestRendererOptions{.without = AllButRequired()});
    ASSERT_NE(view.Recorder().Class(), nullptr);
    const TVxRendererClassData* record = EiRendererClass_GetData(view.Recorder().Class());
    // Comparing addresses shows that registration wrote the defaults into the record itself, so a
    // caller finds a function there even for a code the class left unanswered.
    EXPECT_EQ(record->submitObject, &EiRenderer_SubmitObjectDefault);
    EXPECT_EQ(record->beginGroup, &EiRenderer_BeginGroupDefault);
    EXPECT_EQ(record->endGroup, &EiRenderer_EndGroupDefault);
    EXPECT_EQ(record->submitGeometry, &EiRenderer_SubmitGeometryDefault);
    EXPECT_EQ(record->isBoundingBoxVisible, &EiRenderer_IsBoundingBoxVisibleDefault);
    // The options list no geometries, and the record then holds no table at all instead of an
    // empty one. Code that reads geometryTable has to allow for null.
    EXPECT_EQ(record->geometryTable, nullptr);
    view.StartPass();
    TVxVertex3D vertices[4] = {
        {{0, 0, 0}, nullptr}, {{1, 0, 0}, nullptr}, {{1, 1, 0}, nullptr}, {{0, 1, 0}, nullptr}};
    const TVxPolygonData polygon{4, vertices, nullptr};
    EiAPIGuard guard;
    Object* group = EiDisplayGroup_New();
    Object* shape = EiPolygon_New(&polygon);
    EiGroup_AddObject(group, shape);
    // The submit succeeds although nothing can be drawn. The polygon is broken down into
    // triangles, a triangle has no simpler form to fall back on, and so the failure shows up as a
    // posted error that names 'Triangle', not in the returned status.
    EXPECT_EQ(EiView_SubmitObject(view.Handle(), group), kVxSuccess);
    EXPECT_EQ(EiError_Get(), kVxErrorUnsupportedFunctionality);
    EXPECT_STREQ(TestLastErrorText(), "Renderer does not support 'Triangle'");
    EXPECT_EQ(EiView_RendererSupportsGeometry(view.Handle(), EiGeometry_FindClass(kVxGeometryTypeTriangle)),
              kVxFalse);
    // The whole log is compared, order included. The group, the polygon and its triangles went
    // through the base defaults without reaching the recorder, and no end pass is listed because
    // the loop is still running.
    EXPECT_EQ(view.Recorder().Codes(), (std::vector<TVxMethodType>{kVxXMethodTypeRendererStartFrame,
                                                                   kVxXMethodTypeRendererStartPass}));
    // Adding the shape to the group did not use up the test's own reference, so both are disposed
    // here.
    EiObject_Dispose(shape);
    EiObject_Dispose(group);
}

// A minimal geometry class of a plug-in.
TVxFunctionPointer iNoMethods(TVxMethodType) {
    return nullptr;
}

TEST_F(Renderers, AGeometryClassRegisteredLaterIsDrawnByTheRenderersTable) {
    constexpr TVxObjectType kLate = VxFourCC("tgeo");
    // The order matters: the renderer class registers while kLate is still unknown to the
    // hierarchy, and the geometry class follows. The entry for it can only come from the table
    // being updated afterwards.
    TestView view(TestRendererOptions{.geometries = {kVxGeometryTypeTriangle, kLate}});
    ObjectClass* late = EiObjectHierarchy_RegisterClassByType(kVxShapeTypeGeometry, kLate, "LateGeometry",
                                                              iNoMethods, nullptr, 0, 0);
    ASSERT_NE(late, nullptr);
    view.StartPass();
    EXPECT_EQ(EiView_RendererSupportsGeometry(view.Handle(), late), kVxTrue);
    // Only the address counts. The null object in the submit makes this an immediate submit, and
    // the log must show the very pointer that was handed in.
    const int data = 5;
    ASSERT_EQ(EiView_SubmitGeometry(view.Handle(), late, nullptr, &data), kVxSuccess);
    const TestRendererCall* drawn = view.Recorder().Last(kVxXMethodTypeRendererGeometryMetaHandler);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->type, kLate);
    EXPECT_EQ(drawn->data, &data);
    // The logged call is checked before this line because Last returns a pointer, while calls is a
    // vector that grows as further codes are logged. Ending the loop also means that no pass is
    // running when the geometry class goes away.
    view.EndLoop();
    // The index is copied now because late must not be read once the class is unregistered. The
    // same slot is then looked up twice, filled before the removal and empty after it.
    const auto index = static_cast<TVxUns32>(late->siblingIndex);
    const TVxRendererClassData* record = EiRendererClass_GetData(view.Recorder().Class());
    EXPECT_NE(EiIndexTable_Get(record->geometryTable, index), nullptr);
    ASSERT_EQ(EiObjectHierarchy_UnregisterClass(late), kVxSuccess);
    EXPECT_EQ(EiIndexTable_Get(record->geometryTable, index), nullptr);
}

// The frustum runs -w..w in x and y and -w..0 in z; a box is hidden only
// when every corner lies beyond one and the same plane.
TEST_F(Renderers, BoxVisibilityFollowsTheOutcodesOfItsCorners) {
    Object* camera = TestNewCamera(); // at z = 10, looking down -z, hither 1, yon 100
    TestView view;
    view.SetCamera(camera);
    view.StartPass();
    // With the eye at z = 10 the visible depth runs from z = 9 down to z = -90. The box at 9.5 to
    // 9.8 is at most 0.5 away, nearer than hither, and the one at -150 to -200 is at least 160
    // away, past yon. The last box has all its corners outside, but some lie to the left and
    // others to the right, so no single plane rejects it and it counts as visible.
    const struct {
        const char* name;
        BoundingBox box;
        TVxBoolean visible;
    } cases[] = {
        {"inside", {{-1, -1, -1}, {1, 1, 1}, kVxFalse}, kVxTrue},
        {"nearer than hither", {{-1, -1, 9.5f}, {1, 1, 9.8f}, kVxFalse}, kVxFalse},
        {"beyond yon", {{-1, -1, -200}, {1, 1, -150}, kVxFalse}, kVxFalse},
        {"right of the frustum", {{50, -1, -1}, {60, 1, 1}, kVxFalse}, kVxFalse},
        {"across the left plane", {{-50, -1, -1}, {0, 1, 1}, kVxFalse}, kVxTrue},
        {"corners beyond different planes", {{-100, -100, 0}, {100, 100, 1}, kVxFalse}, kVxTrue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VxView_IsBoundingBoxVisible(view.Handle(), &c.box), c.visible);
    }
    // One logged call per case shows that the answers came through the renderer class's method.
    EXPECT_EQ(view.Recorder().Count(kVxXMethodTypeRendererIsBoundingBoxVisible), std::size(cases));
    view.SetCamera(nullptr);
    // This box was hidden above. With the camera taken away and no new pass started, the call
    // posts an error and answers visible, so a box that cannot be tested is not culled.
    EXPECT_EQ(VxView_IsBoundingBoxVisible(view.Handle(), &cases[1].box), kVxTrue);
    EXPECT_STREQ(TestLastErrorText(), "To test if Bbox is visible");
    VxObject_Dispose(camera);
}

TEST_F(Renderers, NickNamesComeFromTheClassesRdns) {
    TestRenderer named(TestRendererOptions{.nickName = "Recorder"});
    TestRenderer plain;
    char text[256];
    ASSERT_EQ(VxRendererClass_GetNickNameString(named.Type(), text), kVxSuccess);
    EXPECT_STREQ(text, "Recorder");
    // A class that gives no nickname is not an error: the call succeeds with an empty string.
    ASSERT_EQ(VxRendererClass_GetNickNameString(plain.Type(), text), kVxSuccess);
    EXPECT_STREQ(text, "");
    // The buffer is already empty from the call before, so it is dirtied first. Otherwise the
    // check below could not tell whether a failing call clears it.
    text[0] = 'x';
    EXPECT_EQ(VxRendererClass_GetNickNameString(VxFourCC("none"), text), kVxFailure);
    EXPECT_STREQ(text, "");
    // The base renderer type and a type that is no renderer at all fail in the same way as an
    // unregistered one.
    EXPECT_EQ(VxRendererClass_GetNickNameString(kVxSharedTypeRenderer, text), kVxFailure);
    EXPECT_EQ(VxRendererClass_GetNickNameString(kVxSetTypeAttribute, text), kVxFailure);
}

TEST_F(Renderers, TheGenericRendererEndsAfterOnePassWithoutDecomposing) {
    TestPixmap pixels(4, 4, kVxPixelTypeRGB32, 32);
    Object* drawContext = pixels.NewDrawContext(TestDrawContextData());
    Object* view = VxView_New();
    ASSERT_EQ(VxView_SetRendererByType(view, kVxRendererTypeGeneric), kVxSuccess);
    ASSERT_EQ(VxView_SetDrawContext(view, drawContext), kVxSuccess);
    ASSERT_EQ(VxView_StartRendering(view), kVxSuccess);
    TVxVertex3D vertices[4] = {
        {{0, 0, 0}, nullptr}, {{1, 0, 0}, nullptr}, {{1, 1, 0}, nullptr}, {{0, 1, 0}, nullptr}};
    const TVxPolygonData polygon{4, vertices, nullptr};
    const TVxPolyLineData polyLine{4, vertices, nullptr, nullptr};
    EXPECT_EQ(VxPolygon_Submit(&polygon, view), kVxSuccess);
    EXPECT_EQ(VxPolyLine_Submit(&polyLine, view), kVxSuccess);
    // A renderer that let the polygon decompose without drawing triangles would have posted an
    // error by now, as in the test with only the required codes.
    EXPECT_EQ(VxError_Get(nullptr), kVxErrorNone);
    // Done at the first end means the caller's submit loop is not asked for another pass.
    EXPECT_EQ(VxView_EndRendering(view), kVxViewStatusDone);
    // This renderer was made by the view and is read from its data, so the test does not dispose
    // it.
    EXPECT_EQ(VxRenderer_IsInteractive(EiView_GetData(view)->renderer), kVxFalse);
    VxObject_Dispose(view);
    VxObject_Dispose(drawContext);
    // Checked after both disposals, so that a stray write during teardown would be caught as well.
    EXPECT_TRUE(pixels.GuardsIntact());
}

TEST_F(Renderers, ExportsFollowTheClassesMethods) {
    // An unknown type yields null without posting an error, so callers must test the result.
    EXPECT_EQ(VxRenderer_NewFromType(VxFourCC("none")), nullptr);
    EXPECT_EQ(VxError_Get(nullptr), kVxErrorNone);
    Object* generic = VxRenderer_NewFromType(kVxRendererTypeGeneric);
    ASSERT_NE(generic, nullptr);
    EXPECT_EQ(VxRenderer_GetType(generic), kVxRendererTypeGeneric);
    // The 9 is a marker: reading 0 afterwards proves that the call wrote the size.
    TVxUns32 size = 9;
    EXPECT_EQ(VxRenderer_GetConfigurationData(generic, nullptr, 0, &size), kVxSuccess);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(VxRenderer_HasModalConfigure(generic), kVxFalse);
    EXPECT_EQ(VxRenderer_ModalConfigure(generic, nullptr, nullptr), kVxFailure);
    EXPECT_STREQ(TestLastErrorText(), "VxRenderer_ModalConfigure not supported");
    EXPECT_EQ(VxRenderer_SetConfigurationData(generic, nullptr, 0), kVxFailure);
    EXPECT_STREQ(TestLastErrorText(), "VxRenderer_SetConfigurationData not supported");
    // A class without the interactive settings answers none of them.
    TVxUns32 value = 0;
    TVxInt32 vendor = 0;
    TVxInt32 engine = 0;
    TVxBoolean flag = 0;
    // A braced list is evaluated from left to right, so the getter for the context hints runs last
    // and its name is the one in the last error text. Appending a call here changes the text
    // expected below.
    const TVxStatus answers[] = {
        VxInteractiveRenderer_SetPreferences(generic, 1, 2),
        VxInteractiveRenderer_GetPreferences(generic, &vendor, &engine),
        VxInteractiveRenderer_SetDoubleBufferBypass(generic, 1),
        VxInteractiveRenderer_GetDoubleBufferBypass(generic, &flag),
        VxInteractiveRenderer_SetCSGEquation(generic, 1),
        VxInteractiveRenderer_GetCSGEquation(generic, &value),
        VxInteractiveRenderer_SetVeltTextureFilter(generic, 1),
        VxInteractiveRenderer_GetVeltTextureFilter(generic, &value),
        VxInteractiveRenderer_SetVeltContextHints(generic, 1),
        VxInteractiveRenderer_GetVeltContextHints(generic, &value),
    };
    for (TVxStatus answer : answers) {
        EXPECT_EQ(answer, kVxFailure);
    }
    EXPECT_EQ(VxError_Get(nullptr), kVxErrorNotSupported);
    EXPECT_STREQ(TestLastErrorText(), "VxInteractiveRenderer_GetVeltContextHints not supported");
    // A null renderer is told apart from one that lacks the setting: the status is the same
    // failure, but the error is a different one.
    EXPECT_EQ(VxInteractiveRenderer_SetCSGEquation(nullptr, 1), kVxFailure);
    EXPECT_EQ(VxError_Get(nullptr), kVxErrorInvalidObject);
    // A class that has them is reached with the arguments.
    TestRenderer interactive(TestRendererOptions{.interactive = kVxTrue});
    Object* renderer = interactive.New();
    EXPECT_EQ(VxRenderer_IsInteractive(renderer), kVxTrue);
    EXPECT_EQ(VxInteractiveRenderer_SetPreferences(renderer, 3, 4), kVxSuccess);
    // Both arguments share the one index field: 3 and 4 read back as 3004, which also shows that
    // they arrived in the right order.
    EXPECT_EQ(interactive.Last(kVxXMethodTypeInteractiveSetPreferences)->index, 3004);
    EXPECT_EQ(VxInteractiveRenderer_GetVeltTextureFilter(renderer, &value), kVxSuccess);
    EXPECT_EQ(value, 7u);
    // With no buffer given, the call still reports a size, and it is the 4 bytes of the data, not
    // the 10 offered.
    EXPECT_EQ(VxRenderer_GetConfigurationData(renderer, nullptr, 10, &size), kVxSuccess);
    EXPECT_EQ(size, 4u);
    // The instance has to go before interactive leaves scope, since that object holds the class it
    // was made from.
    VxObject_Dispose(renderer);
    VxObject_Dispose(generic);
}

TEST_F(Renderers, SyncAndFlushNeedTheViewsRenderer) {
    TestView view;
    // A valid renderer, but not the one this view uses. It is refused both before a loop starts,
    // with the sync, and inside one, with the flush.
    Object* other = VxRenderer_NewFromType(kVxRendererTypeGeneric);
    EXPECT_EQ(VxRenderer_Sync(other, view.Handle()), kVxFailure);
    EXPECT_STREQ(TestLastErrorText(), "VxRenderer_Sync: Wrong renderer for view");
    view.StartPass();
    EXPECT_EQ(VxRenderer_Flush(other, view.Handle()), kVxFailure);
    EXPECT_STREQ(TestLastErrorText(), "VxRenderer_Sync: Wrong renderer for view");
    VxObject_Dispose(other);
}

} // namespace
