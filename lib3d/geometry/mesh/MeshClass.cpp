// The Mesh class: registration, its methods (creation, teardown,
// duplication, the mesh attribute set) and the exported VxMesh_ family.
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/EiSet.h"
#include "lib3d/geometry/mesh/EiMesh.h"
#include "lib3d/geometry/mesh/EiMeshFormat.h"
#include "lib3d/view/VxPick.h"

#include <vector>

namespace {

// Plugs the mesh geometry into the library's object system and puts the exported VxMesh_ calls in
// front of the internal EiMesh_ functions. Registration stores the class in gMeshClass, and the
// library then asks iMesh_MetaHandler for each method by type. An exported call passes a guard,
// turns its opaque handles into element pointers, runs an EiMesh_ function or reads a field, and
// turns the result back into a handle. gMeshClass is shared by creation, private data lookup and
// unregistering, so registration has to come first. Duplication is the one long algorithm here: it
// rebuilds the source through the same EiMesh_ calls that the exports use.
ObjectClass* gMeshClass = nullptr;

// The handles callers hold are the element addresses themselves, so this and its siblings are
// plain casts with no lookup. Vertices and faces share the type EiMeshElement, so the compiler
// does not notice iV used where iF was meant.
EiMeshElement* iV(TVxMeshVertex vertex) {
    return reinterpret_cast<EiMeshElement*>(vertex);
}
EiMeshElement* iF(TVxMeshFace face) {
    return reinterpret_cast<EiMeshElement*>(face);
}
EiMeshEdge* iE(TVxMeshEdge edge) {
    return reinterpret_cast<EiMeshEdge*>(edge);
}
EiMeshRing* iR(TVxMeshContour contour) {
    return reinterpret_cast<EiMeshRing*>(contour);
}
EiMeshComponent* iC(TVxMeshComponent component) {
    return reinterpret_cast<EiMeshComponent*>(component);
}
// The way back to a handle. A null pointer stays a null handle, which is how a failed creation or
// the end of a walk reaches the caller.
TVxMeshVertex iToV(EiMeshElement* vertex) {
    return reinterpret_cast<TVxMeshVertex>(vertex);
}
TVxMeshFace iToF(EiMeshElement* face) {
    return reinterpret_cast<TVxMeshFace>(face);
}
TVxMeshEdge iToE(EiMeshEdge* edge) {
    return reinterpret_cast<TVxMeshEdge>(edge);
}
TVxMeshContour iToR(EiMeshRing* ring) {
    return reinterpret_cast<TVxMeshContour>(ring);
}
TVxMeshComponent iToC(EiMeshComponent* component) {
    return reinterpret_cast<TVxMeshComponent>(component);
}

// ---------------------------------------------------------------------------
// Methods

TVxStatus iMesh_InitData(Object* /*object*/, void* privateData, const void* /*initData*/) {
    auto* mesh = static_cast<EiMeshPrivate*>(privateData);
    *mesh = EiMeshPrivate{};
    // A new mesh starts with its element numbers marked as not valid, so whoever needs indices has
    // to have them numbered first.
    mesh->flags = kEiMeshIndicesStale;
    return kVxSuccess;
}

// Leaves all teardown to EiMesh_DeleteData, the same call that clears away a half-made copy in
// iMesh_Duplicate.
void iMesh_Delete(Object* /*object*/, void* privateData) {
    EiMesh_DeleteData(static_cast<EiMeshPrivate*>(privateData));
}

const void* iMesh_Peek(Object* object) {
    return EiMesh_GetPrivate(object);
}

// Drops both the current and the parked decomposition, through the function that attribute changes
// use as well.
TVxStatus iMesh_Discard(Object* object) {
    return EiMesh_DisposeDecomposition(EiMesh_GetPrivate(object));
}

// Hands the set out through EiShared_ShareOrNull and not as the bare member, as the vertex, face
// and edge getters below do too.
TVxStatus iMesh_GetAttributeSet(Object* object, Object** set) {
    *set = EiShared_ShareOrNull(EiMesh_GetPrivate(object)->attributeSet);
    return kVxSuccess;
}

TVxStatus iMesh_SetAttributeSet(Object* object, Object* set) {
    EiMeshPrivate* mesh = EiMesh_GetPrivate(object);
    // A failed replace returns before the decompositions are touched. After a successful one they
    // are thrown away, so that nothing built with the previous set is drawn or picked again.
    if (!EiAttributeSet_Replace(&mesh->attributeSet, set)) {
        return kVxFailure;
    }
    return EiMesh_DisposeDecomposition(mesh);
}

// The element of a source mesh's index in a table of the new mesh.
template <typename T> T* iAt(std::vector<T*>& table, TVxInt32 index) {
    return index >= 0 && size_t(index) < table.size() ? table[size_t(index)] : nullptr;
}

// A copy of a set to keep, or null for none; false when it cannot be made.
bool iDuplicateSet(Object* set, Object** copy) {
    return EiAttributeSet_DuplicateOrNull(set, copy) != 0;
}

// Gives the edges of a new contour duplicates of the source contour's edge
// sets, edge by edge, matching the edges by their two vertices.
bool iCopyEdgeSets(const EiMeshRing* source, const EiMeshRing* made, std::vector<EiMeshElement*>& vertices) {
    // Source edges that carry a set and still wait for their counterpart. An entry is nulled once
    // it is used.
    std::vector<EiMeshEdge*> pending;
    EiMesh_ForRing(source, [&](EiMeshRef e) {
        if (e.edge->attributeSet != nullptr) {
            pending.push_back(e.edge);
        }
        return true;
    });
    bool ok = true;
    EiMesh_ForRing(made, [&](EiMeshRef e) {
        // An edge shared with a face copied earlier already has its set. Copying again would
        // overwrite the pointer and lose the first duplicate.
        if (e.edge->attributeSet != nullptr) {
            return true;
        }
        // Slots 0 and 2 of an edge's rings belong to its two end vertices; slots 1 and 3 belong to
        // the faces on its two sides.
        EiMeshElement* a = e.edge->rings[0]->owner;
        EiMeshElement* b = e.edge->rings[2]->owner;
        for (EiMeshEdge*& from : pending) {
            if (from == nullptr) {
                continue;
            }
            // Translates the ends of the source edge into vertices of the copy, so that the
            // comparison below is between pointers into the same mesh.
            EiMeshElement* fa = iAt(vertices, from->rings[0]->owner->index);
            EiMeshElement* fb = iAt(vertices, from->rings[2]->owner->index);
            // Either direction counts. A source edge from vertex 2 to vertex 5 matches a new edge
            // whose ends are vertices[5] and vertices[2], through the second half of the test.
            if ((fa == a && fb == b) || (fa == b && fb == a)) {
                ok = iDuplicateSet(from->attributeSet, &e.edge->attributeSet);
                // Uses each source edge once. Where two edges of the contour join the same pair of
                // vertices, the second new edge then takes the second source edge and not the
                // first one again.
                from = nullptr;
                break;
            }
        }
        return ok;
    });
    return ok;
}

// Rebuilds the mesh in dependency order: vertices first, then faces over those vertices, then
// corners, which need both. False leaves a partly built copy for the caller to delete. The set of
// the mesh itself is not handled here but in iMesh_Duplicate.
bool iDuplicateInto(EiMeshPrivate* source, EiMeshPrivate* copy) {
    // The two tables are addressed by the source's element indices, which may be stale until this
    // call. It is also why the source cannot be const here.
    EiMesh_RenumberAll(source);
    // Entries start as null, so an element that was not copied shows up as a failed lookup and not
    // as a stray pointer.
    std::vector<EiMeshElement*> vertices(source->numVertices, nullptr);
    std::vector<EiMeshElement*> faces(source->numFaces, nullptr);
    TVxMeshIterator it;
    for (EiMeshElement* v = EiMesh_FirstMeshVertex(source, &it); v != nullptr;
         v = EiMesh_NextMeshVertex(&it)) {
        // The set is left null at first, and the duplicate is written straight into the data that
        // creates the new vertex.
        TVxMeshVertexData data{v->coordinates, nullptr};
        if (!iDuplicateSet(v->attributeSet, &data.attributeSet)) {
            return false;
        }
        EiMeshElement* made = EiMesh_VertexNew(copy, &data);
        // Releases the local reference before looking at the result, so that it is dropped whether
        // or not the vertex was made.
        EiAttributeSet_Release(&data.attributeSet);
        if (made == nullptr || size_t(v->index) >= vertices.size()) {
            return false;
        }
        vertices[size_t(v->index)] = made;
    }
    // Kept outside the loops so that its storage is reused from contour to contour; it is cleared
    // before each one.
    std::vector<EiMeshElement*> list;
    for (EiMeshElement* f = EiMesh_FirstMeshFace(source, &it); f != nullptr; f = EiMesh_NextMeshFace(&it)) {
        // The new face that gathers the contours of f. It is null until the first contour has been
        // made, and that also marks which contour carries the face's set.
        EiMeshElement* first = nullptr;
        // Each contour is first built as a face of its own. For a face with two holes, three faces
        // are made, and the second and third are then merged into the first as contours.
        for (const EiMeshRing* contour = f->rings; contour != nullptr; contour = contour->next) {
            list.clear();
            EiMesh_ForRing(contour, [&](EiMeshRef e) {
                // Collects the contour's corners in ring order, translated to the copy's vertices,
                // so the new face runs round in the same order as the source.
                list.push_back(iAt(vertices, EiMesh_RotOwner(e)->index));
                return true;
            });
            Object* set = nullptr;
            // The face's set is duplicated once, for its first contour. The later ones are created
            // with a null set, since they stop being faces a few lines on.
            if (first == nullptr && !iDuplicateSet(f->attributeSet, &set)) {
                return false;
            }
            EiMeshElement* made = EiMesh_FaceNew(copy, TVxUns32(list.size()), list.data(), set);
            // Released ahead of the checks, as for the vertices; for later contours there is
            // nothing to release.
            EiAttributeSet_Release(&set);
            // The edge sets are copied while made is still a separate face, so that made->rings is
            // exactly the contour just built. A failed creation stops the test before made is
            // read.
            if (made == nullptr || !iCopyEdgeSets(contour, made->rings, vertices)) {
                return false;
            }
            if (first == nullptr) {
                first = made;
                if (size_t(f->index) < faces.size()) {
                    // Maps the source face to the face that remains in the copy, for the corner
                    // pass. Faces made for later contours are not recorded, because the merge
                    // takes them away.
                    faces[size_t(f->index)] = made;
                }
            } else if (EiMesh_FaceToContour(copy, first, made) == nullptr) {
                return false;
            }
        }
    }
    // Walks the corners from the oldest to the newest, so that they are set on the copy in the
    // order of the source's list.
    for (EiMeshCorner* corner = source->oldestCorner; corner != nullptr; corner = corner->newer) {
        // One duplicate per corner, not one per face. A corner can cover several faces round its
        // vertex, and they all receive this same set object, so the sharing carries over to the
        // copy.
        Object* set = nullptr;
        if (!iDuplicateSet(corner->attributeSet, &set)) {
            return false;
        }
        bool ok = true;
        TVxMeshIterator around;
        // A corner is reached here through its vertex, so its faces are found by trying every face
        // round that vertex.
        for (EiMeshElement* f = EiMesh_FirstVertexFace(corner->vertex, &around); ok && f != nullptr;
             f = EiMesh_NextVertexFace(&around)) {
            // Picks out the faces that belong to this corner. If a vertex has five faces and the
            // corner covers two, the set is given twice and the other three faces are passed over.
            if (EiMesh_FindCorner(corner->vertex, f) == corner) {
                EiMeshElement* v = iAt(vertices, corner->vertex->index);
                EiMeshElement* nf = iAt(faces, f->index);
                // A vertex or face missing from the tables counts as failure. ok also sits in the
                // loop condition, so the walk stops there.
                ok = v != nullptr && nf != nullptr && EiMesh_SetCornerAttributeSet(copy, v, nf, set);
            }
        }
        // Drops the local reference on both paths before the result is tested.
        EiAttributeSet_Release(&set);
        if (!ok) {
            return false;
        }
    }
    return true;
}

TVxStatus iMesh_Duplicate(Object* /*from*/, const void* fromPrivate, Object* /*to*/, void* toPrivate) {
    // The const is cast away because copying renumbers the source's elements. Their geometry and
    // sets are only read.
    auto* source = static_cast<EiMeshPrivate*>(const_cast<void*>(fromPrivate));
    auto* copy = static_cast<EiMeshPrivate*>(toPrivate);
    iMesh_InitData(nullptr, copy, nullptr);
    // Must come before the first element is added. The copy is then built with updates held back
    // until the matching resume below.
    EiMesh_DelayUpdates(copy);
    bool ok = iDuplicateInto(source, copy);
    // The resume stands on the left of && on purpose: it has to run even when the copy failed.
    // Written the other way round, a failure would skip it and leave the updates delayed.
    ok = EiMesh_ResumeUpdates(copy) && ok;
    // The set of the whole mesh comes last, and only if everything before it worked.
    ok = ok && iDuplicateSet(source->attributeSet, &copy->attributeSet);
    if (!ok) {
        // Frees the vertices, faces and sets made so far, so a failed duplication leaves no
        // half-built mesh in the private data.
        EiMesh_DeleteData(copy);
        return kVxFailure;
    }
    return kVxSuccess;
}

TVxStatus iMesh_Unregister(TVxObjectClass /*objectClass*/, void* /*classPrivate*/) {
    // From here on EiMesh_New returns null, until the class is registered again.
    gMeshClass = nullptr;
    return kVxSuccess;
}

// The form entered in the method table: it returns nothing, so the status of iMesh_Unregister is
// dropped.
void iMesh_UnregisterClass(TVxObjectClass objectClass, void* classPrivate) {
    iMesh_Unregister(objectClass, classPrivate);
}

// The library asks with a method type and gets a function pointer back, to be called with the
// signature that type implies. A function listed under the wrong type would still compile, since
// EiMethod_From erases the signature.
TVxFunctionPointer iMesh_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iMesh_InitData);
    case kVxXMethodTypeObjectDelete:
        return EiMethod_From(&iMesh_Delete);
    case kVxXMethodTypeObjectDuplicate:
        return EiMethod_From(&iMesh_Duplicate);
    case kVxXMethodTypeObjectPeek:
        return EiMethod_From(&iMesh_Peek);
    case kVxXMethodTypeObjectIsDrawable:
        // This entry is a value packed as a method pointer and not a function to call: the answer
        // itself is that meshes are drawable.
        return EiMethod_FromValue(kVxTrue);
    case kEiMethodTypeGeometryDecompose:
        return EiMethod_From(&EiMesh_DecomposeAndSubmit);
    case kEiMethodTypeGeometryDiscardDecomposition:
        return EiMethod_From(&iMesh_Discard);
    case kEiMethodTypeGeometryGetAttributeSet:
        return EiMethod_From(&iMesh_GetAttributeSet);
    case kEiMethodTypeGeometrySetAttributeSet:
        return EiMethod_From(&iMesh_SetAttributeSet);
    case kVxXMethodTypeObjectClassUnregister:
        return EiMethod_From(&iMesh_UnregisterClass);
    case kVxPickTypeWindowPoint:
        return EiMethod_From(&EiMesh_PickWindowPoint);
    case kVxPickTypeWindowRect:
        return EiMethod_From(&EiMesh_PickWindowRect);
    default:
        // Types not listed above go on to the metafile side, whose null also serves as the answer
        // for types that nobody handles.
        return EiMeshFormat_GetMethod(method);
    }
}

