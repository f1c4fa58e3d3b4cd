// The Geometry base class: type queries, the whole-geometry attribute set,
// and the pick tables kept per pick class.
#include "GeometryTestSupport.h"
#include "tests/lib3d/core/TestSupport.h"

namespace {

using GeometryBase = TestGeometryFixture;

TEST_F(GeometryBase, TypeIsTheClassBelowGeometry) {
    const TVxPointData point{{0, 0, 0}, nullptr};
    TVxVertex3D vertices[3] = {{{0, 0, 0}, nullptr}, {{1, 0, 0}, nullptr}, {{0, 1, 0}, nullptr}};
    const TVxPolygonData polygon{3, vertices, nullptr};
    Object* objects[] = {VxPoint_New(&point), VxPolygon_New(&polygon)};
    EXPECT_EQ(VxGeometry_GetType(objects[0]), kVxGeometryTypePoint);
    EXPECT_EQ(VxGeometry_GetType(objects[1]), kVxGeometryTypePolygon);
    EXPECT_EQ(VxObject_IsDrawable(objects[1]), kVxTrue);
    for (Object* object : objects) {
        VxObject_Dispose(object);
    }
    // Neither a deeper nor a shallower class path makes a geometry.
    Object* others[] = {VxAttributeSet_New(), VxCString_New("text"), VxSet_New()};
    for (Object* other : others) {
        EXPECT_EQ(VxGeometry_GetType(other), 0);
        EXPECT_EQ(TestLastError(), kVxErrorInvalidObjectClass);
        VxObject_Dispose(other);
    }
}

TEST_F(GeometryBase, AttributeSetIsReplacedWithReferences) {
    Object* first = TestNewSet({.ambient = 0.5f});
    Object* second = TestNewSet({.ambient = 0.25f});
    const TVxLineData data{{{{0, 0, 0}, nullptr}, {{1, 0, 0}, nullptr}}, first};
    Object* line = VxLine_New(&data);
    Object* held = nullptr;
    EXPECT_EQ(VxGeometry_GetAttributeSet(line, &held), kVxSuccess);
    EXPECT_EQ(held, first);
    VxObject_Dispose(held);
    EXPECT_EQ(VxGeometry_SetAttributeSet(line, second), kVxSuccess);
    EXPECT_EQ(TestReferenceCount(first), 1);
    EXPECT_EQ(TestReferenceCount(second), 2);
    EXPECT_EQ(VxGeometry_SetAttributeSet(line, nullptr), kVxSuccess);
    EXPECT_EQ(VxGeometry_GetAttributeSet(line, &held), kVxSuccess);
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(VxGeometry_SetAttributeSet(first, second), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidObject);
    for (Object* object : {line, first, second}) {
        VxObject_Dispose(object);
    }
}

TEST_F(GeometryBase, SettingTheSetDiscardsTheCachedDecomposition) {
    TVxVertex3D vertices[3] = {{{0, 0, 0}, nullptr}, {{1, 0, 0}, nullptr}, {{0, 1, 0}, nullptr}};
    const TVxPolygonData data{3, vertices, nullptr};
    Object* polygon = VxPolygon_New(&data);
    TestGeometryView view({kVxGeometryTypeTriangle});
    EXPECT_EQ(TestSubmitObject(polygon, view), kVxSuccess);
    Object* set = TestNewSet({.diffuse = ColorRGB{0, 1, 0}});
    EXPECT_EQ(VxGeometry_SetAttributeSet(polygon, set), kVxSuccess);
    EXPECT_EQ(TestSubmitObject(polygon, view), kVxSuccess);
    ASSERT_EQ(view.received.size(), 2u);
    EXPECT_FALSE(view.received[0].set.exists);
    EXPECT_EQ(view.received[1].set, TestSnapshot(set));
    VxObject_Dispose(polygon);
    VxObject_Dispose(set);
}

// ---------------------------------------------------------------------------
// Pick tables

TVxStatus iPickMethod(Object*, const void*, Object*) {
    return kVxSuccess;
}

TVxFunctionPointer iPickRoot_MetaHandler(TVxMethodType) {
    return nullptr;
}

} // namespace

// The picking layer's answer: a method for window-point picks only.
TVxFunctionPointer EiGeometryPick_GetMethod(TVxObjectType, TVxObjectType pickType) {
    return pickType == kEiMethodTypePickWindowPoint ? EiMethod_From(&iPickMethod) : nullptr;
}

