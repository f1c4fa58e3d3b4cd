// The edge primitives of the Mesh (making, splicing, detaching and deleting
// edges with their rings kept consistent), the rebuild of dirty components
// when the last delayed update resumes, and the teardown of a whole mesh.
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/EiSet.h"
#include "lib3d/core/math/EiMath.h"
#include "lib3d/geometry/mesh/EiMesh.h"
#include "lib3d/geometry/mesh/EiMeshFormat.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

EiMeshEdge* EiMesh_MakeEdge(EiMeshElement* voidElement) {
    EiMeshPrivate* mesh = voidElement->component != nullptr ? voidElement->component->owner : nullptr;
    EiMeshEdge* edge;
    if (mesh != nullptr && mesh->reserve.edges != nullptr) {
        edge = mesh->reserve.edges;
        mesh->reserve.edges = edge->links[0];
    } else if ((edge = static_cast<EiMeshEdge*>(EiMem_Allocate(sizeof(EiMeshEdge)))) == nullptr) {
        return nullptr;
    }
    // Rotation r links to rotation -r of the same edge, all unflipped.
    static constexpr TVxUns8 kIsolated[4] = {0, 3, 2, 1};
    for (int r = 0; r < 4; ++r) {
        edge->links[r] = edge;
        edge->bytes[r] = kIsolated[r];
        edge->rings[r] = nullptr;
        edge->corners[r] = nullptr;
    }
    edge->attributeSet = nullptr;
    for (TVxUns32 r = 0; r < 3; ++r) {
        EiMeshRing* ring = EiMesh_NewRing(EiMesh_MakeRef(edge, r, 0), voidElement);
        if (ring == nullptr) {
            for (TVxUns32 k = 0; k < r; ++k) {
                EiMesh_FreeRing(edge->rings[k]);
            }
            EiMem_Free(edge);
            return nullptr;
        }
        edge->rings[r] = ring;
    }
    edge->rings[3] = edge->rings[1];
    return edge;
}

namespace {

void iStore(EiMeshRef x, EiMeshRef y) {
    x.edge->links[x.r] = y.edge;
    x.edge->bytes[x.r] = TVxUns8(y.r + 4 * y.f);
}

} // namespace

// Only unflipped views store their Onext; a flipped view's is read through
// the next rotation (Onext(X, r, 1) = Flip(Rot(Onext(X, r + 1, 0)))), so
// setting it stores there. Setting Onext(x) = y for a flipped y also fixes
// Onext(Flip(y)) = Flip(x), which the algebra implies.
void EiMesh_SetOnext(EiMeshRef x, EiMeshRef y) {
    if (x.f == 0) {
        iStore(x, y);
    } else {
        iStore(EiMesh_MakeRef(x.edge, x.r + 1, 0), EiMesh_InvRot(EiMesh_Flip(y)));
    }
    if (y.f == 1) {
        iStore(EiMesh_Flip(y), EiMesh_Flip(x));
    }
}

void EiMesh_SetRing(EiMeshRef e, EiMeshRing* ring, bool freeOld) {
    EiMeshRing* old = EiMesh_Ring(e);
    bool mark;
    if (EiMesh_IsReal(ring->owner)) {
        mark = old == ring || (old != nullptr && !EiMesh_IsReal(old->owner));
        EiMesh_MakeDirty(ring->owner->component);
    } else {
        mark = old != nullptr && EiMesh_IsReal(old->owner);
        if (mark) {
            EiMesh_MakeDirty(old->owner->component);
        }
    }
    ring->anchorEdge = e.edge;
    ring->anchorR = e.r;
    ring->anchorF = e.f;
    EiMesh_ForOrbit(e, [&](EiMeshRef x) {
        x.edge->rings[x.r] = ring;
        if (mark) {
            EiMeshRing* dest = EiMesh_DestRing(x);
            if (dest != nullptr && EiMesh_IsReal(dest->owner)) {
                EiMesh_MakeDirty(dest->owner->component);
            }
        }
        return true;
    });
    if (freeOld && old != nullptr && old != ring) {
        EiMesh_FreeRing(old);
    }
}

void EiMesh_MoveRing(EiMeshRef e, EiMeshElement* element) {
    EiMeshRing* ring = EiMesh_Ring(e);
    EiMesh_VertexRemoveRing(ring);
    EiMesh_ElementAddRing(element, ring);
    EiMesh_SetRing(e, ring, false);
}

