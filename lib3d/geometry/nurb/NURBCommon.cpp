// What the NURB classes share: the checks of knot vectors and of
// subdivision counts typed by a user, the pixel size of the pane a view
// draws into, and the bounds of a control net.
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiSceneLeaf.h"
#include "lib3d/core/math/EiMath.h"
#include "lib3d/geometry/nurb/EiNURB.h"
#include "lib3d/view/EiDrawContext.h"
#include "lib3d/view/EiView.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// A pane extent as a pixel count; an extent that is not a positive number
// counts as no pixels.
TVxUns32 iPixels(TVxFloat32 extent) {
    // The negated test also catches an extent that is not a number, since each comparison with NaN
    // is false; extent <= 0 would let it through to the cast below.
    if (!(extent > 0)) {
        return 0;
    }
    // As a float, UINT32_MAX rounds up to 4294967296, so whatever passes this test has a value the
    // cast can represent. Casting a larger float would be undefined.
    return extent >= TVxFloat32(UINT32_MAX) ? UINT32_MAX : static_cast<TVxUns32>(extent);
}

// The pixel size of the view's pane; false without a draw context or a size.
bool iPixelSize(Object* view, TVxUns32* width, TVxUns32* height) {
    Object* drawContext = nullptr;
    EiView_GetDrawContext(view, &drawContext);
    if (drawContext == nullptr) {
        return false;
    }
    bool sized = true;
    const EiDrawContextData* context = EiDrawContext_GetData(drawContext);
    // The pane's max counts as its last pixel, hence the + 1: a pane from 0 to 639 is 640 pixels
    // wide.
    if (context->paneState) {
        *width = iPixels(context->pane.max.x - context->pane.min.x + 1);
        *height = iPixels(context->pane.max.y - context->pane.min.y + 1);
    } else {
        sized = EiDrawContext_GetWindowSize(drawContext, width, height) != 0;
    }
    // The reference is given up only here, on the single path out once a context was found,
    // because both branches above still use it.
    EiObject_Dispose(drawContext);
    return sized;
}

} // namespace

TVxUns32 EiNURB_TruncateCount(TVxFloat32 c) {
    if (std::isnan(c)) {
        return 0;
    }
    const TVxFloat32 t = std::trunc(c);
    // Truncation comes first, so -0.5 becomes -0, which is not below 0, and gives 0, while -1
    // gives the largest count. 7.9 gives 7; either infinity ends here too.
    if (t < 0 || t >= TVxFloat32(UINT32_MAX)) {
        return UINT32_MAX;
    }
    return static_cast<TVxUns32>(t);
}

TVxStatus EiNURB_CheckKnots(const TVxFloat32* knots, TVxUns32 count, const char* kind) {
    for (TVxUns32 i = 0; i < count; ++i) {
        // Equal neighbours pass, so repeated knots are allowed. The finite test is needed beside
        // the order test, as a NaN would never compare as below its predecessor.
        if (!std::isfinite(knots[i]) || (i > 0 && knots[i] < knots[i - 1])) {
            EiError_Post(kVxErrorInvalidParameter,
                         EiError_Format("%s %u is not finite or below the knot before it", kind, i));
            return kVxFailure;
        }
    }
    // The range must be finite too, so that no span length overflows.
    if (count > 0 && !std::isfinite(knots[count - 1] - knots[0])) {
        EiError_Post(kVxErrorInvalidParameter, EiError_Format("The range of the %s is too large", kind));
        return kVxFailure;
    }
    return kVxSuccess;
}

namespace {

// Negative weights pass; only 0 and values that are not finite are refused.
bool iUsable(const RationalPoint4D& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(p.w) && p.w != 0;
}

} // namespace

bool EiNURB_ControlPointsUsable(const RationalPoint4D* points, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (!iUsable(points[i])) {
            return false;
        }
    }
    return true;
}

TVxStatus EiNURB_CheckControlPoints(const RationalPoint4D* points, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (!iUsable(points[i])) {
            // The index is narrowed to match %u, which a size_t argument would not on a 64-bit
            // platform.
            EiError_Post(kVxErrorInvalidParameter,
                         EiError_Format("Control point %u has weight 0 or a value that is not finite",
                                        static_cast<TVxUns32>(i)));
            return kVxFailure;
        }
    }
    return kVxSuccess;
}

