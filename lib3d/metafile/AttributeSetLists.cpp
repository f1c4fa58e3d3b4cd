// Attribute-set lists: the three list classes, the packing rule, and the
// handing of the sets read after a list to the entries it names.
#include "lib3d/metafile/AttributeSetLists.h"
#include "lib3d/geometry/EiGeometry.h"
#include "lib3d/geometry/VxConic.h"
#include "lib3d/metafile/ClassIO.h"
#include "lib3d/metafile/Label.h"
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/Writer.h"

namespace {

// Label group under which the packing word is written by iList_Write and read back by
// iList_ReadData; both sides must pass the same one.
constexpr TVxUns32 kLabelPacking = 14;
// With kInclude the indices in the file name the entries that carry a set; with kExclude they name
// the entries that carry none.
enum : TVxUns32 { kInclude = 0, kExclude = 1 };

// Filled by EiAttributeSetList_RegisterClasses. The code tells the three kinds of list apart by
// comparing these pointers, so registration must come before any list is read or submitted.
ObjectClass* gVertexClass = nullptr;
ObjectClass* gFaceClass = nullptr;
ObjectClass* gGeometryClass = nullptr;

// The set fields of a geometry's entries: stride bytes apart, or the
// vertices of a general polygon contour after contour.
struct iEntries {
    // Address of the set field inside the first entry, not of the entry itself, so adding the
    // stride steps from one set field to the next.
    const char* first;
    TVxUns32 stride;
    TVxUns32 count;
    // When not null, first and stride are unused and iSlot walks the contours instead.
    const TVxGeneralPolygonData* polygon;
    // A Mesh being read: its vertices (kind 0) or faces (kind 1) by position.
    Object* mesh = nullptr;
    TVxUns32 meshKind = 0;
    // The contour of the last polygon entry found and the number of its
    // first vertex, as entries are visited in ascending order.
    mutable TVxUns32 contour = 0;
    mutable TVxUns32 contourStart = 0;
};

// Returns the address of an entry's set field, so callers can both read and replace the set.
// Strided entries are not range-checked: index must be below count. For a polygon the cursor moves
// on to the contour that holds the index: with contours of 4 and 3 vertices, index 5 passes the
// first (start becomes 4) and yields vertex 1 of the second.
TVxAttributeSet* iSlot(const iEntries& entries, TVxUns32 index) {
    if (entries.mesh != nullptr)
        return EiMesh_ReadSetSlot(entries.mesh, entries.meshKind, index);
    if (entries.polygon == nullptr)
        return reinterpret_cast<TVxAttributeSet*>(const_cast<char*>(entries.first) +
                                                  size_t(index) * entries.stride);
    // The cursor only moves forward, so a lower index starts again from the first contour. Each
    // new pass over the same entries, such as the one after iCountSets, depends on this.
    if (index < entries.contourStart)
        entries.contour = entries.contourStart = 0;
    for (; entries.contour < entries.polygon->numContours; ++entries.contour) {
        const TVxGeneralPolygonContourData& contour = entries.polygon->contours[entries.contour];
        // The subtraction is unsigned and cannot wrap, because the rewind above leaves
        // contourStart at or below index. An empty contour never matches and is passed over.
        if (index - entries.contourStart < contour.numVertices)
            return &contour.vertices[index - entries.contourStart].attributeSet;
        entries.contourStart += contour.numVertices;
    }
    return nullptr;
}

// Dereferences each slot without a null test, so for a polygon count must be the sum of its
// contours' vertex counts.
TVxUns32 iCountSets(const iEntries& entries) {
    TVxUns32 sets = 0;
    for (TVxUns32 i = 0; i < entries.count; ++i)
        if (*iSlot(entries, i) != nullptr)
            ++sets;
    return sets;
}

// The packing rule: Exclude when more than half the entries carry a set.
TVxUns32 iPacking(TVxUns32 count, TVxUns32 sets, TVxUns32* numIndices) {
    // Keeps the index array to at most half the entries. With 8 entries, 5 sets give Exclude and 3
    // indices, while 4 sets give Include and 4 indices. When all entries carry a set, the result
    // is Exclude with no indices.
    if (sets > count >> 1) {
        *numIndices = count - sets;
        return kExclude;
    }
    *numIndices = sets;
    return kInclude;
}

// ---------------------------------------------------------------------------
// Writing

struct iListRecord {
    // Borrows the geometry's arrays: copying the record copies pointers only, so the geometry's
    // data must stay in place until the list is written.
    iEntries entries;
};

// Release callback handed over with the copy that iList_Traverse submits.
void iFreeRecord(void* record) {
    EiMem_Free(record);
}

// Announces the size of the list and submits a private copy of the record. When no entry carries a
// set it succeeds without submitting anything, so no list is written.
TVxStatus iList_Traverse(Object*, const void* record, Object* view) {
    const iEntries& entries = static_cast<const iListRecord*>(record)->entries;
    const TVxUns32 sets = iCountSets(entries);
    if (entries.count == 0 || sets == 0)
        return 1;
    TVxUns32 numIndices;
    iPacking(entries.count, sets, &numIndices);
    // Three 4-byte values (entry count, packing, index count) and 4 bytes per index: 8 entries
    // with 5 sets need 3 indices, so 24 bytes. The sum is kept in 64 bits so that a huge index
    // count is caught below instead of wrapping.
    const uint64_t size = 12 + uint64_t(numIndices) * 4;
    auto* copy = static_cast<iListRecord*>(EiMem_Allocate(sizeof(iListRecord)));
    if (copy == nullptr || size > 0xFFFFFFFFu) {
        EiMem_Free(copy);
        EiError_Post(kVxErrorWriteBeyondObjectSize, nullptr);
        return 0;
    }
    *copy = *static_cast<const iListRecord*>(record);
    // Once submitted, the copy is released through iFreeRecord; if the submission fails it is
    // still owned here and must be freed.
    if (!EiView_SubmitWriteData(view, TVxUns32(size), copy, iFreeRecord)) {
        EiMem_Free(copy);
        return 0;
    }
    return 1;
}

// The list, then its sets in entry order beside it in the geometry's container.
TVxStatus iSubmitList(ObjectClass* listClass, const iListRecord& record, Object* view) {
    // The list must come first: on reading, EiAttributeSetList_TakeChild can place a set only
    // after the list before it has been registered as pending.
    if (!EiView_SubmitSubObject(view, listClass, &record))
        return 0;
    // The sets carry no entry number in the file. The reader pairs them with entries purely by
    // order, so this must stay ascending, like the indices in iList_Write.
    for (TVxUns32 i = 0; i < record.entries.count; ++i)
        if (Object* set = *iSlot(record.entries, i))
            if (!EiView_SubmitWriteObject(view, set))
                return 0;
    return 1;
}

// Writes the fields in the order iList_ReadData expects. The sets are counted again here, so the
// entries must not change after iList_Traverse, or the data would no longer match the size it
// announced.
TVxStatus iList_Write(const void* record, TVxFileObject file) {
    const iEntries& entries = static_cast<const iListRecord*>(record)->entries;
    TVxUns32 numIndices;
    const TVxUns32 packing = iPacking(entries.count, iCountSets(entries), &numIndices);
    if (!EiUns32_Write(entries.count, file) || !EiLabel_WriteValue(kLabelPacking, TVxInt32(packing), file) ||
        !EiUns32_Write(numIndices, file))
        return 0;
    for (TVxUns32 i = 0; i < entries.count; ++i) {
        const bool carries = *iSlot(entries, i) != nullptr;
        // Writes the carrying entries under Include and the empty ones under Exclude. With sets on
        // entries 0, 1 and 3 of 4, the packing is Exclude and the only index written is 2.
        if (carries == (packing == kInclude) && !EiUns32_Write(i, file))
            return 0;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Reading: the list names the entries; the sets come as the following
// children of the geometry's container.

struct iPending {
    // Keeps the geometry alive while its sets arrive; iFinishPending gives the reference back.
    Object* parent; // a reference
    ObjectClass* listClass;
    // Points straight into the parent's data, so the parent's arrays must not be reallocated while
    // the list is pending.
    iEntries entries;
    TVxUns32 packing;
    TVxUns32 numIndices;
    // Owned by this record and freed by iFinishPending; null when the list has no indices.
    TVxUns32* indices;
    TVxUns32 next;     // the first index not consumed
    TVxUns32 position; // the entry the next set goes to
    TVxUns32 expected; // sets still to come
    TVxUns32 taken;    // objects taken so far
};

// Lists whose sets are being read: few at a time (one per geometry being read).
constexpr TVxUns32 kMaxPending = 32;
// The first gPendingCount elements are in use, in no particular order, with at most one per
// parent. Finishing a list moves the last element into its place, so a pointer into this array
// must not be used after iFinishPending.
iPending gPending[kMaxPending];
TVxUns32 gPendingCount = 0;

iPending* iFindPending(const Object* parent) {
    for (TVxUns32 i = 0; i < gPendingCount; ++i)
        if (gPending[i].parent == parent)
            return &gPending[i];
    return nullptr;
}

// Releases the set in a slot and leaves it empty. A null slot is accepted because iSlot returns
// null for an index past a polygon's last vertex.
void iClearSlot(TVxAttributeSet* slot) {
    if (slot != nullptr && *slot != nullptr) {
        EiObject_Dispose(*slot);
        *slot = nullptr;
    }
}

// Ends a list: the entries left get none, the geometry drops what it derived.
void iFinishPending(iPending* pending) {
    // Must run before the parent is disposed below, since the slots lie in the parent's data. When
    // position has already reached the count, nothing is cleared.
    for (TVxUns32 i = pending->position; i < pending->entries.count; ++i)
        iClearSlot(iSlot(pending->entries, i));
    // The sets were stored directly in the geometry's data, so anything derived from the old ones
    // is stale. A class without this method is left as it is.
    if (auto discard = EiMethod_As<EiGeometryDiscardMethod>(
            EiObjectClass_GetMethod(pending->parent->theClass, kEiMethodTypeGeometryDiscardDecomposition)))
        discard(pending->parent);
    EiObject_Dispose(pending->parent);
    EiMem_Free(pending->indices);
    *pending = gPending[--gPendingCount];
}

bool iIsAttributeSet(const Object* object) {
    return EiObjectClass_IsType(object->theClass, kVxSetTypeAttribute);
}

const char* iListName(const ObjectClass* listClass) {
    return listClass == gVertexClass ? "Vertex Attribute Set"
           : listClass == gFaceClass ? "Face Attribute Set"
                                     : "Geometry Attribute Set";
}

// The entries of a parent a list of a class fills; false when the parent
// takes no such list (posted), or takes it without reading (warning).
enum class iTarget { Entries, Refused, Ignored };

// Creates the array on first use, cleared so that every entry starts without a set, and keeps one
// that already exists. The array is stored in the geometry's own data at once, so it stays there
// even if reading the list fails later.
TVxAttributeSet* iNewSetArray(TVxAttributeSet** array, TVxUns32 count) {
    if (*array == nullptr)
        *array = static_cast<TVxAttributeSet*>(EiMem_AllocateClear(sizeof(TVxAttributeSet) * size_t(count)));
    return *array;
}

// Finds where the sets of a list go inside the parent's live data, chosen by list class and
// geometry type. An array that is null yields zero entries, whatever count the geometry states.
iTarget iTargetOf(ObjectClass* listClass, Object* parent, iEntries* entries) {
    *entries = iEntries{};
    // A null parent or one that is not a geometry gets type 0, which leads to the error at the
    // end.
    const TVxObjectType type =
        parent != nullptr && EiObjectClass_IsType(parent->theClass, kVxShapeTypeGeometry)
            ? EiObjectClass_GetLeafType(parent->theClass)
            : 0;
    void* data = parent != nullptr ? const_cast<void*>(EiObject_Peek(parent)) : nullptr;
    const auto vertices = [&](TVxVertex3D* first, TVxUns32 count) {
        *entries = iEntries{first != nullptr ? reinterpret_cast<const char*>(&first->attributeSet) : nullptr,
                            sizeof(TVxVertex3D), first != nullptr ? count : 0, nullptr};
        return iTarget::Entries;
    };
    const auto strided = [&](const void* first, TVxUns32 stride, TVxUns32 count) {
        *entries = iEntries{static_cast<const char*>(first), stride, first != nullptr ? count : 0, nullptr};
        return iTarget::Entries;
    };
    // A mesh is handled first because its entries are reached by position through
    // EiMesh_ReadSetSlot, not through the data the other types expose.
    if (type == kVxGeometryTypeMesh && (listClass == gVertexClass || listClass == gFaceClass)) {
        // Only while the mesh's own container is read.
        if (!EiMesh_IsBeingRead(parent))
            return iTarget::Refused;
        const TVxUns32 kind = listClass == gFaceClass ? 1 : 0;
        *entries = iEntries{nullptr, 0, EiMesh_ReadCount(parent, kind), nullptr, parent, kind};
        return iTarget::Entries;
    }
    if (data != nullptr && listClass == gVertexClass) {
        switch (type) {
        case kVxGeometryTypeLine:
            return vertices(static_cast<TVxLineData*>(data)->vertices, 2);
        case kVxGeometryTypeTriangle:
            return vertices(static_cast<TVxTriangleData*>(data)->vertices, 3);
        case kVxGeometryTypePolygon:
            return vertices(static_cast<TVxPolygonData*>(data)->vertices,
                            static_cast<TVxPolygonData*>(data)->numVertices);
        case kVxGeometryTypePolyLine:
            return vertices(static_cast<TVxPolyLineData*>(data)->vertices,
                            static_cast<TVxPolyLineData*>(data)->numVertices);
        case kVxGeometryTypePolyhedron:
            return vertices(static_cast<TVxPolyhedronData*>(data)->vertices,
                            static_cast<TVxPolyhedronData*>(data)->numVertices);
        case kVxGeometryTypeTriGrid: {
            auto* grid = static_cast<TVxTriGridData*>(data);
            return vertices(grid->vertices, grid->numRows * grid->numColumns);
        }
        case kVxGeometryTypeGeneralPolygon: {
            auto* polygon = static_cast<TVxGeneralPolygonData*>(data);
            TVxUns32 count = 0;
            // iSlot numbers vertices across all contours, so the count is their total: contours of
            // 4 and 3 vertices give entries 0 to 6.
            for (TVxUns32 c = 0; c < polygon->numContours; ++c)
                count += polygon->contours[c].numVertices;
            *entries = iEntries{nullptr, 0, count, polygon};
            return iTarget::Entries;
        }
        default:
            break;
        }
    } else if (data != nullptr && listClass == gFaceClass) {
        switch (type) {
        case kVxGeometryTypePolyhedron: {
            auto* polyhedron = static_cast<TVxPolyhedronData*>(data);
            return strided(polyhedron->triangles != nullptr ? &polyhedron->triangles->triangleAttributeSet
                                                            : nullptr,
                           sizeof(TVxPolyhedronTriangleData), polyhedron->numTriangles);
        }
        // The list is accepted but not applied: iList_ReadData still reads it to its end and then
        // drops it.
        case kVxGeometryTypeGeneralPolygon:
            EiWarning_Post(kVxWarningUnexpectedObjectSkipped, "General polygon has no FaceAttributeSetList");
            return iTarget::Ignored;
        case kVxGeometryTypeBox:
        case kVxGeometryTypeTriGrid: {
            TVxAttributeSet** array;
            TVxUns32 count;
            if (type == kVxGeometryTypeBox) {
                array = &static_cast<TVxBoxData*>(data)->faceAttributeSet;
                count = 6;
            } else {
                auto* grid = static_cast<TVxTriGridData*>(data);
                array = &grid->facetAttributeSet;
                // Two facets for each grid cell: 3 rows and 4 columns make 2 * 2 * 3 = 12.
                count = 2 * (grid->numRows - 1) * (grid->numColumns - 1);
            }
            // Facet sets already present win over the list. This differs from the PolyLine
            // segments below, where an existing array is reused and filled.
            if (*array != nullptr) {
                EiWarning_Post(kVxWarningUnexpectedObjectSkipped, "FaceAttributeSetList");
                return iTarget::Ignored;
            }
            if (iNewSetArray(array, count) == nullptr)
                return iTarget::Refused;
            return strided(*array, sizeof(TVxAttributeSet), count);
        }
        default:
            break;
        }
    } else if (data != nullptr && listClass == gGeometryClass) {
        switch (type) {
        case kVxGeometryTypePolyhedron: {
            auto* polyhedron = static_cast<TVxPolyhedronData*>(data);
            return strided(polyhedron->edges != nullptr ? &polyhedron->edges->edgeAttributeSet : nullptr,
                           sizeof(TVxPolyhedronEdgeData), polyhedron->numEdges);
        }
        case kVxGeometryTypePolyLine: {
            auto* line = static_cast<TVxPolyLineData*>(data);
            // A segment joins two neighbouring vertices, so 5 vertices have 4 segments. The test
            // for zero keeps the unsigned subtraction from wrapping.
            const TVxUns32 count = line->numVertices > 0 ? line->numVertices - 1 : 0;
            if (count == 0 || iNewSetArray(&line->segmentAttributeSet, count) == nullptr)
                return iTarget::Refused;
            return strided(line->segmentAttributeSet, sizeof(TVxAttributeSet), count);
        }
        default:
            break;
        }
    }
    EiError_Post(kVxErrorSubObjectUnattached, iListName(listClass));
    return iTarget::Refused;
}

// Reads and checks only the list itself, then registers it in gPending. Its sets arrive
// afterwards, one by one, through EiAttributeSetList_TakeChild, and EiAttributeSetList_EndOfParent
// closes a list that is still open when the container ends.
TVxStatus iList_ReadData(ObjectClass* listClass, Object* parent, TVxFileObject file) {
    iEntries entries;
    const iTarget target = iTargetOf(listClass, parent, &entries);
    if (target == iTarget::Refused)
        return 0;
    TVxUns32 numEntries, numIndices;
    TVxInt32 packing;
    if (!EiUns32_Read(&numEntries, file) || !EiLabel_ReadValue(kLabelPacking, &packing, file) ||
        !EiUns32_Read(&numIndices, file))
        return 0;
    // The indices must be in the object before anything is allocated for them.
    const TVxFileData* data = EiFile_Private(file);
    // Outside the text form each index takes 4 bytes. The product is computed in 64 bits, since
    // 0x40000000 indices would give 0 in 32 bits and pass the test.
    if (data->form == kVxFileForm_Text ? !EiRawData_CheckSize(numIndices, file)
                                       : uint64_t(numIndices) * 4 > data->bytesLeft) {
        EiError_Post(kVxErrorReadBeyondObjectData, nullptr);
        return 0;
    }
    // Rejected before the allocation; it also keeps numEntries - numIndices below from wrapping.
    if (packing == kExclude && numIndices > numEntries) {
        EiError_Post(kVxErrorInvalidFileData, "Attribute set list excludes more entries than it has");
        return 0;
    }
    TVxUns32* indices = nullptr;
    if (numIndices > 0 &&
        (indices = static_cast<TVxUns32*>(EiMem_Allocate(sizeof(TVxUns32) * numIndices))) == nullptr)
        return 0;
    for (TVxUns32 k = 0; k < numIndices; ++k) {
        if (!EiUns32_Read(&indices[k], file)) {
            EiMem_Free(indices);
            return 0;
        }
        // Mesh indices are also held against the mesh's own count, not just against the count
        // stated in the list.
        if (entries.mesh != nullptr && indices[k] >= entries.count) {
            EiWarning_Post(kVxWarningListCountWrong, "Too many objects in AttributeSetList");
            EiWarning_Post(kVxWarningListCountMismatch,
                           entries.meshKind == 0 ? "Mesh VertexAttributeSetList index out of range."
                                                 : "Mesh Face Attribute Set List index out of range.");
            EiMem_Free(indices);
            return 0;
        }
        // Indices must rise strictly, because EiAttributeSetList_TakeChild only moves forward
        // through the entries: 2, 5, 5 is refused, as is any index equal to numEntries.
        if (indices[k] >= numEntries || (k > 0 && indices[k] <= indices[k - 1])) {
            EiError_Post(kVxErrorInvalidFileData, "Attribute set list indices out of order or range");
            EiMem_Free(indices);
            return 0;
        }
    }
    // Nothing is registered, so the sets that follow are not claimed on behalf of this list.
    if (target == iTarget::Ignored) {
        EiMem_Free(indices);
        return 1;
    }
    // Pending lists are looked up by parent alone, so a parent can have only one. An earlier list
    // still waiting for sets ends here, and its remaining entries are emptied.
    if (iPending* old = iFindPending(parent))
        iFinishPending(old);
    if (gPendingCount == kMaxPending) {
        EiMem_Free(indices);
        EiError_Post(kVxErrorInvalidFileData, "Attribute set lists nested too deeply");
        return 0;
    }
    // Include expects one set per index, Exclude one for every other entry: 8 entries with 3
    // excluded expect 5. A list expecting none is registered too, so that finishing it still
    // empties the entries.
    const TVxUns32 expected = packing == kInclude ? numIndices : numEntries - numIndices;
    gPending[gPendingCount++] = iPending{EiShared_GetReference(parent),
                                         listClass,
                                         entries,
                                         TVxUns32(packing),
                                         numIndices,
                                         indices,
                                         0,
                                         0,
                                         expected,
                                         0};
    return 1;
}

// A read method is not told which list class it serves, so each class has its own wrapper that
// passes it on.
TVxStatus iVertexList_ReadData(Object* parent, TVxFileObject file) {
    return iList_ReadData(gVertexClass, parent, file);
}
TVxStatus iFaceList_ReadData(Object* parent, TVxFileObject file) {
    return iList_ReadData(gFaceClass, parent, file);
}
TVxStatus iGeometryList_ReadData(Object* parent, TVxFileObject file) {
    return iList_ReadData(gGeometryClass, parent, file);
}

// Only reading depends on the kind of list; traversing and writing work from the record alone and
// are shared by the three classes.
template <EiReadDataMethod kRead> TVxFunctionPointer iList_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kEiMethodTypeReadData:
        return EiMethod_From(kRead);
    case kEiMethodTypeTraverse:
        return EiMethod_From(iList_Traverse);
    case kEiMethodTypeWrite:
        return EiMethod_From(iList_Write);
    default:
        return nullptr;
    }
}

// Any type other than the vertex and face lists selects the geometry list class.
ObjectClass* iListClass(TVxObjectType type) {
    return type == kEiTypeVertexAttributeSetList ? gVertexClass
           : type == kEiTypeFaceAttributeSetList ? gFaceClass
                                                 : gGeometryClass;
}

} // namespace

