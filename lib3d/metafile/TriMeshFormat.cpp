// The TriMesh in a metafile: six counts, the triangles, edges and points with
// indices as narrow as the counts allow, and the bounding box. A mesh read
// from a file is checked against its counts before any renderer sees it.
// Also the metafile side of every geometry class: its format methods and the
// attach method by which it takes the attribute set read in its container.
#include "lib3d/core/EiAttributeSet.h"
#include "lib3d/geometry/EiGeometry.h"
#include "lib3d/metafile/ClassIO.h"
#include "lib3d/metafile/AttributeSetLists.h"
#include "lib3d/metafile/ConicFormats.h"
#include "lib3d/metafile/Formats.h"
#include "lib3d/metafile/GeometryFormats.h"
#include "lib3d/metafile/Label.h"
#include "lib3d/metafile/LocalTypes.h"
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/Reader.h"
#include "lib3d/metafile/Storage.h"
#include "lib3d/metafile/Writer.h"

#include <algorithm>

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

// The triangles value by value, each index checked as it is read.
TVxStatus iReadTrianglesOneByOne(TVxTriMeshData* mesh, TVxFileObject file) {
    const TVxUns32 point = iIndexSize(mesh->numPoints);
    if (point == 4 && mesh->numTriangles > 0 && uint64_t(mesh->numTriangles) * 3 <= 0xFFFFFFFFu) {
        static_assert(sizeof(TVxTriMeshTriangleData) == 3 * sizeof(TVxUns32));
        const auto below = [](TVxUns32 index, const void* numPoints) -> TVxStatus {
            return index < *static_cast<const TVxUns32*>(numPoints) ||
                   iRefuse("TriMesh point index out of range");
        };
        return EiUns32Array_ReadEach(3 * mesh->numTriangles, reinterpret_cast<TVxUns32*>(mesh->triangles),
                                     file, below, &mesh->numPoints);
    }
    for (TVxUns32 t = 0; t < mesh->numTriangles; ++t)
        for (TVxUns32& index : mesh->triangles[t].pointIndices)
            if (!iPointIndex_Read(point, mesh->numPoints, &index, file))
                return 0;
    return 1;
}

TVxStatus iReadEdgesOneByOne(TVxTriMeshData* mesh, TVxFileObject file) {
    const TVxUns32 point = iIndexSize(mesh->numPoints);
    const TVxUns32 triangle = iIndexSize(mesh->numTriangles);
    for (TVxUns32 e = 0; e < mesh->numEdges; ++e) {
        TVxTriMeshEdgeData& edge = mesh->edges[e];
        if (!iPointIndex_Read(point, mesh->numPoints, &edge.pointIndices[0], file) ||
            !iPointIndex_Read(point, mesh->numPoints, &edge.pointIndices[1], file) ||
            !iTriangleIndex_Read(triangle, mesh->numTriangles, &edge.triangleIndices[0], file) ||
            !iTriangleIndex_Read(triangle, mesh->numTriangles, &edge.triangleIndices[1], file))
            return 0;
    }
    return 1;
}

// Narrow indices pass through a block of this many.
constexpr TVxUns32 kIndexBlock = 8192;

// Runs step (first, n, block) over count values in pieces of the block.
template <typename Step> TVxStatus iInBlocks(TVxUns32 count, Step step) {
    TVxUns16 block[kIndexBlock];
    for (TVxUns32 done = 0; done < count; done += kIndexBlock)
        if (!step(done, std::min(count - done, kIndexBlock), block))
            return 0;
    return 1;
}

// count indices of a width, widened to 32 bits; the all-ones value of a
// narrow width becomes -1.
TVxStatus iIndices_Read(TVxUns32 size, TVxUns32 count, TVxUns32* values, TVxFileObject file) {
    if (size == 4)
        return EiUns32Array_Read(count, values, file);
    return iInBlocks(count, [&](TVxUns32 first, TVxUns32 n, TVxUns16* narrow) {
        TVxUns32* out = values + first;
        if (size == 1) {
            auto* bytes = reinterpret_cast<TVxUns8*>(narrow);
            if (!EiUns8Array_Read(n, bytes, file))
                return false;
            for (TVxUns32 i = 0; i < n; ++i)
                out[i] = bytes[i] == 0xFF ? 0xFFFFFFFFu : bytes[i];
            return true;
        }
        if (!EiUns16Array_Read(n, narrow, file))
            return false;
        for (TVxUns32 i = 0; i < n; ++i)
            out[i] = narrow[i] == 0xFFFF ? 0xFFFFFFFFu : narrow[i];
        return true;
    });
}

// Whether every one of count indices lies below limit, in one pass.
bool iAllBelow(const TVxUns32* values, size_t count, TVxUns32 limit) {
    TVxUns32 beyond = 0;
    for (size_t i = 0; i < count; ++i)
        beyond |= TVxUns32(values[i] >= limit);
    return beyond == 0;
}

