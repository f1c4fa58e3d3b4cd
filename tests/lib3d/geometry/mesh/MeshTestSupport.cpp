/*
 * Walks the inner structure of a mesh and reports each broken rule as a line of text, and gives
 * tests a small builder for meshes. TestCheckMesh runs one Checker, whose passes depend on their
 * order: the component pass gathers the elements, the ring pass follows their orbits to gather
 * rings, edges and slots, and the later passes test edges, corners and connectivity against what
 * was gathered. An empty text means that no rule was found broken. TestMesh owns a mesh and
 * numbers its vertices in the order of creation, so that faces can be written as lists of
 * integers.
 */
#include "MeshTestSupport.h"

#include <map>
#include <set>
#include <sstream>

namespace {

const char* iKindName(TVxUns32 kind) {
    return kind == kEiMeshKindVertex ? "vertex" : kind == kEiMeshKindFace ? "face" : "void";
}

// The orbits are bounded by the number of edge views there can be.
constexpr TVxUns32 kMaxOrbit = 1u << 22;

// Good for a single Run: the containers are never cleared, so a second one would visit each
// element twice and report its rings as being in two lists.
class Checker {
public:
    explicit Checker(EiMeshPrivate* m) : mesh(m) {}

    std::string Run() {
        TVxUns32 vertices = Components(mesh->vertexComponents, kEiMeshKindVertex);
        TVxUns32 faces = Components(mesh->faceComponents, kEiMeshKindFace);
        if (vertices != mesh->numVertices) {
            Fail() << "vertex count " << mesh->numVertices << " but " << vertices << " vertices";
        }
        if (faces != mesh->numFaces) {
            Fail() << "face count " << mesh->numFaces << " but " << faces << " faces";
        }
        Rings();
        Edges();
        Corners();
        Connectivity();
        return out.str();
    }

private:
    // Starts a new line and lets the caller finish the message. Most checks carry on after a
    // failure, so one report can hold several problems.
    std::ostream& Fail() { return out << "\n  "; }

    // Checks one of the two component lists and returns the number of elements it holds, which Run
    // compares with the count kept by the mesh.
    TVxUns32 Components(EiMeshComponent* list, TVxUns32 kind) {
        TVxUns32 total = 0;
        const EiMeshComponent* last = nullptr;
        bool dirty = false;
        for (EiMeshComponent* c = list; c != nullptr; c = c->next) {
            // Outside a rebuild the parts follow each other by their first
            // element's index, and list their elements by index.
            dirty = dirty || (c->flags & kEiMeshComponentDirty) != 0;
            // Once a dirty component is met, the flag stays set for the rest of the list, so order
            // is checked only among the components ahead of it. First indices of 3, 7 and 5 would
            // fail at the third component.
            if (!dirty && last != nullptr && c->elements != nullptr && last->elements != nullptr &&
                c->elements->index < last->elements->index) {
                Fail() << iKindName(kind) << " components out of the order of their first elements";
            }
            last = c;
            if (c->owner != mesh) {
                Fail() << iKindName(kind) << " component with another owner";
            }
            // The masked flag is compared with the kind number itself, so the check relies on the
            // two constants sharing their values. The kind also serves as the index into
            // lastComponents below.
            if ((c->flags & kEiMeshComponentFaceKind) != kind) {
                Fail() << iKindName(kind) << " component of the other kind";
            }
            if (c->voidElement == nullptr || EiMesh_Kind(c->voidElement) != kEiMeshKindVoid ||
                c->voidElement->component != c) {
                Fail() << iKindName(kind) << " component without its void element";
                // The lines below read the void element, so the component is left here. Its
                // elements then go uncounted, and a wrong total may be reported as a consequence.
                continue;
            }
            // A component without elements may stay only while its void element still has rings.
            if (c->count == 0 && c->voidElement->rings == nullptr) {
                Fail() << "empty " << iKindName(kind) << " component left in the list";
            }
            // The void element is gathered with the real ones, because its rings hold the open
            // sides of border edges. Without it the edge pass would take those slots for strays.
            elements.push_back(c->voidElement);
            TVxUns32 count = 0;
            EiMeshElement* previous = nullptr;
            for (EiMeshElement* e = c->elements; e != nullptr; e = e->next) {
                // Since previous starts as null, the first element must have no predecessor.
                if (EiMesh_Kind(e) != kind || e->component != c || e->previous != previous) {
                    Fail() << iKindName(kind) << " element with a wrong kind, component or link";
                }
                if (!dirty && previous != nullptr && previous->index > e->index) {
                    Fail() << iKindName(kind) << " elements out of the order of their indices";
                }
                previous = e;
                elements.push_back(e);
                ++count;
            }
            // In an empty component previous is still null, so lastElement must be null as well.
            if (c->lastElement != previous) {
                Fail() << iKindName(kind) << " component whose last element is not the one it names";
            }
            if (count != c->count) {
                Fail() << iKindName(kind) << " component counts " << c->count << " but holds " << count;
            }
            total += count;
        }
        // The same holds for an empty list: the mesh must then name no last component.
        if (mesh->lastComponents[kind] != last) {
            Fail() << "the last " << iKindName(kind) << " component is not the one the mesh names";
        }
        return total;
    }

