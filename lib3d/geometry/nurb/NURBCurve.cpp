// NURBCurve: a rational B-spline curve. A renderer that does not draw curves
// gets a PolyLine whose density follows the view's SubdivisionStyle; an
// object keeps it while the validated style, the matrix the style measures
// with and (for ScreenSpace) the pixel size stay as they were.
#include "lib3d/core/math/EiMath.h"
#include "lib3d/geometry/EiGeometryKind.h"
#include "lib3d/geometry/nurb/EiNURB.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr const char* kiTesselateName = "EiNURBCurve_Tesselate";
// The last vertex lies this far before the end of the domain, where the
// knot search still finds a span.
constexpr TVxFloat32 kiEndOffset = 0.0001f;
// The three limits cap the segments of one span, not of the whole curve, so a curve with ten
// non-empty spans can still reach 10000 Constant segments.
constexpr TVxUns32 kiMostConstantSegments = 1000;
constexpr TVxUns32 kiMostWorldSegments = 100;
constexpr TVxUns32 kiMostScreenSegments = 1000;

// Declared ahead because iCurveKind stores its address, while its body needs iCurve, which is
// built from iCurveKind.
TVxStatus iCurve_Decompose(Object* object, const void* data, Object* view);

// The cached PolyLine sits in the decomposition slot; the rest describes it
// and is read only while it is there.
struct iCurveInstance : EiGeometryPrivate {
    EiNURBMeasure measure;
};

// The sum cannot wrap once Check has bounded numPoints, so call this only on data that has passed
// that test.
TVxUns32 iKnotCount(const TVxNURBCurveData* data) {
    return data->order + data->numPoints;
}

struct iCurveKind {
    using Data = TVxNURBCurveData;
    using Instance = iCurveInstance;
    static constexpr TVxObjectType kType = kVxGeometryTypeNURBCurve;
    static constexpr const char* kName = "NURBCurve";
    static constexpr EiGeometryDecomposeMethod kDecompose = iCurve_Decompose;
    static constexpr TVxMetaHandler kPickFinder = nullptr;

    static TVxStatus Check(const Data* data) {
        // The order also sizes fixed buffers, such as the Bézier points in iSpanPointCount, so
        // nothing larger may get through.
        if (data->order < kEiNURBMinOrder || data->order > kEiNURBCurveMaxOrder) {
            EiError_Post(kVxErrorInvalidParameter,
                         EiError_Format("NURB curve order %u is outside 2 to 15", data->order));
            return kVxFailure;
        }
        // Fewer points than the order leave not even one span. The upper limit keeps order +
        // numPoints within 32 bits: with order 4, at most 4294967291 points pass.
        if (data->numPoints < data->order || data->numPoints > UINT32_MAX - data->order) {
            EiError_Post(kVxErrorInvalidParameter,
                         EiError_Format("A NURB curve of order %u cannot have %u control points", data->order,
                                        data->numPoints));
            return kVxFailure;
        }
        // The chain stops at the first failure, so each array is checked as an array before its
        // contents are examined.
        return EiGeometry_CheckArray(data->controlPoints, data->numPoints) &&
               EiNURB_CheckControlPoints(data->controlPoints, data->numPoints) &&
               EiGeometry_CheckArray(data->knots, iKnotCount(data)) &&
               EiNURB_CheckKnots(data->knots, iKnotCount(data), "knot") &&
               EiGeometry_CheckSet(data->curveAttributeSet);
    }
    // The destination starts out cleared, so after a failure part way Empty meets either a
    // finished allocation or null. The order and point count are filled in only once everything
    // has been obtained.
    static TVxStatus Copy(const Data* source, Data* destination, EiAttributeSetCopyFunction copySet) {
        *destination = Data{};
        const TVxUns32 knots = iKnotCount(source);
        if (!EiGeometryArray_New(source->numPoints, &destination->controlPoints) ||
            !EiGeometryArray_New(knots, &destination->knots) ||
            !copySet(source->curveAttributeSet, &destination->curveAttributeSet)) {
            Empty(destination);
            return kVxFailure;
        }
        destination->order = source->order;
        destination->numPoints = source->numPoints;
        memcpy(destination->controlPoints, source->controlPoints,
               sizeof(RationalPoint4D) * source->numPoints);
        memcpy(destination->knots, source->knots, sizeof(TVxFloat32) * knots);
        return kVxSuccess;
    }
    // Both array pointers are cleared after freeing, so a second call does not free them again.
    // The order and numPoints keep their old values.
    static void Empty(Data* data) {
        EiMem_Free(data->controlPoints);
        EiMem_Free(data->knots);
        data->controlPoints = nullptr;
        data->knots = nullptr;
        EiAttributeSet_Release(&data->curveAttributeSet);
    }
    static Object** WholeSet(Data* data) { return &data->curveAttributeSet; }
    // With positive weights a rational curve stays within the hull of its control points, so their
    // bound holds the curve without evaluating it.
    static TVxStatus Bound(const Data* data, Object* view) {
        return EiNURB_BoundControlPoints(view, data->controlPoints, data->numPoints);
    }
};

