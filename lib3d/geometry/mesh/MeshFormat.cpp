// The Mesh in a metafile ('mesh'): the vertex positions, then the faces as
// vertex-index records (a negative count is a hole of the face before it).
// Its container then holds the vertex and face attribute-set lists, the
// corners ('crnr', MeshCorners) and the edges with sets ('edge', MeshEdges),
// each followed by its sets, and last the mesh's own set.
//
// While a mesh is read, its read context holds the vertices and faces made
// by file position; the children read after the data find them there, and
// the end of the container resumes the delayed updates.
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiSet.h"
#include "lib3d/geometry/mesh/EiMeshDecompose.h"
#include "lib3d/geometry/mesh/EiMeshFormat.h"
#include "lib3d/metafile/AttributeSetLists.h"
#include "lib3d/metafile/ClassIO.h"
#include "lib3d/metafile/File.h"
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/Writer.h"

#include <climits>
#include <cstdio>
#include <utility>

namespace {

// Both class pointers stay null until EiMesh_RegisterMetafileClasses has run. iMesh_Traverse hands
// them to the view, so registration has to come before a mesh with corners or edge sets is
// written.
ObjectClass* gCornersClass = nullptr;
ObjectClass* gEdgesClass = nullptr;

// One corner record as read: a vertex and the faces around it that share one set, all as file
// positions. The entry owns its faces array. iCorners_ReadData checks every position against the
// context's counts, and EiMesh_TakeChild relies on that when it indexes without a check.
struct iCornerEntry {
    TVxUns32 vertex;
    TVxUns32 numFaces;
    TVxUns32* faces;
};

// Made by iMesh_Read and hung on mesh->readContext; a non-null pointer there is what marks the
// mesh as being read. It is allocated cleared, so a half-filled context can be freed at any point.
// It owns its arrays but not the vertices, faces and edges they point to, which belong to the
// mesh.
struct iReadContext {
    TVxUns32 numVertices;
    TVxUns32 numFaces;
    EiMeshElement** vertices; // by file position
    EiMeshElement** faces;
    // Entries whose sets are still to come as the container's next children.
    iCornerEntry* corners;
    TVxUns32 numCorners;
    // Entries below nextCorner have had their child; those from nextCorner up to numCorners still
    // wait for one. nextEdge and numEdges work the same way.
    TVxUns32 nextCorner;
    EiMeshEdge** edges; // null entries: no such edge
    TVxUns32 numEdges;
    TVxUns32 nextEdge;
};

// Entries not reached by the reader have null faces because the array was cleared, so this can run
// after a partial read; it relies on EiMem_Free accepting null. Resetting the pointer and both
// counts leaves no corner pending and makes a second call harmless.
void iFreeCorners(iReadContext* context) {
    for (TVxUns32 i = 0; i < context->numCorners; ++i) {
        EiMem_Free(context->corners[i].faces);
    }
    EiMem_Free(context->corners);
    context->corners = nullptr;
    context->numCorners = context->nextCorner = 0;
}

void iFreeContext(iReadContext* context) {
    if (context == nullptr) {
        return;
    }
    iFreeCorners(context);
    EiMem_Free(context->edges);
    EiMem_Free(context->vertices);
    EiMem_Free(context->faces);
    EiMem_Free(context);
}

// The type is tested before the private data is fetched, so null and objects of other types give
// null instead of a wrongly typed pointer.
EiMeshPrivate* iMeshOf(Object* object) {
    return object != nullptr && EiObject_IsType(object, kVxGeometryTypeMesh) ? EiMesh_GetPrivate(object)
                                                                             : nullptr;
}

// Null covers three cases alike: no object, not a mesh, and a mesh that is not being read. The
// functions below use it as their only test of state.
iReadContext* iContextOf(Object* object) {
    EiMeshPrivate* mesh = iMeshOf(object);
    return mesh != nullptr ? static_cast<iReadContext*>(mesh->readContext) : nullptr;
}

// What is left of the object holds count items of at least itemSize bytes
// (in text, at least count numbers).
bool iFits(uint64_t count, uint64_t itemSize, TVxFileObject file) {
    const TVxFileData* data = EiFile_Private(file);
    // The product is taken in 64 bits: a count of 4294967295 with 12-byte items would wrap to
    // 4294967284 in 32 bits. Nothing is consumed here; callers ask before they allocate, so a
    // false count in the file cannot cause a huge allocation.
    const bool fits = data->form == kVxFileForm_Text ? EiRawData_CheckSize(count, file) != 0
                                                     : count * itemSize <= data->bytesLeft;
    if (!fits) {
        EiError_Post(kVxErrorInvalidFileData, "Mesh counts beyond the object's data");
    }
    return fits;
}

// The result is false in every case, so a caller can post the error and fail in one return
// statement.
bool iInvalid(const char* text) {
    EiError_Post(kVxErrorInvalidFileData, text);
    return false;
}

// ---------------------------------------------------------------------------
// Reading the mesh

bool iReadFaces(EiMeshPrivate* mesh, iReadContext* context, TVxFileObject file) {
    TVxUns32 numFaces = 0, contours = 0;
    // Each face or hole record has at least its own 4-byte count, which gives a lower bound for
    // both counts together. One is widened before the addition so that the sum cannot wrap.
    if (!EiUns32_Read(&numFaces, file) || !EiUns32_Read(&contours, file) ||
        !iFits(uint64_t(numFaces) + contours, 4, file)) {
        return false;
    }
    if (numFaces > 0 && (context->faces = static_cast<EiMeshElement**>(
                             EiMem_AllocateClear(sizeof(EiMeshElement*) * size_t(numFaces)))) == nullptr) {
        return false;
    }
    // Set only once the array exists, so that numFaces never promises more entries than faces can
    // hold. With no faces the array stays null and the count zero.
    context->numFaces = numFaces;
    EiMeshArray<EiMeshElement*> list;
    TVxUns32 read = 0;
    // The face that following holes are joined to. It moves on only when a record makes a face, so
    // several negative records in a row all become holes of the same face.
    EiMeshElement* last = nullptr;
    // Runs until both counts are used up. With 2 faces, 1 contour and records of 4, -3 and 3
    // vertices, the first makes face 0, the second becomes a hole in it and brings contours to 0,
    // and the third makes face 1 and ends the loop.
    while (read < numFaces || contours > 0) {
        TVxInt32 n = 0;
        if (!EiInt32_Read(&n, file)) {
            return iInvalid("Mesh face records end before its faces and contours");
        }
        // Negating INT_MIN overflows a 32-bit int, which is undefined, so it is refused before the
        // count is taken.
        if (n == INT_MIN) {
            return iInvalid("Mesh face record of too many vertices");
        }
        const TVxUns32 count = TVxUns32(n < 0 ? -n : n);
        const bool hole = n < 0 && last != nullptr;
        // contours is unsigned and would wrap at the decrement below, keeping the loop going, if a
        // hole were accepted at zero.
        if (hole && contours == 0) {
            return iInvalid("Mesh has more holes than its contour count");
        }
        // The loop can still be running for outstanding holes when all faces are made; one more
        // face would be stored past the end of context->faces.
        if (!hole && read == numFaces) {
            return iInvalid("Mesh has more faces than its face count");
        }
        if (!iFits(count, 4, file) || !list.Resize(count)) {
            return false;
        }
        for (TVxUns32 k = 0; k < count; ++k) {
            TVxUns32 index = 0;
            if (!EiUns32_Read(&index, file)) {
                return false;
            }
            if (index >= context->numVertices) {
                return iInvalid("Mesh face index out of range");
            }
            list[k] = context->vertices[index];
        }
        if (n < 0 && last == nullptr) {
            // Read as the face it was written as.
            EiError_Post(kVxErrorInvalidFileData, "First face in Mesh is a hole");
        }
        // A hole is first built as a face of its own and then turned into a contour of the last
        // one. It gets no entry in context->faces, so the face positions used by the later
        // children count faces only, not holes.
        EiMeshElement* face = EiMesh_FaceNew(mesh, count, list.Data(), nullptr);
        if (face == nullptr) {
            return false;
        }
        if (hole) {
            if (EiMesh_FaceToContour(mesh, last, face) == nullptr) {
                return false;
            }
            --contours;
        } else {
            context->faces[read++] = face;
            last = face;
        }
    }
    // Records beyond the counts (more holes than the contour count, say)
    // mean the counts are wrong.
    const TVxFileData* data = EiFile_Private(file);
    // Fewer than 4 bytes left over cannot hold another record count, so they are let through.
    if (data->form != kVxFileForm_Text && data->bytesLeft >= 4) {
        return iInvalid("Mesh has more face records than its counts");
    }
    return true;
}

// Builds the vertices and faces but returns the mesh unfinished: the context stays attached and
// updates stay delayed, so the children that follow can be matched by position. EiMesh_EndOfRead
// has to be called to complete it.
Object* iMesh_Read(TVxFileObject file) {
    TVxUns32 numVertices = 0;
    if (!EiUns32_Read(&numVertices, file) || !iFits(numVertices, 12, file)) {
        return nullptr;
    }
    auto* context = static_cast<iReadContext*>(EiMem_AllocateClear(sizeof(iReadContext)));
    Object* object = context != nullptr ? EiMesh_New() : nullptr;
    if (object == nullptr) {
        // Nothing owns the context until it is attached to the mesh, so it is freed by hand here.
        // After the attachment, failures only dispose of the object.
        EiMem_Free(context);
        return nullptr;
    }
    EiMeshPrivate* mesh = EiMesh_GetPrivate(object);
    EiMesh_DelayUpdates(mesh);
    mesh->readContext = context;
    bool ok = numVertices == 0 || (context->vertices = static_cast<EiMeshElement**>(EiMem_AllocateClear(
                                       sizeof(EiMeshElement*) * size_t(numVertices)))) != nullptr;
    // If the allocation failed the count stays zero, in step with the null array.
    context->numVertices = ok ? numVertices : 0;
    // Points are read in batches into a local array before they are made.
    Point3D batch[32];
    // 70 vertices are read as batches of 32, 32 and 6. A batch is read whole before any of its
    // vertices is made, and ok stops both loops at the first failure.
    for (TVxUns32 first = 0; ok && first < numVertices; first += 32) {
        const TVxUns32 count = numVertices - first < 32 ? numVertices - first : 32;
        for (TVxUns32 k = 0; ok && k < count; ++k) {
            ok = EiPoint3D_Read(&batch[k], file) != 0;
        }
        for (TVxUns32 k = 0; ok && k < count; ++k) {
            const TVxMeshVertexData data{batch[k], nullptr};
            // Vertices are made in file order, so first + k is the file position that face, corner
            // and edge records refer to.
            ok = (context->vertices[first + k] = EiMesh_VertexNew(mesh, &data)) != nullptr;
        }
    }
    ok = ok && iReadFaces(mesh, context, file);
    if (!ok) {
        EiObject_Dispose(object);
        return nullptr;
    }
    return object;
}

// ---------------------------------------------------------------------------
// Writing the mesh

// The sets of the vertices and faces by index, for the lists to write; kept
// in the mesh until the next write or its end.
bool iGatherSets(EiMeshPrivate* mesh) {
    // Drops the arrays of the previous write. Clearing each pointer matters because an allocation
    // below can fail and leave the later one unset.
    for (Object**& sets : mesh->writeSets) {
        EiMem_Free(sets);
        sets = nullptr;
    }
    const TVxUns32 counts[2] = {mesh->numVertices, mesh->numFaces};
    for (int kind = 0; kind < 2; ++kind) {
        if (counts[kind] > 0 && (mesh->writeSets[kind] = static_cast<Object**>(EiMem_AllocateClear(
                                     sizeof(Object*) * size_t(counts[kind])))) == nullptr) {
            return false;
        }
    }
    TVxMeshIterator it;
    for (EiMeshElement* v = EiMesh_FirstMeshVertex(mesh, &it); v != nullptr; v = EiMesh_NextMeshVertex(&it)) {
        // Slots are addressed by index, so the mesh has to be renumbered before this runs, as
        // iMesh_Traverse does. The set pointers are stored without taking a reference, and an
        // element with no set leaves its slot null.
        mesh->writeSets[0][v->index] = v->attributeSet;
    }
    for (EiMeshElement* f = EiMesh_FirstMeshFace(mesh, &it); f != nullptr; f = EiMesh_NextMeshFace(&it)) {
        mesh->writeSets[1][f->index] = f->attributeSet;
    }
    return true;
}

// Faces without a contour have nothing to write and are left out.
TVxUns32 iWrittenFaces(EiMeshPrivate* mesh, TVxUns32* holes, uint64_t* size) {
    // holes is reset here, but size is only added to, so the caller supplies its starting value. A
    // square face with one triangular hole adds (4 + 16) + (4 + 12) = 36 bytes and counts as one
    // face and one hole.
    TVxUns32 faces = 0;
    *holes = 0;
    TVxMeshIterator it;
    for (EiMeshElement* f = EiMesh_FirstMeshFace(mesh, &it); f != nullptr; f = EiMesh_NextMeshFace(&it)) {
        if (f->rings == nullptr) {
            continue;
        }
        ++faces;
        // The first ring is the face's outer contour and each later one is a hole. Every ring
        // costs a 4-byte count plus 4 bytes for each vertex.
        for (const EiMeshRing* ring = f->rings; ring != nullptr; ring = ring->next) {
            *holes += ring != f->rings ? 1 : 0;
            *size += 4 + 4 * uint64_t(EiMesh_OrbitLength(ring));
        }
    }
    return faces;
}

// The faces around a corner's vertex whose corner is this one.
template <typename F> void iCornerFaces(EiMeshCorner* corner, F visit) {
    TVxMeshIterator it;
    EiMeshElement* previous = nullptr;
    for (EiMeshElement* f = EiMesh_FirstVertexFace(corner->vertex, &it); f != nullptr;
         f = EiMesh_NextVertexFace(&it)) {
        // A face that the iterator returns twice in succession is visited once. Sizing, counting
        // and writing all go through this function, which keeps the announced size equal to the
        // bytes written.
        if (f != previous && EiMesh_FindCorner(corner->vertex, f) == corner) {
            visit(f);
        }
        previous = f;
    }
}

TVxUns32 iCountEdgeSets(EiMeshPrivate* mesh) {
    TVxUns32 count = 0;
    TVxMeshIterator it;
    for (EiMeshEdge* e = EiMesh_FirstMeshEdge(mesh, &it); e != nullptr; e = EiMesh_NextMeshEdge(&it)) {
        count += e->attributeSet != nullptr ? 1 : 0;
    }
    return count;
}

// Submits the data first and then the children in the order the reader expects. Sets carry no
// reference to their corner or edge: they are paired with the records purely by order.
TVxStatus iMesh_Traverse(Object* object, const void* record, Object* view) {
    auto* mesh = static_cast<EiMeshPrivate*>(const_cast<void*>(record));
    // Both the set arrays and the written records use element indices, so they have to be made
    // current before anything is gathered.
    EiMesh_RenumberAll(mesh);
    TVxUns32 holes = 0;
    // The fixed 12 bytes are the vertex, face and contour counts; each vertex adds three 4-byte
    // coordinates. A cube of 8 vertices and 6 quads comes to 12 + 96 + 6 * 20 = 228 bytes.
    uint64_t size = 12 + 12 * uint64_t(mesh->numVertices);
    iWrittenFaces(mesh, &holes, &size);
    // The size is summed in 64 bits but submitted in 32, so a larger mesh is refused instead of
    // being announced with a truncated size.
    if (size > UINT32_MAX) {
        EiError_Post(kVxErrorWriteBeyondObjectSize, nullptr);
        return kVxFailure;
    }
    if (!iGatherSets(mesh) || !EiView_SubmitWriteData(view, TVxUns32(size), mesh, nullptr) ||
        !EiAttributeSetList_SubmitWrite(kEiTypeVertexAttributeSetList, mesh->numVertices, mesh->writeSets[0],
                                        sizeof(Object*), view) ||
        !EiAttributeSetList_SubmitWrite(kEiTypeFaceAttributeSetList, mesh->numFaces, mesh->writeSets[1],
                                        sizeof(Object*), view)) {
        return kVxFailure;
    }
    if (mesh->oldestCorner != nullptr) {
        if (!EiView_SubmitSubObject(view, gCornersClass, mesh)) {
            return kVxFailure;
        }
        // Walks from oldest to newer exactly as iCorners_Write does; another order would give the
        // sets to the wrong corners on reading.
        for (EiMeshCorner* c = mesh->oldestCorner; c != nullptr; c = c->newer) {
            if (!EiView_SubmitWriteObject(view, c->attributeSet)) {
                return kVxFailure;
            }
        }
    }
    if (iCountEdgeSets(mesh) > 0) {
        if (!EiView_SubmitSubObject(view, gEdgesClass, mesh)) {
            return kVxFailure;
        }
        TVxMeshIterator it;
        // The same iteration and the same null test as in iEdges_Write, so that the n-th set
        // belongs to the n-th edge record.
        for (EiMeshEdge* e = EiMesh_FirstMeshEdge(mesh, &it); e != nullptr; e = EiMesh_NextMeshEdge(&it)) {
            if (e->attributeSet != nullptr && !EiView_SubmitWriteObject(view, e->attributeSet)) {
                return kVxFailure;
            }
        }
    }
    Object* set = nullptr;
    EiGeometry_GetAttributeSet(object, &set);
    // The result is kept instead of returned at once, because the reference obtained above has to
    // be released whether or not the write succeeds. A mesh with no set counts as success.
    const TVxStatus status = set == nullptr || EiView_SubmitWriteObject(view, set);
    EiAttributeSet_Release(&set);
    return status;
}

// The format must hold exactly one %ld, since the number is passed as a long. Text beyond 47
// characters would be cut off.
bool iWriteComment(const char* format, TVxUns32 number, TVxFileObject file) {
    char text[48];
    snprintf(text, sizeof(text), format, static_cast<long>(number));
    return EiComment_Write(text, file) != 0;
}

TVxStatus iMesh_Write(const void* record, TVxFileObject file) {
    auto* mesh = static_cast<EiMeshPrivate*>(const_cast<void*>(record));
    EiMesh_RenumberAll(mesh);
    if (!EiUns32_Write(mesh->numVertices, file) || !EiComment_Write("nVertices", file)) {
        return kVxFailure;
    }
    TVxMeshIterator it;
    // The reader numbers vertices by their place in this loop, while the face records name them by
    // index. The renumbering above is what makes the two agree.
    for (EiMeshElement* v = EiMesh_FirstMeshVertex(mesh, &it); v != nullptr; v = EiMesh_NextMeshVertex(&it)) {
        if (!EiPoint3D_Write(&v->coordinates, file) || !iWriteComment("%ld", TVxUns32(v->index), file)) {
            return kVxFailure;
        }
    }
    TVxUns32 holes = 0;
    // Only the two counts are wanted here; the size is a by-product of the shared helper and goes
    // unused.
    uint64_t size = 0;
    const TVxUns32 faces = iWrittenFaces(mesh, &holes, &size);
    if (!EiUns32_Write(faces, file) || !EiComment_Write("nFaces", file) || !EiUns32_Write(holes, file) ||
        !EiComment_Write("nContours", file)) {
        return kVxFailure;
    }
    TVxUns32 number = 0;
    for (EiMeshElement* f = EiMesh_FirstMeshFace(mesh, &it); f != nullptr; f = EiMesh_NextMeshFace(&it)) {
        if (f->rings == nullptr) {
            continue;
        }
        for (const EiMeshRing* ring = f->rings; ring != nullptr; ring = ring->next) {
            const TVxInt32 length = TVxInt32(EiMesh_OrbitLength(ring));
            // The sign tells the reader what the record is: a quad with a triangular hole is
            // written as 4 and four indices, then -3 and three indices.
            bool ok = EiInt32_Write(ring == f->rings ? length : -length, file) != 0;
            // Once a write fails, ok stays false and the remaining indices are not written.
            EiMesh_ForRing(ring, [&](EiMeshRef e) {
                return ok = ok && EiUns32_Write(TVxUns32(EiMesh_RotOwner(e)->index), file);
            });
            if (!ok || !iWriteComment(ring == f->rings ? "%ld" : "%ld contour", number, file)) {
                return kVxFailure;
            }
        }
        // Advances per face, not per ring, so a hole's comment carries the number of the face it
        // belongs to.
        ++number;
    }
    return kVxSuccess;
}

// ---------------------------------------------------------------------------
// MeshCorners and MeshEdges

TVxStatus iCorners_Traverse(Object* /*object*/, const void* record, Object* view) {
    // The record is the mesh itself, as iMesh_Traverse submitted it. The size is 4 bytes for the
    // corner count, 8 per corner for its vertex and face count, and 4 per face: two corners with 1
    // and 3 faces take 4 + 16 + 16 = 36.
    auto* mesh = static_cast<EiMeshPrivate*>(const_cast<void*>(record));
    uint64_t size = 4;
    for (EiMeshCorner* c = mesh->oldestCorner; c != nullptr; c = c->newer) {
        size += 8;
        iCornerFaces(c, [&](EiMeshElement*) { size += 4; });
    }
    if (size > UINT32_MAX) {
        EiError_Post(kVxErrorWriteBeyondObjectSize, nullptr);
        return kVxFailure;
    }
    return EiView_SubmitWriteData(view, TVxUns32(size), record, nullptr);
}

TVxStatus iCorners_Write(const void* record, TVxFileObject file) {
    auto* mesh = static_cast<EiMeshPrivate*>(const_cast<void*>(record));
    if (!EiUns32_Write(mesh->numCorners, file) || !EiComment_Write("nCorners", file)) {
        return kVxFailure;
    }
    for (EiMeshCorner* c = mesh->oldestCorner; c != nullptr; c = c->newer) {
        TVxUns32 uses = 0;
        // The number of faces comes before their indices in the record, so the faces are walked
        // once to count and once to write.
        iCornerFaces(c, [&](EiMeshElement*) { ++uses; });
        bool ok = EiUns32_Write(TVxUns32(c->vertex->index), file) && EiUns32_Write(uses, file);
        iCornerFaces(c, [&](EiMeshElement* f) { ok = ok && EiUns32_Write(TVxUns32(f->index), file); });
        if (!ok) {
            return kVxFailure;
        }
    }
    return kVxSuccess;
}

// Stores only the records; the sets arrive afterwards as children and are applied by
// EiMesh_TakeChild. It fails when the parent is not a mesh being read, and on any bad record it
// drops all entries so that no corner is left pending.
TVxStatus iCorners_ReadData(Object* parent, TVxFileObject file) {
    iReadContext* context = iContextOf(parent);
    TVxUns32 count = 0;
    if (context == nullptr || !EiUns32_Read(&count, file) || !iFits(count, 8, file)) {
        return kVxFailure;
    }
    iFreeCorners(context);
    if (count > 0 && (context->corners = static_cast<iCornerEntry*>(
                          EiMem_AllocateClear(sizeof(iCornerEntry) * size_t(count)))) == nullptr) {
        return kVxFailure;
    }
    // Set before the records are read so that iFreeCorners, when a later record fails, also
    // reaches the face lists already allocated.
    context->numCorners = count;
    for (TVxUns32 i = 0; i < count; ++i) {
        iCornerEntry& entry = context->corners[i];
        if (!EiUns32_Read(&entry.vertex, file) || !EiUns32_Read(&entry.numFaces, file) ||
            entry.vertex >= context->numVertices || !iFits(entry.numFaces, 4, file)) {
            entry.numFaces = 0;
            iFreeCorners(context);
            return kVxFailure;
        }
        if (entry.numFaces > 0 && (entry.faces = static_cast<TVxUns32*>(EiMem_Allocate(
                                       sizeof(TVxUns32) * size_t(entry.numFaces)))) == nullptr) {
            entry.numFaces = 0;
            iFreeCorners(context);
            return kVxFailure;
        }
        for (TVxUns32 k = 0; k < entry.numFaces; ++k) {
            if (!EiUns32_Read(&entry.faces[k], file) || entry.faces[k] >= context->numFaces) {
                iFreeCorners(context);
                return kVxFailure;
            }
        }
    }
    return kVxSuccess;
}

// With no edge sets it succeeds without submitting any data. Otherwise the size is a 4-byte count
// and two 4-byte vertex indices per edge.
TVxStatus iEdges_Traverse(Object* /*object*/, const void* record, Object* view) {
    auto* mesh = static_cast<EiMeshPrivate*>(const_cast<void*>(record));
    const TVxUns32 count = iCountEdgeSets(mesh);
    return count == 0 || EiView_SubmitWriteData(view, 4 + 8 * count, record, nullptr);
}

// The reader's look-up of an edge named by its two vertices: the first edge
// around a that joins a and b.
EiMeshEdge* iFindEdge(EiMeshElement* a, EiMeshElement* b) {
    TVxMeshIterator it;
    for (EiMeshEdge* e = EiMesh_FirstVertexEdge(a, &it); e != nullptr; e = EiMesh_NextVertexEdge(&it)) {
        EiMeshElement* u = e->rings[0]->owner;
        EiMeshElement* w = e->rings[2]->owner;
        // Either direction matches, so the order of a and b decides only whose edges are walked.
        // When several edges join the two, each end may come upon a different one first, which
        // iEdges_Write makes use of.
        if ((u == a && w == b) || (u == b && w == a)) {
            return e;
        }
    }
    return nullptr;
}

TVxStatus iEdges_Write(const void* record, TVxFileObject file) {
    auto* mesh = static_cast<EiMeshPrivate*>(const_cast<void*>(record));
    // The count covers only edges that have a set, matching the skip in the loop below.
    if (!EiUns32_Write(iCountEdgeSets(mesh), file)) {
        return kVxFailure;
    }
    TVxMeshIterator it;
    for (EiMeshEdge* e = EiMesh_FirstMeshEdge(mesh, &it); e != nullptr; e = EiMesh_NextMeshEdge(&it)) {
        if (e->attributeSet == nullptr) {
            continue;
        }
        // More than one edge can join the same two vertices (a face passing
        // twice through a vertex makes them): name the edge from the end
        // where the reader's look-up finds this one, so it reads back as
        // the same edge and writes the same bytes again.
        EiMeshElement* from = e->rings[0]->owner;
        EiMeshElement* to = e->rings[2]->owner;
        if (iFindEdge(from, to) != e && iFindEdge(to, from) == e) {
            std::swap(from, to);
        }
        if (!EiUns32_Write(TVxUns32(from->index), file) || !EiUns32_Write(TVxUns32(to->index), file)) {
            return kVxFailure;
        }
    }
    return kVxSuccess;
}

TVxStatus iEdges_ReadData(Object* parent, TVxFileObject file) {
    iReadContext* context = iContextOf(parent);
    TVxUns32 count = 0;
    if (context == nullptr || !EiUns32_Read(&count, file)) {
        return kVxFailure;
    }
    // An empty record leaves the context untouched and is not an error.
    if (count == 0) {
        return kVxSuccess;
    }
    if (!iFits(count, 8, file)) {
        return kVxFailure;
    }
    EiMem_Free(context->edges);
    // The counts are cleared along with the old array, so a failure from here on leaves no edge
    // waiting for a set.
    context->numEdges = context->nextEdge = 0;
    if ((context->edges = static_cast<EiMeshEdge**>(
             EiMem_AllocateClear(sizeof(EiMeshEdge*) * size_t(count)))) == nullptr) {
        return kVxFailure;
    }
    for (TVxUns32 i = 0; i < count; ++i) {
        TVxUns32 a = 0, b = 0;
        if (!EiUns32_Read(&a, file) || !EiUns32_Read(&b, file) || a >= context->numVertices ||
            b >= context->numVertices) {
            EiError_Post(kVxErrorInvalidFileData, "Invalid mesh edges data");
            return kVxFailure;
        }
        // A pair that no edge joins is kept as a null entry. Dropping it would shift every later
        // set onto the wrong edge.
        context->edges[i] = iFindEdge(context->vertices[a], context->vertices[b]);
    }
    // Set last, unlike the corner count: EiMesh_TakeChild sees no pending edges until every record
    // has been read. After a failure the array still belongs to the context and is freed with it.
    context->numEdges = count;
    return kVxSuccess;
}

// The three functions are template arguments, so each class gets its own plain handler function
// that needs no stored state. Methods it does not implement give null.
template <EiReadDataMethod kRead, TVxStatus (*kTraverse)(Object*, const void*, Object*),
          TVxStatus (*kWrite)(const void*, TVxFileObject)>
TVxFunctionPointer iData_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kEiMethodTypeReadData:
        return EiMethod_From(kRead);
    case kEiMethodTypeTraverse:
        return EiMethod_From(kTraverse);
    case kEiMethodTypeWrite:
        return EiMethod_From(kWrite);
    default:
        return nullptr;
    }
}

} // namespace

