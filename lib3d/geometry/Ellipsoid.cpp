// Ellipsoid: a centre, the semi-axis to the north pole and two equatorial
// semi-axes. A renderer that does not draw ellipsoids gets one grid TriMesh
// from the south pole (row 0) to the north pole.
#include "lib3d/geometry/EiConic.h"

namespace {

// Declared ahead of its body because iEllipsoidKind needs its address for kDecompose, while the
// body calls iEllipsoid, which is itself made from iEllipsoidKind.
TVxStatus iEllipsoid_Decompose(Object* object, const void* data, Object* view);

// Vertex (i, j) at longitude theta and polar angle phi = pi f.
void iVertex(const void* record, const EiConicTables* tables, TVxUns32 i, TVxUns32 j, Point3D* position,
             Vector3D* normal, Param2D* uv) {
    const auto* ellipsoid = static_cast<const TVxEllipsoidData*>(record);
    const TVxFloat32 c = tables->uCos[i];
    const TVxFloat32 s = tables->uSin[i];
    // EiConicTables_Build divides the row by count - 1, so f is exactly 0 in the first row and
    // exactly 1 in the last. The pole tests below compare f for that reason: the sine of the
    // rounded pi is only close to 0.
    const TVxFloat32 f = tables->vFraction[j];
    const TVxFloat32 sinPhi = tables->vSin[j];
    const TVxFloat32 cosPhi = tables->vCos[j];
    const Vector3D& axis = ellipsoid->orientation;
    // The equatorial vector at longitude theta. The position is origin + around sin(phi) - axis
    // cos(phi): f = 0 gives origin - axis, f = 0.5 gives a point on the equator and f = 1 gives
    // origin + axis.
    const Vector3D around = EiConic_Sum(ellipsoid->majorRadius, c, ellipsoid->minorRadius, s);
    *position = EiConic_Offset(ellipsoid->origin, EiConic_Sum(around, sinPhi, axis, -cosPhi));
    // At the poles the axis itself; elsewhere the cross product of the
    // derivatives along u and along v.
    if (f == 0) {
        *normal = EiConic_Unit(EiConic_Scale(axis, -1));
    } else if (f == 1) {
        *normal = EiConic_Unit(axis);
    } else {
        // This derivative carries the factor sin(phi) and vanishes at the poles, where a cross
        // product would have no direction. With major, minor and axis along x, y and z, the
        // equator at theta = 0 has alongU = (0, 2 pi, 0) and alongV = (0, 0, pi), so their cross
        // product points outward along +x.
        const Vector3D alongU = EiConic_Sum(ellipsoid->minorRadius, 6.2831855f * c * sinPhi,
                                            ellipsoid->majorRadius, -6.2831855f * s * sinPhi);
        const Vector3D alongV = EiConic_Sum(around, 3.1415927f * cosPhi, axis, 3.1415927f * sinPhi);
        *normal = EiConic_Unit(EiConic_Cross(alongU, alongV));
    }
    *uv = {tables->uFraction[i], f};
}

struct iEllipsoidKind : EiTessellatedConic<iEllipsoidKind>,
                        EiConicRecord<TVxEllipsoidData, &TVxEllipsoidData::interiorAttributeSet,
                                      &TVxEllipsoidData::ellipsoidAttributeSet> {
    static constexpr TVxObjectType kType = kVxGeometryTypeEllipsoid;
    static constexpr const char* kName = "Ellipsoid";
    static constexpr EiGeometryDecomposeMethod kDecompose = iEllipsoid_Decompose;
    // Rows span pi instead of 2 pi, and their sines and cosines are filled in. iVertex reads vSin
    // and vCos, which plain rows would not provide.
    static constexpr EiConicRows kTables = kEiConicRowsHalfTurn;
    static constexpr TVxUns32 kPieces = 1;

    static Object** WholeSet(Data* data) { return &data->ellipsoidAttributeSet; }
    static EiConicFrame Frame(const Data* data) {
        return {data->origin, data->orientation, data->majorRadius, data->minorRadius, 0};
    }
    static bool HasPiece(const Data*, TVxUns32) { return true; }
    static TVxTriMeshData* BuildPiece(const Data* data, const EiConicTables* tables, TVxUns32) {
        // The rows do not wrap, as the first and last are different poles. The smallest counts the
        // clamp allows, 4 by 3, give 12 points, 12 triangles and 15 edges; the first and last
        // columns repeat the same positions with u = 0 and u = 1.
        return EiGeneralConic_NewGrid(tables, kVxFalse, iVertex, data);
    }
    static EiConicPieceSets PieceSets(const Data* data, TVxUns32) {
        return {data->ellipsoidAttributeSet, nullptr};
    }
};

using iEllipsoid = EiConicKind<iEllipsoidKind>;

TVxStatus iEllipsoid_Decompose(Object* object, const void* data, Object* view) {
    return iEllipsoid::Decompose(object, data, view);
}

} // namespace

TVxStatus EiEllipsoid_RegisterClass() {
    return iEllipsoid::Register();
}
Object* EiEllipsoid_New(TVxEllipsoidData* data) {
    // The pointer test comes first, so that the record check does not run on a pointer that failed
    // it. Either failure gives null.
    return EiGeometry_CheckPointer(data) && iEllipsoidKind::Check(data) ? iEllipsoid::Adopt(data) : nullptr;
}
TVxStatus EiEllipsoid_EmptyData(TVxEllipsoidData* data) {
    return iEllipsoid::EmptyData(data);
}

// ---------------------------------------------------------------------------
// Exported ellipsoid interface

EI_GEOMETRY_DATA_EXPORTS(Ellipsoid, iEllipsoid, TVxEllipsoidData)
EI_CONIC_FIELD_EXPORTS(Ellipsoid, iEllipsoid, Origin, Point3D, origin)
EI_CONIC_FIELD_EXPORTS(Ellipsoid, iEllipsoid, Orientation, Vector3D, orientation)
EI_CONIC_FIELD_EXPORTS(Ellipsoid, iEllipsoid, MajorRadius, Vector3D, majorRadius)
EI_CONIC_FIELD_EXPORTS(Ellipsoid, iEllipsoid, MinorRadius, Vector3D, minorRadius)