    void Rings() {
        for (EiMeshElement* element : elements) {
            TVxUns32 contours = 0;
            for (EiMeshRing* ring = element->rings; ring != nullptr; ring = ring->next) {
                ++contours;
                if (ring->owner != element) {
                    Fail() << iKindName(EiMesh_Kind(element)) << " ring with another owner";
                }
                // A ring met before is not walked again; its orbit was already recorded under the
                // element that listed it first.
                if (!rings.insert(ring).second) {
                    Fail() << "a ring in two lists";
                    continue;
                }
                TVxUns32 length = 0;
                EiMeshRef e = EiMesh_Anchor(ring);
                do {
                    // A damaged orbit may run into a null edge or circle without meeting its
                    // anchor, and the bound makes the walk end in both cases.
                    if (e.edge == nullptr || ++length > kMaxOrbit) {
                        Fail() << "an orbit that does not close";
                        break;
                    }
                    edges.insert(e.edge);
                    if (e.edge->rings[e.r] != ring) {
                        Fail() << "a view whose slot holds another ring than its orbit's";
                    }
                    // Records that this quarter turn of the edge was reached, so that the edge
                    // pass can find slots which no orbit visits.
                    slots.insert({e.edge, e.r});
                    e = EiMesh_Onext(e);
                } while (!(e == EiMesh_Anchor(ring)));
                // The lengths are compared only for a face with a single contour, where the orbit
                // has one view for each vertex: a triangle must give 3.
                if (EiMesh_Kind(element) == kEiMeshKindFace && ring->next == nullptr &&
                    ring == element->rings && EiMesh_FaceVertexCount(element) != length) {
                    Fail() << "face counts " << EiMesh_FaceVertexCount(element) << " vertices, contour has "
                           << length;
                }
            }
        }
    }

    void Edges() {
        for (EiMeshEdge* edge : edges) {
            for (TVxUns32 r = 0; r < 4; ++r) {
                EiMeshRing* ring = edge->rings[r];
                if (ring == nullptr || rings.count(ring) == 0) {
                    Fail() << "an edge slot with no ring of the mesh";
                    // The owner of such a ring cannot be read, so the whole pass stops here and
                    // the remaining edges go unchecked.
                    return;
                }
                if (slots.count({edge, r}) == 0) {
                    Fail() << "an edge slot its ring's orbit never reaches";
                }
                const TVxUns32 kind = EiMesh_Kind(ring->owner);
                // Slots 0 and 2 belong to the vertices at the ends of the edge, slots 1 and 3 to
                // the faces or voids on its sides.
                if ((r % 2 == 0) != (kind == kEiMeshKindVertex)) {
                    Fail() << "slot " << r << " held by a " << iKindName(kind) << " ring";
                }
                for (TVxUns32 f = 0; f < 2; ++f) {
                    // The two identities of the quad-edge algebra are tried on all eight views of
                    // the edge, four rotations by two flips. They catch links that close an orbit
                    // and still do not match the orbits of the other rings.
                    const EiMeshRef e = EiMesh_MakeRef(edge, r, f);
                    if (!(EiMesh_Rot(EiMesh_Onext(EiMesh_Rot(EiMesh_Onext(e)))) == e) ||
                        !(EiMesh_Flip(EiMesh_Onext(EiMesh_Flip(EiMesh_Onext(e)))) == e)) {
                        Fail() << "Onext breaks the edge algebra at rotation " << r << " flip " << f;
                    }
                }
            }
            // One side may be void, which makes a border edge, but not both.
            if (!EiMesh_IsReal(edge->rings[1]->owner) && !EiMesh_IsReal(edge->rings[3]->owner)) {
                Fail() << "an edge without a face";
            }
        }
    }

