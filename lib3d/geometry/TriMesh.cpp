// TriMesh: the compact indexed triangle geometry, with per-triangle,
// per-edge and per-vertex attribute arrays. A renderer that does not draw
// meshes gets one Triangle per mesh triangle in immediate mode.
#include "lib3d/geometry/EiGeometryKind.h"

#include <cstring>

namespace {

// Keeps triangle meshes as geometry objects, with checks, deep copies and clean-up for their
// attribute arrays, and breaks a mesh into single triangles for decomposition. iTriMeshKind gives
// EiGeometryKind its checking, copying, emptying and bounding, while the EiTriMeshData functions
// let other geometry code allocate, bound, submit and empty a mesh. Throughout, shaders in
// triangle arrays are counted references, whereas edge and vertex arrays are plain bytes, and
// checking, copying and freeing must agree on that. An element count must be set before the
// attribute arrays that depend on it and cleared only after they are freed.
TVxStatus iTriMesh_Decompose(Object* object, const void* data, Object* view);

// The element class of an attribute type, or -28479 and null.
const ObjectClass* iAttributeClass(TVxAttributeType type) {
    // None is turned away before the lookup, so both a missing and an unknown type end in the same
    // error.
    const ObjectClass* found = type != kVxAttributeTypeNone ? EiElementClass_LookUp(type) : nullptr;
    if (found == nullptr) {
        EiError_Post(kVxErrorInvalidParameter, "Unknown attribute type");
    }
    return found;
}

// Uses the class without a null test, so callers must first get a non-null result from
// iAttributeClass.
TVxUns32 iElementSize(const ObjectClass* attributeClass) {
    return EiElementClass_GetData(attributeClass)->dataSize;
}

// A missing use array means that every element has the value; with one, a zero byte marks a gap.
bool iIsPresent(const TVxTriMeshAttributeData& attribute, TVxUns32 index) {
    return attribute.attributeUseArray == nullptr || attribute.attributeUseArray[index] != 0;
}

// The offset is computed in size_t, since a 16-byte value at index 300000000 lies 4.8 billion
// bytes in, more than 32 bits hold.
const void* iValue(const TVxTriMeshAttributeData& attribute, TVxUns32 size, TVxUns32 index) {
    return static_cast<const char*>(attribute.data) + size_t{size} * index;
}

// An attribute array of `count` values: its types known and its values there.
TVxStatus iCheckAttributes(const TVxTriMeshAttributeData* attributes, TVxUns32 numTypes, TVxUns32 count,
                           bool referencedShaders) {
    if (!EiGeometry_CheckArray(attributes, numTypes)) {
        return kVxFailure;
    }
    for (TVxUns32 t = 0; t < numTypes; ++t) {
        const TVxTriMeshAttributeData& attribute = attributes[t];
        if (iAttributeClass(attribute.attributeType) == nullptr ||
            !EiGeometry_CheckArray(attribute.data, count)) {
            return kVxFailure;
        }
        // Only triangle arrays are checked with referencedShaders set, because only they own their
        // shaders; in the others a shader is copied and freed as mere bytes.
        if (!referencedShaders || attribute.attributeType != kVxAttributeTypeSurfaceShader) {
            continue;
        }
        for (TVxUns32 i = 0; i < count; ++i) {
            const Object* shader = static_cast<Object* const*>(attribute.data)[i];
            // Presence and null are tested first, and the object must be live before its class
            // pointer is read.
            if (iIsPresent(attribute, i) && shader != nullptr &&
                (!EiObject_IsLive(shader) || !EiObjectClass_IsType(shader->theClass, kVxObjectTypeShared))) {
                EiError_Post(kVxErrorInvalidObject, "Object is not a surface shader");
                return kVxFailure;
            }
        }
    }
    return kVxSuccess;
}

TVxStatus iCheckPointIndex(TVxUns32 index, TVxUns32 numPoints) {
    return EiGeometry_CheckIndex(index, numPoints);
}

// -1 stands for no triangle on that side of an edge. Any other negative number turns into a huge
// unsigned one, -2 into 4294967294, and so fails the same range check as an index that is too
// large.
TVxStatus iCheckTriangleIndex(TVxInt32 index, TVxUns32 numTriangles) {
    return index == -1 || EiGeometry_CheckIndex(static_cast<TVxUns32>(index), numTriangles);
}

// Copies one attribute array of `count` values. Triangle arrays copy value
// by value (shaders get a reference or a duplicate through copySet, custom
// values their class's copy); the others byte for byte.
TVxStatus iCopyAttribute(const TVxTriMeshAttributeData& source, TVxTriMeshAttributeData* destination,
                         TVxUns32 count, bool triangles, EiAttributeSetCopyFunction copySet) {
    // Set before anything can fail, since iFreeAttributes goes by the type to decide whether the
    // values are references to release.
    destination->attributeType = source.attributeType;
    const ObjectClass* attributeClass = iAttributeClass(source.attributeType);
    if (attributeClass == nullptr) {
        return kVxFailure;
    }
    const TVxUns32 size = iElementSize(attributeClass);
    // With no elements, data stays null and the array still counts as copied.
    if (count == 0) {
        return kVxSuccess;
    }
    // Cleared so that a shader copy that stops halfway leaves nulls in the rest, not stray
    // pointers for iFreeAttributes to release.
    destination->data = EiMem_AllocateClear(size_t{size} * count);
    if (destination->data == nullptr) {
        return kVxFailure;
    }
    if (source.attributeUseArray != nullptr) {
        destination->attributeUseArray = static_cast<char*>(EiMem_Allocate(count));
        if (destination->attributeUseArray == nullptr) {
            return kVxFailure;
        }
        memcpy(destination->attributeUseArray, source.attributeUseArray, count);
    }
    const bool custom = source.attributeType < kVxAttributeTypeSurfaceUV ||
                        source.attributeType > kVxAttributeTypeSurfaceShader;
    // The byte copy covers every edge and vertex array and the built-in triangle types. Vertex and
    // edge shaders gain no reference here, which matches iFreeAttributes not releasing them.
    if (!triangles || (!custom && source.attributeType != kVxAttributeTypeSurfaceShader)) {
        memcpy(destination->data, source.data, size_t{size} * count);
        return kVxSuccess;
    }
    if (source.attributeType == kVxAttributeTypeSurfaceShader) {
        return EiAttributeSetArray_Copy(static_cast<Object* const*>(source.data),
                                        static_cast<Object**>(destination->data), count, copySet);
    }
    if (!EiObjectClass_IsType(attributeClass, kVxObjectTypeElement)) {
        return kVxFailure;
    }
    const TVxXElementCopyAddMethod copyValue = EiElementClass_GetData(attributeClass)->copyAdd;
    // A custom class without a copy method has its values copied as plain bytes.
    if (copyValue == nullptr) {
        memcpy(destination->data, source.data, size_t{size} * count);
        return kVxSuccess;
    }
    for (TVxUns32 i = 0; i < count; ++i) {
        if (!copyValue(iValue(source, size, i), static_cast<char*>(destination->data) + size_t{size} * i)) {
            return kVxFailure;
        }
    }
    return kVxSuccess;
}

// The attribute arrays of one kind; the destination count is set at once so
// that an emptying after a failure sees every array made so far.
TVxStatus iCopyAttributes(const TVxTriMeshAttributeData* source, TVxUns32 numTypes, TVxUns32 count,
                          TVxTriMeshAttributeData** destination, TVxUns32* destinationTypes, bool triangles,
                          EiAttributeSetCopyFunction copySet) {
    // The destination is left untouched, so it must already be null with a count of 0, as the
    // cleared data in Copy is.
    if (numTypes == 0) {
        return kVxSuccess;
    }
    *destination = static_cast<TVxTriMeshAttributeData*>(
        EiMem_AllocateClear(sizeof(TVxTriMeshAttributeData) * numTypes));
    if (*destination == nullptr) {
        return kVxFailure;
    }
    *destinationTypes = numTypes;
    for (TVxUns32 t = 0; t < numTypes; ++t) {
        if (!iCopyAttribute(source[t], &(*destination)[t], count, triangles, copySet)) {
            return kVxFailure;
        }
    }
    return kVxSuccess;
}

// The count must be the number of elements the arrays were made with, and triangles must be true
// for just the arrays whose shaders are owned. A null array is accepted, and afterwards pointer
// and count are reset, so a second call does nothing.
void iFreeAttributes(TVxTriMeshAttributeData** attributes, TVxUns32* numTypes, TVxUns32 count,
                     bool triangles) {
    for (TVxUns32 t = 0; *attributes != nullptr && t < *numTypes; ++t) {
        TVxTriMeshAttributeData& attribute = (*attributes)[t];
        // The data may be null when the copy failed before allocating it, so it is tested before
        // the shaders are released.
        if (triangles && attribute.attributeType == kVxAttributeTypeSurfaceShader &&
            attribute.data != nullptr) {
            EiAttributeSetArray_Release(static_cast<Object**>(attribute.data), count);
        }
        EiMem_Free(attribute.data);
        EiMem_Free(attribute.attributeUseArray);
    }
    EiMem_Free(*attributes);
    *attributes = nullptr;
    *numTypes = 0;
}

// Copies the bytes, so it suits only element types that own nothing. For a count of 0 the
// destination keeps the null it was given.
template <typename T> TVxStatus iCopyArray(const T* source, TVxUns32 count, T** destination) {
    if (count == 0) {
        return kVxSuccess;
    }
    *destination = static_cast<T*>(EiMem_Allocate(sizeof(T) * count));
    if (*destination == nullptr) {
        return kVxFailure;
    }
    memcpy(*destination, source, sizeof(T) * count);
    return kVxSuccess;
}

// The static members EiGeometryKind is instantiated with for meshes.
struct iTriMeshKind {
    using Data = TVxTriMeshData;
    static constexpr TVxObjectType kType = kVxGeometryTypeTriMesh;
    static constexpr const char* kName = "TriMesh";
    static constexpr EiGeometryDecomposeMethod kDecompose = iTriMesh_Decompose;
    static constexpr TVxMetaHandler kPickFinder = nullptr;

