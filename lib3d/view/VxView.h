// Public interface of views, renderers and draw contexts.
//
// A view runs loops: rendering through its renderer into its draw context,
// and bounding. A loop is started, the whole scene is submitted, and the loop
// is ended; while the end answers kVxViewStatusRetraverse the scene is
// submitted and the loop ended again. Getters hand out a new reference (null
// when the field is empty); setters take their own reference.

#include "lib3d/core/Vx.h"

// Read in full once the value types exist (see VxMath.h).
#if defined(VX_MATH_RECORDS_DEFINED) && !defined(VX_VIEW_H)
#define VX_VIEW_H 1

typedef TVxSharedObject TVxRendererObject;
typedef TVxSharedObject TVxDrawContextObject;
typedef TVxSharedObject TVxCameraObject;
typedef TVxSharedObject TVxGroupObject;

enum VX_ENUM_TYPE(TVxObjectType) {
    kVxSharedTypeRenderer = VX_FOURCC('r', 'd', 'd', 'r'),
    kVxSharedTypeDrawContext = VX_FOURCC('d', 'c', 't', 'x'),
    kVxRendererTypeWireFrame = VX_FOURCC('w', 'r', 'f', 'r'),
    kVxRendererTypeGeneric = VX_FOURCC('g', 'n', 'r', 'r'),
    kVxRendererTypeInteractive = VX_FOURCC('i', 'r', 'n', 'd'),
    kVxDrawContextTypePixmap = VX_FOURCC('d', 'p', 'x', 'p'),
    kVxDrawContextTypeWin32DC = VX_FOURCC('d', 'w', '3', '2'),
    kVxDrawContextTypeDDSurface = VX_FOURCC('d', 'd', 'd', 's'),
};

// What the end of a loop answers.
typedef TVxInt32 TVxViewStatus;
enum VX_ENUM_TYPE(TVxViewStatus) {
    kVxViewStatusDone = 0,
    kVxViewStatusRetraverse = 1,
    kVxViewStatusError = 2,
    kVxViewStatusCancelled = 3,
};

// The callbacks of a view; data is handed back unchanged. An idle or
// progress method that answers 0 cancels the running loop.
typedef TVxStatus (*TVxViewIdleMethod)(TVxViewObject view, const void* idleData);
typedef TVxStatus (*TVxViewIdleProgressMethod)(TVxViewObject view, const void* idleData, TVxUns32 current,
                                               TVxUns32 completed);
typedef void (*TVxViewEndFrameMethod)(TVxViewObject view, void* endFrameData);

// Compute modes of the bounding loops.
typedef TVxUns32 TVxComputeBounds;
enum VX_ENUM_TYPE(TVxComputeBounds) { kVxComputeBoundsExact = 0, kVxComputeBoundsApproximate = 1 };

// ---------------------------------------------------------------------------
// Views and their loops

VX_API TVxViewObject VxView_New(void);
VX_API TVxStatus VxView_SetRendererByType(TVxViewObject view, TVxObjectType rendererType);
VX_API TVxStatus VxView_SetRenderer(TVxViewObject view, TVxRendererObject renderer);
VX_API TVxStatus VxView_GetRenderer(TVxViewObject view, TVxRendererObject* renderer);
VX_API TVxStatus VxView_SetDrawContext(TVxViewObject view, TVxDrawContextObject drawContext);
VX_API TVxStatus VxView_GetDrawContext(TVxViewObject view, TVxDrawContextObject* drawContext);
// Allowed at any time; a camera or light group set during a loop takes
// effect when the next loop starts.
VX_API TVxStatus VxView_SetCamera(TVxViewObject view, TVxCameraObject camera);
VX_API TVxStatus VxView_GetCamera(TVxViewObject view, TVxCameraObject* camera);
VX_API TVxStatus VxView_SetLightGroup(TVxViewObject view, TVxGroupObject lightGroup);
VX_API TVxStatus VxView_GetLightGroup(TVxViewObject view, TVxGroupObject* lightGroup);
// Submitted at the start of every pass; takes effect at the next pass start.
VX_API TVxStatus VxView_SetDefaultAttributeSet(TVxViewObject view, TVxAttributeSet attributeSet);
VX_API TVxStatus VxView_GetDefaultAttributeSet(TVxViewObject view, TVxAttributeSet* attributeSet);
VX_API TVxStatus VxView_SetIdleMethod(TVxViewObject view, TVxViewIdleMethod idleMethod, const void* idleData);
// Also starts the progress reports afresh.
VX_API TVxStatus VxView_SetIdleProgressMethod(TVxViewObject view, TVxViewIdleProgressMethod idleMethod,
                                              const void* idleData);
