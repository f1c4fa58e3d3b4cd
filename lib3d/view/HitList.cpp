// Hits: the records a picking loop leaves in its pick, kept in the pick's
// list in the order of its sort value, the pending hit that keeps only the
// best hit of each outermost geometry, the setters that fill a hit by the
// pick's detail mask, the exports that read hits out, and the shape parts
// that mesh hits carry.
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/EiSceneLeaf.h"
#include "lib3d/core/EiSet.h"
#include "lib3d/core/EiShared.h"
#include "lib3d/core/EiStyle.h"
#include "lib3d/core/math/EiMath.h"
#include "lib3d/view/EiPick.h"

#include <cmath>
#include <cstring>

namespace {

// Slack subtracted from a new hit's distance before it is compared with a stored one, so
// near-equal distances count as ties.
constexpr double kiTieDistance = 0.00001;
// Normals shorter than this are kept as they came, not normalized, and their valid bit is cleared.
constexpr TVxFloat32 kiShortestNormal = 1.1920929e-7f; // 2^-23

// No valid bit is set yet, but the identity matrix and the +z normal give a reader usable values,
// because EiHitData_CopyPickDetail copies plain values out even when their bit is clear.
TVxHitData iNewHitRecord() {
    TVxHitData hit{};
    EiMatrix4x4_SetIdentity(&hit.localToWorldMatrix);
    hit.normal = {0, 0, 1};
    return hit;
}

EiHitNode* iNewNode(TVxFloat32 distance, TVxUns32 key) {
    // The memory arrives without constructed members, so each field is assigned below. The casts
    // between EiHitNode and EiListNode need links to stay the first member of the node.
    auto* node = static_cast<EiHitNode*>(EiMem_Allocate(sizeof(EiHitNode)));
    if (node != nullptr) {
        node->links = EiListNode{};
        node->sortDistance = distance;
        node->sortKey = key;
        node->hit = iNewHitRecord();
    }
    return node;
}

// The list frees its nodes itself; this empties the record first.
void iEmptyNode(EiListNode* links) {
    EiHitData_Empty(&reinterpret_cast<EiHitNode*>(links)->hit);
}

// A node outside the list (pending, or refused).
void iFreeNode(EiListNode* links) {
    // The record goes first, since it owns references and a positions array that freeing the node
    // alone would lose.
    iEmptyNode(links);
    EiMem_Free(links);
}

EiHitNode* iNode(EiListNode* links) {
    return reinterpret_cast<EiHitNode*>(links);
}

// A copy of count positions, or none for count 0; false when it cannot be made.
bool iCopyPositions(const TVxHitPath& source, TVxHitPath* copy) {
    copy->positions = nullptr;
    // A path with a depth but no array is treated like an empty one, and the copy's depth is left
    // for the caller to set.
    if (source.depth == 0 || source.positions == nullptr) {
        return true;
    }
    copy->positions =
        static_cast<TVxGroupPosition*>(EiMem_Allocate(sizeof(TVxGroupPosition) * size_t{source.depth}));
    if (copy->positions == nullptr) {
        return false;
    }
    memcpy(copy->positions, source.positions, sizeof(TVxGroupPosition) * size_t{source.depth});
    return true;
}

// A failed copy of the positions leaves the copy owning nothing, so that
// emptying it releases nothing of the source's.
TVxStatus iCopyHit(const TVxHitData* source, TVxHitData* copy, const char* failure) {
    *copy = *source;
    // The struct assignment has just put the source's own pointers into the copy, so each owned
    // one must be replaced or shared before the copy may be emptied. Whatever the copy held
    // earlier is overwritten without release, so callers pass a record that owns nothing.
    if (!iCopyPositions(source->path, &copy->path)) {
        EiError_Post(kVxErrorPickPathAllocation, failure);
        copy->path = TVxHitPath{nullptr, 0, nullptr};
        copy->object = nullptr;
        copy->shapePart = nullptr;
        return kVxFailure;
    }
    copy->path.rootGroup = EiShared_ShareOrNull(source->path.rootGroup);
    copy->shapePart = EiShared_ShareOrNull(source->shapePart);
    copy->object = EiShared_ShareOrNull(source->object);
    return kVxSuccess;
}

// ---------------------------------------------------------------------------
// Shape parts

ObjectClass* gShapePartClass = nullptr;
// These class pointers stay null until EiShapePart_RegisterClasses sets them; the part calls
// answer a null class like an object of the wrong class.
ObjectClass* gMeshShapePartClass = nullptr;
ObjectClass* gMeshFaceClass = nullptr;
ObjectClass* gMeshEdgeClass = nullptr;
ObjectClass* gMeshVertexClass = nullptr;

// Creation data of the mesh parts: the mesh, its component, the element.
struct iMeshPartInit {
    // Only the mesh is kept by reference. The component and the element are stored as plain
    // pointers, so a part does not keep either of them alive by itself.
    Object* shape;
    TVxMeshComponent component;
    void* element;
};

// Each level of a part's class reads its own field from the same creation record: ShapePart the
// mesh, MeshShapePart the component, the lowest level the element. Without a record the field
// becomes null.
TVxStatus iShapePart_New(TVxObject, void* privateData, const void* initData) {
    const auto* init = static_cast<const iMeshPartInit*>(initData);
    *static_cast<Object**>(privateData) = init != nullptr ? EiShared_ShareOrNull(init->shape) : nullptr;
    return kVxSuccess;
}

void iShapePart_Delete(TVxObject, void* privateData) {
    // Gives back the reference that iShapePart_New took.
    EiObject_DisposeAndClear(static_cast<Object**>(privateData));
}

TVxFunctionPointer iShapePart_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iShapePart_New);
    case kVxXMethodTypeObjectDelete:
        return EiMethod_From(&iShapePart_Delete);
    default:
        return nullptr;
    }
}