    static TVxStatus Check(const Data* data) { return EiTriMeshData_Check(data); }

    // Builds the copy in dependency order, triangles, edges, then points, each followed by its
    // attributes. A failure at any stage goes to Empty, which frees what exists by the counts set
    // up to then.
    static TVxStatus Copy(const Data* source, Data* destination, EiAttributeSetCopyFunction copySet) {
        *destination = Data{};
        destination->bBox = {{0, 0, 0}, {0, 0, 0}, kVxTrue};
        // Without an edge array the edge count is ignored and the copy gets 0 edges and no edge
        // attributes, the same reading as in the checks.
        const TVxUns32 numEdges = source->edges != nullptr ? source->numEdges : 0;
        bool ok = copySet(source->triMeshAttributeSet, &destination->triMeshAttributeSet) &&
                  iCopyArray(source->triangles, source->numTriangles, &destination->triangles);
        if (ok) {
            // Set before the triangle attributes are copied, because Empty passes this count on
            // when it releases their shaders; left at 0, it would release none of them.
            destination->numTriangles = source->numTriangles;
            ok = iCopyAttributes(source->triangleAttributeTypes, source->numTriangleAttributeTypes,
                                 source->numTriangles, &destination->triangleAttributeTypes,
                                 &destination->numTriangleAttributeTypes, true, copySet) &&
                 iCopyArray(source->edges, numEdges, &destination->edges);
        }
        if (ok) {
            destination->numEdges = numEdges;
            ok = iCopyAttributes(source->edgeAttributeTypes, numEdges > 0 ? source->numEdgeAttributeTypes : 0,
                                 numEdges, &destination->edgeAttributeTypes,
                                 &destination->numEdgeAttributeTypes, false, copySet) &&
                 iCopyArray(source->points, source->numPoints, &destination->points);
        }
        if (ok) {
            destination->numPoints = source->numPoints;
            ok = iCopyAttributes(source->vertexAttributeTypes, source->numVertexAttributeTypes,
                                 source->numPoints, &destination->vertexAttributeTypes,
                                 &destination->numVertexAttributeTypes, false, copySet);
        }
        if (!ok) {
            Empty(destination);
            return kVxFailure;
        }
        // The box is taken from the source as it stands, not recomputed; until here the copy is
        // marked as empty.
        destination->bBox = source->bBox;
        return kVxSuccess;
    }

