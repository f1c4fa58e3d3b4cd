// The Mesh's topology: edit sequences each checked against the invariants
// of its records, the edge primitives, components, and the walks.
#include "MeshTestSupport.h"

#include "lib3d/core/EiError.h"
#include "lib3d/core/EiMemory.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>

namespace {

// The library member is built before SetUp and destroyed after the test body, so a mesh that is
// local to a test is gone before its library is. The ASSERT in SetUp keeps the body from running
// when the library did not start.
class MeshModel : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(library.Ok()); }
    TestLibrary library;
};

// ---------------------------------------------------------------------------
// Edit sequences

struct EditCase {
    // Becomes the test's name once the generator at the end of the table has replaced every
    // character that is not a letter or digit. Two rows must still differ after that, since
    // googletest wants unique names.
    const char* name;
    // Runs on an empty mesh and makes no checks itself. The test looks at the mesh once, after the
    // whole sequence, so a row cannot notice a fault that a later step of the same row hides.
    std::function<void(TestMesh&)> edit;
    TVxUns32 vertices, faces, edges, components;
    // Vertices minus edges plus faces, so a new row can be checked by hand: the closed cube gives
    // 8 - 12 + 6 = 2 and the 3 x 2 grid 12 - 17 + 6 = 1. Each vertex left without faces adds 1.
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
         // Both faces run the side between 2 and 0 in the same direction, so they fit together
         // only if one is turned. The counts must equal those of the row above, and the mesh must
         // still be orientable.
         m.Face({0, 3, 2});
     },
     4, 2, 5, 1, 1},
    {"third face on a full edge gets its own edge",
     [](TestMesh& m) {
         m.Vertex(0, 0), m.Vertex(1, 0), m.Vertex(1, 1), m.Vertex(0, 1), m.Vertex(0, 0, 1);
         m.Face({0, 1, 2});
         m.Face({0, 2, 3});
         // Side 0-2 already has a face on both sides, and an edge holds two at most. The new face
         // therefore brings three edges of its own, one of them a second edge between 0 and 2: 5 +
         // 3 = 8.
         m.Face({0, 2, 4});
     },
     5, 3, 8, 1, 0},
    {"grid of 3 x 2 quads", [](TestMesh& m) { m.Grid(3, 2); }, 12, 6, 17, 1, 1},
    {"closed cube",
     [](TestMesh& m) {
         // The bits of k are the coordinates, so vertex 5 is (1, 0, 1). The six faces below run
         // each shared side in opposite directions, and their 24 sides pair up into 12 edges with
         // none left open.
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
         // The sides are 0-1, 1-0 and 0-0. The two between 0 and 1 are not merged into one edge,
         // so three edges are expected and the Euler number is 2 - 3 + 1 = 0.
         m.Face({0, 1, 0});
     },
     2, 1, 3, 1, 0},
    {"quad with a repeated vertex is a triangle",
     [](TestMesh& m) {
         m.Vertex(0, 0), m.Vertex(1, 0), m.Vertex(0, 1);
         // The repeated 1 adds no side of its own: the face has three edges, as if it had been
         // given as 0, 1, 2.
         m.Face({0, 1, 1, 2});
     },
     3, 1, 3, 1, 1},
    {"deleting one of two faces keeps the shared edge",
     [](TestMesh& m) {
         m.Vertex(0, 0), m.Vertex(1, 0), m.Vertex(1, 1), m.Vertex(0, 1);
         TVxMeshFace f = m.Face({0, 1, 2});
         m.Face({0, 2, 3});
         // Edges 0-1 and 1-2 belonged to this face alone and go with it, while 0-2 stays for the
         // other face. Vertex 1 survives without faces and counts as a component, which makes two.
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
         // Vertex 1 is a corner of both quads, so both go and no edge remains. The five other
         // vertices stay, each a component of its own.
         VxMesh_VertexDelete(m.Handle(), m[1]);
     },
     5, 0, 0, 5, 5},
    {"deleting a corner vertex of a grid",
     [](TestMesh& m) {
         m.Grid(2, 2);
         // Vertex 0 touches one of the four quads. Its own two edges disappear, but the other two
         // sides of that quad belong to neighbours as well, so 12 edges become 10.
         VxMesh_VertexDelete(m.Handle(), m[0]);
     },
     8, 3, 10, 1, 1},
    {"deleting the face joining two parts",
     [](TestMesh& m) {
         m.Grid(3, 1);
         TVxMeshIterator it;
         TVxMeshFace middle = nullptr;
         for (TVxMeshFace f = VxMesh_FirstMeshFace(m.Handle(), &it); f != nullptr;
              f = VxMesh_NextMeshFace(&it)) {
             // The inner walk needs its own iterator, because the outer loop still keeps its place
             // in the first one. Sharing one would lose the position in the mesh's face list.
             TVxMeshIterator around;
             TVxUns32 neighbours = 0;
             for (TVxMeshFace g = VxMesh_FirstContourFace(VxMesh_FirstFaceContour(f, &around), &around);
                  g != nullptr; g = VxMesh_NextContourFace(&around)) {
                 ++neighbours;
             }
             // In a row of three quads the end ones have one neighbour and the middle one has two,
             // which identifies it without relying on the order of the face walk.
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
         // Sides 1-3 and 4-7 exist already with one face each, so the joining quad reuses them and
         // adds two edges: 4 + 4 + 2 = 10. The two components become one.
         m.Face({1, 4, 7, 3});
     },
     8, 3, 10, 1, 1},
    {"a face with a hole",
     [](TestMesh& m) {
         m.Vertex(0, 0), m.Vertex(4, 0), m.Vertex(4, 4), m.Vertex(0, 4);
         m.Vertex(1, 1), m.Vertex(1, 3), m.Vertex(3, 3), m.Vertex(3, 1);
         TVxMeshFace outer = m.Face({0, 1, 2, 3});
         TVxMeshFace hole = m.Face({4, 5, 6, 7});
         // The eight edges all stay and one face record goes, so the Euler number is 8 - 8 + 1 =
         // 1. The two contours share no vertex, and two components are expected although a single
         // face remains.
         VxMesh_FaceToContour(m.Handle(), outer, hole);
     },
     8, 1, 8, 2, 1},
    {"a hole turned back into a face",
     [](TestMesh& m) {
         m.Vertex(0, 0), m.Vertex(4, 0), m.Vertex(4, 4), m.Vertex(0, 4);
         m.Vertex(1, 1), m.Vertex(1, 3), m.Vertex(3, 3), m.Vertex(3, 1);
         TVxMeshFace outer = m.Face({0, 1, 2, 3});
         TVxMeshFace hole = m.Face({4, 5, 6, 7});
         // A round trip: the contour made from the second quad goes straight back. The expected
         // counts are those of two separate quads, so nothing of the merge may be left behind.
         VxMesh_ContourToFace(m.Handle(), VxMesh_FaceToContour(m.Handle(), outer, hole));
     },
     8, 2, 8, 2, 2},
    {"a vertex with two fans",
     [](TestMesh& m) {
         m.Vertex(0, 0), m.Vertex(1, 0), m.Vertex(0, 1), m.Vertex(-1, 0), m.Vertex(0, -1);
         m.Face({0, 1, 2});
         // The triangles share vertex 0 but no edge. That is enough to make one component, while
         // the six edges remain separate.
         m.Face({0, 3, 4});
     },
     5, 2, 6, 1, 1},
    {"a delayed batch",
     [](TestMesh& m) {
         VxMesh_DelayUpdates(m.Handle());
         m.Grid(2, 2);
         m.Vertex(9, 9);
         // The batch is closed before the test reads any count. The result must match the same
         // edits made without a delay: nine grid vertices plus a lone one, which is the second
         // component.
         VxMesh_ResumeUpdates(m.Handle());
     },
     10, 4, 12, 2, 2},
};