TVxStatus iMeshShapePart_New(TVxObject, void* privateData, const void* initData) {
    const auto* init = static_cast<const iMeshPartInit*>(initData);
    *static_cast<TVxMeshComponent*>(privateData) = init != nullptr ? init->component : nullptr;
    return kVxSuccess;
}

TVxFunctionPointer iMeshShapePart_MetaHandler(TVxMethodType method) {
    // There is no delete method here, nor for the element classes, because what these levels store
    // is not owned.
    return method == kVxXMethodTypeObjectNew ? EiMethod_From(&iMeshShapePart_New) : nullptr;
}

TVxStatus iMeshElement_New(TVxObject, void* privateData, const void* initData) {
    const auto* init = static_cast<const iMeshPartInit*>(initData);
    *static_cast<void**>(privateData) = init != nullptr ? init->element : nullptr;
    return kVxSuccess;
}

TVxFunctionPointer iMeshElement_MetaHandler(TVxMethodType method) {
    return method == kVxXMethodTypeObjectNew ? EiMethod_From(&iMeshElement_New) : nullptr;
}

Object* iNewMeshPart(ObjectClass* kind, Object* mesh, TVxMeshComponent component, void* element) {
    // The record can live on the stack because the New methods copy the values out of it during
    // creation.
    const iMeshPartInit init{mesh, component, element};
    return EiObjectHierarchy_NewObject(kind, &init);
}

// The part exports check what they are handed (-28473 for another class)
// before they read its levels.
template <typename F> TVxStatus iPartCall(Object* part, ObjectClass* level, const void* out, F body) {
    EiAPIGuard guard;
    if (!guard || !EiObject_CheckHandle(part)) {
        return kVxFailure;
    }
    // The last entry of a class's typePath is its own type, and classes below it pass too: a face
    // part is accepted where ShapePart is asked for, but an edge part is refused where the face
    // class is asked for.
    if (level == nullptr || !EiObjectClass_IsType(part->theClass, level->typePath[level->depth - 1])) {
        EiError_Post(kVxErrorInvalidObjectClass, "Invalid Object Class");
        return kVxFailure;
    }
    // Checked after the object, so a call with both a bad part and a null result pointer reports
    // the part.
    if (out == nullptr) {
        EiError_Post(kVxErrorNullParameter, nullptr);
        return kVxFailure;
    }
    return body();
}

