// The TriGrid in a metafile ('trig'): the row and column counts, then every
// vertex position, row by row. The vertex and facet sets follow as
// attribute-set lists in its container, then the grid's attribute set.
#include "lib3d/geometry/EiGeometryKind.h"
#include "lib3d/metafile/AttributeSetLists.h"
#include "lib3d/metafile/File.h"
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/Writer.h"

namespace {

constexpr TVxUns32 kCountsSize = 8;
constexpr TVxUns32 kPointSize = 12;
constexpr uint64_t kMostVertices = (uint64_t{UINT32_MAX} - kCountsSize) / kPointSize;

Object* iTriGrid_Read(TVxFileObject file) {
    TVxUns32 rows = 0, columns = 0;
    if (!EiUns32_Read(&rows, file) || !EiUns32_Read(&columns, file)) {
        return nullptr;
    }
    if (rows < 2 || columns < 2) {
        EiError_Post(kVxErrorInvalidFileData, "Degenerate TriGrid");
        return nullptr;
    }
    const uint64_t vertices = uint64_t{rows} * columns;
    if (vertices > kMostVertices) {
        EiError_Post(kVxErrorInvalidFileData, "TriGrid has too many vertices");
        return nullptr;
    }
    // The positions must be in what is left of the object before anything is
    // allocated for them: in binary their exact size, in text at least a
    // digit and a blank for each number.
    const TVxFileData* data = EiFile_Private(file);
    if (data->form == kVxFileForm_Text ? !EiRawData_CheckSize(vertices * 3, file)
                                       : vertices * kPointSize > data->bytesLeft) {
        EiError_Post(kVxErrorReadBeyondObjectData, nullptr);
        return nullptr;
    }
    TVxTriGridData grid{rows, columns, nullptr, nullptr, nullptr};
    if (!EiGeometryArray_New(static_cast<TVxUns32>(vertices), &grid.vertices)) {
        return nullptr;
    }
    bool read = true;
    for (TVxUns32 i = 0; read && i < vertices; ++i) {
        read = EiPoint3D_Read(&grid.vertices[i].point, file) != 0;
    }
    Object* made = read ? EiGeometryFormat_Made(EiTriGrid_New(&grid)) : nullptr;
    EiMem_Free(grid.vertices);
    return made;
}

TVxStatus iTriGrid_Traverse(Object* /*object*/, const void* record, Object* view) {
    const auto* grid = static_cast<const TVxTriGridData*>(record);
    const uint64_t size = uint64_t{grid->numRows} * grid->numColumns * kPointSize + kCountsSize;
    if (size > UINT32_MAX) {
        EiError_Post(kVxErrorWriteBeyondObjectSize, nullptr);
        return kVxFailure;
    }
    const TVxUns32 vertices = grid->numRows * grid->numColumns;
    const TVxUns32 facets = 2 * (grid->numRows - 1) * (grid->numColumns - 1);
    return EiView_SubmitWriteData(view, static_cast<TVxUns32>(size), record, nullptr) &&
           EiVertexAttributeSetList_SubmitWrite(vertices, grid->vertices, view) &&
           (grid->facetAttributeSet == nullptr ||
            EiAttributeSetList_SubmitWrite(kEiTypeFaceAttributeSetList, facets, grid->facetAttributeSet,
                                           sizeof(TVxAttributeSet), view)) &&
           (grid->triGridAttributeSet == nullptr ||
            EiView_SubmitWriteObject(view, grid->triGridAttributeSet));
}

TVxStatus iTriGrid_Write(const void* record, TVxFileObject file) {
    const auto* grid = static_cast<const TVxTriGridData*>(record);
    if (!EiUns32_Write(grid->numRows, file) || !EiUns32_Write(grid->numColumns, file) ||
        !EiComment_Write("nRows nColumns", file)) {
        return kVxFailure;
    }
    for (TVxUns32 r = 0; r < grid->numRows; ++r) {
        for (TVxUns32 c = 0; c < grid->numColumns; ++c) {
            if (!EiPoint3D_Write(&grid->vertices[c + r * grid->numColumns].point, file)) {
                return kVxFailure;
            }
        }
        if (!EiText_WriteNewLine(file)) {
            return kVxFailure;
        }
    }
    return kVxSuccess;
}

} // namespace

TVxFunctionPointer EiTriGridFormat_GetMethod(TVxMethodType method) {
    return EiGeometryFormat_Method(method, &iTriGrid_Read, &iTriGrid_Traverse, &iTriGrid_Write);
}
