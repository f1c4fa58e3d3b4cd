// The Geometry base class: type queries, the whole-geometry attribute set,
// and the pick tables kept per pick class.
#include "RecordingView.h"
#include "tests/lib3d/core/VxTestSupport.h"

namespace {

using GeometryBase = VxGeometryTest;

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
    Object* set = VxAttributeSet_New();
    EXPECT_EQ(VxGeometry_GetType(set), 0);
    EXPECT_EQ(VxLastError(), kVxErrorInvalidObjectClass);
    VxObject_Dispose(set);
}

TEST_F(GeometryBase, AttributeSetIsReplacedWithReferences) {
    Object* first = VxNewSet({.ambient = 0.5f});
    Object* second = VxNewSet({.ambient = 0.25f});
    const TVxLineData data{{{{0, 0, 0}, nullptr}, {{1, 0, 0}, nullptr}}, first};
    Object* line = VxLine_New(&data);
    Object* held = nullptr;
    EXPECT_EQ(VxGeometry_GetAttributeSet(line, &held), kVxSuccess);
    EXPECT_EQ(held, first);
    VxObject_Dispose(held);
    EXPECT_EQ(VxGeometry_SetAttributeSet(line, second), kVxSuccess);
    EXPECT_EQ(VxReferenceCount(first), 1);
    EXPECT_EQ(VxReferenceCount(second), 2);
    EXPECT_EQ(VxGeometry_SetAttributeSet(line, nullptr), kVxSuccess);
    EXPECT_EQ(VxGeometry_GetAttributeSet(line, &held), kVxSuccess);
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(VxGeometry_SetAttributeSet(first, second), kVxFailure);
    EXPECT_EQ(VxLastError(), kVxErrorInvalidObject);
    for (Object* object : {line, first, second}) {
        VxObject_Dispose(object);
    }
}

TEST_F(GeometryBase, SettingTheSetDiscardsTheCachedDecomposition) {
    TVxVertex3D vertices[3] = {{{0, 0, 0}, nullptr}, {{1, 0, 0}, nullptr}, {{0, 1, 0}, nullptr}};
    const TVxPolygonData data{3, vertices, nullptr};
    Object* polygon = VxPolygon_New(&data);
    VxRecordingView view({kVxGeometryTypeTriangle});
    EXPECT_EQ(VxSubmitObject(polygon, view), kVxSuccess);
    Object* set = VxNewSet({.diffuse = ColorRGB{0, 1, 0}});
    EXPECT_EQ(VxGeometry_SetAttributeSet(polygon, set), kVxSuccess);
    EXPECT_EQ(VxSubmitObject(polygon, view), kVxSuccess);
    ASSERT_EQ(view.received.size(), 2u);
    EXPECT_FALSE(view.received[0].set.exists);
    EXPECT_EQ(view.received[1].set, VxSnapshot(set));
    VxObject_Dispose(polygon);
    VxObject_Dispose(set);
}

// ---------------------------------------------------------------------------
// Pick tables

TVxStatus iPickMethod(Object*, const void*, Object*) { return kVxSuccess; }

TVxFunctionPointer iPickRoot_MetaHandler(TVxMethodType) { return nullptr; }

} // namespace

// The picking layer's answer: a method for window-point picks only.
TVxFunctionPointer EiGeometryPick_GetMethod(TVxObjectType, TVxObjectType pickType) {
    return pickType == kEiMethodTypePickWindowPoint ? EiMethod_From(&iPickMethod) : nullptr;
}

namespace {

// Pick classes registered after the geometry classes still reach their pick
// tables, both for a class with a finder of its own (Triangle) and for one
// whose metahandler is asked (Line); removing a pick class clears its entry.
TEST_F(GeometryBase, PickClassesRegisteredLaterFillThePickTables) {
    EiAPIGuard guard;
    ASSERT_TRUE(guard);
    ObjectClass* pick = EiObjectHierarchy_RegisterClassByType(0, kVxObjectTypePick, "Pick", iPickRoot_MetaHandler,
                                                              nullptr, 0, 0);
    ASSERT_NE(pick, nullptr);
    ObjectClass* windowPoint = EiObjectHierarchy_RegisterClassByType(
        kVxObjectTypePick, kEiMethodTypePickWindowPoint, "WindowPointPick", iPickRoot_MetaHandler, nullptr, 0, 0);
    ObjectClass* windowRect = EiObjectHierarchy_RegisterClassByType(
        kVxObjectTypePick, kEiMethodTypePickWindowRect, "WindowRectPick", iPickRoot_MetaHandler, nullptr, 0, 0);
    ASSERT_NE(windowPoint, nullptr);
    ASSERT_NE(windowRect, nullptr);
    for (TVxObjectType type : {kVxGeometryTypeTriangle, kVxGeometryTypeLine}) {
        ObjectClass* geometryClass = EiGeometry_FindClass(type);
        ASSERT_NE(geometryClass, nullptr);
        EXPECT_EQ(EiGeometryClass_GetPickMethod(geometryClass, windowPoint), &iPickMethod);
        EXPECT_EQ(EiGeometryClass_GetPickMethod(geometryClass, windowRect), nullptr);
    }
    ASSERT_EQ(EiObjectHierarchy_UnregisterClass(windowPoint), kVxSuccess);
    EXPECT_EQ(EiGeometryClass_GetPickMethod(EiGeometry_FindClass(kVxGeometryTypeTriangle), windowRect), nullptr);
    EXPECT_EQ(EiGeometry_FindClass(kVxShapeTypeGeometry), nullptr);
    EXPECT_EQ(EiGeometry_FindClass(kVxSharedTypeSet), nullptr);
}

} // namespace