// The edges whose point and triangle indices have one width, read at once;
// then checked edge by edge in file order, as one by one they would be.
TVxStatus iReadEdges(TVxTriMeshData* mesh, TVxFileObject file) {
    if (mesh->numEdges == 0)
        return 1;
    if (iIndexSize(mesh->numPoints) != iIndexSize(mesh->numTriangles))
        return iReadEdgesOneByOne(mesh, file);
    static_assert(sizeof(TVxTriMeshEdgeData) == 4 * sizeof(TVxUns32));
    if (!iIndices_Read(iIndexSize(mesh->numPoints), 4 * mesh->numEdges,
                       reinterpret_cast<TVxUns32*>(mesh->edges), file))
        return 0;
    for (TVxUns32 e = 0; e < mesh->numEdges; ++e) {
        const TVxTriMeshEdgeData& edge = mesh->edges[e];
        if (edge.pointIndices[0] >= mesh->numPoints || edge.pointIndices[1] >= mesh->numPoints)
            return iRefuse("TriMesh point index out of range");
        for (const TVxInt32 t : edge.triangleIndices)
            if (t != -1 && TVxUns32(t) >= mesh->numTriangles)
                return iRefuse("TriMesh triangle index out of range");
    }
    return 1;
}

// The triangles, edges and points value by value.
TVxStatus iReadArraysOneByOne(TVxTriMeshData* mesh, TVxFileObject file) {
    if (!iReadTrianglesOneByOne(mesh, file) || !iReadEdgesOneByOne(mesh, file))
        return 0;
    // In text the points' numbers one after another are the points.
    static_assert(sizeof(Point3D) == 3 * sizeof(TVxFloat32));
    if (EiFile_Private(file)->form == kVxFileForm_Text && mesh->numPoints > 0 &&
        uint64_t(mesh->numPoints) * 3 <= 0xFFFFFFFFu)
        return EiFloat32Array_Read(3 * mesh->numPoints, &mesh->points[0].x, file);
    for (TVxUns32 p = 0; p < mesh->numPoints; ++p)
        if (!EiPoint3D_Read(&mesh->points[p], file))
            return 0;
    return 1;
}

// The triangles, edges and points array by array, the indices checked
// after each array.
TVxStatus iReadArraysAtOnce(TVxTriMeshData* mesh, TVxFileObject file) {
    static_assert(sizeof(TVxTriMeshTriangleData) == 3 * sizeof(TVxUns32));
    static_assert(sizeof(Point3D) == 3 * sizeof(TVxFloat32));
    auto* indices = reinterpret_cast<TVxUns32*>(mesh->triangles);
    const TVxUns32 count = 3 * mesh->numTriangles;
    if (!iIndices_Read(iIndexSize(mesh->numPoints), count, indices, file))
        return 0;
    if (!iAllBelow(indices, count, mesh->numPoints))
        return iRefuse("TriMesh point index out of range");
    return iReadEdges(mesh, file) && EiFloat32Array_Read(3 * mesh->numPoints, &mesh->points[0].x, file);
}

// The arrays and the bounds. A binary object that the storage holds whole
// is read array by array, anything else value by value.
TVxStatus iReadArrays(TVxTriMeshData* mesh, TVxFileObject file) {
    const uint64_t bytes = iDataSize(mesh->numTriangles, mesh->numEdges, mesh->numPoints) - kCountsSize;
    const bool atOnce = uint64_t(mesh->numTriangles) * 3 <= 0xFFFFFFFFu &&
                        uint64_t(mesh->numEdges) * 4 <= 0xFFFFFFFFu &&
                        uint64_t(mesh->numPoints) * 3 <= 0xFFFFFFFFu && EiFile_HoldsWhole(file, bytes);
    if (!(atOnce ? iReadArraysAtOnce(mesh, file) : iReadArraysOneByOne(mesh, file)))
        return 0;
    TVxInt32 empty;
    if (!EiPoint3D_Read(&mesh->bBox.min, file) || !EiPoint3D_Read(&mesh->bBox.max, file) ||
        !EiLabel_ReadValue(kEiLabelBoolean, &empty, file))
        return 0;
    mesh->bBox.isEmpty = empty != 0 ? kVxTrue : kVxFalse;
    return 1;
}

// Whether count objects of at least the given sizes (in binary, in text)
// can still follow in the storage.
TVxStatus iObjectsFit(uint64_t count, TVxUns32 binary, TVxUns32 text, const char* what, TVxFileObject file) {
    const TVxFileData* data = EiFile_Private(file);
    TVxUns32 size, position;
    if (count == 0 || !EiStorage_GetSize(data->storage, &size) || !EiStorage_Tell(data->storage, &position))
        return 1;
    if (position > size ||
        count * (data->form == kVxFileForm_Text ? text : binary) > uint64_t(size - position)) {
        EiError_Post(kVxErrorReadBeyondObjectData, what);
        return 0;
    }
    return 1;
}

