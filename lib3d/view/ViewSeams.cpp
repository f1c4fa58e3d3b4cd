// Weak stand-ins for the renderer and draw-context classes that other parts
// of the library register through Renderer and DrawContext; their
// definitions replace them.
#include "lib3d/view/EiDrawContext.h"
#include "lib3d/view/EiRenderer.h"

#define VX_WEAK __attribute__((weak))

VX_WEAK TVxStatus EiPickRenderer_RegisterClass() {
    return kVxSuccess;
}
VX_WEAK TVxStatus EiWritingRenderer_RegisterClass() {
    return kVxSuccess;
}
VX_WEAK TVxStatus EiWin32DCDrawContext_RegisterClass() {
    return kVxSuccess;
}
VX_WEAK TVxStatus EiDDSurfaceDrawContext_RegisterClass() {
    return kVxSuccess;
}