class MeshEdits : public ::testing::TestWithParam<EditCase> {
protected:
    void SetUp() override { ASSERT_TRUE(library.Ok()); }
    TestLibrary library;
};

// Each row runs as a test of its own with a new library and mesh. The invariants are checked as
// well as the counts, since a mesh can have the right totals and still have wrong links. Every row
// must also end orientable, including the one whose faces were given in opposite orders.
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
                                 // Parameterized test names may hold letters, digits and
                                 // underscores, so "grid of 3 x 2 quads" becomes
                                 // "grid_of_3_x_2_quads". The cast matters because isalnum is
                                 // undefined for a negative char.
                                 if (!isalnum(static_cast<unsigned char>(ch))) {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

} // namespace

namespace {

// The public handles are the addresses of the internal records, so a cast is enough to look
// inside. Nothing checks the kind here: the caller must pass a live handle of the right type.
EiMeshElement* Element(TVxMeshVertex vertex) {
    return reinterpret_cast<EiMeshElement*>(vertex);
}
EiMeshElement* Element(TVxMeshFace face) {
    return reinterpret_cast<EiMeshElement*>(face);
}

// Walks the edges around a and compares both ends in either direction, so the order of the
// arguments does not matter. Gives nullptr when the vertices share no edge, and the first one met
// when they share several.
TVxMeshEdge EdgeBetween(TVxMeshVertex a, TVxMeshVertex b) {
    TVxMeshIterator it;
    for (TVxMeshEdge e = VxMesh_FirstVertexEdge(a, &it); e != nullptr; e = VxMesh_NextVertexEdge(&it)) {
        TVxMeshVertex u = nullptr, w = nullptr;
        VxMesh_GetEdgeVertices(nullptr, e, &u, &w);
        EiMeshEdge* edge = reinterpret_cast<EiMeshEdge*>(e);
        // The even ring slots of an edge belong to the vertices at its two ends, so their owners
        // are the end points compared below.
        u = reinterpret_cast<TVxMeshVertex>(edge->rings[0]->owner);
        w = reinterpret_cast<TVxMeshVertex>(edge->rings[2]->owner);
        if ((u == a && w == b) || (u == b && w == a)) {
            return e;
        }
    }
    return nullptr;
}

// A vertex keeps one ring for each fan of edges around it, linked through next. Two triangles that
// meet only at this vertex give 2, and an ordinary corner gives 1.
TVxUns32 RingCount(TVxMeshVertex vertex) {
    TVxUns32 n = 0;
    for (EiMeshRing* ring = Element(vertex)->rings; ring != nullptr; ring = ring->next) {
        ++n;
    }
    return n;
}

TEST_F(MeshModel, NewMeshIsEmptyOrientableAndRenumbersAtItsFirstIndexQuery) {
    TestMesh mesh;
    EXPECT_EQ(mesh.NumVertices() + mesh.NumFaces() + mesh.NumCorners() + mesh.NumEdges() +
                  mesh.NumComponents(),
              0u);
    EXPECT_TRUE(mesh.Orientable());
    // The stale flag is set from the start, so numbering is left until an index is asked for. The
    // query further down must clear it.
    EXPECT_NE(mesh.Private()->flags & kEiMeshIndicesStale, 0u);
    mesh.Grid(2, 1);
    // Takes out the vertex and, with it, one of the two quads. This leaves a gap that the next
    // index query has to close for vertices and faces alike.
    VxMesh_VertexDelete(mesh.Handle(), mesh[0]);
    // A value that no index of this small mesh can have, so an output that was never written would
    // show up.
    TVxUns32 index = 99;
    ASSERT_EQ(VxMesh_GetVertexIndex(mesh.Handle(), mesh[5], &index), kVxSuccess);
    EXPECT_EQ(mesh.Private()->flags & kEiMeshIndicesStale, 0u);
    // Dense again: the five vertices left are numbered 0 to 4.
    std::set<TVxUns32> seen;
    for (int k = 1; k <= 5; ++k) {
        VxMesh_GetVertexIndex(mesh.Handle(), mesh[k], &index);
        seen.insert(index);
    }
    // The set drops duplicates, so five distinct numbers are needed to match. Which vertex gets
    // which number is left open.
    EXPECT_EQ(seen, (std::set<TVxUns32>{0, 1, 2, 3, 4}));
    TVxUns32 face = 99;
    TVxMeshIterator it;
    VxMesh_GetFaceIndex(mesh.Handle(), VxMesh_FirstMeshFace(mesh.Handle(), &it), &face);
    EXPECT_EQ(face, 0u);
}

TEST_F(MeshModel, RemovingAComponentNotInItsListPostsAndChangesNothing) {
    TestMesh mesh;
    mesh.Vertex(0, 0);
    EiMeshPrivate* m = mesh.Private();
    EiMeshComponent* head = m->vertexComponents;
    EiMeshComponent stray{};
    // The removal gets just the component, so the owner is its way to the mesh whose list it has
    // to search. The stray one is never linked into that list, so the search must fail, yet its
    // owner is still cleared.
    stray.owner = m;
    EiMesh_MeshRemoveComponent(&stray);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidParameter);
    EXPECT_EQ(stray.owner, nullptr);
    EXPECT_EQ(m->vertexComponents, head);
    EXPECT_EQ(mesh.NumComponents(), 1u);
    EXPECT_EQ(TestCheckMesh(mesh.Handle()), "");
}

