// The walks of a Mesh and its queries. Walks keep their position in the
// caller's iterator, follow the lists and Onext orbits directly, allocate
// nothing and post nothing.
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/math/EiMath.h"
#include "lib3d/geometry/mesh/EiMesh.h"

namespace {

// Steps through the components, vertices, faces, edges and contours of a mesh one item per call,
// and answers count, index, boundary, orientation and plane queries about them. A First function
// resets the caller's iterator and its own Next resumes from it, so they must be used as a pair:
// the same iterator fields hold different things in different walks. Walks around one element or
// contour mostly share templates that differ only in the function turning a view into an item.
// Edge walks over a component or mesh also write visited flags into the vertices, state that
// outlasts the call.
EiMeshRef iRef(const TVxMeshIterator* it) {
    return EiMesh_MakeRef(static_cast<EiMeshEdge*>(it->edgeRef.edge), it->edgeRef.rotation, it->edgeRef.flip);
}
void iSetRef(TVxMeshIterator* it, EiMeshRef e) {
    it->edgeRef.edge = e.edge;
    it->edgeRef.rotation = e.r;
    it->edgeRef.flip = e.f;
}
EiMeshRing* iRing(const TVxMeshIterator* it) {
    return static_cast<EiMeshRing*>(it->ring);
}

// ---------------------------------------------------------------------------
// Walks over the rings of one element (element set) or of one ring
// (element null). item() answers the item of a view, or null to skip it.

template <typename Item> void* iRingsFrom(TVxMeshIterator* it, EiMeshRing* ring, Item item) {
    for (; ring != nullptr; ring = it->element != nullptr ? ring->next : nullptr) {
        it->ring = ring;
        EiMeshRef e = EiMesh_Anchor(ring);
        // The anchor is tested before the first step, so an orbit of a single view is still
        // visited once. The loop ends only when Onext leads back to the anchor, so the orbit must
        // stay unchanged while it runs.
        do {
            if (void* found = item(e)) {
                iSetRef(it, e);
                return found;
            }
            e = EiMesh_Onext(e);
        } while (!(e == EiMesh_Anchor(ring)));
    }
    // A null ring marks the walk as finished; iRingsNext tests it first and so keeps returning
    // null.
    it->ring = nullptr;
    return nullptr;
}

template <typename Item> void* iRingsFirst(TVxMeshIterator* it, EiMeshElement* element, Item item) {
    *it = TVxMeshIterator{};
    if (element == nullptr) {
        return nullptr;
    }
    it->element = element;
    return iRingsFrom(it, element->rings, item);
}

// Leaves the iterator's element null, which confines the walk to this one ring even when the ring
// has a successor in its face.
template <typename Item> void* iRingFirst(TVxMeshIterator* it, EiMeshRing* ring, Item item) {
    *it = TVxMeshIterator{};
    if (ring == nullptr) {
        return nullptr;
    }
    return iRingsFrom(it, ring, item);
}

// Finishes the orbit the iterator stands in, then hands the ring after it to iRingsFrom. The item
// function must be the one the walk began with, since the iterator does not record it.
template <typename Item> void* iRingsNext(TVxMeshIterator* it, Item item) {
    EiMeshRing* ring = iRing(it);
    if (ring == nullptr) {
        return nullptr;
    }
    // The stored view was returned by the previous call, so the search begins one step past it.
    EiMeshRef e = EiMesh_Onext(iRef(it));
    while (!(e == EiMesh_Anchor(ring))) {
        if (void* found = item(e)) {
            iSetRef(it, e);
            return found;
        }
        e = EiMesh_Onext(e);
    }
    return iRingsFrom(it, it->element != nullptr ? ring->next : nullptr, item);
}

void* iEdgeOf(EiMeshRef e) {
    return e.edge;
}
// What a view leads to depends on the ring it comes from: from a vertex's ring the destination is
// the neighbouring vertex and the Rot owner a face, while from a face's ring the destination is
// the face across the edge and the Rot owner a vertex.
void* iDestOf(EiMeshRef e) {
    return EiMesh_DestRing(e)->owner;
}
void* iRotOf(EiMeshRef e) {
    return EiMesh_RotOwner(e);
}
// Null makes the walk skip the view, so sides whose owner is not a real face are passed over
// without ending the walk.
void* iRealRotOf(EiMeshRef e) {
    EiMeshElement* owner = EiMesh_RotOwner(e);
    return EiMesh_IsReal(owner) ? owner : nullptr;
}
void* iRealDestOf(EiMeshRef e) {
    EiMeshElement* owner = EiMesh_DestRing(e)->owner;
    return EiMesh_IsReal(owner) ? owner : nullptr;
}

// ---------------------------------------------------------------------------
// The edge walk: every edge once, from the first of its two vertices to be
// completed (flag 0x8 marks a completed vertex).

EiMeshElement* iVertexWithRing(EiMeshElement* vertex) {
    // A vertex without rings has no edges to report, and the edge walk could not take an anchor
    // from it.
    while (vertex != nullptr && vertex->rings == nullptr) {
        vertex = vertex->next;
    }
    return vertex;
}

// Needed on entering a component because a walk leaves its flags set, whether it ran to the end or
// was abandoned; with old flags in place, edges would be skipped as already reported.
void iClearVisits(EiMeshComponent* component) {
    for (EiMeshElement* element = component->elements; element != nullptr; element = element->next) {
        element->flags &= ~kEiMeshElementVisited;
    }
}

// The first vertex owning a ring from a component on (or in it alone).
EiMeshElement* iEnterComponent(TVxMeshIterator* it, EiMeshComponent* component, bool wholeMesh) {
    // Components in which no vertex has a ring are passed over when the whole mesh is walked. The
    // position is left on the first anchor without checking that its edge is to be reported; that
    // is up to the caller.
    for (; component != nullptr; component = wholeMesh ? component->next : nullptr) {
        if (EiMeshElement* vertex = iVertexWithRing(component->elements)) {
            iClearVisits(component);
            it->component = component;
            it->element = vertex;
            it->ring = vertex->rings;
            iSetRef(it, EiMesh_Anchor(vertex->rings));
            return vertex;
        }
    }
    it->element = nullptr;
    it->ring = nullptr;
    return nullptr;
}

EiMeshEdge* iEdgeWalkNext(TVxMeshIterator* it, bool wholeMesh);

// An edge is reported from the first of its ends to be completed; a loop,
// whose two ends are one vertex, from its end in slot 0 only.
bool iReportHere(const TVxMeshIterator* it, EiMeshRef e) {
    const EiMeshElement* dest = EiMesh_DestRing(e)->owner;
    // Both views of a loop lie in the rings of the vertex being walked, which is not flagged until
    // it is completed, so the flag alone would let the loop through twice.
    if (dest == it->element) {
        return (e.r & 2) == 0;
    }
    return (dest->flags & kEiMeshElementVisited) == 0;
}

EiMeshEdge* iEdgeWalkFirst(TVxMeshIterator* it, EiMeshComponent* component, bool wholeMesh) {
    *it = TVxMeshIterator{};
    if (iEnterComponent(it, component, wholeMesh) == nullptr) {
        return nullptr;
    }
    // No vertex is flagged yet, so the first view is refused only when it is the second end of a
    // loop; the walk then moves on from it.
    return iReportHere(it, iRef(it)) ? iRef(it).edge : iEdgeWalkNext(it, wholeMesh);
}

// Advances view by view, then ring by ring, vertex by vertex and, for a whole mesh, component by
// component, until a view is to be reported. For a triangle A, B, C walked in that order, A
// reports AB and AC, B skips AB because A is flagged and reports BC, and C reports nothing: three
// edges in all.
EiMeshEdge* iEdgeWalkNext(TVxMeshIterator* it, bool wholeMesh) {
    if (it->ring == nullptr) {
        return nullptr;
    }
    for (;;) {
        EiMeshRing* ring = iRing(it);
        EiMeshRef e = EiMesh_Onext(iRef(it));
        if (e == EiMesh_Anchor(ring)) {
            auto* vertex = static_cast<EiMeshElement*>(it->element);
            // A vertex may own several rings, and it counts as completed only after the last;
            // flagging it sooner would not match the rule in iReportHere.
            if (ring->next != nullptr) {
                ring = ring->next;
            } else {
                vertex->flags |= kEiMeshElementVisited;
                vertex = iVertexWithRing(vertex->next);
                if (vertex == nullptr) {
                    auto* component = static_cast<EiMeshComponent*>(it->component);
                    // Entering the next component clears the flags there and sets the element,
                    // which is read back below. If there is none, the null ring makes later calls
                    // return null.
                    if (!wholeMesh || iEnterComponent(it, component->next, true) == nullptr) {
                        it->ring = nullptr;
                        return nullptr;
                    }
                    vertex = static_cast<EiMeshElement*>(it->element);
                }
                it->element = vertex;
                ring = vertex->rings;
            }
            it->ring = ring;
            e = EiMesh_Anchor(ring);
        }
        // Stored even when the view is not reported, because the next turn of the loop steps on
        // from the iterator and would otherwise repeat this view.
        iSetRef(it, e);
        if (iReportHere(it, e)) {
            return e.edge;
        }
    }
}

// ---------------------------------------------------------------------------
// Element lists

EiMeshElement* iListFrom(TVxMeshIterator* it, EiMeshComponent* component) {
    // Empty components are skipped, so a null result means that no elements remain. Component and
    // element are set together, which iListNext relies on when it runs off the end of a list.
    for (; component != nullptr; component = component->next) {
        if (component->elements != nullptr) {
            it->component = component;
            it->element = component->elements;
            return component->elements;
        }
    }
    it->component = nullptr;
    it->element = nullptr;
    return nullptr;
}

EiMeshElement* iListNext(TVxMeshIterator* it) {
    auto* element = static_cast<EiMeshElement*>(it->element);
    if (element == nullptr) {
        return nullptr;
    }
    if (element->next != nullptr) {
        it->element = element->next;
        return element->next;
    }
    return iListFrom(it, static_cast<EiMeshComponent*>(it->component)->next);
}

} // namespace

