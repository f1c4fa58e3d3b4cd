// Support of the geometry tests: a view in a loop with a test renderer that
// draws the geometry classes a test names (recording what it receives, with
// positions and attribute values) and lets the others decompose, as every
// renderer's default geometry submit does; and the bounds of an object as
// the bounding loop finds them.
#pragma once

#include "lib3d/core/EiError.h"
#include "lib3d/geometry/EiGeometry.h"
#include "tests/lib3d/core/VxTestSupport.h"
#include "tests/lib3d/view/RecordingRenderer.h"

#include <array>
#include <initializer_list>
#include <optional>
#include <set>
#include <vector>

// The attribute values of a set that the tests look at.
struct VxSetSnapshot {
    bool exists = false;
    std::optional<std::array<float, 3>> diffuse;
    std::optional<std::array<float, 3>> normal;
    std::optional<std::array<float, 3>> transparency;
    std::optional<float> ambient;
    bool operator==(const VxSetSnapshot&) const = default;
};

VxSetSnapshot VxSnapshot(Object* set);

struct VxReceivedVertex {
    std::array<float, 3> point;
    VxSetSnapshot set;
    bool operator==(const VxReceivedVertex&) const = default;
};

struct VxReceived {
    TVxObjectType type;
    bool withObject;
    std::vector<VxReceivedVertex> vertices; // Point, Line and Triangle
    VxSetSnapshot set;                      // the whole-geometry set
};

class VxRecordingView {
public:
    explicit VxRecordingView(std::initializer_list<TVxObjectType> drawn = {});
    Object* View() { return view.Handle(); }

    std::vector<VxReceived> received;
    // Picking: the pick of the loop, and a drawn geometry whose first vertex
    // lies left of hitBelowX counts as a hit on it.
    Object* pick = nullptr;
    float hitBelowX = -1e30f;
    TVxUns32 hits = 0;

private:
    TestView view;
};

// The view whose hits EiPick_GetNumHits reports.
void VxSetPickingView(VxRecordingView* view);

// Runs a submit of an object (its 'subm') as a library call would.
TVxStatus VxSubmitObject(Object* geometry, VxRecordingView& view);
// The bounds of an object as an exact bounding-box loop finds them.
BoundingBox VxBoundObject(Object* geometry);

// A new attribute set with the given values (null entries left out).
struct VxSetValues {
    std::optional<ColorRGB> diffuse;
    std::optional<Vector3D> normal;
    std::optional<ColorRGB> transparency;
    std::optional<float> ambient;
};
Object* VxNewSet(const VxSetValues& values);

inline std::array<float, 3> VxArray(const Point3D& p) {
    return {p.x, p.y, p.z};
}
inline std::array<float, 3> VxArray(const ColorRGB& c) {
    return {c.r, c.g, c.b};
}
inline std::array<float, 3> VxArray(const Vector3D& v) {
    return {v.x, v.y, v.z};
}

// The reference count of a shared object.
TVxInt32 VxReferenceCount(Object* object);

// A running library and the attribute sets a test makes through Set, which
// go again with the test.
class VxGeometryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(library.Ok()); }
    void TearDown() override {
        for (Object* set : sets) {
            VxObject_Dispose(set);
        }
    }
    Object* Set(const VxSetValues& values) { return sets.emplace_back(VxNewSet(values)); }

    VxLibrary library;
    std::vector<Object*> sets;
};

// Four points, two triangles, a red and (absent) second face colour, normals
// on every point but point 3, and a mesh set with a transparency.
struct VxMeshFixture {
    Point3D points[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    TVxTriMeshTriangleData triangles[2] = {{{0, 1, 2}}, {{0, 2, 3}}};
    TVxTriMeshEdgeData edges[1] = {{{0, 2}, {0, 1}}};
    ColorRGB faceColours[2] = {ColorRGB{1, 0, 0}, ColorRGB{0, 1, 0}};
    char faceUse[2] = {1, 0};
    Vector3D normals[4] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {9, 9, 9}};
    char normalUse[4] = {1, 1, 1, 0};
    float edgeValues[1] = {0.75f};
    TVxTriMeshAttributeData faceAttributes[1] = {{kVxAttributeTypeDiffuseColor, faceColours, faceUse}};
    TVxTriMeshAttributeData edgeAttributes[1] = {{kVxAttributeTypeAmbientCoefficient, edgeValues, nullptr}};
    TVxTriMeshAttributeData vertexAttributes[1] = {{kVxAttributeTypeNormal, normals, normalUse}};
    TVxTriMeshData data{};

    explicit VxMeshFixture(Object* meshSet = nullptr) {
        data.triMeshAttributeSet = meshSet;
        data.numTriangles = 2;
        data.triangles = triangles;
        data.numTriangleAttributeTypes = 1;
        data.triangleAttributeTypes = faceAttributes;
        data.numEdges = 1;
        data.edges = edges;
        data.numEdgeAttributeTypes = 1;
        data.edgeAttributeTypes = edgeAttributes;
        data.numPoints = 4;
        data.points = points;
        data.numVertexAttributeTypes = 1;
        data.vertexAttributeTypes = vertexAttributes;
        data.bBox = {{0, 0, 0}, {1, 1, 0}, kVxFalse};
    }
};
