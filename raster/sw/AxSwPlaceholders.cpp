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

// The 16-bit members.
AX_SW_PLACEHOLDER_SHADED(AxSwShadedTri555Z)
AX_SW_PLACEHOLDER_SHADED(AxSwShadedTri555NoZ)
AX_SW_PLACEHOLDER_SHADED(AxSwShadedTri555NdZ)
AX_SW_PLACEHOLDER_SHADED(AxSwShadedTri555NdNoZ)
AX_SW_PLACEHOLDER_SHADED(AxSwShadedTri565Z)
AX_SW_PLACEHOLDER_SHADED(AxSwShadedTri565NoZ)
AX_SW_PLACEHOLDER_SHADED(AxSwShadedTri565NdZ)
AX_SW_PLACEHOLDER_SHADED(AxSwShadedTri565NdNoZ)
AX_SW_PLACEHOLDER_TEXTURED(AxSwTexTri555Z)
AX_SW_PLACEHOLDER_TEXTURED(AxSwTexTri555NoZ)
AX_SW_PLACEHOLDER_TEXTURED(AxSwLitTexTri555Z)
AX_SW_PLACEHOLDER_TEXTURED(AxSwLitTexTri555NoZ)
AX_SW_PLACEHOLDER_TEXTURED(AxSwCutoutTexTri555Z)
AX_SW_PLACEHOLDER_TEXTURED(AxSwCutoutTexTri555NoZ)
AX_SW_PLACEHOLDER_TEXTURED(AxSwTexTri555NdZ)
AX_SW_PLACEHOLDER_TEXTURED(AxSwTexTri555NdNoZ)
AX_SW_PLACEHOLDER_TEXTURED(AxSwLitTexTri555NdZ)
AX_SW_PLACEHOLDER_TEXTURED(AxSwLitTexTri555NdNoZ)
AX_SW_PLACEHOLDER_TEXTURED(AxSwCutoutTexTri555NdZ)
AX_SW_PLACEHOLDER_TEXTURED(AxSwCutoutTexTri555NdNoZ)
AX_SW_PLACEHOLDER_TEXTURED(AxSwTexTri565Z)
AX_SW_PLACEHOLDER_TEXTURED(AxSwTexTri565NoZ)
AX_SW_PLACEHOLDER_TEXTURED(AxSwLitTexTri565Z)
AX_SW_PLACEHOLDER_TEXTURED(AxSwLitTexTri565NoZ)
AX_SW_PLACEHOLDER_TEXTURED(AxSwCutoutTexTri565Z)
AX_SW_PLACEHOLDER_TEXTURED(AxSwCutoutTexTri565NoZ)
AX_SW_PLACEHOLDER_TEXTURED(AxSwTexTri565NdZ)
AX_SW_PLACEHOLDER_TEXTURED(AxSwTexTri565NdNoZ)
AX_SW_PLACEHOLDER_TEXTURED(AxSwLitTexTri565NdZ)
AX_SW_PLACEHOLDER_TEXTURED(AxSwLitTexTri565NdNoZ)
AX_SW_PLACEHOLDER_TEXTURED(AxSwCutoutTexTri565NdZ)
AX_SW_PLACEHOLDER_TEXTURED(AxSwCutoutTexTri565NdNoZ)