// Lists the vertex components; the face components are a separate list that this walk does not
// enter.
EiMeshComponent* EiMesh_FirstMeshComponent(EiMeshPrivate* mesh, TVxMeshIterator* it) {
    *it = TVxMeshIterator{};
    it->component = mesh->vertexComponents;
    return mesh->vertexComponents;
}
EiMeshComponent* EiMesh_NextMeshComponent(TVxMeshIterator* it) {
    auto* component = static_cast<EiMeshComponent*>(it->component);
    it->component = component != nullptr ? component->next : nullptr;
    return static_cast<EiMeshComponent*>(it->component);
}

// Follows the plain element list, so unlike the component's edge walk it also returns vertices
// that have no rings.
EiMeshElement* EiMesh_FirstComponentVertex(EiMeshComponent* component, TVxMeshIterator* it) {
    *it = TVxMeshIterator{};
    it->element = component != nullptr ? component->elements : nullptr;
    return static_cast<EiMeshElement*>(it->element);
}
EiMeshElement* EiMesh_NextComponentVertex(TVxMeshIterator* it) {
    auto* element = static_cast<EiMeshElement*>(it->element);
    it->element = element != nullptr ? element->next : nullptr;
    return static_cast<EiMeshElement*>(it->element);
}

EiMeshEdge* EiMesh_FirstComponentEdge(EiMeshComponent* component, TVxMeshIterator* it) {
    return iEdgeWalkFirst(it, component, false);
}
// The iterator does not record whether the walk covers one component or the mesh. Continuing a
// mesh walk with this function would end it at the current component's last edge.
EiMeshEdge* EiMesh_NextComponentEdge(TVxMeshIterator* it) {
    return iEdgeWalkNext(it, false);
}
EiMeshEdge* EiMesh_FirstMeshEdge(EiMeshPrivate* mesh, TVxMeshIterator* it) {
    return iEdgeWalkFirst(it, mesh->vertexComponents, true);
}
EiMeshEdge* EiMesh_NextMeshEdge(TVxMeshIterator* it) {
    return iEdgeWalkNext(it, true);
}