    // Attribute arrays go before the counts are zeroed, since the shader release needs
    // numTriangles. The struct itself is not freed, and is left in a state that can be emptied
    // again.
    static void Empty(Data* data) {
        EiAttributeSet_Release(&data->triMeshAttributeSet);
        iFreeAttributes(&data->triangleAttributeTypes, &data->numTriangleAttributeTypes, data->numTriangles,
                        true);
        iFreeAttributes(&data->edgeAttributeTypes, &data->numEdgeAttributeTypes, data->numEdges, false);
        iFreeAttributes(&data->vertexAttributeTypes, &data->numVertexAttributeTypes, data->numPoints, false);
        EiMem_Free(data->triangles);
        EiMem_Free(data->edges);
        EiMem_Free(data->points);
        data->triangles = nullptr;
        data->edges = nullptr;
        data->points = nullptr;
        data->numTriangles = 0;
        data->numEdges = 0;
        data->numPoints = 0;
        data->bBox = {{0, 0, 0}, {0, 0, 0}, kVxTrue};
    }

    static Object** WholeSet(Data* data) { return &data->triMeshAttributeSet; }
    // Works from the points themselves, so the bounds do not depend on the stored bBox being up to
    // date.
    static TVxStatus Bound(const Data* data, Object* view) {
        return EiView_AddBoundingPoints(view, data->numPoints, data->points, sizeof(Point3D));
    }
};

using iTriMesh = EiGeometryKind<iTriMeshKind>;

// Puts the present values of one point (or triangle) into a set; a value the
// element lacks is cleared, so that it never keeps another element's value.
TVxStatus iFillSet(Object* set, const TVxTriMeshAttributeData* attributes, TVxUns32 numTypes,
                   TVxUns32 index) {
    // Touches only the types listed in the arrays; since the list is the same for each element, a
    // set used again holds no leftovers.
    for (TVxUns32 t = 0; t < numTypes; ++t) {
        const TVxTriMeshAttributeData& attribute = attributes[t];
        const ObjectClass* attributeClass = iAttributeClass(attribute.attributeType);
        if (attributeClass == nullptr) {
            return kVxFailure;
        }
        const TVxStatus status =
            iIsPresent(attribute, index)
                ? EiAttributeSet_Add(set, attribute.attributeType,
                                     iValue(attribute, iElementSize(attributeClass), index))
                : EiAttributeSet_Clear(set, attribute.attributeType);
        if (!status) {
            return kVxFailure;
        }
    }
    return kVxSuccess;
}

// The attribute set of triangle t: its own values over the mesh set.
TVxStatus iTriangleSet(const TVxTriMeshData* mesh, TVxUns32 t, Object** result) {
    *result = nullptr;
    // Without triangle attributes the mesh set alone is shared, which saves building two sets for
    // each triangle.
    if (mesh->numTriangleAttributeTypes == 0) {
        return EiAttributeSet_Share(mesh->triMeshAttributeSet, result);
    }
    Object* own = EiAttributeSet_New();
    if (own == nullptr || !iFillSet(own, mesh->triangleAttributeTypes, mesh->numTriangleAttributeTypes, t)) {
        EiAttributeSet_Release(&own);
        return kVxFailure;
    }
    // The result is made from both sets, so own is released here whatever the outcome, and the
    // caller releases only result.
    const TVxStatus status = EiGeneralConic_InheritAttributeSet(mesh->triMeshAttributeSet, own, result);
    EiAttributeSet_Release(&own);
    return status;
}

TVxStatus iTriMesh_Decompose(Object* /*object*/, const void* data, Object* view) {
    const auto* mesh = static_cast<const TVxTriMeshData*>(data);
    // One set for each corner, reused for all triangles. Three are needed because the three
    // vertices of a triangle are submitted together. Without vertex attributes they stay null and
    // the vertices carry no set.
    Object* corners[3] = {};
    TVxStatus status = kVxSuccess;
    if (mesh->numVertexAttributeTypes > 0) {
        for (Object*& corner : corners) {
            if ((corner = EiAttributeSet_New()) == nullptr) {
                status = kVxFailure;
            }
        }
    }
    for (TVxUns32 t = 0; status && t < mesh->numTriangles; ++t) {
        TVxTriangleData triangle{};
        for (TVxUns32 k = 0; status && k < 3; ++k) {
            // Used as an index without a test here, so it relies on iCheckIndices, or on the
            // promise made to EiTriMesh_NewFromCheckedIndices.
            const TVxUns32 p = mesh->triangles[t].pointIndices[k];
            triangle.vertices[k].point = mesh->points[p];
            triangle.vertices[k].attributeSet = corners[k];
            if (corners[k] != nullptr) {
                status = iFillSet(corners[k], mesh->vertexAttributeTypes, mesh->numVertexAttributeTypes, p);
            }
        }
        // The triangle set is made only if all corners were filled; otherwise it is still null
        // from the initialisation when released below.
        if (status && (status = iTriangleSet(mesh, t, &triangle.triangleAttributeSet))) {
            status = EiTriangle_Submit(view, &triangle);
        }
        EiAttributeSet_Release(&triangle.triangleAttributeSet);
    }
    // Runs after failures too, including when only some of the three sets could be made.
    for (Object*& corner : corners) {
        EiAttributeSet_Release(&corner);
    }
    return status;
}

} // namespace

