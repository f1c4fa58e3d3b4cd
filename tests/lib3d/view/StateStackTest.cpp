// The view state stack: push and pop, copy on write, dirty values flushed to
// the renderer before geometry, the slots of classes registered late.
#include "tests/lib3d/view/ViewTestSupport.h"

#include "lib3d/core/EiSet.h"
#include "lib3d/core/EiStyle.h"

namespace {

// Flushes picks out only these two method codes, so other calls the renderer records never disturb
// the expected sequences.
constexpr TVxMethodType kUpdateStyle = kVxXMethodTypeRendererUpdateStyle;
constexpr TVxMethodType kSubmitGeometry = kVxXMethodTypeRendererSubmitGeometry;

// Each test gets its own library. A TestView declared in a test body is destroyed before this
// fixture's library member, so a view never outlives the library it was made in.
class StateStack : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(library.Ok()); }

    // The submitted geometry is what makes the view flush its dirty state. The vertices and the
    // triangle carry null in place of any data of their own.
    static TVxStatus SubmitTriangle(Object* view) {
        const TVxTriangleData triangle = {{{{0, 0, 0}, nullptr}, {{1, 0, 0}, nullptr}, {{0, 1, 0}, nullptr}},
                                          nullptr};
        return VxTriangle_Submit(&triangle, view);
    }

    // The style updates and geometry submits the renderer saw, in order:
    // each update as its first value word, each geometry as -1.
    static std::vector<TVxInt64> Flushes(const TestRenderer& recorder) {
        // The words are widened to 64 bits so that the -1 marking a geometry cannot collide with a
        // value word: 0xFFFFFFFF stays 4294967295. The style's type is not kept, so the sequence
        // is only clear when the renderer updates a single style.
        std::vector<TVxInt64> seen;
        for (const TestRendererCall& call : recorder.calls) {
            if (call.code == kUpdateStyle) {
                seen.push_back(call.value[0]);
            } else if (call.code == kSubmitGeometry) {
                seen.push_back(-1);
            }
        }
        return seen;
    }

    TestLibrary library;
};

TEST_F(StateStack, PopRightAfterThePassStartUnderflows) {
    TestView view;
    view.StartPass();
    // A pass starts without a level that the caller may pop. The failed pop must leave the stack
    // usable, which the push and pop after it check.
    EXPECT_EQ(VxPop_Submit(view.Handle()), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorStackUnderflow);
    EXPECT_STREQ(TestLastErrorText(), "Popped once to many times.");
    EXPECT_EQ(VxPush_Submit(view.Handle()), kVxSuccess);
    EXPECT_EQ(VxPop_Submit(view.Handle()), kVxSuccess);
    view.EndLoop();
    // Pushing needs an open loop; once the loop has ended the same call that worked above fails.
    EXPECT_EQ(VxPush_Submit(view.Handle()), kVxFailure);
    EXPECT_STREQ(TestLastErrorText(), "EiView_PushState");
}

// The second submit in one level changes the value in place: the first
// set's reference is released at once, and the pop brings back the value
// from before the level.
TEST_F(StateStack, TheSameStyleTwiceInALevelPushesOneValue) {
    TestView view;
    view.StartPass();
    Object* first = VxAttributeSet_New();
    Object* second = VxAttributeSet_New();
    ASSERT_EQ(VxPush_Submit(view.Handle()), kVxSuccess);
    ASSERT_EQ(VxHighlightStyle_Submit(first, view.Handle()), kVxSuccess);
    // One reference belongs to the test since the set was created, the other to the view's state.
    EXPECT_EQ(EiShared_GetData(first)->referenceCount, 2);
    ASSERT_EQ(VxHighlightStyle_Submit(second, view.Handle()), kVxSuccess);
    // Only the test's own reference is left, although the level is still open. Had the second
    // submit saved the first set as a value to restore, the count would still be 2.
    EXPECT_EQ(EiShared_GetData(first)->referenceCount, 1);
    EXPECT_EQ(EiShared_GetData(second)->referenceCount, 2);
    Object* current = nullptr;
    ASSERT_EQ(VxView_GetHighlightStyleState(view.Handle(), &current), kVxSuccess);
    EXPECT_EQ(current, second);
    // The query hands out a reference of its own. It has to be released here, or the count of 1
    // expected after the pop would read 2.
    VxObject_Dispose(current);
    ASSERT_EQ(VxPop_Submit(view.Handle()), kVxSuccess);
    EXPECT_EQ(EiShared_GetData(second)->referenceCount, 1);
    ASSERT_EQ(VxView_GetHighlightStyleState(view.Handle(), &current), kVxSuccess);
    EXPECT_EQ(current, EiHighlightStyle_GetDefaultSet());
    VxObject_Dispose(current);
    VxObject_Dispose(first);
    VxObject_Dispose(second);
}