// The guard of every export that names a mesh: the library must be
// initialised and the object a Mesh.
template <typename R, typename F> R iWithMesh(R failure, TVxGeometryObject mesh, F body) {
    // The private data is fetched inside the lambda, so it is looked up after the object has
    // passed the check. Only the mesh is checked: vertex, face, edge, contour and component
    // handles are used as given and must be live elements of that mesh.
    return EiAPI_WithObject<R>(failure, mesh, kVxGeometryTypeMesh,
                               [&] { return body(EiMesh_GetPrivate(mesh)); });
}

// The same where the result goes through an out pointer that must be there.
template <typename T, typename F> TVxStatus iQuery(TVxGeometryObject mesh, T* out, F body) {
    return iWithMesh<TVxStatus>(kVxFailure, mesh, [&](EiMeshPrivate* m) -> TVxStatus {
        // Tested after the mesh and before the body, so the bodies can write to out freely. The
        // body returns a status of its own because some queries can still fail.
        if (!EiGeometry_CheckPointer(out)) {
            return kVxFailure;
        }
        return body(m, out);
    });
}

// For calls that name no mesh: creating one, and the walks that start from an element or an
// iterator. The guard is a local object, so it stays in force until the body has returned.
template <typename R, typename F> R iGuarded(R failure, F body) {
    EiAPIGuard guard;
    if (!guard) {
        return failure;
    }
    return body();
}

} // namespace