namespace {

// How one of the two orbit pairs of a splice is treated: joined under one
// ring (the other is freed), split (a new ring for the second part), or
// refused (two rings of different real elements).
enum class iJoin { Refuse, KeepFirst, KeepSecond, Split };

// x and y are the two views spliced; X and Y their rings. "KeepFirst": y's
// orbit takes X; "KeepSecond": x's orbit takes Y.
iJoin iDecide(EiMeshRing* x, EiMeshRing* y) {
    if (x == y) {
        return iJoin::Split;
    }
    if (!EiMesh_IsReal(y->owner)) {
        return iJoin::KeepFirst;
    }
    if (!EiMesh_IsReal(x->owner)) {
        return iJoin::KeepSecond;
    }
    return x->owner == y->owner ? iJoin::KeepFirst : iJoin::Refuse;
}

void iJoinRings(iJoin join, EiMeshRef x, EiMeshRef y) {
    if (join == iJoin::KeepFirst) {
        EiMesh_SetRing(y, EiMesh_Ring(x), true);
    } else if (join == iJoin::KeepSecond) {
        EiMesh_SetRing(x, EiMesh_Ring(y), true);
    }
}

// After the links changed: x keeps the ring, y's part gets a new ring of the
// same owner; when the orbit did not split after all, the old ring goes.
TVxStatus iSplitRings(EiMeshRef x, EiMeshRef y) {
    EiMeshRing* ring = EiMesh_Ring(x);
    ring->anchorEdge = x.edge;
    ring->anchorR = x.r;
    ring->anchorF = x.f;
    EiMeshRing* second = EiMesh_NewRing(y, ring->owner);
    if (second == nullptr) {
        return kVxFailure;
    }
    EiMesh_SetRing(y, second, false);
    if (EiMesh_Ring(x) != ring) {
        EiMesh_FreeRing(ring);
    }
    return kVxSuccess;
}

} // namespace

TVxStatus EiMesh_Splice(EiMeshRef a, EiMeshRef b) {
    if (a == b) {
        return kVxSuccess;
    }
    const EiMeshRef oa = EiMesh_Onext(a);
    const EiMeshRef ob = EiMesh_Onext(b);
    const EiMeshRef alpha = EiMesh_Rot(oa);
    const EiMeshRef beta = EiMesh_Rot(ob);
    const EiMeshRef oalpha = EiMesh_Onext(alpha);
    const EiMeshRef obeta = EiMesh_Onext(beta);
    // Both joins are decided before anything changes, so that a refused
    // splice leaves every link and ring slot as it was.
    const iJoin primal = iDecide(EiMesh_Ring(a), EiMesh_Ring(b));
    const iJoin dual = iDecide(EiMesh_Ring(alpha), EiMesh_Ring(beta));
    if (primal == iJoin::Refuse || dual == iJoin::Refuse) {
        return kVxFailure;
    }
    // The rings a split needs are put in the mesh's reserve first, so that
    // nothing fails once the links change.
    const TVxUns32 splits = (primal == iJoin::Split) + (dual == iJoin::Split);
    EiMeshComponent* component = EiMesh_Ring(a)->owner->component;
    EiMeshPrivate* mesh = component != nullptr ? component->owner : nullptr;
    if (splits > 0 && mesh != nullptr) {
        TVxUns32 have = 0;
        for (EiMeshRing* ring = mesh->reserve.rings; ring != nullptr && have < splits; ring = ring->next) {
            ++have;
        }
        if (have < splits && !EiMesh_Reserve(mesh, splits - have, 0)) {
            return kVxFailure;
        }
    }
    iJoinRings(primal, a, b);
    iJoinRings(dual, alpha, beta);
    EiMesh_SetOnext(a, ob);
    EiMesh_SetOnext(b, oa);
    EiMesh_SetOnext(alpha, obeta);
    EiMesh_SetOnext(beta, oalpha);
    if (primal == iJoin::Split && !iSplitRings(a, b)) {
        return kVxFailure;
    }
    if (dual == iJoin::Split && !iSplitRings(alpha, beta)) {
        return kVxFailure;
    }
    return kVxSuccess;
}

TVxStatus EiMesh_DetachEdgeEnd(EiMeshRef e) {
    const EiMeshRef previous = EiMesh_Oprev(e);
    if (!(previous == e)) {
        return EiMesh_Splice(previous, e);
    }
    EiMeshElement* owner = EiMesh_Ring(e)->owner;
    if (EiMesh_IsReal(owner)) {
        owner = owner->component->voidElement;
    }
    EiMeshRing* ring = EiMesh_NewRing(e, owner);
    if (ring == nullptr) {
        return kVxFailure;
    }
    EiMesh_SetRing(e, ring, true);
    return kVxSuccess;
}

TVxStatus EiMesh_DeleteEdge(EiMeshRef e) {
    if (!EiMesh_DetachEdgeEnd(e) || !EiMesh_DetachEdgeEnd(EiMesh_Sym(e))) {
        return kVxFailure;
    }
    EiMeshEdge* edge = e.edge;
    EiMeshRing* rings[3] = {EiMesh_Ring(EiMesh_InvRot(e)), EiMesh_Ring(e), EiMesh_Ring(EiMesh_Sym(e))};
    for (EiMeshRing* ring : rings) {
        EiMesh_FreeRing(ring);
    }
    EiObject_DisposeAndClear(&edge->attributeSet);
    EiMem_Free(edge);
    return kVxSuccess;
}