// Whether count AttributeArray objects can still follow in the storage.
TVxStatus iAttributeTypesFit(uint64_t count, TVxFileObject file) {
    return iObjectsFit(count, 28, 20, "TriMesh attribute types beyond the file", file);
}

TVxStatus iNewEntries(TVxTriMeshAttributeData** entries, TVxUns32* count, TVxUns32 wanted) {
    if (wanted == 0)
        return 1;
    *entries =
        static_cast<TVxTriMeshAttributeData*>(EiMem_AllocateClear(sizeof(TVxTriMeshAttributeData) * wanted));
    if (*entries == nullptr)
        return 0;
    *count = wanted;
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
    // Each attribute type comes as an AttributeArray of at least 28 bytes.
    if (!iAttributeTypesFit(uint64_t(counts[1]) + counts[3] + counts[5], file))
        return nullptr;
    auto* mesh = static_cast<TVxTriMeshData*>(EiMem_AllocateClear(sizeof(TVxTriMeshData)));
    if (mesh == nullptr || !EiTriMeshData_Allocate(numPoints, numEdges, numTriangles, mesh))
        return nullptr;
    Object* made = iReadArrays(mesh, file) ? EiTriMesh_NewFromCheckedIndices(mesh) : nullptr;
    if (made == nullptr) {
        EiTriMeshData_Empty(mesh);
        EiMem_Free(mesh);
        return nullptr;
    }
    // The attribute types arrive as AttributeArray sub-objects into entries
    // made for them now; those that never arrive are dropped at the end of
    // the mesh's container.
    if (!iNewEntries(&mesh->triangleAttributeTypes, &mesh->numTriangleAttributeTypes, counts[1]) ||
        !iNewEntries(&mesh->edgeAttributeTypes, &mesh->numEdgeAttributeTypes, numEdges > 0 ? counts[3] : 0) ||
        !iNewEntries(&mesh->vertexAttributeTypes, &mesh->numVertexAttributeTypes, counts[5])) {
        EiObject_Dispose(made);
        return nullptr;
    }
    return made;
}

// ---------------------------------------------------------------------------
// AttributeArray: one attribute type of the triangles, edges or vertices

ObjectClass* gArrayClass = nullptr;

struct EiAttributeArrayRecord {
    const TVxTriMeshData* mesh;
    TVxUns32 position; // 0 triangles, 1 edges, 2 vertices
    TVxUns32 typeIndex;
};

// The entries and count of values of a position of a mesh.
bool iPosition(const TVxTriMeshData* mesh, TVxUns32 position, TVxTriMeshAttributeData** entries,
               TVxUns32* numTypes, TVxUns32* count) {
    switch (position) {
    case 0:
        *entries = mesh->triangleAttributeTypes;
        *numTypes = mesh->numTriangleAttributeTypes;
        *count = mesh->numTriangles;
        return true;
    case 1:
        *entries = mesh->edgeAttributeTypes;
        *numTypes = mesh->edges != nullptr ? mesh->numEdgeAttributeTypes : 0;
        *count = mesh->numEdges;
        return true;
    case 2:
        *entries = mesh->vertexAttributeTypes;
        *numTypes = mesh->numVertexAttributeTypes;
        *count = mesh->numPoints;
        return true;
    default:
        return false;
    }
}

// The size of a value of a standard attribute type in a file; 0 for the
// others, whose values are objects.
TVxUns32 iValueSize(TVxInt32 type) {
    switch (type) {
    case kVxAttributeTypeSurfaceUV:
    case kVxAttributeTypeShadingUV:
        return 8;
    case kVxAttributeTypeNormal:
    case kVxAttributeTypeDiffuseColor:
    case kVxAttributeTypeSpecularColor:
    case kVxAttributeTypeTransparencyColor:
        return 12;
    case kVxAttributeTypeAmbientCoefficient:
    case kVxAttributeTypeSpecularControl:
    case kVxAttributeTypeHighlightState:
        return 4;
    case kVxAttributeTypeSurfaceTangent:
        return 24;
    default:
        return 0;
    }
}

// The element class and value size of an attribute type whose values are
// elements of a class of their own (a custom attribute type), or null when
// no attribute class of that type is registered.
ObjectClass* iCustomClass(TVxInt32 type, TVxUns32* size) {
    if (iValueSize(type) != 0 || type == kVxAttributeTypeSurfaceShader)
        return nullptr;
    ObjectClass* found = EiElementClass_LookUp(type);
    if (found == nullptr || !EiObjectClass_IsType(found, kVxElementTypeAttribute) ||
        !EiElementType_GetElementSize(type, size) || *size == 0)
        return nullptr;
    return found;
}