// ---------------------------------------------------------------------------
// Library side

TVxStatus EiMesh_RegisterClass() {
    // Gives the library the size of EiMeshPrivate, the block that iMesh_InitData later fills for
    // each new mesh.
    gMeshClass = EiObjectHierarchy_RegisterClassByType(kVxShapeTypeGeometry, kVxGeometryTypeMesh, "Mesh",
                                                       iMesh_MetaHandler, nullptr, 0, sizeof(EiMeshPrivate));
    // The metafile classes are registered only if the mesh class itself was. If they fail, the
    // result is failure although gMeshClass is already set.
    return gMeshClass != nullptr && EiMesh_RegisterMetafileClasses() ? kVxSuccess : kVxFailure;
}

ObjectClass* EiMesh_GetClass() {
    return gMeshClass;
}

// The class pointer selects which private block of the object is wanted, so this depends on the
// class being registered.
EiMeshPrivate* EiMesh_GetPrivate(Object* mesh) {
    return static_cast<EiMeshPrivate*>(EiObject_GetPrivate(mesh, gMeshClass));
}

// Null when the class is not registered, so callers have one failure value to test.
Object* EiMesh_New() {
    return gMeshClass != nullptr ? EiObjectHierarchy_NewObject(gMeshClass, nullptr) : nullptr;
}

