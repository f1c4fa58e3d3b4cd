// Box: a parallelepiped of a corner and three edge vectors, with a set for
// the whole box and one for each of its six faces. A renderer that does not
// draw boxes gets six four-sided Polygons, made afresh at every submit.
#include "lib3d/geometry/EiConic.h"

namespace {

// Describes the box record to the shared geometry kind, which supplies registration, creation and
// the common exports, and breaks a box into polygons for drawing. One corner calculation serves
// both the bounds and the polygons. The array of face sets belongs to its record and is either
// null or exactly six slots, any of which may be null. Checking, copying, emptying and drawing all
// rely on that rule.
TVxStatus iBox_Decompose(Object* object, const void* data, Object* view);

// Faces are numbered 0 to 5: 0 lies at the origin's end of minorAxis and 1 at its far end, 2 at
// the far end of majorAxis and 3 at the near one, 4 at the far end of orientation and 5 at the
// near one.
constexpr TVxUns32 kiFaces = 6;

// c0 the origin; c1, c3, c5 one edge away; c2, c4, c6 two; c7 three.
struct iCorners {
    Point3D c[8];
};

// Later corners build on earlier ones, so the order of the lines matters. With the origin at zero,
// majorAxis (1,0,0), orientation (0,1,0) and minorAxis (0,0,1), c2 is (1,1,0), c4 is (1,0,1), c6
// is (0,1,1) and c7 is (1,1,1). The face table depends on this numbering.
iCorners iCornersOf(const TVxBoxData* box) {
    iCorners corners;
    Point3D* c = corners.c;
    c[0] = box->origin;
    c[1] = EiConic_Offset(c[0], box->majorAxis);
    c[2] = EiConic_Offset(c[1], box->orientation);
    c[3] = EiConic_Offset(c[0], box->orientation);
    c[4] = EiConic_Offset(c[1], box->minorAxis);
    c[5] = EiConic_Offset(c[0], box->minorAxis);
    c[6] = EiConic_Offset(c[3], box->minorAxis);
    c[7] = EiConic_Offset(c[2], box->minorAxis);
    return corners;
}

// The corners of each face, in the order its polygon goes round.
constexpr TVxUns32 kiFaceCorners[kiFaces][4] = {
    {0, 1, 2, 3}, {4, 5, 6, 7}, {1, 4, 7, 2}, {5, 0, 3, 6}, {2, 7, 6, 3}, {4, 1, 0, 5},
};

// The record base knows only the set of the whole box, so Check, Copy and Empty here call its
// versions and add the face array.
struct iBoxKind : EiConicRecord<TVxBoxData, &TVxBoxData::boxAttributeSet> {
    using Record = EiConicRecord<TVxBoxData, &TVxBoxData::boxAttributeSet>;
    static constexpr TVxObjectType kType = kVxGeometryTypeBox;
    static constexpr const char* kName = "Box";
    static constexpr EiGeometryDecomposeMethod kDecompose = iBox_Decompose;
    static constexpr TVxMetaHandler kPickFinder = nullptr;