EiMeshElement* EiMesh_FirstMeshVertex(EiMeshPrivate* mesh, TVxMeshIterator* it) {
    *it = TVxMeshIterator{};
    return iListFrom(it, mesh->vertexComponents);
}
EiMeshElement* EiMesh_NextMeshVertex(TVxMeshIterator* it) {
    return iListNext(it);
}
EiMeshElement* EiMesh_FirstMeshFace(EiMeshPrivate* mesh, TVxMeshIterator* it) {
    *it = TVxMeshIterator{};
    return iListFrom(it, mesh->faceComponents);
}
EiMeshElement* EiMesh_NextMeshFace(TVxMeshIterator* it) {
    return iListNext(it);
}

EiMeshEdge* EiMesh_FirstVertexEdge(EiMeshElement* vertex, TVxMeshIterator* it) {
    return static_cast<EiMeshEdge*>(iRingsFirst(it, vertex, iEdgeOf));
}
EiMeshEdge* EiMesh_NextVertexEdge(TVxMeshIterator* it) {
    return static_cast<EiMeshEdge*>(iRingsNext(it, iEdgeOf));
}
// Nothing removes repeats: a neighbour joined by two edges comes twice, and a loop gives the
// vertex itself.
EiMeshElement* EiMesh_FirstVertexVertex(EiMeshElement* vertex, TVxMeshIterator* it) {
    return static_cast<EiMeshElement*>(iRingsFirst(it, vertex, iDestOf));
}
EiMeshElement* EiMesh_NextVertexVertex(TVxMeshIterator* it) {
    return static_cast<EiMeshElement*>(iRingsNext(it, iDestOf));
}
EiMeshElement* EiMesh_FirstVertexFace(EiMeshElement* vertex, TVxMeshIterator* it) {
    return static_cast<EiMeshElement*>(iRingsFirst(it, vertex, iRealRotOf));
}
EiMeshElement* EiMesh_NextVertexFace(TVxMeshIterator* it) {
    return static_cast<EiMeshElement*>(iRingsNext(it, iRealRotOf));
}
EiMeshEdge* EiMesh_FirstFaceEdge(EiMeshElement* face, TVxMeshIterator* it) {
    return static_cast<EiMeshEdge*>(iRingsFirst(it, face, iEdgeOf));
}
EiMeshEdge* EiMesh_NextFaceEdge(TVxMeshIterator* it) {
    return static_cast<EiMeshEdge*>(iRingsNext(it, iEdgeOf));
}
// Goes through the contours in list order without marking where one ends; a caller that needs the
// division walks the contours and then the vertices of each.
EiMeshElement* EiMesh_FirstFaceVertex(EiMeshElement* face, TVxMeshIterator* it) {
    return static_cast<EiMeshElement*>(iRingsFirst(it, face, iRotOf));
}
EiMeshElement* EiMesh_NextFaceVertex(TVxMeshIterator* it) {
    return static_cast<EiMeshElement*>(iRingsNext(it, iRotOf));
}
EiMeshEdge* EiMesh_FirstContourEdge(EiMeshRing* contour, TVxMeshIterator* it) {
    return static_cast<EiMeshEdge*>(iRingFirst(it, contour, iEdgeOf));
}
EiMeshEdge* EiMesh_NextContourEdge(TVxMeshIterator* it) {
    return static_cast<EiMeshEdge*>(iRingsNext(it, iEdgeOf));
}
EiMeshElement* EiMesh_FirstContourVertex(EiMeshRing* contour, TVxMeshIterator* it) {
    return static_cast<EiMeshElement*>(iRingFirst(it, contour, iRotOf));
}
EiMeshElement* EiMesh_NextContourVertex(TVxMeshIterator* it) {
    return static_cast<EiMeshElement*>(iRingsNext(it, iRotOf));
}
// Returns the real faces across the contour's edges, once per edge, so a face that borders the
// contour along two edges comes twice.
EiMeshElement* EiMesh_FirstContourFace(EiMeshRing* contour, TVxMeshIterator* it) {
    return static_cast<EiMeshElement*>(iRingFirst(it, contour, iRealDestOf));
}
EiMeshElement* EiMesh_NextContourFace(TVxMeshIterator* it) {
    return static_cast<EiMeshElement*>(iRingsNext(it, iRealDestOf));
}