using iCurve = EiGeometryKind<iCurveKind>;

// ---------------------------------------------------------------------------
// Tessellation

// The view's style with c1 corrected for its method, each correction
// posted. A Constant c1 becomes its whole number of segments per span.
SubdivisionStyleData iValidatedStyle(SubdivisionStyleData style) {
    switch (style.method) {
    case kVxSubdivisionMethodConstant: {
        const TVxUns32 count = EiNURB_TruncateCount(style.c1);
        // With no segments a non-empty span would get a count of 1 and iBuildPolyLine would take
        // no steps in it, leaving at most the end vertex and so no PolyLine.
        if (count == 0) {
            EiNURB_WarnSubdivision(kVxWarningInternalInconsistency, kiTesselateName, "at least 1. Using 1");
            style.c1 = 1;
        } else if (count > kiMostConstantSegments) {
            EiNURB_WarnSubdivision(kVxWarningInternalInconsistency, kiTesselateName,
                                   "at most 1000. Using 1000");
            style.c1 = kiMostConstantSegments;
        } else {
            style.c1 = TVxFloat32(count);
        }
        break;
    }
    default:
        EiNURB_CorrectTolerance(&style, kVxWarningInternalInconsistency, kiTesselateName);
        break;
    }
    // A curve has no second value.
    style.c2 = 0;
    return style;
}

// The points of span i (0 .. numPoints - order) under a Constant,
// WorldSpace or ScreenSpace measure: f >= 2 for a span of non-zero length,
// 0 for an empty one.
TVxUns32 iSpanPointCount(const TVxNURBCurveData* curve, TVxUns32 i, const EiNURBMeasure& measure) {
    const TVxUns32 n = curve->order;
    // Span i runs from knots[n - 1 + i] to knots[n + i]. For order 4, 5 points and knots 0 0 0 0 1
    // 2 2 2 2, span 0 is [0, 1] and span 1 is [1, 2]. Repeated interior knots give spans of zero
    // length, which would otherwise add duplicate vertices.
    if (curve->knots[n - 1 + i] == curve->knots[n + i]) {
        return 0;
    }
    const SubdivisionStyleData& style = measure.style;
    if (style.method == kVxSubdivisionMethodConstant) {
        return TVxUns32(style.c1) + 1;
    }
    const bool world = style.method == kVxSubdivisionMethodWorldSpace;
    // The screen tolerance is divided by the smaller side in pixels, so without a pixel size a
    // fixed segment count takes the place of the measurement.
    if (!world && measure.width == 0) {
        return kEiNURBSegmentsWithoutPixels + 1;
    }
    // Extraction and transformation both work in place, so they get a copy and the curve's own
    // points stay as they are.
    RationalPoint4D bezier[kEiNURBCurveMaxOrder];
    std::copy(curve->controlPoints + i, curve->controlPoints + i + n, bezier);
    // The kernel expects the span at local knots n - 2 and n - 1. Starting at i + 1 puts them at n
    // - 1 + i and n + i, the same pair tested above.
    EiNURB_ExtractBezierSpan(bezier, curve->knots + i + 1, n, 1);
    EiNURB_TransformPoints(bezier, n, &measure.matrix);
    // The count is (n - 1) times the longest leg between neighbouring Bézier points, divided by
    // the tolerance and rounded up. In world space, order 4 with a longest leg of 2 and c1 of 0.5
    // gives 3 * 2 / 0.5 = 12 segments, hence 13 points.
    const TVxUns32 count =
        world ? EiNURBCurve_WorldSegmentCount(bezier, n, style.c1)
              : EiNURBCurve_ScreenSegmentCount(bezier, measure.width, measure.height, n, style.c1);
    const TVxUns32 most = world ? kiMostWorldSegments : kiMostScreenSegments;
    // Clamping comes before the + 1, so a count saturated at UINT32_MAX cannot wrap to 0. A
    // WorldSpace count of 150 becomes 100 segments and 101 points; a count of 0, which a ratio
    // that is not a number yields, becomes 1 segment and 2 points.
    return (count > most - 1 ? most : count < 2 ? 1 : count) + 1;
}

