// Weak stand-ins for the renderer classes that other parts of the library
// register through Renderer; their definitions replace them.
#include "lib3d/view/EiRenderer.h"

#define VX_WEAK __attribute__((weak))

VX_WEAK TVxStatus EiPickRenderer_RegisterClass() {
    return kVxSuccess;
}