TVxStatus iValue_Read(TVxInt32 type, void* value, TVxFileObject file) {
    switch (iValueSize(type)) {
    case 8:
        return EiPoint2D_Read(static_cast<Point2D*>(value), file);
    case 12:
        return EiVector3D_Read(static_cast<Vector3D*>(value), file);
    case 24:
        return EiTangent2D_Read(static_cast<Tangent2D*>(value), file);
    default:
        return type == kVxAttributeTypeHighlightState ? EiUns32_Read(static_cast<TVxUns32*>(value), file)
                                                      : EiFloat32_Read(static_cast<TVxFloat32*>(value), file);
    }
}

// count values of a standard attribute type: its numbers one after the
// other, 32-bit words for the highlight state and floats for the others.
TVxStatus iValues_Read(TVxInt32 type, TVxUns32 count, void* values, TVxFileObject file) {
    const uint64_t words = uint64_t(count) * (iValueSize(type) / 4);
    if (words > 0xFFFFFFFFu) {
        for (TVxUns32 i = 0; i < count; ++i)
            if (!iValue_Read(type, static_cast<char*>(values) + size_t(i) * iValueSize(type), file))
                return 0;
        return 1;
    }
    if (type == kVxAttributeTypeHighlightState)
        return EiUns32Array_Read(TVxUns32(words), static_cast<TVxUns32*>(values), file);
    return EiFloat32Array_Read(TVxUns32(words), static_cast<TVxFloat32*>(values), file);
}

TVxStatus iValue_Write(TVxInt32 type, const void* value, TVxFileObject file) {
    switch (iValueSize(type)) {
    case 8:
        return EiPoint2D_Write(static_cast<const Point2D*>(value), file);
    case 12:
        return EiVector3D_Write(static_cast<const Vector3D*>(value), file);
    case 24:
        return EiTangent2D_Write(static_cast<const Tangent2D*>(value), file);
    default:
        return type == kVxAttributeTypeHighlightState
                   ? EiUns32_Write(*static_cast<const TVxUns32*>(value), file)
                   : EiFloat32_Write(*static_cast<const TVxFloat32*>(value), file);
    }
}

// The binary form of count values of a standard attribute type, at once.
TVxStatus iValues_Write(TVxInt32 type, TVxUns32 count, const void* values, TVxFileObject file) {
    const uint64_t words = uint64_t(count) * (iValueSize(type) / 4);
    if (words > 0xFFFFFFFFu) {
        for (TVxUns32 i = 0; i < count; ++i)
            if (!iValue_Write(type, static_cast<const char*>(values) + size_t(i) * iValueSize(type), file))
                return 0;
        return 1;
    }
    if (type == kVxAttributeTypeHighlightState)
        return EiUns32Array_Write(TVxUns32(words), static_cast<const TVxUns32*>(values), file);
    return EiFloat32Array_Write(TVxUns32(words), static_cast<const TVxFloat32*>(values), file);
}

void iFreeArrayRecord(void* record) {
    EiMem_Free(record);
}

TVxStatus iArray_Traverse(Object*, const void* data, Object* view) {
    const auto* record = static_cast<const EiAttributeArrayRecord*>(data);
    TVxTriMeshAttributeData* entries;
    TVxUns32 numTypes, count;
    if (!iPosition(record->mesh, record->position, &entries, &numTypes, &count) ||
        record->typeIndex >= numTypes)
        return 0;
    const TVxTriMeshAttributeData& entry = entries[record->typeIndex];
    const TVxUns32 valueSize = iValueSize(entry.attributeType);
    TVxUns32 customSize = 0;
    ObjectClass* custom = iCustomClass(entry.attributeType, &customSize);
    if (valueSize == 0 && entry.attributeType != kVxAttributeTypeSurfaceShader && custom == nullptr) {
        EiError_Post(kVxErrorUnknownElementType, "TriMesh attribute type without a registered class");
        return 0;
    }
    const uint64_t size =
        20 + (entry.attributeUseArray != nullptr ? uint64_t(count) : 0) + uint64_t(count) * valueSize;
    if (size > 0xFFFFFFFFu) {
        EiError_Post(kVxErrorWriteBeyondObjectSize, nullptr);
        return 0;
    }
    auto* copy = static_cast<EiAttributeArrayRecord*>(EiMem_Allocate(sizeof(EiAttributeArrayRecord)));
    if (copy == nullptr)
        return 0;
    *copy = *record;
    if (!EiView_SubmitWriteData(view, TVxUns32(size), copy, iFreeArrayRecord)) {
        EiMem_Free(copy);
        return 0;
    }
    if (custom != nullptr) {
        // A dynamic type is written as the file's type of its class.
        TVxFileObject file = EiView_GetWriteFile(view);
        if (entry.attributeType < 0 && (file == nullptr || !EiLocalType_Declare(file, custom)))
            return 0;
        // Custom values follow as elements of their class, every one of
        // them, so that a reader finds exactly count.
        for (TVxUns32 i = 0; i < count; ++i) {
            const void* value = static_cast<const char*>(entry.data) + size_t(i) * customSize;
            if (!EiView_SubmitSubObject(view, custom, value))
                return 0;
        }
        return 1;
    }
    if (entry.attributeType != kVxAttributeTypeSurfaceShader)
        return 1;
    // Surface shaders follow as objects of the array's container.
    for (TVxUns32 i = 0; i < count; ++i) {
        Object* shader = static_cast<Object**>(entry.data)[i];
        if (shader != nullptr && !EiView_SubmitWriteObject(view, shader))
            return 0;
    }
    return 1;
}

