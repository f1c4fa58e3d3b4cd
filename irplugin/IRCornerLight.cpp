// Lighting of single corners.
#include "irplugin/IRCornerLight.h"

#include "irplugin/IRRenderer.h"

// The three colours are read through pointers, so they must be set before this runs. The result
// holds copies and does not change when the state does later.
IRMaterial IRMaterial_InEffect(const IRRendererState* state) {
    return {state->ambientCoefficient, state->specularControl, *state->diffuseColor, *state->specularColor,
            *state->transparencyColor};
}

// Once a highlight style is held, its ambient coefficient and specular control are taken as they
// are. Each of its colours may be null on its own and then falls back to the colour in effect.
IRMaterial IRMaterial_Highlight(const IRRendererState* state) {
    const IRMaterial inEffect = IRMaterial_InEffect(state);
    if (state->highlightState == 1 || state->highlightSet == nullptr) {
        return inEffect;
    }
    return {state->highlightAmbientCoefficient, state->highlightSpecularControl,
            state->highlightDiffuseColor != nullptr ? *state->highlightDiffuseColor : inEffect.diffuse,
            state->highlightSpecularColor != nullptr ? *state->highlightSpecularColor : inEffect.specular,
            state->highlightTransparencyColor != nullptr ? *state->highlightTransparencyColor
                                                         : inEffect.transparency};
}

namespace {

// T must be the element type of the attribute, because IRMeshValue reads the data as raw bytes in
// steps of sizeof(T). A source that was not asked for stays null, and At passes over it.
template <typename T>
IRMeshValue<T> iMeshValue(const TVxTriMeshData* mesh, TVxAttributeType type, const T& inEffect, bool perPoint,
                          bool perTriangle) {
    const TVxTriMeshAttributeData* vertex = perPoint ? IRTriMesh_FindVertexAttribute(mesh, type) : nullptr;
    const TVxTriMeshAttributeData* triangle =
        perTriangle ? IRTriMesh_FindTriangleAttribute(mesh, type) : nullptr;
    return {vertex != nullptr ? vertex->data : nullptr, triangle != nullptr ? triangle->data : nullptr,
            inEffect};
}

} // namespace

// The result points into the mesh's attribute data and copies only the values in effect, so it may
// be used only while that data stays in place.
IRMeshMaterial IRMeshMaterial_Of(const IRRendererState* state, const TVxTriMeshData* mesh, bool perPoint,
                                 bool perTriangle) {
    const IRMaterial m = IRMaterial_InEffect(state);
    return {iMeshValue(mesh, kVxAttributeTypeAmbientCoefficient, m.ambient, perPoint, perTriangle),
            iMeshValue(mesh, kVxAttributeTypeSpecularControl, m.control, perPoint, perTriangle),
            iMeshValue(mesh, kVxAttributeTypeDiffuseColor, m.diffuse, perPoint, perTriangle),
            iMeshValue(mesh, kVxAttributeTypeSpecularColor, m.specular, perPoint, perTriangle),
            iMeshValue(mesh, kVxAttributeTypeTransparencyColor, m.transparency, perPoint, perTriangle)};
}

void IRLight_Corner(const IRRendererState* state, const Point3D& p, const Vector3D& n, const IRMaterial& m,
                    bool textured, bool blend, TAxTexturedVertex* out) {
    const bool highlight = state->illumination == kIRIlluminationPhong && m.control != 0.0f;
    ColorRGB id = IRColor_Scale(state->ambientColor, m.ambient);
    ColorRGB is = {0, 0, 0};
    const auto* lights = IRArray_Data<IRLightRecord>(state->lightList);
    if (highlight) {
        const Vector3D rn = IRLight_Reflection(n, IRLight_ViewVector(state->cameraLocation, p));
        IRLight_Sum<true>(lights, state->lightList.count, p, n, rn, m.control, &id, &is);
    } else {
        IRLight_Sum<false>(lights, state->lightList.count, p, n, {}, m.control, &id, &is);
    }
    out->alpha = 0.0f;
    // Alpha scales the diffuse light but not the highlight, and does so before any limiting: light
    // of 2.0 at alpha 0.25 becomes 0.5, where limiting first would give 0.25.
    if (blend) {
        const TVxFloat32 alpha = IRColor_Alpha(m.transparency);
        id = IRColor_Scale(id, alpha);
        out->alpha = IRColor_Limit01(alpha);
    }
    ColorRGB colour;
    // Here the light is limited before it meets the diffuse colour, in the other branch only the
    // final sum is. Light of 2.0 on a diffuse 0.5 gives 0.5 textured but 1.0 untextured. The
    // untextured branch leaves the factors in out untouched.
    if (textured) {
        const ColorRGB diffuse = IRColor_Limit01(id);
        const ColorRGB specular =
            highlight ? IRColor_Limit01(IRColor_Times(m.specular, is)) : ColorRGB{0, 0, 0};
        out->diffuseRed = diffuse.r, out->diffuseGreen = diffuse.g, out->diffuseBlue = diffuse.b;
        out->highlightRed = specular.r, out->highlightGreen = specular.g, out->highlightBlue = specular.b;
        colour = IRColor_Limit01(IRColor_Plus(IRColor_Times(m.diffuse, diffuse), specular));
    } else {
        const ColorRGB lit = IRColor_Times(m.diffuse, id);
        colour = IRColor_Limit01(highlight ? IRColor_Plus(lit, IRColor_Times(m.specular, is)) : lit);
    }
    out->red = colour.r, out->green = colour.g, out->blue = colour.b;
}

// With blending, a diffuse red of 0.8 at alpha 0.5 gives 0.4, both as the colour and as the
// diffuse factor.
void IRLight_UnlitCorner(const IRMaterial& m, bool blend, TAxTexturedVertex* out) {
    const TVxFloat32 alpha = IRColor_Alpha(m.transparency);
    const ColorRGB colour = blend ? IRColor_Scale(m.diffuse, alpha) : m.diffuse;
    out->red = colour.r, out->green = colour.g, out->blue = colour.b;
    out->alpha = blend ? alpha : 0.0f;
    out->diffuseRed = colour.r, out->diffuseGreen = colour.g, out->diffuseBlue = colour.b;
    out->highlightRed = out->highlightGreen = out->highlightBlue = 0.0f;
}

// Fields of the target other than these ten keep their values, so a corner can take over another's
// lighting without losing the rest of its record.
void IRCorner_CopyColours(const TAxTexturedVertex& from, TAxTexturedVertex* to) {
    to->red = from.red, to->green = from.green, to->blue = from.blue, to->alpha = from.alpha;
    to->diffuseRed = from.diffuseRed, to->diffuseGreen = from.diffuseGreen,
    to->diffuseBlue = from.diffuseBlue;
    to->highlightRed = from.highlightRed, to->highlightGreen = from.highlightGreen;
    to->highlightBlue = from.highlightBlue;
}
