// The load and unload hooks of VX3D_IR2.vxx. A shared object cannot refuse
// to load; a plug-in whose registration is refused registers nothing, and
// the scene library closes such a file again at once.
#include "irplugin/IRLibrary.h"

namespace {

// Unique to this module: its address is the plug-in's library id.
const char gModuleTag = 0;

__attribute__((constructor)) void iAttach() {
    IRLibraryMain(&gModuleTag, kIRLibraryProcessAttach);
}

__attribute__((destructor)) void iDetach() {
    IRLibraryMain(&gModuleTag, kIRLibraryProcessDetach);
}

} // namespace