TVxBoolean EiMesh_RingOnBoundary(const EiMeshRing* ring) {
    bool open = false;
    EiMesh_ForRing(ring, [&](EiMeshRef e) {
        open = !EiMesh_IsReal(EiMesh_RotOwner(e));
        return !open;
    });
    return open ? kVxTrue : kVxFalse;
}

// ---------------------------------------------------------------------------
// Components

namespace {

bool iMarked(const EiMeshElement* element) {
    return (element->flags & kEiMeshElementMarked) != 0;
}

// The first view of a ring's orbit on the given edge.
EiMeshRef iFindEdgeIn(const EiMeshRing* ring, const EiMeshEdge* edge) {
    EiMeshRef found = EiMesh_Anchor(ring);
    EiMesh_ForRing(ring, [&](EiMeshRef x) {
        if (x.edge != edge) {
            return true;
        }
        found = x;
        return false;
    });
    return found;
}

} // namespace

// Turns a vertex's fans to run with the faces around them; with apply
// false only tells whether a fan would turn.
bool EiMesh_AlignRings(EiMeshElement* vertex, bool apply) {
    bool turned = false;
    for (EiMeshRing* ring = vertex->rings; ring != nullptr; ring = ring->next) {
        EiMesh_ForRing(ring, [&](EiMeshRef e) {
            EiMeshRing* faceRing = EiMesh_Ring(EiMesh_InvRot(e));
            EiMeshElement* face = faceRing->owner;
            if (!EiMesh_IsReal(face)) {
                return true;
            }
            if (apply && (face->component->flags & kEiMeshComponentOrientable) == 0) {
                vertex->component->flags &= ~kEiMeshComponentOrientable;
            }
            if (iFindEdgeIn(faceRing, e.edge).f != e.f) {
                turned = true;
                if (apply) {
                    ring->anchorF ^= 1;
                }
            }
            return false;
        });
    }
    return turned;
}

