// Weak stand-ins for the picking services that geometry
// calls, and for the geometry classes that other parts of the library
// supply; the definitions of those parts replace them.
#include "lib3d/core/EiError.h"
#include "lib3d/geometry/EiGeometry.h"

#define VX_WEAK __attribute__((weak))

VX_WEAK TVxStatus EiView_GetPick(Object*, Object** pick) {
    *pick = nullptr;
    EiError_Post(kVxErrorViewNotInLoop, "EiView_GetPick");
    return kVxFailure;
}

VX_WEAK TVxStatus EiPick_GetNumHits(Object*, TVxUns32* count) {
    *count = 0;
    return kVxSuccess;
}

VX_WEAK TVxFunctionPointer EiGeometryPick_GetMethod(TVxObjectType, TVxObjectType) {
    return nullptr;
}

VX_WEAK TVxStatus EiMesh_RegisterClass() {
    return kVxSuccess;
}
VX_WEAK TVxStatus EiNURBCurve_RegisterClass() {
    return kVxSuccess;
}
VX_WEAK TVxStatus EiNURBPatch_RegisterClass() {
    return kVxSuccess;
}