// Both cached forms go: the current decomposition and the parked one kept for picking. It cannot
// fail, so callers may return its result as their own.
TVxStatus EiMesh_DisposeDecomposition(EiMeshPrivate* mesh) {
    if (mesh->decomposition != nullptr) {
        EiObject_DisposeAndClear(&mesh->decomposition);
        // The stale mark describes the decomposition that has just gone, so it is cleared along
        // with it. Left set, it would count against the next one built.
        mesh->flags &= ~kEiMeshDecompositionStale;
    }
    // Outside the condition because a parked form can exist while there is no current
    // decomposition.
    EiObject_DisposeAndClear(&mesh->parkedDecomposition);
    return kVxSuccess;
}

// ---------------------------------------------------------------------------
// Exports

VX_API TVxGeometryObject VxMesh_New(void) {
    return iGuarded<Object*>(nullptr, [] { return EiMesh_New(); });
}

VX_API TVxMeshVertex VxMesh_VertexNew(TVxGeometryObject mesh, const TVxMeshVertexData* vertex) {
    return iWithMesh<TVxMeshVertex>(nullptr, mesh,
                                    [&](EiMeshPrivate* m) { return iToV(EiMesh_VertexNew(m, vertex)); });
}

VX_API TVxMeshFace VxMesh_FaceNew(TVxGeometryObject mesh, TVxUns32 numVertices, const TVxMeshVertex* vertices,
                                  TVxAttributeSet attributeSet) {
    return iWithMesh<TVxMeshFace>(nullptr, mesh, [&](EiMeshPrivate* m) {
        // The caller's array of handles is read in place as an array of element pointers. This
        // works because a handle is the element's address, so nothing has to be copied or
        // converted.
        return iToF(
            EiMesh_FaceNew(m, numVertices, reinterpret_cast<EiMeshElement* const*>(vertices), attributeSet));
    });
}

VX_API TVxStatus VxMesh_VertexDelete(TVxGeometryObject mesh, TVxMeshVertex vertex) {
    return iWithMesh<TVxStatus>(kVxFailure, mesh,
                                [&](EiMeshPrivate* m) { return EiMesh_VertexDelete(m, iV(vertex)); });
}

VX_API TVxStatus VxMesh_FaceDelete(TVxGeometryObject mesh, TVxMeshFace face) {
    return iWithMesh<TVxStatus>(kVxFailure, mesh,
                                [&](EiMeshPrivate* m) { return EiMesh_FaceDelete(m, iF(face)); });
}

// Opens a stretch of edits whose updates are held back; VxMesh_ResumeUpdates closes it.
// iMesh_Duplicate uses the same pair round its bulk construction.
VX_API TVxStatus VxMesh_DelayUpdates(TVxGeometryObject mesh) {
    return iWithMesh<TVxStatus>(kVxFailure, mesh, [&](EiMeshPrivate* m) { return EiMesh_DelayUpdates(m); });
}

VX_API TVxStatus VxMesh_ResumeUpdates(TVxGeometryObject mesh) {
    return iWithMesh<TVxStatus>(kVxFailure, mesh, [&](EiMeshPrivate* m) { return EiMesh_ResumeUpdates(m); });
}

// The returned contour takes the place of the face passed in, so the caller should go on with the
// contour and not with the old face handle.
VX_API TVxMeshContour VxMesh_FaceToContour(TVxGeometryObject mesh, TVxMeshFace containerFace,
                                           TVxMeshFace face) {
    return iWithMesh<TVxMeshContour>(nullptr, mesh, [&](EiMeshPrivate* m) {
        return iToR(EiMesh_FaceToContour(m, iF(containerFace), iF(face)));
    });
}

VX_API TVxMeshFace VxMesh_ContourToFace(TVxGeometryObject mesh, TVxMeshContour contour) {
    return iWithMesh<TVxMeshFace>(
        nullptr, mesh, [&](EiMeshPrivate* m) { return iToF(EiMesh_ContourToFace(m, iR(contour))); });
}

// Components and edges are counted by a function on each call, whereas vertices, faces and corners
// have running totals in the mesh that are read directly.
VX_API TVxStatus VxMesh_GetNumComponents(TVxGeometryObject mesh, TVxUns32* numComponents) {
    return iQuery(mesh, numComponents, [](EiMeshPrivate* m, TVxUns32* out) {
        *out = EiMesh_CountComponents(m);
        return kVxSuccess;
    });
}

VX_API TVxStatus VxMesh_GetNumEdges(TVxGeometryObject mesh, TVxUns32* numEdges) {
    return iQuery(mesh, numEdges, [](EiMeshPrivate* m, TVxUns32* out) {
        *out = EiMesh_CountEdges(m);
        return kVxSuccess;
    });
}