namespace {

void iAlignRings(EiMeshElement* vertex) {
    EiMesh_AlignRings(vertex, true);
}

// Whether every link stored on the edges around a vertex, and every anchor
// of its fans and of the rings beside them, is an unflipped view. Flipped
// views read their links through the neighbouring rotation, so that an edit
// at one vertex can change what the walks around its neighbours see: a part
// is only settled when it has none.
bool iUnflippedAround(const EiMeshElement* vertex) {
    bool unflipped = true;
    for (const EiMeshRing* ring = vertex->rings; unflipped && ring != nullptr; ring = ring->next) {
        unflipped = ring->anchorF == 0;
        EiMesh_ForRing(ring, [&](EiMeshRef e) {
            const EiMeshEdge* edge = e.edge;
            unflipped =
                e.f == 0 && ((edge->bytes[0] | edge->bytes[1] | edge->bytes[2] | edge->bytes[3]) & 4) == 0;
            for (TVxUns32 r = 0; unflipped && r < 4; ++r) {
                unflipped = edge->rings[r] == nullptr || edge->rings[r]->anchorF == 0;
            }
            return unflipped;
        });
    }
    return unflipped;
}

void iGrow(EiMeshComponent* component, const EiMeshElement* vertex) {
    EiBoundingBox_UnionPoint3D(&component->box, &vertex->coordinates, &component->box);
}

void iToggleContours(EiMeshComponent* component, bool marked) {
    for (EiMeshElement* face = component->elements; face != nullptr; face = face->next) {
        if (iMarked(face) == marked) {
            for (EiMeshRing* ring = face->rings; ring != nullptr; ring = ring->next) {
                ring->anchorF ^= 1;
            }
        }
    }
}

// Merge sort of a singly linked list by a key.
template <typename T, typename Next, typename Key> T* iSortList(T* list, Next next, Key key) {
    if (list == nullptr || next(list) == nullptr) {
        return list;
    }
    T* slow = list;
    for (T* fast = next(list); fast != nullptr && next(fast) != nullptr; fast = next(next(fast))) {
        slow = next(slow);
    }
    T* second = next(slow);
    next(slow) = nullptr;
    T* a = iSortList(list, next, key);
    T* b = iSortList(second, next, key);
    T* head = nullptr;
    T** tail = &head;
    while (a != nullptr && b != nullptr) {
        T*& taken = key(b) < key(a) ? b : a;
        *tail = taken;
        tail = &next(taken);
        taken = next(taken);
    }
    *tail = a != nullptr ? a : b;
    return head;
}

TVxInt64 iFirstIndex(const EiMeshComponent* c) {
    return c->elements != nullptr ? c->elements->index : TVxInt64(INT32_MAX) + 1;
}

// A rebuilt part lists its elements in their former order, so that walks
// (and what is written) keep the order elements were made in.
void iSortElements(EiMeshComponent* component) {
    component->elements = iSortList(
        component->elements, [](EiMeshElement* e) -> EiMeshElement*& { return e->next; },
        [](const EiMeshElement* e) { return e->index; });
    EiMeshElement* previous = nullptr;
    for (EiMeshElement* e = component->elements; e != nullptr; e = e->next) {
        e->previous = previous;
        previous = e;
    }
    component->lastElement = previous;
}

// The components the rebuild made go among the others by their first
// element, the others keeping their order.
void iPlaceRebuilt(EiMeshComponent** list, EiMeshComponent** last) {
    EiMeshComponent* rebuilt = nullptr;
    EiMeshComponent* kept = nullptr;
    EiMeshComponent** keptTail = &kept;
    for (EiMeshComponent* c = *list; c != nullptr;) {
        EiMeshComponent* next = c->next;
        if ((c->flags & kEiMeshComponentRebuilt) != 0) {
            c->flags &= ~kEiMeshComponentRebuilt;
            c->next = rebuilt;
            rebuilt = c;
        } else {
            c->next = nullptr;
            *keptTail = c;
            keptTail = &c->next;
        }
        c = next;
    }
    rebuilt = iSortList(
        rebuilt, [](EiMeshComponent* c) -> EiMeshComponent*& { return c->next; }, iFirstIndex);
    EiMeshComponent** tail = list;
    *last = nullptr;
    while (rebuilt != nullptr || kept != nullptr) {
        EiMeshComponent*& taken =
            kept == nullptr || (rebuilt != nullptr && iFirstIndex(rebuilt) < iFirstIndex(kept)) ? rebuilt
                                                                                                : kept;
        *tail = taken;
        *last = taken;
        tail = &taken->next;
        taken = taken->next;
    }
    *tail = nullptr;
}

// Splits a dirty component into its connected parts. The parts are new
// components; old is deleted when it ends with no element and no open ring.
TVxStatus iSplitComponent(EiMeshPrivate* mesh, EiMeshComponent* old) {
    const TVxUns32 kind = old->flags & kEiMeshComponentFaceKind;
    while (old->elements != nullptr) {
        EiMeshComponent* part = EiMesh_NewComponent(mesh, kind);
        if (part == nullptr) {
            return kVxFailure;
        }
        EiMeshElement* first = old->elements;
        EiMesh_UnlinkElement(first);
        EiMesh_ComponentAddElement(part, first);
        if (kind == kEiMeshKindVertex) {
            iAlignRings(first);
            iGrow(part, first);
        }
        first->flags &= ~kEiMeshElementMarked;
        TVxUns32 unmarked = 1;
        TVxUns32 marked = 0;
        for (EiMeshElement* x = first; x != nullptr; x = x->next) {
            for (EiMeshRing* ring = x->rings; ring != nullptr; ring = ring->next) {
                EiMesh_ForRing(ring, [&](EiMeshRef e) {
                    EiMeshRing* s = EiMesh_DestRing(e);
                    EiMeshElement* y = s->owner;
                    if (!EiMesh_IsReal(y)) {
                        if (y != part->voidElement) {
                            EiMesh_UnlinkRing(s);
                            EiMesh_ElementAddRing(part->voidElement, s);
                        }
                        return true;
                    }
                    const bool reached = y->component != part;
                    if (reached) {
                        EiMesh_UnlinkElement(y);
                        EiMesh_ComponentInsertElementAfter(part, x, y);
                        if (kind == kEiMeshKindVertex) {
                            iGrow(part, y);
                        }
                        y->flags &= ~kEiMeshElementMarked;
                        ++unmarked;
                    }
                    if (kind == kEiMeshKindFace) {
                        const bool flipsEqual = iFindEdgeIn(s, e.edge).f == e.f;
                        const bool consistent = flipsEqual == (iMarked(x) == iMarked(y));
                        if (!consistent && reached) {
                            y->flags |= kEiMeshElementMarked;
                            --unmarked;
                            ++marked;
                        } else if (!consistent) {
                            part->flags &= ~kEiMeshComponentOrientable;
                        }
                    } else if (reached) {
                        iAlignRings(y);
                    }
                    return true;
                });
            }
        }
        bool settled = (part->flags & kEiMeshComponentOrientable) != 0;
        if (kind == kEiMeshKindFace) {
            iToggleContours(part, marked < unmarked);
            settled = settled && marked == 0;
        } else {
            for (EiMeshElement* x = part->elements; settled && x != nullptr; x = x->next) {
                settled = !EiMesh_AlignRings(x, false) && iUnflippedAround(x);
            }
        }
        iSortElements(part);
        part->flags |= kEiMeshComponentRebuilt | (settled ? TVxUns32(kEiMeshComponentSettled) : 0u);
    }
    return kVxSuccess;
}

// True when an empty component stays (an open ring of no element).
bool iDeleteEmpties(EiMeshPrivate* mesh, TVxUns32 kind) {
    EiMeshComponent* component = kind == kEiMeshKindFace ? mesh->faceComponents : mesh->vertexComponents;
    bool stays = false;
    while (component != nullptr) {
        EiMeshComponent* next = component->next;
        if (component->count == 0 && component->voidElement->rings == nullptr) {
            EiMesh_DeleteEmptyComponent(component);
        } else {
            stays = stays || component->count == 0;
        }
        component = next;
    }
    return stays;
}

// Splits the dirty components of a kind; the ones waiting are held in a
// list of the holder. On failure they go back to the mesh, still dirty, so
// that the next resume rebuilds them. The result tells whether every
// component of the kind was rebuilt, and whether an empty one stays.
struct iRebuildResult {
    bool all = true;
    bool emptyStays = false;
};

TVxStatus iRebuildComponents(EiMeshPrivate* mesh, TVxUns32 kind, bool* didSomething, iRebuildResult* result) {
    EiMeshPrivate holder{};
    EiMeshComponent** list = kind == kEiMeshKindFace ? &mesh->faceComponents : &mesh->vertexComponents;
    EiMeshComponent* kept = nullptr;
    for (EiMeshComponent* component = *list; component != nullptr;) {
        EiMeshComponent* next = component->next;
        if (component->count == 0 || (component->flags & kEiMeshComponentDirty) != 0) {
            if (kept != nullptr) {
                EiMesh_MeshRemoveComponent(kept);
                EiMesh_MeshAddComponent(&holder, kept);
            }
            kept = component;
        } else {
            result->all = false;
        }
        component = next;
    }
    if (kept == nullptr) {
        return kVxSuccess;
    }
    *didSomething = true;
    kept->flags |= kEiMeshComponentRebuilt;
    EiMeshComponent** held = kind == kEiMeshKindFace ? &holder.faceComponents : &holder.vertexComponents;
    TVxStatus status = kVxSuccess;
    for (EiMeshComponent* component = kept; component != nullptr;) {
        if (component->count > 0) {
            // The component itself is emptied into new parts; it is no
            // longer a candidate of its own.
            component->flags &= ~kEiMeshComponentDirty;
            if (!iSplitComponent(mesh, component)) {
                component->flags |= kEiMeshComponentDirty;
                status = kVxFailure;
                break;
            }
        }
        component = *held;
        if (component != nullptr) {
            EiMesh_MeshRemoveComponent(component);
            EiMesh_MeshAddComponent(mesh, component);
            component->flags |= kEiMeshComponentRebuilt;
        }
    }
    while (EiMeshComponent* component = *held) {
        EiMesh_MeshRemoveComponent(component);
        component->flags |= kEiMeshComponentDirty | kEiMeshComponentRebuilt;
        EiMesh_MeshAddComponent(mesh, component);
    }
    result->emptyStays = iDeleteEmpties(mesh, kind);
    iPlaceRebuilt(list, &mesh->lastComponents[kind]);
    return status;
}

} // namespace