// Has the same checks as iPartCall, but 0 stands for failure because the answer is a type and
// there is no result pointer to test.
TVxObjectType iPartTypeBelow(Object* part, ObjectClass* level) {
    EiAPIGuard guard;
    if (!guard || !EiObject_CheckHandle(part)) {
        return 0;
    }
    if (level == nullptr || !EiObjectClass_IsType(part->theClass, level->typePath[level->depth - 1])) {
        EiError_Post(kVxErrorInvalidObjectClass, "Invalid Object Class");
        return 0;
    }
    // Index depth is one past the level's own entry at depth - 1, so this is the type directly
    // below the level: a face part asked at ShapePart answers the MeshShapePart type, and asked at
    // MeshShapePart the MeshFacePart type.
    return EiObject_GetTypeAt(part, level->depth);
}

template <typename T> T iElement(Object* part, ObjectClass* level) {
    // T must be the pointer type that the level's New method stored, and the part's class must
    // have been checked before, since nothing is verified here.
    return *static_cast<T*>(EiObject_GetPrivate(part, level));
}

} // namespace

// ---------------------------------------------------------------------------
// Order and the list

TVxBoolean EiPick_HitComesBefore(TVxFloat32 distance, TVxUns32 key, const EiHitNode* node, TVxPickSort sort) {
    // Worked out in double because a float would lose the slack at larger distances: 1000 -
    // 0.00001 rounds back to 1000 in single precision, and an equal distance would no longer count
    // as nearer.
    const double d = double{distance} - kiTieDistance;
    if (sort == kVxPickSortNearToFar) {
        // With equal keys the nearer hit leads, and a tie goes to the new one: 5.0 against a
        // stored 5.0 compares 4.99999 < 5.0. With different keys the distance is ignored and the
        // larger key leads.
        return key == node->sortKey ? d < node->sortDistance : node->sortKey < key;
    }
    if (sort == kVxPickSortFarToNear) {
        // Here the new hit must be farther by more than the slack, so at 5.0 against 5.0 the
        // stored hit stays ahead. Larger keys lead in this order as well.
        return key == node->sortKey ? d > node->sortDistance : node->sortKey < key;
    }
    // Any other sort value, kVxPickSortNone included, compares by distance alone. EiPick_NewHit
    // relies on this to keep the nearest hit of a geometry when the list itself is unsorted.
    return d < node->sortDistance;
}

// Takes over the node: it ends up in the list or is freed, and the answer is success in either
// case. Callers must not read the node afterwards unless they find it in the list.
TVxStatus EiPick_SortIntoHitList(EiPickData* pick, EiHitNode* node) {
    EiList* list = &pick->hitList;
    if (pick->sort == kVxPickSortNone) {
        EiList_Append(list, &node->links);
    } else if (pick->sort != kVxPickSortNearToFar && pick->sort != kVxPickSortFarToNear) {
        EiError_Post(kVxErrorInvalidObject,
                     EiError_Format("EiPick_SortIntoHitList: illegal TVxPickSort value (%u)", pick->sort));
        // The node was never linked, so it has to be freed here or it would leak.
        iFreeNode(&node->links);
        return kVxSuccess;
    } else {
        EiListNode* first = EiList_First(list);
        if (first == nullptr) {
            EiList_Append(list, &node->links);
        } else if (EiPick_HitComesBefore(node->sortDistance, node->sortKey, iNode(first), pick->sort)) {
            EiList_Prepend(list, &node->links);
        } else {
            // The head is already known to stay in front, so the walk starts there and stops at
            // the first node the new one precedes. Near to far with equal keys, 4 put into 1, 3, 5
            // passes 3, stops before 5 and gives 1, 3, 4, 5.
            EiListNode* at = first;
            for (EiListNode* next = EiList_Next(list, at);
                 next != nullptr &&
                 !EiPick_HitComesBefore(node->sortDistance, node->sortKey, iNode(next), pick->sort);
                 next = EiList_Next(list, at)) {
                at = next;
            }
            EiList_InsertAfter(list, at, &node->links);
        }
    }
    // 0 means no limit. Otherwise nodes are dropped from the end, which loses the worst hits of a
    // sorted list but the newest ones of an unsorted list: with a limit of 2, a third unsorted hit
    // is removed as soon as it is appended.
    if (pick->numHitsToKeep != 0) {
        while (EiList_Count(list) > pick->numHitsToKeep) {
            EiList_RemoveNode(list, EiList_Last(list), iEmptyNode);
        }
    }
    return kVxSuccess;
}

