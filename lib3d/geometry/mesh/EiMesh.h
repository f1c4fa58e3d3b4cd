// Inside the Mesh: the quad-edge records with their edge algebra, the
// record-level operations, the edge primitives that keep rings and
// components consistent, the walks, the editing operations and the
// decompositions.
//
// An undirected edge has eight views, (edge, rotation 0-3, flip 0-1).
// Rotations 0 and 2 are its two ends, 1 and 3 its two sides. Each view's
// Onext orbit is a ring owned by one element: a vertex (one ring per fan of
// edges around it), a face (one ring per contour, the outer one first) or a
// component's void element (the open side of boundary edges). Every view in
// an orbit has that ring in the edge's slot of its rotation.
#pragma once

#include "lib3d/geometry/EiGeometry.h"

struct EiMeshEdge;
struct EiMeshRing;
struct EiMeshElement;
struct EiMeshComponent;
struct EiMeshCorner;
struct EiMeshPrivate;

struct EiMeshRef {
    EiMeshEdge* edge;
    TVxUns8 r;
    TVxUns8 f;
};
inline bool operator==(const EiMeshRef& a, const EiMeshRef& b) {
    return a.edge == b.edge && a.r == b.r && a.f == b.f;
}

enum : TVxUns32 {
    kEiMeshVertexComponentOpen = 0x1,
    kEiMeshFaceComponentOpen = 0x2,
    kEiMeshCoordinatesChanged = 0x4,
    kEiMeshDecompositionStale = 0x8,
    kEiMeshIndicesStale = 0x10,
    kEiMeshUsedViewState = 0x20,
    // Some component may be left as a rebuild would not leave it (an edit
    // other than adding a vertex or a face, moved coordinates, a failed
    // rebuild): a new face then rebuilds its components in full.
    kEiMeshUnsettled = 0x40,
};

enum : TVxUns32 {
    kEiMeshComponentFaceKind = 0x1,
    kEiMeshComponentDirty = 0x4,
    kEiMeshComponentOrientable = 0x8,
    kEiMeshComponentMoved = 0x10,
    // Made or put back by the rebuild running now (cleared when it ends).
    kEiMeshComponentRebuilt = 0x20,
    // Rebuilding it again as it stands would change nothing: its faces are
    // oriented alike with none turned, or its vertices' fans are aligned.
    kEiMeshComponentSettled = 0x40,
};

enum : TVxUns32 {
    kEiMeshKindVertex = 0,
    kEiMeshKindFace = 1,
    kEiMeshKindVoid = 3,
    kEiMeshElementKindMask = 0x3,
    kEiMeshElementVisited = 0x8,
    kEiMeshElementMarked = 0x10,
    kEiMeshElementMoved = 0x20,
    kEiMeshElementNonConvex = 0x40,
    kEiMeshElementCountShift = 7,
};

struct EiMeshComponent {
    EiMeshComponent* next;
    TVxUns32 flags;
    EiMeshElement* elements;
    EiMeshElement* lastElement;
    EiMeshElement* voidElement;
    TVxUns32 count;
    BoundingBox box;
    EiMeshPrivate* owner;
};

struct EiMeshElement {
    EiMeshElement* next;
    EiMeshElement* previous;
    TVxUns32 flags;
    EiMeshRing* rings;
    EiMeshComponent* component;
    Point3D coordinates;
    Object* attributeSet;
    TVxInt32 index;
    TVxInt32 scratchIndex;
};

struct EiMeshRing {
    EiMeshRing* next;
    EiMeshEdge* anchorEdge;
    TVxUns8 anchorR;
    TVxUns8 anchorF;
    EiMeshElement* owner;
};

struct EiMeshEdge {
    EiMeshEdge* links[4];
    TVxUns8 bytes[4];
    EiMeshRing* rings[4];
    EiMeshCorner* corners[4];
    Object* attributeSet;
};

struct EiMeshCorner {
    EiMeshCorner* older;
    EiMeshCorner* newer;
    EiMeshElement* vertex;
    Object* attributeSet;
    TVxUns32 useCount;
    TVxUns32 index;
};

// Records kept aside by an operation that must not fail half way: the ring
// and edge allocations it may need are made before it changes anything, and
// the primitives draw on them.
struct EiMeshReserve {
    EiMeshRing* rings;
    EiMeshEdge* edges;
};

