// Internal side of draw contexts: the base class every drawing target
// derives from, its draw regions (the rectangles of device memory renderers
// walk through), the memory clear of memory-backed regions and the word-array
// bit masks of the renderer registry and the view state.
#pragma once

#include "lib3d/core/EiObject.h"
#include "lib3d/view/EiViewCall.h"
#include "lib3d/view/VxXView.h"

// Methods a draw-context class answers; only 'dcvl' is required.
enum : TVxMethodType {
    kEiMethodTypeDrawContextUpdate = VxFourCC("dcup"),
    kEiMethodTypeDrawContextValidate = VxFourCC("dcvl"),
    kEiMethodTypeDrawContextSync = VxFourCC("dcsy"),
    kEiMethodTypeDrawContextFlush = VxFourCC("dcfl"),
    kEiMethodTypeDrawContextSurface = VxFourCC("dcsf"),
    kEiMethodTypeDrawContextEndFrame = VxFourCC("dcef"),
    kEiMethodTypeDrawContextRegionStart = VxFourCC("dcif"),
};

typedef TVxStatus (*EiDrawContextMethod)(Object* drawContext);
typedef TVxStatus (*EiDrawContextRegionStartMethod)(VxXDrawRegion* region, TVxUns32 services);

// Class data of the DrawContext level, found when a subclass registers.
struct EiDrawContextClassData {
    EiDrawContextMethod update;
    EiDrawContextMethod validate;
    EiDrawContextMethod sync;
    EiDrawContextMethod flush;
    TVxFunctionPointer surface; // gathered, never called
    EiDrawContextMethod endFrame;
    EiDrawContextRegionStartMethod regionStart;
};

// Instance data of the DrawContext level.
struct EiDrawContextData {
    TVxInt32 deviceWidth;
    TVxInt32 deviceHeight;
    TVxInt32 spare[2];
    Area pane;
    TVxBoolean paneState;
    VxXDrawRegion* regions;
    TVxBoolean doubleBufferState;
    Bitmap mask; // always a copy the library made
    TVxBoolean maskState;
    TVxXDrawContextValidation validationFlags;
    ColorARGB clearImageColor;
    TVxDrawContextClearImageMethod clearImageMethod;
    Object* viewInUse; // not a reference
};

// Start flag that a region start adds itself when it hands out the image.
enum : TVxUns32 { kEiDrawRegionServicesImageAccess = 0x80000000u };

typedef TVxStatus (*EiDrawRegionHook)(VxXDrawRegion* region);
typedef TVxStatus (*EiDrawRegionClearHook)(VxXDrawRegion* region, const ColorARGB* color);
typedef void (*EiDrawRegionReleaseHook)(VxXDrawRegion* region);

struct VxXDrawRegion {
    Object* drawContext; // the owner; not a reference
    TVxBoolean isActive;
    TVxBoolean useDefaultRenderer;
    TVxUns32 clipFlags;
    TVxBoolean ownsImage;
    void* image;
    TVxXDrawRegionDescriptor descriptor;
    TVxFloat32 deviceOffsetX;
    TVxFloat32 deviceOffsetY;
    TVxFloat32 deviceScaleX;
    TVxFloat32 deviceScaleY;
    TVxFloat32 windowOffsetX;
    TVxFloat32 windowOffsetY;
    TVxFloat32 windowScaleX;
    TVxFloat32 windowScaleY;
    Matrix4x4 deviceTransform; // frustum coordinates to device pixels
    EiDrawRegionHook startHook;
    EiDrawRegionHook endHook;
    EiDrawRegionHook flushHook;
    EiDrawRegionClearHook clearHook;
    TVxXDrawRegionRendererPrivateDeleteMethod rendererPrivateDelete;
    void* rendererPrivate;
    EiDrawRegionReleaseHook imageRelease;
    VxXDrawRegion* next;
    TVxXDrawRegionDescriptor* handedOut; // the descriptor a start hands out
    TVxBoolean started;
    TVxBoolean ended;
    TVxBoolean imageAccess;
    TVxBoolean flushPending;
};

TVxStatus EiDrawContext_RegisterClass();
ObjectClass* EiDrawContext_GetClass();
EiDrawContextData* EiDrawContext_GetData(Object* drawContext);
EiDrawContextClassData* EiDrawContextClass_GetData(const ObjectClass* drawContextClass);
// A live draw context; else -28473 "Invalid Object Class" posted.
TVxBoolean EiDrawContext_Check(Object* drawContext);
TVxObjectType EiDrawContext_GetType(const Object* drawContext);