TVxStatus EiPick_NewHit(EiPickData* pick, TVxFloat32 distance, TVxUns32 key, TVxHitData** hit) {
    *hit = nullptr;
    // A hit that does not beat the pending one is success with a null *hit, so callers must test
    // the pointer as well as the status before they fill it.
    if (pick->pendingHit != nullptr && !EiPick_HitComesBefore(distance, key, pick->pendingHit, pick->sort)) {
        return kVxSuccess;
    }
    // The new node is made before the old one is freed, so a failed allocation leaves the earlier
    // pending hit in place.
    EiHitNode* node = iNewNode(distance, key);
    if (node == nullptr) {
        return kVxFailure;
    }
    if (pick->pendingHit != nullptr) {
        iFreeNode(&pick->pendingHit->links);
    }
    pick->pendingHit = node;
    *hit = &node->hit;
    // The record handed out still belongs to the pick. It stays pending until a better hit
    // replaces it or it is flushed or cleared.
    return kVxSuccess;
}

// Bypasses the pending hit and puts the node into the list at once, so several hits of one
// geometry can be kept. The caller fills the record after it has been placed, which works because
// the order depends only on the distance and key given here.
TVxStatus EiPick_NewSortedHit(EiPickData* pick, TVxFloat32 distance, TVxUns32 key, TVxHitData** hit) {
    *hit = nullptr;
    EiHitNode* node = iNewNode(distance, key);
    if (node == nullptr) {
        return kVxFailure;
    }
    // The node may already be freed when this returns, also for an unknown sort value. The search
    // below therefore compares addresses only, and *hit stays null when the node is gone.
    EiPick_SortIntoHitList(pick, node);
    // Trimming may have taken the new node at once.
    for (EiListNode* at = EiList_First(&pick->hitList); at != nullptr; at = EiList_Next(&pick->hitList, at)) {
        if (at == &node->links) {
            *hit = &node->hit;
            break;
        }
    }
    return kVxSuccess;
}

// A pending hit left by an interrupted geometry is discarded, never leaked.
TVxStatus EiPick_ClearPendingHit(Object* pick) {
    EiPickData* data = EiPick_GetData(pick);
    if (data->pendingHit != nullptr) {
        iFreeNode(&data->pendingHit->links);
        data->pendingHit = nullptr;
    }
    return kVxSuccess;
}

TVxStatus EiPick_FlushPendingHit(Object* pick) {
    EiPickData* data = EiPick_GetData(pick);
    if (data->pendingHit != nullptr) {
        EiHitNode* node = data->pendingHit;
        // Detached before sorting, because the sort takes over the node and may free it; a pointer
        // left here would later be freed a second time.
        data->pendingHit = nullptr;
        EiPick_SortIntoHitList(data, node);
    }
    return kVxSuccess;
}

// A null pick counts as having no hits. A pending hit is not counted until it is flushed.
TVxStatus EiPick_GetNumHits(Object* pick, TVxUns32* count) {
    *count = pick != nullptr ? EiList_Count(&EiPick_GetData(pick)->hitList) : 0;
    return kVxSuccess;
}

EiHitNode* EiPick_GetHitNode(Object* pick, TVxUns32 index) {
    const EiList* list = &EiPick_GetData(pick)->hitList;
    // An index past the end gives null and posts nothing here. The node found remains the list's,
    // and it is lost when the list is trimmed or emptied.
    if (index >= EiList_Count(list)) {
        return nullptr;
    }
    EiListNode* at = EiList_First(list);
    // Each lookup walks from the head, so reading n hits one by one takes on the order of n * n
    // steps.
    for (TVxUns32 i = 0; i < index; ++i) {
        at = EiList_Next(list, at);
    }
    return iNode(at);
}

TVxStatus EiPick_EmptyHitList(Object* pick) {
    // Only the list is emptied; a pending hit is left to EiPick_ClearPendingHit or
    // EiPick_FlushPendingHit.
    EiList_Empty(&EiPick_GetData(pick)->hitList, iEmptyNode);
    return kVxSuccess;
}

// ---------------------------------------------------------------------------
// Records

