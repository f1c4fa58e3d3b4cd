// TriGrid: a rows x columns grid of vertices whose cells split into two
// triangles along alternating diagonals. A renderer that does not draw it
// gets it at once as a Polyhedron, a TriMesh or single triangles, in that
// order of preference.
#include "lib3d/core/math/EiMath.h"
#include "lib3d/geometry/EiGeometryKind.h"

#include <algorithm>
#include <cstring>

namespace {

// Keeps grid data as a geometry object through the EiGeometryKind template, which takes its
// checking, copying, emptying and bounding from iTriGridKind, and breaks a grid down into simpler
// geometry for a renderer. Vertices lie row by row in one array, and a triangle's number is also
// its index in the optional facet set array. iCellTriangles, iFirstTriangle and iForEachEdge share
// that numbering and must change together. iTriGrid_Decompose picks one conversion by what the
// view's renderer supports, and a TriMesh that cannot be built falls through to single triangles.
// The exported calls at the end reach one vertex or facet by index.
TVxStatus iTriGrid_Decompose(Object* object, const void* data, Object* view);

// So that the metafile size rows x columns x 12 + 8 and every derived count
// (3 x rows x columns edges, 2 x cells triangles) fit 32 bits.
constexpr uint64_t kMostVertices = (uint64_t{UINT32_MAX} - 8) / 12;

// The product is taken in 32 bits, so it is right only for counts within kMostVertices; Check
// tests that bound in 64 bits before it first calls this.
TVxUns32 iVertexCount(const TVxTriGridData* data) {
    return data->numRows * data->numColumns;
}
// A grid has one cell fewer than vertices in each direction: 3 rows of 4 columns give 2 x 2 x 3 =
// 12 triangles. A count of 0 would wrap in the unsigned subtraction, which is one reason Check
// refuses anything below 2.
TVxUns32 iFacetCount(const TVxTriGridData* data) {
    return 2 * (data->numRows - 1) * (data->numColumns - 1);
}
// Each cell gives three edges, row 0 adds columns - 1 top edges and the last column adds rows - 1
// right edges. For 3 x 3 that is 12 + 2 + 2 = 16, and the formula gives 27 - 6 - 6 + 1 = 16. The
// conversions size their edge arrays with this and iForEachEdge fills them without a bounds test,
// so the two must agree.
TVxUns32 iEdgeCount(const TVxTriGridData* data) {
    return 3 * data->numRows * data->numColumns - 2 * data->numRows - 2 * data->numColumns + 1;
}

// The two triangles of cell (r, c), each as three vertex indices: the
// diagonal runs BL-TR when r + c is even, TL-BR when it is odd.
void iCellTriangles(const TVxTriGridData* data, TVxUns32 r, TVxUns32 c, TVxUns32 triangles[2][3]) {
    // With 3 columns, cell (0, 0) has corners 0, 1, 3, 4 and is even, giving 3-0-1 and 3-1-4; cell
    // (0, 1) has corners 1, 2, 4, 5 and is odd, giving 5-4-1 and 5-1-2.
    const TVxUns32 tl = c + r * data->numColumns;
    const TVxUns32 tr = tl + 1;
    const TVxUns32 bl = tl + data->numColumns;
    const TVxUns32 br = bl + 1;
    const bool even = (r + c) % 2 == 0;
    // Both triangles turn the same way round the cell for either diagonal. Swapping two corners in
    // one of them would flip the face normal that iAppendFaceNormals derives from this order.
    const TVxUns32 first[3] = {even ? bl : br, even ? tl : bl, even ? tr : tl};
    const TVxUns32 second[3] = {even ? bl : br, even ? tr : tl, even ? br : tr};
    for (int k = 0; k < 3; ++k) {
        triangles[0][k] = first[k];
        triangles[1][k] = second[k];
    }
}

// Triangles are numbered cell by cell along a row, two for each cell, so with 4 columns cell (1,
// 2) starts at 2 x (1 x 3 + 2) = 10 and its second triangle is 11.
TVxUns32 iFirstTriangle(const TVxTriGridData* data, TVxUns32 r, TVxUns32 c) {
    return 2 * (r * (data->numColumns - 1) + c);
}

// Two vertex indices and the triangles on either side, with -1 where the grid ends. The triangle
// numbers are signed for that -1; kMostVertices keeps them well below 2^31, so the casts lose
// nothing.
struct iEdge {
    TVxUns32 points[2];
    TVxInt32 triangles[2];
};

// The grid's edges, cell by cell: the diagonal, the left edge, the top edge
// in row 0, the bottom edge, and the right edge in the last column.
template <typename Emit> void iForEachEdge(const TVxTriGridData* data, Emit emit) {
    const TVxUns32 rows = data->numRows;
    const TVxUns32 columns = data->numColumns;
    // An inner edge comes out once only: a vertical one as the left edge of the cell to its right,
    // a horizontal one as the bottom edge of the cell above it.
    for (TVxUns32 r = 0; r + 1 < rows; ++r) {
        for (TVxUns32 c = 0; c + 1 < columns; ++c) {
            const TVxUns32 tl = c + r * columns;
            const TVxUns32 tr = tl + 1;
            const TVxUns32 bl = tl + columns;
            const TVxUns32 br = bl + 1;
            const bool even = (r + c) % 2 == 0;
            const auto t0 = static_cast<TVxInt32>(iFirstTriangle(data, r, c));
            const TVxInt32 t1 = t0 + 1;
            emit(iEdge{{even ? bl : tl, even ? tr : br}, {t0, t1}});
            // The second triangle of a cell holds its right edge whichever way the diagonal runs,
            // so the neighbour across the left edge is the previous cell's second triangle, t0 -
            // 1.
            emit(iEdge{{tl, bl}, {t0, c > 0 ? t0 - 1 : -1}});
            if (r == 0) {
                // The top edge belongs to the first triangle of an even cell but to the second of
                // an odd one.
                emit(iEdge{{tl, tr}, {even ? t0 : t1, -1}});
            }
            TVxInt32 below = -1;
            // True when there is another row of cells below. The neighbour is then the triangle
            // holding that cell's top edge, and the parity there is the opposite of this cell's.
            // In a 3 x 3 grid, cell (0, 0) emits bottom edge 3-4 with triangles 1 and 5: the cell
            // below starts at 4 and is odd, hence 4 + 1.
            if (r + 2 < rows) {
                below =
                    static_cast<TVxInt32>(iFirstTriangle(data, r + 1, c)) + ((r + 1 + c) % 2 == 0 ? 0 : 1);
            }
            emit(iEdge{{bl, br}, {even ? t1 : t0, below}});
            if (c + 2 == columns) {
                emit(iEdge{{tr, br}, {t1, -1}});
            }
        }
    }
}

// The static members EiGeometryKind is instantiated with. Check sets the limits that the unchecked
// index arithmetic elsewhere relies on.
struct iTriGridKind {
    using Data = TVxTriGridData;
    static constexpr TVxObjectType kType = kVxGeometryTypeTriGrid;
    static constexpr const char* kName = "TriGrid";
    static constexpr EiGeometryDecomposeMethod kDecompose = iTriGrid_Decompose;
    static constexpr TVxMetaHandler kPickFinder = nullptr;

