// Cylinder: an elliptic cylinder from the bottom ellipse of two radius
// vectors along its axis to the top one. A renderer that does not draw
// cylinders gets up to three TriMeshes: the top cap, the side of two rows
// and the bottom cap.
#include "lib3d/geometry/EiConic.h"

namespace {

TVxStatus iCylinder_Decompose(Object* object, const void* data, Object* view);

enum : TVxUns32 { kiTop = 0, kiSide = 1, kiBottom = 2 };

Vector3D iRim(const TVxCylinderData* cylinder, const EiConicTables* tables, TVxUns32 i) {
    return EiConic_Sum(cylinder->majorRadius, tables->uCos[i], cylinder->minorRadius, tables->uSin[i]);
}

// Side vertex (i, j): row 0 on the bottom ellipse, row 1 on the top one.
void iSideVertex(const void* record, const EiConicTables* tables, TVxUns32 i, TVxUns32 j, Point3D* position,
                 Vector3D* normal, Param2D* uv) {
    const auto* cylinder = static_cast<const TVxCylinderData*>(record);
    const TVxFloat32 c = tables->uCos[i];
    const TVxFloat32 s = tables->uSin[i];
    const TVxFloat32 f = tables->vFraction[j];
    *position =
        EiConic_Offset(cylinder->origin, EiConic_Sum(iRim(cylinder, tables, i), 1, cylinder->orientation, f));
    // The derivative of the rim along u, across the axis.
    const Vector3D tangent =
        EiConic_Sum(cylinder->minorRadius, 6.2831855f * c, cylinder->majorRadius, -6.2831855f * s);
    *normal = EiConic_Unit(EiConic_Cross(tangent, cylinder->orientation));
    *uv = {tables->uFraction[i], f};
}

// Cap vertices: the centre at i = uCount, else the rim point of u index i;
// the same rim point has v = (1 + cos) / 2 on the bottom and (1 - cos) / 2
// on the top, so that a texture reads the same way from outside.
void iCapVertex(const TVxCylinderData* cylinder, const EiConicTables* tables, TVxUns32 i, bool top,
                Point3D* position, Vector3D* normal, Param2D* uv) {
    const Vector3D lift = top ? cylinder->orientation : Vector3D{0, 0, 0};
    *normal = EiConic_Unit(top ? EiConic_Cross(cylinder->majorRadius, cylinder->minorRadius)
                               : EiConic_Cross(cylinder->minorRadius, cylinder->majorRadius));
    if (i == tables->uCount) {
        *position = EiConic_Offset(cylinder->origin, lift);
        *uv = {0.5f, 0.5f};
        return;
    }
    const TVxFloat32 c = tables->uCos[i];
    const TVxFloat32 s = tables->uSin[i];
    *position = EiConic_Offset(cylinder->origin, EiConic_Sum(iRim(cylinder, tables, i), 1, lift, 1));
    *uv = {(1 + s) / 2, top ? (1 - c) / 2 : (1 + c) / 2};
}

void iTopVertex(const void* record, const EiConicTables* tables, TVxUns32 i, TVxUns32 /*j*/,
                Point3D* position, Vector3D* normal, Param2D* uv) {
    iCapVertex(static_cast<const TVxCylinderData*>(record), tables, i, true, position, normal, uv);
}
void iBottomVertex(const void* record, const EiConicTables* tables, TVxUns32 i, TVxUns32 /*j*/,
                   Point3D* position, Vector3D* normal, Param2D* uv) {
    iCapVertex(static_cast<const TVxCylinderData*>(record), tables, i, false, position, normal, uv);
}

struct iCylinderKind
    : EiTessellatedConic<iCylinderKind>,
      EiConicRecord<TVxCylinderData, &TVxCylinderData::interiorAttributeSet,
                    &TVxCylinderData::topAttributeSet, &TVxCylinderData::faceAttributeSet,
                    &TVxCylinderData::bottomAttributeSet, &TVxCylinderData::cylinderAttributeSet> {
    static constexpr TVxObjectType kType = kVxGeometryTypeCylinder;
    static constexpr const char* kName = "Cylinder";
    static constexpr EiGeometryDecomposeMethod kDecompose = iCylinder_Decompose;
    static constexpr EiConicRows kTables = kEiConicRowsPlain;
    static constexpr TVxUns32 kPieces = 3;

    static Object** WholeSet(Data* data) { return &data->cylinderAttributeSet; }
    static EiConicFrame Frame(const Data* data) {
        return {data->origin, data->orientation, data->majorRadius, data->minorRadius, 0};
    }
    static bool HasPiece(const Data* data, TVxUns32 piece) {
        return piece == kiSide || (data->caps & (piece == kiTop ? kVxCapsTop : kVxCapsBottom)) != 0;
    }
    static TVxTriMeshData* BuildPiece(const Data* data, const EiConicTables* tables, TVxUns32 piece) {
        switch (piece) {
        case kiTop:
            return EiGeneralConic_NewFan(tables, kEiConicFanTop, iTopVertex, data);
        case kiSide:
            return EiGeneralConic_NewGrid(tables, kVxFalse, iSideVertex, data);
        default:
            return EiGeneralConic_NewFan(tables, kEiConicFanBottom, iBottomVertex, data);
        }
    }
    static EiConicPieceSets PieceSets(const Data* data, TVxUns32 piece) {
        Object* const parts[kPieces] = {data->topAttributeSet, data->faceAttributeSet,
                                        data->bottomAttributeSet};
        return {data->cylinderAttributeSet, parts[piece]};
    }
};

using iCylinder = EiConicKind<iCylinderKind>;

TVxStatus iCylinder_Decompose(Object* object, const void* data, Object* view) {
    return iCylinder::Decompose(object, data, view);
}

} // namespace

TVxStatus EiCylinder_RegisterClass() {
    return iCylinder::Register();
}
Object* EiCylinder_New(const TVxCylinderData* data) {
    return iCylinder::NewObject(data);
}
TVxStatus EiCylinder_EmptyData(TVxCylinderData* data) {
    return iCylinder::EmptyData(data);
}

// ---------------------------------------------------------------------------
// Exported cylinder interface

EI_GEOMETRY_DATA_EXPORTS(Cylinder, iCylinder, TVxCylinderData)
EI_CONIC_FIELD_EXPORTS(Cylinder, iCylinder, Origin, Point3D, origin)
EI_CONIC_FIELD_EXPORTS(Cylinder, iCylinder, Orientation, Vector3D, orientation)
EI_CONIC_FIELD_EXPORTS(Cylinder, iCylinder, MajorRadius, Vector3D, majorRadius)
EI_CONIC_FIELD_EXPORTS(Cylinder, iCylinder, MinorRadius, Vector3D, minorRadius)
EI_CONIC_VALUE_EXPORTS(Cylinder, iCylinder, Caps, TVxCaps, caps)
EI_CONIC_SET_EXPORTS(Cylinder, iCylinder, Top, topAttributeSet)
EI_CONIC_SET_EXPORTS(Cylinder, iCylinder, Face, faceAttributeSet)
EI_CONIC_SET_EXPORTS(Cylinder, iCylinder, Bottom, bottomAttributeSet)