namespace {

// The pick family as the picking layer registers it: the root and the
// window-point and window-rectangle kinds.
struct PickClasses {
    ObjectClass* root = EiObjectHierarchy_RegisterClassByType(0, kVxObjectTypePick, "Pick",
                                                              iPickRoot_MetaHandler, nullptr, 0, 0);
    ObjectClass* windowPoint =
        EiObjectHierarchy_RegisterClassByType(kVxObjectTypePick, kEiMethodTypePickWindowPoint,
                                              "WindowPointPick", iPickRoot_MetaHandler, nullptr, 0, 0);
    ObjectClass* windowRect =
        EiObjectHierarchy_RegisterClassByType(kVxObjectTypePick, kEiMethodTypePickWindowRect,
                                              "WindowRectPick", iPickRoot_MetaHandler, nullptr, 0, 0);
    ObjectClass* other = EiObjectHierarchy_RegisterClassByType(
        kVxObjectTypePick, VxFourCC("pkwv"), "WorldRayPick", iPickRoot_MetaHandler, nullptr, 0, 0);
};

// Pick classes registered after the geometry classes still reach their pick
// tables, both for a class with a finder of its own (Triangle) and for one
// whose metahandler is asked (Line); removing a pick class clears its entry.
TEST_F(GeometryBase, PickClassesRegisteredLaterFillThePickTables) {
    EiAPIGuard guard;
    ASSERT_TRUE(guard);
    PickClasses picks;
    ASSERT_NE(picks.windowPoint, nullptr);
    ASSERT_NE(picks.windowRect, nullptr);
    for (TVxObjectType type : {kVxGeometryTypeTriangle, kVxGeometryTypeLine}) {
        ObjectClass* geometryClass = EiGeometry_FindClass(type);
        ASSERT_NE(geometryClass, nullptr);
        EXPECT_EQ(EiGeometryClass_GetPickMethod(geometryClass, picks.windowPoint), &iPickMethod);
        EXPECT_EQ(EiGeometryClass_GetPickMethod(geometryClass, picks.windowRect), nullptr);
    }
    ASSERT_EQ(EiObjectHierarchy_UnregisterClass(picks.windowPoint), kVxSuccess);
    EXPECT_EQ(EiGeometryClass_GetPickMethod(EiGeometry_FindClass(kVxGeometryTypeTriangle), picks.windowRect),
              nullptr);
    EXPECT_EQ(EiGeometry_FindClass(kVxShapeTypeGeometry), nullptr);
    EXPECT_EQ(EiGeometry_FindClass(kVxSharedTypeSet), nullptr);
}

// Three triangles at x = 0, 1, 2 in a bundle; those left of 1.5 are hit.
class BundlePick : public TestGeometryFixture {
protected:
    void SetUp() override {
        TestGeometryFixture::SetUp();
        EiAPIGuard guard;
        bundle = EiGeometryBundle_New();
        for (int i = 0; i < 3; ++i) {
            const float x = static_cast<float>(i);
            const TVxTriangleData data{{{{x, 0, 0}, nullptr}, {{x + 1, 0, 0}, nullptr}, {{x, 1, 0}, nullptr}},
                                       nullptr};
            Object* triangle = EiTriangle_New(&data);
            EiGeometryBundle_Add(bundle, triangle);
            EiObject_Dispose(triangle);
        }
        view.hitBelowX = 1.5f;
        TestSetPickingView(&view);
    }
    void TearDown() override {
        TestSetPickingView(nullptr);
        VxObject_Dispose(bundle);
        TestGeometryFixture::TearDown();
    }
    TVxStatus Pick(ObjectClass* pickClass) {
        view.pick = EiObjectHierarchy_NewObject(pickClass, nullptr);
        EiGeometryPickMethod method = EiGeometryClass_GetPickMethod(bundle->theClass, pickClass);
        const TVxStatus status =
            method != nullptr ? method(bundle, EiObject_Peek(bundle), view.View()) : kVxFailure;
        EiObject_Dispose(view.pick);
        return status;
    }

    Object* bundle = nullptr;
    TestGeometryView view{{kVxGeometryTypeTriangle}};
};

// A window rectangle stops at the first member that adds a hit; a window
// point meets every member.
TEST_F(BundlePick, RectangleStopsAtTheFirstHitAndPointMeetsEveryMember) {
    EiAPIGuard guard;
    PickClasses picks;
    const struct {
        ObjectClass* pickClass;
        size_t received;
        TVxUns32 hits;
    } cases[] = {{picks.windowRect, 1, 1}, {picks.windowPoint, 3, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pickClass->name);
        view.received.clear();
        view.hits = 0;
        EXPECT_EQ(Pick(c.pickClass), kVxSuccess);
        EXPECT_EQ(view.received.size(), c.received);
        EXPECT_EQ(view.hits, c.hits);
    }
}

TEST_F(BundlePick, OtherPickKindsAreUnsupported) {
    EiAPIGuard guard;
    PickClasses picks;
    view.pick = EiObjectHierarchy_NewObject(picks.other, nullptr);
    EXPECT_EQ(EiGeometryBundle_Pick(bundle, EiObject_Peek(bundle), view.View()), kVxFailure);
    EXPECT_EQ(EiError_Get(), kVxErrorUnsupportedCase);
    EXPECT_TRUE(view.received.empty());
    EiObject_Dispose(view.pick);
}

} // namespace
