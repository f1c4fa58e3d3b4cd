// The Mesh class and its exports: the guard before initialisation,
// duplication, and the counts the exports report.
#include "MeshTestSupport.h"

#include <functional>

namespace {

// Uses plain TEST instead of the fixture below, so no TestLibrary is built here. Nearly all
// handles passed are null, yet the expected error is the not-initialised one, which means the
// initialisation guard has to act before any argument check.
TEST(MeshClass, EveryExportBeforeInitialisationReturnsNothingAndPosts) {
    TVxUns32 n = 0;
    TVxBoolean b = 0;
    TVxMeshIterator it{};
    const TVxMeshVertexData vertex{{0, 0, 0}, nullptr};
    Object* set = nullptr;
    Point3D p{};
    BoundingBox box{};
    TVxPlaneEquation plane{};
    TVxMeshVertex v = nullptr;
    TVxMeshFace f = nullptr;
    TVxMeshComponent c = nullptr;
    Object* const none = nullptr;
    // Each entry wraps one export and yields true if it gave anything back: a non-null pointer, or
    // a non-zero status. Wrapping delays the calls to the loop below, where the posted error is
    // read straight after the call it belongs to. The lambdas capture the locals above by
    // reference, so those must stay in scope until the loop ends.
    const std::function<bool()> calls[] = {
        [&] { return VxMesh_New() != nullptr; },
        [&] { return VxMesh_VertexNew(none, &vertex) != nullptr; },
        [&] { return VxMesh_FaceNew(none, 0, nullptr, nullptr) != nullptr; },
        [&] { return VxMesh_VertexDelete(none, nullptr) != 0; },
        [&] { return VxMesh_FaceDelete(none, nullptr) != 0; },
        [&] { return VxMesh_DelayUpdates(none) != 0; },
        [&] { return VxMesh_ResumeUpdates(none) != 0; },
        [&] { return VxMesh_FaceToContour(none, nullptr, nullptr) != nullptr; },
        [&] { return VxMesh_ContourToFace(none, nullptr) != nullptr; },
        [&] { return VxMesh_GetNumComponents(none, &n) != 0; },
        [&] { return VxMesh_GetNumEdges(none, &n) != 0; },
        [&] { return VxMesh_GetNumVertices(none, &n) != 0; },
        [&] { return VxMesh_GetNumFaces(none, &n) != 0; },
        [&] { return VxMesh_GetNumCorners(none, &n) != 0; },
        [&] { return VxMesh_GetOrientable(none, &b) != 0; },
        [&] { return VxMesh_GetComponentNumVertices(none, nullptr, &n) != 0; },
        [&] { return VxMesh_GetComponentNumEdges(none, nullptr, &n) != 0; },
        [&] { return VxMesh_GetComponentBoundingBox(none, nullptr, &box) != 0; },
        [&] { return VxMesh_GetComponentOrientable(none, nullptr, &b) != 0; },
        [&] { return VxMesh_GetVertexCoordinates(none, nullptr, &p) != 0; },
        [&] { return VxMesh_GetVertexIndex(none, nullptr, &n) != 0; },
        [&] { return VxMesh_GetVertexOnBoundary(none, nullptr, &b) != 0; },
        [&] { return VxMesh_GetVertexComponent(none, nullptr, &c) != 0; },
        [&] { return VxMesh_GetVertexAttributeSet(none, nullptr, &set) != 0; },
        [&] { return VxMesh_SetVertexCoordinates(none, nullptr, &p) != 0; },
        [&] { return VxMesh_SetVertexAttributeSet(none, nullptr, nullptr) != 0; },
        [&] { return VxMesh_GetFaceNumVertices(none, nullptr, &n) != 0; },
        [&] { return VxMesh_GetFacePlaneEquation(none, nullptr, &plane) != 0; },
        [&] { return VxMesh_GetFaceNumContours(none, nullptr, &n) != 0; },
        [&] { return VxMesh_GetFaceIndex(none, nullptr, &n) != 0; },
        [&] { return VxMesh_GetFaceComponent(none, nullptr, &c) != 0; },
        [&] { return VxMesh_GetFaceAttributeSet(none, nullptr, &set) != 0; },
        [&] { return VxMesh_SetFaceAttributeSet(none, nullptr, nullptr) != 0; },
        [&] { return VxMesh_GetEdgeVertices(none, nullptr, &v, &v) != 0; },
        [&] { return VxMesh_GetEdgeFaces(none, nullptr, &f, &f) != 0; },
        [&] { return VxMesh_GetEdgeOnBoundary(none, nullptr, &b) != 0; },
        [&] { return VxMesh_GetEdgeComponent(none, nullptr, &c) != 0; },
        [&] { return VxMesh_GetEdgeAttributeSet(none, nullptr, &set) != 0; },
        [&] { return VxMesh_SetEdgeAttributeSet(none, nullptr, nullptr) != 0; },
        [&] { return VxMesh_GetContourFace(none, nullptr, &f) != 0; },
        [&] { return VxMesh_GetContourNumVertices(none, nullptr, &n) != 0; },
        [&] { return VxMesh_GetCornerAttributeSet(none, nullptr, nullptr, &set) != 0; },
        [&] { return VxMesh_SetCornerAttributeSet(none, nullptr, nullptr, nullptr) != 0; },
        [&] { return VxMesh_FirstMeshComponent(none, &it) != nullptr; },
        [&] { return VxMesh_NextMeshComponent(&it) != nullptr; },
        [&] { return VxMesh_FirstComponentVertex(nullptr, &it) != nullptr; },
        [&] { return VxMesh_NextComponentVertex(&it) != nullptr; },
        [&] { return VxMesh_FirstComponentEdge(nullptr, &it) != nullptr; },
        [&] { return VxMesh_NextComponentEdge(&it) != nullptr; },
        [&] { return VxMesh_FirstMeshVertex(none, &it) != nullptr; },
        [&] { return VxMesh_NextMeshVertex(&it) != nullptr; },
        [&] { return VxMesh_FirstMeshFace(none, &it) != nullptr; },
        [&] { return VxMesh_NextMeshFace(&it) != nullptr; },
        [&] { return VxMesh_FirstMeshEdge(none, &it) != nullptr; },
        [&] { return VxMesh_NextMeshEdge(&it) != nullptr; },
        [&] { return VxMesh_FirstVertexEdge(nullptr, &it) != nullptr; },
        [&] { return VxMesh_NextVertexEdge(&it) != nullptr; },
        [&] { return VxMesh_FirstVertexVertex(nullptr, &it) != nullptr; },
        [&] { return VxMesh_NextVertexVertex(&it) != nullptr; },
        [&] { return VxMesh_FirstVertexFace(nullptr, &it) != nullptr; },
        [&] { return VxMesh_NextVertexFace(&it) != nullptr; },
        [&] { return VxMesh_FirstFaceEdge(nullptr, &it) != nullptr; },
        [&] { return VxMesh_NextFaceEdge(&it) != nullptr; },
        [&] { return VxMesh_FirstFaceVertex(nullptr, &it) != nullptr; },
        [&] { return VxMesh_NextFaceVertex(&it) != nullptr; },
        [&] { return VxMesh_FirstFaceFace(nullptr, &it) != nullptr; },
        [&] { return VxMesh_NextFaceFace(&it) != nullptr; },
        [&] { return VxMesh_FirstFaceContour(nullptr, &it) != nullptr; },
        [&] { return VxMesh_NextFaceContour(&it) != nullptr; },
        [&] { return VxMesh_FirstContourEdge(nullptr, &it) != nullptr; },
        [&] { return VxMesh_NextContourEdge(&it) != nullptr; },
        [&] { return VxMesh_FirstContourVertex(nullptr, &it) != nullptr; },
        [&] { return VxMesh_NextContourVertex(&it) != nullptr; },
        [&] { return VxMesh_FirstContourFace(nullptr, &it) != nullptr; },
        [&] { return VxMesh_NextContourFace(&it) != nullptr; },
    };
    // Position in the array, counted from 0, and the only thing that identifies a failing entry:
    // "export 3" is VxMesh_VertexDelete. An entry inserted in the middle shifts the numbers after
    // it.
    size_t k = 0;
    for (const auto& call : calls) {
        // EXPECT, not ASSERT, so one failing export does not hide the results of those after it.
        EXPECT_FALSE(call()) << "export " << k;
        EXPECT_EQ(VxError_Get(nullptr), kVxErrorNotInitialized) << "export " << k;
        ++k;
    }
}

class MeshObject : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so the tests below can use the
    // library without checking it again.
    void SetUp() override { ASSERT_TRUE(library.Ok()); }
    // Built afresh for each test and destroyed after the body has returned, so a TestMesh local to
    // the body is gone before the library object is.
    TestLibrary library;
};

