// The geometry table of the interactive renderer and the start of every
// submit method. The submit methods themselves live beside this file, one
// file per family of geometry; each joins the table below.
#include "irplugin/IRGeometry.h"

#include "irplugin/IRLine.h"
#include "irplugin/IRMarker.h"
#include "irplugin/IRPolygon.h"
#include "irplugin/IRRenderer.h"
#include "irplugin/IRTriMesh.h"

namespace {

struct iGeometryMethod {
    TVxObjectType type;
    TVxXRendererDrawGeometryMethod submit;
};

// The types drawn here; every other type decomposes.
constexpr iGeometryMethod kiGeometryMethods[] = {
    {kVxGeometryTypeTriangle, IRGeometry_SubmitTriangle},
    {kVxGeometryTypePolygon, IRGeometry_SubmitPolygon},
    {kVxGeometryTypeLine, IRGeometry_SubmitLine},
    {kVxGeometryTypePolyLine, IRGeometry_SubmitPolyLine},
    {kVxGeometryTypePoint, IRGeometry_SubmitPoint},
    {kVxGeometryTypeTriMesh, IRGeometry_SubmitTriMesh},
    {kVxGeometryTypeMarker, IRGeometry_SubmitMarker},
    {kVxGeometryTypePixmapMarker, IRGeometry_SubmitPixmapMarker},
};

} // namespace

TVxStatus IRGeometry_Begin(TVxViewObject view, IRRendererState* state, TVxAttributeSet set,
                           TVxBoolean wantCopies, TVxBoolean* draw) {
    *draw = kVxFalse;
    if (state->currentRegionContext == nullptr || !IRScene_IdleProgress(view, state)) {
        return kVxSuccess;
    }
    if (!IRState_UpdateForGeometry(state, view, set, wantCopies)) {
        return kVxFailure;
    }
    *draw = kVxTrue;
    return kVxSuccess;
}

TVxFunctionPointer IRGeometry_Methods(TVxMethodType geometryType) {
    for (const iGeometryMethod& method : kiGeometryMethods) {
        if (method.type == geometryType) {
            return reinterpret_cast<TVxFunctionPointer>(method.submit);
        }
    }
    return nullptr;
}