    static TVxStatus Check(const Data* data) {
        if (data->numRows < 2 || data->numColumns < 2) {
            EiError_Post(kVxErrorInvalidFileData, "Degenerate TriGrid");
            return kVxFailure;
        }
        // The product is widened first because 65536 x 65536 would be 0 in 32 bits and pass the
        // test.
        if (uint64_t{data->numRows} * data->numColumns > kMostVertices) {
            EiError_Post(kVxErrorInvalidParameter, "TriGrid has too many vertices");
            return kVxFailure;
        }
        if (!EiGeometry_CheckVertices(data->vertices, iVertexCount(data)) ||
            !EiGeometry_CheckSet(data->triGridAttributeSet)) {
            return kVxFailure;
        }
        // A grid without a facet array skips the loop; single null entries still go through
        // EiGeometry_CheckSet.
        for (TVxUns32 t = 0; data->facetAttributeSet != nullptr && t < iFacetCount(data); ++t) {
            if (!EiGeometry_CheckSet(data->facetAttributeSet[t])) {
                return kVxFailure;
            }
        }
        return kVxSuccess;
    }
    // The destination starts as empty data and is filled in stages, so that at a later failure
    // Empty can undo just what has been made.
    static TVxStatus Copy(const Data* source, Data* destination, EiAttributeSetCopyFunction copySet) {
        *destination = Data{};
        if (!EiVertexArray_NewCopy(source->vertices, iVertexCount(source), copySet, &destination->vertices)) {
            return kVxFailure;
        }
        // The counts must be set before the facet sets are copied, because Empty works out from
        // them how many facet sets and vertices to release.
        destination->numRows = source->numRows;
        destination->numColumns = source->numColumns;
        bool ok = true;
        if (source->facetAttributeSet != nullptr) {
            const TVxUns32 facets = iFacetCount(source);
            // The memory is cleared so that entries a failed copy never reached are null, not
            // stray pointers, when Empty releases the array.
            destination->facetAttributeSet =
                static_cast<Object**>(EiMem_AllocateClear(sizeof(Object*) * facets));
            ok = destination->facetAttributeSet != nullptr &&
                 EiAttributeSetArray_Copy(source->facetAttributeSet, destination->facetAttributeSet, facets,
                                          copySet);
        }
        if (!ok || !copySet(source->triGridAttributeSet, &destination->triGridAttributeSet)) {
            Empty(destination);
            return kVxFailure;
        }
        return kVxSuccess;
    }
    // Facet sets and vertices go first, while the row and column counts still give their number;
    // zeroing the counts earlier would make both releases work with wrong lengths.
    static void Empty(Data* data) {
        if (data->facetAttributeSet != nullptr) {
            EiAttributeSetArray_Release(data->facetAttributeSet, iFacetCount(data));
            EiMem_Free(data->facetAttributeSet);
            data->facetAttributeSet = nullptr;
        }
        TVxUns32 count = iVertexCount(data);
        EiVertexArray_Free(&data->vertices, &count);
        data->numRows = 0;
        data->numColumns = 0;
        EiAttributeSet_Release(&data->triGridAttributeSet);
    }
    static Object** WholeSet(Data* data) { return &data->triGridAttributeSet; }
    static TVxStatus Bound(const Data* data, Object* view) {
        return EiGeometry_BoundVertices(view, iVertexCount(data), data->vertices);
    }
    // Ties the kind to the metafile code, where the read, traverse and write methods of a grid are
    // chosen by method type.
    static TVxFunctionPointer FormatMethod(TVxMethodType method) { return EiTriGridFormat_GetMethod(method); }
};

using iTriGrid = EiGeometryKind<iTriGridKind>;

// ---------------------------------------------------------------------------
// Conversions

TVxStatus iSubmitAsPolyhedron(const TVxTriGridData* grid, Object* view) {
    auto* polyhedron = static_cast<TVxPolyhedronData*>(EiMem_Allocate(sizeof(TVxPolyhedronData)));
    if (polyhedron == nullptr ||
        !EiPolyhedronData_Allocate(iVertexCount(grid), iEdgeCount(grid), iFacetCount(grid), polyhedron)) {
        return kVxFailure;
    }
    // The sets are taken through the share calls, and EiPolyhedron_EmptyData below cleans up
    // whether or not the submit was reached.
    bool ok = EiAttributeSet_Share(grid->triGridAttributeSet, &polyhedron->polyhedronAttributeSet) &&
              EiVertexArray_Share(grid->vertices, polyhedron->vertices, iVertexCount(grid));
    for (TVxUns32 r = 0; ok && r + 1 < grid->numRows; ++r) {
        for (TVxUns32 c = 0; ok && c + 1 < grid->numColumns; ++c) {
            TVxUns32 corners[2][3];
            iCellTriangles(grid, r, c, corners);
            for (TVxUns32 k = 0; ok && k < 2; ++k) {
                // The polyhedron keeps the grid's triangle numbers, so t picks the facet set here
                // and also matches the triangle indices that iForEachEdge puts in the edges.
                const TVxUns32 t = iFirstTriangle(grid, r, c) + k;
                TVxPolyhedronTriangleData& triangle = polyhedron->triangles[t];
                std::copy(corners[k], corners[k] + 3, triangle.vertexIndices);
                triangle.edgeFlag = kVxPolyhedronEdgeAll;
                ok = grid->facetAttributeSet == nullptr ||
                     EiAttributeSet_Share(grid->facetAttributeSet[t], &triangle.triangleAttributeSet);
            }
        }
    }
    TVxUns32 e = 0;
    // Runs even after a failed share, which costs only time: the edges are plain indices with a
    // null set, and the submit below still tests ok.
    iForEachEdge(grid, [&](const iEdge& edge) {
        polyhedron->edges[e++] = {
            {edge.points[0], edge.points[1]}, {edge.triangles[0], edge.triangles[1]}, nullptr};
    });
    const TVxStatus status = ok && EiPolyhedron_Submit(polyhedron, view);
    EiPolyhedron_EmptyData(polyhedron);
    EiMem_Free(polyhedron);
    return status;
}

// The attribute types found in a run of sets, in order of first sight.
struct iTypes {
    TVxAttributeType* types = nullptr;
    TVxUns32 count = 0;
    ~iTypes() { EiMem_Free(types); }
    // Steps through the sets by byte stride, so the same code reads a plain array of set pointers
    // and the attributeSet fields inside an array of vertices. Null sets are skipped.
    bool Collect(Object* const* sets, TVxUns32 numSets, size_t stride) {
        for (TVxUns32 i = 0; i < numSets; ++i) {
            Object* set = *reinterpret_cast<Object* const*>(reinterpret_cast<const char*>(sets) + stride * i);
            // Serves as the cursor of the enumeration: None asks for the first type, and None
            // coming back ends the loop.
            TVxAttributeType type = kVxAttributeTypeNone;
            while (set != nullptr && EiAttributeSet_GetNextAttributeType(set, &type) &&
                   type != kVxAttributeTypeNone) {
                if (!Add(type)) {
                    return false;
                }
            }
        }
        return true;
    }
    // A linear search keeps each type once. False means only that memory ran out, not that the
    // type was already there.
    bool Add(TVxAttributeType type) {
        for (TVxUns32 i = 0; i < count; ++i) {
            if (types[i] == type) {
                return true;
            }
        }
        // The result is held apart from types so that the old array is still owned, and freed by
        // the destructor, when growing fails.
        auto* grown =
            static_cast<TVxAttributeType*>(EiMem_Reallocate(types, sizeof(TVxAttributeType) * (count + 1)));
        if (grown == nullptr) {
            return false;
        }
        types = grown;
        types[count++] = type;
        return true;
    }
};

// Types outside the range from SurfaceUV to SurfaceShader count as custom, so the test depends on
// the order of the enumeration's values.
bool iIsCustom(TVxAttributeType type) {
    return type < kVxAttributeTypeSurfaceUV || type > kVxAttributeTypeSurfaceShader;
}

// One attribute array over `count` elements whose sets lie `stride` bytes
// apart. Elements without the value: zeros for the uv types, a use array for
// custom types and shaders; other types are filled from the grid set, then
// the view's current set, and fail the conversion when still missing or
// when the type may not be made up (refused).
TVxStatus iFillArray(TVxTriMeshAttributeData* array, TVxAttributeType type, Object* const* sets,
                     TVxUns32 count, size_t stride, Object* gridSet, Object* view, bool refused) {
    TVxUns32 size = 0;
    // A type of unknown or zero size cannot be laid out as an array, and fails the whole TriMesh
    // conversion.
    if (!EiElementType_GetElementSize(type, &size) || size == 0) {
        return kVxFailure;
    }
    array->attributeType = type;
    // Clearing matters beyond tidiness: elements skipped below keep these zeros, which are the
    // promised uv value and the filler behind an unset use flag.
    array->data = EiMem_AllocateClear(size_t{size} * count);
    if (array->data == nullptr) {
        return kVxFailure;
    }
    const bool zeros = type == kVxAttributeTypeSurfaceUV || type == kVxAttributeTypeShadingUV;
    const bool marked = iIsCustom(type) || type == kVxAttributeTypeSurfaceShader;
    Object* fallback = nullptr;
    TVxStatus status = kVxSuccess;
    for (TVxUns32 i = 0; status && i < count; ++i) {
        Object* set = *reinterpret_cast<Object* const*>(reinterpret_cast<const char*>(sets) + stride * i);
        void* value = static_cast<char*>(array->data) + size_t{size} * i;
        if (set != nullptr && EiAttributeSet_Contains(set, type)) {
            status = EiAttributeSet_Get(set, type, value);
            // A use array exists only once some element has lacked the value, so from then on
            // every element that has it must be flagged.
            if (status && array->attributeUseArray != nullptr) {
                array->attributeUseArray[i] = 1;
            }
            continue;
        }
        if (zeros) {
            continue;
        }
        // The uv and marked cases are settled before refused is looked at, so a refused array can
        // still have gaps in these types.
        if (marked) {
            // Made at the first gap, flagging all the elements before it. With four elements and
            // only the third lacking the value, the array becomes 1, 1, 0 here and the last pass
            // sets the fourth to 1. Without a gap it stays null, which the mesh code reads as all
            // present.
            if (array->attributeUseArray == nullptr) {
                array->attributeUseArray = static_cast<char*>(EiMem_AllocateClear(count));
                status = array->attributeUseArray != nullptr;
                for (TVxUns32 k = 0; status && k < i; ++k) {
                    array->attributeUseArray[k] = 1;
                }
            }
            continue;
        }
        if (refused) {
            status = kVxFailure;
        } else if (gridSet != nullptr && EiAttributeSet_Contains(gridSet, type)) {
            status = EiAttributeSet_Get(gridSet, type, value);
        } else {
            // The view's set is fetched only when first needed and kept for later elements; the
            // release after the loop gives it back.
            if (fallback == nullptr && !EiView_GetAttributeSetState(view, &fallback)) {
                fallback = nullptr;
            }
            status = fallback != nullptr && EiAttributeSet_Contains(fallback, type) &&
                     EiAttributeSet_Get(fallback, type, value);
        }
    }
    EiAttributeSet_Release(&fallback);
    return status;
}

// The arrays of every type found in the sets; the destination count is set
// at once so that emptying after a failure sees every array made so far.
TVxStatus iFillArrays(TVxTriMeshAttributeData** arrays, TVxUns32* numArrays, TVxUns32 extra,
                      Object* const* sets, TVxUns32 count, size_t stride, const TVxTriGridData* grid,
                      Object* view, bool vertices) {
    iTypes found;
    if (!found.Collect(sets, count, stride)) {
        return kVxFailure;
    }
    // Shaders reach mesh points only as counted references, which the vertex
    // arrays of a TriMesh do not keep.
    TVxUns32 kept = 0;
    for (TVxUns32 i = 0; i < found.count; ++i) {
        // Counts only the types the second loop will store; its shader test must stay the same as
        // this one, or the array would be overrun or left with an unused slot.
        kept += vertices && found.types[i] == kVxAttributeTypeSurfaceShader ? 0 : 1;
    }
    // With extra set, an array is made even if the sets hold no types, because iAppendFaceNormals
    // writes into that spare slot without growing the array.
    if (kept + extra == 0) {
        return kVxSuccess;
    }
    *arrays = static_cast<TVxTriMeshAttributeData*>(
        EiMem_AllocateClear(sizeof(TVxTriMeshAttributeData) * (kept + extra)));
    if (*arrays == nullptr) {
        return kVxFailure;
    }
    for (TVxUns32 i = 0; i < found.count; ++i) {
        const TVxAttributeType type = found.types[i];
        if (vertices && type == kVxAttributeTypeSurfaceShader) {
            continue;
        }
        // Normals and tangents depend on the vertex, so a grid-wide one would be wrong. With facet
        // sets present, a grid value written into a vertex would stand as the vertex's own,
        // although the facet may hold a different one.
        const bool refused =
            vertices && (type == kVxAttributeTypeNormal || type == kVxAttributeTypeSurfaceTangent ||
                         grid->facetAttributeSet != nullptr);
        // The count goes up before the fill, so a half-made array is inside the range
        // EiTriMeshData_Empty frees.
        TVxTriMeshAttributeData* array = &(*arrays)[(*numArrays)++];
        if (!iFillArray(array, type, sets, count, stride, grid->triGridAttributeSet, view, refused)) {
            return kVxFailure;
        }
    }
    return kVxSuccess;
}

// Each triangle's face normal, appended when no facet set gives normals.
TVxStatus iAppendFaceNormals(TVxTriMeshData* mesh, bool withUse) {
    for (TVxUns32 i = 0; i < mesh->numTriangleAttributeTypes; ++i) {
        if (mesh->triangleAttributeTypes[i].attributeType == kVxAttributeTypeNormal) {
            return kVxSuccess;
        }
    }
    // No array yet means the grid has no facet sets; otherwise iFillArrays has reserved the extra
    // slot used below.
    if (mesh->triangleAttributeTypes == nullptr) {
        mesh->triangleAttributeTypes =
            static_cast<TVxTriMeshAttributeData*>(EiMem_AllocateClear(sizeof(TVxTriMeshAttributeData)));
        if (mesh->triangleAttributeTypes == nullptr) {
            return kVxFailure;
        }
    }
    // The slot is still all zeros, so its null pointers are harmless to free if an allocation
    // below fails.
    TVxTriMeshAttributeData& normals = mesh->triangleAttributeTypes[mesh->numTriangleAttributeTypes++];
    normals.attributeType = kVxAttributeTypeNormal;
    auto* values = static_cast<Vector3D*>(EiMem_Allocate(sizeof(Vector3D) * mesh->numTriangles));
    normals.data = values;
    if (values == nullptr) {
        return kVxFailure;
    }
    for (TVxUns32 t = 0; t < mesh->numTriangles; ++t) {
        const TVxUns32* p = mesh->triangles[t].pointIndices;
        // The points are taken in the order from iCellTriangles, which decides the side the normal
        // points to.
        EiPoint3D_CrossProductTri(&mesh->points[p[0]], &mesh->points[p[1]], &mesh->points[p[2]], &values[t]);
        EiVector3D_Normalize(&values[t], &values[t]);
    }
    // Flags every normal as present when the other triangle arrays come from facet sets.
    if (withUse) {
        normals.attributeUseArray = static_cast<char*>(EiMem_Allocate(mesh->numTriangles));
        if (normals.attributeUseArray == nullptr) {
            return kVxFailure;
        }
        memset(normals.attributeUseArray, 1, mesh->numTriangles);
    }
    return kVxSuccess;
}

// 0 when the grid cannot be a TriMesh (a vertex value that may not be made
// up, or memory), and nothing has been submitted.
TVxStatus iSubmitAsTriMesh(const TVxTriGridData* grid, Object* view, TVxStatus* submitted) {
    auto* mesh = static_cast<TVxTriMeshData*>(EiMem_Allocate(sizeof(TVxTriMeshData)));
    // EiTriMeshData_Allocate frees the struct itself when it fails, so freeing mesh here as well
    // would be a double free.
    if (mesh == nullptr ||
        !EiTriMeshData_Allocate(iVertexCount(grid), iEdgeCount(grid), iFacetCount(grid), mesh)) {
        return kVxFailure;
    }
    bool ok = EiAttributeSet_Share(grid->triGridAttributeSet, &mesh->triMeshAttributeSet);
    for (TVxUns32 i = 0; i < mesh->numPoints; ++i) {
        mesh->points[i] = grid->vertices[i].point;
    }
    for (TVxUns32 r = 0; r + 1 < grid->numRows; ++r) {
        for (TVxUns32 c = 0; c + 1 < grid->numColumns; ++c) {
            TVxUns32 corners[2][3];
            iCellTriangles(grid, r, c, corners);
            for (TVxUns32 k = 0; k < 2; ++k) {
                std::copy(corners[k], corners[k] + 3,
                          mesh->triangles[iFirstTriangle(grid, r, c) + k].pointIndices);
            }
        }
    }
    TVxUns32 e = 0;
    iForEachEdge(grid, [&](const iEdge& edge) {
        mesh->edges[e++] = {{edge.points[0], edge.points[1]}, {edge.triangles[0], edge.triangles[1]}};
    });
    const bool facets = grid->facetAttributeSet != nullptr;
    // The normals come last because they look through the types already gathered from the facets.
    // Any failure in the chain leaves ok false, and the mesh is emptied without being submitted.
    ok = ok &&
         iFillArrays(&mesh->vertexAttributeTypes, &mesh->numVertexAttributeTypes, 0,
                     &grid->vertices[0].attributeSet, mesh->numPoints, sizeof(TVxVertex3D), grid, view,
                     true) &&
         (!facets ||
          iFillArrays(&mesh->triangleAttributeTypes, &mesh->numTriangleAttributeTypes, 1,
                      grid->facetAttributeSet, mesh->numTriangles, sizeof(Object*), grid, view, false)) &&
         iAppendFaceNormals(mesh, facets);
    if (ok) {
        // Reads the first point without a test, which holds here as a grid has at least four
        // vertices.
        EiTriMeshData_ComputeBounds(mesh);
        *submitted = EiTriMesh_Submit(mesh, view);
    }
    EiTriMeshData_Empty(mesh);
    EiMem_Free(mesh);
    // Reports whether the mesh could be built, not how the submit went; that result is in
    // submitted, so a renderer's failure is not followed by a second attempt as triangles.
    return ok ? kVxSuccess : kVxFailure;
}

TVxStatus iSubmitAsTriangles(const TVxTriGridData* grid, Object* view) {
    TVxStatus status = kVxSuccess;
    for (TVxUns32 r = 0; status && r + 1 < grid->numRows; ++r) {
        for (TVxUns32 c = 0; status && c + 1 < grid->numColumns; ++c) {
            TVxUns32 corners[2][3];
            iCellTriangles(grid, r, c, corners);
            for (TVxUns32 k = 0; status && k < 2; ++k) {
                const TVxUns32 t = iFirstTriangle(grid, r, c) + k;
                TVxTriangleData triangle{};
                for (int v = 0; v < 3; ++v) {
                    // The vertex is copied with its set pointer, which stays the grid's; that is
                    // why only the triangle's own set is released below.
                    triangle.vertices[v] = grid->vertices[corners[k][v]];
                }
                Object* facet = grid->facetAttributeSet != nullptr ? grid->facetAttributeSet[t] : nullptr;
                // Combines the grid set with the facet's set, if any, into a set for this one
                // triangle. It is released after the submit on both outcomes.
                status = EiGeneralConic_InheritAttributeSet(grid->triGridAttributeSet, facet,
                                                            &triangle.triangleAttributeSet) &&
                         EiTriangle_Submit(view, &triangle);
                EiAttributeSet_Release(&triangle.triangleAttributeSet);
            }
        }
    }
    return status;
}

TVxStatus iTriGrid_Decompose(Object* /*object*/, const void* data, Object* view) {
    const auto* grid = static_cast<const TVxTriGridData*>(data);
    if (EiView_RendererSupportsGeometry(view, EiGeometry_FindClass(kVxGeometryTypePolyhedron))) {
        return iSubmitAsPolyhedron(grid, view);
    }
    // A false return means nothing was drawn, so going on to triangles cannot draw the grid twice.
    if (EiView_RendererSupportsGeometry(view, EiGeometry_FindClass(kVxGeometryTypeTriMesh))) {
        TVxStatus submitted = kVxFailure;
        if (iSubmitAsTriMesh(grid, view, &submitted)) {
            return submitted;
        }
    }
    return iSubmitAsTriangles(grid, view);
}

// Checks row and column separately: in a grid of 4 columns, row 0 and column 5 would otherwise
// quietly reach vertex 5, which is row 1, column 1. Null tells the accessors that an index was
// refused.
TVxVertex3D* iVertex(Object* object, TVxUns32 row, TVxUns32 column) {
    TVxTriGridData* data = iTriGrid::GetData(object);
    if (!EiGeometry_CheckIndex(row, data->numRows) || !EiGeometry_CheckIndex(column, data->numColumns)) {
        return nullptr;
    }
    return &data->vertices[column + row * data->numColumns];
}

} // namespace