VX_API TVxStatus VxMesh_GetNumVertices(TVxGeometryObject mesh, TVxUns32* numVertices) {
    return iQuery(mesh, numVertices, [](EiMeshPrivate* m, TVxUns32* out) {
        *out = m->numVertices;
        return kVxSuccess;
    });
}

VX_API TVxStatus VxMesh_GetNumFaces(TVxGeometryObject mesh, TVxUns32* numFaces) {
    return iQuery(mesh, numFaces, [](EiMeshPrivate* m, TVxUns32* out) {
        *out = m->numFaces;
        return kVxSuccess;
    });
}

VX_API TVxStatus VxMesh_GetNumCorners(TVxGeometryObject mesh, TVxUns32* numCorners) {
    return iQuery(mesh, numCorners, [](EiMeshPrivate* m, TVxUns32* out) {
        *out = m->numCorners;
        return kVxSuccess;
    });
}

// Asks about the mesh as a whole; the component version further down reads one component's flag.
VX_API TVxStatus VxMesh_GetOrientable(TVxGeometryObject mesh, TVxBoolean* orientable) {
    return iQuery(mesh, orientable, [](EiMeshPrivate* m, TVxBoolean* out) {
        *out = EiMesh_GetOrientable(m);
        return kVxSuccess;
    });
}

VX_API TVxStatus VxMesh_GetComponentNumVertices(TVxGeometryObject mesh, TVxMeshComponent component,
                                                TVxUns32* numVertices) {
    // The mesh serves only for the guard here. The answer comes from the component handle, as in
    // the other component queries.
    return iQuery(mesh, numVertices, [&](EiMeshPrivate*, TVxUns32* out) {
        *out = iC(component)->count;
        return kVxSuccess;
    });
}

VX_API TVxStatus VxMesh_GetComponentNumEdges(TVxGeometryObject mesh, TVxMeshComponent component,
                                             TVxUns32* numEdges) {
    return iQuery(mesh, numEdges, [&](EiMeshPrivate*, TVxUns32* out) {
        *out = EiMesh_CountComponentEdges(iC(component));
        return kVxSuccess;
    });
}

VX_API TVxStatus VxMesh_GetComponentBoundingBox(TVxGeometryObject mesh, TVxMeshComponent component,
                                                BoundingBox* boundingBox) {
    return iQuery(mesh, boundingBox, [&](EiMeshPrivate*, BoundingBox* out) {
        *out = iC(component)->box;
        return kVxSuccess;
    });
}

VX_API TVxStatus VxMesh_GetComponentOrientable(TVxGeometryObject mesh, TVxMeshComponent component,
                                               TVxBoolean* orientable) {
    return iQuery(mesh, orientable, [&](EiMeshPrivate*, TVxBoolean* out) {
        *out = (iC(component)->flags & kEiMeshComponentOrientable) != 0 ? kVxTrue : kVxFalse;
        return kVxSuccess;
    });
}

VX_API TVxStatus VxMesh_GetVertexCoordinates(TVxGeometryObject mesh, TVxMeshVertex vertex,
                                             Point3D* coordinates) {
    return iQuery(mesh, coordinates, [&](EiMeshPrivate*, Point3D* out) {
        *out = iV(vertex)->coordinates;
        return kVxSuccess;
    });
}

VX_API TVxStatus VxMesh_GetVertexIndex(TVxGeometryObject mesh, TVxMeshVertex vertex, TVxUns32* index) {
    return iQuery(mesh, index, [&](EiMeshPrivate* m, TVxUns32* out) {
        *out = EiMesh_GetVertexIndex(m, iV(vertex));
        return kVxSuccess;
    });
}

VX_API TVxStatus VxMesh_GetVertexOnBoundary(TVxGeometryObject mesh, TVxMeshVertex vertex,
                                            TVxBoolean* onBoundary) {
    return iQuery(mesh, onBoundary, [&](EiMeshPrivate*, TVxBoolean* out) {
        *out = EiMesh_GetVertexOnBoundary(iV(vertex));
        return kVxSuccess;
    });
}

VX_API TVxStatus VxMesh_GetVertexComponent(TVxGeometryObject mesh, TVxMeshVertex vertex,
                                           TVxMeshComponent* component) {
    return iQuery(mesh, component, [&](EiMeshPrivate*, TVxMeshComponent* out) {
        *out = iToC(iV(vertex)->component);
        return kVxSuccess;
    });
}

VX_API TVxStatus VxMesh_GetVertexAttributeSet(TVxGeometryObject mesh, TVxMeshVertex vertex,
                                              TVxAttributeSet* attributeSet) {
    return iQuery(mesh, attributeSet, [&](EiMeshPrivate*, TVxAttributeSet* out) {
        *out = EiShared_ShareOrNull(iV(vertex)->attributeSet);
        return kVxSuccess;
    });
}

VX_API TVxStatus VxMesh_SetVertexCoordinates(TVxGeometryObject mesh, TVxMeshVertex vertex,
                                             const Point3D* coordinates) {
    return iWithMesh<TVxStatus>(kVxFailure, mesh, [&](EiMeshPrivate* m) -> TVxStatus {
        // The pointer is an input here, so iQuery does not fit and the null check is made in the
        // body.
        return EiGeometry_CheckPointer(coordinates) ? EiMesh_SetVertexCoordinates(m, iV(vertex), coordinates)
                                                    : kVxFailure;
    });
}

VX_API TVxStatus VxMesh_SetVertexAttributeSet(TVxGeometryObject mesh, TVxMeshVertex vertex,
                                              TVxAttributeSet attributeSet) {
    return iWithMesh<TVxStatus>(kVxFailure, mesh, [&](EiMeshPrivate* m) {
        // Vertices and faces share one setter because both are EiMeshElement. Edges and corners
        // have setters of their own.
        return EiMesh_SetElementAttributeSet(m, iV(vertex), attributeSet);
    });
}

