// Cameras: placement, visible depth range, projection and view port, and
// the world-to-view and world-to-frustum matrices built from them. In
// frustum space x/w and y/w run from -1 to 1 across the view port and z/w
// from 0 at the hither distance to -1 at the yon distance.
#pragma once

#include "lib3d/core/Vx.h"

typedef TVxSharedObject TVxCameraObject;

enum VX_ENUM_TYPE(TVxObjectType) {
    kVxShapeTypeCamera = VX_FOURCC('c', 'm', 'r', 'a'),
    kVxCameraTypeOrthographic = VX_FOURCC('o', 'r', 't', 'h'),
    kVxCameraTypeViewPlane = VX_FOURCC('v', 'w', 'p', 'l'),
    kVxCameraTypeViewAngleAspect = VX_FOURCC('v', 'a', 'n', 'a'),
};

typedef struct TVxCameraPlacement {
    Point3D cameraLocation;
    Point3D pointOfInterest;
    Vector3D upVector;
} TVxCameraPlacement;
// Both distances are in front of the eye.
typedef struct TVxCameraRange {
    TVxFloat32 hither;
    TVxFloat32 yon;
} TVxCameraRange;
// The part of the projected square shown; the whole square is origin
// (-1, 1), width 2, height 2.
typedef struct TVxCameraViewPort {
    Point2D origin; // upper left corner
    TVxFloat32 width;
    TVxFloat32 height;
} TVxCameraViewPort;
typedef struct TVxCameraData {
    TVxCameraPlacement placement;
    TVxCameraRange range;
    TVxCameraViewPort viewPort;
} TVxCameraData;
// Sides of the visible box in view coordinates.
typedef struct TVxOrthographicCameraData {
    TVxCameraData cameraData;
    TVxFloat32 left;
    TVxFloat32 top;
    TVxFloat32 right;
    TVxFloat32 bottom;
} TVxOrthographicCameraData;
// A window on the view plane at the given distance.
typedef struct TVxViewPlaneCameraData {
    TVxCameraData cameraData;
    TVxFloat32 viewPlane;
    TVxFloat32 halfWidthAtViewPlane;
    TVxFloat32 halfHeightAtViewPlane;
    TVxFloat32 horizontalCenterAtViewPlane;
    TVxFloat32 verticalCenterAtViewPlane;
} TVxViewPlaneCameraData;
// The field of view is vertical for an aspect ratio of 1 or more, else
// horizontal.
typedef struct TVxViewAngleAspectCameraData {
    TVxCameraData cameraData;
    TVxFloat32 fov; // radians
    TVxFloat32 aspectRatioXToY;
} TVxViewAngleAspectCameraData;
static_assert(sizeof(TVxCameraData) == 60, "fixed layout");
static_assert(sizeof(TVxOrthographicCameraData) == 76, "fixed layout");
static_assert(sizeof(TVxViewPlaneCameraData) == 80, "fixed layout");
static_assert(sizeof(TVxViewAngleAspectCameraData) == 68, "fixed layout");

// Every setter marks the matrices stale and the camera edited; no value is
// checked.
VX_API TVxObjectType VxCamera_GetType(TVxCameraObject camera);
VX_API TVxStatus VxCamera_SetData(TVxCameraObject camera, const TVxCameraData* data);
VX_API TVxStatus VxCamera_GetData(TVxCameraObject camera, TVxCameraData* data);
VX_API TVxStatus VxCamera_SetPlacement(TVxCameraObject camera, const TVxCameraPlacement* placement);
VX_API TVxStatus VxCamera_GetPlacement(TVxCameraObject camera, TVxCameraPlacement* placement);
VX_API TVxStatus VxCamera_SetRange(TVxCameraObject camera, const TVxCameraRange* range);
VX_API TVxStatus VxCamera_GetRange(TVxCameraObject camera, TVxCameraRange* range);
VX_API TVxStatus VxCamera_SetViewPort(TVxCameraObject camera, const TVxCameraViewPort* viewPort);
VX_API TVxStatus VxCamera_GetViewPort(TVxCameraObject camera, TVxCameraViewPort* viewPort);
// The matrices are rebuilt on the first request after a change; a
// degenerate placement fails them (and the next request tries again).
VX_API TVxStatus VxCamera_GetWorldToView(TVxCameraObject camera, Matrix4x4* worldToView);
// Without the view-port mapping.
VX_API TVxStatus VxCamera_GetViewToFrustum(TVxCameraObject camera, Matrix4x4* viewToFrustum);
// With the view-port mapping.
VX_API TVxStatus VxCamera_GetWorldToFrustum(TVxCameraObject camera, Matrix4x4* worldToFrustum);

