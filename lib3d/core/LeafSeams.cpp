// Weak stand-ins for the view and memory-storage services of EiLeafSeams.h;
// the definitions of the view part and the metafile layer replace them.
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiLeafSeams.h"

#define VX_WEAK __attribute__((weak))

namespace {

TVxStatus iNotInLoop(const char* name) {
    EiError_Post(kVxErrorViewNotInLoop, name);
    return kVxFailure;
}

} // namespace

VX_WEAK TVxStatus EiView_SubmitShader(Object*, ObjectClass*, Object*, const void*) {
    return iNotInLoop("EiView_SubmitShader");
}

VX_WEAK TVxStatus EiView_SubmitStyle(Object*, ObjectClass*, Object*, const void*) {
    return iNotInLoop("EiView_SubmitStyle");
}

VX_WEAK TVxStatus EiView_SubmitAttributeSet(Object*, ObjectClass*, Object*, const void*) {
    return iNotInLoop("EiView_SubmitAttributeSet");
}

VX_WEAK TVxStatus EiView_GetState(Object*, ObjectClass*, void*) {
    return iNotInLoop("EiView_GetState");
}

VX_WEAK const TVxUns32* EiView_GetAttributeUpdateMask(Object*, TVxUns32* count) {
    *count = 0;
    return nullptr;
}

VX_WEAK TVxStatus EiView_UpdateAttribute(Object*, TVxUns32, const void*) {
    return iNotInLoop("EiView_UpdateAttribute");
}

VX_WEAK TVxStatus EiMemoryStorage_GetBuffer(Object*, unsigned char**, TVxUns32*, TVxUns32*) {
    EiError_Post(kVxErrorUnsupportedFunctionality, "EiMemoryStorage_GetBuffer");
    return kVxFailure;
}

VX_WEAK Object* EiMemoryStorage_New(const unsigned char*, TVxUns32) {
    EiError_Post(kVxErrorUnsupportedFunctionality, "EiMemoryStorage_New");
    return nullptr;
}
