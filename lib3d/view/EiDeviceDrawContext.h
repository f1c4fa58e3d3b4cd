// Internal side of the draw contexts over host devices: the instance data
// of the window device-context and the drawing-surface contexts.
#pragma once

#include "lib3d/core/EiObject.h"
#include "lib3d/view/VxDeviceDrawContext.h"

#include "platform/surface/PlatSurface.h"

class PlatBitmap;

struct EiWin32DCData {
    PlatDC* windowDC;
    PlatDC* memoryDC;           // the back buffer's context; none until the first validation
    PlatBitmap* backBuffer;     // the section the renderers draw into, or none
    PlatBitmap* previousBitmap; // what the memory context held before the back buffer
};

struct EiDDSurfaceData {
    DDSurfaceDescriptor descriptor;
    PlatSurfaceDesc recorded; // the description the region was last built for
    TVxUns32 startFlags;      // of the most recent region start
};

EiWin32DCData* EiWin32DCDrawContext_GetData(Object* drawContext);
EiDDSurfaceData* EiDDSurfaceDrawContext_GetData(Object* drawContext);