TVxFunctionPointer EiMeshFormat_GetMethod(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectRead:
        return EiMethod_From(&iMesh_Read);
    case kVxXMethodTypeObjectTraverse:
        return EiMethod_From(&iMesh_Traverse);
    case kVxXMethodTypeObjectWrite:
        return EiMethod_From(&iMesh_Write);
    default:
        return nullptr;
    }
}

TVxStatus EiMesh_RegisterMetafileClasses() {
    gCornersClass = EiObjectHierarchy_RegisterClassByType(
        kVxObjectTypeMetafileData, VxFourCC("crnr"), "MeshCorners",
        iData_MetaHandler<iCorners_ReadData, iCorners_Traverse, iCorners_Write>, nullptr, 0, 0);
    // Registered only if the first class was, so a non-null gEdgesClass shows that both succeeded
    // and is all the return has to test.
    gEdgesClass = gCornersClass == nullptr
                      ? nullptr
                      : EiObjectHierarchy_RegisterClassByType(
                            kVxObjectTypeMetafileData, VxFourCC("edge"), "MeshEdges",
                            iData_MetaHandler<iEdges_ReadData, iEdges_Traverse, iEdges_Write>, nullptr, 0, 0);
    return gEdgesClass != nullptr ? kVxSuccess : kVxFailure;
}

