// Polyhedron: an indexed triangle surface with per-triangle edge masks and an
// optional edge list. A renderer that does not draw it gets its triangles
// one by one, each triangle's set over the polyhedron's.
#include "lib3d/geometry/EiFullDecomp.h"
#include "lib3d/geometry/EiGeometryKind.h"

namespace {

// Declared ahead for iPolyhedronKind, which names it as kDecompose.
TVxStatus iPolyhedron_Decompose(Object* object, const void* data, Object* view);

// Checks one triangle against the vertex count it will be used with. Check runs it over a whole
// record and VxPolyhedron_SetTriangleData over a single new triangle, so both ways in keep the
// same rules.
TVxStatus iCheckTriangle(const TVxPolyhedronTriangleData& triangle, TVxUns32 numVertices) {
    for (const TVxUns32 v : triangle.vertexIndices) {
        if (!EiGeometry_CheckIndex(v, numVertices)) {
            return kVxFailure;
        }
    }
    // The mask may be any value up to kVxPolyhedronEdgeAll, which has all the edge bits set;
    // anything larger contains an unknown bit.
    if (triangle.edgeFlag > kVxPolyhedronEdgeAll) {
        EiError_Post(kVxErrorInvalidParameter, "Unknown polyhedron triangle edge mask");
        return kVxFailure;
    }
    return EiGeometry_CheckSet(triangle.triangleAttributeSet);
}

// Like iCheckTriangle for one edge, which refers to triangles as well as to vertices.
TVxStatus iCheckEdge(const TVxPolyhedronEdgeData& edge, TVxUns32 numVertices, TVxUns32 numTriangles) {
    for (const TVxUns32 v : edge.vertexIndices) {
        if (!EiGeometry_CheckIndex(v, numVertices)) {
            return kVxFailure;
        }
    }
    for (const TVxInt32 t : edge.triangleIndices) {
        // -1 stands for no triangle on that side and is let through. Any other negative value
        // turns into a huge index in the cast, -2 into 4294967294, and so fails the range check.
        if (t != -1 && !EiGeometry_CheckIndex(static_cast<TVxUns32>(t), numTriangles)) {
            return kVxFailure;
        }
    }
    return EiGeometry_CheckSet(edge.edgeAttributeSet);
}

// Copies records that each end in one set, copying the sets with copySet;
// on failure the sets taken are released and the array freed.
template <typename R>
TVxStatus iCopyRecords(const R* source, TVxUns32 count, Object* R::*set, EiAttributeSetCopyFunction copySet,
                       R** destination) {
    *destination = nullptr;
    // An empty list is a success with a null array, so the caller cannot take null as a sign of
    // failure and has to look at the status.
    if (count == 0) {
        return kVxSuccess;
    }
    auto* records = static_cast<R*>(EiMem_Allocate(sizeof(R) * size_t{count}));
    if (records == nullptr) {
        return kVxFailure;
    }
    for (TVxUns32 i = 0; i < count; ++i) {
        // The plain assignment also copies the source's set pointer, which the new record does not
        // own. copySet then puts the destination's own set in its place.
        records[i] = source[i];
        if (!copySet(source[i].*set, &(records[i].*set))) {
            // Only the records before i are released. Record i may still hold the source's
            // pointer, and releasing that would take away a reference the source owns.
            for (TVxUns32 k = 0; k < i; ++k) {
                EiAttributeSet_Release(&(records[k].*set));
            }
            EiMem_Free(records);
            return kVxFailure;
        }
    }
    *destination = records;
    return kVxSuccess;
}

// Undoes iCopyRecords and leaves a null array with count 0, so emptying a record twice releases
// nothing a second time. A null array is skipped whatever its count says.
template <typename R> void iFreeRecords(R** records, TVxUns32* count, Object* R::*set) {
    for (TVxUns32 i = 0; *records != nullptr && i < *count; ++i) {
        EiAttributeSet_Release(&((*records)[i].*set));
    }
    EiMem_Free(*records);
    *records = nullptr;
    *count = 0;
}

// Traits for EiGeometryKind. Triangles and edges are records that each own one attribute set, so
// copying and freeing them go through the shared record templates, with a member pointer naming
// the set.
struct iPolyhedronKind {
    using Data = TVxPolyhedronData;
    static constexpr TVxObjectType kType = kVxGeometryTypePolyhedron;
    static constexpr const char* kName = "Polyhedron";
    static constexpr EiGeometryDecomposeMethod kDecompose = iPolyhedron_Decompose;
    static constexpr TVxMetaHandler kPickFinder = nullptr;