EiMeshRing* EiMesh_FirstFaceContour(EiMeshElement* face, TVxMeshIterator* it) {
    *it = TVxMeshIterator{};
    it->ring = face != nullptr ? face->rings : nullptr;
    return iRing(it);
}
EiMeshRing* EiMesh_NextFaceContour(TVxMeshIterator* it) {
    EiMeshRing* ring = iRing(it);
    it->ring = ring != nullptr ? ring->next : nullptr;
    return iRing(it);
}

// The faces around the face's vertices: for each contour, for each of its
// corners in the contour's orbit, the faces around the corner's vertex from
// the face on until the walk meets the face again.
//
// Besides the position in the fan (edgeRef), the walk keeps its corner, the
// contour's view whose fan it walks: the view's edge in `component`, its
// rotation and flip in the bits of edgeRef.rotation above the position's
// own two. Around a vertex the face meets once, the view met on coming back
// to the face is the corner's successor in the contour; around a vertex it
// meets twice it is the other visit's, so following that view instead would
// leave the contour's orbit and never come back to its anchor.
namespace {

constexpr TVxUns32 kCornerShift = 2;

void iSetFaceFacePosition(TVxMeshIterator* it, EiMeshRef corner, EiMeshRef x) {
    iSetRef(it, x);
    it->component = corner.edge;
    // Overwrites the rotation iSetRef has just stored, so it must come after it. With position
    // rotation 1, corner rotation 3 and corner flip 1 the byte is 1 + 12 + 16 = 29; the position's
    // flip stays in its own field.
    it->edgeRef.rotation = TVxUns8(x.r | (corner.r << kCornerShift) | (corner.f << (kCornerShift + 2)));
}

EiMeshRef iFaceFaceCorner(const TVxMeshIterator* it) {
    // Undoes the packing: 29 shifted right by two is 7, whose low two bits give rotation 3 and
    // whose next bit gives flip 1.
    const TVxUns32 bits = TVxUns32(it->edgeRef.rotation) >> kCornerShift;
    return EiMesh_MakeRef(static_cast<EiMeshEdge*>(it->component), bits & 3, (bits >> 2) & 1);
}

} // namespace

