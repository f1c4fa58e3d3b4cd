// The Mesh's topology: edit sequences each checked against the invariants
// of its records, the edge primitives, components, and the walks.
#include "MeshTestSupport.h"

#include "lib3d/core/EiError.h"
#include "lib3d/core/EiMemory.h"

#include <functional>

namespace {

class MeshModel : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(library.Ok()); }
    TestLibrary library;
};

// ---------------------------------------------------------------------------
// Edit sequences

struct EditCase {
    const char* name;
    std::function<void(TestMesh&)> edit;
    TVxUns32 vertices, faces, edges, components;
    TVxInt32 euler;
};

const EditCase kEditCases[] = {
    {"empty", [](TestMesh&) {}, 0, 0, 0, 0, 0},
    {"lone vertex", [](TestMesh& m) { m.Vertex(0, 0); }, 1, 0, 0, 1, 1},
    {"triangle",
     [](TestMesh& m) {
         m.Vertex(0, 0), m.Vertex(1, 0), m.Vertex(0, 1);
         m.Face({0, 1, 2});
     },
     3, 1, 3, 1, 1},
    {"two triangles sharing an edge",
     [](TestMesh& m) {
         m.Vertex(0, 0), m.Vertex(1, 0), m.Vertex(1, 1), m.Vertex(0, 1);
         m.Face({0, 1, 2});
         m.Face({0, 2, 3});
     },
     4, 2, 5, 1, 1},
    {"two triangles glued in opposite vertex orders",
     [](TestMesh& m) {
         m.Vertex(0, 0), m.Vertex(1, 0), m.Vertex(1, 1), m.Vertex(0, 1);
         m.Face({0, 1, 2});
         m.Face({0, 3, 2});
     },
     4, 2, 5, 1, 1},
    {"third face on a full edge gets its own edge",
     [](TestMesh& m) {
         m.Vertex(0, 0), m.Vertex(1, 0), m.Vertex(1, 1), m.Vertex(0, 1), m.Vertex(0, 0, 1);
         m.Face({0, 1, 2});
         m.Face({0, 2, 3});
         m.Face({0, 2, 4});
     },
     5, 3, 8, 1, 0},
    {"grid of 3 x 2 quads",
     [](TestMesh& m) { m.Grid(3, 2); },
     12, 6, 17, 1, 1},
    {"closed cube",
     [](TestMesh& m) {
         for (int k = 0; k < 8; ++k) {
             m.Vertex(float(k & 1), float((k >> 1) & 1), float((k >> 2) & 1));
         }
         m.Face({0, 2, 3, 1});
         m.Face({4, 5, 7, 6});
         m.Face({0, 1, 5, 4});
         m.Face({2, 6, 7, 3});
         m.Face({0, 4, 6, 2});
         m.Face({1, 3, 7, 5});
     },
     8, 6, 12, 1, 2},
    {"triangle repeating its first vertex is separate",
     [](TestMesh& m) {
         m.Vertex(0, 0), m.Vertex(1, 0);
         m.Face({0, 1, 0});
     },
     2, 1, 3, 1, 0},
    {"quad with a repeated vertex is a triangle",
     [](TestMesh& m) {
         m.Vertex(0, 0), m.Vertex(1, 0), m.Vertex(0, 1);
         m.Face({0, 1, 1, 2});
     },
     3, 1, 3, 1, 1},
    {"deleting one of two faces keeps the shared edge",
     [](TestMesh& m) {
         m.Vertex(0, 0), m.Vertex(1, 0), m.Vertex(1, 1), m.Vertex(0, 1);
         TVxMeshFace f = m.Face({0, 1, 2});
         m.Face({0, 2, 3});
         VxMesh_FaceDelete(m.Handle(), f);
     },
     4, 1, 3, 2, 2},
    {"deleting both faces removes every edge",
     [](TestMesh& m) {
         m.Vertex(0, 0), m.Vertex(1, 0), m.Vertex(1, 1), m.Vertex(0, 1);
         TVxMeshFace f = m.Face({0, 1, 2});
         TVxMeshFace g = m.Face({0, 2, 3});
         VxMesh_FaceDelete(m.Handle(), f);
         VxMesh_FaceDelete(m.Handle(), g);
     },
     4, 0, 0, 4, 4},
    {"deleting a vertex deletes its faces",
     [](TestMesh& m) {
         m.Grid(2, 1);
         VxMesh_VertexDelete(m.Handle(), m[1]);
     },
     5, 0, 0, 5, 5},
    {"deleting a corner vertex of a grid",
     [](TestMesh& m) {
         m.Grid(2, 2);
         VxMesh_VertexDelete(m.Handle(), m[0]);
     },
     8, 3, 10, 1, 1},
    {"deleting the face joining two parts",
     [](TestMesh& m) {
         m.Grid(3, 1);
         TVxMeshIterator it;
         TVxMeshFace middle = nullptr;
         for (TVxMeshFace f = VxMesh_FirstMeshFace(m.Handle(), &it); f != nullptr; f = VxMesh_NextMeshFace(&it)) {
             TVxMeshIterator around;
             TVxUns32 neighbours = 0;
             for (TVxMeshFace g = VxMesh_FirstContourFace(VxMesh_FirstFaceContour(f, &around), &around);
                  g != nullptr; g = VxMesh_NextContourFace(&around)) {
                 ++neighbours;
             }
             if (neighbours == 2) {
                 middle = f;
             }
         }
         VxMesh_FaceDelete(m.Handle(), middle);
     },
     8, 2, 8, 2, 2},
    {"a face joining two parts",
     [](TestMesh& m) {
         m.Grid(1, 1);
         m.Vertex(2, 0), m.Vertex(3, 0), m.Vertex(3, 1), m.Vertex(2, 1);
         m.Face({4, 5, 6, 7});
         m.Face({1, 4, 7, 3});
     },
     8, 3, 10, 1, 1},
    {"a face with a hole",
     [](TestMesh& m) {
         m.Vertex(0, 0), m.Vertex(4, 0), m.Vertex(4, 4), m.Vertex(0, 4);
         m.Vertex(1, 1), m.Vertex(1, 3), m.Vertex(3, 3), m.Vertex(3, 1);
         TVxMeshFace outer = m.Face({0, 1, 2, 3});
         TVxMeshFace hole = m.Face({4, 5, 6, 7});
         VxMesh_FaceToContour(m.Handle(), outer, hole);
     },
     8, 1, 8, 2, 1},
    {"a hole turned back into a face",
     [](TestMesh& m) {
         m.Vertex(0, 0), m.Vertex(4, 0), m.Vertex(4, 4), m.Vertex(0, 4);
         m.Vertex(1, 1), m.Vertex(1, 3), m.Vertex(3, 3), m.Vertex(3, 1);
         TVxMeshFace outer = m.Face({0, 1, 2, 3});
         TVxMeshFace hole = m.Face({4, 5, 6, 7});
         VxMesh_ContourToFace(m.Handle(), VxMesh_FaceToContour(m.Handle(), outer, hole));
     },
     8, 2, 8, 2, 2},
    {"a vertex with two fans",
     [](TestMesh& m) {
         m.Vertex(0, 0), m.Vertex(1, 0), m.Vertex(0, 1), m.Vertex(-1, 0), m.Vertex(0, -1);
         m.Face({0, 1, 2});
         m.Face({0, 3, 4});
     },
     5, 2, 6, 1, 1},
    {"a delayed batch",
     [](TestMesh& m) {
         VxMesh_DelayUpdates(m.Handle());
         m.Grid(2, 2);
         m.Vertex(9, 9);
         VxMesh_ResumeUpdates(m.Handle());
     },
     10, 4, 12, 2, 2},
};

class MeshEdits : public ::testing::TestWithParam<EditCase> {
protected:
    void SetUp() override { ASSERT_TRUE(library.Ok()); }
    TestLibrary library;
};

TEST_P(MeshEdits, LeaveASoundMeshWithTheExpectedCounts) {
    const EditCase& c = GetParam();
    TestMesh mesh;
    c.edit(mesh);
    EXPECT_EQ(TestCheckMesh(mesh.Handle()), "");
    EXPECT_EQ(mesh.NumVertices(), c.vertices);
    EXPECT_EQ(mesh.NumFaces(), c.faces);
    EXPECT_EQ(mesh.NumEdges(), c.edges);
    EXPECT_EQ(mesh.NumComponents(), c.components);
    EXPECT_EQ(TestEulerCharacteristic(mesh.Handle()), c.euler);
    EXPECT_TRUE(mesh.Orientable());
}

INSTANTIATE_TEST_SUITE_P(Sequences, MeshEdits, ::testing::ValuesIn(kEditCases),
                         [](const ::testing::TestParamInfo<EditCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 if (!isalnum(static_cast<unsigned char>(ch))) {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

} // namespace
