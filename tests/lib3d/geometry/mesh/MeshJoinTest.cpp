// Faces made one by one outside a bracket are joined to the components they
// touch in place when that gives what the full rebuild gives. Each case is
// run on two meshes, one as it comes and one made to rebuild in full at
// every step, and everything a caller can see of the two is compared after
// every step: components with their order, counts, boxes and orientability,
// elements and their order, every ring's orbit from its anchor (orientation
// and fan alignment), the open rings of each part, and the walks.
#include "MeshTestSupport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <sstream>

namespace {

// The structure of a mesh as text, its elements named by the numbers of
// the case (the order they were made in) and its edges by the edge walk.
class Digest {
public:
    // Names the elements by their place in the case's lists, then the edges by the edge walk. The
    // names stand in for pointers, which differ between two meshes. Edges must be named here,
    // before Text prints any orbit that refers to them.
    Digest(Object* handle, const std::vector<TVxMeshVertex>& vertices, const std::vector<TVxMeshFace>& faces)
        : mesh(EiMesh_GetPrivate(handle)) {
        for (size_t i = 0; i < vertices.size(); ++i) {
            names[vertices[i]] = "v" + std::to_string(i);
        }
        for (size_t i = 0; i < faces.size(); ++i) {
            // A face that was deleted or made into a contour leaves a null in its place, so the
            // faces after it keep their numbers.
            if (faces[i] != nullptr) {
                names[faces[i]] = "f" + std::to_string(i);
            }
        }
        TVxMeshIterator it;
        for (EiMeshEdge* e = EiMesh_FirstMeshEdge(mesh, &it); e != nullptr; e = EiMesh_NextMeshEdge(&it)) {
            const std::string name = "e" + std::to_string(edgeNames.size());
            edgeNames[e] = name;
            // Rings 0 and 2 of an edge belong to its two end vertices. Printing the ends beside
            // the name makes a change in the order of the edge walk visible.
            out << name << "=" << Name(e->rings[0]->owner) << "-" << Name(e->rings[2]->owner) << " ";
        }
        out << "\n";
    }

    // Appends to the stream the constructor began, so the edge list heads the result and a digest
    // is meant to be asked for its text once.
    std::string Text() {
        Components(mesh->vertexComponents, "vertices");
        Components(mesh->faceComponents, "faces");
        Walks(mesh);
        return out.str();
    }

private:
    std::string Name(const void* element) const {
        // An element that is not real stands for the outside of a part. It is in neither list, so
        // it is named here before the lookup.
        if (element != nullptr && !EiMesh_IsReal(static_cast<const EiMeshElement*>(element))) {
            return "open";
        }
        const auto found = names.find(element);
        return found != names.end() ? found->second : "?";
    }
    std::string EdgeName(const EiMeshEdge* edge) const {
        const auto found = edgeNames.find(edge);
        return found != edgeNames.end() ? found->second : "e?";
    }
    std::string Orbit(const EiMeshRing* ring) const {
        std::ostringstream text;
        // Goes around the ring from its anchor and prints, for each edge, the end it leads to and
        // the owners on both sides. The text is not normalised: the same ring anchored at another
        // edge, or run the other way, reads differently and fails the comparison.
        EiMesh_ForRing(ring, [&](EiMeshRef e) {
            text << "(" << EdgeName(e.edge) << " " << int(e.r) << int(e.f) << " "
                 << Name(EiMesh_DestRing(e)->owner) << " " << Name(EiMesh_RotOwner(e)) << " "
                 << Name(EiMesh_InvRotOwner(e)) << ")";
            // Returning true carries the walk on to the next edge.
            return true;
        });
        return text.str();
    }