EiMeshElement* EiMesh_FirstFaceFace(EiMeshElement* face, TVxMeshIterator* it) {
    *it = TVxMeshIterator{};
    if (face == nullptr) {
        return nullptr;
    }
    it->element = face;
    for (EiMeshRing* contour = face->rings; contour != nullptr; contour = contour->next) {
        EiMeshElement* found = nullptr;
        EiMesh_ForRing(contour, [&](EiMeshRef e) {
            const EiMeshRef x = EiMesh_Onext(EiMesh_InvRot(e));
            EiMeshRing* ring = EiMesh_Ring(EiMesh_InvRot(x));
            if (EiMesh_IsReal(ring->owner) && ring != contour) {
                // Stored only on a find, so a walk that starts with null leaves the ring null and
                // EiMesh_NextFaceFace returns null as well.
                it->ring = contour;
                iSetFaceFacePosition(it, e, x);
                found = ring->owner;
                return false;
            }
            return true;
        });
        if (found != nullptr) {
            return found;
        }
    }
    return nullptr;
}

// Turns the position around the corner's vertex while the corner stays put, and moves the corner
// on when the fan is done. For the middle quad of a three by three grid, each of the four vertices
// yields three other faces: twelve results for eight neighbours, with those sharing an edge
// returned twice.
EiMeshElement* EiMesh_NextFaceFace(TVxMeshIterator* it) {
    EiMeshRing* contour = iRing(it);
    if (contour == nullptr) {
        return nullptr;
    }
    EiMeshRef corner = iFaceFaceCorner(it);
    EiMeshRef x = iRef(it);
    for (;;) {
        x = EiMesh_Onext(x);
        EiMeshRing* ring = EiMesh_Ring(EiMesh_InvRot(x));
        if (ring != contour) {
            if (EiMesh_IsReal(ring->owner)) {
                iSetFaceFacePosition(it, corner, x);
                return ring->owner;
            }
            // A gap in the surface does not end the fan; faces beyond it are still reached.
            continue;
        }
        corner = EiMesh_Onext(corner);
        if (corner == EiMesh_Anchor(contour)) {
            contour = contour->next;
            // Stored before the null test, so that a finished walk is recognised by the next call.
            it->ring = contour;
            if (contour == nullptr) {
                return nullptr;
            }
            corner = EiMesh_Anchor(contour);
        }
        // Starts on the face's own view at the new corner. The loop steps before it looks, so this
        // view is not taken for the end of the fan.
        x = EiMesh_InvRot(corner);
    }
}

