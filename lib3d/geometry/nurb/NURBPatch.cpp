// NURBPatch: a rational B-spline surface without trim loops. A renderer that
// does not draw patches gets Triangles, tessellated anew on every submit, so
// the object keeps nothing but its data.
#include "lib3d/geometry/EiGeometryKind.h"
#include "lib3d/geometry/nurb/EiNURB.h"

#include <cstdint>
#include <cstring>

namespace {

// Gives the tessellator the signature that kDecompose needs: the data arrives untyped and is cast
// back to the patch type.
TVxStatus iPatch_Decompose(Object* object, const void* data, Object* view) {
    return EiNURBPatch_Tesselate(object, static_cast<const TVxNURBPatchData*>(data), view);
}

// The product is taken in 32 bits, so it is right only for data whose net size has passed Check,
// which repeats the multiplication in 64 bits.
TVxUns32 iPointCount(const TVxNURBPatchData* data) {
    return data->numRows * data->numColumns;
}
// A B-spline direction has as many knots as its order plus its control points: order 4 over 5
// columns gives 9 u knots. iCheckDirection keeps this sum from wrapping.
TVxUns32 iUKnotCount(const TVxNURBPatchData* data) {
    return data->uOrder + data->numColumns;
}
// The v direction runs over the rows, so order 3 with 4 rows gives 7 v knots.
TVxUns32 iVKnotCount(const TVxNURBPatchData* data) {
    return data->vOrder + data->numRows;
}

// One direction of a patch: its order and its number of control points.
TVxStatus iCheckDirection(const char* name, TVxUns32 order, TVxUns32 count) {
    if (order < kEiNURBMinOrder || order > kEiNURBPatchMaxOrder) {
        EiError_Post(kVxErrorInvalidParameter,
                     EiError_Format("NURB patch %s order %u is outside 2 to 11", name, order));
        return kVxFailure;
    }
    // The upper limit is written as a subtraction because order + count could itself wrap. For
    // order 4, counts from 4 to 4294967291 pass, and the largest gives a knot count of exactly
    // UINT32_MAX.
    if (count < order || count > UINT32_MAX - order) {
        EiError_Post(kVxErrorInvalidParameter,
                     EiError_Format("A NURB patch of %s order %u cannot have %u control points that way",
                                    name, order, count));
        return kVxFailure;
    }
    return kVxSuccess;
}

// The patch-specific part that EiGeometryKind is instantiated with. The functions below rely on
// Check having accepted the data, since they compute array lengths from its counts without testing
// them again.
struct iPatchKind {
    using Data = TVxNURBPatchData;
    static constexpr TVxObjectType kType = kVxGeometryTypeNURBPatch;
    static constexpr const char* kName = "NURBPatch";
    static constexpr EiGeometryDecomposeMethod kDecompose = iPatch_Decompose;
    static constexpr TVxMetaHandler kPickFinder = nullptr;