VX_API TVxStatus VxMesh_GetFaceNumVertices(TVxGeometryObject mesh, TVxMeshFace face, TVxUns32* numVertices) {
    return iQuery(mesh, numVertices, [&](EiMeshPrivate*, TVxUns32* out) {
        *out = EiMesh_GetFaceNumVertices(iF(face));
        return kVxSuccess;
    });
}

VX_API TVxStatus VxMesh_GetFacePlaneEquation(TVxGeometryObject mesh, TVxMeshFace face,
                                             TVxPlaneEquation* planeEquation) {
    return iQuery(mesh, planeEquation, [&](EiMeshPrivate*, TVxPlaneEquation* out) {
        // Returns the callee's status instead of a fixed success, because a plane may not be
        // obtainable for every face.
        return EiMesh_GetFacePlaneEquation(iF(face), out);
    });
}

VX_API TVxStatus VxMesh_GetFaceNumContours(TVxGeometryObject mesh, TVxMeshFace face, TVxUns32* numContours) {
    return iQuery(mesh, numContours, [&](EiMeshPrivate*, TVxUns32* out) {
        *out = EiMesh_GetFaceNumContours(iF(face));
        return kVxSuccess;
    });
}

VX_API TVxStatus VxMesh_GetFaceIndex(TVxGeometryObject mesh, TVxMeshFace face, TVxUns32* index) {
    return iQuery(mesh, index, [&](EiMeshPrivate* m, TVxUns32* out) {
        *out = EiMesh_GetFaceIndex(m, iF(face));
        return kVxSuccess;
    });
}

VX_API TVxStatus VxMesh_GetFaceComponent(TVxGeometryObject mesh, TVxMeshFace face,
                                         TVxMeshComponent* component) {
    return iQuery(mesh, component, [&](EiMeshPrivate*, TVxMeshComponent* out) {
        *out = iToC(EiMesh_GetFaceComponent(iF(face)));
        return kVxSuccess;
    });
}

VX_API TVxStatus VxMesh_GetFaceAttributeSet(TVxGeometryObject mesh, TVxMeshFace face,
                                            TVxAttributeSet* attributeSet) {
    return iQuery(mesh, attributeSet, [&](EiMeshPrivate*, TVxAttributeSet* out) {
        *out = EiShared_ShareOrNull(iF(face)->attributeSet);
        return kVxSuccess;
    });
}

VX_API TVxStatus VxMesh_SetFaceAttributeSet(TVxGeometryObject mesh, TVxMeshFace face,
                                            TVxAttributeSet attributeSet) {
    return iWithMesh<TVxStatus>(kVxFailure, mesh, [&](EiMeshPrivate* m) {
        return EiMesh_SetElementAttributeSet(m, iF(face), attributeSet);
    });
}

VX_API TVxStatus VxMesh_GetEdgeVertices(TVxGeometryObject mesh, TVxMeshEdge edge, TVxMeshVertex* vertex1,
                                        TVxMeshVertex* vertex2) {
    return iQuery(mesh, vertex1, [&](EiMeshPrivate*, TVxMeshVertex* out) -> TVxStatus {
        // iQuery has checked vertex1 only. The second pointer is tested before either one is
        // written, so a failure leaves both outputs as they were.
        if (!EiGeometry_CheckPointer(vertex2)) {
            return kVxFailure;
        }
        *out = iToV(iE(edge)->rings[0]->owner);
        *vertex2 = iToV(iE(edge)->rings[2]->owner);
        return kVxSuccess;
    });
}

VX_API TVxStatus VxMesh_GetEdgeFaces(TVxGeometryObject mesh, TVxMeshEdge edge, TVxMeshFace* face1,
                                     TVxMeshFace* face2) {
    return iQuery(mesh, face1, [&](EiMeshPrivate*, TVxMeshFace* out) -> TVxStatus {
        if (!EiGeometry_CheckPointer(face2)) {
            return kVxFailure;
        }
        // The owners of slots 1 and 3 are the two sides of the edge. A side without a real face
        // still has an owner, which is why it is filtered below: a boundary edge with one face
        // gives that face and a null.
        EiMeshElement* a = iE(edge)->rings[1]->owner;
        EiMeshElement* b = iE(edge)->rings[3]->owner;
        *out = iToF(EiMesh_IsReal(a) ? a : nullptr);
        *face2 = iToF(EiMesh_IsReal(b) ? b : nullptr);
        return kVxSuccess;
    });
}

VX_API TVxStatus VxMesh_GetEdgeOnBoundary(TVxGeometryObject mesh, TVxMeshEdge edge, TVxBoolean* onBoundary) {
    // Uses the same test as VxMesh_GetEdgeFaces: an edge is on the boundary exactly when that call
    // would return a null for at least one side.
    return iQuery(mesh, onBoundary, [&](EiMeshPrivate*, TVxBoolean* out) {
        *out = !EiMesh_IsReal(iE(edge)->rings[1]->owner) || !EiMesh_IsReal(iE(edge)->rings[3]->owner)
                   ? kVxTrue
                   : kVxFalse;
        return kVxSuccess;
    });
}

VX_API TVxStatus VxMesh_GetEdgeComponent(TVxGeometryObject mesh, TVxMeshEdge edge,
                                         TVxMeshComponent* component) {
    return iQuery(mesh, component, [&](EiMeshPrivate*, TVxMeshComponent* out) {
        *out = iToC(iE(edge)->rings[0]->owner->component);
        return kVxSuccess;
    });
}

VX_API TVxStatus VxMesh_GetEdgeAttributeSet(TVxGeometryObject mesh, TVxMeshEdge edge,
                                            TVxAttributeSet* attributeSet) {
    return iQuery(mesh, attributeSet, [&](EiMeshPrivate*, TVxAttributeSet* out) {
        *out = EiShared_ShareOrNull(iE(edge)->attributeSet);
        return kVxSuccess;
    });
}