TVxStatus EiTriGrid_RegisterClass() {
    return iTriGrid::Register();
}

Object* EiTriGrid_New(const TVxTriGridData* data) {
    return iTriGrid::NewObject(data);
}

TVxStatus EiTriGrid_EmptyData(TVxTriGridData* data) {
    return iTriGrid::EmptyData(data);
}

// ---------------------------------------------------------------------------
// Exported grid interface

EI_GEOMETRY_DATA_EXPORTS(TriGrid, iTriGrid, TVxTriGridData)

VX_API TVxStatus VxTriGrid_GetVertexPosition(TVxGeometryObject triGrid, TVxUns32 rowIndex,
                                             TVxUns32 columnIndex, Point3D* position) {
    return iTriGrid::WithObject<TVxStatus>(kVxFailure, triGrid, [&] {
        // The vertex is passed as a callable, so iVertex runs, and may refuse the indices, inside
        // the accessor.
        return iTriGrid::GetPositionOf([&] { return iVertex(triGrid, rowIndex, columnIndex); }, position);
    });
}

VX_API TVxStatus VxTriGrid_SetVertexPosition(TVxGeometryObject triGrid, TVxUns32 rowIndex,
                                             TVxUns32 columnIndex, const Point3D* position) {
    return iTriGrid::WithObject<TVxStatus>(kVxFailure, triGrid, [&] {
        return iTriGrid::SetPositionOf(
            triGrid, [&] { return iVertex(triGrid, rowIndex, columnIndex); }, position);
    });
}