TEST_F(MeshModel, SplicingAViewWithItselfChangesNothing) {
    TestMesh mesh;
    mesh.Grid(1, 1);
    EiMeshEdge* edge = reinterpret_cast<EiMeshEdge*>(EdgeBetween(mesh[0], mesh[1]));
    const EiMeshEdge before = *edge;
    EXPECT_EQ(EiMesh_Splice(EiMesh_MakeRef(edge, 0, 0), EiMesh_MakeRef(edge, 0, 0)), kVxSuccess);
    // Compares the whole record, links and rings together, so even a change that keeps the mesh
    // sound would be noticed.
    EXPECT_EQ(memcmp(&before, edge, sizeof(EiMeshEdge)), 0);
    EXPECT_EQ(TestCheckMesh(mesh.Handle()), "");
}

TEST_F(MeshModel, SplicingTwoViewsOfOneOrbitGivesTheVertexASecondFanAndSplicingAgainJoinsThem) {
    TestMesh mesh;
    mesh.Vertex(0, 0), mesh.Vertex(1, 0), mesh.Vertex(0, 1);
    mesh.Face({0, 1, 2});
    const EiMeshRef a = EiMesh_Anchor(Element(mesh[0])->rings);
    // Vertex 0 of a single triangle has two edges, so a and b are the whole orbit. A splice
    // exchanges the successors of its two arguments: within one orbit that cuts it in two, between
    // two orbits it joins them.
    const EiMeshRef b = EiMesh_Onext(a);
    ASSERT_EQ(EiMesh_Splice(a, b), kVxSuccess);
    EXPECT_EQ(RingCount(mesh[0]), 2u);
    // After the cut each fan holds one edge, and both rings must still name vertex 0 as owner. A
    // ring with another owner or none would drop its edge out of the vertex's walks.
    for (EiMeshRing* ring = Element(mesh[0])->rings; ring != nullptr; ring = ring->next) {
        EXPECT_EQ(ring->owner, Element(mesh[0]));
        EXPECT_EQ(EiMesh_OrbitLength(ring), 1u);
    }
    // A splice is its own inverse, so the same call with the same views restores the single fan.
    ASSERT_EQ(EiMesh_Splice(a, b), kVxSuccess);
    EXPECT_EQ(RingCount(mesh[0]), 1u);
    EXPECT_EQ(TestCheckMesh(mesh.Handle()), "");
}

TEST_F(MeshModel, ARefusedSpliceChangesNoLinkAndNoRing) {
    // Two triangles meeting only at vertex 0: two fans of one vertex.
    TestMesh mesh;
    mesh.Vertex(0, 0), mesh.Vertex(1, 0), mesh.Vertex(0, 1), mesh.Vertex(-1, 0), mesh.Vertex(0, -1);
    mesh.Face({0, 1, 2});
    mesh.Face({0, 3, 4});
    mesh.Vertex(5, 5), mesh.Vertex(6, 5), mesh.Vertex(5, 6);
    mesh.Face({5, 6, 7});
    EiMeshElement* v = Element(mesh[0]);
    ASSERT_EQ(RingCount(mesh[0]), 2u);
    std::vector<EiMeshEdge*> edges;
    std::vector<EiMeshEdge> before;
    // Copies every edge around vertex 0, two from each fan, before any splice is tried. Returning
    // true keeps the walk going.
    EiMesh_ForElementRefs(v, [&](const EiMeshRing*, EiMeshRef e) {
        edges.push_back(e.edge);
        before.push_back(*e.edge);
        return true;
    });
    // Compares bytes against the copies, so it would catch a splice that moved some links before
    // it found out that it had to refuse.
    const auto unchanged = [&] {
        for (size_t k = 0; k < edges.size(); ++k) {
            if (memcmp(&before[k], edges[k], sizeof(EiMeshEdge)) != 0) {
                return false;
            }
        }
        return true;
    };
    // Joinable vertex rings (one owner) but the face sides after them are
    // two real faces: refused in the second step, so nothing moves.
    const auto faceAfter = [](EiMeshRef x) {
        return EiMesh_IsReal(EiMesh_Ring(EiMesh_Rot(EiMesh_Onext(x)))->owner);
    };
    EiMeshRef a{}, b{};
    // The comma expression stores the first matching view and returns false, which ends the walk.
    // If nothing matches, the edge stays null and the assertions below stop the test. The second
    // ring can be followed because two rings were asserted above.
    EiMesh_ForRing(v->rings, [&](EiMeshRef x) { return faceAfter(x) ? (a = x, false) : true; });
    EiMesh_ForRing(v->rings->next, [&](EiMeshRef x) { return faceAfter(x) ? (b = x, false) : true; });
    ASSERT_NE(a.edge, nullptr);
    ASSERT_NE(b.edge, nullptr);
    EXPECT_EQ(EiMesh_Splice(a, b), kVxFailure);
    EXPECT_TRUE(unchanged());
    EXPECT_EQ(RingCount(mesh[0]), 2u);
    // Rings of two real vertices: refused in the first step.
    EiMeshRef c = EiMesh_Anchor(Element(mesh[5])->rings);
    EXPECT_EQ(EiMesh_Splice(a, c), kVxFailure);
    EXPECT_TRUE(unchanged());
    EXPECT_EQ(TestCheckMesh(mesh.Handle()), "");
}

