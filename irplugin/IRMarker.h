// Markers and pixmap markers: a 1-bit bitmap or a 16- or 32-bit image drawn
// unscaled at a projected position moved by a whole-pixel offset, through a
// rasteriser bitmap made, drawn and deleted within the one call. A
// highlighted pixmap marker is drawn as a copy of its image in the
// highlight's diffuse colour, its transparent pixels kept.
#pragma once

#include "lib3d/core/VxX.h"

// The submit methods of 'mrkr' and 'mrkp'. 1 when drawn, or skipped for a
// position before the hither or beyond the yon plane or one that cannot be
// projected; 0 with -28500 posted for an image that is not there, of an
// unsupported pixel type or larger than its storage, 0 with -28482 when
// memory runs out.
TVxStatus IRGeometry_SubmitMarker(TVxViewObject view, void* rendererPrivate, TVxObject marker,
                                  const void* markerData);
TVxStatus IRGeometry_SubmitPixmapMarker(TVxViewObject view, void* rendererPrivate, TVxObject pixmapMarker,
                                        const void* pixmapMarkerData);
