// Polygon: one planar outline of vertices. A renderer that does not draw
// polygons gets the fan of its triangles, cached in a bundle for objects.
#include "lib3d/core/math/EiMath.h"
#include "lib3d/geometry/EiGeometryKind.h"

namespace {

// Declared ahead for iPolygonKind, which names it; the body needs iPolygon, which is built from
// that kind.
TVxStatus iPolygon_Decompose(Object* object, const void* data, Object* view);

struct iPolygonKind {
    using Data = TVxPolygonData;
    static constexpr TVxObjectType kType = kVxGeometryTypePolygon;
    static constexpr const char* kName = "Polygon";
    static constexpr EiGeometryDecomposeMethod kDecompose = iPolygon_Decompose;
    static constexpr TVxMetaHandler kPickFinder = nullptr;

    static TVxVertex3D* Vertices(Data* data) { return data->vertices; }
    static TVxUns32 VertexCount(const Data* data) { return data->numVertices; }
    static TVxStatus Check(const Data* data) {
        return EiGeometry_CheckVertices(data->vertices, data->numVertices) &&
               EiGeometry_CheckSet(data->polygonAttributeSet);
    }
    static TVxStatus Copy(const Data* source, Data* destination, EiAttributeSetCopyFunction copySet) {
        *destination = Data{};
        if (!EiVertexArray_NewCopy(source->vertices, source->numVertices, copySet, &destination->vertices)) {
            return kVxFailure;
        }
        destination->numVertices = source->numVertices;
        if (!copySet(source->polygonAttributeSet, &destination->polygonAttributeSet)) {
            // The vertices are already copied and counted at this point, so Empty gives them back
            // and the caller gets no half-filled record.
            Empty(destination);
            return kVxFailure;
        }
        return kVxSuccess;
    }
    static void Empty(Data* data) {
        EiVertexArray_Free(&data->vertices, &data->numVertices);
        EiAttributeSet_Release(&data->polygonAttributeSet);
    }
    static Object** WholeSet(Data* data) { return &data->polygonAttributeSet; }
    static TVxStatus Bound(const Data* data, Object* view) {
        return EiGeometry_BoundVertices(view, data->numVertices, data->vertices);
    }
};

using iPolygon = EiGeometryKind<iPolygonKind>;

TVxStatus iPolygon_Decompose(Object* object, const void* data, Object* view) {
    const auto* polygon = static_cast<const TVxPolygonData*>(data);
    // A bare record has nowhere to keep a bundle, so its triangles are submitted directly and no
    // bundle address is passed.
    if (object == nullptr) {
        return EiPolygon_EmitFanTriangles(nullptr, polygon, kVxFalse, nullptr, view);
    }
    EiGeometryPrivate* instance = iPolygon::Private(object);
    // The fan is gathered only when none is cached. If that fails, the cache stays null and the
    // next call tries again.
    if (instance->decomposition == nullptr &&
        !EiPolygon_EmitFanTriangles(object, polygon, kVxTrue, &instance->decomposition, view)) {
        return kVxFailure;
    }
    return EiGeometry_SubmitObject(instance->decomposition, view);
}

} // namespace

TVxStatus EiPolygon_RegisterClass() {
    return iPolygon::Register();
}
Object* EiPolygon_New(const TVxPolygonData* data) {
    return iPolygon::NewObject(data);
}
TVxStatus EiPolygon_EmptyData(TVxPolygonData* data) {
    return iPolygon::EmptyData(data);
}

// The copy shares the attribute sets with the source instead of duplicating them. It is
// overwritten without being released, so it must not own anything on entry; EiPolygon_EmptyData
// gives its contents back.
TVxStatus EiPolygon_CopyData(const TVxPolygonData* data, TVxPolygonData* copy) {
    return iPolygonKind::Copy(data, copy, EiAttributeSet_Share);
}

// Finds the plane as normal and constant such that normal * p + constant = 0 for points p on it.
// An empty polygon fails, since vertex 0 is needed to place the plane.
TVxStatus EiPolygon_GetPlaneEquation(Object* /*polygon*/, const TVxPolygonData* data,
                                     TVxPlaneEquation* plane) {
    if (data->numVertices == 0) {
        return kVxFailure;
    }
    // A normal in the polygon's own set takes precedence over the one computed from the outline,
    // and is used just as it is stored.
    if (data->polygonAttributeSet == nullptr ||
        !EiAttributeSet_Get(data->polygonAttributeSet, kVxAttributeTypeNormal, &plane->normal)) {
        // Newell's method sums over all edges, so it also works for concave outlines and where the
        // first three vertices lie on one line. The points sit inside vertex records, hence the
        // stride of a whole TVxVertex3D.
        EiPolygon_NewellNormal(data->numVertices, &data->vertices[0].point, &plane->normal,
                               sizeof(TVxVertex3D));
        EiVector3D_Normalize(&plane->normal, &plane->normal);
    }
    const Point3D& p0 = data->vertices[0].point;
    // Chosen so that vertex 0 satisfies the equation. With normal (0, 0, 1) and p0 = (2, 3, 5) the
    // constant is -5, giving the plane z = 5.
    plane->constant = -(plane->normal.x * p0.x + plane->normal.y * p0.y + plane->normal.z * p0.z);
    return kVxSuccess;
}

// Builds the triangles for both modes of iPolygon_Decompose. With gather set they go into a new
// bundle, handed over through bundle only on success, and view is not used. Otherwise each goes to
// view and bundle is not touched, so it may be null.
TVxStatus EiPolygon_EmitFanTriangles(Object* /*polygon*/, const TVxPolygonData* data, TVxBoolean gather,
                                     Object** bundle, Object* view) {
    if (data->numVertices < 3) {
        return kVxFailure;
    }
    Object* gathered = nullptr;
    if (gather && (gathered = EiGeometryBundle_New()) == nullptr) {
        return kVxFailure;
    }
    TVxTriangleData triangle{};
    // The set and vertex 0 are common to the whole fan, so they are taken once and held until the
    // end.
    TVxStatus status = EiAttributeSet_Share(data->polygonAttributeSet, &triangle.triangleAttributeSet) &&
                       EiVertexArray_Share(data->vertices, triangle.vertices, 1);
    // Triangle i joins vertices 0, i and i + 1, so n vertices give n - 2 triangles. Five vertices
    // give (0, 1, 2), (0, 2, 3) and (0, 3, 4).
    for (TVxUns32 i = 1; status && i + 1 < data->numVertices; ++i) {
        status = EiVertexArray_Share(&data->vertices[i], &triangle.vertices[1], 2);
        if (status && gather) {
            Object* piece = EiTriangle_New(&triangle);
            status = piece != nullptr && EiGeometryBundle_Add(gathered, piece);
            if (piece != nullptr) {
                EiObject_Dispose(piece);
            }
        } else if (status) {
            status = EiTriangle_Submit(view, &triangle);
        }
        // Only the two changing corners are given back; vertex 0 stays for the next triangle.
        EiVertexArray_Release(&triangle.vertices[1], 2);
    }
    // Ends the hold on the shared set and vertex 0, on success and failure alike.
    EiTriangle_EmptyData(&triangle);
    if (gather) {
        if (status) {
            *bundle = gathered;
        } else {
            EiObject_Dispose(gathered);
        }
    }
    return status ? kVxSuccess : kVxFailure;
}

// ---------------------------------------------------------------------------
// Exported polygon interface

EI_GEOMETRY_DATA_EXPORTS(Polygon, iPolygon, TVxPolygonData)
EI_GEOMETRY_VERTEX_EXPORTS(Polygon, iPolygon)
