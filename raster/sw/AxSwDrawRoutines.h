// The software engine's point, line, bitmap and triangle routines on a
// prepared drawing view. The draw-context slots build the view from their
// context and call these.
#pragma once

#include "raster/sw/AxSwRaster.h"

using AxSwRasterTriFn = void (*)(const AxSwRaster&, const AxSwVertexIn&, const AxSwVertexIn&,
                                 const AxSwVertexIn&, uint32_t);

// Each declaration has to match AxSwRasterTriFn exactly, because the draw-context methods pass the
// routine as a template argument of that type. The line that uses the macro supplies the
// semicolon.
#define AX_SW_TRIANGLE(name)                                                                                 \
    void AxSwRaster##name(const AxSwRaster&, const AxSwVertexIn&, const AxSwVertexIn&, const AxSwVertexIn&,  \
                          uint32_t)

AX_SW_TRIANGLE(ShadedTri32Z);
AX_SW_TRIANGLE(ShadedTri32NoZ);
AX_SW_TRIANGLE(ShadedTri24Z);
AX_SW_TRIANGLE(ShadedTri24NoZ);
AX_SW_TRIANGLE(ShadedTri8Z);
AX_SW_TRIANGLE(ShadedTri8NoZ);
AX_SW_TRIANGLE(ShadedTri8NdZ);
AX_SW_TRIANGLE(ShadedTri8NdNoZ);

// These read the full vertex record, unlike the shaded ones above. The view's texture is filled in
// only when a live one is bound.
AX_SW_TRIANGLE(TexTri32Z);
AX_SW_TRIANGLE(TexTri32NoZ);
AX_SW_TRIANGLE(TexTri24Z);
AX_SW_TRIANGLE(TexTri24NoZ);
AX_SW_TRIANGLE(TexTri8Z);
AX_SW_TRIANGLE(TexTri8NoZ);

AX_SW_TRIANGLE(LitTexTri32Z);
AX_SW_TRIANGLE(LitTexTri32NoZ);
AX_SW_TRIANGLE(LitTexTri24Z);
AX_SW_TRIANGLE(LitTexTri24NoZ);
AX_SW_TRIANGLE(LitTexTri8Z);
AX_SW_TRIANGLE(LitTexTri8NoZ);

AX_SW_TRIANGLE(CutoutTexTri32Z);
AX_SW_TRIANGLE(CutoutTexTri32NoZ);
AX_SW_TRIANGLE(CutoutTexTri24Z);
AX_SW_TRIANGLE(CutoutTexTri24NoZ);
AX_SW_TRIANGLE(CutoutTexTri8Z);
AX_SW_TRIANGLE(CutoutTexTri8NoZ);

#undef AX_SW_TRIANGLE

// Points, lines and bitmap positions arrive with the fields beyond the caller's shaded vertex set
// to zero, and their view never has a texture attached by the slot methods.
void AxSwRasterPlotPoint(const AxSwRaster& ras, const AxSwVertexIn& v);
void AxSwRasterPlotLine(const AxSwRaster& ras, const AxSwVertexIn& a, const AxSwVertexIn& b);
void AxSwRasterBlitBitmap(const AxSwRaster& ras, const AxSwVertexIn& at, const AxSwBitmapView& bitmap);
