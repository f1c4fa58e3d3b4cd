// The vertex-based geometries in a metafile: Point, Line, Triangle, Polygon,
// PolyLine, GeneralPolygon with its shape hint, and Polyhedron. Each reads
// into a record with no sets and builds the object through the class, whose
// checks refuse indices outside their arrays; the part sets follow as lists.
#include "lib3d/geometry/EiGeometry.h"
#include "lib3d/geometry/EiGeometryKind.h"
#include "lib3d/metafile/AttributeSetLists.h"
#include "lib3d/metafile/Formats.h"
#include "lib3d/metafile/GeometryFormats.h"
#include "lib3d/metafile/Label.h"
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/Writer.h"

#include <algorithm>

namespace {

constexpr TVxUns32 kLabelShapeHint = 11;
constexpr TVxUns32 kLabelEdgeFlags = 20 | kVxLabelType_BitField;
constexpr TVxObjectType kHintType = VxFourCC("gplh");
// Three 4-byte floats. The 64-bit type makes products with a 32-bit count 64-bit too, so 12 times
// a count near the 32-bit limit does not wrap.
constexpr uint64_t kPointSize = 12;

// Null until EiGeneralPolygonHint_RegisterClass has run, which must happen before a general
// polygon with a hint is written.
ObjectClass* gHintClass = nullptr;

// Gives back 0 so that a caller can post the error and clear its own status in one assignment.
TVxStatus iRefuse(const char* text) {
    EiError_Post(kVxErrorInvalidFileData, text);
    return 0;
}

TVxStatus iTooLarge() {
    EiError_Post(kVxErrorWriteBeyondObjectSize, nullptr);
    return 0;
}

// Whether count records of a binary size (at least a token each in text)
// can still be in the object, before anything is allocated for them.
TVxStatus iFits(uint64_t count, uint64_t binarySize, TVxFileObject file) {
    // In binary, 1000 points claimed with 64 bytes left are refused because 12000 exceeds 64. The
    // text form has no byte count, so there the check is one of raw data size.
    const TVxFileData* data = EiFile_Private(file);
    if (data->form == kVxFileForm_Text ? !EiRawData_CheckSize(count, file)
                                       : count * binarySize > data->bytesLeft) {
        EiError_Post(kVxErrorReadBeyondObjectData, nullptr);
        return 0;
    }
    return 1;
}

// The vertex array of a count read from the file, its points read.
TVxVertex3D* iReadVertices(TVxUns32 count, TVxFileObject file) {
    TVxVertex3D* vertices = nullptr;
    if (!iFits(count, kPointSize, file) || !EiGeometryArray_New(count, &vertices))
        return nullptr;
    if (!EiPoint3DArray_Read(count, vertices, file)) {
        EiMem_Free(vertices);
        return nullptr;
    }
    return vertices;
}

// The geometry's own set after its part lists.
TVxStatus iSubmitSet(Object* set, Object* view) {
    return set == nullptr || EiView_SubmitWriteObject(view, set);
}

// The size field of an object has 32 bits. Callers add up in 64 bits so that an oversized geometry
// is refused here and not declared with a wrapped size.
TVxStatus iDeclare(uint64_t size, const void* record, Object* view) {
    return size <= 0xFFFFFFFFu ? EiView_SubmitWriteData(view, TVxUns32(size), record, nullptr) : iTooLarge();
}

// ---------------------------------------------------------------------------
// Point, Line, Triangle

Object* iPoint_Read(TVxFileObject file) {
    TVxPointData point{};
    return EiPoint3D_Read(&point.point, file) ? EiGeometryFormat_Made(EiPoint_New(&point)) : nullptr;
}
// The data is declared first and the set follows it. A point has a single set, so no vertex list
// is written.
TVxStatus iPoint_Traverse(Object*, const void* record, Object* view) {
    return iDeclare(kPointSize, record, view) &&
           iSubmitSet(static_cast<const TVxPointData*>(record)->pointAttributeSet, view);
}
TVxStatus iPoint_Write(const void* record, TVxFileObject file) {
    return EiPoint3D_Write(&static_cast<const TVxPointData*>(record)->point, file);
}

Object* iLine_Read(TVxFileObject file) {
    TVxLineData line{};
    return EiPoint3DArray_Read(2, line.vertices, file) ? EiGeometryFormat_Made(EiLine_New(&line)) : nullptr;
}
TVxStatus iLine_Traverse(Object*, const void* record, Object* view) {
    const auto* line = static_cast<const TVxLineData*>(record);
    // The 24 bytes declared must equal what iLine_Write puts out, two points of 12. The vertex
    // sets follow as a list and the line's own set comes last, an order shared by the other vertex
    // geometries.
    return iDeclare(2 * kPointSize, record, view) &&
           EiVertexAttributeSetList_SubmitWrite(2, line->vertices, view) &&
           iSubmitSet(line->lineAttributeSet, view);
}
TVxStatus iLine_Write(const void* record, TVxFileObject file) {
    return EiPoint3DArray_Write(2, static_cast<const TVxLineData*>(record)->vertices, file);
}

// The number of points is fixed, so the file holds no count, and the points go into the local
// record without any allocation to check beforehand.
Object* iTriangle_Read(TVxFileObject file) {
    TVxTriangleData triangle{};
    return EiPoint3DArray_Read(3, triangle.vertices, file) ? EiGeometryFormat_Made(EiTriangle_New(&triangle))
                                                           : nullptr;
}
TVxStatus iTriangle_Traverse(Object*, const void* record, Object* view) {
    const auto* triangle = static_cast<const TVxTriangleData*>(record);
    return iDeclare(3 * kPointSize, record, view) &&
           EiVertexAttributeSetList_SubmitWrite(3, triangle->vertices, view) &&
           iSubmitSet(triangle->triangleAttributeSet, view);
}
TVxStatus iTriangle_Write(const void* record, TVxFileObject file) {
    return EiPoint3DArray_Write(3, static_cast<const TVxTriangleData*>(record)->vertices, file);
}

// ---------------------------------------------------------------------------
// Polygon and PolyLine: a count and the points

Object* iPolygon_Read(TVxFileObject file) {
    TVxPolygonData polygon{};
    if (!EiUns32_Read(&polygon.numVertices, file))
        return nullptr;
    // Checked before the array is allocated, so a refused count costs nothing. Any stricter demand
    // is left to EiPolygon_New.
    if (polygon.numVertices < 2) {
        iRefuse("Degenerate Polygon");
        return nullptr;
    }
    if ((polygon.vertices = iReadVertices(polygon.numVertices, file)) == nullptr)
        return nullptr;
    Object* made = EiGeometryFormat_Made(EiPolygon_New(&polygon));
    // The array belongs to this function and is freed whether or not the polygon could be made.
    EiMem_Free(polygon.vertices);
    return made;
}
TVxStatus iPolygon_Traverse(Object*, const void* record, Object* view) {
    const auto* polygon = static_cast<const TVxPolygonData*>(record);
    // The leading 4 bytes are the count that iPolygon_Write puts before the points: 5 vertices
    // give 4 + 60 = 64.
    return iDeclare(4 + kPointSize * polygon->numVertices, record, view) &&
           EiVertexAttributeSetList_SubmitWrite(polygon->numVertices, polygon->vertices, view) &&
           iSubmitSet(polygon->polygonAttributeSet, view);
}
TVxStatus iPolygon_Write(const void* record, TVxFileObject file) {
    const auto* polygon = static_cast<const TVxPolygonData*>(record);
    return EiUns32_Write(polygon->numVertices, file) &&
           EiPoint3DArray_Write(polygon->numVertices, polygon->vertices, file);
}

Object* iPolyLine_Read(TVxFileObject file) {
    TVxPolyLineData line{};
    if (!EiUns32_Read(&line.numVertices, file))
        return nullptr;
    // A polyline needs two points for its first segment, so counts of 0 and 1 are refused before
    // any allocation.
    if (line.numVertices < 2) {
        iRefuse("Degenerate PolyLine");
        return nullptr;
    }
    if ((line.vertices = iReadVertices(line.numVertices, file)) == nullptr)
        return nullptr;
    Object* made = EiGeometryFormat_Made(EiPolyLine_New(&line));
    EiMem_Free(line.vertices);
    return made;
}
TVxStatus iPolyLine_Traverse(Object*, const void* record, Object* view) {
    const auto* line = static_cast<const TVxPolyLineData*>(record);
    // There is one segment set fewer than there are vertices: 4 vertices have 3. The test for
    // fewer than 2 keeps numVertices - 1 from wrapping at zero. The sets form a plain array, hence
    // the stride of one set.
    return iDeclare(4 + kPointSize * line->numVertices, record, view) &&
           EiVertexAttributeSetList_SubmitWrite(line->numVertices, line->vertices, view) &&
           (line->segmentAttributeSet == nullptr || line->numVertices < 2 ||
            EiAttributeSetList_SubmitWrite(kEiTypeGeometryAttributeSetList, line->numVertices - 1,
                                           line->segmentAttributeSet, sizeof(TVxAttributeSet), view)) &&
           iSubmitSet(line->polyLineAttributeSet, view);
}
// Segment sets are not part of this data; iPolyLine_Traverse submits them as a list of their own.
TVxStatus iPolyLine_Write(const void* record, TVxFileObject file) {
    const auto* line = static_cast<const TVxPolyLineData*>(record);
    return EiUns32_Write(line->numVertices, file) &&
           EiPoint3DArray_Write(line->numVertices, line->vertices, file);
}

// ---------------------------------------------------------------------------
// GeneralPolygon: contours of vertices; a shape hint other than Complex
// follows as a GeneralPolygonHint.

void iContours_Free(TVxGeneralPolygonData* polygon) {
    for (TVxUns32 c = 0; c < polygon->numContours; ++c)
        EiMem_Free(polygon->contours[c].vertices);
    EiMem_Free(polygon->contours);
    polygon->contours = nullptr;
}

Object* iGeneralPolygon_Read(TVxFileObject file) {
    TVxGeneralPolygonData polygon{};
    TVxUns32 numContours;
    if (!EiUns32_Read(&numContours, file))
        return nullptr;
    if (numContours == 0) {
        iRefuse("GeneralPolygon has no contours");
        return nullptr;
    }
    // Each contour takes at least its count and two points.
    if (!iFits(numContours, 4 + 2 * kPointSize, file) || !EiGeometryArray_New(numContours, &polygon.contours))
        return nullptr;
    // Set only once the array exists, so iContours_Free never walks a null contour array.
    polygon.numContours = numContours;
    bool ok = true;
    // The first contour that fails ends the loop. Those already read stay in the record and are
    // freed below with the rest.
    for (TVxUns32 c = 0; ok && c < numContours; ++c) {
        TVxGeneralPolygonContourData& contour = polygon.contours[c];
        if (!EiUns32_Read(&contour.numVertices, file)) {
            ok = false;
        } else if (contour.numVertices < 2) {
            ok = iRefuse("Degenerate Polygon");
        } else {
            ok = (contour.vertices = iReadVertices(contour.numVertices, file)) != nullptr;
        }
    }
    // Success and failure meet here, so that the contours are freed on both ways out.
    Object* made = ok ? EiGeometryFormat_Made(EiGeneralPolygon_New(&polygon)) : nullptr;
    iContours_Free(&polygon);
    return made;
}

TVxStatus iGeneralPolygon_Traverse(Object*, const void* record, Object* view) {
    const auto* polygon = static_cast<const TVxGeneralPolygonData*>(record);
    // Starts with the contour count, then adds a count and the points for each contour. A triangle
    // with a triangular hole takes 4 + 2 * (4 + 36) = 84 bytes.
    uint64_t size = 4;
    for (TVxUns32 c = 0; c < polygon->numContours; ++c)
        size += 4 + kPointSize * polygon->contours[c].numVertices;
    // The hint is submitted ahead of the attribute lists as a 4-byte object. Its value travels in
    // the record pointer itself, so nothing has to outlive this call for it.
    return iDeclare(size, record, view) &&
           (polygon->shapeHint == kVxGeneralPolygonShapeHintComplex ||
            EiView_SubmitSubObjectData(view, gHintClass, 4, EiFormat_ValueRecord(polygon->shapeHint),
                                       nullptr)) &&
           EiGeneralPolygonAttributeSetList_SubmitWrite(polygon, view) &&
           iSubmitSet(polygon->generalPolygonAttributeSet, view);
}

TVxStatus iGeneralPolygon_Write(const void* record, TVxFileObject file) {
    const auto* polygon = static_cast<const TVxGeneralPolygonData*>(record);
    // The remark has no place in the size declared by iGeneralPolygon_Traverse, which counts just
    // the numbers and points.
    if (!EiUns32_Write(polygon->numContours, file) || !EiComment_Write("nContours", file))
        return 0;
    // A count stands directly before its own points, as iGeneralPolygon_Read expects, and not in a
    // table ahead of them.
    for (TVxUns32 c = 0; c < polygon->numContours; ++c) {
        const TVxGeneralPolygonContourData& contour = polygon->contours[c];
        if (!EiUns32_Write(contour.numVertices, file) ||
            !EiPoint3DArray_Write(contour.numVertices, contour.vertices, file))
            return 0;
    }
    return 1;
}

// The hint goes only into a general polygon: one met in another object's
// container is passed over.
TVxStatus iHint_ReadData(Object* parent, TVxFileObject file) {
    TVxInt32 hint;
    // The value is read before the parent is looked at, so that the hint's data is consumed even
    // when the hint is then passed over.
    if (!EiLabel_ReadValue(kLabelShapeHint, &hint, file))
        return 0;
    // This test is what makes the cast below valid, since another class's record has a different
    // layout. A misplaced hint gives a warning and still counts as read, so the rest of the file
    // goes on.
    if (parent == nullptr || !EiObjectClass_IsType(parent->theClass, kVxGeometryTypeGeneralPolygon)) {
        EiWarning_Post(kVxWarningUnexpectedObjectSkipped, "GeneralPolygonHint outside a general polygon");
        return 1;
    }
    // The polygon already exists when its hint arrives, so the value is stored straight into its
    // record.
    static_cast<TVxGeneralPolygonData*>(const_cast<void*>(EiObject_Peek(parent)))->shapeHint =
        TVxGeneralPolygonShapeHint(hint);
    return 1;
}

// The record is the hint value packed into a pointer by iGeneralPolygon_Traverse. It is not an
// address and must not be dereferenced.
TVxStatus iHint_Write(const void* record, TVxFileObject file) {
    return EiLabel_WriteValue(kLabelShapeHint, TVxInt32(EiFormat_RecordValue(record)), file);
}

// There is no traverse method here, because iGeneralPolygon_Traverse submits the hint's data
// itself.
TVxFunctionPointer iHint_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kEiMethodTypeReadData:
        return EiMethod_From(iHint_ReadData);
    case kEiMethodTypeWrite:
        return EiMethod_From(iHint_Write);
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------
// Polyhedron: counts, points, edges and triangles

Object* iPolyhedron_Read(TVxFileObject file) {
    TVxUns32 numVertices, numEdges, numTriangles;
    if (!EiUns32_Read(&numVertices, file) || !EiUns32_Read(&numEdges, file) ||
        !EiUns32_Read(&numTriangles, file))
        return nullptr;
    // Edges may be absaltogether, but a polyhedron without a triangle or with fewer than three
    // points is refused.
    if (numVertices < 3 || numTriangles == 0) {
        iRefuse("Degenerate Polyhedron");
        return nullptr;
    }
    // Widened before adding, since three 32-bit counts can exceed 32 bits together.
    const uint64_t records = uint64_t(numVertices) + numEdges + numTriangles;
    const TVxFileData* data = EiFile_Private(file);
    // An edge is four 4-byte words, and a triangle is three indices and a flag word, so both take
    // 16 bytes. A tetrahedron with 4 points, 6 edges and 4 triangles needs 48 + 160 = 208.
    const uint64_t bytes = kPointSize * numVertices + 16 * (uint64_t(numEdges) + numTriangles);
    // All three arrays are checked together before the first allocation. In text the estimate is
    // three tokens a record, which is the least that a point, an edge or a triangle takes.
    if (data->form == kVxFileForm_Text ? !EiRawData_CheckSize(records * 3, file) : bytes > data->bytesLeft) {
        EiError_Post(kVxErrorReadBeyondObjectData, nullptr);
        return nullptr;
    }
    auto* polyhedron = static_cast<TVxPolyhedronData*>(EiMem_AllocateClear(sizeof(TVxPolyhedronData)));
    if (polyhedron == nullptr || !EiPolyhedronData_Allocate(numVertices, numEdges, numTriangles, polyhedron))
        return nullptr;
    bool ok = EiPoint3DArray_Read(numVertices, polyhedron->vertices, file) != 0;
    for (TVxUns32 e = 0; ok && e < numEdges; ++e) {
        TVxPolyhedronEdgeData& edge = polyhedron->edges[e];
        // The file stores unsigned words while the record holds signed indices, so they pass
        // through a temporary. An index of -1 is stored as 0xFFFFFFFF and comes back as -1.
        TVxUns32 triangles[2];
        ok = EiUns32_Read(&edge.vertexIndices[0], file) && EiUns32_Read(&edge.vertexIndices[1], file) &&
             EiUns32_Read(&triangles[0], file) && EiUns32_Read(&triangles[1], file);
        edge.triangleIndices[0] = TVxInt32(triangles[0]);
        edge.triangleIndices[1] = TVxInt32(triangles[1]);
    }
    for (TVxUns32 t = 0; ok && t < numTriangles; ++t) {
        TVxPolyhedronTriangleData& triangle = polyhedron->triangles[t];
        TVxInt32 flag = 0;
        // The edge flags follow the three indices as a bit-field label, read into a plain integer
        // and then converted to the record's type.
        ok = EiUns32_Read(&triangle.vertexIndices[0], file) &&
             EiUns32_Read(&triangle.vertexIndices[1], file) &&
             EiUns32_Read(&triangle.vertexIndices[2], file) &&
             EiLabel_ReadValue(kLabelEdgeFlags, &flag, file);
        triangle.edgeFlag = TVxPolyhedronEdge(flag);
    }
    // The class checks every index against its array before it takes the record.
    Object* made = ok ? EiGeometryFormat_Made(EiPolyhedron_NewFromData(polyhedron, kVxFalse)) : nullptr;
    // Once an object is made the record is left to it. Otherwise it is still owned here, and its
    // arrays are emptied before the record that points to them is freed.
    if (made == nullptr) {
        EiPolyhedron_EmptyData(polyhedron);
        EiMem_Free(polyhedron);
    }
    return made;
}

TVxStatus iPolyhedron_Traverse(Object*, const void* record, Object* view) {
    const auto* polyhedron = static_cast<const TVxPolyhedronData*>(record);
    // The 12 bytes are the three counts. The tetrahedron above declares 12 + 48 + 96 + 64 = 220,
    // and iPolyhedron_Write must produce exactly that.
    const uint64_t size = 12 + kPointSize * polyhedron->numVertices + 16 * uint64_t(polyhedron->numEdges) +
                          16 * uint64_t(polyhedron->numTriangles);
    // The edge and triangle sets lie inside their records, so the lists get the address of the
    // first set and the record size as stride. The null tests come first because those addresses
    // are formed from the arrays.
    return iDeclare(size, record, view) &&
           EiVertexAttributeSetList_SubmitWrite(polyhedron->numVertices, polyhedron->vertices, view) &&
           (polyhedron->edges == nullptr ||
            EiAttributeSetList_SubmitWrite(kEiTypeGeometryAttributeSetList, polyhedron->numEdges,
                                           &polyhedron->edges->edgeAttributeSet,
                                           sizeof(TVxPolyhedronEdgeData), view)) &&
           (polyhedron->triangles == nullptr ||
            EiAttributeSetList_SubmitWrite(kEiTypeFaceAttributeSetList, polyhedron->numTriangles,
                                           &polyhedron->triangles->triangleAttributeSet,
                                           sizeof(TVxPolyhedronTriangleData), view)) &&
           iSubmitSet(polyhedron->polyhedronAttributeSet, view);
}

TVxStatus iPolyhedron_Write(const void* record, TVxFileObject file) {
    const auto* polyhedron = static_cast<const TVxPolyhedronData*>(record);
    // The three counts come before all arrays, since iPolyhedron_Read needs them together to check
    // the size and allocate.
    if (!EiUns32_Write(polyhedron->numVertices, file) || !EiUns32_Write(polyhedron->numEdges, file) ||
        !EiUns32_Write(polyhedron->numTriangles, file) ||
        !EiComment_Write("numVertices numEdges numTriangles", file) ||
        !EiPoint3DArray_Write(polyhedron->numVertices, polyhedron->vertices, file))
        return 0;
    // The two vertex indices come before the two triangle indices, the order in which
    // iPolyhedron_Read takes them. The line breaks have no share in the declared size.
    for (TVxUns32 e = 0; e < polyhedron->numEdges; ++e) {
        const TVxPolyhedronEdgeData& edge = polyhedron->edges[e];
        if (!EiText_WriteNewLine(file) || !EiUns32_Write(edge.vertexIndices[0], file) ||
            !EiUns32_Write(edge.vertexIndices[1], file) ||
            !EiUns32_Write(TVxUns32(edge.triangleIndices[0]), file) ||
            !EiUns32_Write(TVxUns32(edge.triangleIndices[1]), file))
            return 0;
    }
    // The triangles must follow the last edge directly, as nothing but the counts tells a reader
    // where one array ends.
    for (TVxUns32 t = 0; t < polyhedron->numTriangles; ++t) {
        const TVxPolyhedronTriangleData& triangle = polyhedron->triangles[t];
        if (!EiText_WriteNewLine(file) || !EiUns32_Write(triangle.vertexIndices[0], file) ||
            !EiUns32_Write(triangle.vertexIndices[1], file) ||
            !EiUns32_Write(triangle.vertexIndices[2], file) ||
            !EiLabel_WriteValue(kLabelEdgeFlags, TVxInt32(triangle.edgeFlag), file))
            return 0;
    }
    return EiText_WriteNewLine(file);
}

// Expands to three table rows, so a prefix used with it must have _Read, _Traverse and _Write
// functions.
#define iLAYOUT(type, prefix)                                                                                \
    {type, kEiMethodTypeRead, EiMethod_From(prefix##_Read)},                                                 \
        {type, kEiMethodTypeTraverse, EiMethod_From(prefix##_Traverse)}, {                                   \
        type, kEiMethodTypeWrite, EiMethod_From(prefix##_Write)                                              \
    }

// The general polygon's hint is missing here because it is a class of its own, with
// iHint_MetaHandler answering for it.
const EiFormatMethod kVertexFormats[] = {
    iLAYOUT(kVxGeometryTypePoint, iPoint),           iLAYOUT(kVxGeometryTypeLine, iLine),
    iLAYOUT(kVxGeometryTypeTriangle, iTriangle),     iLAYOUT(kVxGeometryTypePolygon, iPolygon),
    iLAYOUT(kVxGeometryTypePolyLine, iPolyLine),     iLAYOUT(kVxGeometryTypeGeneralPolygon, iGeneralPolygon),
    iLAYOUT(kVxGeometryTypePolyhedron, iPolyhedron),
};

#undef iLAYOUT

} // namespace

// The points of vertex records pass through a block of floats this long.
constexpr TVxUns32 kPointBlock = 2048;

TVxStatus EiPoint3DArray_Read(TVxUns32 count, TVxVertex3D* vertices, TVxFileObject file) {
    // All sets are cleared before the first read, so that a failure partway leaves no stray set
    // pointers in the array.
    for (TVxUns32 i = 0; i < count; ++i)
        vertices[i].attributeSet = nullptr;
    Point3D block[kPointBlock];
    for (TVxUns32 done = 0; done < count; done += kPointBlock) {
        // The last block is cut to what remains: 5000 points are read as 2048, 2048 and 904. With
        // a count of 0 the loop does not run and the read succeeds.
        const TVxUns32 n = std::min(count - done, kPointBlock);
        // Reads the block as one run of floats, which requires Point3D to be three adjacent floats
        // without padding. The points are then copied one by one, as a vertex record also holds a
        // set.
        if (!EiFloat32Array_Read(3 * n, &block[0].x, file))
            return 0;
        for (TVxUns32 i = 0; i < n; ++i)
            vertices[done + i].point = block[i];
    }
    return 1;
}

// The points are gathered from the vertex records into the block first, because the set pointers
// between them must not reach the file.
TVxStatus EiPoint3DArray_Write(TVxUns32 count, const TVxVertex3D* vertices, TVxFileObject file) {
    Point3D block[kPointBlock];
    for (TVxUns32 done = 0; done < count; done += kPointBlock) {
        const TVxUns32 n = std::min(count - done, kPointBlock);
        for (TVxUns32 i = 0; i < n; ++i)
            block[i] = vertices[done + i].point;
        if (!EiFloat32Array_Write(3 * n, &block[0].x, file))
            return 0;
    }
    return 1;
}

// Null for a type or method without a row in the table.
TVxFunctionPointer EiVertexGeometryFormat_GetMethod(TVxObjectType type, TVxMethodType method) {
    return EiFormat_Find(kVertexFormats, type, method);
}

TVxStatus EiGeneralPolygonHint_RegisterClass() {
    // The labels come before the class, so a failure here leaves gHintClass as it was. The names
    // are what the text form uses for the hint values.
    if (!EiLabel_Register(kLabelShapeHint, kVxGeneralPolygonShapeHintConvex, "Convex") ||
        !EiLabel_Register(kLabelShapeHint, kVxGeneralPolygonShapeHintConcave, "Concave") ||
        !EiLabel_Register(kLabelShapeHint, kVxGeneralPolygonShapeHintComplex, "Complex"))
        return 0;
    // The class is kept because iGeneralPolygon_Traverse needs it to submit the hint without an
    // object of that class.
    gHintClass = EiObjectHierarchy_RegisterClassByType(
        kVxObjectTypeMetafileData, kHintType, "GeneralPolygonHint", iHint_MetaHandler, nullptr, 0, 0);
    return gHintClass != nullptr;
}