TVxStatus iArray_Write(const void* data, TVxFileObject file) {
    const auto* record = static_cast<const EiAttributeArrayRecord*>(data);
    TVxTriMeshAttributeData* entries;
    TVxUns32 numTypes, count;
    if (!iPosition(record->mesh, record->position, &entries, &numTypes, &count) ||
        record->typeIndex >= numTypes)
        return 0;
    const TVxTriMeshAttributeData& entry = entries[record->typeIndex];
    const bool useArray = entry.attributeUseArray != nullptr;
    TVxUns32 customSize = 0;
    const ObjectClass* custom = iCustomClass(entry.attributeType, &customSize);
    const TVxInt32 type = custom != nullptr && entry.attributeType < 0 ? EiObjectClass_GetLeafType(custom)
                                                                       : entry.attributeType;
    if (!EiInt32_Write(type, file) || !EiUns32_Write(0, file) || !EiUns32_Write(record->position, file) ||
        !EiUns32_Write(record->typeIndex, file) || !EiUns32_Write(useArray ? 1 : 0, file) ||
        !EiText_WriteNewLine(file))
        return 0;
    const TVxUns32 valueSize = iValueSize(entry.attributeType);
    if (EiFile_IsBinary(EiFile_Private(file)))
        return (!useArray ||
                EiUns8Array_Write(count, reinterpret_cast<const TVxUns8*>(entry.attributeUseArray), file)) &&
               (valueSize == 0 || iValues_Write(entry.attributeType, count, entry.data, file));
    const auto* uses = reinterpret_cast<const TVxUns8*>(entry.attributeUseArray);
    for (TVxUns32 i = 0; useArray && i < count; ++i)
        if (!EiUns8Line_Write(1, &uses[i], file))
            return 0;
    const bool words = entry.attributeType == kVxAttributeTypeHighlightState;
    for (TVxUns32 i = 0; valueSize != 0 && i < count; ++i) {
        const void* value = static_cast<const char*>(entry.data) + size_t(i) * valueSize;
        // Tangents carry comments of their own; the other values are plain numbers.
        const TVxStatus status =
            valueSize == 24 ? iValue_Write(entry.attributeType, value, file) && EiText_WriteNewLine(file)
            : words         ? EiUns32Line_Write(1, static_cast<const TVxUns32*>(value), file)
                            : EiFloat32Line_Write(valueSize / 4, static_cast<const TVxFloat32*>(value), file);
        if (!status)
            return 0;
    }
    return 1;
}

TVxStatus iRefuseArray(const char* text) {
    EiError_Post(kVxErrorInvalidFileData, text);
    return 0;
}

// An attribute type as a file gives it, in this process's numbers: the
// dynamic type of a custom class is the file's own, declared with the
// class's name. known is false when no class of this process has the type.
TVxInt32 iProcessType(TVxInt32 type, TVxFileObject file, bool* known) {
    if (type >= 0) {
        *known = iValueSize(type) != 0 || type == kVxAttributeTypeSurfaceShader ||
                 EiElementClass_LookUp(type) != nullptr;
        return type;
    }
    const ObjectClass* declared = EiLocalType_GetClass(file, type);
    *known = declared != nullptr && EiObjectClass_IsType(declared, kVxObjectTypeElement);
    return *known ? EiElementClass_GetData(declared)->type : type;
}

// The values of a custom attribute type: each sub-object of the array's
// container is read as an element into a scratch set and its value taken
// from there.
TVxStatus iReadCustomValues(TVxInt32 type, TVxUns32 count, TVxUns32 size, void* values, TVxFileObject file) {
    if (EiFile_IsEndOfContainer(file, nullptr))
        return iRefuseArray("No subobjects remain");
    Object* scratch = EiAttributeSet_New();
    TVxStatus ok = scratch != nullptr;
    TVxUns32 read = 0;
    while (ok && !EiFile_IsEndOfContainer(file, nullptr)) {
        EiAttributeSet_Clear(scratch, type);
        if (!EiFile_ReadElementInto(scratch, file)) {
            ok = 0;
        } else if (read >= count ||
                   !EiAttributeSet_Get(scratch, type, static_cast<char*>(values) + size_t(read) * size)) {
            ok = iRefuseArray("Wrong numSubobjects");
        } else {
            ++read;
        }
    }
    if (ok && read != count)
        ok = iRefuseArray("Wrong numSubobjects");
    if (scratch != nullptr)
        EiObject_Dispose(scratch);
    return ok;
}

