// Weak stand-ins for the view services of EiSceneSeams.h; the definitions of
// the view part replace them.
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiSceneSeams.h"

#define VX_WEAK __attribute__((weak))

namespace {

TVxStatus iOutsideLoop(const char* name) {
    EiError_Post(kVxErrorViewNotInLoop, name);
    return kVxFailure;
}

} // namespace

VX_WEAK TVxStatus EiView_SubmitObject(Object*, Object*) {
    return iOutsideLoop("EiView_SubmitObject");
}
VX_WEAK TVxStatus EiView_SubmitTransform(Object*, ObjectClass*, Object*, const void*) {
    return iOutsideLoop("EiView_SubmitTransform");
}
VX_WEAK TVxStatus EiView_SubmitLight(Object*, ObjectClass*, Object*, const void*) {
    return iOutsideLoop("EiView_SubmitLight");
}
VX_WEAK TVxStatus EiView_SubmitCamera(Object*, ObjectClass*, Object*, const void*) {
    return iOutsideLoop("EiView_SubmitCamera");
}
VX_WEAK TVxStatus EiView_BeginGroup(Object*, Object*, TVxGroupPosition* position, Object** object) {
    *position = nullptr;
    *object = nullptr;
    return iOutsideLoop("EiView_BeginGroup");
}
VX_WEAK TVxStatus EiView_EndGroup(Object*, Object*, TVxGroupPosition* position, Object** object) {
    *position = nullptr;
    *object = nullptr;
    return iOutsideLoop("EiView_EndGroup");
}
VX_WEAK TVxStatus EiView_PushState(Object*) {
    return iOutsideLoop("EiView_PushState");
}
VX_WEAK TVxStatus EiView_PopState(Object*) {
    return iOutsideLoop("EiView_PopState");
}
VX_WEAK void* EiView_GetStatePointer(Object*, ObjectClass*) {
    return nullptr;
}
VX_WEAK TVxUns32 EiView_GetCameraEditIndex(Object*) {
    return 0;
}
VX_WEAK TVxStatus EiView_GetWorldToCamera(Object*, Matrix4x4*) {
    EiError_Post(kVxErrorCameraNotSet, "Camera not set");
    return kVxFailure;
}
VX_WEAK TVxStatus EiView_GetWorldToFrustum(Object*, Matrix4x4*) {
    EiError_Post(kVxErrorCameraNotSet, "Camera not set");
    return kVxFailure;
}
VX_WEAK TVxUns32 EiView_GetMatrixUpdateMask(Object*) {
    return 0;
}
VX_WEAK TVxStatus EiView_UpdateMatrix(Object*, TVxUns32, const Matrix4x4*) {
    return iOutsideLoop("EiView_UpdateMatrix");
}
