// Internal side of Box and the conic classes. The conics (Cone, Cylinder,
// Disk, Ellipse, Ellipsoid, Torus) share one shape: a data record of
// vectors, parameters and attribute sets; a decomposition into TriMeshes (a
// PolyLine for the Ellipse) whose counts follow the view's SubdivisionStyle
// and which an object keeps until its data, a set or the counts change; and
// the same exported family. This header holds what they share: the count
// rule, the per-class tables of sines and cosines, the grid and fan builders,
// the class body and its export macros, and the internal forms that the
// metafile layer creates objects with.
#pragma once

#include "lib3d/geometry/EiGeometryKind.h"
#include "lib3d/view/EiViewCall.h"

#include <cmath>

// ---------------------------------------------------------------------------
// Subdivision counts

// The u count (vertices around; the first and last coincide) and the v count
// (rows) for a conic of the given type ('cone', 'cyln', 'disk', 'elps',
// 'elpd', 'tors') under the view's SubdivisionStyle, clamped to the type's
// range. For Disk and Ellipse the orientation is majorRadius x minorRadius;
// ratio is the Torus ratio and 0 for the others. 0 when the view's style or,
// for WorldSpace and ScreenSpace, its local-to-world matrix cannot be had.
TVxStatus EiGeneralConic_GetSubdivisionValues(Object* view, TVxObjectType type, const void* data,
                                              const Point3D* origin, const Vector3D* orientation,
                                              const Vector3D* majorRadius, const Vector3D* minorRadius,
                                              TVxFloat32 ratio, TVxUns32* uCount, TVxUns32* vCount);
// The type's range, comparing as unsigned numbers (a count that came out
// negative is taken as huge).
void EiGeneralConic_ClampSubdivisionValues(TVxObjectType type, TVxUns32* uCount, TVxUns32* vCount);

// ---------------------------------------------------------------------------
// Tables of a class's parameter fractions with their sines and cosines

// What the v tables hold besides the fractions.
enum EiConicRows : TVxUns32 {
    kEiConicRowsPlain = 0,    // fractions only
    kEiConicRowsHalfTurn = 1, // sin and cos of pi times each fraction
    kEiConicRowsFullTurn = 2, // sin and cos of 2 pi times each fraction
};

// u fractions i / (uCount - 1) with sin and cos of 2 pi times each, and v
// fractions j / (vCount - 1); counts 0 while empty.
struct EiConicTables {
    TVxUns32 uCount;
    TVxUns32 vCount;
    TVxFloat32* uFraction;
    TVxFloat32* uSin;
    TVxFloat32* uCos;
    TVxFloat32* vFraction;
    TVxFloat32* vSin; // null for kEiConicRowsPlain
    TVxFloat32* vCos;
};

// Rebuilds the tables when the counts differ from those they hold (both at
// least 2). A failed allocation leaves them empty, so that they are built
// again next time, and answers 0.
TVxStatus EiConicTables_Build(EiConicTables* tables, TVxUns32 uCount, TVxUns32 vCount, EiConicRows rows);
void EiConicTables_Free(EiConicTables* tables);

// ---------------------------------------------------------------------------
// TriMesh layouts

// A TriMesh record for the counts, from the library allocator, with a vertex
// Normal and SurfaceUV array and a triangle Normal array (no use arrays) and
// an empty bounding box. On failure the record is emptied and freed.
TVxStatus EiGeneralConic_NewTriMeshData(TVxUns32 numPoints, TVxUns32 numEdges, TVxUns32 numTriangles,
                                        TVxTriMeshData* data);

// A class's vertex at column i, row j of its tables (for a fan, the centre
// has i = uCount).
typedef void (*EiConicVertexRoutine)(const void* data, const EiConicTables* tables, TVxUns32 i, TVxUns32 j,
                                     Point3D* position, Vector3D* normal, Param2D* uv);

// uCount x vCount points in rows, two triangles per cell with the cell's
// normal, and the edges of each cell; a grid that wraps in v (the Torus)
// joins its first row's edges to the last row's triangles. Null on failure.
TVxTriMeshData* EiGeneralConic_NewGrid(const EiConicTables* tables, TVxBoolean wrapsRows,
                                       EiConicVertexRoutine vertex, const void* data);

// The centre and uCount - 1 rim points, one triangle per rim step. Bottom
// caps wind (0, next, i), so that they face away from the axis; top caps and
// disks wind (0, i, next). Null on failure.
enum EiConicFan : TVxUns32 { kEiConicFanBottom = 0, kEiConicFanTop = 1 };
TVxTriMeshData* EiGeneralConic_NewFan(const EiConicTables* tables, EiConicFan winding,
                                      EiConicVertexRoutine vertex, const void* data);

