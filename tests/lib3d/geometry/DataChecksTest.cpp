// Counts and indices of public data are checked against the arrays they
// describe: data that does not fit is refused with the library's error and
// changes nothing.
#include "GeometryTestSupport.h"
#include "tests/lib3d/core/TestSupport.h"

#include <functional>
#include <string>

namespace {

using DataChecks = TestGeometryFixture;

using Mesh = TestMeshFixture;

// Each case starts from a newly made valid mesh that spoil damages in one place, so no damage
// carries over to the next case. error is the code that VxTriMesh_New must then leave behind.
struct MeshCase {
    const char* name;
    std::function<void(Mesh&)> spoil;
    TVxError error;
};

// The kind of damage decides the error: a counted array or a value block that is null gives
// kVxErrorNullParameter, while an index, count or type out of range gives
// kVxErrorInvalidParameter. The valid mesh has four points and two triangles, so point 4 and
// triangle 2 are the first indices past the end. The edges' triangle indices are signed, and -2 is
// the first value below the lowest one allowed, -1.
const MeshCase kMeshCases[] = {
    {"point index past the points", [](Mesh& m) { m.triangles[1].pointIndices[2] = 4; },
     kVxErrorInvalidParameter},
    {"huge point index", [](Mesh& m) { m.triangles[0].pointIndices[0] = 0xFFFFFFFFu; },
     kVxErrorInvalidParameter},
    {"fewer points than indexed", [](Mesh& m) { m.data.numPoints = 3; }, kVxErrorInvalidParameter},
    {"edge point past the points", [](Mesh& m) { m.edges[0].pointIndices[1] = 7; }, kVxErrorInvalidParameter},
    {"edge triangle past the triangles", [](Mesh& m) { m.edges[0].triangleIndices[1] = 2; },
     kVxErrorInvalidParameter},
    {"edge triangle below -1", [](Mesh& m) { m.edges[0].triangleIndices[0] = -2; }, kVxErrorInvalidParameter},
    {"triangles counted without an array", [](Mesh& m) { m.data.triangles = nullptr; },
     kVxErrorNullParameter},
    {"points counted without an array", [](Mesh& m) { m.data.points = nullptr; }, kVxErrorNullParameter},
    {"attribute types counted without an array", [](Mesh& m) { m.data.vertexAttributeTypes = nullptr; },
     kVxErrorNullParameter},
    {"attribute values missing", [](Mesh& m) { m.vertexAttributes[0].data = nullptr; },
     kVxErrorNullParameter},
    {"unknown attribute type", [](Mesh& m) { m.vertexAttributes[0].attributeType = 0x7A7A7A7A; },
     kVxErrorInvalidParameter},
    {"face attributes counted without an array", [](Mesh& m) { m.data.triangleAttributeTypes = nullptr; },
     kVxErrorNullParameter},
    {"face values missing", [](Mesh& m) { m.faceAttributes[0].data = nullptr; }, kVxErrorNullParameter},
};

// Creating, replacing and immediate submission all take the same public record, so each damaged
// mesh goes through all three and each must refuse it.
TEST_F(DataChecks, TriMeshWithCountsOrIndicesOutsideItsArraysIsRefused) {
    Object* triMesh;
    {
        // The fixture dies at the end of this block. The object must therefore hold its own copy
        // of the arrays, or the reads through kept further down would touch dead memory.
        Mesh valid;
        triMesh = VxTriMesh_New(&valid.data);
    }
    ASSERT_NE(triMesh, nullptr);
    for (const MeshCase& c : kMeshCases) {
        SCOPED_TRACE(c.name);
        Mesh mesh;
        c.spoil(mesh);
        EXPECT_EQ(VxTriMesh_New(&mesh.data), nullptr);
        // The error is read straight after creation, before the next two calls can post one of
        // their own; those are checked by their status alone.
        EXPECT_EQ(TestLastError(), c.error);
        EXPECT_EQ(VxTriMesh_SetData(triMesh, &mesh.data), kVxFailure);
        // This view accepts triangles, so an empty list means that the mesh was refused before its
        // first triangle, not that the renderer could not draw the class.
        TestGeometryView view({kVxGeometryTypeTriangle});
        EXPECT_EQ(VxTriMesh_Submit(&mesh.data, view.View()), kVxFailure);
        EXPECT_TRUE(view.received.empty());
        // The object keeps the data it had.
        const auto* kept = static_cast<const TVxTriMeshData*>(EiObject_Peek(triMesh));
        // These are the values of the undamaged mesh. The first case sets this same index to 4, so
        // a SetData that copied first and checked afterwards would be caught here.
        EXPECT_EQ(kept->numPoints, 4u);
        EXPECT_EQ(kept->triangles[1].pointIndices[2], 3u);
    }
    VxObject_Dispose(triMesh);
}

TEST_F(DataChecks, TriMeshEdgesWithoutAnArrayCountAsNone) {
    Mesh mesh;
    // Only the pointer is cleared. Null points or triangles are refused, but null edges are
    // accepted and the stored count drops to 0, so a loop over the stored edges never reaches the
    // null array.
    mesh.data.edges = nullptr;
    Object* triMesh = VxTriMesh_New(&mesh.data);
    ASSERT_NE(triMesh, nullptr);
    EXPECT_EQ(static_cast<const TVxTriMeshData*>(EiObject_Peek(triMesh))->numEdges, 0u);
    VxObject_Dispose(triMesh);
}

TEST_F(DataChecks, VertexArraysMustBeThereForTheirCounts) {
    // Three vertices are enough for a polygon and two for a polyline, which leaves the null array
    // as the only reason to refuse.
    const TVxPolygonData polygon{3, nullptr, nullptr};
    EXPECT_EQ(VxPolygon_New(&polygon), nullptr);
    EXPECT_EQ(TestLastError(), kVxErrorNullParameter);
    const TVxPolyLineData polyLine{2, nullptr, nullptr, nullptr};
    EXPECT_EQ(VxPolyLine_New(&polyLine), nullptr);
    EXPECT_EQ(TestLastError(), kVxErrorNullParameter);
    // A triangle holds its vertices inside the record and has no separate array, so here the
    // record itself is what is missing.
    EXPECT_EQ(VxTriangle_New(nullptr), nullptr);
    EXPECT_EQ(TestLastError(), kVxErrorNullParameter);
}

TEST_F(DataChecks, SetsThatAreNoAttributeSetsAreRefused) {
    // The string is a live library object of another class: the pointer is good, and only a check
    // of the class can turn it down.
    Object* notASet = VxCString_New("text");
    ASSERT_NE(notASet, nullptr);
    // The wrong object sits on the middle vertex, so a check that looks at the first vertex alone
    // would miss it.
    TVxVertex3D vertices[3] = {{{0, 0, 0}, nullptr}, {{1, 0, 0}, notASet}, {{0, 1, 0}, nullptr}};
    const TVxPolygonData polygon{3, vertices, nullptr};
    EXPECT_EQ(VxPolygon_New(&polygon), nullptr);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidObject);
    const TVxPointData point{{0, 0, 0}, notASet};
    EXPECT_EQ(VxPoint_New(&point), nullptr);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidObject);
    // The refused calls made no objects, so the string is still the test's own to dispose of.
    VxObject_Dispose(notASet);
}