// ---------------------------------------------------------------------------
// What the metafile layer asks of a mesh being read

TVxUns32 EiMesh_ReadCount(Object* mesh, TVxUns32 kind) {
    // Zero when the mesh is not being read. Any kind other than kEiMeshKindFace is taken to mean
    // vertices.
    const iReadContext* context = iContextOf(mesh);
    return context == nullptr ? 0 : kind == kEiMeshKindFace ? context->numFaces : context->numVertices;
}

TVxBoolean EiMesh_IsBeingRead(Object* mesh) {
    return iContextOf(mesh) != nullptr ? kVxTrue : kVxFalse;
}

TVxAttributeSet* EiMesh_ReadSetSlot(Object* mesh, TVxUns32 kind, TVxUns32 position) {
    iReadContext* context = iContextOf(mesh);
    if (context == nullptr) {
        return nullptr;
    }
    // The result points at the element's own field, so the caller can store into the mesh
    // directly. A position at or beyond the count gives null, as does a mesh not being read.
    EiMeshElement* element = kind == kEiMeshKindFace
                                 ? (position < context->numFaces ? context->faces[position] : nullptr)
                                 : (position < context->numVertices ? context->vertices[position] : nullptr);
    return element != nullptr ? &element->attributeSet : nullptr;
}

// Gives a child to the first entry still waiting, corners before edges. With 2 corners and 1 edge
// pending, the first two children go to the corners and the third to the edge; a fourth gets
// kVxFailure with no error posted here, since nothing waits for it.
TVxStatus EiMesh_TakeChild(Object* child, Object* parent) {
    iReadContext* context = iContextOf(parent);
    if (context == nullptr) {
        return kVxFailure;
    }
    EiMeshPrivate* mesh = EiMesh_GetPrivate(parent);
    const bool isSet = EiObjectClass_IsType(child->theClass, kVxSetTypeAttribute) != 0;
    if (context->nextCorner < context->numCorners) {
        // The entry is used up before the child's type is looked at, so an object of the wrong
        // type costs only its own corner and the sets after it stay aligned. The edges below do
        // the same.
        const iCornerEntry& entry = context->corners[context->nextCorner++];
        if (!isSet) {
            EiWarning_Post(kVxWarningUnexpectedObjectSkipped, "MeshCorners");
            return kVxSuccess;
        }
        // The one set is applied at this vertex for every face in the record, which is how faces
        // come to share a corner again.
        for (TVxUns32 k = 0; k < entry.numFaces; ++k) {
            if (!EiMesh_SetCornerAttributeSet(mesh, context->vertices[entry.vertex],
                                              context->faces[entry.faces[k]], child)) {
                return kVxFailure;
            }
        }
        return kVxSuccess;
    }
    if (context->nextEdge < context->numEdges) {
        EiMeshEdge* edge = context->edges[context->nextEdge++];
        if (!isSet) {
            EiWarning_Post(kVxWarningUnexpectedObjectSkipped, "MeshEdges");
            return kVxSuccess;
        }
        // A null edge is one the mesh does not have: its set is passed over and the child still
        // counts as taken.
        if (edge != nullptr && !EiMesh_SetEdgeAttributeSet(mesh, edge, child)) {
            EiError_Post(kVxErrorInvalidFileData, "Invalid mesh edges data");
            return kVxFailure;
        }
        return kVxSuccess;
    }
    return kVxFailure;
}

// Entries still waiting for their sets are reported, but the read is completed all the same. On a
// mesh that is not being read this does nothing.
void EiMesh_EndOfRead(Object* object) {
    iReadContext* context = iContextOf(object);
    if (context == nullptr) {
        return;
    }
    EiMeshPrivate* mesh = EiMesh_GetPrivate(object);
    if (context->nextCorner < context->numCorners) {
        EiError_Post(kVxErrorObjectMisplaced, "Reading meshCorners");
    }
    if (context->nextEdge < context->numEdges) {
        EiError_Post(kVxErrorObjectMisplaced, "Reading MeshEdges");
    }
    // Detached before it is freed, and both before updates resume, so the mesh no longer counts as
    // being read when the delayed updates run.
    mesh->readContext = nullptr;
    iFreeContext(context);
    EiMesh_ResumeUpdates(mesh);
}

// Drops the context without reporting pending entries or resuming updates, unlike
// EiMesh_EndOfRead. A null context is accepted, so it can be called on a mesh that was never read
// or is already finished.
void EiMesh_FreeReadContext(EiMeshPrivate* mesh) {
    iFreeContext(static_cast<iReadContext*>(mesh->readContext));
    mesh->readContext = nullptr;
}
