// Transforms: shapes that place the objects submitted after them. Each leaf
// turns its data into a 4x4 matrix that multiplies the view's current
// local-to-world matrix (p' = p x M); Reset sets it back to the identity.
#pragma once

#include "lib3d/core/Vx.h"

typedef TVxSharedObject TVxTransformObject;
typedef TVxObject TVxViewObject;

enum VX_ENUM_TYPE(TVxObjectType) {
    kVxShapeTypeTransform = VX_FOURCC('x', 'f', 'r', 'm'),
    kVxTransformTypeMatrix = VX_FOURCC('m', 't', 'r', 'x'),
    kVxTransformTypeRotate = VX_FOURCC('r', 'o', 't', 't'),
    kVxTransformTypeRotateAboutPoint = VX_FOURCC('r', 't', 'a', 'p'),
    kVxTransformTypeRotateAboutAxis = VX_FOURCC('r', 't', 'a', 'a'),
    kVxTransformTypeScale = VX_FOURCC('s', 'c', 'a', 'l'),
    kVxTransformTypeTranslate = VX_FOURCC('t', 'r', 'n', 's'),
    kVxTransformTypeQuaternion = VX_FOURCC('q', 't', 'r', 'n'),
    kVxTransformTypeReset = VX_FOURCC('r', 's', 'e', 't'),
};

// Rotation axis; other values are kept and refused when the matrix is made.
typedef TVxUns32 TVxAxis;
enum VX_ENUM_TYPE(TVxAxis) { kVxAxisX = 0, kVxAxisY = 1, kVxAxisZ = 2 };

typedef struct TVxRotateTransformData {
    TVxAxis axis;
    TVxFloat32 radians;
} TVxRotateTransformData;
typedef struct TVxRotateAboutPointTransformData {
    TVxAxis axis;
    TVxFloat32 radians;
    Point3D about;
} TVxRotateAboutPointTransformData;
typedef struct TVxRotateAboutAxisTransformData {
    Point3D origin;
    Vector3D orientation; // used as given: a unit vector gives a rotation
    TVxFloat32 radians;
} TVxRotateAboutAxisTransformData;
static_assert(sizeof(TVxRotateTransformData) == 8, "fixed layout");
static_assert(sizeof(TVxRotateAboutPointTransformData) == 20, "fixed layout");
static_assert(sizeof(TVxRotateAboutAxisTransformData) == 28, "fixed layout");

// The setters store without marking the transform edited.
VX_API TVxObjectType VxTransform_GetType(TVxTransformObject transform);
VX_API TVxStatus VxTransform_GetMatrix(TVxTransformObject transform, Matrix4x4* matrix);
VX_API TVxStatus VxTransform_Submit(TVxTransformObject transform, TVxViewObject view);

VX_API TVxTransformObject VxMatrixTransform_New(const Matrix4x4* matrix);
VX_API TVxStatus VxMatrixTransform_Submit(const Matrix4x4* matrix, TVxViewObject view);
VX_API TVxStatus VxMatrixTransform_Set(TVxTransformObject transform, const Matrix4x4* matrix);
VX_API TVxStatus VxMatrixTransform_Get(TVxTransformObject transform, Matrix4x4* matrix);

VX_API TVxTransformObject VxRotateTransform_New(const TVxRotateTransformData* data);
VX_API TVxStatus VxRotateTransform_Submit(const TVxRotateTransformData* data, TVxViewObject view);
VX_API TVxStatus VxRotateTransform_SetData(TVxTransformObject transform, const TVxRotateTransformData* data);
VX_API TVxStatus VxRotateTransform_GetData(TVxTransformObject transform, TVxRotateTransformData* data);
VX_API TVxStatus VxRotateTransform_SetAxis(TVxTransformObject transform, TVxAxis axis);
VX_API TVxStatus VxRotateTransform_GetAxis(TVxTransformObject transform, TVxAxis* axis);
VX_API TVxStatus VxRotateTransform_SetAngle(TVxTransformObject transform, TVxFloat32 radians);
VX_API TVxStatus VxRotateTransform_GetAngle(TVxTransformObject transform, TVxFloat32* radians);