// Before each geometry the renderer hears the changed styles it updates: the
// value set in a level, then the value restored by its pop. A renderer
// without the update method hears nothing.
TEST_F(StateStack, APopRestoresTheValueAndSendsItBeforeTheNextGeometry) {
    // The same steps run with a renderer that updates the fill style and with one that has no
    // style updates, so the second run shows that the stack works without any listener.
    for (const bool updates : {true, false}) {
        SCOPED_TRACE(updates);
        TestView view(TestRendererOptions{.styleUpdates = {kVxStyleTypeFill}});
        if (!updates) {
            view.Use({});
        }
        view.StartPass();
        // Starting the pass already sends initial values to the renderer; they are dropped so that
        // the sequence below begins with the push.
        view.Recorder().Clear();
        ASSERT_EQ(VxPush_Submit(view.Handle()), kVxSuccess);
        ASSERT_EQ(VxFillStyle_Submit(kVxFillStyleEdges, view.Handle()), kVxSuccess);
        ASSERT_EQ(SubmitTriangle(view.Handle()), kVxSuccess);
        // Nothing changed since the triangle before, so no update may come between the two: the
        // expected list has -1, -1 in a row after the edges value.
        ASSERT_EQ(SubmitTriangle(view.Handle()), kVxSuccess);
        ASSERT_EQ(VxPop_Submit(view.Handle()), kVxSuccess);
        ASSERT_EQ(SubmitTriangle(view.Handle()), kVxSuccess);
        const std::vector<TVxInt64> expected =
            updates ? std::vector<TVxInt64>{kVxFillStyleEdges, -1, -1, kVxFillStyleFilled, -1}
                    : std::vector<TVxInt64>{-1, -1, -1};
        EXPECT_EQ(Flushes(view.Recorder()), expected);
        // The submit itself reaches the renderer once, whether or not it takes updates. Restoring
        // the old value on the pop is not a submit and must not add a second one.
        EXPECT_EQ(view.Recorder().Count(kVxXMethodTypeRendererSubmitStyle), 1u);
    }
}

// The edges value is set but not sent before the inner level replaces it with points, which is not
// sent either. The inner pop brings edges back, and the level below must still count as changed,
// or the triangle would be drawn with the renderer's older value. So the renderer hears edges, a
// triangle, filled, a triangle, and never points.
TEST_F(StateStack, AChangeNeverFollowedByGeometryIsHandedDownOnPop) {
    TestView view(TestRendererOptions{.styleUpdates = {kVxStyleTypeFill}});
    view.StartPass();
    view.Recorder().Clear();
    ASSERT_EQ(VxPush_Submit(view.Handle()), kVxSuccess);
    ASSERT_EQ(VxFillStyle_Submit(kVxFillStyleEdges, view.Handle()), kVxSuccess);
    ASSERT_EQ(VxPush_Submit(view.Handle()), kVxSuccess);
    ASSERT_EQ(VxFillStyle_Submit(kVxFillStylePoints, view.Handle()), kVxSuccess);
    ASSERT_EQ(VxPop_Submit(view.Handle()), kVxSuccess);
    ASSERT_EQ(SubmitTriangle(view.Handle()), kVxSuccess);
    ASSERT_EQ(VxPop_Submit(view.Handle()), kVxSuccess);
    ASSERT_EQ(SubmitTriangle(view.Handle()), kVxSuccess);
    EXPECT_EQ(Flushes(view.Recorder()),
              (std::vector<TVxInt64>{kVxFillStyleEdges, -1, kVxFillStyleFilled, -1}));
}

TEST_F(StateStack, ASubmitInACancelledLoopReachesNoMethod) {
    TestView view(TestRendererOptions{.styleUpdates = {kVxStyleTypeFill}});
    view.StartPass();
    ASSERT_EQ(EiView_Cancel(view.Handle()), kVxSuccess);
    // Cleared after the cancel, so whatever the pass start and the cancel sent does not count.
    view.Recorder().Clear();
    // In a cancelled loop submits and pushes report success but have no effect; callers need not
    // check for the cancel at each call.
    EXPECT_EQ(VxFillStyle_Submit(kVxFillStyleEdges, view.Handle()), kVxSuccess);
    EXPECT_EQ(SubmitTriangle(view.Handle()), kVxSuccess);
    EXPECT_EQ(VxPush_Submit(view.Handle()), kVxSuccess);
    EXPECT_TRUE(view.Recorder().calls.empty());
    // Starts as a value that is neither the submitted one nor the expected one, so the result can
    // only come from the query.
    TVxFillStyle fill = kVxFillStylePoints;
    ASSERT_EQ(VxView_GetFillStyleState(view.Handle(), &fill), kVxSuccess);
    EXPECT_EQ(fill, kVxFillStyleFilled);
}