TVxStatus iArray_ReadData(Object* parent, TVxFileObject file) {
    if (parent == nullptr || !EiObjectClass_IsType(parent->theClass, kVxGeometryTypeTriMesh))
        return iRefuseArray("AttributeArray outside a TriMesh");
    auto* mesh = static_cast<TVxTriMeshData*>(const_cast<void*>(EiObject_Peek(parent)));
    TVxInt32 type;
    TVxUns32 reserved, position, typeIndex, useFlag;
    if (!EiInt32_Read(&type, file) || !EiUns32_Read(&reserved, file) || !EiUns32_Read(&position, file) ||
        !EiUns32_Read(&typeIndex, file) || !EiUns32_Read(&useFlag, file))
        return 0;
    TVxTriMeshAttributeData* entries;
    TVxUns32 numTypes, count;
    if (!iPosition(mesh, position, &entries, &numTypes, &count))
        return iRefuseArray("AttributeArray position unknown");
    bool known = false;
    type = iProcessType(type, file, &known);
    // An attribute type of a class this program never registered stays as
    // it was read, to be written back unchanged; it fills no entry.
    if (!known && type != 0)
        return kEiReadDataKeepAsUnknown;
    const TVxUns32 valueSize = iValueSize(type);
    const bool shaders = type == kVxAttributeTypeSurfaceShader && position == 0;
    TVxUns32 customSize = 0;
    ObjectClass* custom = iCustomClass(type, &customSize);
    // Only the entries the mesh declared are filled, once each.
    if (typeIndex >= numTypes || entries[typeIndex].data != nullptr)
        return iRefuseArray("AttributeArray type index beyond the TriMesh's attribute types");
    if (valueSize == 0 && !shaders && custom == nullptr)
        return iRefuseArray("AttributeArray of an attribute type this library does not read");
    const TVxFileData* data = EiFile_Private(file);
    const uint64_t bytes = (useFlag != 0 ? uint64_t(count) : 0) + uint64_t(count) * valueSize;
    if (data->form == kVxFileForm_Text ? !EiRawData_CheckSize(bytes / 4, file) : bytes > data->bytesLeft) {
        EiError_Post(kVxErrorReadBeyondObjectData, nullptr);
        return 0;
    }
    // Custom values come as count objects of at least a type and a size.
    if (custom != nullptr && !iObjectsFit(count, 8, 4, "AttributeArray values beyond the file", file))
        return 0;
    TVxTriMeshAttributeData entry{type, nullptr, nullptr};
    const size_t elementSize = shaders ? sizeof(Object*) : custom != nullptr ? customSize : valueSize;
    entry.data = EiMem_AllocateClear(elementSize * count);
    bool ok = entry.data != nullptr;
    if (ok && useFlag != 0) {
        entry.attributeUseArray = static_cast<char*>(EiMem_Allocate(count));
        ok = entry.attributeUseArray != nullptr &&
             EiUns8Array_Read(count, reinterpret_cast<TVxUns8*>(entry.attributeUseArray), file) != 0;
    }
    if (ok && valueSize != 0)
        ok = iValues_Read(type, count, entry.data, file) != 0;
    if (ok && custom != nullptr)
        ok = iReadCustomValues(type, count, customSize, entry.data, file) != 0;
    else if (ok && !shaders && !EiFile_IsEndOfContainer(file, nullptr))
        ok = iRefuseArray("Subobjects remain");
    if (ok && shaders) {
        auto* values = static_cast<Object**>(entry.data);
        TVxUns32 read = 0;
        if (EiFile_IsEndOfContainer(file, nullptr))
            ok = iRefuseArray("No subobjects remain");
        while (ok && !EiFile_IsEndOfContainer(file, nullptr)) {
            Object* shader = EiFile_ReadObject(file);
            if (shader == nullptr) {
                ok = false;
            } else if (read >= count || !EiObjectClass_IsType(shader->theClass, VxFourCC("sush"))) {
                EiObject_Dispose(shader);
                ok = iRefuseArray("Wrong numSubobjects");
            } else {
                values[read++] = shader;
            }
        }
        if (ok && read != count)
            ok = iRefuseArray("Wrong numSubobjects");
        if (!ok)
            for (TVxUns32 i = 0; i < read; ++i)
                EiObject_Dispose(values[i]);
    }
    if (!ok) {
        EiMem_Free(entry.data);
        EiMem_Free(entry.attributeUseArray);
        return 0;
    }
    entries[typeIndex] = entry;
    return 1;
}

TVxFunctionPointer iArray_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kEiMethodTypeReadData:
        return EiMethod_From(iArray_ReadData);
    case kEiMethodTypeTraverse:
        return EiMethod_From(iArray_Traverse);
    case kEiMethodTypeWrite:
        return EiMethod_From(iArray_Write);
    default:
        return nullptr;
    }
}