TVxStatus EiPick_GetHitData(const TVxHitData* source, TVxHitData* copy) {
    // Does the same as EiHitData_Copy except for the operation named in the posted text. The copy
    // owns its own positions and references, so it outlives the pick's list.
    return iCopyHit(source, copy, "EiPick_GetHitData: path.positions allocation failed");
}

TVxStatus EiHitData_Copy(const TVxHitData* source, TVxHitData* copy) {
    return iCopyHit(source, copy, "EiHitData_Copy: path.positions allocation failed");
}

void EiHitData_Empty(TVxHitData* hit) {
    // Releases only what the record owns. validMask and the plain values keep their contents, so
    // an emptied record must not be read by its mask.
    EiHitPath_Empty(&hit->path);
    EiObject_DisposeAndClear(&hit->shapePart);
    EiObject_DisposeAndClear(&hit->object);
}

TVxStatus EiHitPath_Empty(TVxHitPath* path) {
    EiObject_DisposeAndClear(&path->rootGroup);
    if (path->positions != nullptr) {
        EiMem_Free(path->positions);
        path->positions = nullptr;
    }
    // Reset with the array, since a depth left behind would promise positions that are gone.
    path->depth = 0;
    return kVxSuccess;
}

TVxStatus EiHitData_CopyPickDetail(const TVxHitData* hit, TVxPickDetail detail, void* data) {
    // The bit doubles as the status for most details. Plain values are written even when it is
    // clear: if no normal was asked for, the caller receives (0, 0, 1) together with failure.
    const TVxBoolean valid = (hit->validMask & detail) != 0 ? kVxTrue : kVxFalse;
    // The detail must be exactly one mask bit, and data must point to the type belonging to it. A
    // combination of bits matches no case and ends in the posted error.
    switch (detail) {
    case kVxPickDetailMaskPickID:
        *static_cast<TVxUns32*>(data) = hit->pickID;
        return valid;
    case kVxPickDetailMaskPath: {
        auto* path = static_cast<TVxHitPath*>(data);
        *path = TVxHitPath{nullptr, 0, nullptr};
        if (!valid) {
            return kVxFailure;
        }
        // An empty path is valid and succeeds with no root group, even if the hit holds one.
        if (hit->path.depth == 0) {
            return kVxSuccess;
        }
        // Copied into a local first, so that a failed allocation leaves the caller's path empty
        // rather than half filled.
        TVxHitPath copy{};
        if (!iCopyPositions(hit->path, &copy)) {
            EiError_Post(kVxErrorPickPathAllocation,
                         "EiPick_GetPickDetailData: path.positions allocation failed");
            return kVxFailure;
        }
        *path = TVxHitPath{EiShared_ShareOrNull(hit->path.rootGroup), hit->path.depth, copy.positions};
        return kVxSuccess;
    }
    case kVxPickDetailMaskObject:
        *static_cast<Object**>(data) = valid ? EiShared_ShareOrNull(hit->object) : nullptr;
        return valid;
    case kVxPickDetailMaskLocalToWorldMatrix:
        *static_cast<Matrix4x4*>(data) = hit->localToWorldMatrix;
        return valid;
    case kVxPickDetailMaskXYZ:
        *static_cast<Point3D*>(data) = hit->xyzPosition;
        return valid;
    case kVxPickDetailMaskDistance:
        *static_cast<TVxFloat32*>(data) = hit->distance;
        return valid;
    case kVxPickDetailMaskNormal:
        *static_cast<Vector3D*>(data) = hit->normal;
        return valid;
    case kVxPickDetailMaskShapePart:
        *static_cast<Object**>(data) = valid ? EiShared_ShareOrNull(hit->shapePart) : nullptr;
        return valid;
    case kVxPickDetailMaskPickPart:
        *static_cast<TVxUns32*>(data) = hit->part;
        return valid;
    case kVxPickDetailMaskUV:
        *static_cast<Param2D*>(data) = hit->uv;
        return valid;
    default:
        EiError_Post(kVxErrorValueNotComputable,
                     EiError_Format("EiHitData_CopyPickDetail: illegal pickDetailValue (%u)", detail));
        return kVxFailure;
    }
}

// ---------------------------------------------------------------------------
// Filling a hit by the detail mask