    void Components(const EiMeshComponent* list, const char* kind) {
        out << kind << ":\n";
        for (const EiMeshComponent* c = list; c != nullptr; c = c->next) {
            // The mask picks the flags that must agree; differences in the remaining ones are not
            // reported.
            out << " part of " << c->count << " flags "
                << (c->flags & (kEiMeshComponentFaceKind | kEiMeshComponentOrientable |
                                kEiMeshComponentDirty | kEiMeshComponentMoved));
            // An empty box has no meaningful corners, so nothing is printed for it.
            if (!c->box.isEmpty) {
                out << " box " << c->box.min.x << "," << c->box.min.y << "," << c->box.min.z << " "
                    << c->box.max.x << "," << c->box.max.y << "," << c->box.max.z;
            }
            out << "\n";
            // Counted while walking and printed beside the stored count, so a wrong count or a
            // broken list shows up in the text.
            TVxUns32 listed = 0;
            for (const EiMeshElement* x = c->elements; x != nullptr; x = x->next, ++listed) {
                // The marked and visited bits are masked out, so a difference in them alone does
                // not fail a step.
                out << "  " << Name(x) << " flags "
                    << (x->flags & ~TVxUns32(kEiMeshElementMarked | kEiMeshElementVisited))
                    << (x->component == c ? "" : " in another part") << "\n";
                for (const EiMeshRing* ring = x->rings; ring != nullptr; ring = ring->next) {
                    out << "   " << Orbit(ring) << "\n";
                }
            }
            out << "  listed " << listed << (c->lastElement == nullptr ? "" : " last " + Name(c->lastElement))
                << "\n";
            std::vector<std::string> open;
            // The open rings of a part hang on its void element. Each is printed as an orbit and
            // the strings are sorted before they go out.
            for (const EiMeshRing* ring = c->voidElement->rings; ring != nullptr; ring = ring->next) {
                open.push_back(Orbit(ring));
            }
            // Their order in the list is seen by nothing.
            std::sort(open.begin(), open.end());
            for (const std::string& ring : open) {
                out << "  open " << ring << "\n";
            }
        }
    }

    void Walks(EiMeshPrivate* m) {
        TVxMeshIterator it;
        // Second iterator for the walks nested inside a walk over the whole mesh.
        TVxMeshIterator around;
        out << "walks:\n";
        // For each vertex: its index, whether it is on the boundary, the faces around it and,
        // after the slash, its neighbouring vertices, in the order the walks give them.
        for (EiMeshElement* v = EiMesh_FirstMeshVertex(m, &it); v != nullptr;
             v = EiMesh_NextMeshVertex(&it)) {
            out << " " << Name(v) << " #" << EiMesh_GetVertexIndex(m, v) << " boundary "
                << int(EiMesh_GetVertexOnBoundary(v)) << ":";
            for (EiMeshElement* f = EiMesh_FirstVertexFace(v, &around); f != nullptr;
                 f = EiMesh_NextVertexFace(&around)) {
                out << " " << Name(f);
            }
            out << " /";
            for (EiMeshElement* w = EiMesh_FirstVertexVertex(v, &around); w != nullptr;
                 w = EiMesh_NextVertexVertex(&around)) {
                out << " " << Name(w);
            }
            out << "\n";
        }
        // The same for faces: index, vertices in ring order and, after the slash, the faces next
        // to it.
        for (EiMeshElement* f = EiMesh_FirstMeshFace(m, &it); f != nullptr; f = EiMesh_NextMeshFace(&it)) {
            out << " " << Name(f) << " #" << EiMesh_GetFaceIndex(m, f) << ":";
            for (EiMeshElement* v = EiMesh_FirstFaceVertex(f, &around); v != nullptr;
                 v = EiMesh_NextFaceVertex(&around)) {
                out << " " << Name(v);
            }
            out << " /";
            for (EiMeshElement* g = EiMesh_FirstFaceFace(f, &around); g != nullptr;
                 g = EiMesh_NextFaceFace(&around)) {
                out << " " << Name(g);
            }
            out << "\n";
        }
        out << " orientable " << int(EiMesh_GetOrientable(m)) << " parts " << EiMesh_CountComponents(m)
            << " vertices " << m->numVertices << " faces " << m->numFaces << "\n";
    }