TVxStatus EiMesh_DelayUpdates(EiMeshPrivate* mesh) {
    ++mesh->delayCount;
    return kVxSuccess;
}

TVxStatus EiMesh_ResumeUpdates(EiMeshPrivate* mesh) {
    if (mesh->delayCount == 0 || --mesh->delayCount > 0) {
        return kVxSuccess;
    }
    bool didSomething = false;
    iRebuildResult faces;
    iRebuildResult vertices;
    const TVxStatus status = iRebuildComponents(mesh, kEiMeshKindFace, &didSomething, &faces) &&
                             iRebuildComponents(mesh, kEiMeshKindVertex, &didSomething, &vertices);
    // Every component is as a rebuild leaves it when all were rebuilt; a
    // failed rebuild leaves dirty ones, and an empty component that stays
    // is rebuilt at every resume.
    const bool sound = status && !faces.emptyStays && !vertices.emptyStays;
    if (!sound) {
        mesh->flags |= kEiMeshUnsettled;
    } else if (faces.all && vertices.all) {
        mesh->flags &= ~kEiMeshUnsettled;
    }
    mesh->flags &= ~(kEiMeshVertexComponentOpen | kEiMeshFaceComponentOpen);
    if (didSomething && mesh->decomposition != nullptr) {
        EiMesh_DisposeDecomposition(mesh);
    }
    return status;
}

// ---------------------------------------------------------------------------
// Teardown