struct EiMeshPrivate {
    TVxUns32 flags;
    EiMeshComponent* vertexComponents;
    EiMeshComponent* faceComponents;
    TVxUns32 numVertices;
    TVxUns32 numFaces;
    TVxUns32 nextVertexIndex;
    TVxUns32 nextFaceIndex;
    TVxUns32 numCorners;
    TVxUns32 delayCount;
    EiMeshCorner* oldestCorner;
    EiMeshCorner* newestCorner;
    Object* decomposition;
    Object* attributeSet;
    void* readContext;
    TVxUns32 decompositionStamp;
    Object* parkedDecomposition;
    TVxInt32* savedIndices[3];
    EiMeshReserve reserve;
    // The vertex and face sets by index while the mesh is being written.
    Object** writeSets[2];
    // The last component of each list (vertices, faces).
    EiMeshComponent* lastComponents[2];
    // The components made dirty since the log was cleared, while there is
    // room for them (dirtyLogFull past it).
    EiMeshComponent* dirtyLog[16];
    TVxUns32 dirtyLogCount;
    bool dirtyLogFull;
    // How many new faces were joined in place rather than rebuilt.
    TVxUns32 facesJoinedInPlace;
};

// ---------------------------------------------------------------------------
// Edge algebra

inline EiMeshRef EiMesh_MakeRef(EiMeshEdge* edge, TVxUns32 r, TVxUns32 f) {
    return EiMeshRef{edge, TVxUns8(r & 3), TVxUns8(f & 1)};
}
inline EiMeshRef EiMesh_Rot(EiMeshRef e) {
    return EiMesh_MakeRef(e.edge, e.r + (e.f == 0 ? 1 : 3), e.f);
}
inline EiMeshRef EiMesh_InvRot(EiMeshRef e) {
    return EiMesh_MakeRef(e.edge, e.r + (e.f == 0 ? 3 : 1), e.f);
}
inline EiMeshRef EiMesh_Sym(EiMeshRef e) {
    return EiMesh_MakeRef(e.edge, e.r + 2, e.f);
}
inline EiMeshRef EiMesh_Flip(EiMeshRef e) {
    return EiMesh_MakeRef(e.edge, e.r, 1 - e.f);
}
inline EiMeshRef EiMesh_Onext(EiMeshRef e) {
    if (e.f == 0) {
        const TVxUns8 b = e.edge->bytes[e.r];
        return EiMesh_MakeRef(e.edge->links[e.r], b & 3, (b >> 2) & 1);
    }
    const TVxUns32 k = (e.r + 1) & 3;
    const TVxUns8 b = e.edge->bytes[k];
    const bool flipped = (b & 4) != 0;
    return EiMesh_MakeRef(e.edge->links[k], (b & 3) + (flipped ? 3 : 1), flipped ? 0 : 1);
}
inline EiMeshRef EiMesh_Oprev(EiMeshRef e) {
    return EiMesh_Rot(EiMesh_Onext(EiMesh_Rot(e)));
}
inline EiMeshRing* EiMesh_Ring(EiMeshRef e) {
    return e.edge->rings[e.r];
}
inline EiMeshRing* EiMesh_DestRing(EiMeshRef e) {
    return e.edge->rings[(e.r + 2) & 3];
}
inline EiMeshElement* EiMesh_Owner(EiMeshRing* ring) {
    return ring != nullptr ? ring->owner : nullptr;
}
inline EiMeshRef EiMesh_Anchor(const EiMeshRing* ring) {
    return EiMesh_MakeRef(ring->anchorEdge, ring->anchorR, ring->anchorF);
}
inline TVxUns32 EiMesh_Kind(const EiMeshElement* element) {
    return element->flags & kEiMeshElementKindMask;
}
inline bool EiMesh_IsReal(const EiMeshElement* element) {
    return element != nullptr && EiMesh_Kind(element) != kEiMeshKindVoid;
}
// The element on a side of a view: the owner of the ring in that slot.
inline EiMeshElement* EiMesh_RotOwner(EiMeshRef e) {
    return EiMesh_Ring(EiMesh_Rot(e))->owner;
}
inline EiMeshElement* EiMesh_InvRotOwner(EiMeshRef e) {
    return EiMesh_Ring(EiMesh_InvRot(e))->owner;
}
inline TVxUns32 EiMesh_FaceVertexCount(const EiMeshElement* face) {
    return face->flags >> kEiMeshElementCountShift;
}