TEST_F(MeshModel, TwoTrianglesSharingTwoVerticesShareOneEdgeInEitherOrder) {
    for (const bool reversed : {false, true}) {
        TestMesh mesh;
        mesh.Vertex(0, 0), mesh.Vertex(1, 0), mesh.Vertex(1, 1), mesh.Vertex(0, 1);
        TVxMeshFace f = mesh.Face({0, 1, 2});
        // The first face runs the shared side from 2 to 0. The order 2, 3, 0 runs it from 0 to 2,
        // which fits as it stands, while 0, 3, 2 runs it from 2 to 0 again, so one face has to be
        // turned.
        TVxMeshFace g = reversed ? mesh.Face({2, 3, 0}) : mesh.Face({0, 3, 2});
        TVxMeshEdge shared = EdgeBetween(mesh[0], mesh[2]);
        ASSERT_NE(shared, nullptr);
        TVxMeshFace a = nullptr, b = nullptr;
        VxMesh_GetEdgeFaces(mesh.Handle(), shared, &a, &b);
        // Which of the two faces comes first is not fixed, so both orders are accepted.
        EXPECT_TRUE((a == f && b == g) || (a == g && b == f));
        // Preset to the opposite of the expected answer, so that a query which writes nothing
        // fails the check.
        TVxBoolean boundary = kVxTrue;
        VxMesh_GetEdgeOnBoundary(mesh.Handle(), shared, &boundary);
        EXPECT_FALSE(boundary);
        EXPECT_EQ(TestCheckMesh(mesh.Handle()), "");
    }
}

TEST_F(MeshModel, DeletingOneOfTwoFacesLeavesTheSharedEdgeOpen) {
    TestMesh mesh;
    mesh.Vertex(0, 0), mesh.Vertex(1, 0), mesh.Vertex(1, 1), mesh.Vertex(0, 1);
    TVxMeshFace f = mesh.Face({0, 1, 2});
    TVxMeshFace g = mesh.Face({0, 2, 3});
    ASSERT_EQ(VxMesh_FaceDelete(mesh.Handle(), f), kVxSuccess);
    TVxMeshEdge shared = EdgeBetween(mesh[0], mesh[2]);
    ASSERT_NE(shared, nullptr);
    TVxBoolean boundary = kVxFalse;
    VxMesh_GetEdgeOnBoundary(mesh.Handle(), shared, &boundary);
    EXPECT_TRUE(boundary);
    // Side 0-1 had no other face and must be gone as soon as the first face is deleted. Side 0-2
    // survives as a boundary edge until the second face goes too.
    EXPECT_EQ(EdgeBetween(mesh[0], mesh[1]), nullptr);
    ASSERT_EQ(VxMesh_FaceDelete(mesh.Handle(), g), kVxSuccess);
    EXPECT_EQ(EdgeBetween(mesh[0], mesh[2]), nullptr);
    EXPECT_EQ(mesh.NumVertices(), 4u);
    EXPECT_EQ(TestCheckMesh(mesh.Handle()), "");
}

TEST_F(MeshModel, ForeignAndWrongElementsAreRefusedWithNothingChanged) {
    TestMesh mesh, other;
    mesh.Grid(1, 1);
    other.Grid(1, 1);
    TVxMeshIterator it;
    TVxMeshFace face = VxMesh_FirstMeshFace(mesh.Handle(), &it);
    TVxMeshFace foreign = VxMesh_FirstMeshFace(other.Handle(), &it);
    EXPECT_EQ(VxMesh_FaceDelete(mesh.Handle(), foreign), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidParameter);
    EXPECT_EQ(VxMesh_VertexDelete(mesh.Handle(), other[0]), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidParameter);
    // A handle of this mesh but of the wrong kind: the cast gets it past the compiler, so the call
    // itself has to tell a vertex from a face.
    EXPECT_EQ(VxMesh_FaceDelete(mesh.Handle(), reinterpret_cast<TVxMeshFace>(mesh[0])), kVxFailure);
    EXPECT_EQ(VxMesh_VertexDelete(mesh.Handle(), reinterpret_cast<TVxMeshVertex>(face)), kVxFailure);
    // The foreign vertex comes last, after two valid ones, so a face built step by step would be
    // half made when it turns up. The counts and invariant checks at the end cover both meshes for
    // that reason.
    const TVxMeshVertex mixed[3] = {mesh[0], mesh[1], other[2]};
    EXPECT_EQ(VxMesh_FaceNew(mesh.Handle(), 3, mixed, nullptr), nullptr);
    EXPECT_EQ(VxMesh_FaceNew(mesh.Handle(), 0, mixed, nullptr), nullptr);
    // A vertex where a face belongs: posted, and nothing changes.
    EXPECT_EQ(VxMesh_FaceToContour(mesh.Handle(), face, reinterpret_cast<TVxMeshFace>(mesh[0])), nullptr);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidParameter);
    // A face cannot become a hole in itself.
    EXPECT_EQ(VxMesh_FaceToContour(mesh.Handle(), face, face), nullptr);
    EXPECT_EQ(VxMesh_ContourToFace(mesh.Handle(), nullptr), nullptr);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidParameter);
    EXPECT_EQ(mesh.NumFaces(), 1u);
    EXPECT_EQ(mesh.NumVertices(), 4u);
    EXPECT_EQ(TestCheckMesh(mesh.Handle()), "");
    EXPECT_EQ(TestCheckMesh(other.Handle()), "");
}