// Each class is registered only if the one before succeeded. A failure therefore carries through
// as null to gVertexClass, and testing that last pointer covers all three.
TVxStatus EiAttributeSetList_RegisterClasses() {
    gGeometryClass = EiObjectHierarchy_RegisterClassByType(
        kVxObjectTypeMetafileData, kEiTypeGeometryAttributeSetList, "GeometryAttributeSetList",
        iList_MetaHandler<iGeometryList_ReadData>, nullptr, 0, 0);
    gFaceClass = gGeometryClass == nullptr
                     ? nullptr
                     : EiObjectHierarchy_RegisterClassByType(
                           kVxObjectTypeMetafileData, kEiTypeFaceAttributeSetList, "FaceAttributeSetList",
                           iList_MetaHandler<iFaceList_ReadData>, nullptr, 0, 0);
    gVertexClass =
        gFaceClass == nullptr
            ? nullptr
            : EiObjectHierarchy_RegisterClassByType(kVxObjectTypeMetafileData, kEiTypeVertexAttributeSetList,
                                                    "VertexAttributeSetList",
                                                    iList_MetaHandler<iVertexList_ReadData>, nullptr, 0, 0);
    return gVertexClass != nullptr;
}

// Here first is the address of the set field in the first entry and stride the size of an entry.
// Having no entries counts as success.
TVxStatus EiAttributeSetList_SubmitWrite(TVxObjectType listType, TVxUns32 count, const void* first,
                                         TVxUns32 stride, Object* view) {
    if (count == 0 || first == nullptr)
        return 1;
    // A local record is enough, because iList_Traverse submits a copy of it.
    const iListRecord record{iEntries{static_cast<const char*>(first), stride, count, nullptr}};
    return iSubmitList(iListClass(listType), record, view);
}