    static TVxVertex3D* Vertices(Data* data) { return data->vertices; }
    static TVxUns32 VertexCount(const Data* data) { return data->numVertices; }

    // The wireframe and pick code index vertices and triangles with these.
    static TVxStatus Check(const Data* data) {
        if (!EiGeometry_CheckVertices(data->vertices, data->numVertices) ||
            !EiGeometry_CheckArray(data->triangles, data->numTriangles) ||
            !EiGeometry_CheckArray(data->edges, data->numEdges) ||
            !EiGeometry_CheckSet(data->polyhedronAttributeSet)) {
            return kVxFailure;
        }
        // Runs after the array checks above, since it reads the elements. Edges are checked
        // against both counts because they index both arrays.
        for (TVxUns32 t = 0; t < data->numTriangles; ++t) {
            if (!iCheckTriangle(data->triangles[t], data->numVertices)) {
                return kVxFailure;
            }
        }
        for (TVxUns32 e = 0; e < data->numEdges; ++e) {
            if (!iCheckEdge(data->edges[e], data->numVertices, data->numTriangles)) {
                return kVxFailure;
            }
        }
        return kVxSuccess;
    }
    // Each count is set only after its array has been copied. When a step fails, Empty therefore
    // finds either a complete array with its count or a null array with count 0. If the edges
    // fail, for example, the vertices and triangles are given back and numEdges is still 0.
    static TVxStatus Copy(const Data* source, Data* destination, EiAttributeSetCopyFunction copySet) {
        *destination = Data{};
        if (!EiVertexArray_NewCopy(source->vertices, source->numVertices, copySet, &destination->vertices)) {
            return kVxFailure;
        }
        destination->numVertices = source->numVertices;
        bool ok =
            iCopyRecords(source->triangles, source->numTriangles,
                         &TVxPolyhedronTriangleData::triangleAttributeSet, copySet, &destination->triangles);
        if (ok) {
            destination->numTriangles = source->numTriangles;
            ok = iCopyRecords(source->edges, source->numEdges, &TVxPolyhedronEdgeData::edgeAttributeSet,
                              copySet, &destination->edges);
        }
        if (ok) {
            destination->numEdges = source->numEdges;
            ok = copySet(source->polyhedronAttributeSet, &destination->polyhedronAttributeSet);
        }
        if (!ok) {
            Empty(destination);
            return kVxFailure;
        }
        return kVxSuccess;
    }
    static void Empty(Data* data) {
        EiVertexArray_Free(&data->vertices, &data->numVertices);
        iFreeRecords(&data->triangles, &data->numTriangles, &TVxPolyhedronTriangleData::triangleAttributeSet);
        iFreeRecords(&data->edges, &data->numEdges, &TVxPolyhedronEdgeData::edgeAttributeSet);
        EiAttributeSet_Release(&data->polyhedronAttributeSet);
    }
    static Object** WholeSet(Data* data) { return &data->polyhedronAttributeSet; }
    static TVxStatus Bound(const Data* data, Object* view) {
        return EiGeometry_BoundVertices(view, data->numVertices, data->vertices);
    }
};

using iPolyhedron = EiGeometryKind<iPolyhedronKind>;

// Each triangle in immediate mode, always (also for objects); edges and edge
// masks take no part.
TVxStatus iPolyhedron_Decompose(Object* /*object*/, const void* data, Object* view) {
    const auto* polyhedron = static_cast<const TVxPolyhedronData*>(data);
    TVxStatus status = kVxSuccess;
    for (TVxUns32 t = 0; status && t < polyhedron->numTriangles; ++t) {
        const TVxPolyhedronTriangleData& source = polyhedron->triangles[t];
        TVxTriangleData triangle{};
        for (int k = 0; k < 3; ++k) {
            // The vertices are copied as they are, without taking references on their sets,
            // because the polyhedron outlives the submission. For this reason only the combined
            // set is released below.
            triangle.vertices[k] = polyhedron->vertices[source.vertexIndices[k]];
        }
        status =
            EiGeneralConic_InheritAttributeSet(polyhedron->polyhedronAttributeSet,
                                               source.triangleAttributeSet, &triangle.triangleAttributeSet) &&
            EiTriangle_Submit(view, &triangle);
        // Runs also when a step above failed; the triangle starts out zeroed, so the set is null
        // if none was made. The loop then stops, leaving the earlier triangles submitted.
        EiAttributeSet_Release(&triangle.triangleAttributeSet);
    }
    return status;
}

// A cached full decomposition takes the new set; anything else cached goes.
TVxStatus iPolyhedron_SetAttributeSet(Object* object, Object* set) {
    EiGeometryPrivate* instance = iPolyhedron::Private(object);
    Object* cached = instance->decomposition;
    // EiFullDecomp_Refresh is meant only for objects of its own class, so the class of the cached
    // object is tested before it is used.
    if (cached == nullptr || cached->theClass != EiFullDecomp_GetClass()) {
        return iPolyhedron::SetAttributeSet(object, set);
    }
    // The polyhedron's own set is exchanged first. The cached decomposition is then refreshed with
    // the same set and kept, which saves building it again.
    if (!EiAttributeSet_Replace(&iPolyhedron::GetData(object)->polyhedronAttributeSet, set)) {
        return kVxFailure;
    }
    return EiFullDecomp_Refresh(cached, set);
}

// Replaces one method of the class, the setting of the attribute set, and leaves the others to the
// handler of iPolyhedron.
TVxFunctionPointer iPolyhedron_MetaHandler(TVxMethodType method) {
    if (method == kEiMethodTypeGeometrySetAttributeSet) {
        return EiMethod_From(&iPolyhedron_SetAttributeSet);
    }
    return iPolyhedron::MetaHandler(method);
}

// The triangle or edge at index of the object's record, checked.
TVxPolyhedronTriangleData* iTriangle(Object* object, TVxUns32 index) {
    // The returned pointer leads into the object's own array and is not a copy, so writes through
    // it change the polyhedron. An index out of range gives null.
    TVxPolyhedronData* data = iPolyhedron::GetData(object);
    return EiGeometry_CheckIndex(index, data->numTriangles) ? &data->triangles[index] : nullptr;
}
TVxPolyhedronEdgeData* iEdge(Object* object, TVxUns32 index) {
    TVxPolyhedronData* data = iPolyhedron::GetData(object);
    return EiGeometry_CheckIndex(index, data->numEdges) ? &data->edges[index] : nullptr;
}

// Copies a triangle or edge record in, taking a reference on its set before
// the old one goes.
template <typename R> TVxStatus iStoreRecord(Object* object, R* held, const R& record, Object* R::*set) {
    Object* taken = nullptr;
    // The new reference comes first because record may name the very set that is held. Releasing
    // the old one first could destroy that set before it is taken again. If sharing fails, the
    // held record is unchanged.
    if (!EiAttributeSet_Share(record.*set, &taken)) {
        return kVxFailure;
    }
    EiAttributeSet_Release(&(held->*set));
    *held = record;
    // The assignment above brought in the caller's set pointer; this puts the reference taken here
    // in its place.
    held->*set = taken;
    // Whatever was cached was built from the old record.
    iPolyhedron::DiscardCache(iPolyhedron::Private(object));
    return kVxSuccess;
}

} // namespace