TEST_F(MeshModel, FaceToContourLeavesOneFaceWithTwoContours) {
    TestMesh mesh;
    mesh.Vertex(0, 0), mesh.Vertex(4, 0), mesh.Vertex(4, 4), mesh.Vertex(0, 4);
    mesh.Vertex(1, 1), mesh.Vertex(1, 3), mesh.Vertex(3, 3), mesh.Vertex(3, 1);
    TVxMeshFace outer = mesh.Face({0, 1, 2, 3});
    TVxMeshFace hole = mesh.Face({4, 5, 6, 7});
    // From here on the second quad is a contour of the first and no longer a face, so its old face
    // handle is not used again. The outer face now has 4 + 4 = 8 vertices.
    TVxMeshContour contour = VxMesh_FaceToContour(mesh.Handle(), outer, hole);
    ASSERT_NE(contour, nullptr);
    EXPECT_EQ(mesh.NumFaces(), 1u);
    EXPECT_EQ(TestFaceNumContours(mesh.Handle(), outer), 2u);
    EXPECT_EQ(TestFaceNumVertices(mesh.Handle(), outer), 8u);
    TVxMeshFace owner = nullptr;
    VxMesh_GetContourFace(mesh.Handle(), contour, &owner);
    EXPECT_EQ(owner, outer);
    // A face with a hole cannot be treated as convex, so the merge has to set the flag.
    EXPECT_NE(Element(outer)->flags & kEiMeshElementNonConvex, 0u);
    EXPECT_EQ(TestCheckMesh(mesh.Handle()), "");
}

TEST_F(MeshModel, TheSameCornerSetTwiceInOneVertexSharesOneCorner) {
    TestMesh mesh;
    mesh.Vertex(0, 0), mesh.Vertex(1, 0), mesh.Vertex(1, 1), mesh.Vertex(0, 1);
    TVxMeshFace f = mesh.Face({0, 1, 2});
    TVxMeshFace g = mesh.Face({0, 2, 3});
    Object* set = VxAttributeSet_New();
    ASSERT_EQ(VxMesh_SetCornerAttributeSet(mesh.Handle(), mesh[0], f, set), kVxSuccess);
    ASSERT_EQ(VxMesh_SetCornerAttributeSet(mesh.Handle(), mesh[0], g, set), kVxSuccess);
    EXPECT_EQ(mesh.NumCorners(), 1u);
    // There is one corner in the mesh, so the oldest is the shared one. Its use count is the
    // number of faces at the vertex that refer to it, here two.
    EXPECT_EQ(mesh.Private()->oldestCorner->useCount, 2u);
    EXPECT_EQ(TestCheckMesh(mesh.Handle()), "");
    Object* got = nullptr;
    ASSERT_EQ(VxMesh_GetCornerAttributeSet(mesh.Handle(), mesh[0], g, &got), kVxSuccess);
    EXPECT_EQ(got, set);
    // The getter hands out a reference that the caller must release. The set made at the top is
    // released separately at the end of the test.
    VxObject_Dispose(got);
    // A face not around the vertex has no corner there.
    EXPECT_EQ(VxMesh_GetCornerAttributeSet(mesh.Handle(), mesh[1], g, &got), kVxFailure);
    // A null set takes this one face off the corner. The corner stays while the other face uses it
    // and is deleted when that one leaves too.
    ASSERT_EQ(VxMesh_SetCornerAttributeSet(mesh.Handle(), mesh[0], f, nullptr), kVxSuccess);
    EXPECT_EQ(mesh.Private()->oldestCorner->useCount, 1u);
    ASSERT_EQ(VxMesh_SetCornerAttributeSet(mesh.Handle(), mesh[0], g, nullptr), kVxSuccess);
    EXPECT_EQ(mesh.NumCorners(), 0u);
    EXPECT_EQ(TestCheckMesh(mesh.Handle()), "");
    VxObject_Dispose(set);
}

TEST_F(MeshModel, FoldingAPlanarQuadBeyondTheLimitMarksItNonConvex) {
    TestMesh mesh;
    mesh.Grid(1, 1);
    TVxMeshIterator it;
    EiMeshElement* face = Element(VxMesh_FirstMeshFace(mesh.Handle(), &it));
    EXPECT_EQ(face->flags & kEiMeshElementNonConvex, 0u);
    // A slight fold stays within the 0.984 cosine.
    Point3D p{1, 1, 0.05f};
    VxMesh_SetVertexCoordinates(mesh.Handle(), mesh[3], &p);
    EXPECT_EQ(face->flags & kEiMeshElementNonConvex, 0u);
    // Moving a vertex without changing the face's convexity must not cost a new decomposition.
    EXPECT_EQ(mesh.Private()->flags & kEiMeshDecompositionStale, 0u);
    p.z = 0.5f;
    VxMesh_SetVertexCoordinates(mesh.Handle(), mesh[3], &p);
    EXPECT_NE(face->flags & kEiMeshElementNonConvex, 0u);
    EXPECT_NE(mesh.Private()->flags & kEiMeshDecompositionStale, 0u);
    EXPECT_NE(face->flags & kEiMeshElementMoved, 0u);
}

TEST_F(MeshModel, DeletingTheJoiningFaceLeavesTwoComponentsWithTheirOwnBoxes) {
    TestMesh mesh;
    mesh.Grid(1, 1);
    mesh.Vertex(2, 0), mesh.Vertex(3, 0), mesh.Vertex(3, 1), mesh.Vertex(2, 1);
    mesh.Face({4, 5, 6, 7});
    EXPECT_EQ(mesh.NumComponents(), 2u);
    TVxMeshFace join = mesh.Face({1, 4, 7, 3});
    EXPECT_EQ(mesh.NumComponents(), 1u);
    // The deletion has to find out that the rest no longer hangs together and split the component.
    // Sides 1-3 and 4-7 stay with the outer quads.
    ASSERT_EQ(VxMesh_FaceDelete(mesh.Handle(), join), kVxSuccess);
    EXPECT_EQ(mesh.NumComponents(), 2u);
    TVxMeshComponent left = nullptr, right = nullptr;
    VxMesh_GetVertexComponent(mesh.Handle(), mesh[0], &left);
    VxMesh_GetVertexComponent(mesh.Handle(), mesh[5], &right);
    ASSERT_NE(left, right);
    BoundingBox a{}, b{};
    VxMesh_GetComponentBoundingBox(mesh.Handle(), left, &a);
    VxMesh_GetComponentBoundingBox(mesh.Handle(), right, &b);
    // The joined component reached from 0 to 3 in x. Bounds of 0 to 1 and 2 to 3 show that both
    // boxes were worked out anew after the split.
    EXPECT_EQ(a.min.x, 0);
    EXPECT_EQ(a.max.x, 1);
    EXPECT_EQ(b.min.x, 2);
    EXPECT_EQ(b.max.x, 3);
    TVxUns32 edges = 0;
    VxMesh_GetComponentNumEdges(mesh.Handle(), left, &edges);
    EXPECT_EQ(edges, 4u);
    EXPECT_EQ(TestCheckMesh(mesh.Handle()), "");
}