VX_API TVxCameraObject VxOrthographicCamera_New(const TVxOrthographicCameraData* data);
VX_API TVxStatus VxOrthographicCamera_SetData(TVxCameraObject camera, const TVxOrthographicCameraData* data);
VX_API TVxStatus VxOrthographicCamera_GetData(TVxCameraObject camera, TVxOrthographicCameraData* data);
VX_API TVxStatus VxOrthographicCamera_SetLeft(TVxCameraObject camera, TVxFloat32 left);
VX_API TVxStatus VxOrthographicCamera_GetLeft(TVxCameraObject camera, TVxFloat32* left);
VX_API TVxStatus VxOrthographicCamera_SetTop(TVxCameraObject camera, TVxFloat32 top);
VX_API TVxStatus VxOrthographicCamera_GetTop(TVxCameraObject camera, TVxFloat32* top);
VX_API TVxStatus VxOrthographicCamera_SetRight(TVxCameraObject camera, TVxFloat32 right);
VX_API TVxStatus VxOrthographicCamera_GetRight(TVxCameraObject camera, TVxFloat32* right);
VX_API TVxStatus VxOrthographicCamera_SetBottom(TVxCameraObject camera, TVxFloat32 bottom);
VX_API TVxStatus VxOrthographicCamera_GetBottom(TVxCameraObject camera, TVxFloat32* bottom);

VX_API TVxCameraObject VxViewPlaneCamera_New(const TVxViewPlaneCameraData* data);
VX_API TVxStatus VxViewPlaneCamera_SetData(TVxCameraObject camera, const TVxViewPlaneCameraData* data);
VX_API TVxStatus VxViewPlaneCamera_GetData(TVxCameraObject camera, TVxViewPlaneCameraData* data);
VX_API TVxStatus VxViewPlaneCamera_SetViewPlane(TVxCameraObject camera, TVxFloat32 viewPlane);
VX_API TVxStatus VxViewPlaneCamera_GetViewPlane(TVxCameraObject camera, TVxFloat32* viewPlane);
VX_API TVxStatus VxViewPlaneCamera_SetHalfWidth(TVxCameraObject camera, TVxFloat32 halfWidth);
VX_API TVxStatus VxViewPlaneCamera_GetHalfWidth(TVxCameraObject camera, TVxFloat32* halfWidth);
VX_API TVxStatus VxViewPlaneCamera_SetHalfHeight(TVxCameraObject camera, TVxFloat32 halfHeight);
VX_API TVxStatus VxViewPlaneCamera_GetHalfHeight(TVxCameraObject camera, TVxFloat32* halfHeight);
VX_API TVxStatus VxViewPlaneCamera_SetCenterX(TVxCameraObject camera, TVxFloat32 centerX);
VX_API TVxStatus VxViewPlaneCamera_GetCenterX(TVxCameraObject camera, TVxFloat32* centerX);
VX_API TVxStatus VxViewPlaneCamera_SetCenterY(TVxCameraObject camera, TVxFloat32 centerY);
VX_API TVxStatus VxViewPlaneCamera_GetCenterY(TVxCameraObject camera, TVxFloat32* centerY);

VX_API TVxCameraObject VxViewAngleAspectCamera_New(const TVxViewAngleAspectCameraData* data);
VX_API TVxStatus VxViewAngleAspectCamera_SetData(TVxCameraObject camera,
                                                 const TVxViewAngleAspectCameraData* data);
VX_API TVxStatus VxViewAngleAspectCamera_GetData(TVxCameraObject camera, TVxViewAngleAspectCameraData* data);
VX_API TVxStatus VxViewAngleAspectCamera_SetFOV(TVxCameraObject camera, TVxFloat32 fov);
VX_API TVxStatus VxViewAngleAspectCamera_GetFOV(TVxCameraObject camera, TVxFloat32* fov);
VX_API TVxStatus VxViewAngleAspectCamera_SetAspectRatio(TVxCameraObject camera, TVxFloat32 aspectRatioXToY);
VX_API TVxStatus VxViewAngleAspectCamera_GetAspectRatio(TVxCameraObject camera, TVxFloat32* aspectRatioXToY);
