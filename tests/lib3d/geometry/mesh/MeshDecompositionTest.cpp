// What a renderer receives for a Mesh: the cached TriMesh with its points,
// edges and attribute arrays, the rebuild rule, the face-by-face fallback,
// and the full decomposition that picking works on.
#include "MeshTestSupport.h"

#include "lib3d/geometry/mesh/EiMeshDecompose.h"
#include "tests/lib3d/geometry/GeometryTestSupport.h"

#include <algorithm>

namespace {

using MeshDecomposition = TestGeometryFixture;

// Returns null both when nothing of the type arrived and when more than one object did, so one
// null check in a test covers "exactly one". The result points into view.received and holds no
// longer than that list does.
const TestReceived* Only(const TestGeometryView& view, TVxObjectType type) {
    const TestReceived* found = nullptr;
    for (const TestReceived& r : view.received) {
        if (r.type == type) {
            if (found != nullptr) {
                return nullptr;
            }
            found = &r;
        }
    }
    return found;
}

// Two unit quads side by side: vertices 0-2 along y = 0, 3-5 along y = 1.
void TwoQuads(TestMesh& mesh) {
    mesh.Grid(2, 1);
}

TEST_F(MeshDecomposition, TwoQuadsSharingAnEdgeGiveFourTrianglesSixPointsAndSevenEdges) {
    TestMesh mesh;
    TwoQuads(mesh);
    TestGeometryView view({kVxGeometryTypeTriMesh});
    ASSERT_EQ(TestSubmitObject(mesh.Handle(), view), kVxSuccess);
    const TestReceived* got = Only(view, kVxGeometryTypeTriMesh);
    ASSERT_NE(got, nullptr);
    // Each quad gives two triangles. The edges are those of the faces: 4 + 4 sides less the one
    // counted twice is 7, so the diagonals that split the quads are not among them.
    EXPECT_EQ(got->mesh.triangles.size(), 4u);
    EXPECT_EQ(got->mesh.points.size(), 6u);
    ASSERT_EQ(got->mesh.edges.size(), 7u);
    // The shared edge names the first triangle of each face.
    TVxUns32 shared = 0;
    for (const auto& edge : got->mesh.edges) {
        // Entries 2 and 3 of an edge are the triangles on its two sides, with -1 where there is
        // none. The quads own triangles 0-1 and 2-3, hence the pair 0 and 2, accepted in either
        // order.
        if (edge[2] != -1 && edge[3] != -1) {
            ++shared;
            EXPECT_TRUE((edge[2] == 0 && edge[3] == 2) || (edge[2] == 2 && edge[3] == 0));
        }
    }
    EXPECT_EQ(shared, 1u);
    // Without any Normal, one per triangle from its points.
    ASSERT_EQ(got->mesh.triangleNormals.size(), 4u);
    for (const auto& n : got->mesh.triangleNormals) {
        // The quads lie in a plane of constant z, so a normal is +z or -z; the absolute value
        // leaves the orientation open.
        EXPECT_FLOAT_EQ(std::abs(n[2]), 1.0f);
    }
    EXPECT_EQ(got->mesh.bounds.max.x, 2);
}

TEST_F(MeshDecomposition, ACornerWithItsOwnColourAddsAPointOnlyThatFaceUses) {
    TestMesh mesh;
    TwoQuads(mesh);
    TVxMeshIterator it;
    std::vector<TVxMeshFace> faces;
    // The faces are collected in walk order, which need not be index order; that is why the index
    // of faces[0] is asked for further down.
    for (TVxMeshFace f = VxMesh_FirstMeshFace(mesh.Handle(), &it); f != nullptr;
         f = VxMesh_NextMeshFace(&it)) {
        faces.push_back(f);
    }
    ASSERT_EQ(faces.size(), 2u);
    Object* red = Set({ColorRGB{1, 0, 0}});
    // Vertex 1 is the lower end of the side both quads share, so both faces use it but just one
    // gets the coloured corner.
    ASSERT_EQ(VxMesh_SetCornerAttributeSet(mesh.Handle(), mesh[1], faces[0], red), kVxSuccess);
    TestGeometryView view({kVxGeometryTypeTriMesh});
    ASSERT_EQ(TestSubmitObject(mesh.Handle(), view), kVxSuccess);
    const TestReceived* got = Only(view, kVxGeometryTypeTriMesh);
    ASSERT_NE(got, nullptr);
    // Six vertex points and one more for the corner, which comes last, at index 6.
    ASSERT_EQ(got->mesh.points.size(), 7u);
    TVxUns32 vertexIndex = 0;
    VxMesh_GetVertexIndex(mesh.Handle(), mesh[1], &vertexIndex);
    // The added point repeats the position of its vertex; it exists to carry different attributes.
    EXPECT_EQ(got->mesh.points[6], got->mesh.points[vertexIndex]);
    TVxUns32 faceIndex = 0;
    VxMesh_GetFaceIndex(mesh.Handle(), faces[0], &faceIndex);
    for (size_t t = 0; t < got->mesh.triangles.size(); ++t) {
        const auto& tri = got->mesh.triangles[t];
        const bool usesCorner = std::count(tri.begin(), tri.end(), 6u) > 0;
        const bool usesVertex = std::count(tri.begin(), tri.end(), vertexIndex) > 0;
        // Two triangles per quad in face order: triangles 0 and 1 belong to face 0, 2 and 3 to
        // face 1. The coloured face must not touch the plain vertex point, and the other face must
        // not touch point 6.
        const bool ofFirst = t / 2 == faceIndex;
        if (ofFirst) {
            EXPECT_FALSE(usesVertex);
        } else {
            EXPECT_FALSE(usesCorner);
        }
    }
}

TEST_F(MeshDecomposition, AFaceWithAHoleGoesThroughTheGeneralTriangulation) {
    TestMesh mesh;
    // The comma operator runs these calls from left to right, so the vertices are numbered 0-3 for
    // the outer square and 4-7 for the hole.
    mesh.Vertex(0, 0), mesh.Vertex(4, 0), mesh.Vertex(4, 4), mesh.Vertex(0, 4);
    mesh.Vertex(1, 1), mesh.Vertex(1, 3), mesh.Vertex(3, 3), mesh.Vertex(3, 1);
    TVxMeshFace outer = mesh.Face({0, 1, 2, 3});
    // The second face stops being a face of its own and becomes a contour of the first.
    ASSERT_NE(VxMesh_FaceToContour(mesh.Handle(), outer, mesh.Face({4, 5, 6, 7})), nullptr);
    TestGeometryView view({kVxGeometryTypeTriMesh});
    ASSERT_EQ(TestSubmitObject(mesh.Handle(), view), kVxSuccess);
    const TestReceived* got = Only(view, kVxGeometryTypeTriMesh);
    ASSERT_NE(got, nullptr);
    // A polygon of n vertices with h holes splits into n + 2h - 2 triangles: 8 + 2 - 2 = 8.
    EXPECT_EQ(got->mesh.triangles.size(), 8u);
    // A lower bound, which leaves room for points beyond the eight vertices.
    EXPECT_GE(got->mesh.points.size(), 8u);
    // The triangles face the way the outer contour runs.
    for (const auto& n : got->mesh.triangleNormals) {
        // Comparing with the first normal asks for one common direction without fixing which it
        // is.
        EXPECT_FLOAT_EQ(n[2], got->mesh.triangleNormals[0][2]);
    }
}

TEST_F(MeshDecomposition, ChangingAUsedSetRebuildsTheTriMeshAndAnUnrelatedSetDoesNot) {
    TestMesh mesh;
    Object* used = Set({ColorRGB{0, 1, 0}});
    Object* other = Set({ColorRGB{0, 0, 1}});
    // The used set sits on vertex 0; the other set is attached to nothing in this mesh.
    mesh.Vertex(0, 0, 0, used), mesh.Vertex(1, 0), mesh.Vertex(0, 1);
    mesh.Face({0, 1, 2});
    TestGeometryView view({kVxGeometryTypeTriMesh});
    ASSERT_EQ(TestSubmitObject(mesh.Handle(), view), kVxSuccess);
    // This pointer is the identity of the cached TriMesh: the same pointer after a later submit
    // means it was reused, a different one that it was built anew.
    Object* first = mesh.Private()->decomposition;
    ASSERT_NE(first, nullptr);
    const ColorRGB grey{0.5f, 0.5f, 0.5f};
    // An edit to a set the mesh does not hold must leave the cache alone.
    VxAttributeSet_Add(other, kVxAttributeTypeDiffuseColor, &grey);
    ASSERT_EQ(TestSubmitObject(mesh.Handle(), view), kVxSuccess);
    EXPECT_EQ(mesh.Private()->decomposition, first);
    VxAttributeSet_Add(used, kVxAttributeTypeDiffuseColor, &grey);
    ASSERT_EQ(TestSubmitObject(mesh.Handle(), view), kVxSuccess);
    EXPECT_NE(mesh.Private()->decomposition, nullptr);
    EXPECT_NE(mesh.Private()->decomposition, first);
}

TEST_F(MeshDecomposition, SurfaceUVOnSomeVerticesOnlyIsDrawnFaceByFace) {
    TestMesh mesh;
    Object* uv = VxAttributeSet_New();
    sets.push_back(uv);
    const Param2D p{0.5f, 0.5f};
    VxAttributeSet_Add(uv, kVxAttributeTypeSurfaceUV, &p);
    // One vertex of four has a UV, so a per-vertex UV array would have no value for the other
    // three.
    mesh.Vertex(0, 0, 0, uv), mesh.Vertex(1, 0), mesh.Vertex(1, 1), mesh.Vertex(0, 1);
    mesh.Face({0, 1, 2});
    mesh.Face({0, 2, 3});
    // The view takes both types, so receiving plain triangles is the mesh's choice and not a limit
    // of the renderer.
    TestGeometryView view({kVxGeometryTypeTriMesh, kVxGeometryTypeTriangle});
    ASSERT_EQ(TestSubmitObject(mesh.Handle(), view), kVxSuccess);
    // Nothing is cached when the mesh is drawn face by face.
    EXPECT_EQ(mesh.Private()->decomposition, nullptr);
    TVxUns32 triangles = 0;
    for (const TestReceived& r : view.received) {
        EXPECT_NE(r.type, kVxGeometryTypeTriMesh);
        triangles += r.type == kVxGeometryTypeTriangle ? 1 : 0;
    }
    EXPECT_EQ(triangles, 2u);
}

TEST_F(MeshDecomposition, ARendererWithoutTriMeshGetsEveryFace) {
    TestMesh mesh;
    TwoQuads(mesh);
    mesh.Vertex(5, 5), mesh.Vertex(6, 5), mesh.Vertex(5, 6);
    mesh.Face({6, 7, 8});
    // Without TriMesh among the accepted types, the two quads arrive as 2 + 2 triangles and the
    // separate triangle as one: 5 objects.
    TestGeometryView view({kVxGeometryTypeTriangle});
    ASSERT_EQ(TestSubmitObject(mesh.Handle(), view), kVxSuccess);
    // The quads come as general polygons, which decompose into triangles.
    EXPECT_EQ(view.received.size(), 5u);
}

TEST_F(MeshDecomposition, TheFullDecompositionOfTwoTrianglesSharingAnEdge) {
    TestMesh mesh;
    mesh.Vertex(0, 0), mesh.Vertex(1, 0), mesh.Vertex(1, 1), mesh.Vertex(0, 1);
    mesh.Face({0, 1, 2});
    mesh.Face({0, 2, 3});
    Object* full = nullptr;
    ASSERT_EQ(EiMesh_GetDecomposition(mesh.Private(), &full), kVxSuccess);
    // The data belongs to the decomposition object, so it is read before that object is disposed
    // of at the end.
    TVxFullDecompData* data = EiFullDecomp_GetData(full);
    EXPECT_EQ(data->numTriangles, 2u);
    EXPECT_EQ(data->numVertices, 4u);
    EXPECT_EQ(data->numFaces, 2u);
    // Two triangles have 3 + 3 sides, and the diagonal 0-2 is shared: 5 edges.
    ASSERT_EQ(data->numEdges, 5u);
    TVxUns32 shared = 0;
    for (TVxUns32 e = 0; e < data->numEdges; ++e) {
        // A boundary edge has -1 as its second triangle; the diagonal has both entries and names a
        // different face for each.
        if (data->edges[e].triangleIndices[1] != -1) {
            ++shared;
            EXPECT_NE(data->edges[e].faceIndices[0], data->edges[e].faceIndices[1]);
        }
    }
    EXPECT_EQ(shared, 1u);
    // Moving a vertex moves its point; nothing is rebuilt.
    const Point3D moved{1, 0, 3};
    // The decomposition is already made at this point. Its vertex entry holds a pointer to the
    // point, so the new z of 3 shows through it without a second call.
    VxMesh_SetVertexCoordinates(mesh.Handle(), mesh[1], &moved);
    TVxUns32 index = 0;
    VxMesh_GetVertexIndex(mesh.Handle(), mesh[1], &index);
    EXPECT_EQ(data->vertices[index].point->z, 3);
    EiObject_Dispose(full);
}

TEST_F(MeshDecomposition, TheFullDecompositionGivesACornerItsVertexSetUnderTheCornerSet) {
    TestMesh mesh;
    // The vertex set has a normal and no colour, the corner set a colour and no normal, so the
    // merged set can be told from either source.
    Object* vertexSet = Set({std::nullopt, Vector3D{0, 0, 1}});
    Object* red = Set({ColorRGB{1, 0, 0}});
    mesh.Vertex(0, 0, 0, vertexSet), mesh.Vertex(1, 0), mesh.Vertex(0, 1);
    TVxMeshFace f = mesh.Face({0, 1, 2});
    VxMesh_SetCornerAttributeSet(mesh.Handle(), mesh[0], f, red);
    Object* full = nullptr;
    ASSERT_EQ(EiMesh_GetDecomposition(mesh.Private(), &full), kVxSuccess);
    TVxFullDecompData* data = EiFullDecomp_GetData(full);
    // The three vertices take entries 0-2 and the corner gets an entry of its own at 3.
    ASSERT_GE(data->numVertices, 4u);
    EXPECT_EQ(TestSnapshot(data->vertices[3].vertexAttributeSet),
              TestSnapshotOf({ColorRGB{1, 0, 0}, Vector3D{0, 0, 1}}));
    EiObject_Dispose(full);
}

} // namespace