VX_API TVxStatus VxView_SetEndFrameMethod(TVxViewObject view, TVxViewEndFrameMethod endFrame,
                                          void* endFrameData);

VX_API TVxStatus VxView_StartRendering(TVxViewObject view);
VX_API TVxViewStatus VxView_EndRendering(TVxViewObject view);
VX_API TVxStatus VxView_Cancel(TVxViewObject view);
VX_API TVxStatus VxView_Flush(TVxViewObject view);
VX_API TVxStatus VxView_Sync(TVxViewObject view);

VX_API TVxStatus VxView_StartBoundingBox(TVxViewObject view, TVxComputeBounds computeBounds);
// The box is written only when the loop ends with kVxViewStatusDone.
VX_API TVxViewStatus VxView_EndBoundingBox(TVxViewObject view, BoundingBox* result);
VX_API TVxStatus VxView_StartBoundingSphere(TVxViewObject view, TVxComputeBounds computeBounds);
VX_API TVxViewStatus VxView_EndBoundingSphere(TVxViewObject view, BoundingSphere* result);

VX_API TVxStatus VxView_GetWorldToFrustumMatrixState(TVxViewObject view, Matrix4x4* matrix);
VX_API TVxStatus VxView_GetFrustumToWindowMatrixState(TVxViewObject view, Matrix4x4* matrix);
VX_API TVxStatus VxView_GetLocalToWorldMatrixState(TVxViewObject view, Matrix4x4* matrix);

// ---------------------------------------------------------------------------
// Submitting inside a loop. In a cancelled loop these answer 1 and do
// nothing; outside a loop they post -28419 and answer 0.

VX_API TVxStatus VxObject_Submit(TVxObject object, TVxViewObject view);
VX_API TVxStatus VxStyle_Submit(TVxStyleObject style, TVxViewObject view);
VX_API TVxStatus VxShader_Submit(TVxShaderObject shader, TVxViewObject view);
VX_API TVxStatus VxGeometry_Submit(TVxObject geometry, TVxViewObject view);
VX_API TVxStatus VxAttributeSet_Submit(TVxAttributeSet attributeSet, TVxViewObject view);
// Reaches the renderer as an attribute set holding this one attribute.
VX_API TVxStatus VxAttribute_Submit(TVxAttributeType attributeType, const void* data, TVxViewObject view);
VX_API TVxStatus VxPush_Submit(TVxViewObject view);
VX_API TVxStatus VxPop_Submit(TVxViewObject view);
VX_API TVxBoolean VxView_IsBoundingBoxVisible(TVxViewObject view, const BoundingBox* box);

// The state in force; outside a loop the initial values.
VX_API TVxStatus VxView_GetBackfacingStyleState(TVxViewObject view, TVxBackfacingStyle* backfacing);
VX_API TVxStatus VxView_GetInterpolationStyleState(TVxViewObject view, TVxInterpolationStyle* interpolation);
VX_API TVxStatus VxView_GetFillStyleState(TVxViewObject view, TVxFillStyle* fill);
// A new reference to the highlight attribute set, or null.
VX_API TVxStatus VxView_GetHighlightStyleState(TVxViewObject view, TVxAttributeSet* highlight);
VX_API TVxStatus VxView_GetSubdivisionStyleState(TVxViewObject view, SubdivisionStyleData* subdivision);
VX_API TVxStatus VxView_GetOrientationStyleState(TVxViewObject view, TVxOrientationStyle* frontFacing);
VX_API TVxStatus VxView_GetReceiveShadowsStyleState(TVxViewObject view, TVxBoolean* receives);
VX_API TVxStatus VxView_GetPickIDStyleState(TVxViewObject view, TVxUns32* pickID);
VX_API TVxStatus VxView_GetPickPartsStyleState(TVxViewObject view, TVxPickParts* parts);
VX_API TVxStatus VxView_GetAntiAliasStyleState(TVxViewObject view, AntiAliasStyleData* antiAlias);
// A new reference to the attribute set in force.
VX_API TVxStatus VxView_GetAttributeSetState(TVxViewObject view, TVxAttributeSet* attributeSet);
// 0 when the attribute set in force has no attribute of that type.
VX_API TVxStatus VxView_GetAttributeState(TVxViewObject view, TVxAttributeType attributeType, void* data);