// Drops the entries no AttributeArray filled.
void iCompact(TVxTriMeshAttributeData* entries, TVxUns32* numTypes) {
    TVxUns32 kept = 0;
    for (TVxUns32 t = 0; entries != nullptr && t < *numTypes; ++t)
        if (entries[t].data != nullptr)
            entries[kept++] = entries[t];
    *numTypes = kept;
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
    if (!EiView_SubmitWriteData(view, TVxUns32(size), record, nullptr))
        return 0;
    const TVxUns32 types[3] = {mesh->numTriangleAttributeTypes,
                               mesh->edges != nullptr ? mesh->numEdgeAttributeTypes : 0,
                               mesh->numVertexAttributeTypes};
    for (TVxUns32 position = 0; position < 3; ++position)
        for (TVxUns32 index = 0; index < types[position]; ++index) {
            const EiAttributeArrayRecord array{mesh, position, index};
            if (!EiView_SubmitSubObject(view, gArrayClass, &array))
                return 0;
        }
    return mesh->triMeshAttributeSet == nullptr || EiView_SubmitWriteObject(view, mesh->triMeshAttributeSet);
}

// The three point indices of a triangle in a width, and a line end.
TVxStatus iIndexLine_Write(TVxUns32 size, const TVxUns32 (&indices)[3], TVxFileObject file) {
    if (size == 4)
        return EiUns32Line_Write(3, indices, file);
    if (size == 2) {
        const TVxUns16 narrow[3] = {TVxUns16(indices[0]), TVxUns16(indices[1]), TVxUns16(indices[2])};
        return EiUns16Line_Write(3, narrow, file);
    }
    const TVxUns8 narrow[3] = {TVxUns8(indices[0]), TVxUns8(indices[1]), TVxUns8(indices[2])};
    return EiUns8Line_Write(3, narrow, file);
}

// The text form: a triangle or an edge a line, three points a line.
TVxStatus iWriteArraysAsLines(const TVxTriMeshData* mesh, TVxUns32 numEdges, TVxFileObject file) {
    const TVxUns32 point = iIndexSize(mesh->numPoints);
    const TVxUns32 triangle = iIndexSize(mesh->numTriangles);
    for (TVxUns32 t = 0; t < mesh->numTriangles; ++t)
        if (!iIndexLine_Write(point, mesh->triangles[t].pointIndices, file))
            return 0;
    for (TVxUns32 e = 0; e < numEdges; ++e) {
        const TVxTriMeshEdgeData& edge = mesh->edges[e];
        if (!iIndex_Write(point, edge.pointIndices[0], file) ||
            !iIndex_Write(point, edge.pointIndices[1], file) ||
            !iIndex_Write(triangle, TVxUns32(edge.triangleIndices[0]), file) ||
            !iIndex_Write(triangle, TVxUns32(edge.triangleIndices[1]), file) || !EiText_WriteNewLine(file))
            return 0;
    }
    for (TVxUns32 p = 0; p < mesh->numPoints; p += 3)
        if (!EiFloat32Line_Write(3 * std::min(3u, mesh->numPoints - p), &mesh->points[p].x, file))
            return 0;
    return 1;
}

// count indices in a width: 32-bit ones as they are, narrow ones through a
// block of their own width.
TVxStatus iIndices_Write(TVxUns32 size, TVxUns32 count, const TVxUns32* values, TVxFileObject file) {
    if (size == 4)
        return EiUns32Array_Write(count, values, file);
    return iInBlocks(count, [&](TVxUns32 first, TVxUns32 n, TVxUns16* narrow) {
        const TVxUns32* in = values + first;
        if (size == 1) {
            auto* bytes = reinterpret_cast<TVxUns8*>(narrow);
            for (TVxUns32 i = 0; i < n; ++i)
                bytes[i] = TVxUns8(in[i]);
            return EiUns8Array_Write(n, bytes, file) != 0;
        }
        for (TVxUns32 i = 0; i < n; ++i)
            narrow[i] = TVxUns16(in[i]);
        return EiUns16Array_Write(n, narrow, file) != 0;
    });
}

