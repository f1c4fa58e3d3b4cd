// Draw contexts over host devices: a window's own device context, and a
// drawing surface the host owns (for renderers and viewers that draw into
// host windows and surfaces).
//
// Read with VxView.h, at its end, once the draw-context records exist.
#include "lib3d/view/VxView.h"

#if defined(VX_VIEW_H) && !defined(VX_DEVICE_DRAW_CONTEXT_H)
#define VX_DEVICE_DRAW_CONTEXT_H 1

// Platform objects a host hands in.
typedef struct PlatDC PlatDC;
typedef struct PlatDirectDraw PlatDirectDraw;
typedef struct PlatSurface PlatSurface;

// A window device-context context always double-buffers; the window's class
// must give each window its own device context (kPlatClassStyle_OwnDC).
typedef struct Win32DCDrawContextData {
    DrawContextData drawContextData;
    PlatDC* hdc;
} Win32DCDrawContextData;

VX_API TVxDrawContextObject VxWin32DCDrawContext_New(const Win32DCDrawContextData* contextData);
VX_API TVxStatus VxWin32DCDrawContext_SetDC(TVxDrawContextObject drawContext, PlatDC* hdc);
VX_API TVxStatus VxWin32DCDrawContext_GetDC(TVxDrawContextObject drawContext, PlatDC** hdc);

// The surface and the object that made it; the kinds are the host's and are
// handed on as given (a rasteriser takes 1).
typedef struct DDSurfaceDescriptor {
    TVxUns32 objectKind;
    PlatDirectDraw* directDraw;
    TVxUns32 surfaceKind;
    PlatSurface* surface;
} DDSurfaceDescriptor;

typedef struct DDSurfaceDrawContextData {
    DrawContextData drawContextData;
    DDSurfaceDescriptor ddSurfaceDescriptor;
} DDSurfaceDrawContextData;

// A surface context presents nothing itself: the host presents its surface.
VX_API TVxDrawContextObject VxDDSurfaceDrawContext_New(const DDSurfaceDrawContextData* contextData);
VX_API TVxStatus VxDDSurfaceDrawContext_SetDirectDrawSurface(TVxDrawContextObject drawContext,
                                                             const DDSurfaceDescriptor* descriptor);
VX_API TVxStatus VxDDSurfaceDrawContext_GetDirectDrawSurface(TVxDrawContextObject drawContext,
                                                             DDSurfaceDescriptor* descriptor);

#endif