// Calls visit(reference) for every view of the ring's orbit from its
// anchor; stops early when visit returns false.
template <typename F> void EiMesh_ForOrbit(EiMeshRef start, F visit) {
    EiMeshRef e = start;
    do {
        if (!visit(e)) {
            return;
        }
        e = EiMesh_Onext(e);
    } while (!(e == start));
}
template <typename F> void EiMesh_ForRing(const EiMeshRing* ring, F visit) {
    EiMesh_ForOrbit(EiMesh_Anchor(ring), visit);
}
// Every view of every ring of an element, rings in list order.
template <typename F> void EiMesh_ForElementRefs(const EiMeshElement* element, F visit) {
    bool go = true;
    for (const EiMeshRing* ring = element->rings; go && ring != nullptr; ring = ring->next) {
        EiMesh_ForRing(ring, [&](EiMeshRef e) { return go = visit(ring, e); });
    }
}
TVxUns32 EiMesh_OrbitLength(const EiMeshRing* ring);

// ---------------------------------------------------------------------------
// Records

EiMeshPrivate* EiMesh_GetPrivate(Object* mesh);
EiMeshElement* EiMesh_NewElement(EiMeshComponent* component, TVxUns32 kind);
void EiMesh_DeleteElement(EiMeshElement* element);
void EiMesh_ComponentAddElement(EiMeshComponent* component, EiMeshElement* element);
void EiMesh_ComponentInsertElementAfter(EiMeshComponent* component, EiMeshElement* after,
                                        EiMeshElement* element);
// Both unlink the element; a component left with no element and no open
// ring is deleted (true then).
bool EiMesh_ComponentPopElement(EiMeshComponent* component);
bool EiMesh_ComponentRemoveElement(EiMeshElement* element);
// Unlinks the element and leaves the component, even when empty.
void EiMesh_UnlinkElement(EiMeshElement* element);
EiMeshComponent* EiMesh_NewComponent(EiMeshPrivate* mesh, TVxUns32 kind);
void EiMesh_MeshAddComponent(EiMeshPrivate* mesh, EiMeshComponent* component);
void EiMesh_MeshRemoveComponent(EiMeshComponent* component);
void EiMesh_DeleteEmptyComponent(EiMeshComponent* component);
EiMeshComponent* EiMesh_GetCurrentComponent(EiMeshPrivate* mesh, TVxUns32 kind);
inline void EiMesh_MakeDirty(EiMeshComponent* component) {
    if ((component->flags & kEiMeshComponentDirty) != 0) {
        return;
    }
    component->flags |= kEiMeshComponentDirty;
    if (EiMeshPrivate* mesh = component->owner) {
        if (mesh->dirtyLogCount < sizeof(mesh->dirtyLog) / sizeof(mesh->dirtyLog[0])) {
            mesh->dirtyLog[mesh->dirtyLogCount++] = component;
        } else {
            mesh->dirtyLogFull = true;
        }
    }
}

EiMeshRing* EiMesh_NewRing(EiMeshRef anchor, EiMeshElement* element);
void EiMesh_ElementAddRing(EiMeshElement* element, EiMeshRing* ring);
void EiMesh_VertexRemoveRing(EiMeshRing* ring);
// Takes the ring out of its owner's list only; false when it was not there.
bool EiMesh_UnlinkRing(EiMeshRing* ring);
void EiMesh_FreeRing(EiMeshRing* ring);

EiMeshCorner* EiMesh_NewCorner(EiMeshPrivate* mesh, EiMeshElement* vertex);
void EiMesh_ReleaseCorner(EiMeshPrivate* mesh, EiMeshCorner* corner);
// The two corner slots of (vertex, face): the first view around the vertex
// whose InvRot side is the face. False when the face is not around it.
bool EiMesh_FindCornerSlots(const EiMeshElement* vertex, const EiMeshElement* face, EiMeshCorner*** first,
                            EiMeshCorner*** second);
EiMeshCorner** EiMesh_CornerSlot(EiMeshRef vertexRef);
EiMeshCorner** EiMesh_NextCornerSlot(EiMeshRef vertexRef);
// The corner of a vertex in a face when it has a set; null otherwise.
EiMeshCorner* EiMesh_FindCorner(const EiMeshElement* vertex, const EiMeshElement* face);

void EiMesh_RenumberAll(EiMeshPrivate* mesh);

// Reserve: records an operation may need, made up front.
TVxStatus EiMesh_Reserve(EiMeshPrivate* mesh, TVxUns32 rings, TVxUns32 edges);
void EiMesh_ReleaseReserve(EiMeshPrivate* mesh);

// ---------------------------------------------------------------------------
// Edge primitives and components