void EiHitData_FillCommon(EiPickData* pick, TVxHitData* hit, Object* view) {
    const TVxPickDetail mask = pick->mask;
    // The part number counts as valid whether or not the mask asks for it.
    hit->validMask |= kVxPickDetailMaskPickPart;
    if (mask & kVxPickDetailMaskPickID) {
        hit->validMask |= kVxPickDetailMaskPickID;
        EiView_GetPickIDStyleState(view, &hit->pickID);
    }
    if (mask & kVxPickDetailMaskPath) {
        hit->validMask |= kVxPickDetailMaskPath;
        // The hit owns the path from here on, and EiHitData_Empty releases it.
        EiView_GetPickPath(view, &hit->path);
    }
    // Overwritten without a release, so this function is meant for a fresh record that holds no
    // object yet.
    hit->object = nullptr;
    if (mask & kVxPickDetailMaskObject) {
        hit->validMask |= kVxPickDetailMaskObject;
        EiView_GetPickObject(view, &hit->object);
        // The view may have no object to name. The bit is then taken back, so that a set bit
        // implies a non-null object.
        if (hit->object == nullptr) {
            hit->validMask &= ~kVxPickDetailMaskObject;
        }
    }
    if (mask & kVxPickDetailMaskLocalToWorldMatrix) {
        hit->validMask |= kVxPickDetailMaskLocalToWorldMatrix;
        EiView_GetLocalToWorldMatrixState(view, &hit->localToWorldMatrix);
    }
}

void EiHitData_SetXYZ(EiPickData* pick, TVxHitData* hit, const Point3D* point) {
    if (pick->mask & kVxPickDetailMaskXYZ) {
        hit->xyzPosition = *point;
        hit->validMask |= kVxPickDetailMaskXYZ;
    }
}

void EiHitData_SetXYZFromLocal(EiPickData* pick, TVxHitData* hit, Object* view, const Point3D* point) {
    // XYZ is stored in world space. This variant is for callers that have the point in local
    // coordinates, while EiHitData_SetXYZ stores its point unchanged.
    if (pick->mask & kVxPickDetailMaskXYZ) {
        hit->validMask |= kVxPickDetailMaskXYZ;
        // The hit's own matrix serves as the workspace, so it is overwritten even when the mask
        // does not ask for it. Its valid bit is left alone, and that bit is what tells a reader
        // whether the matrix was requested.
        EiView_GetLocalToWorldMatrixState(view, &hit->localToWorldMatrix);
        EiPoint3D_Transform(point, &hit->localToWorldMatrix, &hit->xyzPosition);
    }
}

void EiHitData_SetDistance(EiPickData* pick, TVxHitData* hit, TVxFloat32 distance) {
    // This is the distance reported to the caller. The sort distance in the node is separate and
    // is kept even when the mask leaves this one out.
    if (pick->mask & kVxPickDetailMaskDistance) {
        hit->distance = distance;
        hit->validMask |= kVxPickDetailMaskDistance;
    }
}

void EiHitData_SetNormal(EiPickData* pick, TVxHitData* hit, const Vector3D* normal) {
    if (!(pick->mask & kVxPickDetailMaskNormal)) {
        return;
    }
    hit->validMask |= kVxPickDetailMaskNormal;
    const TVxFloat32 length = EiVector3D_Length(normal);
    // Written as a negated >= so that a NaN length fails too; isfinite then catches an infinite
    // one. A zero normal is stored unchanged and marked invalid, while (0, 3, 4) has length 5 and
    // becomes (0, 0.6, 0.8).
    if (!(length >= kiShortestNormal) || !std::isfinite(length)) {
        hit->normal = *normal;
        // Also withdraws a bit left by an earlier call on the same hit, whose normal has just been
        // overwritten.
        hit->validMask &= ~kVxPickDetailMaskNormal;
        return;
    }
    EiVector3D_Normalize(normal, &hit->normal);
}

void EiHitData_SetUV(EiPickData* pick, TVxHitData* hit, const Param2D* uv) {
    if (pick->mask & kVxPickDetailMaskUV) {
        hit->uv = *uv;
        hit->validMask |= kVxPickDetailMaskUV;
    }
}

// ---------------------------------------------------------------------------
// Shape parts

