// Extension interface of views, renderers and draw regions: what a renderer
// class answers, what the view calls it with, and how a renderer reaches the
// pixels of a draw context. Included by VxX.h.
//
// A renderer class registers below Renderer ('rddr') and answers method
// codes from its metahandler; the library gathers the answers once, when
// the class registers. Loop methods receive the view first and the
// renderer's own instance data second.

#include "lib3d/core/VxX.h"
#include "lib3d/view/VxView.h"

// Read in full once the value types exist (see VxMath.h).
#if defined(VX_MATH_RECORDS_DEFINED) && !defined(VX_XVIEW_H)
#define VX_XVIEW_H 1

enum VX_ENUM_TYPE(TVxMethodType) {
    // Answered with a value: non-zero for an interactive renderer.
    kVxXMethodTypeRendererIsInteractive = VX_FOURCC('i', 's', 'i', 'n'),
    kVxXMethodTypeRendererModalConfigure = VX_FOURCC('r', 'd', 'm', 'c'),
    kVxXMethodTypeRendererGetConfigurationData = VX_FOURCC('r', 'd', 'g', 'p'),
    kVxXMethodTypeRendererSetConfigurationData = VX_FOURCC('r', 'd', 's', 'p'),
    // Required: frame start, pass start, pass end and cancel.
    kVxXMethodTypeRendererStartFrame = VX_FOURCC('r', 'd', 'c', 'l'),
    kVxXMethodTypeRendererStartPass = VX_FOURCC('r', 'd', 's', 't'),
    kVxXMethodTypeRendererFlushFrame = VX_FOURCC('r', 'd', 'f', 'l'),
    kVxXMethodTypeRendererEndPass = VX_FOURCC('r', 'd', 'e', 'd'),
    // Its presence means the renderer synchronises the draw context itself.
    kVxXMethodTypeRendererSync = VX_FOURCC('r', 'd', 's', 'y'),
    kVxXMethodTypeRendererCancel = VX_FOURCC('r', 'd', 'a', 'b'),
    kVxXMethodTypeRendererPush = VX_FOURCC('r', 'd', 'p', 's'),
    kVxXMethodTypeRendererPop = VX_FOURCC('r', 'd', 'p', 'o'),
    kVxXMethodTypeRendererIsBoundingBoxVisible = VX_FOURCC('r', 'd', 'b', 'x'),
    kVxXMethodTypeRendererNickNameString = VX_FOURCC('r', 'd', 'n', 's'),
    kVxXMethodTypeRendererSubmitObject = VX_FOURCC('r', 'd', 'o', 's'),
    kVxXMethodTypeRendererBeginGroup = VX_FOURCC('r', 'd', 'b', 'g'),
    kVxXMethodTypeRendererEndGroup = VX_FOURCC('r', 'd', 'e', 'g'),
    kVxXMethodTypeRendererSubmitStyle = VX_FOURCC('r', 'd', 'y', 's'),
    kVxXMethodTypeRendererSubmitAttributeSet = VX_FOURCC('r', 'd', 'a', 's'),
    kVxXMethodTypeRendererSubmitShader = VX_FOURCC('r', 'd', 's', 's'),
    kVxXMethodTypeRendererSubmitTransform = VX_FOURCC('r', 'd', 'x', 's'),
    kVxXMethodTypeRendererSubmitCamera = VX_FOURCC('r', 'd', 'c', 's'),
    kVxXMethodTypeRendererSubmitLight = VX_FOURCC('r', 'd', 'l', 's'),
    kVxXMethodTypeRendererSubmitGeometry = VX_FOURCC('r', 'd', 'g', 's'),
    // Metahandlers: a type (or matrix code) in, an update or draw method out.
    kVxXMethodTypeRendererUpdateStyle = VX_FOURCC('r', 'd', 'y', 'u'),
    kVxXMethodTypeRendererUpdateShader = VX_FOURCC('r', 'd', 's', 'u'),
    kVxXMethodTypeRendererUpdateAttribute = VX_FOURCC('r', 'd', 'a', 'u'),
    kVxXMethodTypeRendererUpdateMatrix = VX_FOURCC('r', 'd', 'x', 'u'),
    kVxXMethodTypeRendererCameraMetaHandler = VX_FOURCC('r', 'd', 'c', 'm'),
    kVxXMethodTypeRendererLightMetaHandler = VX_FOURCC('r', 'd', 'l', 'g'),
    kVxXMethodTypeRendererGeometryMetaHandler = VX_FOURCC('r', 'd', 'g', 'm'),
    // The settings of the interactive renderer, looked up at every call.
    kVxXMethodTypeInteractiveSetPreferences = VX_FOURCC('i', 'r', 's', 'p'),
    kVxXMethodTypeInteractiveGetPreferences = VX_FOURCC('i', 'r', 'g', 'p'),
    kVxXMethodTypeInteractiveSetDoubleBufferBypass = VX_FOURCC('i', 'r', 's', 'd'),
    kVxXMethodTypeInteractiveGetDoubleBufferBypass = VX_FOURCC('i', 'r', 'g', 'd'),
    kVxXMethodTypeInteractiveSetCSGEquation = VX_FOURCC('i', 'r', 's', 'c'),
    kVxXMethodTypeInteractiveGetCSGEquation = VX_FOURCC('i', 'r', 'g', 'c'),
    kVxXMethodTypeInteractiveSetVeltTextureFilter = VX_FOURCC('i', 'r', 's', 't'),
    kVxXMethodTypeInteractiveGetVeltTextureFilter = VX_FOURCC('i', 'r', 'g', 't'),
    kVxXMethodTypeInteractiveSetVeltContextHints = VX_FOURCC('i', 'r', 's', 'h'),
    kVxXMethodTypeInteractiveGetVeltContextHints = VX_FOURCC('i', 'r', 'g', 'h'),
};

