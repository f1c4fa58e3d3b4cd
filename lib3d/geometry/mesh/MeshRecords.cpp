// The Mesh's records: elements in their components, components in the mesh,
// rings of elements, corners, the reserve of records and renumbering.
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/EiSet.h"
#include "lib3d/core/math/EiMath.h"
#include "lib3d/geometry/mesh/EiMesh.h"

#include <cstdio>

namespace {

void iPostInvalid(const char* function, const char* complaint) {
    char text[160];
    snprintf(text, sizeof(text), "%s: %s", function, complaint);
    EiError_Post(kVxErrorInvalidParameter, text);
}

EiMeshComponent** iListOf(EiMeshPrivate* mesh, TVxUns32 kind) {
    return kind == kEiMeshKindFace ? &mesh->faceComponents : &mesh->vertexComponents;
}

} // namespace

TVxUns32 EiMesh_OrbitLength(const EiMeshRing* ring) {
    TVxUns32 length = 0;
    EiMesh_ForRing(ring, [&](EiMeshRef) {
        ++length;
        return true;
    });
    return length;
}

// ---------------------------------------------------------------------------
// Elements and components

EiMeshElement* EiMesh_NewElement(EiMeshComponent* component, TVxUns32 kind) {
    auto* element = static_cast<EiMeshElement*>(EiMem_AllocateClear(sizeof(EiMeshElement)));
    if (element == nullptr) {
        return nullptr;
    }
    element->flags = kind;
    element->scratchIndex = -1;
    // The void element is held by the component alone: it is in neither the element list nor
    // count, so a component whose count is 0 can still have a void element with rings.
    if (kind == kEiMeshKindVoid) {
        element->component = component;
        component->voidElement = element;
    } else {
        EiMesh_ComponentAddElement(component, element);
    }
    return element;
}

// Frees the element and its set, and the component too when that was its last element and the void
// element has no rings, so a caller must not count on the component afterwards. Not for void
// elements, which are in no list to be unlinked from.
void EiMesh_DeleteElement(EiMeshElement* element) {
    Object* set = element->attributeSet;
    EiMesh_ComponentRemoveElement(element);
    if (set != nullptr) {
        EiObject_Dispose(set);
    }
    EiMem_Free(element);
}

// Adds at the front: A, B, C added in turn are walked as C, B, A, with A as lastElement.
// EiMesh_RenumberAll numbers in that order, so C gets the lowest index of the three.
void EiMesh_ComponentAddElement(EiMeshComponent* component, EiMeshElement* element) {
    element->previous = nullptr;
    element->next = component->elements;
    if (component->elements != nullptr) {
        component->elements->previous = element;
    } else {
        component->lastElement = element;
    }
    component->elements = element;
    element->component = component;
    ++component->count;
}

// after must already be in the component, as only its links and lastElement are mended.
void EiMesh_ComponentInsertElementAfter(EiMeshComponent* component, EiMeshElement* after,
                                        EiMeshElement* element) {
    element->previous = after;
    element->next = after->next;
    if (after->next != nullptr) {
        after->next->previous = element;
    } else {
        component->lastElement = element;
    }
    after->next = element;
    element->component = component;
    ++component->count;
}

// Leaves element->component set and does not delete the component, even at count 0; that decision
// is left to the callers.
void EiMesh_UnlinkElement(EiMeshElement* element) {
    EiMeshComponent* component = element->component;
    if (element->previous != nullptr) {
        element->previous->next = element->next;
    } else {
        component->elements = element->next;
    }
    if (element->next != nullptr) {
        element->next->previous = element->previous;
    } else {
        component->lastElement = element->previous;
    }
    element->next = element->previous = nullptr;
    --component->count;
}

namespace {

// True means that the component has been freed. Rings on the void element keep an empty component
// alive, since they still point at the void element as their owner.
bool iDeleteIfEmpty(EiMeshComponent* component) {
    if (component->count == 0 && component->voidElement->rings == nullptr) {
        EiMesh_DeleteEmptyComponent(component);
        return true;
    }
    return false;
}

} // namespace

// Unlinks the first element without freeing it or handing it back, so the caller has to hold it
// already. True means that the component was deleted with it; an empty list gives false.
bool EiMesh_ComponentPopElement(EiMeshComponent* component) {
    if (component->elements == nullptr) {
        return false;
    }
    EiMesh_UnlinkElement(component->elements);
    return iDeleteIfEmpty(component);
}