TVxStatus EiPolyhedron_RegisterClass() {
    // Passes its own handler, so that setting the attribute set reaches
    // iPolyhedron_SetAttributeSet.
    return iPolyhedron::Register(iPolyhedron_MetaHandler);
}

TVxStatus EiPolyhedron_Submit(const TVxPolyhedronData* data, Object* view) {
    return iPolyhedron::Submit(data, view);
}

TVxStatus EiPolyhedron_EmptyData(TVxPolyhedronData* data) {
    return iPolyhedron::EmptyData(data);
}

// With copy set the object gets its own copy and data stays the caller's. Otherwise the object
// takes over data itself, which the caller must then neither change nor free. If the checks fail,
// the result is null and data has not been taken over.
Object* EiPolyhedron_NewFromData(TVxPolyhedronData* data, TVxBoolean copy) {
    if (copy) {
        return iPolyhedron::NewObject(data);
    }
    return EiGeometry_CheckPointer(data) && iPolyhedronKind::Check(data) ? iPolyhedron::Adopt(data) : nullptr;
}

// Makes the three arrays of a record for the caller to fill. The old contents of data are
// overwritten, not released.
TVxStatus EiPolyhedronData_Allocate(TVxUns32 numVertices, TVxUns32 numEdges, TVxUns32 numTriangles,
                                    TVxPolyhedronData* data) {
    *data = TVxPolyhedronData{};
    if (EiGeometryArray_New(numTriangles, &data->triangles) && EiGeometryArray_New(numEdges, &data->edges) &&
        EiGeometryArray_New(numVertices, &data->vertices)) {
        // The counts are entered only when all three arrays exist, so a failure leaves them at 0
        // and Empty frees the arrays without looking for sets in them.
        data->numTriangles = numTriangles;
        data->numEdges = numEdges;
        data->numVertices = numVertices;
        return kVxSuccess;
    }
    iPolyhedronKind::Empty(data);
    // On failure the record itself is freed too, not just its arrays. data must therefore come
    // from the EiMem allocator and may not be used again after a failed call.
    EiMem_Free(data);
    return kVxFailure;
}