EiMeshEdge* EiMesh_MakeEdge(EiMeshElement* voidElement);
void EiMesh_SetOnext(EiMeshRef x, EiMeshRef y);
TVxStatus EiMesh_Splice(EiMeshRef a, EiMeshRef b);
void EiMesh_SetRing(EiMeshRef e, EiMeshRing* ring, bool freeOld);
void EiMesh_MoveRing(EiMeshRef e, EiMeshElement* element);
TVxStatus EiMesh_DetachEdgeEnd(EiMeshRef e);
TVxStatus EiMesh_DeleteEdge(EiMeshRef e);
TVxStatus EiMesh_DelayUpdates(EiMeshPrivate* mesh);
TVxStatus EiMesh_ResumeUpdates(EiMeshPrivate* mesh);
// Clears the log of components made dirty (EiMesh_MakeDirty).
void EiMesh_StartDirtyLog(EiMeshPrivate* mesh);
// The resume of the bracket a new face (or vertex) was made in: joins it to
// the components it touches in place when that gives what the rebuild
// would, and rebuilds them otherwise.
TVxStatus EiMesh_ResumeNewFace(EiMeshPrivate* mesh, EiMeshElement* face);
TVxStatus EiMesh_ResumeNewVertex(EiMeshPrivate* mesh, EiMeshElement* vertex);
// Turns a vertex's fans to run with the faces around them (apply false:
// only tells whether one would turn); true when one turned.
bool EiMesh_AlignRings(EiMeshElement* vertex, bool apply);
void EiMesh_DeleteData(EiMeshPrivate* mesh);
TVxBoolean EiMesh_RingOnBoundary(const EiMeshRing* ring);

// ---------------------------------------------------------------------------
// Walks and queries (TVxMeshIterator of VxMesh.h)

EiMeshComponent* EiMesh_FirstMeshComponent(EiMeshPrivate* mesh, TVxMeshIterator* it);
EiMeshComponent* EiMesh_NextMeshComponent(TVxMeshIterator* it);
EiMeshElement* EiMesh_FirstComponentVertex(EiMeshComponent* component, TVxMeshIterator* it);
EiMeshElement* EiMesh_NextComponentVertex(TVxMeshIterator* it);
EiMeshEdge* EiMesh_FirstComponentEdge(EiMeshComponent* component, TVxMeshIterator* it);
EiMeshEdge* EiMesh_NextComponentEdge(TVxMeshIterator* it);
EiMeshElement* EiMesh_FirstMeshVertex(EiMeshPrivate* mesh, TVxMeshIterator* it);
EiMeshElement* EiMesh_NextMeshVertex(TVxMeshIterator* it);
EiMeshElement* EiMesh_FirstMeshFace(EiMeshPrivate* mesh, TVxMeshIterator* it);
EiMeshElement* EiMesh_NextMeshFace(TVxMeshIterator* it);
EiMeshEdge* EiMesh_FirstMeshEdge(EiMeshPrivate* mesh, TVxMeshIterator* it);
EiMeshEdge* EiMesh_NextMeshEdge(TVxMeshIterator* it);
EiMeshEdge* EiMesh_FirstVertexEdge(EiMeshElement* vertex, TVxMeshIterator* it);
EiMeshEdge* EiMesh_NextVertexEdge(TVxMeshIterator* it);
EiMeshElement* EiMesh_FirstVertexVertex(EiMeshElement* vertex, TVxMeshIterator* it);
EiMeshElement* EiMesh_NextVertexVertex(TVxMeshIterator* it);
EiMeshElement* EiMesh_FirstVertexFace(EiMeshElement* vertex, TVxMeshIterator* it);
EiMeshElement* EiMesh_NextVertexFace(TVxMeshIterator* it);
EiMeshEdge* EiMesh_FirstFaceEdge(EiMeshElement* face, TVxMeshIterator* it);
EiMeshEdge* EiMesh_NextFaceEdge(TVxMeshIterator* it);
EiMeshElement* EiMesh_FirstFaceVertex(EiMeshElement* face, TVxMeshIterator* it);
EiMeshElement* EiMesh_NextFaceVertex(TVxMeshIterator* it);
EiMeshElement* EiMesh_FirstFaceFace(EiMeshElement* face, TVxMeshIterator* it);
EiMeshElement* EiMesh_NextFaceFace(TVxMeshIterator* it);
EiMeshRing* EiMesh_FirstFaceContour(EiMeshElement* face, TVxMeshIterator* it);
EiMeshRing* EiMesh_NextFaceContour(TVxMeshIterator* it);
EiMeshEdge* EiMesh_FirstContourEdge(EiMeshRing* contour, TVxMeshIterator* it);
EiMeshEdge* EiMesh_NextContourEdge(TVxMeshIterator* it);
EiMeshElement* EiMesh_FirstContourVertex(EiMeshRing* contour, TVxMeshIterator* it);
EiMeshElement* EiMesh_NextContourVertex(TVxMeshIterator* it);
EiMeshElement* EiMesh_FirstContourFace(EiMeshRing* contour, TVxMeshIterator* it);
EiMeshElement* EiMesh_NextContourFace(TVxMeshIterator* it);