bool EiMesh_ComponentRemoveElement(EiMeshElement* element) {
    EiMeshComponent* component = element->component;
    EiMesh_UnlinkElement(element);
    return iDeleteIfEmpty(component);
}

void EiMesh_DeleteEmptyComponent(EiMeshComponent* component) {
    EiMem_Free(component->voidElement);
    EiMesh_MeshRemoveComponent(component);
    EiMem_Free(component);
}

EiMeshComponent* EiMesh_NewComponent(EiMeshPrivate* mesh, TVxUns32 kind) {
    auto* component = static_cast<EiMeshComponent*>(EiMem_AllocateClear(sizeof(EiMeshComponent)));
    if (component == nullptr) {
        return nullptr;
    }
    component->flags = kind | kEiMeshComponentOrientable;
    component->box.isEmpty = kVxTrue;
    // Attached before the void element is made, so a failure there has to take the component out
    // of the mesh again before freeing it.
    EiMesh_MeshAddComponent(mesh, component);
    if (EiMesh_NewElement(component, kEiMeshKindVoid) == nullptr) {
        EiMesh_MeshRemoveComponent(component);
        EiMem_Free(component);
        return nullptr;
    }
    return component;
}

void EiMesh_MeshAddComponent(EiMeshPrivate* mesh, EiMeshComponent* component) {
    const TVxUns32 kind = component->flags & kEiMeshComponentFaceKind;
    EiMeshComponent** list = iListOf(mesh, kind);
    if (*list == nullptr) {
        mesh->lastComponents[kind] = component;
    }
    component->next = *list;
    *list = component;
    component->owner = mesh;
}

void EiMesh_MeshRemoveComponent(EiMeshComponent* component) {
    EiMeshPrivate* mesh = component->owner;
    if (mesh == nullptr) {
        return;
    }
    const TVxUns32 kind = component->flags & kEiMeshComponentFaceKind;
    // link points at the pointer that leads to the component, so the head of the list and a later
    // place are cut out the same way. previous becomes the last component when the removed one was
    // last, and is null when the list is now empty.
    EiMeshComponent** link = iListOf(mesh, kind);
    EiMeshComponent* previous = nullptr;
    while (*link != nullptr && *link != component) {
        previous = *link;
        link = &(*link)->next;
    }
    if (*link == nullptr) {
        iPostInvalid("EiMesh_MeshRemoveComponent", "Component not attached to mesh");
    } else {
        *link = component->next;
        component->next = nullptr;
        if (mesh->lastComponents[kind] == component) {
            mesh->lastComponents[kind] = previous;
        }
    }
    component->owner = nullptr;
}

// While delayCount is above 0, a component is reused: the first call makes it and sets the open
// flag of its kind, and later calls take the head of the list, where EiMesh_MeshAddComponent puts
// new ones. With delayCount at 0 every call makes a new component.
EiMeshComponent* EiMesh_GetCurrentComponent(EiMeshPrivate* mesh, TVxUns32 kind) {
    const TVxUns32 open = kind == kEiMeshKindFace ? kEiMeshFaceComponentOpen : kEiMeshVertexComponentOpen;
    if (mesh->delayCount > 0 && (mesh->flags & open) != 0 && *iListOf(mesh, kind) != nullptr) {
        return *iListOf(mesh, kind);
    }
    EiMeshComponent* component = EiMesh_NewComponent(mesh, kind);
    if (component != nullptr && mesh->delayCount > 0) {
        mesh->flags |= open;
    }
    return component;
}

// ---------------------------------------------------------------------------
// Rings

TVxStatus EiMesh_Reserve(EiMeshPrivate* mesh, TVxUns32 rings, TVxUns32 edges) {
    // Made apart and added only when all are there, so that a failure
    // leaves the reserve as it was.
    EiMeshReserve made{};
    bool ok = true;
    for (TVxUns32 i = 0; ok && i < rings; ++i) {
        auto* ring = static_cast<EiMeshRing*>(EiMem_Allocate(sizeof(EiMeshRing)));
        if ((ok = ring != nullptr)) {
            ring->next = made.rings;
            made.rings = ring;
        }
    }
    for (TVxUns32 i = 0; ok && i < edges; ++i) {
        auto* edge = static_cast<EiMeshEdge*>(EiMem_Allocate(sizeof(EiMeshEdge)));
        if ((ok = edge != nullptr)) {
            // Spare edges are chained through links[0], as spare rings are through next.
            edge->links[0] = made.edges;
            made.edges = edge;
        }
    }
    // Runs on both outcomes: it moves the records to the mesh's reserve, or frees them after a
    // failure.
    while (EiMeshRing* ring = made.rings) {
        made.rings = ring->next;
        if (ok) {
            ring->next = mesh->reserve.rings;
            mesh->reserve.rings = ring;
        } else {
            EiMem_Free(ring);
        }
    }
    while (EiMeshEdge* edge = made.edges) {
        made.edges = edge->links[0];
        if (ok) {
            edge->links[0] = mesh->reserve.edges;
            mesh->reserve.edges = edge;
        } else {
            EiMem_Free(edge);
        }
    }
    return ok ? kVxSuccess : kVxFailure;
}