TVxStatus EiShapePart_RegisterClasses() {
    // Parents must be registered before their children, because each class names its parent by
    // type. A failure returns at once and leaves the classes registered so far in place.
    gShapePartClass =
        EiObjectHierarchy_RegisterClassByType(kVxObjectTypeShared, kVxSharedTypeShapePart, "ShapePart",
                                              iShapePart_MetaHandler, nullptr, 0, sizeof(Object*));
    if (gShapePartClass == nullptr) {
        return kVxFailure;
    }
    gMeshShapePartClass = EiObjectHierarchy_RegisterClassByType(
        kVxSharedTypeShapePart, kVxShapePartTypeMeshShapePart, "MeshShapePart", iMeshShapePart_MetaHandler,
        nullptr, 0, sizeof(TVxMeshComponent));
    if (gMeshShapePartClass == nullptr) {
        return kVxFailure;
    }
    // The element classes differ only in type and name. They share one metahandler, since each
    // stores a single pointer at its own level.
    const struct {
        ObjectClass** holder;
        TVxObjectType type;
        const char* name;
    } kinds[] = {
        {&gMeshFaceClass, kVxMeshPartTypeMeshFacePart, "MeshFacePart"},
        {&gMeshEdgeClass, kVxMeshPartTypeMeshEdgePart, "MeshEdgePart"},
        {&gMeshVertexClass, kVxMeshPartTypeMeshVertexPart, "MeshVertexPart"},
    };
    for (const auto& kind : kinds) {
        *kind.holder =
            EiObjectHierarchy_RegisterClassByType(kVxShapePartTypeMeshShapePart, kind.type, kind.name,
                                                  iMeshElement_MetaHandler, nullptr, 0, sizeof(void*));
        // The holder is written even on failure, so a class that could not be registered reads as
        // null.
        if (*kind.holder == nullptr) {
            return kVxFailure;
        }
    }
    return kVxSuccess;
}

Object* EiMeshFacePart_New(Object* mesh, TVxMeshComponent component, TVxMeshFace face) {
    // The face handle passes through as an untyped pointer; VxMeshFacePart_GetFace reads it back
    // as the same type. The edge and vertex parts below work alike.
    return iNewMeshPart(gMeshFaceClass, mesh, component, face);
}

Object* EiMeshEdgePart_New(Object* mesh, TVxMeshComponent component, TVxMeshEdge edge) {
    return iNewMeshPart(gMeshEdgeClass, mesh, component, edge);
}

Object* EiMeshVertexPart_New(Object* mesh, TVxMeshComponent component, TVxMeshVertex vertex) {
    return iNewMeshPart(gMeshVertexClass, mesh, component, vertex);
}

// ---------------------------------------------------------------------------
// Exports

namespace {

template <typename F> TVxStatus iHitCall(Object* pick, const void* out, F body) {
    // The guard lives until the body has returned, so the whole export runs inside it. The pick is
    // checked before the result pointer.
    EiAPIGuard guard;
    if (!guard || !EiPick_Check(pick)) {
        return kVxFailure;
    }
    if (out == nullptr) {
        EiError_Post(kVxErrorNullParameter, nullptr);
        return kVxFailure;
    }
    return body();
}

} // namespace

VX_API TVxStatus VxPick_GetNumHits(TVxPickObject pick, TVxUns32* numHits) {
    return iHitCall(pick, numHits, [&] { return EiPick_GetNumHits(pick, numHits); });
}

VX_API TVxStatus VxPick_GetHitData(TVxPickObject pick, TVxUns32 index, TVxHitData* hitData) {
    return iHitCall(pick, hitData, [&]() -> TVxStatus {
        const EiHitNode* node = EiPick_GetHitNode(pick, index);
        // For an index past the end the caller's record is not touched. On success it is
        // overwritten without release, so a record used before must be emptied with
        // VxHit_EmptyData first.
        return node != nullptr ? EiPick_GetHitData(&node->hit, hitData) : kVxFailure;
    });
}

VX_API TVxStatus VxPick_GetPickDetailValidMask(TVxPickObject pick, TVxUns32 index, TVxPickDetail* mask) {
    // Tells a caller which details can be read from this hit; the bits may be fewer than the
    // pick's mask asks for, for example when a normal was too short.
    return iHitCall(pick, mask, [&]() -> TVxStatus {
        const EiHitNode* node = EiPick_GetHitNode(pick, index);
        if (node == nullptr) {
            return kVxFailure;
        }
        *mask = node->hit.validMask;
        return kVxSuccess;
    });
}