// Small vector sums of the vertex routines.
inline Vector3D EiConic_Sum(const Vector3D& a, TVxFloat32 ka, const Vector3D& b, TVxFloat32 kb) {
    return {a.x * ka + b.x * kb, a.y * ka + b.y * kb, a.z * ka + b.z * kb};
}
inline Vector3D EiConic_Scale(const Vector3D& v, TVxFloat32 k) {
    return {v.x * k, v.y * k, v.z * k};
}
inline Point3D EiConic_Offset(const Point3D& origin, const Vector3D& offset) {
    return {origin.x + offset.x, origin.y + offset.y, origin.z + offset.z};
}
inline Vector3D EiConic_Difference(const Point3D& a, const Point3D& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vector3D EiConic_Cross(const Vector3D& a, const Vector3D& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// The unit vector (a zero vector stays zero).
inline Vector3D EiConic_Unit(const Vector3D& v) {
    const TVxFloat32 length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0 ? Vector3D{v.x / length, v.y / length, v.z / length} : v;
}

// ---------------------------------------------------------------------------
// The class body

enum : TVxUns32 { kEiConicMaxPieces = 3 };

// A conic object keeps its pieces (TriMeshes, or the Ellipse's PolyLine) in
// the order they are submitted, with the counts they were built for; the
// counts are 0 while nothing is kept. The base slot stays empty.
struct EiConicPrivate : EiGeometryPrivate {
    TVxUns32 uCount;
    TVxUns32 vCount;
    Object* pieces[kEiConicMaxPieces];
};

void EiConicPrivate_Discard(EiGeometryPrivate* instance);
TVxStatus EiConicPrivate_SubmitPieces(const EiConicPrivate* instance, Object* view);

// The placement a class hands to the count rule.
struct EiConicFrame {
    Point3D origin;
    Vector3D orientation;
    Vector3D majorRadius;
    Vector3D minorRadius;
    TVxFloat32 ratio;
};

// The geometry set and the part set whose inheritance a piece's TriMesh gets.
struct EiConicPieceSets {
    Object* geometrySet;
    Object* partSet;
};

// The record part of a description: the attribute sets it holds, checked,
// copied and released together; every other field is copied as it is.
template <typename D, Object* D::*... kSets> struct EiConicRecord {
    using Data = D;
    static TVxStatus Check(const Data* data) { return (EiGeometry_CheckSet(data->*kSets) && ...); }
    static TVxStatus Copy(const Data* source, Data* destination, EiAttributeSetCopyFunction copySet) {
        *destination = *source;
        ((destination->*kSets = nullptr), ...);
        if (!(copySet(source->*kSets, &(destination->*kSets)) && ...)) {
            Empty(destination);
            return kVxFailure;
        }
        return kVxSuccess;
    }
    static void Empty(Data* data) { (EiAttributeSet_Release(&(data->*kSets)), ...); }
};

// What every conic description adds to EiGeometryKind's: its instance with
// the pieces, and no pick finder (picks, like bounds, go through the pieces).
struct EiConicDescription {
    using Instance = EiConicPrivate;
    static void DiscardCache(EiGeometryPrivate* instance) { EiConicPrivate_Discard(instance); }
    static constexpr TVxMetaHandler kPickFinder = nullptr;
};

// A conic tessellated into TriMeshes keeps one table cache for its class
// (Self makes it the class's own), freed when the class goes. Its
// description adds:
//   kTables                                  what its v tables hold
//   kPieces                                  pieces in submit order
//   Frame(const Data*)                       the placement for the count rule
//   HasPiece(const Data*, piece)             whether a piece is drawn
//   BuildPiece(const Data*, tables, piece)   the piece's TriMesh record
//   PieceSets(const Data*, piece)            the sets its TriMesh inherits
template <typename Self> struct EiTessellatedConic : EiConicDescription {
    static inline EiConicTables gTables{};
    static void Unregister() { EiConicTables_Free(&gTables); }
};

// The exports of Box and the conics refuse an object of another class with
// -28473 and a missing argument with -28481.
template <typename K> struct EiCheckedGeometryKind : EiGeometryKind<K> {
    using Base = EiGeometryKind<K>;
    using Data = typename K::Data;

    template <typename R, typename F> static R WithObject(R failure, Object* object, F body) {
        return EiClassCall<R>(failure, object, K::kType, body);
    }

    template <typename T> static TVxStatus SetField(Object* object, T Data::*field, const T* value) {
        if (!EiGeometry_CheckPointer(value)) {
            return kVxFailure;
        }
        Base::GetData(object)->*field = *value;
        Base::DiscardCache(Base::Private(object));
        return kVxSuccess;
    }
    template <typename T> static TVxStatus GetField(Object* object, T Data::*field, T* value) {
        if (!EiGeometry_CheckPointer(value)) {
            return kVxFailure;
        }
        *value = Base::GetData(object)->*field;
        return kVxSuccess;
    }
    static TVxStatus SetPartSet(Object* object, Object* Data::*field, Object* set) {
        if (!EiAttributeSet_Replace(&(Base::GetData(object)->*field), set)) {
            return kVxFailure;
        }
        Base::DiscardCache(Base::Private(object));
        return kVxSuccess;
    }
    static TVxStatus GetPartSet(Object* object, Object* Data::*field, Object** set) {
        return EiGeometry_CheckPointer(set) ? EiAttributeSet_Share(Base::GetData(object)->*field, set)
                                            : kVxFailure;
    }
};

template <typename K> struct EiConicKind : EiCheckedGeometryKind<K> {
    using Base = EiGeometryKind<K>;
    using Data = typename K::Data;

    static EiConicPrivate* Conic(Object* object) {
        return static_cast<EiConicPrivate*>(Base::Private(object));
    }

    static TVxStatus Counts(Object* view, const Data* data, TVxUns32* uCount, TVxUns32* vCount) {
        const EiConicFrame frame = K::Frame(data);
        return EiGeneralConic_GetSubdivisionValues(view, K::kType, data, &frame.origin, &frame.orientation,
                                                   &frame.majorRadius, &frame.minorRadius, frame.ratio,
                                                   uCount, vCount);
    }

    // The decomposition of the TriMesh classes: the kept pieces while the
    // counts hold (their sets inherited afresh, as the part sets may have
    // been edited since), else new ones.
    static TVxStatus Decompose(Object* object, const void* publicData, Object* view) {
        const auto* data = static_cast<const Data*>(publicData);
        TVxUns32 uCount = 0;
        TVxUns32 vCount = 0;
        if (!Counts(view, data, &uCount, &vCount)) {
            return kVxFailure;
        }
        EiConicPrivate* instance = object != nullptr ? Conic(object) : nullptr;
        if (instance != nullptr && instance->uCount != 0) {
            if (instance->uCount == uCount && instance->vCount == vCount) {
                return RefreshSets(instance, data) && EiConicPrivate_SubmitPieces(instance, view);
            }
            EiConicPrivate_Discard(instance);
        }
        if (!EiConicTables_Build(&K::gTables, uCount, vCount, K::kTables)) {
            return kVxFailure;
        }
        if (instance == nullptr) {
            return SubmitImmediate(data, view);
        }
        for (TVxUns32 piece = 0; piece < K::kPieces; ++piece) {
            if (!K::HasPiece(data, piece)) {
                continue;
            }
            TVxTriMeshData* mesh = NewPiece(data, piece);
            if (mesh == nullptr ||
                (instance->pieces[piece] = EiTriMesh_NewFromData(mesh, kVxFalse)) == nullptr) {
                FreeMesh(mesh);
                EiConicPrivate_Discard(instance);
                return kVxFailure;
            }
        }
        instance->uCount = uCount;
        instance->vCount = vCount;
        return EiConicPrivate_SubmitPieces(instance, view);
    }

private:
    static void FreeMesh(TVxTriMeshData* mesh) {
        if (mesh != nullptr) {
            EiTriMeshData_Empty(mesh);
            EiMem_Free(mesh);
        }
    }

    static TVxTriMeshData* NewPiece(const Data* data, TVxUns32 piece) {
        TVxTriMeshData* mesh = K::BuildPiece(data, &K::gTables, piece);
        const EiConicPieceSets sets = K::PieceSets(data, piece);
        if (mesh != nullptr &&
            !EiGeneralConic_InheritAttributeSet(sets.geometrySet, sets.partSet, &mesh->triMeshAttributeSet)) {
            FreeMesh(mesh);
            return nullptr;
        }
        return mesh;
    }

    // Every piece is built before any is submitted, as the class's tables
    // serve whatever the renderer submits meanwhile. The records are the
    // library's own, so they go to the view without the checks of outside
    // data.
    static TVxStatus SubmitImmediate(const Data* data, Object* view) {
        TVxTriMeshData* meshes[K::kPieces] = {};
        TVxStatus status = kVxSuccess;
        for (TVxUns32 piece = 0; status && piece < K::kPieces; ++piece) {
            if (K::HasPiece(data, piece) && (meshes[piece] = NewPiece(data, piece)) == nullptr) {
                status = kVxFailure;
            }
        }
        ObjectClass* triMeshClass = EiGeometry_FindClass(kVxGeometryTypeTriMesh);
        for (TVxTriMeshData* mesh : meshes) {
            if (status && mesh != nullptr) {
                status = EiView_SubmitGeometry(view, triMeshClass, nullptr, mesh);
            }
            FreeMesh(mesh);
        }
        return status;
    }

    static TVxStatus RefreshSets(const EiConicPrivate* instance, const Data* data) {
        for (TVxUns32 piece = 0; piece < K::kPieces; ++piece) {
            if (instance->pieces[piece] == nullptr) {
                continue;
            }
            const EiConicPieceSets sets = K::PieceSets(data, piece);
            Object* set = nullptr;
            const TVxStatus status =
                EiGeneralConic_InheritAttributeSet(sets.geometrySet, sets.partSet, &set) &&
                EiGeometry_SetAttributeSet(instance->pieces[piece], set);
            EiAttributeSet_Release(&set);
            if (!status) {
                return kVxFailure;
            }
        }
        return kVxSuccess;
    }
};

// Set<Field> and Get<Field> of a field passed by pointer, of one passed by
// value, and of a part attribute set.
#define EI_CONIC_FIELD_EXPORTS(Prefix, Kind, Field, Type, member)                                            \
    VX_API TVxStatus Vx##Prefix##_Set##Field(TVxGeometryObject object, const Type* value) {                  \
        return Kind::WithObject<TVxStatus>(                                                                  \
            kVxFailure, object, [&] { return Kind::SetField(object, &Kind::Data::member, value); });         \
    }                                                                                                        \
    EI_CONIC_GETTER_EXPORT(Prefix, Kind, Field, Type, member)

#define EI_CONIC_VALUE_EXPORTS(Prefix, Kind, Field, Type, member)                                            \
    VX_API TVxStatus Vx##Prefix##_Set##Field(TVxGeometryObject object, Type value) {                         \
        return Kind::WithObject<TVxStatus>(                                                                  \
            kVxFailure, object, [&] { return Kind::SetField(object, &Kind::Data::member, &value); });        \
    }                                                                                                        \
    EI_CONIC_GETTER_EXPORT(Prefix, Kind, Field, Type, member)