    // Counts the uses of each corner afresh and compares them with the stored counts. A corner
    // shared by one vertex in three faces should have a useCount of 3 and fill six slots.
    void Corners() {
        std::map<EiMeshCorner*, TVxUns32> uses;
        TVxUns32 listed = 0;
        for (EiMeshCorner* c = mesh->oldestCorner; c != nullptr; c = c->newer) {
            uses[c] = 0;
            ++listed;
        }
        if (listed != mesh->numCorners) {
            Fail() << "corner count " << mesh->numCorners << " but " << listed << " corners";
        }
        TVxUns32 filled = 0;
        for (EiMeshEdge* edge : edges) {
            // Every filled slot is counted here, whatever side of the edge it lies on, for the
            // comparison at the end of the pass.
            for (EiMeshCorner* corner : edge->corners) {
                filled += corner != nullptr ? 1 : 0;
            }
        }
        TVxUns32 pairs = 0;
        for (EiMeshElement* v : elements) {
            if (EiMesh_Kind(v) != kEiMeshKindVertex) {
                continue;
            }
            EiMesh_ForElementRefs(v, [&](const EiMeshRing*, EiMeshRef e) {
                EiMeshCorner* first = *EiMesh_CornerSlot(e);
                EiMeshCorner* second = *EiMesh_NextCornerSlot(e);
                // A vertex has no corner towards a void. A slot filled there is not counted as a
                // use, so it shows up as a surplus in the last check.
                if (!EiMesh_IsReal(EiMesh_InvRotOwner(e))) {
                    return true;
                }
                if (first != second) {
                    Fail() << "the two corner slots of a vertex in a face differ";
                } else if (first != nullptr) {
                    // The lookup avoids the index operator, which would add the stray corner to
                    // the map and let the loop below treat it as a listed one.
                    if (uses.count(first) == 0) {
                        Fail() << "a corner slot with a corner not in the list";
                    } else {
                        ++uses[first];
                        ++pairs;
                    }
                    if (first->vertex != v) {
                        Fail() << "a corner of another vertex";
                    }
                }
                return true;
            });
        }
        for (const auto& [corner, count] : uses) {
            // A listed corner that no view uses passes only with a useCount of 0.
            if (corner->useCount != count) {
                Fail() << "corner used " << count << " times counts " << corner->useCount;
            }
        }
        if (filled != 2 * pairs) {
            Fail() << filled << " corner slots filled for " << pairs << " uses";
        }
    }

    void Connectivity() {
        for (EiMeshElement* x : elements) {
            EiMeshComponent* c = x->component;
            // Dirty components are left out because their membership and flags are settled only
            // when they are rebuilt.
            if (EiMesh_Kind(x) == kEiMeshKindVoid || (c->flags & kEiMeshComponentDirty) != 0) {
                continue;
            }
            const bool orientable = (c->flags & kEiMeshComponentOrientable) != 0;
            EiMesh_ForElementRefs(x, [&](const EiMeshRing*, EiMeshRef e) {
                // Seen from a vertex this is the ring at the other end of the edge; seen from a
                // face it is the ring across the edge, which may belong to a void.
                EiMeshRing* s = EiMesh_DestRing(e);
                EiMeshElement* y = s->owner;
                if (!EiMesh_IsReal(y)) {
                    if (y != c->voidElement) {
                        Fail() << "an open side owned by the void of another component";
                    }
                    return true;
                }
                if (y->component != c) {
                    Fail() << "neighbouring " << iKindName(EiMesh_Kind(x)) << "s in two components";
                }
                if (EiMesh_Kind(x) == kEiMeshKindFace && orientable) {
                    // Looks in the neighbour's orbit for its view of the same edge; returning
                    // false ends the walk at the first match. In an orientable component both
                    // faces must see the edge with the same flip.
                    EiMeshRef found{};
                    EiMesh_ForRing(s, [&](EiMeshRef t) {
                        if (t.edge != e.edge) {
                            return true;
                        }
                        found = t;
                        return false;
                    });
                    if (found.f != e.f) {
                        Fail() << "neighbouring faces of an orientable component disagree";
                    }
                }
                return true;
            });
        }
    }