void EiMesh_ReleaseReserve(EiMeshPrivate* mesh) {
    while (EiMeshRing* ring = mesh->reserve.rings) {
        mesh->reserve.rings = ring->next;
        EiMem_Free(ring);
    }
    while (EiMeshEdge* edge = mesh->reserve.edges) {
        mesh->reserve.edges = edge->links[0];
        EiMem_Free(edge);
    }
}

// Takes a ring from the reserve first, so it cannot fail while EiMesh_Reserve has left enough
// there. An element without a component has no mesh to draw on and gets fresh memory.
EiMeshRing* EiMesh_NewRing(EiMeshRef anchor, EiMeshElement* element) {
    EiMeshPrivate* mesh = element->component != nullptr ? element->component->owner : nullptr;
    EiMeshRing* ring;
    if (mesh != nullptr && mesh->reserve.rings != nullptr) {
        ring = mesh->reserve.rings;
        mesh->reserve.rings = ring->next;
    } else if ((ring = static_cast<EiMeshRing*>(EiMem_Allocate(sizeof(EiMeshRing)))) == nullptr) {
        return nullptr;
    }
    // Neither source clears the record, so its fields are set here and in EiMesh_ElementAddRing.
    ring->anchorEdge = anchor.edge;
    ring->anchorR = anchor.r;
    ring->anchorF = anchor.f;
    ring->owner = nullptr;
    EiMesh_ElementAddRing(element, ring);
    return ring;
}

void EiMesh_ElementAddRing(EiMeshElement* element, EiMeshRing* ring) {
    ring->next = element->rings;
    element->rings = ring;
    ring->owner = element;
}

// Walks the owner's ring list, which is singly linked. A ring without an owner counts as unlinked
// already; false means that the owner did not list it, and ring->owner is cleared in that case
// too.
bool EiMesh_UnlinkRing(EiMeshRing* ring) {
    EiMeshElement* owner = ring->owner;
    if (owner == nullptr) {
        return true;
    }
    EiMeshRing** link = &owner->rings;
    while (*link != nullptr && *link != ring) {
        link = &(*link)->next;
    }
    ring->owner = nullptr;
    if (*link == nullptr) {
        return false;
    }
    *link = ring->next;
    ring->next = nullptr;
    return true;
}

void EiMesh_VertexRemoveRing(EiMeshRing* ring) {
    // Read before the unlinking, which clears ring->owner.
    EiMeshElement* owner = ring->owner;
    if (!EiMesh_UnlinkRing(ring)) {
        iPostInvalid("EiMesh_VertexRemoveRing", "Ring not attached to vertex");
        return;
    }
    // Losing the last ring of the void element is the other way a component becomes empty, next to
    // losing its last element, which iDeleteIfEmpty handles.
    if (owner != nullptr && EiMesh_Kind(owner) == kEiMeshKindVoid && owner->rings == nullptr &&
        owner->component->count == 0) {
        EiMesh_DeleteEmptyComponent(owner->component);
    }
}

void EiMesh_FreeRing(EiMeshRing* ring) {
    EiMesh_VertexRemoveRing(ring);
    EiMem_Free(ring);
}

// ---------------------------------------------------------------------------
// Corners

EiMeshCorner* EiMesh_NewCorner(EiMeshPrivate* mesh, EiMeshElement* vertex) {
    auto* corner = static_cast<EiMeshCorner*>(EiMem_AllocateClear(sizeof(EiMeshCorner)));
    if (corner == nullptr) {
        return nullptr;
    }
    corner->vertex = vertex;
    corner->useCount = 1;
    // Corner indices are sure to be unique and without gaps only after EiMesh_RenumberAll: with
    // corners 0, 1, 2 and corner 0 released, the next new one gets 2 as well. Run it before using
    // them as array positions, as EiMesh_GetDecomposition does.
    corner->index = mesh->numCorners++;
    corner->older = mesh->newestCorner;
    if (mesh->newestCorner != nullptr) {
        mesh->newestCorner->newer = corner;
    } else {
        mesh->oldestCorner = corner;
    }
    mesh->newestCorner = corner;
    return corner;
}

