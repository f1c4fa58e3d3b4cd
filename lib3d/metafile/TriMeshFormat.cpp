// The TriMesh in a metafile: six counts, the triangles, edges and points with
// indices as narrow as the counts allow, and the bounding box. A mesh read
// from a file is checked against its counts before any renderer sees it.
// Also the metafile side of every geometry class: its format methods and the
// attach method by which it takes the attribute set read in its container.
#include "lib3d/geometry/EiGeometry.h"
#include "lib3d/metafile/Formats.h"
#include "lib3d/metafile/Label.h"
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/Writer.h"

namespace {

// The widest counts whose indices fit 8 and 16 bits; the all-ones value of
// each width stands for -1 (no triangle).
constexpr TVxUns32 kMax8 = 254;
constexpr TVxUns32 kMax16 = 65534;
constexpr TVxUns32 kCountsSize = 24;
constexpr TVxUns32 kBoundsSize = 28;

TVxUns32 iIndexSize(TVxUns32 count) {
    return count <= kMax8 ? 1 : count <= kMax16 ? 2 : 4;
}

uint64_t iDataSize(TVxUns32 numTriangles, TVxUns32 numEdges, TVxUns32 numPoints) {
    const uint64_t point = iIndexSize(numPoints);
    const uint64_t triangle = iIndexSize(numTriangles);
    return kCountsSize + uint64_t(numTriangles) * 3 * point +
           uint64_t(numEdges) * (2 * point + 2 * triangle) + uint64_t(numPoints) * 12 + kBoundsSize;
}

TVxStatus iRefuse(const char* text) {
    EiError_Post(kVxErrorInvalidFileData, text);
    return 0;
}

// An index of the width a count gives.
TVxStatus iIndex_Read(TVxUns32 size, TVxUns32* index, TVxFileObject file) {
    if (size == 1) {
        TVxUns8 value;
        if (!EiUns8_Read(&value, file))
            return 0;
        *index = value == 0xFF ? 0xFFFFFFFFu : value;
        return 1;
    }
    if (size == 2) {
        TVxUns16 value;
        if (!EiUns16_Read(&value, file))
            return 0;
        *index = value == 0xFFFF ? 0xFFFFFFFFu : value;
        return 1;
    }
    return EiUns32_Read(index, file);
}

TVxStatus iIndex_Write(TVxUns32 size, TVxUns32 index, TVxFileObject file) {
    if (size == 1)
        return EiUns8_Write(TVxUns8(index), file);
    if (size == 2)
        return EiUns16_Write(TVxUns16(index), file);
    return EiUns32_Write(index, file);
}

// A point index, which must lie in the point array.
TVxStatus iPointIndex_Read(TVxUns32 size, TVxUns32 numPoints, TVxUns32* index, TVxFileObject file) {
    if (!iIndex_Read(size, index, file))
        return 0;
    return *index < numPoints || iRefuse("TriMesh point index out of range");
}

// A triangle index of an edge: a triangle of the mesh, or -1 for none.
TVxStatus iTriangleIndex_Read(TVxUns32 size, TVxUns32 numTriangles, TVxInt32* index, TVxFileObject file) {
    TVxUns32 value;
    if (!iIndex_Read(size, &value, file))
        return 0;
    *index = TVxInt32(value);
    return *index == -1 || value < numTriangles || iRefuse("TriMesh triangle index out of range");
}

TVxStatus iReadArrays(TVxTriMeshData* mesh, TVxFileObject file) {
    const TVxUns32 point = iIndexSize(mesh->numPoints);
    const TVxUns32 triangle = iIndexSize(mesh->numTriangles);
    for (TVxUns32 t = 0; t < mesh->numTriangles; ++t)
        for (TVxUns32& index : mesh->triangles[t].pointIndices)
            if (!iPointIndex_Read(point, mesh->numPoints, &index, file))
                return 0;
    for (TVxUns32 e = 0; e < mesh->numEdges; ++e) {
        TVxTriMeshEdgeData& edge = mesh->edges[e];
        if (!iPointIndex_Read(point, mesh->numPoints, &edge.pointIndices[0], file) ||
            !iPointIndex_Read(point, mesh->numPoints, &edge.pointIndices[1], file) ||
            !iTriangleIndex_Read(triangle, mesh->numTriangles, &edge.triangleIndices[0], file) ||
            !iTriangleIndex_Read(triangle, mesh->numTriangles, &edge.triangleIndices[1], file))
            return 0;
    }
    for (TVxUns32 p = 0; p < mesh->numPoints; ++p)
        if (!EiPoint3D_Read(&mesh->points[p], file))
            return 0;
    TVxInt32 empty;
    if (!EiPoint3D_Read(&mesh->bBox.min, file) || !EiPoint3D_Read(&mesh->bBox.max, file) ||
        !EiLabel_ReadValue(kEiLabelBoolean, &empty, file))
        return 0;
    mesh->bBox.isEmpty = empty != 0 ? kVxTrue : kVxFalse;
    return 1;
}

Object* iTriMesh_Read(TVxFileObject file) {
    TVxUns32 counts[6];
    for (TVxUns32& count : counts)
        if (!EiUns32_Read(&count, file))
            return nullptr;
    const TVxUns32 numTriangles = counts[0], numEdges = counts[2], numPoints = counts[4];
    if (numPoints < 3 || numTriangles == 0) {
        iRefuse("Degenerate Trimesh");
        return nullptr;
    }
    // The arrays must be in what is left of the object before anything is
    // allocated for them: in binary their exact size, in text at least a
    // digit and a blank for every number.
    const TVxFileData* data = EiFile_Private(file);
    const uint64_t bytes = iDataSize(numTriangles, numEdges, numPoints) - kCountsSize;
    const uint64_t numbers =
        uint64_t(numTriangles) * 3 + uint64_t(numEdges) * 4 + uint64_t(numPoints) * 3 + 7;
    if (data->form == kVxFileForm_Text ? !EiRawData_CheckSize(numbers, file) : bytes > data->bytesLeft) {
        EiError_Post(kVxErrorReadBeyondObjectData, nullptr);
        return nullptr;
    }
    auto* mesh = static_cast<TVxTriMeshData*>(EiMem_AllocateClear(sizeof(TVxTriMeshData)));
    if (mesh == nullptr || !EiTriMeshData_Allocate(numPoints, numEdges, numTriangles, mesh))
        return nullptr;
    // The attribute types come as AttributeArray sub-objects, which this
    // library does not read yet: the mesh keeps none.
    Object* made = iReadArrays(mesh, file) ? EiTriMesh_NewFromData(mesh, kVxFalse) : nullptr;
    if (made == nullptr) {
        EiTriMeshData_Empty(mesh);
        EiMem_Free(mesh);
    }
    return made;
}

// The mesh's data, then its attribute set as an object of its container.
TVxStatus iTriMesh_Traverse(Object*, const void* record, Object* view) {
    const auto* mesh = static_cast<const TVxTriMeshData*>(record);
    const uint64_t size =
        iDataSize(mesh->numTriangles, mesh->edges != nullptr ? mesh->numEdges : 0, mesh->numPoints);
    if (size > 0xFFFFFFFFu) {
        EiError_Post(kVxErrorWriteBeyondObjectSize, nullptr);
        return 0;
    }
    return EiView_SubmitWriteData(view, TVxUns32(size), record, nullptr) &&
           (mesh->triMeshAttributeSet == nullptr ||
            EiView_SubmitWriteObject(view, mesh->triMeshAttributeSet));
}

TVxStatus iTriMesh_Write(const void* record, TVxFileObject file) {
    const auto* mesh = static_cast<const TVxTriMeshData*>(record);
    const TVxUns32 point = iIndexSize(mesh->numPoints);
    const TVxUns32 triangle = iIndexSize(mesh->numTriangles);
    const TVxUns32 numEdges = mesh->edges != nullptr ? mesh->numEdges : 0;
    // No AttributeArray is written, so no attribute type is counted.
    const TVxUns32 counts[6] = {mesh->numTriangles, 0, numEdges, 0, mesh->numPoints, 0};
    for (const TVxUns32 count : counts)
        if (!EiUns32_Write(count, file))
            return 0;
    if (!EiComment_Write("numTriangles numTriangleAttributeTypes numEdges numEdgeAttributeTypes numPoints "
                         "numVertexAttributeTypes",
                         file))
        return 0;
    for (TVxUns32 t = 0; t < mesh->numTriangles; ++t) {
        for (const TVxUns32 index : mesh->triangles[t].pointIndices)
            if (!iIndex_Write(point, index, file))
                return 0;
        if (!EiText_WriteNewLine(file))
            return 0;
    }
    for (TVxUns32 e = 0; e < numEdges; ++e) {
        const TVxTriMeshEdgeData& edge = mesh->edges[e];
        if (!iIndex_Write(point, edge.pointIndices[0], file) ||
            !iIndex_Write(point, edge.pointIndices[1], file) ||
            !iIndex_Write(triangle, TVxUns32(edge.triangleIndices[0]), file) ||
            !iIndex_Write(triangle, TVxUns32(edge.triangleIndices[1]), file) || !EiText_WriteNewLine(file))
            return 0;
    }
    for (TVxUns32 p = 0; p < mesh->numPoints; ++p) {
        if (!EiPoint3D_Write(&mesh->points[p], file))
            return 0;
        if ((p % 3 == 2 || p + 1 == mesh->numPoints) && !EiText_WriteNewLine(file))
            return 0;
    }
    return EiPoint3D_Write(&mesh->bBox.min, file) && EiPoint3D_Write(&mesh->bBox.max, file) &&
           EiLabel_WriteValue(kEiLabelBoolean, mesh->bBox.isEmpty != 0 ? 1 : 0, file);
}

// An attribute set read inside a geometry's container is its set.
TVxStatus iAttachAttributeSet(Object* child, Object* parent) {
    return EiGeometry_SetAttributeSet(parent, child) != 0;
}

const EiFormatMethod kGeometryFormats[] = {
    {kVxGeometryTypeTriMesh, kEiMethodTypeRead, EiMethod_From(iTriMesh_Read)},
    {kVxGeometryTypeTriMesh, kEiMethodTypeTraverse, EiMethod_From(iTriMesh_Traverse)},
    {kVxGeometryTypeTriMesh, kEiMethodTypeWrite, EiMethod_From(iTriMesh_Write)},
};

} // namespace

TVxFunctionPointer EiGeometryIO_GetMethod(TVxObjectType geometryType, TVxMethodType method) {
    return EiFormat_Find(kGeometryFormats, geometryType, method);
}

TVxStatus EiGeometryIO_RegisterClass(ObjectClass* geometryClass) {
    return EiClassIO_AddAttachMethod(geometryClass, kVxSetTypeAttribute, iAttachAttributeSet);
}