// The matrix codes 'rdxu' is asked with, and their matrix indices.
enum VX_ENUM_TYPE(TVxMethodType) {
    kVxXMethodTypeUpdateLocalToWorld = VX_FOURCC('u', 'l', 'w', 'x'),
    kVxXMethodTypeUpdateLocalToWorldInverse = VX_FOURCC('u', 'l', 'w', 'i'),
    kVxXMethodTypeUpdateLocalToWorldInverseTranspose = VX_FOURCC('u', 'l', 'w', 't'),
    kVxXMethodTypeUpdateLocalToCamera = VX_FOURCC('u', 'l', 'c', 'x'),
    kVxXMethodTypeUpdateLocalToFrustum = VX_FOURCC('u', 'l', 'f', 'x'),
    kVxXMethodTypeUpdateWorldToFrustum = VX_FOURCC('u', 'w', 'f', 'x'),
};
enum VX_ENUM_TYPE(TVxUns32) {
    kVxMatrixIndexLocalToWorld = 0,
    kVxMatrixIndexLocalToWorldInverse = 1,
    kVxMatrixIndexLocalToWorldInverseTranspose = 2,
    kVxMatrixIndexLocalToCamera = 3,
    kVxMatrixIndexLocalToFrustum = 4,
    kVxMatrixIndexWorldToFrustum = 5,
    kVxMatrixIndexCount = 6,
};
#ifdef __cplusplus
// The matrix code of each matrix index.
inline constexpr TVxMethodType kVxXMatrixUpdateCodes[kVxMatrixIndexCount] = {
    kVxXMethodTypeUpdateLocalToWorld,
    kVxXMethodTypeUpdateLocalToWorldInverse,
    kVxXMethodTypeUpdateLocalToWorldInverseTranspose,
    kVxXMethodTypeUpdateLocalToCamera,
    kVxXMethodTypeUpdateLocalToFrustum,
    kVxXMethodTypeUpdateWorldToFrustum,
};
#endif

// Renderer method signatures, by code.
typedef TVxStatus (*TVxXRendererModalConfigureMethod)(TVxRendererObject renderer, void* dialogAnchor,
                                                      TVxUns32* cancelled, void* rendererPrivate);
typedef TVxStatus (*TVxXRendererGetConfigurationDataMethod)(TVxRendererObject renderer, unsigned char* buffer,
                                                            TVxUns32 bufferSize, TVxUns32* actualSize,
                                                            void* rendererPrivate);
typedef TVxStatus (*TVxXRendererSetConfigurationDataMethod)(TVxRendererObject renderer,
                                                            const unsigned char* buffer, TVxUns32 bufferSize,
                                                            void* rendererPrivate);
typedef TVxStatus (*TVxXRendererStartFrameMethod)(TVxViewObject view, void* rendererPrivate,
                                                  TVxDrawContextObject drawContext);
typedef TVxStatus (*TVxXRendererStartPassMethod)(TVxViewObject view, void* rendererPrivate,
                                                 TVxCameraObject camera, TVxGroupObject lightGroup);
typedef TVxStatus (*TVxXRendererFlushFrameMethod)(TVxViewObject view, void* rendererPrivate,
                                                  TVxDrawContextObject drawContext);
typedef TVxViewStatus (*TVxXRendererEndPassMethod)(TVxViewObject view, void* rendererPrivate);
typedef TVxStatus (*TVxXRendererSyncMethod)(TVxViewObject view, void* rendererPrivate,
                                            TVxDrawContextObject drawContext);