TVxStatus EiTriMesh_RegisterClass() {
    return iTriMesh::Register();
}

namespace {

// Everything of a mesh's data but its indices.
TVxStatus iCheckArrays(const TVxTriMeshData* data) {
    const TVxUns32 numEdges = data->edges != nullptr ? data->numEdges : 0;
    return EiGeometry_CheckSet(data->triMeshAttributeSet) &&
           EiGeometry_CheckArray(data->triangles, data->numTriangles) &&
           EiGeometry_CheckArray(data->points, data->numPoints) &&
           iCheckAttributes(data->triangleAttributeTypes, data->numTriangleAttributeTypes, data->numTriangles,
                            true) &&
           iCheckAttributes(data->edgeAttributeTypes, numEdges > 0 ? data->numEdgeAttributeTypes : 0,
                            numEdges, false) &&
           iCheckAttributes(data->vertexAttributeTypes, data->numVertexAttributeTypes, data->numPoints,
                            false);
}

// Must follow iCheckArrays, as it reads the triangle and edge arrays that one has tested. For 4
// points the valid point indices are 0 to 3, and an edge may also name triangle -1.
TVxStatus iCheckIndices(const TVxTriMeshData* data) {
    const TVxUns32 numEdges = data->edges != nullptr ? data->numEdges : 0;
    for (TVxUns32 t = 0; t < data->numTriangles; ++t) {
        for (const TVxUns32 p : data->triangles[t].pointIndices) {
            if (!iCheckPointIndex(p, data->numPoints)) {
                return kVxFailure;
            }
        }
    }
    for (TVxUns32 e = 0; e < numEdges; ++e) {
        const TVxTriMeshEdgeData& edge = data->edges[e];
        if (!iCheckPointIndex(edge.pointIndices[0], data->numPoints) ||
            !iCheckPointIndex(edge.pointIndices[1], data->numPoints) ||
            !iCheckTriangleIndex(edge.triangleIndices[0], data->numTriangles) ||
            !iCheckTriangleIndex(edge.triangleIndices[1], data->numTriangles)) {
            return kVxFailure;
        }
    }
    return kVxSuccess;
}

} // namespace

