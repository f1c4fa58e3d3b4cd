// Weak stand-ins for the geometry classes that other parts of the library
// supply; the definitions of those parts replace them.
#include "lib3d/core/EiError.h"
#include "lib3d/geometry/EiGeometry.h"

#define VX_WEAK __attribute__((weak))

VX_WEAK TVxStatus EiMesh_RegisterClass() {
    return kVxSuccess;
}
VX_WEAK TVxStatus EiNURBCurve_RegisterClass() {
    return kVxSuccess;
}
VX_WEAK TVxStatus EiNURBPatch_RegisterClass() {
    return kVxSuccess;
}