VX_API TVxStatus VxMesh_SetEdgeAttributeSet(TVxGeometryObject mesh, TVxMeshEdge edge,
                                            TVxAttributeSet attributeSet) {
    return iWithMesh<TVxStatus>(kVxFailure, mesh, [&](EiMeshPrivate* m) {
        return EiMesh_SetEdgeAttributeSet(m, iE(edge), attributeSet);
    });
}

VX_API TVxStatus VxMesh_GetContourFace(TVxGeometryObject mesh, TVxMeshContour contour, TVxMeshFace* face) {
    return iQuery(mesh, face, [&](EiMeshPrivate*, TVxMeshFace* out) {
        *out = iToF(iR(contour)->owner);
        return kVxSuccess;
    });
}

VX_API TVxStatus VxMesh_GetContourNumVertices(TVxGeometryObject mesh, TVxMeshContour contour,
                                              TVxUns32* numVertices) {
    return iQuery(mesh, numVertices, [&](EiMeshPrivate*, TVxUns32* out) {
        *out = EiMesh_OrbitLength(iR(contour));
        return kVxSuccess;
    });
}

VX_API TVxStatus VxMesh_GetCornerAttributeSet(TVxGeometryObject mesh, TVxMeshVertex vertex, TVxMeshFace face,
                                              TVxAttributeSet* attributeSet) {
    return iQuery(mesh, attributeSet, [&](EiMeshPrivate*, TVxAttributeSet* out) {
        // The callee fills the output and decides the status, so a vertex and face that it rejects
        // are reported as failure.
        return EiMesh_GetCornerAttributeSet(iV(vertex), iF(face), out);
    });
}

VX_API TVxStatus VxMesh_SetCornerAttributeSet(TVxGeometryObject mesh, TVxMeshVertex vertex, TVxMeshFace face,
                                              TVxAttributeSet attributeSet) {
    return iWithMesh<TVxStatus>(kVxFailure, mesh, [&](EiMeshPrivate* m) {
        return EiMesh_SetCornerAttributeSet(m, iV(vertex), iF(face), attributeSet);
    });
}

// Walks: the guard, then the walk.