// The order matters: && keeps the index pass from running on arrays that failed their check.
TVxStatus EiTriMeshData_Check(const TVxTriMeshData* data) {
    return iCheckArrays(data) && iCheckIndices(data);
}

// With copy set, the data goes through NewObject; otherwise the struct itself is handed to Adopt
// after the full check, so the caller must not go on treating it as its own once an object comes
// back.
Object* EiTriMesh_NewFromData(TVxTriMeshData* data, TVxBoolean copy) {
    if (copy) {
        return iTriMesh::NewObject(data);
    }
    return EiGeometry_CheckPointer(data) && EiTriMeshData_Check(data) ? iTriMesh::Adopt(data) : nullptr;
}

// Leaves out the pass over all indices, so the caller must have checked each one. A bad index
// would get past this and make the decomposition read beyond the points.
Object* EiTriMesh_NewFromCheckedIndices(TVxTriMeshData* data) {
    return EiGeometry_CheckPointer(data) && iCheckArrays(data) ? iTriMesh::Adopt(data) : nullptr;
}

TVxStatus EiTriMesh_Submit(const TVxTriMeshData* data, Object* view) {
    return iTriMesh::Submit(data, view);
}

TVxStatus EiTriMeshData_Empty(TVxTriMeshData* data) {
    return iTriMesh::EmptyData(data);
}