TEST_F(MeshModel, AMoebiusBandIsNotOrientable) {
    TestMesh mesh;
    constexpr int kColumns = 5;
    for (int i = 0; i < kColumns; ++i) {
        mesh.Vertex(float(i), 0), mesh.Vertex(float(i), 1); // bottom 2i, top 2i + 1
    }
    for (int i = 0; i + 1 < kColumns; ++i) {
        // Four quads in a flat strip, each side between two columns shared: 5 uprights, 4 bottom
        // and 4 top edges make 13. Up to here the mesh is still orientable.
        mesh.Face({2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1});
    }
    EXPECT_TRUE(mesh.Orientable());
    // Closes the strip with a half twist, joining the last bottom vertex 8 to the top vertex 1 and
    // the last top vertex 9 to the bottom vertex 0. Both uprights are reused, so two edges are
    // added and 13 becomes 15.
    mesh.Face({2 * (kColumns - 1), 1, 0, 2 * (kColumns - 1) + 1});
    EXPECT_EQ(mesh.NumFaces(), 5u);
    EXPECT_EQ(mesh.NumEdges(), 15u);
    EXPECT_FALSE(mesh.Orientable());
    TVxMeshComponent component = nullptr;
    VxMesh_GetVertexComponent(mesh.Handle(), mesh[0], &component);
    TVxBoolean orientable = kVxTrue;
    VxMesh_GetComponentOrientable(mesh.Handle(), component, &orientable);
    EXPECT_FALSE(orientable);
    EXPECT_EQ(TestCheckMesh(mesh.Handle()), "");
}

TEST_F(MeshModel, OnATieTheFirstFaceOfTheComponentIsTurned) {
    TestMesh mesh;
    mesh.Vertex(0, 0), mesh.Vertex(1, 0), mesh.Vertex(1, 1), mesh.Vertex(0, 1);
    TVxMeshFace f = mesh.Face({0, 1, 2});
    EXPECT_EQ(Element(f)->rings->anchorF, 0);
    // Given in the other sense: one face of each orientation.
    TVxMeshFace g = mesh.Face({0, 3, 2});
    (void)g;
    // One face has to be turned, and with one of each orientation there is no majority to follow.
    // The flip bit of the ring's anchor changing from 0 to 1 shows that the earlier face was the
    // one.
    EXPECT_EQ(Element(f)->rings->anchorF, 1);
    EXPECT_EQ(TestCheckMesh(mesh.Handle()), "");
}

TEST_F(MeshModel, OneTriangleWalks) {
    TestMesh mesh;
    mesh.Vertex(0, 0), mesh.Vertex(1, 0), mesh.Vertex(0, 1);
    TVxMeshFace face = mesh.Face({0, 1, 2});
    TVxMeshIterator it;
    std::set<TVxMeshEdge> edges;
    TVxUns32 walked = 0;
    for (TVxMeshEdge e = VxMesh_FirstMeshEdge(mesh.Handle(), &it); e != nullptr;
         e = VxMesh_NextMeshEdge(&it)) {
        edges.insert(e);
        ++walked;
        TVxMeshFace a = nullptr, b = nullptr;
        VxMesh_GetEdgeFaces(mesh.Handle(), e, &a, &b);
        // Exactly one side of the edge is the triangle. Together with the next check the other
        // side must be null, so an open side is reported as no face and not as an internal
        // element.
        EXPECT_TRUE((a == face) != (b == face));
        EXPECT_TRUE(a == nullptr || b == nullptr);
        TVxBoolean boundary = kVxFalse;
        VxMesh_GetEdgeOnBoundary(mesh.Handle(), e, &boundary);
        EXPECT_TRUE(boundary);
    }
    EXPECT_EQ(walked, 3u);
    // The count and the set are compared separately: a walk that gave one edge twice and missed
    // another would still count to three.
    EXPECT_EQ(edges.size(), 3u);
    TVxUns32 vertices = 0;
    for (TVxMeshVertex v = VxMesh_FirstMeshVertex(mesh.Handle(), &it); v != nullptr;
         v = VxMesh_NextMeshVertex(&it)) {
        ++vertices;
        TVxBoolean boundary = kVxFalse;
        VxMesh_GetVertexOnBoundary(mesh.Handle(), v, &boundary);
        EXPECT_TRUE(boundary);
    }
    EXPECT_EQ(vertices, 3u);
    EXPECT_EQ(mesh.NumComponents(), 1u);
    std::set<TVxMeshVertex> around;
    for (TVxMeshVertex v = VxMesh_FirstFaceVertex(face, &it); v != nullptr; v = VxMesh_NextFaceVertex(&it)) {
        around.insert(v);
    }
    EXPECT_EQ(around, (std::set<TVxMeshVertex>{mesh[0], mesh[1], mesh[2]}));
    TVxUns32 faceEdges = 0;
    for (TVxMeshEdge e = VxMesh_FirstFaceEdge(face, &it); e != nullptr; e = VxMesh_NextFaceEdge(&it)) {
        ++faceEdges;
    }
    EXPECT_EQ(faceEdges, 3u);
    // No edge has a second face, so both neighbour walks must be empty from the first step,
    // without returning the face itself or a null in the middle.
    EXPECT_EQ(VxMesh_FirstFaceFace(face, &it), nullptr);
    EXPECT_EQ(VxMesh_FirstContourFace(VxMesh_FirstFaceContour(face, &it), &it), nullptr);
    TVxUns32 faces = 0;
    for (TVxMeshFace f = VxMesh_FirstVertexFace(mesh[1], &it); f != nullptr; f = VxMesh_NextVertexFace(&it)) {
        EXPECT_EQ(f, face);
        ++faces;
    }
    EXPECT_EQ(faces, 1u);
    TVxUns32 neighbours = 0;
    for (TVxMeshVertex v = VxMesh_FirstVertexVertex(mesh[1], &it); v != nullptr;
         v = VxMesh_NextVertexVertex(&it)) {
        EXPECT_TRUE(v == mesh[0] || v == mesh[2]);
        ++neighbours;
    }
    EXPECT_EQ(neighbours, 2u);
}