TVxStatus EiNURB_SetKnot(TVxFloat32* knots, TVxUns32 count, TVxUns32 index, TVxFloat32 value) {
    if (!EiGeometry_CheckIndex(index, count)) {
        return kVxFailure;
    }
    // An end knot has no neighbour on its outer side, so that test is skipped and the new value
    // stands in for the end of the range. In 0, 0, 1, 1 index 1 takes 0 to 1, whereas index 0
    // takes 0 or less. The index check above keeps index + 1 from running past count.
    const bool fits =
        std::isfinite(value) && (index == 0 || knots[index - 1] <= value) &&
        (index + 1 == count || value <= knots[index + 1]) &&
        std::isfinite((index + 1 == count ? value : knots[count - 1]) - (index == 0 ? value : knots[0]));
    if (!fits) {
        EiError_Post(kVxErrorInvalidParameter,
                     EiError_Format("Knot %u cannot take a value outside its neighbours' range", index));
        return kVxFailure;
    }
    knots[index] = value;
    return kVxSuccess;
}

TVxStatus EiNURB_GetKnot(const TVxFloat32* knots, TVxUns32 count, TVxUns32 index, TVxFloat32* value) {
    if (!EiGeometry_CheckPointer(value) || !EiGeometry_CheckIndex(index, count)) {
        return kVxFailure;
    }
    *value = knots[index];
    return kVxSuccess;
}

TVxStatus EiNURB_BoundControlPoints(Object* view, const RationalPoint4D* points, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        Point3D point;
        EiRationalPoint4D_To3D(&points[i], &point);
        // Points handed over before a failure are not taken back.
        if (!EiView_AddBoundingPoints(view, 1, &point, sizeof(Point3D))) {
            return kVxFailure;
        }
    }
    return kVxSuccess;
}

TVxStatus EiNURB_GetMeasure(Object* view, const SubdivisionStyleData* style, EiNURBMeasure* measure) {
    *measure = EiNURBMeasure{*style, {}, 0, 0};
    switch (style->method) {
    case kVxSubdivisionMethodConstant:
        return kVxSuccess;
    case kVxSubdivisionMethodWorldSpace:
        return EiView_GetLocalToWorldMatrixState(view, &measure->matrix);
    case kVxSubdivisionMethodScreenSpace:
        // Having no pixels is a success, not a failure. Both sizes are cleared so that a width of
        // 0 alone marks this case, and the matrix stays zeroed.
        if (!iPixelSize(view, &measure->width, &measure->height) || measure->width == 0) {
            measure->width = measure->height = 0;
            return kVxSuccess;
        }
        return EiView_GetLocalToFrustumMatrixState(view, &measure->matrix);
    default:
        return kVxFailure;
    }
}

bool EiNURB_SameMeasure(const EiNURBMeasure* a, const EiNURBMeasure* b) {
    if (a->style.method != b->style.method || a->style.c1 != b->style.c1) {
        return false;
    }
    switch (a->style.method) {
    case kVxSubdivisionMethodConstant:
        // c2 is compared for this method alone; the others are measured by c1.
        return a->style.c2 == b->style.c2;
    case kVxSubdivisionMethodScreenSpace:
        if (a->width != b->width || a->height != b->height) {
            return false;
        }
        // Without pixels no matrix was fetched, so there is none to compare.
        if (a->width == 0) {
            return true;
        }
        [[fallthrough]];
    case kVxSubdivisionMethodWorldSpace:
        // The comparison is bytewise, so 0 and -0 differ. That errs towards reporting a change,
        // never towards missing one.
        return memcmp(&a->matrix, &b->matrix, sizeof(Matrix4x4)) == 0;
    default:
        return false;
    }
}

void EiNURB_TransformPoints(RationalPoint4D* points, TVxUns32 count, const Matrix4x4* matrix) {
    for (TVxUns32 i = 0; i < count; ++i) {
        // Source and destination are the same point, so this relies on the transform accepting
        // that.
        EiRationalPoint4D_TransformCopy(&points[i], matrix, &points[i]);
    }
}

void EiNURB_WarnSubdivision(TVxWarning code, const char* caller, const char* rule) {
    // The rule text brings its own ending, such as "at least 0.5. Using 0.5", so the value named
    // there must match the one the caller stores.
    EiWarning_Post(code, EiError_Format("%s: Subdivision value must be %s", caller, rule));
}

void EiNURB_CorrectTolerance(SubdivisionStyleData* style, TVxWarning code, const char* caller) {
    // Written as a negated >= so that NaN is corrected as well; a value exactly at the limit is
    // kept without a warning.
    if (style->method == kVxSubdivisionMethodWorldSpace && !(style->c1 >= 0.00001f)) {
        EiNURB_WarnSubdivision(code, caller, "at least 0.00001. Using 0.00001");
        style->c1 = 0.00001f;
    } else if (style->method == kVxSubdivisionMethodScreenSpace && !(style->c1 >= 0.5f)) {
        EiNURB_WarnSubdivision(code, caller, "at least 0.5. Using 0.5");
        style->c1 = 0.5f;
    }
}