// The curve's point at t; false, with nothing written, when no span of the
// curve holds t.
bool iEvaluate(const TVxNURBCurveData* curve, TVxFloat32 t, Point3D* point) {
    const TVxInt32 s = EiNURB_FindKnotSpan(curve->knots, iKnotCount(curve), t);
    const TVxUns32 n = curve->order;
    // The signed test comes first because s is -1 when no interval holds t. Spans below n - 1 or
    // from numPoints on lie outside the domain and lack a full set of n control points.
    if (s < TVxInt32(n - 1) || TVxUns32(s) >= curve->numPoints) {
        return false;
    }
    RationalPoint4D p;
    // Span s depends on points s - (n - 1) to s. For order 4 and s = 4 these are points 1 to 4,
    // with the knots taken from index 2, so that local knot n - 2 is knots[s].
    EiNURB_EvaluateCurvePoint(curve->controlPoints + (s - (n - 1)), n, curve->knots + (s - (n - 2)), t, &p);
    EiRationalPoint4D_To3D(&p, point);
    return true;
}

// The PolyLine data of the curve under the measure, with a new reference on
// the curve's set; no vertices when fewer than two can be had.
TVxStatus iBuildPolyLine(const TVxNURBCurveData* curve, const EiNURBMeasure& measure,
                         TVxPolyLineData* polyLine) {
    *polyLine = TVxPolyLineData{};
    const TVxUns32 spans = curve->numPoints - curve->order + 1;
    TVxUns32* counts = nullptr;
    if (!EiGeometryArray_New(spans, &counts)) {
        return kVxFailure;
    }
    // Neighbouring spans share their joint, so each adds only its segments and the initial 1 is
    // the end vertex: two spans of 4 points need 1 + 3 + 3 = 7 vertices. The sum is 64 bits wide
    // so that an excessive total is detected rather than wrapped.
    uint64_t total = 1;
    for (TVxUns32 i = 0; i < spans; ++i) {
        counts[i] = iSpanPointCount(curve, i, measure);
        total += counts[i] > 0 ? counts[i] - 1 : 0;
    }
    TVxVertex3D* vertices = nullptr;
    if (total > UINT32_MAX) {
        EiError_Post(kVxErrorOutOfMemory, nullptr);
    } else if ((vertices = static_cast<TVxVertex3D*>(EiMem_AllocateClear(sizeof(TVxVertex3D) * total))) !=
                   nullptr &&
               !EiAttributeSet_Share(curve->curveAttributeSet, &polyLine->polyLineAttributeSet)) {
        EiMem_Free(vertices);
        vertices = nullptr;
    }
    // Too many vertices, a failed allocation and a failed share of the set all arrive here with
    // vertices null, leaving only the counts to free.
    if (vertices == nullptr) {
        EiMem_Free(counts);
        return kVxFailure;
    }
    TVxUns32 count = 0;
    for (TVxUns32 i = 0; i < spans; ++i) {
        if (counts[i] == 0) {
            continue;
        }
        const TVxFloat32 start = curve->knots[curve->order - 1 + i];
        const TVxFloat32 step = (curve->knots[curve->order + i] - start) / TVxFloat32(counts[i] - 1);
        TVxFloat32 t = start;
        // The loop stops one step short of the span's end, which the next non-empty span or the
        // end vertex supplies. A span [0, 1] with 5 points is sampled at 0, 0.25, 0.5 and 0.75.
        for (TVxUns32 k = 0; k + 1 < counts[i]; ++k, t += step) {
            // A parameter that no span holds does not advance count, so the next point takes its
            // slot and the vertices stay contiguous.
            count += iEvaluate(curve, t, &vertices[count].point) ? 1 : 0;
        }
    }
    EiMem_Free(counts);
    // Knot intervals exclude their upper end, so the closing point is taken just inside: a domain
    // ending at 1 is evaluated at about 0.9999. The loops fill at most total - 1 vertices, so a
    // slot is left for it.
    count += iEvaluate(curve, curve->knots[curve->numPoints] - kiEndOffset, &vertices[count].point) ? 1 : 0;
    // Too few points count as success with nothing to draw. The vertices and the set reference are
    // given up here, so the caller has nothing to clean up.
    if (count < 2) {
        EiMem_Free(vertices);
        EiAttributeSet_Release(&polyLine->polyLineAttributeSet);
        return kVxSuccess;
    }
    polyLine->numVertices = count;
    polyLine->vertices = vertices;
    return kVxSuccess;
}