// Polygon vertices lie in a separate array for each contour, which one stride cannot describe, so
// the record carries the polygon and iSlot finds the vertices.
TVxStatus EiGeneralPolygonAttributeSetList_SubmitWrite(const TVxGeneralPolygonData* polygon, Object* view) {
    TVxUns32 count = 0;
    for (TVxUns32 c = 0; c < polygon->numContours; ++c)
        count += polygon->contours[c].numVertices;
    if (count == 0)
        return 1;
    const iListRecord record{iEntries{nullptr, 0, count, polygon}};
    return iSubmitList(gVertexClass, record, view);
}

// Gives the next object read from a geometry's container to the entry it belongs to. Returns 1
// when the child was used up, even with a warning, and 0 when the parent has no pending list or
// when an error was posted.
TVxStatus EiAttributeSetList_TakeChild(Object* child, Object* parent) {
    iPending* pending = iFindPending(parent);
    if (pending == nullptr)
        return 0;
    // Only a list that expected no sets from the start gets here, because a list is finished as
    // soon as its last expected set arrives.
    if (pending->expected == 0) {
        EiError_Post(
            kVxErrorInvalidFileData,
            "EiGeometryAttributeSetList_ReadData -Nothing included in indices, yet subobjects remain");
        iFinishPending(pending);
        return 0;
    }
    const iEntries& entries = pending->entries;
    // The list may name more entries than the geometry really has. The surplus child still counts
    // as taken, so reading goes on. The caller must return at once, since iFinishPending
    // overwrites the record that entries refers to.
    const auto tooMany = [&] {
        EiWarning_Post(kVxWarningListCountWrong, "Too many objects in AttributeSetList");
        pending->expected = 0;
        iFinishPending(pending);
        return 1;
    };
    // Empties the entries between the last one filled and the next index. With indices 2 and 5,
    // the first child clears 0 and 1 and goes to 2; the second clears 3 and 4 and goes to 5.
    if (pending->packing == kInclude) {
        if (pending->next < pending->numIndices) {
            const TVxUns32 to = pending->indices[pending->next++];
            for (; pending->position < to; ++pending->position) {
                if (pending->position >= entries.count)
                    return tooMany();
                iClearSlot(iSlot(entries, pending->position));
            }
        }
    } else {
        // Steps over a run of excluded entries, emptying them. With 6 entries and 0, 1 and 4
        // excluded, the three children go to 2, 3 and 5.
        while (pending->next < pending->numIndices && pending->indices[pending->next] <= pending->position) {
            if (pending->position >= entries.count)
                return tooMany();
            iClearSlot(iSlot(entries, pending->position++));
            ++pending->next;
        }
    }
    if (pending->position >= entries.count)
        return tooMany();
    // The position advances even if the child turns out to be unusable, so one wrong object costs
    // its own entry and does not shift the sets after it.
    TVxAttributeSet* slot = iSlot(entries, pending->position++);
    iClearSlot(slot);
    if (iIsAttributeSet(child))
        *slot = EiShared_GetReference(child);
    else
        EiWarning_Post(kVxWarningUnexpectedObjectSkipped, "Reading object list");
    ++pending->taken;
    // Finishing at the last expected set, not at the end of the container, leaves later children
    // of the geometry unclaimed by this list.
    if (--pending->expected == 0)
        iFinishPending(pending);
    return 1;
}

// Closes a list that is still pending when its geometry's container ends. Without this the
// reference to the parent, the index array and the place in gPending would stay in use.
void EiAttributeSetList_EndOfParent(Object* parent) {
    iPending* pending = iFindPending(parent);
    if (pending == nullptr)
        return;
    // No objects at all is an error, while a partial set of them is only a warning and keeps those
    // already placed. A list that expected none ends silently.
    if (pending->expected > 0 && pending->taken == 0)
        EiError_Post(
            kVxErrorInvalidFileData,
            "EiGeometryAttributeSetList_ReadData -Objects included in array, yet no subobjects remain");
    else if (pending->expected > 0)
        EiWarning_Post(kVxWarningUnexpectedObjectSkipped, "Expected more objects in list");
    iFinishPending(pending);
}