// On failure this also frees data itself, so the struct must come from EiMem_Allocate, never from
// the stack, and the caller must not touch it again.
TVxStatus EiTriMeshData_Allocate(TVxUns32 numPoints, TVxUns32 numEdges, TVxUns32 numTriangles,
                                 TVxTriMeshData* data) {
    *data = TVxTriMeshData{};
    // Marks the box as empty until EiTriMeshData_ComputeBounds or the caller fills it in.
    data->bBox.isEmpty = kVxTrue;
    if (EiGeometryArray_New(numTriangles, &data->triangles) && EiGeometryArray_New(numEdges, &data->edges) &&
        EiGeometryArray_New(numPoints, &data->points)) {
        // The counts are set only when all three arrays exist, so the caller never sees a count
        // without its array.
        data->numTriangles = numTriangles;
        data->numEdges = numEdges;
        data->numPoints = numPoints;
        return kVxSuccess;
    }
    iTriMeshKind::Empty(data);
    EiMem_Free(data);
    return kVxFailure;
}

// Needs at least one point, as the first one starts the box. Starting from zeros instead would
// wrongly draw the origin into it. Points (1, 5, 0) and (3, 2, 0) give min (1, 2, 0) and max (3,
// 5, 0).
void EiTriMeshData_ComputeBounds(TVxTriMeshData* data) {
    BoundingBox& box = data->bBox;
    box.min = box.max = data->points[0];
    box.isEmpty = kVxFalse;
    for (TVxUns32 i = 1; i < data->numPoints; ++i) {
        const Point3D& p = data->points[i];
        // A NaN coordinate fails each comparison, so in a later point it leaves the box as it was,
        // but in the first point it stays in the box to the end.
        box.min = {p.x < box.min.x ? p.x : box.min.x, p.y < box.min.y ? p.y : box.min.y,
                   p.z < box.min.z ? p.z : box.min.z};
        box.max = {p.x > box.max.x ? p.x : box.max.x, p.y > box.max.y ? p.y : box.max.y,
                   p.z > box.max.z ? p.z : box.max.z};
    }
}

// ---------------------------------------------------------------------------
// Exported mesh interface

EI_GEOMETRY_DATA_EXPORTS(TriMesh, iTriMesh, TVxTriMeshData)