VX_API TVxMeshComponent VxMesh_FirstMeshComponent(TVxGeometryObject mesh, TVxMeshIterator* iterator) {
    return iWithMesh<TVxMeshComponent>(
        nullptr, mesh, [&](EiMeshPrivate* m) { return iToC(EiMesh_FirstMeshComponent(m, iterator)); });
}
// Names no mesh, because the iterator carries the whole state of the walk. That leaves only the
// library itself to be checked.
VX_API TVxMeshComponent VxMesh_NextMeshComponent(TVxMeshIterator* iterator) {
    return iGuarded<TVxMeshComponent>(nullptr, [&] { return iToC(EiMesh_NextMeshComponent(iterator)); });
}
// Starts from an element handle and not from a mesh, so the object check does not apply; the
// component has to be valid already.
VX_API TVxMeshVertex VxMesh_FirstComponentVertex(TVxMeshComponent component, TVxMeshIterator* iterator) {
    return iGuarded<TVxMeshVertex>(
        nullptr, [&] { return iToV(EiMesh_FirstComponentVertex(iC(component), iterator)); });
}
VX_API TVxMeshVertex VxMesh_NextComponentVertex(TVxMeshIterator* iterator) {
    return iGuarded<TVxMeshVertex>(nullptr, [&] { return iToV(EiMesh_NextComponentVertex(iterator)); });
}
VX_API TVxMeshEdge VxMesh_FirstComponentEdge(TVxMeshComponent component, TVxMeshIterator* iterator) {
    return iGuarded<TVxMeshEdge>(nullptr,
                                 [&] { return iToE(EiMesh_FirstComponentEdge(iC(component), iterator)); });
}
VX_API TVxMeshEdge VxMesh_NextComponentEdge(TVxMeshIterator* iterator) {
    return iGuarded<TVxMeshEdge>(nullptr, [&] { return iToE(EiMesh_NextComponentEdge(iterator)); });
}
// iDuplicateInto runs the internal form of this walk to copy the vertices, with the loop shape
// that callers use: First, test for null, Next.
VX_API TVxMeshVertex VxMesh_FirstMeshVertex(TVxGeometryObject mesh, TVxMeshIterator* iterator) {
    return iWithMesh<TVxMeshVertex>(
        nullptr, mesh, [&](EiMeshPrivate* m) { return iToV(EiMesh_FirstMeshVertex(m, iterator)); });
}
VX_API TVxMeshVertex VxMesh_NextMeshVertex(TVxMeshIterator* iterator) {
    return iGuarded<TVxMeshVertex>(nullptr, [&] { return iToV(EiMesh_NextMeshVertex(iterator)); });
}
VX_API TVxMeshFace VxMesh_FirstMeshFace(TVxGeometryObject mesh, TVxMeshIterator* iterator) {
    return iWithMesh<TVxMeshFace>(nullptr, mesh,
                                  [&](EiMeshPrivate* m) { return iToF(EiMesh_FirstMeshFace(m, iterator)); });
}
VX_API TVxMeshFace VxMesh_NextMeshFace(TVxMeshIterator* iterator) {
    return iGuarded<TVxMeshFace>(nullptr, [&] { return iToF(EiMesh_NextMeshFace(iterator)); });
}
VX_API TVxMeshEdge VxMesh_FirstMeshEdge(TVxGeometryObject mesh, TVxMeshIterator* iterator) {
    return iWithMesh<TVxMeshEdge>(nullptr, mesh,
                                  [&](EiMeshPrivate* m) { return iToE(EiMesh_FirstMeshEdge(m, iterator)); });
}
VX_API TVxMeshEdge VxMesh_NextMeshEdge(TVxMeshIterator* iterator) {
    return iGuarded<TVxMeshEdge>(nullptr, [&] { return iToE(EiMesh_NextMeshEdge(iterator)); });
}
VX_API TVxMeshEdge VxMesh_FirstVertexEdge(TVxMeshVertex vertex, TVxMeshIterator* iterator) {
    return iGuarded<TVxMeshEdge>(nullptr, [&] { return iToE(EiMesh_FirstVertexEdge(iV(vertex), iterator)); });
}
VX_API TVxMeshEdge VxMesh_NextVertexEdge(TVxMeshIterator* iterator) {
    return iGuarded<TVxMeshEdge>(nullptr, [&] { return iToE(EiMesh_NextVertexEdge(iterator)); });
}
VX_API TVxMeshVertex VxMesh_FirstVertexVertex(TVxMeshVertex vertex, TVxMeshIterator* iterator) {
    return iGuarded<TVxMeshVertex>(nullptr,
                                   [&] { return iToV(EiMesh_FirstVertexVertex(iV(vertex), iterator)); });
}
VX_API TVxMeshVertex VxMesh_NextVertexVertex(TVxMeshIterator* iterator) {
    return iGuarded<TVxMeshVertex>(nullptr, [&] { return iToV(EiMesh_NextVertexVertex(iterator)); });
}
// The internal form of this walk is how duplication finds the faces that belong to a corner.
VX_API TVxMeshFace VxMesh_FirstVertexFace(TVxMeshVertex vertex, TVxMeshIterator* iterator) {
    return iGuarded<TVxMeshFace>(nullptr, [&] { return iToF(EiMesh_FirstVertexFace(iV(vertex), iterator)); });
}
VX_API TVxMeshFace VxMesh_NextVertexFace(TVxMeshIterator* iterator) {
    return iGuarded<TVxMeshFace>(nullptr, [&] { return iToF(EiMesh_NextVertexFace(iterator)); });
}
VX_API TVxMeshEdge VxMesh_FirstFaceEdge(TVxMeshFace face, TVxMeshIterator* iterator) {
    return iGuarded<TVxMeshEdge>(nullptr, [&] { return iToE(EiMesh_FirstFaceEdge(iF(face), iterator)); });
}
VX_API TVxMeshEdge VxMesh_NextFaceEdge(TVxMeshIterator* iterator) {
    return iGuarded<TVxMeshEdge>(nullptr, [&] { return iToE(EiMesh_NextFaceEdge(iterator)); });
}
VX_API TVxMeshVertex VxMesh_FirstFaceVertex(TVxMeshFace face, TVxMeshIterator* iterator) {
    return iGuarded<TVxMeshVertex>(nullptr, [&] { return iToV(EiMesh_FirstFaceVertex(iF(face), iterator)); });
}
VX_API TVxMeshVertex VxMesh_NextFaceVertex(TVxMeshIterator* iterator) {
    return iGuarded<TVxMeshVertex>(nullptr, [&] { return iToV(EiMesh_NextFaceVertex(iterator)); });
}
VX_API TVxMeshFace VxMesh_FirstFaceFace(TVxMeshFace face, TVxMeshIterator* iterator) {
    return iGuarded<TVxMeshFace>(nullptr, [&] { return iToF(EiMesh_FirstFaceFace(iF(face), iterator)); });
}
VX_API TVxMeshFace VxMesh_NextFaceFace(TVxMeshIterator* iterator) {
    return iGuarded<TVxMeshFace>(nullptr, [&] { return iToF(EiMesh_NextFaceFace(iterator)); });
}
// Visits the contours of one face. Each contour returned can then start a contour walk of its own,
// with a second iterator so that this one keeps its place.
VX_API TVxMeshContour VxMesh_FirstFaceContour(TVxMeshFace face, TVxMeshIterator* iterator) {
    return iGuarded<TVxMeshContour>(nullptr,
                                    [&] { return iToR(EiMesh_FirstFaceContour(iF(face), iterator)); });
}
VX_API TVxMeshContour VxMesh_NextFaceContour(TVxMeshIterator* iterator) {
    return iGuarded<TVxMeshContour>(nullptr, [&] { return iToR(EiMesh_NextFaceContour(iterator)); });
}
VX_API TVxMeshEdge VxMesh_FirstContourEdge(TVxMeshContour contour, TVxMeshIterator* iterator) {
    return iGuarded<TVxMeshEdge>(nullptr,
                                 [&] { return iToE(EiMesh_FirstContourEdge(iR(contour), iterator)); });
}
VX_API TVxMeshEdge VxMesh_NextContourEdge(TVxMeshIterator* iterator) {
    return iGuarded<TVxMeshEdge>(nullptr, [&] { return iToE(EiMesh_NextContourEdge(iterator)); });
}
VX_API TVxMeshVertex VxMesh_FirstContourVertex(TVxMeshContour contour, TVxMeshIterator* iterator) {
    return iGuarded<TVxMeshVertex>(nullptr,
                                   [&] { return iToV(EiMesh_FirstContourVertex(iR(contour), iterator)); });
}
VX_API TVxMeshVertex VxMesh_NextContourVertex(TVxMeshIterator* iterator) {
    return iGuarded<TVxMeshVertex>(nullptr, [&] { return iToV(EiMesh_NextContourVertex(iterator)); });
}
// Like the other contour walks, this takes the contour's ring as its starting point, and the
// iterator alone is needed from then on.
VX_API TVxMeshFace VxMesh_FirstContourFace(TVxMeshContour contour, TVxMeshIterator* iterator) {
    return iGuarded<TVxMeshFace>(nullptr,
                                 [&] { return iToF(EiMesh_FirstContourFace(iR(contour), iterator)); });
}
VX_API TVxMeshFace VxMesh_NextContourFace(TVxMeshIterator* iterator) {
    return iGuarded<TVxMeshFace>(nullptr, [&] { return iToF(EiMesh_NextContourFace(iterator)); });
}
