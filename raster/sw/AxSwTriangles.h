// The software engine's drawing methods: points, lines, bitmaps and the 58
// triangle methods that the selection installs in slots 8 and 9. Each triangle
// method takes the draw context, three vertices in the caller's order and the
// triangle flags; it draws nothing and reports nothing for a rejected triangle.
#pragma once

#include "raster/Ax.h"

// X(name) for every shaded triangle method (slot 8).
// clang-format off
#define AX_SW_SHADED_TRIANGLES(X)                                                                    \
    X(AxSwShadedTri32Z) X(AxSwShadedTri32NoZ) X(AxSwShadedTri24Z) X(AxSwShadedTri24NoZ)              \
    X(AxSwShadedTri8Z) X(AxSwShadedTri8NoZ) X(AxSwShadedTri8NdZ) X(AxSwShadedTri8NdNoZ)              \
    X(AxSwShadedTri555Z) X(AxSwShadedTri555NoZ) X(AxSwShadedTri555NdZ) X(AxSwShadedTri555NdNoZ)      \
    X(AxSwShadedTri565Z) X(AxSwShadedTri565NoZ) X(AxSwShadedTri565NdZ) X(AxSwShadedTri565NdNoZ)
// clang-format on

// X(name) for every textured triangle method (slot 9).
// clang-format off
#define AX_SW_TEXTURED_TRIANGLES(X)                                                                  \
    X(AxSwTexTri32Z) X(AxSwTexTri32NoZ) X(AxSwLitTexTri32Z) X(AxSwLitTexTri32NoZ)                    \
    X(AxSwCutoutTexTri32Z) X(AxSwCutoutTexTri32NoZ)                                                  \
    X(AxSwTexTri24Z) X(AxSwTexTri24NoZ) X(AxSwLitTexTri24Z) X(AxSwLitTexTri24NoZ)                    \
    X(AxSwCutoutTexTri24Z) X(AxSwCutoutTexTri24NoZ)                                                  \
    X(AxSwTexTri8Z) X(AxSwTexTri8NoZ) X(AxSwLitTexTri8Z) X(AxSwLitTexTri8NoZ)                        \
    X(AxSwCutoutTexTri8Z) X(AxSwCutoutTexTri8NoZ)                                                    \
    X(AxSwTexTri555Z) X(AxSwTexTri555NoZ) X(AxSwLitTexTri555Z) X(AxSwLitTexTri555NoZ)                \
    X(AxSwCutoutTexTri555Z) X(AxSwCutoutTexTri555NoZ)                                                \
    X(AxSwTexTri555NdZ) X(AxSwTexTri555NdNoZ) X(AxSwLitTexTri555NdZ) X(AxSwLitTexTri555NdNoZ)        \
    X(AxSwCutoutTexTri555NdZ) X(AxSwCutoutTexTri555NdNoZ)                                            \
    X(AxSwTexTri565Z) X(AxSwTexTri565NoZ) X(AxSwLitTexTri565Z) X(AxSwLitTexTri565NoZ)                \
    X(AxSwCutoutTexTri565Z) X(AxSwCutoutTexTri565NoZ)                                                \
    X(AxSwTexTri565NdZ) X(AxSwTexTri565NdNoZ) X(AxSwLitTexTri565NdZ) X(AxSwLitTexTri565NdNoZ)        \
    X(AxSwCutoutTexTri565NdZ) X(AxSwCutoutTexTri565NdNoZ)
// clang-format on

#define AX_SW_DECLARE_SHADED(name)                                                                           \
    void name(TAxDrawContext* context, const TAxShadedVertex* v0, const TAxShadedVertex* v1,                 \
              const TAxShadedVertex* v2, uint32_t triangleFlags);
#define AX_SW_DECLARE_TEXTURED(name)                                                                         \
    void name(TAxDrawContext* context, const TAxTexturedVertex* v0, const TAxTexturedVertex* v1,             \
              const TAxTexturedVertex* v2, uint32_t triangleFlags);
AX_SW_SHADED_TRIANGLES(AX_SW_DECLARE_SHADED)
AX_SW_TEXTURED_TRIANGLES(AX_SW_DECLARE_TEXTURED)
#undef AX_SW_DECLARE_SHADED
#undef AX_SW_DECLARE_TEXTURED

void AxSwPlotPoint(TAxDrawContext* context, const TAxShadedVertex* vertex);
void AxSwPlotLine(TAxDrawContext* context, const TAxShadedVertex* v0, const TAxShadedVertex* v1);
void AxSwBlitBitmap(TAxDrawContext* context, const TAxShadedVertex* position, TAxBitmap bitmap);
