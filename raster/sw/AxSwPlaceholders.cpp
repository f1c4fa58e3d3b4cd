// Stand-ins for drawing methods not written yet. Each is a weak definition that
// draws nothing, so the method table and slot selection work already; a real
// method of the same name elsewhere in the library takes its place at link
// time. Delete a name's line here once its routine exists; delete the file
// when none is left.
#include "raster/sw/AxSwTriangles.h"

#define AX_SW_PLACEHOLDER_SHADED(name)                                                               \
    __attribute__((weak)) void name(TAxDrawContext*, const TAxShadedVertex*, const TAxShadedVertex*, \
                                    const TAxShadedVertex*, uint32_t) {}
#define AX_SW_PLACEHOLDER_TEXTURED(name)                                                             \
    __attribute__((weak)) void name(TAxDrawContext*, const TAxTexturedVertex*,                       \
                                    const TAxTexturedVertex*, const TAxTexturedVertex*, uint32_t) {}

AX_SW_SHADED_TRIANGLES(AX_SW_PLACEHOLDER_SHADED)
AX_SW_TEXTURED_TRIANGLES(AX_SW_PLACEHOLDER_TEXTURED)

__attribute__((weak)) void AxSwPlotPoint(TAxDrawContext*, const TAxShadedVertex*) {}
__attribute__((weak)) void AxSwPlotLine(TAxDrawContext*, const TAxShadedVertex*, const TAxShadedVertex*) {}
__attribute__((weak)) void AxSwBlitBitmap(TAxDrawContext*, const TAxShadedVertex*, TAxBitmap) {}