typedef void (*TVxXRendererCancelMethod)(TVxViewObject view, void* rendererPrivate);
typedef TVxStatus (*TVxXRendererPushMethod)(TVxViewObject view, void* rendererPrivate);
typedef TVxStatus (*TVxXRendererPopMethod)(TVxViewObject view, void* rendererPrivate);
typedef TVxBoolean (*TVxXRendererIsBoundingBoxVisibleMethod)(TVxViewObject view, void* rendererPrivate,
                                                             const BoundingBox* box);
// Copies at most bufferSize characters and a zero into buffer (which may be
// null) and reports the length copied.
typedef TVxStatus (*TVxXRendererNickNameStringMethod)(unsigned char* buffer, TVxUns32 bufferSize,
                                                      TVxUns32* length);
typedef TVxStatus (*TVxXRendererSubmitObjectMethod)(TVxViewObject view, void* rendererPrivate,
                                                    TVxObject object);
typedef TVxStatus (*TVxXRendererBeginGroupMethod)(TVxViewObject view, void* rendererPrivate,
                                                  TVxGroupObject group, TVxGroupPosition* position,
                                                  TVxObject* firstChild);
// Reads the child just handled, advances the position and writes the next
// child, or null when the group is finished.
typedef TVxStatus (*TVxXRendererEndGroupMethod)(TVxViewObject view, void* rendererPrivate,
                                                TVxGroupObject group, TVxGroupPosition* position,
                                                TVxObject* child);
// Styles, attribute sets, shaders, transforms, cameras and lights; object
// is null for an immediate-mode value.
typedef TVxStatus (*TVxXRendererSubmitMethod)(TVxViewObject view, void* rendererPrivate,
                                              TVxObjectClass objectClass, TVxObject object, const void* data);
typedef TVxStatus (*TVxXRendererSubmitGeometryMethod)(TVxViewObject view, void* rendererPrivate,
                                                      TVxObjectClass geometryClass, TVxObject geometry,
                                                      const void* publicData);
// What 'rdgm' hands out for a geometry type.
typedef TVxStatus (*TVxXRendererDrawGeometryMethod)(TVxViewObject view, void* rendererPrivate,
                                                    TVxObject geometry, const void* publicData);
// What 'rdyu', 'rdsu', 'rdau' and 'rdxu' hand out.
typedef TVxStatus (*TVxXRendererUpdateMethod)(TVxViewObject view, void* rendererPrivate, const void* value);
typedef TVxStatus (*TVxXRendererUpdateMatrixMethod)(TVxViewObject view, void* rendererPrivate,
                                                    const Matrix4x4* matrix);

// ---------------------------------------------------------------------------
// View services for renderers and long computations (extension only)

// 1 go on; 0 the loop has been cancelled.
VX_API TVxStatus VxXView_IdleProgress(TVxViewObject view, TVxUns32 current, TVxUns32 completed);
VX_API TVxStatus VxXView_EndFrame(TVxViewObject view);

// ---------------------------------------------------------------------------
// Draw regions

// Validation flags: what changed since the renderer last cleared them.
typedef TVxUns32 TVxXDrawContextValidation;
enum VX_ENUM_TYPE(TVxXDrawContextValidation) {
    kVxXDrawContextValidationDoubleBuffer = 0x1,
    kVxXDrawContextValidationClearMethod = 0x2,
    kVxXDrawContextValidationClearColor = 0x4,
    kVxXDrawContextValidationPane = 0x20,
    kVxXDrawContextValidationMask = 0x40,
    kVxXDrawContextValidationDevice = 0x80,
    kVxXDrawContextValidationDeviceSize = 0x200,
    // The device's pixels changed format (pixel type or size) without a new
    // device or size: a renderer's contexts made for the old format draw
    // wrong bytes.
    kVxXDrawContextValidationDeviceFormat = 0x400,
    // The device's rows changed their spacing (row bytes).
    kVxXDrawContextValidationDeviceLayout = 0x800,
};
// Every bit (beyond the range of a C enum).
#define kVxXDrawContextValidationAll ((TVxXDrawContextValidation)0xFFFFFFFFu)

// The pixel types of a region's descriptor.
typedef TVxUns32 TVxXDevicePixelType;
enum VX_ENUM_TYPE(TVxXDevicePixelType) {
    kVxXDevicePixelTypeRGB32 = 1,
    kVxXDevicePixelTypeARGB32 = 2,
    kVxXDevicePixelTypeRGB24 = 3,
    kVxXDevicePixelTypeRGB16 = 4,
    kVxXDevicePixelTypeARGB16 = 5,
    kVxXDevicePixelTypeRGB16_565 = 6,
    kVxXDevicePixelTypeIndexed8 = 7,
    kVxXDevicePixelTypeIndexed4 = 8,
    kVxXDevicePixelTypeIndexed2 = 9,
    kVxXDevicePixelTypeIndexed1 = 10,
};