// Tessellates the curve: an object's PolyLine is kept (or rebuilt) in its
// slot, and bare data's is submitted at once.
TVxStatus iTesselate(iCurveInstance* instance, const TVxNURBCurveData* curve, Object* view) {
    SubdivisionStyleData style{};
    if (!EiView_GetSubdivisionStyleState(view, &style)) {
        return kVxFailure;
    }
    // Correction comes before measuring, so the cached measure is compared with the values that
    // tessellation really uses.
    style = iValidatedStyle(style);
    EiNURBMeasure measure;
    if (!EiNURB_GetMeasure(view, &style, &measure)) {
        return kVxFailure;
    }
    if (instance != nullptr && instance->decomposition != nullptr) {
        if (EiNURB_SameMeasure(&instance->measure, &measure)) {
            return kVxSuccess;
        }
        // The outdated PolyLine goes before the rebuild, so a rebuild that fails or yields no
        // vertices is not answered with the old one.
        EiGeometryPrivate_Discard(instance);
    }
    TVxPolyLineData polyLine;
    if (!iBuildPolyLine(curve, measure, &polyLine)) {
        return kVxFailure;
    }
    // The slot stays empty in this case, so such a curve is tessellated again at the next draw.
    if (polyLine.numVertices == 0) {
        return kVxSuccess;
    }
    TVxStatus status = kVxFailure;
    if (instance == nullptr) {
        status =
            EiView_SubmitGeometry(view, EiGeometry_FindClass(kVxGeometryTypePolyLine), nullptr, &polyLine);
    } else if ((instance->decomposition = EiPolyLine_New(&polyLine)) != nullptr) {
        // The measure is recorded only together with a new PolyLine, since it has meaning only
        // while the slot is filled.
        instance->measure = measure;
        status = kVxSuccess;
    }
    // Reached after success and failure alike, because the local vertices and set reference must
    // be given up in either case.
    EiPolyLine_EmptyData(&polyLine);
    return status;
}

// Bare data has no slot to cache in, so iTesselate submits its PolyLine itself. For an object
// iTesselate only brings the slot up to date, and the submission happens here.
TVxStatus iCurve_Decompose(Object* object, const void* data, Object* view) {
    const auto* curve = static_cast<const TVxNURBCurveData*>(data);
    if (object == nullptr) {
        return iTesselate(nullptr, curve, view);
    }
    iCurveInstance* instance = iCurve::Own(object);
    if (!iTesselate(instance, curve, view)) {
        return kVxFailure;
    }
    // An empty slot after a successful tessellation means the curve gave fewer than two vertices,
    // which is not an error.
    return instance->decomposition != nullptr ? EiGeometry_SubmitObject(instance->decomposition, view)
                                              : kVxSuccess;
}

// ---------------------------------------------------------------------------
// Accessors: an index outside its array, or a knot that would break the
// order of the knots, is refused and changes nothing.