// ---------------------------------------------------------------------------
// Renderers

// Null, with nothing posted, when no registered renderer class has the type.
VX_API TVxRendererObject VxRenderer_NewFromType(TVxObjectType rendererType);
VX_API TVxObjectType VxRenderer_GetType(TVxRendererObject renderer);
// The buffer holds 256 bytes; 0 with the empty text for an unknown type.
VX_API TVxStatus VxRendererClass_GetNickNameString(TVxObjectType rendererType, char* nickName);
VX_API TVxBoolean VxRenderer_IsInteractive(TVxRendererObject renderer);
VX_API TVxBoolean VxRenderer_HasModalConfigure(TVxRendererObject renderer);
VX_API TVxStatus VxRenderer_ModalConfigure(TVxRendererObject renderer, void* dialogAnchor,
                                           TVxUns32* cancelled);
VX_API TVxStatus VxRenderer_GetConfigurationData(TVxRendererObject renderer, unsigned char* dataBuffer,
                                                 TVxUns32 bufferSize, TVxUns32* actualDataSize);
VX_API TVxStatus VxRenderer_SetConfigurationData(TVxRendererObject renderer, const unsigned char* dataBuffer,
                                                 TVxUns32 bufferSize);
VX_API TVxStatus VxRenderer_Sync(TVxRendererObject renderer, TVxViewObject view);
VX_API TVxStatus VxRenderer_Flush(TVxRendererObject renderer, TVxViewObject view);

// Settings of the interactive renderer; a renderer whose class has no such
// method posts -28464 and answers 0.
VX_API TVxStatus VxInteractiveRenderer_SetPreferences(TVxRendererObject renderer, TVxInt32 vendorID,
                                                      TVxInt32 engineID);
VX_API TVxStatus VxInteractiveRenderer_GetPreferences(TVxRendererObject renderer, TVxInt32* vendorID,
                                                      TVxInt32* engineID);
VX_API TVxStatus VxInteractiveRenderer_SetDoubleBufferBypass(TVxRendererObject renderer, TVxBoolean bypass);
VX_API TVxStatus VxInteractiveRenderer_GetDoubleBufferBypass(TVxRendererObject renderer, TVxBoolean* bypass);
VX_API TVxStatus VxInteractiveRenderer_SetCSGEquation(TVxRendererObject renderer, TVxUns32 equation);
VX_API TVxStatus VxInteractiveRenderer_GetCSGEquation(TVxRendererObject renderer, TVxUns32* equation);
VX_API TVxStatus VxInteractiveRenderer_SetVeltTextureFilter(TVxRendererObject renderer, TVxUns32 filter);
VX_API TVxStatus VxInteractiveRenderer_GetVeltTextureFilter(TVxRendererObject renderer, TVxUns32* filter);
VX_API TVxStatus VxInteractiveRenderer_SetVeltContextHints(TVxRendererObject renderer, TVxUns32 hints);
VX_API TVxStatus VxInteractiveRenderer_GetVeltContextHints(TVxRendererObject renderer, TVxUns32* hints);

// ---------------------------------------------------------------------------
// Draw contexts

// A rectangle in device pixels.
typedef struct Area {
    Point2D min;
    Point2D max;
} Area;

typedef TVxUns32 TVxDrawContextClearImageMethod;
enum VX_ENUM_TYPE(TVxDrawContextClearImageMethod) { kVxClearMethodNone = 0, kVxClearMethodWithColor = 1 };

