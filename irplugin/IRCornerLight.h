// The colours of one corner of a primitive drawn on its own, outside the
// batched mesh lighting: polygons, the general and by-triangle mesh paths
// and mesh edges. The ambient light counts with the ambient coefficient
// whether or not there are lights, a highlight needs Phong and a specular
// control other than 0, and what is written is limited to [0, 1].
#pragma once

#include "irplugin/IRLightTerms.h"

#include <bit>
#include <cstring>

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

// Element i of a mesh's attribute data (which need not be aligned).
template <typename T> T IRMesh_Read(const void* data, TVxUns32 i) {
    T value;
    memcpy(&value, static_cast<const unsigned char*>(data) + size_t{i} * sizeof(T), sizeof value);
    return value;
}

// A material quantity of a mesh: the point's value where the mesh has one
// per point, else the triangle's, else the geometry's value in effect.
template <typename T> struct IRMeshValue {
    const void* vertex;
    const void* triangle;
    T geometry;
    T At(TVxUns32 point, TVxUns32 triangleIndex) const {
        return vertex != nullptr     ? IRMesh_Read<T>(vertex, point)
               : triangle != nullptr ? IRMesh_Read<T>(triangle, triangleIndex)
                                     : geometry;
    }
};
struct IRMeshMaterial {
    IRMeshValue<TVxFloat32> ambient, control;
    IRMeshValue<ColorRGB> diffuse, specular, transparency;
    IRMaterial At(TVxUns32 point, TVxUns32 triangleIndex) const {
        return {ambient.At(point, triangleIndex), control.At(point, triangleIndex),
                diffuse.At(point, triangleIndex), specular.At(point, triangleIndex),
                transparency.At(point, triangleIndex)};
    }
};
// The sources of a mesh's material, per point and per triangle as asked
// (the later of two entries of a type counts), over the values in effect.
IRMeshMaterial IRMeshMaterial_Of(const IRRendererState* state, const TVxTriMeshData* mesh, bool perPoint,
                                 bool perTriangle);

// Colour, alpha and factors of one record into another.
void IRCorner_CopyColours(const TAxTexturedVertex& from, TAxTexturedVertex* to);
