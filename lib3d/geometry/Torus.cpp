// Torus: a ring around a centre line of two radius vectors, its tube as
// thick along the axis as the axis is long and ratio times that wide. A
// renderer that does not draw tori gets one grid TriMesh that wraps in both
// directions, row 0 on the inner equator.
#include "lib3d/geometry/EiConic.h"

namespace {

TVxStatus iTorus_Decompose(Object* object, const void* data, Object* view);

TVxFloat32 iLength(const Vector3D& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Vertex (i, j) at angle theta around the ring and psi around the tube.
void iVertex(const void* record, const EiConicTables* tables, TVxUns32 i, TVxUns32 j, Point3D* position,
             Vector3D* normal, Param2D* uv) {
    const auto* torus = static_cast<const TVxTorusData*>(record);
    const Vector3D& axis = torus->orientation;
    const TVxFloat32 sinPsi = tables->vSin[j];
    const TVxFloat32 cosPsi = tables->vCos[j];
    const Vector3D around =
        EiConic_Sum(torus->majorRadius, tables->uCos[i], torus->minorRadius, tables->uSin[i]);
    // The tube's radial half-width over the ring's radius.
    const TVxFloat32 k = torus->ratio * iLength(axis) / iLength(torus->majorRadius);
    *position = EiConic_Offset(torus->origin, EiConic_Sum(around, 1 - k * cosPsi, axis, -sinPsi));
    // The normal is the cross product of the surface's derivatives along the
    // ring (the centre line's tangent times the point's distance factor) and
    // around the tube, so that it stands on the surface of elliptic and
    // skewed rings too. Where the tube crosses the axis the distance factor,
    // and the normal with it, turns over.
    const Vector3D tangent =
        EiConic_Sum(torus->majorRadius, -tables->uSin[i], torus->minorRadius, tables->uCos[i]);
    const Vector3D alongU = EiConic_Scale(tangent, 1 - k * cosPsi);
    const Vector3D alongV = EiConic_Sum(around, k * sinPsi, axis, -cosPsi);
    *normal = EiConic_Unit(EiConic_Cross(alongU, alongV));
    *uv = {tables->uFraction[i], tables->vFraction[j]};
}

struct iTorusKind
    : EiTessellatedConic<iTorusKind>,
      EiConicRecord<TVxTorusData, &TVxTorusData::interiorAttributeSet, &TVxTorusData::torusAttributeSet> {
    static constexpr TVxObjectType kType = kVxGeometryTypeTorus;
    static constexpr const char* kName = "Torus";
    static constexpr EiGeometryDecomposeMethod kDecompose = iTorus_Decompose;
    static constexpr EiConicRows kTables = kEiConicRowsFullTurn;
    static constexpr TVxUns32 kPieces = 1;

    static Object** WholeSet(Data* data) { return &data->torusAttributeSet; }
    static EiConicFrame Frame(const Data* data) {
        return {data->origin, data->orientation, data->majorRadius, data->minorRadius, data->ratio};
    }
    static bool HasPiece(const Data*, TVxUns32) { return true; }
    static TVxTriMeshData* BuildPiece(const Data* data, const EiConicTables* tables, TVxUns32) {
        return EiGeneralConic_NewGrid(tables, kVxTrue, iVertex, data);
    }
    static EiConicPieceSets PieceSets(const Data* data, TVxUns32) {
        return {data->torusAttributeSet, nullptr};
    }
};

using iTorus = EiConicKind<iTorusKind>;

TVxStatus iTorus_Decompose(Object* object, const void* data, Object* view) {
    return iTorus::Decompose(object, data, view);
}

} // namespace

TVxStatus EiTorus_RegisterClass() {
    return iTorus::Register();
}
Object* EiTorus_New(const TVxTorusData* data) {
    return iTorus::NewObject(data);
}
TVxStatus EiTorus_EmptyData(TVxTorusData* data) {
    return iTorus::EmptyData(data);
}

// ---------------------------------------------------------------------------
// Exported torus interface

EI_GEOMETRY_DATA_EXPORTS(Torus, iTorus, TVxTorusData)
EI_CONIC_FIELD_EXPORTS(Torus, iTorus, Origin, Point3D, origin)
EI_CONIC_FIELD_EXPORTS(Torus, iTorus, Orientation, Vector3D, orientation)
EI_CONIC_FIELD_EXPORTS(Torus, iTorus, MajorRadius, Vector3D, majorRadius)
EI_CONIC_FIELD_EXPORTS(Torus, iTorus, MinorRadius, Vector3D, minorRadius)
EI_CONIC_VALUE_EXPORTS(Torus, iTorus, Ratio, TVxFloat32, ratio)