namespace {

// Clears every slot of the ring's orbit. An edge whose four ring slots are
// then empty joins the chain of edges to free (linked through its first
// corner slot, which teardown never reads), so that no orbit walk meets a
// freed edge.
void iDeleteRing(EiMeshRing* ring, EiMeshEdge** chain) {
    EiMesh_ForRing(ring, [&](EiMeshRef e) {
        EiMeshEdge* edge = e.edge;
        if (edge->rings[e.r] == ring) {
            edge->rings[e.r] = nullptr;
            if (edge->rings[0] == nullptr && edge->rings[1] == nullptr && edge->rings[2] == nullptr &&
                edge->rings[3] == nullptr) {
                edge->corners[0] = reinterpret_cast<EiMeshCorner*>(*chain);
                *chain = edge;
            }
        }
        return true;
    });
    EiMem_Free(ring);
}

void iDeleteElementRings(EiMeshElement* element, EiMeshEdge** chain) {
    while (EiMeshRing* ring = element->rings) {
        element->rings = ring->next;
        iDeleteRing(ring, chain);
    }
}

void iDeleteComponents(EiMeshComponent* component, EiMeshEdge** chain) {
    while (component != nullptr) {
        EiMeshComponent* next = component->next;
        iDeleteElementRings(component->voidElement, chain);
        EiMem_Free(component->voidElement);
        while (EiMeshElement* element = component->elements) {
            component->elements = element->next;
            iDeleteElementRings(element, chain);
            EiObject_DisposeAndClear(&element->attributeSet);
            EiMem_Free(element);
        }
        EiMem_Free(component);
        component = next;
    }
}

} // namespace

void EiMesh_DeleteData(EiMeshPrivate* mesh) {
    EiObject_DisposeAndClear(&mesh->attributeSet);
    EiObject_DisposeAndClear(&mesh->decomposition);
    EiObject_DisposeAndClear(&mesh->parkedDecomposition);
    while (EiMeshCorner* corner = mesh->oldestCorner) {
        mesh->oldestCorner = corner->newer;
        EiObject_DisposeAndClear(&corner->attributeSet);
        EiMem_Free(corner);
    }
    mesh->newestCorner = nullptr;
    mesh->numCorners = 0;
    EiMeshEdge* chain = nullptr;
    iDeleteComponents(mesh->vertexComponents, &chain);
    iDeleteComponents(mesh->faceComponents, &chain);
    while (EiMeshEdge* edge = chain) {
        chain = reinterpret_cast<EiMeshEdge*>(edge->corners[0]);
        EiObject_DisposeAndClear(&edge->attributeSet);
        EiMem_Free(edge);
    }
    mesh->vertexComponents = mesh->faceComponents = nullptr;
    mesh->lastComponents[0] = mesh->lastComponents[1] = nullptr;
    mesh->numVertices = mesh->numFaces = 0;
    for (TVxInt32*& saved : mesh->savedIndices) {
        EiMem_Free(saved);
        saved = nullptr;
    }
    EiMesh_ReleaseReserve(mesh);
    for (Object**& sets : mesh->writeSets) {
        EiMem_Free(sets);
        sets = nullptr;
    }
    EiMesh_FreeReadContext(mesh);
}

// ---------------------------------------------------------------------------
// Resuming after one new vertex or face
//
// Outside a bracket every new element starts a component of its own and the
// resume rebuilds each dirty component from scratch, walking all of it. When
// the mesh was settled before (every component as a rebuild leaves it, see
// kEiMeshUnsettled), the new element joins at most one face component with
// its orientation, and no flipped view is stored around its vertices (see
// iUnflippedAround), the rebuild's result is known without the walk: the
// components it would merge are merged in place, the new face's vertices'
// fans are aligned, and everything else stays as it is. Any other case, or
// any doubt, goes to the full rebuild.

