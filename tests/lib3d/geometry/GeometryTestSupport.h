// Support of the geometry tests: a view in a loop with a test renderer that
// draws the geometry classes a test names (recording what it receives, with
// positions and attribute values) and lets the others decompose, as every
// renderer's default geometry submit does; and the bounds of an object as
// the bounding loop finds them.
#pragma once

#include "lib3d/core/EiError.h"
#include "lib3d/geometry/EiGeometry.h"
#include "tests/lib3d/core/TestSupport.h"
#include "tests/lib3d/view/RecordingRenderer.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <set>
#include <vector>

// The attribute values of a set that the tests look at.
struct TestSetSnapshot {
    bool exists = false;
    std::optional<std::array<float, 3>> diffuse{};
    std::optional<std::array<float, 3>> normal{};
    std::optional<std::array<float, 3>> transparency{};
    std::optional<float> ambient{};
    std::optional<std::array<float, 2>> uv{};
    bool operator==(const TestSetSnapshot&) const = default;
};

TestSetSnapshot TestSnapshot(Object* set);

struct TestReceivedVertex {
    std::array<float, 3> point;
    TestSetSnapshot set;
    bool operator==(const TestReceivedVertex&) const = default;
};

// A TriMesh as received: its arrays, the vertex Normal and SurfaceUV and the
// triangle Normal arrays where it has them, and its bounds.
struct TestReceivedMesh {
    std::vector<std::array<float, 3>> points;
    std::vector<std::array<TVxUns32, 3>> triangles;
    std::vector<std::array<TVxInt64, 4>> edges; // two points, two triangles
    std::vector<std::array<float, 3>> normals;
    std::vector<std::array<float, 2>> uvs;
    std::vector<std::array<float, 3>> triangleNormals;
    BoundingBox bounds{};
};

struct TestReceived {
    TVxObjectType type;
    bool withObject;
    std::vector<TestReceivedVertex> vertices{}; // Point, Line, Triangle, Polygon and PolyLine
    TestSetSnapshot set{};                      // the whole-geometry set
    TestReceivedMesh mesh{};                    // TriMesh
    Object* object = nullptr;                   // no reference; only compared
};

class TestGeometryView {
public:
    explicit TestGeometryView(std::initializer_list<TVxObjectType> drawn = {});
    // A view with a draw context and a camera (null: none).
    TestGeometryView(std::initializer_list<TVxObjectType> drawn, Object* drawContext, Object* camera);
    Object* View() { return view.Handle(); }

    std::vector<TestReceived> received;
    // Called with every geometry the renderer draws, as it arrives.
    std::function<void(TVxObjectType type, Object* geometry, const void* data)> inspect;

private:
    TestView view;
};

// Runs a submit of an object (its 'subm') as a library call would.
TVxStatus TestSubmitObject(Object* geometry, TestGeometryView& view);
// The bounds of an object as an exact bounding-box loop finds them.
BoundingBox TestBoundObject(Object* geometry);

// A new attribute set with the given values (null entries left out).
struct TestSetValues {
    std::optional<ColorRGB> diffuse{};
    std::optional<Vector3D> normal{};
    std::optional<ColorRGB> transparency{};
    std::optional<float> ambient{};
};
Object* TestNewSet(const TestSetValues& values);
// The snapshot of a set holding exactly these values.
TestSetSnapshot TestSnapshotOf(const TestSetValues& values);

inline std::array<float, 3> TestArray(const Point3D& p) {
    return {p.x, p.y, p.z};
}
inline std::array<float, 3> TestArray(const ColorRGB& c) {
    return {c.r, c.g, c.b};
}
inline std::array<float, 3> TestArray(const Vector3D& v) {
    return {v.x, v.y, v.z};
}

// The reference count of a shared object.
TVxInt32 TestReferenceCount(Object* object);

// A running library and the attribute sets a test makes through Set, which
// go again with the test.
class TestGeometryFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(library.Ok()); }
    void TearDown() override {
        for (Object* set : sets) {
            VxObject_Dispose(set);
        }
    }
    Object* Set(const TestSetValues& values) { return sets.emplace_back(TestNewSet(values)); }

    TestLibrary library;
    std::vector<Object*> sets;
};

// Four points, two triangles, a red and (absent) second face colour, normals
// on every point but point 3, and a mesh set with a transparency.
struct TestMeshFixture {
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

    explicit TestMeshFixture(Object* meshSet = nullptr) {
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
