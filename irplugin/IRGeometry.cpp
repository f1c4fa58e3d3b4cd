// The geometry table of the interactive renderer and the start of every
// submit method. The submit methods themselves live beside this file, one
// file per family of geometry; each joins the table below.
#include "irplugin/IRGeometry.h"

#include "irplugin/IRRenderer.h"

#include <span>

namespace {

struct iGeometryMethod {
    TVxObjectType type;
    TVxXRendererDrawGeometryMethod submit;
};

// No geometry family is drawn yet: every type decomposes.
constexpr std::span<const iGeometryMethod> kiGeometryMethods{};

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
