// Weak stand-ins for the memory-storage services of EiLeafSeams.h; the
// definitions of the metafile layer replace them.
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiLeafSeams.h"

#define VX_WEAK __attribute__((weak))

VX_WEAK TVxStatus EiMemoryStorage_GetBuffer(Object*, unsigned char**, TVxUns32*, TVxUns32*) {
    EiError_Post(kVxErrorUnsupportedFunctionality, "EiMemoryStorage_GetBuffer");
    return kVxFailure;
}

VX_WEAK Object* EiMemoryStorage_New(const unsigned char*, TVxUns32) {
    EiError_Post(kVxErrorUnsupportedFunctionality, "EiMemoryStorage_New");
    return nullptr;
}
