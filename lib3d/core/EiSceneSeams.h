// Services of the view that transforms, lights, cameras and groups call
// while a scene is submitted; the view part defines them.
#pragma once

#include "lib3d/core/EiObject.h"
#include "lib3d/core/VxGroup.h"

// Hands an object to the running loop, which calls a shape's 'subm'.
TVxStatus EiView_SubmitObject(Object* view, Object* object);
// Sets the transform slot of the view state, then tells the renderer.
TVxStatus EiView_SubmitTransform(Object* view, ObjectClass* transformClass, Object* transform,
                                 const void* data);
TVxStatus EiView_SubmitLight(Object* view, ObjectClass* lightClass, Object* light, const void* data);
TVxStatus EiView_SubmitCamera(Object* view, ObjectClass* cameraClass, Object* camera, const void* data);
// The renderer's group start and end; a start with no object skips the group.
TVxStatus EiView_BeginGroup(Object* view, Object* group, TVxGroupPosition* position, Object** object);
TVxStatus EiView_EndGroup(Object* view, Object* group, TVxGroupPosition* position, Object** object);
TVxStatus EiView_PushState(Object* view);
TVxStatus EiView_PopState(Object* view);
// The top value of a class's view-state slot, or null.
void* EiView_GetStatePointer(Object* view, ObjectClass* stateClass);
// The edit index of the view's camera as recorded at the start of the pass.
TVxUns32 EiView_GetCameraEditIndex(Object* view);
// The camera's matrices; -28413 "Camera not set" and 0 without a camera.
TVxStatus EiView_GetWorldToCamera(Object* view, Matrix4x4* worldToCamera);
TVxStatus EiView_GetWorldToFrustum(Object* view, Matrix4x4* worldToFrustum);
// Bits of the matrix-update methods the renderer answers: 1 local-to-world,
// 2 world-to-local, 4 inverse transpose, 8 local-to-camera, 16
// local-to-frustum, 32 world-to-frustum.
TVxUns32 EiView_GetMatrixUpdateMask(Object* view);
// Calls the renderer's matrix-update method of that index (0 to 5).
TVxStatus EiView_UpdateMatrix(Object* view, TVxUns32 index, const Matrix4x4* matrix);
