// The 16-bit triangle members on a prepared drawing view, as the routines of
// AxSwDrawRoutines.h: 5-5-5 and 5-6-5, dithered and undithered (Nd), with
// and without depth.
#pragma once

#include "raster/sw/AxSwDrawRoutines.h"

// X(name) for every 16-bit shaded member (slot 8).
// clang-format off
#define AX_SW_SHADED16(X)                                                                                    \
    X(ShadedTri555Z)                                                                                         \
    X(ShadedTri555NoZ) X(ShadedTri555NdZ) X(ShadedTri555NdNoZ) X(ShadedTri565Z) X(ShadedTri565NoZ)           \
        X(ShadedTri565NdZ) X(ShadedTri565NdNoZ)
// clang-format on

// X(name) for every 16-bit textured member (slot 9).
// clang-format off
#define AX_SW_TEXTURED16(X)                                                                                  \
    X(TexTri555Z)                                                                                            \
    X(TexTri555NoZ) X(TexTri555NdZ) X(TexTri555NdNoZ) X(TexTri565Z) X(TexTri565NoZ) X(TexTri565NdZ)          \
        X(TexTri565NdNoZ) X(LitTexTri555Z) X(LitTexTri555NoZ) X(LitTexTri555NdZ) X(LitTexTri555NdNoZ)        \
            X(LitTexTri565Z) X(LitTexTri565NoZ) X(LitTexTri565NdZ) X(LitTexTri565NdNoZ) X(CutoutTexTri555Z)  \
                X(CutoutTexTri555NoZ) X(CutoutTexTri555NdZ) X(CutoutTexTri555NdNoZ) X(CutoutTexTri565Z)      \
                    X(CutoutTexTri565NoZ) X(CutoutTexTri565NdZ) X(CutoutTexTri565NdNoZ)
// clang-format on

#define AX_SW_DECLARE16(name)                                                                                \
    void AxSwRaster##name(const AxSwRaster&, const AxSwVertexIn&, const AxSwVertexIn&, const AxSwVertexIn&,  \
                          uint32_t);
AX_SW_SHADED16(AX_SW_DECLARE16)
AX_SW_TEXTURED16(AX_SW_DECLARE16)
#undef AX_SW_DECLARE16

// Defines member `name` as the family body `body`.
#define AX_SW_MEMBER16(name, body)                                                                           \
    void AxSwRaster##name(const AxSwRaster& r, const AxSwVertexIn& a, const AxSwVertexIn& b,                 \
                          const AxSwVertexIn& c, uint32_t flags) {                                           \
        body(r, a, b, c, flags);                                                                             \
    }