// ---------------------------------------------------------------------------
// Exported polyhedron interface

EI_GEOMETRY_DATA_EXPORTS(Polyhedron, iPolyhedron, TVxPolyhedronData)
EI_GEOMETRY_VERTEX_EXPORTS(Polyhedron, iPolyhedron)

VX_API TVxStatus VxPolyhedron_GetTriangleData(TVxGeometryObject polyhedron, TVxUns32 triangleIndex,
                                              TVxPolyhedronTriangleData* triangleData) {
    return iPolyhedron::WithObject<TVxStatus>(kVxFailure, polyhedron, [&]() -> TVxStatus {
        // A null output pointer and a bad index both end as a null held, so one test covers both.
        const TVxPolyhedronTriangleData* held =
            EiGeometry_CheckPointer(triangleData) ? iTriangle(polyhedron, triangleIndex) : nullptr;
        if (held == nullptr) {
            return kVxFailure;
        }
        *triangleData = *held;
        // Gives the caller a reference of its own in place of the copied pointer, so the caller
        // has to release that set when done.
        return EiAttributeSet_Share(held->triangleAttributeSet, &triangleData->triangleAttributeSet);
    });
}

VX_API TVxStatus VxPolyhedron_SetTriangleData(TVxGeometryObject polyhedron, TVxUns32 triangleIndex,
                                              const TVxPolyhedronTriangleData* triangleData) {
    return iPolyhedron::WithObject<TVxStatus>(kVxFailure, polyhedron, [&]() -> TVxStatus {
        TVxPolyhedronTriangleData* held =
            EiGeometry_CheckPointer(triangleData) ? iTriangle(polyhedron, triangleIndex) : nullptr;
        // The new triangle is checked in full before anything is stored, so a refused one leaves
        // the polyhedron and its cache as they were.
        if (held == nullptr ||
            !iCheckTriangle(*triangleData, iPolyhedron::GetData(polyhedron)->numVertices)) {
            return kVxFailure;
        }
        return iStoreRecord(polyhedron, held, *triangleData,
                            &TVxPolyhedronTriangleData::triangleAttributeSet);
    });
}

VX_API TVxStatus VxPolyhedron_GetEdgeData(TVxGeometryObject polyhedron, TVxUns32 edgeIndex,
                                          TVxPolyhedronEdgeData* edgeData) {
    return iPolyhedron::WithObject<TVxStatus>(kVxFailure, polyhedron, [&]() -> TVxStatus {
        const TVxPolyhedronEdgeData* held =
            EiGeometry_CheckPointer(edgeData) ? iEdge(polyhedron, edgeIndex) : nullptr;
        if (held == nullptr) {
            return kVxFailure;
        }
        *edgeData = *held;
        // As with triangles, the set in the returned record is a reference that the caller owns.
        return EiAttributeSet_Share(held->edgeAttributeSet, &edgeData->edgeAttributeSet);
    });
}

VX_API TVxStatus VxPolyhedron_SetEdgeData(TVxGeometryObject polyhedron, TVxUns32 edgeIndex,
                                          const TVxPolyhedronEdgeData* edgeData) {
    return iPolyhedron::WithObject<TVxStatus>(kVxFailure, polyhedron, [&]() -> TVxStatus {
        TVxPolyhedronEdgeData* held =
            EiGeometry_CheckPointer(edgeData) ? iEdge(polyhedron, edgeIndex) : nullptr;
        const TVxPolyhedronData* data = iPolyhedron::GetData(polyhedron);
        // held is tested first, because it is null when edgeData is null and edgeData is
        // dereferenced right after.
        if (held == nullptr || !iCheckEdge(*edgeData, data->numVertices, data->numTriangles)) {
            return kVxFailure;
        }
        return iStoreRecord(polyhedron, held, *edgeData, &TVxPolyhedronEdgeData::edgeAttributeSet);
    });
}