TVxStatus iSetControlPoint(Object* object, TVxUns32 index, const RationalPoint4D* point) {
    TVxNURBCurveData* curve = iCurve::GetData(object);
    // The pointer is checked before the point is read, and the new point passes the same check
    // that creation applies to the whole array.
    if (!EiGeometry_CheckPointer(point) || !EiGeometry_CheckIndex(index, curve->numPoints) ||
        !EiNURB_CheckControlPoints(point, 1)) {
        return kVxFailure;
    }
    curve->controlPoints[index] = *point;
    // iTesselate compares only measures and would not notice an edited point, so the cached
    // PolyLine must be dropped here. Any new setter that changes the shape needs the same step.
    iCurve::DiscardCache(iCurve::Private(object));
    return kVxSuccess;
}

TVxStatus iGetControlPoint(Object* object, TVxUns32 index, RationalPoint4D* point) {
    const TVxNURBCurveData* curve = iCurve::GetData(object);
    // On failure the caller's point is left unwritten.
    if (!EiGeometry_CheckPointer(point) || !EiGeometry_CheckIndex(index, curve->numPoints)) {
        return kVxFailure;
    }
    *point = curve->controlPoints[index];
    return kVxSuccess;
}

TVxStatus iSetKnot(Object* object, TVxUns32 index, TVxFloat32 value) {
    TVxNURBCurveData* curve = iCurve::GetData(object);
    // A refused knot returns before the discard, so the cached PolyLine, which still matches the
    // curve, is kept.
    if (!EiNURB_SetKnot(curve->knots, iKnotCount(curve), index, value)) {
        return kVxFailure;
    }
    iCurve::DiscardCache(iCurve::Private(object));
    return kVxSuccess;
}

} // namespace

TVxStatus EiNURBCurve_RegisterClass() {
    return iCurve::Register();
}

Object* EiNURBCurve_New(TVxNURBCurveData* data) {
    // Check runs before Adopt, so data with a bad order, point count or knot sequence never
    // becomes an object; the caller gets null.
    return EiGeometry_CheckPointer(data) && iCurveKind::Check(data) ? iCurve::Adopt(data) : nullptr;
}

TVxStatus EiNURBCurve_EmptyData(TVxNURBCurveData* data) {
    return iCurve::EmptyData(data);
}

// ---------------------------------------------------------------------------
// Exported curve interface

EI_GEOMETRY_DATA_EXPORTS(NURBCurve, iCurve, TVxNURBCurveData)

VX_API TVxStatus VxNURBCurve_SetControlPoint(TVxGeometryObject curve, TVxUns32 pointIndex,
                                             const RationalPoint4D* point4D) {
    // The helper uses the object's data without testing the object itself, so it is run through
    // WithObject, with kVxFailure as the result to give otherwise.
    return iCurve::WithObject<TVxStatus>(kVxFailure, curve,
                                         [&] { return iSetControlPoint(curve, pointIndex, point4D); });
}

VX_API TVxStatus VxNURBCurve_GetControlPoint(TVxGeometryObject curve, TVxUns32 pointIndex,
                                             RationalPoint4D* point4D) {
    return iCurve::WithObject<TVxStatus>(kVxFailure, curve,
                                         [&] { return iGetControlPoint(curve, pointIndex, point4D); });
}

VX_API TVxStatus VxNURBCurve_SetKnot(TVxGeometryObject curve, TVxUns32 knotIndex, TVxFloat32 knotValue) {
    return iCurve::WithObject<TVxStatus>(kVxFailure, curve,
                                         [&] { return iSetKnot(curve, knotIndex, knotValue); });
}

VX_API TVxStatus VxNURBCurve_GetKnot(TVxGeometryObject curve, TVxUns32 knotIndex, TVxFloat32* knotValue) {
    // Reading a knot leaves the shape alone, so unlike VxNURBCurve_SetKnot it does not touch the
    // cached PolyLine.
    return iCurve::WithObject<TVxStatus>(kVxFailure, curve, [&] {
        const TVxNURBCurveData* data = iCurve::GetData(curve);
        return EiNURB_GetKnot(data->knots, iKnotCount(data), knotIndex, knotValue);
    });
}