VX_API TVxStatus VxTriGrid_GetVertexAttributeSet(TVxGeometryObject triGrid, TVxUns32 rowIndex,
                                                 TVxUns32 columnIndex, TVxAttributeSet* attributeSet) {
    return iTriGrid::WithObject<TVxStatus>(kVxFailure, triGrid, [&] {
        return iTriGrid::GetSetOf([&] { return iVertex(triGrid, rowIndex, columnIndex); }, attributeSet);
    });
}

VX_API TVxStatus VxTriGrid_SetVertexAttributeSet(TVxGeometryObject triGrid, TVxUns32 rowIndex,
                                                 TVxUns32 columnIndex, TVxAttributeSet attributeSet) {
    return iTriGrid::WithObject<TVxStatus>(kVxFailure, triGrid, [&] {
        return iTriGrid::SetSetOf(
            triGrid, [&] { return iVertex(triGrid, rowIndex, columnIndex); }, attributeSet);
    });
}

VX_API TVxStatus VxTriGrid_GetFacetAttributeSet(TVxGeometryObject triGrid, TVxUns32 faceIndex,
                                                TVxAttributeSet* facetAttributeSet) {
    return iTriGrid::WithObject<TVxStatus>(kVxFailure, triGrid, [&]() -> TVxStatus {
        const TVxTriGridData* data = iTriGrid::GetData(triGrid);
        if (!EiGeometry_CheckPointer(facetAttributeSet) ||
            !EiGeometry_CheckIndex(faceIndex, iFacetCount(data))) {
            return kVxFailure;
        }
        // A grid without a facet array is treated like a facet whose entry is null.
        Object* held = data->facetAttributeSet != nullptr ? data->facetAttributeSet[faceIndex] : nullptr;
        return EiAttributeSet_Share(held, facetAttributeSet);
    });
}