// Flags of a region start.
enum VX_ENUM_TYPE(TVxUns32) {
    kVxXDrawRegionServicesClearBuffer = 0x1,
    kVxXDrawRegionServicesDontLockDDSurface = 0x2,
};

// A region's clip flags: 0 the whole region is drawn, 2 nothing of it (no
// draw context has set it up); any other value draws through the clip mask.
enum VX_ENUM_TYPE(TVxUns32) { kVxXDrawRegionClipNone = 0, kVxXDrawRegionClipAll = 2 };

typedef struct TVxXDrawRegionDescriptor {
    TVxUns32 width;
    TVxUns32 height;
    TVxUns32 rowBytes;
    TVxUns32 pixelSize;
    TVxXDevicePixelType pixelType;
    TVxUns32 reserved[8];
    TVxEndian bitOrder;
    TVxEndian byteOrder;
    Bitmap* clipMask;
} TVxXDrawRegionDescriptor;

typedef struct VxXDrawRegion VxXDrawRegion;
typedef VxXDrawRegion* TVxDrawRegion;
typedef void (*TVxXDrawRegionRendererPrivateDeleteMethod)(void* rendererPrivate);

VX_API TVxStatus VxXDrawContext_GetDrawRegion(TVxDrawContextObject drawContext, TVxDrawRegion* region);
VX_API TVxStatus VxXDrawContext_GetValidationFlags(TVxDrawContextObject drawContext,
                                                   TVxXDrawContextValidation* flags);
VX_API TVxStatus VxXDrawContext_ClearValidationFlags(TVxDrawContextObject drawContext);

VX_API TVxStatus VxXDrawRegion_GetDeviceScaleX(TVxDrawRegion region, TVxFloat32* scale);
VX_API TVxStatus VxXDrawRegion_GetDeviceScaleY(TVxDrawRegion region, TVxFloat32* scale);
VX_API TVxStatus VxXDrawRegion_GetDeviceOffsetX(TVxDrawRegion region, TVxFloat32* offset);
VX_API TVxStatus VxXDrawRegion_GetDeviceOffsetY(TVxDrawRegion region, TVxFloat32* offset);
VX_API TVxStatus VxXDrawRegion_GetWindowScaleX(TVxDrawRegion region, TVxFloat32* scale);
VX_API TVxStatus VxXDrawRegion_GetWindowScaleY(TVxDrawRegion region, TVxFloat32* scale);
VX_API TVxStatus VxXDrawRegion_GetWindowOffsetX(TVxDrawRegion region, TVxFloat32* offset);
VX_API TVxStatus VxXDrawRegion_GetWindowOffsetY(TVxDrawRegion region, TVxFloat32* offset);
VX_API TVxStatus VxXDrawRegion_IsActive(TVxDrawRegion region, TVxBoolean* isActive);
VX_API TVxStatus VxXDrawRegion_GetNextRegion(TVxDrawRegion region, TVxDrawRegion* nextRegion);
VX_API TVxStatus VxXDrawRegion_Start(TVxDrawRegion region, TVxUns32 services,
                                     TVxXDrawRegionDescriptor** descriptor);
// As VxXDrawRegion_Start, with the address of the region's pixels; 0 (and
// no address) for a region without image memory.
VX_API TVxStatus VxXDrawRegion_StartAccessToImageBuffer(TVxDrawRegion region, TVxUns32 services,
                                                        TVxXDrawRegionDescriptor** descriptor, void** image);
VX_API TVxStatus VxXDrawRegion_End(TVxDrawRegion region);
// The region's own matrix, not a copy.
VX_API TVxStatus VxXDrawRegion_GetDeviceTransform(TVxDrawRegion region, Matrix4x4** deviceTransform);
VX_API TVxStatus VxXDrawRegion_GetClipFlags(TVxDrawRegion region, TVxUns32* clipFlags);
VX_API TVxStatus VxXDrawRegion_GetClipMask(TVxDrawRegion region, Bitmap** clipMask);
VX_API TVxStatus VxXDrawRegion_GetRendererPrivate(TVxDrawRegion region, void** rendererPrivate);
// A non-zero value needs a dispose method; the region calls it whenever it
// releases its resources.
VX_API TVxStatus VxXDrawRegion_SetRendererPrivate(TVxDrawRegion region, void* rendererPrivate,
                                                  TVxXDrawRegionRendererPrivateDeleteMethod deleteMethod);
VX_API TVxStatus VxXDrawRegion_SetUseDefaultRendererFlag(TVxDrawRegion region, TVxBoolean flag);
VX_API TVxStatus VxXDrawRegion_GetUseDefaultRendererFlag(TVxDrawRegion region, TVxBoolean* flag);

#endif