TEST_F(StateStack, AnAttributeArrivesAsASetOfOne) {
    TestView view;
    view.StartPass();
    TVxUns32 mask = 0;
    // The mask is read while the call runs, because the test holds no reference that would keep
    // the submitted set alive afterwards.
    view.Recorder().onCall = [&mask](const TestRendererCall& call) {
        if (call.code == kVxXMethodTypeRendererSubmitAttributeSet) {
            mask = EiAttributeSet_GetMask(call.object);
        }
    };
    const ColorRGB red{1, 0, 0};
    ASSERT_EQ(VxAttribute_Submit(kVxAttributeTypeDiffuseColor, &red, view.Handle()), kVxSuccess);
    // Attribute type n owns bit n - 1, so type 1 would give mask 1. Comparing the whole mask also
    // shows that the set holds no other attribute.
    EXPECT_EQ(mask, 1u << (kVxAttributeTypeDiffuseColor - 1));
    ColorRGB diffuse{};
    ASSERT_EQ(VxView_GetAttributeState(view.Handle(), kVxAttributeTypeDiffuseColor, &diffuse), kVxSuccess);
    EXPECT_EQ(diffuse.r, 1);
}

// The attribute-set state sends the attributes the renderer updates itself,
// before each geometry after a change, and again after the pop that undoes
// the change.
TEST_F(StateStack, AttributeUpdatesFollowTheSetsInForce) {
    TestView view(TestRendererOptions{.attributeUpdates = {kVxAttributeTypeDiffuseColor}});
    view.StartPass();
    // The pass start itself sends the default value. The pointer leads into the recorder's calls,
    // so it is used only before the Clear below.
    const TestRendererCall* first = view.Recorder().Last(kVxXMethodTypeRendererUpdateAttribute);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->type, kVxAttributeTypeDiffuseColor);
    EXPECT_EQ(first->value[0], 0x3F000000u); // the default set's 0.5
    view.Recorder().Clear();
    // The test drops its reference right after the submit. The view must hold its own, or the set
    // would be gone when the next triangle flushes it.
    const auto submitDiffuse = [&](ColorRGB color) {
        Object* set = VxAttributeSet_New();
        VxAttributeSet_Add(set, kVxAttributeTypeDiffuseColor, &color);
        EXPECT_EQ(VxAttributeSet_Submit(set, view.Handle()), kVxSuccess);
        VxObject_Dispose(set);
    };
    // This colour is set outside the pushed level, so it is the one the pop has to bring back:
    // red, then green, then red again, one update for each triangle.
    submitDiffuse({1, 0, 0});
    ASSERT_EQ(SubmitTriangle(view.Handle()), kVxSuccess);
    ASSERT_EQ(VxPush_Submit(view.Handle()), kVxSuccess);
    submitDiffuse({0, 1, 0});
    ASSERT_EQ(SubmitTriangle(view.Handle()), kVxSuccess);
    ASSERT_EQ(VxPop_Submit(view.Handle()), kVxSuccess);
    ASSERT_EQ(SubmitTriangle(view.Handle()), kVxSuccess);
    std::vector<std::array<TVxUns32, 4>> reds;
    for (const TestRendererCall& call : view.Recorder().calls) {
        if (call.code == kVxXMethodTypeRendererUpdateAttribute) {
            ASSERT_TRUE(call.hasValue);
            reds.push_back(call.value);
        }
    }
    // The bits of 1.0 as a 32-bit float: exponent field 127, fraction zero.
    const TVxUns32 one = 0x3F800000u;
    EXPECT_EQ(reds, (std::vector<std::array<TVxUns32, 4>>{{one, 0, 0, 0}, {0, one, 0, 0}, {one, 0, 0, 0}}));
}

// Outside a loop the queries answer the initial values.
TEST_F(StateStack, QueriesOutsideALoopAnswerTheInitialValues) {
    // A bare view is used instead of TestView, so no pass is ever started on it.
    Object* view = VxView_New();
    TVxFillStyle fill = kVxFillStylePoints;
    ASSERT_EQ(VxView_GetFillStyleState(view, &fill), kVxSuccess);
    EXPECT_EQ(fill, kVxFillStyleFilled);
    Matrix4x4 m;
    ASSERT_EQ(VxView_GetLocalToWorldMatrixState(view, &m), kVxSuccess);
    // One diagonal element and one from the last row stand for the identity matrix.
    EXPECT_EQ(m.value[0][0], 1);
    EXPECT_EQ(m.value[3][0], 0);
    VxObject_Dispose(view);
}

