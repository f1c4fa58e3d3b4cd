// Ellipse: an elliptic curve of two radius vectors, or the arc of it from
// uMin to uMax. A renderer that does not draw ellipses gets a PolyLine whose
// vertex count follows the view's SubdivisionStyle and the arc's span.
#include "lib3d/core/EiStyle.h"
#include "lib3d/geometry/EiConic.h"

#include <algorithm>

namespace {

TVxStatus iEllipse_Decompose(Object* object, const void* data, Object* view);

struct iEllipseKind : EiConicDescription,
                      EiConicRecord<TVxEllipseData, &TVxEllipseData::ellipseAttributeSet> {
    static constexpr TVxObjectType kType = kVxGeometryTypeEllipse;
    static constexpr const char* kName = "Ellipse";
    static constexpr EiGeometryDecomposeMethod kDecompose = iEllipse_Decompose;
    // A duplicate draws with the very set of the ellipse it came from.
    static constexpr EiAttributeSetCopyFunction kDuplicateSet = EiAttributeSet_Share;

    static Object** WholeSet(Data* data) { return &data->ellipseAttributeSet; }
    static EiConicFrame Frame(const Data* data) {
        return {data->origin, EiConic_Cross(data->majorRadius, data->minorRadius), data->majorRadius,
                data->minorRadius, 0};
    }
};

using iEllipse = EiConicKind<iEllipseKind>;

// The arc's span in turns and its vertex count, from the subdivision count
// n; 0 vertices when the range gives fewer than two. An arc longer than a
// turn keeps at most the largest subdivision count.
struct iArc {
    TVxFloat32 span;
    TVxUns32 count;
};

iArc iArcOf(const TVxEllipseData* ellipse, TVxUns32 n, bool constant) {
    const TVxFloat32 uMin = ellipse->uMin;
    const TVxFloat32 uMax = ellipse->uMax;
    if (uMin == 0 && uMax == 1) {
        return {1, n};
    }
    if (uMin == 1 && uMax == 0) {
        return {0, 2};
    }
    const TVxFloat32 span = uMin < uMax ? uMax - uMin : 1 - (uMin - uMax);
    if (!std::isfinite(span)) {
        return {span, 0};
    }
    if (span == 0) {
        return {0, 2};
    }
    if (!constant) {
        const double count = std::ceil(double(n - 1) * span) + 1;
        constexpr double kMostVertices = 100;
        n = count < 2 ? 0 : static_cast<TVxUns32>(std::min(count, kMostVertices));
    }
    return {span, n};
}

Point3D iPointAt(const TVxEllipseData* ellipse, double u) {
    const double angle = double(6.2831855f) * u;
    return EiConic_Offset(ellipse->origin,
                          EiConic_Sum(ellipse->majorRadius, static_cast<TVxFloat32>(std::cos(angle)),
                                      ellipse->minorRadius, static_cast<TVxFloat32>(std::sin(angle))));
}

// The PolyLine data of the arc: vertices at uMin + i step, the last one at
// uMax, or at the first vertex when the curve closes.
TVxStatus iNewPolyLine(const TVxEllipseData* ellipse, const iArc& arc, TVxPolyLineData* polyLine) {
    *polyLine = TVxPolyLineData{};
    auto* vertices = static_cast<TVxVertex3D*>(EiMem_AllocateClear(sizeof(TVxVertex3D) * arc.count));
    if (vertices == nullptr ||
        !EiAttributeSet_Share(ellipse->ellipseAttributeSet, &polyLine->polyLineAttributeSet)) {
        EiMem_Free(vertices);
        return kVxFailure;
    }
    polyLine->numVertices = arc.count;
    polyLine->vertices = vertices;
    const double step = arc.span / double(arc.count - 1);
    for (TVxUns32 i = 0; i + 1 < arc.count; ++i) {
        vertices[i].point = iPointAt(ellipse, double(ellipse->uMin) + double(i) * step);
    }
    const bool closed = arc.span == 0 || arc.span == 1;
    vertices[arc.count - 1].point = closed ? vertices[0].point : iPointAt(ellipse, ellipse->uMax);
    return kVxSuccess;
}

// An object keeps its PolyLine while the vertex count holds: the count
// follows the style's method and the arc as well as the subdivision count.
TVxStatus iEllipse_Decompose(Object* object, const void* data, Object* view) {
    const auto* ellipse = static_cast<const TVxEllipseData*>(data);
    TVxUns32 n = 0;
    TVxUns32 unused = 0;
    SubdivisionStyleData style{};
    if (!iEllipse::Counts(view, ellipse, &n, &unused) || !EiView_GetSubdivisionStyleState(view, &style)) {
        return kVxFailure;
    }
    const iArc arc = iArcOf(ellipse, n, style.method == kVxSubdivisionMethodConstant);
    EiConicPrivate* instance = object != nullptr ? iEllipse::Conic(object) : nullptr;
    if (instance != nullptr && instance->uCount != 0) {
        if (instance->uCount == arc.count) {
            return EiConicPrivate_SubmitPieces(instance, view);
        }
        EiConicPrivate_Discard(instance);
    }
    if (arc.count < 2) {
        return kVxSuccess;
    }
    TVxPolyLineData polyLine;
    if (!iNewPolyLine(ellipse, arc, &polyLine)) {
        return kVxFailure;
    }
    TVxStatus status = kVxFailure;
    if (instance == nullptr) {
        status =
            EiView_SubmitGeometry(view, EiGeometry_FindClass(kVxGeometryTypePolyLine), nullptr, &polyLine);
    } else if ((instance->pieces[0] = EiPolyLine_New(&polyLine)) != nullptr) {
        instance->uCount = arc.count;
        status = EiConicPrivate_SubmitPieces(instance, view);
    }
    EiPolyLine_EmptyData(&polyLine);
    return status;
}

} // namespace

TVxStatus EiEllipse_RegisterClass() {
    return iEllipse::Register();
}
Object* EiEllipse_New(const TVxEllipseData* data) {
    return iEllipse::NewObject(data);
}
TVxStatus EiEllipse_EmptyData(TVxEllipseData* data) {
    return iEllipse::EmptyData(data);
}

// ---------------------------------------------------------------------------
// Exported ellipse interface

EI_GEOMETRY_DATA_EXPORTS(Ellipse, iEllipse, TVxEllipseData)
EI_CONIC_FIELD_EXPORTS(Ellipse, iEllipse, Origin, Point3D, origin)
EI_CONIC_FIELD_EXPORTS(Ellipse, iEllipse, MajorRadius, Vector3D, majorRadius)
EI_CONIC_FIELD_EXPORTS(Ellipse, iEllipse, MinorRadius, Vector3D, minorRadius)