VX_API TVxStatus VxPick_GetPickDetailData(TVxPickObject pick, TVxUns32 index, TVxPickDetail detail,
                                          void* data) {
    return iHitCall(pick, data, [&]() -> TVxStatus {
        const EiHitNode* node = EiPick_GetHitNode(pick, index);
        return node != nullptr ? EiHitData_CopyPickDetail(&node->hit, detail, data) : kVxFailure;
    });
}

VX_API TVxStatus VxPick_EmptyHitList(TVxPickObject pick) {
    // Has no result pointer, so it does its own checks instead of going through iHitCall.
    EiAPIGuard guard;
    if (!guard || !EiPick_Check(pick)) {
        return kVxFailure;
    }
    return EiPick_EmptyHitList(pick);
}

VX_API TVxStatus VxHit_EmptyData(TVxHitData* hitData) {
    EiAPIGuard guard;
    if (!guard) {
        return kVxFailure;
    }
    if (hitData == nullptr) {
        EiError_Post(kVxErrorNullParameter, nullptr);
        return kVxFailure;
    }
    // The record is the caller's, so no pick is needed. It must have been filled or zeroed before,
    // because its pointers are released as they stand.
    EiHitData_Empty(hitData);
    return kVxSuccess;
}

VX_API TVxStatus VxHitPath_EmptyData(TVxHitPath* hitPath) {
    EiAPIGuard guard;
    if (!guard) {
        return kVxFailure;
    }
    if (hitPath == nullptr) {
        EiError_Post(kVxErrorNullParameter, nullptr);
        return kVxFailure;
    }
    // For a path fetched on its own through VxPick_GetPickDetailData; a path inside a full hit
    // record is released by VxHit_EmptyData.
    return EiHitPath_Empty(hitPath);
}

VX_API TVxObjectType VxShapePart_GetType(TVxShapePartObject part) {
    return iPartTypeBelow(part, gShapePartClass);
}

VX_API TVxStatus VxShapePart_GetShape(TVxShapePartObject part, TVxShapeObject* shape) {
    // The caller receives a new reference to the mesh and must dispose of it, or null when the
    // part was made without one.
    return iPartCall(part, gShapePartClass, shape, [&] {
        *shape = EiShared_ShareOrNull(iElement<Object*>(part, gShapePartClass));
        return kVxSuccess;
    });
}

VX_API TVxObjectType VxMeshPart_GetType(TVxMeshPartObject part) {
    return iPartTypeBelow(part, gMeshShapePartClass);
}

VX_API TVxStatus VxMeshPart_GetComponent(TVxMeshPartObject part, TVxMeshComponent* component) {
    // Unlike the shape, the component comes back as a plain pointer with no reference added. It
    // must not be used once the mesh no longer has it.
    return iPartCall(part, gMeshShapePartClass, component, [&] {
        *component = iElement<TVxMeshComponent>(part, gMeshShapePartClass);
        return kVxSuccess;
    });
}

VX_API TVxStatus VxMeshFacePart_GetFace(TVxMeshPartObject part, TVxMeshFace* face) {
    // Only a face part passes the class check, so an edge or vertex part posts the class error and
    // *face stays unwritten.
    return iPartCall(part, gMeshFaceClass, face, [&] {
        *face = iElement<TVxMeshFace>(part, gMeshFaceClass);
        return kVxSuccess;
    });
}

VX_API TVxStatus VxMeshEdgePart_GetEdge(TVxMeshPartObject part, TVxMeshEdge* edge) {
    return iPartCall(part, gMeshEdgeClass, edge, [&] {
        *edge = iElement<TVxMeshEdge>(part, gMeshEdgeClass);
        return kVxSuccess;
    });
}

VX_API TVxStatus VxMeshVertexPart_GetVertex(TVxMeshPartObject part, TVxMeshVertex* vertex) {
    // The element is the pointer given when the part was made; it is not compared with the mesh's
    // current contents.
    return iPartCall(part, gMeshVertexClass, vertex, [&] {
        *vertex = iElement<TVxMeshVertex>(part, gMeshVertexClass);
        return kVxSuccess;
    });
}