// ---------------------------------------------------------------------------
// Queries

TVxUns32 EiMesh_CountComponents(const EiMeshPrivate* mesh) {
    TVxUns32 count = 0;
    for (const EiMeshComponent* c = mesh->vertexComponents; c != nullptr; c = c->next) {
        ++count;
    }
    return count;
}

// Runs a full edge walk, which rewrites the visited flags; calling it in the middle of another
// edge walk over this mesh upsets that walk.
TVxUns32 EiMesh_CountEdges(EiMeshPrivate* mesh) {
    TVxMeshIterator it;
    TVxUns32 count = 0;
    for (EiMeshEdge* e = EiMesh_FirstMeshEdge(mesh, &it); e != nullptr; e = EiMesh_NextMeshEdge(&it)) {
        ++count;
    }
    return count;
}

// Rewrites the component's visited flags like any edge walk. A null component counts as 0.
TVxUns32 EiMesh_CountComponentEdges(EiMeshComponent* component) {
    TVxMeshIterator it;
    TVxUns32 count = 0;
    for (EiMeshEdge* e = EiMesh_FirstComponentEdge(component, &it); e != nullptr;
         e = EiMesh_NextComponentEdge(&it)) {
        ++count;
    }
    return count;
}

// A single face component without the flag decides the answer; a mesh with no face components is
// orientable.
TVxBoolean EiMesh_GetOrientable(const EiMeshPrivate* mesh) {
    for (const EiMeshComponent* c = mesh->faceComponents; c != nullptr; c = c->next) {
        if ((c->flags & kEiMeshComponentOrientable) == 0) {
            return kVxFalse;
        }
    }
    return kVxTrue;
}

// A vertex without rings, or with more than one, is on the boundary whatever its orbits look like;
// only a single ring is examined further.
TVxBoolean EiMesh_GetVertexOnBoundary(const EiMeshElement* vertex) {
    if (vertex->rings == nullptr || vertex->rings->next != nullptr) {
        return kVxTrue;
    }
    return EiMesh_RingOnBoundary(vertex->rings);
}