TEST_F(MeshModel, AVertexWithoutFacesHasNoEdgesAndIsOnTheBoundary) {
    TestMesh mesh;
    TVxMeshVertex v = mesh.Vertex(0, 0);
    TVxMeshIterator it;
    // A lone vertex has a record but no edge around it, so the walks must end at once. It still
    // counts as lying on the boundary.
    EXPECT_EQ(VxMesh_FirstVertexEdge(v, &it), nullptr);
    EXPECT_EQ(VxMesh_FirstVertexFace(v, &it), nullptr);
    TVxBoolean boundary = kVxFalse;
    VxMesh_GetVertexOnBoundary(mesh.Handle(), v, &boundary);
    EXPECT_TRUE(boundary);
    EXPECT_EQ(VxMesh_FirstFaceVertex(nullptr, &it), nullptr);
    EXPECT_EQ(VxMesh_FirstContourEdge(nullptr, &it), nullptr);
}

TEST_F(MeshModel, TheContourFacesOfAFaceWithOneNeighbourIsThatNeighbour) {
    TestMesh mesh;
    mesh.Vertex(0, 0), mesh.Vertex(1, 0), mesh.Vertex(1, 1), mesh.Vertex(0, 1);
    TVxMeshFace f = mesh.Face({0, 1, 2});
    TVxMeshFace g = mesh.Face({0, 2, 3});
    TVxMeshIterator it;
    std::vector<TVxMeshFace> across;
    for (TVxMeshFace h = VxMesh_FirstContourFace(VxMesh_FirstFaceContour(f, &it), &it); h != nullptr;
         h = VxMesh_NextContourFace(&it)) {
        across.push_back(h);
    }
    // Two of the three sides of the first face are open and are skipped. The vector keeps repeats,
    // so the neighbour must come exactly once here, while the set used for the face walk below
    // would hide a repeat.
    EXPECT_EQ(across, std::vector<TVxMeshFace>{g});
    std::set<TVxMeshFace> near;
    for (TVxMeshFace h = VxMesh_FirstFaceFace(f, &it); h != nullptr; h = VxMesh_NextFaceFace(&it)) {
        near.insert(h);
    }
    EXPECT_EQ(near, std::set<TVxMeshFace>{g});
}

// A walk's items, cut after more than a walk of these small meshes can give:
// a walk that does not end gives kWalkBound + 1 items instead of hanging.
constexpr size_t kWalkBound = 64;

// The first item is fetched before the call, which also sets up the iterator that next continues.
// At 64 items the condition still holds and a 65th is added, so a size above the bound means that
// the walk was cut off.
template <typename Item, typename Next> std::vector<Item> BoundedWalk(Item first, Next next) {
    std::vector<Item> items;
    for (Item item = first; item != nullptr && items.size() <= kWalkBound; item = next()) {
        items.push_back(item);
    }
    return items;
}

// Faces whose contour passes vertex 0 twice (a bow tie: the right wing
// 0-1-2, the left wing 0-3-4) with faces around them by number, and the
// faces the face-face walk gives around the bow tie, in order.
struct TwiceMetCase {
    const char* name;
    // The bow tie must come first, because the test takes faces[0] for it. The other entries are
    // triangles.
    std::vector<std::vector<int>> faces;
    // Positions in the list above, in the order in which the walk must give them: {2, 1} means the
    // third face and then the second.
    std::vector<int> aroundBowTie;
};

const TwiceMetCase kTwiceMetCases[] = {
    {"a face beside each wing", {{0, 1, 2, 0, 3, 4}, {1, 2, 6}, {3, 4, 5}}, {2, 1}},
    {"a face beside each wing, the left one turned", {{0, 1, 2, 0, 3, 4}, {1, 2, 6}, {4, 3, 5}}, {2, 1}},
    // The walk starts at a corner the contour reaches only after its
    // second visit of vertex 0; followed from the fan, it looped there.
    {"the right wing covered, a face beside the left wing", {{0, 1, 2, 0, 3, 4}, {0, 1, 2}, {3, 4, 5}}, {2}},
};