VX_API TVxTransformObject VxRotateAboutPointTransform_New(const TVxRotateAboutPointTransformData* data);
VX_API TVxStatus VxRotateAboutPointTransform_Submit(const TVxRotateAboutPointTransformData* data,
                                                    TVxViewObject view);
VX_API TVxStatus VxRotateAboutPointTransform_SetData(TVxTransformObject transform,
                                                     const TVxRotateAboutPointTransformData* data);
VX_API TVxStatus VxRotateAboutPointTransform_GetData(TVxTransformObject transform,
                                                     TVxRotateAboutPointTransformData* data);
VX_API TVxStatus VxRotateAboutPointTransform_SetAxis(TVxTransformObject transform, TVxAxis axis);
VX_API TVxStatus VxRotateAboutPointTransform_GetAxis(TVxTransformObject transform, TVxAxis* axis);
VX_API TVxStatus VxRotateAboutPointTransform_SetAngle(TVxTransformObject transform, TVxFloat32 radians);
VX_API TVxStatus VxRotateAboutPointTransform_GetAngle(TVxTransformObject transform, TVxFloat32* radians);
VX_API TVxStatus VxRotateAboutPointTransform_SetAboutPoint(TVxTransformObject transform,
                                                           const Point3D* about);
VX_API TVxStatus VxRotateAboutPointTransform_GetAboutPoint(TVxTransformObject transform, Point3D* about);

VX_API TVxTransformObject VxRotateAboutAxisTransform_New(const TVxRotateAboutAxisTransformData* data);
VX_API TVxStatus VxRotateAboutAxisTransform_Submit(const TVxRotateAboutAxisTransformData* data,
                                                   TVxViewObject view);
VX_API TVxStatus VxRotateAboutAxisTransform_SetData(TVxTransformObject transform,
                                                    const TVxRotateAboutAxisTransformData* data);
VX_API TVxStatus VxRotateAboutAxisTransform_GetData(TVxTransformObject transform,
                                                    TVxRotateAboutAxisTransformData* data);
VX_API TVxStatus VxRotateAboutAxisTransform_SetOrigin(TVxTransformObject transform, const Point3D* origin);
VX_API TVxStatus VxRotateAboutAxisTransform_GetOrigin(TVxTransformObject transform, Point3D* origin);
VX_API TVxStatus VxRotateAboutAxisTransform_SetOrientation(TVxTransformObject transform,
                                                           const Vector3D* orientation);
VX_API TVxStatus VxRotateAboutAxisTransform_GetOrientation(TVxTransformObject transform,
                                                           Vector3D* orientation);
VX_API TVxStatus VxRotateAboutAxisTransform_SetAngle(TVxTransformObject transform, TVxFloat32 radians);
VX_API TVxStatus VxRotateAboutAxisTransform_GetAngle(TVxTransformObject transform, TVxFloat32* radians);

VX_API TVxTransformObject VxScaleTransform_New(const Vector3D* scale);
VX_API TVxStatus VxScaleTransform_Submit(const Vector3D* scale, TVxViewObject view);
VX_API TVxStatus VxScaleTransform_Set(TVxTransformObject transform, const Vector3D* scale);
VX_API TVxStatus VxScaleTransform_Get(TVxTransformObject transform, Vector3D* scale);

VX_API TVxTransformObject VxTranslateTransform_New(const Vector3D* translate);
VX_API TVxStatus VxTranslateTransform_Submit(const Vector3D* translate, TVxViewObject view);
VX_API TVxStatus VxTranslateTransform_Set(TVxTransformObject transform, const Vector3D* translate);
VX_API TVxStatus VxTranslateTransform_Get(TVxTransformObject transform, Vector3D* translate);

VX_API TVxTransformObject VxQuaternionTransform_New(const Quaternion* quaternion);
VX_API TVxStatus VxQuaternionTransform_Submit(const Quaternion* quaternion, TVxViewObject view);
VX_API TVxStatus VxQuaternionTransform_Set(TVxTransformObject transform, const Quaternion* quaternion);
VX_API TVxStatus VxQuaternionTransform_Get(TVxTransformObject transform, Quaternion* quaternion);

VX_API TVxTransformObject VxResetTransform_New(void);
VX_API TVxStatus VxResetTransform_Submit(TVxViewObject view);
