// Disk: a filled ellipse of two radius vectors. A renderer that does not
// draw disks gets one fan TriMesh facing along majorRadius x minorRadius.
#include "lib3d/geometry/EiConic.h"

namespace {

// Supplies the disk's vertices, placement and sets to the shared conic kind, which picks the
// counts, builds the mesh, keeps it with the object and submits it. The disk is a single fan that
// is always drawn, so the piece number is ignored throughout. The declaration comes first because
// the description needs the function's address, while its body needs the kind made from that
// description.
TVxStatus iDisk_Decompose(Object* object, const void* data, Object* view);

// The centre at i = uCount, else the rim point of u index i.
void iVertex(const void* record, const EiConicTables* tables, TVxUns32 i, TVxUns32 /*j*/, Point3D* position,
             Vector3D* normal, Param2D* uv) {
    const auto* disk = static_cast<const TVxDiskData*>(record);
    const bool centre = i == tables->uCount;
    // The tables are not read for the centre, since uCount is one past their last entry; zero
    // factors put it at the origin. Rim point 0 has cos 1 and sin 0, so it lies at origin +
    // majorRadius with UV (0.5, 0).
    const TVxFloat32 c = centre ? 0 : tables->uCos[i];
    const TVxFloat32 s = centre ? 0 : tables->uSin[i];
    *position = EiConic_Offset(disk->origin, EiConic_Sum(disk->majorRadius, c, disk->minorRadius, s));
    *normal = EiConic_Unit(EiConic_Cross(disk->majorRadius, disk->minorRadius));
    *uv = centre ? Param2D{0.5f, 0.5f} : Param2D{(1 + s) / 2, (1 - c) / 2};
}

struct iDiskKind : EiTessellatedConic<iDiskKind>, EiConicRecord<TVxDiskData, &TVxDiskData::diskAttributeSet> {
    static constexpr TVxObjectType kType = kVxGeometryTypeDisk;
    static constexpr const char* kName = "Disk";
    static constexpr EiGeometryDecomposeMethod kDecompose = iDisk_Decompose;
    static constexpr EiConicRows kTables = kEiConicRowsPlain;
    static constexpr TVxUns32 kPieces = 1;

    static Object** WholeSet(Data* data) { return &data->diskAttributeSet; }
    static EiConicFrame Frame(const Data* data) {
        // The record has no axis, so the cross product stands in for it. It is not a unit vector:
        // perpendicular radii of 2 and 3 give a length of 6.
        return {data->origin, EiConic_Cross(data->majorRadius, data->minorRadius), data->majorRadius,
                data->minorRadius, 0};
    }
    static bool HasPiece(const Data*, TVxUns32) { return true; }
    static TVxTriMeshData* BuildPiece(const Data* data, const EiConicTables* tables, TVxUns32) {
        return EiGeneralConic_NewFan(tables, kEiConicFanTop, iVertex, data);
    }
    static EiConicPieceSets PieceSets(const Data* data, TVxUns32) {
        // Without a part set, the mesh shares the disk's own set and no merged one is made.
        return {data->diskAttributeSet, nullptr};
    }
};

using iDisk = EiConicKind<iDiskKind>;

TVxStatus iDisk_Decompose(Object* object, const void* data, Object* view) {
    return iDisk::Decompose(object, data, view);
}

} // namespace

TVxStatus EiDisk_RegisterClass() {
    return iDisk::Register();
}
Object* EiDisk_New(const TVxDiskData* data) {
    return iDisk::NewObject(data);
}
TVxStatus EiDisk_EmptyData(TVxDiskData* data) {
    return iDisk::EmptyData(data);
}

// ---------------------------------------------------------------------------
// Exported disk interface

EI_GEOMETRY_DATA_EXPORTS(Disk, iDisk, TVxDiskData)
EI_CONIC_FIELD_EXPORTS(Disk, iDisk, Origin, Point3D, origin)
EI_CONIC_FIELD_EXPORTS(Disk, iDisk, MajorRadius, Vector3D, majorRadius)
EI_CONIC_FIELD_EXPORTS(Disk, iDisk, MinorRadius, Vector3D, minorRadius)