TVxUns32 EiMesh_CountComponents(const EiMeshPrivate* mesh);
TVxUns32 EiMesh_CountEdges(EiMeshPrivate* mesh);
TVxUns32 EiMesh_CountComponentEdges(EiMeshComponent* component);
TVxBoolean EiMesh_GetOrientable(const EiMeshPrivate* mesh);
TVxBoolean EiMesh_GetVertexOnBoundary(const EiMeshElement* vertex);
TVxUns32 EiMesh_GetFaceNumVertices(const EiMeshElement* face);
TVxUns32 EiMesh_GetFaceNumContours(const EiMeshElement* face);
EiMeshComponent* EiMesh_GetFaceComponent(const EiMeshElement* face);
TVxUns32 EiMesh_GetVertexIndex(EiMeshPrivate* mesh, const EiMeshElement* vertex);
TVxUns32 EiMesh_GetFaceIndex(EiMeshPrivate* mesh, const EiMeshElement* face);
TVxStatus EiMesh_GetFacePlaneEquation(const EiMeshElement* face, TVxPlaneEquation* plane);
// The positions of a face's vertices, contour after contour (outer first),
// into a growing array the caller frees; 0 when it cannot grow.
TVxStatus EiMesh_GatherFacePoints(const EiMeshElement* face, Point3D** points, TVxUns32* count);

// ---------------------------------------------------------------------------
// Editing

EiMeshElement* EiMesh_VertexNew(EiMeshPrivate* mesh, const TVxMeshVertexData* data);
EiMeshElement* EiMesh_FaceNew(EiMeshPrivate* mesh, TVxUns32 numVertices, EiMeshElement* const* vertices,
                              Object* attributeSet);
TVxStatus EiMesh_VertexDelete(EiMeshPrivate* mesh, EiMeshElement* vertex);
TVxStatus EiMesh_FaceDelete(EiMeshPrivate* mesh, EiMeshElement* face);
EiMeshRing* EiMesh_FaceToContour(EiMeshPrivate* mesh, EiMeshElement* container, EiMeshElement* face);
EiMeshElement* EiMesh_ContourToFace(EiMeshPrivate* mesh, EiMeshRing* contour);
TVxStatus EiMesh_SetVertexCoordinates(EiMeshPrivate* mesh, EiMeshElement* vertex, const Point3D* point);
TVxStatus EiMesh_SetElementAttributeSet(EiMeshPrivate* mesh, EiMeshElement* element, Object* set);
TVxStatus EiMesh_SetEdgeAttributeSet(EiMeshPrivate* mesh, EiMeshEdge* edge, Object* set);
TVxStatus EiMesh_GetCornerAttributeSet(const EiMeshElement* vertex, const EiMeshElement* face, Object** set);
TVxStatus EiMesh_SetCornerAttributeSet(EiMeshPrivate* mesh, EiMeshElement* vertex, EiMeshElement* face,
                                       Object* set);
TVxBoolean EiMesh_UpdateFaceConvexity(EiMeshElement* face);
// Whether an element handle names a live element of the kind in this mesh
// (posts -28479 with the function and the complaint otherwise).
bool EiMesh_CheckElement(const EiMeshPrivate* mesh, const EiMeshElement* element, TVxUns32 kind,
                         const char* function);

// ---------------------------------------------------------------------------
// Decompositions and the class

TVxStatus EiMesh_DisposeDecomposition(EiMeshPrivate* mesh);
Object* EiMesh_New();
ObjectClass* EiMesh_GetClass();
// The Mesh's 'pkwp' and 'pkwr' methods: the whole mesh or its vertex, edge
// and face parts, as the view's pick-parts style asks.
TVxStatus EiMesh_PickWindowPoint(Object* mesh, const void* data, Object* view);
TVxStatus EiMesh_PickWindowRect(Object* mesh, const void* data, Object* view);