// ---------------------------------------------------------------------------
// A state class of a plug-in, registered while a view exists

int gDisposed = 0;

// The starting value 42 differs from both zero and the submitted 7, so a slot that was never
// initialized would show.
TVxStatus iLateInit(TVxObject, void* value) {
    *static_cast<TVxUns32*>(value) = 42;
    return kVxSuccess;
}

// Counts the values the view disposes of, which lets the test see that a pop drops its level's
// value exactly once.
void iLateDelete(TVxObject, void*) {
    ++gDisposed;
}

// Methods are answered as function pointers, so the state size travels wrapped by
// EiMethod_FromValue. This size is what gives the class a slot of its own.
TVxFunctionPointer iLateMetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeViewStateSize:
        return EiMethod_FromValue(sizeof(TVxUns32));
    case kVxXMethodTypeViewStateInit:
        return EiMethod_From(&iLateInit);
    case kVxXMethodTypeViewStateDelete:
        return EiMethod_From(&iLateDelete);
    default:
        return nullptr;
    }
}

// Answering null even for the state size is what makes the child share its parent's slot.
TVxFunctionPointer iNoMethods(TVxMethodType) {
    return nullptr;
}

// A subclass without a state size of its own shares its parent's slot, and
// a slot newer than the view's block is set, flushed and popped inside it.
TEST_F(StateStack, AStateClassRegisteredAfterTheViewGetsItsSlot) {
    constexpr TVxObjectType kLate = VxFourCC("tst1");
    constexpr TVxObjectType kLateChild = VxFourCC("tst2");
    // The view has to exist before the registrations below, as the test is about a slot its state
    // block did not have when it was made. The renderer options need only the type code, not the
    // class.
    TestView view(TestRendererOptions{.styleUpdates = {kLate}});
    ObjectClass* late = EiObjectHierarchy_RegisterClassByType(kVxShapeTypeStyle, kLate, "LateStyle",
                                                              iLateMetaHandler, nullptr, 0, 0);
    ObjectClass* child =
        EiObjectHierarchy_RegisterClassByType(kLate, kLateChild, "LateStyleChild", iNoMethods, nullptr, 0, 0);
    ASSERT_NE(late, nullptr);
    ASSERT_NE(child, nullptr);
    const EiElementContainerClassData* own = EiElementContainer_GetClassData(late);
    const EiElementContainerClassData* shared = EiElementContainer_GetClassData(child);
    EXPECT_FALSE(own->slotShared);
    EXPECT_TRUE(shared->slotShared);
    EXPECT_EQ(shared->slotIndex, own->slotIndex);
    EXPECT_EQ(shared->stateSize, own->stateSize);
    // The counter is a global and keeps its value when the test is repeated in one process.
    gDisposed = 0;
    view.StartPass();
    view.Recorder().Clear();
    ASSERT_EQ(VxPush_Submit(view.Handle()), kVxSuccess);
    const TVxUns32 seven = 7;
    // The value goes in through the child and is read back below through the parent; both reach
    // the same slot.
    ASSERT_EQ(EiView_SubmitStyle(view.Handle(), child, nullptr, &seven), kVxSuccess);
    // No geometry is submitted here, so the flush that would precede it is called directly: 7 goes
    // out now and the restored 42 after the pop.
    ASSERT_EQ(EiView_FlushDirtyState(view.Handle()), kVxSuccess);
    ASSERT_EQ(VxPop_Submit(view.Handle()), kVxSuccess);
    EXPECT_EQ(gDisposed, 1);
    ASSERT_EQ(EiView_FlushDirtyState(view.Handle()), kVxSuccess);
    EXPECT_EQ(Flushes(view.Recorder()), (std::vector<TVxInt64>{7, 42}));
    TVxUns32 value = 0;
    ASSERT_EQ(EiView_GetState(view.Handle(), late, &value), kVxSuccess);
    EXPECT_EQ(value, 42u);
    view.EndLoop();
    // The child goes before its parent, the reverse of the order of registration.
    EXPECT_EQ(EiObjectHierarchy_UnregisterClass(child), kVxSuccess);
    EXPECT_EQ(EiObjectHierarchy_UnregisterClass(late), kVxSuccess);
}

} // namespace
