// The camera in the renderer's own form: read at a pass start only when it
// is another camera, or the same one edited since.
#include "irplugin/IRRenderer.h"

void IRCamera_New(IRRendererState* state) {
    state->cameraEditIndex = 0;
}

TVxStatus IRCamera_Update(IRRendererState* state, TVxCameraObject camera) {
    // Without a camera the one held stays in force.
    if (camera == nullptr) {
        return kVxSuccess;
    }
    const TVxUns32 editIndex = VxShared_GetEditIndex(camera);
    if (editIndex == state->cameraEditIndex) {
        return kVxSuccess;
    }
    TVxCameraData data{};
    Matrix4x4 worldToFrustum{};
    if (!VxCamera_GetData(camera, &data) || !VxCamera_GetWorldToFrustum(camera, &worldToFrustum)) {
        return kVxFailure;
    }
    state->cameraEditIndex = editIndex;
    state->cameraLocation = data.placement.cameraLocation;
    if (VxCamera_GetType(camera) == kVxCameraTypeOrthographic) {
        const Point3D& from = data.placement.cameraLocation;
        const Point3D& to = data.placement.pointOfInterest;
        state->viewDirection = {to.x - from.x, to.y - from.y, to.z - from.z};
        state->perspective = kVxFalse;
    } else {
        state->perspective = kVxTrue;
    }
    state->worldToFrustum = worldToFrustum;
    // Every geometry's local-to-frustum matrix depends on the camera.
    state->dirtyFlags |= kIRDirtyMatrices;
    return kVxSuccess;
}