namespace {

constexpr TVxUns32 kJoinMost = 16;

bool iInLog(const EiMeshPrivate* mesh, std::initializer_list<const EiMeshComponent*> allowed,
            EiMeshComponent* const* more, TVxUns32 numMore) {
    if (mesh->dirtyLogFull) {
        return false;
    }
    for (TVxUns32 i = 0; i < mesh->dirtyLogCount; ++i) {
        const EiMeshComponent* c = mesh->dirtyLog[i];
        bool found = false;
        for (const EiMeshComponent* a : allowed) {
            found = found || (a != nullptr && a == c);
        }
        for (TVxUns32 k = 0; !found && k < numMore; ++k) {
            found = more[k] == c;
        }
        if (!found) {
            return false;
        }
    }
    return true;
}

// Whether an open ring borders a face of the joined part (the new face or
// a face of joined), as every open ring the rebuild gives a part must.
bool iBordersPart(const EiMeshRing* ring, const EiMeshElement* face, const EiMeshComponent* joined) {
    bool borders = false;
    EiMesh_ForRing(ring, [&](EiMeshRef e) {
        const EiMeshElement* y = EiMesh_DestRing(e)->owner;
        borders = EiMesh_IsReal(y) && (y == face || (joined != nullptr && y->component == joined));
        return !borders;
    });
    return borders;
}

// The face's single contour against its neighbours: every face across its
// edges in one settled component, each shared edge run alike from both
// sides (as the rebuild's orientation check reads it), and every open ring
// beside it the new face's or the joined component's own.
bool iNeighboursAgree(const EiMeshElement* face, EiMeshComponent* own, EiMeshComponent** joined) {
    const EiMeshRing* contour = face->rings;
    bool ok = true;
    *joined = nullptr;
    EiMesh_ForRing(contour, [&](EiMeshRef e) {
        const EiMeshRing* s = EiMesh_DestRing(e);
        const EiMeshElement* y = s->owner;
        if (!EiMesh_IsReal(y)) {
            return true;
        }
        ok = y != face && (*joined == nullptr || *joined == y->component) && iFindEdgeIn(s, e.edge).f == e.f;
        *joined = y->component;
        if (ok) {
            // The rebuild also checks the edge from the neighbour's side.
            for (const EiMeshRing* r = y->rings; ok && r != nullptr; r = r->next) {
                EiMesh_ForRing(r, [&](EiMeshRef x) {
                    if (EiMesh_DestRing(x) == contour) {
                        ok = iFindEdgeIn(contour, x.edge).f == x.f;
                    }
                    return ok;
                });
            }
        }
        return ok;
    });
    if (!ok || *joined == own) {
        return false;
    }
    if (*joined != nullptr) {
        const TVxUns32 want = kEiMeshComponentFaceKind | kEiMeshComponentOrientable | kEiMeshComponentSettled;
        if (((*joined)->flags & ~kEiMeshComponentDirty) != want || (*joined)->lastElement == nullptr ||
            (*joined)->lastElement->index >= face->index) {
            return false;
        }
    }
    EiMesh_ForRing(contour, [&](EiMeshRef e) {
        const EiMeshElement* y = EiMesh_DestRing(e)->owner;
        ok = EiMesh_IsReal(y) || y->component == own || y->component == *joined;
        return ok;
    });
    for (const EiMeshRing* r = own->voidElement->rings; ok && r != nullptr; r = r->next) {
        ok = iBordersPart(r, face, *joined);
    }
    return ok;
}

// The distinct vertex components around the face and its distinct
// vertices; false past the room for them.
bool iGatherVertices(const EiMeshElement* face, EiMeshComponent** parts, TVxUns32* numParts,
                     EiMeshElement** vertices, TVxUns32* numVertices) {
    *numParts = 0;
    *numVertices = 0;
    bool ok = true;
    EiMesh_ForRing(face->rings, [&](EiMeshRef e) {
        EiMeshElement* v = EiMesh_RotOwner(e);
        if (!EiMesh_IsReal(v)) {
            return ok = false;
        }
        if (std::find(vertices, vertices + *numVertices, v) == vertices + *numVertices) {
            if (*numVertices == kJoinMost) {
                return ok = false;
            }
            vertices[(*numVertices)++] = v;
        }
        EiMeshComponent* c = v->component;
        if (std::find(parts, parts + *numParts, c) == parts + *numParts) {
            if (*numParts == kJoinMost) {
                return ok = false;
            }
            parts[(*numParts)++] = c;
        }
        return true;
    });
    return ok;
}

bool iVertexPartSettled(const EiMeshComponent* c) {
    const TVxUns32 want = kEiMeshComponentOrientable | kEiMeshComponentSettled;
    return (c->flags & ~kEiMeshComponentDirty) == want && c->count > 0 && c->voidElement->rings == nullptr;
}

// Moves every element of from into into, keeping the order by index.
void iMergeElements(EiMeshComponent* into, EiMeshComponent* from) {
    while (EiMeshElement* x = from->elements) {
        EiMesh_UnlinkElement(x);
        EiMeshElement* after = into->lastElement;
        while (after != nullptr && after->index > x->index) {
            after = after->previous;
        }
        if (after == nullptr) {
            EiMesh_ComponentAddElement(into, x);
        } else {
            EiMesh_ComponentInsertElementAfter(into, after, x);
        }
        iGrow(into, x);
    }
}

// Puts the head of a component list at its end.
void iHeadToEnd(EiMeshPrivate* mesh, TVxUns32 kind) {
    EiMeshComponent** list = kind == kEiMeshKindFace ? &mesh->faceComponents : &mesh->vertexComponents;
    EiMeshComponent* head = *list;
    EiMeshComponent* last = mesh->lastComponents[kind];
    if (head == nullptr || head == last) {
        return;
    }
    *list = head->next;
    head->next = nullptr;
    last->next = head;
    mesh->lastComponents[kind] = head;
}

bool iJoinNewFace(EiMeshPrivate* mesh, EiMeshElement* face) {
    EiMeshComponent* own = face->component;
    if (mesh->delayCount != 1 || (mesh->flags & kEiMeshUnsettled) != 0 || face->rings == nullptr ||
        face->rings->next != nullptr || own->count != 1 || own != mesh->faceComponents ||
        (own->flags & kEiMeshComponentMoved) != 0) {
        return false;
    }
    EiMeshComponent* joined;
    EiMeshComponent* parts[kJoinMost];
    EiMeshElement* vertices[kJoinMost];
    TVxUns32 numParts;
    TVxUns32 numVertices;
    if (!iNeighboursAgree(face, own, &joined) ||
        !iGatherVertices(face, parts, &numParts, vertices, &numVertices) ||
        !iInLog(mesh, {own, joined}, parts, numParts)) {
        return false;
    }
    for (TVxUns32 i = 0; i < numVertices; ++i) {
        if (!iUnflippedAround(vertices[i])) {
            return false;
        }
    }
    EiMeshComponent* first = nullptr;
    for (TVxUns32 i = 0; i < numParts; ++i) {
        if (!iVertexPartSettled(parts[i])) {
            return false;
        }
        if (first == nullptr || parts[i]->elements->index < first->elements->index) {
            first = parts[i];
        }
    }

    // The faces: the new one joins the component it touches, after its
    // faces (it has the highest index), or stays alone at the list's end.
    face->flags &= ~kEiMeshElementMarked;
    if (joined != nullptr) {
        while (EiMeshRing* ring = own->voidElement->rings) {
            own->voidElement->rings = ring->next;
            EiMesh_ElementAddRing(joined->voidElement, ring);
        }
        EiMesh_UnlinkElement(face);
        EiMesh_ComponentInsertElementAfter(joined, joined->lastElement, face);
        EiMesh_DeleteEmptyComponent(own);
    } else {
        joined = own;
        iHeadToEnd(mesh, kEiMeshKindFace);
    }
    joined->flags = kEiMeshComponentFaceKind | kEiMeshComponentOrientable | kEiMeshComponentSettled;

    // The vertices: one component in the place of the first, its fans
    // around the new face aligned.
    for (TVxUns32 i = 0; i < numParts; ++i) {
        if (parts[i] != first) {
            iMergeElements(first, parts[i]);
            EiMesh_DeleteEmptyComponent(parts[i]);
        }
    }
    first->flags = kEiMeshComponentOrientable;
    for (TVxUns32 i = 0; i < numVertices; ++i) {
        iAlignRings(vertices[i]);
    }
    bool settled = (first->flags & kEiMeshComponentOrientable) != 0;
    for (TVxUns32 i = 0; settled && i < numVertices; ++i) {
        settled = !EiMesh_AlignRings(vertices[i], false) && iUnflippedAround(vertices[i]);
    }
    if (settled) {
        first->flags |= kEiMeshComponentSettled;
    }
    return true;
}

void iEndDelay(EiMeshPrivate* mesh) {
    mesh->delayCount = 0;
    mesh->flags &= ~(kEiMeshVertexComponentOpen | kEiMeshFaceComponentOpen);
}

} // namespace