VX_API TVxStatus VxTriGrid_SetFacetAttributeSet(TVxGeometryObject triGrid, TVxUns32 faceIndex,
                                                TVxAttributeSet facetAttributeSet) {
    return iTriGrid::WithObject<TVxStatus>(kVxFailure, triGrid, [&]() -> TVxStatus {
        TVxTriGridData* data = iTriGrid::GetData(triGrid);
        if (!EiGeometry_CheckIndex(faceIndex, iFacetCount(data)) || !EiGeometry_CheckSet(facetAttributeSet)) {
            return kVxFailure;
        }
        // The array is made only when the first real set arrives. Clearing a facet that has none
        // changes nothing, so it succeeds without allocating and without discarding the cache.
        if (data->facetAttributeSet == nullptr) {
            if (facetAttributeSet == nullptr) {
                return kVxSuccess;
            }
            data->facetAttributeSet =
                static_cast<Object**>(EiMem_AllocateClear(sizeof(Object*) * iFacetCount(data)));
            if (data->facetAttributeSet == nullptr) {
                return kVxFailure;
            }
        }
        if (!EiAttributeSet_Replace(&data->facetAttributeSet[faceIndex], facetAttributeSet)) {
            return kVxFailure;
        }
        // Reached only after the set has really been replaced, so that nothing cached from the old
        // facet set is used again.
        iTriGrid::DiscardCache(iTriGrid::Private(triGrid));
        return kVxSuccess;
    });
}