// The binary form: each array at once (the edges when their point and
// triangle indices have one width), with no line ends to interleave.
TVxStatus iWriteArraysAtOnce(const TVxTriMeshData* mesh, TVxUns32 numEdges, TVxFileObject file) {
    const TVxUns32 point = iIndexSize(mesh->numPoints);
    const TVxUns32 triangle = iIndexSize(mesh->numTriangles);
    const uint64_t indices = uint64_t(mesh->numTriangles) * 3, edgeIndices = uint64_t(numEdges) * 4;
    const uint64_t floats = uint64_t(mesh->numPoints) * 3;
    if (indices > 0xFFFFFFFFu || edgeIndices > 0xFFFFFFFFu || floats > 0xFFFFFFFFu)
        return iWriteArraysAsLines(mesh, numEdges, file);
    if (!iIndices_Write(point, TVxUns32(indices), reinterpret_cast<const TVxUns32*>(mesh->triangles), file))
        return 0;
    if (point == triangle && numEdges > 0) {
        if (!iIndices_Write(point, TVxUns32(edgeIndices), reinterpret_cast<const TVxUns32*>(mesh->edges),
                            file))
            return 0;
    } else {
        for (TVxUns32 e = 0; e < numEdges; ++e) {
            const TVxTriMeshEdgeData& edge = mesh->edges[e];
            if (!iIndex_Write(point, edge.pointIndices[0], file) ||
                !iIndex_Write(point, edge.pointIndices[1], file) ||
                !iIndex_Write(triangle, TVxUns32(edge.triangleIndices[0]), file) ||
                !iIndex_Write(triangle, TVxUns32(edge.triangleIndices[1]), file))
                return 0;
        }
    }
    return EiFloat32Array_Write(TVxUns32(floats), &mesh->points[0].x, file);
}

TVxStatus iTriMesh_Write(const void* record, TVxFileObject file) {
    const auto* mesh = static_cast<const TVxTriMeshData*>(record);
    const TVxUns32 numEdges = mesh->edges != nullptr ? mesh->numEdges : 0;
    const TVxUns32 counts[6] = {mesh->numTriangles, mesh->numTriangleAttributeTypes,
                                numEdges,           numEdges > 0 ? mesh->numEdgeAttributeTypes : 0,
                                mesh->numPoints,    mesh->numVertexAttributeTypes};
    for (const TVxUns32 count : counts)
        if (!EiUns32_Write(count, file))
            return 0;
    if (!EiComment_Write("numTriangles numTriangleAttributeTypes numEdges numEdgeAttributeTypes numPoints "
                         "numVertexAttributeTypes",
                         file))
        return 0;
    if (EiFile_IsBinary(EiFile_Private(file))) {
        if (!iWriteArraysAtOnce(mesh, numEdges, file))
            return 0;
    } else if (!iWriteArraysAsLines(mesh, numEdges, file)) {
        return 0;
    }
    return EiPoint3D_Write(&mesh->bBox.min, file) && EiPoint3D_Write(&mesh->bBox.max, file) &&
           EiLabel_WriteValue(kEiLabelBoolean, mesh->bBox.isEmpty != 0 ? 1 : 0, file);
}

// A child read inside a geometry's container: the next set of a part list
// read before it, else an attribute set is the geometry's own.
TVxStatus iAttachChild(Object* child, Object* parent) {
    if (EiAttributeSetList_TakeChild(child, parent) || EiMesh_TakeChild(child, parent))
        return 1;
    if (!EiObjectClass_IsType(child->theClass, kVxSetTypeAttribute))
        return 0;
    return EiGeometry_SetAttributeSet(parent, child) != 0;
}

const EiFormatMethod kGeometryFormats[] = {
    {kVxGeometryTypeTriMesh, kEiMethodTypeRead, EiMethod_From(iTriMesh_Read)},
    {kVxGeometryTypeTriMesh, kEiMethodTypeTraverse, EiMethod_From(iTriMesh_Traverse)},
    {kVxGeometryTypeTriMesh, kEiMethodTypeWrite, EiMethod_From(iTriMesh_Write)},
};

} // namespace

TVxFunctionPointer EiGeometryIO_GetMethod(TVxObjectType geometryType, TVxMethodType method) {
    if (TVxFunctionPointer found = EiFormat_Find(kGeometryFormats, geometryType, method))
        return found;
    if (TVxFunctionPointer found = EiVertexGeometryFormat_GetMethod(geometryType, method))
        return found;
    if (TVxFunctionPointer found = EiConicFormat_GetMethod(geometryType, method))
        return found;
    return EiNURBFormat_GetMethod(geometryType, method);
}

TVxStatus EiAttributeArray_RegisterClass() {
    gArrayClass = EiObjectHierarchy_RegisterClassByType(kVxObjectTypeMetafileData, VxFourCC("atar"),
                                                        "AttributeArray", iArray_MetaHandler, nullptr, 0, 0);
    return gArrayClass != nullptr;
}

void EiTriMesh_EndOfRead(Object* object) {
    if (!EiObjectClass_IsType(object->theClass, kVxGeometryTypeTriMesh))
        return;
    auto* mesh = static_cast<TVxTriMeshData*>(const_cast<void*>(EiObject_Peek(object)));
    iCompact(mesh->triangleAttributeTypes, &mesh->numTriangleAttributeTypes);
    iCompact(mesh->edgeAttributeTypes, &mesh->numEdgeAttributeTypes);
    iCompact(mesh->vertexAttributeTypes, &mesh->numVertexAttributeTypes);
}

TVxStatus EiGeometryIO_RegisterClass(ObjectClass* geometryClass) {
    return EiClassIO_AddAttachMethod(geometryClass, kVxObjectTypeShared, iAttachChild);
}
