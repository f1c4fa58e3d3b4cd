// Cone: an elliptic cone over the base ellipse of two radius vectors, with
// its apex at the end of the axis. A renderer that does not draw cones gets
// a grid TriMesh for the side and, with the bottom cap on, a fan for the
// base.
#include "lib3d/geometry/EiConic.h"

namespace {

TVxStatus iCone_Decompose(Object* object, const void* data, Object* view);

enum : TVxUns32 { kiSide = 0, kiBottom = 1 };

// Side vertex (i, j): row 0 is the base rim, the last row the apex.
void iSideVertex(const void* record, const EiConicTables* tables, TVxUns32 i, TVxUns32 j, Point3D* position,
                 Vector3D* normal, Param2D* uv) {
    const auto* cone = static_cast<const TVxConeData*>(record);
    const TVxFloat32 c = tables->uCos[i];
    const TVxFloat32 s = tables->uSin[i];
    const TVxFloat32 f = tables->vFraction[j];
    const Vector3D rim = EiConic_Sum(cone->majorRadius, c, cone->minorRadius, s);
    *position = EiConic_Offset(cone->origin, EiConic_Sum(rim, 1 - f, cone->orientation, f));
    // The derivative of the rim along u, across the line to the apex.
    const Vector3D tangent =
        EiConic_Sum(cone->minorRadius, 6.2831855f * c, cone->majorRadius, -6.2831855f * s);
    *normal = EiConic_Unit(EiConic_Cross(tangent, EiConic_Sum(cone->orientation, 1, rim, -1)));
    *uv = {tables->uFraction[i], f};
}

// Base vertex: the centre at i = uCount, else the rim point of u index i.
void iBottomVertex(const void* record, const EiConicTables* tables, TVxUns32 i, TVxUns32 /*j*/,
                   Point3D* position, Vector3D* normal, Param2D* uv) {
    const auto* cone = static_cast<const TVxConeData*>(record);
    *normal = EiConic_Unit(EiConic_Cross(cone->minorRadius, cone->majorRadius));
    if (i == tables->uCount) {
        *position = cone->origin;
        *uv = {0.5f, 0.5f};
        return;
    }
    const TVxFloat32 c = tables->uCos[i];
    const TVxFloat32 s = tables->uSin[i];
    *position = EiConic_Offset(cone->origin, EiConic_Sum(cone->majorRadius, c, cone->minorRadius, s));
    *uv = {(1 + s) / 2, (1 + c) / 2};
}

struct iConeKind
    : EiTessellatedConic<iConeKind>,
      EiConicRecord<TVxConeData, &TVxConeData::interiorAttributeSet, &TVxConeData::faceAttributeSet,
                    &TVxConeData::bottomAttributeSet, &TVxConeData::coneAttributeSet> {
    static constexpr TVxObjectType kType = kVxGeometryTypeCone;
    static constexpr const char* kName = "Cone";
    static constexpr EiGeometryDecomposeMethod kDecompose = iCone_Decompose;
    static constexpr EiConicRows kTables = kEiConicRowsPlain;
    static constexpr TVxUns32 kPieces = 2;

    static Object** WholeSet(Data* data) { return &data->coneAttributeSet; }
    static EiConicFrame Frame(const Data* data) {
        return {data->origin, data->orientation, data->majorRadius, data->minorRadius, 0};
    }
    static bool HasPiece(const Data* data, TVxUns32 piece) {
        return piece == kiSide || (data->caps & kVxCapsBottom) != 0;
    }
    static TVxTriMeshData* BuildPiece(const Data* data, const EiConicTables* tables, TVxUns32 piece) {
        return piece == kiSide ? EiGeneralConic_NewGrid(tables, kVxFalse, iSideVertex, data)
                               : EiGeneralConic_NewFan(tables, kEiConicFanBottom, iBottomVertex, data);
    }
    static EiConicPieceSets PieceSets(const Data* data, TVxUns32 piece) {
        return {data->coneAttributeSet, piece == kiSide ? data->faceAttributeSet : data->bottomAttributeSet};
    }
};

using iCone = EiConicKind<iConeKind>;

TVxStatus iCone_Decompose(Object* object, const void* data, Object* view) {
    return iCone::Decompose(object, data, view);
}

} // namespace

TVxStatus EiCone_RegisterClass() {
    return iCone::Register();
}
Object* EiCone_New(const TVxConeData* data) {
    return iCone::NewObject(data);
}
TVxStatus EiCone_EmptyData(TVxConeData* data) {
    return iCone::EmptyData(data);
}

// ---------------------------------------------------------------------------
// Exported cone interface

EI_GEOMETRY_DATA_EXPORTS(Cone, iCone, TVxConeData)
EI_CONIC_FIELD_EXPORTS(Cone, iCone, Origin, Point3D, origin)
EI_CONIC_FIELD_EXPORTS(Cone, iCone, Orientation, Vector3D, orientation)
EI_CONIC_FIELD_EXPORTS(Cone, iCone, MajorRadius, Vector3D, majorRadius)
EI_CONIC_FIELD_EXPORTS(Cone, iCone, MinorRadius, Vector3D, minorRadius)
EI_CONIC_VALUE_EXPORTS(Cone, iCone, Caps, TVxCaps, caps)
EI_CONIC_SET_EXPORTS(Cone, iCone, Bottom, bottomAttributeSet)
EI_CONIC_SET_EXPORTS(Cone, iCone, Face, faceAttributeSet)