// Gives back one use; the corner is unlinked and freed with the last one. The slots in the edges
// are not cleared here, so the caller has to see to them. A null corner is ignored.
void EiMesh_ReleaseCorner(EiMeshPrivate* mesh, EiMeshCorner* corner) {
    if (corner == nullptr || --corner->useCount > 0) {
        return;
    }
    (corner->older != nullptr ? corner->older->newer : mesh->oldestCorner) = corner->newer;
    (corner->newer != nullptr ? corner->newer->older : mesh->newestCorner) = corner->older;
    --mesh->numCorners;
    if (corner->attributeSet != nullptr) {
        EiObject_Dispose(corner->attributeSet);
    }
    EiMem_Free(corner);
}

EiMeshCorner** EiMesh_CornerSlot(EiMeshRef e) {
    return &e.edge->corners[(e.r + e.f) & 3];
}

EiMeshCorner** EiMesh_NextCornerSlot(EiMeshRef e) {
    const EiMeshRef next = EiMesh_Onext(e);
    return &next.edge->corners[(next.r + 1 - next.f) & 3];
}

bool EiMesh_FindCornerSlots(const EiMeshElement* vertex, const EiMeshElement* face, EiMeshCorner*** first,
                            EiMeshCorner*** second) {
    bool found = false;
    EiMesh_ForElementRefs(vertex, [&](const EiMeshRing*, EiMeshRef e) {
        // Stops at the first reference whose InvRot owner is the face; first and second stay unset
        // when there is none, so callers must test the answer.
        if (EiMesh_InvRotOwner(e) != face) {
            return true;
        }
        *first = EiMesh_CornerSlot(e);
        *second = EiMesh_NextCornerSlot(e);
        found = true;
        return false;
    });
    return found;
}

EiMeshCorner* EiMesh_FindCorner(const EiMeshElement* vertex, const EiMeshElement* face) {
    EiMeshCorner** first;
    EiMeshCorner** second;
    if (!EiMesh_FindCornerSlots(vertex, face, &first, &second)) {
        return nullptr;
    }
    EiMeshCorner* corner = *first;
    return corner != nullptr && corner->attributeSet != nullptr ? corner : nullptr;
}

// ---------------------------------------------------------------------------
// Renumbering

void EiMesh_RenumberAll(EiMeshPrivate* mesh) {
    bool changed = false;
    const auto number = [&](EiMeshComponent* list, TVxUns32* next) {
        TVxInt32 index = 0;
        for (EiMeshComponent* component = list; component != nullptr; component = component->next) {
            for (EiMeshElement* element = component->elements; element != nullptr; element = element->next) {
                // changed looks at vertices and faces only; a corner that gets another index does
                // not drop the decomposition.
                changed |= element->index != index;
                element->index = index++;
            }
        }
        *next = TVxUns32(index);
    };
    number(mesh->vertexComponents, &mesh->nextVertexIndex);
    number(mesh->faceComponents, &mesh->nextFaceIndex);
    TVxUns32 index = 0;
    for (EiMeshCorner* corner = mesh->oldestCorner; corner != nullptr; corner = corner->newer) {
        corner->index = index++;
    }
    mesh->numCorners = index;
    mesh->flags &= ~kEiMeshIndicesStale;
    // The decomposition goes as soon as one vertex or face index changed, and the stale flag with
    // it, as nothing is left to refresh. parkedDecomposition is not touched, which lets
    // iPickForm::Build renumber right after building.
    if (changed && mesh->decomposition != nullptr) {
        EiObject_DisposeAndClear(&mesh->decomposition);
        mesh->flags &= ~kEiMeshDecompositionStale;
    }
}

bool EiMesh_CheckElement(const EiMeshPrivate* mesh, const EiMeshElement* element, TVxUns32 kind,
                         const char* function) {
    const bool face = kind == kEiMeshKindFace;
    // The null and kind tests come first, since the component is read only from an element of the
    // right kind.
    if (element == nullptr || EiMesh_Kind(element) != kind) {
        iPostInvalid(function, face ? "Invalid face passed in" : "Invalid vertex passed in");
        return false;
    }
    if (element->component == nullptr || element->component->owner != mesh) {
        iPostInvalid(function, face ? "Face is not in the given mesh" : "Vertex is not in the given mesh");
        return false;
    }
    return true;
}
