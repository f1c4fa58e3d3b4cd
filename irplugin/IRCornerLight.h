// The colours of one corner of a primitive drawn on its own, outside the
// batched mesh lighting: polygons, the general and by-triangle mesh paths
// and mesh edges. The ambient light counts with the ambient coefficient
// whether or not there are lights, a highlight needs Phong and a specular
// control other than 0, and what is written is limited to [0, 1].
#pragma once

#include "irplugin/IRLightTerms.h"

#include <bit>

struct IRRendererState;

// [0, 1] by bit pattern: above 1.0 (and positive infinity and not-a-number
// patterns) 1.0, negative (but -0) 0.
inline TVxFloat32 IRColor_Limit01(TVxFloat32 value) {
    const auto bits = std::bit_cast<TVxInt32>(value);
    if (bits > std::bit_cast<TVxInt32>(1.0f)) {
        return 1.0f;
    }
    return bits < 0 && bits != std::bit_cast<TVxInt32>(-0.0f) ? 0.0f : value;
}

inline ColorRGB IRColor_Limit01(const ColorRGB& c) {
    return {IRColor_Limit01(c.r), IRColor_Limit01(c.g), IRColor_Limit01(c.b)};
}

// The material one lighting runs with.
struct IRMaterial {
    TVxFloat32 ambient;
    TVxFloat32 control;
    ColorRGB diffuse;
    ColorRGB specular;
    ColorRGB transparency;
};

// The values in effect for the geometry.
IRMaterial IRMaterial_InEffect(const IRRendererState* state);
// The values a highlighted part of the geometry (a mesh triangle, edge or
// vertex) is drawn with: the highlight style's copies, or the values in
// effect when the whole geometry is highlighted (they are the highlight's
// then) or when no highlight style is held.
IRMaterial IRMaterial_Highlight(const IRRendererState* state);

// A lit corner at p with unit normal n. With textured set, the diffuse and
// highlight factors are written too, and the colour is the diffuse colour
// under them. Alpha is the transparency's (limited to 1) when the engine
// blends, which also scales the diffuse light, else 0.
void IRLight_Corner(const IRRendererState* state, const Point3D& p, const Vector3D& n, const IRMaterial& m,
                    bool textured, bool blend, TAxTexturedVertex* out);
// An unlit corner: the diffuse colour, scaled by the transparency's alpha
// when the engine blends (alpha 0 otherwise); the factors are the colour
// and no highlight.
void IRLight_UnlitCorner(const IRMaterial& m, bool blend, TAxTexturedVertex* out);

// Colour, alpha and factors of one record into another.
void IRCorner_CopyColours(const TAxTexturedVertex& from, TAxTexturedVertex* to);