TEST_F(MeshModel, EveryWalkAroundAFaceMeetingItsOwnVertexTwiceEnds) {
    for (const TwiceMetCase& c : kTwiceMetCases) {
        SCOPED_TRACE(c.name);
        TestMesh mesh;
        mesh.Vertex(0, 0), mesh.Vertex(1, -1), mesh.Vertex(1, 1), mesh.Vertex(-1, 1), mesh.Vertex(-1, -1);
        mesh.Vertex(-2, 0), mesh.Vertex(2, 0);
        std::vector<TVxMeshFace> faces;
        for (const std::vector<int>& v : c.faces) {
            // The mesh helper is given its vertices as a braced list, so the row is spelled out by
            // length. Only faces of 3 or 6 vertices may appear in the table.
            faces.push_back(v.size() == 3 ? mesh.Face({v[0], v[1], v[2]})
                                          : mesh.Face({v[0], v[1], v[2], v[3], v[4], v[5]}));
            ASSERT_NE(faces.back(), nullptr);
        }
        ASSERT_EQ(TestCheckMesh(mesh.Handle()), "");
        TVxMeshIterator it;
        const std::vector<TVxMeshVertex> corners =
            BoundedWalk(VxMesh_FirstFaceVertex(faces[0], &it), [&] { return VxMesh_NextFaceVertex(&it); });
        // Confirms that the face really passes vertex 0 twice. Had the repeat been dropped on
        // creation, the rest of the test would prove nothing.
        ASSERT_EQ(std::count(corners.begin(), corners.end(), mesh[0]), 2);
        std::vector<TVxMeshFace> expected;
        for (int k : c.aroundBowTie) {
            expected.push_back(faces[size_t(k)]);
        }
        EXPECT_EQ(BoundedWalk(VxMesh_FirstFaceFace(faces[0], &it), [&] { return VxMesh_NextFaceFace(&it); }),
                  expected);
        // Every other walk of every face and vertex ends too.
        for (TVxMeshFace f : faces) {
            // Here just the end of the walk is checked, not its items. A walk caught in a loop
            // gives 65 items and fails this line instead of hanging the run.
            EXPECT_LE(
                BoundedWalk(VxMesh_FirstFaceFace(f, &it), [&] { return VxMesh_NextFaceFace(&it); }).size(),
                kWalkBound);
            EXPECT_LE(
                BoundedWalk(VxMesh_FirstFaceEdge(f, &it), [&] { return VxMesh_NextFaceEdge(&it); }).size(),
                kWalkBound);
            EXPECT_LE(BoundedWalk(VxMesh_FirstContourFace(VxMesh_FirstFaceContour(f, &it), &it),
                                  [&] { return VxMesh_NextContourFace(&it); })
                          .size(),
                      kWalkBound);
        }
        for (TVxMeshVertex v : mesh.vertices) {
            EXPECT_LE(BoundedWalk(VxMesh_FirstVertexFace(v, &it), [&] { return VxMesh_NextVertexFace(&it); })
                          .size(),
                      kWalkBound);
            EXPECT_LE(BoundedWalk(VxMesh_FirstVertexEdge(v, &it), [&] { return VxMesh_NextVertexEdge(&it); })
                          .size(),
                      kWalkBound);
            EXPECT_LE(
                BoundedWalk(VxMesh_FirstVertexVertex(v, &it), [&] { return VxMesh_NextVertexVertex(&it); })
                    .size(),
                kWalkBound);
        }
        EXPECT_LE(
            BoundedWalk(VxMesh_FirstMeshEdge(mesh.Handle(), &it), [&] { return VxMesh_NextMeshEdge(&it); })
                .size(),
            kWalkBound);
    }
}

} // namespace

namespace {

// Tries all eight views of an edge, four rotations times two flips. Stepping with Onext and then
// undoing the step, once by way of Rot and once by way of Flip, must lead back to the start. If
// either fails, the edge's links no longer agree with each other.
bool AlgebraHolds(EiMeshEdge* edge) {
    for (TVxUns32 r = 0; r < 4; ++r) {
        for (TVxUns32 f = 0; f < 2; ++f) {
            const EiMeshRef e = EiMesh_MakeRef(edge, r, f);
            if (!(EiMesh_Rot(EiMesh_Onext(EiMesh_Rot(EiMesh_Onext(e)))) == e) ||
                !(EiMesh_Flip(EiMesh_Onext(EiMesh_Flip(EiMesh_Onext(e)))) == e)) {
                return false;
            }
        }
    }
    return true;
}

TEST_F(MeshModel, SplicesOfEveryRotationAndFlipKeepTheEdgeAlgebra) {
    TestMesh mesh;
    EiMeshComponent* component = EiMesh_NewComponent(mesh.Private(), kEiMeshKindFace);
    ASSERT_NE(component, nullptr);
    // A real owner for the rings, so that the component is not deleted.
    EiMeshElement* face = EiMesh_NewElement(component, kEiMeshKindFace);
    for (TVxUns32 r1 = 0; r1 < 4; ++r1) {
        for (TVxUns32 f1 = 0; f1 < 2; ++f1) {
            // Starts at the parity of r1 and steps by two, so r1 = 1 is paired with 1 and 3. Even
            // views lie on vertex rings and odd ones on face rings, and a splice joins rings of
            // the same kind. This gives 32 combinations in all.
            for (TVxUns32 r2 = r1 % 2; r2 < 4; r2 += 2) {
                for (TVxUns32 f2 = 0; f2 < 2; ++f2) {
                    EiMeshEdge* e1 = EiMesh_MakeEdge(component->voidElement);
                    EiMeshEdge* e2 = EiMesh_MakeEdge(component->voidElement);
                    const EiMeshRef a = EiMesh_MakeRef(e1, r1, f1);
                    const EiMeshRef b = EiMesh_MakeRef(e2, r2, f2);
                    // Both successors are noted before the splice, as it exchanges them:
                    // afterwards a must lead to ob and b to oa.
                    const EiMeshRef oa = EiMesh_Onext(a);
                    const EiMeshRef ob = EiMesh_Onext(b);
                    ASSERT_EQ(EiMesh_Splice(a, b), kVxSuccess);
                    EXPECT_TRUE(AlgebraHolds(e1) && AlgebraHolds(e2))
                        << "r1 " << r1 << " f1 " << f1 << " r2 " << r2 << " f2 " << f2;
                    EXPECT_TRUE(EiMesh_Onext(a) == ob && EiMesh_Onext(b) == oa);
                    // The second splice undoes the first, which also separates the two edges
                    // again, so that each can be deleted on its own below.
                    ASSERT_EQ(EiMesh_Splice(a, b), kVxSuccess);
                    EXPECT_TRUE(AlgebraHolds(e1) && AlgebraHolds(e2));
                    EXPECT_TRUE(EiMesh_Onext(a) == oa && EiMesh_Onext(b) == ob);
                    EiMesh_DeleteEdge(a);
                    EiMesh_DeleteEdge(b);
                }
            }
        }
    }
    // Comes last because this element kept the component alive for all the rounds. The component
    // must not be used after it.
    EiMesh_DeleteElement(face);
}

} // namespace