// Returns a new set that the caller must dispose. Only red varies, so a single float is enough to
// tell one set from another.
Object* Colour(float r) {
    Object* set = VxAttributeSet_New();
    const ColorRGB c{r, 0, 0};
    VxAttributeSet_Add(set, kVxAttributeTypeDiffuseColor, &c);
    return set;
}

// Takes over the caller's reference: the set is disposed here and must not be used afterwards. A
// null set gives -1, which no real colour in these tests has, so "no set" on both sides compares
// equal while "no set" against a colour does not.
float Red(Object* set) {
    ColorRGB c{-1, -1, -1};
    if (set != nullptr) {
        VxAttributeSet_Get(set, kVxAttributeTypeDiffuseColor, &c);
        VxObject_Dispose(set);
    }
    return c.r;
}

TEST_F(MeshObject, ADuplicateHasTheSameTopologyAndAssignmentsWithItsOwnSets) {
    TestMesh mesh;
    // Five different reds, one per kind of assignment: vertex 0.1, face 0.2, corner 0.3, edge 0.4,
    // whole mesh 0.5. A set that ends up on the wrong kind of element shows up as a wrong number.
    Object* sets[5] = {Colour(0.1f), Colour(0.2f), Colour(0.3f), Colour(0.4f), Colour(0.5f)};
    // Must come first: its two quads take vertices 0 to 5, and the indices used for the faces
    // below count on from there.
    mesh.Grid(2, 1);
    // Vertices 6 to 9, a square from (5, 5) to (8, 8), apart from the grid.
    mesh.Vertex(5, 5), mesh.Vertex(8, 5), mesh.Vertex(8, 8), mesh.Vertex(5, 8);
    // Vertices 10 to 12, a triangle inside that square, listed in the opposite turning direction
    // to it.
    mesh.Vertex(6, 6), mesh.Vertex(6, 7), mesh.Vertex(7, 7);
    TVxMeshFace outer = mesh.Face({6, 7, 8, 9}, sets[1]);
    // The triangle is first made as a face, then turned into a second contour of the square, so
    // the duplicate also has a face with a hole to reproduce.
    VxMesh_FaceToContour(mesh.Handle(), outer, mesh.Face({10, 11, 12}));
    VxMesh_SetVertexAttributeSet(mesh.Handle(), mesh[1], sets[0]);
    TVxMeshIterator it;
    // The corner set below hangs on the pair of vertex 1 and this face. The copy's pair is later
    // found by position, as the first face it iterates.
    TVxMeshFace first = VxMesh_FirstMeshFace(mesh.Handle(), &it);
    VxMesh_SetCornerAttributeSet(mesh.Handle(), mesh[1], first, sets[2]);
    VxMesh_SetEdgeAttributeSet(mesh.Handle(), VxMesh_FirstMeshEdge(mesh.Handle(), &it), sets[3]);
    VxGeometry_SetAttributeSet(mesh.Handle(), sets[4]);

    Object* copy = VxObject_Duplicate(mesh.Handle());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(TestCheckMesh(copy), "");
    // Gathers the four counts into one vector so that a mismatch prints them together. The source
    // has 6 + 7 = 13 vertices and 7 + 4 + 3 = 14 edges.
    const auto counts = [](Object* m) {
        TVxUns32 v = 0, f = 0, e = 0, c = 0;
        VxMesh_GetNumVertices(m, &v);
        VxMesh_GetNumFaces(m, &f);
        VxMesh_GetNumEdges(m, &e);
        VxMesh_GetNumCorners(m, &c);
        return std::vector<TVxUns32>{v, f, e, c};
    };
    EXPECT_EQ(counts(copy), counts(mesh.Handle()));
    // Vertices by index: the same positions and colours, other sets.
    std::vector<TVxMeshVertex> a, b;
    for (TVxMeshVertex v = VxMesh_FirstMeshVertex(mesh.Handle(), &it); v; v = VxMesh_NextMeshVertex(&it)) {
        a.push_back(v);
    }
    for (TVxMeshVertex v = VxMesh_FirstMeshVertex(copy, &it); v; v = VxMesh_NextMeshVertex(&it)) {
        b.push_back(v);
    }
    // Fatal on a mismatch, because the loop indexes b up to the size of a.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        Point3D pa{}, pb{};
        VxMesh_GetVertexCoordinates(mesh.Handle(), a[i], &pa);
        VxMesh_GetVertexCoordinates(copy, b[i], &pb);
        EXPECT_EQ(pa.x, pb.x);
        EXPECT_EQ(pa.y, pb.y);
        Object* sa = nullptr;
        Object* sb = nullptr;
        VxMesh_GetVertexAttributeSet(mesh.Handle(), a[i], &sa);
        VxMesh_GetVertexAttributeSet(copy, b[i], &sb);
        // Vertices without a set pass here; if only the copy had one, the colour comparison below
        // would fail. This has to precede the Red calls, which give up both references.
        EXPECT_TRUE(sa == nullptr || sa != sb);
        EXPECT_EQ(Red(sa), Red(sb));
    }
    // Faces: colours, contours, corners; edges: the one set.
    std::vector<TVxMeshFace> fa, fb;
    for (TVxMeshFace f = VxMesh_FirstMeshFace(mesh.Handle(), &it); f; f = VxMesh_NextMeshFace(&it)) {
        fa.push_back(f);
    }
    for (TVxMeshFace f = VxMesh_FirstMeshFace(copy, &it); f; f = VxMesh_NextMeshFace(&it)) {
        fb.push_back(f);
    }
    ASSERT_EQ(fa.size(), fb.size());
    for (size_t i = 0; i < fa.size(); ++i) {
        EXPECT_EQ(TestFaceNumContours(mesh.Handle(), fa[i]), TestFaceNumContours(copy, fb[i]));
        Object* sa = nullptr;
        Object* sb = nullptr;
        VxMesh_GetFaceAttributeSet(mesh.Handle(), fa[i], &sa);
        VxMesh_GetFaceAttributeSet(copy, fb[i], &sb);
        EXPECT_EQ(Red(sa), Red(sb));
    }
    // Vertex handles belong to one mesh, so the position of vertex 1 in the source's order is used
    // to pick its counterpart in the copy. The search ends because a holds every vertex the source
    // iterates.
    size_t vertex1 = 0;
    while (a[vertex1] != mesh[1]) {
        ++vertex1;
    }
    Object* corner = nullptr;
    ASSERT_EQ(VxMesh_GetCornerAttributeSet(copy, b[vertex1], fb[0], &corner), kVxSuccess);
    EXPECT_FLOAT_EQ(Red(corner), 0.3f);
    // Summing avoids relying on which edge comes first in the copy. Edges without a set add 0 and
    // not Red's -1, so exactly one coloured edge gives 0.4, while a set repeated on two edges
    // would give 0.8.
    float edgeColours = 0;
    for (TVxMeshEdge e = VxMesh_FirstMeshEdge(copy, &it); e; e = VxMesh_NextMeshEdge(&it)) {
        Object* s = nullptr;
        VxMesh_GetEdgeAttributeSet(copy, e, &s);
        edgeColours += s != nullptr ? Red(s) : 0;
    }
    EXPECT_FLOAT_EQ(edgeColours, 0.4f);
    Object* whole = nullptr;
    VxGeometry_GetAttributeSet(copy, &whole);
    // Compared before Red disposes the reference. The copy must carry its own set for the whole
    // geometry, with the same colour.
    EXPECT_NE(whole, sets[4]);
    EXPECT_FLOAT_EQ(Red(whole), 0.5f);
    VxObject_Dispose(copy);
    // Releases the references that Colour returned; the getters' references were already given up
    // in Red.
    for (Object* s : sets) {
        VxObject_Dispose(s);
    }
}

TEST_F(MeshObject, EdgeCountsOfOneQuadAndOfTwoSharingAnEdge) {
    TestMesh mesh;
    mesh.Grid(2, 1);
    TestMesh one;
    one.Grid(1, 1);
    EXPECT_EQ(one.NumEdges(), 4u);
    // Two quads have 4 + 4 sides, and the shared one counts once: 7. Storing it separately for
    // each face would give 8.
    EXPECT_EQ(mesh.NumEdges(), 7u);
    EXPECT_EQ(TestCheckMesh(mesh.Handle()), "");
}

} // namespace