// What the view calls.
TVxStatus EiDrawContext_Start(Object* drawContext, Object* view);
TVxStatus EiDrawContext_EndFrame(Object* drawContext, Object* view);
TVxStatus EiDrawContext_Cancel(Object* drawContext, Object* view);
// Forgets the view without cancelling its regions: a loop that failed.
void EiDrawContext_Release(Object* drawContext, Object* view);
TVxStatus EiDrawContext_Flush(Object* drawContext);
TVxStatus EiDrawContext_Sync(Object* drawContext);
TVxStatus EiDrawContext_Invalidate(Object* drawContext);
TVxStatus EiDrawContext_GetFrustumToWindow(Object* drawContext, Matrix4x4* matrix);
TVxStatus EiDrawContext_GetWindowSize(Object* drawContext, TVxUns32* width, TVxUns32* height);
TVxStatus EiDrawContext_GetPaneOrigin(Object* drawContext, Point2D* origin);
VxXDrawRegion* EiDrawContext_GetDrawRegion(Object* drawContext);
TVxStatus EiDrawContext_ClearValidationFlags(Object* drawContext);
// For a concrete class's own setters.
void EiDrawContext_Invalidated(Object* drawContext, TVxXDrawContextValidation flags);
// A concrete context's device (pixmap, window, surface) was replaced: flags
// 0x80 and 0x200.
void EiDrawContext_DeviceReplaced(Object* drawContext);
// The creation export of a concrete kind: the entry guard, the record that
// must be there (-28481), a new object of the class, its device marked new.
Object* EiDrawContext_NewOfKind(ObjectClass* kindClass, const void* contextData);
// The body of a concrete kind's exports: the entry guard, a check that the
// object is of the kind (-28473 "Invalid Object Class") and that the argument
// is there (-28481), then the body.
template <typename F>
TVxStatus EiDrawContext_KindCall(Object* drawContext, TVxObjectType kind, const void* argument, F body) {
    return EiClassCall<TVxStatus>(kVxFailure, drawContext, kind, [&]() -> TVxStatus {
        if (argument == nullptr) {
            EiError_Post(kVxErrorNullParameter, nullptr);
            return kVxFailure;
        }
        return body();
    });
}

// The getters, without the entry guard.
TVxStatus EiDrawContext_GetPane(Object* drawContext, Area* pane);
TVxStatus EiDrawContext_GetPaneState(Object* drawContext, TVxBoolean* state);
TVxStatus EiDrawContext_GetMask(Object* drawContext, Bitmap* mask);
TVxStatus EiDrawContext_GetMaskState(Object* drawContext, TVxBoolean* state);
TVxStatus EiDrawContext_GetClearImageColor(Object* drawContext, ColorARGB* color);
TVxStatus EiDrawContext_GetClearImageMethod(Object* drawContext, TVxDrawContextClearImageMethod* method);

// ---------------------------------------------------------------------------
// Draw regions

VxXDrawRegion* EiDrawRegion_New(Object* drawContext);
// image may be null when no image address is asked for.
TVxStatus EiDrawRegion_Start(VxXDrawRegion* region, TVxUns32 services, TVxXDrawRegionDescriptor** descriptor,
                             void** image);
TVxStatus EiDrawRegion_End(VxXDrawRegion* region);
TVxBoolean EiDrawRegion_IsActive(const VxXDrawRegion* region);
VxXDrawRegion* EiDrawRegion_GetNextRegion(const VxXDrawRegion* region);
TVxUns32 EiDrawRegion_GetClipFlags(const VxXDrawRegion* region);
Bitmap* EiDrawRegion_GetClipMask(const VxXDrawRegion* region);
TVxFloat32 EiDrawRegion_GetDeviceOffsetX(const VxXDrawRegion* region);
TVxFloat32 EiDrawRegion_GetDeviceOffsetY(const VxXDrawRegion* region);
TVxFloat32 EiDrawRegion_GetWindowScaleX(const VxXDrawRegion* region);
TVxFloat32 EiDrawRegion_GetWindowScaleY(const VxXDrawRegion* region);
Matrix4x4* EiDrawRegion_GetDeviceTransform(VxXDrawRegion* region);
void EiDrawRegion_Release(VxXDrawRegion* region);
void EiDrawRegion_ReleaseAll(VxXDrawRegion* first);
void EiDrawRegion_Delete(VxXDrawRegion* region);
void EiDrawRegion_DeleteAll(VxXDrawRegion* first);
TVxStatus EiDrawRegion_FlushAll(VxXDrawRegion* first);
TVxStatus EiDrawRegion_SyncAll(VxXDrawRegion* first);
TVxStatus EiDrawRegion_CancelAll(VxXDrawRegion* first);

// ---------------------------------------------------------------------------
// Pixmap draw context and the memory clear

TVxStatus EiPixmapDrawContext_RegisterClass();
// Fills the region's rectangle with the colour, through the draw context's
// mask when its mask state is set.
TVxStatus EiMemoryRegion_ClearToColor(VxXDrawRegion* region, const ColorARGB* color);

// The concrete kinds that the host-device part supplies.
TVxStatus EiWin32DCDrawContext_RegisterClass();
TVxStatus EiDDSurfaceDrawContext_RegisterClass();

// ---------------------------------------------------------------------------
// Bit masks: arrays of 32-bit words, bit i in bit i mod 32 of word i / 32

// The block grown or shrunk to hold newCount bits, new words zeroed; null
// (the old block kept) when it cannot be reallocated.
TVxUns32* EiBitMask_Resize(TVxUns32* mask, TVxUns32 oldCount, TVxUns32 newCount);
// Sets bits 0 to count - 1 and clears the rest of the last word.
void EiBitMask_SetLowBits(TVxUns32* mask, TVxUns32 count);
// Copies bits 0 to count - 1 and clears the rest of the last word.
void EiBitMask_CopyBits(const TVxUns32* source, TVxUns32* destination, TVxUns32 count);
inline TVxUns32 EiBitMask_Words(TVxUns32 count) {
    return (count + 31) / 32;
}
inline TVxBoolean EiBitMask_Test(const TVxUns32* mask, TVxUns32 count, TVxUns32 bit) {
    return mask != nullptr && bit < count && (mask[bit / 32] >> (bit % 32)) & 1u ? kVxTrue : kVxFalse;
}