void EiMesh_StartDirtyLog(EiMeshPrivate* mesh) {
    mesh->dirtyLogCount = 0;
    mesh->dirtyLogFull = false;
}

TVxStatus EiMesh_ResumeNewFace(EiMeshPrivate* mesh, EiMeshElement* face) {
    if (!iJoinNewFace(mesh, face)) {
        return EiMesh_ResumeUpdates(mesh);
    }
    ++mesh->facesJoinedInPlace;
    iEndDelay(mesh);
    return kVxSuccess;
}

TVxStatus EiMesh_ResumeNewVertex(EiMeshPrivate* mesh, EiMeshElement* vertex) {
    EiMeshComponent* own = vertex->component;
    if (mesh->delayCount != 1 || (mesh->flags & kEiMeshUnsettled) != 0 || own->count != 1 ||
        own != mesh->vertexComponents || own->voidElement->rings != nullptr || vertex->rings != nullptr ||
        !iInLog(mesh, {own}, nullptr, 0)) {
        return EiMesh_ResumeUpdates(mesh);
    }
    // Alone and the highest index: a component of its own at the list's end.
    own->box.isEmpty = kVxTrue;
    iGrow(own, vertex);
    own->flags = kEiMeshComponentOrientable | kEiMeshComponentSettled;
    iHeadToEnd(mesh, kEiMeshKindVertex);
    iEndDelay(mesh);
    return kVxSuccess;
}
