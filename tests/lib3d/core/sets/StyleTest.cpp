// Styles through the exported interface: values, type queries, the highlight
// set reference and the refusal of objects of another class.
#include "../TestSupport.h"

namespace {

// Checks style objects by creating them, reading their values and types back, and trying calls
// that must be refused. Most styles hold a plain value or a small record, while the highlight
// style holds a counted reference to an attribute set, so its test follows that count through the
// getter, a duplicate and a setter. Refused calls must report failure, post the matching error and
// leave stored values and out variables as they were.
class Styles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(library.Ok()); }
    TestLibrary library;
};

TEST_F(Styles, ValueIsStoredUnchecked) {
    TVxStyleObject style = VxFillStyle_New(kVxFillStyleEdges);
    ASSERT_NE(style, nullptr);
    // The getter has to replace this zero.
    TVxFillStyle value = 0;
    ASSERT_EQ(VxFillStyle_Get(style, &value), kVxSuccess);
    EXPECT_EQ(value, kVxFillStyleEdges);
    const TVxUns32 before = VxShared_GetEditIndex(style);
    // The setter does not compare the value with the named fill styles: 9 goes in and comes out.
    ASSERT_EQ(VxFillStyle_Set(style, 9), kVxSuccess);
    ASSERT_EQ(VxFillStyle_Get(style, &value), kVxSuccess);
    EXPECT_EQ(value, 9u);
    // Storing a fill style leaves the edit index where it was, unlike the shader setters, so the
    // index cannot be used to notice this change.
    EXPECT_EQ(VxShared_GetEditIndex(style), before);
    VxObject_Dispose(style);
}

TEST_F(Styles, TypeIsTheLeafClass) {
    struct Case {
        // The table holds finished objects, so the constructors have all run before the loop
        // starts. The loop disposes of each one at the end of its pass.
        TVxStyleObject style;
        TVxObjectType type;
    };
    const SubdivisionStyleData subdivision{kVxSubdivisionMethodConstant, 4.0f, 6.0f};
    const AntiAliasStyleData antiAlias{1, kVxAntiAliasModeMaskEdges, 0.25f};
    const Case cases[] = {
        {VxBackfacingStyle_New(kVxBackfacingStyleCulled), kVxStyleTypeBackfacing},
        {VxSubdivisionStyle_New(&subdivision), kVxStyleTypeSubdivision},
        {VxHighlightStyle_New(nullptr), kVxStyleTypeHighlight},
        {VxPickIDStyle_New(5), kVxStyleTypePickID},
        {VxPickPartsStyle_New(kVxPickPartsMaskFace), kVxStyleTypePickParts},
        {VxReceiveShadowsStyle_New(kVxFalse), kVxStyleTypeReceiveShadows},
        {VxFillStyle_New(kVxFillStylePoints), kVxStyleTypeFill},
        {VxInterpolationStyle_New(kVxInterpolationStylePixel), kVxStyleTypeInterpolation},
        {VxOrientationStyle_New(kVxOrientationStyleClockwise), kVxStyleTypeOrientation},
        {VxAntiAliasStyle_New(&antiAlias), kVxStyleTypeAntiAlias},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.style, nullptr);
        EXPECT_EQ(VxStyle_GetType(c.style), c.type);
        EXPECT_EQ(VxShape_GetType(c.style), kVxShapeTypeStyle);
        EXPECT_EQ(VxObject_IsDrawable(c.style), kVxTrue);
        // The duplicate must report the same leaf type, not merely the common style shape.
        TVxObject copy = VxObject_Duplicate(c.style);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(VxStyle_GetType(copy), c.type);
        VxObject_Dispose(copy);
        VxObject_Dispose(c.style);
    }
}