    EiMeshPrivate* mesh;
    // Keyed by address, so a digest holds for the state it was made in; Step makes new ones after
    // each edit.
    std::map<const void*, std::string> names;
    std::map<const EiMeshEdge*, std::string> edgeNames;
    std::ostringstream out;
};

// The same edits on two meshes; the second rebuilds in full at every step.
class Twin {
public:
    void Vertex(float x, float y, float z = 0) {
        Step([&](TestMesh& m) { m.Vertex(x, y, z); }, "vertex");
    }
    void Face(std::initializer_list<int> numbers) {
        Step(
            [&](TestMesh& m) {
                // The edit runs once per mesh, so the handle goes to the list of the mesh it came
                // from. Both lists grow together, and one number names the same face in each.
                TVxMeshFace face = m.Face(numbers);
                (&m == &joined ? joinedFaces : rebuiltFaces).push_back(face);
            },
            "face");
    }
    // The face numbered hole becomes a contour of the face numbered outer.
    void Hole(int outer, int hole) {
        Step(
            [&](TestMesh& m) {
                std::vector<TVxMeshFace>& faces = &m == &joined ? joinedFaces : rebuiltFaces;
                VxMesh_FaceToContour(m.Handle(), faces[size_t(outer)], faces[size_t(hole)]);
                // The handle no longer names a face once it is a contour. Its place is kept as
                // null, so after Hole(0, 1) the next face made is number 2.
                faces[size_t(hole)] = nullptr;
            },
            "hole");
    }
    void DeleteFace(int number) {
        Step(
            [&](TestMesh& m) {
                std::vector<TVxMeshFace>& faces = &m == &joined ? joinedFaces : rebuiltFaces;
                VxMesh_FaceDelete(m.Handle(), faces[size_t(number)]);
                faces[size_t(number)] = nullptr;
            },
            "face deleted");
    }
    void Move(int vertex, float x, float y, float z) {
        Step(
            [&](TestMesh& m) {
                const Point3D p{x, y, z};
                VxMesh_SetVertexCoordinates(m.Handle(), m[vertex], &p);
            },
            "vertex moved");
    }
    void Grid(int columns, int rows, float x0 = 0, float y0 = 0) {
        // Counting from the vertices already there lets a grid be added to a mesh in use. A second
        // Grid(3, 1) starts at vertex 8, after the 4 × 2 of the first.
        const int first = int(joined.vertices.size());
        for (int j = 0; j <= rows; ++j) {
            for (int i = 0; i <= columns; ++i) {
                Vertex(x0 + float(i), y0 + float(j));
            }
        }
        // Vertices are numbered row by row with columns + 1 in a row: in a first grid of 6
        // columns, at(1, 1) is 7 + 1 = 8.
        const auto at = [&](int i, int j) { return first + j * (columns + 1) + i; };
        for (int j = 0; j < rows; ++j) {
            for (int i = 0; i < columns; ++i) {
                // Goes through Face, so the two meshes are compared after each cell and not just
                // when the grid is finished.
                Face({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
            }
        }
    }
    TVxUns32 JoinedInPlace() const { return joined.Private()->facesJoinedInPlace; }
    TVxUns32 RebuiltJoinedInPlace() const { return rebuilt.Private()->facesJoinedInPlace; }

private:
    // Applies one edit to both meshes and compares their full text. A failed ASSERT leaves this
    // function alone: the build goes on with its next step, and the test has to ask afterwards
    // whether something failed.
    template <typename F> void Step(F edit, const char* what) {
        ++steps;
        edit(joined);
        // The flag makes the second mesh rebuild in full. It is set again before each edit because
        // a rebuild can settle the mesh, after which faces would be joined in place here too.
        rebuilt.Private()->flags |= kEiMeshUnsettled;
        edit(rebuilt);
        const std::string a = Digest(joined.Handle(), joined.vertices, joinedFaces).Text();
        const std::string b = Digest(rebuilt.Handle(), rebuilt.vertices, rebuiltFaces).Text();
        ASSERT_EQ(a, b) << "after step " << steps << " (" << what << ")";
        // Two meshes could agree and both be wrong, so the joined one is also checked on its own.
        ASSERT_EQ(TestCheckMesh(joined.Handle()), "") << "after step " << steps;
    }

    TestMesh joined;
    TestMesh rebuilt;
    std::vector<TVxMeshFace> joinedFaces;
    std::vector<TVxMeshFace> rebuiltFaces;
    int steps = 0;
};

// Faces of three to five vertices drawn among a few, with vertices made
// between them: shared edges, full edges, repeated vertices, pinches.
void RandomFaces(Twin& t, TVxUns32 seed) {
    // A fixed seed makes a case repeat the same edits on each run of a build, so a reported step
    // number can be followed up.
    std::mt19937 random(seed);
    int made = 0;
    for (int step = 0; step < 40; ++step) {
        // Faces need vertices to draw from, so the first four steps make vertices; after that
        // about one step in four adds another.
        if (made < 4 || random() % 4 == 0) {
            t.Vertex(float(random() % 5), float(random() % 5), float(random() % 2));
            ++made;
            continue;
        }
        const int n = 3 + int(random() % 3);
        int v[5];
        for (int k = 0; k < n; ++k) {
            // Drawn with repetition and in no order, so a face can name a vertex twice or cross
            // itself.
            v[k] = int(random() % TVxUns32(made));
        }
        // The vertex numbers go in as an initializer list, whose length is fixed where it is
        // written, so there is one call for each size from 3 to 5.
        if (n == 3) {
            t.Face({v[0], v[1], v[2]});
        } else if (n == 4) {
            t.Face({v[0], v[1], v[2], v[3]});
        } else {
            t.Face({v[0], v[1], v[2], v[3], v[4]});
        }
    }
}

struct JoinCase {
    const char* name;
    std::function<void(Twin&)> build;
    // At least this many faces joined in place (the common cases).
    TVxUns32 inPlace;
};

// The number closing each case is the least count of faces joined in place. Without it a case
// would pass even if the mesh always rebuilt, since the two texts would then agree as well.
const JoinCase kJoinCases[] = {
    {"grid row by row", [](Twin& t) { t.Grid(6, 5); }, 30},
    {"grid column by column",
     [](Twin& t) {
         for (int j = 0; j <= 4; ++j) {
             for (int i = 0; i <= 5; ++i) {
                 // Heights of 0, 1 or 2 give the boxes an extent in z.
                 t.Vertex(float(i), float(j), float(i * j % 3));
             }
         }
         // Columns on the outside, so a face meets its neighbour below first and the finished
         // column to its left second. Column 1, row 2 is the face 13, 14, 20, 19.
         for (int i = 0; i < 5; ++i) {
             for (int j = 0; j < 4; ++j) {
                 t.Face({j * 6 + i, j * 6 + i + 1, (j + 1) * 6 + i + 1, (j + 1) * 6 + i});
             }
         }
     },
     20},
    // Faces that join two parts are rebuilt; lone faces and the others not.
    {"grid in scattered order (faces joining two parts, lone faces)",
     [](Twin& t) {
         for (int j = 0; j <= 5; ++j) {
             for (int i = 0; i <= 5; ++i) {
                 t.Vertex(float(i), float(j));
             }
         }
         std::vector<int> order(25);
         for (int k = 0; k < 25; ++k) {
             order[size_t(k)] = k;
         }
         std::shuffle(order.begin(), order.end(), std::mt19937(7));
         for (int k : order) {
             // The cell number splits into column and row: 13 is column 3, row 2, and gives the
             // face 15, 16, 22, 21.
             const int i = k % 5;
             const int j = k / 5;
             t.Face({j * 6 + i, j * 6 + i + 1, (j + 1) * 6 + i + 1, (j + 1) * 6 + i});
         }
     },
     19},
    {"vertices made after the faces that use them",
     [](Twin& t) {
         t.Vertex(0, 0), t.Vertex(1, 0), t.Vertex(1, 1), t.Vertex(0, 1);
         t.Face({0, 1, 2, 3});
         for (int k = 0; k < 6; ++k) {
             t.Vertex(float(k + 2), 0), t.Vertex(float(k + 2), 1);
             // a and b are the right-hand side of the strip so far. For k = 0 they are 1 and 2 of
             // the square and the face is 1, 4, 5, 2; for k = 1 they are 4 and 5 and the face is
             // 4, 6, 7, 5.
             const int a = k == 0 ? 1 : 4 + 2 * (k - 1);
             const int b = k == 0 ? 2 : 5 + 2 * (k - 1);
             t.Face({a, 4 + 2 * k, 5 + 2 * k, b});
         }
     },
     7},
    {"closed fan around a vertex",
     [](Twin& t) {
         t.Vertex(0, 0, 1);
         for (int k = 0; k < 10; ++k) {
             // 0.628 is about a tenth of a full turn in radians, so the ten rim vertices 1-10 go
             // once around.
             t.Vertex(std::cos(float(k) * 0.628f), std::sin(float(k) * 0.628f), 0);
         }
         for (int k = 0; k < 10; ++k) {
             // The remainder brings the last face back to vertex 1: for k = 9 it is 0, 10, 1,
             // which closes the fan and takes vertex 0 off the boundary.
             t.Face({0, 1 + k, 1 + (k + 1) % 10});
         }
     },
     10},
    {"a closed box",
     [](Twin& t) {
         for (int k = 0; k < 8; ++k) {
             // The bits of k are the coordinates: vertex 5 is binary 101, so x = 1, y = 0, z = 1.
             // The first two faces are the sides z = 0 and z = 1, which share no vertex.
             t.Vertex(float(k & 1), float((k >> 1) & 1), float(k >> 2));
         }
         t.Face({0, 2, 3, 1});
         t.Face({4, 5, 7, 6});
         t.Face({0, 1, 5, 4});
         t.Face({2, 6, 7, 3});
         t.Face({0, 4, 6, 2});
         t.Face({1, 3, 7, 5});
     },
     5}, // the third face joins the bottom and the top
    {"a face joining two strips",
     [](Twin& t) {
         t.Grid(3, 1);
         t.Grid(3, 1, 0, 2);
         // Rows 1 of the first strip and 0 of the second, by vertex number.
         t.Face({4, 5, 9, 8});
         // By now the strips are one part, so this face can be joined in place, unlike the one
         // before it. That makes 3 + 3 + 1 = 7.
         t.Face({5, 6, 10, 9});
     },
     7},
    {"a face whose orientation disagrees, then more",
     [](Twin& t) {
         t.Grid(2, 1);
         t.Vertex(0, 2), t.Vertex(1, 2), t.Vertex(2, 2);
         // Runs along its edge 3-4 as the face below it does.
         t.Face({4, 3, 6, 7});
         t.Face({4, 5, 8, 7});
         t.Vertex(3, 0), t.Vertex(3, 1);
         t.Face({2, 9, 10, 5});
     },
     2}, // the part a face was turned in keeps flipped views: rebuilt from then on
    {"a second face that disagrees with the first, which turns",
     [](Twin& t) {
         t.Vertex(0, 0), t.Vertex(1, 0), t.Vertex(1, 1), t.Vertex(0, 1), t.Vertex(2, 0), t.Vertex(2, 1);
         t.Face({0, 1, 2, 3});
         // Runs along 1-2 in the same direction as the first face, so the two disagree and one has
         // to turn.
         t.Face({1, 2, 5, 4});
         t.Vertex(3, 0), t.Vertex(3, 1);
         t.Face({4, 5, 7, 6});
         // The four vertices of the face before it in the opposite direction. Its edge 4-5 already
         // has a face on both sides, so this is a third face on one pair of vertices.
         t.Face({5, 4, 6, 7});
     },
     1},
    {"a face with a hole, then faces around it",
     [](Twin& t) {
         t.Vertex(0, 0), t.Vertex(4, 0), t.Vertex(4, 4), t.Vertex(0, 4);
         t.Vertex(1, 1), t.Vertex(1, 3), t.Vertex(3, 3), t.Vertex(3, 1);
         t.Face({0, 1, 2, 3});
         t.Face({4, 5, 6, 7});
         // Face 1 becomes the hole of face 0; the two faces made before this are the ones counted.
         t.Hole(0, 1);
         t.Vertex(5, 0), t.Vertex(5, 4);
         t.Face({1, 8, 9, 2});
         t.Vertex(6, 0), t.Vertex(6, 4);
         t.Face({8, 10, 11, 9});
     },
     2}, // a contour made leaves the mesh rebuilt in full from then on
    {"faces meeting at one vertex only",
     [](Twin& t) {
         t.Vertex(0, 0), t.Vertex(1, 0), t.Vertex(0, 1), t.Vertex(-1, 0), t.Vertex(0, -1);
         t.Face({0, 1, 2});
         // Shares vertex 0 with the first face but no edge, so the two are separate parts that
         // meet in a point.
         t.Face({0, 3, 4});
         t.Vertex(1, -1);
         t.Face({0, 4, 5});
         t.Face({0, 5, 1});
     },
     3}, // the last joins the two fans' parts
    {"a strip closed into a twisted band",
     [](Twin& t) {
         for (int k = 0; k < 5; ++k) {
             t.Vertex(float(k), 0, 0), t.Vertex(float(k), 1, float(k % 2));
         }
         for (int k = 0; k < 4; ++k) {
             // Even numbers lie along one side of the strip and odd ones along the other; for k =
             // 0 the face is 0, 2, 3, 1.
             t.Face({2 * k, 2 * k + 2, 2 * k + 3, 2 * k + 1});
         }
         // Joins 8 to 1 and 9 to 0, crossing the sides; 8, 0, 1, 9 would have closed the strip
         // into a plain ring. The band can no longer be oriented.
         t.Face({8, 1, 0, 9});
         t.Vertex(5, 5), t.Vertex(6, 5), t.Vertex(6, 6);
         // A separate triangle, which shows that faces are still joined in place after the twist:
         // 4 of the strip and this one.
         t.Face({10, 11, 12});
     },
     5}, // all but the face that twists the band
    {"a face deleted, then the gap filled and more",
     [](Twin& t) {
         t.Grid(3, 2);
         t.DeleteFace(4);
         // Puts back the deleted face, the middle cell of the upper row, where the edges around
         // the gap are still there. With the six of the grid and the face at the side that makes
         // 8.
         t.Face({5, 6, 10, 9});
         t.Vertex(4, 0), t.Vertex(4, 1);
         t.Face({3, 12, 13, 7});
     },
     8}, // the deletion rebuilds every part, which settles the mesh again
    {"a vertex moved, then more faces",
     [](Twin& t) {
         t.Grid(2, 1);
         // Moves a corner outside the old bounds, so the box of its part has to grow in x, y and
         // z.
         t.Move(0, -1, -1, 2);
         t.Vertex(3, 0), t.Vertex(3, 1);
         t.Face({2, 6, 7, 5});
     },
     2}, // a box may be stale after a move: rebuilt in full from then on
    {"a triangle given a vertex twice",
     [](Twin& t) {
         t.Vertex(0, 0), t.Vertex(1, 0), t.Vertex(1, 1), t.Vertex(0, 1);
         t.Face({0, 1, 2, 3});
         // Names vertex 1 twice in a row, so the face has an edge that starts and ends at the same
         // vertex.
         t.Face({1, 1, 2});
         t.Vertex(2, 0);
         t.Face({1, 4, 2});
     },
     3},
    {"random faces 1", [](Twin& t) { RandomFaces(t, 1); }, 1},
    {"random faces 2", [](Twin& t) { RandomFaces(t, 2); }, 1},
    {"random faces 3", [](Twin& t) { RandomFaces(t, 3); }, 1},
    {"random faces 4", [](Twin& t) { RandomFaces(t, 4); }, 1},
};

// GoogleTest finds this overload through the type's namespace and uses it to print the parameter
// of a failed case by name instead of as raw bytes.
void PrintTo(const JoinCase& c, std::ostream* out) {
    *out << c.name;
}

class MeshJoins : public ::testing::TestWithParam<JoinCase> {
protected:
    // A fatal failure here keeps the test body from running, so no mesh is made on a library that
    // did not start.
    void SetUp() override { ASSERT_TRUE(library.Ok()); }
    // A member of the fixture, so it outlives the meshes, which are local to the test body.
    TestLibrary library;
};

TEST_P(MeshJoins, GiveWhatTheFullRebuildGivesAtEveryStep) {
    const JoinCase& c = GetParam();
    Twin twin;
    c.build(twin);
    // A fatal failure inside Step does not end this function by itself. After one, the counts
    // below would say nothing useful.
    if (HasFatalFailure()) {
        return;
    }
    EXPECT_GE(twin.JoinedInPlace(), c.inPlace);
    // The second mesh must never take the short way, or the comparison would hold it against
    // itself.
    EXPECT_EQ(twin.RebuiltJoinedInPlace(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, MeshJoins, ::testing::ValuesIn(kJoinCases),
                         [](const ::testing::TestParamInfo<JoinCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 // Test names may hold letters, digits and underscores, so the
                                 // rest is replaced: "grid row by row" becomes "grid_row_by_row".
                                 // Case names must stay distinct after this. The cast is needed
                                 // because isalnum is undefined for negative values.
                                 if (!isalnum(static_cast<unsigned char>(ch))) {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

} // namespace