#define EI_CONIC_GETTER_EXPORT(Prefix, Kind, Field, Type, member)                                            \
    VX_API TVxStatus Vx##Prefix##_Get##Field(TVxGeometryObject object, Type* value) {                        \
        return Kind::WithObject<TVxStatus>(                                                                  \
            kVxFailure, object, [&] { return Kind::GetField(object, &Kind::Data::member, value); });         \
    }

#define EI_CONIC_SET_EXPORTS(Prefix, Kind, Field, member)                                                    \
    VX_API TVxStatus Vx##Prefix##_Set##Field##AttributeSet(TVxGeometryObject object, TVxAttributeSet set) {  \
        return Kind::WithObject<TVxStatus>(                                                                  \
            kVxFailure, object, [&] { return Kind::SetPartSet(object, &Kind::Data::member, set); });         \
    }                                                                                                        \
    VX_API TVxStatus Vx##Prefix##_Get##Field##AttributeSet(TVxGeometryObject object, TVxAttributeSet* set) { \
        return Kind::WithObject<TVxStatus>(                                                                  \
            kVxFailure, object, [&] { return Kind::GetPartSet(object, &Kind::Data::member, set); });         \
    }

// ---------------------------------------------------------------------------
// Internal forms: each copies the record as the exported New does, except
// EiEllipsoid_New, which takes the caller's record (from the library
// allocator) as it is; null when the object cannot be made.

Object* EiBox_New(const TVxBoxData* data);
TVxStatus EiBox_EmptyData(TVxBoxData* data);
Object* EiCone_New(const TVxConeData* data);
TVxStatus EiCone_EmptyData(TVxConeData* data);
Object* EiCylinder_New(const TVxCylinderData* data);
TVxStatus EiCylinder_EmptyData(TVxCylinderData* data);
Object* EiDisk_New(const TVxDiskData* data);
TVxStatus EiDisk_EmptyData(TVxDiskData* data);
Object* EiEllipse_New(const TVxEllipseData* data);
TVxStatus EiEllipse_EmptyData(TVxEllipseData* data);
Object* EiEllipsoid_New(TVxEllipsoidData* data);
TVxStatus EiEllipsoid_EmptyData(TVxEllipsoidData* data);
Object* EiTorus_New(const TVxTorusData* data);
TVxStatus EiTorus_EmptyData(TVxTorusData* data);