TVxUns32 EiMesh_GetFaceNumContours(const EiMeshElement* face) {
    TVxUns32 count = 0;
    for (const EiMeshRing* ring = face->rings; ring != nullptr; ring = ring->next) {
        ++count;
    }
    return count;
}

// With several contours the orbit lengths are added, so a square with a triangular hole gives 4 +
// 3 = 7, and a vertex that two contours share counts twice.
TVxUns32 EiMesh_GetFaceNumVertices(const EiMeshElement* face) {
    if (face->rings == nullptr || face->rings->next == nullptr) {
        return EiMesh_FaceVertexCount(face);
    }
    TVxUns32 count = 0;
    for (const EiMeshRing* ring = face->rings; ring != nullptr; ring = ring->next) {
        count += EiMesh_OrbitLength(ring);
    }
    return count;
}

EiMeshComponent* EiMesh_GetFaceComponent(const EiMeshElement* face) {
    if (face->rings == nullptr) {
        return nullptr;
    }
    // Taken from a vertex of the first contour, so the result is a vertex component, the kind
    // EiMesh_FirstMeshComponent lists, and not an entry of the face component list.
    return EiMesh_RotOwner(EiMesh_Anchor(face->rings))->component;
}

// Indices are brought up to date on demand, so this getter may modify the mesh. The stale test
// must come before the index is read.
TVxUns32 EiMesh_GetVertexIndex(EiMeshPrivate* mesh, const EiMeshElement* vertex) {
    if ((mesh->flags & kEiMeshIndicesStale) != 0) {
        EiMesh_RenumberAll(mesh);
    }
    return TVxUns32(vertex->index);
}

// Tests the same stale flag as the vertex getter, so a first index query after a change may cost a
// renumbering.
TVxUns32 EiMesh_GetFaceIndex(EiMeshPrivate* mesh, const EiMeshElement* face) {
    if ((mesh->flags & kEiMeshIndicesStale) != 0) {
        EiMesh_RenumberAll(mesh);
    }
    return TVxUns32(face->index);
}

// Collects the points of all contours into one array, in walk order and without separators. On
// success the caller owns the array and releases it with EiMem_Free; on failure the pointer is
// null and the count 0.
TVxStatus EiMesh_GatherFacePoints(const EiMeshElement* face, Point3D** points, TVxUns32* count) {
    *points = nullptr;
    *count = 0;
    TVxUns32 capacity = 0;
    bool ok = true;
    EiMesh_ForElementRefs(face, [&](const EiMeshRing*, EiMeshRef e) {
        if (*count == capacity) {
            // Capacity runs 10, 15, 20 and so on; a face with 12 points allocates at the first and
            // the eleventh.
            const TVxUns32 grown = capacity == 0 ? 10 : capacity + 5;
            auto* more = static_cast<Point3D*>(EiMem_Reallocate(*points, sizeof(Point3D) * grown));
            if (more == nullptr) {
                // Records the failure and stops the walk in one step. The caller's pointer has not
                // been overwritten, so the points gathered so far can still be freed below.
                return ok = false;
            }
            *points = more;
            capacity = grown;
        }
        (*points)[(*count)++] = EiMesh_RotOwner(e)->coordinates;
        return true;
    });
    if (!ok) {
        EiMem_Free(*points);
        *points = nullptr;
        *count = 0;
    }
    return ok ? kVxSuccess : kVxFailure;
}

TVxStatus EiMesh_GetFacePlaneEquation(const EiMeshElement* face, TVxPlaneEquation* plane) {
    Point3D* points;
    TVxUns32 count;
    // A failed gathering has already released its array, so there is nothing to free on this path.
    if (!EiMesh_GatherFacePoints(face, &points, &count)) {
        return kVxFailure;
    }
    // Points of holes take part as well as those of the outer contour, since the array holds them
    // all. It is needed only for this call and is freed right after.
    EiPolygon_PlaneEquation(count, points, plane, sizeof(Point3D));
    EiMem_Free(points);
    return kVxSuccess;
}