    static TVxStatus Check(const Data* data) {
        if (!Record::Check(data)) {
            return kVxFailure;
        }
        for (TVxUns32 face = 0; data->faceAttributeSet != nullptr && face < kiFaces; ++face) {
            if (!EiGeometry_CheckSet(data->faceAttributeSet[face])) {
                return kVxFailure;
            }
        }
        return kVxSuccess;
    }
    static TVxStatus Copy(const Data* source, Data* destination, EiAttributeSetCopyFunction copySet) {
        // The record copy takes the face array's address along; the copy
        // gets an array of its own or none.
        const TVxStatus copied = Record::Copy(source, destination, copySet);
        // Must come before the status test: even a failed record copy leaves the source's array
        // address here, and emptying the destination would then release the source's sets.
        destination->faceAttributeSet = nullptr;
        if (!copied) {
            return kVxFailure;
        }
        if (source->faceAttributeSet == nullptr) {
            return kVxSuccess;
        }
        destination->faceAttributeSet = static_cast<Object**>(EiMem_AllocateClear(sizeof(Object*) * kiFaces));
        if (destination->faceAttributeSet == nullptr ||
            !EiAttributeSetArray_Copy(source->faceAttributeSet, destination->faceAttributeSet, kiFaces,
                                      copySet)) {
            // Handles both failures: a null array is skipped, and after a failed array copy the
            // slots are already null, so only the memory and the box set remain to go.
            Empty(destination);
            return kVxFailure;
        }
        return kVxSuccess;
    }
    static void Empty(Data* data) {
        if (data->faceAttributeSet != nullptr) {
            EiAttributeSetArray_Release(data->faceAttributeSet, kiFaces);
            EiMem_Free(data->faceAttributeSet);
            data->faceAttributeSet = nullptr;
        }
        Record::Empty(data);
    }
    static Object** WholeSet(Data* data) { return &data->boxAttributeSet; }
    static TVxStatus Bound(const Data* data, Object* view) {
        const iCorners corners = iCornersOf(data);
        // The box is the hull of its eight corners, so they are enough to bound it.
        return EiView_AddBoundingPoints(view, 8, corners.c, sizeof(Point3D));
    }
};

using iBox = EiCheckedGeometryKind<iBoxKind>;

// The four sets holding only a SurfaceUV, in the order of a face's corners:
// (0, 0), (1, 0), (1, 1), (0, 1).
struct iCornerSets {
    Object* sets[4] = {};
    // The slots start as null, so this also cleans up when Make stops halfway.
    ~iCornerSets() { EiAttributeSetArray_Release(sets, 4); }
    bool Make() {
        static constexpr Param2D kUVs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (TVxUns32 k = 0; k < 4; ++k) {
            // The set is stored in its slot before the UV is added, so a failed add still leaves
            // it to the destructor.
            if ((sets[k] = EiAttributeSet_New()) == nullptr ||
                !EiAttributeSet_Add(sets[k], kVxAttributeTypeSurfaceUV, &kUVs[k])) {
                return false;
            }
        }
        return true;
    }
};

TVxStatus iBox_Decompose(Object* /*object*/, const void* data, Object* view) {
    const auto* box = static_cast<const TVxBoxData*>(data);
    iCornerSets cornerSets;
    if (!cornerSets.Make()) {
        return kVxFailure;
    }
    const iCorners corners = iCornersOf(box);
    ObjectClass* polygonClass = EiGeometry_FindClass(kVxGeometryTypePolygon);
    TVxVertex3D vertices[4];
    // The polygon points at the vertex array, so refilling that array for each face is enough to
    // change the polygon.
    TVxPolygonData polygon{4, vertices, nullptr};
    for (TVxUns32 face = 0; face < kiFaces; ++face) {
        for (TVxUns32 k = 0; k < 4; ++k) {
            // The vertices borrow the corner sets without taking references; cornerSets outlives
            // every submit and releases them once. For face 2 and k = 1 this gives corner c4 with
            // UV (1, 0).
            vertices[k] = {corners.c[kiFaceCorners[face][k]], cornerSets.sets[k]};
        }
        Object* faceSet = box->faceAttributeSet != nullptr ? box->faceAttributeSet[face] : nullptr;
        if (!EiGeneralConic_InheritAttributeSet(box->boxAttributeSet, faceSet,
                                                &polygon.polygonAttributeSet)) {
            return kVxFailure;
        }
        const TVxStatus status = EiView_SubmitGeometry(view, polygonClass, nullptr, &polygon);
        // Released before the status is looked at, so a failed submit does not keep the reference.
        // The next face writes a new one into the same field.
        EiAttributeSet_Release(&polygon.polygonAttributeSet);
        if (!status) {
            return kVxFailure;
        }
    }
    return kVxSuccess;
}

} // namespace

TVxStatus EiBox_RegisterClass() {
    return iBox::Register();
}
Object* EiBox_New(const TVxBoxData* data) {
    return iBox::NewObject(data);
}
TVxStatus EiBox_EmptyData(TVxBoxData* data) {
    return iBox::EmptyData(data);
}

// ---------------------------------------------------------------------------
// Exported box interface

EI_GEOMETRY_DATA_EXPORTS(Box, iBox, TVxBoxData)
EI_CONIC_FIELD_EXPORTS(Box, iBox, Origin, Point3D, origin)
EI_CONIC_FIELD_EXPORTS(Box, iBox, Orientation, Vector3D, orientation)
EI_CONIC_FIELD_EXPORTS(Box, iBox, MajorAxis, Vector3D, majorAxis)
EI_CONIC_FIELD_EXPORTS(Box, iBox, MinorAxis, Vector3D, minorAxis)

VX_API TVxStatus VxBox_SetFaceAttributeSet(TVxGeometryObject box, TVxUns32 faceIndex,
                                           TVxAttributeSet faceAttributeSet) {
    return iBox::WithObject<TVxStatus>(kVxFailure, box, [&]() -> TVxStatus {
        // Both arguments are checked before the record is touched, so a refused call changes
        // nothing.
        if (!EiGeometry_CheckIndex(faceIndex, kiFaces) || !EiGeometry_CheckSet(faceAttributeSet)) {
            return kVxFailure;
        }
        TVxBoxData* data = iBox::GetData(box);
        // The array is made at the first call that sets a face, with all slots null. Should the
        // replacement below fail, it stays, and an array of nulls draws the same as no array.
        if (data->faceAttributeSet == nullptr &&
            (data->faceAttributeSet =
                 static_cast<Object**>(EiMem_AllocateClear(sizeof(Object*) * kiFaces))) == nullptr) {
            return kVxFailure;
        }
        if (!EiAttributeSet_Replace(&data->faceAttributeSet[faceIndex], faceAttributeSet)) {
            return kVxFailure;
        }
        iBox::DiscardCache(iBox::Private(box));
        return kVxSuccess;
    });
}

VX_API TVxStatus VxBox_GetFaceAttributeSet(TVxGeometryObject box, TVxUns32 faceIndex,
                                           TVxAttributeSet* faceAttributeSet) {
    return iBox::WithObject<TVxStatus>(kVxFailure, box, [&]() -> TVxStatus {
        if (!EiGeometry_CheckPointer(faceAttributeSet) || !EiGeometry_CheckIndex(faceIndex, kiFaces)) {
            return kVxFailure;
        }
        const TVxBoxData* data = iBox::GetData(box);
        // A box without face sets answers null with success, just like an empty slot. Otherwise
        // the caller receives a reference of its own to release.
        return EiAttributeSet_Share(data->faceAttributeSet != nullptr ? data->faceAttributeSet[faceIndex]
                                                                      : nullptr,
                                    faceAttributeSet);
    });
}
