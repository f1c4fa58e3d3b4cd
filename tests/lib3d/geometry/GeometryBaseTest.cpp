// The Geometry base class: type queries, the whole-geometry attribute set,
// and the pick tables kept per pick class.
#include "GeometryTestSupport.h"
#include "tests/lib3d/core/TestSupport.h"

namespace {

using GeometryBase = TestGeometryFixture;

// Checks behaviour that geometries have in common whatever their class: the type query, ownership
// of the whole-geometry attribute set, and the renewal of a decomposition after an edit. Ownership
// is followed through reference counts, and the decomposition through what a test view receives.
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
    // Made with TestNewSet, not the fixture's Set, so TearDown does not know these sets and the
    // test disposes them itself.
    Object* first = TestNewSet({.ambient = 0.5f});
    Object* second = TestNewSet({.ambient = 0.25f});
    const TVxLineData data{{{{0, 0, 0}, nullptr}, {{1, 0, 0}, nullptr}}, first};
    Object* line = VxLine_New(&data);
    Object* held = nullptr;
    EXPECT_EQ(VxGeometry_GetAttributeSet(line, &held), kVxSuccess);
    EXPECT_EQ(held, first);
    // The getter hands out a reference of its own. The count of first goes 1 when made, 2 in the
    // line, 3 here, back to 2, and 1 once second replaces it.
    VxObject_Dispose(held);
    EXPECT_EQ(VxGeometry_SetAttributeSet(line, second), kVxSuccess);
    EXPECT_EQ(TestReferenceCount(first), 1);
    EXPECT_EQ(TestReferenceCount(second), 2);
    EXPECT_EQ(VxGeometry_SetAttributeSet(line, nullptr), kVxSuccess);
    // held still has the old pointer, so the null below shows that the getter wrote its result.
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
    // Triangles alone are drawn, which forces the polygon to decompose on submit.
    TestGeometryView view({kVxGeometryTypeTriangle});
    EXPECT_EQ(TestSubmitObject(polygon, view), kVxSuccess);
    Object* set = TestNewSet({.diffuse = ColorRGB{0, 1, 0}});
    EXPECT_EQ(VxGeometry_SetAttributeSet(polygon, set), kVxSuccess);
    EXPECT_EQ(TestSubmitObject(polygon, view), kVxSuccess);
    // A three-vertex polygon gives one triangle per submit. A stale decomposition would deliver
    // the second one without the new set.
    ASSERT_EQ(view.received.size(), 2u);
    EXPECT_FALSE(view.received[0].set.exists);
    EXPECT_EQ(view.received[1].set, TestSnapshot(set));
    VxObject_Dispose(polygon);
    VxObject_Dispose(set);
}

} // namespace