    EiMeshPrivate* mesh;
    std::ostringstream out;
    // Elements of both kinds together with the void element of each component, so the passes have
    // to filter by kind.
    std::vector<EiMeshElement*> elements;
    std::set<EiMeshRing*> rings;
    std::set<EiMeshEdge*> edges;
    // Pairs of edge and rotation. The flip is left out because an edge holds one ring for each
    // rotation.
    std::set<std::pair<EiMeshEdge*, TVxUns32>> slots;
};

} // namespace

std::string TestCheckMesh(Object* mesh) {
    return Checker(EiMesh_GetPrivate(mesh)).Run();
}

// Vertices minus edges plus faces. Each count is made signed first, since the difference can drop
// below zero on the way: a grid of 2 by 2 quads gives 9 - 12 + 4 = 1.
TVxInt32 TestEulerCharacteristic(Object* mesh) {
    EiMeshPrivate* m = EiMesh_GetPrivate(mesh);
    return TVxInt32(m->numVertices) - TVxInt32(EiMesh_CountEdges(m)) + TVxInt32(m->numFaces);
}

TestMesh::TestMesh() : mesh(VxMesh_New()) {}

TestMesh::~TestMesh() {
    // Creation can fail in tests that inject allocation failures, and the handle is then null.
    if (mesh != nullptr) {
        VxObject_Dispose(mesh);
    }
}

TVxMeshVertex TestMesh::Vertex(float x, float y, float z, Object* set) {
    const TVxMeshVertexData data{{x, y, z}, set};
    TVxMeshVertex vertex = VxMesh_VertexNew(mesh, &data);
    // A vertex that could not be made is stored as null, so the numbers of those that follow do
    // not shift.
    vertices.push_back(vertex);
    return vertex;
}

TVxMeshFace TestMesh::Face(std::initializer_list<int> numbers, Object* set) {
    std::vector<TVxMeshVertex> list;
    for (int n : numbers) {
        // The numbers are not checked against the list, so they must come from earlier calls of
        // Vertex or Grid.
        list.push_back(vertices[size_t(n)]);
    }
    return VxMesh_FaceNew(mesh, TVxUns32(list.size()), list.data(), set);
}

void TestMesh::Grid(int columns, int rows) {
    // Vertices made before the grid keep their numbers, and the grid's own are counted from here.
    const int first = int(vertices.size());
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i <= columns; ++i) {
            Vertex(float(i), float(j));
        }
    }
    // Vertices lie row by row, columns + 1 to a row. In a 2 by 2 grid on an empty mesh, at(1, 1)
    // is 0 + 1 * 3 + 1 = 4.
    const auto at = [&](int i, int j) { return first + j * (columns + 1) + i; };
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            // All quads go round in the same sense, so neighbours run their shared edge in
            // opposite directions: 0, 1, 4, 3 goes from 1 to 4, and 1, 2, 5, 4 goes from 4 to 1.
            Face({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    }
}

TVxUns32 TestMesh::NumVertices() const {
    // The status of the call is ignored here and in the getters below; a call that writes nothing
    // yields the starting value.
    TVxUns32 n = 0;
    VxMesh_GetNumVertices(mesh, &n);
    return n;
}
TVxUns32 TestMesh::NumFaces() const {
    TVxUns32 n = 0;
    VxMesh_GetNumFaces(mesh, &n);
    return n;
}
TVxUns32 TestMesh::NumEdges() const {
    TVxUns32 n = 0;
    VxMesh_GetNumEdges(mesh, &n);
    return n;
}
TVxUns32 TestMesh::NumComponents() const {
    TVxUns32 n = 0;
    VxMesh_GetNumComponents(mesh, &n);
    return n;
}
TVxUns32 TestMesh::NumCorners() const {
    TVxUns32 n = 0;
    VxMesh_GetNumCorners(mesh, &n);
    return n;
}
bool TestMesh::Orientable() const {
    TVxBoolean orientable = kVxFalse;
    VxMesh_GetOrientable(mesh, &orientable);
    return orientable != kVxFalse;
}

// Takes the bare handle, so it also serves meshes that were not built through TestMesh.
TVxUns32 TestFaceNumVertices(Object* mesh, TVxMeshFace face) {
    TVxUns32 n = 0;
    VxMesh_GetFaceNumVertices(mesh, face, &n);
    return n;
}
TVxUns32 TestFaceNumContours(Object* mesh, TVxMeshFace face) {
    TVxUns32 n = 0;
    VxMesh_GetFaceNumContours(mesh, face, &n);
    return n;
}