TEST_F(Styles, RecordStylesKeepTheirFields) {
    const SubdivisionStyleData subdivision{kVxSubdivisionMethodWorldSpace, 0.5f, 7.0f};
    TVxStyleObject style = VxSubdivisionStyle_New(&subdivision);
    SubdivisionStyleData got{};
    ASSERT_EQ(VxSubdivisionStyle_GetData(style, &got), kVxSuccess);
    EXPECT_EQ(got.method, kVxSubdivisionMethodWorldSpace);
    EXPECT_EQ(got.c1, 0.5f);
    EXPECT_EQ(got.c2, 7.0f);
    const AntiAliasStyleData antiAlias{1, 3, 0.75f};
    TVxStyleObject other = VxAntiAliasStyle_New(&antiAlias);
    // Each field differs from the first record, so a field that SetData skipped could not pass as
    // the new value.
    AntiAliasStyleData changed{0, 1, 0.125f};
    ASSERT_EQ(VxAntiAliasStyle_SetData(other, &changed), kVxSuccess);
    AntiAliasStyleData gotAntiAlias{};
    ASSERT_EQ(VxAntiAliasStyle_GetData(other, &gotAntiAlias), kVxSuccess);
    EXPECT_EQ(gotAntiAlias.quality, 0.125f);
    EXPECT_EQ(gotAntiAlias.mode, 1u);
    VxObject_Dispose(style);
    VxObject_Dispose(other);
}

TEST_F(Styles, AccessorsRefuseAStyleOfAnotherClass) {
    TVxStyleObject backfacing = VxBackfacingStyle_New(kVxBackfacingStyleFlipped);
    // The 3 must survive the refused getter: on failure the out variable is not written.
    TVxFillStyle value = 3;
    EXPECT_EQ(VxFillStyle_Get(backfacing, &value), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidObject);
    EXPECT_EQ(value, 3u);
    EXPECT_EQ(VxFillStyle_Set(backfacing, 1), kVxFailure);
    // Reading the value through the right accessor shows that the refused setter did not write
    // into the other class's data.
    TVxBackfacingStyle kept = 0;
    ASSERT_EQ(VxBackfacingStyle_Get(backfacing, &kept), kVxSuccess);
    EXPECT_EQ(kept, kVxBackfacingStyleFlipped);
    EXPECT_EQ(VxHighlightStyle_Set(backfacing, nullptr), kVxFailure);
    VxObject_Dispose(backfacing);
}

TEST_F(Styles, HighlightStyleHoldsItsOwnReference) {
    TVxAttributeSet set = VxAttributeSet_New();
    TVxStyleObject style = VxHighlightStyle_New(set);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(VxShared_IsReferenced(set), kVxTrue);
    TVxAttributeSet got = nullptr;
    ASSERT_EQ(VxHighlightStyle_Get(style, &got), kVxSuccess);
    EXPECT_EQ(got, set);
    // The reference handed out by the getter has to go, or the later check for an unreferenced set
    // would fail.
    VxObject_Dispose(got);
    TVxObject copy = VxObject_Duplicate(style);
    ASSERT_NE(copy, nullptr);
    // The copy shares the set instead of duplicating it. The set therefore stays referenced after
    // the original lets go and becomes free only when the copy is disposed of.
    ASSERT_EQ(VxHighlightStyle_Set(style, nullptr), kVxSuccess);
    EXPECT_EQ(VxShared_IsReferenced(set), kVxTrue);
    VxObject_Dispose(copy);
    EXPECT_EQ(VxShared_IsReferenced(set), kVxFalse);
    // An empty slot is a successful answer with a null set, not a failure.
    ASSERT_EQ(VxHighlightStyle_Get(style, &got), kVxSuccess);
    EXPECT_EQ(got, nullptr);
    // A plain set is no highlight set.
    TVxSetObject plain = VxSet_New();
    EXPECT_EQ(VxHighlightStyle_Set(style, plain), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidObject);
    VxObject_Dispose(plain);
    VxObject_Dispose(style);
    VxObject_Dispose(set);
}

TEST_F(Styles, SubmitOutsideAViewLoopIsRefused) {
    TVxStyleObject style = VxFillStyle_New(kVxFillStyleFilled);
    // A live object of another class gets the same error as a null view. A real view outside its
    // loop gets a different one.
    TVxObject notAView = VxSet_New();
    EXPECT_EQ(VxFillStyle_Submit(kVxFillStyleEdges, nullptr), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidObject);
    EXPECT_EQ(VxFillStyle_Submit(kVxFillStyleEdges, notAView), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidObject);
    TVxObject view = VxView_New();
    EXPECT_EQ(VxFillStyle_Submit(kVxFillStyleEdges, view), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorViewNotInLoop);
    VxObject_Dispose(view);
    VxObject_Dispose(notAView);
    VxObject_Dispose(style);
}

} // namespace