    // The trim-loop fields are the exports' to test: a stored copy never
    // has any.
    static TVxStatus Check(const Data* data) {
        // Columns belong to u and rows to v. This comes first because the knot counts used further
        // down are meaningful only once both directions have passed.
        if (!iCheckDirection("u", data->uOrder, data->numColumns) ||
            !iCheckDirection("v", data->vOrder, data->numRows)) {
            return kVxFailure;
        }
        // One factor is widened before multiplying. A net of 65536 x 65536 is 2^32 points, which
        // iPointCount would wrap to 0, so it has to be refused before that function is called.
        if (uint64_t{data->numRows} * data->numColumns > UINT32_MAX) {
            EiError_Post(kVxErrorInvalidParameter,
                         EiError_Format("A NURB patch cannot have %u x %u control points", data->numRows,
                                        data->numColumns));
            return kVxFailure;
        }
        // The order matters: each array goes through EiGeometry_CheckArray before the check that
        // looks at its values, and the first failure ends the chain.
        return EiGeometry_CheckArray(data->controlPoints, iPointCount(data)) &&
               EiNURB_CheckControlPoints(data->controlPoints, iPointCount(data)) &&
               EiGeometry_CheckArray(data->uKnots, iUKnotCount(data)) &&
               EiGeometry_CheckArray(data->vKnots, iVKnotCount(data)) &&
               EiNURB_CheckKnots(data->uKnots, iUKnotCount(data), "u knot") &&
               EiNURB_CheckKnots(data->vKnots, iVKnotCount(data), "v knot") &&
               EiGeometry_CheckSet(data->patchAttributeSet);
    }
    // Whatever destination held is overwritten, not released, so it must own nothing on entry.
    // Starting from an empty Data also leaves the trim-loop fields cleared. The caller chooses
    // through copySet how the attribute set is carried over.
    static TVxStatus Copy(const Data* source, Data* destination, EiAttributeSetCopyFunction copySet) {
        *destination = Data{};
        // If a step fails, Empty releases what the earlier steps made. Should the v knots fail,
        // for example, the points and u knots are freed, and the set is still null from the
        // initialisation.
        if (!EiGeometryArray_New(iPointCount(source), &destination->controlPoints) ||
            !EiGeometryArray_New(iUKnotCount(source), &destination->uKnots) ||
            !EiGeometryArray_New(iVKnotCount(source), &destination->vKnots) ||
            !copySet(source->patchAttributeSet, &destination->patchAttributeSet)) {
            Empty(destination);
            return kVxFailure;
        }
        // Orders and counts are filled in only after every allocation has succeeded, so a failed
        // copy leaves them at zero beside null arrays.
        destination->uOrder = source->uOrder;
        destination->vOrder = source->vOrder;
        destination->numRows = source->numRows;
        destination->numColumns = source->numColumns;
        memcpy(destination->controlPoints, source->controlPoints,
               sizeof(RationalPoint4D) * size_t{iPointCount(source)});
        memcpy(destination->uKnots, source->uKnots, sizeof(TVxFloat32) * iUKnotCount(source));
        memcpy(destination->vKnots, source->vKnots, sizeof(TVxFloat32) * iVKnotCount(source));
        return kVxSuccess;
    }
    // The pointers are cleared so that a second call cannot free the same arrays again. Orders,
    // counts and trim-loop fields keep their values, so a nonzero count does not show that arrays
    // are present.
    static void Empty(Data* data) {
        EiMem_Free(data->controlPoints);
        EiMem_Free(data->uKnots);
        EiMem_Free(data->vKnots);
        data->controlPoints = nullptr;
        data->uKnots = nullptr;
        data->vKnots = nullptr;
        EiAttributeSet_Release(&data->patchAttributeSet);
    }
    // Returns the address of the field, not the set itself, so the reference held in the data can
    // be exchanged through it.
    static Object** WholeSet(Data* data) { return &data->patchAttributeSet; }
    // With positive weights the surface lies within the convex hull of its control points, so
    // bounding the points encloses it without tessellating. The result may be larger than the
    // surface.
    static TVxStatus Bound(const Data* data, Object* view) {
        return EiNURB_BoundControlPoints(view, data->controlPoints, iPointCount(data));
    }
};

using iPatch = EiGeometryKind<iPatchKind>;

// The trim-loop test of the exports: New and Submit refuse a count as well
// as loops, SetData and EmptyData only loops.
TVxStatus iCheckTrimLoops(const TVxNURBPatchData* data, const char* caller, bool count) {
    // Null data passes and is left to the call that follows. With trimLoops null and numTrimLoops
    // 3, New and Submit refuse the data, while SetData and EmptyData go on.
    if (data != nullptr && (data->trimLoops != nullptr || (count && data->numTrimLoops != 0))) {
        EiError_Post(kVxErrorUnsupportedFunctionality,
                     EiError_Format("%s: trimLoops field must be NULL", caller));
        return kVxFailure;
    }
    return kVxSuccess;
}

// The control point of row r (v index), column c (u index); null after
// posting when either index is outside the net.
RationalPoint4D* iControlPoint(Object* object, TVxUns32 row, TVxUns32 column) {
    // The object is not checked here; the exports call this from inside iPatch::WithObject. The
    // pointer returned leads into the patch's own array, so writing through it changes the patch.
    TVxNURBPatchData* patch = iPatch::GetData(object);
    if (!EiGeometry_CheckIndex(row, patch->numRows) || !EiGeometry_CheckIndex(column, patch->numColumns)) {
        return nullptr;
    }
    // The net is stored row by row: with 5 columns, row 2 and column 3 give element 13. The
    // widening keeps the index arithmetic in size_t.
    return &patch->controlPoints[size_t{row} * patch->numColumns + column];
}

} // namespace

TVxStatus EiNURBPatch_RegisterClass() {
    return iPatch::Register();
}

// Unlike VxNURBPatch_New, this applies neither the trim-loop test nor EiAPI_Guarded.
Object* EiNURBPatch_New(const TVxNURBPatchData* data) {
    return iPatch::NewObject(data);
}

TVxStatus EiNURBPatch_EmptyData(TVxNURBPatchData* data) {
    return iPatch::EmptyData(data);
}

// ---------------------------------------------------------------------------
// Exported patch interface

VX_API TVxGeometryObject VxNURBPatch_New(const TVxNURBPatchData* patchData) {
    return EiAPI_Guarded<Object*>(nullptr, [&] {
        return iCheckTrimLoops(patchData, "VxNURBPatch_New", true) ? iPatch::NewObject(patchData) : nullptr;
    });
}

VX_API TVxStatus VxNURBPatch_Submit(const TVxNURBPatchData* patchData, TVxViewObject view) {
    return EiAPI_Guarded<TVxStatus>(kVxFailure, [&] {
        // The tests run left to right, so nothing is submitted unless both the data and the view
        // pass.
        return iCheckTrimLoops(patchData, "VxNURBPatch_Submit", true) && EiObject_CheckView(view) &&
               iPatch::Submit(patchData, view);
    });
}