// The settings every draw context shares; the creation records of the
// concrete kinds begin with one.
typedef struct DrawContextData {
    TVxDrawContextClearImageMethod clearImageMethod;
    ColorARGB clearImageColor;
    Area pane;
    TVxBoolean paneState;
    Bitmap mask;
    TVxBoolean maskState;
    TVxBoolean doubleBufferState;
} DrawContextData;

// Pixel types of a host pixmap beyond those of StoragePixmap (0 to 3).
enum VX_ENUM_TYPE(TVxPixelType) { kVxPixelTypeRGB16_565 = 4, kVxPixelTypeRGB24 = 5 };

// A pixmap in memory that the host owns.
typedef struct Pixmap {
    void* image;
    TVxUns32 width;
    TVxUns32 height;
    TVxUns32 rowBytes;
    TVxUns32 pixelSize;
    TVxPixelType pixelType;
    TVxEndian bitOrder;
    TVxEndian byteOrder;
} Pixmap;

typedef struct PixmapDrawContextData {
    DrawContextData drawContextData;
    Pixmap pixmap;
} PixmapDrawContextData;

VX_API TVxObjectType VxDrawContext_GetType(TVxDrawContextObject drawContext);
VX_API TVxStatus VxDrawContext_SetData(TVxDrawContextObject drawContext, const DrawContextData* contextData);
// The mask comes as a new copy, released with VxBitmap_Empty.
VX_API TVxStatus VxDrawContext_GetData(TVxDrawContextObject drawContext, DrawContextData* contextData);
VX_API TVxStatus VxDrawContext_SetClearImageColor(TVxDrawContextObject drawContext, const ColorARGB* color);
VX_API TVxStatus VxDrawContext_GetClearImageColor(TVxDrawContextObject drawContext, ColorARGB* color);
VX_API TVxStatus VxDrawContext_SetPane(TVxDrawContextObject drawContext, const Area* pane);
VX_API TVxStatus VxDrawContext_GetPane(TVxDrawContextObject drawContext, Area* pane);
VX_API TVxStatus VxDrawContext_SetPaneState(TVxDrawContextObject drawContext, TVxBoolean state);
VX_API TVxStatus VxDrawContext_GetPaneState(TVxDrawContextObject drawContext, TVxBoolean* state);
VX_API TVxStatus VxDrawContext_SetClearImageMethod(TVxDrawContextObject drawContext,
                                                   TVxDrawContextClearImageMethod method);
VX_API TVxStatus VxDrawContext_GetClearImageMethod(TVxDrawContextObject drawContext,
                                                   TVxDrawContextClearImageMethod* method);
// The context keeps a copy; the host keeps its bitmap.
VX_API TVxStatus VxDrawContext_SetMask(TVxDrawContextObject drawContext, const Bitmap* mask);
VX_API TVxStatus VxDrawContext_GetMask(TVxDrawContextObject drawContext, Bitmap* mask);
VX_API TVxStatus VxDrawContext_SetMaskState(TVxDrawContextObject drawContext, TVxBoolean state);
VX_API TVxStatus VxDrawContext_GetMaskState(TVxDrawContextObject drawContext, TVxBoolean* state);
VX_API TVxStatus VxDrawContext_SetDoubleBufferState(TVxDrawContextObject drawContext, TVxBoolean state);
VX_API TVxStatus VxDrawContext_GetDoubleBufferState(TVxDrawContextObject drawContext, TVxBoolean* state);

VX_API TVxDrawContextObject VxPixmapDrawContext_New(const PixmapDrawContextData* contextData);
VX_API TVxStatus VxPixmapDrawContext_SetPixmap(TVxDrawContextObject drawContext, const Pixmap* pixmap);
VX_API TVxStatus VxPixmapDrawContext_GetPixmap(TVxDrawContextObject drawContext, Pixmap* pixmap);

// Draw contexts over host windows and drawing surfaces.
#include "lib3d/view/VxDeviceDrawContext.h"

// Picking: pick objects, hits and shape parts.
#include "lib3d/view/VxPick.h"

#endif