// Every vertex and segment accessor refuses an index past its array.
TEST_F(DataChecks, IndicesPastTheVerticesAreRefused) {
    TVxVertex3D vertices[3] = {{{0, 0, 0}, nullptr}, {{1, 0, 0}, nullptr}, {{0, 1, 0}, nullptr}};
    const TVxTriangleData triangleData{{vertices[0], vertices[1], vertices[2]}, nullptr};
    const TVxLineData lineData{{vertices[0], vertices[1]}, nullptr};
    const TVxPolygonData polygonData{3, vertices, nullptr};
    // Three vertices make two segments, so valid segment indices are 0 and 1, one fewer than the
    // vertex indices 0 to 2.
    const TVxPolyLineData polyLineData{3, vertices, nullptr, nullptr};
    Object* triangle = VxTriangle_New(&triangleData);
    Object* line = VxLine_New(&lineData);
    Object* polygon = VxPolygon_New(&polygonData);
    Object* polyLine = VxPolyLine_New(&polyLineData);
    Point3D position{};
    Object* set = nullptr;
    struct Case {
        std::string name;
        std::function<TVxStatus()> call;
    };
    // Most cases use the first index past the end, which equals the count: 3 for triangle, polygon
    // and polyline vertices, 2 for line vertices and polyline segments. The lambdas capture by
    // reference and run in the loop below, so the objects must stay alive until then.
    const Case cases[] = {
        {"triangle position 3", [&] { return VxTriangle_GetVertexPosition(triangle, 3, &position); }},
        {"triangle set 3", [&] { return VxTriangle_SetVertexAttributeSet(triangle, 3, nullptr); }},
        {"line position 2", [&] { return VxLine_SetVertexPosition(line, 2, &position); }},
        {"line set 2", [&] { return VxLine_GetVertexAttributeSet(line, 2, &set); }},
        {"polygon position 3", [&] { return VxPolygon_SetVertexPosition(polygon, 3, &position); }},
        {"polygon set 100", [&] { return VxPolygon_GetVertexAttributeSet(polygon, 100, &set); }},
        {"polyline position 3", [&] { return VxPolyLine_GetVertexPosition(polyLine, 3, &position); }},
        {"polyline segment 2", [&] { return VxPolyLine_SetSegmentAttributeSet(polyLine, 2, nullptr); }},
        {"polyline segment get 2", [&] { return VxPolyLine_GetSegmentAttributeSet(polyLine, 2, &set); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), kVxFailure);
        EXPECT_EQ(TestLastError(), kVxErrorInvalidParameter);
    }
    // The polyline was made without a segment array. The refused call for segment 2 must not have
    // created one on its way to failing.
    const auto* stored = static_cast<const TVxPolyLineData*>(EiObject_Peek(polyLine));
    EXPECT_EQ(stored->segmentAttributeSet, nullptr);
    for (Object* object : {triangle, line, polygon, polyLine}) {
        VxObject_Dispose(object);
    }
}

TEST_F(DataChecks, PolyLineWithoutVerticesHasNoSegments) {
    Object* segments[1] = {nullptr};
    // With no vertices, an unsigned count minus one wraps round to the largest value, and a check
    // of the form index < count - 1 would let segment 0 through. Creation itself accepts the empty
    // polyline.
    const TVxPolyLineData data{0, nullptr, segments, nullptr};
    Object* polyLine = VxPolyLine_New(&data);
    ASSERT_NE(polyLine, nullptr);
    EXPECT_EQ(VxPolyLine_SetSegmentAttributeSet(polyLine, 0, nullptr), kVxFailure);
    VxObject_Dispose(polyLine);
}

TEST_F(DataChecks, ObjectsOfAnotherClassAreRefused) {
    const TVxPointData pointData{{0, 0, 0}, nullptr};
    Object* point = VxPoint_New(&pointData);
    Point3D position{};
    // Index 0 is valid for a line, so the refusal can only come from the class of the object.
    EXPECT_EQ(VxLine_GetVertexPosition(point, 0, &position), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidObject);
    VxObject_Dispose(point);
    // The handle is used once more after its disposal and must give the same error as an object of
    // the wrong class.
    EXPECT_EQ(VxPoint_GetPosition(point, &position), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidObject);
}

} // namespace
