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

VX_WEAK TVxStatus EiBox_RegisterClass() {
    return kVxSuccess;
}
VX_WEAK TVxStatus EiFullDecomp_RegisterClass() {
    return kVxSuccess;
}
VX_WEAK TVxStatus EiGeneralPolygon_RegisterClass() {
    return kVxSuccess;
}
VX_WEAK TVxStatus EiMarker_RegisterClass() {
    return kVxSuccess;
}
VX_WEAK TVxStatus EiPixmapMarker_RegisterClass() {
    return kVxSuccess;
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
VX_WEAK TVxStatus EiTriGrid_RegisterClass() {
    return kVxSuccess;
}
VX_WEAK TVxStatus EiCone_RegisterClass() {
    return kVxSuccess;
}
VX_WEAK TVxStatus EiCylinder_RegisterClass() {
    return kVxSuccess;
}
VX_WEAK TVxStatus EiDisk_RegisterClass() {
    return kVxSuccess;
}
VX_WEAK TVxStatus EiEllipse_RegisterClass() {
    return kVxSuccess;
}
VX_WEAK TVxStatus EiEllipsoid_RegisterClass() {
    return kVxSuccess;
}
VX_WEAK TVxStatus EiPolyhedron_RegisterClass() {
    return kVxSuccess;
}
VX_WEAK TVxStatus EiTorus_RegisterClass() {
    return kVxSuccess;
}
