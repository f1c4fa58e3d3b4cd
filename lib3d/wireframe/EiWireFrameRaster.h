// The raster routines of the wireframe renderer, by group of region pixel
// types, each plain and masked (through the region's clip mask): lines and
// points, bitmap markers and pixmap markers. The renderer installs the set
// of the region's pixel type when the region starts; the drawing code calls
// them with device coordinates inside the region's clip bounds.
#pragma once

#include "lib3d/wireframe/EiWireFrame.h"

// What a marker routine draws: the visible part of its bitmap or pixmap,
// columns skipLeft to width - skipRight - 1 and rows skipTop to
// height - skipBottom - 1, the first visible pixel at the position. A
// record with no visible row or column draws nothing.
struct TVxWireFrameMarkerClip {
    TVxInt32 skipLeft;
    TVxInt32 skipRight;
    TVxInt32 skipTop;
    TVxInt32 skipBottom;
    const void* source; // the marker's Bitmap or StoragePixmap
};

#define EI_WIREFRAME_RASTER_GROUP(suffix)                                                                    \
    void EiWireFrame_Line##suffix(TVxWireFrameState*, const RationalPoint4D*, const RationalPoint4D*,        \
                                  const ColorRGB*);                                                          \
    void EiWireFrame_Line##suffix##Masked(TVxWireFrameState*, const RationalPoint4D*,                        \
                                          const RationalPoint4D*, const ColorRGB*);                          \
    void EiWireFrame_Point##suffix(TVxWireFrameState*, const RationalPoint4D*, const ColorRGB*);             \
    void EiWireFrame_Point##suffix##Masked(TVxWireFrameState*, const RationalPoint4D*, const ColorRGB*);     \
    void EiWireFrame_BitmapMarker##suffix(TVxWireFrameState*, const RationalPoint4D*,                        \
                                          const TVxWireFrameMarkerClip*, const ColorRGB*);                   \
    void EiWireFrame_BitmapMarker##suffix##Masked(TVxWireFrameState*, const RationalPoint4D*,                \
                                                  const TVxWireFrameMarkerClip*, const ColorRGB*);           \
    void EiWireFrame_PixmapMarker##suffix(TVxWireFrameState*, const RationalPoint4D*,                        \
                                          const TVxWireFrameMarkerClip*, const ColorRGB*);                   \
    void EiWireFrame_PixmapMarker##suffix##Masked(TVxWireFrameState*, const RationalPoint4D*,                \
                                                  const TVxWireFrameMarkerClip*, const ColorRGB*);

// Types 1 and 2; 3; 4, 5 and 6; 7; 8; 9; 10.
EI_WIREFRAME_RASTER_GROUP(32)
EI_WIREFRAME_RASTER_GROUP(24)
EI_WIREFRAME_RASTER_GROUP(16)
EI_WIREFRAME_RASTER_GROUP(8)
EI_WIREFRAME_RASTER_GROUP(4)
EI_WIREFRAME_RASTER_GROUP(2)
EI_WIREFRAME_RASTER_GROUP(1)

#undef EI_WIREFRAME_RASTER_GROUP
