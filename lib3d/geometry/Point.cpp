// Point: a single located position with its attribute set.
#include "lib3d/geometry/EiGeometryKind.h"

namespace {

// Traits from which EiGeometryKind builds the point class: the record type, its type code and
// static helpers that work on a bare record. A point has no vertex array, so Vertices and
// VertexCount, which the other kinds supply, are absent.
struct iPointKind {
    using Data = TVxPointData;
    static constexpr TVxObjectType kType = kVxGeometryTypePoint;
    static constexpr const char* kName = "Point";
    // Null, as a point has no simpler geometry to break down into.
    static constexpr EiGeometryDecomposeMethod kDecompose = nullptr;
    static constexpr TVxMetaHandler kPickFinder = nullptr;

    static TVxStatus Check(const Data* data) { return EiGeometry_CheckSet(data->pointAttributeSet); }
    // The position is plain data and cannot fail to copy, so the status of the set's copy is the
    // status of the whole. copySet decides how the destination comes by its set.
    static TVxStatus Copy(const Data* source, Data* destination, EiAttributeSetCopyFunction copySet) {
        destination->point = source->point;
        return copySet(source->pointAttributeSet, &destination->pointAttributeSet);
    }
    static void Empty(Data* data) { EiAttributeSet_Release(&data->pointAttributeSet); }
    // Returns the address of the slot rather than the set, so a caller can exchange the set as
    // well as read it.
    static Object** WholeSet(Data* data) { return &data->pointAttributeSet; }
    static TVxStatus Bound(const Data* data, Object* view) {
        return EiView_AddBoundingPoints(view, 1, &data->point, sizeof(Point3D));
    }
};

using iPoint = EiGeometryKind<iPointKind>;

} // namespace

TVxStatus EiPoint_RegisterClass() {
    return iPoint::Register();
}
Object* EiPoint_New(const TVxPointData* data) {
    return iPoint::NewObject(data);
}
TVxStatus EiPoint_EmptyData(TVxPointData* data) {
    return iPoint::EmptyData(data);
}

// ---------------------------------------------------------------------------
// Exported point interface

EI_GEOMETRY_DATA_EXPORTS(Point, iPoint, TVxPointData)

VX_API TVxStatus VxPoint_SetPosition(TVxGeometryObject point, const Point3D* position) {
    return iPoint::WithObject<TVxStatus>(kVxFailure, point, [&]() -> TVxStatus {
        if (!EiGeometry_CheckPointer(position)) {
            return kVxFailure;
        }
        // No cached decomposition is discarded here, unlike in the polyline's setter, because a
        // point never builds one.
        iPoint::GetData(point)->point = *position;
        return kVxSuccess;
    });
}

VX_API TVxStatus VxPoint_GetPosition(TVxGeometryObject point, Point3D* position) {
    return iPoint::WithObject<TVxStatus>(kVxFailure, point, [&]() -> TVxStatus {
        if (!EiGeometry_CheckPointer(position)) {
            return kVxFailure;
        }
        *position = iPoint::GetData(point)->point;
        return kVxSuccess;
    });
}
