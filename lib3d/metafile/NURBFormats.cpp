// NURB curves and patches in a metafile: orders, counts, control points and
// knots, checked against the orders the classes draw and against the bytes
// the object holds before anything is allocated. Trim loops are not carried.
#include "lib3d/geometry/EiGeometryKind.h"
#include "lib3d/geometry/nurb/EiNURB.h"
#include "lib3d/metafile/Formats.h"
#include "lib3d/metafile/GeometryFormats.h"
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/Writer.h"

#include <algorithm>

namespace {

// Reads, sizes and writes curves and patches through three handlers each, found by type and method
// in the table at the end. A reader takes the orders and counts first and derives from them how
// many floats have to follow, then fills its arrays and hands them to the geometry constructor. On
// the way out, the traverse handler computes the byte size and submits the record and then its
// attribute set, while the write handler puts out the fields in the order the reader expects.
// Reader, writer and size formula therefore have to change together.
TVxStatus iRefuse(const char* text) {
    EiError_Post(kVxErrorInvalidFileData, text);
    return 0;
}

// Whether floats values (binary 4 bytes each, text a token each) fit the object.
TVxStatus iFits(uint64_t floats, TVxFileObject file) {
    const TVxFileData* data = EiFile_Private(file);
    if (data->form == kVxFileForm_Text ? !EiRawData_CheckSize(floats, file) : floats * 4 > data->bytesLeft) {
        EiError_Post(kVxErrorReadBeyondObjectData, nullptr);
        return 0;
    }
    return 1;
}

// Knots and the numbers of control points: arrays of floats, read and
// written one after the other (in binary in blocks).
TVxStatus iFloats_Read(TVxFloat32* values, uint64_t count, TVxFileObject file) {
    // The array call takes a 32-bit count while count is 64-bit, so long runs are split:
    // 0x60000000 values go as 0x40000000 and then 0x20000000. A count of 0 makes no call and
    // succeeds.
    for (uint64_t done = 0; done < count; done += 0x40000000u)
        if (!EiFloat32Array_Read(TVxUns32(std::min<uint64_t>(count - done, 0x40000000u)), values + done,
                                 file))
            return 0;
    return 1;
}

TVxStatus iFloats_Write(const TVxFloat32* values, uint64_t count, TVxFileObject file) {
    for (uint64_t done = 0; done < count; done += 0x40000000u)
        if (!EiFloat32Array_Write(TVxUns32(std::min<uint64_t>(count - done, 0x40000000u)), values + done,
                                  file))
            return 0;
    return 1;
}

TVxStatus iPoints_Read(RationalPoint4D* points, uint64_t count, TVxFileObject file) {
    static_assert(sizeof(RationalPoint4D) == 4 * sizeof(TVxFloat32));
    return iFloats_Read(&points[0].x, 4 * count, file);
}

TVxStatus iPoints_Write(const RationalPoint4D* points, uint64_t count, TVxFileObject file) {
    // Binary output treats the points as one run of floats, four to a point. Text output puts each
    // point on a line of its own, which iPoints_Read still takes in as a plain run of values.
    if (EiFile_IsBinary(EiFile_Private(file)))
        return iFloats_Write(&points[0].x, 4 * count, file);
    for (uint64_t i = 0; i < count; ++i)
        if (!EiRationalPoint4D_Write(&points[i], file) || !EiText_WriteNewLine(file))
            return 0;
    return 1;
}

template <typename T> T* iArray(uint64_t count) {
    return static_cast<T*>(EiMem_Allocate(sizeof(T) * size_t(count)));
}

Object* iCurve_Read(TVxFileObject file) {
    TVxUns32 order, numPoints;
    if (!EiUns32_Read(&order, file) || !EiUns32_Read(&numPoints, file))
        return nullptr;
    // Checked before the order and count are used in any size, so the arithmetic and allocations
    // below start from an order in range and at least two points.
    if (order < kEiNURBMinOrder || order > kEiNURBCurveMaxOrder || numPoints < 2) {
        iRefuse("Degenerate NURB Curve");
        return nullptr;
    }
    // A curve has numPoints + order knots. Five points of order 4 need 9 knots, so 4 * 5 + 9 = 29
    // floats, or 116 bytes in binary, must still be in the object. The sum is done in 64 bits
    // because numPoints may be near the 32-bit limit.
    const uint64_t knots = uint64_t(numPoints) + order;
    if (!iFits(4 * uint64_t(numPoints) + knots, file))
        return nullptr;
    // Cleared memory leaves curveAttributeSet null, since nothing here reads one, and gives the
    // cleanup below null for an array that was not allocated.
    auto* curve = static_cast<TVxNURBCurveData*>(EiMem_AllocateClear(sizeof(TVxNURBCurveData)));
    if (curve == nullptr)
        return nullptr;
    curve->order = order;
    curve->numPoints = numPoints;
    curve->controlPoints = iArray<RationalPoint4D>(numPoints);
    curve->knots = iArray<TVxFloat32>(knots);
    Object* made = nullptr;
    if (curve->controlPoints != nullptr && curve->knots != nullptr &&
        iPoints_Read(curve->controlPoints, numPoints, file) && iFloats_Read(curve->knots, knots, file)) {
        // A control point of weight 0 makes points that are not finite.
        if (EiNURB_ControlPointsUsable(curve->controlPoints, numPoints))
            made = EiGeometryFormat_Made(EiNURBCurve_New(curve));
        else
            iRefuse("Degenerate NURB Curve");
    }
    // One cleanup serves a failed allocation, a short read, unusable points and a constructor that
    // returned null. When an object was made, the record and its arrays are not freed here, unlike
    // the arrays in iPatch_Read.
    if (made == nullptr) {
        EiMem_Free(curve->controlPoints);
        EiMem_Free(curve->knots);
        EiMem_Free(curve);
    }
    return made;
}

TVxStatus iCurve_Traverse(Object*, const void* record, Object* view) {
    const auto* curve = static_cast<const TVxNURBCurveData*>(record);
    // Two 4-byte counts, 16 bytes a point and 4 bytes a knot. Five points of order 4 give 8 + 80 +
    // 36 = 124 bytes, the 116 that iCurve_Read checks for plus the two counts it has already read.
    const uint64_t size =
        8 + 16 * uint64_t(curve->numPoints) + 4 * (uint64_t(curve->numPoints) + curve->order);
    // The size is submitted as a 32-bit value, so a larger one is refused instead of being cut
    // short. 0x10000000 points alone already pass the limit.
    if (size > 0xFFFFFFFFu) {
        EiError_Post(kVxErrorWriteBeyondObjectSize, nullptr);
        return 0;
    }
    return EiView_SubmitWriteData(view, TVxUns32(size), record, nullptr) &&
           (curve->curveAttributeSet == nullptr || EiView_SubmitWriteObject(view, curve->curveAttributeSet));
}

TVxStatus iCurve_Write(const void* record, TVxFileObject file) {
    const auto* curve = static_cast<const TVxNURBCurveData*>(record);
    return EiUns32_Write(curve->order, file) && EiUns32_Write(curve->numPoints, file) &&
           EiComment_Write("order, numPoints", file) &&
           iPoints_Write(curve->controlPoints, curve->numPoints, file) && EiComment_Write("knots", file) &&
           iFloats_Write(curve->knots, uint64_t(curve->numPoints) + curve->order, file);
}

Object* iPatch_Read(TVxFileObject file) {
    // Zeroed so that the fields not read from the file, such as patchAttributeSet, reach the
    // constructor as null.
    TVxNURBPatchData patch{};
    if (!EiUns32_Read(&patch.uOrder, file) || !EiUns32_Read(&patch.vOrder, file) ||
        !EiUns32_Read(&patch.numRows, file) || !EiUns32_Read(&patch.numColumns, file))
        return nullptr;
    if (patch.numRows < 2 || patch.numColumns < 2 || patch.uOrder < kEiNURBMinOrder ||
        patch.vOrder < kEiNURBMinOrder || patch.uOrder > kEiNURBPatchMaxOrder ||
        patch.vOrder > kEiNURBPatchMaxOrder) {
        iRefuse("Reading NURB Patch");
        return nullptr;
    }
    const uint64_t points = uint64_t(patch.numRows) * patch.numColumns;
    // The u direction runs along the columns and v along the rows, so each knot count pairs with
    // the other dimension than the row-first order of the file suggests. With 3 rows, 5 columns,
    // uOrder 4 and vOrder 3 there are 15 points, 9 u knots and 6 v knots, or 75 floats in all.
    const uint64_t uKnots = uint64_t(patch.numColumns) + patch.uOrder;
    const uint64_t vKnots = uint64_t(patch.numRows) + patch.vOrder;
    if (!iFits(4 * points + uKnots + vKnots, file))
        return nullptr;
    patch.controlPoints = iArray<RationalPoint4D>(points);
    patch.uKnots = iArray<TVxFloat32>(uKnots);
    patch.vKnots = iArray<TVxFloat32>(vKnots);
    Object* made = nullptr;
    if (patch.controlPoints != nullptr && patch.uKnots != nullptr && patch.vKnots != nullptr &&
        iPoints_Read(patch.controlPoints, points, file) && iFloats_Read(patch.uKnots, uKnots, file) &&
        iFloats_Read(patch.vKnots, vKnots, file)) {
        if (EiNURB_ControlPointsUsable(patch.controlPoints, size_t(points)))
            made = EiGeometryFormat_Made(EiNURBPatch_New(&patch));
        else
            iRefuse("Reading NURB Patch");
    }
    // The arrays are released on success as well as on failure, as the record itself is only a
    // local.
    EiMem_Free(patch.controlPoints);
    EiMem_Free(patch.uKnots);
    EiMem_Free(patch.vKnots);
    return made;
}

TVxStatus iPatch_Traverse(Object*, const void* record, Object* view) {
    const auto* patch = static_cast<const TVxNURBPatchData*>(record);
    // Four 4-byte fields, then points, u knots and v knots. The 3 by 5 patch with orders 4 and 3
    // gives 16 + 240 + 36 + 24 = 316 bytes.
    const uint64_t size = 16 + 16 * uint64_t(patch->numRows) * patch->numColumns +
                          4 * (uint64_t(patch->numColumns) + patch->uOrder) +
                          4 * (uint64_t(patch->numRows) + patch->vOrder);
    if (size > 0xFFFFFFFFu) {
        EiError_Post(kVxErrorWriteBeyondObjectSize, nullptr);
        return 0;
    }
    // The attribute set follows as an object of its own and is not part of size. It is submitted
    // only when the record went through, and a patch without one is complete at that point.
    return EiView_SubmitWriteData(view, TVxUns32(size), record, nullptr) &&
           (patch->patchAttributeSet == nullptr || EiView_SubmitWriteObject(view, patch->patchAttributeSet));
}

TVxStatus iPatch_Write(const void* record, TVxFileObject file) {
    const auto* patch = static_cast<const TVxNURBPatchData*>(record);
    return EiUns32_Write(patch->uOrder, file) && EiUns32_Write(patch->vOrder, file) &&
           EiComment_Write("uOrder, vOrder", file) && EiUns32_Write(patch->numRows, file) &&
           EiUns32_Write(patch->numColumns, file) && EiComment_Write("numRows, numColumns", file) &&
           iPoints_Write(patch->controlPoints, uint64_t(patch->numRows) * patch->numColumns, file) &&
           iFloats_Write(patch->uKnots, uint64_t(patch->numColumns) + patch->uOrder, file) &&
           EiComment_Write("uKnots", file) &&
           iFloats_Write(patch->vKnots, uint64_t(patch->numRows) + patch->vOrder, file) &&
           EiComment_Write("vKnots", file);
}

// The handlers have three different signatures, which EiMethod_From turns into one pointer type.
// The method code in a row is then all that tells how to call the handler, and the compiler does
// not notice a row that pairs the wrong two.
const EiFormatMethod kFormats[] = {
    {kVxGeometryTypeNURBCurve, kEiMethodTypeRead, EiMethod_From(iCurve_Read)},
    {kVxGeometryTypeNURBCurve, kEiMethodTypeTraverse, EiMethod_From(iCurve_Traverse)},
    {kVxGeometryTypeNURBCurve, kEiMethodTypeWrite, EiMethod_From(iCurve_Write)},
    {kVxGeometryTypeNURBPatch, kEiMethodTypeRead, EiMethod_From(iPatch_Read)},
    {kVxGeometryTypeNURBPatch, kEiMethodTypeTraverse, EiMethod_From(iPatch_Traverse)},
    {kVxGeometryTypeNURBPatch, kEiMethodTypeWrite, EiMethod_From(iPatch_Write)},
};

} // namespace

TVxFunctionPointer EiNURBFormat_GetMethod(TVxObjectType type, TVxMethodType method) {
    return EiFormat_Find(kFormats, type, method);
}