VX_API TVxStatus VxNURBPatch_SetData(TVxGeometryObject patch, const TVxNURBPatchData* patchData) {
    return iPatch::WithObject<TVxStatus>(kVxFailure, patch, [&] {
        return iCheckTrimLoops(patchData, "VxNURBPatch_SetData", false) && iPatch::SetData(patch, patchData);
    });
}

VX_API TVxStatus VxNURBPatch_GetData(TVxGeometryObject patch, TVxNURBPatchData* patchData) {
    return iPatch::WithObject<TVxStatus>(kVxFailure, patch,
                                         [&] { return iPatch::CopyOut(patch, patchData); });
}

VX_API TVxStatus VxNURBPatch_EmptyData(TVxNURBPatchData* patchData) {
    return EiAPI_Guarded<TVxStatus>(kVxFailure, [&] {
        // Empty does not touch trimLoops, so data that has them is refused before anything is
        // freed.
        return iCheckTrimLoops(patchData, "VxNURBPatch_EmptyData", false) && iPatch::EmptyData(patchData);
    });
}

VX_API TVxStatus VxNURBPatch_SetControlPoint(TVxGeometryObject patch, TVxUns32 rowIndex, TVxUns32 columnIndex,
                                             const RationalPoint4D* point4D) {
    return iPatch::WithObject<TVxStatus>(kVxFailure, patch, [&] {
        // A null point4D and an index outside the net both end as a null point, so one test below
        // covers them.
        RationalPoint4D* point =
            EiGeometry_CheckPointer(point4D) ? iControlPoint(patch, rowIndex, columnIndex) : nullptr;
        // The new point is checked before it is stored, so a refused one leaves the old point in
        // place and the net keeps to what Check demands.
        if (point == nullptr || !EiNURB_CheckControlPoints(point4D, 1)) {
            return kVxFailure;
        }
        *point = *point4D;
        return kVxSuccess;
    });
}

VX_API TVxStatus VxNURBPatch_GetControlPoint(TVxGeometryObject patch, TVxUns32 rowIndex, TVxUns32 columnIndex,
                                             RationalPoint4D* point4D) {
    return iPatch::WithObject<TVxStatus>(kVxFailure, patch, [&] {
        const RationalPoint4D* point =
            EiGeometry_CheckPointer(point4D) ? iControlPoint(patch, rowIndex, columnIndex) : nullptr;
        // On failure the caller's point4D is left unwritten.
        if (point == nullptr) {
            return kVxFailure;
        }
        *point4D = *point;
        return kVxSuccess;
    });
}

VX_API TVxStatus VxNURBPatch_SetUKnot(TVxGeometryObject patch, TVxUns32 knotIndex, TVxFloat32 knotValue) {
    return iPatch::WithObject<TVxStatus>(kVxFailure, patch, [&] {
        TVxNURBPatchData* data = iPatch::GetData(patch);
        // The index is not tested here; the array goes along with its length. Order 4 over 5
        // columns has u knots 0 to 8.
        return EiNURB_SetKnot(data->uKnots, iUKnotCount(data), knotIndex, knotValue);
    });
}

VX_API TVxStatus VxNURBPatch_SetVKnot(TVxGeometryObject patch, TVxUns32 knotIndex, TVxFloat32 knotValue) {
    return iPatch::WithObject<TVxStatus>(kVxFailure, patch, [&] {
        TVxNURBPatchData* data = iPatch::GetData(patch);
        // The length comes from vOrder and the rows; using the u count here would give the wrong
        // range whenever the two directions differ.
        return EiNURB_SetKnot(data->vKnots, iVKnotCount(data), knotIndex, knotValue);
    });
}

VX_API TVxStatus VxNURBPatch_GetUKnot(TVxGeometryObject patch, TVxUns32 knotIndex, TVxFloat32* knotValue) {
    return iPatch::WithObject<TVxStatus>(kVxFailure, patch, [&] {
        const TVxNURBPatchData* data = iPatch::GetData(patch);
        // Both knotIndex and knotValue are passed on unchecked, so EiNURB_GetKnot's status is the
        // result.
        return EiNURB_GetKnot(data->uKnots, iUKnotCount(data), knotIndex, knotValue);
    });
}

VX_API TVxStatus VxNURBPatch_GetVKnot(TVxGeometryObject patch, TVxUns32 knotIndex, TVxFloat32* knotValue) {
    return iPatch::WithObject<TVxStatus>(kVxFailure, patch, [&] {
        const TVxNURBPatchData* data = iPatch::GetData(patch);
        return EiNURB_GetKnot(data->vKnots, iVKnotCount(data), knotIndex, knotValue);
    });
}
